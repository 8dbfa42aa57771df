/* Convolution with float kernels over mirrored borders, Scharr edge
   detection, and the 3 x 3 gradient kernels. */
#ifndef YIMAGE_CONVOLVE_H
#define YIMAGE_CONVOLVE_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Nine weights each, row by row, row 0 above the pixel. */
extern const float YpKernel_Sobel3x3X[9];
extern const float YpKernel_Sobel3x3Y[9];
extern const float YpKernel_Scharr3x3X[9];
extern const float YpKernel_Scharr3x3Y[9];

/* Applies the kernel (kernelHeight rows of kernelWidth weights, both odd and
   positive) unmirrored to the first of RGBAf32, RGBAu16, RGBu16, RGBA8,
   RGBX8, Grayf32, Grayu16, Gray8 that both images hold. Neighbours outside
   the image are mirrored without repeating the edge. Integer sums are
   truncated and clamped. Large images are convolved on one thread per
   processor the process may use. 0; -10 without a source, -16 without a
   destination, -23 for even or non-positive kernel sizes, -13 when the
   destination is not the source's size, -42 without a common format, -60
   when memory runs out. */
int YpImage_Convolve(YpImage *source, YpImage *destination, const float *kernel,
                     int64_t kernelWidth, int64_t kernelHeight);

/* Scharr gradients of the Grayf32 (else Gray8) buffer into the gradient
   images (temporary ones when null; bytes clamp negative gradients to 0),
   the gradient magnitude of the signed gradients into the magnitude image's
   buffer of the same type when it has the source's size (bytes: truncated,
   at most 255), and the magnitude-weighted means of |gx| and |gy| into *x
   and *y (in the float path x is negated when fewer than half the pixels
   have gradients of different signs). The kernels and size are not read.
   0, -127 without a grey buffer, -60 when memory runs out. */
int YpImage_EdgeDetect(YpImage *source, const float *kernelX, const float *kernelY,
                       int64_t kernelSize, YpImage *gradientX, YpImage *gradientY,
                       YpImage *magnitude, float *x, float *y);

Y_END_DECLS

#endif
