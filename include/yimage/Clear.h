/* Clearing an image to a colour. */
#ifndef YIMAGE_CLEAR_H
#define YIMAGE_CLEAR_H

#include "ycore/Color.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Fills every buffer of destination (null: the source itself) with the
   colour in the channels of the mask (15: all four). */
int YpImage_Clear(YpImage *source, YpImage *destination, const YcRGBAiColor *color,
                  uint32_t channelMask);

Y_END_DECLS

#endif
