// A program linked as the main program is: every library that exists linked
// whole, and only the layers still to come (the application and the OpenGL
// display's services not written yet) stood in. That it links shows that no
// library leaves one of its own names to a stand-in; its run asks the scene
// and renderer libraries a few questions whose answers only their real code
// gives.
#include "y3d.h"
#include "yimage/Image.h"
#include "yrender/Renderer.h"

#include <stdio.h>

namespace {

int _failures = 0;

void _Expect(bool ok, const char *what)
{
  if (!ok) {
    fprintf(stderr, "link check: %s\n", what);
    _failures++;
  }
}

} // namespace

int main()
{
  Yp_Init();
  Y3d_Init();

  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  model->Node.Header.RefCnt++;
  Y3dObject *mesh = Y3dModel_AddObject(model, &Y3dMesh_class);
  _Expect(mesh && Y3dObject_GetDrawingMaterial(nullptr, mesh, 1) == Y3d_DefaultMaterial,
          "a mesh without materials is drawn with the default material");
  _Expect(mesh && Y3d_IsObject(&mesh->Header), "a mesh is a scene object");

  Y3dRenderer *renderer = Y3dRenderer_New(&Y3dRenderer_class);
  Y3dRendererShading shading = {};
  if (renderer) {
    renderer->NumOfSpectralSamples = 16;
    _Y3dRenderer_GetShading(renderer, &shading);
  }
  _Expect(shading.NumOfSamples == 16, "a renderer's shading settings are its own");

  if (renderer)
    _Y_Delete(&renderer->Header);
  _Y_Delete(&model->Node.Header);
  Y3d_Free();
  Yp_Free();
  return _failures ? 1 : 0;
}
