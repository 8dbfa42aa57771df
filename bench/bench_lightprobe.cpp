// Light-probe mathematics at the plug-in's defaults (560 × 280, 9 bands, 17
// lobes): SH encoding from the map and on worker threads, one lobe fit, and
// the fit's solver beside a textbook active-set solver that refactorises
// the passive columns with Eigen's HouseholderQR at every step, on the same
// design matrix in the same run.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <vector>

#include <Eigen/Dense>

#include "LightProbePrivate.h"
#include "NNLS.h"
#include "y3d/EnclosingShapes.h"
#include "ycore/Resource.h"

namespace {

constexpr int64_t W = 560, H = 280, NLobes = 17;

// A light probe with a smooth, bright-topped environment.
struct Probe {
  LightProbeInfo *lp = (LightProbeInfo *)calloc(1, sizeof(LightProbeInfo));
  Probe()
  {
    lp->Component.Header.RefCnt = 1;
    _LightProbe_Init(nullptr, &lp->Component);
    YpImage *image = YpImage_New(W, H, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1);
    float *p = (float *)image->PixelBuffers[0]->Data;
    for (int64_t r = 0; r < H; r++)
      for (int64_t c = 0; c < W; c++, p += 3) {
        const float sky = 1.5f - (float)r / (float)H;
        p[0] = sky * 0.8f + 0.1f * (float)((c * 7) % 13) / 13;
        p[1] = sky;
        p[2] = sky * 1.3f;
      }
    image->Header.RefCnt = 3;
    lp->IBLImage = lp->SH.SHImage = lp->SG.SGImage = image;
    _SH_Init();
  }
  ~Probe()
  {
    _LightProbe_Free(nullptr, &lp->Component);
    free(lp);
  }
};

void BM_SHEncode_Map(benchmark::State &state)
{
  Probe p;
  _SH_MapUse = 1;
  _SHMap_Update(p.lp);
  for (auto _ : state)
    _SHEncode(p.lp);
  _SHMap_Free();
}
BENCHMARK(BM_SHEncode_Map)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SHEncode_Threaded(benchmark::State &state)
{
  Probe p;
  _SHMap_Free();
  for (auto _ : state)
    _SHEncode(p.lp);
}
BENCHMARK(BM_SHEncode_Threaded)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<Y3dSGLobe> RegularLobes()
{
  std::vector<Y3dSGLobe> lobes(NLobes, Y3dSGLobe{});
  std::vector<float> axes(NLobes * 3);
  Y3d_FibonacciSphere(NLobes, axes.data(), 1);
  for (int64_t j = 0; j < NLobes; j++) {
    std::copy(&axes[j * 3], &axes[j * 3] + 3, lobes[j].Axis);
    lobes[j].Sharpness = 9;
  }
  return lobes;
}

void BM_SGFit(benchmark::State &state)
{
  Probe p;
  std::vector<Y3dSGLobe> lobes = RegularLobes();
  const float *pixels = (const float *)p.lp->SG.SGImage->PixelBuffers[0]->Data;
  for (auto _ : state)
    _SGFitNNLeastSquaresCPP(p.lp, 0, pixels, 3, W, H, lobes.data(), NLobes);
}
BENCHMARK(BM_SGFit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fit's design matrix and the green channel of the environment.
struct Problem {
  Eigen::MatrixXf M{W * H, NLobes};
  Eigen::VectorXf b{W * H};
  Problem()
  {
    Probe p;
    const std::vector<Y3dSGLobe> lobes = RegularLobes();
    lightprobe::DesignMatrix(p.lp, lobes.data(), NLobes, W, H, M.data());
    const float *pixels = (const float *)p.lp->SG.SGImage->PixelBuffers[0]->Data;
    for (int64_t i = 0; i < W * H; i++)
      b(i) = pixels[i * 3 + 1];
  }
};
const Problem &SharedProblem()
{
  static Problem problem;
  return problem;
}

void BM_NNLS_ColumnUpdates(benchmark::State &state)
{
  const Problem &problem = SharedProblem();
  for (auto _ : state) {
    NNLS solver(problem.M, 1000, 1e-10f);
    solver.solve(problem.b);
    benchmark::DoNotOptimize(solver.x().data());
  }
}
BENCHMARK(BM_NNLS_ColumnUpdates)->Unit(benchmark::kMillisecond);

// Lawson and Hanson's active-set method as textbooks give it: the gradient
// from A at every outer step, and every least-squares subproblem solved by a
// fresh HouseholderQR of the passive columns.
Eigen::VectorXf TextbookNNLS(const Eigen::MatrixXf &A, const Eigen::VectorXf &b, float eps)
{
  const Eigen::Index n = A.cols();
  Eigen::VectorXf x = Eigen::VectorXf::Zero(n);
  std::vector<bool> passive(n, false);
  for (int iterations = 0; iterations < 1000;) {
    const Eigen::VectorXf w = A.transpose() * (b - A * x);
    Eigen::Index best = -1;
    for (Eigen::Index j = 0; j < n; j++)
      if (!passive[j] && (best < 0 || w(j) > w(best)))
        best = j;
    if (best < 0 || w(best) <= eps)
      break;
    passive[best] = true;
    for (; iterations < 1000; iterations++) {
      std::vector<Eigen::Index> columns;
      for (Eigen::Index j = 0; j < n; j++)
        if (passive[j])
          columns.push_back(j);
      Eigen::MatrixXf Ap(A.rows(), (Eigen::Index)columns.size());
      for (size_t k = 0; k < columns.size(); k++)
        Ap.col((Eigen::Index)k) = A.col(columns[k]);
      const Eigen::VectorXf z = Eigen::HouseholderQR<Eigen::MatrixXf>(Ap).solve(b);
      float alpha = 2;
      for (size_t k = 0; k < columns.size(); k++)
        if (z((Eigen::Index)k) <= 0) {
          const float xj = x(columns[k]);
          alpha = std::min(alpha, xj / (xj - z((Eigen::Index)k)));
        }
      if (alpha > 1) {
        x.setZero();
        for (size_t k = 0; k < columns.size(); k++)
          x(columns[k]) = z((Eigen::Index)k);
        iterations++;
        break;
      }
      for (size_t k = 0; k < columns.size(); k++) {
        const Eigen::Index j = columns[k];
        x(j) += alpha * (z((Eigen::Index)k) - x(j));
        if (x(j) <= 0) {
          x(j) = 0;
          passive[j] = false;
        }
      }
    }
  }
  return x;
}

void BM_NNLS_TextbookHouseholderQR(benchmark::State &state)
{
  const Problem &problem = SharedProblem();
  for (auto _ : state) {
    Eigen::VectorXf x = TextbookNNLS(problem.M, problem.b, 1e-10f);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_NNLS_TextbookHouseholderQR)->Unit(benchmark::kMillisecond);

} // namespace
