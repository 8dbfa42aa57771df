// Start and stop of the image library: component classes, the 8-bit gamma
// tables and the library-wide hooks and switches.
#include "yimage/Image.h"
#include "yimage/ImageComponent.h"
#include "ImageInternal.h"

#include <math.h>
#include <stdlib.h>

uint8_t Yp_GammaTable8[256];
uint8_t Yp_InvGammaTable8[256];
void (*Yp_ToneMapFree)(void) = nullptr;
char *YpImage_IOPluginPath = nullptr;
int32_t Yp_Verbosity = 0;
YLogFunc Yp_LogFunc = YStr_Log;

namespace {

bool _Started = false;

// The exponents are the single-precision values 1/2.2 (nearest below) and 2.2, widened.
const double _Gamma = 0.45454543828964233;
const double _InvGamma = 2.200000047683716;

void _GammaTablesFill()
{
  for (int i = 0; i < 256; i++) {
    Yp_GammaTable8[i] = (uint8_t)(255.0 * pow(i / 255.0, _Gamma));
    Yp_InvGammaTable8[i] = (uint8_t)(255.0 * pow(i / 255.0, _InvGamma));
  }
}

} // namespace

void Yp_Init(void)
{
  if (_Started)
    return;
  _YpSubImagesInfo_ClassRegister();
  YpEXIF_ClassRegister();
  _GammaTablesFill();
  _Started = true;
}

void Yp_Free(void)
{
  YpImageComponent_ClassesFree();
  if (Yp_ToneMapFree)
    Yp_ToneMapFree();
  free(YpImage_IOPluginPath);
  YpImage_IOPluginPath = nullptr;
  _YpPixelsRelease();
}
