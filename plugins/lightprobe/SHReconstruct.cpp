// Rendering the SH coefficients into the SH reconstruction image: from the
// SH map, on worker threads, or for the double fish-eye optics.
#include "LightProbePrivate.h"

#include <stdio.h>

#include "y3d/Camera.h"
#include "ycore/Log.h"

using namespace lightprobe;

namespace {

// Sums coefficients times basis values into an RGB float image, with _SHReconstruct choosing the
// route by the probe's optics. Spherical optics read the SH map when it fits and otherwise
// evaluate the basis on worker threads; the top-down fish-eye runs on the calling thread. The
// routes share this record, which borrows the coefficient arrays and the pixels and must outlive
// the workers.
struct _ReconstructPass {
  const float *Coefficients[3];
  float *Pixels;
  int64_t W, H;
  int L;
};

} // namespace

static void *_SHReconstruct_Thread(void *record)
{
  const _ReconstructPass *pass = PassOf<_ReconstructPass>(record);
  YThreadSet1D *set = SetOf(record);
  const int64_t W = pass->W, H = pass->H, n = CoefficientCount(pass->L);
  // Scratch for one pixel's basis, owned by this worker and reused for each of its pixels.
  std::vector<double> y(W > 0 && pass->L >= 0 ? (size_t)n : 0);
  for (int64_t r; (r = NextRow(set)) >= 0;) {
    if (W <= 0 || pass->L < 0)
      continue;
    // The Legendre factors depend on the polar angle alone, so they are computed once per row and
    // only the azimuth changes along it.
    const SHRow row(pass->L, RowCos(r, H));
    float *out = pass->Pixels + r * W * 3;
    for (int64_t c = 0; c < W; c++, out += 3) {
      row.Evaluate(ColumnPhi(c, W), y.data());
      for (int64_t k = 0; k < n; k++)
        for (int ch = 0; ch < 3; ch++)
          out[ch] += (float)(pass->Coefficients[ch][k] * y[k]);
    }
  }
  return nullptr;
}

static void _FromMap(const _ReconstructPass &pass)
{
  // The step between pixels follows the map's bands, the sum the probe's: a map of L = 3 holds 16
  // values per pixel, of which a probe with L = 2 reads the first 9.
  const int64_t n = CoefficientCount(pass.L), stride = CoefficientCount(_SHMap_NBands);
  float *out = pass.Pixels;
  for (int64_t p = 0; p < pass.W * pass.H; p++, out += 3) {
    const float *map = _SHMap + p * stride;
    for (int64_t k = 0; k < n; k++)
      for (int ch = 0; ch < 3; ch++)
        out[ch] += pass.Coefficients[ch][k] * map[k];
  }
}

// The fish-eye picture: the column gives the polar angle, the row the azimuth.
static void _FishEye(LightProbeInfo *lp, const _ReconstructPass &pass)
{
  Message("Reconstructing image from spherical harmonics");
  const int64_t W = pass.W, H = pass.H, n = CoefficientCount(pass.L);
  // Here the polar angle changes with the column, so one SHRow per column is built up front and
  // reused by every row. With W = 4 the angles are 0, π/4, π/2 and 3π/4.
  std::vector<SHRow> columns;
  columns.reserve((size_t)W);
  for (int64_t c = 0; c < W; c++)
    columns.emplace_back(pass.L, cos((double)c * (Pi / (double)W)));
  std::vector<double> y((size_t)n);
  // A recompute request ends the loop between rows, and the rows below keep what they held before.
  for (int64_t r = 0; r < H && !lp->RecomputeRequest; r++) {
    const double phi = (TwoPi / (double)H) * (double)r;
    float *out = pass.Pixels + r * W * 3;
    for (int64_t c = 0; c < W; c++, out += 3) {
      columns[(size_t)c].Evaluate(phi, y.data());
      for (int64_t k = 0; k < n; k++)
        for (int ch = 0; ch < 3; ch++)
          out[ch] += (float)(pass.Coefficients[ch][k] * y[k]);
    }
    if (r % 16 == 0) {
      Progress(lp, true, (float)r / (float)H);
      Sync();
    }
  }
  ProgressHide();
}

void _SHReconstruct(LightProbeInfo *lp, int64_t width, int64_t height)
{
  float *pixels = PrepareRGBf32(&lp->SH.SHReconImage, "SHIBLImage", width, height);
  // The image is prepared before the coefficients are tested, so a probe lacking them still gets
  // an image of the requested size, but it is not touched.
  if (!pixels || !lp->SH.CoefficientsR || !lp->SH.CoefficientsG || !lp->SH.CoefficientsB)
    return;
  const _ReconstructPass pass{{lp->SH.CoefficientsR, lp->SH.CoefficientsG, lp->SH.CoefficientsB},
                              pixels, width, height, Bands(lp)};
  if (lp->IBLOptics == &Y3dOpticsTopDownFisheye_class) {
    _FishEye(lp, pass);
  } else if (lp->IBLOptics == &Y3dOpticsSpherical_class) {
    if (MapFits(width, height, pass.L)) {
      if (!lp->RecomputeRequest)
        _FromMap(pass);
    } else {
      RunRows(lp, "Reconstructing image from spherical harmonics", (void *)&pass, height,
              sizeof(YThread), nullptr, nullptr, _SHReconstruct_Thread);
    }
  } else {
    printf("%s() %s:%d  %sIMPLEMENT ME%s %s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal, lp->IBLOptics && lp->IBLOptics->Name ? lp->IBLOptics->Name : "-");
    fflush(stdout);
  }
  TouchRGBf32(lp->SH.SHReconImage);
}
