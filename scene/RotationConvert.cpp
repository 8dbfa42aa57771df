// Conversions between rotation matrices, quaternions and axis-angle pairs,
// and the rotation frames built from a normal or from a tangent and a normal.
#include "y3d/Matrix.h"

#include "y3d/Quaternion.h"

#include "Vec3.h"

#include <math.h>
#include <string.h>

namespace {

// R(row, col) of the 3x3 part.
inline float _R(const float *m, int row, int col) { return m[4 * col + row]; }

} // namespace

void Y3dMatrix_ToQuaternion(const Y3dMatrix m, Y3dQuaternion *out)
{
  float trace = m[0] + m[5] + m[10];
  if (trace > 0) {
    float s = sqrtf(trace + 1);
    float k = s != 0 ? 0.5f / s : s;
    *out = {(m[6] - m[9]) * k, (m[8] - m[2]) * k, (m[1] - m[4]) * k, s / 2};
    return;
  }
  // The largest diagonal element decides, ties going to the lower axis.
  int i = m[10] > (m[0] < m[5] ? m[5] : m[0]) ? 2 : m[0] < m[5] ? 1 : 0;
  static const int next[3] = {1, 2, 0};
  int j = next[i], l = next[j];
  float s = sqrtf(_R(m, i, i) - _R(m, j, j) - _R(m, l, l) + 1);
  float k = s != 0 ? 0.5f / s : s;
  float q[3];
  q[i] = s / 2;
  q[j] = (_R(m, j, i) + _R(m, i, j)) * k;
  q[l] = (_R(m, l, i) + _R(m, i, l)) * k;
  *out = {q[0], q[1], q[2], (_R(m, l, j) - _R(m, j, l)) * k};
}

void Y3dQuaternion_ToMatrix(const Y3dQuaternion *q, Y3dMatrix m)
{
  float x = q->x, y = q->y, z = q->z, w = q->w;
  float s = 2 / (x * x + y * y + z * z + w * w);
  float r[16] = {1 - s * (y * y + z * z), s * (x * y + w * z), s * (x * z - w * y), 0,
                 s * (x * y - w * z), 1 - s * (x * x + z * z), s * (y * z + w * x), 0,
                 s * (x * z + w * y), s * (y * z - w * x), 1 - s * (x * x + y * y), 0,
                 0, 0, 0, 1};
  memcpy(m, r, sizeof r);
}

void Y3d_AxisAngleToMatrix(const Y3dAxisAngle *rotation, Y3dMatrix m)
{
  Y3dQuaternion q;
  Y3d_AxisAngleToQuaternion(rotation, &q);
  Y3dQuaternion_ToMatrix(&q, m);
}

// A normal within 0.00001 of ±Z needs no turn or half a turn about X;
// any other turns by acos(n.z) about (n.y, -n.x, 0).
void Y3d_NormalGetDefRotMatrix(const float n[3], Y3dMatrix m)
{
  if (_NearlyOne(n[2])) {
    Y3dMatrix_LoadIdentity(m);
    return;
  }
  if (_NearlyMinusOne(n[2])) {
    Y3dMatrix_LoadIdentity(m);
    m[5] = m[10] = -1;
    return;
  }
  float theta = acosf(n[2]), g = sqrtf(n[0] * n[0] + n[1] * n[1]), h = -theta / 2;
  float sh = sinf(h);
  Y3dQuaternion q;
  if (g > 0)
    q = {-n[1] * sh / g, n[0] * sh / g, 0, cosf(h)};
  else
    q = {n[0], -n[1], 0, cosf(h)}; // only for a non-unit normal along Z: no turn
  Y3dQuaternion_ToMatrix(&q, m);
}

void Y3d_TangentAndNormalToRotationMatrix(const float tangent[3], const float normal[3],
                                          Y3dMatrix m)
{
  // Column 0, N × B, is T' before it is normalised.
  float b[3], t[3], c0[3], c1[3], c2[3];
  _Cross3(tangent, normal, b);
  _Normalize3(b, b);
  _Cross3(normal, b, c0);
  _Normalize3(c0, t);
  _Cross3(b, t, c1);
  _Cross3(t, normal, c2);
  for (int r = 0; r < 3; r++) {
    m[r] = c0[r];
    m[4 + r] = c1[r];
    m[8 + r] = c2[r];
  }
}
