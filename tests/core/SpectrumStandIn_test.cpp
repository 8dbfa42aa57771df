// Spectra in programs without the scene library: the stand-in curves have no
// shape, so the spectra that evaluate curves write nothing.
#include "ycore/Result.h"
#include "ycore/Spectrum.h"

#include <gtest/gtest.h>

namespace spectrum_stand_in_test {

TEST(SpectraWithoutScene, CurvesWriteNothing)
{
  YcColor color{};
  YcColor_InitRGB(&color, 1, 0, 0);
  color.SpectrumMethod = YCSPECTRUM_INTERP;
  color.NumOfValidSamples = 2;
  color.Samples[0] = 0.5f;
  EXPECT_EQ(YcColor_RGBToSpectrum(&color, 8, 1), 0);
  EXPECT_EQ(color.NumOfValidSamples, 2);
  EXPECT_EQ(color.Samples[0], 0.5f);

  // A stored spectrum cannot be evaluated: the stand-in's answer is passed on.
  float wavelengths[2] = {400, 700}, values[2] = {0.1f, 0.9f};
  color.Wavelengths = wavelengths;
  color.Values = values;
  color.NumOfValues = 2;
  float rgb[3] = {-1, -1, -1};
  EXPECT_EQ(YcColor_SpectrumToRGB(&color, rgb), YRES_NOT_IMPLEMENTED);
  EXPECT_EQ(rgb[0], -1.0f);
  YcColor_SampleSpectrum(&color, YCMODEL_SPECTRAL, 4, 400, 700);
  EXPECT_EQ(color.Samples[0], 0.5f);
}

} // namespace spectrum_stand_in_test
