/* Cropping images and adding margins of a background colour. */
#ifndef YIMAGE_CROP_H
#define YIMAGE_CROP_H

#include "ycore/Color.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

int YpImage_Crop(YpImage *source, YpImage *destination, int64_t left, int64_t right, int64_t top,
                 int64_t bottom, int32_t pixelType, int32_t channels, int32_t componentType,
                 const YcRGBAiColor *background);

Y_END_DECLS

#endif
