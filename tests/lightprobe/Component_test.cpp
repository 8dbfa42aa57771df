// The per-channel mean squared error the random lobe search compares with.
#include "LightProbeTest.h"

#include "ycore/Result.h"

namespace component_test {

using namespace lightprobe_test;

TEST(MSErrorRGB, ChannelsSizesAndLayouts)
{
  YpImage *a = ConstantImage(8, 4, 1, 2, 3), *b = ConstantImage(8, 4, 1, 2, 3);
  float e[3] = {7, 7, 7};
  EXPECT_EQ(YpImage_MSErrorRGB(a, a, e), 0);
  EXPECT_EQ(e[0], 0);
  // The same pixels with an alpha channel.
  YpImage *rgba = YpImage_New(8, 4, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 1);
  float *q = (float *)rgba->PixelBuffers[0]->Data;
  for (int i = 0; i < 32; i++) {
    q[i * 4] = 1;
    q[i * 4 + 1] = 2;
    q[i * 4 + 2] = 3;
    q[i * 4 + 3] = 0.25f;
  }
  EXPECT_EQ(YpImage_MSErrorRGB(a, rgba, e), 0);
  EXPECT_EQ(e[0] + e[1] + e[2], 0);
  float *p = (float *)b->PixelBuffers[0]->Data;
  p[0] += 4;        // red of one pixel off by 4: 16 / 32
  p[3 * 5 + 2] -= 2; // blue of another off by 2: 4 / 32
  EXPECT_EQ(YpImage_MSErrorRGB(a, b, e), 0);
  EXPECT_FLOAT_EQ(e[0], 0.5f);
  EXPECT_EQ(e[1], 0);
  EXPECT_FLOAT_EQ(e[2], 0.125f);

  YpImage *small = ConstantImage(4, 4, 1, 2, 3);
  YpImage *bytes = YpImage_New(8, 4, YpPIXEL_RGB, 3, YRESTYPE_UINT8, 1);
  YpImage *bare = YpImage_New(0, 0, 0, 0, 0, 0);
  bare->Width = 8;
  bare->Height = 4;
  YpImage_PixelBufferAdd(bare, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 0, nullptr);
  e[0] = 7;
  EXPECT_EQ(YpImage_MSErrorRGB(a, small, e), YRES_INCOMPATIBLE_DATA);
  EXPECT_EQ(YpImage_MSErrorRGB(a, bytes, e), YRES_INCOMPATIBLE_DATA);
  EXPECT_EQ(YpImage_MSErrorRGB(a, bare, e), YRES_NO_DATA);
  EXPECT_EQ(e[0], 7);
  for (YpImage *image : {a, b, rgba, small, bytes, bare}) {
    image->Header.RefCnt = 1;
    _Y_Delete(&image->Header);
  }
}

} // namespace component_test

namespace component_test {

using namespace lightprobe_test;

TEST(LightProbeProgress, ShowsTheStopButtonAndSyncs)
{
  Hooks hooks;
  Probe p;
  p->ComputeContinue = 1;
  // The thread sets' progress hook: shown with the Stop button, then synced.
  _LightProbe_ProgressFunc(p.lp, nullptr, nullptr, 0.25f);
  EXPECT_EQ(hooks.Fractions, std::vector<float>{0.25f});
  EXPECT_EQ(hooks.Syncs, 1);
  ASSERT_NE(hooks.Stop, nullptr);
  EXPECT_EQ(hooks.StopData, p.lp);
  hooks.Stop(hooks.StopData);
  EXPECT_EQ(p->ComputeContinue, 0);
  _LightProbe_ProgressFunc(p.lp, nullptr, nullptr, -1);
  EXPECT_EQ(hooks.Fractions.back(), -1);
  EXPECT_EQ(hooks.Stop, nullptr);
}

} // namespace component_test
