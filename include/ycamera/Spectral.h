/* The camera framework's colour-matching weights of spectral pixel buffers
   and its spectral-to-RGB conversion.
   The image library's tone mapper declares and calls this; the camera
   framework defines it. Programs without the camera framework link the
   stand-in of ycamerastubs. */
#ifndef YCAMERA_SPECTRAL_H
#define YCAMERA_SPECTRAL_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

struct YpPixelBuffer;
struct YpImage;

/* Fills the buffer's X, Y and Z weight arrays (one entry per colour band)
   with the colour-matching functions over its wavelength range, times 3 over
   the band count; 0, or -13 for a buffer that is not spectral. Weights once
   made are kept until the band count changes. */
int32_t YpPixelBuffer_SpectrumToRGBConversionInit(struct YpPixelBuffer *buffer);

/* Converts the source's 32-bit float SPECTRAL (else SPECTRALA) buffer into
   the destination's float RGB (RGBA) buffer, resized to the source: linear
   RGB with negative values raised to 0, alpha copied. 0, or -10 when there is
   no such source buffer or the destination buffer cannot be made. */
int YpImage_SpectralToRGB(struct YpImage *source, struct YpImage *destination);

Y_END_DECLS

#endif
