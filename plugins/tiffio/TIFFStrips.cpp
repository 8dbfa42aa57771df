// TIFF strips encoded as libtiff encodes them: each row through the
// predictor (differences of a sample and the same sample of the pixel
// before it; for floats first split into byte planes, most significant
// first), then the strip deflated at the default level.
#include "TIFFStrips.h"

#include <string.h>

#include <new>

#include <zlib.h>

namespace {

template <typename T> void _Differences(T *row, size_t count, size_t stride)
{
  for (size_t i = count; i-- > stride;)
    row[i] = (T)(row[i] - row[i - stride]);
}

// The bytes of each sample spread over planes, most significant plane first,
// then byte differences a pixel apart.
void _FloatDifferences(uint8_t *row, size_t bytes, int sampleBytes, size_t stride,
                       std::vector<uint8_t> &copy)
{
  size_t words = bytes / (size_t)sampleBytes;
  copy.assign(row, row + bytes);
  constexpr bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  for (size_t w = 0; w < words; w++)
    for (int b = 0; b < sampleBytes; b++) {
      size_t plane = little ? (size_t)(sampleBytes - b - 1) : (size_t)b;
      row[plane * words + w] = copy[(size_t)sampleBytes * w + (size_t)b];
    }
  _Differences(row, bytes, stride);
}

} // namespace

bool TiffIO_EncodeStrip(const TiffIO_StripLayout &layout, uint8_t *rows, int64_t count,
                        std::vector<uint8_t> *out)
{
  try {
    std::vector<uint8_t> copy;
    size_t stride = (size_t)layout.Samples;
    for (int64_t y = 0; y < count; y++) {
      uint8_t *row = rows + (size_t)y * layout.RowBytes;
      if (layout.Floating)
        _FloatDifferences(row, layout.RowBytes, layout.SampleBytes, stride, copy);
      else if (layout.SampleBytes == 2)
        _Differences((uint16_t *)row, layout.RowBytes / 2, stride);
      else
        _Differences(row, layout.RowBytes, stride);
    }
    uLong size = (uLong)(layout.RowBytes * (size_t)count);
    uLongf length = compressBound(size);
    out->resize(length);
    if (compress2(out->data(), &length, rows, size, Z_DEFAULT_COMPRESSION) != Z_OK)
      return false;
    out->resize(length);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}
