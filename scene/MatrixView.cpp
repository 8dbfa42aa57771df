// Viewing and projection matrices: the look-at view, its camera-to-world
// inverse, OpenGL's orthographic, frustum and perspective projections, and
// the inverse of the projection of a window point.
#include "y3d/Matrix.h"
#include "y3d/Transform.h"

#include "Vec3.h"

#include <math.h>
#include <string.h>

namespace {

// The look-at frame: the unit viewing direction f (zero when eye and
// interest coincide), s = f × up and u = s × f, neither normalised.
struct _LookAtFrame {
  float f[3], s[3], u[3];
};

_LookAtFrame _Frame(const float eye[3], const float interest[3], const float *up)
{
  static const float defaultUp[3] = {0, 1, 0};
  _LookAtFrame frame;
  _Sub3(interest, eye, frame.f);
  _Normalize3(frame.f, frame.f);
  _Cross3(frame.f, up ? up : defaultUp, frame.s);
  _Cross3(frame.s, frame.f, frame.u);
  return frame;
}

void _SetView(Y3dMatrix m, const _LookAtFrame &v, const float eye[3])
{
  const float *f = v.f, *s = v.s, *u = v.u;
  float view[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0,
                    -_Dot3(s, eye), -_Dot3(u, eye), _Dot3(f, eye), 1};
  memcpy(m, view, sizeof view);
}

} // namespace

void Y3dMatrix_SetLookAt(Y3dMatrix m, const float eye[3], const float interest[3], const float *up)
{
  _SetView(m, _Frame(eye, interest, up), eye);
}

void Y3dMatrix_LookAt(Y3dMatrix m, const float eye[3], const float interest[3], const float *up)
{
  Y3dMatrix view;
  _SetView(view, _Frame(eye, interest, up), eye);
  Y3dMatrix_Mult4x4(view, m);
}

// The columns f × u, u and s × u: for a unit up perpendicular to f these
// are s, u and -f, the transposed rotation of the view.
void Y3dMatrix_SetLookAtInv(Y3dMatrix m, const float eye[3], const float interest[3],
                            const float *up)
{
  _LookAtFrame v = _Frame(eye, interest, up);
  float c0[3], c2[3];
  _Cross3(v.f, v.u, c0);
  _Cross3(v.s, v.u, c2);
  float frame[16] = {c0[0], c0[1], c0[2], 0, v.u[0], v.u[1], v.u[2], 0,
                     c2[0], c2[1], c2[2], 0, eye[0], eye[1], eye[2], 1};
  memcpy(m, frame, sizeof frame);
}

void Y3dMatrix_SetOrtho(Y3dMatrix m, float l, float r, float b, float t, float n, float f)
{
  memset(m, 0, sizeof(Y3dMatrix));
  m[0] = 2 / (r - l);
  m[5] = 2 / (t - b);
  m[10] = -2 / (f - n);
  m[12] = -(l + r) / (r - l);
  m[13] = -(b + t) / (t - b);
  m[14] = -(n + f) / (f - n);
  m[15] = 1;
}

// 2n and 2fn are formed in double precision, with the quotients they are
// divided into; the element is rounded to float once.
void Y3dMatrix_SetFrustum(Y3dMatrix m, float l, float r, float b, float t, float n, float f)
{
  memset(m, 0, sizeof(Y3dMatrix));
  m[0] = (float)(2.0 * n / (r - l));
  m[5] = (float)(2.0 * n / (t - b));
  m[8] = (l + r) / (r - l);
  m[9] = (b + t) / (t - b);
  m[10] = -(n + f) / (f - n);
  m[11] = -1;
  m[14] = (float)(-2.0 * f * n / (f - n));
}

void Y3dMatrix_SetPerspective(Y3dMatrix m, float fovDegrees, float aspect, float n, float f)
{
  float e = tanf(fovDegrees * 0.5f * _DegToRad);
  memset(m, 0, sizeof(Y3dMatrix));
  m[0] = (1 / e) / aspect;
  m[5] = 1 / e;
  m[10] = (n + f) / (n - f);
  m[11] = -1;
  m[14] = (float)(2.0 * n * f / (n - f));
}

int Y3d_UnProject(const int64_t viewport[4], const Y3dMatrix projection,
                  const Y3dMatrix modelView, float point[3], double winX, double winY,
                  double winZ)
{
  Y3dMatrix product, m;
  Y3dMatrix_Mult4x4_3(modelView, projection, product);
  if (!Y3d_Matrix4x4Invert(product, m))
    return 0;
  const double nx = 2 * (winX - (double)viewport[0]) / (double)viewport[2] - 1;
  const double ny = 2 * (winY - (double)viewport[1]) / (double)viewport[3] - 1;
  const double nz = 2 * winZ - 1;
  const double w = m[3] * nx + m[7] * ny + m[11] * nz + m[15];
  if (w == 0)
    return 0;
  for (int c = 0; c < 3; c++)
    point[c] = (float)((m[c] * nx + m[4 + c] * ny + m[8 + c] * nz + m[12 + c]) / w);
  return 1;
}
