// The renderer-settings controls over real application windows: a settings
// panel record built in a shell of its own, as the rendering front end
// would, for a window whose current renderer is a test class that records
// its Update calls and the changes each frame starts with. Covered: the
// automatic folder's writes by resource type, the LIGHT change and the
// redraw; the folder built from resources and edited by a click; the
// colour-model toggles clicked with XTest and refreshed; the anti-aliasing
// sub-panels found and switched by pointer; the "Tx" and "Subframes"
// callbacks with and without applying to every window.
#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/RendererSettingsTest.h"
#include "xy/Matrix.h"
#include "xy/ResourceGUI.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "y3d/Change.h"
#include "yapp/Panel.h"
#include "yapp/RendererSettings.h"
#include "yapp/Shell.h"

namespace guirenderersettings_test {

// What the test renderer class saw.
struct Seen {
  int Updates = 0, Frees = 0;
  // True when Update was handed two different renderer objects, so the state before the change can
  // be compared with the state after it.
  bool CopyApart = false;
  uint8_t ShadowsBefore = 0;
  int32_t SamplesBefore = 0;
};
Seen seen;
apptest::FramesSeen &frames = apptest::framesSeen;
// What _Update returns. With 0 a changed setting only leaves its flags pending; with 1 the window
// is drawn again at once.
int updateAnswer = 0;

int _Update(Y3dRenderer *before, Y3dRenderer *renderer)
{
  seen.Updates++;
  seen.CopyApart = before != renderer;
  seen.ShadowsBefore = before->Shadows;
  seen.SamplesBefore = before->TextureAnisoSamples;
  return updateAnswer;
}

// Only counts. The settings code must not run the class's Free on its temporary copy, and a count
// above 0 would show that it did.
int _Free(YObject *)
{
  seen.Frees++;
  return 0;
}

const XyArg kNone[] = {{nullptr, 0}};
// A row stores the field's byte offset in Y3dRenderer, so code that has only the row and an
// untyped value can find the field, and the type tells it how to write there.
#define RES(name, type, field) \
  {name, type, (int64_t)offsetof(Y3dRenderer, field), 0, 0, 0, 0, nullptr, kNone}
YResource kResources[] = {
    RES("Shadows", YRESTYPE_BOOLEAN, Shadows),
    RES("Texture aniso samples", YRESTYPE_INT32, TextureAnisoSamples),
    RES("Bloom radius", YRESTYPE_FLOAT32, Bloom.Radius),
    RES("LOD scale", YRESTYPE_FLOAT64, LODScale),
};
#undef RES
// Indexes into kResources and into the widgets the folder builds from it, so the order must stay
// that of the rows.
enum { SHADOWS, SAMPLES, BLOOM, LOD };

// Starts from a copy of the counting class and replaces what these tests watch. SetUp builds it
// afresh, so a flag that one test clears in testClass does not reach the next.
Y3dRendererClass _TestClass()
{
  Y3dRendererClass cls = apptest::CountingRenderer_class;
  cls.Core.Name = (char *)"Settings test";
  cls.Core.Resources = kResources;
  cls.Core.NumOfResources = (int64_t)(sizeof kResources / sizeof kResources[0]);
  cls.Core.Free = _Free;
  cls.Update = _Update;
  cls.RenderFrame = apptest::CountedFrame;
  cls.GUI = Y3dRenderer_GUIFromResources;
  return cls;
}
Y3dRendererClass testClass;

// Sub-panels are found by the address of their name, so the tests must pass these same arrays and
// not equal text.
const char kGL[] = "GLRenderer";
const char kTracer[] = "Ray-tracer";

class GuiRendererSettings : public apptest::RendererSettingsTest {
protected:
  GuiRendererSettings() : RendererSettingsTest("GuiRendererSettings") {}

  void SetUp() override
  {
    RendererSettingsTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // panel would be set up on a half-made fixture.
    if (HasFatalFailure())
      return;
    seen = {};
    frames = {};
    updateAnswer = 0;
    testClass = _TestClass();
    SetUpPanel(&testClass);
  }
  // Clicks go through the X server and need a mapped window, so the controls must be built first
  // and this called before any click.
  void ShowSettings()
  {
    XyWidget_Realize(shell);
    XyShell_Move(shell, 0, 300);
    XMapWindow(xy->XDisplay, XyX_Window(shell));
    XMapSubwindows(xy->XDisplay, XyX_Window(shell));
    // Sends the map requests and waits until the server has handled them. False keeps the events
    // that came in, which the pumping below has yet to see.
    XSync(xy->XDisplay, False);
    Pump([&] { return XyShell_DisplayStatus(shell) == 2; });
    Drain();
  }
  void ForgetFrames()
  {
    // Drains before clearing, so that redraws still waiting are counted now and not taken for the
    // result of the next step.
    Drain();
    frames = {};
  }
  static XyScaleCallbackData ScaleValue(int32_t value)
  {
    XyScaleCallbackData data{};
    data.Value.I32 = value;
    data.Changed = 1;
    return data;
  }
  // Packs the colour model into one word, sample count in the upper 16 bits and pixel type in the
  // lower: 3 samples with type 5 give 0x30005, 16 with type 7 give 0x100007.
  static uint32_t ModelWord(const Y3dRenderer *r)
  {
    return (uint32_t)r->NumOfSpectralSamples << 16 | r->ColorPixelType;
  }
};

TEST_F(GuiRendererSettings, AutomaticFolderWritesByTypeAndFlagsLight)
{
  Y3dRenderer *r = renderers[0];
  r->Shadows = 0;
  r->TextureAnisoSamples = 4;
  r->Bloom.Radius = 1.0f;
  r->LODScale = 2.0;
  // One value member per type, because the callback takes an untyped pointer and reads it as the
  // resource's type says.
  struct Case {
    int resource;
    uint8_t boolean;
    int32_t integer;
    float real;
    double wide;
    bool light;
  };
  const Case cases[] = {
      {SHADOWS, 1, 0, 0, 0, true},
      {SAMPLES, 0, 16, 0, 0, false},
      {BLOOM, 0, 0, 2.5f, 0, false},
      {LOD, 0, 0, 0, 9.0, false},  // not a type the folder writes
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(kResources[c.resource].Name);
    // Cleared for each case, or the LIGHT flag left by the Shadows case would show up in the later
    // ones. As updateAnswer is 0, no redraw takes the flag away before it is read.
    r->Pending.SceneFlags = 0;
    const int updates = seen.Updates;
    void *value = c.resource == SHADOWS   ? (void *)&c.boolean
                  : c.resource == SAMPLES ? (void *)&c.integer
                  : c.resource == BLOOM   ? (void *)&c.real
                                          : (void *)&c.wide;
    _DCB_Renderer(&kResources[c.resource], value, &settings);
    // Update is asked even for the float64 row, whose value is not stored.
    EXPECT_EQ(seen.Updates, updates + 1);
    EXPECT_TRUE(seen.CopyApart);
    EXPECT_EQ((r->Pending.SceneFlags & Y3DCHANGE_LIGHT) != 0, c.light);
  }
  EXPECT_EQ(r->Shadows, 1);
  EXPECT_EQ(r->TextureAnisoSamples, 16);
  EXPECT_EQ(r->Bloom.Radius, 2.5f);
  EXPECT_EQ(r->LODScale, 2.0);
  // The class compared with the settings as they were before each change.
  EXPECT_EQ(seen.SamplesBefore, 16);
  // The copy was a plain block: the class's Free never ran on it.
  EXPECT_EQ(seen.Frees, 0);

  // An Update that asks for it redraws the window with the LIGHT change.
  ForgetFrames();
  updateAnswer = 1;
  const uint8_t off = 0;
  _DCB_Renderer(&kResources[SHADOWS], (void *)&off, &settings);
  // Shadows was 1 before this call and is 0 after it, so the copy must have been taken before the
  // write.
  EXPECT_EQ(seen.ShadowsBefore, 1);
  EXPECT_EQ(r->Shadows, 0);
  // Read without draining first, so the redraw has to happen inside the callback itself.
  EXPECT_EQ(frames.Frames, 1);
  EXPECT_TRUE(frames.SceneFlags & Y3DCHANGE_LIGHT);

  // An inactive class: the value is written and nothing else happens.
  ForgetFrames();
  testClass.Core.Flags &= (uint8_t)~YCLASS_ACTIVE;
  r->Pending.SceneFlags = 0;
  const int updates = seen.Updates;
  const uint8_t on = 1;
  _DCB_Renderer(&kResources[SHADOWS], (void *)&on, &settings);
  EXPECT_EQ(r->Shadows, 1);
  // updateAnswer is still 1 here, so an Update call would have shown up as a frame as well.
  EXPECT_EQ(seen.Updates, updates);
  EXPECT_EQ(r->Pending.SceneFlags & Y3DCHANGE_LIGHT, 0u);
  EXPECT_EQ(frames.Frames, 0);
  // Active again, so that in the next step only the missing current renderer can stop the write.
  testClass.Core.Flags |= YCLASS_ACTIVE;

  // Without a current renderer nothing is written.
  windows[0]->RendererSet->Current = nullptr;
  const int32_t samples = 3;
  _DCB_Renderer(&kResources[SAMPLES], (void *)&samples, &settings);
  windows[0]->RendererSet->Current = r;
  EXPECT_EQ(r->TextureAnisoSamples, 16);
  EXPECT_EQ(seen.Updates, updates);
}

TEST_F(GuiRendererSettings, FolderFromResourcesEditsTheRenderer)
{
  Y3dRenderer *r = renderers[0];
  r->Shadows = 0;
  XyFolder folder{};
  folder.Drawer.WorkWidget = column;
  // The first build creates the controls in the work widget and leaves their holder in GUIData,
  // which later calls look for.
  Y3dRenderer_GUIFromResources(r, &settings, &folder, YRESGUI_BUILD);
  auto *holder = (YResWidgetHolder *)folder.GUIData;
  ASSERT_NE(holder, nullptr);
  // The widgets are indexed by resource row, so the count is checked before one is taken.
  ASSERT_GT(holder->Count, SHADOWS);
  XyWidget *shadows = holder->Widgets[SHADOWS];
  ASSERT_NE(shadows, nullptr);
  ShowSettings();
  ForgetFrames();
  updateAnswer = 1;
  ClickWidget(shadows);
  EXPECT_EQ(r->Shadows, 1);
  EXPECT_EQ(seen.ShadowsBefore, 0);
  EXPECT_EQ(frames.Frames, 1);
  EXPECT_TRUE(frames.SceneFlags & Y3DCHANGE_LIGHT);
  // A refresh keeps the controls; freeing (no renderer) forgets them.
  Y3dRenderer_GUIFromResources(r, &settings, &folder, YRESGUI_BUILD);
  EXPECT_EQ(folder.GUIData, holder);
  Y3dRenderer_GUIFromResources(nullptr, &settings, &folder, YRESGUI_FREE);
  EXPECT_EQ(folder.GUIData, nullptr);
}

TEST_F(GuiRendererSettings, ColorModelClicksSetTheWordAndTheKeepToggle)
{
  Y3dRenderer *r = renderers[0];
  r->ColorPixelType = 5;
  r->NumOfSpectralSamples = 3;
  r->KeepSpectralImage = 0;
  // Set so that the first click can be seen to clear it. Nothing sets it again, so the later
  // clicks only show that it stays clear.
  r->State |= Y3DRENDERER_FRAME_RANGE;
  Y3dColorModelGUI *gui = &settings.ColorModel;
  // A marker to show that filling in the record leaves the caller's word alone.
  gui->UserWord = (void *)this;
  XyWidget *outer = Y3dColorModelGUI_New(gui, column, 4, 5, 3, 0, _Y3dDCB_ColorModel, &settings);
  ASSERT_NE(outer, nullptr);
  EXPECT_STREQ(outer->Object.Name, "ColorModelMatrixW");
  EXPECT_EQ(gui->UserWord, (void *)this);
  ASSERT_TRUE(gui->RGBW && gui->S16W && gui->S32W && gui->KeepW);
  EXPECT_TRUE(XyToggleButton_GetState(gui->RGBW));
  EXPECT_FALSE(XyToggleButton_GetState(gui->S16W));
  EXPECT_FALSE(gui->KeepW->Managed);
  ShowSettings();

  struct Click {
    XyWidget *toggle;
    uint32_t word;
    uint8_t keep;
    bool keepShown;
  };
  // Each row starts from the state the one before it left. The keep toggle changes only the keep
  // flag, going from 16 to 32 samples preserves it, and going back to RGB clears it and hides its
  // toggle.
  const Click clicks[] = {
      {gui->S16W, 0x100007, 0, true},
      {gui->KeepW, 0x100007, 1, true},
      {gui->S32W, 0x200007, 1, true},
      {gui->KeepW, 0x200007, 0, true},
      {gui->RGBW, 0x30005, 0, false},
  };
  for (const Click &c : clicks) {
    SCOPED_TRACE(c.toggle->Object.Name);
    ForgetFrames();
    ClickWidget(c.toggle);
    EXPECT_EQ(ModelWord(r), c.word);
    EXPECT_EQ(r->KeepSpectralImage, c.keep);
    EXPECT_EQ(gui->KeepW->Managed, c.keepShown ? 1 : 0);
    EXPECT_EQ(r->State & Y3DRENDERER_FRAME_RANGE, 0);
    // The window renders again with the material, light and ray changes.
    EXPECT_GE(frames.Frames, 1);
    // Compared under the mask, so all of these bits must be present while others may be set too.
    EXPECT_EQ(frames.SceneFlags & 0x180020u, 0x180020u);
    EXPECT_EQ(frames.RendererFlags & 0x28u, 0x28u);
  }
  EXPECT_TRUE(XyToggleButton_GetState(gui->RGBW));
  EXPECT_FALSE(XyToggleButton_GetState(gui->S32W));

  // Without a current renderer the callback does nothing.
  windows[0]->RendererSet->Current = nullptr;
  ForgetFrames();
  _Y3dDCB_ColorModel(gui->S16W, &settings, nullptr);
  windows[0]->RendererSet->Current = r;
  EXPECT_EQ(ModelWord(r), 0x30005u);
  EXPECT_EQ(frames.Frames, 0);
}

TEST_F(GuiRendererSettings, ColorModelControlsFollowTheValues)
{
  Y3dColorModelGUI gui{};
  ASSERT_NE(Y3dColorModelGUI_New(&gui, column, 0, 7, 16, 1, nullptr, nullptr), nullptr);
  EXPECT_TRUE(XyToggleButton_GetState(gui.S16W));
  EXPECT_TRUE(gui.KeepW->Managed);
  EXPECT_TRUE(XyToggleButton_GetState(gui.KeepW));
  struct Case {
    int32_t model, count, keep;
    bool rgb, s16, s32, keepShown;
  };
  // The rows run on one set of controls, so each must also undo the last. Keep shows for model 7
  // with 16, 32 or 4 samples, but not with 3; 4 samples light none of the three model toggles.
  const Case cases[] = {
      {5, 3, 0, true, false, false, false},  {7, 16, 1, false, true, false, true},
      {7, 32, 0, false, false, true, true},  {7, 4, 1, false, false, false, true},
      {7, 3, 0, false, false, false, false}, {5, 16, 0, false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << "/" << c.count);
    Y3dColorModelGUI_Update(&gui, c.model, c.count, c.keep);
    EXPECT_EQ(XyToggleButton_GetState(gui.RGBW) != 0, c.rgb);
    EXPECT_EQ(XyToggleButton_GetState(gui.S16W) != 0, c.s16);
    EXPECT_EQ(XyToggleButton_GetState(gui.S32W) != 0, c.s32);
    EXPECT_EQ(gui.KeepW->Managed != 0, c.keepShown);
    EXPECT_EQ(XyToggleButton_GetState(gui.KeepW) != 0, c.keep != 0);
  }
}

TEST_F(GuiRendererSettings, AntiAliasingSubPanelsByPointer)
{
  // The same characters as kGL at another address, to tell a pointer comparison from a text
  // comparison.
  const std::string sameText = kGL;
  EXPECT_EQ(Y3dRendererSettingsPanel_GetAAPanel(&settings, kGL), nullptr);
  Y3dRendererSettingsPanel_SwitchAAMatrix(&settings, kGL);  // no sub-panels: nothing
  Y3dRendererSettingsPanel_SwitchAAMatrix(nullptr, kGL);
  int controls[2] = {};
  settings.AAPanels = (Y3dpRendererAAPanel *)calloc(2, sizeof(Y3dpRendererAAPanel));
  settings.AAPanels_Count = 2;
  const char *names[2] = {kGL, kTracer};
  for (int i = 0; i < 2; i++) {
    // The name's address in the matrix widget's UserData0 is the key by which a sub-panel is
    // found.
    XyArg args[] = {{XyN(UserData0), (uint64_t)(uintptr_t)names[i]}};
    settings.AAPanels[i] = {
        XyWidget_ManagedNew("AAMatrixW", XyMatrixWidget_class, column, args, 1), &controls[i]};
  }
  XyWidget *gl = settings.AAPanels[0].MatrixW, *tracer = settings.AAPanels[1].MatrixW;
  EXPECT_EQ(Y3dRendererSettingsPanel_GetAAPanel(&settings, kTracer), &settings.AAPanels[1]);
  EXPECT_EQ(Y3dRendererSettingsPanel_GetAAPanel(&settings, kTracer)->Controls, &controls[1]);
  EXPECT_EQ(Y3dRendererSettingsPanel_GetAAPanel(&settings, sameText.c_str()), nullptr);
  Y3dRendererSettingsPanel_SwitchAAMatrix(&settings, kGL);
  EXPECT_TRUE(gl->Managed);
  EXPECT_FALSE(tracer->Managed);
  // Switching shows the matching matrix and hides the other, so a name that matches none leaves
  // both hidden.
  Y3dRendererSettingsPanel_SwitchAAMatrix(&settings, kTracer);
  EXPECT_FALSE(gl->Managed);
  EXPECT_TRUE(tracer->Managed);
  // The same text at another address names no sub-panel.
  Y3dRendererSettingsPanel_SwitchAAMatrix(&settings, sameText.c_str());
  EXPECT_FALSE(gl->Managed);
  EXPECT_FALSE(tracer->Managed);
}

TEST_F(GuiRendererSettings, AntiAliasingScalesReachOtherWindowsWhenAskedTo)
{
  Y3dRenderer *own = renderers[0], *other = renderers[1];
  struct Case {
    uint8_t applyToAll;
    bool subFrames;
    int32_t value;
  };
  const Case cases[] = {{1, false, 9}, {0, false, 2}, {1, true, 7}, {0, true, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.subFrames ? "Subframes " : "Tx ") << c.value
                                    << (c.applyToAll ? " to all" : ""));
    // The starting values 4 and 1 differ from every value in the table, so a write, or the lack of
    // one, shows in both windows.
    own->TextureAnisoSamples = other->TextureAnisoSamples = 4;
    own->SubFrames = other->SubFrames = 1;
    settings.ApplyToAllWindows = c.applyToAll;
    ForgetFrames();
    XyScaleCallbackData data = ScaleValue(c.value);
    // The callbacks get no widget, so they have to work from the panel record and the scale's data
    // alone.
    if (c.subFrames)
      _Y3dDCB_NumOfSubFrames(nullptr, &settings, &data);
    else
      _Y3dDCB_AntiAliasing_NAnisotropicTextureSamples(nullptr, &settings, &data);
    // Picks the member the chosen callback should write, so that one pair of checks serves both
    // scales.
    int32_t Y3dRenderer::*field =
        c.subFrames ? &Y3dRenderer::SubFrames : &Y3dRenderer::TextureAnisoSamples;
    const int32_t unchanged = c.subFrames ? 1 : 4;
    EXPECT_EQ(own->*field, c.value);
    EXPECT_EQ(other->*field, c.applyToAll ? c.value : unchanged);
    // The own window renders again with the ray settings changed.
    EXPECT_GE(frames.Frames, 1);
    EXPECT_TRUE(frames.RendererFlags & Y3DRENDERCHANGE_RAY_SETTINGS);
    if (!c.subFrames) {
      EXPECT_TRUE(frames.SceneFlags & Y3DCHANGE_TextureFILTERING);
    }
  }
  // Without a current renderer neither scale changes anything.
  windows[0]->RendererSet->Current = nullptr;
  // No case above used 11, so finding it in either field would mean a write had taken place.
  XyScaleCallbackData data = ScaleValue(11);
  _Y3dDCB_NumOfSubFrames(nullptr, &settings, &data);
  _Y3dDCB_AntiAliasing_NAnisotropicTextureSamples(nullptr, &settings, &data);
  windows[0]->RendererSet->Current = own;
  EXPECT_NE(own->SubFrames, 11);
  EXPECT_NE(own->TextureAnisoSamples, 11);
}

} // namespace guirenderersettings_test
