// Spectral-to-RGB conversion: the colour-matching weights of spectral
// buffers, whole-image conversion and the tone mapper on spectral images.
#include "ycamera/Spectral.h"
#include "ycore/Color.h"
#include "ycore/Spectrum.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "yimage/ToneMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace spectral_test {

using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

enum { F32 = 11, U16 = 5 };

struct Image {
  YpImage *image;
  Image(int64_t w, int64_t h) : image(YpImage_New(w, h, 0, 0, 0, 0)) {}
  ~Image() { _Y_Delete(&image->Header); }
  YpPixelBuffer *Add(int32_t type, int32_t channels, int32_t component = F32)
  {
    YpPixelBuffer *b = nullptr;
    EXPECT_EQ(YpImage_PixelBufferAdd(image, type, channels, component, YpCREATE_ALLOCATE | 1, &b), 0);
    return b;
  }
  void Fill(YpPixelBuffer *b, const std::vector<float> &values)
  {
    std::copy(values.begin(), values.end(), (float *)b->Data);
  }
};

// The CIE table's row at a whole wavelength.
const float *Cie(int nm) { return Yc_CIE[nm - 350]; }

TEST(SpectralWeights, CieCurvesTimesThreeOverTheBandCount)
{
  Image img(1, 1);
  YpPixelBuffer *b = img.Add(YpPIXEL_SPECTRAL, 35);
  ASSERT_EQ(YpPixelBuffer_SpectrumToRGBConversionInit(b), 0);
  ASSERT_EQ(b->NumOfWeights, 35);
  // Band i at 380 + 10 i nm lies on a table row.
  for (int i : {0, 17, 34}) {
    const float *row = Cie(380 + 10 * i);
    EXPECT_NEAR(b->WeightsX[i], row[1] * 3 / 35, 1e-6) << i;
    EXPECT_NEAR(b->WeightsY[i], row[2] * 3 / 35, 1e-6) << i;
    EXPECT_NEAR(b->WeightsZ[i], row[3] * 3 / 35, 1e-6) << i;
  }
  // A flat spectrum of 1 gives X, Y and Z near 1.
  float sums[3] = {};
  for (int i = 0; i < 35; i++) {
    sums[0] += b->WeightsX[i];
    sums[1] += b->WeightsY[i];
    sums[2] += b->WeightsZ[i];
  }
  for (float s : sums)
    EXPECT_NEAR(s, 1.0f, 0.1f);

  Image gray(1, 1);
  EXPECT_EQ(YpPixelBuffer_SpectrumToRGBConversionInit(gray.Add(YpPIXEL_GRAY, 1)), -13);
}

TEST(SpectralWeights, KeptUntilTheBandCountChanges)
{
  Image img(1, 1);
  YpPixelBuffer *b = img.Add(YpPIXEL_SPECTRALA, 4);
  ASSERT_EQ(YpPixelBuffer_SpectrumToRGBConversionInit(b), 0);
  EXPECT_EQ(b->NumOfWeights, 3);
  const float first = b->WeightsY[1];
  // A new wavelength range keeps the tables.
  b->LambdaMin = 500;
  ASSERT_EQ(YpPixelBuffer_SpectrumToRGBConversionInit(b), 0);
  EXPECT_EQ(b->WeightsY[1], first);
  // A missing table rebuilds all three, over the new range.
  free(b->WeightsZ);
  b->WeightsZ = nullptr;
  ASSERT_EQ(YpPixelBuffer_SpectrumToRGBConversionInit(b), 0);
  EXPECT_NEAR(b->WeightsY[1], Cie(610)[2], 1e-6);
  // Another band count: tables of the new length.
  b->Format.Channels = 2;
  b->LambdaMin = 380;
  ASSERT_EQ(YpPixelBuffer_SpectrumToRGBConversionInit(b), 0);
  EXPECT_EQ(b->NumOfWeights, 1);
  // One band lies at the lowest wavelength.
  EXPECT_NEAR(b->WeightsX[0], Cie(380)[1] * 3, 1e-6);
}

TEST(SpectralToRGB, ConvertsThroughTheInverseMatrix)
{
  float toXYZ[16], m[16];
  Yc_RGBtoXYZInit(2, toXYZ);
  Yc_Matrix3x3Invert_f32(toXYZ, m);

  Image src(2, 1), dst(1, 1);
  YpPixelBuffer *b = src.Add(YpPIXEL_SPECTRALA, 4);
  src.Fill(b, {1, 2, 3, 0.5f, 0, 0, 7, 0.25f});
  ASSERT_EQ(YpImage_SpectralToRGB(src.image, dst.image), 0);
  EXPECT_EQ(dst.image->Width, 2);
  int error = 0;
  YpPixelBuffer *out = YpImage_PixelBufferByFormat(dst.image, YpPIXEL_RGBA, 4, F32, 0, &error);
  ASSERT_TRUE(out);
  const float *q = (const float *)out->Data;
  for (int px = 0; px < 2; px++) {
    const float *p = (const float *)b->Data + 4 * px;
    float xyz[3] = {};
    for (int k = 0; k < 3; k++) {
      xyz[0] += p[k] * b->WeightsX[k];
      xyz[1] += p[k] * b->WeightsY[k];
      xyz[2] += p[k] * b->WeightsZ[k];
    }
    for (int c = 0; c < 3; c++) {
      const float v = xyz[0] * m[c] + xyz[1] * m[4 + c] + xyz[2] * m[8 + c];
      EXPECT_NEAR(q[4 * px + c], std::max(v, 0.0f), 1e-5) << px << c;
    }
    EXPECT_EQ(q[4 * px + 3], p[3]);
  }
  // A single blue band gives a negative component, raised to 0.
  EXPECT_EQ(std::min({q[4], q[5], q[6]}), 0.0f);
}

TEST(SpectralToRGB, BuffersItTakes)
{
  // SPECTRAL is taken before SPECTRALA, into RGB.
  {
    Image src(1, 1), dst(1, 1);
    src.Fill(src.Add(YpPIXEL_SPECTRALA, 3), {1, 1, 1});
    src.Fill(src.Add(YpPIXEL_SPECTRAL, 8), {1, 1, 1, 1, 1, 1, 1, 1});
    ASSERT_EQ(YpImage_SpectralToRGB(src.image, dst.image), 0);
    int e = 0;
    EXPECT_TRUE(YpImage_PixelBufferByFormat(dst.image, YpPIXEL_RGB, 3, F32, 0, &e));
    EXPECT_FALSE(YpImage_PixelBufferByFormat(dst.image, YpPIXEL_RGBA, 4, F32, 0, &e));
  }
  // Without a float spectral buffer nothing is converted.
  {
    Image src(1, 1), dst(1, 1);
    src.Add(YpPIXEL_GRAY, 1, U16);
    CaptureStdout();
    EXPECT_EQ(YpImage_SpectralToRGB(src.image, dst.image), -10);
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("IMPLEMENT ME"));
    EXPECT_EQ(dst.image->PixelBuffers_Count, 0);
  }
}

float Identity(int32_t, void *, float value) { return value; }

TEST(SpectralToneMap, MapsTheConvertedRange)
{
  // The tone mapper shows a spectral image with the same weights: its float
  // scales span the RGB values that the conversion gives.
  Image src(2, 1), rgb(1, 1);
  src.Fill(src.Add(YpPIXEL_SPECTRAL, 6), {1, 1, 1, 1, 1, 1, 0, 2, 2, 2, 0, 0});
  ASSERT_EQ(YpImage_SpectralToRGB(src.image, rgb.image), 0);
  int e = 0;
  const float *q = (const float *)YpImage_PixelBufferByFormat(rgb.image, YpPIXEL_RGB, 3, F32, 0, &e)->Data;

  YpToneMapper t;
  YpToneMapper_Init(&t);
  ASSERT_EQ(YpToneMapper_UpdateRGBA(&t, src.image, Identity, Identity, Identity, Identity,
                                    nullptr, 65536), 1);
  ASSERT_GE(t.NumOfChannelMaps, 3);
  for (int c = 0; c < 3; c++) {
    const float lo = std::min(q[c], q[3 + c]), hi = std::max(q[c], q[3 + c]);
    EXPECT_NEAR(t.ChannelMaps[c].Min, lo, 1e-4) << c;
    EXPECT_NEAR(t.ChannelMaps[c].Scale * (hi - t.ChannelMaps[c].Min), 65535.0f, 65535.0f * 1e-3) << c;
  }
  YpToneMapper_FreeContents(&t);
}

} // namespace spectral_test
