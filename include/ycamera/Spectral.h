/* The camera framework's colour-matching weights of spectral pixel buffers.
   The image library's tone mapper declares and calls this; the camera
   framework defines it. Programs without the camera framework link the
   stand-in of ycamerastubs. */
#ifndef YCAMERA_SPECTRAL_H
#define YCAMERA_SPECTRAL_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

struct YpPixelBuffer;

/* Fills the buffer's X, Y and Z weight arrays (one entry per colour band)
   with the colour-matching functions over its wavelength range; 0, or -13
   for a buffer that is not spectral. */
int32_t YpPixelBuffer_SpectrumToRGBConversionInit(struct YpPixelBuffer *buffer);

Y_END_DECLS

#endif
