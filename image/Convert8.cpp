// Conversions to the 4-bytes-per-pixel display formats RGBA8 and RGBX8
// through one builder, colour-index buffers through the palette, and the
// small conversions between packed RGB8 arrays, RGBX8 and RGBf32.
#include "Conversion.h"

#include "yimage/Copy.h"
#include "yimage/HDRToSDR.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

namespace {

using Args = _YpConvertArgs;
using u16 = uint16_t;
using u8 = uint8_t;

// --- palettes ---

// A table of the palette's colours as 8-bit R, G, B, A, one entry a colour.
int _PaletteTable(_YpConvertCall &call)
{
  int64_t count = call.source->NumOfPaletteColors > 0 ? call.source->NumOfPaletteColors : 0;
  try {
    call.table.resize((size_t)count * 4);
  } catch (const std::bad_alloc &) {
    return YRES_NO_MEMORY;
  }
  for (int64_t i = 0; i < count; i++) {
    YcRGBAiColor c = _YpPaletteColor(call.source, i);
    u8 *entry = &call.table[(size_t)i * 4];
    entry[0] = _YpPalette8(c.R), entry[1] = _YpPalette8(c.G), entry[2] = _YpPalette8(c.B),
    entry[3] = _YpPalette8(c.A);
  }
  call.args.table = call.table.data();
  call.args.tableCount = count;
  return _YpGO_ON;
}

// An image without palette colours is left as it is.
int _PaletteLookup(_YpConvertCall &call)
{
  return call.source->NumOfPaletteColors < 1 ? YRES_SUCCESS : _PaletteTable(call);
}

// The table entry of an index; indices outside the palette give opaque black.
constexpr auto _FromIndex = [](const auto *s, u8 *d, const Args &a) {
  int64_t i = s[0];
  if (i < a.tableCount)
    memcpy(d, a.table + i * 4, 4);
  else
    d[0] = d[1] = d[2] = 0, d[3] = 255;
};

// --- the builder ---

int _AnnounceRGi16(_YpConvertCall &call)
{
  printf("%s() %s:%d  %sRGi16%s\n", call.conversion.function, Y_FILE_NAME, __LINE__, YCodeGreen,
         YCodeNormal);
  fflush(stdout);
  return _YpGO_ON;
}

// Float and 16-bit sources go to the high-range conversions (without a
// tone mapper), which write RGBA8, RGBA8 and RGBX8 whatever was asked;
// their failures are passed on.
int _SuccessOrFailure(int rc)
{
  return rc < 0 && rc != YRES_NOTHING_TO_DO ? rc : YRES_SUCCESS;
}

int _HandOnRGBAf32(_YpConvertCall &call)
{
  return _SuccessOrFailure(YpImage_RGBAf32ToRGBA8(call.source, call.destination, nullptr, 1));
}

int _HandOnRGBAu16(_YpConvertCall &call)
{
  return YpImage_RGBA16ToRGBA8(call.source, call.destination, nullptr, 0);
}

int _HandOnRGBf32(_YpConvertCall &call)
{
  return _SuccessOrFailure(YpImage_RGBf32ToRGBX8(call.source, call.destination, nullptr, 0));
}

// Sources with alpha always give RGBA8, in the source's own buffer when forced.
constexpr _YpTargetRule _AlwaysRGBA8{{_YpRGBA8}, _YpRGBA8};
constexpr _YpTargetRule _AskedRGBX8{{_YpRGBA8, _YpRGBX8}, _YpRGBX8};

constexpr _YpConvertRow _RGBA8Rows[] = {
  {_YpRGBAf32, nullptr, _HandOnRGBAf32, {}},
  {_YpRGBAu16, nullptr, _HandOnRGBAu16, {}},
  {_YpRGBf32, nullptr, _HandOnRGBf32, {}},
  _YpRow<_YpRGBu16, u8, [](const u16 *s, u8 *d, const Args &) {
    d[0] = (u8)(s[0] >> 8), d[1] = (u8)(s[1] >> 8), d[2] = (u8)(s[2] >> 8), d[3] = 255;
  }, 4>(),
  _YpRow<_YpRGBX8, u8, [](const u8 *s, u8 *d, const Args &) {
    d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
  }, 4>(),
  // The high byte as stored: negative values give 128 to 255.
  _YpRow<_YpRGi16, u8, [](const int16_t *s, u8 *d, const Args &) {
    d[0] = (u8)((u16)s[0] >> 8), d[1] = (u8)((u16)s[1] >> 8), d[2] = 0, d[3] = 255;
  }, 4>(nullptr, _AnnounceRGi16),
  _YpRow<_YpRG8, u8, [](const u8 *s, u8 *d, const Args &) {
    d[0] = s[0], d[1] = s[1], d[2] = 0, d[3] = 255;
  }, 4>(&_AlwaysRGBA8),
  _YpRow<_YpCOLORINDEX16, u8, _FromIndex, 4>(nullptr, _PaletteLookup),
  _YpRow<_YpCOLORINDEX8, u8, _FromIndex, 4>(nullptr, _PaletteLookup),
  _YpRow<_YpGRAYAu16, u8, [](const u16 *s, u8 *d, const Args &) {
    d[0] = d[1] = d[2] = (u8)(s[0] >> 8), d[3] = (u8)(s[1] >> 8);
  }, 4>(&_AlwaysRGBA8),
  _YpRow<_YpGRAYA8, u8, [](const u8 *s, u8 *d, const Args &) {
    d[0] = d[1] = d[2] = s[0], d[3] = s[1];
  }, 4>(&_AlwaysRGBA8),
  _YpRow<_YpGRAYu16, u8, [](const u16 *s, u8 *d, const Args &) {
    d[0] = d[1] = d[2] = (u8)(s[0] >> 8), d[3] = 255;
  }, 4>(),
  _YpRow<_YpGRAYi16, u8, [](const int16_t *s, u8 *d, const Args &) {
    d[0] = d[1] = d[2] = s[0] < 0 ? 0 : (u8)(s[0] >> 7), d[3] = 255;
  }, 4>(),
  _YpRow<_YpGRAY8, u8, [](const u8 *s, u8 *d, const Args &) {
    d[0] = d[1] = d[2] = s[0], d[3] = 255;
  }, 4>(),
};

constexpr YpPixelFormat _RGBA8Present[] = {_YpRGBA8, _YpRGBX8};

// The builder: RGBA8 when wantRGBA is set, else RGBX8 (sources with alpha
// still give RGBA8). An existing RGBA8 buffer of the source answers either
// request; an RGBX8 one only the RGBX8 request.
int _ImageCreateRGBA8_or_RGBX8(YpImage *source, YpImage *destination, int32_t wantRGBA,
                               uint8_t force, uint8_t dropOthers, YpPixelBuffer **out)
{
  std::span<const YpPixelFormat> present = _RGBA8Present;
  return _YpImage_Convert({.function = __func__, .file = Y_FILE_NAME, .line = __LINE__,
                           .noSource = _YpNoSource::ImplementMeImage,
                           .present = wantRGBA ? present.first(1) : present, .redo = force != 0,
                           .target = wantRGBA ? _AlwaysRGBA8 : _AskedRGBX8, .rows = _RGBA8Rows},
                          source, destination, dropOthers, out);
}

// --- single-image conversions ---

constexpr _YpConvertRow _RGBA8ToRGBf32Rows[] = {
  _YpRow<_YpRGBA8, float, [](const u8 *s, float *d, const Args &) {
    for (int c = 0; c < 3; c++)
      d[c] = (float)s[c] * _Yp8ToFloatDefault;
  }, 3>(),
};

constexpr _YpConvertRow _ColorIndex8ToRGBX8Rows[] = {
  _YpRow<_YpCOLORINDEX8, u8, [](const u8 *s, u8 *d, const Args &a) {
    _FromIndex(s, d, a);
    d[3] = 255;
  }, 4>(nullptr, _PaletteTable),
};

} // namespace

int YpImage_CreateRGBA8(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                        YpPixelBuffer **out)
{
  return _ImageCreateRGBA8_or_RGBX8(source, destination, 1, force, dropOthers, out);
}

int YpImage_CreateRGBX8(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                        YpPixelBuffer **out)
{
  return _ImageCreateRGBA8_or_RGBX8(source, destination, 0, force, dropOthers, out);
}

void Yp_RGB8ToRGBX8(const uint8_t *source, uint8_t *destination, int64_t count)
{
  for (int64_t i = 0; i < count; i++, source += 3, destination += 4)
    destination[0] = source[0], destination[1] = source[1], destination[2] = source[2],
    destination[3] = 255;
}

void Yp_RGBX8ToRGB8(const uint8_t *source, uint8_t *destination, int64_t count)
{
  for (int64_t i = 0; i < count; i++, source += 4, destination += 3)
    destination[0] = source[0], destination[1] = source[1], destination[2] = source[2];
}

int YpImage_RGB8ToRGBX8(YpImage *image, const uint8_t *pixels)
{
  if (!image)
    return YRES_NO_DATA;
  // The other buffers go only after the conversion: pixels may be the
  // image's own RGB8 buffer.
  YpImage_PixelBufferAdd(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8, YpCREATE_REUSE, nullptr);
  YpImage_Resize(image, image->Width, image->Height, 0);
  YpPixelBuffer *b = _YpImage_FindBuffer(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8);
  bool empty = image->Width <= 0 || image->Height <= 0;
  if (!b || (!empty && !b->Data))
    return YRES_NO_MEMORY;
  if (!empty && !pixels)
    return YRES_NO_DATA;
  for (int64_t y = 0; !empty && y < image->Height; y++)
    Yp_RGB8ToRGBX8(pixels + y * image->Width * 3, b->Data + y * b->BytesPerRow, image->Width);
  _YpImage_KeepOnlyBuffer(image, b);
  b->ChangeCounter++;
  return YRES_SUCCESS;
}

uint8_t *YpImage_RGBX8ToRGB8(YpImage *image, uint8_t *pixels)
{
  YpPixelBuffer *b = image ? _YpImage_FindBuffer(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8) : nullptr;
  if (!b)
    return pixels;
  int64_t width = image->Width, height = image->Height, size;
  if (width <= 0 || height <= 0)
    return pixels;
  if (!b->Data || __builtin_mul_overflow(width * 3, height, &size))
    return pixels;
  if (!pixels && !(pixels = (uint8_t *)malloc((size_t)size)))
    return nullptr;
  for (int64_t y = 0; y < height; y++)
    Yp_RGBX8ToRGB8(b->Data + y * b->BytesPerRow, pixels + y * width * 3, width);
  return pixels;
}

int YpImage_RGBA8ToRGBf32(YpImage *image)
{
  return _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::Silent, .redo = true,
                           .resize = false, .target = {{}, _YpRGBf32},
                           .rows = _RGBA8ToRGBf32Rows},
                          image, image, false, nullptr);
}

YpPixelBuffer *YpImage_ColorIndex8ToRGBX8(YpImage *image)
{
  YpPixelBuffer *target = nullptr;
  _YpImage_Convert({_YP_CONVERSION_SITE, .noSource = _YpNoSource::Silent, .redo = true,
                    .resize = false, .target = {{}, _YpRGBX8}, .rows = _ColorIndex8ToRGBX8Rows},
                   image, image, false, &target);
  return target;
}
