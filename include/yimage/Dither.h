/* Ordered dithering of 8-bit colour images to given level counts. */
#ifndef YIMAGE_DITHER_H
#define YIMAGE_DITHER_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Threshold matrices, row by row. */
extern const int16_t Yp_DithBayer44[16];
extern const int16_t Yp_DithMatDash44[16];
extern const int16_t Yp_DithLines44[16];
extern const int16_t Yp_DithBayer88[64];
extern const int16_t Yp_DithDots88[64];
extern const int16_t Yp_DithFloyd88[64];
extern const int16_t Yp_DithFax88[64];

/* Set to 1 when a dither starts on its pixels and read after every row:
   clearing it (from any thread; access it atomically) stops the dither. */
extern uint8_t Yp_CGoOn;

/* Reduces red, green and blue of the source's RGBA8 (else RGBX8) buffer to
   the given level counts (2 or more; 256 passes a channel through the
   matrix) with the threshold matrix of the kind: 2 Bayer 8x8, 3 MatDash 4x4,
   4 Lines 4x4, 5 Dots 8x8, 6 Floyd 8x8, 7 Fax 8x8, any other Bayer 4x4. The
   fourth byte is copied. 0 (also without pixels); -71 when all three counts
   are 256; -23 for a count below 2; -10 without either format (or a null
   source), when the destination's buffer cannot be had, or when stopped
   through Yp_CGoOn (the rows done keep their new values); -16 for a null
   destination. */
int YpImage_ColorDither(YpImage *source, YpImage *destination, int redLevels, int greenLevels,
                        int blueLevels, int kind);

Y_END_DECLS

#endif
