// Spline lengths and evaluation: a dense length table per segment (sample
// points with their running chord length), the total length, and the
// lookups by normalised arc length and by x (function curves) built on them.
#include "SplineBasis.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

using namespace y3d_spline;

namespace {

// The CV's table for steps intervals; null when memory runs out.
Y3dSplineLengthSample *_Table(Y3dSplineCV *cv, int64_t steps)
{
  // A table that already has the right number of intervals is reused, so repeated updates at one
  // step count do not allocate. It holds steps + 1 samples, since 4 intervals have 5 ends. If
  // malloc fails, the count becomes 0 along with the null pointer, so the two stay in agreement
  // for the lookups.
  if (!cv->LengthTable || cv->NumOfLengthIntervals != steps) {
    free(cv->LengthTable);
    cv->LengthTable =
        (Y3dSplineLengthSample *)malloc(sizeof(Y3dSplineLengthSample) * (size_t)(steps + 1));
    cv->NumOfLengthIntervals = cv->LengthTable ? (int32_t)steps : 0;
  }
  return cv->LengthTable;
}

void _Sample(Y3dSplineLengthSample *s, const float *p, float length)
{
  s->X = p[0];
  s->Y = p[1];
  s->Z = p[2];
  s->Length = length;
}

float _SampleDistance(const Y3dSplineLengthSample &a, const float *p)
{
  const float q[3] = {a.X, a.Y, a.Z};
  return Distance(q, p);
}

// Length and table of a segment tessellated on its own, from CV a to CV b.
void _BezierSegmentLength(const Matrix &f, Y3dSplineCV *a, const Y3dSplineCV *b,
                          int64_t steps, float tension)
{
  SegmentGeometry geometry;
  // Without a geometry the segment is measured as a straight chord. The old table has to go
  // because it would describe a different shape.
  if (!GetSegmentGeometry(*a, *b, tension, &geometry)) {
    FreeLengthTable(a);
    a->SegmentLength = Distance(a->Position, b->Position);
    return;
  }
  Y3dSplineLengthSample *table = _Table(a, steps);
  if (!table) {
    a->SegmentLength = Distance(a->Position, b->Position);
    return;
  }
  Matrix d = Differences(geometry.Basis, f, geometry.Rows[0], geometry.Rows[1],
                                        geometry.Rows[2], geometry.Rows[3]);
  float length = 0;
  _Sample(&table[0], &d.m[12], 0);
  // The fourth row of d, from m[12] on, holds the current curve point, and Step moves it on by one
  // parameter step. The loop stops one short and b's own position becomes the last sample, so
  // rounding that builds up over the steps cannot leave the segment short of its end CV. With 4
  // steps, samples 1 to 3 come from Step and sample 4 is b.
  for (int64_t k = 1; k < steps; k++) {
    Step(d);
    length += _SampleDistance(table[k - 1], &d.m[12]);
    _Sample(&table[k], &d.m[12], length);
  }
  length += _SampleDistance(table[steps - 1], b->Position);
  _Sample(&table[steps], b->Position, length);
  a->SegmentLength = length;
}

// The table of one approximating window, stored in p1.
float _SplineSegmentTesselateForLength(const Matrix &basis, const Matrix &f,
                                       const Y3dSplineCV *p0, Y3dSplineCV *p1,
                                       const Y3dSplineCV *p2, const Y3dSplineCV *p3,
                                       int64_t steps)
{
  Matrix d =
      Differences(basis, f, p0->Position, p1->Position, p2->Position, p3->Position);
  Y3dSplineLengthSample *table = _Table(p1, steps);
  // A window without a table gets length 0, so the walk in Y3dSpline_Get3DPosition passes over it
  // unless it is the last segment.
  if (!table)
    return p1->SegmentLength = 0;
  float length = 0;
  _Sample(&table[0], &d.m[12], 0);
  // Here the last sample comes from Step too, because a window need not end on a CV: a B-spline
  // generally passes beside its CVs.
  for (int64_t k = 1; k <= steps; k++) {
    Step(d);
    length += _SampleDistance(table[k - 1], &d.m[12]);
    _Sample(&table[k], &d.m[12], length);
  }
  return p1->SegmentLength = length;
}

// A window of four CVs slides along the spline, and window w leaves its table and length in CV w +
// 1. An open spline of 5 CVs has 2 windows, stored in CVs 1 and 2; a closed one has 5, the last
// stored in CV 0. Open splines of 2 or 3 CVs have no window and get length 0.
float _SplineTesselateForLength(const Matrix &basis, Y3dSpline *spline, int64_t steps)
{
  const int64_t n = spline->NumOfCVs;
  Y3dSplineCV *cv = spline->CVs;
  // Clearing comes first because CVs 0, n - 2 and n - 1 of an open spline own no window. A table
  // left there from a time when the spline was closed would be picked up by _CurveEnds, which
  // looks in CVs 0 and n - 1 before the inner ones.
  for (int64_t i = 0; i < n; i++) {
    cv[i].SegmentLength = 0;
    FreeLengthTable(&cv[i]);
  }
  if (n < 2 || (spline->Closed && n == 2)) {
    spline->Length = 0;
    return 0;
  }
  const Matrix f = DifferenceMatrix(steps);
  float total = 0;
  const int64_t windows = spline->Closed ? n : n - 3;
  for (int64_t w = 0; w < windows; w++)
    total += _SplineSegmentTesselateForLength(basis, f, &cv[w], &cv[(w + 1) % n],
                                              &cv[(w + 2) % n], &cv[(w + 3) % n], steps);
  return total;
}

} // namespace

// Stores each segment's length in the CV that begins it and the sum in Length. Passing 0 for steps
// selects the spline's own LengthSteps. The early returns answer 0 without touching Length, so a
// negative Length stays negative and the next lookup tries again.
float Y3dSpline_UpdateSegmentLengths(Y3dSpline *spline, int32_t steps)
{
  if (!spline || !spline->CVs)
    return 0;
  if (steps == 0)
    steps = spline->LengthSteps;
  const int64_t n = spline->NumOfCVs;
  if (n < 2 || steps < 1)
    return 0;
  Y3dSplineCV *cv = spline->CVs;
  const bool closed = spline->Closed;
  float total = 0;
  switch (spline->Type) {
  case Y3DSPLINE_CARDINAL:
    total = _SplineTesselateForLength(CardinalBasis(spline->Tension), spline, steps);
    break;
  case Y3DSPLINE_BSPLINE: total = _SplineTesselateForLength(BSplineBasis, spline, steps); break;
  case Y3DSPLINE_LINEAR:
    // An open spline has n - 1 segments; a closed one has n, the last leading back to CV 0 through
    // % n. No table is built, because a point on a straight segment follows from its two CVs.
    for (int64_t i = 0; i < (closed ? n : n - 1); i++)
      total += cv[i].SegmentLength = Distance(cv[i].Position, cv[(i + 1) % n].Position);
    break;
  default: {
    const Matrix f = DifferenceMatrix(steps);
    for (int64_t i = 0; i < (closed ? n : n - 1); i++) {
      _BezierSegmentLength(f, &cv[i], &cv[(i + 1) % n], steps, spline->Tension);
      total += cv[i].SegmentLength;
    }
  } break;
  }
  spline->Length = total;
  return total;
}

// Returns a malloc'd array with one u per CV, which the caller must free. It does not measure the
// spline: a negative Length gives null, so Y3dSpline_UpdateSegmentLengths has to run first. A
// length of 0 makes the scale 0 and avoids a division by zero.
float *Y3dSpline_GetUsAtCVs(Y3dSpline *spline)
{
  if (!spline || !spline->CVs || spline->NumOfCVs <= 0 || spline->Length < 0)
    return nullptr;
  const int64_t n = spline->NumOfCVs;
  float *us = (float *)malloc(sizeof(float) * (size_t)n);
  if (!us)
    return nullptr;
  const float scale = spline->Length > 0 ? 1.0f / spline->Length : 0.0f;
  const Y3dSplineCV *cv = spline->CVs;
  if (IsApproximating(spline->Type) && !spline->Closed) {
    // The end CVs are not on the curve, which starts at CV 1.
    float sum = 0;
    // The two end CVs get -1 to mark them as having no u. With 5 CVs and lengths 4 and 6 stored in
    // CVs 1 and 2, the result is -1, 0, 0.4, 1, -1.
    for (int64_t k = 0; k < n; k++) {
      if (k >= 2)
        sum += cv[k - 1].SegmentLength;
      us[k] = k == 0 || k == n - 1 ? -1.0f : sum * scale;
    }
  } else {
    float sum = 0;
    // The sum is used before the CV's own segment is added, so it is the length up to that CV.
    // Open segments of 2, 3 and 5 give 0, 0.2, 0.5 and 1. On a closed spline the last CV stays
    // below 1 if the closing segment has length.
    for (int64_t k = 0; k < n; k++) {
      us[k] = sum * scale;
      sum += cv[k].SegmentLength;
    }
  }
  return us;
}

// The values array needs room for NumOfLinearSegments + 1 floats. A negative gap counts every
// segment as shown; otherwise one without Y3DSPLINESEG_SHOWN adds no length and its points repeat
// the current value. Returns the length before scaling, gaps included, or -1 for missing input.
float Y3dSpline_GetDrawingArcLengthParameters(Y3dSpline *spline, int reverse, float *values,
                                              int32_t *gapCount, float gap)
{
  if (!spline || !spline->LinearSegments || !values)
    return -1;
  const int stride = spline->PointStride;
  const int64_t total = spline->NumOfLinearSegments;
  float p = 0, length = 0;
  int32_t gaps = 0;
  bool previousShown = true, anyShown = false;
  int64_t index = 0;
  for (int64_t i = 0; spline->CVs && i < spline->NumOfCVs; i++) {
    const Y3dSplineCV &cv = spline->CVs[i];
    const bool hasSteps = cv.LinearSegments && cv.NumOfLinearSegments > 0;
    const bool shown = hasSteps && (gap < 0 || (cv.SegmentFlags & Y3DSPLINESEG_SHOWN));
    if (!hasSteps)
      continue;
    // A gap is added on returning to a shown segment, so hidden runs at the start or end add none
    // and neighbouring hidden segments share one. Take shown, hidden and shown segments of one
    // step, length 2 each, with gap 1: the values are 0, 2, 3 and the end 5, scaled to 0, 0.4, 0.6
    // and 1.
    if (shown && !previousShown && anyShown) {
      p += gap;
      length += gap;
      gaps++;
    }
    for (int64_t j = 0; j < cv.NumOfLinearSegments && index < total; j++) {
      // The value is stored before the step is added, so it belongs to the step's start; the end
      // of the last step goes into values[total] after the loops. Distance reads point j + 1, so a
      // shown CV's points must be followed by one more.
      values[index++] = p;
      if (shown) {
        const float step = Distance(cv.LinearSegments + j * stride,
                                            cv.LinearSegments + (j + 1) * stride);
        p += step;
        length += step;
      }
    }
    previousShown = shown;
    anyShown |= shown;
  }
  values[total] = p;
  if (gapCount)
    *gapCount = gaps;
  const float scale = p > 0 ? 1.0f / length : 0.0f;
  for (int64_t k = 0; k <= total; k++)
    values[k] = reverse ? 1.0f - values[k] * scale : values[k] * scale;
  return length;
}

// ---- Positions ----

void y3d_spline::PointAtLength(const Y3dSplineLengthSample *table, int64_t searched,
                               const Y3dSplineCV *next, float local, float *position,
                               float *tangent)
{
  int64_t lo = 0, hi = table ? searched : 0;
  // Finds the first sample whose running length reaches local, which works because running lengths
  // do not decrease along a table. A null table leaves the range empty and the answer comes from
  // the next CV.
  while (lo < hi) {
    const int64_t mid = (lo + hi) / 2;
    if (table[mid].Length < local)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (!table || lo >= searched) {
    if (next->LengthTable) {
      const Y3dSplineLengthSample &s = next->LengthTable[0];
      position[0] = s.X, position[1] = s.Y, position[2] = s.Z;
    } else {
      memcpy(position, next->Position, 3 * sizeof(float));
    }
    return;
  }
  // Sample 0 has no predecessor, so a hit there uses the first interval with f = 0. For lengths 0,
  // 2, 5, 9 and local 3, the search stops at sample 2 and f is (3 - 2) / (5 - 2), a third of the
  // way. Samples at equal lengths give f = 0 instead of a division by zero.
  const int64_t i = lo == 0 ? 1 : lo;
  const Y3dSplineLengthSample &a = table[i - 1], &b = table[i];
  const float span = b.Length - a.Length;
  const float f = span > 0 ? (local - a.Length) / span : 0.0f;
  position[0] = a.X + (b.X - a.X) * f;
  position[1] = a.Y + (b.Y - a.Y) * f;
  position[2] = a.Z + (b.Z - a.Z) * f;
  if (tangent) {
    const float d[3] = {b.X - a.X, b.Y - a.Y, b.Z - a.Z};
    _Normalize3(d, tangent);
  }
}

namespace {

bool _IsZero(const float *v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

} // namespace

int Y3dSpline_Get3DPosition(Y3dSpline *spline, float position[3], float tangent[3],
                            float normal[3], float u)
{
  if (!spline || !spline->CVs || spline->NumOfCVs <= 0)
    return YRES_NO_DATA;
  const int64_t n = spline->NumOfCVs;
  const bool closed = spline->Closed;
  // A closed spline wraps u: 1.25 becomes 0.25 and -0.25 becomes 0.75, while exactly 1 stays 1. An
  // open spline stops at its ends.
  if (u < 0 || u > 1) {
    if (closed) {
      u -= truncf(u);
      if (u < 0)
        u += 1;
    } else {
      u = u < 0 ? 0.0f : 1.0f;
    }
  }
  // A negative Length stands for lengths not yet measured. This must come before the target is
  // computed from Length.
  if (spline->Length < 0)
    Y3dSpline_UpdateSegmentLengths(spline, spline->LengthSteps);
  Y3dSplineCV *cv = spline->CVs;
  const float target = u * spline->Length;
  const int64_t lastSegment = closed ? n - 1 : n - 2;
  int64_t i = 0;
  float start = 0;
  // Walks to the segment that holds the target. For lengths 2, 3, 5 and u = 0.4 the target is 4,
  // so the walk stops in segment 1 with local 2. The strict comparison passes over empty segments,
  // which carries an open approximating spline from CV 0 to CV 1, where its curve starts. Stopping
  // at lastSegment keeps rounding from running past the CVs.
  for (; i < lastSegment; i++) {
    const float length = cv[i].SegmentLength > 0 ? cv[i].SegmentLength : 0.0f;
    if (start + length > target)
      break;
    start += length;
  }
  const float local = target - start;
  const int64_t next = closed ? (i + 1) % n : (i + 1 < n ? i + 1 : n - 1);

  // Returns the fraction f so that the caller can blend the normals with it. The tangent is
  // blended from the directions at both CVs, so it turns gradually along the segment. At the ends
  // of an open spline the end CV stands in for the missing neighbour.
  auto linear = [&](bool withTangent) {
    const float f = cv[i].SegmentLength > 0 ? local / cv[i].SegmentLength : 0.0f;
    Lerp(cv[i].Position, cv[next].Position, f, position);
    if (withTangent && tangent) {
      const int64_t before = i > 0 ? i - 1 : (closed ? n - 1 : 0);
      const int64_t after = closed ? (next + 1) % n : (next + 1 < n ? next + 1 : n - 1);
      float d0[3], d1[3];
      CVDirection(cv[before].Position, cv[i].Position, cv[next].Position, d0);
      CVDirection(cv[i].Position, cv[next].Position, cv[after].Position, d1);
      Lerp(d0, d1, f, tangent);
    }
    return f;
  };

  if (spline->Type == Y3DSPLINE_LINEAR) {
    const float f = linear(true);
    if (normal) {
      if (!_IsZero(cv[i].Normal)) {
        Lerp(cv[i].Normal, cv[next].Normal, f, normal);
        _Normalize3(normal, normal);
      } else {
        normal[0] = normal[1] = normal[2] = 0;
      }
    }
    return 0;
  }
  if (IsApproximating(spline->Type)) {
    // CV n - 1 is not on an open approximating curve. A cardinal curve ends on CV n - 2, while a
    // B-spline's end has to be read from the last sample of CV n - 3, the owner of the last
    // window.
    if (!closed && u >= 1) {
      if (spline->Type == Y3DSPLINE_CARDINAL) {
        memcpy(position, cv[n - 2].Position, 3 * sizeof(float));
      } else if (n >= 3 && cv[n - 3].LengthTable) {
        const Y3dSplineLengthSample &s = cv[n - 3].LengthTable[cv[n - 3].NumOfLengthIntervals];
        position[0] = s.X, position[1] = s.Y, position[2] = s.Z;
      }
      return 0;
    }
    PointAtLength(cv[i].LengthTable, cv[i].NumOfLengthIntervals, &cv[next], local, position,
                  tangent);
    return 0;
  }
  if (!closed && u >= 1) {
    memcpy(position, cv[n - 1].Position, 3 * sizeof(float));
    if (tangent) {
      tangent[0] = tangent[1] = tangent[2] = 0;
      const Y3dSplineCV *last = n >= 2 ? &cv[n - 2] : nullptr;
      if (last && last->LengthTable && last->NumOfLengthIntervals > 0) {
        const Y3dSplineLengthSample &a = last->LengthTable[last->NumOfLengthIntervals - 1];
        const Y3dSplineLengthSample &b = last->LengthTable[last->NumOfLengthIntervals];
        const float span = b.Length - a.Length;
        // The span is the chord length between the two samples, so dividing by it gives a unit
        // vector up to rounding. Without a table or a span the tangent stays zero.
        if (span > 0) {
          tangent[0] = (b.X - a.X) / span;
          tangent[1] = (b.Y - a.Y) / span;
          tangent[2] = (b.Z - a.Z) / span;
        }
      }
    }
    return 0;
  }
  if (cv[i].SegmentType == Y3DSPLINE_LINEAR) {
    linear(false);
    if (tangent) {
      printf("%s() %s:%d  %sY3dPRECISION%s using continous U parameters for getting tangents on "
             "linear Spline segments is inaccurate at the CVs\n",
             __func__, "Spline", __LINE__, YCodeYellow, YCodeNormal);
      fflush(stdout);
    }
    return 0;
  }
  PointAtLength(cv[i].LengthTable, cv[i].NumOfLengthIntervals, &cv[next], local, position, tangent);
  return 0;
}

// ---- Function curves ----

namespace {

// y between (x0, y0) and (x1, y1) at x.
float _YAt(float x0, float y0, float x1, float y1, float x)
{
  // A vertical piece answers y1 instead of dividing by zero. Between (2, 10) and (4, 20), x = 3
  // gives 10 + 10 * 1 / 2 = 15.
  return x1 != x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
}

// The first and last curve points of a function curve: which were found.
struct _Ends {
  bool First, Last;
};
_Ends _CurveEnds(const Y3dSpline *spline, float first[2], float last[2])
{
  const int64_t n = spline->NumOfCVs;
  const Y3dSplineCV *cv = spline->CVs;
  if (!IsApproximating(spline->Type)) {
    first[0] = cv[0].Position[0], first[1] = cv[0].Position[1];
    last[0] = cv[n - 1].Position[0], last[1] = cv[n - 1].Position[1];
    return {true, true};
  }
  if (n < 4)
    return {false, false};
  // The curve's ends are read from the tables, so the lengths must have been updated. A closed
  // spline has tables in CVs 0 and n - 1; an open one has its first in CV 1 and its last in CV n -
  // 3.
  const Y3dSplineCV *start = cv[0].LengthTable ? &cv[0] : cv[1].LengthTable ? &cv[1] : nullptr;
  const Y3dSplineCV *end = cv[n - 1].LengthTable ? &cv[n - 1]
                           : cv[n - 3].LengthTable ? &cv[n - 3]
                                                   : nullptr;
  if (start)
    first[0] = start->LengthTable[0].X, first[1] = start->LengthTable[0].Y;
  if (end) {
    const Y3dSplineLengthSample &s = end->LengthTable[end->NumOfLengthIntervals];
    last[0] = s.X, last[1] = s.Y;
  }
  return {start != nullptr, end != nullptr};
}

} // namespace

// Both binary searches need x to increase along the curve, first over the CVs and then over the
// samples of one segment. Outside the curve's ends y stays at the nearer end's value, and a single
// CV makes a constant.
int Y3dSpline_GetYValueFromX(Y3dSpline *spline, float *y, float x)
{
  if (!spline || !y || !spline->CVs || spline->NumOfCVs <= 0)
    return YRES_NO_DATA;
  const int64_t n = spline->NumOfCVs;
  const Y3dSplineCV *cv = spline->CVs;
  if (n == 1) {
    *y = cv[0].Position[1];
    return 0;
  }
  if (spline->Length < 0)
    Y3dSpline_UpdateSegmentLengths(spline, spline->LengthSteps);
  float first[2], last[2];
  const _Ends ends = _CurveEnds(spline, first, last);
  if (!ends.First || !ends.Last)
    return YRES_NO_DATA;
  if (x <= first[0]) {
    *y = first[1];
    return 0;
  }
  if (x >= last[0]) {
    *y = last[1];
    return 0;
  }
  // The first CV whose x exceeds x.
  int64_t lo = 0, hi = n;
  // Among CVs with equal x the last one decides. For x values 0, 2, 2, 5 and x = 2 the search ends
  // at 3, so CV 2 gives the answer.
  while (lo < hi) {
    const int64_t mid = (lo + hi) / 2;
    if (cv[mid].Position[0] > x)
      hi = mid;
    else
      lo = mid + 1;
  }
  if (lo > 0 && cv[lo - 1].Position[0] == x) {
    *y = cv[lo - 1].Position[1];
    return 0;
  }
  const int64_t a = lo > 0 ? lo - 1 : 0;
  const Y3dSplineCV &A = cv[a];
  const Y3dSplineCV &B = cv[a + 1 < n ? a + 1 : (spline->Closed ? 0 : a)];
  const bool linear = spline->Type == Y3DSPLINE_LINEAR ||
                      (!IsApproximating(spline->Type) && A.SegmentType == Y3DSPLINE_LINEAR);
  if (linear) {
    *y = _YAt(A.Position[0], A.Position[1], B.Position[0], B.Position[1], x);
    return 0;
  }
  const Y3dSplineLengthSample *s = A.LengthTable;
  if (!s)
    return YRES_NO_DATA;
  const int64_t intervals = A.NumOfLengthIntervals;
  // The first sample whose x exceeds x.
  int64_t l = 0, h = intervals + 1;
  // With sample x values 0, 1, 2, 3 and x = 1.5 the search ends at l = 2, and y is interpolated
  // between samples 1 and 2.
  while (l < h) {
    const int64_t mid = (l + h) / 2;
    if (s[mid].X > x)
      h = mid;
    else
      l = mid + 1;
  }
  if (l > 0 && s[l - 1].X == x) {
    *y = s[l - 1].Y;
    return 0;
  }
  if (l == 0) {
    *y = s[0].Y;
  } else if (l > intervals) {
    const Y3dSplineLengthSample &p = s[intervals > 0 ? intervals - 1 : 0];
    *y = _YAt(p.X, p.Y, B.Position[0], B.Position[1], x);
  } else {
    *y = _YAt(s[l - 1].X, s[l - 1].Y, s[l].X, s[l].Y, x);
  }
  return 0;
}

// The curve's first point goes into min and its last into max; nothing is compared, so y may well
// be larger in min. Lengths are not updated here, so an approximating spline without tables gives
// YRES_NO_DATA.
int Y3dSpline_GetXYRange(Y3dSpline *spline, float min[2], float max[2])
{
  if (!spline || !min || !max || !spline->CVs || spline->NumOfCVs <= 0)
    return YRES_NO_DATA;
  if (IsApproximating(spline->Type)) {
    min[0] = min[1] = max[0] = max[1] = 0;
    if (spline->NumOfCVs < 4)
      return YRES_NO_DATA;
  }
  const _Ends ends = _CurveEnds(spline, min, max);
  return ends.First && ends.Last ? 0 : YRES_NO_DATA;
}
