// A renderer settings panel record over two application windows, built in a
// shell of its own as the rendering front end would: each window's current
// renderer is of the class the test gives, and the panel applies its
// changes to every window.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include "app/AppWindowFixture.h"
#include "xy/Matrix.h"
#include "xy/Shell.h"
#include "yapp/RendererSettings.h"

namespace apptest {

// The frames the windows' test renderers drew and the change flags each
// started with.
struct FramesSeen {
  int Frames = 0;
  uint32_t SceneFlags = 0, RendererFlags = 0;
};
inline FramesSeen framesSeen;

// A test renderer class's frame, counted in framesSeen.
inline int CountedFrame(void *window, Y3dRenderer *renderer, Y3dScene *scene, Y3dCamera *camera,
                        Y3dModel *cameraModel, void *progress)
{
  framesSeen.Frames++;
  framesSeen.SceneFlags |= renderer->InWork.SceneFlags | renderer->Pending.SceneFlags;
  framesSeen.RendererFlags |= renderer->InWork.RendererFlags | renderer->Pending.RendererFlags;
  return CountingRenderer_class.RenderFrame(window, renderer, scene, camera, cameraModel,
                                            progress);
}

class RendererSettingsTest : public GuiAppWindowTest {
protected:
  explicit RendererSettingsTest(const char *name) : GuiAppWindowTest(name) {}
  Y3dpRendererSettingsPanel settings = {};
  Y3dRenderer *renderers[2] = {};
  XyWidget *shell = nullptr, *column = nullptr;

  // Two Perspective windows with renderers of the class, shown, and the
  // panel's shell with its folder column.
  void SetUpPanel(Y3dRendererClass *cls)
  {
    ASSERT_TRUE(UseDialogFonts());
    for (int i = 0; i < 2; i++) {
      Y3dpWindow *w = AddWindow(i ? "Second" : "First", &Y3dPerspectiveView_class);
      ASSERT_NE(w, nullptr);
      renderers[i] = Current(w, cls);
      ASSERT_NE(renderers[i], nullptr);
    }
    ShowWindows();
    settings.Window = &windows[0]->Window;
    settings.RendererSet = windows[0]->RendererSet;
    settings.ApplyToAllWindows = 1;
    // The panel's own shell below the windows.
    XyArg args[] = {{XyN(SizeX), 640}, {XyN(SizeY), 200}, {XyN(OverrideRedirect), 1}};
    shell = XyAppShell_New(app, "settings", "Settings", XyApplicationShellWidget_class, xy, args,
                           3);
    ASSERT_NE(shell, nullptr);
    shells.push_back(shell);
    XyArg columnArgs[] = {{XyN(Orientation), 2}};
    column = XyWidget_ManagedNew("LFolderW", XyMatrixWidget_class, shell, columnArgs, 1);
    ASSERT_NE(column, nullptr);
  }
  void TearDown() override
  {
    free(settings.AAPanels);
    GuiAppWindowTest::TearDown();
  }
  // A renderer of the class made the window's current one.
  Y3dRenderer *Current(Y3dpWindow *w, Y3dRendererClass *cls)
  {
    Y3dRenderer *renderer = Y3dRenderer_New(cls);
    if (!renderer)
      return nullptr;
    renderer->DrawingMode = Y3DDRAWMODE_LIGHTING;
    _YLst_ObjectAdd((YObject ***)&w->RendererSet->Renderers, &w->RendererSet->Renderers_Count,
                    &renderer->Header);
    renderer->RendererSet = w->RendererSet;
    w->RendererSet->Current = renderer;
    return renderer;
  }
};

} // namespace apptest
