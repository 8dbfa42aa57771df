/* Circle, arc, spiral and disc outlines: control points laid out on a circle
   for the linear, Bezier, B-spline and cardinal spline types, each type with
   the radius correction, handles or tension that keep its drawn curve on the
   circle. Gears are routed to _CreateGearSpline. */
#include "Outlines.h"

#include <math.h>

/* Degrees to radians in single precision, as every angle of the outlines. */
static const float _DegToRad = 0.01745329238474369f;

float Circle_BSplineRadiusFactor(int points)
{
  static const float table[] = {2.0f,  1.5f,   1.31f,  1.203f, 1.145f,
                                1.11f, 1.085f, 1.068f, 1.056f, 1.0465f};
  if (points >= 3 && points <= 12)
    return table[points - 3];
  const float d = (float)points - 1.0f;
  if (d == 0.0f)
    return 1.0f; // a single point: nothing to correct, and no division by zero
  const float d2 = d * d, d3 = d * d * d;
  return (float)(1.0 + 6.0 / d2 - 3.0 / d3);
}

float Circle_CardinalTension(int points)
{
  static const float table[] = {
      -0.65684f, -0.36624f, -0.23716f, -0.16745f, -0.125f,   -0.09759f, -0.07809f,
      -0.06378f, -0.05325f, -0.04515f, -0.0387f,  -0.0336f,  -0.0295f,  -0.0261f,
      -0.0232f,  -0.0207f,  -0.0187f,  -0.017f,   -0.0155f,  -0.0142f,  -0.0131f,
      -0.012f,   -0.011f,   -0.0104f,  -0.0095f,  -0.009f,   -0.0085f,  -0.008f,
      -0.0075f,  -0.007f,   -0.0065f,  -0.006f,   -0.0057f,  -0.0052f,  -0.005f,
      -0.0048f,  -0.0046f,  -0.0044f,  -0.0042f};
  return points >= 4 && points <= 42 ? table[points - 4] : 0.0f;
}

float Circle_BezierHandleFactor(int points)
{
  return points == 3 ? 2.2992f : points == 4 ? 2.207522f : 2.16363f;
}

/* The spline the outline goes to, with its Closed flag set; null for an
   object that is neither a spline nor a face, or when a face's new contour
   can't be made. */
static Y3dSpline *_Target(Y3dObject *object, const CircleComponent *component, int splineType,
                          float span)
{
  const YClass *cls = object->Header.Class;
  if (_Y_IsSubClass(cls, &Y3dSpline_class.Core)) {
    Y3dSpline *spline = (Y3dSpline *)object;
    spline->Closed = span == 360.0f && component->SpiralPitch == 0.0f ? 1 : 0;
    return spline;
  }
  if (!_Y_IsSubClass(cls, &Y3dFace_class.Core))
    return nullptr;
  Y3dFace *face = (Y3dFace *)object;
  if (!face->Exterior) {
    Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    if (!spline)
      return nullptr;
    Y3dFace_SetExterior(face, spline); // the face holds the only reference
    spline->Type = splineType;
  }
  face->Exterior->Closed = 1; // a disc contour is closed also for an arc or a spiral
  return face->Exterior;
}

void _Create(Y3dObject *object, CircleComponent *component, int splineType, int points,
             float radius, float startAngle, float endAngle)
{
  if (!object || !component)
    return;
  const float span = endAngle - startAngle;
  Y3dSpline *spline = _Target(object, component, splineType, span);
  if (!spline)
    return;
  Y3dSpline_FreeCVs(spline);
  spline->Type = splineType;

  if (component->Teeth != 0) {
    const int gearIndex = component->GearIndex;
    const int n = gearIndex == 2 ? component->Gear2Teeth : component->Teeth;
    _CreateGearSpline(component, spline, gearIndex, n, component->Teeth, component->Internal,
                      component->DiametralPitch, component->PressureAngle,
                      component->BevelGearSphereRadius, startAngle, endAngle,
                      component->RootCircleScaleFactor, component->ToothBaseBevelRadius,
                      component->ToothTipBevelRadius, points, component->ToothBaseBevelSteps,
                      component->ToothTipBevelSteps);
    return;
  }

  // An arc gets both end points; a full circle does not repeat its first.
  // No points per curve divides the span by zero: an empty outline.
  const int64_t n = span == 360.0f ? (int64_t)points : (int64_t)points + 1;
  if (points <= 0 || n > OUTLINE_MAX_CVS)
    return;
  float r = radius;
  switch (splineType) {
  case Y3DSPLINE_LINEAR:
  case Y3DSPLINE_BEZIER: break;
  case Y3DSPLINE_BSPLINE: r = radius * Circle_BSplineRadiusFactor(points); break;
  case Y3DSPLINE_CARDINAL: spline->Tension = Circle_CardinalTension(points); break;
  default: return; // no control points for the other types
  }
  Y3dSplineCV *cvs = Y3dSplineCVs_New(splineType, n);
  if (!cvs)
    return;

  const float angleStep = span * _DegToRad / (float)points;
  const float zStep = (float)((double)span / 360.0 / points * component->SpiralPitch);
  const float h = Circle_BezierHandleFactor(points) * (span / 360.0f) / (float)points;
  float a = startAngle * _DegToRad, z = 0.0f;
  for (int64_t i = 0; i < n; i++, a += angleStep, z -= zStep) {
    float *p = cvs[i].Position;
    p[0] = r * (float)cos((double)a);
    p[1] = r * (float)sin((double)a);
    p[2] = z;
    if (splineType == Y3DSPLINE_BEZIER) {
      // Handles tangent to the circle, of length h·r, level with the point.
      float *prev = cvs[i].PrevHandle, *next = cvs[i].NextHandle;
      prev[0] = p[0] + h * p[1], prev[1] = p[1] - h * p[0], prev[2] = p[2];
      next[0] = p[0] - h * p[1], next[1] = p[1] + h * p[0], next[2] = p[2];
    }
  }
  spline->CVs = cvs;
  spline->NumOfCVs = spline->NumOfCVsAllocated = n;

  // A closed arc contour (a disc sector) closes with a straight chord.
  if (component->StraightClosingSegment && span != 360.0f)
    cvs[n - 1].SegmentType = Y3DSPLINE_LINEAR;
}
