// Geometric questions asked of a spline: its bounding boxes (plain, under a
// matrix and projected), the closest point to a point, the distance from a
// point to a line segment, and where a picking ray asks for a new CV.
#include "BBoxExtend.h"
#include "SplineBasis.h"

#include "ycore/Result.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

using namespace y3d_spline;

namespace {

// The distinct points of the tessellation, built when missing; 0 when none.
int64_t _DistinctPoints(Y3dSpline *spline)
{
  if (!spline)
    return 0;
  // The pointer is tested again after the build because building may yield no points. An open
  // tessellation of 8 segments has 9 distinct points; a closed one has 8, since its last point
  // repeats the first.
  if (!spline->LinearSegments)
    Y3dSpline_CreateLinearSegments(spline);
  if (!spline->LinearSegments)
    return 0;
  return spline->NumOfLinearSegments + (spline->Closed ? 0 : 1);
}

// The box of the distinct points, each transformed by m first when one is
// given: false when there are none.
int _Box(Y3dSpline *spline, const float *m, Y3dBBox *box)
{
  const int64_t count = _DistinctPoints(spline);
  if (count <= 0 || !box)
    return 0;
  for (int64_t i = 0; i < count; i++) {
    const float *point = spline->LinearSegments + i * spline->PointStride;
    float moved[3];
    if (m) {
      Transform(m, point, moved, true);
      point = moved;
    }
    // The first point starts the box afresh, so the caller need not initialise it. With no points
    // the box is left as it was.
    _BBoxExtend(box, point, i == 0);
  }
  return 1;
}

} // namespace

int Y3dSpline_GetBoundingBox(Y3dSpline *spline, int, Y3dBBox *box)
{
  return _Box(spline, nullptr, box);
}

int Y3dSpline_GetTransformedBoundingBox(Y3dSpline *spline, const Y3dMatrix m, Y3dBBox *box)
{
  return _Box(spline, m, box);
}

// Gives the projected range in min and max, and in extreme the point farthest from the centre on
// either axis. Extreme is not used as a box: its first four floats receive projected x and y, the
// depth before the division by w, and the larger of |x| and |y|.
int Y3dSpline_GetPerspectiveProjectedBoundingBox(Y3dSpline *spline, const Y3dMatrix m, int,
                                                 float *min, float *max, Y3dBBox *extreme)
{
  const int64_t count = _DistinctPoints(spline);
  if (count <= 0 || !min || !max || !extreme)
    return 0;
  float best[4] = {0, 0, 0, -1};
  for (int64_t i = 0; i < count; i++) {
    const float *p = spline->LinearSegments + i * spline->PointStride;
    const float x = p[0], y = p[1], z = p[2];
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    const float px = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
    const float py = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
    min[0] = i == 0 ? px : std::min(min[0], px);
    min[1] = i == 0 ? py : std::min(min[1], py);
    max[0] = i == 0 ? px : std::max(max[0], px);
    max[1] = i == 0 ? py : std::max(max[1], py);
    const float largest = std::max(fabsf(px), fabsf(py));
    // Of the projected points (0.5, -2) and (1, 1.5) the first wins, as 2 exceeds 1.5. The strict
    // comparison keeps the earlier point on ties.
    if (i == 0 || largest > best[3]) {
      best[0] = px;
      best[1] = py;
      best[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
      best[3] = largest;
    }
  }
  memcpy(extreme, best, sizeof best);
  return 1;
}

// ---- Closest points ----

float Y3d_PointClosestPointOnSegment(const float point[3], float closest[3], float *t, float ax,
                                     float ay, float az, float bx, float by, float bz)
{
  const float d[3] = {bx - ax, by - ay, bz - az};
  const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  // The limit applies to the squared length, so segments up to about 0.003 long are refused. In
  // that case closest is not written.
  if (dd <= 1e-5f) {
    if (t)
      *t = 0;
    return YRES_NO_DATA;
  }
  const float ap[3] = {ax - point[0], ay - point[1], az - point[2]};
  // Clamping keeps the point between the two ends: a point beyond b gives 1 and one before a gives
  // 0.
  const float s = std::clamp(-(ap[0] * d[0] + ap[1] * d[1] + ap[2] * d[2]) / dd, 0.0f, 1.0f);
  const float c[3] = {ax + s * d[0], ay + s * d[1], az + s * d[2]};
  if (t)
    *t = s;
  if (closest)
    memcpy(closest, c, sizeof c);
  const float e[3] = {point[0] - c[0], point[1] - c[1], point[2] - c[2]};
  return e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
}

namespace {

// The winner of a search over segments a(k) → b(k), k < count, measured by
// measure(a, b, point on the segment, t): the smallest non-negative answer,
// the first on ties.
struct _Closest {
  int64_t Index = -1;
  float Distance = 0, T = 0;
  float Point[3] = {0, 0, 0};
};

template <typename Ends, typename Measure>
_Closest _Search(int64_t count, Ends ends, Measure measure)
{
  _Closest best;
  for (int64_t k = 0; k < count; k++) {
    const float *a, *b;
    ends(k, &a, &b);
    float c[3], t = 0;
    const float distance = measure(a, b, c, &t);
    if (distance < 0)  // too short a segment, or missed
      continue;
    if (best.Index < 0 || distance < best.Distance) {
      best.Index = k;
      best.Distance = distance;
      best.T = t;
      memcpy(best.Point, c, sizeof c);
    }
  }
  return best;
}

// The segments CV k → CV k + 1 of n CVs, the last CV pairing with the first.
auto _CVSegments(const Y3dSplineCV *cv, int64_t n)
{
  // The lambda keeps the bare pointer, so the CV array must not be reallocated while it is in use.
  // Searching n - 1 segments leaves out the pair that leads back to CV 0.
  return [cv, n](int64_t k, const float **a, const float **b) {
    *a = cv[k].Position;
    *b = cv[(k + 1) % n].Position;
  };
}

// The segments from tessellation point k to k + 1 of count points, the last
// point pairing with the first.
auto _PointSegments(const Y3dSpline *spline, int64_t count)
{
  // The point buffer is captured here, so _DistinctPoints must have built the tessellation
  // beforehand.
  return [points = spline->LinearSegments, stride = spline->PointStride,
          count](int64_t k, const float **a, const float **b) {
    *a = points + k * stride;
    *b = points + ((k + 1) % count) * stride;
  };
}

} // namespace

// Linear splines are searched on their CVs directly; Bezier, Hermite and approximating ones on
// their tessellation, which is built if missing. Returns 0, or -1 when there is no usable segment
// or the type is another one. The three outputs are optional.
int Y3dSpline_GetClosestPointToPoint(Y3dSpline *spline, const float point[3], float closest[3],
                                     float tangent[3], float vector[3])
{
  if (!spline || !point || !spline->CVs)
    return -1;
  const int64_t n = spline->NumOfCVs;
  const bool closed = spline->Closed;
  const Y3dSplineCV *cv = spline->CVs;
  auto toPoint = [point](const float *a, const float *b, float *c, float *t) {
    return Y3d_PointClosestPointOnSegment(point, c, t, a[0], a[1], a[2], b[0], b[1], b[2]);
  };
  if (spline->Type == Y3DSPLINE_LINEAR) {
    const int64_t segments = n < 2 ? 0 : closed ? n : n - 1;
    const _Closest best = _Search(segments, _CVSegments(cv, n), toPoint);
    printf("%s() %s:%d  LClosestSegment %lld\n", __func__, "Spline", __LINE__,
           (long long)best.Index);
    fflush(stdout);
    if (best.Index < 0)
      return -1;
    const int64_t i = best.Index, j = (i + 1) % n;
    if (closest)
      memcpy(closest, best.Point, sizeof best.Point);
    if (vector) {
      Lerp(cv[i].Normal, cv[j].Normal, best.T, vector);
      _Normalize3(vector, vector);
    }
    if (tangent) {
      // On an open spline the end CVs have no outer neighbour, so the end CV itself takes its
      // place; a closed one wraps around.
      const int64_t before = i > 0 ? i - 1 : (closed ? n - 1 : 0);
      const int64_t after = closed ? (j + 1) % n : std::min(j + 1, n - 1);
      float d0[3], d1[3];
      CVDirection(cv[before].Position, cv[i].Position, cv[j].Position, d0);
      CVDirection(cv[i].Position, cv[j].Position, cv[after].Position, d1);
      Lerp(d0, d1, best.T, tangent);
    }
    return 0;
  }
  if (spline->Type != Y3DSPLINE_BEZIER && spline->Type != Y3DSPLINE_HERMITE &&
      !IsApproximating(spline->Type))
    return -1;
  const int64_t count = _DistinctPoints(spline);
  if (count < 2)
    return -1;
  const _Closest best = _Search(closed ? count : count - 1, _PointSegments(spline, count), toPoint);
  if (best.Index < 0)
    return -1;
  if (closest)
    memcpy(closest, best.Point, sizeof best.Point);
  if (vector)
    vector[0] = 0, vector[1] = 1, vector[2] = 0;
  if (tangent)
    tangent[0] = 1, tangent[1] = 0, tangent[2] = 0;
  return 0;
}

// ---- CV insertion under a ray ----

int64_t Y3dSpline_CVInsertBetween(Y3dSpline *spline, const Y3dMatrix m, float closest[3],
                                  Y3dRay *ray, Y3dSplineCV *newCV)
{
  if (!spline || !ray || !spline->CVs || spline->NumOfCVs <= 0)
    return -1;
  // The ray is transformed in place, so the caller's ray stays in the matrix's target space, and
  // closest is given in that space too. The direction is transformed without the translation.
  if (m) {
    Transform(m, ray->Origin, ray->Origin, true);
    Transform(m, ray->Direction, ray->Direction, false);
  }
  const int64_t n = spline->NumOfCVs;
  const Y3dSplineCV *cv = spline->CVs;
  // The parameter along the segment is not reported, so best.T stays 0 in this function.
  auto toRay = [ray](const float *a, const float *b, float *c, float *) {
    return Y3dRay_ClosestPointOnSegment(ray, c, nullptr, a[0], a[1], a[2], b[0], b[1], b[2]);
  };
  switch (spline->Type) {
  case Y3DSPLINE_BEZIER:
  case Y3DSPLINE_HERMITE:
  case Y3DSPLINE_CARDINAL: {
    const int64_t count = _DistinctPoints(spline);
    if (count <= 0)
      return -1;
    const _Closest best = _Search(count, _PointSegments(spline, count), toRay);
    const int64_t segment = best.Index;
    if (segment < 0)
      return -1;
    if (closest)
      memcpy(closest, best.Point, sizeof best.Point);
    if (spline->Type == Y3DSPLINE_CARDINAL) {
      // Windows from CV 0, each with its steps; w windows lie before the hit.
      int64_t w = 0, sum = 0;
      // Turns the tessellation segment that was hit into a window by adding up steps. With 10
      // steps each and a hit on segment 23, the sums 10, 20, 30 stop at w = 2. Window 2 runs from
      // CV 3 to CV 4, so the new CV belongs at w + 2 = 4.
      for (; w < n; w++) {
        sum += spline->UniformLinearSteps ? spline->LinearSteps : cv[w].Steps;
        if (sum > segment)
          break;
      }
      if (newCV) {
        Y3dSplineCV_Init(newCV, Y3DSPLINE_CARDINAL);
        memcpy(newCV->Position, best.Point, sizeof best.Point);
      }
      // On a closed spline the index stays within the CVs.
      return std::min<int64_t>(w + 2, n);
    }
    int64_t r = 0, sum = 0;
    // Here r is already one past the CV that was added, which is the insertion index. A linear
    // segment counts as one step: with one such segment, then two of 10 steps, a hit on segment 12
    // passes the sums 1 and 11 and stops at 21 with r = 3.
    while (r < n) {
      const Y3dSplineCV &c = cv[r++];
      sum += c.SegmentType == Y3DSPLINE_LINEAR ? 1
             : spline->UniformLinearSteps      ? spline->LinearSteps
                                               : c.Steps;
      if (sum > segment)
        break;
    }
    if (newCV) {
      // The new CV takes its handle type, segment type and steps from the CV that begins the split
      // segment. Both handles are placed on the position itself.
      const Y3dSplineCV &from = cv[r > 0 ? r - 1 : 0];
      Y3dSplineCV_Init(newCV, spline->Type);
      memcpy(newCV->Position, best.Point, sizeof best.Point);
      memcpy(newCV->PrevHandle, best.Point, sizeof best.Point);
      memcpy(newCV->NextHandle, best.Point, sizeof best.Point);
      newCV->HandleType = from.HandleType;
      newCV->SegmentType = from.SegmentType;
      newCV->Steps = from.Steps;
    }
    return r;
  }
  case Y3DSPLINE_LINEAR:
  case Y3DSPLINE_BSPLINE: {
    // All n pairs are searched, including the last CV with the first, where a hit returns n, the
    // place after the last CV.
    const _Closest best = _Search(n, _CVSegments(cv, n), toRay);
    const int64_t segment = best.Index;
    if (segment < 0)
      return -1;
    if (closest)
      memcpy(closest, best.Point, sizeof best.Point);
    if (newCV) {
      Y3dSplineCV_Init(newCV, Y3DSPLINE_CARDINAL);
      memcpy(newCV->Position, best.Point, sizeof best.Point);
    }
    return segment + 1;
  }
  default: return -1;
  }
}
