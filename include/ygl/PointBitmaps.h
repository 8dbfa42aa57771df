/* Square point bitmaps for glBitmap, rows of 4 bytes (most significant bit
   first, GL's default unpack alignment of 4): the filled square of 25 x 25
   pixels, which serves every size up to 25, and the hollow outlines of the
   odd sizes 3 to 25. */
#ifndef YGL_POINTBITMAPS_H
#define YGL_POINTBITMAPS_H

#include "ycore/Defs.h"

#include <stdint.h>

Y_BEGIN_DECLS

enum { Y3DPOINT_BITMAP_MAX = 25, Y3DPOINT_BITMAP_ROW = 4 };

extern const uint8_t Y3d_FilledPoint_bits[Y3DPOINT_BITMAP_MAX * Y3DPOINT_BITMAP_ROW];

extern const uint8_t _HollowPoint3_bits[3 * 4], _HollowPoint5_bits[5 * 4],
    _HollowPoint7_bits[7 * 4], _HollowPoint9_bits[9 * 4], _HollowPoint11_bits[11 * 4],
    _HollowPoint13_bits[13 * 4], _HollowPoint15_bits[15 * 4], _HollowPoint17_bits[17 * 4],
    _HollowPoint19_bits[19 * 4], _HollowPoint21_bits[21 * 4], _HollowPoint23_bits[23 * 4],
    _HollowPoint25_bits[25 * 4];
/* The hollow bitmap of each size, indexed by size - 3; an even size has the
   bitmap of the odd size below it. */
extern const uint8_t *const _HollowPoint_bits[Y3DPOINT_BITMAP_MAX - 2];

/* The hollow outline of that size (3 to 25, even sizes rounded down), the
   filled bitmap below 3. */
const uint8_t *_Y3dGL_HollowPointBits(int32_t size);
/* A filled square bitmap of size x size pixels (rows padded to 4 bytes) for
   any size of at least 1: Y3d_FilledPoint_bits up to 25, above that one
   made on first use and kept for the life of the program. Null when memory
   runs out. */
const uint8_t *_Y3dGL_FilledPointBits(int32_t size);

Y_END_DECLS

#endif
