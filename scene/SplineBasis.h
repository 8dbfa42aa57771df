// What the spline files share: the cubic basis matrices (row-major, row 0 the
// t³ coefficients, column k weighing geometry row k), the forward-difference
// matrix, the coefficients of one segment, the forward-difference step, the
// distance and transformation of points and the freeing of the caches a
// tessellation builds.
#pragma once

#include "y3d/Spline.h"

#include "Vec3.h"

#include <stdlib.h>

namespace y3d_spline {

// A 4 × 4 matrix written row by row.
struct Matrix {
  float m[16];
};

extern const Matrix BezierBasis, BSplineBasis, HermiteBasis;

// The cardinal basis for a tension, built per call so that splines of
// different tension can be tessellated on different threads at once.
Matrix CardinalBasis(float tension);
// The forward-difference matrix F(c) of c steps.
Matrix DifferenceMatrix(int64_t steps);
// D = F × (basis × G), G the rows (p, 1) of four points. D's row 3 is the
// point at t = 0, row 2 the first difference, row 1 the second, row 0 the third.
Matrix Differences(const Matrix &basis, const Matrix &f,
                                  const float *p0, const float *p1, const float *p2,
                                  const float *p3);

// One forward-difference step: the point advances by the first difference,
// which advances by the second, which advances by the third.
static inline void Step(Matrix &d)
{
  for (int k = 0; k < 4; k++) {
    d.m[12 + k] += d.m[8 + k];
    d.m[8 + k] += d.m[4 + k];
    d.m[4 + k] += d.m[k];
  }
}

// The basis and the four geometry rows of a segment tessellated on its own,
// from CV a to CV b, by a's SegmentType: false for a straight segment.
// HERMITE rows are the end tangent, the start tangent, the end point and the
// start point, with the tangents taken from the handles as three times the
// handle offsets (the tangents of the Bezier segment with the same handles).
struct SegmentGeometry {
  Matrix Basis;
  float Rows[4][3];
};
bool GetSegmentGeometry(const Y3dSplineCV &a, const Y3dSplineCV &b, float tension,
                             SegmentGeometry *out);

static inline float Distance(const float *a, const float *b)
{
  float d[3];
  _Sub3(b, a, d);
  return _Length3(d);
}

// a + (b - a) × f; out may be a or b.
static inline void Lerp(const float *a, const float *b, float f, float *out)
{
  for (int k = 0; k < 3; k++)
    out[k] = a[k] + (b[k] - a[k]) * f;
}

// The unit direction of a path at CV c between the CVs p and n:
// unit(n - c) - unit(p - c), or n - p when a neighbour coincides with c or
// both lie equally far; zero when degenerate.
static inline void CVDirection(const float *p, const float *c, const float *n, float *out)
{
  float toN[3], toP[3];
  _Sub3(n, c, toN);
  _Sub3(p, c, toP);
  const float ln = _Length3(toN), lp = _Length3(toP);
  const bool plain = ln == 0 || lp == 0 || ln == lp;
  for (int k = 0; k < 3; k++)
    out[k] = plain ? n[k] - p[k] : toN[k] / ln - toP[k] / lp;
  _Normalize3(out, out);
}

// The point at a local arc length in a segment's length table: a binary
// search finds the first of the first searched samples whose Length is not
// below it, and the point interpolates from the sample before (the first
// interval when that is sample 0); a requested tangent is the interval's unit
// direction. Without such a sample the point is the next CV's first length
// sample, or its Position when it has no table, and tangent is not written.
void PointAtLength(const Y3dSplineLengthSample *table, int64_t searched, const Y3dSplineCV *next,
                   float local, float *position, float *tangent);

// m × (p, 1) for a point, or m's 3 × 3 part times p for a direction (m
// column-major); out may be p.
static inline void Transform(const float *m, const float *p, float *out, bool point)
{
  const float x = p[0], y = p[1], z = p[2];
  for (int r = 0; r < 3; r++) {
    const float v = m[r] * x + m[4 + r] * y + m[8 + r] * z;
    out[r] = point ? v + m[12 + r] : v;
  }
}

// The caches a tessellation builds: a CV's buffer and length table, and the
// spline's join. Each is freed with its count set to 0.
static inline void FreeSegments(Y3dSplineCV *cv)
{
  free(cv->LinearSegments);
  cv->LinearSegments = nullptr;
  cv->NumOfLinearSegments = 0;
}

static inline void FreeLengthTable(Y3dSplineCV *cv)
{
  free(cv->LengthTable);
  cv->LengthTable = nullptr;
  cv->NumOfLengthIntervals = 0;
}

static inline void FreeCVCaches(Y3dSplineCV *cv)
{
  FreeSegments(cv);
  FreeLengthTable(cv);
}

static inline void FreeJoin(Y3dSpline *spline)
{
  free(spline->LinearSegments);
  spline->LinearSegments = nullptr;
  spline->NumOfLinearSegments = 0;
}

// Every CV's caches and the join; the length is to be measured again.
static inline void FreeCaches(Y3dSpline *spline)
{
  for (int64_t i = 0; spline->CVs && i < spline->NumOfCVs; i++)
    FreeCVCaches(&spline->CVs[i]);
  spline->Length = -1;
  FreeJoin(spline);
}

// Whole-spline types: one basis for all of the CVs.
static inline bool IsApproximating(int32_t type)
{
  return type == Y3DSPLINE_BSPLINE || type == Y3DSPLINE_CARDINAL;
}

} // namespace y3d_spline
