// The text field's picture: focus ring, shadow, gap and well, the visible
// slice of the text with its selection, and the I-beam cursor with the
// pixels under it kept so that blinking never redraws the field.
#include <stdio.h>

#include <optional>
#include <vector>

#include "ycore/Log.h"
#include "yimage/Arithmetic.h"
#include "yimage/Compositing.h"
#include "yimage/Draw.h"
#include "TextFieldPrivate.h"
#include "../Private.h"

namespace {

// The I-beam is five pixels wide so that its stem, at offset 5 / 4 + 1 = 2, has two pixels of bar
// on either side.
constexpr int32_t _CURSOR_WIDTH = 5;

// Worked out once per draw by _PictureColors and then passed along as const, so frame, well and
// text agree on one set. Channels run from 0 to 65535.
struct _Colors {
  YcRGBAiColor Background, Inherited, Gap, Light, GreyLight, Well, Highlight, Text, Selection;
};

YcRGBAiColor _Gain(const YcRGBAiColor &c, float g)
{
  YcRGBAiColor out;
  Yc_GainRGBAi(&c, &out, g);
  return out;
}

// From a towards b by t, alpha included.
YcRGBAiColor _Mix(const YcRGBAiColor &a, const YcRGBAiColor &b, float t)
{
  // The result is truncated, not rounded: from 0 to 65535 at t = 0.25 gives 16383. At t = 0 it is
  // a, at t = 1 it is b.
  auto m = [t](int32_t x, int32_t y) { return (int32_t)((float)x + (float)(y - x) * t); };
  return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A)};
}

YcRGBAiColor _Grey(const YcRGBAiColor &c)
{
  // The three weights add up to 1, so a colour that is already grey keeps about its level.
  const auto l = (int32_t)(0.2126f * (float)c.R + 0.7152f * (float)c.G + 0.0722f * (float)c.B);
  return {l, l, l, c.A};
}

// Lets a colour be passed as a float array inside a call. In _F(c).V the array is a temporary that
// ends with the full expression, so the callee must not keep the pointer.
struct _F {
  float V[4];
  explicit _F(const YcRGBAiColor &c) { Yc_RGBAiToRGBAf32(&c, V); }
};

// An insensitive field counts as read-only here, which gives both the same grey well.
bool _Editable(XyWidget *w)
{
  return _XySensitive(w) && _XyText_Part(w)->Editable;
}

_Colors _PictureColors(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  _Colors k;
  k.Background = XyColor_GetRGBAi(&w->BackgroundColor);
  // A widget without a parent falls back on itself, so the lookup has a widget to start from.
  k.Inherited = *Xy_InheritBackgroundColor(w->Parent ? w->Parent : w);
  // The gap is shaded from the surroundings' colour, not from the field's own background, unlike
  // the two light colours below.
  k.Gap = _Gain(k.Inherited, XyGapColorFactor);
  k.Light = _Gain(k.Background, 1.25f);
  k.GreyLight = _Gain(_Grey(k.Background), 1.25f);
  k.Well = _Editable(w) ? k.Background : k.GreyLight;
  k.Highlight = XyColor_GetRGBAi(&_XyTextField_Primitive(w)->HighlightColor);
  k.Text = XyColor_GetRGBAi(&t->Foreground);
  k.Selection = XyColor_GetRGBAi(&t->TextSelection);
  return k;
}

struct _Rect {
  int32_t X, Y, W, H;
  // A negative d grows the rectangle, which the focus ring uses to step outwards. A large d can
  // leave W or H at zero or below, so _Ring and _DrawWell test for that before drawing.
  _Rect Inset(int32_t d) const { return {X + d, Y + d, W - 2 * d, H - 2 * d}; }
};

// How the picture is laid down: with the blend flag the picture carries
// inverted alpha and is composited by premultiplied-inverted blending, so
// its "nothing here" is opaque black; otherwise it is transparent.
struct _Blend {
  bool Blending; // the toolkit blends the field's background
  bool Flag;     // blending without a window of its own
  YcRGBAiColor Clear() const { return {0, 0, 0, Flag ? 65535 : 0}; }
  uint16_t Function() const { return Flag ? YpBLEND_OVER_PREMULTIPLIED_INVERTED
                                          : YpBLEND_OVER_PREMULTIPLIED; }
  // A fill colour as the picture stores it.
  YcRGBAiColor Fill(YcRGBAiColor c) const
  {
    // Inverts the alpha: an opaque 65535 is stored as 0 and a fully transparent 0 as 65535, in
    // step with Clear(). The clamp keeps the result in range if the alpha had left it.
    if (Flag)
      c.A = 65535 - std::clamp(c.A, 0, 65535);
    return c;
  }
};

// Per corner, one band per ring radius plus the one beyond the frame, so
// that the corners are drawn as smooth quarter rings after the rings.
struct _CornerBands {
  // Radii 1 to R + 1 are kept at index radius - 1, the four corners one after another. With R = 8
  // each corner has 9 entries, 36 in all, and corner 2 starts at entry 18.
  int32_t R = 0; // the frame's corner radius
  std::vector<YpCornerBand> Bands;

  _CornerBands(int32_t radius, const YcRGBAiColor &fill) : R(radius)
  {
    Bands.resize(4 * (size_t)(R + 1));
    // Every radius starts out as the fill, so a radius that no ring claims, and the one beyond the
    // frame, shows what surrounds the field.
    for (int32_t j = 0; j <= R; j++)
      Set(j + 1, fill);
  }
  // The vector is not resized after the constructor, so these pointers hold for as long as the
  // object does.
  YpCornerBand *Corner(int i) { return Bands.data() + (size_t)i * (R + 1); }
  // The entry of a ring of that radius in all four corners.
  void Set(int32_t radius, const YcRGBAiColor &color)
  {
    // A square ring has radius 0 and thus no band; it is ignored here, so callers need not test
    // for it.
    if (radius < 1 || radius > R + 1)
      return;
    const _F f(color);
    for (int i = 0; i < 4; i++) {
      YpCornerBand &b = Corner(i)[radius - 1];
      memcpy(b.Colors[0], f.V, sizeof f.V);
      b.Count = 1;
    }
  }
};

// A one-pixel ring; with bands its corners are left to them.
void _Ring(YpImage *image, const _Rect &r, int32_t radius, const YcRGBAiColor &color,
           _CornerBands *bands)
{
  if (r.W <= 0 || r.H <= 0)
    return;
  // The radius is held to half the shorter side: a 30 by 9 ring asked for radius 8 gets 4. The
  // band below is stored under this limited radius, not the one asked for.
  const auto rad = (int16_t)std::max(0, std::min({radius, r.W / 2, r.H / 2}));
  YpImage_DrawRectangleRoundedRGBAf32(image, r.X, r.Y, r.W, r.H, rad, rad, rad, rad, !bands,
                                      _F(color).V, 0, 0);
  if (bands)
    bands->Set(rad, color);
}

// MarginSizeX and MarginSizeY count on both sides, the four named margins on one side each. With
// Width 200, MarginSizeX 2, MarginLeft 3 and MarginRight 5, X is 5 and W is 200 - 4 - 8 = 188.
_Rect _FrameRect(XyWidget *w)
{
  XyPrimitivePart *p = _XyTextField_Primitive(w);
  return {p->MarginLeft + p->MarginSizeX, p->MarginTop + p->MarginSizeY,
          (int32_t)w->Width - 2 * p->MarginSizeX - p->MarginLeft - p->MarginRight,
          (int32_t)w->Height - 2 * p->MarginSizeY - p->MarginTop - p->MarginBottom};
}

// Focus ring, shadow and gap around the well, their corners smoothed from
// the bands when r is above 0; the well's rectangle.
_Rect _DrawFrame(XyWidget *w, YpImage *image, const _Colors &k, int32_t r, bool focus,
                 const _Blend &blend)
{
  XyPrimitivePart *p = _XyTextField_Primitive(w);
  XyTextPart *t = _XyText_Part(w);
  const auto HT = (int32_t)p->HighlightThickness, ST = (int32_t)p->Base.Head.ShadowThickness,
             GW = (int32_t)p->GapWidth;
  const _Rect frame = _FrameRect(w);
  // Each rectangle lies inside the one before. With a highlight of 2, a shadow of 2 and a gap of
  // 1, the well ends up 5 pixels inside the frame on every side.
  const _Rect shadow = frame.Inset(HT), gap = shadow.Inset(ST), well = gap.Inset(GW);
  const YcRGBAiColor outside = blend.Blending ? blend.Clear() : k.Inherited;
  std::optional<_CornerBands> bands;
  // The radius grows by one per ring from the well outwards, so this sum is the outermost ring's.
  // For r = 3, ST = 2, HT = 2 and GW = 1 it is 8: radii 1 to 3 belong to the well, 4 to the gap, 5
  // and 6 to the shadow, 7 and 8 to the focus ring, and 9 is outside.
  if (r > 0)
    bands.emplace(ST + r + HT + GW, outside);
  _CornerBands *b = bands ? &*bands : nullptr;
  // On an opaque picture the rings are opaque: the corners blend their
  // band colours over what lies there, the edges store them.
  auto ring = [&](const _Rect &rect, int32_t radius, YcRGBAiColor c) {
    if (!blend.Blending)
      c.A = 65535;
    _Ring(image, rect, radius, c, b);
  };
  if (HT > 0 && ST + r + GW > 0 && focus)
    for (int32_t i = 0; i < HT; i++) {
      // The ring fades outwards. With HT = 2, f is 0.5 for the inner ring and 1 for the outer one,
      // which is then the plain inherited colour.
      const float f = (float)(i + 1) / (float)HT;
      YcRGBAiColor c = _Mix(k.Highlight, k.Inherited, f);
      // With blending there is no known colour to fade into, so the highlight keeps its colour and
      // its alpha falls instead, to 32767 and then 0 for HT = 2.
      if (blend.Blending)
        c = blend.Fill({k.Highlight.R, k.Highlight.G, k.Highlight.B, (int32_t)(65535 * (1 - f))});
      // Counts outwards from the shadow's rectangle, so the last ring lies on the frame's edge and
      // has the bands' full radius R.
      ring(shadow.Inset(-(i + 1)), ST + r + GW + 1 + i, c);
    }
  if (ST > 0) {
    if (focus) {
      YcRGBAiColor c = k.Highlight;
      for (int32_t i = 0; i < ST; i++) {
        // The gain builds up from ring to ring: 0.95 of the highlight for the outermost, about
        // 0.90 for the next.
        c = _Gain(c, 0.95f);
        ring(shadow.Inset(i), r > 0 ? std::max(0, ST + r + GW - i) : 0, c);
      }
    } else {
      // The shadow's base: on a window the opaque background (mid-grey for
      // black), else the field's own background or nothing.
      YcRGBAiColor base = k.Background;
      if (w->WindowRecord) {
        base.A = 65535;
        if (!base.R && !base.G && !base.B)
          base = {32768, 32768, 32768, 65535};
      } else if (!w->BackgroundColor.Set) {
        base = Xy_TransparentRGBAiColor;
      }
      const bool parentGradient = w->Parent && w->Parent->BackgroundGradient;
      // The same radius as the outermost shadow ring of the focused case, so gaining or losing
      // focus does not change the field's outline. With r at 0 there are no bands, and the four
      // corner pointers passed below are null.
      const auto radius = (int16_t)(r > 0 ? ST + r + GW : 0);
      YpCornerBand *none = nullptr;
      XyImage_DrawShadows(image, shadow.X, shadow.Y, shadow.W, shadow.H, 0, nullptr, radius,
                          b ? b->Corner(0) : none, radius, b ? b->Corner(1) : none, radius,
                          b ? b->Corner(2) : none, radius, b ? b->Corner(3) : none, 0, ST,
                          (uint16_t)t->ShadowType, parentGradient ? 2 : 0, &base, &k.Inherited,
                          blend.Function(), 8, 4, 0);
    }
  }
  // Under the blend flag the gap is left empty for what lies behind the field; otherwise focus
  // pulls it four fifths of the way to the highlight.
  const YcRGBAiColor gapColor = blend.Flag ? blend.Clear()
                                : focus    ? _Mix(k.Gap, k.Highlight, 0.8f)
                                           : k.Gap;
  for (int32_t i = 0; i < GW; i++)
    ring(gap.Inset(i), r > 0 ? std::max(0, r + GW - i) : 0, gapColor);
  if (b) {
    // Inside the gap the well shows, composited later.
    for (int32_t j = 1; j <= r; j++)
      b->Set(j, blend.Clear());
    // This comes after all the rings, because they left their corners out and stored just their
    // colours in the bands.
    YpImage_RectangleDrawCornerBands(image, frame.X, frame.Y, frame.W, frame.H, b->R,
                                     b->Corner(0), b->R, b->Corner(1), b->R, b->Corner(2), b->R,
                                     b->Corner(3), blend.Function(), blend.Flag ? 3 : 1, 4);
  }
  return well;
}

// The well in an image of its own, its corners rounded off, composited
// over the picture with the blend function.
void _DrawWell(XyWidget *w, YpImage *image, const _Colors &k, const _Rect &well, int32_t r,
               bool focus, const _Blend &blend)
{
  // Margins and rings may use up the whole of a small widget; then there is no well to draw.
  if (well.W <= 0 || well.H <= 0)
    return;
  YpImage *inside = YpImage_New(well.W, well.H, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  if (!inside)
    return;
  // The reference taken here is the one given up by _Y_Delete at the end.
  inside->Header.RefCnt++;
  const YcRGBAiColor none = {0, 0, 0, 0};
  YpImage_FillRectangleRGBAi(inside, 0, 0, well.W, well.H, none);
  YcRGBAiColor fill;
  if (w->BackgroundGradient) {
    // The upper two thirds are plain and the rest runs towards a lighter colour: a well 20 high
    // has 13 plain rows and 7 of gradient. The gradient starts with the plain colour, so no seam
    // shows.
    const int32_t upper = well.H * 2 / 3;
    fill = blend.Fill(k.Well);
    YpImage_FillRectangleRGBAi(inside, 0, 0, well.W, upper, fill);
    const YcRGBAiColor end = blend.Fill(_Editable(w) ? k.Light : _Gain(k.GreyLight, 1.25f));
    YpImage_FillGradientRectangleRGBAf(inside, YpGRADIENT_Y, 0, upper, well.W, well.H - upper,
                                       _F(fill).V, _F(end).V);
  } else {
    // Focus tints the well a quarter of the way to the highlight, but a read-only or insensitive
    // field stays grey even with focus.
    fill = blend.Fill(!_Editable(w) ? k.GreyLight
                      : focus       ? _Mix(k.Well, k.Highlight, 0.25f)
                                    : k.Well);
    YpImage_FillRectangleRoundedRGBAf(inside, 0, 0, well.W, well.H, 0, (float)r, (float)r,
                                      (float)r, (float)r, _F(fill).V, _F(none).V, 0, 1);
  }
  YpImage_RoundOffCorners(inside, 0, 0, well.W, well.H, _F(fill).V, 2.5f, 2.5f, 2.5f, 2.5f,
                          _F(none).V, YpCORNER_PAINT_OUTSIDE, blend.Flag ? -1 : 1,
                          YpCORNER_ALPHA_INSIDE, 1);
  // Under the blend flag alpha is what shows through: the well's own.
  YpImage_Composite(inside, image, image, 0, 0, well.X, well.Y, well.W, well.H,
                    w->BlendFunction, blend.Flag ? YpALPHA_SRC : YpALPHA_UNION);
  _Y_Delete(&inside->Header);
}

// Characters [first, first + count) as drawn: the obfuscation character
// stands for each of them.
std::vector<int32_t> _Shown(XyTextPart *t, int64_t first, int64_t count)
{
  // StringW must not be null and the range must lie within StringLength; _DrawText sees to both.
  std::vector<int32_t> shown(t->StringW + first, t->StringW + first + count);
  // One character is replaced by one, so indices into the real text, such as the selection's, fit
  // the shown text too. The cast keeps a character code above 127 from turning negative.
  if (t->ObfuscationCharacter)
    std::fill(shown.begin(), shown.end(), (int32_t)(unsigned char)t->ObfuscationCharacter);
  // The terminator is added after the fill, which would otherwise overwrite it. Callers pass the
  // data on without a length.
  shown.push_back(0);
  return shown;
}

// px over the text as shown.
int32_t _ShownX(XyWidget *w, const std::vector<int32_t> &all, int64_t n)
{
  return _XyTextField_TextPixelX(w, all.data(), n);
}

void _DrawText(XyWidget *w, YpImage *image, const _Colors &k)
{
  XyTextPart *t = _XyText_Part(w);
  if (!t->StringW || t->StringLength == 0)
    return;
  const std::vector<int32_t> all = _Shown(t, 0, t->StringLength);
  int64_t start = 0;
  int32_t offset = -t->ScrollX;
  if (const int64_t top = std::min<int64_t>(t->TopCharacter, t->StringLength); top > 0) {
    // If the scroll position cuts through the character before TopCharacter, drawing starts with
    // that one, shifted left. When it begins at 40 and ScrollX is 43, d is 3 and the text starts 3
    // pixels left of the area. Otherwise TopCharacter sits exactly at the left edge.
    const int32_t d = t->ScrollX - _ShownX(w, all, top - 1);
    start = d > 0 ? top - 1 : top;
    offset = d > 0 ? -d : 0;
  }
  const int64_t n = t->StringLength - start;
  const int32_t base = _ShownX(w, all, start);
  const int32_t left = t->TextAreaX, right = t->TextAreaX + t->TextAreaWidth;
  const int32_t lineHeight = _XyTextField_LineHeight(w, nullptr);
  // What lies left of the text area is kept and put back after the text.
  const int64_t rows = std::clamp<int64_t>(lineHeight + t->StringOffset, 0, image->Height - t->TextAreaY);
  // A character that is partly scrolled out begins left of the text area and would paint over the
  // well's margin and the frame. An empty vector means that nothing was kept, and the loop at the
  // end then puts nothing back.
  std::vector<uint8_t> margin;
  YpPixelBuffer *pixels = image->PixelBuffers_Count ? image->PixelBuffers[0] : nullptr;
  const int64_t stride = pixels ? pixels->BytesPerRow : 0, bytes = (int64_t)left * 4;
  if (pixels && pixels->Data && left > 0 && t->TextAreaY >= 0)
    for (int64_t y = 0; y < rows; y++) {
      const uint8_t *row = pixels->Data + (t->TextAreaY + y) * stride;
      margin.insert(margin.end(), row, row + bytes);
    }
  XyStringDrawContext context;
  XyStringDrawContext_Init(&context);
  // Server fonts draw through X also into an image.
  XyStringXTarget xTarget = {};
  // The context holds a pointer to xTarget, which therefore has to live until the last piece is
  // drawn.
  if (w->WindowRecord && w->WindowRecord->GC) {
    xTarget.GC = w->WindowRecord->GC;
    xTarget.Visual = _XyVisualOf(w);
    context.XTarget = &xTarget;
  }
  // Draws one run of characters, up to three per field. Its x comes from the position in the whole
  // text, not from the widths of earlier runs, so splitting at the selection does not move any
  // character. An empty run draws nothing, so callers need not test for it.
  auto piece = [&](int64_t first, int64_t count) {
    if (count <= 0)
      return;
    std::vector<int32_t> text = _Shown(t, first, count);
    XyStringBinary binary = {};
    XyString_WConvertToBinary(t->FontList, text.data(), &binary);
    XyStringMetrics m = {};
    XyString_BinaryExtent(&binary, &t->StringOptions.Tabs, 1, &m);
    const int32_t x = left + offset + _ShownX(w, all, first) - base;
    XyString_BinaryDraw(&context, w->Display, image, 0, 4.0f, right, 0, t->TextAreaY + t->TextAreaHeight,
                        &k.Well, &k.Text, 1, x, t->TextAreaY + t->StringOffset, m.Width, &binary,
                        &t->StringOptions.Tabs, XYALIGN_LEFT);
    XyString_BinaryFree(&binary);
  };
  // The selection's start is moved up to the first drawn character. With start 4, selection 2 to 7
  // and length 10, the run before is empty, the selected one is 4 to 7 and the last is 7 to 10.
  const int64_t s = std::max(t->SelectionStart, start), e = t->SelectionEnd;
  if (t->SelectionStart >= t->SelectionEnd || e <= start || s >= t->StringLength) {
    piece(start, n);
  } else {
    piece(start, s - start);
    // The selection band, one line high, inside the text area.
    const int32_t x0 = std::max(left, left + offset + _ShownX(w, all, s) - base);
    const int32_t x1 = std::min(right, left + offset + _ShownX(w, all, e) - base);
    const int32_t y0 = t->TextAreaY, y1 = std::min(t->TextAreaY + t->TextAreaHeight,
                                                    t->TextAreaY + lineHeight);
    // The band is filled before the selected run is drawn, since it would otherwise cover the
    // characters.
    if (x1 > x0 && y1 > y0)
      YpImage_FillRectangleRGBAi(image, x0, y0, x1 - x0, y1 - y0, k.Selection);
    piece(s, e - s);
    piece(e, t->StringLength - e);
  }
  XyStringDrawContext_FreeContents(w->Display, &context);
  for (int64_t y = 0; y < rows && !margin.empty(); y++)
    memcpy(pixels->Data + (t->TextAreaY + y) * stride, margin.data() + y * bytes, (size_t)bytes);
}

// The cursor's box in the widget; false when it lies outside the text.
bool _CursorBox(XyWidget *w, _Rect *box)
{
  XyTextPart *t = _XyText_Part(w);
  const int32_t h = _XyTextField_LineHeight(w, nullptr);
  // Until the box is filled in, x and y are relative to the text area. Without a string the cursor
  // stands at the start.
  int32_t x = (t->StringW ? _XyTextField_PixelX(w, t->CursorColumn) : 0) - t->ScrollX;
  int32_t y = -t->ScrollY;
  // A CursorOrigin hook may change the position before the shift and the visibility test, which
  // then apply to its result.
  if (auto origin = _XyText_HooksOf(w)->CursorOrigin)
    origin(w, &x, &y);
  // With the stem at x + 2, moving the box by 3 puts the stem one pixel before the cursor's
  // column.
  x -= t->CursorType == 0 ? 3 : 0;
  // A box that is partly visible still counts: with a width of 5, x = -4 leaves one column inside
  // and is kept, while -5 is rejected.
  if (x <= -_CURSOR_WIDTH || x >= t->TextAreaWidth || y <= -h || y >= t->TextAreaHeight || h <= 0)
    return false;
  *box = {x + t->TextAreaX, y + t->TextAreaY, _CURSOR_WIDTH, h};
  return true;
}

// The I-beam: top bar, stem at x + 2, bottom bar.
void _IBeam(const _Rect &b, int32_t lines[3][4])
{
  const int32_t stem = b.X + b.W / 4 + 1;
  // Both ends of a line are included. A box at 10, 4 of 5 by 12 has bars from x 10 to 14 at y 4
  // and y 15, and a stem at x 12 from y 5 to 14.
  const int32_t l[3][4] = {{b.X, b.Y, b.X + b.W - 1, b.Y},
                           {stem, b.Y + 1, stem, b.Y + b.H - 2},
                           {b.X, b.Y + b.H - 1, b.X + b.W - 1, b.Y + b.H - 1}};
  memcpy(lines, l, sizeof l);
}

// The cursor's clip: the text area widened by up to 3 pixels of margin.
_Rect _CursorClip(XyTextPart *t)
{
  // At the first column the box starts 3 pixels left of the text area, and without the widening it
  // would be cut. A smaller margin limits this, so the cursor stays out of the frame.
  const int32_t m = std::min(t->TextMarginSizeX, 3);
  return {t->TextAreaX - m, t->TextAreaY, t->TextAreaWidth + 2 * m, t->TextAreaHeight};
}

void _ForgetSaveUnder(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  _XyX_FreePixmap(w, t->SaveUnder);
  // Zero stands for no save-under: _PlaceCursor then makes a new one, and _BlinkTick leaves the
  // window alone.
  t->SaveUnder = 0;
}

// The box is stored; a save-under of another size goes.
bool _PlaceCursor(XyWidget *w, _Rect *box)
{
  XyTextPart *t = _XyText_Part(w);
  // Dropping the save-under also keeps the blink timer from painting a cursor that has been
  // scrolled out of view at its old place.
  if (!_CursorBox(w, box)) {
    _ForgetSaveUnder(w);
    return false;
  }
  // This has to compare before the new size is stored. The stored box is what _BlinkTick later
  // draws into and restores.
  if (box->W != t->CursorRectWidth || box->H != t->CursorRectHeight)
    _ForgetSaveUnder(w);
  t->CursorRectX = box->X, t->CursorRectY = box->Y;
  t->CursorRectWidth = box->W, t->CursorRectHeight = box->H;
  if (!t->SaveUnder && w->WindowRecord)
    t->SaveUnder = _XyX_CreatePixmap(w, box->W, box->H);
  return true;
}

// Into the picture: the pixels under the box go to the save-under, then
// the I-beam is drawn with the image's lines, clipped as the cursor GC.
void _DrawCursorIntoImage(XyWidget *w, YpImage *image)
{
  XyTextPart *t = _XyText_Part(w);
  _Rect box;
  if (!_PlaceCursor(w, &box))
    return;
  XyXWindowRecord *record = w->WindowRecord;
  // The copy must be taken before the I-beam is drawn, or restoring it would bring the cursor back
  // instead of removing it.
  if (t->SaveUnder && record && record->GC)
    YpImage_PasteToXDrawable(image, _XyVisualOf(w), record->GC, t->SaveUnder, nullptr, box.X,
                             box.Y, 0, 0, box.W, box.H);
  if (t->CursorType != 0)
    return;
  const YcRGBAiColor c = XyColor_GetRGBAi(&t->Cursor);
  const uint32_t color = Yc_RGBAiToRGBAp8(&c);
  const _Rect clip = _CursorClip(t);
  int32_t lines[3][4];
  _IBeam(box, lines);
  for (auto &l : lines) {
    // Lines drawn into an image are not subject to the GC's clip, so each is cut by hand. The ends
    // are inclusive, hence the + 1 in the lengths. In a box only 2 high the stem's ends cross and
    // it is skipped.
    const int32_t y0 = std::max(l[1], clip.Y), y1 = std::min(l[3], clip.Y + clip.H - 1);
    const int32_t x0 = std::max(l[0], clip.X), x1 = std::min(l[2], clip.X + clip.W - 1);
    if (x1 < x0 || y1 < y0)
      continue;
    if (l[1] == l[3])
      Yp_DrawHLineRGBAp8(image, x0, y0, x1 - x0 + 1, color);
    else
      Yp_DrawVLineRGBAp8(image, x0, y0, y1 - y0 + 1, color);
  }
}

void _DrawIBeamOn(XyWidget *w, unsigned long drawable, const _Rect &box)
{
  XyTextPart *t = _XyText_Part(w);
  if (t->CursorType != 0 || !t->CursorGC)
    return;
  const YcRGBAiColor c = XyColor_GetRGBAi(&t->Cursor);
  // Set on each draw because _XyTextField_SetGCs leaves this GC with the text's foreground. The
  // clip set there is what bounds these lines.
  _XyX_SetForegroundColor(w, t->CursorGC, &c);
  int32_t lines[3][4];
  _IBeam(box, lines);
  _XyX_DrawLines(w, drawable, t->CursorGC, lines, 3);
}

void _BlinkTick(void *closure, uint32_t *, int32_t, XyTimer *)
{
  auto *w = (XyWidget *)closure;
  XyTextPart *t = _XyText_Part(w);
  // The timer has fired, so its handle is dropped before any return; _XyTextField_StopBlink would
  // otherwise remove a spent timer and _XyTextField_StartBlink would not add a new one.
  t->BlinkTimer = 0;
  // Returning here adds no further timer, so blinking ends by itself when focus or sensitivity is
  // lost.
  if (!Xy_HasFocus(w) || w->FocusState != 1 || !_XySensitive(w))
    return;
  const unsigned long window = XyX_Window(w);
  XyXWindowRecord *record = w->WindowRecord;
  if (t->SaveUnder && window && record) {
    const _Rect box = {t->CursorRectX, t->CursorRectY, t->CursorRectWidth, t->CursorRectHeight};
    // The phase tells what this tick does: non-zero draws the I-beam, 0 puts the saved pixels
    // back. After _XyTextField_StartBlink the first tick therefore draws, and the second hides.
    if (t->BlinkPhase != 0) {
      _DrawIBeamOn(w, window, box);
      t->BlinkPhase = 0;
    } else {
      _XyX_CopyRectangle(w, t->SaveUnder, window, record->GC, 0, 0, box.W, box.H, box.X, box.Y);
      t->BlinkPhase = 255;
    }
  }
  // Each tick adds the next one, so a changed rate takes effect from the following tick, and a
  // rate of 0 ends the blinking.
  if (t->BlinkRate > 0)
    t->BlinkTimer = XyTimeOut_Add(t->BlinkRate, _BlinkTick, w);
}

void _Warn(XyWidget *w, const char *what)
{
  printf("%s() %s:%d  [%s]  %s%s%s\n", "_Draw", "TextField", __LINE__,
         w->Object.Name ? w->Object.Name : "", YCodeYellow, what, YCodeNormal);
  fflush(stdout);
}

} // namespace

// With an image given, the field is drawn into it and it is returned for the caller to put on
// screen. Without one, the field draws into an image of its own, sends that to the pixmap or
// window where one applies, deletes it and returns null.
YpImage *_XyTextField_Draw(XyWidget *w, YpImage *given)
{
  if (!_XyTextField_Font(w)) {
    _Warn(w, "LFontListEntry is NULL");
    return given;
  }
  XyXWindowRecord *record = w->WindowRecord;
  const int policy = w->RedrawPolicy;
  const unsigned long drawable = !record                          ? 0
                                 : policy == XyRedrawCACHE_DIRECT ? record->Pixmap
                                 : policy == XyRedrawALL          ? record->Window
                                                                  : 0;
  if (record && policy != XyRedrawCACHE_DIRECT && policy != XyRedrawALL)
    _Warn(w, "IMPLEMENT ME");
  YpImage *image = given;
  if (!image) {
    image = YpImage_New(w->Width, w->Height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (!image)
      return nullptr;
    image->Header.RefCnt++;
  }
  if (!image->PixelBuffers_Count) {
    if (!given)
      _Y_Delete(&image->Header);
    return given;
  }
  const _Colors k = _PictureColors(w);
  // A tenth of the height, truncated: 24 gives 2, and a field less than 10 high gets 0, meaning
  // square corners and no bands.
  const auto r = (int32_t)((float)w->Height * 0.1f);
  const bool focus = Xy_HasFocus(w) && w->FocusState == 1;
  _Blend blend;
  blend.Blending = Xy_HaveBackgroundBlending(w);
  blend.Flag = blend.Blending && !record;
  if (r > 0)
    YpImage_FillRectangleRGBAi(image, 0, 0, w->Width, w->Height,
                               blend.Blending ? blend.Clear() : k.Inherited);
  // Must be set before _DrawWell, which composites with w->BlendFunction.
  w->BlendFunction = blend.Function();
  const _Rect well = _DrawFrame(w, image, k, r, focus, blend);
  // A translucent surrounding dims the frame too, with all four channels scaled alike and by no
  // less than about a quarter: an alpha of 8192 is raised to 16384. Done before the well and the
  // text, so these keep their full strength.
  if (!blend.Flag && k.Inherited.A < 65535) {
    const auto a = (int32_t)std::max<int32_t>(k.Inherited.A, 16384);
    const YcRGBAiColor gain = {a, a, a, a};
    YpImage_GainRGBAi(image, &gain);
  }
  _DrawWell(w, image, k, well, r, focus, blend);
  _DrawText(w, image, k);
  // The cursor comes last, because its save-under must hold the finished well and text.
  _DrawCursorIntoImage(w, image);
  w->RedrawCounter++;
  if (given)
    return given;
  if (XyGL_IsInGLShell(w))
    _Warn(w, "IMPLEMENT ME");
  else if (record && drawable && !blend.Blending)
    _XyX_WidgetDrawFromImage(w, image);
  _Y_Delete(&image->Header);
  return nullptr;
}

void _XyTextField_DrawCursorIntoImage(XyWidget *w, YpImage *image)
{
  _DrawCursorIntoImage(w, image);
}

void _XyTextField_DrawCursor(XyWidget *w, unsigned long drawable)
{
  XyTextPart *t = _XyText_Part(w);
  XyXWindowRecord *record = w->WindowRecord;
  _Rect box;
  if (!drawable || !record || !_PlaceCursor(w, &box))
    return;
  // Taken from the drawable just before the I-beam goes on, so that the blink timer can restore
  // these pixels.
  _XyX_CopyRectangle(w, drawable, t->SaveUnder, record->GC, box.X, box.Y, box.W, box.H, 0, 0);
  _DrawIBeamOn(w, drawable, box);
}

void _XyTextField_BlendCursor(XyWidget *w)
{
  XyXWindowRecord *record = w->WindowRecord;
  if (!record)
    return;
  const unsigned long window = record->Window;
  unsigned long drawable = 0;
  if (w->RedrawPolicy == XyRedrawCACHE_DIRECT)
    drawable = record->Pixmap;
  else if (w->RedrawPolicy == XyRedrawALL)
    drawable = window;
  else
    _Warn(w, "IMPLEMENT ME");
  if (!drawable)
    return;
  _XyTextField_DrawCursor(w, drawable);
  if (record->Pixmap) {
    // The server repaints exposed areas from the background pixmap, so it is set again once the
    // cursor is in the pixmap. The window needs the copy below just when the drawing went to the
    // pixmap.
    _XyX_SetBackgroundPixmap(w, record->Pixmap);
    if (drawable != window)
      _XyX_CopyArea(w, drawable, window, record->GC, (int32_t)w->Width, (int32_t)w->Height);
  }
}

void _XyTextField_SetGCs(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  XyFontSize *font = _XyTextField_Font(w);
  if (!font) {
    printf("%s() %s:%d  %sLFontListEntry is NULL%s\n", "_SetTextDrawGC", "TextField", __LINE__,
           YCodeYellow, YCodeNormal);
    fflush(stdout);
    return;
  }
  const YcRGBAiColor foreground = XyColor_GetRGBAi(&t->Foreground);
  _XyX_SetForegroundColor(w, t->TextGC, &foreground);
  _XyX_SetForegroundColor(w, t->CursorGC, &foreground);
  // With a factor above 1 the clip covers the text area and its margins in enlarged pixels. For
  // factor 4, margin 3 and width 100, x is 12 and the width is 106 * 4 = 424.
  if (const float scale = font->AAFactor; scale > 1)
    _XyX_SetClipRectangle(w, t->TextGC, (int32_t)((float)t->TextMarginSizeX * scale),
                          (int32_t)((float)t->TextMarginSizeY * scale),
                          (int32_t)((float)(t->TextAreaWidth + 2 * t->TextMarginSizeX) * scale),
                          (int32_t)((float)(t->TextAreaHeight + 2 * t->TextMarginSizeY) * scale));
  else
    _XyX_SetClipRectangle(w, t->TextGC, t->TextAreaX, t->TextAreaY, t->TextAreaWidth,
                          t->TextAreaHeight);
  // The same clip that _DrawCursorIntoImage applies by hand, so the cursor has one shape whether
  // it is drawn through X or into the image.
  const _Rect clip = _CursorClip(t);
  _XyX_SetClipRectangle(w, t->CursorGC, clip.X, clip.Y, clip.W, clip.H);
}

void _XyTextField_StartBlink(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  if (t->BlinkRate == 0)
    return;
  // The phase is reset even when a timer is already running, so the next tick draws the I-beam.
  // The test below keeps a second timer from being added.
  t->BlinkPhase = 255;
  if (!t->BlinkTimer)
    t->BlinkTimer = XyTimeOut_Add(t->BlinkRate, _BlinkTick, w);
}

void _XyTextField_StopBlink(XyWidget *w)
{
  XyTextPart *t = _XyText_Part(w);
  // The timer holds the widget as its closure, so a pending one must be removed before the widget
  // goes away.
  if (t->BlinkTimer)
    XyTimer_Remove(t->BlinkTimer);
  t->BlinkTimer = 0;
}
