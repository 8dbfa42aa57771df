// The renderer settings panel of the rendering front end, built through
// the host's hooks for a shown 3D window whose current renderer is the
// "Ray-tracer": its sections by flag, the overlays each view and renderer
// shows, the frame range and the kept image ratio, the exposure settings,
// the background colour, the renderer classes' folders and the renderer
// type, and an edit in a class folder reaching the next frame.
#include "pluginhost/PluginHost.h"
#include "render/PluginScene.h"

#include "xy/ColorPanel.h"
#include "xy/Dialog.h"
#include "xy/Matrix.h"
#include "xy/Menu.h"
#include "xy/ResourceGUI.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "ycore/KeyTable.h"
#include "y3d/Change.h"
#include "yapp/RendererSettings.h"
#include "yapp/Shell.h"
#include "yapp/WindowSettings.h"
#include "ygl/Display.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "yimage/PixelFormat.h"
#include "yrender/RayTracer.h"
#include "yrender/Renderer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string.h>

#include <functional>
#include <string>

namespace renderer_settings_panel_test {

// A shown main window whose current renderer is a "Ray-tracer" of the
// loaded plug-in, a ball in the scene, and a dialog that holds a panel
// built through the host's create hook.
class GuiRendererSettingsPanel : public pluginhost::GuiPluginTest {
protected:
  pluginhost::Plugin tracer{"Ray-tracer", "raytracer"};
  Y3dpWindow *W = nullptr;
  Y3dRenderer *R = nullptr;
  XyWidget *dialog = nullptr;
  Y3dpRendererSettingsPanel *P = nullptr;

  GuiRendererSettingsPanel() : GuiPluginTest("GuiRendererSettingsPanel", "Rendering/Main", "rendermain") {}
  void SetUp() override
  {
    GuiPluginTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(UseDialogFonts(true));
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    ASSERT_EQ(tracer.Load(), 0);
    Y3dRendererClass *cls = Y3dRenderer_ClassByName("Ray-tracer");
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(Y3dpRendererSettingsPanel_CreateFunc, nullptr);
    Y3dMaterial *grey = plugin_scene::Lambert(0.5f, 0.5f, 0.5f);
    plugin_scene::AddSphere(plugin_scene::RootModel(scene, "Ball", {0, 0, 0}), grey, 1, 12, 8);
    _Y_Delete(&grey->Header);
    W = AddWindow("Main", &Y3dPerspectiveView_class);
    ASSERT_NE(W, nullptr);
    ShowWindows();
    R = Y3dRenderer_New(cls);
    ASSERT_NE(R, nullptr);
    AddCurrentRenderer(W, R);
  }
  void TearDown() override
  {
    if (probe) {
      W->RendererSet->Current = probe;
      DropRenderer(W, probe);
      W->RendererSet->Current = R;
    }
    if (probeClass)
      Y3dRenderer_ClassDeactivate(probeClass);
    if (P && Y3dpRendererSettingsPanel_FreeFunc)
      Y3dpRendererSettingsPanel_FreeFunc(P);
    if (dialog)
      XyWidget_Free(dialog);
    if (R)
      DropRenderer(W, R);
    tracer.Unload();
    GuiPluginTest::TearDown();
  }
  // The panel with the flags in a dialog of its own, shown.
  void Build(int32_t flags)
  {
    XyWidget *work = nullptr;
    dialog = pluginhost::NewPanelDialog(&work);
    ASSERT_NE(dialog, nullptr);
    P = Y3dpRendererSettingsPanel_CreateFunc(work, &W->Window, W->RendererSet, flags);
    ASSERT_NE(P, nullptr);
    XyShell_Raise(dialog);
    XyShell_Move(dialog, 420, 0);
    Drain();
    ASSERT_TRUE(Pump([&] { return Xy_IsRealized(P->OverlayMatrixW) != 0; }));
    Drain();
  }
  void Refresh() { Y3dpRendererSettingsPanel_UpdateFunc(P, &W->Window, W->RendererSet); }
  XyFolder *FolderOf(const char *cls)
  {
    for (int64_t i = 0; i < P->Panel.ClassFolders_Count; i++)
      if (XyFolder *f = P->Panel.ClassFolders[i])
        if (f->Class && f->Class->Name && strcmp(f->Class->Name, cls) == 0)
          return f;
    return nullptr;
  }
  bool Shown(XyWidget *w) { return w && w->Managed; }
  // The option menu's choice of the value, as a click on it gives it;
  // false when no choice has it.
  bool Choose(XyWidget *menu, uint64_t value)
  {
    for (int32_t n = 0; n < 64; n++) {
      XyWidget *item = XyOptionMenu_GetItemByNumber(menu, n);
      if (!item)
        break;
      if ((uint64_t)(uintptr_t)XyWidgetGetBase(item)->UserData1 == value) {
        XtCallCallbacks(item, XyN(ActivateCallback), nullptr);
        return true;
      }
    }
    return false;
  }
  // A renderer class of the test's below the root class, and a renderer of
  // it in the window's set, which stays current with R; both go at the end.
  Y3dRenderer *AddProbe(const char *name, Y3dRendererGUIFunc gui = nullptr)
  {
    Y3dRendererClass d = {};
    d.Core.Name = (char *)name;
    d.Core.StructSize = sizeof(Y3dRenderer);
    d.Core.SuperClass = &Y3dRenderer_class.Core;
    d.GUI = gui;
    probeClass = Y3dRenderer_ClassRegister(&d);
    probe = probeClass ? Y3dRenderer_New(probeClass) : nullptr;
    if (probe) {
      AddCurrentRenderer(W, probe);
      W->RendererSet->Current = R;
    }
    return probe;
  }
  Y3dRendererClass *probeClass = nullptr;
  Y3dRenderer *probe = nullptr;
};

TEST_F(GuiRendererSettingsPanel, TheFlagsChooseTheTypeMenuTheFrameSectionAndTheResolutionRow)
{
  struct Case {
    int32_t Flags;
    bool Menu, Frames, Resolution;
  } cases[] = {{256, false, false, false}, {1, true, false, false}, {2, false, true, false},
               {4, false, false, true},    {263, true, true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Flags);
    Build(c.Flags);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(P->Window, &W->Window);
    EXPECT_EQ(P->RendererSet, W->RendererSet);
    EXPECT_EQ(P->KeepRatio, 1);
    EXPECT_EQ(P->ApplyToAllWindows, 1);
    EXPECT_EQ(P->HasFrameSection, c.Frames);
    EXPECT_EQ(pluginhost::FindWidget(P->ParentW, "Renderer") != nullptr, c.Menu);
    EXPECT_EQ(P->FramesW != nullptr && P->FramesToW && P->FramesStepW && P->FramesDW && P->FramesSW,
              c.Frames);
    EXPECT_EQ(pluginhost::FindWidget(P->ParentW, "Render") != nullptr, c.Frames);
    EXPECT_EQ(P->WidthW != nullptr && P->HeightW && P->KeepRatioW, c.Resolution);
    // The sections built whatever the flags.
    EXPECT_NE(P->OverlayMatrixW, nullptr);
    EXPECT_NE(P->StereoModeW, nullptr);
    EXPECT_NE(P->HDRW, nullptr);
    EXPECT_NE(P->BackgroundColorPanelW, nullptr);
    Y3dpRendererSettingsPanel_FreeFunc(P);
    P = nullptr;
    XyWidget_Free(dialog);
    dialog = nullptr;
  }
}

TEST_F(GuiRendererSettingsPanel, OverlaysFollowTheViewAndTheRendererAndClicksSetTheirFlags)
{
  Build(263);
  ASSERT_FALSE(HasFatalFailure());
  // X-Y grid, X-Z grid, Y-Z grid, Grid, Axes, Blank0, Blank1, the three
  // wireframes, then the always shown ones.
  auto shown = [&](int i) { return Shown(P->OverlayW[i]); };
  for (int i : {0, 1, 2, 4, 7, 8, 9, 10, 18})
    EXPECT_TRUE(shown(i)) << i;
  for (int i : {3, 5, 6})
    EXPECT_FALSE(shown(i)) << i;
  EXPECT_TRUE(Shown(P->VRDrawer.Container));
  EXPECT_TRUE(Shown(P->ProgressiveMatrixW));
  EXPECT_TRUE(Shown(P->HDRW));

  // An orthographic view: "Grid" and the blanks instead of the plane grids,
  // and no 3D/VR drawer.
  ASSERT_EQ(Y3dWindow_ViewModeSetByClass(&W->Window, &Y3dTopView_class, &W->Window.CurrentView), 0);
  Refresh();
  for (int i : {3, 5, 6})
    EXPECT_TRUE(shown(i)) << i;
  for (int i : {0, 1, 2})
    EXPECT_FALSE(shown(i)) << i;
  EXPECT_FALSE(Shown(P->VRDrawer.Container));

  // A renderer without wireframe overlays, HDR or refinement hides them.
  const uint8_t caps = R->Capabilities;
  R->Capabilities = 0;
  Refresh();
  for (int i : {7, 8, 9})
    EXPECT_FALSE(shown(i)) << i;
  EXPECT_FALSE(Shown(P->ProgressiveMatrixW));
  EXPECT_FALSE(Shown(P->ProgressiveLabelW));
  EXPECT_FALSE(Shown(P->HDRW));
  R->Capabilities = caps;
  ASSERT_EQ(Y3dWindow_ViewModeSetByClass(&W->Window, &Y3dPerspectiveView_class,
                                         &W->Window.CurrentView),
            0);
  Refresh();

  // A click on a toggle sets the renderer's flag, a second one clears it;
  // each toggle starts from its flag.
  struct Flag {
    int Index;
    uint8_t *Field;
  } flags[] = {{0, &R->Overlay.GridXY}, {4, &R->Overlay.Axes}, {11, &R->Show.Faces},
               {18, &R->Show.Bounds}};
  for (const Flag &f : flags) {
    SCOPED_TRACE(f.Index);
    const uint8_t before = *f.Field;
    EXPECT_EQ(XyToggleButton_GetState(P->OverlayW[f.Index]), before);
    ClickWidget(P->OverlayW[f.Index]);
    EXPECT_EQ(*f.Field, before ? 0 : 1);
    ClickWidget(P->OverlayW[f.Index]);
    EXPECT_EQ(*f.Field, before);
  }
  // "D" and "S" are the renderer's "Save depth image" and "Save shadow image".
  ClickWidget(P->FramesDW);
  EXPECT_EQ(R->SaveDepthImage, 1);
  ClickWidget(P->FramesSW);
  EXPECT_EQ(R->SaveShadowImage, 1);
}

TEST_F(GuiRendererSettingsPanel, FrameRangeAndImageSizeKeepTheirRules)
{
  Y3dRendererSet *set = W->RendererSet;
  set->ImageSpecs.Width = 320;
  set->ImageSpecs.Height = 240;
  set->StartFrame = 1;
  set->EndFrame = 10;
  Build(263);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FLOAT_EQ(P->KeepRatioFactor, 320.0f / 240.0f);
  // Typed values, as a typed number reports them.
  XyScale_SetValue(P->WidthW, 640, 1);
  EXPECT_EQ(set->ImageSpecs.Width, 640);
  EXPECT_EQ(set->ImageSpecs.Height, 480);
  EXPECT_EQ(XyScale_GetValue(P->HeightW), 480);
  XyScale_SetValue(P->HeightW, 100, 1);
  EXPECT_EQ(set->ImageSpecs.Height, 100);
  EXPECT_EQ(set->ImageSpecs.Width, 133);
  EXPECT_EQ(XyScale_GetValue(P->WidthW), 133);
  // Keep ratio off: each field alone; on again: the ratio of now.
  ClickWidget(P->KeepRatioW);
  EXPECT_EQ(P->KeepRatio, 0);
  XyScale_SetValue(P->WidthW, 400, 1);
  EXPECT_EQ(set->ImageSpecs.Height, 100);
  ClickWidget(P->KeepRatioW);
  EXPECT_EQ(P->KeepRatio, 1);
  EXPECT_FLOAT_EQ(P->KeepRatioFactor, 4.0f);
  XyScale_SetValue(P->HeightW, 50, 1);
  EXPECT_EQ(set->ImageSpecs.Width, 200);

  // Typed into the field without Return, a side still takes effect.
  auto *width = (XyScaleWidget *)P->WidthW;
  ASSERT_NE(width->Scale.TextField, nullptr);
  XyTextField_SetString(width->Scale.TextField, "300", 1);
  EXPECT_TRUE(Pump([&] { return set->ImageSpecs.Width == 300; }, 3000));
  EXPECT_EQ(set->ImageSpecs.Height, 75);

  XyScale_SetValue(P->FramesW, 12, 1);
  EXPECT_EQ(set->StartFrame, 12);
  EXPECT_EQ(set->EndFrame, 12) << "a start after the end moves the end";
  EXPECT_EQ(XyScale_GetValue(P->FramesToW), 12);
  XyScale_SetValue(P->FramesToW, 3, 1);
  EXPECT_EQ(set->EndFrame, 3);
  EXPECT_EQ(set->StartFrame, 3) << "an end before the start moves the start";
  EXPECT_EQ(XyScale_GetValue(P->FramesW), 3);
  XyScale_SetValue(P->FramesStepW, 2, 1);
  EXPECT_EQ(set->FrameStep, 2);

  // The progressive toggles set the start pixel size and ask for a redraw.
  R->Pending.RendererFlags = 0;
  ClickWidget(P->ProgressiveW[3]);
  EXPECT_EQ(R->StartPixS, 8);
  EXPECT_NE(R->Pending.RendererFlags & 8, 0u);
  ClickWidget(P->ProgressiveW[0]);
  EXPECT_EQ(R->StartPixS, 1);
}

TEST_F(GuiRendererSettingsPanel, ExposureAndBackgroundReachTheRenderer)
{
  Build(263);
  ASSERT_FALSE(HasFatalFailure());
  R->CreateHDR = 0;
  Refresh();
  EXPECT_FALSE(Shown(P->HDRMatrixW));
  // Refused while the renderer renders: the toggle goes back. The frame the
  // build started ends first, so that its threads do not set the state
  // this sets by hand.
  ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));
  const uint16_t state = R->State.load();
  R->State.store(Y3DRENDERER_RENDERING);
  ClickWidget(P->HDRW);
  EXPECT_EQ(R->CreateHDR, 0);
  EXPECT_EQ(XyToggleButton_GetState(P->HDRW), 0);
  R->State.store(state);
  ClickWidget(P->HDRW);
  EXPECT_EQ(R->CreateHDR, 1);
  EXPECT_TRUE(Shown(P->HDRMatrixW));
  Drain();
  // The HDR image is the one rendered into, not the one drawn: its float
  // pixels count each exposure change, so the picture is tone-mapped anew.
  YpImage *hdr = YpImage_New(4, 4, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 1);
  ASSERT_NE(hdr, nullptr);
  YpPixelBuffer *floats = YpImage_PixelBufferByFormat(hdr, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0,
                                                      nullptr);
  ASSERT_NE(floats, nullptr);
  // (Counted before the redraw, which may start a frame with images of
  // its own.)
  ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));
  YpImage *rendered = R->RenderImage;
  R->RenderImage = hdr;
  const int64_t changes = floats->ChangeCounter;
  XyScale_SetValue_f32(P->GainW, 2.5f, 1);
  EXPECT_FLOAT_EQ(R->Exposure.Gain[0], 2.5f);
  EXPECT_EQ(floats->ChangeCounter, changes + 1);
  if (R->RenderImage == hdr)
    R->RenderImage = rendered;
  _Y_Delete(&hdr->Header);
  XyScale_SetValue_f32(P->GammaW, 2.0f, 1);
  EXPECT_FLOAT_EQ(R->Exposure.Gamma, 2.0f);
  EXPECT_FLOAT_EQ(R->Exposure.InvGamma, 0.5f);
  const uint8_t adaptive = R->Exposure.AdaptiveExposure;
  ClickWidget(P->AdaptiveW);
  EXPECT_EQ(R->Exposure.AdaptiveExposure, adaptive ? 0 : 1);
  // The mutex the render threads read them under is free again.
  EXPECT_EQ(pthread_mutex_trylock(&R->Mutexes[2]), 0);
  pthread_mutex_unlock(&R->Mutexes[2]);
  // The exposure changes redraw the window, which may start a frame; the
  // toggle is refused while it renders, so the frame ends first.
  ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));
  ClickWidget(P->HDRW);
  EXPECT_EQ(R->CreateHDR, 0);
  EXPECT_FALSE(Shown(P->HDRMatrixW));

  // A colour chosen in the panel is the renderer's background, also of
  // the other shown windows' renderers with "apply to all" on.
  Y3dpWindow *other = AddWindow("Other", &Y3dPerspectiveView_class);
  ASSERT_NE(other, nullptr);
  ShowWindows();
  auto *colors = (YcColorPanel *)P->BackgroundColorPanelW;
  ASSERT_NE(colors, nullptr);
  ASSERT_NE(colors->RGBAfColors, nullptr);
  const float blue[4] = {0.1f, 0.2f, 0.9f, 1.0f};
  const int32_t index = colors->DrawIndices[0];
  memcpy(colors->RGBAfColors[index], blue, sizeof blue);
  YcColorPanelCallData data = {1, 1, (int32_t *)&index};
  ASSERT_NE(colors->ColorChangedCallback, nullptr);
  ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));
  const int64_t frames = R->FrameCounter;
  colors->ColorChangedCallback(colors, colors->ColorChangedClientData, &data);
  EXPECT_EQ(memcmp(R->BGColor, blue, sizeof blue), 0);
  EXPECT_GT(R->FrameCounter, frames) << "the new background is rendered";
  ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));
  Y3dRenderer *second = other->RendererSet->Current;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(memcmp(second->BGColor, blue, sizeof blue), 0);
  // Without it, only this window's renderer.
  P->ApplyToAllWindows = 0;
  const float red[4] = {0.9f, 0.1f, 0.1f, 1.0f};
  memcpy(colors->RGBAfColors[index], red, sizeof red);
  colors->ColorChangedCallback(colors, colors->ColorChangedClientData, &data);
  EXPECT_EQ(memcmp(R->BGColor, red, sizeof red), 0);
  EXPECT_EQ(memcmp(second->BGColor, blue, sizeof blue), 0);
}

// A renderer class with a GUI slot that counts its builds and frees.
int _builds = 0, _frees = 0;
void _ProbeGUI(Y3dRenderer *renderer, void *, XyFolder *folder, int32_t reason)
{
  if (reason == 2 && renderer && folder)
    _builds++;
  if (reason == 5 && !renderer && folder)
    _frees++;
}

TEST_F(GuiRendererSettingsPanel, ClassFoldersGoRootFirstAndStayHiddenForAnotherRenderer)
{
  Y3dRenderer *other = AddProbe("Y3dProbe", _ProbeGUI);
  ASSERT_NE(other, nullptr);
  Build(263);
  ASSERT_FALSE(HasFatalFailure());
  XyFolder *own = FolderOf("Ray-tracer");
  ASSERT_NE(own, nullptr) << "the class with a GUI slot has a folder";
  EXPECT_EQ(FolderOf("RayTracer"), nullptr) << "no GUI slot, no folder";
  EXPECT_EQ(FolderOf("Y3dProbe"), nullptr) << "not in the chain: not yet made";
  EXPECT_TRUE(Shown(own->Drawer.HeaderParent));
  EXPECT_TRUE(own->Drawer.Open);
  // Another renderer current: its folder is made, the ray tracer's stays,
  // hidden, and comes back with it.
  W->RendererSet->Current = other;
  _builds = _frees = 0;
  Refresh();
  EXPECT_EQ(_builds, 1);
  XyFolder *probed = FolderOf("Y3dProbe");
  ASSERT_NE(probed, nullptr);
  ASSERT_EQ(FolderOf("Ray-tracer"), own);
  EXPECT_FALSE(Shown(own->Drawer.HeaderParent));
  EXPECT_TRUE(Shown(probed->Drawer.HeaderParent));
  EXPECT_EQ(P->Panel.ClassFolders[P->Panel.ClassFolders_Count - 1], probed) << "appended";
  const int64_t folders = P->Panel.ClassFolders_Count;
  W->RendererSet->Current = R;
  Refresh();
  EXPECT_EQ(_builds, 1) << "an inactive folder is not asked";
  EXPECT_EQ(P->Panel.ClassFolders_Count, folders) << "folders stay while the panel lives";
  EXPECT_TRUE(Shown(own->Drawer.HeaderParent));
  EXPECT_FALSE(Shown(probed->Drawer.HeaderParent));
  // Freeing the panel asks every folder's class to free its controls.
  Y3dpRendererSettingsPanel_FreeFunc(P);
  P = nullptr;
  EXPECT_EQ(_frees, 1);
}

TEST_F(GuiRendererSettingsPanel, TheTypeMenuMakesTheChosenClassCurrent)
{
  Y3dRenderer *other = AddProbe("Probe");
  ASSERT_NE(other, nullptr);
  Build(263);
  ASSERT_FALSE(HasFatalFailure());
  // The menu holds its label.
  XyWidget *label = pluginhost::FindWidget(P->ParentW, "Renderer");
  ASSERT_NE(label, nullptr);
  XyWidget *menu = label->Parent;
  ASSERT_NE(XyOptionMenu_GetPane(menu), nullptr);
  // The class already current changes nothing.
  R->State |= Y3DRENDERER_FRAME_RANGE;
  auto value = [](const void *cls) { return (uint64_t)(uintptr_t)cls; };
  ASSERT_TRUE(Choose(menu, value(R->Header.Class)));
  EXPECT_EQ(W->RendererSet->Current, R);
  EXPECT_NE(R->State & Y3DRENDERER_FRAME_RANGE, 0);
  ASSERT_TRUE(Choose(menu, value(other->Header.Class)));
  EXPECT_EQ(W->RendererSet->Current, other);
  EXPECT_EQ(R->State & Y3DRENDERER_FRAME_RANGE, 0) << "the renderer left stops rendering";
  ASSERT_TRUE(Choose(menu, value(R->Header.Class)));
  EXPECT_EQ(W->RendererSet->Current, R);
}

TEST_F(GuiRendererSettingsPanel, TheVRDrawerFollowsTheStereoModeAndTheRenderer)
{
  Y3dRenderer *other = AddProbe("Probe");
  ASSERT_NE(other, nullptr);
  W->Window.StereoMode = 0;
  Build(256);
  ASSERT_FALSE(HasFatalFailure());
  // A ray tracer: no lens scales, no reorientation but "Normal".
  for (XyWidget *w : {P->Eye2DOffsetW, P->LensCorrectionW, P->LensCorrectionRW,
                      P->LensCorrectionBW, P->MagnificationW, P->RotateRightW, P->VisoR1M4W})
    EXPECT_FALSE(Shown(w));
  EXPECT_TRUE(Shown(P->NormalW));
  EXPECT_FALSE(Shown(P->EyeDistanceW)) << "no stereo, no eye distance";
  ASSERT_TRUE(Choose(P->StereoModeW, 1));
  EXPECT_EQ(W->Window.StereoMode, 1);
  EXPECT_TRUE(Shown(P->EyeDistanceW));
  Y3dCamera *camera = W->Window.PerspectiveView->Camera;
  ASSERT_NE(camera, nullptr);
  XyScale_SetValue_f32(P->EyeDistanceW, 0.25f, 1);
  EXPECT_FLOAT_EQ(camera->EyeDistance, 0.25f);
  // Another renderer: the lens scales with the window's values; the eye
  // offset only for the split screen.
  W->Window.LensCorrection[0] = 0.5f;
  W->RendererSet->Current = other;
  Refresh();
  for (XyWidget *w : {P->LensCorrectionW, P->LensCorrectionRW, P->LensCorrectionBW,
                      P->MagnificationW, P->RotateRightW, P->VisoR1M4W})
    EXPECT_TRUE(Shown(w));
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(P->LensCorrectionW), 0.5f);
  EXPECT_FALSE(Shown(P->Eye2DOffsetW));
  ASSERT_TRUE(Choose(P->StereoModeW, 3));
  EXPECT_TRUE(Shown(P->Eye2DOffsetW));
  XyScale_SetValue_f32(P->MagnificationW, 1.5f, 1);
  EXPECT_FLOAT_EQ(W->Window.Magnification, 1.5f);
  // The drawer opened, the orientation clicked.
  XyDrawer_OpenClose(&P->VRDrawer, 1);
  Drain();
  ClickWidget(P->VisoR1M4W);
  EXPECT_EQ(W->Window.Tiles[0].CameraFlag, 2);
  EXPECT_EQ(W->Window.Tiles[0].ReorientImage, 1);
  EXPECT_EQ(W->Window.Tiles[1].CameraFlag, 1);
  EXPECT_EQ(W->Window.Tiles[1].ReorientImage, 2);
  ClickWidget(P->RotateRightW);
  EXPECT_EQ(W->Window.Tiles[0].ReorientImage, 1);
  EXPECT_EQ(W->Window.Tiles[1].ReorientImage, 1);
  W->RendererSet->Current = R;
  W->Window.StereoMode = 0;
}

TEST_F(GuiRendererSettingsPanel, AGridSizeEditRebuildsTheAcceleratorOnTheNextFrame)
{
  Build(263);
  ASSERT_FALSE(HasFatalFailure());
  auto *t = (Y3dRayTracer *)R;
  auto frame = [&] {
    ASSERT_EQ(Y3dWindow_Redraw(&W->Window, scene, Y3DCHANGE_HIERARCHY, 0, 1), 0);
    ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));
  };
  frame();
  ASSERT_FALSE(HasFatalFailure());
  Y3dAccelerator *first = t->Accelerator;
  ASSERT_NE(first, nullptr);
  // Held, so that a new one can't take its address.
  first->Header.RefCnt++;
  // A frame of other ray settings keeps it.
  ASSERT_EQ(Y3dWindow_Redraw(&W->Window, scene, 0, Y3DRENDERCHANGE_RAY_SETTINGS, 1), 0);
  ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));
  EXPECT_EQ(t->Accelerator, first);

  XyFolder *folder = FolderOf("Ray-tracer");
  ASSERT_NE(folder, nullptr);
  auto *holder = (YResWidgetHolder *)folder->GUIData;
  ASSERT_NE(holder, nullptr);
  // The folder's controls carry the ray tracer's own setting names.
  auto control = [&](const char *name) -> XyWidget * {
    for (int64_t i = 0; i < holder->Count; i++)
      if (holder->Widgets[i] && strcmp(holder->Widgets[i]->Object.Name, name) == 0)
        return holder->Widgets[i];
    return nullptr;
  };
  for (const char *name : {"MaxRayDepth", "GridYC", "GridZC"})
    EXPECT_NE(control(name), nullptr) << name;
  XyWidget *gridX = control("GridXC");
  ASSERT_NE(gridX, nullptr);
  EXPECT_EQ(XyScale_GetValue(gridX), t->GridXC);
  XyScale_SetValue(gridX, 48, 1);
  EXPECT_EQ(t->GridXC, 48);
  ASSERT_TRUE(Pump([&] { return W->ProgressTimer == 0; }, 20000));
  EXPECT_NE(t->Accelerator, first) << "the edit's frame made the accelerator anew";
  _Y_Delete(&first->Header);
}

TEST_F(GuiRendererSettingsPanel, TheWindowSettingsDialogHoldsThePanelUntilItCloses)
{
  XyWidget *page = OpenSettingsPage(W, [](Y3dWindow *) -> XyWidget * { return nullptr; });
  (void)page;
  Y3dpRendererSettingsPanel *hosted = Y3dpRendererSet_GetSettingsPanel(W->RendererSet);
  ASSERT_NE(hosted, nullptr);
  EXPECT_EQ(hosted->Window, &W->Window);
  EXPECT_EQ(hosted->HasFrameSection, 0);
  EXPECT_EQ(hosted->WidthW, nullptr);
  EXPECT_NE(hosted->OverlayMatrixW, nullptr);
  const int32_t refs = W->Window.Header.RefCnt;
  _Y3dWindow_SettingsClose();
  EXPECT_EQ(hosted->Window, nullptr) << "closing lets the window go";
  EXPECT_LT(W->Window.Header.RefCnt, refs);
  _Y3dp_WindowSettingsFree();
  EXPECT_EQ(Y3dpRendererSet_GetSettingsPanel(W->RendererSet), nullptr);
}

} // namespace renderer_settings_panel_test

namespace renderer_settings_panel_test {

TEST_F(GuiRendererSettingsPanel, ShiftRShowsOneRenderingSetupDialogWithTheFullPanel)
{
  constexpr uint32_t kShift = 1;
  // The dialog shell the module exports.
  ASSERT_NE(plugin.Record(), nullptr);
  auto **dialogW = (XyWidget **)dlsym(plugin.Record()->Handle, "Y3dp_RenderSettingsDialogW");
  ASSERT_NE(dialogW, nullptr);
  ASSERT_EQ(Y_XProcessKey('R', kShift, nullptr), 1);
  Drain();
  ASSERT_NE(*dialogW, nullptr);
  Y3dpRendererSettingsPanel *setup = Y3dp_RendererSettingsPanel;
  ASSERT_NE(setup, nullptr);
  ASSERT_NE(setup->Window, nullptr);
  EXPECT_EQ(setup->RendererSet, ((Y3dpWindow *)setup->Window)->RendererSet);
  EXPECT_EQ(setup->HasFrameSection, 1);
  EXPECT_NE(setup->FramesW, nullptr);
  EXPECT_NE(setup->WidthW, nullptr);
  EXPECT_NE(pluginhost::FindWidget(setup->ParentW, "Renderer"), nullptr);
  EXPECT_EQ(setup->ApplyToAllWindows, 0) << "the dialog edits its own window only";
  // Again: the same dialog and panel, refreshed.
  XyWidget *shell = *dialogW;
  setup->RendererSet->StartFrame = 7;
  setup->RendererSet->EndFrame = 9;
  ASSERT_EQ(Y_XProcessKey('R', kShift, nullptr), 1);
  Drain();
  EXPECT_EQ(*dialogW, shell);
  EXPECT_EQ(Y3dp_RendererSettingsPanel, setup);
  EXPECT_EQ(XyScale_GetValue(setup->FramesW), 7);
  EXPECT_EQ(XyScale_GetValue(setup->FramesToW), 9);
}

} // namespace renderer_settings_panel_test
