/* Resizing images and copying pixel buffers between images. */
#ifndef YIMAGE_COPY_H
#define YIMAGE_COPY_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

int YpImage_Resize(YpImage *image, int64_t width, int64_t height, uint8_t zero);
int YpImage_CopyPixelBuffers(YpImage *source, YpImage *destination, uint8_t allocate,
                             uint8_t copyPixels);
int YpImage_CopyPixels(YpImage *source, YpImage *destination);

Y_END_DECLS

#endif
