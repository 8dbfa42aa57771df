// Per-channel mean squared error of two float RGB(A) images.
#include "LightProbePrivate.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"

// Averages the squared difference of each colour channel over all pixels, leaving out untouched
// unless both images exist, match in size and have float data.
int YpImage_MSErrorRGB(YpImage *a, YpImage *b, float out[3])
{
  if (!a || !b)
    return YRES_NO_DATA;
  if (a->Width != b->Width || a->Height != b->Height)
    return YRES_INCOMPATIBLE_DATA;
  YpPixelBuffer *pa = lightprobe::FloatBuffer(a), *pb = lightprobe::FloatBuffer(b);
  if (!pa || !pb)
    return YRES_INCOMPATIBLE_DATA;
  if (!pa->Data || !pb->Data)
    return YRES_NO_DATA;
  // Steps count floats, not bytes, and are kept per image, so a three-channel image can be
  // compared with a four-channel one; the fourth value is never read.
  const int64_t stepA = pa->BytesPerPixel / 4, stepB = pb->BytesPerPixel / 4;
  float sum[3] = {0, 0, 0};
  for (int64_t y = 0; y < a->Height; y++) {
    const float *p = (const float *)(pa->Data + y * pa->BytesPerRow);
    const float *q = (const float *)(pb->Data + y * pb->BytesPerRow);
    for (int64_t x = 0; x < a->Width; x++, p += stepA, q += stepB)
      for (int ch = 0; ch < 3; ch++)
        sum[ch] += (p[ch] - q[ch]) * (p[ch] - q[ch]);
  }
  const float n = (float)(a->Width * a->Height);
  for (int ch = 0; ch < 3; ch++)
    out[ch] = sum[ch] / n;
  return 0;
}
