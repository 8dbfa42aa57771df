// Rotating matrices: single-axis rotations, Euler angles in the six
// rotation orders and back, rotation about an arbitrary axis, and the two
// rotation records of the interactive rotation tools.
#include "y3d/Matrix.h"

#include "Vec3.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace {

// The axis letters of each rotation order, in the sequence they are applied.
constexpr char _OrderAxes[7][4] = {"", "xyz", "xzy", "yxz", "yzx", "zxy", "zyx"};

} // namespace

// m := m·R on rows 0-2: the two columns other than the axis turn into each
// other, both computed from the old columns.
void Y3dMatrix_RotateSinCos(Y3dMatrix m, int axis, float s, float c)
{
  int u, v; // new u = c·u + s·v, new v = c·v − s·u
  switch (axis) {
  case 'x': u = 4, v = 8; break;
  case 'y': u = 8, v = 0; break; // col0 := c·col0 − s·col2; col2 := c·col2 + s·col0
  case 'z': u = 0, v = 4; break;
  default: return;
  }
  for (int r = 0; r < 3; r++) {
    float a = m[u + r], b = m[v + r];
    m[u + r] = c * a + s * b;
    m[v + r] = c * b - s * a;
  }
}

void Y3dMatrix_RotateRad(Y3dMatrix m, int axis, float radians)
{
  if (axis == 'x' || axis == 'y' || axis == 'z')
    Y3dMatrix_RotateSinCos(m, axis, sinf(radians), cosf(radians));
}

void Y3dMatrix_RotateDeg(Y3dMatrix m, int axis, float degrees)
{
  Y3dMatrix_RotateRad(m, axis, degrees * _DegToRad);
}

void Y3dMatrix_Rotate2DRad(Y3dMatrix m, float radians) { Y3dMatrix_RotateRad(m, 'z', radians); }

void Y3dMatrix_RotateXYZ(Y3dMatrix m, const float angles[3], int32_t order)
{
  if (order < Y3DROTATION_XYZ || order > Y3DROTATION_ZYX)
    return;
  for (const char *axis = _OrderAxes[order]; *axis; axis++)
    Y3dMatrix_RotateDeg(m, *axis, angles[*axis - 'x']);
}

void Y3dMatrix_RotateAxisAngle(Y3dMatrix m, const float axis[3], float degrees)
{
  const Y3dAxisAngle rotation = {axis[0], axis[1], axis[2], degrees};
  Y3dMatrix r;
  Y3d_AxisAngleToMatrix(&rotation, r);
  Y3dMatrix_Mult4x4(r, m);
}

// For every order but XYZ, t is the element that holds ± the sine of the
// middle rotation and x the cosine; below 0.0005 the first and last axes
// coincide (gimbal lock), one angle is set to 0 and the middle one to ±90.
void Y3dMatrix_ToEuler(const Y3dMatrix m, int32_t order, float out[3])
{
  float X = 0, Y = 0, Z = 0;
  auto cosine = [](float t) { return sqrtf(1 - std::min(1.0f, t * t)); };
  auto lockAngle = [](bool positive) { return positive ? 90.0f : -90.0f; };
  switch (order) {
  case Y3DROTATION_XYZ: {
    X = atan2f(-m[9], m[10]);
    Y = atan2f(m[8], sqrtf(m[0] * m[0] + m[4] * m[4]));
    float c = cosf(X), s = sinf(X);
    Z = atan2f(c * m[1] + s * m[2], c * m[5] + s * m[6]);
    X *= _RadToDeg, Y *= _RadToDeg, Z *= _RadToDeg;
    break;
  }
  case Y3DROTATION_XZY: {
    float t = m[4], x = cosine(t);
    if (x < 0.0005f)
      X = 0, Y = atan2f(-m[2], m[10]) * _RadToDeg, Z = lockAngle(t < 0);
    else
      X = atan2f(m[6], m[5]) * _RadToDeg, Y = atan2f(m[8], m[0]) * _RadToDeg,
      Z = atan2f(-t, x) * _RadToDeg;
    break;
  }
  case Y3DROTATION_YXZ: {
    float t = m[9], x = cosine(t);
    if (x < 0.0005f)
      X = lockAngle(t < 0), Y = 0, Z = atan2f(-m[4], m[0]) * _RadToDeg;
    else
      X = atan2f(-t, x) * _RadToDeg, Y = atan2f(m[8], m[10]) * _RadToDeg,
      Z = atan2f(m[1], m[5]) * _RadToDeg;
    break;
  }
  case Y3DROTATION_YZX: {
    float t = m[1], x = cosine(t);
    if (x < 0.0005f)
      X = atan2f(m[6], m[10]) * _RadToDeg, Y = 0, Z = lockAngle(t > 0);
    else
      X = atan2f(-m[9], m[5]) * _RadToDeg, Y = atan2f(-m[2], m[0]) * _RadToDeg,
      Z = atan2f(t, x) * _RadToDeg;
    break;
  }
  case Y3DROTATION_ZXY: {
    float t = m[6], x = cosine(t);
    if (x < 0.0005f)
      X = lockAngle(t > 0), Y = atan2f(m[8], m[0]) * _RadToDeg, Z = 0;
    else
      X = atan2f(t, x) * _RadToDeg, Y = atan2f(-m[2], m[10]) * _RadToDeg,
      Z = atan2f(-m[4], m[5]) * _RadToDeg;
    break;
  }
  case Y3DROTATION_ZYX: {
    float t = m[2], x = cosine(t);
    if (x < 0.0005f)
      X = atan2f(-m[9], m[5]) * _RadToDeg, Y = lockAngle(t < 0), Z = 0;
    else
      X = atan2f(m[6], m[10]) * _RadToDeg, Y = atan2f(-t, x) * _RadToDeg,
      Z = atan2f(m[1], m[0]) * _RadToDeg;
    break;
  }
  default: break;
  }
  out[0] = X;
  out[1] = Y;
  out[2] = Z;
}

void Y3dEulerRotation_Init(Y3dEulerRotation *rotation) { *rotation = Y3dEulerRotation{}; }

void Y3dRotation_Init(Y3dRotation *rotation) { *rotation = Y3dRotation{}; }

void Y3dRotation_Set(Y3dRotation *rotation, float x, float y, float z, float w)
{
  rotation->Quaternion = Y3dQuaternion{x, y, z, w};
}
