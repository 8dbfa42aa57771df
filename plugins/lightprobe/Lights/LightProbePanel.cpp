// The light-probe folder of the node editor: the exposure of its swatches,
// the input image with its file field and optics, and the drawers of the
// SH encoding, the SG fit and the preconvolved cube maps. Every control
// writes one field of the component and, where the field feeds the
// computation, recomputes and redraws the swatch it changed.
#include "LightProbePanel.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "xy/Color.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Scale.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "xy/Traversal.h"
#include "y3d/Camera.h"
#include "y3d/Node.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "yapp/FileDialogs.h"
#include "yapp/NodePanel.h"
#include "yapp/Panel.h"
#include "../../../app/shell/WidgetArgs.h"

namespace {

// The panels built and not freed yet.
std::vector<LightProbePanel *> _LivePanels;

// Takes the panel out of the live list, after which every liveness test on its address fails. An
// address that is not in the list leaves it unchanged.
void _Forget(LightProbePanel *panel)
{
  _LivePanels.erase(std::remove(_LivePanels.begin(), _LivePanels.end(), panel),
                    _LivePanels.end());
}

// Prefers the value carried by the callback and asks the widget only when there is no call data.
// The cast holds only for scale callbacks, so use this for scales alone.
float _Float(void *callData, XyWidget *widget)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.F32
                  : XyScale_GetValue_f32(widget);
}

int32_t _Int(void *callData, XyWidget *widget)
{
  return callData ? ((const XyScaleCallbackData *)callData)->Value.I32 : XyScale_GetValue(widget);
}

// ---- The callbacks ----

// Runs the change on the probe the panel shows, when it shows one.
template <typename Change> void _OnProbe(void *nodePanel, Change change)
{
  // The target is looked up again on each call. Callbacks are registered with the node panel, not
  // with a component, so a control acts on the node shown now even when the panel was built for
  // another one.
  const LightProbeTarget t = _LightProbe_TargetOf(nodePanel);
  if (t.Component && t.Panel)
    change(t.Component, t.Panel);
}

// Recompute with flags, then redraw the swatch unless a computation runs.
void _Recompute(LightProbeInfo *lp, LightProbePanel *p, uint32_t flags, bool sg)
{
  // False means a computation is still running, so the reconstruction images are not drawn here.
  if (!_LightProbe_Run(lp, p, flags))
    return;
  if (sg)
    _LightProbePanel_Show(p, p->SGSwatch, lp->SG.SGReconImage);
  else
    _LightProbePanel_Show(p, p->SHSwatch, lp->SH.SHReconImage);
}

void _DCB_LightProbeViewGain(XyWidget *w, void *np, void *cd)
{
  const float gain = _Float(cd, w);
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *p) {
    // One scale stands for all channels, so each gets the same gain. _TonemapComponent and the
    // panel read back only Gain[0], which is enough as long as they stay equal.
    for (float &g : lp->Exposure.Gain)
      g = gain;
    _TonemapChange(lp, p);
  });
}

void _DCB_LightProbeViewGamma(XyWidget *w, void *np, void *cd)
{
  const float gamma = _Float(cd, w);
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *p) {
    lp->Exposure.Gamma = gamma;
    // The reciprocal is kept because the tone mapper raises to 1/gamma for each value: gamma 2
    // stores 0.5. Both fields must change together. The scale's minimum of 0.01 keeps the divisor
    // above zero and the result at most 100.
    lp->Exposure.InvGamma = 1.0f / gamma;
    _TonemapChange(lp, p);
  });
}

void _DCB_LightProbeViewAdaptiveExposure(XyWidget *, void *np, void *cd)
{
  const uint8_t on = _StateOf(cd);
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *p) {
    lp->Exposure.AdaptiveExposure = on;
    _TonemapChange(lp, p);
  });
}

// Only a toggle that became set and names another class changes the
// optics, so switching the pair computes once.
void _SetOptics(void *np, void *cd, YClass *optics)
{
  // Going from Spherical to UpDnFisheye, the toggle that became unset stops here and the one that
  // became set goes on.
  if (!_StateOf(cd))
    return;
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *p) {
    // Selecting the class that is already in use costs no computation.
    if (lp->IBLOptics == optics)
      return;
    lp->IBLOptics = optics;
    _Recompute(lp, p, LIGHTPROBE_COMPUTE_SH | LIGHTPROBE_COMPUTE_SG | 4, false);
  });
}

void _DCB_LightOpticsSpherical(XyWidget *, void *np, void *cd)
{
  _SetOptics(np, cd, &Y3dOpticsSpherical_class);
}

void _DCB_LightOpticsTopDownFisheye(XyWidget *, void *np, void *cd)
{
  _SetOptics(np, cd, &Y3dOpticsTopDownFisheye_class);
}

// Switching a half on prepares its input and encodes it; the input images
// are replaced, so a running computation of the probe finishes first.
void _Activate(LightProbeInfo *lp, LightProbePanel *p, bool sg)
{
  // This may run long after the toggle was pressed, so everything is tested again: the panel may
  // have been freed, the half switched off or the image removed meanwhile. The panel comes first,
  // before the component is read.
  if (!_LightProbePanel_IsLive(p) || !(sg ? lp->SG.Active : lp->SH.Active) || !lp->IBLImage)
    return;
  if (sg)
    _SG_Update(lp, &lp->SG);
  else
    _SH_Update(lp, &lp->SH, p);
  // Computes at the size the SH swatch is displayed at, for either half. _LightProbe_Run would use
  // the fixed sample size instead.
  int64_t width, height;
  _LightProbePanel_ShownSize(p, &width, &height);
  // The input must have been prepared by the update above, and only the half that was switched on
  // is encoded.
  _LightProbe_Compute(lp, p, width, height, sg ? LIGHTPROBE_COMPUTE_SG : LIGHTPROBE_COMPUTE_SH);
  if (sg)
    _LightProbePanel_Show(p, p->SGSwatch, lp->SG.SGReconImage);
  else
    _LightProbePanel_Show(p, p->SHSwatch, lp->SH.SHReconImage);
}
// These two give _Activate the plain signature that _LightProbe_WhenIdle takes, with the half
// fixed in the function since there is no argument to carry it.
void _ActivateSH(LightProbeInfo *lp, void *p) { _Activate(lp, (LightProbePanel *)p, false); }
void _ActivateSG(LightProbeInfo *lp, void *p) { _Activate(lp, (LightProbePanel *)p, true); }

// Shared by the header toggles of the SH and SG drawers. The flag is stored at once, while the
// work that follows from it may be put off.
void _SetActive(void *np, void *cd, bool sg)
{
  const uint8_t on = _StateOf(cd);
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *p) {
    (sg ? lp->SG.Active : lp->SH.Active) = on;
    // Switching off computes nothing, and without an input image there is nothing to encode yet.
    // The flag is already stored in both cases, and _Activate reads it again when its turn comes.
    if (on && lp->IBLImage)
      _LightProbe_WhenIdle(lp, sg ? _ActivateSG : _ActivateSH, p);
  });
}
void _DCB_SHActive(XyWidget *, void *np, void *cd) { _SetActive(np, cd, false); }
void _DCBSG_Active(XyWidget *, void *np, void *cd) { _SetActive(np, cd, true); }

// More bands are encoded from the same input, so only the SH half is computed again and the lobes
// of the SG half stay.
void _DCB_SHLightNBands(XyWidget *w, void *np, void *cd)
{
  const int32_t bands = _Int(cd, w);
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *p) {
    lp->SH.Bands = bands;
    _Recompute(lp, p, LIGHTPROBE_COMPUTE_SH, false);
  });
}

// A field of the SG half set, then the lobes fitted again.
template <typename T, typename V> void _SetSG(void *np, T LightProbeSG::*field, V value)
{
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *p) {
    // The cast narrows or widens to the field's own type, so one function serves float, integer
    // and flag fields. The value must already lie in the field's range; here the limits of the
    // scales see to that.
    lp->SG.*field = (T)value;
    _Recompute(lp, p, LIGHTPROBE_COMPUTE_SG, true);
  });
}

// A mode toggle sets its mode only when it became set; the lobes are
// fitted again either way.
void _SetMode(void *np, void *cd, uint16_t mode)
{
  // The state is read before the probe is looked up, and the mode is left alone when the toggle
  // became unset, so the toggle being left cannot overwrite the mode of the one being chosen.
  const bool set = _StateOf(cd);
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *p) {
    if (set)
      lp->SG.GenerationMode = mode;
    _Recompute(lp, p, LIGHTPROBE_COMPUTE_SG, true);
  });
}

void _DCBSG_Direct(XyWidget *, void *np, void *cd) { _SetMode(np, cd, LIGHTPROBE_SG_REGULAR); }
void _DCBSG_Adaptive(XyWidget *, void *np, void *cd) { _SetMode(np, cd, LIGHTPROBE_SG_ADAPTIVE); }
void _DCBSG_AdaptiveRandom(XyWidget *, void *np, void *cd)
{
  _SetMode(np, cd, LIGHTPROBE_SG_RANDOM);
}
// A scale's value set in its field of the SG half.
template <auto field> void _DCBSG_Float(XyWidget *w, void *np, void *cd)
{
  // With the field as a template argument, each instance is an ordinary function that can be
  // registered as a callback, and one body serves all float scales of the SG half.
  _SetSG(np, field, _Float(cd, w));
}
template <auto field> void _DCBSG_Int(XyWidget *w, void *np, void *cd)
{
  // The 32-bit scale value is widened first; _SetSG then converts it to the type of the field.
  _SetSG(np, field, (int64_t)_Int(cd, w));
}
void _DCBSG_InteractiveMerge(XyWidget *, void *np, void *cd)
{
  _SetSG(np, &LightProbeSG::InteractiveMerge, _StateOf(cd));
}

// The cube-map settings are kept; nothing computes them.
void _DCB_PCCMActive(XyWidget *, void *np, void *cd)
{
  // Stores the flag without a recompute or a redraw, as the two level callbacks below do with
  // their numbers.
  const uint8_t on = _StateOf(cd);
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *) { lp->PCCMActive = on; });
}
void _DCB_PCCMNLevels(XyWidget *w, void *np, void *cd)
{
  const int32_t levels = _Int(cd, w);
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *) { lp->PCCMNLevels = levels; });
}
void _DCB_PCCMLevel(XyWidget *w, void *np, void *cd)
{
  const int32_t level = _Int(cd, w);
  _OnProbe(np, [&](LightProbeInfo *lp, LightProbePanel *) { lp->PCCMLevel = level; });
}
void _DCB_PCCMLoad(XyWidget *, void *, void *) { YDiagImplementMe(); }

// The save buttons: what OK writes, and the dialog.
void _Save(void *np, int32_t mode, const char *title)
{
  // The mode is left in the panel before the dialog opens, because the dialog's callback is handed
  // the node panel and not the mode. Opening another save dialog overwrites it.
  _OnProbe(np, [&](LightProbeInfo *, LightProbePanel *p) {
    p->SaveMode = mode;
    Yp_SaveImageAs(nullptr, title, Y3dp_TopShellW, nullptr, _CB_SaveIBL, np);
  });
}
void _DCB_SHLightSave(XyWidget *, void *np, void *)
{
  _Save(np, LIGHTPROBE_SAVE_SH, "Save SH Image");
}
void _DCBSG_LightSave(XyWidget *, void *np, void *)
{
  _Save(np, LIGHTPROBE_SAVE_SG, "Save SG Image");
}
void _DCB_PCCMLightSave(XyWidget *, void *np, void *)
{
  _Save(np, LIGHTPROBE_SAVE_PCCM, "Save preconvolved cubemaps");
}

// ---- Building ----

XyWidget *_Matrix(const char *name, XyWidget *parent, std::vector<XyArg> args,
                  bool managed = true)
{
  // Pass managed as false for the body of a drawer that starts closed; the input drawer starts
  // open and keeps the default.
  return _NewWidget(name, XyMatrixWidget_class, parent, std::move(args), managed);
}

XyWidget *_FloatScale(XyWidget *parent, const char *name, int32_t digits, int32_t decimals,
                      float value, float minimum, float maximum, float scaleMinimum,
                      float scaleMaximum, XyCallbackProc callback, void *np)
{
  // The argument count in the creation call must match this array.
  XyArg args[] = {{XyN(TextFieldDigits), (uint64_t)digits},
                  {XyN(DecimalPoints), (uint64_t)decimals},
                  {XyN(ResizableY), 0}};
  XyWidget *scale = XyScale_ManagedNew_f32(parent, name, args, 3);
  if (!scale)
    return nullptr;
  // Two ranges are given, one for the value and one for the scale. Gain, for example, has 0 to
  // 1000 for the value but 0 to 2 for the scale, which leaves fine steps where they are needed.
  XyScale_SetValueAndRanges_f32(scale, value, minimum, maximum, scaleMinimum, scaleMaximum, 0);
  // The callback is added after the starting value is set, so building the panel cannot start a
  // computation through it.
  XyAddCallback(scale, XyN(ValueChangedCallback), callback, np);
  return scale;
}

XyWidget *_IntScale(XyWidget *parent, const char *name, int32_t digits, int32_t spacingLeft,
                    const char *tip, int32_t value, int32_t minimum, int32_t maximum,
                    XyCallbackProc callback, void *np)
{
  std::vector<XyArg> args = {{XyN(TextFieldDigits), (uint64_t)digits}, {XyN(ResizableY), 0}};
  // A zero spacing or a null tip is left out of the list rather than set, so the widget keeps its
  // own default. The count passed below is taken from the vector for that reason.
  if (spacingLeft)
    args.push_back({XyN(SpacingLeft), (uint64_t)spacingLeft});
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  XyWidget *scale = XyScale_New_i32(parent, name, args.data(), (uint32_t)args.size());
  if (!scale)
    return nullptr;
  // Integer scales use one range for both the value and the scale, unlike the float ones.
  XyScale_SetValueAndRanges(scale, value, minimum, maximum, minimum, maximum, 0);
  XyAddCallback(scale, XyN(ValueChangedCallback), callback, np);
  return scale;
}

// The starting state goes in as a creation argument, so it needs no separate call afterwards. A
// null tip and a zero spacing are left out.
XyWidget *_Toggle(XyWidget *parent, const char *name, bool set, const char *tip,
                  int32_t spacingLeft, XyCallbackProc callback, void *np)
{
  std::vector<XyArg> args = {{XyN(HighlightThickness), 0}, {XyN(Set), set ? 1u : 0u},
                             {XyN(ResizableY), 0}};
  if (tip)
    args.push_back({XyN(TipString8), _W(tip)});
  if (spacingLeft)
    args.push_back({XyN(SpacingLeft), (uint64_t)spacingLeft});
  return _NewToggle(parent, name, std::move(args), callback, np);
}

// Makes a flat button that shows one image at rest and another while active. The icon size is
// passed by address. A failed creation returns null and adds no callback.
XyWidget *_IconButton(XyWidget *parent, const char *name, YpImage *image, YpImage *active,
                      const char *tip, XyCallbackProc callback, void *np)
{
  XyWidget *button = _NewWidget(name, XyPushButton_class, parent,
                                {{XyN(LabelType), XYLABEL_IMAGE},
                                 {XyN(ImageSizeYPtr), _W(&Xy_IconSize)},
                                 {XyN(LabelImage), _W(image)},
                                 {XyN(ActiveImage), _W(active)},
                                 {XyN(ShadowThickness), 0},
                                 {XyN(MarginSizeY), 0},
                                 {XyN(ResizableX), 0},
                                 {XyN(ResizableY), 0},
                                 {XyN(TipString8), _W(tip)}});
  if (button)
    XyAddCallback(button, XyN(ActivateCallback), callback, np);
  return button;
}

void _Spacing(XyWidget *w, int32_t x, int32_t left, int32_t right)
{
  // Drawer headers are passed in unchecked and may be null, so that case is accepted here.
  if (!w)
    return;
  XyArg args[] = {{XyN(SpacingX), (uint64_t)x},
                  {XyN(SpacingLeft), (uint64_t)left},
                  {XyN(SpacingRight), (uint64_t)right}};
  Xy_SetValues(w, args, 3);
}

// A swatch of the sample size over the background colour.
XyImageSwatch *_Swatch(const char *name, XyWidget *parent, LightProbePanel *p, YpImage *image,
                       int64_t height)
{
  // All swatches get the address of the panel's one tone mapper, so the panel must stay at its
  // address while they exist, and one update of the mapper serves them all. The typed null ends
  // the variable argument list and must stay last.
  return XyImageSwatch_New(name, parent, _ImageSampleSizeX, height, XyN(BackgroundColor),
                           &Xy_BackgroundRGBAiColor, XyN(BackgroundColorPtr),
                           &Xy_BackgroundRGBAiColor, XyN(Image), image, XyN(ToneMapper),
                           &p->ToneMapper, (const char *)nullptr);
}

// A drawer with a header row of its own: separator, the header toggle set
// from active with the callback, closed at start.
XyWidget *_Drawer(XyWidget *area, XyDrawer *drawer, const char *title, uint8_t active,
                  XyCallbackProc callback, void *np)
{
  // The toggle starts set only for an active half, so the header agrees with the component from
  // the start.
  const int32_t flags = XYDRAWER_SEPARATOR | XYDRAWER_BUTTON_MATRIX | XYDRAWER_TOGGLE |
                        (active ? XYDRAWER_TOGGLE_SET : 0);
  XyWidget *container = XyDrawer_NewVa(area, drawer, title, 0, flags, (const char *)nullptr);
  _Spacing(drawer->HeaderParent, 0, 4, 4);
  // The toggle exists only if the drawer made one. Its callback receives the node panel like every
  // other control.
  if (drawer->ActiveToggle)
    XyAddCallback(drawer->ActiveToggle, XyN(ActivateCallback), callback, np);
  return container;
}

void _BuildExposure(XyWidget *area, LightProbePanel *p, LightProbeInfo *lp, void *np)
{
  XyWidget *row = _Matrix("OpticsClassMatrixW", area,
                          {{XyN(Orientation), 1},
                           {XyN(SpacingLeft), 4},
                           {XyN(SpacingRight), 6},
                           {XyN(SpacingTop), 2},
                           {XyN(SpacingX), 4},
                           {XyN(ResizableY), 0}});
  // Gain[0] stands for all channels, since the callback writes them alike.
  p->GainW = _FloatScale(row, "Gain", 4, 2, lp->Exposure.Gain[0], 0, 1000, 0, 2,
                         _DCB_LightProbeViewGain, np);
  // The minimum of 0.01 must stay above zero, because the callback divides by this value.
  p->GammaW = _FloatScale(row, "Gamma", 3, 2, lp->Exposure.Gamma, 0.01f, 100, 0.01f, 3,
                          _DCB_LightProbeViewGamma, np);
  p->AdaptiveExposureW = _Toggle(row, "Adaptive", lp->Exposure.AdaptiveExposure,
                                 "Adaptive exposure.", 0, _DCB_LightProbeViewAdaptiveExposure,
                                 np);
}

void _BuildInput(XyWidget *area, LightProbePanel *p, LightProbeInfo *lp, void *np)
{
  // Unlike the other drawers, this one starts open and has no header toggle, since the input has
  // no active flag.
  XyWidget *container =
      XyDrawer_NewVa(area, &p->InputDrawer, "Input image", 0,
                     XYDRAWER_SEPARATOR | XYDRAWER_OPEN | XYDRAWER_BUTTON_MATRIX,
                     (const char *)nullptr);
  // Without a header row the controls go into the container itself, so the file field is still
  // created. The other drawers fall back in the same way.
  XyWidget *header = p->InputDrawer.HeaderParent ? p->InputDrawer.HeaderParent : container;
  _Spacing(p->InputDrawer.HeaderParent, 0, 4, 4);
  XyFileSelectionPanel_New(&p->FilePanel, nullptr, header, Y3dp_TopShellW,
                           XYFSPANEL_OWN_ROW | XYFSPANEL_FILE_FIELD | XYFSPANEL_MULTIPLE, 0, 0, 0,
                           _DCB_IBLLoadFileSelectionPanel, np);
  XyFileSelectionPanel_Update(&p->FilePanel, lp->IBLFile);
  if (p->FilePanel.fileField) {
    XyArg left = {XyN(SpacingLeft), 0};
    Xy_SetValues(p->FilePanel.fileField, &left, 1);
  }
  XyWidget *body = _Matrix("InputImageDrawer", container,
                           {{XyN(ShadowThickness), 0}, {XyN(SpacingTop), 4}, {XyN(SpacingX), 4}});
  // The drawer is told which widget is its body; the builders of the other drawers do this too.
  p->InputDrawer.WorkWidget = body;
  // Radio behaviour keeps the two optics toggles exclusive. That is what lets _SetOptics ignore
  // the one that became unset.
  XyWidget *optics = _Matrix("OpticsClassMatrixW", body,
                             {{XyN(Orientation), 1},
                              {XyN(SpacingLeft), 4},
                              {XyN(SpacingX), 10},
                              {XyN(RadioBehavior), 1},
                              {XyN(ResizableY), 0}});
  // Both toggles compare the stored class by address. If the component uses some other optics
  // class, neither is set.
  p->SphericalW = _Toggle(optics, "Spherical", lp->IBLOptics == &Y3dOpticsSpherical_class,
                          nullptr, 0, _DCB_LightOpticsSpherical, np);
  p->FisheyeW = _Toggle(optics, "UpDnFisheye", lp->IBLOptics == &Y3dOpticsTopDownFisheye_class,
                        "Double fish-eye lens, one looking up, one down.", 0,
                        _DCB_LightOpticsTopDownFisheye, np);
  p->IBLSwatch = _Swatch("LightProbeIBLImageSwatchW", body, p, lp->IBLImage, _ImageSampleSizeY);
  // Either the swatch or its frame may be absent, and then the spacing is skipped.
  if (p->IBLSwatch && p->IBLSwatch->Frame) {
    XyArg spacing[] = {{XyN(SpacingLeft), 4}, {XyN(SpacingRight), 4}, {XyN(SpacingTop), 4}};
    Xy_SetValues(p->IBLSwatch->Frame, spacing, 3);
  }
}

const char _SHSaveTip[] = "Save SH coefficients to an ASCII file. Use a '.shrgb' extension.\nOr "
                          "you can save the image below by using an extension such as '.exr'";
const char _SGSaveTip[] = "Save SG coefficients to an ASCII file. Use a '.sgrgb' extension.\nOr "
                          "you can save the image below by using an extension such as '.exr'";

void _BuildSH(XyWidget *area, LightProbePanel *p, LightProbeInfo *lp, void *np)
{
  XyWidget *container =
      _Drawer(area, &p->SHDrawer, "Spherical harmonics", lp->SH.Active, _DCB_SHActive, np);
  XyWidget *header = p->SHDrawer.HeaderParent ? p->SHDrawer.HeaderParent : container;
  // The limits of 1 and 85 are the only check on the band count in this panel: the callback stores
  // what the scale delivers.
  p->BandsW =
      _IntScale(header, "Bands", 3, 12, nullptr, lp->SH.Bands, 1, 85, _DCB_SHLightNBands, np);
  _IconButton(header, "Save", _Image_FolderSave, _Image_FolderSaveOpen, _SHSaveTip,
              _DCB_SHLightSave, np);
  // The body is unmanaged because the drawer starts closed.
  XyWidget *body = _Matrix("SHDrawer", container, {{XyN(ShadowThickness), 0}}, false);
  p->SHDrawer.WorkWidget = body;
  p->SHSwatch =
      _Swatch("LightProbeSHImageSwatchW", body, p, lp->SH.SHReconImage, _ImageSampleSizeY);
}

void _BuildSG(XyWidget *area, LightProbePanel *p, LightProbeInfo *lp, void *np)
{
  LightProbeSG &sg = lp->SG;
  XyWidget *container =
      _Drawer(area, &p->SGDrawer, "Spherical gaussians", sg.Active, _DCBSG_Active, np);
  XyWidget *header = p->SGDrawer.HeaderParent ? p->SGDrawer.HeaderParent : container;
  // The three mode toggles form a radio group, and each compares itself with the one stored mode,
  // so at most one starts set.
  XyWidget *modes = _Matrix("SGModesMatrixW", header,
                            {{XyN(Orientation), 1},
                             {XyN(SpacingLeft), 4},
                             {XyN(SpacingRight), 4},
                             {XyN(RadioBehavior), 1},
                             {XyN(ResizableY), 0}});
  p->DirectW = _Toggle(modes, "R", sg.GenerationMode == LIGHTPROBE_SG_REGULAR,
                       "Regularly-spaced SG lobe generation", 8, _DCBSG_Direct, np);
  p->AdaptiveW = _Toggle(modes, "Ad", sg.GenerationMode == LIGHTPROBE_SG_ADAPTIVE,
                         "Adaptive SG lobe generation", 8, _DCBSG_Adaptive, np);
  p->AdaptiveRandomW = _Toggle(modes, "AdR", sg.GenerationMode == LIGHTPROBE_SG_RANDOM,
                               "Adaptive SG lobe generation with random sampling", 8,
                               _DCBSG_AdaptiveRandom, np);
  // The lobe count is narrowed to 32 bits for the scale. Its upper limit is Y3dSG_MaxNLobes, so
  // raising that constant also widens this scale.
  p->LobesW = _IntScale(header, "Lobes", 3, 12, nullptr, (int32_t)sg.NLobes, 1, Y3dSG_MaxNLobes,
                        _DCBSG_Int<&LightProbeSG::NLobes>, np);
  p->SharpnessW = _FloatScale(header, "Sharpness", 4, 1, sg.Sharpness, 1, 100000, 0, 100,
                              _DCBSG_Float<&LightProbeSG::Sharpness>, np);
  _IconButton(header, "Save", _Image_FolderSave, _Image_FolderSaveOpen, _SGSaveTip,
              _DCBSG_LightSave, np);
  XyWidget *body = _Matrix("SGDrawerW", container, {{XyN(ShadowThickness), 0}}, false);
  p->SGDrawer.WorkWidget = body;
  XyWidget *advanced = _Matrix("SGAdvancedMatrixW", body,
                               {{XyN(SpacingLeft), 4},
                                {XyN(SpacingRight), 4},
                                {XyN(SpacingTop), 6},
                                {XyN(SpacingX), 4},
                                {XyN(SpacingY), 2}});
  // Has its own lower limit of 100 lobes and shares the upper limit with the lobe scale above.
  p->StartingLobesW = _IntScale(advanced, "SLobes", 5, 0,
                                "Starting number of lobes for adaptive SG generation",
                                (int32_t)sg.StartingNLobes, 100, Y3dSG_MaxNLobes,
                                _DCBSG_Int<&LightProbeSG::StartingNLobes>, np);
  p->AmplitudeMinW = _FloatScale(advanced, "IMin", 4, 3, sg.AmplitudeMin, 0, 10, 0, 100,
                                 _DCBSG_Float<&LightProbeSG::AmplitudeMin>, np);
  p->AngleMaxW = _FloatScale(advanced, "AngleMax", 3, 1, sg.AngleMax, 0, 30, 0, 80,
                             _DCBSG_Float<&LightProbeSG::AngleMax>, np);
  p->AmplitudeRatioMinW =
      _FloatScale(advanced, "IRMin", 3, 2, sg.AmplitudeRatioMin, 0.1f, 0.99f, 0.1f, 0.99f,
                  _DCBSG_Float<&LightProbeSG::AmplitudeRatioMin>, np);
  p->MergeW = _Toggle(advanced, "I", sg.InteractiveMerge, "Interactive lobe merging", 0,
                      _DCBSG_InteractiveMerge, np);
  // Starts without an image. A later refresh, a new fit or _LightProbe_SwatchUpdate puts one in.
  p->SGSwatch = _Swatch("LightProbeSGImageSwatchW", body, p, nullptr, _ImageSampleSizeY);
}

void _BuildPCCM(XyWidget *area, LightProbePanel *p, LightProbeInfo *lp, void *np)
{
  XyWidget *container =
      _Drawer(area, &p->PCCMDrawer, "Preconvolved cubemaps", lp->PCCMActive, _DCB_PCCMActive, np);
  XyWidget *header = p->PCCMDrawer.HeaderParent ? p->PCCMDrawer.HeaderParent : container;
  p->LevelsW =
      _IntScale(header, "Levels", 3, 12, nullptr, lp->PCCMNLevels, 1, 6, _DCB_PCCMNLevels, np);
  p->LevelW = _IntScale(header, "Level", 3, 12, nullptr, lp->PCCMLevel, 1, 6, _DCB_PCCMLevel, np);
  _IconButton(header, "Load", _Image_Folder, _Image_FolderOpen,
              "Load preconvolved cubemap for this level.", _DCB_PCCMLoad, np);
  _IconButton(header, "Save", _Image_FolderSave, _Image_FolderSaveOpen,
              "Save preconvolved cubemaps. Use '.pccmrgb' extension", _DCB_PCCMLightSave, np);
  XyWidget *body = _Matrix("SHDrawer", container,
                           {{XyN(ShadowThickness), 0}, {XyN(SpacingBottom), 4}, {XyN(SpacingX), 4}},
                           false);
  p->PCCMDrawer.WorkWidget = body;
  // Two thirds of the width, multiplied before dividing so that less is lost to rounding: a width
  // of 200 gives 400 / 3 = 133, where dividing first would give 66 * 2 = 132.
  const int64_t height = 2 * (int64_t)_ImageSampleSizeX / 3;
  p->PCCMSwatches[0] = _Swatch("LightProbePCCM0ImageSwatchW", body, p, nullptr, height);
  p->PCCMSwatches[1] = _Swatch("LightProbePCCM1ImageSwatchW", body, p, nullptr, height);
}

LightProbePanel *_Build(XyFolder *folder, LightProbeInfo *lp, void *np)
{
  // Zeroed memory matters here: any widget that is not built stays null, and the refresh and
  // redraw functions test for that.
  auto *p = (LightProbePanel *)calloc(1, sizeof(LightProbePanel));
  if (!p)
    return nullptr;
  // The panel is hung on the folder and entered in the live list before any widget exists, because
  // _LightProbe_TargetOf accepts a panel only when both are done.
  folder->GUIData = p;
  _LivePanels.push_back(p);
  // The mapper is set up before the swatches, since each of them is given its address. The probe
  // is passed along as the context that _TonemapComponent reads the exposure from.
  YpToneMapper_Init(&p->ToneMapper);
  YpToneMapper_UpdateRGBA(&p->ToneMapper, nullptr, _TonemapComponent, _TonemapComponent,
                          _TonemapComponent, nullptr, lp, 0);
  XyWidget *area = folder->Drawer.WorkWidget;
  // Without a work area the panel is still returned and registered, only with no widgets in it.
  if (!area)
    return p;
  _BuildExposure(area, p, lp, np);
  _BuildInput(area, p, lp, np);
  _BuildSH(area, p, lp, np);
  _BuildSG(area, p, lp, np);
  _BuildPCCM(area, p, lp, np);
  // The order of this array is the order of keyboard traversal: SH first, then SG from its header
  // to the advanced row, then the cube maps.
  XyWidget *ring[9] = {p->BandsW,         p->LobesW,         p->SharpnessW,
                       p->StartingLobesW, p->AmplitudeMinW,  p->AngleMaxW,
                       p->AmplitudeRatioMinW, p->LevelsW,    p->LevelW};
  // The ring is set only when all nine scales exist, so no null widget gets into it. If one is
  // missing, no ring is set at all.
  if (std::all_of(ring, ring + 9, [](XyWidget *w) { return w != nullptr; }))
    XyTraversal_SetRing(ring, 9);
  return p;
}

// This and the two setters below skip a widget that was never built, so _Refresh can list all
// controls without testing each.
void _SetToggle(XyWidget *toggle, bool set)
{
  if (toggle)
    XyToggleButton_SetState(toggle, set, 0);
}

void _SetInt(XyWidget *scale, int32_t value)
{
  if (scale)
    XyScale_SetValue(scale, value, 0);
}

void _SetFloat(XyWidget *scale, float value)
{
  if (scale)
    XyScale_SetValue_f32(scale, value, 0);
}

// Shows the probe, which may be another than the panel showed before.
void _Refresh(LightProbePanel *p, LightProbeInfo *lp)
{
  XyFileSelectionPanel_Update(&p->FilePanel, lp->IBLFile);
  _SetToggle(p->SphericalW, lp->IBLOptics == &Y3dOpticsSpherical_class);
  _SetToggle(p->FisheyeW, lp->IBLOptics == &Y3dOpticsTopDownFisheye_class);
  _SetFloat(p->GainW, lp->Exposure.Gain[0]);
  _SetFloat(p->GammaW, lp->Exposure.Gamma);
  _SetToggle(p->AdaptiveExposureW, lp->Exposure.AdaptiveExposure);
  // The swatches show this probe's exposure.
  YpToneMapper_UpdateRGBA(&p->ToneMapper, nullptr, _TonemapComponent, _TonemapComponent,
                          _TonemapComponent, nullptr, lp, 0);
  _LightProbePanel_Show(p, p->IBLSwatch, lp->IBLImage);
  // No flags are passed here, as no setting was changed. The result is kept because both
  // reconstruction swatches below depend on it: while a computation runs, they keep what they
  // show.
  const bool ran = _LightProbe_Run(lp, p, 0);
  // The controls are updated whether or not a computation runs, since they show settings and not
  // results.
  LightProbeSG &sg = lp->SG;
  _SetToggle(p->SHDrawer.ActiveToggle, lp->SH.Active);
  _SetInt(p->BandsW, lp->SH.Bands);
  if (ran)
    _LightProbePanel_Show(p, p->SHSwatch, lp->SH.SHReconImage);
  _SetToggle(p->SGDrawer.ActiveToggle, sg.Active);
  _SetInt(p->LobesW, (int32_t)sg.NLobes);
  _SetFloat(p->SharpnessW, sg.Sharpness);
  _SetToggle(p->DirectW, sg.GenerationMode == LIGHTPROBE_SG_REGULAR);
  _SetToggle(p->AdaptiveW, sg.GenerationMode == LIGHTPROBE_SG_ADAPTIVE);
  _SetToggle(p->AdaptiveRandomW, sg.GenerationMode == LIGHTPROBE_SG_RANDOM);
  _SetInt(p->StartingLobesW, (int32_t)sg.StartingNLobes);
  _SetFloat(p->AmplitudeMinW, sg.AmplitudeMin);
  _SetFloat(p->AngleMaxW, sg.AngleMax);
  _SetFloat(p->AmplitudeRatioMinW, sg.AmplitudeRatioMin);
  _SetToggle(p->MergeW, sg.InteractiveMerge);
  if (ran)
    _LightProbePanel_Show(p, p->SGSwatch, sg.SGReconImage);
  _SetToggle(p->PCCMDrawer.ActiveToggle, lp->PCCMActive);
  _SetInt(p->LevelsW, lp->PCCMNLevels);
  _SetInt(p->LevelW, lp->PCCMLevel);
}

void _Free(LightProbePanel *p)
{
  // Leaves the live list first, so a callback or a computation that still holds the pointer is
  // turned away while the parts are being freed.
  _Forget(p);
  XyFileSelectionPanel_Free(&p->FilePanel, 0);
  // Goes over the addresses of the members, not their values, so that each pointer can be cleared
  // once its swatch is freed.
  for (XyImageSwatch **s : {&p->IBLSwatch, &p->SHSwatch, &p->SGSwatch, &p->PCCMSwatches[0],
                            &p->PCCMSwatches[1]}) {
    XyImageSwatch_Free(*s, 1);
    *s = nullptr;
  }
  // Comes after the swatches, because they were given the address of this mapper.
  YpToneMapper_FreeContents(&p->ToneMapper);
}

} // namespace

bool _LightProbePanel_IsLive(const LightProbePanel *panel)
{
  // Compares addresses only and never reads through the pointer, so it may be called with one
  // whose panel is gone. Null counts as not live.
  return panel && std::find(_LivePanels.begin(), _LivePanels.end(), panel) != _LivePanels.end();
}

// Fills each part independently, so callers must test the ones they use: a node can have the
// component while its folder or panel is missing.
LightProbeTarget _LightProbe_TargetOf(void *nodePanel)
{
  LightProbeTarget t = {nullptr, nullptr, nullptr};
  if (!nodePanel || !_LightProbeComponent_class)
    return t;
  if (Y3dNode *node = Y3dNodePanel_GetNode(nodePanel))
    t.Component =
        (LightProbeInfo *)Y3dNodeComponent_ByClass(node, _LightProbeComponent_class, 0);
  t.Folder = XyInfoPanel_GetFolderByClass((XyInfoPanel *)nodePanel,
                                          (YClass *)_LightProbeComponent_class);
  // The folder's pointer is taken over only when the panel is live; otherwise Panel stays null.
  if (t.Folder && _LightProbePanel_IsLive((LightProbePanel *)t.Folder->GUIData))
    t.Panel = (LightProbePanel *)t.Folder->GUIData;
  return t;
}

void _LightProbePanel_Show(LightProbePanel *panel, XyImageSwatch *swatch, YpImage *image)
{
  // Redraw requests for a panel that is gone or a swatch that was not built are dropped here, so
  // callers need not check. The image is passed on even when it is null.
  if (!_LightProbePanel_IsLive(panel) || !swatch)
    return;
  XyImageSwatch_UpdateVa(swatch, _ImageSampleSizeX, _ImageSampleSizeY, XyN(Image), image,
                         XyN(ToneMapper), &panel->ToneMapper, (const char *)nullptr);
}

void _LightProbePanel_ShownSize(LightProbePanel *panel, int64_t *width, int64_t *height)
{
  // Width and height fall back separately: a display width of 300 with a height of 0 gives 300 by
  // _ImageSampleSizeY. A panel that is gone gives the sample size for both, so the outputs are set
  // in every case.
  const XyImageSwatch *s = _LightProbePanel_IsLive(panel) ? panel->SHSwatch : nullptr;
  *width = s && s->DisplayWidth > 0 ? s->DisplayWidth : _ImageSampleSizeX;
  *height = s && s->DisplayHeight > 0 ? s->DisplayHeight : _ImageSampleSizeY;
}

bool _LightProbe_Run(LightProbeInfo *component, LightProbePanel *panel, uint32_t flags)
{
  _LightProbe_Compute(component, panel, _ImageSampleSizeX, _ImageSampleSizeY, flags);
  // The flag is read after the call, so true means that nothing is running now and the results may
  // be drawn.
  return !_PRT_LightProcessing;
}

float _TonemapComponent(int32_t, void *component, float value)
{
  // Maps one channel value to display range: gain, clamp to 0..1, optional adaptive curve, then
  // gamma. With gain 0.5 and gamma 2, an input of 0.5 becomes 0.25 and then 0.5; an input of 3
  // becomes 1.5, is clamped to 1 and stays 1. All three channels use this function, and so
  // Gain[0].
  const YpExposure &e = ((const LightProbeInfo *)component)->Exposure;
  float y = value * e.Gain[0];
  // Also a not-a-number value ends at 0.
  y = y > 0 ? (y < 1 ? y : 1) : 0;
  // Follows 1 - e^-y, which keeps 0 at 0 and compresses higher values: 0.25 becomes about 0.221,
  // and gamma 2 then makes it about 0.470.
  if (e.AdaptiveExposure)
    y = (float)(1.0 - exp(-(double)y));
  // The clamp above keeps the base from being negative, for which a fractional exponent would give
  // no number.
  return (float)pow((double)y, (double)e.InvGamma);
}

void _TonemapChange(LightProbeInfo *component, LightProbePanel *panel)
{
  if (!component || !_LightProbePanel_IsLive(panel))
    return;
  // The mapper must be updated before the swatches are redrawn, or they would show the old
  // exposure. Nothing is recomputed, as the exposure affects only the display.
  YpToneMapper_UpdateRGBA(&panel->ToneMapper, nullptr, _TonemapComponent, _TonemapComponent,
                          _TonemapComponent, nullptr, component, 0);
  if (component->IBLImage) {
    // The swatch may hold a different image from the component's own, so the one on show is kept
    // and only redrawn. The component's image is used when the swatch has none.
    YpImage *shown = panel->IBLSwatch ? panel->IBLSwatch->SourceImage : nullptr;
    _LightProbePanel_Show(panel, panel->IBLSwatch, shown ? shown : component->IBLImage);
  }
  if (component->SH.SHReconImage)
    _LightProbePanel_Show(panel, panel->SHSwatch, component->SH.SHReconImage);
  if (component->SG.SGReconImage)
    _LightProbePanel_Show(panel, panel->SGSwatch, component->SG.SGReconImage);
}

void _DCB_IBLLoadFileSelectionPanel(XyFileSelectionPanel *filePanel, void *nodePanel,
                                    void *callData)
{
  // The panel may be null here and is passed on like that: loading needs only the component, and
  // the folder must exist.
  const LightProbeTarget t = _LightProbe_TargetOf(nodePanel);
  if (!t.Folder || !t.Component || !callData)
    return;
  LightProbeInfo *lp = t.Component;
  const auto *data = (const XyFileSelectionPanelCallbackData *)callData;
  if (data->Reason == XYFSPANEL_REASON_RETURN) {
    // The string from the text field belongs to this function: it is either handed to the
    // component or freed below.
    char *text = filePanel && filePanel->fileField ? XyTextField_GetString(filePanel->fileField)
                                                   : nullptr;
    // The old name is dropped even if the field is empty. IBLFile is then null and the load at the
    // end is skipped.
    free(lp->IBLFile);
    lp->IBLFile = nullptr;
    if (text && *text)
      lp->IBLFile = text;
    else
      free(text);
  } else if (data->Reason == XYFSPANEL_REASON_OK) {
    // The previous batch list is released before a new selection is read, so choosing a single
    // file also ends an earlier batch.
    YLst_PointersFree((void ***)&lp->IBLFileNames, &lp->IBLFileNames_Count);
    // The browser's selection with full paths; without a browser, the
    // paths the call brought.
    char **paths = nullptr;
    int64_t count = 0;
    if (filePanel && filePanel->dialog) {
      count = XyFSBox_GetSelectedFiles(filePanel->dialog, &paths, 1);
    } else {
      // Null entries are skipped, and the count grows only with the paths really added, so it can
      // be smaller than Paths_Count.
      for (int64_t i = 0; i < data->Paths_Count; i++)
        if (data->Paths && data->Paths[i])
          YLst_PointerAddChk((void ***)&paths, &count, YStrDup(data->Paths[i]));
    }
    // A single file is copied out and the list freed, while a longer list is handed over whole to
    // the component, which owns it from then on and frees it at the next selection.
    if (count == 1 && paths && paths[0]) {
      free(lp->IBLFile);
      lp->IBLFile = YStrDup(paths[0]);
      YLst_PointersFree((void ***)&paths, &count);
    } else if (count > 1 && paths) {
      // The batch save works through them; IBLFile stays and is reloaded.
      lp->IBLFileNames = paths;
      lp->IBLFileNames_Count = count;
    } else {
      // An empty selection changes no file name, so the current file is loaded again below.
      YLst_PointersFree((void ***)&paths, &count);
    }
  } else {
    return;
  }
  // Pressing Return on an unchanged name also gets here, which reloads the file from disk. The
  // load waits until no computation is running.
  if (lp->IBLFile)
    _LoadIBLWhenIdle(lp->IBLFile, lp, t.Panel, 1,
                     LIGHTPROBE_COMPUTE_SH | LIGHTPROBE_COMPUTE_SG | 4);
}

// The computation shows its interactive merges and random samples in the
// SG swatch of the panel it was given, while that panel exists.
void _LightProbe_SwatchUpdate(void *panel, YpImage *image, int64_t width, int64_t height)
{
  // The cast alone reads nothing; the liveness test comes before the first access, because the
  // panel can be freed while the computation goes on. The size is the caller's, not the sample
  // size that _LightProbePanel_Show uses.
  auto *p = (LightProbePanel *)panel;
  if (_LightProbePanel_IsLive(p) && p->SGSwatch)
    XyImageSwatch_UpdateVa(p->SGSwatch, width, height, XyN(Image), image, XyN(ToneMapper),
                           &p->ToneMapper, (const char *)nullptr);
}

// One build reason serves two cases: a folder without a panel gets one built, and a folder with a
// live panel is refreshed for the component passed in. The result is null in every case.
void *_LightProbe_GUI(void *, void *component, void *nodePanel, void *folder, int reason)
{
  auto *f = (XyFolder *)folder;
  if (reason == Y3DCOMPONENT_GUI_BUILD && component && f) {
    auto *lp = (LightProbeInfo *)component;
    auto *p = (LightProbePanel *)f->GUIData;
    if (!p)
      _Build(f, lp, nodePanel);
    else if (_LightProbePanel_IsLive(p))
      _Refresh(p, lp);
  } else if (reason == Y3DCOMPONENT_GUI_FREE && f) {
    auto *p = (LightProbePanel *)f->GUIData;
    // Freeing takes the panel off the live list, so a second free request for it does nothing.
    if (_LightProbePanel_IsLive(p))
      _Free(p);
  }
  return nullptr;
}
