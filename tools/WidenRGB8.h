/* Three-byte RGB, as PNG and JPEG files hold it, widened to the four-byte
   pixels that the image library's filters and tone mapper take. */
#ifndef YTOOLS_WIDENRGB8_H
#define YTOOLS_WIDENRGB8_H

#include "yimage.h"

Y_BEGIN_DECLS

/* Replaces the only buffer of an image, when it is three-byte RGB, by an
   RGBX one (the fourth byte 255); other images stay as they are. */
void ImageTool_WidenRGB8(YpImage *image);

Y_END_DECLS

#endif
