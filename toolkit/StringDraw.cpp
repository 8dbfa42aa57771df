// Drawing drawable strings: lines placed by their alignment, runs of text
// composited glyph by glyph from the bitmaps the font sizes keep, soft
// shadows through a blurred work image, and X core text through the X
// target's pixmap.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "yimage/Clear.h"
#include "yimage/Compositing.h"
#include "yimage/Copy.h"
#include "yimage/Draw.h"
#include "yimage/Scale.h"
#include "Private.h"
#include "StringPrivate.h"

namespace {

// A result of 0 means the segment names no alignment; _Lines then keeps the one carried over, and
// the drawing code falls back to the default alignment.
int _Alignment(const XyStringBinarySegment &s)
{
  return (s.Flags & XYSEG_ALIGN_MASK) >> XYSEG_ALIGN_SHIFT;
}

bool _SameColor(const YcRGBAiColor &a, const YcRGBAiColor &b)
{
  return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
}

// Sizes the work image (8-bit RGBA) when its size differs.
void _SizeWorkImage(YpImage *work, int64_t width, int64_t height)
{
  // Empty or negative sizes become 1, so a segment of zero width still gets an image that has
  // pixels.
  width = std::max<int64_t>(width, 1);
  height = std::max<int64_t>(height, 1);
  if (work->Width != width || work->Height != height)
    YpImage_Resize(work, width, height, 1);
  // Runs even when the size already fits, because the image may not have its RGBA buffer yet and
  // because old pixels of an earlier segment are to be zeroed.
  YpImage_PixelBufferAdd(work, YpPIXEL_RGBA, 4, YRESTYPE_UINT8,
                         YpCREATE_ALLOCATE | YpCREATE_ZERO | YpCREATE_REUSE, nullptr);
}

YpPixelBuffer *_GlyphBuffer(XyStringDrawContext *context)
{
  YpImage *glyph = &context->GlyphImage;
  return glyph->PixelBuffers_Count ? glyph->PixelBuffers[0] : nullptr;
}

// One line of a drawable string: its segments, width, baseline, height and
// alignment.
struct _Line {
  // First and Count index binary->Segments. Width, Baseline and Height are in pixels, and
  // Alignment is 0 until some segment has given one.
  int64_t First, Count;
  int64_t Width, Baseline, Height;
  int Alignment;
  const XyStringBinarySegment *End; // the segment that ends it, or the last
};

// Groups the segments into lines and calls visit(line) for each; stops
// when visit returns false. A line's alignment carries over to the next
// until another is given.
template <typename Visit> void _Lines(XyStringBinary *binary, Visit visit)
{
  int alignment = 0;
  _Line line{};
  bool open = false;
  for (int64_t i = 0; i < binary->Count; i++) {
    const XyStringBinarySegment &s = binary->Segments[i];
    if (!open) {
      line = {i, 0, 0, 0, 0, alignment, nullptr};
      open = true;
    }
    line.Count = i - line.First + 1;
    // A line closes at a break or at the very last segment, so text without a trailing break is
    // still visited.
    bool ends = _XySegmentBreak(s) != 0, last = i == binary->Count - 1;
    if (s.Font) {
      // Inner segments count by their advance, the closing one by its left bearing plus its own
      // size. With an advance of 30 followed by a last segment of bearing 1 and size 18, the width
      // is 30 + 19 = 49.
      line.Width += ends || last ? s.LeftBearing + s.Size.X : s.AdvanceX;
      line.Baseline = std::max<int64_t>(line.Baseline, (int64_t)s.Ascent);
      // Baseline is the largest ascent, while Height is the largest ascent plus descent found in a
      // single segment. Segments of 10 + 2 and 8 + 5 give baseline 10 and height 13.
      line.Height = std::max<int64_t>(line.Height, (int64_t)(s.Ascent + s.Descent));
      if (_Alignment(s))
        line.Alignment = alignment = _Alignment(s);
      // Only segments with a font are recorded here, so End is the last such segment of the line.
      // The fallback further down covers a line that has none, so visitors can read End without a
      // null test.
      line.End = &s;
    }
    if (ends || last) {
      open = false;
      if (!line.End)
        line.End = &s;
      if (!visit(line))
        return;
    }
  }
}

// The characters of a segment that lie within 0 and the right limit when
// the segment starts at x: [*from, *to).
void _VisibleRange(const XyStringBinarySegment &s, int64_t length, int64_t x, int64_t rightLimit,
                   int64_t *from, int64_t *to)
{
  *from = 0;
  *to = length;
  // Without per-character positions nothing can be clipped, so the whole segment counts as
  // visible.
  if (!s.CharPositions)
    return;
  auto left = [&](int64_t k) { return x + s.CharPositions[k]; };
  // A character reaches to the start of the next one, and the last character to the segment's
  // advance.
  auto right = [&](int64_t k) { return k + 1 < length ? left(k + 1) : x + s.AdvanceX; };
  // With positions 0, 10, 20, an advance of 30 and x = -15, the right edges are -5, 5 and 15, so
  // *from becomes 1. With a right limit of 5 the third character starts at 5, so *to becomes 2. A
  // character cut by either edge stays in. When all of them lie left of 0, *from equals *to and
  // the range is empty.
  while (*from < length && right(*from) <= 0)
    (*from)++;
  for (int64_t k = *from; k < length; k++)
    if (left(k) >= rightLimit) {
      *to = k;
      break;
    }
}

// What drawing a string begins with: the box width measured when not
// given, the context's colours from the background and from the first
// segment (its own colour with string colours) or the given text colour,
// and the X target's pixels. False when there is nothing to draw.
bool _Begin(XyStringDrawContext *context, XyDisplay *display, XyStringBinary *binary,
            const XyStringTabs *tabs, const YcRGBAiColor *background,
            const YcRGBAiColor *textColor, int useStringColors, int64_t *boxWidth)
{
  if (!context || !binary || binary->Count <= 0)
    return false;
  // A box width of 0 means "measure it". The result goes back through the pointer, since the
  // callers need it to place centred and right-aligned lines.
  if (*boxWidth == 0) {
    XyStringMetrics metrics = {};
    XyString_BinaryExtent(binary, tabs, 0, &metrics);
    *boxWidth = metrics.Width;
  }
  const XyStringBinarySegment &head = binary->Segments[0];
  bool own = useStringColors && (head.Flags & XYSEG_COLOR);
  // _XyString_DrawSegmentsInLine compares later segments with this colour, so it has to be set
  // before the first line is drawn. With neither string colours nor a given text colour, the first
  // segment's colour is used.
  context->TextColor = own || !textColor ? head.Color : *textColor;
  context->BackgroundColor = background ? *background : YcRGBAiColor{};
  if (XyStringXTarget *xt = context->XTarget) {
    if (display)
      xt->BackgroundPixel = _XyStringPixel(display, &context->BackgroundColor);
    // A segment's own colour comes with its pixel in head.Pixel; any other colour has to be turned
    // into a pixel for the display first.
    _XyX_StringTargetForeground(display, xt, own ? head.Pixel : _XyStringPixel(display, &context->TextColor));
  }
  return true;
}

// Hands the work image to the target image (pasted with blend mode 0, else
// composited) or to the X target's drawable.
void _Deliver(XyStringDrawContext *context, YpImage *target, int blendMode, int64_t x, int64_t y)
{
  YpImage *work = &context->WorkImage;
  XyStringXTarget *xt = context->XTarget;
  // A target image takes precedence: the X drawable is used only when target is null.
  if (target) {
    if (blendMode == 0)
      YpImage_Paste(work, target, target, 0, 0, x, y, work->Width, work->Height);
    else
      YpImage_Composite(work, target, target, 0, 0, x, y, work->Width, work->Height,
                        (YpBlendMode)blendMode, YpALPHA_UNION);
  } else if (xt && xt->Drawable) {
    if (XyString_Verbosity)
      YDiag(YCodeNormal, "DstPos/Size %d,%d  %lldx%lld", (int)x, (int)y, (long long)work->Width,
            (long long)work->Height);
    // The X image kept at the work image's size carries the pixels to X.
    bool fits = xt->XImage && xt->XImageWidth == work->Width && xt->XImageHeight == work->Height;
    // The kept X image is passed only when it matches the work image exactly. A work image scaled
    // down after drawing no longer matches, and null is passed instead.
    YpImage_PasteToXDrawable(work, xt->Visual, xt->GC, xt->Drawable, fits ? xt->XImage : nullptr,
                             0, 0, x, y, work->Width, work->Height);
  } else {
    YDiag(YCodeYellow, "WARNING: no PTargetImage, and no LTargetXDrawable");
  }
}

} // namespace

// Resets the whole context, XTarget included, so an X target has to be attached after this call.
void XyStringDrawContext_Init(XyStringDrawContext *context)
{
  *context = {};
  YpImage_Init(&context->GlyphImage);
  YpPixelBuffer *buffer = nullptr;
  // The gray buffer is added without storage: Xy_DrawString points it at one glyph bitmap after
  // another. The not-owned flag records that those pixels belong to the font size and not to this
  // image.
  YpImage_PixelBufferAdd(&context->GlyphImage, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, 0, &buffer);
  if (buffer)
    buffer->Flags |= YpPIXELBUFFER_NOT_OWNED;
  YpImage_Init(&context->WorkImage);
  context->Margin = 0;
}

void XyStringDrawContext_FreeContents(XyDisplay *display, XyStringDrawContext *context)
{
  // Detach any borrowed glyph bitmap before the image is freed, as the font size still holds it.
  if (YpPixelBuffer *buffer = _GlyphBuffer(context))
    buffer->Data = nullptr;
  YpImage_FreeContents(&context->GlyphImage);
  YpImage_FreeContents(&context->WorkImage);
  if (display && context->XTarget)
    _XyX_StringTargetFree(display, context->XTarget);
  XyStringXTarget *target = context->XTarget;
  *context = {};
  // The target pointer outlives the reset, so the caller still finds it in the context. The images
  // are blank now and need XyStringDrawContext_Init before further drawing.
  context->XTarget = target;
}

// Draws count characters from index first, with (x, y) as the top left of the text and baseline
// measured down from y. Core X fonts are drawn in the work image and delivered; FreeType glyphs go
// straight to the target when there is one and no shadow is wanted, otherwise through the work
// image as well. The caller must have sized the work image and set Margin whenever it is used.
void Xy_DrawString(XyStringDrawContext *context, XyDisplay *display, const char *text,
                   const int32_t *wtext, int64_t first, int64_t count, float shadowSoftness,
                   float baseline, int32_t, int32_t, XyFontSize *size, YpImage *target,
                   int blendMode, float blendValue, int64_t x, int64_t y, int32_t *advance)
{
  // Set first, so every early return reports an advance of 0.
  if (advance)
    *advance = 0;
  if (!context || !size || count <= 0)
    return;
  YpImage *work = &context->WorkImage;
  if (_XyIsXCoreSize(size)) {
    if (!_XyX_DrawCoreText(context, display, size, text, wtext, first, count, baseline))
      return;
    float factor = std::max(size->AAFactor, 1.0f);
    // The offset is added only to the pointer that is set. The width is that of the unscaled text,
    // so the advance does not depend on the antialiasing factor.
    int32_t width = _XyX_TextPositions(size, text ? text + first : nullptr,
                                       wtext ? wtext + first : nullptr, count, nullptr);
    // Core text was drawn factor times too large and is reduced here, which smooths its edges: a
    // 210 x 70 work image with factor 2 becomes 105 x 35. The work image keeps that smaller size
    // until the next segment sizes it again.
    if (factor > 1) {
      int64_t w = std::max<int64_t>(1, (int64_t)(work->Width / factor));
      int64_t h = std::max<int64_t>(1, (int64_t)(work->Height / factor));
      YpImage_Scale(work, work, w, h, YpFILTER_GAUSSIAN, 1,
                    shadowSoftness > 0 ? shadowSoftness : 1.0, nullptr, nullptr);
    }
    _Deliver(context, target, blendMode, x, y);
    if (advance)
      *advance = width;
    return;
  }
  if (size->AAFactor > 1) {
    YDiag(YCodeYellow, "IMPLEMENT ME%s AA %f with FT", YCodeNormal, (double)size->AAFactor);
    return;
  }
  auto face = (FT_Face)_XyFontSize_Face(size);
  if (!face)
    return;
  // A FreeType face has one current size, and the scaled kerning read below depends on it, so it
  // is set on each call. Fractions are dropped: 12.7 becomes 12.
  FT_Set_Pixel_Sizes(face, (FT_UInt)(int)size->PixelSize, (FT_UInt)(int)size->PixelSize);
  bool direct = target && shadowSoftness <= 0;
  YpImage *destination = direct ? target : work;
  // In the work image the text starts at the margin, which the delivery subtracts again. With x =
  // 100 and a margin of 3, glyphs start at 3 and the image lands at 97, so the text is still at
  // 100.
  int64_t ox = direct ? x : context->Margin, oy = direct ? y : context->Margin;
  int mode = 1;
  if (!direct) {
    // Glyphs go over the work image cleared to the text colour with alpha
    // 0: painted over a translucent destination.
    YcRGBAiColor clear = context->TextColor;
    clear.A = 0;
    YpImage_Clear(work, work, &clear, 15);
    mode = YpBLEND_OVER_TRANSLUCENT;
    // Prepares an X image of the work image's size, which _Deliver hands on only if the sizes
    // agree.
    if (context->XTarget)
      _XyX_StringTargetImage(display, context->XTarget, work->Width, work->Height);
  }
  (void)blendValue;
  if (!wtext) {
    YDiagImplementMe();
    return;
  }
  YpPixelBuffer *glyphBuffer = _GlyphBuffer(context);
  int64_t pen = 0;
  FT_UInt previous = 0;
  // Ends after count characters or at a terminating zero, whichever comes first.
  for (int64_t i = first; i < first + count && wtext[i]; i++) {
    // The cast through uint32_t keeps a negative value from being sign-extended where FT_ULong has
    // 64 bits.
    FT_UInt index = FT_Get_Char_Index(face, (FT_ULong)(uint32_t)wtext[i]);
    XyFontGlyph *glyph = XyFontSize_GlyphLoadAndRender(size, index, size->AAFactor > 0, 0);
    // Index 0 is FreeType's missing glyph and also the starting value, so neither the first
    // character nor one after a missing glyph is kerned. Kerning comes in 1/64 pixel: -128 moves
    // the pen back by 2.
    if (previous && FT_HAS_KERNING(face)) {
      FT_Vector delta = {};
      FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
      pen += delta.x / 64;
    }
    previous = index;
    if (!glyph)
      continue;
    // Glyphs without pixels, such as a space, draw nothing but still move the pen below.
    if (glyph->Bitmap && glyph->BitmapWidth && glyph->BitmapRows) {
      // BitmapTop counts upwards from the baseline while y grows downwards, hence the subtraction.
      // With oy = 20, baseline 15 and BitmapTop 11 the top row lands at 24.
      int64_t dx = ox + pen + glyph->BitmapLeft, dy = oy + (int64_t)baseline - glyph->BitmapTop;
      // One-bit bitmaps cannot be described by the 8-bit gray buffer, so bitmap and pitch are
      // passed directly and the glyph image supplies only the size.
      if (glyph->PixelMode == FT_PIXEL_MODE_MONO) {
        YpImage &shape = context->GlyphImage;
        shape.Width = glyph->BitmapWidth;
        shape.Height = glyph->BitmapRows;
        YpImage_BitmapPasteRGBAiColor(&shape, glyph->Bitmap, glyph->Pitch, destination,
                                      &context->TextColor, 0, 0, dx, dy, glyph->BitmapWidth,
                                      glyph->BitmapRows);
      } else if (glyph->PixelMode == FT_PIXEL_MODE_GRAY && glyphBuffer) {
        YpImage &shape = context->GlyphImage;
        shape.Width = glyph->BitmapWidth;
        shape.Height = glyph->BitmapRows;
        // Borrows the glyph's pixels without copying. Size, data and row length must all be set
        // for each glyph, since the same image serves them all.
        glyphBuffer->Data = glyph->Bitmap;
        glyphBuffer->BytesPerRow = glyph->Pitch;
        context->GlyphPixels = glyph->Bitmap;
        YpImage_Gray8PasteRGBAiColor(&shape, destination, &context->TextColor, 0, 0, dx, dy,
                                     glyph->BitmapWidth, glyph->BitmapRows, mode);
      } else {
        YDiag(YCodeRed, "Unsupported pixel format%s %d", YCodeNormal, glyph->PixelMode);
      }
    }
    pen += glyph->Advance / 64;
  }
  // Drops the borrowed pointer, so the context does not refer to a bitmap after the font size has
  // let it go.
  if (glyphBuffer)
    glyphBuffer->Data = nullptr;
  if (!direct) {
    if (shadowSoftness > 0)
      YpImage_Scale(work, work, work->Width, work->Height, YpFILTER_GAUSSIAN, 1, shadowSoftness,
                    nullptr, nullptr);
    _Deliver(context, target, blendMode, x - context->Margin, y - context->Margin);
  }
  if (advance)
    *advance = (int32_t)pen;
}

void _XyString_DrawSegmentsInLine(XyStringDrawContext *context, XyDisplay *display,
                                  YpImage *target, int blendMode, float blendValue,
                                  int64_t rightLimit, float shadowSoftness, int32_t baseline,
                                  XyStringBinary *binary, int64_t first, int64_t count,
                                  int defaultAlignment, int lineAlignment, int64_t x, int64_t y,
                                  int64_t lineWidth, int64_t, int64_t boxWidth,
                                  int useStringColors, int, int)
{
  // An alignment of 0 on the line means none was given. In a box of 200, a line of 50 moves right
  // by 75 when centred and by 150 when right-aligned.
  int alignment = lineAlignment ? lineAlignment : defaultAlignment;
  if (alignment == XYALIGN_CENTER)
    x += (boxWidth - lineWidth) / 2;
  else if (alignment == XYALIGN_RIGHT)
    x += boxWidth - lineWidth;
  if (XyString_Verbosity && target) {
    // A guide across the image at the line's top, for checking layouts.
    YcRGBAiColor guide = Yc_RGBAp8ToRGBAi(0xFF00C0C0);
    YpImage_FillRectangleBlendRGBA8_RGBAi(target, 0, y, target->Width, 1, &guide);
  }
  XyStringXTarget *xt = context->XTarget;
  for (int64_t i = first; i < first + count && i < binary->Count; i++) {
    XyStringBinarySegment &s = binary->Segments[i];
    // Segments without a font take no room, matching _Lines, which adds nothing to the width for
    // them.
    if (!s.Font)
      continue;
    // Compares the pointer and not the characters, so only the XyTab marker itself counts as a
    // tab. It draws nothing and just moves x.
    if (s.Text == XyTab) {
      x += s.Size.X;
      continue;
    }
    if (!s.Text && !s.WText)
      continue;
    // The colour stays in the context between segments and lines, so the X foreground is changed
    // only when the colour really differs.
    if (useStringColors && !_SameColor(s.Color, context->TextColor)) {
      context->TextColor = s.Color;
      if (xt)
        _XyX_StringTargetForeground(display, xt, s.Pixel);
    }
    if (_XyIsXCoreSize(s.Font)) {
      float f = std::max(s.Font->AAFactor, 1.0f);
      // Five spare pixels each way, then enlarged by the factor: a 100 x 30 segment with factor 2
      // needs 210 x 70. The pixmap gets the same size as the work image.
      int64_t w = (int64_t)((float)(s.Size.X + 5) * f), h = (int64_t)((float)(s.Size.Y + 5) * f);
      _SizeWorkImage(&context->WorkImage, w, h);
      context->Margin = 0;
      if (xt)
        _XyX_StringTargetPixmap(display, xt, w, h);
    } else if (shadowSoftness > 0) {
      // The blur spreads beyond the glyphs, so every side gets the softness rounded up. A softness
      // of 2.5 gives a margin of 3, and a 40 x 16 segment gets a 46 x 22 image.
      auto c = (int32_t)ceilf(shadowSoftness);
      _SizeWorkImage(&context->WorkImage, s.Size.X + 2 * c, s.Size.Y + 2 * c);
      context->Margin = c;
    } else if (!target) {
      _SizeWorkImage(&context->WorkImage, s.Size.X, s.Size.Y);
      context->Margin = 0;
    }
    int64_t length = s.WText ? [&] { int64_t n = 0; while (s.WText[n]) n++; return n; }()
                             : (int64_t)strlen(s.Text);
    int64_t from, to;
    _VisibleRange(s, length, x, rightLimit, &from, &to);
    // Start of the first visible character, so leaving out characters on the left does not shift
    // the rest.
    int64_t start = from < length && s.CharPositions ? s.CharPositions[from] : 0;
    int32_t advance = 0;
    if (to > from)
      Xy_DrawString(context, display, s.Text, s.WText, from, to - from, shadowSoftness,
                    (float)baseline, s.Size.X, s.Size.Y, s.Font, target, blendMode, blendValue,
                    x + start, y, &advance);
    // Adds the skipped part to what was drawn: with positions 0, 10, 20 and drawing from the
    // second character, 10 + 20 gives 30. A segment wholly out of view moves x by its stored
    // advance instead.
    x += to > from ? start + advance : s.AdvanceX;
  }
}

void XyString_BinaryDraw(XyStringDrawContext *context, XyDisplay *display, YpImage *target,
                         int blendMode, float blendValue, int64_t rightLimit, float shadowSoftness,
                         int64_t bottomLimit, const YcRGBAiColor *background,
                         const YcRGBAiColor *textColor, int useStringColors, int64_t x, int64_t y,
                         int64_t boxWidth, XyStringBinary *binary, const XyStringTabs *tabs,
                         int defaultAlignment)
{
  if (!_Begin(context, display, binary, tabs, background, textColor, useStringColors, &boxWidth))
    return;
  // The lambda captures the parameter y by reference, so it serves as the running top of the line
  // across the visits.
  _Lines(binary, [&](const _Line &line) {
    if (XyString_Verbosity)
      YDiag(YCodeNormal, "LYI %lld  LLineSizeY %lld  LSegment->Size.Y %lld", (long long)y,
            (long long)line.Height, (long long)line.End->Size.Y);
    // The same as y + Height > 0: lines wholly above the image are not drawn, yet still move y. At
    // y = -20 a height of 15 is skipped and one of 25 is drawn.
    if (line.Height > -y)
      _XyString_DrawSegmentsInLine(context, display, target, blendMode, blendValue, rightLimit,
                                   shadowSoftness, (int32_t)line.Baseline, binary, line.First,
                                   line.Count, defaultAlignment, line.Alignment, x, y, line.Width,
                                   0, boxWidth, useStringColors, 0, 0);
    y += line.End->Size.Y;
    unsigned advanceType = (line.End->Flags & XYSEG_ADVANCE_MASK) >> XYSEG_ADVANCE_SHIFT;
    if (advanceType == 1)
      y += line.End->LineSpacing;
    else if (advanceType)
      YDiag(YCodeYellow, "IMPLEMENT ME%s LineAdvanceType %d", YCodeNormal, advanceType);
    // Tested after the step, so the first line is handled whatever bottomLimit is, and a line that
    // starts above the limit may reach past it.
    return y < bottomLimit;
  });
}

void XyString_BinaryLinesDraw(XyStringDrawContext *context, XyDisplay *display, YpImage *target,
                              int64_t rightLimit, int64_t bottomLimit,
                              const YcRGBAiColor *background, const YcRGBAiColor *textColor,
                              int useStringColors, int64_t x, int64_t y, int64_t boxWidth, int64_t,
                              int64_t, XyStringBinary *binary, const XyStringTabs *tabs,
                              int defaultAlignment)
{
  if (!_Begin(context, display, binary, tabs, background, textColor, useStringColors, &boxWidth))
    return;
  _Lines(binary, [&](const _Line &line) {
    // Softness is 0 here, so with a target FreeType text is drawn directly, and the blend mode
    // matters only for core text delivered from the work image.
    _XyString_DrawSegmentsInLine(context, display, target, YpBLEND_OVER_PREMULTIPLIED, 4,
                                 rightLimit, 0, (int32_t)line.Baseline, binary, line.First,
                                 line.Count, defaultAlignment, line.Alignment, x, y, line.Width, 0,
                                 boxWidth, useStringColors, 1, 1);
    // Lines are stacked by their measured height alone, without line spacing or advance type. With
    // heights of 14 and a bottomLimit of 20, lines at 0 and 14 are drawn, and y = 28 ends the
    // walk.
    y += line.Height;
    return y < bottomLimit;
  });
}
