// Writing one value into pixels: a component of a 16-bit colour value in any
// component type, and runs of one pixel.
#include "ImageInternal.h"

#include "ycore/Half.h"

#include <string.h>

#include <algorithm>

void _YpPutComponent(uint8_t *at, int32_t componentType, int32_t v)
{
  switch (componentType) {
  case YRESTYPE_INT8: {
    int8_t x = (int8_t)((v >> 9) & 0x7F);
    memcpy(at, &x, 1);
    break;
  }
  case YRESTYPE_UINT8:
    *at = (uint8_t)(v >> 8);
    break;
  case YRESTYPE_INT16: {
    int16_t x = (int16_t)((v >> 1) & 0x7FFF);
    memcpy(at, &x, 2);
    break;
  }
  case YRESTYPE_UINT16: {
    uint16_t x = (uint16_t)v;
    memcpy(at, &x, 2);
    break;
  }
  case YRESTYPE_UINT32: {
    uint32_t x = (uint32_t)v;
    memcpy(at, &x, 4);
    break;
  }
  case YRESTYPE_FLOAT16: {
    float f = (float)v * 1.5259022e-05f;
    uint16_t x = (uint16_t)Y_Float32ToFloat16(&f);
    memcpy(at, &x, 2);
    break;
  }
  case YRESTYPE_FLOAT32: {
    float x = (float)v * 1.5259022e-05f;
    memcpy(at, &x, 4);
    break;
  }
  case YRESTYPE_FLOAT64: {
    double x = v / 65535.0;
    memcpy(at, &x, 8);
    break;
  }
  default:
    break;
  }
}

// Doubles what is already written until the run is complete.
void _YpFillPixels(uint8_t *at, int64_t count, const std::vector<uint8_t> &pixel)
{
  if (count <= 0 || pixel.empty())
    return;
  size_t total = (size_t)count * pixel.size(), done = pixel.size();
  memcpy(at, pixel.data(), done);
  for (; done < total; done *= 2)
    memcpy(at + done, at, std::min(done, total - done));
}
