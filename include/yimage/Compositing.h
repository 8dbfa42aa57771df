/* Pasting and fixed-ratio blending of rectangles, painting a colour through
   8-bit and 1-bit masks, and compositing with blend and alpha modes. */
#ifndef YIMAGE_COMPOSITING_H
#define YIMAGE_COMPOSITING_H

#include "ycore/Color.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Blend modes of YpImage_Composite and of the mask painters (which add 0, a
   plain fill). */
typedef uint16_t YpBlendMode;
enum {
  YpBLEND_OVER = 1,                           /* s a + b (1 - a) */
  YpBLEND_OVER_PREMULTIPLIED = 2,             /* s + b (1 - a), saturating */
  YpBLEND_OVER_PREMULTIPLIED_INVERTED = 3,    /* s + b a, saturating */
  YpBLEND_OVER_TRANSLUCENT = 5,               /* over a translucent destination */
  YpBLEND_OVER_PREMULTIPLIED_TRANSLUCENT = 6, /* premultiplied, over a translucent destination */
  YpBLEND_GRAY_COVERAGE = 7                   /* grey source as value and coverage */
};

/* Alpha modes: what the destination's alpha becomes. */
typedef uint16_t YpAlphaMode;
enum {
  YpALPHA_SRC = 1,      /* the source's */
  YpALPHA_BG = 2,       /* the background's */
  YpALPHA_ADD = 3,      /* source + background, saturating */
  YpALPHA_UNION = 4,    /* 1 - (1 - source) (1 - destination) */
  YpALPHA_DST_OUT = 5,  /* destination (1 - source) */
  YpALPHA_UNION_ALT = 6 /* as YpALPHA_UNION */
};

/* Every function clips its rectangle against the source (or mask) and the
   background, x then y, and answers -500 ("Clipped") with nothing changed
   when nothing remains; a width or height of 0 or less inside both images
   passes and writes nothing. Pixels are addressed row by row at each
   buffer's own bytes per row. A null image gives -10. */

/* Copies the rectangle into the target in the background's format (the
   first of RGBAf32, RGBAu16, RGBA8, RGBf32, RGBu16, RGBX8, Grayf32, Grayi16,
   Grayu16, Gray8 that it holds), converting a source without it; the target
   takes the background's size and keeps only that format. Rectangles may
   overlap within one image. 0, -500, -60 when the target's pixels cannot be
   had, or -13 for a target that is the source but not the background and
   would change size. */
int YpImage_Paste(YpImage *source, YpImage *background, YpImage *target, int64_t sourceX,
                  int64_t sourceY, int64_t destinationX, int64_t destinationY, int64_t width,
                  int64_t height);

/* Mixes the rectangle with the RGBA8 (else RGBX8) background at a fixed
   ratio (0: the background, 1: the source; clamped to 0..1) and adds the
   alphas. 1 when it has run, 0 when the source cannot be had in RGBA8, -500,
   -60 when the target's pixels cannot be had, or -13 as for the paste. */
int YpImage_sBlend(YpImage *source, YpImage *background, YpImage *target, int64_t sourceX,
                   int64_t sourceY, int64_t destinationX, int64_t destinationY, int64_t width,
                   int64_t height, float factor);

/* Mask painters: the destination's RGBA8 buffer receives a colour through an
   8-bit mask (Gray8) or a 1-bit mask (the leftmost pixel in the high bit of
   each byte; bytesPerRow bytes a row; the size image gives its size). The
   clip forms paint only inside the clip rectangle (a width or height of 0 or
   less reaching to the destination's edge) within the destination. 0 or
   -500. */
int YpImage_Gray8Paste(YpImage *mask, YpImage *destination, int mode, int64_t maskX, int64_t maskY,
                       int64_t destinationX, int64_t destinationY, int64_t width, int64_t height);
int YpImage_Gray8PasteRGBAiColor(YpImage *mask, YpImage *destination, const YcRGBAiColor *color,
                                 int64_t maskX, int64_t maskY, int64_t destinationX,
                                 int64_t destinationY, int64_t width, int64_t height, int mode);
int YpImage_Gray8PasteClipRGBAiColor(YpImage *mask, YpImage *destination, YpImage *target,
                                     const YcRGBAiColor *color, int64_t maskX, int64_t maskY,
                                     int64_t destinationX, int64_t destinationY, int64_t width,
                                     int64_t height, int64_t clipX, int64_t clipY,
                                     int64_t clipWidth, int64_t clipHeight, YpBlendMode blendMode,
                                     YpAlphaMode alphaMode);
int YpImage_BitmapPasteRGBAiColor(YpImage *size, const uint8_t *bits, int32_t bytesPerRow,
                                  YpImage *destination, const YcRGBAiColor *color, int64_t bitmapX,
                                  int64_t bitmapY, int64_t destinationX, int64_t destinationY,
                                  int64_t width, int64_t height);
int YpImage_BitmapPasteClipRGBAiColor(YpImage *size, const uint8_t *bits, int32_t bytesPerRow,
                                      YpImage *destination, const YcRGBAiColor *color,
                                      int64_t bitmapX, int64_t bitmapY, int64_t destinationX,
                                      int64_t destinationY, int64_t width, int64_t height,
                                      int64_t clipX, int64_t clipY, int64_t clipWidth,
                                      int64_t clipHeight);

/* Lays the rectangle of the source over the background into the destination
   (which may be the background) by the background's format (RGBAf32,
   RGBAu16, RGBA8, RGBf32, RGBX8, Gray8), blend mode and alpha mode; the
   destination keeps only that format, and nothing is written past its own
   size. 0 (also after a diagnostic) or -500. */
int YpImage_Composite(YpImage *source, YpImage *background, YpImage *destination, int64_t sourceX,
                      int64_t sourceY, int64_t destinationX, int64_t destinationY, int64_t width,
                      int64_t height, YpBlendMode blendMode, YpAlphaMode alphaMode);

Y_END_DECLS

#endif
