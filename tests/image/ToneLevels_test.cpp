// 8-bit levels of the exposure functions by thresholds give the very bytes
// the functions give sample by sample: over every float of one exponent
// range and random bit patterns of all ranges (negatives, infinities, not a
// number included), for settings of both kinds of function; settings under
// which a function falls keep the per-sample path.
#include "image/ToneMapInternal.h"

#include "yimage/ToneMap.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <thread>
#include <vector>

namespace tonelevels_test {

namespace {

struct Setting {
  const char *Name;
  float Gain, Bias, Exposure, Gamma;
  uint8_t Adaptive;
  bool Thresholds;
};

const Setting Settings[] = {
    {"defaults", 1.0f, 0.0f, 1.0f, 2.2f, 1, true},
    {"plain curve", 1.0f, 0.0f, 1.0f, 2.2f, 0, true},
    {"bright, gain", 1.7f, 0.05f, 4.0f, 1.8f, 1, true},
    {"dark, negative bias", 0.6f, -0.1f, 0.3f, 2.4f, 0, true},
    {"linear", 1.0f, 0.0f, 2.5f, 1.0f, 0, true},
    // Every level within a few buckets: the search over all levels.
    {"steep", 1.0f, 0.0f, 1.0f, 0.01f, 0, true},
    // A negative bias under an even power: negative bases come back positive.
    {"even power", 1.0f, -0.2f, 1.0f, 0.5f, 0, false},
    {"negative exposure", 1.0f, 0.0f, -1.0f, 2.2f, 1, false},
    // Bases that reach -infinity, whose power is +infinity: 1 - exp(-x)
    // overflowing, and the scaling overflowing.
    {"saturation overflowing", 1.0f, -0.1f, 10000.0f, 2.2f, 1, false},
    {"scaling overflowing", 1.0f, -1e38f, 10.0f, 2.2f, 0, false},
};

uint8_t Direct(YpToneFunc f, int32_t c, YpExposure *e, float v)
{
  return _YpTo8(f(c, e, v) * _YpScale8);
}

// The exposure record of a setting, its functions chosen; the third channel
// has half the gain of the others.
void Configure(const Setting &s, YpExposure *e)
{
  YpExposure_Init(e);
  for (float &g : e->Gain)
    g = s.Gain;
  e->Gain[2] = s.Gain * 0.5f;
  e->Bias = s.Bias;
  e->Exposure = s.Exposure;
  e->Gamma = s.Gamma;
  e->AdaptiveExposure = s.Adaptive;
  YpExposure_Update(e, nullptr, nullptr);
}

float FromBits(uint32_t bits)
{
  float v;
  memcpy(&v, &bits, sizeof v);
  return v;
}

} // namespace

TEST(ToneLevels, ThresholdsGiveTheFunctionsBytes)
{
  for (const Setting &s : Settings) {
    YpExposure e;
    Configure(s, &e);
    YpToneChannelMap maps[3] = {};
    for (int c = 0; c < 3; c++)
      maps[c].Function = e.ToneFunctions[c];
    _YpToneLevels levels[3];
    _YpToneLevels_MakeAll(maps, 3, &e, levels);
    for (int c = 0; c < 3; c += 2) {
      const YpToneFunc f = e.ToneFunctions[c];
      ASSERT_EQ(levels[c].Thresholds, s.Thresholds) << s.Name;
      // Every float of [0.5, 1), in the first channel.
      uint64_t wrong = 0;
      for (uint32_t bits = 0x3F000000u; c == 0 && bits < 0x3F800000u; bits++) {
        float v;
        memcpy(&v, &bits, sizeof v);
        wrong += _YpToneLevels_Map(levels[c], v) != Direct(f, c, &e, v);
      }
      EXPECT_EQ(wrong, 0u) << s.Name << ", channel " << c;
      // Random bit patterns of every range, and the edges.
      uint32_t seed = 12345;
      const uint32_t edges[] = {0u, 1u, 0x7F7FFFFFu, 0x7F800000u, 0x7FC00000u,
                                0x80000000u, 0xFF800000u, 0xFFC00000u};
      for (uint32_t bits : edges) {
        float v;
        memcpy(&v, &bits, sizeof v);
        EXPECT_EQ(_YpToneLevels_Map(levels[c], v), Direct(f, c, &e, v)) << s.Name << " " << bits;
      }
      for (int i = 0; i < 1000000; i++) {
        seed = seed * 1664525u + 1013904223u;
        uint32_t bits = seed;
        float v;
        memcpy(&v, &bits, sizeof v);
        wrong += _YpToneLevels_Map(levels[c], v) != Direct(f, c, &e, v);
      }
      EXPECT_EQ(wrong, 0u) << s.Name << ", channel " << c << " (random)";
    }
  }
}

} // namespace tonelevels_test

namespace tonelevels_test {

// The tone curves give the very floats the functions give: for every
// setting, both kinds of function (with and without gains), samples of the
// ranges pictures hold and random bit patterns of all ranges, read and
// written with strides and in runs that end inside a block.
TEST(ToneCurves, GiveTheFunctionsFloats)
{
  for (const Setting &s : Settings)
    for (bool gains : {true, false}) {
      YpExposure e;
      Configure(s, &e);
      YpToneFunc f = e.ToneFunctions[0];
      if (!gains)
        f = s.Adaptive ? Yp_ToneMapComponentAdaptiveExposure : Yp_ToneMapComponent;
      std::vector<float> in;
      for (uint32_t bits = 0x3F000000u; bits < 0x3F800000u; bits += 61)
        in.push_back(FromBits(bits)); // [0.5, 1)
      uint32_t seed = 777;
      for (int i = 0; i < 300000; i++) {
        seed = seed * 1664525u + 1013904223u;
        // Exponents of 2^-27 to 2^13, then any pattern at all.
        in.push_back(FromBits(i % 2 ? seed : (seed & 0x807FFFFFu) | ((100u + seed % 41u) << 23)));
      }
      for (uint32_t bits : {0u, 1u, 0x7F7FFFFFu, 0x7F800000u, 0x7FC00000u, 0x80000000u,
                            0xFF800000u, 0x3F800000u})
        in.push_back(FromBits(bits));
      for (int32_t c : {0, 2}) {
        _YpToneCurve curve;
        _YpToneCurve_Make(f, c, &e, &curve);
        EXPECT_TRUE(curve.Fast) << s.Name;
        const int64_t n = (int64_t)in.size() - 5, stride = 3;
        std::vector<float> out((size_t)(n * stride), -1.0f);
        _YpToneCurve_Map(curve, in.data() + 5, 1, out.data() + 1, stride, n);
        uint64_t wrong = 0;
        for (int64_t i = 0; i < n; i++) {
          float want = f(c, &e, in[(size_t)(i + 5)]), got = out[(size_t)(i * stride + 1)];
          wrong += memcmp(&want, &got, sizeof want) != 0;
        }
        EXPECT_EQ(wrong, 0u) << s.Name << ", gains " << gains << ", channel " << c;
        EXPECT_EQ(out[0], -1.0f); // nothing written between the strides
      }
    }
}

TEST(ToneCurves, OtherFunctionsAndTheIdentity)
{
  const float in[] = {-1.0f, 0.25f, 3.0f};
  float out[3];
  _YpToneCurve curve;
  _YpToneCurve_Make([](int32_t c, void *, float v) { return v * (float)(c + 1); }, 1, nullptr,
                    &curve);
  EXPECT_FALSE(curve.Fast);
  _YpToneCurve_Map(curve, in, 1, out, 1, 3);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{-2.0f, 0.5f, 6.0f}));
  _YpToneCurve_Make(nullptr, 0, nullptr, &curve);
  _YpToneCurve_Map(curve, in, 1, out, 1, 3);
  EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>(in, in + 3));
}

} // namespace tonelevels_test

namespace tonelevels_test {

namespace {

// Float RGBA w x h pictures under a setting, their samples' bit patterns
// made by fill from the levels of the four channels, tone-mapped to RGBA8
// through the setting's function with the alpha through its own and as it
// is, sixteen pixels at a time where the processor can (by permutes over
// every run's octaves, or as octaveTables allows, and by gathers) and
// eight at a time: every byte is the one the function gives sample by
// sample. With bothTables the permutes run also with the tables of pairs
// of buckets turned off.
void ExpectTheFunctionsBytes(const Setting &s, int64_t w, int64_t h,
                             const std::function<void(const _YpToneLevels *, uint32_t *, int64_t)> &fill,
                             int octaveTables = 4 * 255, bool bothTables = false)
{
  YpExposure e;
  Configure(s, &e);
  const YpToneFunc f = e.ToneFunctions[0];
  YpToneChannelMap maps[4] = {};
  for (YpToneChannelMap &m : maps)
    m.Function = f;
  _YpToneLevels levels[4];
  _YpToneLevels_MakeAll(maps, 4, &e, levels);
  // Sixteen pixels at a time and the usual octaves again after, whatever
  // fails.
  struct WideAgain {
    int OctaveTables = _YpToneRows_OctaveTables;
    ~WideAgain()
    {
      _YpToneRows_Wide = true;
      _YpToneRows_OctaveTables = OctaveTables;
      _YpToneRows_PairedBuckets = true;
    }
  } wideAgain;
  static const char *const ways[] = {", by permutes", ", by gathers", ", eight pixels at a time",
                                     ", by permutes of one octave's tables"};
  for (int run = 0; run < (bothTables ? 8 : 6); run++) {
    const int way = run / 2;
    const bool alphaFunction = run % 2 == 0;
    SCOPED_TRACE(std::string(s.Name) + (alphaFunction ? ", alpha function" : ", plain alpha") +
                 ways[way]);
    _YpToneRows_Wide = way < 2 || way == 3;
    _YpToneRows_OctaveTables = way == 0 || way == 3 ? octaveTables : 0;
    _YpToneRows_PairedBuckets = way != 3;
    YpImage *source = YpImage_New(w, h, YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32, 0);
    uint32_t *bits = (uint32_t *)(void *)source->PixelBuffers[0]->Data;
    fill(levels, bits, w * h * 4);
    YpImage *destination = YpImage_New(1, 1, 0, 0, 0, 0);
    YpToneMapper t;
    YpToneMapper_Init(&t);
    YpToneMapper_UpdateRGBA(&t, source, f, f, f, alphaFunction ? f : nullptr, &e, 0);
    ASSERT_EQ(YpImage_RGBAf32ToRGBA8(source, destination, &t, 1), 0);
    const YpPixelBuffer *out = YpImage_PixelBufferByFormat(destination, YpPIXEL_RGBA, 4,
                                                           YRESTYPE_UINT8, 0, nullptr);
    ASSERT_TRUE(out && out->Data);
    int64_t wrong = 0, first = -1;
    for (int64_t i = 0; i < w * h * 4; i++) {
      const float v = FromBits(bits[i]);
      const int c = (int)(i % 4);
      const uint8_t expected = c < 3 || alphaFunction ? Direct(f, c, &e, v) : _YpTo8(v * _YpScale8);
      if (out->Data[i] != expected && wrong++ == 0)
        first = i;
    }
    EXPECT_EQ(wrong, 0) << "first at sample " << first << ", bits " << std::hex
                        << (first >= 0 ? bits[first] : 0);
    YpToneMapper_FreeContents(&t);
    _Y_Delete(&destination->Header);
    _Y_Delete(&source->Header);
  }
}

} // namespace

// Float RGBA pictures tone-mapped to RGBA8 through the functions, eight
// samples at a time where the processor allows: every byte is the one the
// functions give sample by sample, with the alpha through its own function
// or as it is. The samples lie on either side of every level's threshold,
// take random bit patterns of all ranges (negatives, not a number) and
// fill a row of odd width.
TEST(ToneLevels, PicturesThroughTheFunctionsGiveTheirBytes)
{
  constexpr int64_t W = 301, H = 230; // enough samples for the thresholds
  for (const Setting &s : Settings)
    ExpectTheFunctionsBytes(s, W, H, [](const _YpToneLevels *levels, uint32_t *bits, int64_t n) {
      uint32_t seed = 99;
      for (int64_t i = 0; i < n; i++) {
        const int c = (int)(i % 4);
        seed = seed * 1664525u + 1013904223u;
        const uint32_t k = 1 + (uint32_t)(i / 8) % 255;
        const uint32_t start = levels[c].Thresholds ? levels[c].Start[k] : 0x3F000000u + k;
        if (seed >> 28 == 0) // now and then any pattern at all
          bits[i] = seed;
        else if (start < 0x7F800000u)
          bits[i] = start - (seed >> 31); // at a threshold or just below it
        else
          bits[i] = 0x3E800000u + (seed >> 9);
      }
    });
}

} // namespace tonelevels_test

namespace tonelevels_test {

namespace {

// Bytes of a w x h float RGBA picture tone-mapped to RGBA8 through the
// functions of a setting (the alpha through its own) that are not those
// the functions give sample by sample. The samples lie between 1/8 and 8,
// now and then any pattern at all (negatives, not a number).
int64_t WrongBytes(const Setting &s, int64_t w, int64_t h, uint32_t seed)
{
  YpExposure e;
  Configure(s, &e);
  const YpToneFunc f = e.ToneFunctions[0];
  YpImage *source = YpImage_New(w, h, YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32, 0);
  uint32_t *bits = (uint32_t *)(void *)source->PixelBuffers[0]->Data;
  for (int64_t i = 0; i < w * h * 4; i++) {
    seed = seed * 1664525u + 1013904223u;
    bits[i] = seed >> 28 == 0 ? seed : 0x3E000000u + (seed >> 8) % 0x3000000u;
  }
  YpImage *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  YpToneMapper t;
  YpToneMapper_Init(&t);
  YpToneMapper_UpdateRGBA(&t, source, f, f, f, f, &e, 0);
  int64_t wrong = -1;
  const YpPixelBuffer *out = nullptr;
  if (YpImage_RGBAf32ToRGBA8(source, destination, &t, 1) == 0)
    out = YpImage_PixelBufferByFormat(destination, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, nullptr);
  if (out && out->Data) {
    wrong = 0;
    for (int64_t i = 0; i < w * h * 4; i++)
      wrong += out->Data[i] != Direct(f, (int32_t)(i % 4), &e, FromBits(bits[i]));
  }
  YpToneMapper_FreeContents(&t);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
  return wrong;
}

} // namespace

// Levels made for one setting are kept for the next pictures under it:
// pictures mapped in turn under more settings than are kept, a setting
// again after others, large pictures (levels by thresholds) and small ones
// (the kept levels when there are some), and from several threads at once,
// each with its own exposure record: every byte is the one the picture's
// own setting gives.
TEST(ToneLevels, KeptLevelsAreThoseOfEachPicturesSetting)
{
  constexpr int64_t W = 160, H = 110; // enough samples for the thresholds
  const int order[] = {0, 1, 2, 3, 4, 5, 0, 2, 6, 1};
  uint32_t seed = 7;
  for (int k : order) {
    SCOPED_TRACE(Settings[k].Name);
    EXPECT_EQ(WrongBytes(Settings[k], W, H, seed++), 0);
    EXPECT_EQ(WrongBytes(Settings[k], 9, 5, seed++), 0);
  }
  std::vector<int64_t> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; i++)
    threads.emplace_back([&wrong, i] {
      for (int k = 0; k < 6; k++)
        wrong[(size_t)i] += WrongBytes(Settings[(k + i) % 6], k % 2 ? W : 9, k % 2 ? H : 5,
                                       (uint32_t)(100 * i + k));
    });
  for (std::thread &t : threads)
    t.join();
  EXPECT_EQ(wrong, std::vector<int64_t>(4, 0));
}

} // namespace tonelevels_test

namespace tonelevels_test {

// Float RGBA pictures of the values at the edges, through the functions
// eight and sixteen samples at a time and the rest one by one: zeros of
// both signs, denormals, the neighbours of 1 and of the buckets' first
// patterns, the largest float, infinities and numbers that are not
// numbers of both signs, and each channel's level thresholds with the
// patterns on either side. Each value takes every place of a row whose
// width is not a multiple of 8 or 16; every byte is the one the functions
// give sample by sample.
TEST(ToneLevels, EdgeValuesGiveTheFunctionsBytes)
{
  constexpr int64_t W = 37, H = 443; // enough samples for the thresholds
  static const uint32_t edges[] = {
      0x00000000u, 0x80000000u, 0x00000001u, 0x007FFFFFu, 0x00800000u, 0x80000001u,
      0x3F7FFFFFu, 0x3F800000u, 0x3F800001u, 0x3F7F0000u, 0x3F80FFFFu, 0x3F810000u,
      0x3E7FFFFFu, 0x3E800000u, 0x4B800000u, 0x7F000000u, 0x7F7FFFFFu, 0x7F800000u,
      0xFF800000u, 0x7F800001u, 0x7FC00000u, 0xFFC00000u, 0xFFFFFFFFu, 0xBF800000u,
      0xFF7FFFFFu};
  for (const Setting &s : Settings)
    ExpectTheFunctionsBytes(s, W, H, [](const _YpToneLevels *levels, uint32_t *bits, int64_t n) {
      std::vector<uint32_t> values[4];
      for (int c = 0; c < 4; c++) {
        values[c].assign(std::begin(edges), std::end(edges));
        for (int k = 1; levels[c].Thresholds && k < 256; k++)
          if (levels[c].Start[k] < 0x7F800000u)
            for (uint32_t near : {levels[c].Start[k] - 1, levels[c].Start[k], levels[c].Start[k] + 1})
              values[c].push_back(near);
      }
      // Each value in turn at every pixel of the rows.
      for (int64_t i = 0; i < n; i++) {
        const std::vector<uint32_t> &v = values[i % 4];
        bits[i] = v[(size_t)(i / 4 + 5 * (i % 4)) % v.size()];
      }
    });
}

} // namespace tonelevels_test

namespace tonelevels_test {

// Runs of rows whose positive samples span one to six octaves, from odd
// and even exponents, with zeros of both signs, infinities, numbers that
// are not numbers and negatives among them, in rows of two runs and a
// short one: those of few octaves go by permutes, the others by gathers,
// and every byte is the one the functions give sample by sample.
TEST(ToneLevels, RunsOfFewOrManyOctavesGiveTheFunctionsBytes)
{
  constexpr int64_t W = 300, H = 61; // runs of 128 pixels; enough samples for the thresholds
  static const uint32_t others[] = {0x00000000u, 0x80000000u, 0x7F800000u, 0x7FC00000u,
                                    0xFFC00000u, 0xBF800000u, 0x00000001u};
  for (const Setting &s : Settings)
    ExpectTheFunctionsBytes(
        s, W, H,
        [](const _YpToneLevels *, uint32_t *bits, int64_t n) {
          uint32_t seed = 5;
          for (int64_t i = 0; i < n; i++) {
            const int64_t pixel = i / 4, x = pixel % W, y = pixel / W;
            const uint32_t octaves = (uint32_t)((y + x / 128) % 6) + 1;
            const uint32_t lowest = 120u + (uint32_t)(y % 5);
            seed = seed * 1664525u + 1013904223u;
            if (seed >> 26 == 0)
              bits[i] = others[(seed >> 8) % 7];
            else
              bits[i] = ((lowest + (seed >> 8) % octaves) << 23) | (seed & 0x7FFFFFu);
          }
        },
        // The channels hold two distinct levels: runs of up to three
        // octaves by permutes.
        6, true);
}

// Runs of rows in a few octaves whose buckets pair, their samples at and
// around the thresholds of the levels there (at them, a pattern either
// side, and 511 and 512 patterns either side, where the codes of the
// buckets of one and of two sizes change), at the first and last patterns
// of the buckets' pairs, with zeros of both signs, infinities, numbers
// that are not numbers and negatives among them, in rows of two runs and a
// short one: every byte is the one the functions give sample by sample,
// through the tables of pairs of buckets and of one octave. Under the
// plain curve the levels of [1/2, 1) lie too close for pairs: its runs
// take the tables of one octave.
TEST(ToneLevels, ThresholdsInPairedBucketsGiveTheFunctionsBytes)
{
  constexpr int64_t W = 300, H = 60;
  for (int k : {0, 1, 2})
    ExpectTheFunctionsBytes(
        Settings[k], W, H,
        [k](const _YpToneLevels *levels, uint32_t *bits, int64_t n) {
          // Octaves 123 to 126: [1/16, 1).
          for (uint32_t o = 123; o <= 126; o++)
            EXPECT_EQ(_YpToneLevels_PairedBuckets(levels[0], o), k != 1 || o < 126)
                << Settings[k].Name << ", octave " << o;
          std::vector<uint32_t> values = {0x00000000u, 0x80000000u, 0x7F800000u, 0x7FC00000u,
                                          0xFF800000u, 0xBF000000u};
          for (uint32_t pair = (123u << 23) >> 17; pair < (127u << 23) >> 17; pair += 7)
            for (uint32_t at : {pair << 17, (pair << 17) + 0x1FFFFu})
              values.push_back(at);
          for (int level = 1; level < 256; level++) {
            const uint32_t t = levels[0].Start[level];
            if (t >= (123u << 23) + 512 && t < (127u << 23) - 512)
              for (int32_t near : {-512, -511, -1, 0, 1, 511, 512})
                values.push_back(t + (uint32_t)near);
          }
          for (int64_t i = 0; i < n; i++)
            bits[i] = values[(size_t)(i * 7 + i / 4) % values.size()];
        },
        4 * 255, true);
}

// Rows of paired buckets whose last pixels fill part of the last steps of
// sixty-four pixels (one to three blocks of sixteen and a part of one, or
// whole blocks), their samples in octaves that pair with zeros, numbers
// that are not numbers and negatives among them: every byte is the one the
// functions give sample by sample.
TEST(ToneLevels, RowTailsThroughPairedBucketsGiveTheFunctionsBytes)
{
  static const uint32_t others[] = {0x00000000u, 0x80000000u, 0x7FC00000u, 0xBF000000u};
  for (const int64_t w : {53, 112, 150})
    for (int k : {0, 2}) {
      SCOPED_TRACE(w);
      ExpectTheFunctionsBytes(
          Settings[k], w, (16384 + w - 1) / w + 1,
          [](const _YpToneLevels *, uint32_t *bits, int64_t n) {
            uint32_t seed = 11;
            for (int64_t i = 0; i < n; i++) {
              seed = seed * 1664525u + 1013904223u;
              // Octaves 123 to 126: [1/16, 1).
              bits[i] = seed >> 27 == 0 ? others[(seed >> 8) % 4]
                                        : ((123u + (seed >> 8) % 4) << 23) | (seed & 0x7FFFFFu);
            }
          },
          4 * 255, true);
    }
}

// Rows whose colour samples all go through the levels (positive finite
// values of a few octaves) while the alpha takes the values at the edges of
// its 8-bit rule: zeros of both signs, denormals, negatives, numbers that
// are not numbers, infinities, values beyond the range of 32-bit integers
// once scaled, and those on either side of each level's value k / 255.9999.
// Each alpha value takes every place of rows of eight-pixel steps, a step
// of four and a last pixel, so a plain alpha is made eight pixels at a time
// beside levelled colours as well as four and one at a time; every byte is
// the one the functions give sample by sample.
TEST(ToneLevels, PlainAlphaEdgesBesideLevelledColoursGiveTheirBytes)
{
  constexpr int64_t W = 45, H = 365; // enough samples for the thresholds
  std::vector<uint32_t> alphas = {0x00000000u, 0x80000000u, 0x00000001u, 0x807FFFFFu, 0xBF800000u,
                                  0xCF000000u, 0xFF7FFFFFu, 0x3B800000u, 0x3F7FFFFFu, 0x3F800000u,
                                  0x437F0000u, 0x4F000000u, 0x4F800000u, 0x7F7FFFFFu, 0x7F800000u,
                                  0xFF800000u, 0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFFFFFFFFu};
  for (int k = 1; k < 256; k++) {
    float v = (float)k / _YpScale8;
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    for (uint32_t near : {bits - 1, bits, bits + 1})
      alphas.push_back(near);
  }
  for (int k : {0, 2})
    ExpectTheFunctionsBytes(Settings[k], W, H, [&alphas](const _YpToneLevels *, uint32_t *bits, int64_t n) {
      uint32_t seed = 3;
      for (int64_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        // Octaves 120 to 129: [1/128, 8).
        bits[i] = i % 4 == 3 ? alphas[(size_t)(i / 4 + i / (4 * W)) % alphas.size()]
                             : ((120u + (seed >> 8) % 10) << 23) | (seed & 0x7FFFFFu);
      }
    });
}

// Pictures whose rows are padded, in the float source, the 8-bit
// destination or both, go row by row; those without padding as one run of
// pixels. Rows of a width that is not a multiple of four, their samples
// positive with numbers that are not numbers and negatives among them:
// every byte of each row is the one the functions give sample by sample,
// and the padding after them is left alone.
TEST(ToneLevels, PaddedRowsGiveTheFunctionsBytes)
{
  constexpr int64_t W = 61, H = 270; // enough samples for the thresholds
  YpExposure e;
  Configure(Settings[0], &e);
  const YpToneFunc f = e.ToneFunctions[0];
  for (int padded = 0; padded < 4; padded++) {
    SCOPED_TRACE(padded);
    // Buffers made at 1 x 1 and sized again, so that their rows follow
    // the alignment.
    YpImage *source = YpImage_New(1, 1, YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32, 0);
    YpImage *destination = YpImage_New(1, 1, 0, 0, 0, 0);
    YpPixelBuffer *out =
        YpImage_PixelBufferByFormat(destination, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1, nullptr);
    ASSERT_TRUE(out);
    source->PixelBuffers[0]->RowAlignment = padded & 1 ? 64 : 1;
    out->RowAlignment = padded & 2 ? 64 : 1;
    ASSERT_EQ(YpImage_Resize(source, W, H, 0), 0);
    ASSERT_EQ(YpImage_Resize(destination, W, H, 0), 0);
    const YpPixelBuffer *in = source->PixelBuffers[0];
    ASSERT_EQ(in->BytesPerRow > 16 * W, (padded & 1) != 0);
    ASSERT_EQ(out->BytesPerRow > 4 * W, (padded & 2) != 0);
    memset(out->Data, 0xA5, (size_t)(out->BytesPerRow * H));
    uint32_t seed = 21;
    for (int64_t y = 0; y < H; y++)
      for (int64_t i = 0; i < 4 * W; i++) {
        seed = seed * 1664525u + 1013904223u;
        // Now and then a number that is not one or a negative, else 2^-7 to 1.
        const uint32_t other = seed >> 8 & 1 ? 0x7FC00000u : 0xBF000000u;
        ((uint32_t *)(void *)(in->Data + y * in->BytesPerRow))[i] =
            seed >> 27 == 0 ? other : 0x3C000000u + (seed >> 8) % 0x3800000u;
      }
    YpToneMapper t;
    YpToneMapper_Init(&t);
    YpToneMapper_UpdateRGBA(&t, source, f, f, f, nullptr, &e, 0);
    ASSERT_EQ(YpImage_RGBAf32ToRGBA8(source, destination, &t, 1), 0);
    int64_t wrong = 0, padding = 0;
    for (int64_t y = 0; y < H; y++) {
      const float *s = (const float *)(const void *)(in->Data + y * in->BytesPerRow);
      const uint8_t *d = out->Data + y * out->BytesPerRow;
      for (int64_t i = 0; i < 4 * W; i++)
        wrong += d[i] != (i % 4 < 3 ? Direct(f, (int32_t)(i % 4), &e, s[i])
                                    : _YpTo8(s[i] * _YpScale8));
      for (int64_t i = 4 * W; i < out->BytesPerRow; i++)
        padding += d[i] != 0xA5;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(padding, 0);
    YpToneMapper_FreeContents(&t);
    _Y_Delete(&destination->Header);
    _Y_Delete(&source->Header);
  }
}

} // namespace tonelevels_test

namespace tonelevels_test {

namespace {

float _Halve(int32_t, void *, float value) { return value * 0.5f; }

// The bytes of an exposure's red, green and blue functions called per
// sample (the values themselves where a function is null), for random bit
// patterns of every range and the edges.
int64_t _WrongExposureBytes(const YpExposureBytes *bytes, YpExposure *e)
{
  int64_t wrong = 0;
  uint32_t seed = 777;
  const float edges[] = {0.0f, -0.0f, 1.0f, 0.5f, 1e-40f, 1e30f, INFINITY, -INFINITY, NAN, -1.0f};
  for (int i = 0; i < 60000; i++) {
    float rgb[3];
    for (float &v : rgb) {
      seed = seed * 1664525u + 1013904223u;
      v = i < 10 ? edges[i] : FromBits(seed);
    }
    uint8_t out[3];
    YpExposureBytes_RGB(bytes, rgb, out);
    for (int c = 0; c < 3; c++) {
      const YpToneFunc f = e->ToneFunctions[c];
      wrong += out[c] != (f ? Direct(f, c, e, rgb[c]) : _YpTo8(rgb[c] * _YpScale8));
    }
  }
  return wrong;
}

} // namespace

// One record taking setting after setting, as the frame's packets do, gives
// each setting's bytes: its levels follow every change (back to an earlier
// setting too), and null or other functions go through per sample.
TEST(ToneLevels, ExposureBytesFollowTheirSetting)
{
  YpExposureBytes *bytes = YpExposureBytes_New();
  ASSERT_NE(bytes, nullptr);
  YpExposure e;
  YpExposure_Init(&e);
  e.ToneFunctions[0] = e.ToneFunctions[1] = e.ToneFunctions[2] = nullptr;
  // Before any setting: the values themselves.
  EXPECT_EQ(_WrongExposureBytes(bytes, &e), 0);
  for (int round = 0; round < 2; round++)
    for (const Setting &s : Settings) {
      Configure(s, &e);
      YpExposureBytes_Set(bytes, &e);
      EXPECT_EQ(_WrongExposureBytes(bytes, &e), 0) << s.Name;
    }
  Configure(Settings[0], &e);
  e.ToneFunctions[0] = nullptr;
  e.ToneFunctions[1] = _Halve;
  YpExposureBytes_Set(bytes, &e);
  EXPECT_EQ(_WrongExposureBytes(bytes, &e), 0) << "null and other functions";
  YpExposureBytes_Free(bytes);
}

} // namespace tonelevels_test
