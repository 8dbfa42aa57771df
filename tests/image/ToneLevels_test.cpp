// 8-bit levels of the exposure functions by thresholds give the very bytes
// the functions give sample by sample: over every float of one exponent
// range and random bit patterns of all ranges (negatives, infinities, not a
// number included), for settings of both kinds of function; settings under
// which a function falls keep the per-sample path.
#include "image/ToneMapInternal.h"

#include "yimage/ToneMap.h"

#include <gtest/gtest.h>

#include <string.h>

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

} // namespace

TEST(ToneLevels, ThresholdsGiveTheFunctionsBytes)
{
  for (const Setting &s : Settings) {
    YpExposure e;
    YpExposure_Init(&e);
    for (float &g : e.Gain)
      g = s.Gain;
    e.Gain[2] = s.Gain * 0.5f;
    e.Bias = s.Bias;
    e.Exposure = s.Exposure;
    e.Gamma = s.Gamma;
    e.AdaptiveExposure = s.Adaptive;
    YpExposure_Update(&e, nullptr, nullptr);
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
