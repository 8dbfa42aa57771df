// The point bitmaps: filled and hollow squares for glBitmap, rows of 4
// bytes with the leftmost pixel in the most significant bit.
#include "ygl/PointBitmaps.h"

#include <map>
#include <mutex>
#include <new>
#include <vector>

// Every bit set: any width up to 25 reads a filled row.
const uint8_t Y3d_FilledPoint_bits[Y3DPOINT_BITMAP_MAX * Y3DPOINT_BITMAP_ROW] = {
  0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
  0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
  0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
  0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
  0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
  0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
  0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
};

// The outline of each odd size: the first and last rows full, the rows
// between with their first and last pixel. A row is written as its 32
// pixels, the leftmost in the most significant bit.
#define _ROW(pixels) (uint8_t)((pixels) >> 24), (uint8_t)((pixels) >> 16), (uint8_t)((pixels) >> 8), (uint8_t)(pixels)
#define _EDGE(n) _ROW(0xffffffffu << (32 - (n)))
#define _SIDE(n) _ROW(0x80000000u | 0x80000000u >> ((n) - 1))
// Runs of 2, 4, 8 and 16 rows between.
#define _SIDES2(n) _SIDE(n), _SIDE(n)
#define _SIDES4(n) _SIDES2(n), _SIDES2(n)
#define _SIDES8(n) _SIDES4(n), _SIDES4(n)
#define _SIDES16(n) _SIDES8(n), _SIDES8(n)
const uint8_t _HollowPoint3_bits[3 * 4] = {_EDGE(3), _SIDE(3), _EDGE(3)};
const uint8_t _HollowPoint5_bits[5 * 4] = {_EDGE(5), _SIDES2(5), _SIDE(5), _EDGE(5)};
const uint8_t _HollowPoint7_bits[7 * 4] = {_EDGE(7), _SIDES4(7), _SIDE(7), _EDGE(7)};
const uint8_t _HollowPoint9_bits[9 * 4] = {_EDGE(9), _SIDES4(9), _SIDES2(9), _SIDE(9), _EDGE(9)};
const uint8_t _HollowPoint11_bits[11 * 4] = {_EDGE(11), _SIDES8(11), _SIDE(11), _EDGE(11)};
const uint8_t _HollowPoint13_bits[13 * 4] = {_EDGE(13), _SIDES8(13), _SIDES2(13), _SIDE(13), _EDGE(13)};
const uint8_t _HollowPoint15_bits[15 * 4] = {_EDGE(15), _SIDES8(15), _SIDES4(15), _SIDE(15), _EDGE(15)};
const uint8_t _HollowPoint17_bits[17 * 4] = {_EDGE(17), _SIDES8(17), _SIDES4(17), _SIDES2(17), _SIDE(17), _EDGE(17)};
const uint8_t _HollowPoint19_bits[19 * 4] = {_EDGE(19), _SIDES16(19), _SIDE(19), _EDGE(19)};
const uint8_t _HollowPoint21_bits[21 * 4] = {_EDGE(21), _SIDES16(21), _SIDES2(21), _SIDE(21), _EDGE(21)};
const uint8_t _HollowPoint23_bits[23 * 4] = {_EDGE(23), _SIDES16(23), _SIDES4(23), _SIDE(23), _EDGE(23)};
const uint8_t _HollowPoint25_bits[25 * 4] = {_EDGE(25), _SIDES16(25), _SIDES4(25), _SIDES2(25), _SIDE(25), _EDGE(25)};
#undef _SIDES16
#undef _SIDES8
#undef _SIDES4
#undef _SIDES2
#undef _SIDE
#undef _EDGE
#undef _ROW

const uint8_t *const _HollowPoint_bits[Y3DPOINT_BITMAP_MAX - 2] = {
  _HollowPoint3_bits,  _HollowPoint3_bits,  _HollowPoint5_bits,  _HollowPoint5_bits,
  _HollowPoint7_bits,  _HollowPoint7_bits,  _HollowPoint9_bits,  _HollowPoint9_bits,
  _HollowPoint11_bits, _HollowPoint11_bits, _HollowPoint13_bits, _HollowPoint13_bits,
  _HollowPoint15_bits, _HollowPoint15_bits, _HollowPoint17_bits, _HollowPoint17_bits,
  _HollowPoint19_bits, _HollowPoint19_bits, _HollowPoint21_bits, _HollowPoint21_bits,
  _HollowPoint23_bits, _HollowPoint23_bits, _HollowPoint25_bits,
};

const uint8_t *_Y3dGL_HollowPointBits(int32_t size)
{
  if (size < 3)
    return Y3d_FilledPoint_bits;
  return _HollowPoint_bits[(size > Y3DPOINT_BITMAP_MAX ? Y3DPOINT_BITMAP_MAX : size) - 3];
}

const uint8_t *_Y3dGL_FilledPointBits(int32_t size)
{
  if (size <= Y3DPOINT_BITMAP_MAX)
    return Y3d_FilledPoint_bits;
  // Larger squares are rare (pick sizes); each is made once and kept.
  static std::mutex lock;
  static std::map<int32_t, std::vector<uint8_t>> made;
  std::lock_guard<std::mutex> hold(lock);
  try {
    std::vector<uint8_t> &bits = made[size];
    if (bits.empty())
      bits.assign(((size_t)size + 31) / 32 * 4 * (size_t)size, 0xff);
    return bits.data();
  } catch (const std::bad_alloc &) {
    made.erase(size);
    return nullptr;
  }
}
