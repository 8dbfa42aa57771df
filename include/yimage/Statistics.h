/* Measurements of an image that leave it unchanged: luma histograms,
   intensity and luma ranges, per-channel extremes, means and histograms. */
#ifndef YIMAGE_STATISTICS_H
#define YIMAGE_STATISTICS_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Luma: (54 R + 183 G + 19 B) >> 8 for 8-bit RGB, (1742 R + 5859 G + 591 B)
   >> 13 for 16-bit RGB, 0.212671 R + 0.71516 G + 0.072169 B for floats; the
   grey value of grey buffers. */

/* 256 counters of the 8-bit luma of the image's RGBA8, RGBX8, GRAYA8 or GRAY8
   buffer (the first it has); all zero without one. */
void YpImage_LumaHistogram(YpImage *image, uint32_t histogram[256]);
/* Mode 1: 256 times the highest luma whose bin holds more than 16 pixels, 0
   when none does. Other modes: 256 times the sum of all lumas, at most
   INT32_MAX. -1 without an 8-bit buffer of the histogram's formats. */
int YpImage_Intensity(YpImage *image, int mode);
/* Smallest and largest 16-bit luma of the RGBu16 buffer, else the grey value
   of the GRAYu16 buffer; 0, -10 without pixels, -127 without either format. */
int YpImage_LumaRange(YpImage *image, int *smallest, int *largest);
/* The same for the float luma of the RGBAf32, else RGBf32 buffer; NaN lumas
   are passed over. */
int YpImage_LumaRangef(YpImage *image, float *smallest, float *largest);

/* Per-channel statistics of one buffer of at most 32 channels. */
typedef struct YpPixelStats {
  float Min[32]; /* integer buffers: the raw extremes / 255 or / 65535 */
  float Max[32];
  union {        /* raw extremes of integer buffers */
    struct {
      uint8_t Min[32];
      uint8_t Max[32];
    } U8;
    struct {
      uint16_t Min[32];
      uint16_t Max[32];
    } U16;
  } Raw;
  float Mean[32]; /* red, green, blue (and alpha) of float colour buffers */
} YpPixelStats;

/* Flags of YpImage_PixelStatsAdv. */
enum {
  YpSTATS_EXTREMES = 1,   /* channel extremes of float buffers */
  YpSTATS_MEAN = 2,       /* mean colour of float RGB and RGBA buffers */
  YpSTATS_MEAN_ALPHA = 4  /* mean colour of pixels with alpha above 0.5, mean alpha */
};

/* Statistics of a buffer of the image (null: the richest). Integer buffers
   always get their extremes. 0; -10 for a null image or record or a buffer
   without pixels; -42 without a buffer, for more than 32 channels or for
   component types other than UINT8, UINT16 and FLOAT32. */
int YpImage_PixelStatsAdv(YpImage *image, YpPixelBuffer *buffer, YpPixelStats *stats, int flags);

/* Counts the values of each channel of a buffer of the image (null: the
   richest) into histograms[channel][bin]; every one of the channels
   histograms is zeroed first. 8-bit values and the high bytes of 16-bit ones
   need 256 bins or more. Float values are spread over the bins between the
   smallest of the minima and the largest of the maxima (both given, or
   measured); values outside fall into the first or last bin, NaN into none. */
void YpImage_Histograms(YpImage *image, YpPixelBuffer *buffer, const float *minima,
                        const float *maxima, uint32_t **histograms, int bins, int channels);

Y_END_DECLS

#endif
