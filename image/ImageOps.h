// What the per-format image operations (statistics, equalisation,
// saturation, dithering, keying) share: their formats, the lookup of the one
// source buffer they work on, and the destination preparation of the flips.
#ifndef YIMAGE_IMAGEOPS_H
#define YIMAGE_IMAGEOPS_H

#include "Geometric.h"
#include "ImageInternal.h"

#include "ycore/Resource.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <bit>
#include <initializer_list>
#include <span>

inline constexpr _YpGeometricFormat _YpGRAY8{YpPIXEL_GRAY, 0, YRESTYPE_UINT8, 1},
    _YpGRAYA8{YpPIXEL_GRAYA, 0, YRESTYPE_UINT8, 2},
    _YpGRAYu16{YpPIXEL_GRAY, 0, YRESTYPE_UINT16, 2},
    _YpRGBX8{YpPIXEL_RGB, 4, YRESTYPE_UINT8, 4}, _YpRGBA8{YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 4},
    _YpRGBu16{YpPIXEL_RGB, 0, YRESTYPE_UINT16, 6},
    _YpRGBAu16{YpPIXEL_RGBA, 0, YRESTYPE_UINT16, 8},
    _YpGRAYf32{YpPIXEL_GRAY, 0, YRESTYPE_FLOAT32, 4},
    _YpRGBf32{YpPIXEL_RGB, 0, YRESTYPE_FLOAT32, 12},
    _YpRGBAf32{YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32, 16};

// The 8-bit formats whose luma the histogram counts, in the order in which
// they are looked for.
inline constexpr _YpGeometricFormat _YpLumaFormats[] = {_YpRGBA8, _YpRGBX8, _YpGRAYA8, _YpGRAY8};

// The image's pixel count; 0 for an image without extent.
inline int64_t _YpPixelCount(const YpImage *image)
{
  return image->Width > 0 && image->Height > 0 ? image->Width * image->Height : 0;
}

// The image's first buffer of a format, with pixel memory or without; null
// when it has none.
inline YpPixelBuffer *_YpOps_Find(YpImage *image, const _YpGeometricFormat &f)
{
  return YpImage_PixelBufferByFormat(image, f.pixelType, f.channels, f.componentType, 0, nullptr);
}

// The image's buffer of the first of the formats that it holds, with *index
// set to that format's place in the list; null when it has none. A buffer
// counts when it has pixel memory, or when the image has no pixels at all.
inline YpPixelBuffer *_YpOps_Source(YpImage *image, std::span<const _YpGeometricFormat> formats,
                                    size_t *index = nullptr)
{
  if (!image)
    return nullptr;
  size_t i = 0;
  for (const _YpGeometricFormat &f : formats) {
    YpPixelBuffer *b = _YpOps_Find(image, f);
    if (b && b->BytesPerPixel == f.bytesPerPixel && (b->Data || _YpPixelCount(image) == 0)) {
      if (index)
        *index = i;
      return b;
    }
    i++;
  }
  return nullptr;
}
inline YpPixelBuffer *_YpOps_Source(YpImage *image, std::initializer_list<_YpGeometricFormat> formats,
                                    size_t *index = nullptr)
{
  return _YpOps_Source(image, std::span(formats.begin(), formats.size()), index);
}

// Calls visit(pixel) for every pixel of the image's extent in the buffer,
// row by row at the buffer's own bytes per row.
template <typename F>
void _YpOps_ForEachPixel(const YpImage *image, const YpPixelBuffer *b, F visit)
{
  const int64_t width = image->Width, height = image->Height, size = b->BytesPerPixel;
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *p = _YpPixelAt(b, 0, y);
    for (int64_t x = 0; x < width; x++, p += size)
      visit(p);
  }
}

// Component i of type T at p, which need not be aligned for T.
template <typename T> T _YpAt(const uint8_t *p, int i)
{
  T v;
  memcpy(&v, p + i * sizeof(T), sizeof v);
  return v;
}

// The shifts of red, green, blue and the fourth byte of an 8-bit RGBA or
// RGBX pixel loaded as one 32-bit word.
inline constexpr bool _YpLittle = std::endian::native == std::endian::little;
inline constexpr int _YpWordR = _YpLittle ? 0 : 24, _YpWordG = _YpLittle ? 8 : 16,
                     _YpWordB = _YpLittle ? 16 : 8, _YpWordX = _YpLittle ? 24 : 0;

// Calls rgb(r, g, b) for every pixel of width x height of an 8-bit RGBA or
// RGBX buffer and writes the red, green and blue that it returns, packed at
// their shifts, with the pixel's fourth byte. Whole pixels are loaded and
// stored as 32-bit words, so that vector units keep them in their lanes.
template <typename F>
void _YpOps_MapRGB8(const YpPixelBuffer *from, YpPixelBuffer *to, int64_t width, int64_t height,
                    F rgb)
{
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *s = _YpPixelAt(from, 0, y);
    uint8_t *d = _YpPixelAt(to, 0, y);
    for (int64_t x = 0; x < width; x++, s += 4, d += 4) {
      uint32_t pixel;
      memcpy(&pixel, s, 4);
      pixel = rgb((pixel >> _YpWordR) & 255, (pixel >> _YpWordG) & 255, (pixel >> _YpWordB) & 255) |
              (pixel & (255u << _YpWordX));
      memcpy(d, &pixel, 4);
    }
  }
}

#endif
