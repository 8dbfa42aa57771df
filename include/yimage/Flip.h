/* Mirroring left to right, flipping top to bottom and quarter turns of every
   pixel buffer of the geometric family (grey, grey-alpha, colour-index, RGBX8,
   RGBA and 16-bit and float RGB buffers); pixels are moved whole. */
#ifndef YIMAGE_FLIP_H
#define YIMAGE_FLIP_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* The destination may be the source. 0; -10 null source; -71 a source
   narrower (FlipH) or lower (FlipV) than 2 pixels; -60 no memory. */
int YpImage_FlipH(YpImage *source, YpImage *destination);
int YpImage_FlipV(YpImage *source, YpImage *destination);

/* Quarter turns counter-clockwise (left) and clockwise (right): the
   destination gets the source's height as its width and its width as its
   height. 0; -10 null source, -16 null destination; -60 no memory. */
int YpImage_RotateLeft90(YpImage *source, YpImage *destination);
int YpImage_RotateRight90(YpImage *source, YpImage *destination);

Y_END_DECLS

#endif
