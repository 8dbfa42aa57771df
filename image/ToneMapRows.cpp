// Tone-mapped rows on worker threads: float rows through the tone functions,
// and 16-bit RGBA rows through the 8-bit tables or the 3D LUT.
#include "ToneMapInternal.h"

#include "ycore/Resource.h"
#include "ycore/SysInfo.h"
#include "ycore/ThreadJobs.h"
#include "ycore/ThreadSet.h"

#include <immintrin.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Rows claimed per turn by the 16-bit job: keeps the counter's mutex out of
// the inner loop.
constexpr int64_t _RowsPerClaim16 = 32;

// The levels of four channels by thresholds laid out for eight samples at
// a time (two RGBA pixels), each sample reading its own channel's entries:
// the first level of bucket b of channel c at byte 4 b + c, the starts of
// channel c from entry c x 265, the starts past +infinity as INT32_MAX so
// that they compare as signed numbers.
struct _LaneLevels {
  std::vector<uint8_t> First; // 4 x _YpToneBuckets, and 3 bytes for the reads of 4
  std::vector<int32_t> Start; // 4 x 265
  int Steps;                  // 1 to 8: steps along Start from the first level; 0: the search
  bool PlainAlpha;            // the alpha has no function: as it is, scaled to 8 bits
  // With one step, both in one entry per bucket: the first level in the
  // bits from 17 on, below them 2^17 less the low 16 bits of the next
  // level's start when it lies inside the bucket, else 2^16, and the
  // bucket's own top 16 bits taken off (modulo 2^32). Adding a value of
  // the bucket adds its low 16 bits, which carry into bit 17 exactly when
  // the value reaches the next level's start. One table of _YpToneBuckets
  // entries per distinct table of the channels through levels (Groups of
  // them), channel c's from entry EntryAt[c]; only samples that are
  // neither negative nor a number are looked up.
  std::vector<uint32_t> Entry;
  uint32_t EntryAt[4] = {};
  // With one step, the same levels by octave for the byte permutes: for
  // each group (the samples of GroupLanes of 64 in a row), for octave
  // (exponent) o of 0 to 254, 256 bytes from (g x 255 + o) x 256: the
  // first levels of the octave's 128 buckets, then their thresholds'
  // codes. A code is the high byte of the low 16 bits from which a value
  // of the bucket reaches the next level (less one where the low byte of
  // those bits is 0), 255 where no level begins inside: a value whose high
  // byte is above the code has the next level, below it the first, and
  // equal to it is settled the per-sample way.
  int Groups = 0;               // 0 when there are no octaves' tables
  uint64_t GroupLanes[4];
  uint8_t Zero[4];              // the group's level of +0
  std::vector<uint8_t> Octaves;
  // The same levels of each group for octaves 2 p and 2 p + 1 together, in
  // buckets of twice the size (pairs of buckets, 64 per octave), 256 bytes
  // from (g x 128 + p) x 256: the first levels of the even octave's 64
  // buckets and the odd one's, then their thresholds' codes. A code here
  // is bits 9 to 16 of the low 17 bits from which a value of the bucket
  // reaches the next level (less one where bits 0 to 8 are 0), 255 where
  // no level begins inside, and reads as the codes above. Only octaves
  // that take pairs of buckets are looked up there: Unpaired[g x 256 + o]
  // counts the group's octaves below o that do not. Empty when there is
  // no memory for them.
  std::vector<uint8_t> Pairs;
  std::vector<uint16_t> Unpaired;
};

// What decides a tone mapper's levels: the functions of its channels and
// their parameters.
struct _ToneKey {
  int32_t N;                 // channel maps, 4 at most
  YpToneFunc Functions[4];
  _YpToneParams Params[4];   // of the functions there are
  bool Kept;                 // every function has parameters: the entry may be kept
};
// The levels of a tone mapper's channels and the lanes' tables made from
// them for one setting: made once, never changed after, and shared by the
// pictures mapped under the same setting. The levels' contexts are not
// kept (the functions are called with the caller's own).
struct _Prepared {
  _ToneKey Key;
  _YpToneLevels Levels[4];
  bool Lanes;                // LaneLevels are made
  _LaneLevels LaneLevels;
};

// Levels without thresholds: every sample through the function.
const _YpToneLevels _NoThresholds{};

// A channel of the job: its levels and how the function is called for the
// samples the levels leave to it.
struct _ToneCall {
  const _YpToneLevels *Levels;
  YpToneFunc Function;
  int32_t Channel;
  void *Context;
};

// The tone-mapping job: what the threads read.
struct _TonemapJob {
  int64_t Width;
  const YpPixelBuffer *Source;
  YpPixelBuffer *Destination;
  const YpToneMapper *ToneMapper;
  _ToneCall Calls[4];  // of the maps' functions, when they are there
  // RGBA to RGBA with the levels by thresholds, on AVX2: the row function
  // of the lanes' tables; null otherwise.
  // Its n pixels are those of a row, or of rows that follow one another.
  void (*RowLanes)(const _TonemapJob *job, const float *s, uint8_t *d, int64_t n);
  const _LaneLevels *LaneLevels;
  std::shared_ptr<const _Prepared> Prepared; // holds the levels and tables
};

// The 8-bit result of one sample, as _YpToneLevels_Map gives it with the
// channel's function and context.
inline uint8_t _MapSample(const _ToneCall &call, float value)
{
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  if (!call.Levels->Thresholds || bits > 0x7F800000u)
    return _YpTo8(call.Function(call.Channel, call.Context, value) * _YpScale8);
  return _YpToneLevels_Map(*call.Levels, value);
}

// One pixel of the job: the colour through the levels, the alpha through
// its own or as it is.
inline void _TonemapPixel(const _ToneCall *calls, bool alpha, int32_t sc, int32_t dc,
                          const float *s, uint8_t *d)
{
  for (int32_t c = 0; c < 3; c++)
    d[c] = _MapSample(calls[c], s[c]);
  if (alpha)
    d[3] = _MapSample(calls[3], s[3]);
  else if (dc == 3)
    return;
  else if (sc < 4)
    d[3] = 255;
  else
    d[3] = _YpTo8(s[3] * _YpScale8);
}

// The channels through levels grouped by their levels: Groups of them,
// the first channel of group g in group[g], the lanes of each in
// GroupLanes and the group of channel c in of[c].
void _GroupChannels(const _YpToneLevels *levels, bool plainAlpha, _LaneLevels &lanes, int *group,
                    int *of)
{
  lanes.Groups = 0;
  for (int c = 0; c < (plainAlpha ? 3 : 4); c++) {
    int g = 0;
    while (g < lanes.Groups &&
           !(memcmp(levels[group[g]].Start, levels[c].Start, sizeof levels[c].Start) == 0 &&
             memcmp(levels[group[g]].First, levels[c].First, sizeof levels[c].First) == 0))
      g++;
    if (g == lanes.Groups) {
      group[g] = c;
      lanes.GroupLanes[g] = 0;
      lanes.Groups++;
    }
    lanes.GroupLanes[g] |= 0x1111111111111111ull << c;
    of[c] = g;
  }
}

// The octaves' tables of the lanes with one step for the groups of the
// channels (the first channel of each in group), none when there is no
// memory for them.
void _MakeOctaves(const _YpToneLevels *levels, const int *group, _LaneLevels &lanes)
{
  constexpr size_t octave = 256, octaves = 255;
  try {
    lanes.Octaves.assign((size_t)lanes.Groups * octaves * octave, 0);
  } catch (const std::bad_alloc &) {
    lanes.Groups = 0;
    return;
  }
  for (int g = 0; g < lanes.Groups; g++) {
    const _YpToneLevels &l = levels[group[g]];
    lanes.Zero[g] = l.First[0];
    for (uint32_t b = 0; b < octaves * 128; b++) {
      uint8_t *at = lanes.Octaves.data() + ((size_t)g * octaves + b / 128) * octave + b % 128;
      const uint32_t first = l.First[b], next = l.Start[first + 1];
      // Inside the bucket its low bits are not 0.
      const uint32_t inside = next >> _YpToneBucketBits == b ? next & 0xFFFFu : 0;
      at[0] = (uint8_t)first;
      at[128] = !inside ? 255 : (uint8_t)((inside >> 8) - ((inside & 0xFF) == 0));
    }
  }
  try {
    lanes.Pairs.assign((size_t)lanes.Groups * 128 * octave, 0);
    lanes.Unpaired.assign((size_t)lanes.Groups * 256, 0);
  } catch (const std::bad_alloc &) {
    lanes.Pairs.clear();
    lanes.Unpaired.clear();
    return;
  }
  for (int g = 0; g < lanes.Groups; g++) {
    const _YpToneLevels &l = levels[group[g]];
    uint16_t *unpaired = lanes.Unpaired.data() + (size_t)g * 256;
    for (uint32_t o = 0; o < octaves; o++)
      unpaired[o + 1] = (uint16_t)(unpaired[o] + !_YpToneLevels_PairedBuckets(l, o));
    for (uint32_t b = 0; b < octaves * 128; b += 2) {
      // Pair j of octave o at entry 64 (o & 1) + j of pair table o / 2.
      const uint32_t o = b / 128, j = b % 128 / 2;
      uint8_t *at = lanes.Pairs.data() + ((size_t)g * 128 + o / 2) * octave + 64 * (o & 1) + j;
      const uint32_t first = l.First[b], next = l.Start[first + 1];
      const uint32_t inside = next >> (_YpToneBucketBits + 1) == b / 2 ? next & 0x1FFFFu : 0;
      at[0] = (uint8_t)first;
      at[128] = !inside ? 255 : (uint8_t)((inside >> 9) - ((inside & 0x1FF) == 0));
    }
  }
}

// The lanes' tables from the levels of the colour channels and of the
// alpha, all by thresholds, or of the colour alone with a plain alpha.
bool _MakeLaneLevels(const _YpToneLevels *levels, bool plainAlpha, _LaneLevels &lanes)
{
  try {
    lanes.First.assign(4 * (size_t)_YpToneBuckets + 3, 0);
    lanes.Start.resize(4 * 265);
  } catch (const std::bad_alloc &) {
    return false;
  }
  int span = 0;
  lanes.PlainAlpha = plainAlpha;
  std::fill(lanes.Start.begin(), lanes.Start.end(), INT32_MAX);
  for (int c = 0; c < (plainAlpha ? 3 : 4); c++) {
    for (uint32_t b = 0; b < _YpToneBuckets; b++)
      lanes.First[4 * (size_t)b + (size_t)c] = levels[c].First[b];
    for (int k = 0; k < 265; k++)
      lanes.Start[(size_t)(c * 265 + k)] = (int32_t)std::min<uint32_t>(levels[c].Start[k], INT32_MAX);
    span = std::max<int>(span, levels[c].Span);
  }
  // Past eight steps every channel takes the search, as one channel does.
  lanes.Steps = span > 8 ? 0 : std::max(span, 1);
  if (lanes.Steps == 1) {
    constexpr size_t entries = _YpToneBuckets;
    int group[4], of[4] = {};
    _GroupChannels(levels, plainAlpha, lanes, group, of);
    try {
      lanes.Entry.assign((size_t)lanes.Groups * entries, 0);
    } catch (const std::bad_alloc &) {
      lanes.Groups = 0;
      lanes.Steps = 2; // the same levels, a step more
      return true;
    }
    for (int c = 0; c < 4; c++)
      lanes.EntryAt[c] = c < (plainAlpha ? 3 : 4) ? (uint32_t)(of[c] * entries) : 0;
    for (int g = 0; g < lanes.Groups; g++)
      for (uint32_t b = 0; b < _YpToneBuckets; b++) {
        const _YpToneLevels &l = levels[group[g]];
        const uint32_t first = l.First[b], next = l.Start[first + 1];
        // The next start lies past the bucket's first pattern: its low
        // bits are not 0 when it is inside.
        const uint32_t inside = next >> _YpToneBucketBits == b ? next & 0xFFFFu : 0x10000u;
        lanes.Entry[g * entries + b] = (first << 17) + (0x20000u - inside) - (b << _YpToneBucketBits);
      }
    _MakeOctaves(levels, group, lanes);
  }
  return true;
}

// What the lanes read, in registers.
struct _LaneConstants {
  __m256i channel, rows, alphaLanes, levelLanes;
};

// The lanes' constants of the row functions on AVX2.
__attribute__((target("avx2"))) inline _LaneConstants _MakeLaneConstants(bool plainAlpha)
{
  _LaneConstants k;
  k.channel = _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3);
  k.rows = _mm256_mullo_epi32(k.channel, _mm256_set1_epi32(265));
  k.alphaLanes = _mm256_cmpeq_epi32(k.channel, _mm256_set1_epi32(3));
  k.levelLanes = plainAlpha ? _mm256_andnot_si256(k.alphaLanes, _mm256_set1_epi32(-1))
                            : _mm256_set1_epi32(-1);
  return k;
}

// Eight plain alphas as _YpTo8 makes them: not a number and values not
// above 0 give 0 (the maximum takes its second operand then), truncated
// below 255, 255 from there on.
__attribute__((target("avx2"), always_inline)) inline __m256i _PlainAlphas8(__m256 values)
{
  const __m256 scaled = _mm256_mul_ps(values, _mm256_set1_ps(_YpScale8));
  const __m256 held = _mm256_min_ps(_mm256_max_ps(scaled, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
  return _mm256_cvttps_epi32(held);
}

// The levels with a plain alpha's lanes (every fourth) replaced by its
// values.
__attribute__((target("avx2"), always_inline)) inline __m256i _WithPlainAlpha8(__m256i bits,
                                                                              __m256i level)
{
  return _mm256_blend_epi32(level, _PlainAlphas8(_mm256_castsi256_ps(bits)), 0x88);
}

// The levels of eight samples (two RGBA pixels) none of which, in the lanes
// through levels, is negative or not a number: the last level whose start
// is not past the sample's bit pattern, as _YpToneLevels_Map finds it; a
// plain alpha as _YpTo8 makes it.
// Mode 2: steps along the starts; 0: the search.
template <int Mode, bool PlainAlpha>
__attribute__((target("avx2"), always_inline)) inline __m256i
_Levels8(const _LaneLevels &t, const _LaneConstants &k, __m256i bits)
{
  const __m256i one = _mm256_set1_epi32(1);
  // A plain alpha's lanes look up bucket 0 of their unused tables.
  const __m256i bucket = _mm256_add_epi32(
      _mm256_slli_epi32(_mm256_srli_epi32(_mm256_and_si256(bits, k.levelLanes), _YpToneBucketBits), 2),
      k.channel);
  __m256i level;
  if constexpr (Mode == 2) {
    const __m256i first = _mm256_i32gather_epi32((const int *)(const void *)t.First.data(), bucket, 1);
    level = _mm256_and_si256(first, _mm256_set1_epi32(0xFF));
    const __m256i at = _mm256_add_epi32(k.rows, level);
    for (int step = 1; step <= t.Steps; step++) {
      const __m256i next =
          _mm256_i32gather_epi32(t.Start.data(), _mm256_add_epi32(at, _mm256_set1_epi32(step)), 4);
      // One more where the start is not past the value.
      level = _mm256_add_epi32(level, _mm256_add_epi32(one, _mm256_cmpgt_epi32(next, bits)));
    }
  } else {
    level = _mm256_setzero_si256();
    for (int step = 128; step; step >>= 1) {
      const __m256i at = _mm256_add_epi32(_mm256_add_epi32(k.rows, level), _mm256_set1_epi32(step));
      const __m256i next = _mm256_i32gather_epi32(t.Start.data(), at, 4);
      level = _mm256_add_epi32(level, _mm256_andnot_si256(_mm256_cmpgt_epi32(next, bits),
                                                          _mm256_set1_epi32(step)));
    }
  }
  return PlainAlpha ? _WithPlainAlpha8(bits, level) : level;
}

// Whether one of eight samples in the lanes through levels is negative or
// not a number: as unsigned numbers, their bits are those past +infinity's.
__attribute__((target("avx2"), always_inline)) inline bool _Other8(const _LaneConstants &k,
                                                                   __m256i bits)
{
  const __m256i past = _mm256_set1_epi32(0x7F800001);
  const __m256i other = _mm256_cmpeq_epi32(_mm256_max_epu32(bits, past), bits);
  return !_mm256_testz_si256(other, k.levelLanes);
}

// Sixteen levels of 0 to 255 as bytes, in order.
__attribute__((target("avx2"), always_inline)) inline void _Store16(__m256i a, __m256i b,
                                                                    uint8_t *d)
{
  // The packs work within halves: a0 b0 | a1 b1 as words, then bytes.
  const __m256i words = _mm256_packus_epi32(a, b);
  const __m256i bytes = _mm256_packus_epi16(words, words);
  const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0));
  _mm_storeu_si128((__m128i *)(void *)d, _mm256_castsi256_si128(ordered));
}

// Thirty-two levels of 0 to 255 as bytes, packed with unsigned saturation:
// a0 b0 c0 e0 | a1 b1 c1 e1 (the halves of each as runs of four bytes), as
// the packs work within halves.
__attribute__((target("avx2"), always_inline)) inline __m256i _Pack32(__m256i a, __m256i b,
                                                                     __m256i c, __m256i e)
{
  return _mm256_packus_epi16(_mm256_packus_epi32(a, b), _mm256_packus_epi32(c, e));
}

// Bytes of _Pack32 into d in order.
__attribute__((target("avx2"), always_inline)) inline void _StorePacked32(__m256i bytes, uint8_t *d)
{
  const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  _mm256_storeu_si256((__m256i *)(void *)d, ordered);
}

// The plain alphas of eight RGBA pixels (two in each of a, b, c and e),
// each in the top byte of the lane of its pixel in the order of _Pack32.
__attribute__((target("avx2"), always_inline)) inline __m256i _PlainAlphas32(__m256i a, __m256i b,
                                                                            __m256i c, __m256i e)
{
  // The alphas of a and b in turn, twice each, then of c and e: the
  // pixels' order of _Pack32.
  const __m256 pa = _mm256_castsi256_ps(a), pb = _mm256_castsi256_ps(b);
  const __m256 pc = _mm256_castsi256_ps(c), pe = _mm256_castsi256_ps(e);
  const __m256 ab = _mm256_shuffle_ps(pa, pb, _MM_SHUFFLE(3, 3, 3, 3));
  const __m256 ce = _mm256_shuffle_ps(pc, pe, _MM_SHUFFLE(3, 3, 3, 3));
  return _mm256_slli_epi32(_PlainAlphas8(_mm256_shuffle_ps(ab, ce, _MM_SHUFFLE(2, 0, 2, 0))), 24);
}

// Eight levels of 0 to 255 as bytes, in order.
__attribute__((target("avx2"), always_inline)) inline void _Store8(__m256i level, uint8_t *d)
{
  const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(level, level), _mm256_setzero_si256());
  const uint32_t low = (uint32_t)_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
  const uint32_t high = (uint32_t)_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
  memcpy(d, &low, 4);
  memcpy(d + 4, &high, 4);
}

// Two pixels through the lanes' tables, or the per-sample way when one of
// their samples of a channel through levels is negative or not a number.
template <int Mode, bool PlainAlpha>
__attribute__((target("avx2"), always_inline)) inline void
_TonemapPair(const _TonemapJob *job, const _LaneConstants &k, __m256i bits, const float *s, uint8_t *d)
{
  if (_Other8(k, bits)) {
    _TonemapPixel(job->Calls, !PlainAlpha, 4, 4, s, d);
    _TonemapPixel(job->Calls, !PlainAlpha, 4, 4, s + 4, d + 4);
    return;
  }
  _Store8(_Levels8<Mode, PlainAlpha>(*job->LaneLevels, k, bits), d);
}

// Pixels of a row through the lanes' tables, four at a time (a pair at a
// time around negative samples and those that are not numbers), and the
// last odd pixel the per-sample way.
template <int Mode, bool PlainAlpha>
__attribute__((target("avx2"))) void _TonemapRowLanes(const _TonemapJob *job, const float *s,
                                                      uint8_t *d, int64_t width)
{
  const _LaneLevels &t = *job->LaneLevels;
  const _LaneConstants k = _MakeLaneConstants(PlainAlpha);
  int64_t x = 0;
  for (; x + 4 <= width; x += 4, s += 16, d += 16) {
    const __m256i a = _mm256_loadu_si256((const __m256i *)(const void *)s);
    const __m256i b = _mm256_loadu_si256((const __m256i *)(const void *)(s + 8));
    // The larger bits of each pair of samples (as unsigned numbers) are
    // negative or above +infinity exactly when those of either are.
    if (_Other8(k, _mm256_max_epu32(a, b))) {
      _TonemapPair<Mode, PlainAlpha>(job, k, a, s, d);
      _TonemapPair<Mode, PlainAlpha>(job, k, b, s + 8, d + 8);
      continue;
    }
    _Store16(_Levels8<Mode, PlainAlpha>(t, k, a), _Levels8<Mode, PlainAlpha>(t, k, b), d);
  }
  if (x + 2 <= width) {
    _TonemapPair<Mode, PlainAlpha>(job, k, _mm256_loadu_si256((const __m256i *)(const void *)s), s, d);
    x += 2, s += 8, d += 8;
  }
  if (x < width)
    _TonemapPixel(job->Calls, !PlainAlpha, 4, 4, s, d);
}

// The entries of two pixels' samples through levels (the bucket of each
// picked by its top 16 bits) in the lanes of their samples, each loaded
// into its lane; a plain alpha's lanes 0. The samples are read in pairs,
// which takes fewer loads than reading each one's top half, and the first
// one's top half taken out as a bit field.
template <bool PlainAlpha>
__attribute__((target("avx2,bmi"), always_inline)) inline __m256i
_Entries8(const uint32_t *const *entries, const float *s)
{
  auto pixel = [&](int p) __attribute__((target("avx2,bmi"), always_inline)) {
    uint64_t rg, ba;
    memcpy(&rg, s + 4 * p, sizeof rg);
    memcpy(&ba, s + 4 * p + 2, sizeof ba);
    __m128i e = _mm_cvtsi32_si128((int)entries[0][_bextr_u64(rg, 16, 16)]);
    e = _mm_insert_epi32(e, (int)entries[1][rg >> 48], 1);
    e = _mm_insert_epi32(e, (int)entries[2][(uint32_t)ba >> 16], 2);
    if constexpr (!PlainAlpha)
      e = _mm_insert_epi32(e, (int)entries[3][ba >> 48], 3);
    return e;
  };
  return _mm256_inserti128_si256(_mm256_castsi128_si256(pixel(0)), pixel(1), 1);
}

// Pixels of a row (or of rows that follow one another) with one step per
// bucket, eight at a time: each sample through levels has its bucket's
// entry loaded into its lane by a load of its own (a gather of eight costs
// more than eight loads), and the sample added there. Where one of eight
// pixels has a sample through levels that is negative or not a number,
// they go four at a time up to the four with it, those a pair at a time,
// a pair with one the per-sample way, as do the last pixels short of four.
template <bool PlainAlpha>
__attribute__((target("avx2,bmi"))) void
_TonemapRowEntries(const _TonemapJob *job, const float *s, uint8_t *d, int64_t width)
{
  const _LaneLevels &t = *job->LaneLevels;
  const _LaneConstants k = _MakeLaneConstants(PlainAlpha);
  const uint32_t *entries[4];
  for (int c = 0; c < 4; c++)
    entries[c] = t.Entry.data() + t.EntryAt[c];
  // The levels of eight samples; a plain alpha's lanes hold something else.
  auto through = [&](__m256i bits, const float *at)
                     __attribute__((target("avx2,bmi"), always_inline)) {
    return _mm256_srli_epi32(_mm256_add_epi32(_Entries8<PlainAlpha>(entries, at), bits), 17);
  };
  auto levels = [&](__m256i bits, const float *at)
                    __attribute__((target("avx2,bmi"), always_inline)) {
    return PlainAlpha ? _WithPlainAlpha8(bits, through(bits, at)) : through(bits, at);
  };
  const __m256i alphaBytes = _mm256_set1_epi32((int)0xFF000000u);
  int64_t x = 0;
  for (; x + 4 <= width; x += 4, s += 16, d += 16) {
    // Eight and then four pixels at a time up to four with another sample:
    // loops without calls, whose constants stay in registers.
    for (; x + 8 <= width; x += 8, s += 32, d += 32) {
      const __m256i a = _mm256_loadu_si256((const __m256i *)(const void *)s);
      const __m256i b = _mm256_loadu_si256((const __m256i *)(const void *)(s + 8));
      const __m256i c = _mm256_loadu_si256((const __m256i *)(const void *)(s + 16));
      const __m256i e = _mm256_loadu_si256((const __m256i *)(const void *)(s + 24));
      // The larger bits of samples (as unsigned numbers) are negative or
      // above +infinity exactly when those of any are.
      if (_Other8(k, _mm256_max_epu32(_mm256_max_epu32(a, b), _mm256_max_epu32(c, e))))
        break;
      __m256i bytes = _Pack32(through(a, s), through(b, s + 8), through(c, s + 16), through(e, s + 24));
      // A plain alpha's bytes made for the eight pixels at once.
      if constexpr (PlainAlpha)
        bytes = _mm256_blendv_epi8(bytes, _PlainAlphas32(a, b, c, e), alphaBytes);
      _StorePacked32(bytes, d);
    }
    for (; x + 4 <= width; x += 4, s += 16, d += 16) {
      const __m256i a = _mm256_loadu_si256((const __m256i *)(const void *)s);
      const __m256i b = _mm256_loadu_si256((const __m256i *)(const void *)(s + 8));
      if (_Other8(k, _mm256_max_epu32(a, b)))
        break;
      _Store16(levels(a, s), levels(b, s + 8), d);
    }
    if (x + 4 > width)
      break;
    const __m256i a = _mm256_loadu_si256((const __m256i *)(const void *)s);
    const __m256i b = _mm256_loadu_si256((const __m256i *)(const void *)(s + 8));
    for (int pair = 0; pair < 2; pair++) {
      const __m256i bits = pair ? b : a;
      const float *from = s + 8 * pair;
      uint8_t *to = d + 8 * pair;
      if (!_Other8(k, bits)) {
        _Store8(levels(bits, from), to);
        continue;
      }
      _TonemapPixel(job->Calls, !PlainAlpha, 4, 4, from, to);
      _TonemapPixel(job->Calls, !PlainAlpha, 4, 4, from + 4, to + 4);
    }
  }
  for (; x < width; x++, s += 4, d += 4)
    _TonemapPixel(job->Calls, !PlainAlpha, 4, 4, s, d);
}

// Shifts and the held alpha on all sixteen lanes in the forms that start
// from zero: those that start from an undefined register make GCC 12 warn
// of a value used uninitialised.
constexpr __mmask16 _AllLanes = 0xFFFF;

__attribute__((target("avx512f"), always_inline)) inline __m512i _Srl16(__m512i a, unsigned n)
{
  return _mm512_maskz_srli_epi32(_AllLanes, a, n);
}

__attribute__((target("avx512f"), always_inline)) inline __m512i _Sll16(__m512i a, unsigned n)
{
  return _mm512_maskz_slli_epi32(_AllLanes, a, n);
}

// The plain alpha's 8-bit values as _YpTo8 makes them: not a number and
// values not above 0 give 0 (the maximum takes its second operand then),
// truncated below 255, 255 from there on.
__attribute__((target("avx512f"), always_inline)) inline __m512i _PlainAlpha16(__m512i bits)
{
  const __m512 scaled = _mm512_mul_ps(_mm512_castsi512_ps(bits), _mm512_set1_ps(_YpScale8));
  const __m512 held = _mm512_maskz_min_ps(
      _AllLanes, _mm512_maskz_max_ps(_AllLanes, scaled, _mm512_setzero_ps()), _mm512_set1_ps(255.0f));
  return _mm512_maskz_cvttps_epi32(_AllLanes, held);
}

// The levels of sixteen samples of channel c, with one step per bucket,
// where the mask is set (the others give 0): the entry of the sample's
// bucket with the sample added, from bit 17 on.
__attribute__((target("avx512f"), always_inline)) inline __m512i
_Level16(const _LaneLevels &t, int c, __mmask16 lanes, __m512i bits)
{
  const __m512i bucket = _Srl16(bits, _YpToneBucketBits);
  const __m512i entry = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, bucket,
                                                    t.Entry.data() + t.EntryAt[c], 4);
  return _Srl16(_mm512_maskz_add_epi32(lanes, entry, bits), 17);
}

// The float RGBA samples of n pixels (16 at most) in four registers, those
// past the n pixels 0.
__attribute__((target("avx512f"), always_inline)) inline void _Load16(const float *s, int64_t n,
                                                                     __m512i *v)
{
  const int64_t samples = 4 * n;
#pragma GCC unroll 4
  for (int i = 0; i < 4; i++) {
    // Masked loads only for the row's last pixels: they cost more.
    const int64_t left = std::clamp<int64_t>(samples - 16 * i, 0, 16);
    v[i] = n == 16 ? _mm512_loadu_si512(s + 16 * i)
                   : _mm512_maskz_loadu_epi32((__mmask16)((1u << left) - 1), s + 16 * i);
  }
}

// Pixels of a row (width of them) sixteen at a time with one step per
// bucket, each channel's samples gathered into one register and looked up
// there; the pixels with a sample through levels that is negative or not a
// number are made again the per-sample way.
template <bool PlainAlpha>
__attribute__((target("avx512f"), always_inline)) inline void
_WidePixels(const _TonemapJob *job, const float *s, uint8_t *d, int64_t width)
{
  const _LaneLevels &t = *job->LaneLevels;
  // Sample c of pixels 0 to 7 from the first two registers in lanes 0 to 7,
  // from the other two in lanes 8 to 15, in two rounds.
  const __m512i pairs = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 1, 5, 9, 13, 17, 21, 25, 29);
  const __m512i lows = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
  const __m512i highs = _mm512_add_epi32(lows, _mm512_set1_epi32(8));
  const __m512i infinity = _mm512_set1_epi32(0x7F800000);
  for (int64_t x = 0; x < width; x += 16, s += 64, d += 64) {
    const int64_t n = std::min<int64_t>(width - x, 16);
    __m512i v[4];
    _Load16(s, n, v);
    // Red and green, then blue and alpha, of pixels 0 to 7 and 8 to 15.
    const __m512i two = _mm512_set1_epi32(2);
    const __m512i rg0 = _mm512_permutex2var_epi32(v[0], pairs, v[1]);
    const __m512i ba0 = _mm512_permutex2var_epi32(v[0], _mm512_add_epi32(pairs, two), v[1]);
    const __m512i rg1 = _mm512_permutex2var_epi32(v[2], pairs, v[3]);
    const __m512i ba1 = _mm512_permutex2var_epi32(v[2], _mm512_add_epi32(pairs, two), v[3]);
    const __m512i channel[4] = {
        _mm512_permutex2var_epi32(rg0, lows, rg1), _mm512_permutex2var_epi32(rg0, highs, rg1),
        _mm512_permutex2var_epi32(ba0, lows, ba1), _mm512_permutex2var_epi32(ba0, highs, ba1)};
    __mmask16 other = 0;
    __m512i pixel = _mm512_setzero_si512();
#pragma GCC unroll 4
    for (int c = 0; c < (PlainAlpha ? 3 : 4); c++) {
      const __mmask16 past = _mm512_cmpgt_epu32_mask(channel[c], infinity);
      other |= past;
      // Their buckets lie past the table's.
      pixel = _mm512_or_si512(pixel, _Sll16(_Level16(t, c, (__mmask16)~past, channel[c]), 8 * c));
    }
    if constexpr (PlainAlpha)
      pixel = _mm512_or_si512(pixel, _Sll16(_PlainAlpha16(channel[3]), 24));
    const __mmask16 kept = (__mmask16)((1u << n) - 1);
    if (n == 16)
      _mm512_storeu_si512(d, pixel);
    else
      _mm512_mask_storeu_epi32(d, kept, pixel);
    for (unsigned rest = other & kept; rest; rest &= rest - 1) {
      const int i = __builtin_ctz(rest);
      _TonemapPixel(job->Calls, !PlainAlpha, 4, 4, s + 4 * i, d + 4 * i);
    }
  }
}

template <bool PlainAlpha>
__attribute__((target("avx512f"))) void _TonemapRowWide(const _TonemapJob *job, const float *s,
                                                          uint8_t *d, int64_t width)
{
  _WidePixels<PlainAlpha>(job, s, d, width);
}

using _RowLanesFunc = void (*)(const _TonemapJob *, const float *, uint8_t *, int64_t);

} // namespace

bool _YpToneRows_Wide = true;
int _YpToneRows_OctaveTables = 14;
bool _YpToneRows_PairedBuckets = true;

namespace {

// The low half of a register.
__attribute__((target("avx512f"), always_inline)) inline __m256i _Low256(__m512i a)
{
  return _mm512_maskz_extracti64x4_epi64(0xF, a, 0);
}

// The low half of a with b's low half above it.
__attribute__((target("avx512f"), always_inline)) inline __m512i _Insert256(__m512i a, __m256i b)
{
  return _mm512_maskz_inserti64x4(0xFF, a, b, 1);
}

// The least (or the largest) of sixteen numbers without sign.
template <bool Largest>
__attribute__((target("avx512f,avx2"), always_inline)) inline uint32_t _Extreme16(__m512i v)
{
  auto pick = [](__m128i a, __m128i b) __attribute__((target("avx2"))) {
    return Largest ? _mm_max_epu32(a, b) : _mm_min_epu32(a, b);
  };
  const __m256i h = Largest ? _mm256_max_epu32(_Low256(v), _mm512_maskz_extracti64x4_epi64(0xF, v, 1))
                            : _mm256_min_epu32(_Low256(v), _mm512_maskz_extracti64x4_epi64(0xF, v, 1));
  __m128i q = pick(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
  q = pick(q, _mm_shuffle_epi32(q, _MM_SHUFFLE(1, 0, 3, 2)));
  q = pick(q, _mm_shuffle_epi32(q, _MM_SHUFFLE(2, 3, 0, 1)));
  return (uint32_t)_mm_cvtsi128_si32(q);
}

// The least and the largest of the samples on the lanes that are above +0
// and finite, into least and largest.
__attribute__((target("avx512f"), always_inline)) inline void _Range16(__mmask16 lanes, __m512i v,
                                                                      __m512i &least, __m512i &largest)
{
  const __mmask16 positive = _mm512_mask_cmplt_epu32_mask(
      lanes, _mm512_sub_epi32(v, _mm512_set1_epi32(1)), _mm512_set1_epi32(0x7F7FFFFF));
  least = _mm512_mask_min_epu32(least, positive, least, v);
  largest = _mm512_mask_max_epu32(largest, positive, largest, v);
}

// The bytes of samples 0 to 31 from two registers: bytes 2 of the
// samples, then bytes 3 (High); bytes 1, then bytes 0 (Low).
struct _ByteOrders {
  alignas(64) uint8_t High[64];
  alignas(64) uint8_t Low[64];
};
constexpr _ByteOrders _ByteOrder = [] {
  _ByteOrders o{};
  for (int j = 0; j < 64; j++) {
    o.High[j] = (uint8_t)(j < 32 ? 4 * j + 2 : 4 * (j - 32) + 3);
    o.Low[j] = (uint8_t)(j < 32 ? 4 * j + 1 : 4 * (j - 32));
  }
  return o;
}();

// Sixteen pixels on their way through the octaves' tables: the bytes of
// their samples, and the entries looked up so far in place of byte 2.
struct _OctaveBlock {
  __m512i v[4], b1, b2, b3, even, evenCode, odd, oddCode;
  __m512i pairIndex; // with the tables of pairs of buckets: the entries' index
  __mmask64 zero, upper;
};

// The samples of n pixels (16 at most) from s and their bytes.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void
_OctaveBytes(const float *s, int64_t n, __m512i high, __m512i low, _OctaveBlock &b)
{
  _Load16(s, n, b.v);
  const __m512i p01 = _mm512_permutex2var_epi8(b.v[0], high, b.v[1]);
  const __m512i p23 = _mm512_permutex2var_epi8(b.v[2], high, b.v[3]);
  const __m512i q01 = _mm512_permutex2var_epi8(b.v[0], low, b.v[1]);
  const __m512i q23 = _mm512_permutex2var_epi8(b.v[2], low, b.v[3]);
  b.b2 = _Insert256(p01, _Low256(p23));
  b.b3 = _mm512_maskz_shuffle_i64x2(0xFF, p01, p23, _MM_SHUFFLE(3, 2, 3, 2));
  b.b1 = _Insert256(q01, _Low256(q23));
  const __m512i b0 = _mm512_maskz_shuffle_i64x2(0xFF, q01, q23, _MM_SHUFFLE(3, 2, 3, 2));
  const __m512i any = _mm512_ternarylogic_epi32(b0, b.b1, b.b2, 0xFE);
  b.zero = _mm512_testn_epi8_mask(any, any) & _mm512_testn_epi8_mask(b.b3, b.b3);
  b.upper = _mm512_movepi8_mask(b.b2); // the odd octaves
  b.even = b.evenCode = b.odd = b.oddCode = b.b2;
}

// The entries of the block's samples of a pair of octaves on the lanes.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void
_OctavePair(_OctaveBlock &b, uint64_t lanes, int pair, const __m512i *table)
{
  const __mmask64 here = _mm512_mask_cmpeq_epi8_mask(lanes, b.b3, _mm512_set1_epi8((char)pair));
  const __mmask64 even = here & ~b.upper, odd = here & b.upper;
  b.even = _mm512_mask2_permutex2var_epi8(table[0], b.even, even, table[1]);
  b.evenCode = _mm512_mask2_permutex2var_epi8(table[2], b.evenCode, even, table[3]);
  b.odd = _mm512_mask2_permutex2var_epi8(table[4], b.odd, odd, table[5]);
  b.oddCode = _mm512_mask2_permutex2var_epi8(table[6], b.oddCode, odd, table[7]);
}

// The block made ready for the tables of pairs of buckets: the index of a
// sample's bucket there is bits 17 to 23 (the exponent's low bit, then the
// top six bits of the mantissa), the entries looked up (in even and
// evenCode) start from 0, and the byte compared with the code (in place of
// b1) is bits 9 to 16.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void
_PairedBytes(_OctaveBlock &b)
{
  // The shifts are of 16-bit words: a permute reads only the low 7 bits of
  // its index, and the select keeps the bits of each byte's own.
  b.pairIndex = _mm512_maskz_srli_epi16(~0ull >> 32, b.b2, 1);
  b.even = b.evenCode = _mm512_setzero_si512();
  b.b1 = _mm512_ternarylogic_epi32(_mm512_maskz_srli_epi16(~0ull >> 32, b.b1, 1),
                                   _mm512_maskz_slli_epi16(~0ull >> 32, b.b2, 7),
                                   _mm512_set1_epi8(0x7F), 0xE4);
}

// The entries of the block's samples of a pair of octaves on the lanes from
// their table of pairs of buckets.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void
_PairedLookup(_OctaveBlock &b, uint64_t lanes, int pair, const __m512i *table)
{
  // Each lane's entries come from one pair of octaves: merged by or, the
  // permutes of the pairs do not wait for one another.
  const __mmask64 here = _mm512_mask_cmpeq_epi8_mask(lanes, b.b3, _mm512_set1_epi8((char)pair));
  b.even = _mm512_or_si512(b.even, _mm512_maskz_permutex2var_epi8(here, table[0], b.pairIndex, table[1]));
  b.evenCode =
      _mm512_or_si512(b.evenCode, _mm512_maskz_permutex2var_epi8(here, table[2], b.pairIndex, table[3]));
}

// The block's bytes from its entries into d, n pixels (16 at most); the
// samples left to the per-sample way made so. Paired: the entries are those
// of the tables of pairs of buckets, all in even and evenCode.
template <bool PlainAlpha, bool Paired>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void
_OctavePixels(const _TonemapJob *job, const _OctaveBlock &b, const float *s, uint8_t *d, int64_t n,
              uint64_t levelled)
{
  const _LaneLevels &t = *job->LaneLevels;
  __m512i levels = Paired ? b.even : _mm512_mask_blend_epi8(b.upper, b.even, b.odd);
  const __m512i codes = Paired ? b.evenCode : _mm512_mask_blend_epi8(b.upper, b.evenCode, b.oddCode);
  // Negative samples and those of exponent 255 go the per-sample way;
  // the others are in the octaves looked up.
  const __mmask64 sign = _mm512_movepi8_mask(b.b3);
  const __mmask64 top = _mm512_cmpeq_epi8_mask(b.b3, _mm512_set1_epi8(0x7F)) & b.upper;
  const __mmask64 covered = levelled & ~b.zero & ~sign & ~top;
  // One level more above the code.
  levels = _mm512_mask_sub_epi8(levels, _mm512_mask_cmpgt_epu8_mask(covered, b.b1, codes), levels,
                                _mm512_set1_epi8(-1));
  for (int g = 0; g < t.Groups; g++)
    levels = _mm512_mask_mov_epi8(levels, b.zero & t.GroupLanes[g], _mm512_set1_epi8((char)t.Zero[g]));
  const __mmask64 other =
      (levelled & ~b.zero & ~covered) | _mm512_mask_cmpeq_epu8_mask(covered, b.b1, codes);
  if constexpr (PlainAlpha) {
    // The alphas of pixels 0 to 7 from two registers, then byte i to byte
    // 4 i + 3.
    const __m512i alphas = _mm512_setr_epi32(3, 7, 11, 15, 19, 23, 27, 31, 3, 7, 11, 15, 19, 23, 27, 31);
    const __m512i a = _Insert256(_mm512_permutex2var_epi32(b.v[0], alphas, b.v[1]),
                                 _Low256(_mm512_permutex2var_epi32(b.v[2], alphas, b.v[3])));
    const __m128i bytes = _mm512_maskz_cvtepi32_epi8(_AllLanes, _PlainAlpha16(a));
    const __m512i spread = _mm512_set_epi8(
        15, 15, 15, 15, 14, 14, 14, 14, 13, 13, 13, 13, 12, 12, 12, 12, 11, 11, 11, 11, 10, 10, 10, 10,
        9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6, 5, 5, 5, 5, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2,
        1, 1, 1, 1, 0, 0, 0, 0);
    levels = _mm512_mask_permutexvar_epi8(levels, 0x8888888888888888ull, spread,
                                          _mm512_zextsi128_si512(bytes));
  }
  const int64_t samples = 4 * n;
  const uint64_t kept = n == 16 ? ~0ull : (1ull << samples) - 1;
  if (n == 16)
    _mm512_storeu_si512(d, levels);
  else
    _mm512_mask_storeu_epi8(d, kept, levels);
  for (uint64_t rest = other & kept; rest; rest &= rest - 1) {
    const int i = __builtin_ctzll(rest);
    d[i] = _MapSample(job->Calls[i & 3], s[i]);
  }
}

// The row's pixels through the octaves' tables of octaves first to last
// (Paired: their tables of pairs of buckets), thirty-two at a time (Paired:
// sixty-four, whose four blocks leave room for a table's four registers),
// so that each table read serves every block.
template <bool PlainAlpha, bool Paired>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void
_TonemapOctaves(const _TonemapJob *job, const float *s, uint8_t *d, int64_t width, int first,
                int last, uint64_t levelled)
{
  const _LaneLevels &t = *job->LaneLevels;
  const __m512i high = _mm512_load_si512(_ByteOrder.High), low = _mm512_load_si512(_ByteOrder.Low);
  // Pairs whose odd octave (255) has no table stop before it: such lanes
  // are never covered.
  last = std::min(last, 254);
  constexpr int Blocks = Paired ? 4 : 2;
  for (int64_t x = 0; x < width; x += 16 * Blocks, s += 64 * Blocks, d += 64 * Blocks) {
    const int64_t n = std::min<int64_t>(width - x, 16 * Blocks);
    _OctaveBlock blocks[Blocks];
#pragma GCC unroll 4
    for (int i = 0; i < Blocks; i++) {
      _OctaveBytes(s + 64 * i, std::clamp<int64_t>(n - 16 * i, 0, 16), high, low, blocks[i]);
      if constexpr (Paired)
        _PairedBytes(blocks[i]);
    }
    for (int g = 0; g < t.Groups; g++) {
      const uint8_t *tables =
          Paired ? t.Pairs.data() + (size_t)g * 128 * 256 : t.Octaves.data() + (size_t)g * 255 * 256;
      for (int pair = first >> 1; pair <= last >> 1; pair++) {
        __m512i table[8];
        const uint8_t *at = tables + (size_t)pair * (Paired ? 256 : 512);
        const int parts = Paired ? 4 : 2 * pair + 1 < 255 ? 8 : 4;
#pragma GCC unroll 8
        for (int i = 0; i < (Paired ? 4 : 8); i++)
          table[i] = i < parts ? _mm512_loadu_si512(at + 64 * i) : _mm512_setzero_si512();
#pragma GCC unroll 4
        for (int i = 0; i < Blocks; i++)
          if constexpr (Paired)
            _PairedLookup(blocks[i], t.GroupLanes[g], pair, table);
          else
            _OctavePair(blocks[i], t.GroupLanes[g], pair, table);
      }
    }
#pragma GCC unroll 4
    for (int i = 0; i < Blocks; i++)
      if (n > 16 * i)
        _OctavePixels<PlainAlpha, Paired>(job, blocks[i], s + 64 * i, d + 64 * i,
                                          std::min<int64_t>(n - 16 * i, 16), levelled);
  }
}

// Whether a run whose positive samples lie in octaves first to last (of 0
// to 254) goes through the tables of pairs of buckets: where every group
// takes pairs in every one of its octaves and the tables of pairs looked
// up (one per pair of octaves and group) are within the octave tables
// allowed, each of them costing what one octave's table does.
inline bool _Paired(const _LaneLevels &t, int first, int last)
{
  if (!_YpToneRows_PairedBuckets || t.Pairs.empty() ||
      ((last >> 1) - (first >> 1) + 1) * t.Groups > _YpToneRows_OctaveTables)
    return false;
  for (int g = 0; g < t.Groups; g++) {
    const uint16_t *unpaired = t.Unpaired.data() + (size_t)g * 256;
    if (unpaired[last + 1] != unpaired[first])
      return false;
  }
  return true;
}

// Pixels of a row with one step per bucket, in runs of 128: the levels of
// a run whose positive samples span few octaves looked up in the octaves'
// tables by byte permutes, a pair of them per octave and table for 64
// samples, where a gather per sample costs more; a run that spans more
// octave tables than _YpToneRows_OctaveTables allows goes through the
// gathers. Each sample's byte 2 (its exponent's low bit and the top 7 bits
// of its mantissa) picks its bucket's entries in the two halves of an
// octave's table; byte 3 and the exponent's low bit choose the octave, and
// byte 1 is compared with the bucket's threshold code. Samples of +0 take
// their group's level of +0; negative samples, those that are not numbers,
// infinities and those whose byte 1 equals the code go the per-sample way.
// A run whose octaves all take pairs of buckets goes through their tables
// of two octaves each instead: bits 17 to 23 pick the entries, byte 3 the
// table, and bits 9 to 16 are compared with the code; half the permutes.
template <bool PlainAlpha>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
_TonemapRowOctaves(const _TonemapJob *job, const float *s, uint8_t *d, int64_t pixels)
{
  const _LaneLevels &t = *job->LaneLevels;
  const uint64_t levelled = t.GroupLanes[0] | (t.Groups > 1 ? t.GroupLanes[1] : 0) |
                            (t.Groups > 2 ? t.GroupLanes[2] : 0) |
                            (t.Groups > 3 ? t.GroupLanes[3] : 0);
  const __mmask16 lanes = (__mmask16)levelled;
  // Runs of pixels short enough to stay in the first cache between the
  // pass that finds their octaves and the one that maps them, while the
  // next run is fetched.
  constexpr int64_t run = 128;
  for (int64_t from = 0; from < pixels; from += run, s += 4 * run, d += 4 * run) {
    const int64_t width = std::min(pixels - from, run);
    // The least and the largest of the run's positive finite samples.
    __m512i least = _mm512_set1_epi32(-1), largest = _mm512_setzero_si512();
    int64_t x = 0;
    // Masked loads only for the row's last pixels: they cost more.
    for (; x + 4 <= width; x += 4)
      _Range16(lanes, _mm512_loadu_si512(s + 4 * x), least, largest);
    if (x < width) {
      const __mmask16 kept = (__mmask16)(lanes & ((1u << (4 * (width - x))) - 1));
      _Range16(kept, _mm512_maskz_loadu_epi32(kept, s + 4 * x), least, largest);
    }
    // The run after the next on its way while this one is mapped.
    for (int64_t at = 0; at < 4 * std::clamp<int64_t>(pixels - from - run - width, 0, run); at += 16)
      _mm_prefetch((const char *)(s + 8 * run + at), _MM_HINT_T0);
    const uint32_t low = _Extreme16<false>(least), high = _Extreme16<true>(largest);
    // Their octaves; none when there are none.
    const int first = (int)(low >> 23), last = high ? (int)(high >> 23) : -1;
    if (last >= first && _Paired(t, first, last))
      _TonemapOctaves<PlainAlpha, true>(job, s, d, width, first, last, levelled);
    else if ((last - first + 1) * t.Groups > _YpToneRows_OctaveTables)
      _WidePixels<PlainAlpha>(job, s, d, width);
    else
      _TonemapOctaves<PlainAlpha, false>(job, s, d, width, first, last, levelled);
  }
}

// The row function for the lanes' tables.
_RowLanesFunc _RowLanes(const _LaneLevels &t)
{
  const int mode = t.Steps == 1 ? 1 : t.Steps ? 2 : 0;
  // Sixteen samples of one channel per gather where the processor has it.
  static const bool wide = __builtin_cpu_supports("avx512f");
  static const bool permutes = wide && __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vbmi");
  if (permutes && _YpToneRows_Wide && mode == 1 && t.Groups && _YpToneRows_OctaveTables > 0)
    return t.PlainAlpha ? _TonemapRowOctaves<true> : _TonemapRowOctaves<false>;
  if (wide && _YpToneRows_Wide && mode == 1)
    return t.PlainAlpha ? _TonemapRowWide<true> : _TonemapRowWide<false>;
  // The entries' loads take bit fields out of the samples.
  static const bool fields = __builtin_cpu_supports("bmi");
  if (mode == 1 && fields)
    return t.PlainAlpha ? _TonemapRowEntries<true> : _TonemapRowEntries<false>;
  // One step along the starts otherwise.
  return mode ? (t.PlainAlpha ? _TonemapRowLanes<2, true> : _TonemapRowLanes<2, false>)
              : (t.PlainAlpha ? _TonemapRowLanes<0, true> : _TonemapRowLanes<0, false>);
}

// Below this many samples, finding the levels' thresholds costs more than
// calling the functions.
constexpr int64_t _SamplesForThresholds = 1 << 16;

// Pixels of the float job per thread, and per claim of a thread.
constexpr int64_t _PixelsPerThread = 1 << 14, _PixelsPerClaim = 1 << 13;

// Rows from to to - 1 of the tone-mapping job.
void _TonemapRows(const _TonemapJob *job, int64_t from, int64_t to)
{
  const YpToneMapper *t = job->ToneMapper;
  const YpToneChannelMap *maps = t->ChannelMaps;
  int32_t sc = job->Source->Format.Channels, dc = job->Destination->Format.Channels;
  // Rows stay as they were when the colour functions are not all there.
  bool usable = maps && t->NumOfChannelMaps >= 3 && maps[0].Function && maps[1].Function &&
                maps[2].Function;
  bool alpha = usable && t->NumOfChannelMaps >= 4 && maps[3].Function && sc >= 4;
  if (!usable || (!alpha && dc < 3))
    return;
  const int64_t srcRow = job->Source->BytesPerRow, dstRow = job->Destination->BytesPerRow;
  // Rows that follow one another in both buffers go as one, which spares
  // the row function's setting up for each.
  if (job->RowLanes && srcRow == 16 * job->Width && dstRow == 4 * job->Width) {
    job->RowLanes(job, (const float *)(job->Source->Data + from * srcRow),
                  job->Destination->Data + from * dstRow, (to - from) * job->Width);
    return;
  }
  for (int64_t y = from; y < to; y++) {
    const float *s = (const float *)(job->Source->Data + y * srcRow);
    uint8_t *d = job->Destination->Data + y * dstRow;
    if (job->RowLanes) {
      job->RowLanes(job, s, d, job->Width);
      continue;
    }
    for (int64_t x = 0; x < job->Width; x++, s += sc, d += dc)
      _TonemapPixel(job->Calls, alpha, sc, dc, s, d);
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

// The entries made last, each whole and never changed once kept: a picture
// mapped again under the same setting, as a view redrawn, finds its levels
// and tables without making them again. The mutex guards only the slots;
// a hit takes a reference, and making an entry happens outside it.
constexpr int _PreparedKept = 4;
std::mutex _PreparedMutex;
std::shared_ptr<const _Prepared> _PreparedSlots[_PreparedKept];
unsigned _PreparedNext;

// The setting of the first n maps with the context: their functions and
// their parameters.
void _MakeKey(const YpToneChannelMap *maps, int32_t n, void *context, _ToneKey &key)
{
  key.N = n;
  key.Kept = true;
  for (int32_t c = 0; c < n; c++) {
    key.Functions[c] = maps[c].Function;
    key.Params[c] = {};
    if (maps[c].Function)
      key.Kept &= _YpToneFunctionParams(maps[c].Function, c, context, &key.Params[c]);
  }
}

bool _SameKey(const _ToneKey &a, const _ToneKey &b)
{
  if (a.N != b.N)
    return false;
  for (int32_t c = 0; c < a.N; c++)
    if (a.Functions[c] != b.Functions[c] ||
        (a.Functions[c] && !_YpToneParams_Same(a.Params[c], b.Params[c])))
      return false;
  return true;
}

// The levels (and, where the processor gathers and the colour and any
// alpha function all go by thresholds, the lanes' tables) of the first n
// maps with the context: those kept for the setting, else new ones when
// make is set; null when there are none (or no memory for them).
std::shared_ptr<const _Prepared> _PreparedFor(const YpToneChannelMap *maps, int32_t n,
                                              void *context, bool make)
{
  if (n < 1)
    return nullptr;
  _ToneKey key;
  _MakeKey(maps, n, context, key);
  if (key.Kept) {
    std::lock_guard<std::mutex> lock(_PreparedMutex);
    for (const auto &kept : _PreparedSlots)
      if (kept && _SameKey(kept->Key, key))
        return kept;
  }
  if (!make)
    return nullptr;
  std::shared_ptr<_Prepared> made;
  try {
    made = std::make_shared<_Prepared>();
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  made->Key = key;
  _YpToneLevels_MakeAll(maps, n, context, made->Levels);
  for (int32_t c = 0; c < n; c++)
    made->Levels[c].Context = nullptr; // the caller's, which may not outlive the call
  static const bool gathers = __builtin_cpu_supports("avx2");
  const bool plainAlpha = n < 4 || !maps[3].Function;
  made->Lanes = gathers && n >= 3 &&
                std::all_of(made->Levels, made->Levels + (plainAlpha ? 3 : 4),
                            [](const _YpToneLevels &l) { return l.Thresholds; }) &&
                _MakeLaneLevels(made->Levels, plainAlpha, made->LaneLevels);
  if (key.Kept) {
    std::lock_guard<std::mutex> lock(_PreparedMutex);
    _PreparedSlots[_PreparedNext++ % _PreparedKept] = made;
  }
  return made;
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
  // The levels of every function there is: by thresholds for large pictures
  // or when made before for the setting, else through the function for
  // each sample.
  const YpToneChannelMap *maps = toneMapper->ChannelMaps;
  int32_t n = maps ? (int32_t)std::min<int64_t>(toneMapper->NumOfChannelMaps, 4) : 0;
  bool thresholds = width * height * src->Format.Channels >= _SamplesForThresholds;
  job.Prepared = _PreparedFor(maps, n, toneMapper->Context, thresholds);
  for (int32_t c = 0; c < n; c++)
    job.Calls[c] = {job.Prepared ? &job.Prepared->Levels[c] : &_NoThresholds, maps[c].Function, c,
                    toneMapper->Context};
  // RGBA to RGBA with all four functions by thresholds: eight samples at a
  // time where the processor gathers.
  if (job.Prepared && job.Prepared->Lanes && src->Format.Channels == 4 &&
      dst->Format.Channels == 4) {
    job.LaneLevels = &job.Prepared->LaneLevels;
    job.RowLanes = _RowLanes(*job.LaneLevels);
  }
  // The pool's workers are parked between jobs, so a thread costs a wake-up
  // of some microseconds rather than a start: one pays for itself from
  // about 8192 pixels of its own (some 20 microseconds of work). A thread
  // for every 16384 pixels, each claiming 8192 at a time, so that a
  // descheduled worker holds back little of the job.
  const int64_t pixels = width * height;
  const int64_t threads =
      std::max<int64_t>(1, std::min(YThreads_OptimalThreadCount(), pixels / _PixelsPerThread));
  _YThreads_ForEachChunk(
      height, std::max<int64_t>(1, _PixelsPerClaim / std::max<int64_t>(width, 1)),
      [&](int64_t from, int64_t to) { _TonemapRows(&job, from, to); }, threads);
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
