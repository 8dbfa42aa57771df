// The body of the image-file reader fuzz targets: read the input; when it
// loads, write the image back in the same format and read that again.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "common/ImageIO.h"

#include "yimage.h"

using ImageRead = int (*)(const uint8_t *, size_t, YpImage *);
using ImageWrite = int (*)(YpImage *, std::vector<uint8_t> *);

inline void ImageCodecFuzz_Init()
{
  // Claims of huge pictures are refused at a size a run can afford.
  ImageIO_MaxPixelBytes = (int64_t)4 << 20;
  freopen("/dev/null", "w", stdout);
}

inline void ImageCodecFuzz_Run(const uint8_t *data, size_t size, ImageRead read, ImageWrite write)
{
  YpImage *image = YpImage_New(1, 1, 0, 0, 0, 0);
  if (!image)
    return;
  if (read(data, size, image) == 0) {
    std::vector<uint8_t> bytes;
    if (write(image, &bytes) == 0) {
      YpImage *again = YpImage_New(1, 1, 0, 0, 0, 0);
      if (again && read(bytes.data(), bytes.size(), again) != 0)
        __builtin_trap(); // what we wrote must read back
      if (again)
        _Y_Delete(&again->Header);
    }
  }
  _Y_Delete(&image->Header);
}
