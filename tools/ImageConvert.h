/* The pixel formats the image tools' operations run on: pictures as files
   deliver them (colour indices, three-byte RGB, half floats) widened into
   formats the image library's operations take, and conversions of a
   picture into one given format, for a working copy and back. */
#ifndef YTOOLS_IMAGECONVERT_H
#define YTOOLS_IMAGECONVERT_H

#include "yimage.h"

Y_BEGIN_DECLS

/* Widens, in place, a picture held in a format that the image library's
   operations do not take: colour indices become 8-bit RGBA through the
   palette, three-byte RGB becomes RGBX (the fourth byte 255), half floats
   become floats. Other pictures stay as they are. */
void ImageTool_Widen(YpImage *image);

/* Gives the image's picture (its richest buffer, widened first) the pixel
   format of the type and component type as its only buffer, converted by
   the image library's converters; RGB with 8-bit components is RGBX. 0,
   -10 without a picture, -42 when no conversion leads there, or the
   converter's code. */
int ImageTool_ConvertTo(YpImage *image, int32_t pixelType, int32_t componentType);

/* Changes the depth of the picture's samples between UINT8, UINT16 and
   FLOAT32, its pixel type kept, exactly: an integer v becomes v / max, a
   float f the nearest integer to f x max within the range, so that a
   picture taken to floats and back is the picture it was (the image
   library's own conversions scale 8 bits by 256). 0, -10 without a picture,
   -42 for other component types, -60 when memory runs out. */
int ImageTool_ChangeDepth(YpImage *image, int32_t componentType);

/* Converts the picture into another format for an operation to run on, or
   its result back into the picture's own: the pixel type by the image
   library's converters at the integer depth (ImageTool_ConvertTo), the
   depth exactly (ImageTool_ChangeDepth). 0 or their code. */
int ImageTool_Reformat(YpImage *image, YpPixelFormat to);

/* The format of the image's picture: its richest buffer's, or all zero. */
YpPixelFormat ImageTool_Format(YpImage *image);

/* Whether a pixel type carries alpha (GRAYA, RGBA). */
int ImageTool_HasAlpha(int32_t pixelType);

Y_END_DECLS

#endif
