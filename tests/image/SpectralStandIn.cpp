// Stands in for the camera framework's spectral weights in the image
// library's tests; it takes the place of the ycamerastubs member.
#include "SpectralStandIn.h"

#include "ycamera/Spectral.h"
#include "ycore/Result.h"
#include "yimage/PixelBuffer.h"

#include <stdlib.h>

bool SpectralWeightsGiven = false;

int32_t YpPixelBuffer_SpectrumToRGBConversionInit(struct YpPixelBuffer *buffer)
{
  if (!SpectralWeightsGiven)
    return YRES_NOT_IMPLEMENTED;
  int32_t type = buffer->Format.PixelType;
  if (type != YpPIXEL_SPECTRAL && type != YpPIXEL_SPECTRALA)
    return YRES_INCOMPATIBLE_DATA;
  int32_t bands = buffer->Format.Channels - (type == YpPIXEL_SPECTRALA ? 1 : 0);
  float **weights[3] = {&buffer->WeightsX, &buffer->WeightsY, &buffer->WeightsZ};
  for (int w = 0; w < 3; w++) {
    if (!*weights[w])
      *weights[w] = (float *)calloc((size_t)bands, sizeof(float));
    if (w < bands)
      (*weights[w])[w] = 1.0f;
  }
  return 0;
}
