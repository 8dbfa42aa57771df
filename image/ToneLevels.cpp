// 8-bit levels of the tone functions by thresholds: for one setting the 255
// values where the result steps up are found once, by bisection on the bit
// patterns of non-negative floats (whose order is the order of the values),
// calling the function exactly as the per-sample path does.
#include "ToneMapInternal.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>

namespace {

uint8_t _Level(const _YpToneLevels &levels, uint32_t bits)
{
  float value;
  memcpy(&value, &bits, sizeof value);
  return _YpTo8(levels.Function(levels.Channel, levels.Context, value) * _YpScale8);
}

// The levels made last, by function and parameters (which alone decide an
// exposure function's results): a picture mapped again under the same
// settings, as a view redrawn, skips the searches.
struct _Made {
  YpToneFunc Function;
  _YpToneParams Params;
  _YpToneLevels Levels;
};
constexpr int _MadeKept = 4;
std::mutex _MadeMutex;
std::unique_ptr<_Made> _MadeLevels[_MadeKept];
int _MadeNext;

// Copies levels made before for the function and parameters; false when
// there are none.
bool _FindMade(YpToneFunc function, const _YpToneParams &params, _YpToneLevels *levels)
{
  std::lock_guard<std::mutex> lock(_MadeMutex);
  for (const std::unique_ptr<_Made> &m : _MadeLevels)
    if (m && m->Function == function && _YpToneParams_Same(m->Params, params)) {
      memcpy(levels->Start, m->Levels.Start, sizeof levels->Start);
      memcpy(levels->First, m->Levels.First, sizeof levels->First);
      levels->Span = m->Levels.Span;
      return true;
    }
  return false;
}

void _KeepMade(YpToneFunc function, const _YpToneParams &params, const _YpToneLevels &levels)
{
  std::unique_ptr<_Made> m(new (std::nothrow) _Made);
  if (!m)
    return;
  m->Function = function;
  m->Params = params;
  m->Levels = levels;
  std::lock_guard<std::mutex> lock(_MadeMutex);
  _MadeLevels[_MadeNext] = std::move(m);
  _MadeNext = (_MadeNext + 1) % _MadeKept;
}

} // namespace

bool _YpToneParams_Same(const _YpToneParams &a, const _YpToneParams &b)
{
  // Bit for bit: -0 and +0 biases are not the same setting.
  auto bits = [](float v) {
    uint32_t u;
    memcpy(&u, &v, sizeof u);
    return u;
  };
  return a.Adaptive == b.Adaptive && bits(a.Bias) == bits(b.Bias) && bits(a.Gain) == bits(b.Gain) &&
         bits(a.Exposure) == bits(b.Exposure) && memcmp(&a.Power, &b.Power, sizeof a.Power) == 0;
}

void _YpToneLevels_Make(YpToneFunc function, int32_t channel, void *context, _YpToneLevels *levels)
{
  levels->Function = function;
  levels->Channel = channel;
  levels->Context = context;
  levels->Thresholds = function && _YpToneFunctionRises(function, channel, context);
  if (!levels->Thresholds)
    return;
  _YpToneParams params;
  const bool known = _YpToneFunctionParams(function, channel, context, &params);
  if (known && _FindMade(function, params, levels))
    return;
  constexpr uint32_t infinity = 0x7F800000u, beyond = infinity + 1;
  levels->Start[0] = 0;
  uint32_t low = 0;
  for (int k = 1; k < 256; k++) {
    // The least pattern in [low, +infinity] whose level reaches k; beyond
    // when none does. Levels never fall, so the search for k + 1 starts here.
    uint32_t lo = low, hi = beyond;
    while (lo < hi) {
      uint32_t mid = lo + (hi - lo) / 2;
      if (_Level(*levels, mid) >= k)
        hi = mid;
      else
        lo = mid + 1;
    }
    levels->Start[k] = lo;
    low = lo > infinity ? infinity : lo;
  }
  for (int k = 256; k < 265; k++)
    levels->Start[k] = UINT32_MAX;
  // Each bucket's first level, and how many more begin inside it.
  uint32_t level = 0, span = 0;
  for (uint32_t b = 0; b < _YpToneBuckets; b++) {
    uint32_t first = b << _YpToneBucketBits;
    uint32_t last = std::min(first + ((1u << _YpToneBucketBits) - 1), infinity);
    while (levels->Start[level + 1] <= first)
      level++;
    levels->First[b] = (uint8_t)level;
    uint32_t end = level;
    while (levels->Start[end + 1] <= last)
      end++;
    span = std::max(span, end - level);
  }
  levels->Span = (uint8_t)span;
  if (known)
    _KeepMade(function, params, *levels);
}

bool _YpToneLevels_PairedBuckets(const _YpToneLevels &levels, uint32_t octave)
{
  for (uint32_t b = octave * 128; b < octave * 128 + 128; b += 2) {
    // The level at the pair's first pattern, and the pair's last pattern.
    const uint32_t first = levels.First[b], last = ((b + 2) << _YpToneBucketBits) - 1;
    if (levels.Start[first + 2] <= last)
      return false;
  }
  return true;
}

void _YpToneLevels_MakeAll(const YpToneChannelMap *maps, int32_t n, void *context,
                           _YpToneLevels *levels)
{
  for (int32_t c = 0; c < n; c++) {
    YpToneFunc f = maps[c].Function;
    float gain = _YpToneFunctionGain(f, c, context);
    int32_t same = 0;
    while (same < c && !(maps[same].Function == f && levels[same].Thresholds &&
                         _YpToneFunctionGain(f, same, context) == gain))
      same++;
    if (same < c) {
      levels[c] = levels[same];
      levels[c].Channel = c;
    } else {
      _YpToneLevels_Make(f, c, context, &levels[c]);
    }
  }
}

// The levels of the three colour channels for the setting they were made
// for; the functions read the record's own copy of it, also where a sample
// goes through the function itself.
struct YpExposureBytes {
  YpExposure Exposure;
  bool Made;
  _YpToneLevels Levels[3];
};

namespace {

// Whether two settings give every function the same results: the same
// fields bit for bit.
bool _SameExposure(const YpExposure &a, const YpExposure &b)
{
  const auto same = [](float x, float y) { return memcmp(&x, &y, sizeof x) == 0; };
  for (int k = 0; k < 4; k++)
    if (!same(a.Gain[k], b.Gain[k]))
      return false;
  for (int k = 0; k < 3; k++)
    if (a.ToneFunctions[k] != b.ToneFunctions[k])
      return false;
  return same(a.Bias, b.Bias) && same(a.Exposure, b.Exposure) && same(a.Gamma, b.Gamma) &&
         same(a.InvGamma, b.InvGamma) && a.AdaptiveExposure == b.AdaptiveExposure &&
         a.UseTables == b.UseTables;
}

} // namespace

YpExposureBytes *YpExposureBytes_New(void)
{
  YpExposureBytes *bytes = new (std::nothrow) YpExposureBytes;
  if (!bytes)
    return nullptr;
  bytes->Made = false;
  // Until a setting is taken, no function: the values themselves.
  for (_YpToneLevels &levels : bytes->Levels) {
    levels.Function = nullptr;
    levels.Thresholds = false;
  }
  return bytes;
}

void YpExposureBytes_Free(YpExposureBytes *bytes) { delete bytes; }

void YpExposureBytes_Set(YpExposureBytes *bytes, const YpExposure *exposure)
{
  if (!bytes || !exposure || (bytes->Made && _SameExposure(bytes->Exposure, *exposure)))
    return;
  bytes->Exposure = *exposure;
  for (int k = 0; k < 3; k++)
    _YpToneLevels_Make(exposure->ToneFunctions[k], k, &bytes->Exposure, &bytes->Levels[k]);
  bytes->Made = true;
}

void YpExposureBytes_RGB(const YpExposureBytes *bytes, const float rgb[3], uint8_t out[3])
{
  for (int k = 0; k < 3; k++) {
    const _YpToneLevels &levels = bytes->Levels[k];
    out[k] = levels.Function ? _YpToneLevels_Map(levels, rgb[k]) : _YpTo8(rgb[k] * _YpScale8);
  }
}
