// The "GLSL" folder of the rendering front end's renderer settings panel:
// its controls below the anti-aliasing ones with the renderer's values,
// their keyboard order, refreshing without callbacks, and edits made with
// the pointer and the keyboard reaching the window's renderer, the other
// windows' renderers that have the setting (another "GLSL" renderer, a
// ray tracer for the base renderer's settings only) when the panel applies
// changes to all windows, with each setting's change flags; and the bloom
// controls other folders may show.
#include "app/RendererSettingsTest.h"
#include "pluginhost/PluginHost.h"
#include "plugins/glslrenderer/GLSLRenderer.h"

#include "xy/Dialog.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/Shell.h"
#include "xy/ToggleButton.h"
#include "yapp/GLRendererPanels.h"
#include "yapp/RendererSettings.h"
#include "yapp/Shell.h"
#include "yapp/WindowSettings.h"
#include "yrender/RayTracer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace glsl_settings_panel_test {

using GUIFunc = void (*)(Y3dRenderer *, void *, XyFolder *, int32_t);
using BloomFunc = void (*)(void *, Y3dBloomSettings *, XyWidget **, XyWidget *, XyWidget **,
                           int32_t *, int32_t);

// The folder's widget record: four toggles, the two occlusion scales and
// the three bloom scales.
enum { SHADOWS, REFLECTIONS, TRANSPARENCY, ZFIRST, SAMPLES, RADIUS, BLOOM_RADIUS, STRENGTH,
       EXPONENT, WIDGETS };
struct Widgets {
  XyWidget *W[WIDGETS];
};

std::string _Tip(XyWidget *w)
{
  char *tip = nullptr;
  Xy_GetValuesVa(w, XyN(TipString8), &tip, nullptr);
  return tip ? tip : "";
}

// The scale a scale's keyboard traversal goes on to (kept in its text field).
XyWidget *_Next(XyWidget *scale)
{
  XyWidget *to = nullptr;
  Xy_GetValuesVa(_XyScale_GetTextField(scale), XyN(TraverseDown), &to, nullptr);
  return to;
}

// Realised and managed up to its shell.
bool _Shown(XyWidget *w)
{
  if (!w || !Xy_IsRealized(w))
    return false;
  for (; w && !XyIsShell(w); w = w->Parent)
    if (!w->Managed)
      return false;
  return w != nullptr;
}

const XyScalePart &_Scale(XyWidget *w) { return ((XyScaleWidget *)w)->Scale; }

// Three shown Perspective windows: the first two draw with "GLSL"
// renderers, the third with a "Ray-tracer". The GLSL class's frame is the
// counting one, which notes each frame's change flags; the panel is the
// front end's, built for the first window in a dialog of its own.
class GuiGLSLSettingsPanel : public pluginhost::GuiPluginTest {
protected:
  pluginhost::Plugin glsl{"GLSL", "glslrenderer"};
  pluginhost::Plugin tracer{"Ray-tracer", "raytracer"};
  Y3dRendererClass *cls = nullptr;
  Y3dRendererRenderFrameFunc glslFrame = nullptr;
  Y3dpWindow *W[3] = {};
  Y3dPGPURenderer *R = nullptr, *R2 = nullptr;
  Y3dRayTracer *T = nullptr;
  XyWidget *dialog = nullptr;
  Y3dpRendererSettingsPanel *P = nullptr;
  XyFolder *folder = nullptr;
  Widgets *w = nullptr;

  GuiGLSLSettingsPanel() : GuiPluginTest("GuiGLSLSettingsPanel", "Rendering/Main", "rendermain") {}
  void SetUp() override
  {
    GuiPluginTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(UseDialogFonts(true));
    ASSERT_EQ(glsl.Load(), 0);
    ASSERT_EQ(tracer.Load(), 0);
    cls = Y3dRenderer_ClassByName("GLSL");
    ASSERT_NE(cls, nullptr);
    Y3dRendererClass *rayTracer = Y3dRenderer_ClassByName("Ray-tracer");
    ASSERT_NE(rayTracer, nullptr);
    glslFrame = cls->RenderFrame;
    cls->RenderFrame = apptest::CountedFrame;
    const char *names[3] = {"Main", "Second", "Third"};
    for (int i = 0; i < 3; i++) {
      W[i] = AddWindow(names[i], &Y3dPerspectiveView_class);
      ASSERT_NE(W[i], nullptr);
    }
    ShowWindows();
    R = (Y3dPGPURenderer *)Y3dRenderer_New(cls);
    R2 = (Y3dPGPURenderer *)Y3dRenderer_New(cls);
    T = (Y3dRayTracer *)Y3dRenderer_New(rayTracer);
    ASSERT_TRUE(R && R2 && T);
    // No sample sets: the ray tracer's record right after the base
    // renderer's part stays as made while it renders.
    T->Renderer.AntiAliasingType = 0;
    AddCurrentRenderer(W[0], &R->Base);
    AddCurrentRenderer(W[1], &R2->Base);
    AddCurrentRenderer(W[2], &T->Renderer);
  }
  void TearDown() override
  {
    Idle();
    if (P && Y3dpRendererSettingsPanel_FreeFunc)
      Y3dpRendererSettingsPanel_FreeFunc(P);
    if (dialog)
      XyWidget_Free(dialog);
    if (T)
      DropRenderer(W[2], &T->Renderer);
    if (R2)
      DropRenderer(W[1], &R2->Base);
    if (R)
      DropRenderer(W[0], &R->Base);
    if (cls && glslFrame)
      cls->RenderFrame = glslFrame;
    if (YPlugin *record = RecordOf("glslrenderer"))
      YPlugin_Unload(record, 0);
    if (YPlugin *record = RecordOf("raytracer"))
      YPlugin_Unload(record, 0);
    GuiPluginTest::TearDown();
  }
  static YPlugin *RecordOf(const char *object)
  {
    for (int64_t i = 0; i < Y3d_Plugins_Count; i++)
      if (Y3d_Plugins[i].Object && strcmp(Y3d_Plugins[i].Object, object) == 0)
        return &Y3d_Plugins[i];
    return nullptr;
  }
  void *Symbol(const char *name)
  {
    YPlugin *record = RecordOf("glslrenderer");
    return record && record->Handle ? dlsym(record->Handle, name) : nullptr;
  }
  // Until no window renders any more.
  void Idle()
  {
    for (Y3dpWindow *window : W) {
      if (window) {
        EXPECT_TRUE(Pump([&] { return window->ProgressTimer == 0; }, 20000));
      }
    }
    Drain();
  }
  // The panel for the first window, shown beside the windows, with the
  // "GLSL" folder and its widget record.
  void Build()
  {
    XyWidget *work = nullptr;
    dialog = pluginhost::NewPanelDialog(&work);
    ASSERT_NE(dialog, nullptr);
    P = Y3dpRendererSettingsPanel_CreateFunc(work, &W[0]->Window, W[0]->RendererSet, 256);
    ASSERT_NE(P, nullptr);
    P->ApplyToAllWindows = 1;
    XyShell_Raise(dialog);
    XyShell_Move(dialog, 420, 0);
    Drain();
    for (int64_t i = 0; i < P->Panel.ClassFolders_Count; i++)
      if (XyFolder *f = P->Panel.ClassFolders[i])
        if (f->Class == &cls->Core)
          folder = f;
    ASSERT_NE(folder, nullptr);
    w = (Widgets *)folder->GUIData;
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < WIDGETS; i++)
      ASSERT_NE(w->W[i], nullptr) << i;
    ASSERT_TRUE(Pump([&] { return Xy_IsRealized(w->W[EXPONENT]) != 0; }));
    Idle();
  }
  void Refresh() { Y3dpRendererSettingsPanel_UpdateFunc(P, &W[0]->Window, W[0]->RendererSet); }
  // The ray tracer's bytes where a programmable renderer keeps its own
  // settings.
  std::vector<uint8_t> TracerTail() const
  {
    const auto *b = (const uint8_t *)T + sizeof(Y3dRenderer);
    return {b, b + (sizeof(Y3dPGPURenderer) - sizeof(Y3dRenderer))};
  }
};

TEST_F(GuiGLSLSettingsPanel, TheFolderShowsTheRenderersSettingsInKeyboardOrder)
{
  R->Base.Shadows = 0;
  R->Base.Reflections = 1;
  R->Base.Transparency = 1;
  R->DrawZOnlyFirst = 0;
  R->SSOSamplesSqrt = 7;
  R->SSOSamplingRadius = 2.5f;
  R->Base.Bloom.Radius = 0.25f;
  R->Base.Bloom.Strength = 0.75f;
  R->Base.Bloom.Power = 3.0f;
  R->Base.GPUAA.SSAA = 9;
  Build();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(folder->Drawer.Open) << "the current renderer's own folder";
  const char *names[WIDGETS] = {"Shadows", "Reflections", "Transparency", "Z first", "Samples",
                                "Radius",  "Radius",      "Strength",     "Exponent"};
  for (int i = 0; i < WIDGETS; i++) {
    EXPECT_STREQ(w->W[i]->Object.Name, names[i]);
    EXPECT_TRUE(_Shown(w->W[i])) << names[i];
  }
  const uint8_t toggles[4] = {0, 1, 1, 0};
  for (int i = SHADOWS; i <= ZFIRST; i++)
    EXPECT_EQ(XyToggleButton_GetState(w->W[i]), toggles[i]) << names[i];
  EXPECT_EQ(_Tip(w->W[ZFIRST]), "Draw a Z-only pass first to ensure that expensive pixel shaders "
                                "are not executed for occluded geometry.");
  // Values, limits and display ranges of the scales.
  EXPECT_EQ(XyScale_GetValue(w->W[SAMPLES]), 7);
  EXPECT_EQ(_Scale(w->W[SAMPLES]).Minimum.I32, 0);
  EXPECT_EQ(_Scale(w->W[SAMPLES]).Maximum.I32, 32);
  struct Float {
    int Index;
    float Value, Maximum, DisplayMaximum;
    uint8_t Decimals;
  } floats[] = {{RADIUS, 2.5f, 1000, 5, 5},
                {BLOOM_RADIUS, 0.25f, 1, 1, 4},
                {STRENGTH, 0.75f, 1, 1, 2},
                {EXPONENT, 3.0f, 5, 5, 2}};
  for (const Float &f : floats) {
    SCOPED_TRACE(f.Index);
    const XyScalePart &s = _Scale(w->W[f.Index]);
    EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w->W[f.Index]), f.Value);
    EXPECT_FLOAT_EQ(s.Minimum.F32, 0);
    EXPECT_FLOAT_EQ(s.Maximum.F32, f.Maximum);
    EXPECT_FLOAT_EQ(s.ScaleMinimum.F32, 0);
    EXPECT_FLOAT_EQ(s.ScaleMaximum.F32, f.DisplayMaximum);
    EXPECT_EQ(s.DecimalPoints, f.Decimals);
  }
  // The two headings, the two scale rows and the exponent in the folder.
  XyWidget *column = folder->Drawer.WorkWidget;
  XyWidget *sso = pluginhost::FindWidget(column, "SSO");
  XyWidget *bloom = pluginhost::FindWidget(column, "Bloom");
  ASSERT_TRUE(sso && bloom);
  EXPECT_EQ(_Tip(sso), "Screen-space occlusion\nA technique for more realistic shadows than "
                       "shadowmaps.");
  EXPECT_EQ(_Tip(bloom), "HDR bloom effect.");
  EXPECT_EQ(w->W[SAMPLES]->Parent, w->W[RADIUS]->Parent);
  EXPECT_EQ(w->W[BLOOM_RADIUS]->Parent, w->W[STRENGTH]->Parent);
  EXPECT_EQ(w->W[EXPONENT]->Parent, column);
  EXPECT_EQ(_Tip(w->W[EXPONENT]), "Fall-off power function exponent of the bloom (glow) effect.");
  // Above them, the host's anti-aliasing controls with this renderer's values.
  Y3dpRendererAAPanel *aa = Y3dRendererSettingsPanel_GetAAPanel(P, Y3dGPURenderer_AAPanelName);
  ASSERT_NE(aa, nullptr);
  EXPECT_TRUE(_Shown(aa->MatrixW));
  if (XyWidget *ssaa = ((Y3dGPUAAControls *)aa->Controls)->SSAAW) {
    EXPECT_EQ(XyScale_GetValue(ssaa), 9);
  }
  // Tab goes round the five scales in the order they were made.
  const int ring[5] = {SAMPLES, RADIUS, BLOOM_RADIUS, STRENGTH, EXPONENT};
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(_Next(w->W[ring[i]]), w->W[ring[(i + 1) % 5]]) << names[ring[i]];

  // A refresh shows the renderer's new values and calls no callback: the
  // other window's renderer, to which an edit would be copied, keeps its own.
  R->Base.Shadows = 1;
  R->Base.Transparency = 0;
  R->DrawZOnlyFirst = 1;
  R->SSOSamplesSqrt = 12;
  R->SSOSamplingRadius = 4.0f;
  R->Base.Bloom.Radius = 0.5f;
  R->Base.Bloom.Strength = 0.125f;
  R->Base.Bloom.Power = 1.5f;
  Refresh();
  EXPECT_EQ(XyToggleButton_GetState(w->W[SHADOWS]), 1);
  EXPECT_EQ(XyToggleButton_GetState(w->W[TRANSPARENCY]), 0);
  EXPECT_EQ(XyToggleButton_GetState(w->W[ZFIRST]), 1);
  EXPECT_EQ(XyScale_GetValue(w->W[SAMPLES]), 12);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w->W[RADIUS]), 4.0f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w->W[BLOOM_RADIUS]), 0.5f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w->W[STRENGTH]), 0.125f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w->W[EXPONENT]), 1.5f);
  EXPECT_EQ(R2->SSOSamplesSqrt, 0);
  EXPECT_FLOAT_EQ(R2->Base.Bloom.Power, 2.0f);
  EXPECT_EQ(folder->GUIData, w) << "refreshed, not built again";

  // A missing widget is skipped; the others still follow.
  XyWidget *samples = w->W[SAMPLES];
  w->W[SAMPLES] = nullptr;
  R->SSOSamplingRadius = 6.0f;
  Refresh();
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(w->W[RADIUS]), 6.0f);
  w->W[SAMPLES] = samples;
}

TEST_F(GuiGLSLSettingsPanel, OnlyTheBuildOrRefreshReasonActs)
{
  Build();
  ASSERT_FALSE(HasFatalFailure());
  auto gui = (GUIFunc)Symbol("Y3dPGPURenderer_GUI");
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(cls->GUI, gui);
  XyWidget *column = XyWidget_ManagedNew("Column", XyMatrixWidget_class,
                                         XyDialog_GetChild(dialog, XYDIALOG_WORK_AREA), nullptr, 0);
  ASSERT_NE(column, nullptr);
  XyFolder fresh = {};
  fresh.Drawer.WorkWidget = column;
  R->SSOSamplesSqrt = 5;
  for (int32_t reason : {0, 1, 3, 4, 5}) {
    SCOPED_TRACE(reason);
    gui(&R->Base, P, &fresh, reason);
    EXPECT_EQ(fresh.GUIData, nullptr);
    EXPECT_EQ(((XyCompositeWidget *)column)->Composite.NumChildren, 0);
    gui(&R->Base, P, folder, reason);
    EXPECT_EQ(folder->GUIData, w);
    EXPECT_EQ(XyScale_GetValue(w->W[SAMPLES]), 0) << "not refreshed";
  }
  // Not for a renderer of another family, nor without a folder or panel.
  gui(&T->Renderer, P, &fresh, 2);
  gui(&R->Base, nullptr, &fresh, 2);
  gui(&R->Base, P, nullptr, 2);
  EXPECT_EQ(fresh.GUIData, nullptr);
  gui(&R->Base, P, folder, 2);
  EXPECT_EQ(XyScale_GetValue(w->W[SAMPLES]), 5);
}

TEST_F(GuiGLSLSettingsPanel, EditsReachTheWindowsWhoseRenderersHaveTheSetting)
{
  Build();
  ASSERT_FALSE(HasFatalFailure());
  R->Base.Reflections = R2->Base.Reflections = 0;
  Refresh();
  Idle();
  // Each control edited as the user does it: toggles clicked, numbers
  // typed into the scales' fields.
  struct Case {
    const char *Name;
    int Index;
    const char *Typed;                          // null: a click
    std::function<double(Y3dRenderer *)> Field; // the setting in a renderer
    double Value;                               // what the edit sets
    bool ToTracer;                              // a base renderer's setting
    bool Bloom;                                 // exposure alone, no scene change
  };
  auto pgpu = [](Y3dRenderer *r) { return (Y3dPGPURenderer *)r; };
  const Case cases[] = {
    {"Shadows", SHADOWS, nullptr, [](Y3dRenderer *r) { return r->Shadows; }, 0, true, false},
    {"Reflections", REFLECTIONS, nullptr, [](Y3dRenderer *r) { return r->Reflections; }, 1, true,
     false},
    {"Transparency", TRANSPARENCY, nullptr, [](Y3dRenderer *r) { return r->Transparency; }, 1,
     true, false},
    {"Z first", ZFIRST, nullptr, [&](Y3dRenderer *r) { return pgpu(r)->DrawZOnlyFirst; }, 0,
     false, false},
    {"Samples", SAMPLES, "9", [&](Y3dRenderer *r) { return pgpu(r)->SSOSamplesSqrt; }, 9, false,
     false},
    {"SSO radius", RADIUS, "3.5", [&](Y3dRenderer *r) { return pgpu(r)->SSOSamplingRadius; },
     3.5, false, false},
    {"Bloom radius", BLOOM_RADIUS, "0.5", [](Y3dRenderer *r) { return r->Bloom.Radius; }, 0.5,
     true, true},
    {"Strength", STRENGTH, "0.25", [](Y3dRenderer *r) { return r->Bloom.Strength; }, 0.25, true,
     true},
    {"Exponent", EXPONENT, "4", [](Y3dRenderer *r) { return r->Bloom.Power; }, 4, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const double second = c.Field(&R2->Base), traced = c.Field(&T->Renderer);
    ASSERT_NE(c.Field(&R->Base), c.Value);
    ASSERT_NE(second, c.Value);
    const std::vector<uint8_t> tail = TracerTail();
    const int secondFrames = apptest::Draws.Renderers[&W[1]->Window];

    // Not applied to all windows: only this window's renderer changes.
    P->ApplyToAllWindows = 0;
    apptest::framesSeen = {};
    if (c.Typed)
      TypeIntoScale(w->W[c.Index], c.Typed);
    else
      ClickWidget(w->W[c.Index]);
    EXPECT_EQ(c.Field(&R->Base), c.Value);
    Idle();
    EXPECT_EQ(c.Field(&R2->Base), second);
    EXPECT_EQ(c.Field(&T->Renderer), traced);
    // The frame it asked for saw the setting's change flags.
    EXPECT_GE(apptest::framesSeen.Frames, 1);
    if (c.Bloom) {
      EXPECT_EQ(apptest::framesSeen.SceneFlags, 0u);
      EXPECT_EQ(apptest::framesSeen.RendererFlags & ~(uint32_t)Y3DRENDERCHANGE_WINDOW_EXPOSE,
                (uint32_t)Y3DRENDERCHANGE_EXPOSURE);
    } else {
      EXPECT_NE(apptest::framesSeen.SceneFlags & 0x800000, 0u);
      EXPECT_NE(apptest::framesSeen.RendererFlags & Y3DRENDERCHANGE_RAY_SETTINGS, 0u);
    }

    // Applied to all: the edit back to the old value, then again, reaches
    // the second "GLSL" renderer and, for the base renderer's settings, the
    // ray tracer.
    P->ApplyToAllWindows = 1;
    for (int round = 0; round < 2; round++) {
      if (c.Typed) {
        char text[32];
        snprintf(text, sizeof text, "%g", round ? c.Value : second);
        TypeIntoScale(w->W[c.Index], text);
      } else {
        ClickWidget(w->W[c.Index]);
      }
    }
    Idle();
    EXPECT_EQ(c.Field(&R->Base), c.Value);
    EXPECT_EQ(c.Field(&R2->Base), c.Value);
    if (c.ToTracer) {
      EXPECT_EQ(c.Field(&T->Renderer), c.Value);
    } else {
      EXPECT_EQ(TracerTail(), tail) << "nothing written into the ray tracer";
    }
    if (!c.Bloom) {
      EXPECT_GT(apptest::Draws.Renderers[&W[1]->Window], secondFrames)
          << "the other window drew the change";
    }
  }
}

TEST_F(GuiGLSLSettingsPanel, APanelWithoutACurrentRendererIgnoresEdits)
{
  Build();
  ASSERT_FALSE(HasFatalFailure());
  Y3dRendererSet *set = P->RendererSet;
  set->Current = nullptr;
  const uint8_t shadows = R->Base.Shadows;
  XyToggleButton_SetState(w->W[SHADOWS], shadows ? 0 : 1, 1);
  XyScale_SetValue(w->W[SAMPLES], 20, 1);
  XyScale_SetValue_f32(w->W[STRENGTH], 0.9f, 1);
  set->Current = &R->Base;
  EXPECT_EQ(R->Base.Shadows, shadows);
  EXPECT_EQ(R2->Base.Shadows, shadows);
  EXPECT_EQ(R->SSOSamplesSqrt, 0);
  EXPECT_FLOAT_EQ(R->Base.Bloom.Strength, 0.5f);
  // A current renderer of another family takes the base renderer's
  // settings but has no place for the programmable renderers' own.
  set->Current = &T->Renderer;
  const std::vector<uint8_t> tail = TracerTail();
  XyScale_SetValue(w->W[SAMPLES], 21, 1);
  XyScale_SetValue_f32(w->W[STRENGTH], 0.8f, 1);
  set->Current = &R->Base;
  EXPECT_EQ(TracerTail(), tail);
  EXPECT_FLOAT_EQ(T->Renderer.Bloom.Strength, 0.8f);
  Idle();
}

TEST_F(GuiGLSLSettingsPanel, TheBloomControlsServeAnyFolder)
{
  Build();
  ASSERT_FALSE(HasFatalFailure());
  auto bloomGUI = (BloomFunc)Symbol("Y3dRenderer_BloomGUI");
  ASSERT_NE(bloomGUI, nullptr);
  XyWidget *column = XyWidget_ManagedNew("Column", XyMatrixWidget_class,
                                         XyDialog_GetChild(dialog, XYDIALOG_WORK_AREA), nullptr, 0);
  ASSERT_NE(column, nullptr);
  auto children = [&] { return ((XyCompositeWidget *)column)->Composite.NumChildren; };
  Y3dBloomSettings bloom = {};
  bloom.Radius = 0.125f;
  bloom.Power = 2.5f;
  bloom.Strength = 0.375f;
  XyWidget *slots[3] = {};
  // Modes other than build and refresh do nothing.
  for (int32_t mode : {0, 3, 5}) {
    bloomGUI(P, &bloom, slots, column, nullptr, nullptr, mode);
    EXPECT_EQ(children(), 0) << mode;
  }
  bloomGUI(P, nullptr, slots, column, nullptr, nullptr, 1);
  bloomGUI(P, &bloom, nullptr, column, nullptr, nullptr, 1);
  EXPECT_EQ(children(), 0);
  // Built after two scales of the caller's ring: its three go on the end.
  XyWidget *ring[5] = {w->W[SAMPLES], w->W[RADIUS]};
  int32_t count = 2;
  bloomGUI(P, &bloom, slots, column, ring, &count, 1);
  ASSERT_EQ(count, 5);
  for (int i = 0; i < 3; i++) {
    ASSERT_NE(slots[i], nullptr);
    EXPECT_EQ(ring[2 + i], slots[i]);
  }
  EXPECT_STREQ(slots[0]->Object.Name, "Radius");
  EXPECT_STREQ(slots[1]->Object.Name, "Strength");
  EXPECT_STREQ(slots[2]->Object.Name, "Exponent");
  // A heading, the row of radius and strength, then the exponent.
  EXPECT_EQ(children(), 3);
  EXPECT_NE(pluginhost::FindWidget(column, "Bloom"), nullptr);
  EXPECT_EQ(slots[0]->Parent, slots[1]->Parent);
  EXPECT_EQ(slots[0]->Parent->Parent, column);
  EXPECT_EQ(slots[2]->Parent, column);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(slots[0]), 0.125f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(slots[1]), 0.375f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(slots[2]), 2.5f);
  // Refreshing sets them from the settings without callbacks.
  bloom = {0.75f, 1.25f, 0.625f};
  bloomGUI(P, &bloom, slots, nullptr, nullptr, nullptr, 2);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(slots[0]), 0.75f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(slots[1]), 0.625f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(slots[2]), 1.25f);
  EXPECT_FLOAT_EQ(R->Base.Bloom.Radius, 0.0f);
  // Their edits go to the current renderer of the panel given as client data.
  XyScale_SetValue_f32(slots[2], 3.0f, 1);
  EXPECT_FLOAT_EQ(R->Base.Bloom.Power, 3.0f);
  EXPECT_FLOAT_EQ(bloom.Power, 1.25f) << "the settings shown are not the ones edited";
  // Built without a ring, nothing is counted.
  XyWidget *more[3] = {};
  bloomGUI(P, &bloom, more, column, nullptr, &count, 1);
  EXPECT_NE(more[2], nullptr);
  EXPECT_EQ(count, 5);
  Idle();
}

} // namespace glsl_settings_panel_test
