// The GL renderers' controls in the renderer settings panel: the shared
// anti-aliasing sub-panel, the solid renderers' "Transparency" and
// "Shadows" toggles, their callbacks and the field copies.
#include "yapp/GLRendererPanels.h"

#include <stdlib.h>

#include <vector>

#include "xy/Color.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Change.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"
#include "yapp/RendererControl.h"
#include "yrender/Renderer.h"

#include "../shell/WidgetArgs.h"

// The key under which the shared sub-panel is looked up and switched to. All GL classes here use
// the same one, so they share a single sub-panel. A const array would be local to its source file
// by default; the extern gives it external linkage.
extern "C" const char Y3dGPURenderer_AAPanelName[] = "GLRenderer";

namespace {

// The folder functions below answer to _REFRESH alone and build their controls at the first one;
// _BUILD is what they pass on for the anti-aliasing sub-panel.
constexpr int32_t _BUILD = 1, _REFRESH = 2;
// What a setting's change asks the windows to redo.
constexpr uint32_t _AAChanges = 0x800000, _TransparencyChanges = 0x100000, _ShadowChanges = 0x20;

const char _LinesTip[] = "Old-style, alpha blending-based line anti-aliasing.\n"
                         "Used on older GPUs that don't support SSAA or MSAA.";
const char _PolygonsTip[] = "Old-style, alpha blending-based polygon anti-aliasing.\n"
                            "Used on older GPUs that don't support SSAA or MSAA.";
const char _MSAATip[] =
    "Number of samples for multisampling antialiasing.\n"
    "This technique is faster than SSAA, as it does not require a larger framebuffer and an "
    "extra full-screen pass, but it's\n"
    "slightly lower quality, because only geometry contoours will be anti-aliased. Shaders will "
    "be only ran once per pixel.\n"
    "Accepted values range from 2 to 8, depending on GPU capabilities.";
const char _SSAATip[] =
    "Number of samples for supersampling antialiasing.\n"
    "This technique renders the scene at a higher resolution, then down-scales the resulting "
    "image with filtering.\n"
    "It is higher quality than MSAA (shaders and textures will be sampled at subpixels), but "
    "more expensive.\n"
    "Practical values are 4 or 9. On high-end GPUs, 16 may still produce good performance.";
const char _TxTip[] = "Number of samples for texture anti-aliasing (anisotropic filtering).";
const char _SubframesTip[] =
    "Render this many sub-frames and average them. Primarily used for motion blur.\n"
    "In the Photonmap-GI renderer, each sub-frame will have its own random photon map, so\n"
    "for example, using 10 sub-frames, yields the same quality as a single frame with 10 times "
    "as many photons.\n"
    "This allows for rendering high quality images when there's not enough memory to store a "
    "lot of photons.\n"
    "This may be slower than using a single frame, so keep this number as low as possible.";

bool _IsGPURenderer(const Y3dRenderer *renderer)
{
  // A subclass test, so renderers derived from the GPU class pass too; null gives false.
  return renderer && _Y_IsSubClass(renderer->Header.Class, &Y3dGPURenderer_class.Core);
}

// The panel's current renderer when it is a GPU renderer.
Y3dRenderer *_CurrentGPURenderer(void *panel)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  // A missing panel, set or current renderer all end as null, which the callbacks take as nothing
  // to do.
  Y3dRenderer *r = p && p->RendererSet ? p->RendererSet->Current : nullptr;
  return _IsGPURenderer(r) ? r : nullptr;
}

int32_t _ScaleValue(void *callData)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.I32 : 0;
}

uint16_t _Count(int32_t value)
{
  // Clamps before narrowing: 70000 becomes 65535, where a bare cast would wrap it to 4464, and -5
  // becomes 0.
  return (uint16_t)(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

// Stores the value through set in the current GPU renderer and applies the
// change to the panel's window (and, when asked, the other windows).
template <typename Set>
void _Apply(void *panel, Set set, uint32_t changes, Y3dRendererCopyFunc copy)
{
  // With no renderer, or one that is not a GPU renderer, nothing is stored and no window is told.
  // A result other than null also proves that panel is not null, which the use of p below relies
  // on.
  Y3dRenderer *r = _CurrentGPURenderer(panel);
  if (!r)
    return;
  set(r);
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  // Runs after the value is stored, so a copy function reading this renderer finds the new value.
  Y3dRenderer_ApplyChanges(p->Window, p->ApplyToAllWindows, changes,
                           Y3DRENDERCHANGE_RAY_SETTINGS, copy);
}

// Copies one field when the target is a GPU renderer.
template <typename Field> void _CopyField(Y3dRenderer *source, Y3dRenderer *target, Field field)
{
  // The field function returns a reference, so one function both reads the source and writes the
  // target. Just that field changes; the target's other settings stay its own.
  if (source && _IsGPURenderer(target))
    field(*target) = field(*source);
}

// The argument list is taken by value, so the shared settings can be appended without changing the
// caller's list.
XyWidget *_Toggle(XyWidget *parent, const char *name, uint8_t set, XyCallbackProc callback,
                  void *panel, std::vector<XyArg> args)
{
  args.insert(args.end(), {{XyN(ShadowThickness), 0},
                           {XyN(HighlightThickness), 0},
                           {XyN(Set), set ? 1u : 0u}});
  XyWidget *toggle = _NewWidget(name, XyToggleButton_class, parent, args);
  if (toggle)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, panel);
  return toggle;
}

XyWidget *_Scale(XyWidget *parent, const char *name, int32_t value, int32_t maximum,
                 int32_t minimum, int32_t digits, const char *tip, XyCallbackProc callback,
                 void *panel, bool scaleMaximum)
{
  // Signed values go through int64_t first, so a negative one keeps its sign when widened to the
  // 64-bit argument.
  std::vector<XyArg> args = {{XyN(ValueType), YRESTYPE_INT32},
                             {XyN(MarginSizeX), 2},
                             {XyN(TextFieldDigits), (uint64_t)digits},
                             {XyN(Minimum), (uint64_t)(int64_t)minimum},
                             {XyN(Maximum), (uint64_t)(int64_t)maximum},
                             {XyN(Value), (uint64_t)(int64_t)value},
                             {XyN(CreateScale), 0},
                             {XyN(ResizableY), 0},
                             {XyN(TipString8), _W(tip)}};
  // The sample scales pass true and get 16 here as well; Subframes, with a maximum of 1000000,
  // leaves ScaleMaximum at the widget's default.
  if (scaleMaximum)
    args.push_back({XyN(ScaleMaximum), (uint64_t)(int64_t)maximum});
  XyWidget *scale = _NewWidget(name, XyScaleWidget_class, parent, args);
  if (scale)
    XyAddCallback(scale, XyN(ValueChangedCallback), callback, panel);
  return scale;
}

// Destroy callback of the sub-panel's matrix, which owns the controls record from the moment this
// is registered.
void _FreeControls(XyWidget *, void *controls, void *)
{
  free(controls);
}

// The sub-panel after the last one already in the panel's anti-aliasing
// area (the label's parent), or at the area's start.
void _BuildAAPanel(Y3dpRendererSettingsPanel *p, Y3dRenderer *r)
{
  XyWidget *area = p->AntiAliasingLabelW ? p->AntiAliasingLabelW->Parent : p->ParentW;
  if (!area)
    return;
  XyWidget *after = p->AntiAliasingLabelW;
  // The last match wins, so sub-panels keep the order in which they were added; those under
  // another parent are ignored.
  for (int64_t i = 0; p->AAPanels && i < p->AAPanels_Count; i++)
    if (p->AAPanels[i].MatrixW && p->AAPanels[i].MatrixW->Parent == area)
      after = p->AAPanels[i].MatrixW;
  // Zeroed memory matters: a control that is not built stays null, and _RefreshAAPanel goes by
  // that.
  auto *c = (Y3dGPUAAControls *)calloc(1, sizeof(Y3dGPUAAControls));
  // Kept in a local first, because a failed realloc returns null while the old array is still
  // valid and still needed.
  auto *panels = (Y3dpRendererAAPanel *)realloc(
      p->AAPanels, (size_t)(p->AAPanels_Count + 1) * sizeof(Y3dpRendererAAPanel));
  if (!c || !panels) {
    free(c);
    // If the array grew but the record could not be allocated, the old block may already be gone,
    // so the new pointer must be stored. The count stays, and the extra slot is simply unused.
    if (panels)
      p->AAPanels = panels;
    return;
  }
  p->AAPanels = panels;
  // UserData0 takes the name as a pointer, not as text, so it must point to something that
  // outlives the widget, as the static array does.
  XyArg args[] = {{XyN(Orientation), 1},
                  {XyN(MarginSizeX), 0},
                  {XyN(SpacingX), 4},
                  {XyN(UserData0), _W(Y3dGPURenderer_AAPanelName)},
                  {XyN(RadioAlwaysOne), 1},
                  {XyN(ResizableX), 0},
                  {XyN(AlignmentX), 0},
                  {XyN(ResizableY), 0}};
  const uint32_t n = sizeof args / sizeof args[0];
  XyWidget *matrix = after ? XyWidget_NewInsertAfter("AAMatrixW", XyMatrixWidget_class, area,
                                                     after, args, n)
                           : XyWidget_NewInsert("AAMatrixW", XyMatrixWidget_class, area, 0,
                                                args, n);
  // No widget owns the record yet, so it is freed by hand. The array keeps its spare slot, and the
  // next build asks for the same size again.
  if (!matrix) {
    free(c);
    return;
  }
  XyAddCallback(matrix, XyN(DestroyCallback), _FreeControls, c);
  // The count goes up together with the filled entry, so a loop over the array does not meet an
  // empty one.
  p->AAPanels[p->AAPanels_Count++] = {matrix, c};

  const uint32_t caps = Yp_GPUInfo.CapsA;
  const bool fbo = caps & YPGPU_A_FRAMEBUFFER_OBJECT, msaa = caps & YPGPU_A_MULTISAMPLE;
  // The blending toggles appear when the GPU has neither capability. With framebuffer objects
  // alone the result is SSAA, Tx and Subframes; with neither it is Lines, Polygons, Tx and
  // Subframes.
  if (!fbo && !msaa) {
    const std::vector<XyArg> extra = {{XyN(MarginSizeX), 0}, {XyN(ResizableY), 0}};
    std::vector<XyArg> lines = extra, polygons = extra;
    lines.push_back({XyN(TipString8), _W(_LinesTip)});
    polygons.push_back({XyN(TipString8), _W(_PolygonsTip)});
    c->LinesW = _Toggle(matrix, "Lines", r->GPUAA.LineAA, _CB_AntiAliasingOldGLLine, p, lines);
    c->PolygonsW =
        _Toggle(matrix, "Polygons", r->GPUAA.PolyAA, _CB_AntiAliasingOldGLPoly, p, polygons);
  }
  if (msaa)
    c->MSAAW = _Scale(matrix, "MSAA", r->GPUAA.MSAA, 16, 1, 2, _MSAATip,
                      _CB_AntiAliasing_MSAA_NSubPixels, p, true);
  if (fbo)
    c->SSAAW = _Scale(matrix, "SSAA", r->GPUAA.SSAA, 16, 1, 2, _SSAATip,
                      _CB_AntiAliasing_SSAA_NSubPixels, p, true);
  // The minimum is 0 here, whereas the other three scales start at 1.
  c->TxW = _Scale(matrix, "Tx", r->TextureAnisoSamples, 16, 0, 2, _TxTip,
                  _Y3dDCB_AntiAliasing_NAnisotropicTextureSamples, p, true);
  c->SubframesW = _Scale(matrix, "Subframes", r->SubFrames, 1000000, 1, 4, _SubframesTip,
                         _Y3dDCB_NumOfSubFrames, p, false);
  std::vector<XyWidget *> ring;
  // Scales that were not built are left out, so the ring holds no null and still runs in the order
  // MSAA, SSAA, Tx, Subframes.
  for (XyWidget *scale : {c->MSAAW, c->SSAAW, c->TxW, c->SubframesW})
    if (scale)
      ring.push_back(scale);
  XyTraversal_SetRing(ring.data(), (uint32_t)ring.size());
}

// Null fields are normal here: which controls exist was decided by the GPU's capabilities when the
// sub-panel was built.
void _RefreshAAPanel(const Y3dGPUAAControls *c, const Y3dRenderer *r)
{
  if (c->LinesW)
    XyToggleButton_SetState(c->LinesW, r->GPUAA.LineAA ? 1 : 0, 0);
  if (c->PolygonsW)
    XyToggleButton_SetState(c->PolygonsW, r->GPUAA.PolyAA ? 1 : 0, 0);
  if (c->MSAAW)
    XyScale_SetValue(c->MSAAW, r->GPUAA.MSAA, 0);
  if (c->SSAAW)
    XyScale_SetValue(c->SSAAW, r->GPUAA.SSAA, 0);
}

// A class's first showing builds the sub-panel (or shows the one another
// GL class built, set from this renderer); later ones refresh it.
void _ClassAAPanel(Y3dRenderer *renderer, void *panel, bool first)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  // Must be asked before the build, since afterwards the lookup could no longer tell a new
  // sub-panel from an older one. The first GL class finds none and just builds, with its values
  // already in place. A second class finds it, so the build only switches to it and the refresh
  // then loads that renderer's values.
  const bool existed = Y3dRendererSettingsPanel_GetAAPanel(p, Y3dGPURenderer_AAPanelName);
  if (first)
    Y3dGPURenderer_AntiAliasing_GUI(p, nullptr, renderer, _BUILD);
  if (!first || existed)
    Y3dGPURenderer_AntiAliasing_GUI(p, nullptr, renderer, _REFRESH);
}

} // namespace

// The second parameter is ignored, and a mode other than 1 or 2 does nothing.
void Y3dGPURenderer_AntiAliasing_GUI(Y3dpRendererSettingsPanel *panel, void *, Y3dRenderer *renderer,
                                     int32_t mode)
{
  if (!panel || !renderer)
    return;
  if (mode == _BUILD) {
    // Building again is harmless to the panel list: an existing sub-panel is reused, not added a
    // second time.
    if (!Y3dRendererSettingsPanel_GetAAPanel(panel, Y3dGPURenderer_AAPanelName))
      _BuildAAPanel(panel, renderer);
    Y3dRendererSettingsPanel_SwitchAAMatrix(panel, Y3dGPURenderer_AAPanelName);
  } else if (mode == _REFRESH) {
    // A refresh does not build; without the sub-panel it leaves the display as it is.
    Y3dpRendererAAPanel *aa = Y3dRendererSettingsPanel_GetAAPanel(panel, Y3dGPURenderer_AAPanelName);
    if (!aa)
      return;
    Y3dRendererSettingsPanel_SwitchAAMatrix(panel, Y3dGPURenderer_AAPanelName);
    if (aa->Controls)
      _RefreshAAPanel((const Y3dGPUAAControls *)aa->Controls, renderer);
  }
}

void _Y3dOpenGLRenderer_GUI(Y3dRenderer *renderer, void *panel, XyFolder *folder, int32_t mode)
{
  if (mode != _REFRESH || !renderer || !panel || !folder)
    return;
  // GUIData doubles as the sign that this folder has been shown before.
  const bool first = !folder->GUIData;
  // The other GL classes keep only a marker: their sub-panel exists.
  if (first && !(folder->GUIData = calloc(1, 1)))
    return;
  _ClassAAPanel(renderer, panel, first);
}

void _Y3dGLSolid_GUI(Y3dRenderer *renderer, void *panel, XyFolder *folder, int32_t mode)
{
  if (mode != _REFRESH || !renderer || !panel || !folder)
    return;
  auto *gui = (Y3dGLSolidGUI *)folder->GUIData;
  const bool first = !gui;
  if (first) {
    // On failure GUIData stays null, so the next refresh counts as the first again and retries.
    if (!(gui = (Y3dGLSolidGUI *)calloc(1, sizeof *gui)))
      return;
    folder->GUIData = gui;
    // The toggle is created with the renderer's current state, so the first pass needs no separate
    // refresh. A null result is kept and is not retried, since GUIData is set by then.
    gui->TransparencyW = _Toggle(folder->Drawer.WorkWidget, "Transparency", renderer->Transparency,
                                 _CB_Transparency, panel,
                                 {{XyN(SpacingLeft), (uint64_t)(int64_t)XyDrawer_LeftIndent}});
  } else if (gui->TransparencyW) {
    XyToggleButton_SetState(gui->TransparencyW, renderer->Transparency ? 1 : 0, 0);
  }
  _ClassAAPanel(renderer, panel, first);
}

void _Y3dGLShadedSolid_GUI(Y3dRenderer *renderer, void *panel, XyFolder *folder, int32_t mode)
{
  if (mode != _REFRESH || !renderer || !panel || !folder)
    return;
  auto *gui = (Y3dGLShadedSolidGUI *)folder->GUIData;
  const bool first = !gui;
  if (first) {
    if (!(gui = (Y3dGLShadedSolidGUI *)calloc(1, sizeof *gui)))
      return;
    folder->GUIData = gui;
    // The matrix carries the left indent once for both toggles, which is why they are created with
    // no arguments of their own.
    XyWidget *matrix = _NewWidget("", XyMatrixWidget_class, folder->Drawer.WorkWidget,
                                  {{XyN(SpacingLeft), (uint64_t)(int64_t)XyDrawer_LeftIndent},
                                   {XyN(MarginSizeX), 0},
                                   {XyN(MarginSizeY), 0},
                                   {XyN(Orientation), 1},
                                   {XyN(SpacingX), 8},
                                   {XyN(ResizableX), 0},
                                   {XyN(AlignmentX), 0},
                                   {XyN(ResizableY), 0}});
    gui->ShadowsW = _Toggle(matrix, "Shadows", renderer->Shadows, _CB_Shadows, panel, {});
    gui->TransparencyW =
        _Toggle(matrix, "Transparency", renderer->Transparency, _CB_Transparency, panel, {});
  } else {
    // Later showings load the current renderer's values, which may differ from those the toggles
    // were built with.
    if (gui->ShadowsW)
      XyToggleButton_SetState(gui->ShadowsW, renderer->Shadows ? 1 : 0, 0);
    if (gui->TransparencyW)
      XyToggleButton_SetState(gui->TransparencyW, renderer->Transparency ? 1 : 0, 0);
  }
  _ClassAAPanel(renderer, panel, first);
}

void _CB_AntiAliasingOldGLLine(XyWidget *, void *panel, void *callData)
{
  // The lambda captures callData by reference, which holds because _Apply calls it before
  // returning and does not keep it.
  _Apply(panel, [&](Y3dRenderer *r) { r->GPUAA.LineAA = _StateOf(callData); }, _AAChanges,
         YFieldCopyCallback_AntiAliasingLineAA);
}

void _CB_AntiAliasingOldGLPoly(XyWidget *, void *panel, void *callData)
{
  _Apply(panel, [&](Y3dRenderer *r) { r->GPUAA.PolyAA = _StateOf(callData); }, _AAChanges,
         YFieldCopyCallback_AntiAliasingPolygonAA);
}

void _CB_AntiAliasing_MSAA_NSubPixels(XyWidget *, void *panel, void *callData)
{
  // The scale offers 1 to 16, but the value still passes the clamp; null callback data ends up as
  // 0.
  _Apply(panel, [&](Y3dRenderer *r) { r->GPUAA.MSAA = _Count(_ScaleValue(callData)); },
         _AAChanges, YFieldCopyCallback_AntiAliasing_MSAA);
}

void _CB_AntiAliasing_SSAA_NSubPixels(XyWidget *, void *panel, void *callData)
{
  _Apply(panel, [&](Y3dRenderer *r) { r->GPUAA.SSAA = _Count(_ScaleValue(callData)); },
         _AAChanges, YFieldCopyCallback_AntiAliasing_SSAA);
}

// Shared by the plain and the shaded solid folders; it acts on the panel's current renderer, not
// on the one the toggle was built for.
void _CB_Transparency(XyWidget *, void *panel, void *callData)
{
  _Apply(panel, [&](Y3dRenderer *r) { r->Transparency = _StateOf(callData); },
         _TransparencyChanges, YFieldCopyCallback_TransparencyOn);
}

void _CB_Shadows(XyWidget *, void *panel, void *callData)
{
  _Apply(panel, [&](Y3dRenderer *r) { r->Shadows = _StateOf(callData); }, _ShadowChanges,
         YFieldCopyCallback_ShadowsOn);
}

void YFieldCopyCallback_AntiAliasingLineAA(Y3dRenderer *source, Y3dRenderer *target)
{
  // The return type is spelled out because a lambda would otherwise return a copy, which cannot be
  // assigned to.
  _CopyField(source, target, [](Y3dRenderer &r) -> uint8_t & { return r.GPUAA.LineAA; });
}

void YFieldCopyCallback_AntiAliasingPolygonAA(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyField(source, target, [](Y3dRenderer &r) -> uint8_t & { return r.GPUAA.PolyAA; });
}

void YFieldCopyCallback_AntiAliasing_MSAA(Y3dRenderer *source, Y3dRenderer *target)
{
  // The reference type has to match the field exactly, 16 bits here and 8 for the on/off fields,
  // or it would not bind to it.
  _CopyField(source, target, [](Y3dRenderer &r) -> uint16_t & { return r.GPUAA.MSAA; });
}

void YFieldCopyCallback_AntiAliasing_SSAA(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyField(source, target, [](Y3dRenderer &r) -> uint16_t & { return r.GPUAA.SSAA; });
}

void YFieldCopyCallback_TransparencyOn(Y3dRenderer *source, Y3dRenderer *target)
{
  _CopyField(source, target, [](Y3dRenderer &r) -> uint8_t & { return r.Transparency; });
}

void YFieldCopyCallback_ShadowsOn(Y3dRenderer *source, Y3dRenderer *target)
{
  // As with the other copies, a null source or a target that is not a GPU renderer leaves the
  // target unchanged.
  _CopyField(source, target, [](Y3dRenderer &r) -> uint8_t & { return r.Shadows; });
}
