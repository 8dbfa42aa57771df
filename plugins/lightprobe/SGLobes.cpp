// Spherical-gaussian lobes: pixel directions, starting lobes from a
// Fibonacci sphere, their brightness order, and rendering lobes into the SG
// reconstruction image on worker threads.
#include "LightProbePrivate.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "y3d/Camera.h"
#include "y3d/EnclosingShapes.h"
#include "y3d/Vector.h"

using namespace lightprobe;

namespace lightprobe {

// Turns directions into image pixels and back, so that lobes can be seeded from a lat-long picture
// and drawn into one again. Row 0 lies at latitude π/2 and column 0 at longitude -π;
// _SG_GenerateStartingLobes inverts that mapping to find the pixel under each axis. RenderLobes
// puts its inputs into a _RenderPass on its stack, and the workers take row numbers from the
// shared thread set and sum every lobe at each pixel of their row. The mean is taken after
// RunRows, once the rows are summed.
void PixelDirection(int64_t r, int64_t c, int64_t W, int64_t H, float v[3])
{
  const float latitude = (float)((0.5 - (double)((float)r / (float)H)) * Pi);
  const float longitude = (float)(TwoPi * (double)((float)c / (float)W) - Pi);
  Y3d_LonLatToXYZUnit_rad(v, longitude, latitude);
}

} // namespace lightprobe

// Orders by the sum of the three amplitudes, largest first: sums 3 and 2 give -1, so the lobe with
// 3 comes first. Equal sums give 0, and qsort leaves their order open.
int _SGLobeCmp(const void *a, const void *b)
{
  const float *x = ((const Y3dSGLobe *)a)->Amplitude, *y = ((const Y3dSGLobe *)b)->Amplitude;
  const float sa = x[0] + x[1] + x[2], sb = y[0] + y[1] + y[2];
  return sa > sb ? -1 : sa == sb ? 0 : 1;
}

// Returns how many lobes were written, which can be less than n, so lobes needs room for n. The
// image supplies just the dimensions; pixels must be tightly packed rows with at least three
// floats per pixel.
int64_t _SG_GenerateStartingLobes(YpImage *image, const float *pixels, int channels, int64_t n,
                                  int sort, Y3dSGLobe *lobes, float minimum, float sharpness)
{
  if (!image || !pixels || n <= 0 || image->Width <= 0 || image->Height <= 0)
    return 0;
  const int64_t W = image->Width, H = image->Height;
  std::vector<float> axes((size_t)n * 3);
  Y3d_FibonacciSphere(n, axes.data(), 1);
  int64_t count = 0;
  for (int64_t i = 0; i < n; i++) {
    const float *axis = &axes[(size_t)i * 3];
    float lon, lat;
    Y3d_XYZToLonLat_rad(&lon, &lat, axis[0], axis[1], axis[2]);
    float u = lon + (float)Pi;
    if (u > TwoPi)
      u = (float)(u - TwoPi);
    // Truncation picks the column and the clamp catches the far edge: with W = 8, u = 2π gives 8,
    // which becomes 7. The row below needs the same at latitude -π/2.
    const int64_t column = std::clamp((int64_t)(((double)u / Pi) * 0.5 * (double)W), (int64_t)0,
                                      W - 1);
    const int64_t row = std::clamp((int64_t)((0.5 - (double)lat / Pi) * (double)H), (int64_t)0,
                                   H - 1);
    const float *p = pixels + (row * W + column) * channels;
    // Directions darker than the minimum on average are dropped without leaving a gap in lobes.
    if ((p[0] + p[1] + p[2]) / 3 < minimum)
      continue;
    Y3dSGLobe &lobe = lobes[count++];
    std::copy(axis, axis + 3, lobe.Axis);
    lobe.Sharpness = sharpness;
    std::copy(p, p + 3, lobe.Amplitude);
  }
  if (sort)
    qsort(lobes, (size_t)count, sizeof(Y3dSGLobe), _SGLobeCmp);
  return count;
}

namespace {

struct _RenderPass {
  const Y3dSGLobe *Lobes;
  int64_t Count;
  float *Pixels;
  int64_t W, H;
};

} // namespace

static void *_SGReconstruct_Thread(void *record)
{
  const _RenderPass *pass = PassOf<_RenderPass>(record);
  YThreadSet1D *set = SetOf(record);
  const int64_t W = pass->W, H = pass->H;
  for (int64_t r; (r = NextRow(set)) >= 0;) {
    if (W <= 0 || pass->Count <= 0)
      continue;
    float *out = pass->Pixels + r * W * 3;
    for (int64_t c = 0; c < W; c++, out += 3) {
      float v[3];
      PixelDirection(r, c, W, H, v);
      for (int64_t j = 0; j < pass->Count; j++) {
        const Y3dSGLobe &lobe = pass->Lobes[j];
        const float e = (float)exp((double)LobeExponent(lobe, v));
        for (int ch = 0; ch < 3; ch++)
          out[ch] += lobe.Amplitude[ch] * e;
      }
    }
  }
  return nullptr;
}

namespace lightprobe {

void RenderLobes(LightProbeInfo *lp, const Y3dSGLobe *lobes, int64_t count, int64_t width,
                 int64_t height, float *mean)
{
  float *pixels = PrepareRGBf32(&lp->SG.SGReconImage, "SGIBLImage", width, height);
  if (!pixels)
    return;
  // With other optics the image is still prepared and touched, but no lobe is drawn and mean is
  // not written.
  if (lp->IBLOptics == &Y3dOpticsSpherical_class) {
    const _RenderPass pass{lobes, count, pixels, width, height};
    RunRows(lp, "Reconstructing image from spherical gaussians", (void *)&pass, height,
            sizeof(YThread), nullptr, nullptr, _SGReconstruct_Thread);
    if (mean)
      MeanRGB(lp->SG.SGReconImage, mean);
  }
  TouchRGBf32(lp->SG.SGReconImage);
}

} // namespace lightprobe

void _SGReconstruct(LightProbeInfo *lp, int64_t width, int64_t height, float *mean)
{
  // A null lobe array counts as zero lobes, whatever LobeCount says.
  RenderLobes(lp, lp->SG.Lobes, lp->SG.Lobes ? lp->SG.LobeCount : 0, width, height, mean);
}
