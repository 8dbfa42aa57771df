// SH encoding and reconstruction through the computation: both routes,
// the pixel layouts, the fish-eye optics, the map's life and the band limit.
#include "LightProbeTest.h"

#include <math.h>
#include <sys/stat.h>

#include "y3d/Matrix.h"
#include "ycore/Resource.h"
#include "ycore/SysInfo.h"

#include <algorithm>
#include <array>

#include <glm/glm.hpp>

#include "data/lightprobe/sh_quadrature.inc"

namespace shencode_test {

using namespace lightprobe_test;

// Coefficient 0 of a constant image: 4π K(0,0) times the value.
constexpr double kConstantC0 = 12.566370614359172 * 0.28209479177387814;

struct SHEncode : testing::TestWithParam<bool> {};

TEST_P(SHEncode, ConstantImage)
{
  SmallGrid grid(64, 32, GetParam());
  Probe p;
  SetInput(p.lp, ConstantImage(64, 32, 1, 0.5f, 2));
  p->SH.Bands = 2;
  _LightProbe_Compute(p.lp, nullptr, 64, 32, LIGHTPROBE_COMPUTE_SH);
  EXPECT_EQ(_SHMap != nullptr, GetParam());
  EXPECT_EQ(p->SH.NCoefficients, 9);
  EXPECT_NEAR(p->SH.CoefficientsR[0], kConstantC0, 2e-4);
  EXPECT_NEAR(p->SH.CoefficientsG[0], kConstantC0 * 0.5, 1e-4);
  EXPECT_NEAR(p->SH.CoefficientsB[0], kConstantC0 * 2, 4e-4);
  // Every order m other than 0 sums to nothing over the azimuth; the m = 0
  // terms keep the small error of 32 rows sampled at their centres.
  for (int k : {1, 3, 4, 5, 7, 8})
    EXPECT_NEAR(p->SH.CoefficientsR[k], 0, 1e-4) << k;
  EXPECT_NEAR(p->SH.CoefficientsR[2], 0, 1e-4);
  EXPECT_NEAR(p->SH.CoefficientsR[6], 0, 4e-3);
  EXPECT_EQ(p->SH.CoefficientsR[9], 0);
}

// The environment of data/lightprobe/sh_quadrature.py, in the unit
// direction (x, y, z): a lobe and a tilted sky gradient.
void Environment(double x, double y, double z, float rgb[3])
{
  const double n = sqrt(0.98), u = sqrt(1.05);
  const double lobe = exp(16.0 * ((0.3 * x - 0.5 * y + 0.8 * z) / n - 1.0));
  const double height = (1.0 + (0.2 * x + 0.1 * y + z) / u) / 2.0;
  const double sky = 0.3 + 0.5 * height * height * height;
  rgb[0] = (float)(2.0 * lobe + sky);
  rgb[1] = (float)(lobe + 0.8 * sky);
  rgb[2] = (float)(0.5 * lobe + 1.2 * sky);
}

// A W x H lat-long image of the environment turned by the rotation r (what
// is seen in direction d is seen in r·d), each pixel holding the value at
// its centre: θ from +z, φ from +x towards +y.
YpImage *EnvironmentImage(int64_t W, int64_t H, const glm::dmat3 &r = glm::dmat3(1))
{
  return FloatImage(W, H, [&](int64_t row, int64_t c, float *p) {
    const double theta = M_PI * ((double)row + 0.5) / (double)H;
    const double phi = 2 * M_PI * ((double)c + 0.5) / (double)W;
    const glm::dvec3 d(sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta));
    const glm::dvec3 v = glm::transpose(r) * d;
    Environment(v.x, v.y, v.z, p);
  });
}

// The coefficients of bands 0..9 of an image at the default 560 x 280 grid.
std::array<std::vector<double>, 3> Encode(YpImage *image, bool map,
                                          const Y3dMatrix rotation = nullptr,
                                          YClass *optics = &Y3dOpticsSpherical_class,
                                          int64_t threads = 0)
{
  SmallGrid grid(560, 280, map);
  Probe p;
  p->ThreadSet.Set.NumOfThreads = threads;
  SetInput(p.lp, image);
  p->IBLOptics = optics;
  p->SH.Bands = 9;
  _LightProbe_Compute(p.lp, nullptr, 560, 280, LIGHTPROBE_COMPUTE_SH);
  if (rotation) {
    EXPECT_EQ(_SH_Rotate(p.lp, rotation), 0);
  }
  std::array<std::vector<double>, 3> out;
  const float *c[3] = {p->SH.CoefficientsR, p->SH.CoefficientsG, p->SH.CoefficientsB};
  for (int ch = 0; ch < 3; ch++)
    out[ch].assign(c[ch], c[ch] + 100);
  return out;
}

// The error of band l of a channel relative to the band's size.
double BandError(const std::vector<double> &got, const double *expected, int l)
{
  double error = 0, size = 0;
  for (int k = l * l; k < (l + 1) * (l + 1); k++) {
    error += (got[k] - expected[k]) * (got[k] - expected[k]);
    size += expected[k] * expected[k];
  }
  return sqrt(error / size);
}

TEST_P(SHEncode, BandsMatchANumPyQuadrature)
{
  const auto got = Encode(EnvironmentImage(560, 280), GetParam());
  for (int ch = 0; ch < 3; ch++)
    for (int l = 0; l <= 9; l++) {
      const double error = BandError(got[ch], kQuadratureSH[ch], l);
      EXPECT_LT(error, 3e-3) << "channel " << ch << " band " << l;
      if (getenv("YLV_SH_PRINT"))
        printf("channel %d band %d: %.5f\n", ch, l, error);
    }
}

// The threaded encoding gives the same bits on one thread, two and one per
// processor, and each of them matches the quadrature.
TEST(SHEncodeThreads, TheCoefficientsDoNotDependOnTheNumberOfThreads)
{
  int64_t cpus = 1;
  Y_GetCPUInfo(nullptr, nullptr, &cpus);
  std::array<std::vector<double>, 3> first;
  for (int64_t threads : {int64_t{1}, int64_t{2}, std::max<int64_t>(cpus, 3)}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const auto got = Encode(EnvironmentImage(560, 280), false, nullptr,
                            &Y3dOpticsSpherical_class, threads);
    if (first[0].empty())
      first = got;
    for (int ch = 0; ch < 3; ch++) {
      EXPECT_EQ(got[ch], first[ch]) << "channel " << ch;
      for (int l = 0; l <= 9; l++)
        EXPECT_LT(BandError(got[ch], kQuadratureSH[ch], l), 3e-3)
            << "channel " << ch << " band " << l;
    }
  }
}

// Turning a probe's coefficients gives those of the turned environment, about
// every axis: the probe's basis and the band matrices agree on the signs.
TEST(SHRotate, TurnedCoefficientsEncodeTheTurnedEnvironment)
{
  const struct {
    const char *name;
    std::vector<std::pair<char, float>> turns;
  } cases[] = {{"x", {{'x', 90}}},
               {"y", {{'y', 90}}},
               {"z", {{'z', 50}}},
               {"general", {{'x', 30}, {'y', -65}, {'z', 140}}}};
  for (const auto &t : cases) {
    Y3dMatrix m;
    Y3dMatrix_LoadIdentity(m);
    for (auto [axis, degrees] : t.turns)
      Y3dMatrix_RotateDeg(m, axis, degrees);
    glm::dmat3 r;
    for (int col = 0; col < 3; col++)
      for (int row = 0; row < 3; row++)
        r[col][row] = m[4 * col + row];
    const auto turned = Encode(EnvironmentImage(560, 280, r), false);
    const auto rotated = Encode(EnvironmentImage(560, 280), false, m);
    for (int ch = 0; ch < 3; ch++)
      for (int l = 0; l <= 9; l++)
        EXPECT_LT(BandError(rotated[ch], turned[ch].data(), l), 6e-3)
            << t.name << " channel " << ch << " band " << l;
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, SHEncode, testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Map" : "Threaded"; });

// An image that varies in both angles, in some layout.
YpImage *Pattern(int64_t W, int64_t H)
{
  return FloatImage(W, H, [](int64_t r, int64_t c, float *p) {
    p[0] = (float)((r * 7 + c * 3) % 256) / 255.999f;
    p[1] = (float)((r * 11 + c) % 256) / 255.999f;
    p[2] = (float)((c * 5) % 256) / 255.999f;
  });
}

TEST(SHEncodeRoutes, MapAndThreadsAgreeAndEightBitMatchesFloat)
{
  const int64_t W = 48, H = 24;
  float mapped[3][16], threaded[3][16], bytes[3][16];
  auto encode = [&](YpImage *image, bool map, float out[3][16]) {
    SmallGrid grid((int32_t)W, (int32_t)H, map);
    Probe p;
    SetInput(p.lp, image);
    p->SH.Bands = 3;
    _LightProbe_Compute(p.lp, nullptr, W, H, LIGHTPROBE_COMPUTE_SH);
    for (int k = 0; k < 16; k++) {
      out[0][k] = p->SH.CoefficientsR[k];
      out[1][k] = p->SH.CoefficientsG[k];
      out[2][k] = p->SH.CoefficientsB[k];
    }
  };
  encode(Pattern(W, H), true, mapped);
  encode(Pattern(W, H), false, threaded);
  // The same pixels as 8-bit RGBA: value v/255.999 stored as v.
  YpImage *rgba = YpImage_New(W, H, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  for (int64_t r = 0; r < H; r++)
    for (int64_t c = 0; c < W; c++) {
      uint8_t *q = rgba->PixelBuffers[0]->Data + (r * W + c) * 4;
      q[0] = (uint8_t)((r * 7 + c * 3) % 256);
      q[1] = (uint8_t)((r * 11 + c) % 256);
      q[2] = (uint8_t)((c * 5) % 256);
      q[3] = 255;
    }
  rgba->Header.RefCnt++;
  encode(rgba, true, bytes);
  for (int ch = 0; ch < 3; ch++)
    for (int k = 0; k < 16; k++) {
      EXPECT_NEAR(mapped[ch][k], threaded[ch][k], 1e-4) << ch << " " << k;
      EXPECT_NEAR(mapped[ch][k], bytes[ch][k], 1e-4) << ch << " " << k;
    }
}

TEST(SHMap, RebuiltOnlyWhenBandsGrowAndBandsAreClamped)
{
  SmallGrid grid(32, 16);
  Probe p;
  SetInput(p.lp, ConstantImage(32, 16, 1, 1, 1));
  p->SH.Bands = 4;
  _LightProbe_Compute(p.lp, nullptr, 32, 16, 0);
  ASSERT_NE(_SHMap, nullptr);
  EXPECT_EQ(_SHMap_NBands, 4);
  EXPECT_EQ(_SHMap_Size[0], 32);
  EXPECT_EQ(_SHMap_Size[1], 16);
  const float *first = _SHMap;
  p->SH.Bands = 2;
  _LightProbe_Compute(p.lp, nullptr, 32, 16, LIGHTPROBE_COMPUTE_SH);
  EXPECT_EQ(_SHMap, first);
  EXPECT_EQ(_SHMap_NBands, 4);
  // Band 0 of map entry (r, c) at stride 25.
  EXPECT_FLOAT_EQ(_SHMap[(3 * 32 + 5) * 25], (float)_K(0, 0));
  EXPECT_NEAR(p->SH.CoefficientsR[0], kConstantC0, 3e-4);

  // A band count from a scene file beyond the table is clamped.
  p->SH.Bands = 1000;
  _LightProbe_Compute(p.lp, nullptr, 32, 16, LIGHTPROBE_COMPUTE_SH);
  EXPECT_EQ(p->SH.Bands, 85);
  EXPECT_EQ(p->SH.NCoefficients, 7396);
  EXPECT_EQ(_SHMap_NBands, 85);
  EXPECT_NEAR(p->SH.CoefficientsR[0], kConstantC0, 3e-4);
  p->SH.Bands = -3;
  _LightProbe_Compute(p.lp, nullptr, 32, 16, LIGHTPROBE_COMPUTE_SH);
  EXPECT_EQ(p->SH.Bands, 0);
  EXPECT_EQ(p->SH.NCoefficients, 1);
}

TEST(SHReconstruct, WritesNoFileBesideTheImage)
{
  struct stat before, after;
  const bool existed = stat("/tmp/SHRecon00.exr", &before) == 0;
  SmallGrid grid(32, 16);
  Probe p;
  _LightProbe_Compute(p.lp, nullptr, 32, 16, 0);
  const bool exists = stat("/tmp/SHRecon00.exr", &after) == 0;
  EXPECT_EQ(exists, existed);
  if (exists && existed) {
    EXPECT_EQ(after.st_mtime, before.st_mtime);
  }
}

TEST(SHFishEye, EncodesRowsAndReconstructsWithSwappedAxes)
{
  SmallGrid grid(32, 16);
  Hooks hooks;
  Probe p;
  SetInput(p.lp, ConstantImage(32, 16, 1, 1, 1));
  p->IBLOptics = &Y3dOpticsTopDownFisheye_class;
  p->SH.Bands = 1;
  _LightProbe_Compute(p.lp, nullptr, 32, 16, LIGHTPROBE_COMPUTE_SH);
  // An RGB picture is encoded as a lat-long one: coefficient 0 is 4π K00,
  // and rows sampled at their centres leave nothing in l 1, m 0.
  EXPECT_NEAR(p->SH.CoefficientsR[0], kConstantC0, 2e-4);
  EXPECT_NEAR(p->SH.CoefficientsR[2], 0, 1e-5);
  // Reconstruction: the column gives the polar angle.
  const float *rgb = RGB(p->SH.SHReconImage);
  const float c0 = p->SH.CoefficientsR[0], c2 = p->SH.CoefficientsR[2];
  for (int c : {0, 9, 31}) {
    const double x = cos(c * (3.141592653 / 32));
    const double expected = c0 * _K(0, 0) + c2 * _K(1, 0) * x;
    EXPECT_NEAR(rgb[(7 * 32 + c) * 3], expected, 1e-4) << c;
    EXPECT_NEAR(rgb[(0 * 32 + c) * 3], rgb[(7 * 32 + c) * 3], 1e-4) << c;
  }
  // Progress every 16 rows with the Stop button, then hidden.
  ASSERT_FALSE(hooks.Fractions.empty());
  EXPECT_TRUE(hooks.Stoppable[0]);
  EXPECT_EQ(hooks.Fractions.back(), -1.0f);
  // The lobes of a fish-eye picture are not rendered.
  EXPECT_EQ(RGB(p->SG.SGReconImage)[0], 0);
}

// Row r of an RGB fish-eye picture is the lat-long row at polar angle
// π (r + 0.5) / H: it encodes to the environment's projection band by band.
TEST(SHFishEye, BandsMatchANumPyQuadrature)
{
  const auto got = Encode(EnvironmentImage(560, 280), false, nullptr,
                          &Y3dOpticsTopDownFisheye_class);
  for (int ch = 0; ch < 3; ch++)
    for (int l = 0; l <= 9; l++)
      EXPECT_LT(BandError(got[ch], kQuadratureSH[ch], l), 3e-3)
          << "channel " << ch << " band " << l;
}

// An RGBA picture keeps the tilted rows: cos θ = cos(π r / H - π/2), which
// also weighs the row, and the scale 10 / (W · H).
TEST(SHFishEye, RGBAPicturesKeepTheTiltedRows)
{
  SmallGrid grid(32, 16);
  Probe p;
  YpImage *image = YpImage_New(32, 16, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 1);
  image->Header.RefCnt++;
  float *pixels = (float *)image->PixelBuffers[0]->Data;
  std::fill(pixels, pixels + 32 * 16 * 4, 1.0f);
  SetInput(p.lp, image);
  p->IBLOptics = &Y3dOpticsTopDownFisheye_class;
  p->SH.Bands = 1;
  _LightProbe_Compute(p.lp, nullptr, 32, 16, LIGHTPROBE_COMPUTE_SH);
  double c0 = 0, c2 = 0;
  for (int r = 0; r < 16; r++) {
    const double x = cos(r * (3.141592653 / 16) - 1.5707963265);
    c0 += _K(0, 0) * x;
    c2 += _K(1, 0) * x * x;
  }
  EXPECT_NEAR(p->SH.CoefficientsR[0], 10 * c0 / 16, 1e-4);
  EXPECT_NEAR(p->SH.CoefficientsR[2], 10 * c2 / 16, 1e-4);
}

TEST(SHOptics, OtherOpticsEncodeNothing)
{
  SmallGrid grid(32, 16);
  Probe p;
  SetInput(p.lp, ConstantImage(32, 16, 1, 1, 1));
  p->IBLOptics = &Y3dOpticsPerspective_class;
  std::string printed = Printed(
      [&] { _LightProbe_Compute(p.lp, nullptr, 32, 16, LIGHTPROBE_COMPUTE_SH); });
  EXPECT_NE(printed.find("IMPLEMENT ME"), std::string::npos);
  EXPECT_NE(printed.find("Perspective"), std::string::npos);
  EXPECT_EQ(p->SH.CoefficientsR[0], 0);
  EXPECT_EQ(RGB(p->SH.SHReconImage)[0], 0);
}

} // namespace shencode_test
