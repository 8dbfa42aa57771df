// Channel statistics of one pixel buffer (extremes, mean colour) and
// per-channel histograms.
#include "yimage/Statistics.h"
#include "ImageOps.h"

#include "ycore/Result.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>

// The record's layout, which callers share: 32 minima and maxima, 128 bytes
// of raw extremes, 32 means.
static_assert(offsetof(YpPixelStats, Raw) == 256 && sizeof(YpPixelStats::Raw) == 128 &&
              offsetof(YpPixelStats, Mean) == 384 && sizeof(YpPixelStats) == 512);

namespace {

constexpr int _MaxChannels = 32;

// Per-channel extremes by the rule "below the smallest, else above the
// largest", from the first pixel on; unordered float values (NaN) never
// become an extreme, also not as the first.
template <typename T>
void _Extremes(const YpImage *image, const YpPixelBuffer *b, int channels, T *lo, T *hi)
{
  const uint8_t *first = b->Data;
  for (int i = 0; i < channels; i++)
    lo[i] = hi[i] = _YpAt<T>(first, i);
  _YpOps_ForEachPixel(image, b, [&](const uint8_t *p) {
    for (int i = 0; i < channels; i++) {
      T v = _YpAt<T>(p, i);
      if (lo[i] != lo[i])
        lo[i] = hi[i] = v;
      else if (v < lo[i])
        lo[i] = v;
      else if (v > hi[i])
        hi[i] = v;
    }
  });
}

// Raw integer extremes, then divided once by the largest value.
template <typename T>
void _IntegerExtremes(const YpImage *image, const YpPixelBuffer *b, int channels, T *rawMin,
                      T *rawMax, YpPixelStats *stats, double largest)
{
  _Extremes<T>(image, b, channels, rawMin, rawMax);
  for (int i = 0; i < channels; i++) {
    stats->Min[i] = (float)(rawMin[i] / largest);
    stats->Max[i] = (float)(rawMax[i] / largest);
  }
}

// Mean red, green and blue over all pixels; with weighted, over the pixels of
// alpha above 0.5, and the mean alpha over all. Sums are formed in double
// precision, which holds them exactly far beyond 2^24 pixels.
void _Means(const YpImage *image, const YpPixelBuffer *b, bool weighted, float mean[4])
{
  double sum[4] = {}, counted = 0, pixels = (double)_YpPixelCount(image);
  _YpOps_ForEachPixel(image, b, [&](const uint8_t *p) {
    float alpha = weighted ? _YpAt<float>(p, 3) : 1;
    if (weighted)
      sum[3] += alpha;
    if (alpha > 0.5f) {
      for (int i = 0; i < 3; i++)
        sum[i] += _YpAt<float>(p, i);
      counted++;
    }
  });
  double divisor = weighted ? counted : pixels;
  for (int i = 0; i < 3; i++)
    mean[i] = (float)(sum[i] / divisor);
  if (weighted)
    mean[3] = (float)(sum[3] / pixels);
}

} // namespace

int YpImage_PixelStatsAdv(YpImage *image, YpPixelBuffer *buffer, YpPixelStats *stats, int flags)
{
  if (!image || !stats)
    return YRES_NO_DATA;
  YpPixelBuffer *b = buffer ? buffer : YpImage_PixelBufferRichest(image);
  // The record holds 32 channels: richer buffers (spectral bands) are refused.
  if (!b || b->Format.Channels > _MaxChannels)
    return YRES_NOT_IMPLEMENTED;
  const int channels = b->Format.Channels, type = b->Format.ComponentType;
  memset(stats->Mean, 0, sizeof stats->Mean);
  char text[64];
  bool known = type == YRESTYPE_UINT8 || type == YRESTYPE_UINT16 || type == YRESTYPE_FLOAT32;
  if (!known) {
    _YP_IMPLEMENT_ME(" ", "  [%s]\n", YpPixelBuffer_FormatToString(b, text));
    return YRES_NOT_IMPLEMENTED;
  }
  if (!_YpPixelCount(image) || !b->Data || channels <= 0)
    return YRES_NO_DATA;

  if (type != YRESTYPE_FLOAT32) {
    if (type == YRESTYPE_UINT8)
      _IntegerExtremes<uint8_t>(image, b, channels, stats->Raw.U8.Min, stats->Raw.U8.Max, stats,
                                255);
    else
      _IntegerExtremes<uint16_t>(image, b, channels, stats->Raw.U16.Min, stats->Raw.U16.Max,
                                 stats, 65535);
    // Means of integer buffers are not offered.
    if (flags & (YpSTATS_MEAN | YpSTATS_MEAN_ALPHA))
      _YP_IMPLEMENT_ME("  ", "\n");
    return YRES_SUCCESS;
  }

  if (flags & YpSTATS_EXTREMES)
    _Extremes<float>(image, b, channels, stats->Min, stats->Max);
  if (!(flags & (YpSTATS_MEAN | YpSTATS_MEAN_ALPHA)))
    return YRES_SUCCESS;
  const int32_t pixelType = b->Format.PixelType;
  bool rgb = pixelType == YpPIXEL_RGB || pixelType == YpPIXEL_RGBA;
  if (!rgb || channels < 3) {
    _YP_IMPLEMENT_ME("  ", "  [%s]\n", YpPixelBuffer_FormatToString(b, text));
    return YRES_SUCCESS;
  }
  bool weighted = (flags & YpSTATS_MEAN_ALPHA) && pixelType == YpPIXEL_RGBA && channels >= 4;
  _Means(image, b, weighted, stats->Mean);
  return YRES_SUCCESS;
}

void YpImage_Histograms(YpImage *image, YpPixelBuffer *buffer, const float *minima,
                        const float *maxima, uint32_t **histograms, int bins, int channels)
{
  if (!histograms || bins <= 0 || channels <= 0)
    return;
  for (int i = 0; i < channels; i++)
    if (histograms[i])
      memset(histograms[i], 0, sizeof(uint32_t) * (size_t)bins);
  if (!image)
    return;
  YpPixelBuffer *b = buffer ? buffer : YpImage_PixelBufferRichest(image);
  if (!b)
    return;
  const int k = std::min(channels, b->Format.Channels), type = b->Format.ComponentType;
  auto count = [&](int i, int bin) {
    if (histograms[i])
      histograms[i][bin]++;
  };
  switch (type) {
  case YRESTYPE_UINT8:
  case YRESTYPE_UINT16:
    // A bin for every high byte.
    if (bins < 256 || !_YpPixelCount(image) || !b->Data)
      return;
    _YpOps_ForEachPixel(image, b, [&](const uint8_t *p) {
      for (int i = 0; i < k; i++)
        count(i, type == YRESTYPE_UINT8 ? p[i] : _YpAt<uint16_t>(p, i) >> 8);
    });
    return;
  case YRESTYPE_FLOAT32: {
    if (!_YpPixelCount(image) || !b->Data || k <= 0)
      return;
    YpPixelStats measured;
    if (!minima || !maxima) {
      if (YpImage_PixelStatsAdv(image, b, &measured, YpSTATS_EXTREMES) != YRES_SUCCESS)
        return;
      minima = measured.Min;
      maxima = measured.Max;
    }
    const float lo = *std::min_element(minima, minima + k),
                hi = *std::max_element(maxima, maxima + k), span = hi - lo;
    const float s = (float)(bins * 0.99999);
    // Values below the range go to the first bin, above it to the last.
    auto binOf = [&](float v) {
      if (!(span > 0))
        return 0;
      float f = (v - lo) / span * s;
      return f >= (float)bins ? bins - 1 : f > 0 ? (int)f : 0;
    };
    _YpOps_ForEachPixel(image, b, [&](const uint8_t *p) {
      for (int i = 0; i < k; i++) {
        float v = _YpAt<float>(p, i);
        if (v == v)
          count(i, binOf(v));
      }
    });
    return;
  }
  default:
    _YP_IMPLEMENT_ME(" ", "  [%s]\n", _YpImage_FormatsText(image).c_str());
    return;
  }
}
