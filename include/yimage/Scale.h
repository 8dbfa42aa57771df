/* Scaling images: the filtered scaler with its fast box reductions, the
   alpha-only scaler, halving for mip-map chains and the shape cache's
   release. */
#ifndef YIMAGE_SCALE_H
#define YIMAGE_SCALE_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Filter kinds. */
typedef int YpScaleFilter;
enum {
  YpFILTER_NEAREST = 1,
  YpFILTER_BOX = 2,
  YpFILTER_TRIANGLE = 3,
  YpFILTER_QUADRATIC = 4,
  YpFILTER_MITCHELL = 5,
  YpFILTER_GAUSSIAN = 6,
  YpFILTER_SOLID_CENTER_WITH_GAUSSIAN_FALLOFF = 7, /* has no curve: refused */
  YpFILTER_QUICK = 8                               /* as YpFILTER_BOX */
};

/* Progress of a scale: fraction from 0 to 1. */
typedef void (*YpScaleProgressFunc)(void *userData, float fraction);

/* Bit 4: timing prints of the scaler. */
extern int32_t YpScale_Verbosity;

/* Scales every pixel buffer of source into destination (which may be the
   same image) at width x height; 0 in one of them follows the aspect ratio.
   threads: a positive count as is, 0 one per processor, -n processors - n
   (at least 2). The box kinds reduce by 2 x 2 or n x n blocks when the
   sides divide exactly, else filter. 1 on success; 0 when the kind is unknown, a size is
   negative or memory runs out, the destination then unchanged. */
int YpImage_Scale(YpImage *source, YpImage *destination, int64_t width, int64_t height,
                  int filter, int64_t threads, double blurFactor, YpScaleProgressFunc progress,
                  void *userData);
/* Fills in a width or height of 0 from the image's aspect ratio. */
void YpImage_CorrectNewSize(const YpImage *image, int64_t size[2]);
/* Scales only the alpha of the GRAYA and RGBA buffers of source into the
   buffers of the same formats of destination (a different image); their
   other components stay. 1 on success, 0 as YpImage_Scale. */
int YpImage_ScaleAlpha(YpImage *source, YpImage *destination, int64_t width, int64_t height,
                       int filter, YpScaleProgressFunc progress, double blurFactor,
                       void *userData);
/* Releases the cached filter shapes; a later scale builds them again. */
void Yp_ScaleFree(void);

/* Halves every UINT8, INT8, UINT16, INT16 and FLOAT32 buffer of source into
   destination by 2 x 2 averages (pairs for single rows and columns), integer
   ones rounded to nearest (halves to even); an odd last column or row is
   left out. Other buffers are not kept. 0; -71 for a source of at most 1 x 1, -10 for a
   buffer without pixels, -60 without memory: the destination then
   unchanged. */
int YpImage_ScaleQuick50Percent(YpImage *source, YpImage *destination);
/* The same on one packed array of width x height pixels of components
   values each; destination holds the halved size. 0, or -71 when width and
   height are at most 1. */
int YpPixels_Scale50Percent_u8(const uint8_t *source, int64_t width, int64_t height,
                               int64_t components, uint8_t *destination);
int YpPixels_Scale50Percent_u16(const uint16_t *source, int64_t width, int64_t height,
                                int64_t components, uint16_t *destination);
int YpPixels_Scale50Percent_i16(const int16_t *source, int64_t width, int64_t height,
                                int64_t components, int16_t *destination);

Y_END_DECLS

#endif
