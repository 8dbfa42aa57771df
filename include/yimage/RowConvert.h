/* Rows of a pixel buffer to and from float components, and inverting an
   image by channel mask. */
#ifndef YIMAGE_ROWCONVERT_H
#define YIMAGE_ROWCONVERT_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Pixel k of the row goes to output[k x stride] and the floats after it. */
int YpImage_RowConvertToFloats(YpImage *image, YpPixelBuffer *buffer, YpImage *unused,
                               int64_t stride, float *output, int64_t row);
/* Pixel k of the row comes from input[k x components per pixel]. */
void YpImage_RowConvertFromFloats(YpImage *image, YpPixelBuffer *buffer, const float *input,
                                  int64_t unused, int64_t row);

/* Inverts the masked channels of every buffer into destination, which may
   be the source. */
int YpImage_Invert(YpImage *source, YpImage *destination, uint32_t channelMask);

Y_END_DECLS

#endif
