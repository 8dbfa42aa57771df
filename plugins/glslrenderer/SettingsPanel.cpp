// The folder of programmable GPU renderers in the renderer settings panel
// and the bloom controls other renderer classes' folders may show too:
// below the host's anti-aliasing controls, toggles for shadows,
// reflections, transparency and the Z-only first pass, the screen-space
// occlusion scales and the bloom scales. Every change goes into the
// window's current renderer, is copied to the other windows' renderers
// when the panel says so, and is drawn.
#include "GLSLRenderer.h"

#include <stdlib.h>

#include <iterator>
#include <vector>

#include "xy/Color.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "yapp/GLRendererPanels.h"
#include "yapp/RendererControl.h"
#include "yapp/RendererSettings.h"

#include "../../app/shell/WidgetArgs.h"

namespace {

// The mode argument of the GUI helpers: _BUILD creates widgets, _REFRESH only writes current
// values into widgets that already exist. Y3dRenderer_BloomGUI ignores any other value.
constexpr int32_t _BUILD = 1, _REFRESH = 2;
// The GUI slot's reason for building or refreshing a folder.
constexpr int32_t _REASON_UPDATE = 2;
// A setting of the drawing (texture filtering as the scene's change bit)
// and the ray settings, respectively the exposure alone for bloom.
constexpr uint32_t _SETTING_SCENE = 0x800000, _SETTING_RENDERER = Y3DRENDERCHANGE_RAY_SETTINGS;
constexpr uint32_t _BLOOM_SCENE = 0, _BLOOM_RENDERER = Y3DRENDERCHANGE_EXPOSURE;

// The widgets of a "PGPURenderer" folder, one block that the panel frees.
struct _FolderWidgets {
  // Each pointer may be null when its widget could not be created, so code that uses the record
  // tests them one by one.
  XyWidget *ShadowsW, *ReflectionsW, *TransparencyW, *ZFirstW;
  XyWidget *SamplesW, *RadiusW;
  // Handed as an array to Y3dRenderer_BloomGUI, which fills and reads it by the _BLOOM_ indices.
  // The "Exponent" slot shows the bloom setting's Power field.
  XyWidget *Bloom[3];               /* "Radius", "Strength", "Exponent" */
};

// The bloom slots in the order of the widget record.
enum { _BLOOM_RADIUS, _BLOOM_STRENGTH, _BLOOM_EXPONENT };

const char _ZFirstTip[] = "Draw a Z-only pass first to ensure that expensive pixel shaders are "
                          "not executed for occluded geometry.";
const char _SSOTip[] = "Screen-space occlusion\nA technique for more realistic shadows than "
                       "shadowmaps.";
const char _BloomTip[] = "HDR bloom effect.";
const char _BloomRadiusTip[] =
    "Maximum radius used for bloom (glow) effect.\nSpecified as a fraction of the image height.";
const char _BloomStrengthTip[] = "The strength of bloom (glow) effect.";
const char _BloomExponentTip[] = "Fall-off power function exponent of the bloom (glow) effect.";

// A null renderer or class counts as no match, which lets callers pass lookup results on
// unchecked. The null test has to come first because the class is read from the renderer's header.
bool _Derives(const Y3dRenderer *renderer, const Y3dRendererClass *cls)
{
  return renderer && cls && _Y_IsSubClass(renderer->Header.Class, &cls->Core);
}

// A checked downcast: null for a null renderer or one of another family. The C-style cast verifies
// nothing by itself, so the class test must come before it.
Y3dPGPURenderer *_AsPGPU(Y3dRenderer *renderer)
{
  return _Derives(renderer, Y3dPGPURenderer_class) ? (Y3dPGPURenderer *)renderer : nullptr;
}

// Looks the renderer up anew at each change. Callbacks are registered with the panel instead of a
// renderer, so a widget keeps working on whichever renderer is current when the user moves it.
Y3dRenderer *_Current(void *panel)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  return p && p->RendererSet ? p->RendererSet->Current : nullptr;
}

// Reads the integer member of the value, which matches the "Samples" scale being created with
// YRESTYPE_INT32. The float scales must go through _FloatOf instead. Missing call data gives 0,
// and that 0 is stored like any other value.
int32_t _IntOf(void *callData)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.I32 : 0;
}

float _FloatOf(void *callData)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.F32 : 0.0f;
}

// ----- field copies -----

// The host's GL renderer panels have field copies of the same names that
// reach GPU renderers only; these follow this folder's own rule: the base
// renderer's settings reach every renderer, the programmable renderers'
// own settings only renderers of that family.
template <typename Field>
void _CopyIf(Y3dRenderer *source, Y3dRenderer *target, const Y3dRendererClass *cls, Field field)
{
  // Only the target's class is tested here; a caller whose field lies outside the base renderer
  // must check the source itself, as _CopyPGPU does. The field callable returns a reference, so
  // the same one serves to read the source and to write the target.
  if (source && _Derives(target, cls))
    field(*target) = field(*source);
}

template <typename Field> void _CopyBase(Y3dRenderer *source, Y3dRenderer *target, Field field)
{
  _CopyIf(source, target, &Y3dRenderer_class, field);
}

template <typename Field> void _CopyPGPU(Y3dRenderer *source, Y3dRenderer *target, Field field)
{
  // Both ends must be programmable renderers: the source is tested here, the target in _CopyIf.
  // The wrapping lambda adapts a field of the derived type to the base type _CopyIf works with;
  // decltype(auto) keeps the reference, where plain auto would return a copy that cannot be
  // assigned to.
  if (_AsPGPU(source))
    _CopyIf(source, target, Y3dPGPURenderer_class,
            [&](Y3dRenderer &r) -> decltype(auto) { return field(*(Y3dPGPURenderer *)&r); });
}

// Each of these copy functions moves one setting only, so changing it in one window leaves the
// other settings of the other windows' renderers as they were.
void YFieldCopyCallback_ShadowsOn(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyBase(source, target, [](Y3dRenderer &r) -> uint8_t & { return r.Shadows; });
}

void YFieldCopyCallback_ReflectionsOn(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyBase(source, target, [](Y3dRenderer &r) -> uint8_t & { return r.Reflections; });
}

void YFieldCopyCallback_TransparencyOn(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyBase(source, target, [](Y3dRenderer &r) -> uint8_t & { return r.Transparency; });
}

// A target of another family is left untouched, since it has no such field.
void YFieldCopyCallback_DrawZOnlyFirst(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyPGPU(source, target, [](Y3dPGPURenderer &r) -> uint8_t & { return r.DrawZOnlyFirst; });
}

void YFieldCopyCallback_SSOSamplesSqrt(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyPGPU(source, target, [](Y3dPGPURenderer &r) -> int32_t & { return r.SSOSamplesSqrt; });
}

void YFieldCopyCallback_SSOSamplingRadius(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyPGPU(source, target, [](Y3dPGPURenderer &r) -> float & { return r.SSOSamplingRadius; });
}

void YFieldCopyCallback_BloomRadius(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyBase(source, target, [](Y3dRenderer &r) -> float & { return r.Bloom.Radius; });
}

// Power is the value behind the "Exponent" scale.
void YFieldCopyCallback_BloomPower(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyBase(source, target, [](Y3dRenderer &r) -> float & { return r.Bloom.Power; });
}

void YFieldCopyCallback_BloomStrength(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyBase(source, target, [](Y3dRenderer &r) -> float & { return r.Bloom.Strength; });
}

// ----- changes -----

// Stores a value through set in the panel's current renderer and applies
// the change to the panel's window and, with its flag on, to the others.
template <typename Set>
void _Change(void *panel, Set set, uint32_t sceneFlags, uint32_t rendererFlags,
             Y3dRendererCopyFunc copy)
{
  // The value is stored before the change is applied, because the copy function reads it back from
  // the source renderer. When set returns false nothing is applied or copied. There is no
  // comparison with the old value, so storing an equal value still applies the change.
  Y3dRenderer *r = _Current(panel);
  if (!r || !set(r))
    return;
  // The cast needs no null test of its own: _Current returns a renderer only for a non-null panel.
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  Y3dRenderer_ApplyChanges(p->Window, p->ApplyToAllWindows, sceneFlags, rendererFlags, copy);
}

// The same for a setting of the programmable renderers, which a renderer
// of another family does not have.
template <typename Set> void _ChangePGPU(void *panel, Set set, Y3dRendererCopyFunc copy)
{
  _Change(panel,
          [&](Y3dRenderer *r) {
            Y3dPGPURenderer *g = _AsPGPU(r);
            if (g)
              set(*g);
            // Returning false makes _Change stop before applying anything, for instance when the
            // current renderer belongs to another family while this folder's widget still reports
            // a change.
            return g != nullptr;
          },
          _SETTING_SCENE, _SETTING_RENDERER, copy);
}

template <typename Set> void _ChangeBase(void *panel, Set set, Y3dRendererCopyFunc copy)
{
  // No class test is made, as these fields exist in the base renderer; the callable therefore
  // reports success every time.
  _Change(panel,
          [&](Y3dRenderer *r) {
            set(*r);
            return true;
          },
          _SETTING_SCENE, _SETTING_RENDERER, copy);
}

template <typename Set> void _ChangeBloom(void *panel, Set set, Y3dRendererCopyFunc copy)
{
  // Bloom lives in the base renderer and its controls may sit in another class's folder, so this
  // must not demand a programmable renderer.
  _Change(panel,
          [&](Y3dRenderer *r) {
            set(r->Bloom);
            return true;
          },
          _BLOOM_SCENE, _BLOOM_RENDERER, copy);
}

void _CB_ShadowsOn(XyWidget *, void *panel, void *callData)
{
  // Capturing callData by reference works because _Change runs the callable before it returns. If
  // the call were deferred, the reference would outlive this function's parameter.
  _ChangeBase(panel, [&](Y3dRenderer &r) { r.Shadows = _StateOf(callData); },
              YFieldCopyCallback_ShadowsOn);
}

void _CB_ReflectionsOn(XyWidget *, void *panel, void *callData)
{
  _ChangeBase(panel, [&](Y3dRenderer &r) { r.Reflections = _StateOf(callData); },
              YFieldCopyCallback_ReflectionsOn);
}

void _CB_TransparencyOn(XyWidget *, void *panel, void *callData)
{
  _ChangeBase(panel, [&](Y3dRenderer &r) { r.Transparency = _StateOf(callData); },
              YFieldCopyCallback_TransparencyOn);
}

void _CB_DrawZOnlyFirst(XyWidget *, void *panel, void *callData)
{
  _ChangePGPU(panel, [&](Y3dPGPURenderer &r) { r.DrawZOnlyFirst = _StateOf(callData); },
              YFieldCopyCallback_DrawZOnlyFirst);
}

void _CB_SSOSamplesSqrt(XyWidget *, void *panel, void *callData)
{
  _ChangePGPU(panel, [&](Y3dPGPURenderer &r) { r.SSOSamplesSqrt = _IntOf(callData); },
              YFieldCopyCallback_SSOSamplesSqrt);
}

void _CB_SSOSamplingRadius(XyWidget *, void *panel, void *callData)
{
  _ChangePGPU(panel, [&](Y3dPGPURenderer &r) { r.SSOSamplingRadius = _FloatOf(callData); },
              YFieldCopyCallback_SSOSamplingRadius);
}

void _CB_BloomRadius(XyWidget *, void *panel, void *callData)
{
  _ChangeBloom(panel, [&](Y3dBloomSettings &b) { b.Radius = _FloatOf(callData); },
               YFieldCopyCallback_BloomRadius);
}

void _CB_BloomStrength(XyWidget *, void *panel, void *callData)
{
  _ChangeBloom(panel, [&](Y3dBloomSettings &b) { b.Strength = _FloatOf(callData); },
               YFieldCopyCallback_BloomStrength);
}

void _CB_BloomPower(XyWidget *, void *panel, void *callData)
{
  _ChangeBloom(panel, [&](Y3dBloomSettings &b) { b.Power = _FloatOf(callData); },
               YFieldCopyCallback_BloomPower);
}

// ----- widgets -----

// A row of controls side by side.
XyWidget *_Row(XyWidget *parent, std::vector<XyArg> args)
{
  // The caller's arguments come first and the ones common to all rows are appended. The vector is
  // taken by value, so the caller's list is not altered.
  args.insert(args.end(), {{XyN(MarginSizeX), 0},
                           {XyN(MarginSizeY), 0},
                           {XyN(Orientation), 1},
                           {XyN(ResizableY), 0}});
  return _NewWidget("", XyMatrixWidget_class, parent, args);
}

// A section's heading at the drawer's indent.
XyWidget *_Heading(XyWidget *parent, const char *text, const char *tip)
{
  return _NewWidget(text, XyLabelWidget_class, parent,
                    {{XyN(SpacingTop), 5},
                     {XyN(SpacingLeft), (uint64_t)(int64_t)XyDrawer_LeftIndent},
                     {XyN(AlignmentX), 0},
                     {XyN(ResizableX), 0},
                     {XyN(TipString8), _W(tip)}});
}

XyWidget *_Toggle(XyWidget *parent, const char *label, uint8_t set, XyCallbackProc callback,
                  void *panel, const char *tip = nullptr)
{
  std::vector<XyArg> args = {{XyN(ShadowThickness), 0},
                             {XyN(HighlightThickness), 0},
                             {XyN(Set), set ? 1u : 0u}};
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  XyWidget *toggle = _NewWidget(label, XyToggleButton_class, parent, args);
  // The callback is added only after the toggle was created with its initial state, so setting up
  // that state cannot be taken for a change by the user.
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, panel);
  return toggle;
}

// A float scale with its value, range and display range set without
// callbacks, then shown.
XyWidget *_FloatScale(XyWidget *parent, const char *label, int32_t digits, int32_t decimals,
                      const char *tip, float value, float maximum, float displayMaximum)
{
  std::vector<XyArg> args = {{XyN(TextFieldDigits), (uint64_t)digits},
                             {XyN(DecimalPoints), (uint64_t)decimals}};
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  XyWidget *scale = XyScale_New_f32(parent, label, args.data(), (uint32_t)args.size());
  if (!scale)
    return nullptr;
  // The accepted range and the displayed range are separate. The occlusion "Radius" passes 1000
  // and 5, giving a range of 0 to 1000 with a display range of 0 to 5; the bloom "Strength" passes
  // 1 and 1, so both are 0 to 1.
  XyScale_SetValueAndRanges_f32(scale, value, 0, maximum, 0, displayMaximum, 0);
  XyWidget_Manage(scale);
  return scale;
}

void _OnChange(XyWidget *widget, XyCallbackProc callback, void *panel)
{
  if (widget)
    XyAddCallback(widget, XyN(ValueChangedCallback), callback, panel);
}

void _SetToggle(XyWidget *toggle, uint8_t state)
{
  if (toggle)
    XyToggleButton_SetState(toggle, state ? 1 : 0, 0);
}

// The trailing 0 keeps callbacks from running, as in _FloatScale. Otherwise a refresh would pass
// through _Change and apply a value that the renderer already holds.
void _SetScale_f32(XyWidget *scale, float value)
{
  if (scale)
    XyScale_SetValue_f32(scale, value, 0);
}

void _Build(Y3dPGPURenderer *r, Y3dpRendererSettingsPanel *panel, XyFolder *folder,
            _FolderWidgets *w)
{
  XyWidget *parent = folder->Drawer.WorkWidget;
  // Made before the anti-aliasing controls, the panel's switch would show
  // another class's set of them; shown again when another class made it,
  // it takes this renderer's values.
  const bool shared = Y3dRendererSettingsPanel_GetAAPanel(panel, Y3dGPURenderer_AAPanelName);
  // The question whether the controls exist has to be asked before this call, since afterwards
  // they would be found no matter which class made them.
  Y3dGPURenderer_AntiAliasing_GUI(panel, folder, &r->Base, _BUILD);
  if (shared)
    Y3dGPURenderer_AntiAliasing_GUI(panel, folder, &r->Base, _REFRESH);

  XyWidget *toggles = _Row(parent, {{XyN(SpacingLeft), (uint64_t)(int64_t)XyDrawer_LeftIndent},
                                    {XyN(SpacingX), 8},
                                    {XyN(ResizableX), 0},
                                    {XyN(AlignmentX), 0}});
  w->ShadowsW = _Toggle(toggles, "Shadows", r->Base.Shadows, _CB_ShadowsOn, panel);
  w->ReflectionsW = _Toggle(toggles, "Reflections", r->Base.Reflections, _CB_ReflectionsOn, panel);
  w->TransparencyW =
      _Toggle(toggles, "Transparency", r->Base.Transparency, _CB_TransparencyOn, panel);
  w->ZFirstW =
      _Toggle(toggles, "Z first", r->DrawZOnlyFirst, _CB_DrawZOnlyFirst, panel, _ZFirstTip);

  _Heading(parent, "SSO", _SSOTip);
  XyWidget *sso = _Row(parent, {{XyN(SpacingLeft), (uint64_t)(int64_t)(XyDrawer_LeftIndent + 4)},
                                {XyN(SpacingX), 4}});
  // An integer scale can take its value and range as creation arguments, while the float scales
  // get theirs in a separate call after creation. Its change callback follows below, once the
  // value is in place.
  w->SamplesW = _NewWidget("Samples", XyScaleWidget_class, sso,
                           {{XyN(ValueType), YRESTYPE_INT32},
                            {XyN(TextFieldDigits), 3},
                            {XyN(Minimum), 0},
                            {XyN(Maximum), 32},
                            {XyN(Value), (uint64_t)(int64_t)r->SSOSamplesSqrt}});
  w->RadiusW = _FloatScale(sso, "Radius", 5, 5, nullptr, r->SSOSamplingRadius, 1000, 5);
  _OnChange(w->SamplesW, _CB_SSOSamplesSqrt, panel);
  _OnChange(w->RadiusW, _CB_SSOSamplingRadius, panel);

  // Room for the two occlusion scales and the three bloom scales. Scales that could not be created
  // are skipped, so the used entries stay contiguous from index 0.
  XyWidget *ring[5] = {};
  int32_t count = 0;
  for (XyWidget *scale : {w->SamplesW, w->RadiusW})
    if (scale)
      ring[count++] = scale;
  // Appends its scales behind those already in the ring and raises count, from 2 to 5 when every
  // widget exists. Adding another scale to either group means enlarging the array.
  Y3dRenderer_BloomGUI(panel, &r->Base.Bloom, w->Bloom, parent, ring, &count, _BUILD);
  if (count > 0)
    XyTraversal_SetRing(ring, (uint32_t)count);
}

// Writes the renderer's values into the existing widgets and creates none. The renderer may differ
// from the one the folder was built for, so every control _Build made needs its counterpart here.
void _Refresh(Y3dPGPURenderer *r, Y3dpRendererSettingsPanel *panel, XyFolder *folder,
              _FolderWidgets *w)
{
  XyWidget *parent = folder->Drawer.WorkWidget;
  Y3dGPURenderer_AntiAliasing_GUI(panel, folder, &r->Base, _REFRESH);
  _SetToggle(w->ShadowsW, r->Base.Shadows);
  _SetToggle(w->ReflectionsW, r->Base.Reflections);
  _SetToggle(w->TransparencyW, r->Base.Transparency);
  _SetToggle(w->ZFirstW, r->DrawZOnlyFirst);
  if (w->SamplesW)
    XyScale_SetValue(w->SamplesW, r->SSOSamplesSqrt, 0);
  _SetScale_f32(w->RadiusW, r->SSOSamplingRadius);
  // The ring was set when the folder was built, and the refresh path returns before it looks at
  // the ring arguments, so null is enough.
  Y3dRenderer_BloomGUI(panel, &r->Base.Bloom, w->Bloom, parent, nullptr, nullptr, _REFRESH);
}

} // namespace

void Y3dPGPURenderer_GUI(Y3dRenderer *renderer, void *panel, XyFolder *folder, int32_t reason)
{
  Y3dPGPURenderer *r = _AsPGPU(renderer);
  if (reason != _REASON_UPDATE || !r || !panel || !folder)
    return;
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  // The folder's GUIData tells the two cases apart: null on the first update, which builds, and
  // the widget record on later ones, which only refresh.
  if (auto *w = (_FolderWidgets *)folder->GUIData) {
    _Refresh(r, p, folder, w);
    return;
  }
  // Zeroed memory matters, because a widget pointer that is never filled in must read as null
  // during a refresh.
  auto *w = (_FolderWidgets *)calloc(1, sizeof(_FolderWidgets));
  if (!w)
    return;
  // The record is attached before building and stays attached even if some widgets fail, so the
  // next update refreshes this folder instead of building a second set of controls into it.
  folder->GUIData = w;
  _Build(r, p, folder, w);
}

// The clientData must be the settings panel, because the scale callbacks cast it to one. The bloom
// pointer is only read for the values to show; later changes go to the panel's current renderer,
// not through this pointer. The widgets array must hold three entries and belongs to the caller,
// who passes it again to refresh.
void Y3dRenderer_BloomGUI(void *clientData, Y3dBloomSettings *bloom, XyWidget **widgets,
                          XyWidget *parent, XyWidget **ring, int32_t *ringCount, int32_t mode)
{
  if (!bloom || !widgets)
    return;
  // Listed in the order of the _BLOOM_ indices, with Power in the exponent slot. The loops and the
  // callback table below rely on the same order.
  const float values[3] = {bloom->Radius, bloom->Strength, bloom->Power};
  if (mode == _REFRESH) {
    for (int i = 0; i < 3; i++)
      _SetScale_f32(widgets[i], values[i]);
    return;
  }
  if (mode != _BUILD || !parent)
    return;
  _Heading(parent, "Bloom", _BloomTip);
  XyWidget *row = _Row(parent, {{XyN(SpacingX), 4}});
  widgets[_BLOOM_RADIUS] =
      _FloatScale(row, "Radius", 3, 4, _BloomRadiusTip, values[_BLOOM_RADIUS], 1, 1);
  widgets[_BLOOM_STRENGTH] =
      _FloatScale(row, "Strength", 5, 2, _BloomStrengthTip, values[_BLOOM_STRENGTH], 1, 1);
  // Placed in the parent directly and not in the row, so it stands apart from "Radius" and
  // "Strength". Its range runs from 0 to 5, where theirs end at 1.
  widgets[_BLOOM_EXPONENT] =
      _FloatScale(parent, "Exponent", 5, 2, _BloomExponentTip, values[_BLOOM_EXPONENT], 5, 5);
  const XyCallbackProc callbacks[3] = {_CB_BloomRadius, _CB_BloomStrength, _CB_BloomPower};
  for (int i = 0; i < 3; i++) {
    _OnChange(widgets[i], callbacks[i], clientData);
    // The ring is optional and takes only scales that exist. With a count of 2 on entry, three
    // scales land in entries 2, 3 and 4 and the count becomes 5, so the caller's array needs three
    // free entries.
    if (ring && ringCount && widgets[i])
      ring[(*ringCount)++] = widgets[i];
  }
  // Only the scales that begin a line are indented, 4 further than the heading. "Strength" follows
  // "Radius" within the row and is left out.
  XyWidget *indented[2];
  uint32_t n = 0;
  for (XyWidget *scale : {widgets[_BLOOM_RADIUS], widgets[_BLOOM_EXPONENT]})
    if (scale)
      indented[n++] = scale;
  if (n)
    XyWidgets_IndentFromLeft(indented, n, XyDrawer_LeftIndent + 4);
}
