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

// Without a display there are no polygon centres to draw.
void Y3dGL_MeshPolyGroupRefreshPolyVertices(Y3dVertexGeometry *, Y3dPolyGroup *) {}
