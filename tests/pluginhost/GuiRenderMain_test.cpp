// The rendering front end loaded from bin/Plugins into the host: what its
// init installs and its exit takes back (the host's wrappers then answer
// -44 and -126), "Show preview" drawing into the render canvas, the canvas
// made once and then resized and retitled, its too-large and interactive
// rules, its close, the one "Rendering setup" dialog, and a reload that
// finds no shell of the run before.
#include "pluginhost/PluginHost.h"

#include "app/FileDialogTest.h"
#include "app/StatusPanelTest.h"

#include "ycore/KeyTable.h"
#include "ycore/Result.h"
#include "xy/Dialog.h"
#include "xy/Display.h"
#include "xy/Resources.h"
#include "xy/Shell.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/WindowSettings.h"
#include "y3d/Scene.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace rendermain_test {

using pluginhost::Plugin;

constexpr uint32_t kShift = 0x01;

// The key binding of the global table for the key and modifiers, or null.
const YKeyBinding *Binding(char key, uint32_t modifiers)
{
  if (!Y_KeyTable)
    return nullptr;
  const YKeySlot &slot = Y_KeyTable[(int)key];
  for (int64_t i = 0; i < slot.Bindings_Count; i++)
    if (slot.Bindings[i].Modifiers == modifiers)
      return &slot.Bindings[i];
  return nullptr;
}

bool InPanels(const char *name)
{
  for (int64_t i = 0; i < Y3dp_Panels_Count; i++)
    if (Y3dp_Panels[i] && Y3dp_Panels[i]->Header.Name &&
        std::string(Y3dp_Panels[i]->Header.Name) == name)
      return true;
  return false;
}

class GuiRenderMain : public apptest::GuiAppWindowTest {
protected:
  GuiRenderMain() : GuiAppWindowTest("GuiRenderMain") {}
  Plugin plugin{"Rendering/Main", "rendermain"};
  Y3dpWindow *main = nullptr;
  Y3dRenderer *renderer = nullptr;
  int32_t savedScreen[2] = {};

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(UseDialogFonts());
    Y3dGL_Visual = glVisual;
    Y3dGL_Context = gpu;
    savedScreen[0] = Xy_ScreenSize[0], savedScreen[1] = Xy_ScreenSize[1];
    main = AddWindow("main", &Y3dPerspectiveView_class);
    ASSERT_NE(main, nullptr);
    ShowWindows();
    Y3dp_Main3DWindow = &main->Window.Header;
    // The application's renderer set, with a counting renderer current:
    // it fills the window with the scene's colour.
    Y3dp_RendererSet = Y3dRendererSet_New();
    ASSERT_NE(Y3dp_RendererSet, nullptr);
    Y3dp_RendererSet->Header.RefCnt++;
    renderer = Y3dRenderer_New(&apptest::CountingRenderer_class);
    ASSERT_NE(renderer, nullptr);
    renderer->Show.Faces = 1;
    _YLst_ObjectAdd((YObject ***)&Y3dp_RendererSet->Renderers,
                    &Y3dp_RendererSet->Renderers_Count, &renderer->Header);
    renderer->RendererSet = Y3dp_RendererSet;
    Y3dp_RendererSet->Current = renderer;
    Load();
  }
  void TearDown() override
  {
    plugin.Unload();
    Xy_ScreenSize[0] = savedScreen[0], Xy_ScreenSize[1] = savedScreen[1];
    // The main window keeps the reference AddWindow gave it: the base
    // fixture's teardown releases it.
    if (Y3dp_RendererSet) {
      _Y_Delete(&Y3dp_RendererSet->Header);
      Y3dp_RendererSet = nullptr;
    }
    Y3dGL_Visual = nullptr;
    Y3dGL_Context = nullptr;
    GuiAppWindowTest::TearDown();
  }
  // Loads the plug-in unless it is loaded.
  void Load()
  {
    if (plugin.Loaded())
      return;
    if (plugin.Record())
      ASSERT_EQ(plugin.Reload(), 0);
    else
      ASSERT_EQ(plugin.Load(), 0);
    ASSERT_TRUE(plugin.Loaded());
  }
  Y3dpWindow *Separate() { return Y3dpWindow_Cast((Y3dWindow *)Y3dp_Renderer3DWindow); }
  XyWidget *SetupDialog()
  {
    auto **dialog = (XyWidget **)dlsym(plugin.Record()->Handle, "Y3dp_RenderSettingsDialogW");
    return dialog ? *dialog : nullptr;
  }
  int32_t CanvasSize(const char *resource)
  {
    int32_t size = -1;
    XyArg get[] = {{resource, (uint64_t)(uintptr_t)&size}};
    Xy_GetValues(Y3dp_RendererCanvasW, get, 1);
    return size;
  }
  std::string Title(XyWidget *shell)
  {
    char *title = nullptr;
    XyArg get[] = {{XyN(Title), (uint64_t)(uintptr_t)&title}};
    Xy_GetValues(shell, get, 1);
    return title ? title : "";
  }
  void PressS()
  {
    ASSERT_EQ(Y_XProcessKey('s', 0, nullptr), 1);
    Pump([&] { return Separate() && Separate()->GLXDrawable != 0; });
    Drain();
  }
  void Click(XyWidget *w)
  {
    ClickWidget(w);
    Drain();
  }
  void CloseCanvas()
  {
    CloseByWindowManager(Y3dp_RendererCanvasDialogW);
    Drain();
  }
};

TEST_F(GuiRenderMain, InitInstallsWhatExitTakesBack)
{
  EXPECT_STREQ(plugin.Record()->Name, "Rendering/Main");
  EXPECT_STREQ(plugin.Record()->Info, "Rendering core and rendering settings UI.");
  EXPECT_NE(Y3dRendererSet_RenderFramesFunc, nullptr);
  EXPECT_NE(Y3dp_RenderWindowPopupFunc, nullptr);
  EXPECT_NE(Y3dpRendererSettingsPanel_CreateFunc, nullptr);
  EXPECT_NE(Y3dpRendererSettingsPanel_UpdateFunc, nullptr);
  EXPECT_NE(Y3dpRendererSettingsPanel_CloseFunc, nullptr);
  EXPECT_NE(Y3dpRendererSettingsPanel_FreeFunc, nullptr);
  Y3dpWindow *w = Separate();
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->Window.Header.Name, "Separate renderer window");
  EXPECT_EQ(w->RendererSet, Y3dp_RendererSet);
  EXPECT_EQ(Y3dp_RendererSet->Current, renderer) << "the current renderer stays";
  EXPECT_EQ(renderer->Show.Faces, 0);
  EXPECT_EQ(w->ResizeRedraw, 0);
  ASSERT_NE(w->Panel, nullptr);
  EXPECT_STREQ(w->Panel->Header.Name, "Main renderer 3DPanel");
  EXPECT_TRUE(InPanels("Main renderer 3DPanel"));
  const YKeyBinding *preview = Binding('S', 0), *setup = Binding('R', kShift);
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(setup, nullptr);
  EXPECT_STREQ(preview->Name, "Preview");
  EXPECT_STREQ(setup->Name, "Rendering setup");

  PressS();
  ASSERT_NE(Y3dp_RendererCanvasDialogW, nullptr);
  plugin.Unload();
  EXPECT_EQ(Y3dRendererSet_RenderFramesFunc, nullptr);
  EXPECT_EQ(Y3dp_RenderWindowPopupFunc, nullptr);
  EXPECT_EQ(Y3dpRendererSettingsPanel_CreateFunc, nullptr);
  EXPECT_EQ(Y3dpRendererSettingsPanel_UpdateFunc, nullptr);
  EXPECT_EQ(Y3dpRendererSettingsPanel_CloseFunc, nullptr);
  EXPECT_EQ(Y3dpRendererSettingsPanel_FreeFunc, nullptr);
  EXPECT_EQ(Y3dp_Renderer3DWindow, nullptr);
  EXPECT_EQ(Y3dp_RendererCanvasDialogW, nullptr);
  EXPECT_EQ(Y3dp_RendererCanvasW, nullptr);
  EXPECT_EQ(Y3dp_RendererSettingsPanel, nullptr);
  EXPECT_FALSE(InPanels("Main renderer 3DPanel"));
  EXPECT_EQ(Binding('S', 0), nullptr);
  EXPECT_EQ(Binding('R', kShift), nullptr);
  EXPECT_EQ(Y3dp_RenderWindowPopup(main, nullptr, nullptr, nullptr, nullptr, nullptr),
            YRES_PLUGIN_NOT_LOADED);
  EXPECT_EQ(Y3dRendererSet_RenderFrame(Y3dp_RendererSet, scene), YRES_UNSUPPORTED_OPERATION);
}

// "Show preview" renders the main window's camera into the canvas at the
// set's image size; the canvas is then only resized and retitled.
TEST_F(GuiRenderMain, PreviewDrawsIntoTheCanvasMadeOnce)
{
  Y3dp_RendererSet->ImageSpecs.Width = 64, Y3dp_RendererSet->ImageSpecs.Height = 48;
  const int before = apptest::Draws.Renderers[&Separate()->Window];
  PressS();
  XyWidget *dialog = Y3dp_RendererCanvasDialogW;
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(Y3dp_RendererCanvasW, nullptr);
  EXPECT_EQ(XyShell_DisplayStatus(dialog), 2);
  EXPECT_EQ(Title(dialog), "YOLVANE-3D renderer:   " +
                               std::string(apptest::CountingRenderer_class.Core.Name));
  EXPECT_EQ(CanvasSize(XyN(SizeX)), 64);
  EXPECT_EQ(CanvasSize(XyN(SizeY)), 48);
  EXPECT_EQ(plugin.Record()->Locks_Count, 1);
  // The main window's Perspective camera renders.
  Y3dModel *model = nullptr;
  Y3dCamera *camera =
      Y3dWindow_GetCameraByViewClass(&main->Window, &Y3dPerspectiveView_class, &model);
  EXPECT_EQ(Separate()->Window.PerspectiveView->Camera, camera);
  EXPECT_GT(apptest::Draws.Renderers[&Separate()->Window], before);
  Pump([&] { return ReadBack(Separate()) == SceneColor(); });
  EXPECT_EQ(ReadBack(Separate()), SceneColor()) << std::hex << ReadBack(Separate());

  Y3dp_RendererSet->ImageSpecs.Width = 80, Y3dp_RendererSet->ImageSpecs.Height = 40;
  PressS();
  EXPECT_EQ(Y3dp_RendererCanvasDialogW, dialog);
  EXPECT_EQ(CanvasSize(XyN(SizeX)), 80);
  EXPECT_EQ(CanvasSize(XyN(SizeY)), 40);
  EXPECT_EQ(plugin.Record()->Locks_Count, 1);
}

// "Show preview" asked for while the application reads files (its redraws
// off) renders nothing of the half-read scene, which the read then stops;
// the frame comes into the canvas once the read is over.
TEST_F(GuiRenderMain, PreviewAskedDuringAReadRendersAfterIt)
{
  Y3dp_RendererSet->ImageSpecs.Width = 64, Y3dp_RendererSet->ImageSpecs.Height = 48;
  std::map<Y3dWindow *, int> &draws = apptest::Draws.Renderers;
  const int before = draws[&Separate()->Window];
  struct Reading {
    Reading() { Y3dp_RedrawEnabled = 0; }
    ~Reading() { Y3dp_RedrawEnabled = 1; }
  };
  {
    Reading reading;
    ASSERT_EQ(Y_XProcessKey('s', 0, nullptr), 1);
    Drain();
    EXPECT_EQ(draws[&Separate()->Window], before) << "a frame of the scene being read";
    // The read clears the scene it replaces, which stops every renderer.
    Y3dRenderers_Stop();
  }
  ASSERT_TRUE(Pump([&] {
    return Separate()->GLXDrawable != 0 && draws[&Separate()->Window] > before;
  }));
  Pump([&] { return ReadBack(Separate()) == SceneColor(); });
  EXPECT_EQ(ReadBack(Separate()), SceneColor()) << std::hex << ReadBack(Separate());
}

// Closing the canvas stops its renderer, leaves the window undrawn, sets
// the render size to 0 by 0 and gives the lock back.
TEST_F(GuiRenderMain, CanvasCloseStopsAndDropsTheLock)
{
  PressS();
  ASSERT_NE(Y3dp_RendererCanvasDialogW, nullptr);
  renderer->State |= Y3DRENDERER_FRAME_RANGE;
  CloseCanvas();
  EXPECT_NE(XyShell_DisplayStatus(Y3dp_RendererCanvasDialogW), 2);
  EXPECT_EQ(renderer->State & Y3DRENDERER_FRAME_RANGE, 0);
  EXPECT_EQ(renderer->ImageSpecs.Width, 0);
  EXPECT_EQ(renderer->ImageSpecs.Height, 0);
  EXPECT_EQ(Separate()->Window.SetUpFlags & (Y3DWINDOW_SHOWN_IN_PANEL | Y3DWINDOW_BUILT), 0);
  EXPECT_EQ(plugin.Record()->Locks_Count, 0);
  // The next preview shows the same dialog again, with the lock.
  XyWidget *dialog = Y3dp_RendererCanvasDialogW;
  PressS();
  EXPECT_EQ(Y3dp_RendererCanvasDialogW, dialog);
  EXPECT_EQ(XyShell_DisplayStatus(dialog), 2);
  EXPECT_EQ(plugin.Record()->Locks_Count, 1);
}

// An image too large for the screen (X above its width - 64, Y above its
// height - 128) makes or resizes the canvas but does not raise it.
TEST_F(GuiRenderMain, TooLargeImagesAreNotRaised)
{
  struct Case {
    int32_t width, height;
    bool raised;
  } cases[] = {{1920, 1080, false}, {1000, 1073, false}, {1856, 1072, true}};
  Xy_ScreenSize[0] = 1920, Xy_ScreenSize[1] = 1200;
  for (const Case &c : cases) {
    Load();
    Y3dp_RendererSet->ImageSpecs.Width = c.width, Y3dp_RendererSet->ImageSpecs.Height = c.height;
    ASSERT_EQ(Y3dp_RenderWindowPopup(Separate(), nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    Drain();
    ASSERT_NE(Y3dp_RendererCanvasDialogW, nullptr);
    EXPECT_EQ(XyShell_DisplayStatus(Y3dp_RendererCanvasDialogW) == 2, c.raised)
        << c.width << "x" << c.height;
    EXPECT_EQ(CanvasSize(XyN(SizeX)), c.width);
    if (c.raised)
      CloseCanvas();
    Y3d_PluginsUnlock();
    plugin.Unload();
  }
}

// "Interactive" stores the set's flag and warns when the first pass of the
// image is above the budget of 1440000 pixels.
TEST_F(GuiRenderMain, InteractiveWarnsAboveTheBudget)
{
  Y3dPanel status = {};
  status.TopMatrixW = box;
  Y3dp_StatusPanelOnOff(&status, 1);
  Drain();
  PressS();
  XyWidget *toggle = filedialogtest::Named(Y3dp_RendererCanvasDialogW, "Interactive");
  ASSERT_NE(toggle, nullptr);
  const std::string warning =
      "The rendering resolution is too high for interactive rates, please lower it";
  struct Case {
    uint8_t startPixS;
    bool warns;
  } cases[] = {{1, true}, {2, false}, {0, true}};
  for (const Case &c : cases) {
    Y3dp_ResetMessageStack();
    Y3dp_RendererSet->ImageSpecs.Width = 1600, Y3dp_RendererSet->ImageSpecs.Height = 1200;
    renderer->StartPixS = c.startPixS;
    if (XyToggleButton_GetState(toggle))
      Click(toggle);
    Click(toggle);
    EXPECT_EQ(Y3dp_RendererSet->Flags & 1, 1);
    const std::string shown = apptest::LabelText(Y3dp_ProgressIndicator.StatusLabel);
    EXPECT_EQ(shown.find(warning) != std::string::npos, c.warns)
        << (int)c.startPixS << ": " << shown;
  }
  Click(toggle);
  EXPECT_EQ(Y3dp_RendererSet->Flags & 1, 0);
  Y3dp_ResetMessageStack();
  Y3dp_StatusPanelFree();
  Y3dp_ProgressIndicator = {};
  Y3d_UndoBufferDisplayW = nullptr;
}

// "Rendering setup" keeps one dialog: opened again it is refreshed and
// raised; the window manager's close unmaps it and gives the lock back.
TEST_F(GuiRenderMain, RenderingSetupKeepsOneDialog)
{
  ASSERT_EQ(Y_XProcessKey('R', kShift, nullptr), 1);
  Drain();
  XyWidget *dialog = SetupDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(XyShell_DisplayStatus(dialog), 2);
  EXPECT_EQ(Title(dialog), "Rendering setup");
  EXPECT_EQ(plugin.Record()->Locks_Count, 1);
  CloseByWindowManager(dialog);
  Drain();
  EXPECT_NE(XyShell_DisplayStatus(dialog), 2);
  EXPECT_EQ(plugin.Record()->Locks_Count, 0);
  ASSERT_EQ(Y_XProcessKey('R', kShift, nullptr), 1);
  Drain();
  EXPECT_EQ(SetupDialog(), dialog);
  EXPECT_EQ(XyShell_DisplayStatus(dialog), 2);
  EXPECT_EQ(plugin.Record()->Locks_Count, 1);
  ASSERT_EQ(Y_XProcessKey('R', kShift, nullptr), 1);
  Drain();
  EXPECT_EQ(SetupDialog(), dialog);
  EXPECT_EQ(plugin.Record()->Locks_Count, 1);
}

// An unload takes both dialogs' shells down; the reload makes new ones
// that work, and no shell of the first run is left on the display.
TEST_F(GuiRenderMain, ReloadFindsNoStaleShell)
{
  PressS();
  ASSERT_EQ(Y_XProcessKey('R', kShift, nullptr), 1);
  Drain();
  ASSERT_NE(Y3dp_RendererCanvasDialogW, nullptr);
  ASSERT_NE(SetupDialog(), nullptr);
  const Window oldCanvas = XyX_Window(Y3dp_RendererCanvasDialogW);
  const Window oldSetup = XyX_Window(SetupDialog());
  CloseCanvas();
  CloseByWindowManager(SetupDialog());
  Drain();
  ASSERT_EQ(plugin.Record()->Locks_Count, 0);
  plugin.Unload();
  EXPECT_EQ(Y3dp_RendererCanvasDialogW, nullptr);
  Drain();
  XSync(xy->XDisplay, False);
  XWindowAttributes a;
  auto gone = [&](Window w) {
    XSync(xy->XDisplay, False);
    int (*handler)(Display *, XErrorEvent *) = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const bool missing = !XGetWindowAttributes(xy->XDisplay, w, &a);
    XSync(xy->XDisplay, False);
    XSetErrorHandler(handler);
    return missing;
  };
  EXPECT_TRUE(gone(oldCanvas));
  EXPECT_TRUE(gone(oldSetup));

  Load();
  EXPECT_EQ(SetupDialog(), nullptr);
  PressS();
  ASSERT_NE(Y3dp_RendererCanvasDialogW, nullptr);
  EXPECT_EQ(XyShell_DisplayStatus(Y3dp_RendererCanvasDialogW), 2);
  Pump([&] { return ReadBack(Separate()) == SceneColor(); });
  EXPECT_EQ(ReadBack(Separate()), SceneColor());
  ASSERT_EQ(Y_XProcessKey('R', kShift, nullptr), 1);
  Drain();
  ASSERT_NE(SetupDialog(), nullptr);
  EXPECT_EQ(XyShell_DisplayStatus(SetupDialog()), 2);
}

// The host's release of the locks (at the program's exit) unmaps both
// dialogs and frees their locks: the module keeps neither, so showing a
// dialog again takes a new lock and its close gives that one back.
TEST_F(GuiRenderMain, ReleasedLocksAreNotKept)
{
  PressS();
  ASSERT_EQ(Y_XProcessKey('R', kShift, nullptr), 1);
  Drain();
  ASSERT_EQ(plugin.Record()->Locks_Count, 2);
  Y3d_PluginsUnlock();
  Drain();
  EXPECT_EQ(plugin.Record()->Locks_Count, 0);
  EXPECT_NE(XyShell_DisplayStatus(Y3dp_RendererCanvasDialogW), 2);
  EXPECT_NE(XyShell_DisplayStatus(SetupDialog()), 2);
  PressS();
  ASSERT_EQ(Y_XProcessKey('R', kShift, nullptr), 1);
  Drain();
  EXPECT_EQ(plugin.Record()->Locks_Count, 2);
  CloseCanvas();
  CloseByWindowManager(SetupDialog());
  Drain();
  EXPECT_EQ(plugin.Record()->Locks_Count, 0);
}

// The window settings dialog builds its renderer panel through the
// module's hook: an unload takes the dialog down with it, and after the
// reload the dialog is built anew with a panel of the new run.
TEST_F(GuiRenderMain, UnloadTakesTheWindowSettingsPanelAlong)
{
  Y3dp_Active3DWindow = &main->Window.Header;
  _Y3dpCB_WindowSettings(nullptr, main, nullptr);
  Drain();
  Y3dpWindowSettingsDialog *dialog = Y3dWindow_BeingEdited(&main->Window);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->DialogW, nullptr);
  const Window oldShell = XyX_Window(dialog->DialogW);
  Y3dRendererSet *set = main->RendererSet;
  ASSERT_NE(set, nullptr);
  ASSERT_NE(set, Y3dp_RendererSet);
  ASSERT_NE(Y3dpRendererSet_GetSettingsPanel(set), nullptr);

  plugin.Unload();
  EXPECT_EQ(Y3dWindow_BeingEdited(&main->Window), nullptr);
  EXPECT_EQ(Y3dpRendererSet_GetSettingsPanel(set), nullptr);
  Drain();
  XSync(xy->XDisplay, False);
  int (*handler)(Display *, XErrorEvent *) =
      XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  XWindowAttributes a;
  EXPECT_FALSE(XGetWindowAttributes(xy->XDisplay, oldShell, &a));
  XSync(xy->XDisplay, False);
  XSetErrorHandler(handler);

  Load();
  _Y3dpCB_WindowSettings(nullptr, main, nullptr);
  Drain();
  dialog = Y3dWindow_BeingEdited(&main->Window);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(XyShell_DisplayStatus(dialog->DialogW), 2);
  EXPECT_NE(Y3dpRendererSet_GetSettingsPanel(set), nullptr);
  CloseByWindowManager(dialog->DialogW);
  Drain();
}

} // namespace rendermain_test
