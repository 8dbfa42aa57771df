// The colour-model controls of the renderer settings panel: RGB, or a
// spectrum of 16 or 32 wavelengths, and whether the spectral image of a
// frame is kept; renderer plug-ins build them into their folders.
#include "yapp/RendererSettings.h"

#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/Strings.h"
#include "xy/ToggleButton.h"
#include "y3d/Change.h"
#include "y3d/Scene.h"
#include "ygl/Display.h"
#include "yrender/Renderer.h"

#include "../shell/WidgetArgs.h"

namespace {

// These are values of ColorPixelType and must equal the low halves of the words below: 0x100007
// splits into model 7 and 0x10 = 16 channels, 0x30005 into model 5 and 3 channels.
constexpr int32_t _RGB = 5, _SPECTRAL = 7;
// The colour model (low half) and channel count (high half) as one word.
constexpr uint32_t _WORD_RGB = 0x30005, _WORD_S16 = 0x100007, _WORD_S32 = 0x200007;

const char _SpectrumTip16[] =
    "Spectrum with 16 wavelengths. Spectral rendering allows for advanced\n"
    "effects such as dispersion caused by a prism (rainbow colors).";
const char _SpectrumTip32[] =
    "Spectrum with 32 wavelengths. Spectral rendering allows for advanced\n"
    "effects such as dispersion caused by a prism (rainbow colors).";
const char _KeepTip[] = "Keep hyper-spectral image in memory, so it can be saved (e.g. to an "
                        "n-channel float32-pixel TIFF file).";

// "Keep HS image" has a meaning only for a spectrum of at least 4 channels.
bool _KeepShown(int32_t colorModel, int32_t channelCount)
{
  // Both tests count: RGB with 16 channels hides the toggle, and so does a spectrum of 3 channels.
  return colorModel == _SPECTRAL && channelCount > 3;
}

void _ShowKeep(XyWidget *keep, bool shown)
{
  // The record stores whatever _Toggle returned, null included, so a missing toggle is passed over
  // here.
  if (!keep)
    return;
  if (shown)
    XyWidget_Manage(keep);
  else
    XyWidget_Unmanage(keep);
}

// A toggle without shadow or highlight, managed unless asked otherwise;
// spacingLeft, when not 0, sets its "SpacingLeft".
XyWidget *_Toggle(XyWidget *parent, const char *label, bool set, const char *tip,
                  XyCallbackProc callback, void *clientData, bool managed = true,
                  int32_t spacingLeft = 0)
{
  XyArg args[] = {{XyN(ShadowThickness), 0},
                  {XyN(HighlightThickness), 0},
                  {XyN(Set), set ? 1u : 0u},
                  {XyN(TipString8), _W(tip)},
                  {XyN(SpacingLeft), (uint64_t)(int64_t)spacingLeft}};
  // SpacingLeft has to stay last in args, because a count of 4 is what leaves it out and keeps the
  // widget's own default.
  const uint32_t n = spacingLeft ? 5 : 4;
  // An unmanaged toggle exists with its state and callback but stays out of the layout until
  // _ShowKeep manages it.
  XyWidget *toggle = managed
                         ? XyWidget_ManagedNew(label, XyToggleButton_class, parent, args, n)
                         : XyWidget_New(label, XyToggleButton_class, parent, args, n);
  if (toggle && callback)
    XyAddCallback(toggle, XyN(ValueChangedCallback), callback, clientData);
  return toggle;
}

// Writes both fields from one word, so model and channel count cannot get out of step: 0x200007
// stores 7 and 32.
void _SetModelWord(Y3dRenderer *renderer, uint32_t word)
{
  renderer->ColorPixelType = (uint16_t)(word & 0xFFFF);
  renderer->NumOfSpectralSamples = (uint16_t)(word >> 16);
}

} // namespace

// Builds an outer matrix holding the radio matrix and, beside it, the keep toggle. Both early null
// returns come before the first write to the record, so its fields are then unchanged.
XyWidget *Y3dColorModelGUI_New(Y3dColorModelGUI *record, XyWidget *parent, int32_t spacing,
                               int32_t colorModel, int32_t channelCount, int32_t keep,
                               XyCallbackProc callback, void *clientData)
{
  if (!record || !parent)
    return nullptr;
  XyArg outerArgs[] = {{XyN(SpacingLeft), (uint64_t)(int64_t)spacing},
                       {XyN(Orientation), 1},
                       {XyN(MarginTop), 5},
                       {XyN(ResizableX), 0},
                       {XyN(ResizableY), 0},
                       {XyN(AlignmentX), 0}};
  XyWidget *outer =
      XyWidget_ManagedNew("ColorModelMatrixW", XyMatrixWidget_class, parent, outerArgs, 6);
  if (!outer)
    return nullptr;
  // Radio behaviour is set on this inner matrix alone. The keep toggle is a child of the outer
  // one, so switching it leaves the choice of model as it is.
  XyArg radioArgs[] = {{XyN(Orientation), 1}, {XyN(SpacingX), 10}, {XyN(RadioBehavior), 1},
                       {XyN(ResizableX), 0},  {XyN(ResizableY), 0}, {XyN(AlignmentX), 0}};
  XyWidget *radio =
      XyWidget_ManagedNew("ColorModelRadioMatrixW", XyMatrixWidget_class, outer, radioArgs, 6);
  XyArg labelArgs[] = {{XyN(ShadowThickness), 0}, {XyN(HighlightThickness), 0}};
  XyWidget_ManagedNew("Color model", XyLabelWidget_class, radio, labelArgs, 2);
  record->RGBW = _Toggle(radio, "RGB", colorModel == _RGB, "RGB colors.", callback, clientData);
  // A spectrum of another size leaves both spectral toggles off; with 8 channels no model is
  // marked, yet the keep toggle is shown because 8 is above 3.
  record->S16W = _Toggle(radio, "S16", colorModel == _SPECTRAL && channelCount == 16,
                         _SpectrumTip16, callback, clientData);
  record->S32W = _Toggle(radio, "S32", colorModel == _SPECTRAL && channelCount == 32,
                         _SpectrumTip32, callback, clientData);
  // Created even when it is to be hidden, so that a later change of model has a widget to manage.
  record->KeepW = _Toggle(outer, "Keep HS image", keep != 0, _KeepTip, callback, clientData,
                          _KeepShown(colorModel, channelCount), 20);
  return outer;
}

// Brings the four toggles in line with the given values; any of the widget fields may be null.
void Y3dColorModelGUI_Update(Y3dColorModelGUI *record, int32_t colorModel, int32_t channelCount,
                             int32_t keep)
{
  if (!record)
    return;
  if (record->RGBW)
    XyToggleButton_SetState(record->RGBW, colorModel == _RGB && channelCount == 3, 0);
  if (record->S16W)
    XyToggleButton_SetState(record->S16W, channelCount == 16 && colorModel == _SPECTRAL, 0);
  if (record->S32W)
    XyToggleButton_SetState(record->S32W, channelCount == 32 && colorModel == _SPECTRAL, 0);
  _ShowKeep(record->KeepW, _KeepShown(colorModel, channelCount));
  // The state is set even while the toggle is hidden, so it is right when a spectral model brings
  // it back.
  if (record->KeepW)
    XyToggleButton_SetState(record->KeepW, keep ? 1 : 0, 0);
}

// One callback serves all four toggles and tells them apart by comparing the widget with the
// record's fields.
void _Y3dDCB_ColorModel(XyWidget *widget, void *panel, void *callData)
{
  auto *p = (Y3dpRendererSettingsPanel *)panel;
  Y3dRenderer *r = p && p->RendererSet ? p->RendererSet->Current : nullptr;
  // Without a current renderer there is nothing to set, as with the other
  // settings callbacks.
  if (!r)
    return;
  // A frame-range render in progress ends with the renderer.
  r->State &= (uint16_t)~Y3DRENDERER_FRAME_RANGE;
  // The stop comes before any field is written, so the model and channel count are not switched
  // ahead of the request to end the frame.
  Y3dRenderer_Stop(r);
  Y3dColorModelGUI *gui = &p->ColorModel;
  // The test for a null widget matters because a field may be null too, and two nulls would
  // otherwise match and choose a model.
  if (widget && widget == gui->RGBW)
    _SetModelWord(r, _WORD_RGB);
  else if (widget && widget == gui->S16W)
    _SetModelWord(r, _WORD_S16);
  else if (widget && widget == gui->S32W)
    _SetModelWord(r, _WORD_S32);
  else if (widget && widget == gui->KeepW)
    r->KeepSpectralImage = _StateOf(callData);
  // Reads the fields just written: going from 16 wavelengths to RGB gives model 5, which hides the
  // toggle but leaves KeepSpectralImage as it was.
  _ShowKeep(gui->KeepW, _KeepShown(r->ColorPixelType, r->NumOfSpectralSamples));
  // Has to follow the new model and channel count and precede the redraw, which would otherwise
  // start from a spectrum not yet updated.
  Y3d_RendererUpdateSpectrum(r);
  Y3dWindow_Redraw(p->Window, Y3d_Scene,
                   Y3DCHANGE_MaterialTYPE | Y3DCHANGE_MaterialPARAM | Y3DCHANGE_LIGHT,
                   Y3DRENDERCHANGE_RAY_SETTINGS | Y3DRENDERCHANGE_PHOTONMAP_SETTINGS, 1);
}
