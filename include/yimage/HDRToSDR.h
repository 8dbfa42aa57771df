/* Float and 16-bit pictures to 8 bits per channel, optionally through a
   tone mapper (null: plain conversion). Each member writes the 8-bit buffer
   of the destination, which may be the source image itself. */
#ifndef YIMAGE_HDRTOSDR_H
#define YIMAGE_HDRTOSDR_H

#include "ycore/Defs.h"
#include "yimage/ToneMap.h"

Y_BEGIN_DECLS

typedef struct YpImage YpImage;

/* Converts the richest high-range buffer of the source, then drops the
   destination's high-range buffers once its 8-bit buffer is written. */
int YpImage_HDRToSDR(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                     uint8_t force, void *unused);

/* force: convert even when the 8-bit buffer is newer than the source. */
int YpImage_RGBAf32ToRGBA8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                           uint8_t force);
int YpImage_RGBA16ToRGBA8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                          uint8_t ignored);
int YpImage_RGBf32ToRGBX8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                          uint8_t ignored);
int YpImage_RGB16ToRGBX8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                         uint8_t ignored);
int YpImage_ToRG8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                  uint8_t ignored);
int YpImage_GrayAf32ToGrayA8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                             uint8_t ignored);
int YpImage_Grayf32ToGray8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                           uint8_t ignored);
int YpImage_GrayA16ToGrayA8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                            uint8_t ignored);
int YpImage_Gray16ToGray8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                          uint8_t ignored);

Y_END_DECLS

#endif
