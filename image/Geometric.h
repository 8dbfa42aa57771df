// The geometric family of pixel formats: the buffers that flips and quarter
// turns move as opaque pixels, and how their destinations are prepared.
#ifndef YIMAGE_GEOMETRIC_H
#define YIMAGE_GEOMETRIC_H

#include "yimage/Image.h"

#include <stddef.h>
#include <stdint.h>

#include <span>
#include <type_traits>

struct _YpGeometricFormat {
  int32_t pixelType, channels, componentType; // channels 0: the type's own count
  int32_t bytesPerPixel;
};

// The family, in the order in which the operations process it.
std::span<const _YpGeometricFormat> _YpGeometricFormats();

// The source's buffer of a format when it holds pixels, else null.
YpPixelBuffer *_YpGeometric_Source(YpImage *source, const _YpGeometricFormat &format);

// Gives the destination a buffer of the format (an existing one is kept) and
// the size width x height; returns that buffer with pixel memory, or null
// when it cannot be had. A size change reallocates every buffer of the
// destination, so a destination that is the source must keep its size.
YpPixelBuffer *_YpGeometric_Destination(YpImage *destination, const _YpGeometricFormat &format,
                                        int64_t width, int64_t height);

// Calls body with std::integral_constant<size_t, N> for the family's pixel
// sizes, so that each size gets its own loop moving N-byte pixels.
template <typename Body> void _YpWithPixelSize(int32_t bytesPerPixel, Body &&body)
{
  switch (bytesPerPixel) {
  case 1: body(std::integral_constant<size_t, 1>{}); break;
  case 2: body(std::integral_constant<size_t, 2>{}); break;
  case 4: body(std::integral_constant<size_t, 4>{}); break;
  case 6: body(std::integral_constant<size_t, 6>{}); break;
  case 8: body(std::integral_constant<size_t, 8>{}); break;
  case 12: body(std::integral_constant<size_t, 12>{}); break;
  case 16: body(std::integral_constant<size_t, 16>{}); break;
  default: break;
  }
}

#endif
