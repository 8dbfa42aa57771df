/* Whole-image arithmetic on packed pixel data: adding into and averaging a
   float accumulation, a colour gain on RGBA8, premultiplying by alpha. */
#ifndef YIMAGE_ARITHMETIC_H
#define YIMAGE_ARITHMETIC_H

#include "ycore/Color.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Adds the source's richest buffer, as floats (integers normalised to 0..1),
   into the destination's RGBAf32, RGBf32, GRAYAf32 or GRAYf32 buffer (the
   first it holds), whose channel count must be the source's component count.
   0; -1 for a pixel type other than GRAY, GRAYA, RGB, RGBA; -13 for sizes,
   channel counts or component types that do not fit; -128 without a float
   accumulation buffer; -10 for buffers without pixel memory. */
int YpImage_Add(YpImage *source, YpImage *destination);
/* Writes the source's float accumulation divided by count into the
   destination's richest buffer (UINT8: truncated and clamped, or FLOAT32),
   which must have the source's size and channel count. Nothing below 2. */
void YpImage_Div(YpImage *source, YpImage *destination, int32_t count);
/* Multiplies the richest buffer, when it is RGBA8, by gain / 65535 per
   channel; alpha only when gain->A is below 65535. 0, or -10 without
   pixels. */
int YpImage_GainRGBAi(YpImage *image, const YcRGBAiColor *gain);
/* Premultiplies the colour of the RGBA8 buffer by its alpha, rounding down.
   0; -71 for an RGBX8 or RGB8 image; -128 without any of these. */
int YpImage_MultiplyColorByAlpha(YpImage *image);

Y_END_DECLS

#endif
