// Strips of a TIFF file encoded apart from libtiff, so that they can be
// encoded on every core: rows through the predictor, then deflated as one
// zlib stream per strip (the Adobe deflate compression).
#ifndef PLUGINS_TIFFIO_TIFFSTRIPS_H
#define PLUGINS_TIFFIO_TIFFSTRIPS_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct TiffIO_StripLayout {
  size_t RowBytes;     // bytes of a row of samples as stored, host byte order
  int Samples;         // samples per pixel
  int SampleBytes;     // 1, 2 or 4
  bool Floating;       // the floating-point predictor, else the horizontal one
};

// Encodes rows (rows x RowBytes bytes, changed in place by the predictor)
// into out; false when memory runs out.
bool TiffIO_EncodeStrip(const TiffIO_StripLayout &layout, uint8_t *rows, int64_t count,
                        std::vector<uint8_t> *out);

#endif
