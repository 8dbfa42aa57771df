// Angles and directions: the angle of a 2D vector, longitude and latitude,
// polar angles, the angle between unit vectors and their spherical
// interpolation, and which axis a direction points along.
#include "y3d/Vector.h"

#include "y3d/Matrix.h"

#include "Vec3.h"

#include <math.h>

namespace {

constexpr double _Pi = 3.141592653, _HalfPi = 1.5707963265, _TwoPi = 6.283185306;

// acos with cosines strictly within 0.00001 of ±1 taken as exactly ±1.
float _SnappedAcos(float d)
{
  if (_NearlyOne(d))
    return 0;
  if (_NearlyMinusOne(d))
    return (float)_Pi;
  return acosf(d);
}

} // namespace

float Y3d_GetAngle2D_deg(float x, float y)
{
  if (x == 0)
    return y > 0 ? 90.0f : y < 0 ? -90.0f : 0.0f;
  if (y == 0)
    return x > 0 ? 0.0f : 180.0f;
  double a = atan(y / x) * _RadToDeg;
  return (float)(x > 0 ? a : y > 0 ? a + 180 : a - 180);
}

float Y3d_GetAngle2D_rad(float x, float y)
{
  if (x == 0)
    return (float)(y > 0 ? _HalfPi : y < 0 ? -_HalfPi : 0.0);
  if (y == 0)
    return (float)(x > 0 ? 0.0 : _Pi);
  double a = atan(y / x);
  return (float)(x > 0 ? a : y > 0 ? a + _Pi : a - _Pi);
}

void Y3d_LonLatToXYZ_rad(float out[3], float longitude, float latitude, float radius)
{
  float cosLat = cosf(latitude);
  out[0] = radius * (sinf(longitude) * cosLat);
  out[1] = radius * sinf(latitude);
  out[2] = radius * (cosf(longitude) * cosLat);
}

void Y3d_LonLatToXYZUnit_rad(float out[3], float longitude, float latitude)
{
  Y3d_LonLatToXYZ_rad(out, longitude, latitude, 1);
}

// Column 2 of identity·Ry(-lon)·Rx(lat), the way the wire spheres are drawn.
void Y3d_LonLatToXYZ_deg(float out[3], float longitude, float latitude, float radius)
{
  if (longitude < 0)
    longitude += 360;
  else if (longitude > 360)
    longitude -= 360;
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_RotateDeg(m, 'y', -longitude);
  Y3dMatrix_RotateDeg(m, 'x', latitude);
  out[0] = m[8] * radius;
  out[1] = m[9] * radius;
  out[2] = m[10] * radius;
}

void Y3d_XYZToLonLat_deg(float *longitude, float *latitude, float x, float y, float z)
{
  float e = sqrtf(z * z + x * x);
  double fromY; // the angle from +Y
  if (y == 0)
    fromY = e > 0 ? 90 : 0;
  else if (e == 0)
    fromY = y < 0 ? 180 : 0;
  else if (y > 0)
    fromY = atan(e / y) * _RadToDeg;
  else
    fromY = atan(e / y) * _RadToDeg + 180;
  *latitude = (float)(90 - fromY);
  float g = Y3d_GetAngle2D_deg(z, x);
  *longitude = g < 0 ? g + 360 : g;
}

void Y3d_XYZToLonLat_rad(float *longitude, float *latitude, float x, float y, float z)
{
  float e = sqrtf(z * z + x * x);
  double fromY;
  if (y == 0)
    fromY = e > 0 ? _HalfPi : 0;
  else if (e == 0)
    fromY = y < 0 ? _Pi : 0;
  else if (y > 0)
    fromY = atan(e / y);
  else
    fromY = atan(e / y) + _Pi;
  *latitude = (float)(_HalfPi - fromY);
  float g = Y3d_GetAngle2D_rad(z, x);
  *longitude = g < 0 ? (float)(g + _TwoPi) : g;
}

void Y3d_PolarToXYZ_rad(float out[3], float azimuth, float polar)
{
  float sinPolar = sinf(polar);
  out[0] = cosf(azimuth) * sinPolar;
  out[1] = sinf(azimuth) * sinPolar;
  out[2] = cosf(polar);
}

float Y3d_ArcLength(const float a[3], const float b[3]) { return _SnappedAcos(_Dot3(a, b)); }

// Exactly opposite vectors (the cosine clamped at -1) have no plane of their
// own: they turn by t·π about an axis perpendicular to a.
void Y3d_Slerp3D(const float a[3], const float b[3], float out[3], float t)
{
  float d = _Dot3(a, b);
  if (d >= 1) {
    out[0] = a[0], out[1] = a[1], out[2] = a[2];
    return;
  }
  if (d <= -1) {
    float p[3];
    _Perpendicular3(a, p);
    double angle = t * _Pi, c = cos(angle), s = sin(angle);
    for (int i = 0; i < 3; i++)
      out[i] = (float)(a[i] * c + p[i] * s);
    return;
  }
  float theta = acosf(d), sinTheta = sinf(theta);
  double wa = sin((1.0 - t) * theta) / sinTheta;
  float wb = sinf(t * theta) / sinTheta;
  for (int i = 0; i < 3; i++)
    out[i] = (float)(a[i] * wa + b[i] * wb);
}

int Y3d_PrincipalAxisE(const float v[3], float tolerance)
{
  float x = fabsf(v[0]), y = fabsf(v[1]), z = fabsf(v[2]);
  if (x - tolerance > y)
    return x < z ? 2 : 0;
  return y < z ? 2 : 1;
}

int Y3d_Coord3ToAxisID(float x, float y, float z)
{
  float v[3] = {x, y, z};
  _Normalize3(v, v);
  for (int axis = 0; axis < 3; axis++)
    if (_SnappedAcos(v[axis]) < 0.001f)
      return axis;
  return 7;
}
