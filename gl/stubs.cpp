// Stand-ins with the least behaviour for the OpenGL display's services that
// the scene library calls, for programs and tests without the display.
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "ygl/GLTexture.h"
#include "y3d/SLNormalMaps.h"
#include "ycore/ObjectList.h"
#include "yrender/RayTrace.h"
#include "yrender/Rendering.h"

#include <initializer_list>
#include <stdlib.h>

// Without a display the 3D windows' normal draw context is plain data that
// the rendering defaults fill.
Y3dDrawContext Y3dp_NormalDrawContext = {};

// Without a display a poly group's display data holds only what the scene
// library put there: the attribute visualisation list and plain arrays.
void Y3dPolyGroup_FreeVertexArrays(Y3dPolyGroup *group)
{
  Y3dPolyGroupDisplayData &d = group->Display;
  free(d.VertexArray);
  free(d.PolyGroupVertexTriangleVertexIndices.Indices);
  free(d.MeshVertexTriangleVertexIndices.Indices);
  d.VertexArray = nullptr;
  d.Bytes = d.BytesAllocated = 0;
  d.PolyGroupVertexTriangleVertexIndices = d.MeshVertexTriangleVertexIndices = {};
}

void Y3dPolyGroup_GLFreeRenderData(Y3dPolyGroup *group)
{
  Y3dPolyGroup_FreeVertexArrays(group);
  Y3dVertexAttributeVisualization_Free(&group->Display.VertexAttributeVisualizations, 1);
}

// Without a display there are no polygon centres to draw.
void Y3dGL_MeshPolyGroupRefreshPolyVertices(Y3dVertexGeometry *, Y3dPolyGroup *) {}

// Without a display there is no vertex array to build.
int Y3dPolyGroup_GLCreateVertexArray(Y3dPolyGroup *group, const void *, int64_t, int32_t)
{
  return group ? 0 : -10;
}
