// Half-precision floats: conversions between IEEE binary16 bit patterns and floats.
#include "ycore/Half.h"

#include "ycore/Result.h"

#include <bit>

int Y_Float16ToFloat32(uint32_t half, float *out)
{
  if (!out)
    return YRES_INVALID_PARAMETERS;
  uint32_t s = (half & 0x8000u) << 16;
  uint32_t e = (half >> 10) & 0x1F;
  uint32_t m = half & 0x3FF;
  uint32_t bits;
  if (e == 31) {
    bits = s | 0x7F800000u | (m << 13);
  } else if (e == 0 && m == 0) {
    bits = s;
  } else if (e == 0) {
    // Subnormal: normalise the mantissa, counting the shifts.
    uint32_t k = 0;
    while (!(m & 0x400)) {
      m <<= 1;
      k++;
    }
    bits = s | ((113 - k) << 23) | ((m & 0x3FF) << 13);
  } else {
    bits = s | ((e + 112) << 23) | (m << 13);
  }
  *out = std::bit_cast<float>(bits);
  return YRES_SUCCESS;
}

uint16_t Y_Float32ToFloat16(const float *value)
{
  if (!value)
    return 0;
  uint32_t f = std::bit_cast<uint32_t>(*value);
  uint32_t s = (f >> 16) & 0x8000u;
  uint32_t x = (f >> 23) & 0xFF;
  uint32_t y = f & 0x7FFFFF;

  if (x < 102)  // below 2^-25: unsigned zero
    return 0;
  if (x <= 112) {  // half subnormals
    uint32_t m = (y | 0x800000u) >> (113 - x);
    if (m & 0x1000)
      m += 0x2000;
    return (uint16_t)(s | (m >> 13));
  }
  if (x == 255) {
    if (y == 0)
      return (uint16_t)(s | 0x7C00);
    uint32_t h = s | 0x7C00 | (y >> 13);
    if (y < 0x2000)
      h |= 1;  // keep it a NaN
    return (uint16_t)h;
  }
  uint32_t e = x - 112;
  if (f & 0x1000) {  // round half-up on the magnitude
    y += 0x2000;
    if (y & 0x800000) {
      e = x - 111;
      y = 0;
    }
  }
  if (e >= 31)
    return (uint16_t)(s | 0x7C00);
  return (uint16_t)(s | (e << 10) | (y >> 13));
}
