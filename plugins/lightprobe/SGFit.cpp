// The amplitude fit: the design matrix of the lobes over the image's pixel
// directions on worker threads, then one non-negative least-squares solve
// per colour channel on three threads sharing that matrix.
#include "LightProbePrivate.h"

#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <new>

#include "NNLS.h"
#include "ycore/Log.h"
#include "ycore/Result.h"

using namespace lightprobe;

int64_t _SGFit_MemoryLimit = 0;

namespace {

struct _DesignPass {
  const Y3dSGLobe *Lobes;
  int64_t Count;
  float *M;
  int64_t W, H;
};

struct _SolvePass {
  const float *Pixels;
  int64_t NPixels;
  int Stride;
  const Eigen::MatrixXf *M;
  Eigen::VectorXf Amplitudes[3];
  bool Done[3];
};

int64_t _MemoryLimit()
{
  if (_SGFit_MemoryLimit > 0)
    return _SGFit_MemoryLimit;
  return (int64_t)sysconf(_SC_PHYS_PAGES) * (int64_t)sysconf(_SC_PAGESIZE);
}

// Bytes a fit of m pixels and n lobes holds at its peak: M, and per channel
// a solver's QR, AᵀA and vectors of m values.
double _FitBytes(int64_t m, int64_t n)
{
  const double md = (double)m, nd = (double)n;
  return 4.0 * (md * nd + 3 * (md * nd + nd * nd + 3 * md + 8 * nd));
}

void _Warn(double bytes)
{
  printf("%s() %s:%d  %sCould not allocate %.0f bytes for the lobe fit%s; the lobes stay as they "
         "were.\n",
         "_SGFitNNLeastSquaresCPP", Y_FILE_NAME, __LINE__, YCodeYellow, bytes, YCodeNormal);
  fflush(stdout);
}

// Solves colour channel i; false when memory ran out.
bool _SolveChannel(_SolvePass *pass, int i)
{
  try {
    Eigen::VectorXf b(pass->NPixels);
    for (int64_t p = 0; p < pass->NPixels; p++)
      b(p) = pass->Pixels[p * pass->Stride + i];
    NNLS solver(*pass->M, 1000, 1e-10f);
    solver.solve(b, NNLS::SteepestGradient);
    pass->Amplitudes[i] = solver.x();
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

} // namespace

static void *_SGEncode0_Thread(void *record)
{
  const _DesignPass *pass = PassOf<_DesignPass>(record);
  YThreadSet1D *set = SetOf(record);
  const int64_t W = pass->W, H = pass->H, m = W * H;
  float *M = pass->M;
  for (int64_t r; (r = NextRow(set)) >= 0;) {
    if (W <= 0 || pass->Count <= 0)
      continue;
    for (int64_t c = 0; c < W; c++) {
      float v[3];
      PixelDirection(r, c, W, H, v);
      const int64_t p = r * W + c;
      for (int64_t j = 0; j < pass->Count; j++)
        M[j * m + p] = expf(LobeExponent(pass->Lobes[j], v));
    }
  }
  return nullptr;
}

namespace lightprobe {

void DesignMatrix(LightProbeInfo *lp, const Y3dSGLobe *lobes, int64_t n, int64_t W, int64_t H,
                  float *M)
{
  _DesignPass design{lobes, n, M, W, H};
  RunRows(lp, "Encoding SG", &design, H, sizeof(YThread), nullptr, nullptr, _SGEncode0_Thread);
}

} // namespace lightprobe

static void *_SGEncode1_Thread(void *record)
{
  const int i = ((YThread *)record)->Index;
  _SolvePass *pass = PassOf<_SolvePass>(record);
  if (i < 3)
    pass->Done[i] = _SolveChannel(pass, i);
  return nullptr;
}

int _SGFitNNLeastSquaresCPP(LightProbeInfo *lp, int showProgress, const float *pixels,
                            int channels, int64_t W, int64_t H, Y3dSGLobe *lobes, int64_t n)
{
  if (!pixels || !lobes || n <= 0 || W <= 0 || H <= 0)
    return 0;
  const int64_t m = W * H;
  const double bytes = _FitBytes(m, n);
  if (bytes > (double)_MemoryLimit()) {
    _Warn(bytes);
    return YRES_NO_MEMORY;
  }
  Eigen::MatrixXf M;
  try {
    M.resize(m, n);
  } catch (const std::bad_alloc &) {
    _Warn(bytes);
    return YRES_NO_MEMORY;
  }
  lp->SG.SGMatrix = &M;
  if (showProgress) {
    Message("Generating SG lobes");
    Progress(lp, false, 0);
    Sync();
  }
  DesignMatrix(lp, lobes, n, W, H, M.data());
  if (showProgress) {
    Progress(lp, false, 0.5f);
    Sync();
  }

  // One thread per channel; a channel whose thread could not start is
  // solved here.
  _SolvePass solve{pixels, m, channels, &M, {}, {false, false, false}};
  YThreadSet1D set;
  YThreadSet1D_Init(&set);
  set.Set.NumOfThreads = 3;
  set.ProgressArg1 = &solve;
  YThreadSet_Run1D(&set, 3, sizeof(YThread), nullptr, nullptr, _SGEncode1_Thread);
  YThreadSet1D_FreeContents(&set);
  for (int i = 0; i < 3; i++)
    if (!solve.Done[i] && solve.Amplitudes[i].size() == 0)
      solve.Done[i] = _SolveChannel(&solve, i);

  if (showProgress) {
    Progress(lp, false, 1.0f);
    Sync();
  }
  lp->SG.SGMatrix = nullptr;
  if (showProgress) {
    ProgressHide();
    Sync();
  }
  if (!solve.Done[0] || !solve.Done[1] || !solve.Done[2]) {
    _Warn(bytes);
    return YRES_NO_MEMORY;
  }
  for (int64_t j = 0; j < n; j++)
    for (int i = 0; i < 3; i++)
      lobes[j].Amplitude[i] = solve.Amplitudes[i](j);
  return 0;
}
