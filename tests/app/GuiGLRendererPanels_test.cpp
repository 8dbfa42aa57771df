// The GL renderers' controls in a renderer settings panel built in a shell
// of its own, for application windows whose current renderers are GPU
// renderers of a counting class: the anti-aliasing sub-panel's controls by
// the device's frame-buffer and multisampling bits, built once and found
// by its name's address, refreshed without callbacks; the solid renderers'
// toggles; every control's callback with its change flags and its copy to
// the other window's GPU renderer, and the copies that skip other
// renderers.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/RendererSettingsTest.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "y3d/Change.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"
#include "yapp/GLRendererPanels.h"
#include "yapp/RendererControl.h"

namespace guiglrendererpanels_test {

// A reference, so assigning {} to it clears the shared record itself and not a copy.
apptest::FramesSeen &seen = apptest::framesSeen;

// The two classes differ in name and superclass only, so a different outcome for their renderers
// comes from the superclass alone.
Y3dRendererClass gpuClass, plainClass;

void _MakeClasses()
{
  gpuClass = apptest::CountingRenderer_class;
  gpuClass.Core.Name = (char *)"GPU test";
  gpuClass.Core.SuperClass = &Y3dGPURenderer_class.Core;
  gpuClass.RenderFrame = apptest::CountedFrame;
  // Copied after RenderFrame is set, so plain renderers count their frames too and an unwanted one
  // would show up in seen.
  plainClass = gpuClass;
  plainClass.Core.Name = (char *)"Plain test";
  plainClass.Core.SuperClass = &Y3dRenderer_class.Core;
}

// Each test starts with cleared frame counts, freshly filled classes and a settings panel set up
// for gpuClass. The tests then change renderers[0] and renderers[1], call the GUI functions or
// callbacks directly, and read the results back from widgets, renderer fields and seen.
class GuiGLRendererPanels : public apptest::RendererSettingsTest {
protected:
  GuiGLRendererPanels() : RendererSettingsTest("GuiGLRendererPanels") {}
  // The device bits found at set-up. Tests overwrite the global Yp_GPUInfo.CapsA, so TearDown puts
  // this value back for whatever runs next.
  uint32_t caps = 0;

  void SetUp() override
  {
    RendererSettingsTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked here before going on.
    if (HasFatalFailure())
      return;
    seen = {};
    caps = Yp_GPUInfo.CapsA;
    _MakeClasses();
    SetUpPanel(&gpuClass);
    if (HasFatalFailure())
      return;
    settings.ParentW = column;
  }
  void TearDown() override
  {
    Yp_GPUInfo.CapsA = caps;
    RendererSettingsTest::TearDown();
  }
  // Looks the sub-panel up on each call instead of keeping a pointer, because a test may free the
  // AAPanels array and have it built again. Gives null while there is no sub-panel.
  Y3dGPUAAControls *Controls()
  {
    Y3dpRendererAAPanel *aa =
        Y3dRendererSettingsPanel_GetAAPanel(&settings, Y3dGPURenderer_AAPanelName);
    return aa ? (Y3dGPUAAControls *)aa->Controls : nullptr;
  }
  // Starts zeroed, so GUIData is null until a class's GUI function fills it. Every folder places
  // its controls in the same column.
  XyFolder Folder()
  {
    XyFolder folder{};
    folder.Drawer.WorkWidget = column;
    return folder;
  }
  static int32_t ScaleOf(XyWidget *scale)
  {
    // Xy_GetValues writes through the address passed in the argument. No test expects -1, so a
    // value that was never written fails the comparison.
    int32_t value = -1;
    XyArg get = {XyN(Value), (uint64_t)(uintptr_t)&value};
    Xy_GetValues(scale, &get, 1);
    return value;
  }
};

TEST_F(GuiGLRendererPanels, ControlsFollowTheDeviceBits)
{
  Y3dRenderer *r = renderers[0];
  // In order: MSAA 4, SSAA 9, LineAA 1, PolyAA 0. With 8 and 3 below, each scale expects a
  // different number, so a scale bound to the wrong field is noticed.
  r->GPUAA = {4, 9, 1, 0};
  r->TextureAnisoSamples = 8;
  r->SubFrames = 3;
  struct Case {
    uint32_t bits;
    bool toggles, msaa, ssaa;
  };
  // The line and polygon toggles appear only when neither bit is set. Each bit brings its own
  // scale independently of the other, so both bits give two scales and no toggles.
  const Case cases[] = {
      {0, true, false, false},
      {YPGPU_A_FRAMEBUFFER_OBJECT, false, false, true},
      {YPGPU_A_MULTISAMPLE, false, true, false},
      {YPGPU_A_FRAMEBUFFER_OBJECT | YPGPU_A_MULTISAMPLE, false, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bits);
    // Dropping the array and its count makes the next call build a new sub-panel. Otherwise the
    // one made for the previous case's bits would be found again, with the wrong controls.
    free(settings.AAPanels);
    settings.AAPanels = nullptr;
    settings.AAPanels_Count = 0;
    Yp_GPUInfo.CapsA = c.bits;
    Y3dGPURenderer_AntiAliasing_GUI(&settings, nullptr, r, 1);
    ASSERT_EQ(settings.AAPanels_Count, 1);
    XyWidget *matrix = settings.AAPanels[0].MatrixW;
    ASSERT_NE(matrix, nullptr);
    EXPECT_STREQ(matrix->Object.Name, "AAMatrixW");
    EXPECT_TRUE(matrix->Managed);
    EXPECT_STREQ(Y3dGPURenderer_AAPanelName, "GLRenderer");
    Y3dGPUAAControls *k = Controls();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LinesW != nullptr, c.toggles);
    EXPECT_EQ(k->PolygonsW != nullptr, c.toggles);
    EXPECT_EQ(k->MSAAW != nullptr, c.msaa);
    EXPECT_EQ(k->SSAAW != nullptr, c.ssaa);
    // The texture and sub-frame scales do not depend on the device bits, so every case must have
    // them.
    ASSERT_TRUE(k->TxW && k->SubframesW);
    EXPECT_EQ(ScaleOf(k->TxW), 8);
    EXPECT_EQ(ScaleOf(k->SubframesW), 3);
    if (c.toggles) {
      EXPECT_TRUE(XyToggleButton_GetState(k->LinesW));
      EXPECT_FALSE(XyToggleButton_GetState(k->PolygonsW));
    }
    if (c.msaa) {
      EXPECT_EQ(ScaleOf(k->MSAAW), 4);
    }
    if (c.ssaa) {
      EXPECT_EQ(ScaleOf(k->SSAAW), 9);
    }
  }
  // Refreshing sets the controls from the renderer without a frame.
  Y3dGPUAAControls *k = Controls();
  // The last case had both bits set, so both scales exist here. The new values differ from the 4
  // and 9 they were built with.
  r->GPUAA = {2, 16, 0, 0};
  seen = {};
  Y3dGPURenderer_AntiAliasing_GUI(&settings, nullptr, r, 2);
  EXPECT_EQ(ScaleOf(k->MSAAW), 2);
  EXPECT_EQ(ScaleOf(k->SSAAW), 16);
  Drain();
  EXPECT_EQ(seen.Frames, 0);
  // A panel without the sub-panel: refreshing does nothing.
  Y3dpRendererSettingsPanel empty = {};
  // Reason 2 must not build a missing sub-panel, so the count stays 0.
  Y3dGPURenderer_AntiAliasing_GUI(&empty, nullptr, r, 2);
  EXPECT_EQ(empty.AAPanels_Count, 0);
  // Passes by returning: null settings must be tolerated even when asked to build.
  Y3dGPURenderer_AntiAliasing_GUI(nullptr, nullptr, r, 1);
}

TEST_F(GuiGLRendererPanels, ClassControlsShareOneSubPanel)
{
  // This bit alone gives the sub-panel its SSAA scale, which is read below to see whose values the
  // shared controls show.
  Yp_GPUInfo.CapsA = YPGPU_A_FRAMEBUFFER_OBJECT;
  Y3dRenderer *r = renderers[0];
  r->Transparency = 1;
  r->Shadows = 0;
  XyFolder solid = Folder(), shaded = Folder(), wire = Folder();
  _Y3dGLSolid_GUI(r, &settings, &solid, 1);  // only reason 2 acts
  EXPECT_EQ(solid.GUIData, nullptr);
  _Y3dGLSolid_GUI(r, &settings, &solid, 2);
  auto *solidGUI = (Y3dGLSolidGUI *)solid.GUIData;
  ASSERT_NE(solidGUI, nullptr);
  ASSERT_NE(solidGUI->TransparencyW, nullptr);
  EXPECT_STREQ(solidGUI->TransparencyW->Object.Name, "Transparency");
  EXPECT_TRUE(XyToggleButton_GetState(solidGUI->TransparencyW));
  // The first class shown already adds the sub-panel; the shaded and wire showings that follow
  // must find it instead of adding their own.
  ASSERT_EQ(settings.AAPanels_Count, 1);

  _Y3dGLShadedSolid_GUI(r, &settings, &shaded, 2);
  auto *shadedGUI = (Y3dGLShadedSolidGUI *)shaded.GUIData;
  ASSERT_NE(shadedGUI, nullptr);
  ASSERT_TRUE(shadedGUI->ShadowsW && shadedGUI->TransparencyW);
  EXPECT_EQ(shadedGUI->ShadowsW->Parent, shadedGUI->TransparencyW->Parent);
  EXPECT_FALSE(XyToggleButton_GetState(shadedGUI->ShadowsW));
  _Y3dOpenGLRenderer_GUI(r, &settings, &wire, 2);
  EXPECT_NE(wire.GUIData, nullptr);
  // However often shown, one "AAMatrixW".
  r->Transparency = 0;
  // Both toggles are flipped from their first values, so a control left unrefreshed would still
  // show the old state.
  r->Shadows = 1;
  r->GPUAA.SSAA = 4;
  seen = {};
  _Y3dGLSolid_GUI(r, &settings, &solid, 2);
  _Y3dGLShadedSolid_GUI(r, &settings, &shaded, 2);
  _Y3dOpenGLRenderer_GUI(r, &settings, &wire, 2);
  EXPECT_EQ(settings.AAPanels_Count, 1);
  // The same pointer means the second showing reused the folder's block instead of allocating
  // another.
  EXPECT_EQ(solid.GUIData, solidGUI);
  EXPECT_FALSE(XyToggleButton_GetState(solidGUI->TransparencyW));
  EXPECT_TRUE(XyToggleButton_GetState(shadedGUI->ShadowsW));
  EXPECT_EQ(ScaleOf(Controls()->SSAAW), 4);
  Drain();
  EXPECT_EQ(seen.Frames, 0);
  // A second class's first showing takes this renderer's values.
  XyFolder second = Folder();
  // The new folder has no GUIData yet, but the shared sub-panel already exists and shows 4.
  // Building the folder's controls must still refresh it to 9.
  r->GPUAA.SSAA = 9;
  _Y3dOpenGLRenderer_GUI(r, &settings, &second, 2);
  EXPECT_EQ(ScaleOf(Controls()->SSAAW), 9);
  // The GUIData blocks are released here by the test, one for each folder.
  free(solid.GUIData);
  free(shaded.GUIData);
  free(wire.GUIData);
  free(second.GUIData);
}

TEST_F(GuiGLRendererPanels, CallbacksSetApplyAndCopy)
{
  Y3dRenderer *own = renderers[0], *other = renderers[1];
  using Field = uint32_t (*)(const Y3dRenderer *);
  // One control: toggle selects the call data structure its callback receives, field reads back
  // the renderer value it sets, and changes holds the scene flags it must raise.
  struct Case {
    const char *name;
    XyCallbackProc callback;
    bool toggle;
    int32_t value;
    Field field;
    uint32_t changes;
  };
  const Case cases[] = {
      {"Lines", _CB_AntiAliasingOldGLLine, true, 1,
       [](const Y3dRenderer *r) -> uint32_t { return r->GPUAA.LineAA; }, 0x800000},
      {"Polygons", _CB_AntiAliasingOldGLPoly, true, 1,
       [](const Y3dRenderer *r) -> uint32_t { return r->GPUAA.PolyAA; }, 0x800000},
      {"MSAA", _CB_AntiAliasing_MSAA_NSubPixels, false, 8,
       [](const Y3dRenderer *r) -> uint32_t { return r->GPUAA.MSAA; }, 0x800000},
      {"SSAA", _CB_AntiAliasing_SSAA_NSubPixels, false, 9,
       [](const Y3dRenderer *r) -> uint32_t { return r->GPUAA.SSAA; }, 0x800000},
      {"Transparency", _CB_Transparency, true, 1,
       [](const Y3dRenderer *r) -> uint32_t { return r->Transparency; }, 0x100000},
      {"Shadows", _CB_Shadows, true, 1,
       [](const Y3dRenderer *r) -> uint32_t { return r->Shadows; }, 0x20},
  };
  for (uint8_t all : {1, 0})
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (all ? " to all" : ""));
      for (Y3dRenderer *r : {own, other}) {
        // Resetting both renderers keeps cases independent. For MSAA, own goes from 1 to 8 in both
        // passes, while other reaches 8 only when applying to all and otherwise stays 1.
        r->GPUAA = {1, 1, 0, 0};
        r->Transparency = r->Shadows = 0;
      }
      settings.ApplyToAllWindows = all;
      const uint32_t before = c.field(other);
      // Drained before the record is cleared, so frames left over from the previous case are not
      // counted for this one.
      Drain();
      seen = {};
      XyToggleButtonCallbackData toggle{};
      toggle.State = 1;
      XyScaleCallbackData scale{};
      scale.Value.I32 = c.value;
      c.callback(nullptr, &settings, c.toggle ? (void *)&toggle : (void *)&scale);
      EXPECT_EQ(c.field(own), (uint32_t)c.value);
      EXPECT_EQ(c.field(other), all ? (uint32_t)c.value : before);
      // Nothing is drained after the callback, so the frame must have been drawn before it
      // returned.
      EXPECT_GE(seen.Frames, 1);
      // The mask requires all of the case's bits but lets other flags be set as well.
      EXPECT_EQ(seen.SceneFlags & c.changes, c.changes);
      EXPECT_TRUE(seen.RendererFlags & Y3DRENDERCHANGE_RAY_SETTINGS);
    }

  // A current renderer that is not a GPU renderer is left alone.
  Y3dRenderer *plain = Current(windows[0], &plainClass);
  ASSERT_NE(plain, nullptr);
  plain->Shadows = 0;
  Drain();
  seen = {};
  XyToggleButtonCallbackData on{};
  on.State = 1;
  _CB_Shadows(nullptr, &settings, &on);
  EXPECT_EQ(plain->Shadows, 0);
  EXPECT_EQ(seen.Frames, 0);
  windows[0]->RendererSet->Current = nullptr;
  // With no current renderer, and then with no settings, the callback only has to return; nothing
  // is checked afterwards.
  _CB_Shadows(nullptr, &settings, &on);
  _CB_Shadows(nullptr, nullptr, &on);
}

TEST_F(GuiGLRendererPanels, CopiesReachOnlyGPURenderers)
{
  Y3dRenderer *source = renderers[0], *gpu = renderers[1];
  Y3dRenderer *plain = Y3dRenderer_New(&plainClass);
  ASSERT_NE(plain, nullptr);
  // Every field differs from the values the targets are given below, so a copy that does nothing
  // cannot pass for the GPU renderer.
  source->GPUAA = {8, 4, 1, 1};
  source->Transparency = source->Shadows = 1;
  using Copy = void (*)(Y3dRenderer *, Y3dRenderer *);
  const Copy copies[] = {YFieldCopyCallback_AntiAliasingLineAA,
                         YFieldCopyCallback_AntiAliasingPolygonAA,
                         YFieldCopyCallback_AntiAliasing_MSAA, YFieldCopyCallback_AntiAliasing_SSAA,
                         YFieldCopyCallback_TransparencyOn, YFieldCopyCallback_ShadowsOn};
  for (Y3dRenderer *target : {gpu, plain}) {
    target->GPUAA = {1, 1, 0, 0};
    target->Transparency = target->Shadows = 0;
    for (Copy copy : copies) {
      copy(source, target);
      copy(source, nullptr);
      copy(nullptr, target);
    }
  }
  // Compares the whole block, so the four anti-aliasing copies together must have carried over
  // every byte of it.
  EXPECT_EQ(memcmp(&gpu->GPUAA, &source->GPUAA, sizeof(Y3dGPUAA)), 0);
  EXPECT_EQ(gpu->Transparency + gpu->Shadows, 2);
  // The untouched starting values add up to 1 + 1 + 0 + 0 = 2; any copied field would raise the
  // sum.
  EXPECT_EQ(plain->GPUAA.MSAA + plain->GPUAA.SSAA + plain->GPUAA.LineAA + plain->GPUAA.PolyAA, 2);
  EXPECT_EQ(plain->Transparency + plain->Shadows, 0);
  // This renderer was created by the test itself, so the test deletes it.
  _Y_Delete(&plain->Header);
}

} // namespace guiglrendererpanels_test
