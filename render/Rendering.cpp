// The one-time rendering defaults (the 3D cross mesh and the normal draw
// context filled from the preferences) and a draw context brought up to
// date from a renderer.
#include "yrender/Rendering.h"

#include "RendererInternal.h"

#include <string.h>

Y3dMesh *Y3d_3DCrossMesh = nullptr;

namespace {

// Draw-context colour slot k takes preference colour _PrefColor[k].
constexpr int _PrefColor[25] = {0,  1,  2,  3,  4,  19, 20, 22, 21, 13, 14, 15, 16,
                                17, 23, 24, 25, 26, 27, 28, 29, 30, 32, 18, 31};

Y3dMesh *_NewCrossMesh()
{
  static const float points[6][3] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                     {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
  Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  if (!mesh)
    return nullptr;
  char *v = (char *)Y3dMesh_VerticesAdd(mesh, 6);
  Y3dEdge *edges = Y3dMesh_EdgesNew(mesh, 3, 1);
  if (!v || !edges) {
    _Y_Delete(&mesh->VertexGeometry.Geometry.Object.Header);
    return nullptr;
  }
  for (int i = 0; i < 6; i++)
    memcpy(v + i * mesh->VertexGeometry.VertexSize, points[i], sizeof points[i]);
  for (int i = 0; i < 3; i++) {
    edges[i].Start = 2 * i;
    edges[i].End = 2 * i + 1;
  }
  return mesh;
}

} // namespace

void Y3d_RenderingInit(void)
{
  static bool done = false;
  if (done)
    return;
  done = true;
  _Hold(Y3d_3DCrossMesh, _NewCrossMesh());
  Y3dDrawContext &context = Y3dp_NormalDrawContext;
  if (const YcRGBAiColor *colors = Y3dp_PrefsColors())
    for (int k = 0; k < 25; k++)
      Yc_RGBAiToRGBAf32(&colors[_PrefColor[k]], context.Colors[k]);
  Y3dOverlaySettings_Init(&context.Overlay);
  Y3dShow_Init(&context.Show);
  context.SSAAFactor = Y3dp_PrefsGLAntialiasing();
  context.Pass = 0;
  context.SelectedPointSize = Y3dp_PrefsSelectedPointSize();
}

void Y3dDrawContext_UpdateFromRenderer(Y3dDrawContext *context, const Y3dRenderer *renderer)
{
  if (!context)
    return;
  if (renderer) {
    context->Overlay = renderer->Overlay;
    context->Show = renderer->Show;
  }
  context->SelectedPointSize = Y3dp_PrefsSelectedPointSize();
}
