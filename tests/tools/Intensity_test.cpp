// ulum's channel functions and its LANDSAT 7 metadata reader and radiometric
// correction, on values and small metadata files made here.
#include "IntensityTool.h"
#include "core/TempDir.h"

#include <gtest/gtest.h>
#include <math.h>

#include <string>

namespace intensity_test {

IntensityTool Settings(float gain, float bias, float gamma, float gain2 = 1, float bias2 = 0, float gamma2 = 1)
{
  IntensityTool t;
  IntensityTool_Prepare(&t);
  YpToneMapper_FreeContents(&t.ToneMapper);
  t.Gain = gain, t.Bias = bias, t.Gamma = gamma, t.Gain2 = gain2, t.Bias2 = bias2, t.Gamma2 = gamma2;
  return t;
}

class Landsat7 : public TempDirTest {
protected:
  // Reads the metadata of the image path (in the test's directory).
  int Read(const std::string &image, float *meta)
  {
    std::fill(meta, meta + LANDSAT7_FIELDS, 0.0f);
    meta[LANDSAT7_ELEVATION] = 90;
    return LANDSAT7_ReadMetaFile(Path(image).c_str(), meta, 0);
  }
  static float Band(const float *meta, int band, int field) { return meta[LANDSAT7_BANDS + 4 * (band - 1) + field]; }
};

} // namespace intensity_test

using namespace intensity_test;

TEST(UlumCurves, GainBiasGammaInTwoStages)
{
  const struct {
    IntensityTool tool;
    float x, expected;
  } cases[] = {
      {Settings(1, 0, 2.2f), 0.25f, (float)pow(0.25, 1 / 2.2)},
      {Settings(2, 0.1f, 1), 0.2f, 0.5f},
      {Settings(1, -0.5f, 2), 0.25f, -0.5f},                         // the sign is kept
      {Settings(1, 0, 1, 0.5f, 0.25f, 0.5f), 0.5f, 0.25f},           // (0.5 x 0.5 + 0.25)^2
      {Settings(-1, 0, 1), 0.0f, 1.0f},                              // inverting
      {Settings(-1, 0, 1), 1.0f, 0.0f},
      {Settings(-2, 0.5f, 1, 9, 9, 9), 0.75f, 1.0f},                 // no second stage
      {Settings(NAN, 0, 1), 0.25f, NAN},
  };
  for (const auto &c : cases) {
    IntensityTool t = c.tool;
    const float out = _ConvertComponent(0, &t, c.x);
    if (isnan(c.expected))
      EXPECT_TRUE(isnan(out));
    else
      EXPECT_NEAR(out, c.expected, 1e-6) << t.Gain << " " << t.Bias << " " << c.x;
  }
}

TEST(UlumCurves, AdaptiveAutomaticAndSRGB)
{
  IntensityTool t = Settings(3, 0, 1);
  EXPECT_NEAR(_ConvertComponentAdaptive(1, &t, 1), 1 - exp(-3.0), 1e-6);
  t.Gamma = 2;
  EXPECT_NEAR(_ConvertComponentAdaptive(1, &t, 1), sqrt(1 - exp(-3.0)), 1e-6);
  t.Gain = -1;   // the inverting curve of the plain conversion
  EXPECT_NEAR(_ConvertComponentAdaptive(1, &t, 0.25f), sqrt(0.75), 1e-6);

  t.AutoGain = 2;
  EXPECT_EQ(_ConvertComponentAutoGain(0, &t, 0.25f), 0.5f);
  EXPECT_EQ(_ConvertComponentAutoGain(0, &t, -0.25f), 0.0f);
  t.AutoGain = -2;
  EXPECT_EQ(_ConvertComponentAutoGain(0, &t, 0.25f), 1.5f);

  t = Settings(1, 0, 1);
  EXPECT_NEAR(_ConvertComponent_From_sRGB(0, &t, 10 / 255.0f), 10 / 255.0 / 12.92, 1e-7);
  EXPECT_NEAR(_ConvertComponent_From_sRGB(0, &t, 0.5f), pow((0.5 + 0.055) / 1.055, 2.4), 1e-6);
  EXPECT_NEAR(_ConvertComponent_To_sRGB(0, &t, 0.003f), 12.92 * 0.003, 1e-7);
  EXPECT_NEAR(_ConvertComponent_To_sRGB(0, &t, 0.5f), 1.055 * pow(0.5, 1 / 2.4) - 0.055, 1e-6);
  t.Gain = 0.5f;
  EXPECT_NEAR(_ConvertComponent_To_sRGB(0, &t, 0.004f), 12.92 * 0.002, 1e-7);
  t.Gain = -3;   // ignored
  EXPECT_NEAR(_ConvertComponent_To_sRGB(0, &t, 0.5f), 1.055 * pow(0.5, 1 / 2.4) - 0.055, 1e-6);

  t.BandOffsets[2] = 0.1f, t.BandGains[2] = 2;
  EXPECT_FLOAT_EQ(_ConvertComponentL7(2, &t, 0.4f), 1.0f);
}

TEST_F(Landsat7, FindsTheMetadataBesideTheImage)
{
  float meta[LANDSAT7_FIELDS];
  // Nothing there: the last name tried is reported.
  EXPECT_EQ(Read("L71043033_03320010830_B10.TIF", meta), 0);
  // base + ".met" (digits stripped), then the 22-character MTL name, then the
  // scene name with the 11th character "x".
  const struct {
    const char *file;
    float elevation;
  } candidates[] = {{"L71043033_03320010830_B.met", 10}, {"L71043033_03320010830_MTL.L1G", 20},
                    {"L71043033_x332001083.met", 30}};
  for (const auto &c : candidates) {
    Write(c.file, "SUN_ELEVATION = " + std::to_string(c.elevation) + "\n");
    ASSERT_EQ(Read("L71043033_03320010830_B10.TIF", meta), 1) << c.file;
    EXPECT_EQ(meta[LANDSAT7_ELEVATION], c.elevation) << c.file;
  }
  // Cut to 19 characters when the 20th is "_".
  Write("ABCDEFGHIJx234567_9.met", "SUN_ELEVATION = 40\n");
  ASSERT_EQ(Read("ABCDEFGHIJK234567_9_B1.tif", meta), 1);
  EXPECT_EQ(meta[LANDSAT7_ELEVATION], 40);
  // A short base: only base + ".met".
  Write("scene.met", "SUN_ELEVATION = 50\n");
  ASSERT_EQ(Read("scene.png", meta), 1);
  EXPECT_EQ(meta[LANDSAT7_ELEVATION], 50);
  // A base too long for the name buffer is refused, not cut.
  EXPECT_EQ(Read(std::string(1100, 'a') + ".tif", meta), 0);
}

TEST_F(Landsat7, ScansKeysAndValues)
{
  Write("s.met", "GROUP = PRODUCT_METADATA\n"
                 "    SUN_AZIMUTH=131.5\n"
                 "  SUN_ELEVATION    =\t45.3\r\n"
                 "LMIN_BAND1 = -6.2\n"
                 "LMAX_BAND1 = 191.6\n"
                 "MAX_DETECTED_RADIANCE_LEVEL_BAND1 = 200.5\n"   // the later one wins
                 "QCALMIN_BAND2\n"
                 "  = 2\n"                                         // value on the next line
                 "QCALMAX_BAND2 = high\n"                          // unreadable: default kept
                 "MIN_PIXEL_VALUE_BAND8 = 3\n"
                 "UNKNOWN_BAND1 = 7\n"
                 "LMAX_BAND8 = " + std::string(400, '9') + "\n" +  // cut to 255 characters
                 "LMIN_BAND8 = 4");                                 // unterminated: dropped
  float meta[LANDSAT7_FIELDS];
  ASSERT_EQ(Read("s.tif", meta), 1);
  EXPECT_FLOAT_EQ(meta[LANDSAT7_AZIMUTH], 131.5f);
  EXPECT_FLOAT_EQ(meta[LANDSAT7_ELEVATION], 45.3f);   // carriage return ends in the token
  EXPECT_FLOAT_EQ(Band(meta, 1, 0), -6.2f);
  EXPECT_FLOAT_EQ(Band(meta, 1, 1), 200.5f);
  EXPECT_FLOAT_EQ(Band(meta, 2, 2), 2);
  EXPECT_FLOAT_EQ(Band(meta, 2, 3), 255);
  EXPECT_FLOAT_EQ(Band(meta, 8, 2), 3);
  EXPECT_TRUE(isinf(Band(meta, 8, 1)));
  EXPECT_FLOAT_EQ(Band(meta, 8, 0), 0);
  EXPECT_FLOAT_EQ(Band(meta, 5, 1), 300);
}

TEST(Landsat7Correction, OffsetsAndGains)
{
  float meta[LANDSAT7_FIELDS] = {};
  for (int band = 0; band < 8; band++) {
    float *f = meta + LANDSAT7_BANDS + 4 * band;
    f[0] = 0, f[1] = 300, f[2] = 1, f[3] = 255;
  }
  float *band1 = meta + LANDSAT7_BANDS;
  band1[0] = -6.2f, band1[1] = 191.6f, band1[2] = 1, band1[3] = 255;
  float *band2 = meta + LANDSAT7_BANDS + 4;
  band2[2] = band2[3] = 7;   // an empty pixel range
  float *band3 = meta + LANDSAT7_BANDS + 8;
  band3[0] = band3[1] = 5;   // an empty radiance range
  float offsets[8], gains[8];
  LANDSAT7_RadiometricCorrection(meta, offsets, gains, 0, 300);
  EXPECT_FLOAT_EQ(offsets[0], -6.2f * 254 / 197.8f / 255);
  EXPECT_FLOAT_EQ(gains[0], 255.0f / 254 * 197.8f / 300);
  for (int band : {1, 2, 3, 7}) {
    EXPECT_EQ(offsets[band], 0) << band;
    EXPECT_FLOAT_EQ(gains[band], 255.0f / 254) << band;
  }
  // With x = DN / 255: (DN (LMAX - LMIN) / (QCALMAX - QCALMIN) + LMIN) / 300.
  IntensityTool t = Settings(1, 0, 1);
  t.BandOffsets[0] = offsets[0], t.BandGains[0] = gains[0];
  EXPECT_NEAR(_ConvertComponentL7(0, &t, 100 / 255.0f), (100 * 197.8 / 254 - 6.2) / 300, 1e-6);
}
