// Spectra: RGB to spectrum through the basis tables and by interpolation,
// stored spectra sampled and turned back into RGB, and CIE sampling. The core
// library's spectra evaluate the scene library's spline curves, so they are
// tested here, with the real curves.
#include "y3d.h"

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/Spectrum.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <numeric>
#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace spectrum_test {

// Each test gets its own fixture with a zeroed colour. Tests change that one record step by step,
// so many checks depend on state left by the lines above them.
class Spectra : public testing::Test {
protected:
  // Runs after a failed ASSERT too, which leaves the test body early. No test frees the arrays
  // that Store allocates.
  void TearDown() override { YcColor_FreeContents(&color); }

  // A colour with the stored spectrum of the given (wavelength, value) pairs.
  void Store(std::initializer_list<std::pair<float, float>> pairs, int method)
  {
    // Comes first because the fields set below must replace what it writes. Store assigns new
    // arrays without freeing earlier ones, so a test calls it at most once.
    YcColor_InitRGB(&color, 0, 0, 0);
    color.SpectrumMethod = (uint8_t)method;
    color.NumOfValues = (int64_t)pairs.size();
    color.Wavelengths = (float *)malloc(sizeof(float) * pairs.size());
    color.Values = (float *)malloc(sizeof(float) * pairs.size());
    int i = 0;
    // The two arrays run in parallel and keep the order given; callers list their wavelengths
    // ascending.
    for (auto [w, v] : pairs) {
      color.Wavelengths[i] = w;
      color.Values[i++] = v;
    }
  }

  YcColor color{};
};

// The 0.0f start value makes accumulate add in float; an integer 0 would cut off the fraction at
// each step.
float Sum(const float *v, int n)
{
  return std::accumulate(v, v + n, 0.0f);
}


TEST_F(Spectra, CIETableShape)
{
  // An ASSERT, since the loop below reads 481 rows and must not run on a shorter table.
  ASSERT_EQ(Yc_CIE_count, 481);
  for (int i = 0; i < 481; i++) {
    // Fixes the index rule used elsewhere: the row is the wavelength minus 350, so 555 nm is row
    // 205.
    ASSERT_EQ(Yc_CIE[i][0], 350.0f + i);
    for (int k = 1; k < 4; k++)
      ASSERT_TRUE(isfinite(Yc_CIE[i][k]) && Yc_CIE[i][k] >= 0) << i;
  }
  for (int i = 0; i < 10; i++)  // 350 to 359 nm
    EXPECT_TRUE(Yc_CIE[i][1] == 0 && Yc_CIE[i][2] == 0 && Yc_CIE[i][3] == 0);
  EXPECT_EQ(Yc_CIE[10][1], 1.222e-07f);  // 360 nm
  EXPECT_EQ(Yc_CIE[205][1], 0.616053f);  // 555 nm
  EXPECT_EQ(Yc_CIE[207][2], 1.0f);       // y-bar peaks at 557 nm
  EXPECT_EQ(Yc_CIE[250][3], 0.0f);       // z-bar is zero from 560 nm
  EXPECT_EQ(Yc_CIE[480][2], 6.297e-07f); // 830 nm
  EXPECT_EQ(YcCIE_LR, 700.0f);
  EXPECT_EQ(YcCIE_LG, 546.1f);
  EXPECT_EQ(YcCIE_LB, 435.8f);
}

TEST_F(Spectra, StilesBurchTableShape)
{
  // Rows are 5 nm apart, 390 + 5 * 88 = 830 for the last. Only finiteness is asked of the values,
  // because this table has negative entries, such as the -0.0004 at 390 nm.
  for (int i = 0; i < 89; i++) {
    ASSERT_EQ(Yc_CMF[i][0], 390.0f + 5 * i);
    for (int k = 1; k < 4; k++)
      ASSERT_TRUE(isfinite(Yc_CMF[i][k])) << i;
  }
  EXPECT_EQ(Yc_CMF[0][1], 0.0015f);      // 390 nm
  EXPECT_EQ(Yc_CMF[0][2], -0.0004f);
  EXPECT_EQ(Yc_CMF[0][3], 0.0062f);
  EXPECT_EQ(Yc_CMF[42][1], 3.1673f);     // r-bar peaks at 600 nm
  EXPECT_EQ(Yc_CMF[88][3], 4.42e-11f);   // 830 nm
  // The CIE 1964 observer was made from these data by one linear transform
  // (then smoothed, within 0.07): the two tables agree through it.
  const float toXYZ[3][3] = {{0.341080f, 0.189145f, 0.387529f},
                             {0.139058f, 0.837460f, 0.073316f},
                             {0.0f, 0.039553f, 2.026200f}};
  for (int i = 0; i < 89; i++) {
    // The 5 nm rows pick every fifth row of the 1 nm table: 390 gives row 40 and 830 gives row
    // 480, the last one.
    const float *cie = Yc_CIE[(int)Yc_CMF[i][0] - 350];
    for (int k = 0; k < 3; k++) {
      // Row k of the matrix times the three matching values. At 390 nm, X is 0.34108 * 0.0015 -
      // 0.189145 * 0.0004 + 0.387529 * 0.0062, about 0.0028. The result belongs to column k + 1,
      // as column 0 holds the wavelength.
      float v = toXYZ[k][0] * Yc_CMF[i][1] + toXYZ[k][1] * Yc_CMF[i][2] + toXYZ[k][2] * Yc_CMF[i][3];
      EXPECT_NEAR(v, cie[k + 1], 0.07f) << Yc_CMF[i][0] << " nm, column " << k;
    }
  }
}

TEST_F(Spectra, BasisTablesColumnSums)
{
  const struct {
    // A pointer to rows of three floats lets tables of different lengths share one loop; the
    // length is lost that way, so rows carries it.
    const float (*table)[3];
    int rows;
    float r, g, b;
  } cases[] = {{Yc_CIE_Inv_380to720_16, 16, 2.678f, 4.700f, 3.330f},
               {Yc_CIE_Inv_380to720_32, 32, 5.273f, 9.408f, 6.503f},
               {Yc_CIE_Inv_380to720_64, 64, 10.51f, 18.82f, 12.94f}};
  // The sums roughly double with the row count, since each table covers the same range twice as
  // densely. A wrong entry anywhere shows up once it shifts its column by more than 0.01.
  for (const auto &c : cases) {
    float sum[3] = {};
    for (int i = 0; i < c.rows; i++)
      for (int k = 0; k < 3; k++)
        sum[k] += c.table[i][k];
    EXPECT_NEAR(sum[0], c.r, 0.01) << c.rows;
    EXPECT_NEAR(sum[1], c.g, 0.01) << c.rows;
    EXPECT_NEAR(sum[2], c.b, 0.01) << c.rows;
  }
  EXPECT_EQ(Yc_CIE_Inv_380to720_16[10][0], 0.97235f);
  EXPECT_EQ(Yc_CIE_Inv_380to720_64[63][2], 8.7633e-05f);
}

TEST_F(Spectra, RGBToSpectrumCIE)
{
  float samples[64];
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  // The smallest component becomes a flat base and only the rest goes through the table. For grey
  // the rest is zero, so each sample is exactly 0.5 * 2.
  ASSERT_EQ(YcRGBf32Color_ToSpectrumCIE(grey, 16, samples, 2), 16);
  for (int i = 0; i < 16; i++)
    EXPECT_EQ(samples[i], 1.0f) << i;  // a flat spectrum of the level times the gain

  const float orange[3] = {1, 0.2f, 0};
  // Three samples need no table: they are R, G and B times the gain, here 1, 0.2 and 0 times 0.5.
  ASSERT_EQ(YcRGBf32Color_ToSpectrumCIE(orange, 3, samples, 0.5f), 3);
  EXPECT_EQ(samples[0], 0.5f);
  EXPECT_EQ(samples[1], 0.1f);
  EXPECT_EQ(samples[2], 0.0f);

  // Negative table entries never give negative samples.
  const float red[3] = {1, 0, 0};
  ASSERT_EQ(YcRGBf32Color_ToSpectrumCIE(red, 16, samples, 1), 16);
  for (int i = 4; i <= 7; i++)
    EXPECT_EQ(samples[i], 0.0f) << i;
  // With green, blue and the flat base all zero, a red sample is the table's red entry itself.
  EXPECT_EQ(samples[10], 0.97235f);

  // The 64-sample table serves callers' arrays.
  const float mixed[3] = {0.25f, 0.75f, 0.5f};
  ASSERT_EQ(YcRGBf32Color_ToSpectrumCIE(mixed, 64, samples, 1), 64);
  // The smallest component, red. Taking it off leaves 0, 0.5 and 0.25 for the three columns, and
  // it is added back as the flat part before clamping at zero.
  const float m = 0.25f;
  EXPECT_EQ(samples[33], std::max(0.0f, Yc_CIE_Inv_380to720_64[33][0] * 0 +
                                            Yc_CIE_Inv_380to720_64[33][1] * (0.75f - m) +
                                            Yc_CIE_Inv_380to720_64[33][2] * (0.5f - m) + m));
}

TEST_F(Spectra, SampleCountWithoutTable)
{
  float samples[24];
  // A marker value that no conversion of this colour would give, so an untouched array can be
  // recognised.
  for (float &s : samples)
    s = -7;
  const float rgb[3] = {1, 1, 1};
  CaptureStdout();
  EXPECT_EQ(YcRGBf32Color_ToSpectrumCIE(rgb, 24, samples, 1), 0);
  std::string out = GetCapturedStdout();
  // rfind with position 0 matches only at the very start. The text stops before the source line
  // number, so edits to Spectrum.cpp don't break the check.
  EXPECT_EQ(out.rfind("YcRGBf32Color_ToSpectrumCIE() Spectrum.cpp:", 0), 0u) << out;
  EXPECT_NE(out.find(std::string(" ") + YCodeYellow + "NO DATABASE FOR 24 SPECTRAL SAMPLES" +
                     YCodeNormal + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(samples[0], -7.0f);

  YcColor_InitRGB(&color, 1, 1, 1);
  // An arbitrary count that must survive the refused conversion.
  color.NumOfValidSamples = 5;
  CaptureStdout();
  EXPECT_EQ(YcColor_RGBToSpectrumCIE(&color, 24, 1), 0);
  GetCapturedStdout();
  EXPECT_EQ(color.NumOfValidSamples, 5);
}

TEST_F(Spectra, RecordSamplesHoldAtMost32)
{
  // A colour record has 32 inline samples: a 64-sample request is refused
  // wherever the samples would be written.
  Store({{400, 0.1f}, {700, 0.9f}}, YCSPECTRUM_CIE);
  // Set after Store, which resets the components to zero. Together with the count and the first
  // sample this gives the record a state in which a stray write would show.
  color.R = 0.2f;
  color.G = 0.4f;
  color.NumOfValidSamples = 3;
  color.Samples[0] = 0.5f;
  float before[YC_MAX_SAMPLES];
  memcpy(before, color.Samples, sizeof before);
  CaptureStdout();
  // A 64-row table exists, so this refusal comes from the record's size and not from a missing
  // table. 33 is the first count past the limit. The sampling call returns no status, so only the
  // unchanged record shows that it refused.
  EXPECT_EQ(YcColor_RGBToSpectrumCIE(&color, 64, 1), 0);
  EXPECT_EQ(YcColor_RGBToSpectrumInterp(&color, 64, 1), 0);
  EXPECT_EQ(YcColor_RGBToSpectrum(&color, 33, 1), 0);
  YcColor_SampleSpectrum(&color, YCMODEL_SPECTRAL, 64, 400, 700);
  std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("64 spectral samples do not fit the colour's 32 samples"), std::string::npos)
      << out;
  EXPECT_EQ(memcmp(before, color.Samples, sizeof before), 0);
  EXPECT_EQ(color.NumOfValidSamples, 3);

  // 32 fit.
  EXPECT_EQ(YcColor_RGBToSpectrumCIE(&color, 32, 1), 32);
  EXPECT_EQ(color.NumOfValidSamples, 32);
}

TEST_F(Spectra, RGBToSpectrumInterpolation)
{
  // The Catmull-Rom curve through (0,B), (0,B), (0.5,G), (1,R), (1,R) at 16
  // evenly spaced x, computed once with numpy (tests/data/splines/reference.py).
  const float kSpectrum[16] = {0.2f, 0.223555385f, 0.245679956f, 0.268392691f, 0.292480426f,
                               0.318622594f, 0.347678274f, 0.381006158f, 0.421006175f,
                               0.467678289f, 0.518622606f, 0.572480433f, 0.628392695f,
                               0.685679961f, 0.743555387f, 0.8f};
  float samples[16];
  const float rgb[3] = {0.8f, 0.4f, 0.2f};
  ASSERT_EQ(YcRGBf32Color_ToSpectrumInterp(rgb, 16, samples, 1), 16);
  // Samples run from blue to red, the reverse of the RGB order: the first is B = 0.2 at x = 0 and
  // the last is R = 0.8 at x = 1.
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(samples[i], kSpectrum[i], 2e-5) << i;
  // This gain is a request, not a factor: the samples are scaled to add up to 1. The reference
  // values total about 7.115, so the first sample becomes 0.2 / 7.115, about 0.028.
  ASSERT_EQ(YcRGBf32Color_ToSpectrumInterp(rgb, 16, samples, YC_GAIN_NORMALISE), 16);
  EXPECT_NEAR(Sum(samples, 16), 1.0f, 1e-5);
  const float total = Sum(kSpectrum, 16);
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(samples[i], kSpectrum[i] / total, 2e-6) << i;

  // Two samples are the two ends: B and R times the gain (the curve's end
  // comes out of forward differencing, within single-precision drift).
  ASSERT_EQ(YcRGBf32Color_ToSpectrumInterp(rgb, 2, samples, 3), 2);
  EXPECT_FLOAT_EQ(samples[0], 0.6f);
  EXPECT_NEAR(samples[1], 2.4f, 3e-5);

  // Black has a total of zero, which normalising must not divide by. A NaN in any sample would
  // make the sum below differ from 0.
  const float black[3] = {0, 0, 0};
  ASSERT_EQ(YcRGBf32Color_ToSpectrumInterp(black, 8, samples, YC_GAIN_NORMALISE), 8);
  EXPECT_EQ(Sum(samples, 8), 0.0f);

  samples[0] = -1;
  // Counts of zero or less come back as they were passed and nothing is written, so a nonzero
  // result alone does not mean success.
  EXPECT_EQ(YcRGBf32Color_ToSpectrumInterp(rgb, 0, samples, 1), 0);
  EXPECT_EQ(YcRGBf32Color_ToSpectrumInterp(rgb, -3, samples, 1), -3);
  EXPECT_EQ(samples[0], -1.0f);
}

TEST_F(Spectra, RecordConversionsByMethod)
{
  YcColor_InitRGB(&color, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(YcColor_RGBToSpectrum(&color, 16, 1), 16);  // CIE
  EXPECT_EQ(color.NumOfValidSamples, 16);
  EXPECT_EQ(color.Samples[15], 0.5f);

  color.SpectrumMethod = YCSPECTRUM_INTERP;
  // Interpolation takes any positive count, such as 4, without a table. The last sample is R times
  // the gain, 0.5 * 2.
  EXPECT_EQ(YcColor_RGBToSpectrum(&color, 4, 2), 4);
  EXPECT_EQ(color.NumOfValidSamples, 4);
  EXPECT_FLOAT_EQ(color.Samples[3], 1.0f);

  // No conversion belongs to this method number, so the result is 0 and the valid count stays as
  // it was.
  color.SpectrumMethod = 9;
  color.NumOfValidSamples = 1;
  EXPECT_EQ(YcColor_RGBToSpectrum(&color, 16, 1), 0);
  EXPECT_EQ(color.NumOfValidSamples, 1);

  // Into a caller's array; the record's valid count is not touched.
  float samples[64];
  color.SpectrumMethod = YCSPECTRUM_CIE;
  // 64 samples are accepted here because they go to the caller's array; the limit of 32 concerns
  // only the record's inline samples.
  EXPECT_EQ(YcColor_RGBToSpectrumD(&color, 64, samples, 1), 64);
  EXPECT_EQ(samples[63], 0.5f);
  color.SpectrumMethod = YCSPECTRUM_INTERP;
  EXPECT_EQ(YcColor_RGBToSpectrumD(&color, 5, samples, 1), 5);
  color.SpectrumMethod = 0;
  EXPECT_EQ(YcColor_RGBToSpectrumD(&color, 5, samples, 1), 0);
  EXPECT_EQ(color.NumOfValidSamples, 1);
}

TEST_F(Spectra, ToSpectrum)
{
  float samples[16];
  YcColor_InitRGB(&color, 0.25f, 0.25f, 0.25f);
  EXPECT_EQ(YcColor_ToSpectrum(&color, 16, samples, 4), 16);
  EXPECT_EQ(samples[0], 1.0f);

  // A nonzero count marks the colour as already holding spectral samples, so its RGB values are no
  // longer the source and the call stops with a message.
  color.NumOfValidSamples = 3;
  CaptureStdout();
  EXPECT_EQ(YcColor_ToSpectrum(&color, 16, samples, 1), 0);
  std::string out = GetCapturedStdout();
  EXPECT_NE(out.find(std::string(YCodeYellow) + "IMPLEMENT ME - conversion from spectrum to spectrum" +
                     YCodeNormal + " NumOfValidSamples 3  PNSpectralSamples 16\n"),
            std::string::npos)
      << out;

  // Back to zero, so that the RGB route is taken and the method alone decides. This function
  // refuses interpolation although YcColor_RGBToSpectrumD accepts it.
  color.NumOfValidSamples = 0;
  color.SpectrumMethod = YCSPECTRUM_INTERP;
  samples[0] = -1;
  CaptureStdout();
  EXPECT_EQ(YcColor_ToSpectrum(&color, 16, samples, 1), 0);
  out = GetCapturedStdout();
  EXPECT_NE(out.find(std::string("  ") + YCodeYellow + "IMPLEMENT ME" + YCodeNormal + "\n"),
            std::string::npos);
  EXPECT_EQ(samples[0], -1.0f);
}

TEST_F(Spectra, SampleStoredSpectrum)
{
  Store({{400, 0.1f}, {700, 0.9f}}, YCSPECTRUM_CIE);
  YcColor_SampleSpectrum(&color, YCMODEL_SPECTRAL, 4, 400, 700);
  // Four samples over 400 to 700 fall on 400, 500, 600 and 700 nm, both ends included. Values
  // between stored pairs are linear: at 500 nm, 0.1 + 0.8 * 100 / 300 = 0.36667.
  EXPECT_NEAR(color.Samples[0], 0.1f, 1e-6);
  EXPECT_NEAR(color.Samples[1], 0.36667f, 1e-5);
  EXPECT_NEAR(color.Samples[2], 0.63333f, 1e-5);
  EXPECT_NEAR(color.Samples[3], 0.9f, 1e-5);
  EXPECT_EQ(color.NumOfValidSamples, 0);  // not changed

  YcColor_SampleSpectrum(&color, YCMODEL_SPECTRAL, 4, 300, 800);
  // 300 and 800 nm lie outside the stored range; the nearest end value is held and not
  // extrapolated.
  EXPECT_EQ(color.Samples[0], 0.1f);
  EXPECT_EQ(color.Samples[3], 0.9f);

  // RGB: three samples at the primaries' wavelengths.
  YcColor_SampleSpectrum(&color, YCMODEL_RGB, 3, 0, 0);
  // The range arguments 0 and 0 play no part here. Red at 700 nm meets the last pair, green at
  // 546.1 nm gives about 0.4896 and blue at 435.8 nm about 0.1955.
  EXPECT_NEAR(color.Samples[0], 0.9f, 1e-6);
  EXPECT_NEAR(color.Samples[1], 0.1f + 0.8f * (546.1f - 400) / 300, 1e-5);
  EXPECT_NEAR(color.Samples[2], 0.1f + 0.8f * (435.8f - 400) / 300, 1e-5);

  // This marker has to survive three calls that change nothing: RGB with four samples, an
  // unhandled model, and more samples than the record holds.
  color.Samples[0] = -1;
  CaptureStdout();
  YcColor_SampleSpectrum(&color, YCMODEL_RGB, 4, 0, 0);
  std::string out = GetCapturedStdout();
  EXPECT_NE(out.find(std::string("  ") + YCodeYellow +
                     "ColorModel is RGB, but PNSpectralSamples is not 3" + YCodeNormal + " 4\n"),
            std::string::npos)
      << out;
  YcColor_SampleSpectrum(&color, 6, 3, 0, 0);  // other models change nothing
  CaptureStdout();
  YcColor_SampleSpectrum(&color, YCMODEL_SPECTRAL, 40, 400, 700);
  GetCapturedStdout();
  EXPECT_EQ(color.Samples[0], -1.0f);

  // One sample is the lowest wavelength.
  YcColor_SampleSpectrum(&color, YCMODEL_SPECTRAL, 1, 700, 400);
  // A single sample is taken at the first wavelength argument: 700 nm gives 0.9, though the second
  // argument is smaller.
  EXPECT_EQ(color.Samples[0], 0.9f);
}

TEST_F(Spectra, StoredSpectrumToRGB)
{
  float rgb[3] = {-1, -1, -1};
  YcColor_InitRGB(&color, 0, 0, 0);
  // The colour has no stored pairs yet, which is reported with its own result code.
  EXPECT_EQ(YcColor_SpectrumToRGB(&color, rgb), YRES_NOTHING_TO_DO);

  Store({{400, 0}, {500, 1}, {600, 0.5f}, {700, 0.25f}}, YCSPECTRUM_INTERP);
  ASSERT_EQ(YcColor_SpectrumToRGB(&color, rgb), 0);
  // The three values are read at the primaries' wavelengths. Green lies 0.461 of the way from 1
  // down to 0.5, giving 0.7695; blue lies 0.358 of the way from 0 up to 1.
  EXPECT_EQ(rgb[0], 0.25f);
  EXPECT_NEAR(rgb[1], 1 - 0.5f * 0.461f, 1e-5);
  EXPECT_NEAR(rgb[2], 0.358f, 1e-5);

  color.SpectrumMethod = YCSPECTRUM_CIE;
  rgb[0] = -1;
  CaptureStdout();
  EXPECT_EQ(YcColor_SpectrumToRGB(&color, rgb), YRES_NOT_IMPLEMENTED);
  std::string out = GetCapturedStdout();
  EXPECT_NE(out.find(std::string(" CIE ") + YCodeYellow + "IMPLEMENT ME" + YCodeNormal + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(rgb[0], -1.0f);
}

TEST_F(Spectra, SampleCIE)
{
  float x[481], y[481], z[481];
  // One sample at the lowest wavelength, scaled by 3.
  ASSERT_EQ(Yc_SampleCIE(Yc_CIE[0], Yc_CIE_count, 1, x, y, z, 557, 600, nullptr, nullptr, nullptr),
            0);
  // The factor is 3 / N with N = 1. The sample sits at 557 nm, where y-bar is 1, so y is exactly
  // 3; 600 nm is not sampled.
  EXPECT_EQ(x[0], 0.651901f * 3);
  EXPECT_EQ(y[0], 3.0f);
  EXPECT_EQ(z[0], 0.000407f * 3);

  // Every row, scaled by 3 / N.
  ASSERT_EQ(Yc_SampleCIE(Yc_CIE[0], 481, 481, x, y, z, 350, 830, nullptr, nullptr, nullptr), 0);
  // Steps of 40 include both the first row and the last, 480.
  for (int i = 0; i < 481; i += 40) {
    EXPECT_NEAR(x[i], Yc_CIE[i][1] * 3.0f / 481, 1e-7) << i;
    EXPECT_NEAR(y[i], Yc_CIE[i][2] * 3.0f / 481, 1e-7) << i;
    EXPECT_NEAR(z[i], Yc_CIE[i][3] * 3.0f / 481, 1e-7) << i;
  }
  // Only the rows of the range are built into the curves: 560 to 600 nm.
  ASSERT_EQ(Yc_SampleCIE(Yc_CIE[0], 481, 3, x, y, z, 600, 560, nullptr, nullptr, nullptr), 0);
  // With three samples the factor 3 / N is 1, so the table's value appears unscaled.
  EXPECT_NEAR(y[0], 0.658341f, 1e-6);  // 600 nm first: the samples follow the arguments' order
  // Beyond the table the last row holds.
  ASSERT_EQ(Yc_SampleCIE(Yc_CIE[0], 481, 2, x, y, z, 820, 900, nullptr, nullptr, nullptr), 0);
  // 900 nm lies past the last row, 830 nm, whose value is used; two samples make the factor 1.5.
  EXPECT_NEAR(y[1], 6.297e-07f * 1.5f, 1e-12);
  EXPECT_EQ(Yc_SampleCIE(Yc_CIE[0], 481, 0, x, y, z, 400, 700, nullptr, nullptr, nullptr),
            YRES_INVALID_PARAMETERS);
}

TEST_F(Spectra, SampleCIEKeepsCallersCurves)
{
  Y3dSpline *curves[3];
  for (Y3dSpline *&c : curves)
    c = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  float x[4], y[4], z[4];
  ASSERT_EQ(Yc_SampleCIE(Yc_CIE[0], 481, 4, x, y, z, 400, 700, curves[0], curves[1], curves[2]), 0);
  // One vertex per nanometre from 400 to 700, both ends included, which makes 301 vertices and 300
  // segments.
  EXPECT_EQ(curves[1]->NumOfCVs, 301);
  EXPECT_EQ(curves[1]->Type, Y3DSPLINE_LINEAR);
  EXPECT_EQ(curves[1]->NumOfLinearSegments, 300);
  // Kept to compare the address later: a rebuilt curve would be expected to have another segment
  // array.
  const float *built = curves[1]->LinearSegments;

  // Curves that already hold vertices are used as they are, whatever the table.
  float other[2][4] = {{0, 5, 5, 5}, {1000, 5, 5, 5}};
  float x2[4], y2[4], z2[4];
  // If this flat table were used, each y would be 5 * 3 / 4 = 3.75; equal bytes show that the
  // curves built earlier were sampled.
  ASSERT_EQ(Yc_SampleCIE(other[0], 2, 4, x2, y2, z2, 400, 700, curves[0], curves[1], curves[2]), 0);
  EXPECT_EQ(memcmp(y, y2, sizeof y), 0);
  EXPECT_EQ(curves[1]->LinearSegments, built);  // not built again
  // Curves passed in stay the caller's, so the test deletes them after their last use.
  for (Y3dSpline *c : curves)
    _Y_Delete((YObject *)c);
}

} // namespace spectrum_test
