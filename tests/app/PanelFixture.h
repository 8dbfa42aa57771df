// The frame of the tests of the windows a panel makes with their headers:
// the test's view-class registry, the built-in GL renderers, the windows'
// GL visual and context, a scene and a panel laid out in the test's box;
// and the entries of a window's renderer menu.
#pragma once

#include "app/AppWindowFixture.h"

#include <string>
#include <vector>

#include "ycore/ObjectList.h"
#include "y3d/Scene.h"
#include "xy/GL.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/WindowHeader.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPUContext.h"

namespace apptest {

class GuiPanelTest : public xytest::GuiBoxTest {
protected:
  ViewRegistry *registry = nullptr;
  XyVisual *glVisual = nullptr;
  Y3dGPUContext *gpu = nullptr;
  Y3dPanel *panel = nullptr;
  Y3dScene *scene = nullptr;
  bool registeredRenderers = false;

  explicit GuiPanelTest(const char *name) : GuiBoxTest(name) {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    if (HasFatalFailure())
      return;
    xytest::KeepGLDriverLoaded();
    Xy_App = app;
    Y3dp_PreferencesInit(0, nullptr);
    registry = new ViewRegistry;
    if (Y3d_BuiltInRendererClasses_Count == 0) {
      // A window's renderer menu lists its set's renderers in registry
      // order, the built-in ones first as in the program: records of classes
      // that earlier tests in this process deactivated would stand before
      // them, so the registry starts empty.
      Y3dRenderer_ClassesFree();
      Y3dGL_GLRenderersRegister();
      registeredRenderers = true;
    }
    apptest::NewGL(xy, &glVisual, &gpu);
    if (HasFatalFailure())
      return;
    Y3dGL_Visual = glVisual;
    Y3dGL_Context = gpu;
    scene = Y3dScene_New("header");
    Y3d_Scene = scene;
    panel = Y3dPanel_New("header");
    ASSERT_NE(panel, nullptr);
    panel->LayoutW = box;
  }
  void TearDown() override
  {
    if (panel)
      YLst_ObjectRemove((YObject ***)&Y3dp_Panels, &Y3dp_Panels_Count, &panel->Header);
    Y3dGL_Visual = Y3dGL_VisualMSAA4 = Y3dGL_VisualStereo = nullptr;
    Y3dGL_Context = Y3dGL_ContextMSAA4 = Y3dGL_ContextStereo = nullptr;
    apptest::FreeGL(xy, glVisual, gpu);
    if (scene)
      Y3dScene_Free(scene);
    Y3d_Scene = nullptr;
    if (registeredRenderers)
      Y3dGL_GLRenderersUnregister();
    delete registry;
    Xy_App = nullptr;
    GuiBoxTest::TearDown();
  }

  Y3dpWindow *AddWindow(const char *name, Y3dViewClass *view, Y3dRendererClass *renderer,
                        int32_t mask = Y3DPHEADER_ALL, int32_t flags = 0)
  {
    return Y3dpWindow_Cast(
        (Y3dWindow *)Y3dPanel_AddWindow(panel, name, flags, mask, (YClass *)view, (YClass *)renderer));
  }

  // The pane of the window's renderer menu.
  static XyWidget *RendererPane(Y3dpWindow *w)
  {
    return w->RendererToggles_Count ? w->RendererToggles[0]->Parent : nullptr;
  }
  static std::vector<XyWidget *> Children(XyWidget *w)
  {
    auto *c = (XyCompositeWidget *)w;
    return c ? std::vector<XyWidget *>(c->Composite.Children,
                                       c->Composite.Children + c->Composite.NumChildren)
             : std::vector<XyWidget *>{};
  }
  // The renderer menu's entries: each toggle's name, "|" for anything else.
  static std::vector<std::string> RendererMenuEntries(Y3dpWindow *w)
  {
    std::vector<std::string> entries;
    for (XyWidget *child : Children(RendererPane(w))) {
      bool toggle = false;
      for (int64_t i = 0; i < w->RendererToggles_Count; i++)
        toggle |= w->RendererToggles[i] == child;
      entries.push_back(toggle ? child->Object.Name : "|");
    }
    return entries;
  }
};

} // namespace apptest
