// The multi-line text widget's picture: highlights and the selection
// under the lines of text, the cursor, the focus ring and the frame with
// its fading margin; into an image for FreeType fonts, straight on X for
// X core fonts.
#include <stdio.h>

#include <algorithm>

#include "ycore/Log.h"
#include "yimage/Draw.h"
#include "xy/ImageDraw.h"
#include "TextFieldPrivate.h"
#include "TextPrivate.h"
#include "../Private.h"
#include "../StringPrivate.h"

namespace {

struct _Rect {
  int32_t X, Y, W, H;
};

// Where the pictures go: an image, or an X drawable with its GC.
struct _Target {
  YpImage *Image;
  XyVisual *Visual;
  unsigned long Drawable;
  void *GC;

  // While set, fills of the image change only pixels of this colour.
  const YcRGBAiColor *Under = nullptr;

  void Fill(_Rect r, const YcRGBAiColor &color, const _Rect &clip) const
  {
    const int32_t x0 = std::max(r.X, clip.X), y0 = std::max(r.Y, clip.Y);
    const int32_t x1 = std::min(r.X + r.W, clip.X + clip.W), y1 = std::min(r.Y + r.H, clip.Y + clip.H);
    if (x1 <= x0 || y1 <= y0)
      return;
    if (Image && Under)
      _FillUnder(x0, y0, x1, y1, color);
    else if (Image)
      YpImage_FillRectangleRGBAi(Image, x0, y0, x1 - x0, y1 - y0, color);
    else if (Drawable && GC)
      _XyX_FillRectangle(Visual, Drawable, GC, &color, x0, y0, x1 - x0, y1 - y0);
  }

  void _FillUnder(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const YcRGBAiColor &color) const
  {
    YpPixelBuffer *b = Image->PixelBuffers_Count ? Image->PixelBuffers[0] : nullptr;
    if (!b || !b->Data)
      return;
    const uint32_t key = Yc_RGBAiToRGBAp8(Under), fill = Yc_RGBAiToRGBAp8(&color);
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min<int32_t>(x1, (int32_t)Image->Width), y1 = std::min<int32_t>(y1, (int32_t)Image->Height);
    for (int32_t y = y0; y < y1; y++) {
      auto *row = (uint32_t *)(b->Data + (size_t)y * b->BytesPerRow);
      for (int32_t x = x0; x < x1; x++)
        if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF))
          row[x] = fill;
    }
  }
};

// True when a segment with text draws with a loaded FreeType font, or
// when highlights or a selection lie under the text: X core text put
// straight on X covers its box with the background, so such a picture is
// composed in an image.
bool _NeedsImage(XyWidget *w, XyTextPart *t)
{
  if (t->SelectionStart < t->SelectionEnd || _XyTextLines(w)->Highlights_Count > 0)
    return true;
  for (int64_t i = 0; i < t->String.Count; i++) {
    const XyStringBinarySegment &s = t->String.Segments[i];
    if ((s.Text || s.WText) && s.Text != XyTab && s.Font && !_XyIsXCoreSize(s.Font) &&
        _XyFontSize_Face(s.Font))
      return true;
  }
  return false;
}

void _Warn(XyWidget *w)
{
  printf("%s() %s:%d  [%s%s%s]  %sIMPLEMENT ME%s  RedrawPolicy %d\n", "_Redraw", "TextDraw",
         __LINE__, YCodeYellow, w->Object.Name ? w->Object.Name : "", YCodeNormal, YCodeYellow,
         YCodeNormal, (int)w->RedrawPolicy);
  fflush(stdout);
}

// Columns and lines of the highlights after the text changed, each range
// ordered first.
void _Resolve(XyWidget *w)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  if (l->HighlightsValid)
    return;
  for (int64_t i = 0; l->Highlights && i < l->Highlights_Count; i++) {
    XyTextHighlight &h = l->Highlights[i];
    if (h.Start > h.End)
      std::swap(h.Start, h.End);
    h.StartLine = _XyText_LineOf(w, h.Start, &h.StartColumn);
    h.EndLine = _XyText_LineOf(w, h.End, &h.EndColumn);
  }
  l->HighlightsValid = 1;
}

int32_t _LineHeight(XyWidget *w, const XyTextLine &line)
{
  return line.Height > 0 ? line.Height : _XyTextField_LineHeight(w, nullptr);
}

// One highlight at the text origin, inside the text area.
void XyStringDrawHighlight(XyWidget *w, const XyTextHighlight &h, int32_t ox, int32_t oy,
                           const _Target &target)
{
  XyTextPart *t = _XyText_Part(w);
  XyTextWidgetPart *l = _XyTextLines(w);
  if (!l->Lines || h.StartLine < 0 || h.EndLine >= l->Lines_Count || h.StartLine > h.EndLine)
    return;
  const _Rect area = {t->TextAreaX, t->TextAreaY, t->TextAreaWidth, t->TextAreaHeight};
  const XyTextLine &first = l->Lines[h.StartLine], &last = l->Lines[h.EndLine];
  const int32_t sx = _XyText_ColumnX(w, h.StartLine, h.StartColumn);
  const int32_t ex = _XyText_ColumnX(w, h.EndLine, h.EndColumn);
  const int32_t top = oy + first.Top, bottom = oy + last.Top + _LineHeight(w, last);
  if (bottom <= area.Y || top >= area.Y + area.H)
    return;
  if (h.StartLine == h.EndLine) {
    target.Fill({ox + sx, top, ex - sx, _LineHeight(w, first)}, h.Color, area);
    return;
  }
  if (sx < area.W)
    target.Fill({ox + sx, top, area.X + area.W - (ox + sx), _LineHeight(w, first)}, h.Color,
                area);
  if (h.EndLine > h.StartLine + 1) {
    const int32_t y0 = std::max(0, oy + l->Lines[h.StartLine + 1].Top);
    const int32_t y1 = std::min(area.Y + area.H, oy + last.Top);
    target.Fill({area.X, y0, area.W, y1 - y0}, h.Color, area);
  }
  target.Fill({ox, oy + last.Top, ex, _LineHeight(w, last)}, h.Color, area);
}

// The highlights, then the selection (when there is one) as one more;
// under the text the other way round, each taking only what is still
// background.
void _DrawHighlights(XyWidget *w, const _Target &target, int32_t ox, int32_t oy,
                     const XyTextHighlight *selection)
{
  XyTextWidgetPart *l = _XyTextLines(w);
  if (!target.Under)
    for (int64_t i = 0; l->Highlights && i < l->Highlights_Count; i++)
      XyStringDrawHighlight(w, l->Highlights[i], ox, oy, target);
  if (selection)
    XyStringDrawHighlight(w, *selection, ox, oy, target);
  if (target.Under)
    for (int64_t i = l->Highlights_Count - 1; l->Highlights && i >= 0; i--)
      XyStringDrawHighlight(w, l->Highlights[i], ox, oy, target);
}

// Whether the string carries colours of its own (a compound string's).
bool _OwnColors(XyTextPart *t)
{
  for (int64_t i = 0; i < t->String.Count; i++)
    if (t->String.Segments[i].Flags & XYSEG_COLOR)
      return true;
  return false;
}

void _DrawText(XyWidget *w, const _Target &target, int32_t ox, int32_t oy,
               const YcRGBAiColor &background)
{
  XyTextPart *t = _XyText_Part(w);
  if (!t->CompoundString || t->String.Count <= 0)
    return;
  _Resolve(w);
  // The selection's lines and columns, found once for both passes.
  XyTextHighlight selection = {};
  const XyTextHighlight *selected = nullptr;
  if (t->SelectionStart < t->SelectionEnd) {
    selection.Start = t->SelectionStart;
    selection.End = t->SelectionEnd;
    selection.StartLine = _XyText_LineOf(w, selection.Start, &selection.StartColumn);
    selection.EndLine = _XyText_LineOf(w, selection.End, &selection.EndColumn);
    selection.Color = XyColor_GetRGBAi(&t->TextSelection);
    selected = &selection;
  }
  _DrawHighlights(w, target, ox, oy, selected);
  const YcRGBAiColor foreground = XyColor_GetRGBAi(&t->Foreground);
  XyStringDrawContext context;
  XyStringDrawContext_Init(&context);
  XyStringXTarget xTarget = {};
  if (!target.Image) {
    xTarget.Drawable = target.Drawable;
    xTarget.GC = t->TextGC ? t->TextGC : target.GC;
    xTarget.Visual = target.Visual;
    context.XTarget = &xTarget;
  } else if (w->WindowRecord && w->WindowRecord->GC) {
    // Server fonts draw through X also into an image.
    xTarget.GC = w->WindowRecord->GC;
    xTarget.Visual = target.Visual;
    context.XTarget = &xTarget;
  }
  XyString_BinaryLinesDraw(&context, w->Display, target.Image, t->TextAreaX + t->TextAreaWidth,
                           t->TextAreaY + t->TextAreaHeight, &background, &foreground,
                           _OwnColors(t), ox, oy, t->StringWidth, 0, 0, &t->String,
                           &t->StringOptions.Tabs, XYALIGN_LEFT);
  XyStringDrawContext_FreeContents(w->Display, &context);
  // X core text comes with its box in the background colour: the
  // highlights go in again under it.
  if (target.Image) {
    _Target under = target;
    under.Under = &background;
    _DrawHighlights(w, under, ox, oy, selected);
  }
}

void _DrawFrame(XyWidget *w, const _Target &target, const YcRGBAiColor &background)
{
  XyTextPart *t = _XyText_Part(w);
  XyPrimitivePart *p = _XyTextPrimitive(w);
  const auto W = (int32_t)w->Width, H = (int32_t)w->Height;
  const auto HT = (int32_t)p->HighlightThickness, ST = (int32_t)p->Base.Head.ShadowThickness;
  const bool focus = Xy_HasFocus(w) && w->FocusState == 1;
  const YcRGBAiColor ring = focus ? XyColor_GetRGBAi(&p->HighlightColor) : background;
  const YcRGBAiColor gap = XyColor_GetRGBAi(&p->GapColor);
  float gapf[4];
  Yc_RGBAiToRGBAf32(&gap, gapf);
  const _Rect all = {0, 0, W, H};
  if (target.Image) {
    if (HT > 0)
      Yp_DrawRectangleRGBAi(target.Image, &ring, 0, 0, W, H, HT);
    if (ST > 0 || p->GapWidth > 0)
      XyImage_DrawShadows(target.Image, HT, HT, W - 2 * HT, H - 2 * HT, (int32_t)p->GapWidth,
                          gapf, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, ST,
                          (uint16_t)t->ShadowType, 0, &background, &background, 1, 1, 15, 0);
    // The text fades out towards the frame.
    const int32_t s = ST + HT + 1, end = std::max(t->TextAreaX, t->TextAreaY);
    const int32_t c = end - s;
    float color[4];
    Yc_RGBAiToRGBAf32(&background, color);
    for (int32_t i = s; i < end && c > 0; i++) {
      color[3] = 0.8f * (1.0f - (float)(i - s + 1) / (float)c);
      Yp_DrawRectangleRGBAf(target.Image, color, i, i, W - 2 * i, H - 2 * i);
    }
    return;
  }
  for (int32_t i = 0; i < HT; i++) {
    target.Fill({i, i, W - 2 * i, 1}, ring, all);
    target.Fill({i, H - 1 - i, W - 2 * i, 1}, ring, all);
    target.Fill({i, i, 1, H - 2 * i}, ring, all);
    target.Fill({W - 1 - i, i, 1, H - 2 * i}, ring, all);
  }
  if (ST > 0 || p->GapWidth > 0)
    XyX_DrawShadows(target.Visual, target.Drawable, target.GC, HT, HT, W - 2 * HT, H - 2 * HT,
                    (int32_t)p->GapWidth, 0, gapf, ST, (uint16_t)t->ShadowType, 0, &background,
                    &background);
}

} // namespace

YpImage *_XyText_Draw(XyWidget *w, YpImage *given)
{
  XyTextPart *t = _XyText_Part(w);
  XyXWindowRecord *record = w->WindowRecord;
  const int policy = w->RedrawPolicy;
  if (policy != XyRedrawCACHE_DIRECT && policy != XyRedrawALL) {
    _Warn(w);
    return given;
  }
  const unsigned long drawable = !record ? 0 : policy == XyRedrawCACHE_DIRECT ? record->Pixmap
                                                                             : record->Window;
  const YcRGBAiColor background = XyColor_GetRGBAi(&w->BackgroundColor);
  _Target target = {given, _XyVisualOf(w), drawable, record ? record->GC : nullptr};
  YpImage *image = given;
  if (!image && (_NeedsImage(w, t) || !drawable || !target.GC)) {
    image = YpImage_New(w->Width, w->Height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    if (!image)
      return nullptr;
    image->Header.RefCnt++;
    if (!image->PixelBuffers_Count) {
      _Y_Delete(&image->Header);
      return nullptr;
    }
  }
  target.Image = image;
  const auto W = (int32_t)w->Width, H = (int32_t)w->Height;
  XyPrimitivePart *p = _XyTextPrimitive(w);
  if (image) {
    YpImage_FillRectangleRGBAi(image, 0, 0, W, H, background);
  } else {
    const auto inset = (int32_t)(p->HighlightThickness + p->Base.Head.ShadowThickness);
    target.Fill({inset, inset, W - 2 * inset, H - 2 * inset}, background, {0, 0, W, H});
  }
  int32_t sx, sy;
  _XyText_ScrollOffset(w, &sx, &sy);
  _DrawText(w, target, t->TextAreaX - sx, t->TextAreaY - sy, background);
  if (image)
    _XyTextField_DrawCursorIntoImage(w, image);
  else
    _XyTextField_DrawCursor(w, drawable);
  _DrawFrame(w, target, background);
  w->RedrawCounter++;
  if (given || !image)
    return given;
  if (record && drawable)
    _XyX_WidgetDrawFromImage(w, image);
  _Y_Delete(&image->Header);
  return nullptr;
}
