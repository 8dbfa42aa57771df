// The 4x4 matrix itself: identity, copies, comparison, products, transposes,
// adjugates and inverses, translation and scale, projective transformation of
// a point and printing. Column-major: row r, column c at index 4c + r.
#include "y3d/Matrix.h"

#include <stdio.h>
#include <string.h>

namespace {

// Four floats as one vector register: a column of a matrix.
typedef float _Column __attribute__((vector_size(16)));

inline _Column _Load(const float *p)
{
  _Column v;
  memcpy(&v, p, sizeof v);
  return v;
}

inline void _Store(float *p, _Column v) { memcpy(p, &v, sizeof v); }

// Lanes picked from two columns: 0-3 from a, 4-7 from b.
#define _SHUFFLE(a, b, x, y, z, w) __builtin_shufflevector(a, b, x, y, z, w)
#define _SWIZZLE(a, x, y, z, w) __builtin_shufflevector(a, a, x, y, z, w)

// Column i of b·a: the columns of b weighted by column i of a, summed in the
// order k = 0..3 of the scalar formula.
inline _Column _ProductColumn(_Column b0, _Column b1, _Column b2, _Column b3, _Column ai)
{
  return b0 * _SWIZZLE(ai, 0, 0, 0, 0) + b1 * _SWIZZLE(ai, 1, 1, 1, 1) +
         b2 * _SWIZZLE(ai, 2, 2, 2, 2) + b3 * _SWIZZLE(ai, 3, 3, 3, 3);
}

constexpr int _Index3x3[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

// a × b in lanes 0-2 (lane 3 is a.w·b.w - a.w·b.w).
inline _Column _Cross(_Column a, _Column b)
{
  return _SWIZZLE(a, 1, 2, 0, 3) * _SWIZZLE(b, 2, 0, 1, 3) -
         _SWIZZLE(a, 2, 0, 1, 3) * _SWIZZLE(b, 1, 2, 0, 3);
}

// The columns of m's 3x3 part, lane 3 holding elements 3, 7, 11.
struct _Columns3 {
  _Column c0, c1, c2;
};

// The rows of the adjugate of the 3x3 part are the cross products c1 × c2,
// c2 × c0 and c0 × c1 of its columns: the products of the cofactor table.
inline _Columns3 _AdjugateRows(const float *m)
{
  _Column c0 = _Load(m), c1 = _Load(m + 4), c2 = _Load(m + 8);
  return {_Cross(c1, c2), _Cross(c2, c0), _Cross(c0, c1)};
}

// The rows turned into columns (lane 3 unspecified).
inline _Columns3 _Transpose3(const _Columns3 &r)
{
  _Column low = _SHUFFLE(r.c0, r.c1, 0, 4, 1, 5), high = _SHUFFLE(r.c0, r.c1, 2, 6, 3, 7);
  return {_SHUFFLE(low, r.c2, 0, 1, 4, 7), _SHUFFLE(low, r.c2, 2, 3, 5, 7),
          _SHUFFLE(high, r.c2, 0, 1, 6, 7)};
}

// Lanes 0-2 of each column into the 3x3 part; the rest stays.
inline void _Store3x3(float *out, const _Columns3 &c)
{
  memcpy(out, &c.c0, 3 * sizeof(float));
  memcpy(out + 4, &c.c1, 3 * sizeof(float));
  memcpy(out + 8, &c.c2, 3 * sizeof(float));
}

// out's 3x3 part := the columns a, out's translation := -(a·t), elements 3,
// 7, 11 and 15 := m's; everything is read before anything is written.
inline void _StoreAffine(const float *m, const _Columns3 &a, float *out)
{
  _Column c0 = _Load(m), c1 = _Load(m + 4), c2 = _Load(m + 8), c3 = _Load(m + 12);
  _Column t = -(a.c0 * c3[0] + a.c1 * c3[1] + a.c2 * c3[2]);
  _Store(out, _SHUFFLE(a.c0, c0, 0, 1, 2, 7));
  _Store(out + 4, _SHUFFLE(a.c1, c1, 0, 1, 2, 7));
  _Store(out + 8, _SHUFFLE(a.c2, c2, 0, 1, 2, 7));
  _Store(out + 12, _SHUFFLE(t, c3, 0, 1, 2, 7));
}

// The adjugate of the 3x3 part as columns, and the inverse: the adjugate
// times 1/determinant.
inline _Columns3 _Adjugate(const float *m) { return _Transpose3(_AdjugateRows(m)); }

inline _Columns3 _Inverse(const float *m)
{
  float factor = 1.0f / Y3dMatrix_Determinant3x3(m);
  _Columns3 c = _Adjugate(m);
  return {c.c0 * factor, c.c1 * factor, c.c2 * factor};
}

// 2x2 matrices held as (m00, m01, m10, m11) in one column register.
inline _Column _Mat2Mul(_Column a, _Column b)
{
  return a * _SWIZZLE(b, 0, 3, 0, 3) + _SWIZZLE(a, 1, 0, 3, 2) * _SWIZZLE(b, 2, 1, 2, 1);
}
// adj(a)·b
inline _Column _Mat2AdjMul(_Column a, _Column b)
{
  return _SWIZZLE(a, 3, 3, 0, 0) * b - _SWIZZLE(a, 1, 1, 2, 2) * _SWIZZLE(b, 2, 3, 0, 1);
}
// a·adj(b)
inline _Column _Mat2MulAdj(_Column a, _Column b)
{
  return a * _SWIZZLE(b, 3, 0, 3, 0) - _SWIZZLE(a, 1, 0, 3, 2) * _SWIZZLE(b, 2, 1, 2, 1);
}

} // namespace

void Y3dMatrix_LoadIdentity(Y3dMatrix m)
{
  static const Y3dMatrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  memcpy(m, identity, sizeof identity);
}

void Y3dMatrix_Copy(const Y3dMatrix source, Y3dMatrix destination)
{
  memmove(destination, source, sizeof(Y3dMatrix));
}

void Y3dMatrix_Copy3x3(const Y3dMatrix source, Y3dMatrix destination)
{
  for (int i : _Index3x3)
    destination[i] = source[i];
}

void Y3dMatrix_Copy3x4(const Y3dMatrix source, Y3dMatrix destination)
{
  Y3dMatrix_Copy3x3(source, destination);
  destination[12] = source[12];
  destination[13] = source[13];
  destination[14] = source[14];
}

int Y3dMatrix_Equal(const Y3dMatrix a, const Y3dMatrix b)
{
  for (int i = 0; i < 16; i++)
    if (!(a[i] == b[i]))
      return 0;
  return 1;
}

// Both operands are read whole before anything is stored, so out may be
// either of them.
void Y3dMatrix_Mult4x4_3(const Y3dMatrix a, const Y3dMatrix b, Y3dMatrix out)
{
  _Column a0 = _Load(a), a1 = _Load(a + 4), a2 = _Load(a + 8), a3 = _Load(a + 12);
  _Column b0 = _Load(b), b1 = _Load(b + 4), b2 = _Load(b + 8), b3 = _Load(b + 12);
  _Store(out, _ProductColumn(b0, b1, b2, b3, a0));
  _Store(out + 4, _ProductColumn(b0, b1, b2, b3, a1));
  _Store(out + 8, _ProductColumn(b0, b1, b2, b3, a2));
  _Store(out + 12, _ProductColumn(b0, b1, b2, b3, a3));
}

void Y3dMatrix_Mult4x4(const Y3dMatrix a, Y3dMatrix b) { Y3dMatrix_Mult4x4_3(a, b, b); }

void Y3dMatrix_Mult3x3_3(const Y3dMatrix a, const Y3dMatrix b, Y3dMatrix out)
{
  float r[11];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j];
  for (int i : _Index3x3)
    out[i] = r[i];
}

void Y3dMatrix_Transpose3x3(const Y3dMatrix m, Y3dMatrix out)
{
  float m1 = m[1], m2 = m[2], m6 = m[6];
  out[0] = m[0];
  out[5] = m[5];
  out[10] = m[10];
  out[1] = m[4];
  out[4] = m1;
  out[2] = m[8];
  out[8] = m2;
  out[6] = m[9];
  out[9] = m6;
}

void Y3dMatrix_Transpose4x4(const Y3dMatrix m, Y3dMatrix out)
{
  float t[16];
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++)
      t[4 * r + c] = m[4 * c + r];
  memcpy(out, t, sizeof t);
}

float Y3dMatrix_Determinant3x3(const Y3dMatrix m)
{
  return m[0] * m[5] * m[10] + m[1] * m[6] * m[8] + m[2] * m[4] * m[9] - m[1] * m[4] * m[10] -
         m[0] * m[6] * m[9] - m[2] * m[5] * m[8];
}

void Y3dMatrix_Adjoint3x3(const Y3dMatrix m, Y3dMatrix out) { _Store3x3(out, _Adjugate(m)); }

void Y3dMatrix_TransposeAdjoint3x3(const Y3dMatrix m, Y3dMatrix out)
{
  _Store3x3(out, _AdjugateRows(m));
}

void Y3dMatrix_Adjoint3x4(const Y3dMatrix m, Y3dMatrix out) { _StoreAffine(m, _Adjugate(m), out); }

void Y3dMatrix_Invert3x3(const Y3dMatrix m, Y3dMatrix out) { _Store3x3(out, _Inverse(m)); }

void Y3dMatrix_Invert3x4(const Y3dMatrix m, Y3dMatrix out) { _StoreAffine(m, _Inverse(m), out); }

// The cofactor expansion by 2x2 blocks: with the matrix split into the
// blocks A, B, C, D, the adjugate's blocks are |D|A - B·adj(D)·C and its
// three companions, and the determinant is |A||D| + |B||C| -
// tr(adj(A)·B·adj(D)·C). Computed on the columns as rows, it gives the
// inverse of the transpose in transposed order: the inverse itself.
int Y3dMatrix_Invert4x4(const Y3dMatrix m, Y3dMatrix out)
{
  _Column r0 = _Load(m), r1 = _Load(m + 4), r2 = _Load(m + 8), r3 = _Load(m + 12);
  _Column A = _SHUFFLE(r0, r1, 0, 1, 4, 5), B = _SHUFFLE(r0, r1, 2, 3, 6, 7);
  _Column C = _SHUFFLE(r2, r3, 0, 1, 4, 5), D = _SHUFFLE(r2, r3, 2, 3, 6, 7);

  // (|A|, |B|, |C|, |D|)
  _Column dets = _SHUFFLE(r0, r2, 0, 2, 4, 6) * _SHUFFLE(r1, r3, 1, 3, 5, 7) -
                 _SHUFFLE(r0, r2, 1, 3, 5, 7) * _SHUFFLE(r1, r3, 0, 2, 4, 6);
  _Column detA = _SWIZZLE(dets, 0, 0, 0, 0), detB = _SWIZZLE(dets, 1, 1, 1, 1);
  _Column detC = _SWIZZLE(dets, 2, 2, 2, 2), detD = _SWIZZLE(dets, 3, 3, 3, 3);

  _Column DC = _Mat2AdjMul(D, C), AB = _Mat2AdjMul(A, B);
  _Column X = detD * A - _Mat2Mul(B, DC);
  _Column W = detA * D - _Mat2Mul(C, AB);
  _Column Y = detB * C - _Mat2MulAdj(D, AB);
  _Column Z = detC * B - _Mat2MulAdj(A, DC);

  _Column trace = AB * _SWIZZLE(DC, 0, 2, 1, 3);
  trace = trace + _SWIZZLE(trace, 1, 0, 3, 2);
  trace = trace + _SWIZZLE(trace, 2, 3, 0, 1);
  _Column det = detA * detD + detB * detC - trace;
  if (det[0] == 0)
    return 0;

  // The adjugates of the blocks carry the signs (+, -, -, +).
  const _Column signs = {1, -1, -1, 1};
  _Column factor = signs / det;
  X *= factor, Y *= factor, Z *= factor, W *= factor;
  _Store(out, _SHUFFLE(X, Y, 3, 1, 7, 5));
  _Store(out + 4, _SHUFFLE(X, Y, 2, 0, 6, 4));
  _Store(out + 8, _SHUFFLE(Z, W, 3, 1, 7, 5));
  _Store(out + 12, _SHUFFLE(Z, W, 2, 0, 6, 4));
  return 1;
}

void Y3dMatrix_LoadTranslation(Y3dMatrix m, float x, float y, float z)
{
  Y3dMatrix_LoadIdentity(m);
  m[12] = x;
  m[13] = y;
  m[14] = z;
}

void Y3dMatrix_Translate(Y3dMatrix m, float x, float y, float z)
{
  m[12] += m[0] * x + m[4] * y + m[8] * z;
  m[13] += m[1] * x + m[5] * y + m[9] * z;
  m[14] += m[2] * x + m[6] * y + m[10] * z;
}

void Y3dMatrix_Scale(Y3dMatrix m, float sx, float sy, float sz)
{
  for (int r = 0; r < 3; r++) {
    m[r] *= sx;
    m[4 + r] *= sy;
    m[8 + r] *= sz;
  }
}

// Lane by lane the same sums as m0·x + m4·y + m8·z + m12 and so on.
void Y3dMatrix_Transform3DDiv(const Y3dMatrix m, float point[3])
{
  _Column h = _Load(m) * point[0] + _Load(m + 4) * point[1] + _Load(m + 8) * point[2] + _Load(m + 12);
  float w = h[3];
  h *= w != 0 ? 1.0f / w : 0.0f;
  point[0] = h[0];
  point[1] = h[1];
  point[2] = h[2];
}

void Y3dMatrix_Print4x4(const Y3dMatrix m)
{
  for (int r = 0; r < 4; r++)
    printf("% 11.5f, % 11.5f, % 11.5f, % 11.5f\n", m[r], m[r + 4], m[r + 8], m[r + 12]);
  fflush(stdout);
}

void Y3dMatrix_Print3x3(const Y3dMatrix m)
{
  for (int r = 0; r < 3; r++)
    printf("% 11.5f, % 11.5f, % 11.5f\n", m[r], m[r + 4], m[r + 8]);
  fflush(stdout);
}
