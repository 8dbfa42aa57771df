// Tone-mapped rows on worker threads: float rows through the tone functions,
// and 16-bit RGBA rows through the 8-bit tables or the 3D LUT.
#include "ToneMapInternal.h"

#include "ycore/Resource.h"
#include "ycore/SysInfo.h"
#include "ycore/ThreadJobs.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows claimed per turn by the 16-bit job: keeps the counter's mutex out of
// the inner loop.
constexpr int64_t _RowsPerClaim16 = 32;

// The tone-mapping job: what the threads read.
struct _TonemapJob {
  int64_t Width;
  const YpPixelBuffer *Source;
  YpPixelBuffer *Destination;
  const YpToneMapper *ToneMapper;
  _YpToneLevels Levels[4];  // of the maps' functions, when they are there
};

// Below this many samples, finding the levels' thresholds costs more than
// calling the functions.
constexpr int64_t _SamplesForThresholds = 1 << 16;

// Rows from to to - 1 of the tone-mapping job.
void _TonemapRows(const _TonemapJob *job, int64_t from, int64_t to)
{
  const YpToneMapper *t = job->ToneMapper;
  const YpToneChannelMap *maps = t->ChannelMaps;
  const _YpToneLevels *levels = job->Levels;
  int32_t sc = job->Source->Format.Channels, dc = job->Destination->Format.Channels;
  // Rows stay as they were when the colour functions are not all there.
  bool usable = maps && t->NumOfChannelMaps >= 3 && maps[0].Function && maps[1].Function &&
                maps[2].Function;
  bool alpha = usable && t->NumOfChannelMaps >= 4 && maps[3].Function && sc >= 4;
  if (!usable || (!alpha && dc < 3))
    return;
  for (int64_t y = from; y < to; y++) {
    const float *s = (const float *)(job->Source->Data + y * job->Source->BytesPerRow);
    uint8_t *d = job->Destination->Data + y * job->Destination->BytesPerRow;
    for (int64_t x = 0; x < job->Width; x++, s += sc, d += dc) {
      for (int32_t c = 0; c < 3; c++)
        d[c] = _YpToneLevels_Map(levels[c], s[c]);
      if (alpha)
        d[3] = _YpToneLevels_Map(levels[3], s[3]);
      else if (dc == 3)
        continue;
      else if (sc < 4)
        d[3] = 255;
      else
        d[3] = _YpTo8(s[3] * _YpScale8);
    }
  }
}

void _RGBA16ToRGBA8_Row(const YpToneMapper *toneMapper, int64_t width, const uint16_t *src,
                        uint8_t *dst)
{
  _YpRGB16ToRGB8_Row(toneMapper, width, src, 4, dst, 4, true);
}

// Rows from to to - 1 of the 16-bit RGBA job.
void _Convert16Rows(const YpToneMapper *toneMapper, int64_t width, const YpPixelBuffer *src,
                    YpPixelBuffer *dst, int64_t from, int64_t to)
{
  for (int64_t y = from; y < to; y++)
    _RGBA16ToRGBA8_Row(toneMapper, width, (const uint16_t *)(src->Data + y * src->BytesPerRow),
                       dst->Data + y * dst->BytesPerRow);
}

// Threads of the 16-bit job: one per processor; on large machines no more
// than there are 32-row chunks, two processors left free, and 32 at most.
int64_t _Threads16(int64_t height)
{
  int64_t cpus = 1;
  Y_GetCPUInfo(nullptr, nullptr, &cpus);
  if (cpus > 16)
    cpus = std::min({height / _RowsPerClaim16, cpus - 2, (int64_t)32});
  return std::max<int64_t>(cpus, 1);
}

} // namespace

void _YpRGB16ToRGB8_Row(const YpToneMapper *toneMapper, int64_t width, const uint16_t *src,
                        int32_t srcChannels, uint8_t *dst, int32_t dstChannels, bool withAlpha)
{
  const YpToneChannelMap *maps = toneMapper->ChannelMaps;
  const uint8_t *table[3] = {maps[0].Table8, maps[1].Table8, maps[2].Table8};
  const YpLUT *lut = toneMapper->LUT;
  bool useLUT = toneMapper->UseLUT && lut && lut->NumOfChannels == 3 &&
                lut->ComponentType == YRESTYPE_FLOAT32;
  for (int64_t x = 0; x < width; x++, src += srcChannels, dst += dstChannels) {
    if (useLUT) {
      float in[3], out[3];
      for (int c = 0; c < 3; c++)
        in[c] = (float)(src[c] / 65535.0);
      _YpLUT_Interpolate3D(lut, in, out);
      for (int c = 0; c < 3; c++) {
        float v = std::isnan(out[c]) ? 0.0f : std::clamp(out[c], 0.0f, 1.0f);
        dst[c] = table[c][(uint16_t)(v * 65535.0f)];
      }
    } else {
      for (int c = 0; c < 3; c++)
        dst[c] = table[c][src[c]];
    }
    if (withAlpha)
      dst[3] = (uint8_t)(src[3] >> 8);
  }
}

int _YpTonemapRows(const YpToneMapper *toneMapper, int64_t width, int64_t height,
                   const YpPixelBuffer *src, YpPixelBuffer *dst)
{
  _TonemapJob job{};
  job.Width = width;
  job.Source = src;
  job.Destination = dst;
  job.ToneMapper = toneMapper;
  // The levels of every function there is: by thresholds for large pictures,
  // else through the function for each sample.
  const YpToneChannelMap *maps = toneMapper->ChannelMaps;
  int32_t n = maps ? (int32_t)std::min<int64_t>(toneMapper->NumOfChannelMaps, 4) : 0;
  bool thresholds = width * height * src->Format.Channels >= _SamplesForThresholds;
  for (int32_t c = 0; c < n && !thresholds; c++) {
    job.Levels[c].Function = maps[c].Function;
    job.Levels[c].Channel = c;
    job.Levels[c].Context = toneMapper->Context;
    job.Levels[c].Thresholds = false;
  }
  if (thresholds)
    _YpToneLevels_MakeAll(maps, n, toneMapper->Context, job.Levels);
  _YThreads_ForEachChunk(height, 1, [&](int64_t from, int64_t to) { _TonemapRows(&job, from, to); });
  return 0;
}

int _YpRGBA16ToRGBA8Rows(const YpToneMapper *toneMapper, int64_t width, int64_t height,
                         const YpPixelBuffer *src, YpPixelBuffer *dst)
{
  const int64_t threads = width > 1024 && height > 1024 ? _Threads16(height) : 1;
  _YThreads_ForEachChunk(
      height, _RowsPerClaim16,
      [&](int64_t from, int64_t to) { _Convert16Rows(toneMapper, width, src, dst, from, to); },
      threads);
  return 0;
}
