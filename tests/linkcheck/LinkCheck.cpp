// A program linked as the main program is: every library that exists linked
// whole, and only the layers still to come (the application and the OpenGL
// display's services not written yet) stood in. That it links shows that no
// library leaves one of its own names to a stand-in; its run asks the scene
// and renderer libraries a few questions whose answers only their real code
// gives, and checks the main program's calls over every renderer, which it
// builds in as the main program does.
#include "y3d.h"
#include "ycore/ObjectList.h"
#include "yapp/Shell.h"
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

int _cachesFreed = 0;
void _CountFreeCaches(Y3dRenderer *) { _cachesFreed++; }

Y3dRendererSet *_framesSet = nullptr;
int _RenderFrames(Y3dRendererSet *set, Y3dScene *, Y3dCamera *camera, Y3dModel *model)
{
  _framesSet = set;
  return camera || model ? -1 : 7;
}

// The main program's calls over every renderer reach the application's
// renderer set, and the command line's render goes to the frame-range
// function once one is installed.
void _CheckAllRenderers()
{
  Y3dRendererClass cls = {};
  cls.Core.Name = (char *)"LinkCheck";
  cls.Core.StructSize = sizeof(Y3dRenderer);
  cls.Core.SuperClass = &Y3dRenderer_class.Core;
  cls.Core.Flags = YCLASS_ACTIVE;
  cls.FreeCaches = _CountFreeCaches;
  Y3dRendererSet *set = Y3dRendererSet_New();
  for (int i = 0; set && i < 2; i++)
    if (Y3dRenderer *renderer = Y3dRenderer_New(&cls)) {
      _YLst_ObjectAdd((YObject ***)&set->Renderers, &set->Renderers_Count, &renderer->Header);
      set->Current = renderer;
    }
  Y3dRendererSet *saved = Y3dp_RendererSet;
  Y3dp_RendererSet = set;
  Y3dRenderers_FreeCaches();
  Y3dRenderers_Stop();
  _Expect(_cachesFreed == 2, "every renderer of the application's set frees its caches");
  _Expect(Y3dRendererSet_RenderFrame(set, nullptr) == -126,
          "without a frame-range function nothing renders");
  Y3dRendererSet_RenderFramesFunc = _RenderFrames;
  _Expect(Y3dRendererSet_RenderFrame(set, nullptr) == 7 && _framesSet == set,
          "the frame-range function renders the set without a main window's camera");
  Y3dRendererSet_RenderFramesFunc = nullptr;
  Y3dp_RendererSet = saved;
  if (set)
    _Y_Delete(&set->Header);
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
  _CheckAllRenderers();
  _Y_Delete(&model->Node.Header);
  Y3d_Free();
  Yp_Free();
  return _failures ? 1 : 0;
}
