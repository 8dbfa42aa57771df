// Helpers shared by the tone mapper, its apply operation, the tone-mapped
// row workers and the 8-bit conversions; not a public header.
#ifndef YIMAGE_TONEMAPINTERNAL_H
#define YIMAGE_TONEMAPINTERNAL_H

#include "yimage/Image.h"
#include "yimage/ToneMap.h"

#include "ycore/ThreadSet.h"

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

// The largest float that still truncates to 255 when 8-bit values are made
// from the range 0 to 1.
constexpr float _YpScale8 = 255.9999f;

// An 8-bit value from a float already scaled to 0..256: truncated toward zero
// and clamped to 0..255; a value that is not a number gives 0.
inline uint8_t _YpTo8(float scaled)
{
  if (!(scaled > 0.0f))
    return 0;
  if (scaled >= 255.0f)
    return 255;
  return (uint8_t)scaled;
}

// Bit patterns of non-negative floats are grouped into buckets by their
// top bits: 128 buckets per octave.
constexpr int _YpToneBucketBits = 16;
constexpr uint32_t _YpToneBuckets = (0x7F800000u >> _YpToneBucketBits) + 1;

// The 8-bit results of a tone function for one setting, _YpTo8(f(channel,
// context, v) x _YpScale8), without calling it per sample: for the exposure
// functions, which never fall as v grows from +0 to +infinity, level k
// begins at the bit pattern Start[k] of the least such v that reaches it.
// A value's bucket gives the level its bucket begins with, and at most Span
// steps along Start reach the value's own (a search of all 256 in eight
// steps where Span is larger). Other values (negative, not a number) and
// other functions go through the function itself.
struct _YpToneLevels {
  YpToneFunc Function;
  int32_t Channel;
  void *Context;
  bool Thresholds;      // Start and First hold the thresholds
  uint8_t Span;         // the most levels begun inside one bucket
  uint32_t Start[265];  // Start[0] = 0; past +infinity for levels never reached
                        // and from Start[256] on (room for the steps of
                        // _YpToneLevels_Map past the last level)
  uint8_t First[_YpToneBuckets];  // the level at each bucket's first pattern
};

// Whether a tone function never falls on +0 to +infinity for a setting:
// true only for the exposure functions with positive gain, exposure and
// inverse gamma.
bool _YpToneFunctionRises(YpToneFunc function, int32_t channel, void *context);
// The gain an exposure function applies to a channel under a setting (1 for
// those without gains), the only way the channel changes its results; not a
// number for other functions.
float _YpToneFunctionGain(YpToneFunc function, int32_t channel, void *context);

// What an exposure function computes for one channel and setting: the base
// ((value + Bias) x Gain) x Exposure in single precision, with Adaptive
// 1 - exp(-base) rounded to single precision, raised to Power in double
// precision, the result a float and 0 for anything below 0.
struct _YpToneParams {
  bool Adaptive;
  float Bias, Gain, Exposure;
  double Power;
};
// The parameters of an exposure function for a channel and setting; false
// for other functions.
bool _YpToneFunctionParams(YpToneFunc function, int32_t channel, void *context,
                           _YpToneParams *params);
// Whether two settings are the same bit for bit, and so give the same results.
bool _YpToneParams_Same(const _YpToneParams &a, const _YpToneParams &b);

// A tone function evaluated over runs of samples with the same results as
// calling it for each: the exposure functions in packed double-precision
// arithmetic whose error is bounded well below half a float step, checked
// per sample, so that a sample whose rounding the bound cannot settle (or
// that lies outside the fast range) goes through the function itself.
struct _YpToneCurve {
  YpToneFunc Function; // null: the identity
  int32_t Channel;
  void *Context;
  bool Fast;
  _YpToneParams Params;
};

void _YpToneCurve_Make(YpToneFunc function, int32_t channel, void *context, _YpToneCurve *curve);
// Maps n samples found inStride floats apart into out, outStride apart.
void _YpToneCurve_Map(const _YpToneCurve &curve, const float *in, int64_t inStride, float *out,
                      int64_t outStride, int64_t n);

// Makes the levels of a function for one channel and setting.
void _YpToneLevels_Make(YpToneFunc function, int32_t channel, void *context, _YpToneLevels *levels);
// The same for the first n maps of a tone mapper with its context: maps of
// one function and gain share the work.
void _YpToneLevels_MakeAll(const YpToneChannelMap *maps, int32_t n, void *context,
                           _YpToneLevels *levels);

// Whether float RGBA rows of one step per bucket are tone-mapped sixteen
// pixels at a time where the processor can (else eight at a time): on
// unless turned off, which tests do to check the eight-pixel rows too.
extern bool _YpToneRows_Wide;
// Where the processor permutes bytes, the most octave tables (octaves of
// the positive samples of a run of 128 pixels times the distinct levels of
// the channels) for which such runs of rows of one step per bucket are
// looked up by permutes rather than gathers; 0 turns the permutes off.
// Tests change it to run each way.
extern int _YpToneRows_OctaveTables;
// Where the permutes are used, whether runs whose octaves all take pairs of
// buckets (see _YpToneLevels_PairedBuckets) are looked up in tables of two
// octaves each, one permute for both: on unless turned off, which tests do
// to run the tables of one octave too.
extern bool _YpToneRows_PairedBuckets;

// Whether no two levels begin inside any pair of adjacent buckets 2j, 2j + 1
// of an octave (0 to 254) of levels by thresholds: then each pair, read as
// one bucket of twice the size, holds its first level and at most one
// threshold, and 64 such buckets describe the octave.
bool _YpToneLevels_PairedBuckets(const _YpToneLevels &levels, uint32_t octave);

// The 8-bit result for a value.
inline uint8_t _YpToneLevels_Map(const _YpToneLevels &levels, float value)
{
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  if (!levels.Thresholds || bits > 0x7F800000u)
    return _YpTo8(levels.Function(levels.Channel, levels.Context, value) * _YpScale8);
  // The last level whose start is not past the value.
  uint32_t level = 0;
  if (levels.Span > 8) {
    for (uint32_t step = 128; step; step >>= 1)
      level += levels.Start[level + step] <= bits ? step : 0;
    return (uint8_t)level;
  }
  // The starts after the bucket's first level never fall, so counting those
  // not past the value takes the same steps as walking them, without each
  // step waiting for the one before.
  const uint32_t first = levels.First[bits >> _YpToneBucketBits];
  level = first;
  for (int step = 1; step <= levels.Span; step++)
    level += levels.Start[first + step] <= bits;
  return (uint8_t)level;
}

// The entry of a float channel's table for a value: (value - Min) x Scale
// truncated and held to the table's entries; a value that is not a number
// takes the first entry.
inline int64_t _YpToneIndex(const YpToneChannelMap *map, int64_t entries, float value)
{
  // Selects rather than branches: samples of a picture fall either way.
  float f = (value - map->Min) * map->Scale, last = (float)(entries - 1);
  int64_t i = (int64_t)(f > 0.0f && f < last ? f : 0.0f);
  return f >= last ? entries - 1 : i;
}

// How many entries a channel map's 8-bit table holds.
inline int64_t _YpTable8Entries(const YpToneMapper *toneMapper, const YpToneChannelMap *map)
{
  switch (map->ComponentType) {
  case 3: // UINT8
    return 256;
  case 4: // INT16
  case 5: // UINT16
    return 65536;
  default:
    return toneMapper->TableSize;
  }
}

// The first n channel maps, or null when the tone mapper has fewer.
inline const YpToneChannelMap *_YpToneMaps(const YpToneMapper *toneMapper, int64_t n)
{
  if (!toneMapper || !toneMapper->ChannelMaps || toneMapper->NumOfChannelMaps < n)
    return nullptr;
  return toneMapper->ChannelMaps;
}

// The tone-mapping job: float rows of src mapped through the tone mapper's
// functions into 8-bit rows of dst on worker threads ("Tonemapping").
int _YpTonemapRows(const YpToneMapper *toneMapper, int64_t width, int64_t height,
                   const YpPixelBuffer *src, YpPixelBuffer *dst);

// RGBA 16-bit rows into RGBA 8-bit rows through the tone mapper's 8-bit
// tables or its 3D LUT: on worker threads in chunks of 32 rows when width
// and height both exceed 1024, else row by row on the calling thread. The
// tone mapper has 16-bit tables for channels 0 to 2.
int _YpRGBA16ToRGBA8Rows(const YpToneMapper *toneMapper, int64_t width, int64_t height,
                         const YpPixelBuffer *src, YpPixelBuffer *dst);

// One row of 16-bit RGB pixels (srcChannels apart, alpha last when withAlpha)
// into 8-bit pixels (dstChannels apart) through the tables or the LUT; the
// alpha byte is the high byte of the 16-bit alpha.
void _YpRGB16ToRGB8_Row(const YpToneMapper *toneMapper, int64_t width, const uint16_t *src,
                        int32_t srcChannels, uint8_t *dst, int32_t dstChannels, bool withAlpha);

// The image's pixel formats as text, for diagnostics.
inline std::string _YpFormats(const YpImage *image)
{
  std::vector<char> text((size_t)(image ? image->PixelBuffers_Count + 1 : 1) * 48 + 8);
  return YpImage_PixelFormatsToString(image, text.data());
}

#endif
