// The colour panel: reads its options, builds the top matrix, the slider
// matrix with its red, green, blue (value and alpha) sliders, the colour
// wheel, the palette, swatches and spectrum section it is asked for, keeps
// the current palette entry, the sliders and the wheel in step, and tells
// its owner about every colour the user changes.
#include "ColorPanelPrivate.h"

#include "ycore/Log.h"
#include "ycore/Spectrum.h"
#include "xy/Matrix.h"
#include "xy/Scale.h"
#include "xy/Traversal.h"
#include "../Private.h"

#include <stdarg.h>
#include <stdio.h>

XyCursor Yc_CopyCursor, Yc_SwapCursor, Yc_SpreadCursor, Yc_PickCursor;
// Each loaded image is held by one extra reference, taken in _MakeShared and given back in
// YcColorPanel_Exit.
YpImage *Yc_RedRampImage, *Yc_GreenRampImage, *Yc_BlueRampImage, *Yc_IntensityRampImage,
    *Yc_AlphaRampImage;

namespace {

// Covers the cursors only; the ramp images are guarded by their own pointers.
bool _SharedMade = false;

// The options of a panel, as read from the argument list.
struct _Options {
  uint64_t ShadowType = 0, ShadowThickness = 0;
  // These flags tell an option given as 0 from one not given, so the top widget keeps its own
  // default shadow when the caller says nothing.
  bool HasShadowType = false, HasShadowThickness = false;
  uint8_t IntensityOn = 0, AlphaOn = 0;
  YcColorPanelCallback Callback = nullptr;
  void *ClientData = nullptr;
  int32_t ComponentType = YRESTYPE_UINT8;
  const YcColor *Color = nullptr;
  const float *RGBf = nullptr, *RGBAf = nullptr;
  const YcRGBAiColor *RGBAi = nullptr;
  int32_t NumOfColors = 256;
  uint8_t CreatePalette = 0, SpectrumCreate = 0, SpectrumEditable = 1, CreateColorSwatches = 0,
          CreateColorWheel = 1;
  int32_t PaletteDepth = 8;
  unsigned long Colormap = 0;
  int32_t Orientation = 2, DecimalPoints = -1, LabelType = 0, SpectrumDisplayMode = 1;
  // Used only when an inner matrix is made, that is for every Orientation but 1.
  int32_t Spacing[4] = {0, 0, 0, 0}; // left, right, top, bottom
};

// Stores a recognised option's value; false for any other word. Names are
// the toolkit's resource names, matched by pointer, so that a word that is
// a value is compared and never read.
bool _SetOption(_Options &o, const char *name, uint64_t v)
{
  const auto is = [name](const char *option) { return name == option; };
  const int32_t i = (int32_t)v;
  // Switches keep only the low byte, so a value of 256 counts as off.
  const uint8_t b = (uint8_t)v;
  if (is(XyN(ShadowType)))
    o.ShadowType = v, o.HasShadowType = true;
  else if (is(XyN(ShadowThickness)))
    o.ShadowThickness = v, o.HasShadowThickness = true;
  else if (is(XyN(IntensityOn)))
    o.IntensityOn = b;
  else if (is(XyN(AlphaOn)))
    o.AlphaOn = b;
  else if (is(XyN(ColorChangedCallback)))
    o.Callback = (YcColorPanelCallback)(uintptr_t)v;
  else if (is(XyN(ColorChangedCallbackClientData)))
    o.ClientData = (void *)(uintptr_t)v;
  else if (is(XyN(ColorComponentType)))
    o.ComponentType = i;
  else if (is(XyN(Color)))
    o.Color = (const YcColor *)(uintptr_t)v;
  else if (is(XyN(RGBfColor)))
    o.RGBf = (const float *)(uintptr_t)v;
  else if (is(XyN(RGBAfColor)))
    o.RGBAf = (const float *)(uintptr_t)v;
  else if (is(XyN(RGBAiColor)))
    o.RGBAi = (const YcRGBAiColor *)(uintptr_t)v;
  else if (is(XyN(NumOfColors)))
    o.NumOfColors = i;
  else if (is(XyN(CreatePalette)))
    o.CreatePalette = b;
  else if (is(XyN(SpectrumCreate)))
    o.SpectrumCreate = b;
  else if (is(XyN(SpectrumEditable)))
    o.SpectrumEditable = b;
  else if (is(XyN(CreateColorSwatches)))
    o.CreateColorSwatches = b;
  else if (is(XyN(CreateColorWheel)))
    o.CreateColorWheel = b;
  else if (is(XyN(PaletteDepth)))
    o.PaletteDepth = i;
  else if (is(XyN(PixelValues)))
    ;
  else if (is(XyN(PaletteXColormap)))
    o.Colormap = (unsigned long)v;
  else if (is(XyN(Orientation)))
    o.Orientation = i;
  else if (is(XyN(DecimalPoints)))
    o.DecimalPoints = i;
  else if (is(XyN(LabelType)))
    o.LabelType = i;
  else if (is(XyN(SpectrumDisplayMode)))
    o.SpectrumDisplayMode = i;
  else if (is(XyN(SpacingLeft)))
    o.Spacing[0] = i;
  else if (is(XyN(SpacingRight)))
    o.Spacing[1] = i;
  else if (is(XyN(SpacingTop)))
    o.Spacing[2] = i;
  else if (is(XyN(SpacingBottom)))
    o.Spacing[3] = i;
  else
    return false;
  // PixelValues also arrives here although nothing is stored for it: true makes _ReadOptions
  // consume its value word instead of reading that word as a name.
  return true;
}

// A recognised name takes the next word as its value; any other word is
// passed over.
void _ReadOptions(_Options &o, va_list list)
{
  va_list words;
  // Reading from a copy leaves the caller's list where it was.
  va_copy(words, list);
  // The list ends at a zero word in name position. A value of zero does not end it, because the
  // loop body takes values itself.
  for (uint64_t word = va_arg(words, uint64_t); word; word = va_arg(words, uint64_t)) {
    const char *name = (const char *)(uintptr_t)word;
    // A trial on a scratch copy shows whether the word is a known name before another word is
    // taken. Without it, an unknown word would swallow the one after it, or the terminator.
    _Options probe = o;
    if (_SetOption(probe, name, 0))
      _SetOption(o, name, va_arg(words, uint64_t));
  }
  va_end(words);
}

// Makes what all panels share, on the first panel that can. It runs before any slider is built,
// because the sliders take the ramp images as labels.
void _MakeShared(XyWidget *parent)
{
  if (!Yc_RedRampImage) {
    YpImage **images[] = {&Yc_RedRampImage, &Yc_GreenRampImage, &Yc_BlueRampImage,
                          &Yc_IntensityRampImage, &Yc_AlphaRampImage};
    const char *const *pictures[] = {RedRamp_pm, GreenRamp_pm, BlueRamp_pm, IntensityRamp_pm,
                                     AlphaRamp_pm};
    for (int k = 0; k < 5; k++)
      if ((*images[k] = Xy_XPMToImageVa(pictures[k], XyN(BackgroundColor),
                                        &Xy_BackgroundRGBAiColor, nullptr)))
        (*images[k])->Header.RefCnt++;
  }
  // Without a display the cursors are left for a later panel to make.
  if (_SharedMade || !parent->Display)
    return;
  XyCursor_InitFromBuiltIn(parent->Display, &Yc_CopyCursor, 14);
  XyCursor_InitFromBuiltIn(parent->Display, &Yc_SwapCursor, 15);
  XyCursor_InitFromBuiltIn(parent->Display, &Yc_SpreadCursor, 16);
  XyCursor_InitFromBuiltIn(parent->Display, &Yc_PickCursor, 14);
  _SharedMade = true;
}

bool _IsTrueColor(XyWidget *w)
{
  auto *visual = w->Display ? (XyVisual *)w->Display->CurrentVisual : nullptr;
  return visual && (visual->Kind & XYVISUAL_TRUECOLOR);
}

// The current entry is draw slot 0. The sliders, the wheel and the colour setters all find it this
// way.
int32_t _Current(const YcColorPanel *p)
{
  return p->DrawIndices[0];
}

// The guard to call before indexing either colour array. It tests against the count in use, so
// spare slots are refused, and it also catches a draw index left over from a larger palette.
bool _HasEntry(const YcColorPanel *p, int32_t i)
{
  return p->RGBAiColors && p->RGBAfColors && i >= 0 && i < p->PaletteCount;
}

// Alpha is not part of the panel's current colour. The caller must have checked _HasEntry.
void _ColorFromEntry(YcColorPanel *p, int32_t i)
{
  p->Color.R = p->RGBAfColors[i][0];
  p->Color.G = p->RGBAfColors[i][1];
  p->Color.B = p->RGBAfColors[i][2];
}

// The slider's channel: 0 red, 1 green, 2 blue, 3 alpha; -1 for others.
int _ChannelOf(const YcColorPanel *p, XyWidget *w)
{
  // The value slider has no channel and yields -1, which makes _CB_Slider ignore it.
  return w == p->RedScale ? 0 : w == p->GreenScale ? 1 : w == p->BlueScale ? 2
         : w == p->AlphaScale                      ? 3
                                                   : -1;
}

// Gives access to a channel by number; ch must be 0 to 3, so a -1 from _ChannelOf has to be
// filtered out first.
int32_t *_Channel(YcRGBAiColor &c, int ch)
{
  int32_t *channels[4] = {&c.R, &c.G, &c.B, &c.A};
  return channels[ch];
}

// A slider moved: writes the value into both copies of the current entry, then updates the cell,
// the wheel and the spectrum graph. The slider itself is not set again, as it already shows the
// value.
void _CB_Slider(XyWidget *w, void *closure, void *callData)
{
  auto *p = (YcColorPanel *)closure;
  auto *data = (XyScaleCallbackData *)callData;
  const int ch = _ChannelOf(p, w);
  const int32_t i = _Current(p);
  if (ch < 0 || !data || !_HasEntry(p, i))
    return;
  int32_t &integer = *_Channel(p->RGBAiColors[i], ch);
  float &real = p->RGBAfColors[i][ch];
  if (p->ComponentType == YRESTYPE_FLOAT32) {
    // The field takes values far above 1; the integer copy stays a channel.
    real = data->Value.F32;
    // The product is clamped in double before the conversion: a field value of 2.5 stays 2.5 in
    // the float copy and becomes 65535 here.
    integer = (int32_t)std::clamp((double)data->Value.F32 * 65535.0, 0.0, 65535.0);
  } else if (p->ComponentType == YRESTYPE_UINT16) {
    integer = data->Value.I32;
    real = (float)data->Value.I32 / 65535.0f;
  } else {
    // For 8 bits the integer copy is still stored in 16: a slider at 51 gives 0.2, then 13107, and
    // 13107 >> 8 shows as 51 again.
    real = (float)data->Value.I32 / 255.0f;
    integer = (int32_t)(real * 65535.0f);
  }
  _RefreshColorInPalette(p, i);
  if (p->Wheel)
    YcColorWheel_SetRGBAfColor(p->Wheel, p->RGBAfColors[i]);
  // The spectrum graph depends on red, green and blue only, so an alpha change leaves it alone.
  if (ch < 3) {
    _ColorFromEntry(p, i);
    _SpectrumGraphFromRGB(p);
  }
  // The owner is called last, when the entry and the displays already agree.
  int32_t changed[1] = {i};
  _NotifyChanged(p, 1, changed);
}

// The wheel's counterpart of _CB_Slider. The wheel holds both forms of the colour, so they are
// copied without conversion. Alpha is left as it was, and here the sliders have to be moved too.
void _CB_ColorWheel(YcColorWheel *wheel, void *closure, void *)
{
  auto *p = (YcColorPanel *)closure;
  const int32_t i = _Current(p);
  if (!_HasEntry(p, i))
    return;
  p->RGBAiColors[i].R = wheel->Red;
  p->RGBAiColors[i].G = wheel->Green;
  p->RGBAiColors[i].B = wheel->Blue;
  p->RGBAfColors[i][0] = wheel->RedF;
  p->RGBAfColors[i][1] = wheel->GreenF;
  p->RGBAfColors[i][2] = wheel->BlueF;
  _ColorFromEntry(p, i);
  _SpectrumGraphFromRGB(p);
  _UpdateColorSwatches(p);
  _SetSlidersFromCurrent(p);
  _RefreshColorInPalette(p, i);
  int32_t changed[1] = {i};
  _NotifyChanged(p, 1, changed);
}

// Builds one slider showing channel ch of the current entry. With a null handler no callback is
// added, and a null closure stands for the panel. The slider starts at the entry's value, or at 0
// when the palette is empty.
XyWidget *_MakeSlider(YcColorPanel *p, XyWidget *matrix, const char *name, int ch,
                      const _Options &o, YpImage *ramp, const YcRGBAiColor *thermo,
                      XyCallbackProc handler = _CB_Slider, void *closure = nullptr)
{
  const int32_t i = _Current(p);
  const bool entry = _HasEntry(p, i);
  // The integer types need the most room, 15 arguments, of which _RangeArgs supplies six.
  XyArg args[20];
  uint32_t n = 0;
  args[n++] = {XyN(ScaleLengthInPixels), 84};
  args[n++] = {XyN(SliderBorderWidth), 0};
  n += _RangeArgs(p->ComponentType, p->DecimalPoints, args + n);
  args[n++] = {XyN(MarginSizeX), 0};
  args[n++] = {XyN(MarginSizeY), 0};
  args[n++] = {XyN(LabelType), (uint64_t)(int64_t)o.LabelType};
  XyScaleValue ranges[6] = {};
  if (p->ComponentType == YRESTYPE_FLOAT32) {
    ranges[0].F32 = entry ? p->RGBAfColors[i][ch] : 0;
    ranges[2].F32 = 100000000.0f;
    ranges[4].F32 = 1;
    args[n++] = {XyN(ValueAndRanges), _XyArgWord(ranges)};
  } else if (p->ComponentType == YRESTYPE_UINT16 || p->ComponentType == YRESTYPE_UINT8) {
    const int32_t v = entry ? *_Channel(p->RGBAiColors[i], ch) : 0;
    // The integer copy has 16 bits, so an 8-bit slider shows its high byte: 0x8000 becomes 128.
    args[n++] = {XyN(Value), (uint64_t)(p->ComponentType == YRESTYPE_UINT16 ? v : v >> 8)};
  }
  if (o.LabelType == 1 && ramp)
    args[n++] = {XyN(LabelImage), _XyArgWord(ramp)};
  // Passed by address, so it has to live until the widget has been created.
  YcRGBAiColor end;
  Yc_GainRGBAi(thermo, &end, 8);
  args[n++] = {XyN(ThermoStartColor), _XyArgWord(thermo)};
  args[n++] = {XyN(ThermoEndColor), _XyArgWord(&end)};
  // The text label is dropped for any non-zero label type; the ramp picture is added only for type
  // 1.
  XyWidget *s = XyWidget_ManagedNew(o.LabelType ? "" : name, XyScaleWidget_class, matrix, args, n);
  if (s && handler)
    XyAddCallback(s, XyN(ValueChangedCallback), handler, closure ? closure : p);
  return s;
}

// The initial colour into the current entry and the current colour; true
// when it was given as (or taken from) RGB.
bool _InitialColor(YcColorPanel *p, const _Options &o)
{
  // The sources are tried in a fixed order: the palette entry if a palette is shown, then Color,
  // RGBAf, RGBf, RGBAi, and last the entry itself. With a palette shown, a colour passed in the
  // options is therefore ignored.
  const int32_t i = _Current(p);
  const bool entry = _HasEntry(p, i);
  if (o.CreatePalette && entry) {
    _ColorFromEntry(p, i);
  } else if (o.Color) {
    p->Color.SpectrumMethod = o.Color->SpectrumMethod;
    // A colour with a spectrum leaves the entry and the current RGB untouched. The false result is
    // handed to _CreateSpectrumSection.
    if (o.Color->NumOfValues > 0) {
      printf("%s() %s:%d  %sA colour with a spectrum is not converted: set it with "
             "YcColorPanel_SetColor%s\n",
             "YcColorPanel_NewVa", Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal);
      fflush(stdout);
      return false;
    }
    const float rgb[3] = {o.Color->R, o.Color->G, o.Color->B};
    if (entry)
      _SetEntryFromFloats(p, i, rgb, 3);
    p->Color.R = rgb[0], p->Color.G = rgb[1], p->Color.B = rgb[2];
  } else if (o.RGBAf || o.RGBf) {
    const float *c = o.RGBAf ? o.RGBAf : o.RGBf;
    // Three channels keep the entry's alpha; four replace it.
    if (entry)
      _SetEntryFromFloats(p, i, c, o.RGBAf ? 4 : 3);
    p->Color.R = c[0], p->Color.G = c[1], p->Color.B = c[2];
  } else if (o.RGBAi) {
    if (entry) {
      _SetEntryFromInts(p, i, *o.RGBAi);
      _ColorFromEntry(p, i);
    } else {
      // With no palette entry to store into, only the panel's own colour is set.
      p->Color.R = (float)o.RGBAi->R / 65535.0f;
      p->Color.G = (float)o.RGBAi->G / 65535.0f;
      p->Color.B = (float)o.RGBAi->B / 65535.0f;
    }
  } else if (entry) {
    // Nothing given: the current colour is the entry's.
    _ColorFromEntry(p, i);
  }
  return true;
}

// After a setter: the sliders and the wheel follow the current entry.
void _FollowCurrent(YcColorPanel *p, int32_t i)
{
  // Changing another entry must not move the controls, which edit the current one.
  if (i != _Current(p))
    return;
  _SetSlidersFromCurrent(p);
  if (p->Wheel)
    YcColorWheel_SetRGBAfColor(p->Wheel, p->RGBAfColors[i]);
}

// Accepts a pointer that is still null, which lets YcColorPanel_Free take apart a panel that was
// only partly built.
void _Destroy(XyWidget **w)
{
  if (*w)
    XyWidget_Free(*w);
  *w = nullptr;
}

} // namespace

void _NotifyChanged(YcColorPanel *p, int32_t count, int32_t *indices)
{
  if (!p->ColorChangedCallback)
    return;
  // The data lives on this stack frame, and the index list belongs to the caller, who may free it
  // straight afterwards. A callback that needs either one later has to copy it.
  YcColorPanelCallData data = {1, count, indices};
  p->ColorChangedCallback(p, p->ColorChangedClientData, &data);
}

// Stores 3 or 4 float channels and derives the integer copy from them. The float copy keeps values
// outside 0 to 1, while the integer copy is limited: 2.0 stays 2.0 and becomes 65535.
void _SetEntryFromFloats(YcColorPanel *p, int32_t i, const float *rgba, int channels)
{
  float *f = p->RGBAfColors[i];
  // _InitPalette and YcColorPanel_SetColor pass the entry's own floats, and memcpy may not be used
  // on overlapping memory.
  if (f != rgba)
    memcpy(f, rgba, sizeof(float) * (size_t)channels);
  YcRGBAiColor &c = p->RGBAiColors[i];
  // The conversion takes all four channels, so the integer alpha is saved and put back when only
  // three were given.
  const int32_t alpha = c.A;
  // Floats beyond 0 to 1 (the float sliders take up to 10^8) leave the
  // integer copy at a channel's ends, as the sliders do.
  Yc_RGBAf32ToRGBAi(f, &c);
  for (int ch = 0; ch < 4; ch++)
    *_Channel(c, ch) = std::clamp(*_Channel(c, ch), 0, 65535);
  if (channels < 4)
    c.A = alpha;
}

// The opposite direction: integers are stored as given, without a clamp, and the floats follow,
// 65535 becoming exactly 1.
void _SetEntryFromInts(YcColorPanel *p, int32_t i, const YcRGBAiColor &c)
{
  p->RGBAiColors[i] = c;
  p->RGBAfColors[i][0] = (float)c.R / 65535.0f;
  p->RGBAfColors[i][1] = (float)c.G / 65535.0f;
  p->RGBAfColors[i][2] = (float)c.B / 65535.0f;
  p->RGBAfColors[i][3] = (float)c.A / 65535.0f;
}

// Shows the current entry on the channel sliders, each in the form its component type uses. The
// value slider is not among them.
void _SetSlidersFromCurrent(YcColorPanel *p)
{
  const int32_t i = _Current(p);
  if (!p->RedScale || !_HasEntry(p, i))
    return;
  XyWidget *scales[4] = {p->RedScale, p->GreenScale, p->BlueScale, p->AlphaScale};
  for (int ch = 0; ch < 4; ch++) {
    // Alpha is optional, and any slider may be missing if its creation failed.
    if (!scales[ch])
      continue;
    const int32_t v = *_Channel(p->RGBAiColors[i], ch);
    if (p->ComponentType == YRESTYPE_FLOAT32)
      XyScale_SetValue_f32(scales[ch], p->RGBAfColors[i][ch], 0);
    else if (p->ComponentType == YRESTYPE_UINT16)
      XyScale_SetValue(scales[ch], v, 0);
    else if (p->ComponentType == YRESTYPE_UINT8)
      XyScale_SetValue(scales[ch], v >> 8, 0);
  }
}

// Builds the panel in an order the parts depend on: shared images, options, top widgets, palette
// data, draw slots, initial colour, then the widgets that show them. Returns null when the parent,
// the memory or the content widget is missing.
YcColorPanel *YcColorPanel_NewVa(XyWidget *parent, const char *name, ...)
{
  if (!parent)
    return nullptr;
  _MakeShared(parent);
  // Zeroed memory matters: every pointer starts null, so YcColorPanel_Free works from any point
  // below.
  auto *p = (YcColorPanel *)calloc(1, sizeof(YcColorPanel));
  if (!p)
    return nullptr;
  // Has to be known before _InitPalette, which uses it for the default count and to decide whether
  // pixels are computed.
  p->IsTrueColor = _IsTrueColor(parent);
  YcColor_Init(&p->Color);
  _Options o;
  va_list list;
  va_start(list, name);
  _ReadOptions(o, list);
  va_end(list);

  // All six places are used when both shadow options are given, so another argument needs a larger
  // array.
  XyArg top[6];
  uint32_t n = 0;
  if (o.HasShadowType)
    top[n++] = {XyN(ShadowType), o.ShadowType};
  if (o.HasShadowThickness)
    top[n++] = {XyN(ShadowThickness), o.ShadowThickness};
  top[n++] = {XyN(MarginSizeX), 0};
  top[n++] = {XyN(MarginSizeY), 0};
  top[n++] = {XyN(ResizableY), 0};
  top[n++] = {XyN(Orientation), (uint64_t)(int64_t)o.Orientation};
  p->TopWidget = XyWidget_New("ColorPanelW", XyMatrixWidget_class, parent, top, n);
  p->ContentParent = p->TopWidget;
  // Orientation 1 puts the sections straight into the top matrix. Any other value adds an inner
  // matrix with orientation 1 inside it, and the spacing options go there.
  if (p->TopWidget && o.Orientation != 1)
    p->ContentParent = XyWidget_ManagedNewVa(
        "HTopMatrixW", XyMatrixWidget_class, p->TopWidget, XyN(SpacingLeft),
        (uint64_t)(int64_t)o.Spacing[0], XyN(SpacingRight), (uint64_t)(int64_t)o.Spacing[1],
        XyN(SpacingTop), (uint64_t)(int64_t)o.Spacing[2], XyN(SpacingBottom),
        (uint64_t)(int64_t)o.Spacing[3], XyN(MarginSizeX), 0, XyN(MarginSizeY), 0, XyN(SpacingX), 0,
        XyN(ResizableY), 0, XyN(Orientation), 1, nullptr);
  // Also catches a failed top widget, since ContentParent was copied from it.
  if (!p->ContentParent) {
    YcColorPanel_Free(p);
    return nullptr;
  }

  p->AlphaOn = o.AlphaOn;
  // Set before _InitPalette, which then sees no change of type and leaves the sliders, not yet
  // made, alone.
  p->ComponentType = o.ComponentType;
  p->DecimalPoints = o.DecimalPoints;
  p->SpectrumDisplayMode = o.SpectrumDisplayMode;
  p->SpectrumStart = 380;
  p->SpectrumEnd = 720;
  _InitPalette(p, o.ComponentType, o.NumOfColors, nullptr, nullptr);
  p->XColormap = o.Colormap;
  p->ColorChangedCallback = o.Callback;
  p->ColorChangedClientData = o.ClientData;
  // The starting slots depend on the count: 256 colours give entries 1, 1 and 3, while a single
  // colour gives 0 for all three. They must be set before _InitialColor, which writes to the
  // current entry.
  p->DrawIndices[0] = p->PaletteCount >= 2 ? 1 : 0;
  p->DrawIndices[1] = p->PaletteCount >= 3 ? 1 : 0;
  p->DrawIndices[2] = p->PaletteCount >= 4 ? 3 : 0;
  const bool fromRGB = _InitialColor(p, o);
  printf("%s() %s:%d  colour panel: component type %d, %d colours, current entry %d\n",
         "YcColorPanel_NewVa", Y_FILE_NAME, __LINE__, p->ComponentType, p->PaletteCount,
         p->DrawIndices[0]);
  fflush(stdout);
  if (p->XColormap)
    _AllocHighlightCell(p);
  if (o.CreatePalette)
    _CreatePaletteWidgets(p, o.PaletteDepth);
  if (o.CreateColorSwatches)
    _CreateSwatchWidgets(p);

  // The swatch spacing brings this to exactly six arguments, the size of the array.
  XyArg matrixArgs[6];
  n = 0;
  if (o.CreateColorSwatches)
    matrixArgs[n++] = {XyN(SpacingLeft), 8};
  matrixArgs[n++] = {XyN(Orientation), 2};
  matrixArgs[n++] = {XyN(SpacingY), 0};
  matrixArgs[n++] = {XyN(MarginSizeY), 0};
  matrixArgs[n++] = {XyN(ResizableY), 0};
  matrixArgs[n++] = {XyN(AlignmentY), 2};
  XyWidget *matrix = XyWidget_ManagedNew("MatrixW", XyMatrixWidget_class, p->ContentParent,
                                         matrixArgs, n);
  if (matrix) {
    p->RedScale = _MakeSlider(p, matrix, "R", 0, o, Yc_RedRampImage, &Yc_ThermoColorR);
    p->GreenScale = _MakeSlider(p, matrix, "G", 1, o, Yc_GreenRampImage, &Yc_ThermoColorG);
    p->BlueScale = _MakeSlider(p, matrix, "B", 2, o, Yc_BlueRampImage, &Yc_ThermoColorB);
  }
  const int32_t i = _Current(p);
  // Comes before the value slider, because that slider's callback takes the wheel as its closure.
  if (o.CreateColorWheel && p->IsTrueColor)
    p->Wheel = YcColorWheel_New(p->ContentParent, nullptr, !o.IntensityOn, 115, 115,
                                p->ComponentType, _HasEntry(p, i) ? p->RGBAfColors[i] : nullptr,
                                _HasEntry(p, i) ? &p->RGBAiColors[i] : nullptr, _CB_ColorWheel, p);
  if (matrix && o.IntensityOn) {
    // The value slider starts at the blue channel and drives the wheel's
    // brightness; it has no handler of its own.
    p->ValueScale = _MakeSlider(p, matrix, "V", 2, o, Yc_IntensityRampImage, &Yc_ThermoColorW,
                                p->Wheel ? _YcCB_ColorWheel_SetValue : nullptr, p->Wheel);
    // The link back from the wheel to the slider that drives it.
    if (p->Wheel)
      p->Wheel->ValueWidget = p->ValueScale;
  }
  if (matrix && o.AlphaOn)
    p->AlphaScale = _MakeSlider(p, matrix, "A", 3, o, Yc_AlphaRampImage, &Yc_ThermoColorW);
  XyWidget *ring[5];
  uint32_t count = 0;
  // The order here is the order of keyboard traversal: red, green, blue, value, alpha. Sliders
  // that were not made are left out.
  for (XyWidget *s : {p->RedScale, p->GreenScale, p->BlueScale, p->ValueScale, p->AlphaScale})
    if (s)
      ring[count++] = s;
  if (count) {
    XyTraversal_SetRing(ring, count);
    p->IndentSet = XyWidgets_IndentFromLeft(ring, count, 0);
  }
  if (o.SpectrumCreate)
    _CreateSpectrumSection(p, o.Orientation, o.SpectrumEditable, fromRGB);
  // Brings the sliders in line with the entry once every part exists.
  _SetSlidersFromCurrent(p);
  return p;
}

// Alpha is kept. Like the other setters, it never calls _NotifyChanged itself, and the panel's
// current colour takes the new value even when i is not the current entry.
void YcColorPanel_SetRGBfColor(YcColorPanel *p, int32_t i, const float *rgb)
{
  // Only entries of the palette are set.
  if (!p || !rgb || !_HasEntry(p, i))
    return;
  p->Color.R = rgb[0], p->Color.G = rgb[1], p->Color.B = rgb[2];
  _SpectrumGraphFromRGB(p);
  _SetEntryFromFloats(p, i, rgb, 3);
  _UpdateColorSwatches(p);
  _FollowCurrent(p, i);
}

void YcColorPanel_SetRGBAfColor(YcColorPanel *p, int32_t i, const float *rgba)
{
  if (!p || !rgba || !_HasEntry(p, i))
    return;
  printf("%s() %s:%d  entry %d, current entry %d\n", "YcColorPanel_SetRGBAfColor", Y_FILE_NAME,
         __LINE__, i, _Current(p));
  fflush(stdout);
  p->Color.R = rgba[0], p->Color.G = rgba[1], p->Color.B = rgba[2];
  _SpectrumGraphFromRGB(p);
  _SetEntryFromFloats(p, i, rgba, 4);
  _UpdateColorSwatches(p);
  _FollowCurrent(p, i);
}

void YcColorPanel_SetRGBAiColor(YcColorPanel *p, int32_t i, const YcRGBAiColor *c)
{
  if (!p || !c)
    return;
  // A panel without a palette is reported here, while an index out of range is ignored silently
  // further down.
  if (!p->RGBAiColors || !p->RGBAfColors) {
    printf("%s() %s:%d  %sNo PColorPanel->%s%s\n", "YcColorPanel_SetRGBAiColor", Y_FILE_NAME,
           __LINE__, YCodeYellow, p->RGBAiColors ? "RGBAfColors" : "RGBAiColors", YCodeNormal);
    fflush(stdout);
    return;
  }
  if (!_HasEntry(p, i))
    return;
  _SetEntryFromInts(p, i, *c);
  _ColorFromEntry(p, i);
  _SpectrumGraphFromRGB(p);
  // Recomputes the entry's pixel before the whole palette is redrawn.
  _RefreshColorInPalette(p, i);
  _PaletteRedraw(p);
  _UpdateColorSwatches(p);
  printf("%s() %s:%d  entry %d, current entry %d\n", "YcColorPanel_SetRGBAiColor", Y_FILE_NAME,
         __LINE__, i, _Current(p));
  fflush(stdout);
  _FollowCurrent(p, i);
}

// Sets an entry from a colour that may carry a spectrum. Without one, plain RGB is used; with one,
// the panel keeps its own copy of the arrays and RGB is computed from it. Alpha is untouched in
// both cases.
void YcColorPanel_SetColor(YcColorPanel *p, int32_t i, const YcColor *c)
{
  if (!p || !c || !_HasEntry(p, i))
    return;
  p->Color.SpectrumMethod = c->SpectrumMethod;
  if (c->NumOfValues <= 0 || !c->Wavelengths || !c->Values) {
    // Drops the spectrum of the previous colour, which would not match the plain RGB now being
    // set.
    YcColor_FreeContents(&p->Color);
    const float rgb[3] = {c->R, c->G, c->B};
    memcpy(p->RGBAfColors[i], rgb, sizeof rgb);
    p->Color.R = rgb[0], p->Color.G = rgb[1], p->Color.B = rgb[2];
    _SpectrumGraphFromRGB(p);
  } else {
    const size_t bytes = sizeof(float) * (size_t)c->NumOfValues;
    auto *wavelengths = (float *)malloc(bytes), *values = (float *)malloc(bytes);
    // Both copies are secured before the old spectrum is freed, so running out of memory leaves
    // the old arrays and the entry as they were.
    if (!wavelengths || !values) {
      free(wavelengths);
      free(values);
      return;
    }
    memcpy(wavelengths, c->Wavelengths, bytes);
    memcpy(values, c->Values, bytes);
    YcColor_FreeContents(&p->Color);
    // The panel owns these arrays from here on; YcColor_FreeContents releases them at the next
    // change or in YcColorPanel_Free.
    p->Color.Wavelengths = wavelengths;
    p->Color.Values = values;
    p->Color.NumOfValues = c->NumOfValues;
    _SpectrumGraphFromColor(p);
    // Starts from the entry's present colour. If the conversion reports a negative result, the
    // entry keeps its RGB although the new spectrum stays in place.
    float rgb[3] = {p->RGBAfColors[i][0], p->RGBAfColors[i][1], p->RGBAfColors[i][2]};
    if (YcColor_SpectrumToRGB(&p->Color, rgb) >= 0) {
      memcpy(p->RGBAfColors[i], rgb, sizeof rgb);
      p->Color.R = rgb[0], p->Color.G = rgb[1], p->Color.B = rgb[2];
    }
  }
  // The floats are already in the entry, so this call only rebuilds the integer copy from them.
  _SetEntryFromFloats(p, i, p->RGBAfColors[i], 3);
  _UpdateColorSwatches(p);
  _FollowCurrent(p, i);
}

// Accepts null and partly built panels. Helpers that refer to widgets go first, then the inner
// widgets, then their parents, and the memory last.
void YcColorPanel_Free(YcColorPanel *p)
{
  if (!p)
    return;
  XyIndentSet_Remove(p->IndentSet);
  p->IndentSet = nullptr;
  _FreeSpectrumSection(p);
  // The wheel takes its handlers off the widgets while they are there.
  YcColorWheel_Free(p->Wheel);
  p->Wheel = nullptr;
  _Destroy(&p->PaletteCommands);
  _Destroy(&p->SwatchWidget);
  _Destroy(&p->SwatchFrame);
  _Destroy(&p->PaletteWidget);
  _Destroy(&p->PaletteFrame);
  // With orientation 1 both names mean the same widget; forgetting one of them prevents a second
  // free.
  if (p->ContentParent == p->TopWidget)
    p->ContentParent = nullptr;
  _Destroy(&p->ContentParent);
  _Destroy(&p->TopWidget);
  free(p->Pixels);
  free(p->RGBAiColors);
  free(p->RGBAfColors);
  YcColor_FreeContents(&p->Color);
  free(p);
}

// Releases what _MakeShared made, so it belongs after the last panel is gone.
void YcColorPanel_Exit(void)
{
  if (_SharedMade) {
    for (XyCursor *c : {&Yc_CopyCursor, &Yc_SwapCursor, &Yc_SpreadCursor, &Yc_PickCursor})
      XyCursor_FreeContents(c);
    // Lets a panel created later make the cursors again.
    _SharedMade = false;
  }
  for (YpImage **image : {&Yc_RedRampImage, &Yc_GreenRampImage, &Yc_BlueRampImage,
                          &Yc_IntensityRampImage, &Yc_AlphaRampImage})
    _XyReleaseHeld(image);
}
