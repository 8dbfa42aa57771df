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

// Column i of b·a: the columns of b weighted by column i of a, summed in the
// order k = 0..3 of the scalar formula.
inline _Column _ProductColumn(_Column b0, _Column b1, _Column b2, _Column b3, const float *ai)
{
  return b0 * ai[0] + b1 * ai[1] + b2 * ai[2] + b3 * ai[3];
}

// The adjugate of m's 3x3 part, at the matrix indices 0-2, 4-6, 8-10.
struct _Adjugate {
  float e[11];
};

inline _Adjugate _Adjugate3x3(const float *m)
{
  _Adjugate a;
  a.e[0] = m[5] * m[10] - m[6] * m[9];
  a.e[1] = m[2] * m[9] - m[1] * m[10];
  a.e[2] = m[1] * m[6] - m[2] * m[5];
  a.e[4] = m[6] * m[8] - m[4] * m[10];
  a.e[5] = m[0] * m[10] - m[2] * m[8];
  a.e[6] = m[2] * m[4] - m[0] * m[6];
  a.e[8] = m[4] * m[9] - m[5] * m[8];
  a.e[9] = m[1] * m[8] - m[0] * m[9];
  a.e[10] = m[0] * m[5] - m[1] * m[4];
  return a;
}

constexpr int _Index3x3[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

// out's 3x3 part := a times the factor; out's translation := -(that·t).
inline void _StoreAffine(const _Adjugate &a, float factor, const float t[3], float *out)
{
  float r[11];
  for (int i : _Index3x3)
    r[i] = a.e[i] * factor;
  float x = -(r[0] * t[0] + r[4] * t[1] + r[8] * t[2]);
  float y = -(r[1] * t[0] + r[5] * t[1] + r[9] * t[2]);
  float z = -(r[2] * t[0] + r[6] * t[1] + r[10] * t[2]);
  for (int i : _Index3x3)
    out[i] = r[i];
  out[12] = x;
  out[13] = y;
  out[14] = z;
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

// b's columns stay in registers while a is read column by column, so each
// finished column can be stored at once.
void Y3dMatrix_Mult4x4(const Y3dMatrix a, Y3dMatrix b)
{
  _Column b0 = _Load(b), b1 = _Load(b + 4), b2 = _Load(b + 8), b3 = _Load(b + 12);
  for (int i = 0; i < 16; i += 4)
    _Store(b + i, _ProductColumn(b0, b1, b2, b3, a + i));
}

void Y3dMatrix_Mult4x4_3(const Y3dMatrix a, const Y3dMatrix b, Y3dMatrix out)
{
  float ac[16];
  memcpy(ac, a, sizeof ac);
  _Column b0 = _Load(b), b1 = _Load(b + 4), b2 = _Load(b + 8), b3 = _Load(b + 12);
  _Column c0 = _ProductColumn(b0, b1, b2, b3, ac);
  _Column c1 = _ProductColumn(b0, b1, b2, b3, ac + 4);
  _Column c2 = _ProductColumn(b0, b1, b2, b3, ac + 8);
  _Column c3 = _ProductColumn(b0, b1, b2, b3, ac + 12);
  _Store(out, c0);
  _Store(out + 4, c1);
  _Store(out + 8, c2);
  _Store(out + 12, c3);
}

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

void Y3dMatrix_Adjoint3x3(const Y3dMatrix m, Y3dMatrix out)
{
  _Adjugate a = _Adjugate3x3(m);
  for (int i : _Index3x3)
    out[i] = a.e[i];
}

void Y3dMatrix_TransposeAdjoint3x3(const Y3dMatrix m, Y3dMatrix out)
{
  _Adjugate a = _Adjugate3x3(m);
  for (int c = 0; c < 3; c++)
    for (int r = 0; r < 3; r++)
      out[4 * c + r] = a.e[4 * r + c];
}

void Y3dMatrix_Adjoint3x4(const Y3dMatrix m, Y3dMatrix out)
{
  _Adjugate a = _Adjugate3x3(m);
  float t[3] = {m[12], m[13], m[14]};
  float p[4] = {m[3], m[7], m[11], m[15]};
  // The adjugate's translation is -(A·t): the affine inverse scaled by the
  // determinant.
  float x = -(a.e[0] * t[0] + a.e[4] * t[1] + a.e[8] * t[2]);
  float y = -(a.e[1] * t[0] + a.e[5] * t[1] + a.e[9] * t[2]);
  float z = -(a.e[2] * t[0] + a.e[6] * t[1] + a.e[10] * t[2]);
  for (int i : _Index3x3)
    out[i] = a.e[i];
  out[12] = x;
  out[13] = y;
  out[14] = z;
  out[3] = p[0];
  out[7] = p[1];
  out[11] = p[2];
  out[15] = p[3];
}

void Y3dMatrix_Invert3x3(const Y3dMatrix m, Y3dMatrix out)
{
  _Adjugate a = _Adjugate3x3(m);
  float factor = 1.0f / Y3dMatrix_Determinant3x3(m);
  for (int i : _Index3x3)
    out[i] = a.e[i] * factor;
}

void Y3dMatrix_Invert3x4(const Y3dMatrix m, Y3dMatrix out)
{
  _Adjugate a = _Adjugate3x3(m);
  float factor = 1.0f / Y3dMatrix_Determinant3x3(m);
  float t[3] = {m[12], m[13], m[14]};
  float p[4] = {m[3], m[7], m[11], m[15]};
  _StoreAffine(a, factor, t, out);
  out[3] = p[0];
  out[7] = p[1];
  out[11] = p[2];
  out[15] = p[3];
}

// The cofactor expansion by the 2x2 minors of the first two and the last two
// columns: every cofactor is a sum of three products of an element and a
// minor, and the determinant pairs the minors. The formula is the same for
// the transpose, so it does not depend on the storage order.
int Y3dMatrix_Invert4x4(const Y3dMatrix m, Y3dMatrix out)
{
  float a00 = m[0], a01 = m[1], a02 = m[2], a03 = m[3];
  float a10 = m[4], a11 = m[5], a12 = m[6], a13 = m[7];
  float a20 = m[8], a21 = m[9], a22 = m[10], a23 = m[11];
  float a30 = m[12], a31 = m[13], a32 = m[14], a33 = m[15];

  float b00 = a00 * a11 - a01 * a10, b01 = a00 * a12 - a02 * a10;
  float b02 = a00 * a13 - a03 * a10, b03 = a01 * a12 - a02 * a11;
  float b04 = a01 * a13 - a03 * a11, b05 = a02 * a13 - a03 * a12;
  float b06 = a20 * a31 - a21 * a30, b07 = a20 * a32 - a22 * a30;
  float b08 = a20 * a33 - a23 * a30, b09 = a21 * a32 - a22 * a31;
  float b10 = a21 * a33 - a23 * a31, b11 = a22 * a33 - a23 * a32;

  float det = b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;
  if (det == 0)
    return 0;
  float f = 1.0f / det;
  float r[16] = {
      (a11 * b11 - a12 * b10 + a13 * b09) * f, (a02 * b10 - a01 * b11 - a03 * b09) * f,
      (a31 * b05 - a32 * b04 + a33 * b03) * f, (a22 * b04 - a21 * b05 - a23 * b03) * f,
      (a12 * b08 - a10 * b11 - a13 * b07) * f, (a00 * b11 - a02 * b08 + a03 * b07) * f,
      (a32 * b02 - a30 * b05 - a33 * b01) * f, (a20 * b05 - a22 * b02 + a23 * b01) * f,
      (a10 * b10 - a11 * b08 + a13 * b06) * f, (a01 * b08 - a00 * b10 - a03 * b06) * f,
      (a30 * b04 - a31 * b02 + a33 * b00) * f, (a21 * b02 - a20 * b04 - a23 * b00) * f,
      (a11 * b07 - a10 * b09 - a12 * b06) * f, (a00 * b09 - a01 * b07 + a02 * b06) * f,
      (a31 * b01 - a30 * b03 - a32 * b00) * f, (a20 * b03 - a21 * b01 + a22 * b00) * f};
  memcpy(out, r, sizeof r);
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

void Y3dMatrix_Transform3DDiv(const Y3dMatrix m, float point[3])
{
  float x = point[0], y = point[1], z = point[2];
  float w = m[3] * x + m[7] * y + m[11] * z + m[15];
  float factor = w != 0 ? 1.0f / w : 0.0f;
  point[0] = (m[0] * x + m[4] * y + m[8] * z + m[12]) * factor;
  point[1] = (m[1] * x + m[5] * y + m[9] * z + m[13]) * factor;
  point[2] = (m[2] * x + m[6] * y + m[10] * z + m[14]) * factor;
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
