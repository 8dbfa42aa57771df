// The matrix library's hot paths against Eigen's Matrix4f doing the same in
// the same run: the 4x4 product into a third matrix and in place, the full
// and the affine inverse, and projective point transformation over arrays.
#include "y3d.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using EigenMatrices = std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>>;

// Well-conditioned affine matrices with a little perspective, the same for
// both libraries.
struct _Matrices {
  // Matrix i occupies the floats from 16 * i on, column by column.
  std::vector<float> y3d; // 16 floats each
  // Element for element the same matrices as in y3d; code that changes one form after construction
  // must change the other too, as _Affine does.
  EigenMatrices eigen;

  // The seed alone decides the values, so equal seeds give equal inputs in every benchmark. Output
  // matrices are filled as well, with values that the first pass overwrites.
  explicit _Matrices(int64_t count, unsigned seed) : y3d(16 * count), eigen(count)
  {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> element(-1, 1);
    for (int64_t i = 0; i < count; i++) {
      float *m = &y3d[16 * i];
      for (int k = 0; k < 16; k++)
        m[k] = element(random);
      // The diagonal moves from the range -1 to 1 up to 2 to 4, above any off-diagonal element,
      // which keeps the matrices well away from singular.
      m[0] += 3, m[5] += 3, m[10] += 3, m[15] = 1;
      // In column-major storage elements 3, 7 and 11 are the bottom row, the perspective part;
      // they shrink to at most 0.01 in size.
      m[3] *= 0.01f, m[7] *= 0.01f, m[11] *= 0.01f;
      // Eigen's Map also reads column-major by default, so no transposing is needed between the
      // two forms.
      eigen[i] = Eigen::Map<Eigen::Matrix4f>(m);
    }
  }
};

// Affine forms for the affine inverse: the bottom row 0, 0, 0, 1.
_Matrices _Affine(int64_t count)
{
  _Matrices m(count, 3);
  for (int64_t i = 0; i < count; i++) {
    float *y = &m.y3d[16 * i];
    // Element 15 is already 1 from the constructor, so clearing three floats completes the bottom
    // row here.
    y[3] = y[7] = y[11] = 0;
    m.eigen[i].row(3) << 0, 0, 0, 1;
  }
  return m;
}

void BM_Product(benchmark::State &state, bool eigen)
{
  int64_t n = state.range(0);
  _Matrices a(n, 1), b(n, 2), out(n, 0);
  for (auto _ : state) {
    if (eigen) {
      // noalias lets Eigen write straight into the result without a temporary, which is valid
      // because out shares no storage with a or b. The product b * a applies a first, matching the
      // argument order of Y3dMatrix_Mult4x4_3.
      for (int64_t i = 0; i < n; i++)
        out.eigen[i].noalias() = b.eigen[i] * a.eigen[i];
    } else {
      for (int64_t i = 0; i < n; i++)
        Y3dMatrix_Mult4x4_3(&a.y3d[16 * i], &b.y3d[16 * i], &out.y3d[16 * i]);
    }
    // Makes the compiler treat the results in memory as used, so that the loop's stores are not
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// b := b·a, a applied first, as the library's in-place product.
void BM_ProductInPlace(benchmark::State &state, bool eigen)
{
  int64_t n = state.range(0);
  _Matrices a(n, 1), b(n, 2);
  for (auto _ : state) {
    if (eigen) {
      for (int64_t i = 0; i < n; i++)
        b.eigen[i] *= a.eigen[i];
    } else {
      for (int64_t i = 0; i < n; i++)
        Y3dMatrix_Mult4x4(&a.y3d[16 * i], &b.y3d[16 * i]);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Invert4x4(benchmark::State &state, bool eigen)
{
  int64_t n = state.range(0);
  _Matrices m(n, 1), out(n, 0);
  for (auto _ : state) {
    if (eigen) {
      for (int64_t i = 0; i < n; i++)
        out.eigen[i] = m.eigen[i].inverse();
    } else {
      // The return value is kept alive too, so the work behind it cannot be optimised away.
      for (int64_t i = 0; i < n; i++)
        benchmark::DoNotOptimize(Y3dMatrix_Invert4x4(&m.y3d[16 * i], &out.y3d[16 * i]));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The affine inverse: Eigen's Transform with its Affine mode.
void BM_Invert3x4(benchmark::State &state, bool eigen)
{
  int64_t n = state.range(0);
  _Matrices m = _Affine(n), out(n, 0);
  for (auto _ : state) {
    if (eigen) {
      // The Affine hint tells Eigen that the bottom row is 0, 0, 0, 1, so it inverts the 3x3 part
      // and derives the translation from it. The input must therefore come from _Affine.
      for (int64_t i = 0; i < n; i++)
        out.eigen[i] = Eigen::Affine3f(m.eigen[i]).inverse(Eigen::Affine).matrix();
    } else {
      for (int64_t i = 0; i < n; i++)
        Y3dMatrix_Invert3x4(&m.y3d[16 * i], &out.y3d[16 * i]);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Points (x, y, z) through a perspective view, divided by w (0 for w = 0).
void BM_TransformPoints(benchmark::State &state, bool eigen)
{
  int64_t n = state.range(0);
  Y3dMatrix view, projection;
  const float eye[3] = {3, 4, 5}, interest[3] = {0, 0, 0};
  Y3dMatrix_SetPerspective(projection, 50, 1.5f, 0.1f, 100);
  Y3dMatrix_SetLookAt(view, eye, interest, nullptr);
  // The in-place product lands in the second argument, so projection now holds projection·view,
  // with the view applied first. Both libraries use this combined matrix.
  Y3dMatrix_Mult4x4(view, projection);
  Eigen::Matrix4f m = Eigen::Map<Eigen::Matrix4f>(projection);

  std::mt19937 random(4);
  std::uniform_real_distribution<float> coordinate(-2, 2);
  std::vector<float> source(3 * n);
  for (float &c : source)
    c = coordinate(random);
  // Each library gets its own copy of the same coordinates, because the points are transformed in
  // place.
  std::vector<float> points(source);
  std::vector<Eigen::Vector3f> eigenPoints(n);
  for (int64_t i = 0; i < n; i++)
    eigenPoints[i] = Eigen::Map<Eigen::Vector3f>(&source[3 * i]);

  for (auto _ : state) {
    if (eigen) {
      for (Eigen::Vector3f &p : eigenPoints) {
        // homogeneous() appends w = 1. A result h = (2, 4, 6, 2) gives f = 0.5 and the point (1,
        // 2, 3); with w = 0 the factor 0 sends the point to the origin.
        Eigen::Vector4f h = m * p.homogeneous();
        float f = h.w() != 0 ? 1.0f / h.w() : 0.0f;
        p = h.head<3>() * f;
      }
    } else {
      for (int64_t i = 0; i < n; i++)
        Y3dMatrix_Transform3DDiv(projection, &points[3 * i]);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  // Twelve bytes are the three floats of one point.
  state.SetBytesProcessed(state.iterations() * n * 12);
}

} // namespace

// The middle argument becomes part of the benchmark's name, and the flag picks the library's
// branch. 1024 matrices of 64 bytes make 64 KiB per operand.
BENCHMARK_CAPTURE(BM_Product, Y3d, false)->Arg(1024);
BENCHMARK_CAPTURE(BM_Product, Eigen, true)->Arg(1024);
BENCHMARK_CAPTURE(BM_ProductInPlace, Y3d, false)->Arg(1024);
BENCHMARK_CAPTURE(BM_ProductInPlace, Eigen, true)->Arg(1024);
BENCHMARK_CAPTURE(BM_Invert4x4, Y3d, false)->Arg(1024);
BENCHMARK_CAPTURE(BM_Invert4x4, Eigen, true)->Arg(1024);
BENCHMARK_CAPTURE(BM_Invert3x4, Y3d, false)->Arg(1024);
BENCHMARK_CAPTURE(BM_Invert3x4, Eigen, true)->Arg(1024);
// 1 << 20 is 1048576 points, 12 MiB of coordinates.
BENCHMARK_CAPTURE(BM_TransformPoints, Y3d, false)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_TransformPoints, Eigen, true)->Arg(1 << 20);
