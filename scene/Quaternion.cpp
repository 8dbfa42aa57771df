// Rotation quaternions: the rotation between two vectors, the Hamilton
// product, spherical interpolation, axis-angle pairs and the view axis.
#include "y3d/Quaternion.h"

#include "y3d/Matrix.h"

#include "Vec3.h"

#include <math.h>

namespace {

// (a × b)/h with h = sqrt(2(a·b + 1)): the half-way form of the rotation
// from a onto b. Exactly opposite vectors (h = 0) turn half-way about an
// axis perpendicular to a.
Y3dQuaternion _HalfWay(const float a[3], const float b[3], float d)
{
  float h = sqrtf(2 * (d + 1));
  if (!(h > 0)) {
    float p[3];
    _Perpendicular3(a, p);
    return {p[0], p[1], p[2], 0};
  }
  float c[3];
  _Cross3(a, b, c);
  return {c[0] / h, c[1] / h, c[2] / h, h / 2};
}

} // namespace

void Y3d_VectorsGetQuaternion(const float a[3], const float b[3], Y3dQuaternion *out)
{
  *out = _HalfWay(a, b, _Dot3(a, b));
}

float Y3d_VectorsGetQuaternionOld(const float a[3], const float b[3], Y3dQuaternion *out)
{
  float d = _Dot3(a, b);
  if (_NearlyOne(d)) {
    *out = {0, 0, 0, 1};
    return 1;
  }
  if (_NearlyMinusOne(d)) {
    *out = {1, 0, 0, 0};
    return 0;
  }
  float theta = acosf(d), c[3];
  _Cross3(b, a, c);
  float r = _Length3(c), g = -theta / 2;
  if (r > 0) {
    float f = sinf(g) / r;
    c[0] *= f, c[1] *= f, c[2] *= f;
  }
  *out = {c[0], c[1], c[2], cosf(g)};
  return out->w;
}

void Y3d_VectorsGetRotMatrix(const float a[3], const float b[3], Y3dMatrix m)
{
  float d = _Dot3(a, b);
  if (_NearlyOne(d)) {
    Y3dMatrix_LoadIdentity(m);
    return;
  }
  Y3dQuaternion q = _NearlyMinusOne(d) ? Y3dQuaternion{1, 0, 0, 0} : _HalfWay(a, b, d);
  Y3dQuaternion_ToMatrix(&q, m);
}

// The product with eight multiplications: four products of sums, then four
// more whose halves correct them.
void Y3dQuaternion_Mult(const Y3dQuaternion *a, const Y3dQuaternion *b, Y3dQuaternion *out)
{
  float A = (a->w + a->x) * (b->w + b->x);
  float B = (a->z - a->y) * (b->y - b->z);
  float C = (a->w - a->x) * (b->y + b->z);
  float D = (a->y + a->z) * (b->w - b->x);
  float E = (a->x + a->z) * (b->x + b->y);
  float F = (a->x - a->z) * (b->x - b->y);
  float G = (a->w + a->y) * (b->w - b->z);
  float H = (a->w - a->y) * (b->w + b->z);
  *out = {A - (E + F + G + H) * 0.5f, C + (E - F + G - H) * 0.5f, D + (E - F - G + H) * 0.5f,
          B + (-E - F + G + H) * 0.5f};
}

void Y3dQuaternion_Slerp(const Y3dQuaternion *q1, const Y3dQuaternion *q2, Y3dQuaternion *out,
                         float t)
{
  float d = q1->x * q2->x + q1->y * q2->y + q1->z * q2->z + q1->w * q2->w;
  float c = fabsf(d), w1, w2;
  if (1 - c > 0.00001f) {
    float theta = acosf(c), s = sinf(theta);
    w2 = sinf(t * theta) / s;
    w1 = sinf((1 - t) * theta) / s;
  } else {
    w1 = 1 - t;
    w2 = t;
  }
  if (d < 0)
    w2 = -w2;
  *out = {q1->x * w1 + q2->x * w2, q1->y * w1 + q2->y * w2, q1->z * w1 + q2->z * w2,
          q1->w * w1 + q2->w * w2};
}

// w is clamped to [-1, 1]: a product of unit quaternions may overshoot by
// an ulp, which would make both square root and arc cosine NaN. Without a
// rotation (|w| = 1) any axis would do; it is Z.
float Y3dQuaternion_ToAxisAngle(const Y3dQuaternion *q, Y3dAxisAngle *out)
{
  const float w = q->w > 1 ? 1.0f : q->w < -1 ? -1.0f : q->w;
  const float s = sqrtf(1 - w * w), angle = 2 * acosf(w);
  if (s == 0)
    *out = {0, 0, 1, angle};
  else
    *out = {q->x / s, q->y / s, q->z / s, angle};
  return angle;
}

void Y3d_AxisAngleToQuaternion(const Y3dAxisAngle *rotation, Y3dQuaternion *out)
{
  float h = rotation->Angle * _DegToRad * 0.5f, s = sinf(h);
  *out = {rotation->x * s, rotation->y * s, rotation->z * s, cosf(h)};
}

Y3dCoord3 Y3dQuaternion_GetViewAxis(Y3dQuaternion q)
{
  return {-2 * (q.x * q.z + q.y * q.w), -2 * (q.y * q.z - q.w * q.x),
          -(1 - 2 * (q.x * q.x + q.y * q.y))};
}
