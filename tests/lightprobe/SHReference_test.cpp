// SH coefficients against values found without this encoder: environments
// written as OpenEXR files, loaded into a probe by the plug-in's loader
// through the image-file module, encoded, and compared with the clamped
// cosine's published coefficients (after a trip through an ".shrgb" file
// that the loader reads into another probe) and with SciPy's quadrature of
// a random image (data/lightprobe/sh_random_image.py).
#include "LightProbeTest.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "CoefficientFiles.h"
#include "LightProbePlugin.h"
#include "ListedModule.h"
#include "yimage/ImageIO.h"

#include "data/lightprobe/sh_random_image.inc"

namespace shreference_test {

using namespace lightprobe_test;

class SHReference : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    Exr.emplace("ImageIO", "Formats.list", "Image-file modules", "OpenEXR", "exrio");
    ASSERT_EQ(Exr->Load(), 0);
    ASSERT_NE(YpImageFormat_ByExtension(".exr"), nullptr);
  }
  static void TearDownTestSuite() { Exr.reset(); }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // The image written as an OpenEXR file and loaded from it into the probe
  // as the folder's file field does, its SH half computed.
  void LoadThroughFile(LightProbeInfo *lp, YpImage *image)
  {
    const std::string path = (Dir / "environment.exr").string();
    const int saved = YpImage_SaveToFile(image, nullptr, path.c_str(), nullptr, 0, nullptr);
    const int64_t W = image->Width, H = image->Height;
    _Y_Delete(&image->Header);
    ASSERT_EQ(saved, 0);
    ASSERT_EQ(_LoadIBL(path.c_str(), lp, nullptr, 1, LIGHTPROBE_COMPUTE_SH), 0);
    ASSERT_NE(lp->IBLImage, nullptr);
    EXPECT_EQ(lp->IBLImage->Width, W);
    EXPECT_EQ(lp->IBLImage->Height, H);
    // At the map size the environment itself is the SH input.
    EXPECT_EQ(lp->SH.SHImage, lp->IBLImage);
  }

  static inline std::optional<ListedModule> Exr;
  std::filesystem::path Dir = [] {
    char pattern[] = "/tmp/shreference.XXXXXX";
    return std::filesystem::path(mkdtemp(pattern));
  }();
};

// max(0, cos θ) about +z has, for l = 0..4, the coefficients
// A_l √((2l + 1) / 4π) at m = 0 with A_l = π, 2π/3, π/4, 0, −π/24, and 0 at
// every m ≠ 0.
TEST_F(SHReference, ClampedCosineMatchesItsPublishedCoefficients)
{
  const int W = 560, H = 280, L = 4;
  SmallGrid grid(W, H);
  Probe p;
  p->SH.Bands = L;
  YpImage *cosine = FloatImage(W, H, [&](int64_t r, int64_t, float *rgb) {
    rgb[0] = rgb[1] = rgb[2] = (float)fmax(0.0, cos(M_PI * ((double)r + 0.5) / H));
  });
  ASSERT_NO_FATAL_FAILURE(LoadThroughFile(p.lp, cosine));
  ASSERT_EQ(p->SH.NCoefficients, (L + 1) * (L + 1));

  const std::string path = (Dir / "probe.shrgb").string();
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  LP_WriteSHRGB(f, p->SH.CoefficientsR, p->SH.CoefficientsG, p->SH.CoefficientsB, p->SH.Bands);
  fclose(f);
  Probe read;
  ASSERT_EQ(_LoadIBL(path.c_str(), read.lp, nullptr, 1, 7), 0);
  ASSERT_EQ(read->SH.NCoefficients, (L + 1) * (L + 1));
  const float *values[3] = {read->SH.CoefficientsR, read->SH.CoefficientsG,
                            read->SH.CoefficientsB};

  const double A[L + 1] = {M_PI, 2 * M_PI / 3, M_PI / 4, 0, -M_PI / 24};
  const double c00 = A[0] * sqrt(1 / (4 * M_PI));
  for (int l = 0; l <= L; l++)
    for (int m = -l; m <= l; m++) {
      const double expected = m ? 0 : A[l] * sqrt((2 * l + 1) / (4 * M_PI));
      // 0.5% of the value, or of the first coefficient where the value is 0.
      const double tolerance = 0.005 * (expected ? fabs(expected) : c00);
      for (int ch = 0; ch < 3; ch++)
        EXPECT_NEAR(values[ch][l * l + l + m], expected, tolerance)
            << "l " << l << " m " << m << " channel " << ch;
    }
}

// Both routes, the SH map and the threaded sums, against SciPy.
TEST_F(SHReference, RandomImageMatchesScipyQuadrature)
{
  for (bool map : {true, false}) {
    SCOPED_TRACE(map ? "map" : "threads");
    SmallGrid grid(kRandomW, kRandomH, map);
    Probe p;
    p->SH.Bands = kRandomBands;
    YpImage *random = FloatImage(kRandomW, kRandomH, [](int64_t r, int64_t c, float *rgb) {
      for (int ch = 0; ch < 3; ch++)
        rgb[ch] = kRandomPixels[(r * kRandomW + c) * 3 + ch];
    });
    ASSERT_NO_FATAL_FAILURE(LoadThroughFile(p.lp, random));
    ASSERT_EQ(p->SH.NCoefficients, (kRandomBands + 1) * (kRandomBands + 1));
    const float *coefficients[3] = {p->SH.CoefficientsR, p->SH.CoefficientsG,
                                    p->SH.CoefficientsB};
    // Single-precision sums over the 2048 pixels.
    for (int ch = 0; ch < 3; ch++)
      for (int64_t k = 0; k < p->SH.NCoefficients; k++)
        EXPECT_NEAR(coefficients[ch][k], kRandomSH[ch][k], 2e-5 * (1 + fabs(kRandomSH[ch][k])))
            << "channel " << ch << " k " << k;
  }
}

} // namespace shreference_test
