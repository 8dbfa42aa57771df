// Three-float vector helpers shared by the maths files, in single precision,
// with the angle factors and the tolerance of (nearly) equal directions.
// Each result is formed from locals first, so outputs may alias inputs.
#pragma once

#include <math.h>

// The degree-to-radian and radian-to-degree factors of every Deg function.
constexpr float _DegToRad = 0.017453292f;
constexpr float _RadToDeg = 57.29578f;

// Cosines strictly within 0.00001 of 1 or of -1: the directions count as
// equal or as opposite.
static inline bool _NearlyOne(float d) { return d > 0.99999f && d < 1.00001f; }
static inline bool _NearlyMinusOne(float d) { return d > -1.00001f && d < -0.99999f; }

static inline float _Dot3(const float a[3], const float b[3])
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

static inline void _Sub3(const float a[3], const float b[3], float out[3])
{
  float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

static inline void _Cross3(const float a[3], const float b[3], float out[3])
{
  float x = a[1] * b[2] - a[2] * b[1];
  float y = a[2] * b[0] - a[0] * b[2];
  float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

static inline float _Length3(const float v[3]) { return sqrtf(_Dot3(v, v)); }

// v / |v|, or the zero vector when |v| is 0.
static inline void _Normalize3(const float v[3], float out[3])
{
  float length = _Length3(v);
  if (length > 0) {
    out[0] = v[0] / length;
    out[1] = v[1] / length;
    out[2] = v[2] / length;
  } else {
    out[0] = out[1] = out[2] = 0;
  }
}

// A unit vector perpendicular to a non-zero v: v × e normalised, e the
// coordinate axis least aligned with v (the lower axis on a tie). The
// rotations between exactly opposite vectors turn about it.
static inline void _Perpendicular3(const float v[3], float out[3])
{
  float ax = fabsf(v[0]), ay = fabsf(v[1]), az = fabsf(v[2]);
  float e[3] = {0, 0, 0};
  e[ax <= ay && ax <= az ? 0 : ay <= az ? 1 : 2] = 1;
  _Cross3(v, e, out);
  _Normalize3(out, out);
}

// m·p for a point with the column-major matrix's 3x3 part and translation,
// without the perspective division.
static inline void _TransformPoint3(const float m[16], const float p[3], float out[3])
{
  float x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
  float y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
  float z = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}
