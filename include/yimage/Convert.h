/* Pixel-format converters: give an image a buffer of one pixel format,
   computed from whichever buffer of a fixed list of source formats it
   holds; the format dispatcher; small RGB8/RGBX8 conversions; images made
   from built-in image records. */
#ifndef YIMAGE_CONVERT_H
#define YIMAGE_CONVERT_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Every converter answers 0, -71 (the result is there and nothing forces a
   redo; out receives it), -60, -128 (no usable source, with a diagnostic
   line), or as its group states. Force, skip and drop-others are bytes. */

/* Float targets. */
int YpImage_CreateRGBAf32(YpImage *source, YpImage *destination, uint8_t skip, uint8_t dropOthers,
                          YpPixelBuffer **out);
int YpImage_CreateRGBf32Mult(YpImage *source, YpImage *destination, uint8_t force,
                             uint8_t dropOthers, YpPixelBuffer **out, float factor);
int YpImage_CreateRGBf32(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                         YpPixelBuffer **out);

/* 16-bit RGB and RGBA targets. */
int YpImage_CreateRGBAu16(YpImage *source, YpImage *destination, uint8_t force,
                          uint8_t dropOthers, YpPixelBuffer **out);
int YpImage_CreateRGBu16(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                         YpPixelBuffer **out);

/* Gray-alpha targets (no out pointer). */
int YpImage_CreateGrayA16(YpImage *source, YpImage *destination, uint8_t force,
                          uint8_t dropOthers);
int YpImage_CreateGrayA8(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers);
int YpImage_CreateGrayAf32(YpImage *source, YpImage *destination, uint8_t force,
                           uint8_t dropOthers);

/* Gray targets; these also answer -13 (GRAYu16 into an image of another
   size) and -42 (YpImage_CreateGray16Ch). */
int YpImage_CreateGrayf32Mult(YpImage *source, YpImage *destination, uint32_t channels,
                              uint8_t force, uint8_t dropOthers, YpPixelBuffer **out,
                              float multiplier);
int YpImage_CreateGrayf32(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                          YpPixelBuffer **out);
int YpImage_CreateGrayu16(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                          YpPixelBuffer **out);
int YpImage_CreateGray8FromChannels(YpImage *source, YpImage *destination, uint32_t channels,
                                    uint8_t force, uint8_t dropOthers, YpPixelBuffer **out);
int YpImage_CreateGray8(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                        YpPixelBuffer **out);
int YpImage_CreateGray16Ch(void);

/* 8-bit RGBA and RGBX targets. */
int YpImage_CreateRGBA8(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                        YpPixelBuffer **out);
int YpImage_CreateRGBX8(YpImage *source, YpImage *destination, uint8_t force, uint8_t dropOthers,
                        YpPixelBuffer **out);

/* Makes a buffer of a pixel type and component type with the matching
   converter (the channel count is not used); -42 for other pairs. */
int YpImage_CreatePixelFormat(YpImage *source, YpImage *destination, int32_t pixelType,
                              int32_t channels, int32_t componentType, uint8_t force,
                              uint8_t dropOthers);

/* Small conversions between packed RGB8 arrays (3 bytes a pixel), RGBX8,
   RGBA8, RGBf32 and colour-index buffers. */
void Yp_RGB8ToRGBX8(const uint8_t *source, uint8_t *destination, int64_t count);
void Yp_RGBX8ToRGB8(const uint8_t *source, uint8_t *destination, int64_t count);
int YpImage_RGB8ToRGBX8(YpImage *image, const uint8_t *pixels);
uint8_t *YpImage_RGBX8ToRGB8(YpImage *image, uint8_t *pixels);
int YpImage_RGBA8ToRGBf32(YpImage *image);
YpPixelBuffer *YpImage_ColorIndex8ToRGBX8(YpImage *image);

/* A built-in image record: static pictures compiled into the program. */
typedef struct YpCImage {
  int32_t Width;
  int32_t Height;
  int32_t Channels;      /* 3 or 4 */
  int32_t ComponentType; /* value-type code; 3 = UINT8 */
  const uint8_t *Pixels; /* Width x Height x Channels bytes, rows top to bottom */
} YpCImage;

YpImage *YpImage_FromCImage(const YpCImage *record);
YpImage *YpImage_FromCImageC(const YpCImage *record, YClass *cls);

Y_END_DECLS

#endif
