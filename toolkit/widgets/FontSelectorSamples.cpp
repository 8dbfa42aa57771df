// The font selector's family samples: each family's name rendered once
// per run in the family's own representative size, kept in the size
// record as a grey coverage image, and coloured from it into a normal
// (theme foreground) and a selected (white) picture.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "ycore/Log.h"
#include "ycore/StrWide.h"
#include "yimage/Clear.h"
#include "yimage/Compositing.h"
#include "yimage/PixelBuffer.h"
#include "xy/Color.h"
#include "xy/String.h"
#include "../Private.h"
#include "FontSelectorPrivate.h"

namespace {

constexpr int32_t _NATIVE_AA_DISTANCE = 3;
constexpr int32_t _NATIVE_XCORE_DISTANCE = 64;
// Rows above and below the text in a sample.
constexpr int32_t _SAMPLE_MARGIN = 3;

// The slot takes the new image (one reference) and lets its old one go.
void _Replace(YObject **slot, YpImage *image)
{
  if (image)
    image->Header.RefCnt++;
  _XyReleaseHeld(slot);
  *slot = image ? &image->Header : nullptr;
}

// Frees an image nothing else holds.
void _Release(YpImage *image)
{
  if (image)
    _Y_Delete(&image->Header);
}

YpImage *_AsImage(YObject *object)
{
  return (YpImage *)object;
}

// The sample text of the family in wide characters.
std::vector<int32_t> _WideSampleText(const XyFontFamily *family)
{
  char text[512];
  _XyFontSelector_SampleText(family, text, sizeof text);
  std::vector<int32_t> wide(strlen(text) + 1, 0);
  YStr_ASCIItoWChar(text, wide.data());
  return wide;
}

// The measure of a sample: the text's width, height and descent.
struct _Extent {
  int32_t Width = 0, Height = 0;
  float Descent = 0;
};

bool _Measure(XyFontSize *size, const std::vector<int32_t> &text, _Extent *extent)
{
  int64_t count = (int64_t)text.size() - 1;
  if (!XyString_WGetExtents(size, text.data(), nullptr, 0, count, nullptr, nullptr, &extent->Width,
                            &extent->Height, nullptr, nullptr, nullptr, &extent->Descent,
                            nullptr))
    return false;
  return extent->Width > 0 && extent->Height > 0;
}

int32_t _Baseline(const _Extent &e)
{
  return (e.Height + 2 * _SAMPLE_MARGIN) - (int32_t)e.Descent - _SAMPLE_MARGIN;
}

YpImage *_NewImage(const _Extent &e, int32_t pixelType, int32_t channels)
{
  return YpImage_New(e.Width, e.Height + 2 * _SAMPLE_MARGIN, pixelType, channels, YRESTYPE_UINT8,
                     1);
}

// The coverage of an RGBA rendering (its strongest channel) as a grey
// image, which the colour samples are made from; null when nothing was
// drawn, so that a rendering that drew nothing counts as a failure.
YpImage *_InkAsGray(YpImage *rgba)
{
  YpPixelBuffer *from = YpImage_PixelBufferByFormat(rgba, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0,
                                                    nullptr);
  if (!from || !from->Data)
    return nullptr;
  YpImage *gray = YpImage_New(rgba->Width, rgba->Height, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, 1);
  YpPixelBuffer *to = gray ? YpImage_PixelBufferByFormat(gray, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, 0,
                                                         nullptr)
                           : nullptr;
  int64_t inked = 0;
  for (int64_t y = 0; to && to->Data && y < rgba->Height; y++) {
    const uint8_t *s = from->Data + y * from->BytesPerRow;
    uint8_t *d = to->Data + y * to->BytesPerRow;
    for (int64_t x = 0; x < rgba->Width; x++, s += 4) {
      d[x] = std::max({s[0], s[1], s[2], s[3]});
      inked += d[x] != 0;
    }
  }
  if (inked == 0) {
    _Release(gray);
    return nullptr;
  }
  return gray;
}

// Every style of every family with its family, in order.
template <typename Visit> void _EachStyle(Visit visit)
{
  for (int64_t f = 0; f < XyFont_Families_Count; f++) {
    XyFontFamily *family = XyFont_Families[f];
    for (int64_t s = 0; s < family->Styles_Count; s++)
      visit(family, family->Styles[s]);
  }
}

// The FreeType road: each character's glyph rendered in grey and laid over
// the target by its coverage.
bool _RenderFreeType(XyFontSize *size, const int32_t *text, int32_t baseline, YpImage *scratch,
                     YpPixelBuffer *scratchBuffer, YpImage *target)
{
  XyFont *style = size->Font;
  if (!style->Face)
    XyFont_Load(style, size);
  auto face = (FT_Face)style->Face;
  if (!face)
    return false;
  if (!text[0])
    return true;
  FT_Set_Pixel_Sizes(face, (FT_UInt)(int)size->PixelSize, (FT_UInt)(int)size->PixelSize);
  int64_t pen = 0, advance = 0;
  FT_UInt previous = 0;
  bool all = true, first = true;
  for (const int32_t *c = text; *c; c++) {
    FT_UInt index = FT_Get_Char_Index(face, (FT_ULong)(uint32_t)*c);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER)) {
      all = false;
      continue;
    }
    if (!first) {
      pen += advance;
      if (FT_HAS_KERNING(face)) {
        FT_Vector delta = {};
        FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
        pen += delta.x >> 6;
      }
    }
    first = false;
    FT_GlyphSlot slot = face->glyph;
    previous = index;
    advance = slot->advance.x >> 6;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      YDiag(YCodeYellow, "Unsupported pixel format%s %d", YCodeNormal, slot->bitmap.pixel_mode);
      all = false;
      continue;
    }
    // A blank glyph (a space) has nothing to lay over the target.
    if (slot->bitmap.width == 0 || slot->bitmap.rows == 0)
      continue;
    scratch->Width = slot->bitmap.width;
    scratch->Height = slot->bitmap.rows;
    scratchBuffer->Data = slot->bitmap.buffer;
    scratchBuffer->BytesPerRow = slot->bitmap.pitch;
    if (YpImage_Composite(scratch, target, target, 0, 0, pen + slot->bitmap_left,
                          baseline - slot->bitmap_top, slot->bitmap.width, slot->bitmap.rows,
                          YpBLEND_GRAY_COVERAGE, YpALPHA_UNION) != 0)
      all = false;
  }
  scratchBuffer->Data = nullptr;
  return all;
}

// Renders the family's sample in the size into a grey target, or into an
// RGBA one whose coverage becomes the grey sample, and gives the size that
// grey sample with new normal and selected pictures; false when the size
// lacks Latin-1, the text has no extent, or nothing was drawn.
bool _RenderSample(XyDisplay *display, XyWidget *list, XyFontFamily *family, XyFontSize *size,
                   bool viaRGBA, YpImage *scratch, YpPixelBuffer *scratchBuffer)
{
  std::vector<int32_t> text = _WideSampleText(family);
  _Extent e;
  if (!XyFontSize_HasLatin1(size) || !_Measure(size, text, &e))
    return false;
  YpImage *target = viaRGBA ? _NewImage(e, YpPIXEL_RGBA, 4) : _NewImage(e, YpPIXEL_GRAY, 1),
          *normal = _NewImage(e, YpPIXEL_RGBA, 4), *selected = _NewImage(e, YpPIXEL_RGBA, 4);
  YpImage *gray = nullptr;
  if (target && normal && selected && scratchBuffer &&
      _StringRenderFontSample(display, list, size, text.data(), _Baseline(e), scratch,
                              scratchBuffer, target))
    gray = viaRGBA ? _InkAsGray(target) : target;
  if (gray) {
    _Replace(&size->GraySample, gray);
    _Replace(&size->NormalSample, normal);
    _Replace(&size->SelectedSample, selected);
  } else {
    _Release(normal);
    _Release(selected);
  }
  if (target != gray)
    _Release(target);
  return gray != nullptr;
}

} // namespace

XyFontSize *_XyFontSelector_SampleSize(XyFont *style, int32_t pixelSize)
{
  if (!style)
    return nullptr;
  if (style->Kind & XYFONT_SCALABLE) {
    XyFontSize *size = XyFont_SizeAdd(style, 1, (float)pixelSize);
    if (size)
      size->AAFactor = (style->Kind & XYFONT_XCORE) ? 2.0f : 1.0f;
    return size;
  }
  if (XyFontSize *size = XyFont_FindClosestSize(style, pixelSize, _NATIVE_AA_DISTANCE, 1, 1))
    return size;
  return XyFont_FindClosestSize(style, pixelSize, _NATIVE_XCORE_DISTANCE, 0, 1);
}

void _XyFontSelector_SampleText(const XyFontFamily *family, char *text, size_t size)
{
  const char *name = family && family->Header.Name ? family->Header.Name : "";
  if (family && family->Foundry)
    snprintf(text, size, "%s / %s", family->Foundry, name);
  else
    snprintf(text, size, "%s", name);
}

bool _StringRenderFontSample(XyDisplay *display, XyWidget *familyList, XyFontSize *size,
                             const int32_t *text, int32_t baseline, YpImage *scratch,
                             YpPixelBuffer *scratchBuffer, YpImage *target)
{
  if (!size || !size->Font || !text || !target)
    return false;
  // X server fonts are drawn by the server and read back; nothing drawn
  // is a failure, so that the family is listed by its name.
  if (size->Font->Kind & XYFONT_XCORE)
    return _XyX_FontSampleDraw(display, familyList, size, text, baseline, target);
  if (!scratch || !scratchBuffer)
    return false;
  return _RenderFreeType(size, text, baseline, scratch, scratchBuffer, target);
}

void _XyFontSelector_RenderSamples(XyFontSelectorPanel *panel, XyDisplay *display)
{
  const int32_t pixelSize = panel->FontFamilyNameSize;
  XyWidget *list = panel->FamilyList;
  YpImage scratch;
  YpImage_Init(&scratch);
  YpPixelBuffer *scratchBuffer = nullptr;
  YpImage_PixelBufferAdd(&scratch, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, 0, &scratchBuffer);
  if (scratchBuffer)
    scratchBuffer->Flags |= YpPIXELBUFFER_NOT_OWNED;
  auto render = [&](XyFontFamily *family, XyFontSize *size, bool viaRGBA) {
    return _RenderSample(display, list, family, size, viaRGBA, &scratch, scratchBuffer);
  };

  int64_t failures = 0, successes = 0;
  _EachStyle([&](XyFontFamily *family, XyFont *style) {
    XyFontSize *size = _XyFontSelector_SampleSize(style, pixelSize);
    // X server sizes get their font set here, FreeType ones their metrics.
    if (size)
      XyFont_Load(style, size);
    if (size && render(family, size, false))
      successes++;
    else
      failures++;
  });

  // A second try, into RGBA targets, for the sizes that got no sample.
  if (failures > 0 && successes > 0)
    _EachStyle([&](XyFontFamily *family, XyFont *style) {
      XyFontSize *size = _XyFontSelector_SampleSize(style, pixelSize);
      if (size && !size->NormalSample)
        render(family, size, true);
    });

  _FontSamplesRenderFromGray(pixelSize);
  if (scratchBuffer)
    scratchBuffer->Data = nullptr;
  YpImage_FreeContents(&scratch);
}

void _FontSamplesRenderFromGray(int32_t pixelSize)
{
  const YcRGBAiColor clear = {0, 0, 0, 0};
  _EachStyle([&](XyFontFamily *, XyFont *style) {
    XyFontSize *size = _XyFontSelector_SampleSize(style, pixelSize);
    if (!size || !size->GraySample || !size->NormalSample || !size->SelectedSample)
      return;
    YpImage *gray = _AsImage(size->GraySample), *normal = _AsImage(size->NormalSample),
            *selected = _AsImage(size->SelectedSample);
    YpImage_Clear(normal, normal, &clear, 15);
    YpImage_Clear(selected, selected, &clear, 15);
    YpImage_Gray8PasteRGBAiColor(gray, normal, &Xy_ForegroundRGBAiColor, 0, 0, 0, 0, gray->Width,
                                 gray->Height, YpBLEND_OVER_PREMULTIPLIED_TRANSLUCENT);
    YpImage_Gray8Paste(gray, selected, 3, 0, 0, 0, 0, gray->Width, gray->Height);
  });
}
