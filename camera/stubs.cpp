// Stand-ins with the least behaviour for the camera framework's services that
// the image library calls, for programs that do not contain the camera
// framework (command-line tools, low-level tests).
#include "ycamera/Spectral.h"
#include "ycore/Result.h"

// Without the camera framework spectral buffers get no weights: the tone
// mapper then makes no channel maps for them.
int32_t YpPixelBuffer_SpectrumToRGBConversionInit(struct YpPixelBuffer *)
{
  return YRES_NOT_IMPLEMENTED;
}

// Spectral images are converted to RGB by the camera framework; image-file
// modules that refer to the conversion bind to this in the command-line tools.
extern "C" int YpImage_SpectralToRGB(struct YpImage *, struct YpImage *)
{
  return YRES_NOT_IMPLEMENTED;
}
