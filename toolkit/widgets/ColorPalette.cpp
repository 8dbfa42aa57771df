// The colour panel's palette: two copies of every colour (16-bit integers
// and floats) with an X pixel each, the cell layout by depth, the palette
// and swatch widgets, the mouse gestures that select, copy, swap and spread
// colours, the draw slots, and the panel's Configure and Redraw.
#include "ColorPanelPrivate.h"

#include "xy/DrawingArea.h"
#include "xy/Frame.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Scale.h"
#include "../Private.h"

#include <math.h>

namespace {

// Motion events carry no button number, only a state mask of the buttons held, so _EH_Palette
// tests these bits during a drag.
constexpr uint32_t _BUTTON1_HELD = 1u << 8, _BUTTON2_HELD = 1u << 9, _BUTTON3_HELD = 1u << 10;

// Cell sizes by depth 1 to 8, in units of 10 pixels across and 7 down.
constexpr int32_t _ColorBSizes[8][2] = {{16, 16}, {8, 16}, {4, 16}, {4, 8},
                                        {4, 4},   {2, 4},  {2, 2},  {1, 2}};

// Fills the array slots between the count in use and the power-of-two capacity.
constexpr YcRGBAiColor _OpaqueBlack = {0, 0, 0, 0xFFFF};

XyVisual *_Visual(const YcColorPanel *p)
{
  XyWidget *w = p->TopWidget;
  return w && w->Display ? (XyVisual *)w->Display->CurrentVisual : nullptr;
}

// Leaves the old pixel in place when there is no visual yet. The caller must have checked that
// Pixels and RGBAiColors exist and that i lies inside them.
void _ComputePixel(YcColorPanel *p, int32_t i)
{
  if (XyVisual *visual = _Visual(p))
    p->Pixels[i] = (unsigned long)YcX_RGBAiToXColor(visual, &p->RGBAiColors[i]);
}

// Pixels is not freed here; callers handle it on its own. The pointers are cleared because the
// rest of the panel tests them to learn whether a palette exists.
void _FreeArrays(YcColorPanel *p)
{
  free(p->RGBAiColors);
  free(p->RGBAfColors);
  p->RGBAiColors = nullptr;
  p->RGBAfColors = nullptr;
}

void _ResetMode(YcColorPanel *p)
{
  Yc_ColorSelectMode = YCSELECT_PICK;
  XyWidget_SetCursor(p->ContentParent, nullptr);
}

// Both copies of the colour move together, since the sliders, the wheel and the drawing read
// different ones. The refresh comes last so that the pixel is computed from the new value.
void _Copy(YcColorPanel *p, int32_t g, int32_t c)
{
  p->RGBAiColors[g] = p->RGBAiColors[c];
  memcpy(p->RGBAfColors[g], p->RGBAfColors[c], sizeof p->RGBAfColors[g]);
  _RefreshColorInPalette(p, g);
}

void _Swap(YcColorPanel *p, int32_t g, int32_t c)
{
  std::swap(p->RGBAiColors[g], p->RGBAiColors[c]);
  float f[4];
  memcpy(f, p->RGBAfColors[g], sizeof f);
  memcpy(p->RGBAfColors[g], p->RGBAfColors[c], sizeof f);
  memcpy(p->RGBAfColors[c], f, sizeof f);
  _RefreshColorInPalette(p, g);
  _RefreshColorInPalette(p, c);
}

// Entries strictly between lo and hi, interpolated in single precision from
// the integer colours of both ends; the number of entries changed.
int32_t _Spread(YcColorPanel *p, int32_t lo, int32_t hi)
{
  // These references stay valid through the loop below, which writes only entries strictly between
  // lo and hi. The caller guarantees lo < hi, so the division by hi - lo is never by zero.
  const YcRGBAiColor &a = p->RGBAiColors[lo], &b = p->RGBAiColors[hi];
  const int32_t from[4] = {a.R, a.G, a.B, a.A}, to[4] = {b.R, b.G, b.B, b.A};
  float value[4], step[4];
  for (int ch = 0; ch < 4; ch++) {
    value[ch] = (float)from[ch];
    // Channels are exact in single precision, so the difference is taken
    // there, out of reach of integer overflow for colours set beyond range.
    step[ch] = ((float)to[ch] - (float)from[ch]) / (float)(hi - lo);
  }
  // For example, lo 2 and hi 6 with red going from 0 to 32768 give a step of 8192, and entries 3,
  // 4 and 5 get 8192, 16384 and 24576. The ends keep their colours.
  for (int32_t i = lo + 1; i < hi; i++) {
    int32_t channel[4];
    for (int ch = 0; ch < 4; ch++) {
      value[ch] += step[ch];
      // The clamp is done in double because INT32_MAX has no exact single precision form, and
      // converting a float outside the integer range is undefined.
      channel[ch] = (int32_t)std::clamp<double>(value[ch], INT32_MIN, INT32_MAX);
      // The divisor is slightly above the 65535 that _SetEntryFromInts uses, so a full channel
      // comes out just under 1 here and exactly 1 there.
      p->RGBAfColors[i][ch] = value[ch] / 65535.99f;
    }
    p->RGBAiColors[i] = {channel[0], channel[1], channel[2], channel[3]};
    _RefreshColorInPalette(p, i);
  }
  return hi - lo - 1;
}

void _EH_PaletteExpose(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  // Exposures arrive in runs, and Count says how many are still to come. Drawing at zero repaints
  // once for the whole run.
  if (event->Type == _XY_EXPOSE && event->Exposure.Count == 0)
    _PaletteRedraw((YcColorPanel *)closure);
}

void _EH_SwatchExpose(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  if (event->Type == _XY_EXPOSE && event->Exposure.Count == 0)
    _UpdateColorSwatches((YcColorPanel *)closure);
}

// Turns a press or drag into a cell index and a draw slot, then carries out the pending mode. The
// colours are changed first, the cell is selected next so that the sliders and the wheel load the
// new value, and the owner is told last.
void _EH_Palette(XyWidget *, XyEvent *event, void *closure, uint8_t *)
{
  auto *p = (YcColorPanel *)closure;
  int32_t slot, x, y;
  if (event->Type == _XY_BUTTON_PRESS) {
    // Button 2 sets slot 1, button 3 sets slot 2, and every other button counts as slot 0, the
    // current entry.
    slot = event->Button.Button == 3 ? 2 : event->Button.Button == 2 ? 1 : 0;
  } else if (event->Type == _XY_MOTION_NOTIFY) {
    // With several buttons held, the lowest numbered one decides the slot.
    const uint32_t held = event->Motion.State;
    if (held & _BUTTON1_HELD)
      slot = 0;
    else if (held & _BUTTON2_HELD)
      slot = 1;
    else if (held & _BUTTON3_HELD)
      slot = 2;
    else
      return;
  } else {
    return;
  }
  _XyEvent_Pointer(event, &x, &y);
  if (p->PaletteCount <= 0 || !p->RGBAiColors || !p->RGBAfColors || p->Columns <= 0)
    return;
  // The cells start one pixel in from the widget's edge. A press or drag outside them cancels a
  // pending copy, swap or spread.
  if (!(x > 1 && x < YCPALETTE_WIDTH && y > 1 && y < YCPALETTE_HEIGHT)) {
    _ResetMode(p);
    return;
  }
  // At depth 8 cells are 10 by 14 pixels, so x 25 and y 30 give column 24 / 10 = 2 and row 29 / 14
  // = 2, which is entry 2 + 2 * Columns.
  const int32_t g = (x - 1) / p->CellWidth + ((y - 1) / p->CellHeight) * p->Columns;
  // Cells after the last entry are ignored, and a pending mode survives such a click.
  if (g >= p->PaletteCount)
    return;
  // The source of the operation is read before YcColorPanel_SetDrawColor, which replaces
  // DrawIndices[0] when the slot is 0.
  const int32_t c = p->DrawIndices[0];
  // Kept in a local because _ResetMode puts the global back to picking before the switch runs.
  // Each armed mode therefore serves a single click.
  const uint8_t mode = Yc_ColorSelectMode;
  if (mode > YCSELECT_SPREAD)
    return;
  if (mode != YCSELECT_PICK)
    _ResetMode(p);
  switch (mode) {
  case YCSELECT_PICK: YcColorPanel_SetDrawColor(p, g, slot); break;
  case YCSELECT_COPY: {
    _Copy(p, g, c);
    YcColorPanel_SetDrawColor(p, g, slot);
    int32_t changed[1] = {g};
    _NotifyChanged(p, 1, changed);
  } break;
  case YCSELECT_SWAP: {
    _Swap(p, g, c);
    YcColorPanel_SetDrawColor(p, g, slot);
    int32_t changed[2] = {g, c};
    _NotifyChanged(p, 2, changed);
  } break;
  case YCSELECT_SPREAD: {
    // Ordered so that _Spread can walk upwards whichever end was clicked. With the same entry or
    // direct neighbours there is nothing between them, so no colour changes and the owner is not
    // called.
    const int32_t lo = std::min(g, c), hi = std::max(g, c);
    if (g != c && hi - lo >= 2) {
      const int32_t n = _Spread(p, lo, hi);
      int32_t *changed = (int32_t *)malloc(sizeof(int32_t) * (size_t)n);
      // The colours are already spread at this point; a failed allocation skips only the
      // notification.
      if (changed) {
        for (int32_t i = 0; i < n; i++)
          changed[i] = lo + 1 + i;
        _NotifyChanged(p, n, changed);
        free(changed);
      }
    }
    // The clicked end becomes the selection even when nothing was spread.
    YcColorPanel_SetDrawColor(p, g, slot);
  } break;
  }
}


// One callback per mode, made from a template because the closure is already taken by the panel.
// It only arms the mode and shows its cursor; the work happens in _EH_Palette on the next click in
// a cell.
template <uint8_t Mode> void _CB_Mode(XyWidget *w, void *closure, void *)
{
  auto *p = (YcColorPanel *)closure;
  (void)w;
  Yc_ColorSelectMode = Mode;
  XyWidget_SetCursor(p->ContentParent, Mode == YCSELECT_COPY   ? &Yc_CopyCursor
                                       : Mode == YCSELECT_SWAP ? &Yc_SwapCursor
                                                               : &Yc_SpreadCursor);
}

} // namespace

// One mode for the whole program, not one per panel, whereas the cursor is set on the panel whose
// button was pressed.
uint8_t Yc_ColorSelectMode = YCSELECT_PICK;

// r, g and b are 0 or 1 and switch the level v on or off for their channel; alpha is always full.
#define _S(r, g, b, v) {(r) * (v), (g) * (v), (b) * (v), 0xFFFF}
#define _RAMP(r, g, b)                                                                           \
  _S(r, g, b, 0x2000), _S(r, g, b, 0x4000), _S(r, g, b, 0x6000), _S(r, g, b, 0x8000),             \
      _S(r, g, b, 0xA000), _S(r, g, b, 0xC000), _S(r, g, b, 0xE000), _S(r, g, b, 0xFFFF)
// A block is 64 entries: eight single colours, then seven ramps of eight steps in the order grey,
// red, green, blue, cyan, magenta, yellow. Red starts at offset 16, so entry 19 is red at 0x8000.
#define _BLOCK                                                                                   \
  {0, 0, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0x2000, 0x2000, 0, 0xFFFF},               \
      {0x4000, 0x4000, 0, 0xFFFF}, {0x6000, 0x6000, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0, 0xFFFF},      \
      {0xFFFF, 0, 0xFFFF, 0xFFFF}, {0, 0xFFFF, 0xFFFF, 0xFFFF}, _RAMP(1, 1, 1), _RAMP(1, 0, 0),   \
      _RAMP(0, 1, 0), _RAMP(0, 0, 1), _RAMP(0, 1, 1), _RAMP(1, 0, 1), _RAMP(1, 1, 0)
// The block repeats four times to fill 256 entries, so entry 83 (64 + 19) has the same red as
// entry 19.
const YcRGBAiColor Yc_DefaultColors[256] = {_BLOCK, _BLOCK, _BLOCK, _BLOCK};
#undef _BLOCK
#undef _RAMP
#undef _S

// Appends the scale settings for a component type and returns how many it wrote, at most six, so
// args needs room for six. Other types add none. _InitPalette uses it on existing sliders and
// _MakeSlider on new ones.
uint32_t _RangeArgs(int32_t type, int32_t decimals, XyArg *args)
{
  uint32_t n = 0;
  if (type == YRESTYPE_FLOAT32) {
    args[n++] = {XyN(ValueType), YRESTYPE_FLOAT32};
    // Zero or negative decimals mean the default of six. The field holds one digit more than the
    // decimals: 3 decimals give 4 digits.
    args[n++] = {XyN(TextFieldDigits), (uint64_t)(decimals <= 0 ? 7 : decimals + 1)};
    args[n++] = {XyN(DecimalPoints), (uint64_t)(decimals <= 0 ? 6 : decimals)};
  } else if (type == YRESTYPE_UINT16 || type == YRESTYPE_UINT8) {
    args[n++] = {XyN(Minimum), 0};
    args[n++] = {XyN(Maximum), type == YRESTYPE_UINT16 ? 65535u : 255u};
    args[n++] = {XyN(Value), 0};
    args[n++] = {XyN(TextFieldDigits), type == YRESTYPE_UINT16 ? 5u : 3u};
    args[n++] = {XyN(DecimalPoints), 0};
    // Both integer types run the scale in 32-bit integers, which is why _CB_Slider reads Value.I32
    // for them.
    args[n++] = {XyN(ValueType), YRESTYPE_INT32};
  }
  return n;
}

// Rebuilds the palette for a new type, count and colours. rgbai and rgbaf may each be null: the
// missing copy is derived from the one given, and with neither the default colours are used. It
// expects p->TopWidget to exist, since the pixels are computed for its display's visual.
void _InitPalette(YcColorPanel *p, int32_t type, int32_t n, const YcRGBAiColor *rgbai,
                  const float *rgbaf)
{
  if (p->IsTrueColor && n <= 0)
    n = 256;
  // During construction the type is stored beforehand, so this is skipped while the sliders do not
  // exist yet.
  if (type != p->ComponentType) {
    p->ComponentType = type;
    XyArg args[6];
    const uint32_t count = _RangeArgs(type, p->DecimalPoints, args);
    for (XyWidget *s : {p->RedScale, p->GreenScale, p->BlueScale, p->AlphaScale, p->ValueScale}) {
      if (!s)
        continue;
      Xy_SetValues(s, args, count);
      if (type == YRESTYPE_FLOAT32)
        XyScale_SetValueAndRanges_f32(s, 0, 0, 100000000.0f, 0, 1, 0);
    }
  }
  // Pixels is always made anew and zeroed, so no entry keeps a pixel from the previous palette.
  free(p->Pixels);
  p->Pixels = nullptr;
  if (n <= 0) {
    _FreeArrays(p);
    p->PaletteCount = p->PaletteCapacity = 0;
    return;
  }
  // At most the largest palette.
  n = std::min<int32_t>(n, YCPALETTE_MAX_COLORS);
  // The capacity is the next power of two: 100 colours get 128 slots, 256 get exactly 256.
  int32_t capacity = 1;
  while (capacity < n)
    capacity *= 2;
  // The colour arrays are reused only when the capacity matches; the loop below overwrites every
  // slot in either case.
  if (capacity != p->PaletteCapacity || !p->RGBAiColors || !p->RGBAfColors) {
    _FreeArrays(p);
    p->RGBAiColors = (YcRGBAiColor *)malloc(sizeof(YcRGBAiColor) * (size_t)capacity);
    p->RGBAfColors = (float(*)[4])malloc(sizeof(float[4]) * (size_t)capacity);
  }
  p->Pixels = (unsigned long *)calloc((size_t)capacity, sizeof(unsigned long));
  // If one allocation fails all three are dropped and the counts go to zero, so the panel has
  // either a complete palette or none.
  if (!p->RGBAiColors || !p->RGBAfColors || !p->Pixels) {
    _FreeArrays(p);
    free(p->Pixels);
    p->Pixels = nullptr;
    p->PaletteCount = p->PaletteCapacity = 0;
    return;
  }
  // Runs to the capacity, not the count, so the spare slots hold defined colours too.
  for (int32_t i = 0; i < capacity; i++) {
    if (rgbai)
      _SetEntryFromInts(p, i, i < n ? rgbai[i] : _OpaqueBlack);
    else if (!rgbaf || i >= n)
      _SetEntryFromInts(p, i, i < 256 ? Yc_DefaultColors[i] : _OpaqueBlack);
    if (rgbaf && i < n) {
      // Float colours alone give the integer copy too.
      memcpy(p->RGBAfColors[i], rgbaf + 4 * i, sizeof p->RGBAfColors[i]);
      if (!rgbai)
        _SetEntryFromFloats(p, i, p->RGBAfColors[i], 4);
    }
  }
  p->PaletteCapacity = capacity;
  p->PaletteCount = n;
  if (p->IsTrueColor)
    for (int32_t i = 0; i < capacity; i++)
      _ComputePixel(p, i);
}

// Depth 4, for instance, gives cells of 4 * 10 = 40 by 8 * 7 = 56 pixels. The clamp keeps the
// table index within 0 to 7, so a depth above 8 uses the smallest cells.
void _SetPaletteLayout(YcColorPanel *p, int32_t depth)
{
  depth = std::clamp(depth, 1, 8);
  p->CellWidth = _ColorBSizes[depth - 1][0] * 10;
  p->CellHeight = _ColorBSizes[depth - 1][1] * 7;
  p->PaletteWidth = YCPALETTE_WIDTH;
  p->PaletteHeight = YCPALETTE_HEIGHT;
  p->Columns = YCPALETTE_WIDTH / p->CellWidth;
  p->Rows = YCPALETTE_HEIGHT / p->CellHeight;
}

void _CreatePaletteWidgets(YcColorPanel *p, int32_t depth)
{
  _SetPaletteLayout(p, depth);
  XyWidget *parent = p->ContentParent;
  p->PaletteFrame = XyWidget_ManagedNewVa("PaletteFrame", XyFrameWidget_class, parent,
                                          XyN(ShadowType), XYSHADOW_SUNKEN, XyN(ShadowThickness), 2,
                                          XyN(ResizableX), 0, XyN(ResizableY), 0, nullptr);
  if (!p->PaletteFrame)
    return;
  // Two pixels more each way leave the one-pixel border that _EH_Palette subtracts. The fourth
  // place is for the visual.
  XyArg args[5] = {{XyN(SizeX), YCPALETTE_WIDTH + 2},
                   {XyN(SizeY), YCPALETTE_HEIGHT + 2},
                   {XyN(BackgroundColor), _XyArgWord(&Xy_BlackRGBAiColor)}};
  uint32_t n = 3;
  // Pixel values have meaning only for the visual they were computed with, so the widget is
  // created with that same one.
  if (p->IsTrueColor)
    args[n++] = {XyN(Visual), _XyArgWord(_Visual(p))};
  p->PaletteWidget = XyWidget_ManagedNew("Palette", XyDrawWidget_class, p->PaletteFrame, args, n);
  if (p->PaletteWidget) {
    XyEventHandler_Add(p->PaletteWidget, _XY_EXPOSURE_MASK, 0, _EH_PaletteExpose, p);
    XyEventHandler_Add(p->PaletteWidget, _XY_BUTTON_PRESS_MASK | _XY_BUTTON1_MOTION_MASK, 0,
                       _EH_Palette, p);
  }
  p->PaletteCommands = XyWidget_ManagedNewVa(
      "ColorCommands", XyMatrixWidget_class, parent, XyN(SpacingY), 2, XyN(MarginSizeX), 0,
      XyN(MarginSizeY), 0, XyN(Orientation), 2, XyN(ResizableX), 0, XyN(ResizableY), 0, nullptr);
  if (!p->PaletteCommands)
    return;
  const struct {
    const char *name;
    XyCallbackProc proc;
  } commands[] = {{"Copy", _CB_Mode<YCSELECT_COPY>},
                  {"Swap", _CB_Mode<YCSELECT_SWAP>},
                  {"Spread", _CB_Mode<YCSELECT_SPREAD>}};
  for (const auto &command : commands) {
    XyWidget *b = XyWidget_ManagedNewVa(command.name, XyPushButton_class, p->PaletteCommands,
                                        XyN(ShadowThickness), 2, XyN(SpacingLeft), 3,
                                        XyN(SpacingRight), 4, XyN(MarginSizeY), (uint64_t)(int64_t)-1,
                                        XyN(ResizableY), 0, nullptr);
    if (b)
      XyAddCallback(b, XyN(ActivateCallback), command.proc, p);
  }
}

void _CreateSwatchWidgets(YcColorPanel *p)
{
  p->SwatchFrame = XyWidget_ManagedNewVa("DrawColorsFrame", XyFrameWidget_class, p->ContentParent,
                                         XyN(ShadowType), XYSHADOW_SUNKEN, XyN(ShadowThickness), 2,
                                         XyN(ResizableX), 0, XyN(ResizableY), 0, XyN(AlignmentY), 0,
                                         nullptr);
  if (!p->SwatchFrame)
    return;
  // Three swatches side by side in one widget, one for each draw slot.
  XyArg args[5] = {{XyN(SizeX), 3 * _ColSwatchSizeX},
                   {XyN(SizeY), _ColSwatchSizeY},
                   {XyN(BorderWidth), 1},
                   {XyN(BackgroundColor), _XyArgWord(&Xy_BlackRGBAiColor)}};
  uint32_t n = 4;
  if (p->IsTrueColor)
    args[n++] = {XyN(Visual), _XyArgWord(_Visual(p))};
  p->SwatchWidget = XyWidget_ManagedNew("DrawColors", XyDrawWidget_class, p->SwatchFrame, args, n);
  if (p->SwatchWidget)
    XyEventHandler_Add(p->SwatchWidget, _XY_EXPOSURE_MASK, 0, _EH_SwatchExpose, p);
}

// Brings the pixel, the cell and the swatches up to date after entry i changed. Without a palette
// widget it returns before computing the pixel.
void _RefreshColorInPalette(YcColorPanel *p, int32_t i)
{
  if (!p->PaletteWidget || !p->Pixels || !p->RGBAiColors || i < 0 || i >= p->PaletteCapacity)
    return;
  if (!p->IsTrueColor) {
    if (p->XColormap) {
      printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "_RefreshColorInPalette", Y_FILE_NAME, __LINE__,
             YCodeYellow, YCodeNormal);
      fflush(stdout);
    }
    return;
  }
  _ComputePixel(p, i);
  _PaletteFillCell(p, i);
  // Several slots can point at the same entry, so the loop does not stop at the first match.
  for (int32_t slot = 0; slot < 3; slot++)
    if (p->DrawIndices[slot] == i)
      _FillSwatch(p, slot);
}

// Points a draw slot at an entry. Slot 0 is the current entry, which the sliders and the wheel
// edit; slots 1 and 2 only change their swatch.
void YcColorPanel_SetDrawColor(YcColorPanel *p, int32_t index, int32_t slot)
{
  if (!p || index < 0 || index >= p->PaletteCount || !p->PaletteWidget || !p->Pixels ||
      slot < 0 || slot > 2)
    return;
  // Before the windows exist the request is dropped, not remembered.
  if (!XyX_Window(p->PaletteWidget) || (p->SwatchWidget && !XyX_Window(p->SwatchWidget)))
    return;
  if (slot == 0) {
    const int32_t old = p->DrawIndices[0];
    // The old index is checked again because the palette may have shrunk since it was chosen.
    // Refilling the old cell and outlining it in black removes its highlight.
    if (old != index && old >= 0 && old < p->PaletteCount) {
      _PaletteFillCell(p, old);
      _PaletteOutlineCell(p, old, XyX_Black);
    }
    // Must be stored before the sliders are set, because _SetSlidersFromCurrent looks the entry up
    // through DrawIndices[0].
    p->DrawIndices[0] = index;
    _PaletteOutlineCell(p, index, MyHighlightColor);
    _SetSlidersFromCurrent(p);
    if (p->Wheel && p->RGBAfColors)
      YcColorWheel_SetRGBAfColor(p->Wheel, p->RGBAfColors[index]);
  } else {
    p->DrawIndices[slot] = index;
  }
  _FillSwatch(p, slot);
}

// Replaces the palette of an existing panel. Returns 1 for a true colour panel; any other stops
// after the sliders and the wheel type and returns 0.
int YcColorPanel_Configure(YcColorPanel *p, int32_t type, int32_t count, int32_t depth,
                           const YcRGBAiColor *rgbai, const float *rgbaf)
{
  if (!p)
    return 0;
  if (p->TopWidget)
    p->XColormap = XyX_Colormap(p->TopWidget);
  _InitPalette(p, type, count, rgbai, rgbaf);
  _SetSlidersFromCurrent(p);
  if (p->Wheel)
    YcColorWheel_SetType(p->Wheel, type);
  if (!p->IsTrueColor)
    return 0;
  // Depth 0 asks for the smallest depth that holds the count: 100 colours give 7, since 64 is too
  // few and 128 is enough.
  if (depth == 0)
    while (depth < 15 && (1 << ++depth) < count) {
    }
  // Layouts exist for depths 1 to 8 (up to 256 cells).
  _SetPaletteLayout(p, depth);
  // The capacity becomes the count in use; the arrays keep their size until
  // the next initialisation, which compares against it.
  p->PaletteCapacity = p->PaletteCount;
  return 1;
}

int YcColorPanel_Redraw(YcColorPanel *p)
{
  if (!p)
    return 1;
  // Any one of these widgets shows that there is something to draw.
  XyWidget *w = p->Wheel && p->Wheel->WheelWidget ? p->Wheel->WheelWidget
                : p->PaletteWidget                 ? p->PaletteWidget
                                                   : p->SwatchWidget;
  if (w && p->IsTrueColor) {
    if (!p->RGBAiColors || !p->Pixels) {
      printf("%s() %s:%d  %sPColorPanel->RGBAiColors is NULL%s\n", "YcColorPanel_Redraw",
             Y_FILE_NAME, __LINE__, YCodeYellow, YCodeNormal);
      fflush(stdout);
    } else {
      // Pixels are recomputed before the drawing calls below.
      for (int32_t i = 0; i < p->PaletteCount; i++)
        _ComputePixel(p, i);
    }
  }
  if (p->Wheel && p->Wheel->WheelWidget)
    YcColorWheel_Redraw(p->Wheel);
  _PaletteRedraw(p);
  _UpdateColorSwatches(p);
  return 1;
}
