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
