// What the drawers for picking share inside the display: the point drawn
// as a bitmap (for a pick, and the CVs of splines) and the test for pick
// flags that ask for whole models or objects only.
#ifndef YGL_PICKINTERNALS_H
#define YGL_PICKINTERNALS_H

#include <stdint.h>

#include "y3d/Object.h"

// The side of a pick point: at least 1 pixel.
inline int32_t _Y3dGL_PickPointSize(int32_t size) { return size < 1 ? 1 : size; }

// A point: a square bitmap of its size (rows of 4-byte multiples, as in
// ygl/PointBitmaps.h: drawn with the unpack alignment at 4) centred at the
// position in the current colour; in selection mode its valid raster
// position makes the hit.
void _Y3dGL_BitmapPoint(const float position[3], int32_t size, const uint8_t *bitmap);

// Whether the pick flags are exactly MODEL, OBJECT or both: the caller's
// names then identify the hit, and splines and faces push none of theirs.
inline bool _Y3dGL_PicksWholeOnly(uint32_t pickFlags)
{
  return pickFlags && !(pickFlags & ~(uint32_t)(Y3DITEM_MODEL | Y3DITEM_OBJECT));
}

#endif
