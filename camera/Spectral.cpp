// Spectral-to-RGB conversion: a spectral buffer's bands weighted with the
// CIE 1964 10-degree colour-matching functions into XYZ, then linear RGB
// through the inverse of the equal-energy Rec. 709 RGB-to-XYZ matrix.
#include "ycamera/Spectral.h"

#include "ycore/Color.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/Spectrum.h"
#include "yimage/Copy.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"

#include <stdio.h>
#include <stdlib.h>

// Turns each spectral pixel into linear RGB by summing its bands against three weight tables and
// multiplying the XYZ result by a matrix. The tables live in the source pixel buffer, so the first
// conversion builds them and later ones reuse them while the band count stays the same. They must
// be ready before the pixel loop, which reads them without further checks. An alpha channel
// bypasses the weighting and makes the output RGBA instead of RGB.
enum { _F32 = 11 };

static int32_t _Bands(const YpPixelBuffer *b)
{
  // Alpha is the last channel and takes no weight: 32 channels with alpha give 31 bands.
  return b->Format.PixelType == YpPIXEL_SPECTRALA ? b->Format.Channels - 1 : b->Format.Channels;
}

int32_t YpPixelBuffer_SpectrumToRGBConversionInit(YpPixelBuffer *b)
{
  if (!b)
    return YRES_NO_DATA;
  const int32_t type = b->Format.PixelType;
  if (type != YpPIXEL_SPECTRAL && type != YpPIXEL_SPECTRALA)
    return YRES_INCOMPATIBLE_DATA;
  const int32_t bands = _Bands(b) > 0 ? _Bands(b) : 0;
  float **tables[3] = {&b->WeightsX, &b->WeightsY, &b->WeightsZ};
  const bool all = b->WeightsX && b->WeightsY && b->WeightsZ;
  // Tables once built stay, also over a new wavelength range; tables of
  // another band count would be read past their end, so they are rebuilt.
  if (all && b->NumOfWeights == bands)
    return 0;
  // Freed tables are nulled because the loop below allocates only where a pointer is null.
  if (b->NumOfWeights != bands)
    for (float **table : tables) {
      free(*table);
      *table = nullptr;
    }
  // At least one element is requested, since calloc of zero bytes may return null and would look
  // like a failure.
  for (float **table : tables)
    if (!*table && !(*table = (float *)calloc((size_t)(bands > 0 ? bands : 1), sizeof(float)))) {
      // Tables allocated so far stay with the buffer; the zero count makes a later call with bands
      // drop and rebuild them.
      b->NumOfWeights = 0;
      return YRES_NO_MEMORY;
    }
  b->NumOfWeights = bands;
  if (bands > 0)
    Yc_SampleCIE(&Yc_CIE[0][0], Yc_CIE_count, bands, b->WeightsX, b->WeightsY, b->WeightsZ,
                 b->LambdaMin, b->LambdaMax, nullptr, nullptr, nullptr);
  return 0;
}

int YpImage_SpectralToRGB(YpImage *source, YpImage *destination)
{
  if (!source || !destination)
    return YRES_NO_DATA;
  int error = 0;
  // The buffer without alpha is preferred; the one with alpha is looked up only when the first is
  // missing or holds no data.
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(source, YpPIXEL_SPECTRAL, -1, _F32, 0, &error);
  if (!b || !b->Data)
    b = YpImage_PixelBufferByFormat(source, YpPIXEL_SPECTRALA, -1, _F32, 0, &error);
  if (!b || !b->Data) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
    return YRES_NO_DATA;
  }
  const bool alpha = b->Format.PixelType == YpPIXEL_SPECTRALA;

  float toXYZ[16] = {}, m[16] = {};
  Yc_RGBtoXYZInit(2, toXYZ);
  Yc_Matrix3x3Invert_f32(toXYZ, m);
  if (YpPixelBuffer_SpectrumToRGBConversionInit(b) != 0)
    return YRES_NO_DATA;

  const int32_t outChannels = alpha ? 4 : 3;
  YpPixelBuffer *out = YpImage_PixelBufferByFormat(
      destination, alpha ? YpPIXEL_RGBA : YpPIXEL_RGB, outChannels, _F32, 1, &error);
  if (!out)
    return YRES_NO_DATA;
  // The output data pointer is checked and used only after the resize, which must come before any
  // row address is taken.
  if (YpImage_Resize(destination, source->Width, source->Height, 0) == YRES_NO_MEMORY || !out->Data)
    return YRES_NO_DATA;

  const int32_t bands = _Bands(b), channels = b->Format.Channels;
  const float *wx = b->WeightsX, *wy = b->WeightsY, *wz = b->WeightsZ;
  for (int64_t y = 0; y < source->Height; y++) {
    const float *p = (const float *)(b->Data + y * b->BytesPerRow);
    float *q = (float *)(out->Data + y * out->BytesPerRow);
    for (int64_t x = 0; x < source->Width; x++, p += channels, q += outChannels) {
      // Two bands a step, the three sums together.
      float X = 0, Y = 0, Z = 0, X1 = 0, Y1 = 0, Z1 = 0;
      int32_t k = 0;
      // With 31 bands the pairs cover bands 0 to 29 and the test after the loop adds band 30.
      for (; k + 1 < bands; k += 2) {
        X += p[k] * wx[k];
        Y += p[k] * wy[k];
        Z += p[k] * wz[k];
        X1 += p[k + 1] * wx[k + 1];
        Y1 += p[k + 1] * wy[k + 1];
        Z1 += p[k + 1] * wz[k + 1];
      }
      if (k < bands) {
        X += p[k] * wx[k];
        Y += p[k] * wy[k];
        Z += p[k] * wz[k];
      }
      X += X1;
      Y += Y1;
      Z += Z1;
      for (int c = 0; c < 3; c++) {
        // XYZ is multiplied as a row vector: output c uses column c of a matrix stored with four
        // floats to a row, hence the steps of 4.
        const float v = X * m[c] + Y * m[4 + c] + Z * m[8 + c];
        // Negative results, from colours outside the RGB gamut, become 0; values above 1 are kept.
        q[c] = v < 0.0f ? 0.0f : v;
      }
      if (alpha)
        q[3] = p[channels - 1];
    }
  }
  return 0;
}
