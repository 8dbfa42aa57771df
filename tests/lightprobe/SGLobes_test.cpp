// Spherical-gaussian lobes: rendering, starting lobes, the three generation
// modes with their fit, and a fit too large for the machine.
#include "LightProbeTest.h"

#include <math.h>
#include <string.h>

#include <set>

#include "y3d/EnclosingShapes.h"

namespace sglobes_test {

using namespace lightprobe_test;

// Axis, sharpness and amplitude fill 28 of these bytes. The size matters because tests below
// compare whole lobes with memcmp.
static_assert(sizeof(Y3dSGLobe) == 32);

TEST(SGReconstruct, OneLobeFallsOffTowardsTheEquator)
{
  // A lobe of sharpness 9 along +y has the value exp(9 (cos θ - 1)). Row 0 lies exactly on the
  // axis and gives 1; row 8 of 16 is at 90 degrees and gives exp(-9), about 0.00012, in every
  // column.
  Probe p;
  p->SG.Lobes[0] = Y3dSGLobe{{0, 1, 0}, 9, {1, 1, 1}, 0};
  p->SG.LobeCount = 1;
  // Starts negative so that a mean that was never written is noticed.
  float mean[3] = {-1, -1, -1};
  _SGReconstruct(p.lp, 32, 16, mean);
  const float *rgb = RGB(p->SG.SGReconImage);
  for (int c = 0; c < 32; c++) {
    EXPECT_FLOAT_EQ(rgb[c * 3], 1) << c;
    EXPECT_NEAR(rgb[(8 * 32 + c) * 3 + 2], exp(-9.0), 1e-7) << c;
  }
  EXPECT_GT(mean[0], 0);
  EXPECT_EQ(mean[0], mean[2]);
  // No lobes: black.
  p->SG.LobeCount = 0;
  // The same probe is rendered again, so the earlier picture has to be overwritten and not left in
  // place.
  _SGReconstruct(p.lp, 32, 16, mean);
  EXPECT_EQ(mean[0], 0);
  EXPECT_EQ(RGB(p->SG.SGReconImage)[0], 0);
}

TEST(SGStartingLobes, KeepBrightDirectionsBrightestFirst)
{
  YpImage *image = FloatImage(32, 16, [](int64_t r, int64_t, float *q) {
    q[0] = q[1] = q[2] = r < 8 ? 2.0f : 0.25f;
  });
  const float *pixels = RGB(image);
  std::vector<Y3dSGLobe> lobes(64);
  // The minimum brightness of 3 is above the brightest pixel, 2, so no direction is kept.
  EXPECT_EQ(_SG_GenerateStartingLobes(image, pixels, 3, 64, 0, lobes.data(), 3, 5), 0);
  const int64_t upper = _SG_GenerateStartingLobes(image, pixels, 3, 64, 1, lobes.data(), 1, 5);
  // A minimum of 1 keeps the bright half, about 32 of the 64 directions. The bounds are loose
  // because directions near the edge may fall on either side.
  EXPECT_GT(upper, 20);
  EXPECT_LT(upper, 44);
  for (int64_t i = 0; i < upper; i++) {
    EXPECT_GT(lobes[(size_t)i].Axis[1], -0.1f);  // the bright half is latitude > 0
    EXPECT_EQ(lobes[(size_t)i].Sharpness, 5);
  }
  const int64_t all = _SG_GenerateStartingLobes(image, pixels, 3, 64, 1, lobes.data(), 0, 5);
  EXPECT_EQ(all, 64);
  // The comparison must never be positive between neighbours, which is the order the test's name
  // asks for.
  for (int64_t i = 1; i < all; i++)
    EXPECT_LE(_SGLobeCmp(&lobes[(size_t)i - 1], &lobes[(size_t)i]), 0);
  // No probe takes this image over, so the test releases it.
  _Y_Delete(&image->Header);
}

// A probe with a constant grey 64 × 32 input and that reconstruction size.
struct SGStep : testing::Test {
  // Declared before the probe, so the grid is set up before the probe is made and put back only
  // after it is destroyed.
  SmallGrid grid{64, 32};
  Probe p;
  void SetUp() override { SetInput(p.lp, ConstantImage(64, 32, 0.5f, 0.5f, 0.5f)); }
  void Compute() { _LightProbe_Compute(p.lp, nullptr, 64, 32, LIGHTPROBE_COMPUTE_SG); }
};

TEST_F(SGStep, RegularLobesOnTheFibonacciSphere)
{
  Hooks hooks;
  Compute();
  ASSERT_EQ(p->SG.LobeCount, 17);
  EXPECT_EQ(p->SG.LobesAllocated, 17);
  std::vector<float> axes(17 * 3);
  Y3d_FibonacciSphere(17, axes.data(), 1);
  for (int j = 0; j < 17; j++) {
    const Y3dSGLobe &lobe = p->SG.Lobes[j];
    // Compared byte for byte, since both sides come from the same call with the same count.
    EXPECT_EQ(memcmp(lobe.Axis, &axes[(size_t)j * 3], sizeof lobe.Axis), 0) << j;
    EXPECT_EQ(lobe.Sharpness, 9.0f);
    EXPECT_GE(lobe.Amplitude[0], 0);
    EXPECT_EQ(lobe.Amplitude[0], lobe.Amplitude[1]);
    EXPECT_EQ(lobe.Amplitude[0], lobe.Amplitude[2]);
  }
  // The fit shows 0, 0.5 and 1 without a Stop button, then hides.
  EXPECT_EQ(hooks.Fractions, (std::vector<float>{0, 0.5f, 1, -1}));
  EXPECT_EQ(hooks.Stoppable, (std::vector<bool>{false, false, false, false}));
  // The lobes render the grey back.
  const float *rgb = RGB(p->SG.SGReconImage);
  // Row 16 of 32 is on the equator. The tolerance is wide because 17 smooth lobes only approximate
  // a constant.
  EXPECT_NEAR(rgb[(16 * 64 + 20) * 3], 0.5f, 0.1f);
  EXPECT_EQ(p->SG.SGMatrix, nullptr);
}

TEST_F(SGStep, AdaptiveMergesDownLevelByLevel)
{
  Hooks hooks;
  p->SG.GenerationMode = LIGHTPROBE_SG_ADAPTIVE;
  // A non-zero count makes the probe look as if it had been computed before. With no lobes yet,
  // the merging is skipped, as the next test shows.
  p->SG.LobeCount = 17;
  Compute();
  // K = 4 levels: 1024, 256, 64 and 16 lobes of sharpness q/2.
  ASSERT_EQ(p->SG.LobeCount, 16);
  EXPECT_EQ(p->SG.Lobes[0].Sharpness, 8);
  const std::vector<float> levels = {0, 0, 0.25f, 0.5f};
  ASSERT_GE(hooks.Fractions.size(), 4u);
  // Only the first four reports are compared, as more may follow; the size check above keeps the
  // range valid.
  EXPECT_EQ(std::vector<float>(hooks.Fractions.begin(), hooks.Fractions.begin() + 4), levels);
  EXPECT_TRUE(hooks.Stoppable[0]);
  EXPECT_EQ(hooks.Messages[0], "Generating SGs");
  for (int j = 0; j < 16; j++)
    EXPECT_GE(p->SG.Lobes[j].Amplitude[1], 0);
}

TEST_F(SGStep, AdaptiveRightAfterCreationFitsTheStartingLobes)
{
  p->SG.GenerationMode = LIGHTPROBE_SG_ADAPTIVE;
  p->SG.StartingNLobes = 40;
  Compute();
  ASSERT_EQ(p->SG.LobeCount, 40);
  // Nothing was merged, so all 40 starting lobes remain and the sharpness is 40 / 2 = 20.
  EXPECT_EQ(p->SG.Lobes[0].Sharpness, 20);
}

TEST_F(SGStep, RandomSamplingRepeatsAndStops)
{
  p->SG.GenerationMode = LIGHTPROBE_SG_RANDOM;
  // Every candidate passes: the last one must still be picked from the buffer.
  p->SG.StartingNLobes = 8;
  std::vector<float> candidates(8 * 3);
  Y3d_FibonacciSphere(8, candidates.data(), 1);
  auto run = [&] {
    Hooks hooks;
    int progress = 0;
    hooks.OnSync = [&] {
      // Requests a stop the first time the progress reads 32 / 1000000, so both runs end at the
      // same point. The counter only advances on a match, which makes the request happen once per
      // run.
      if (!hooks.Fractions.empty() && hooks.Fractions.back() == 32.0f / 1000000 && ++progress == 1)
        _LightProbe_AbortCallback(p.lp);
    };
    std::string printed = Printed([&] { Compute(); });
    EXPECT_NE(printed.find("LIter"), std::string::npos);
    // Copied out because the next run overwrites the probe's lobes.
    std::vector<Y3dSGLobe> lobes(p->SG.Lobes, p->SG.Lobes + p->SG.LobeCount);
    return lobes;
  };
  const std::vector<Y3dSGLobe> first = run(), second = run();
  ASSERT_EQ(first.size(), 17u);
  // Identical bytes mean that the random sequence starts afresh with each computation.
  EXPECT_EQ(memcmp(first.data(), second.data(), first.size() * sizeof(Y3dSGLobe)), 0);
  for (const Y3dSGLobe &lobe : first) {
    bool candidate = false;
    // There are 17 lobes but only 8 candidates, so axes repeat; each must still be an exact copy
    // of a candidate.
    for (int i = 0; i < 8; i++)
      candidate |= memcmp(lobe.Axis, &candidates[(size_t)i * 3], sizeof lobe.Axis) == 0;
    EXPECT_TRUE(candidate);
    EXPECT_EQ(lobe.Amplitude[0], 0.5f);
    EXPECT_GE(lobe.Sharpness, 0);
    EXPECT_LE(lobe.Sharpness, 3000);
  }
}

TEST_F(SGStep, AFitTooLargeLeavesTheLobes)
{
  Compute();
  ASSERT_EQ(p->SG.LobeCount, 17);
  const std::vector<Y3dSGLobe> before(p->SG.Lobes, p->SG.Lobes + 17);
  _SGFit_MemoryLimit = 1000;
  // Asks for a different count, so lobes replaced before the failure was noticed would show up in
  // the count or the bytes.
  p->SG.NLobes = 30;
  std::string printed = Printed([&] { Compute(); });
  // Restored before the first assertion, which could leave the test early and keep the limit for
  // those that follow.
  _SGFit_MemoryLimit = 0;
  EXPECT_NE(printed.find("Could not allocate"), std::string::npos);
  ASSERT_EQ(p->SG.LobeCount, 17);
  EXPECT_EQ(memcmp(before.data(), p->SG.Lobes, 17 * sizeof(Y3dSGLobe)), 0);
}

TEST_F(SGStep, WithoutFloatPixelsRegularLobesKeepZeroAmplitudes)
{
  YpImage *empty = YpImage_New(0, 0, 0, 0, 0, 0);
  // Takes a reference for the probe, which holds this image from here on; the reference to the old
  // image is dropped before its pointer is overwritten.
  empty->Header.RefCnt++;
  _Y_Delete(&p->SG.SGImage->Header);
  p->SG.SGImage = empty;
  Compute();
  // The lobes are still placed and given their sharpness of 9; only the amplitudes, which need
  // pixels to fit, stay at zero.
  ASSERT_EQ(p->SG.LobeCount, 17);
  EXPECT_EQ(p->SG.Lobes[3].Amplitude[0], 0);
  EXPECT_EQ(p->SG.Lobes[3].Sharpness, 9);
}

} // namespace sglobes_test
