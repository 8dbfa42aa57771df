// What the circle and gear outline tests share: a circle component with the
// defaults of a new one, spline and face objects held by the test, and
// reading control points back.
#pragma once

#include "primitives2d/Outlines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace outline_test {

// A circle component as a new one is: a 12-point linear circle of radius 1;
// with teeth, an 8-tooth spur gear of diametral pitch 16.
inline CircleComponent DefaultCircle()
{
  CircleComponent c = {};
  c.Radius = 1.0f;
  c.StartAngle = 0.0f;
  c.EndAngle = 360.0f;
  c.SpiralPitch = 0.0f;
  c.Points = 12;
  c.GeoType = CIRCLE_GEO_SPLINE;
  c.SplType = Y3DSPLINE_LINEAR;
  c.StraightClosingSegment = 1;
  c.Teeth = 0;
  c.DiametralPitch = 16.0f;
  c.PressureAngle = 14.5f;
  c.RootCircleScaleFactor = 1.0f;
  c.ToothBaseBevelRadius = 0.1f;
  c.ToothBaseBevelSteps = 0;
  c.ToothTipBevelRadius = 0.1f;
  c.ToothTipBevelSteps = 3;
  c.BevelGearSphereRadius = 0.0f;
  c.GearIndex = 1;
  c.Gear2Teeth = 0;
  c.Internal = 0;
  c.Gear2AlphaMul = 0.0f;
  c.Gear2ToothRotOffset = 0.0f;
  c.OuterCircleScale = 1.0f;
  return c;
}

inline CircleComponent DefaultGear()
{
  CircleComponent c = DefaultCircle();
  c.Teeth = 8;
  return c;
}

// An object of the class, held by the test (one reference).
template <typename T> struct Held {
  T *Object;
  explicit Held(Y3dObjectClass *cls) : Object((T *)YObject_New(&cls->Core))
  {
    ((YObject *)Object)->RefCnt = 1;
  }
  ~Held() { _Y_Delete((YObject *)Object); }
  Held(const Held &) = delete;
  Held &operator=(const Held &) = delete;
  Y3dObject *AsObject() const { return (Y3dObject *)Object; }
};

struct HeldSpline : Held<Y3dSpline> {
  HeldSpline() : Held(&Y3dSpline_class) {}
};
struct HeldFace : Held<Y3dFace> {
  HeldFace() : Held(&Y3dFace_class) {}
};

// The spline made by _Create from the component's own values.
inline void Create(Y3dObject *object, CircleComponent &c)
{
  _Create(object, &c, c.SplType, c.Points, c.Radius, c.StartAngle, c.EndAngle);
}

using Point = std::array<double, 3>;

inline Point Position(const Y3dSpline *s, int64_t i)
{
  const float *p = s->CVs[i].Position;
  return {p[0], p[1], p[2]};
}

inline double RadiusXY(const Point &p) { return std::hypot(p[0], p[1]); }
inline double Length(const Point &p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); }

// The polar angle in degrees, in (-180, 180].
inline double AngleDeg(const Point &p) { return std::atan2(p[1], p[0]) * 180.0 / M_PI; }

// The angle difference a − b in degrees, wrapped into (-180, 180].
inline double AngleDiff(double a, double b)
{
  double d = std::fmod(a - b, 360.0);
  if (d > 180)
    d -= 360;
  if (d <= -180)
    d += 360;
  return d;
}

} // namespace outline_test
