// A redraw by change flags in a panel of four 3D windows (Perspective, the
// main window, then Top, Front and Right) that show a mesh of a million
// triangles with the "Shaded solid" renderer, each in a pbuffer of the X
// display (Mesa's software GL under Xvfb): a change of the main camera,
// which only the main window shows, beside the plain redraw of that window
// alone in the same run. The pass should cost what the one window costs.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glx.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "BenchDisplay.h"
#include "BenchMesh.h"
#include "ycore/ObjectList.h"
#include "xy/App.h"
#include "xy/Display.h"
#include "y3d/Library.h"
#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "ygl/Display.h"
#include "ygl/GLMaterial.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"
#include "ygl/Window.h"
#include "yrender/Renderer.h"

namespace {

const int Size = 384;

struct _Panel {
  XyApp *App = nullptr;
  XyDisplay *Display = nullptr;
  GLXContext Context = nullptr;
  Y3dGPUContext GPU = {};
  Y3dScene *Scene = nullptr;
  Y3dPanel *Panel = nullptr;
  std::vector<Y3dpWindow *> Windows;
  std::vector<Y3dViewClass *> Classes = {&Y3dPerspectiveView_class, &Y3dTopView_class,
                                         &Y3dFrontView_class, &Y3dRightView_class};
  bool Ready = false;

  _Panel()
  {
    Y3dp_PreferencesInit(0, nullptr);
    Y3dp_Prefs.GL_antialiasing = 1;
    Display = benchdisplay::Open(&App);
    if (!Display)
      return;
    ::Display *x = Display->XDisplay;
    int n = 0;
    GLXFBConfig *configs = benchdisplay::PbufferConfigs(x, GLX_DONT_CARE, &n);
    if (!configs)
      return;
    Context = glXCreateNewContext(x, configs[0], GLX_RGBA_TYPE, nullptr, True);
    Y3dGPUContext_Init(&GPU);
    GPU.API = YpAPI_OpenGL;
    GPU.GLXContext = Context;
    Y3dView_Classes = Classes.data();
    Y3dView_Classes_Count = (int64_t)Classes.size();
    Y3d_AddBuiltInShaders();
    Y3dGL_GLRenderersRegister();
    Scene = Y3dScene_New("bench");
    Y3d_Scene = Scene;
    Panel = Y3dPanel_New("bench");
    const int pbAttributes[] = {GLX_PBUFFER_WIDTH, Size, GLX_PBUFFER_HEIGHT, Size, None};
    const char *names[] = {"Main", "Top", "Front", "Right"};
    for (int i = 0; i < 4; i++) {
      const GLXPbuffer pbuffer = glXCreatePbuffer(x, configs[0], pbAttributes);
      Y3dpWindow *w = Y3dpWindow_NewForDrawable(names[i], &GPU, pbuffer, Size, Size);
      if (!w)
        return;
      Y3dView *views[] = {w->Window.PerspectiveView, w->TopView, w->FrontView, w->RightView};
      if (views[i])
        w->Window.CurrentView = views[i];
      Y3dRendererSet *set = Y3dRendererSet_New();
      set->Header.RefCnt = 1;
      Y3dRendererSet_CreateRenderers(set);
      set->Current = Y3dRendererSet_RendererByClass(set, Y3dShadedSolidRenderer_class);
      set->Flags |= 1;
      set->ImageSpecs.Width = set->ImageSpecs.Height = Size;
      w->RendererSet = set;
      w->Panel = Panel;
      _YLst_ObjectAdd(&Panel->Windows, &Panel->Windows_Count, &w->Window.Header);
      Windows.push_back(w);
    }
    XFree(configs);
    Y3dp_Main3DWindow = &Windows[0]->Window.Header;
    Windows[0]->Window.Header.RefCnt++;
    if (Y3dWindow_GLMakeCurrent(&Windows[0]->Window) != 0)
      return;
    YpGL_InitExtensions();
    Y3dGL_ZBufferOK = 1;
    AddMesh();
    for (Y3dpWindow *w : Windows)
      Y3dWindow_ResetCameras(&w->Window, Scene, 0);
    // The main camera is not shown in the other windows.
    if (Y3dCamera *camera = Windows[0]->Window.PerspectiveView->Camera)
      camera->Object.Visible = 0;
    // Every window draws once, so that the mesh's arrays exist.
    for (Y3dpWindow *w : Windows)
      Y3dWindow_Redraw(&w->Window, Scene, 0x7FFFFFFF, 0, 1);
    glFinish();
    Ready = Windows[0]->RendererSet->Current != nullptr;
  }

  // A wavy height field over the origin in a Phong material.
  void AddMesh()
  {
    Y3dPolyGroup *group = nullptr;
    Y3dMesh *mesh = benchmesh::WavyGrid(9, 0.5f, 0.9f, 0.7f, &group);
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    Y3dMaterial *material = Y3dMaterial_New(Y3dPhongShader_class);
    material->DrawState.DepthTest = material->DrawState.DepthWrite = 1;
    Y3dMaterial_GLConvert(material);
    group->Material = material;
    model->Node.Determinant = 1;
    model->Node.Visible = 1;
    model->Node.ConnectionFlags = Y3DNODE_LAST;
    Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
    Y3dModel_AppendObject(model, &mesh->VertexGeometry.Geometry.Object);
    Scene->RootNodes = (Y3dNode **)calloc(1, sizeof(Y3dNode *));
    Scene->RootNodes[0] = &model->Node;
    Scene->RootNodes_Count = Scene->RootNodes_CountAllocated = 1;
  }
};

_Panel &_ThePanel()
{
  static _Panel panel;
  return panel;
}

void _Run(benchmark::State &state, void (*redraw)(_Panel &))
{
  _Panel &p = _ThePanel();
  if (!p.Ready) {
    state.SkipWithError("no GL context (DISPLAY?)");
    return;
  }
  for (auto _ : state) {
    redraw(p);
    glFinish();
  }
  state.counters["windows"] = (double)p.Windows.size();
}

// The peer: the main window alone, drawn for the same change.
void BM_PlainRedrawOfOneWindow(benchmark::State &state)
{
  _Run(state, [](_Panel &p) { Y3dWindow_Redraw(&p.Windows[0]->Window, p.Scene, 0x80, 0, 1); });
}
BENCHMARK(BM_PlainRedrawOfOneWindow)->Unit(benchmark::kMillisecond);

// The pass over the four windows for a change only the main window shows.
void BM_RedrawByChangeFlagsOneOfFour(benchmark::State &state)
{
  _Run(state, [](_Panel &p) { Y3dWindows_RedrawByChangeFlags(p.Scene, 0x80); });
}
BENCHMARK(BM_RedrawByChangeFlagsOneOfFour)->Unit(benchmark::kMillisecond);

} // namespace
