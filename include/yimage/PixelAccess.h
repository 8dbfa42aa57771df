/* Channel tests, alpha channels and single-pixel colour access. */
#ifndef YIMAGE_PIXELACCESS_H
#define YIMAGE_PIXELACCESS_H

#include "ycore/Color.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Which kinds of channel the image's buffers hold: 1 or 0. */
int YpImage_HasIntensity(const YpImage *image);
int YpImage_HasRed(const YpImage *image);
int YpImage_HasGreen(const YpImage *image);
int YpImage_HasBlue(const YpImage *image);
int YpImage_HasAlpha(const YpImage *image);
int YpPixelBuffer_HasAlpha(const YpPixelBuffer *buffer);
int YpImage_IsHDR(YpImage *image);

/* Blend modes of YpImage_SetPixelColorRGBAf. */
enum {
  YpBLEND_ALPHA = 1,         /* d (1 - a) + s a */
  YpBLEND_PREMULTIPLIED = 2, /* d (1 - a) + s: the colour is already multiplied by its alpha */
  YpBLEND_REPLACE = 8        /* s */
};

/* Alpha of 0 to 65535 added to the source's richest buffer into the
   destination (which may be the source); it keeps only the new buffer. */
int YpImage_AlphaAdd(YpImage *source, YpImage *destination, int32_t alpha);
/* Removes one alpha buffer, keeping its colour. */
void YpImage_AlphaDel(YpImage *image);

/* Reads pixel (x, y) of the richest buffer; the result is its pixel type. */
int YpImage_GetPixelColor(YpImage *image, int64_t x, int64_t y, YcColor *color, float *rgba,
                          YcRGBAiColor *rgbai, uint16_t *componentType);
int YpImage_GetPixelColorF(YpImage *image, int64_t x, int64_t y, float *rgba);
/* The mean of the size x size window around (x, y) inside the image. */
int YpImage_GetPixelColorAvg(YpImage *image, int64_t x, int64_t y, int64_t size, float *rgba);
int YpImage_SetPixelColorRGBAi(YpImage *image, int64_t x, int64_t y, const YcRGBAiColor *color,
                               int64_t unused, uint32_t channelMask);
int YpImage_SetPixelColorRGBAf(YpImage *image, int64_t x, int64_t y, const float *rgba,
                               uint32_t blendMode, uint32_t channelMask, float gamma);

Y_END_DECLS

#endif
