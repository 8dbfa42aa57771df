// Stand-ins with the least behaviour for the camera framework's services that
// the image library calls, for programs that do not contain the camera
// framework (command-line tools, low-level tests).
#include "stubs.h"

#include "ycamera/Camera.h"
#include "ycamera/Light.h"
#include "ycamera/Spectral.h"
#include "ycore/Result.h"
#include "yimage/PixelBuffer.h"

#include <stdlib.h>

bool YcameraStubs_WeightsGiven = false;

// Without the camera framework spectral buffers get no weights: the tone
// mapper then makes no channel maps for them. Tests may ask for the
// identity weights of the first three bands instead.
int32_t YpPixelBuffer_SpectrumToRGBConversionInit(struct YpPixelBuffer *buffer)
{
  if (!YcameraStubs_WeightsGiven)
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
  buffer->NumOfWeights = bands;
  return 0;
}

// Spectral images are converted to RGB by the camera framework; image-file
// modules that refer to the conversion bind to this in the command-line tools.
int YpImage_SpectralToRGB(struct YpImage *, struct YpImage *)
{
  return YRES_NOT_IMPLEMENTED;
}

// Without the camera framework no camera-interface or light-device class
// was registered: the application's teardown has nothing to free.
int YpCameraInterface_ClassesFree(void) { return 0; }
int YpLight_ClassesFree(void) { return 0; }
