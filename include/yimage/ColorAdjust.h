/* Colour adjustments written into a destination image, which may be the
   source: histogram equalisation and saturation. */
#ifndef YIMAGE_COLORADJUST_H
#define YIMAGE_COLORADJUST_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Maps the luma of the source's RGBA8, RGBX8, GRAYA8 or GRAY8 buffer through
   its cumulative histogram (amount 1 takes the brightest populated luma to
   255), blended with the unchanged luma (blend 1: equalised, 0: unchanged);
   colour pixels keep their hue. The map is held within 0 to 255. 0; -10 for
   a null source, -16 for a null destination; -60 when the destination's
   buffer cannot be had; -127 without a supported format. */
int YpImage_HistogramEqualize(YpImage *source, YpImage *destination, float blend, float amount);

/* Moves red, green and blue towards (saturation below 1) or away from
   (above 1) the pixel's luminance, in the first of the RGBAf32, RGBf32,
   RGBAu16, RGBu16 and RGBA8 or RGBX8 buffers. 0; -10 for a null source or
   when the destination's buffer cannot be had, -16 for a null destination;
   -13 without such a buffer. */
int YpImage_ColorSaturation(YpImage *source, YpImage *destination, float saturation);

Y_END_DECLS

#endif
