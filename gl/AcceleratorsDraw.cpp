// A ray tracer's acceleration structures drawn over its picture: the
// uniform grid's lines, the BVH's internal and leaf boxes and the KD-tree's
// cells, each as its renderer's "Show ..." settings ask.
#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "ygl/Decorations.h"
#include "ygl/GLMaterial.h"
#include "ygl/GeometryDraw.h"
#include "yapp/Prefs.h"
#include "yrender/Accelerator.h"
#include "yrender/RayTracer.h"

namespace {

// Lines along each axis through every node of the grid.
void _DrawGridLines(const Y3dUniformGrid &grid)
{
  const int32_t counts[3] = {grid.XC, grid.YC, grid.ZC};
  if (counts[0] <= 0 || counts[1] <= 0 || counts[2] <= 0)
    return;
  glBegin(GL_LINES);
  for (int axis = 0; axis < 3; axis++) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int32_t i = 0; i <= counts[u]; i++)
      for (int32_t j = 0; j <= counts[v]; j++) {
        float p[3];
        p[u] = grid.Min[u] + (float)i * grid.CellSize[u];
        p[v] = grid.Min[v] + (float)j * grid.CellSize[v];
        p[axis] = grid.Min[axis];
        glVertex3fv(p);
        p[axis] = grid.Max[axis];
        glVertex3fv(p);
      }
  }
  glEnd();
}

// Translucent lines add to the picture without writing depth.
void _BeginAdditive(bool depthBuffer)
{
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  if (depthBuffer)
    glDepthMask(GL_FALSE);
}

void _EndAdditive(bool depthBuffer)
{
  if (depthBuffer)
    glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// One visualisation mesh by its edge colour: translucent edges additive.
void _DrawMeshEdges(Y3dObject *object, bool depthBuffer, float lineWidth)
{
  if (!_Y3dGL_IsA(object, Y3dMesh_class))
    return;
  auto *mesh = (Y3dMesh *)object;
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  if (mesh->EdgeRGBAColor[3] < 1) {
    _BeginAdditive(depthBuffer);
  } else {
    glDisable(GL_BLEND);
  }
  glLineWidth(lineWidth);
  Y3dMesh_DrawEdges(nullptr, mesh, mesh->EdgeRGBAColor, nullptr);
}

} // namespace

void Y3dWindow_AcceleratorsVisualize(Y3dWindow *, Y3dRenderer *renderer, uint32_t displayFlags,
                                     float lineScale, Y3dScene *scene)
{
  Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer);
  Y3dAccelerator *accelerator = tracer ? tracer->Accelerator : nullptr;
  if (!accelerator)
    return;
  const bool depthBuffer = displayFlags & Y3DDISPLAY_Z_BUFFER;
  const float lineWidth = Y3dp_Prefs.LineWidth * lineScale;
  if (tracer->ShowVoxelGrid) {
    glColor4f(0.7f, 0.2f, 0.7f, 0.5f);
    _BeginAdditive(depthBuffer);
    glDisable(GL_LIGHTING);
    _DrawGridLines(accelerator->Grid);
    _EndAdditive(depthBuffer);
  }
  if ((tracer->ShowBVHInternal || tracer->ShowBVHLeaves) && accelerator->BVH) {
    if (!accelerator->BVH->VisualModel)
      Y3dBVH_Visualize(scene, renderer);
    if (Y3dModel *model = accelerator->BVH->VisualModel)
      for (int64_t i = 0; i < model->Objects_Count; i++) {
        // The internal nodes, then the leaves; anything after always.
        const bool shown = i == 0 ? tracer->ShowBVHInternal : i == 1 ? tracer->ShowBVHLeaves : true;
        if (shown)
          _DrawMeshEdges(model->Objects[i], depthBuffer, lineWidth);
      }
    _EndAdditive(depthBuffer);
  }
  if (tracer->ShowKDTree && accelerator->KDTree) {
    if (!accelerator->KDTree->VisualModel)
      Y3dKDTree_Visualize(scene, accelerator->KDTree);
    Y3dModel *model = accelerator->KDTree->VisualModel;
    if (model && model->Objects_Count > 0)
      _DrawMeshEdges(model->Objects[0], depthBuffer, lineWidth);
    _EndAdditive(depthBuffer);
  }
}
