// What the per-format image operations (statistics, equalisation,
// saturation, dithering, keying) share: their formats, the lookup of the one
// source buffer they work on, the destination preparation of the flips, and
// the luma weights.
#ifndef YIMAGE_IMAGEOPS_H
#define YIMAGE_IMAGEOPS_H

#include "Geometric.h"
#include "ImageInternal.h"

#include "ycore/Resource.h"

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>

inline constexpr _YpGeometricFormat _YpGRAY8{YpPIXEL_GRAY, 0, YRESTYPE_UINT8, 1},
    _YpGRAYA8{YpPIXEL_GRAYA, 0, YRESTYPE_UINT8, 2},
    _YpGRAYu16{YpPIXEL_GRAY, 0, YRESTYPE_UINT16, 2},
    _YpRGBX8{YpPIXEL_RGB, 4, YRESTYPE_UINT8, 4}, _YpRGBA8{YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 4},
    _YpRGBu16{YpPIXEL_RGB, 0, YRESTYPE_UINT16, 6},
    _YpRGBAu16{YpPIXEL_RGBA, 0, YRESTYPE_UINT16, 8},
    _YpRGBf32{YpPIXEL_RGB, 0, YRESTYPE_FLOAT32, 12},
    _YpRGBAf32{YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32, 16};

// The image's pixel count; 0 for an image without extent.
inline int64_t _YpPixelCount(const YpImage *image)
{
  return image->Width > 0 && image->Height > 0 ? image->Width * image->Height : 0;
}

// The image's buffer of the first of the formats that it holds, with *index
// set to that format's place in the list; null when it has none. A buffer
// counts when it has pixel memory, or when the image has no pixels at all.
inline YpPixelBuffer *_YpOps_Source(YpImage *image, std::initializer_list<_YpGeometricFormat> formats,
                                    size_t *index = nullptr)
{
  if (!image)
    return nullptr;
  size_t i = 0;
  for (const _YpGeometricFormat &f : formats) {
    YpPixelBuffer *b =
        YpImage_PixelBufferByFormat(image, f.pixelType, f.channels, f.componentType, 0, nullptr);
    if (b && b->BytesPerPixel == f.bytesPerPixel && (b->Data || _YpPixelCount(image) == 0)) {
      if (index)
        *index = i;
      return b;
    }
    i++;
  }
  return nullptr;
}

// Row y of a buffer, at the buffer's own bytes per row.
inline uint8_t *_YpRow(const YpPixelBuffer *b, int64_t y)
{
  return b->Data + y * b->BytesPerRow;
}

// Luma of 8-bit and 16-bit RGB; the weights add up to 256 and 8192.
inline uint32_t _YpLuma8(uint32_t r, uint32_t g, uint32_t b)
{
  return (54 * r + 183 * g + 19 * b) >> 8;
}
inline uint32_t _YpLuma16(uint32_t r, uint32_t g, uint32_t b)
{
  return (1742 * r + 5859 * g + 591 * b) >> 13;
}
// Luma of float RGB, in double precision in this order, then a float.
inline float _YpLumaf(float r, float g, float b)
{
  return (float)(((double)g * 0.71516 + (double)r * 0.212671) + (double)b * 0.072169);
}

#endif
