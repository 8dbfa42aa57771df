// The colour wheel's pictures: the per-pixel hue and radius tables, the
// disc at a brightness, the shared cursor ring and the shown image.
#ifndef XY_COLORWHEELPRIVATE_H
#define XY_COLORWHEELPRIVATE_H

#include "xy/ColorWheel.h"
#include "yimage/Image.h"

// The cursor ring's size; its centre is CURSOR_SIZE / 2 from its corner.
constexpr int _YcCOLORWHEEL_CURSOR_SIZE = 13;

// Fills both tables for the wheel's current size.
void _YcColorWheel_BuildTables(YcColorWheel *wheel);
// Recolours the base image (made, with the tables, when missing) at the
// current brightness, unless it already shows that brightness level; false
// when an image can't be had.
bool _YcColorWheel_BuildBase(YcColorWheel *wheel);
// The base image with the cursor ring on it into the shown image.
void _YcColorWheel_BuildShown(YcColorWheel *wheel);
// The shared cursor ring: made by the first wheel, freed with the last.
void _YcColorWheel_CursorAcquire(void);
void _YcColorWheel_CursorRelease(void);

#endif
