// Spline tessellation: every segment becomes a polyline by forward differencing
// of its cubic basis, cached in the CV that holds the segment, and the
// polylines are joined into the spline's LinearSegments. Also the conversion
// of any spline into a LINEAR spline through its tessellation points.
#include "SplineBasis.h"

#include "y3d/Matrix.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

// ---- Basis matrices ----

namespace y3d_spline {

const Matrix BezierBasis = {{-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0}};
const Matrix BSplineBasis = {{-1 / 6.0f, 3 / 6.0f, -3 / 6.0f, 1 / 6.0f,  //
                                       3 / 6.0f, -6 / 6.0f, 3 / 6.0f, 0,          //
                                       -3 / 6.0f, 0, 3 / 6.0f, 0,                 //
                                       1 / 6.0f, 4 / 6.0f, 1 / 6.0f, 0}};
const Matrix HermiteBasis = {{1, 1, -2, 2, -1, -2, 3, -3, 0, 1, 0, 0, 0, 0, 0, 1}};

Matrix CardinalBasis(float tension)
{
  const float s = (float)((1.0 - (double)tension) / 2.0);
  return {{-s, 2 - s, s - 2, s,          //
           2 * s, s - 3, 3 - 2 * s, -s,  //
           -s, 0, s, 0,                  //
           0, 1, 0, 0}};
}

Matrix DifferenceMatrix(int64_t steps)
{
  const float d = 1.0f / (float)steps, d2 = d * d, d3 = d2 * d;
  return {{6 * d3, 0, 0, 0, 6 * d3, 2 * d2, 0, 0, d3, d2, d, 0, 0, 0, 0, 1}};
}

// The row-major product a × b: the column-major product of the library read
// with the arguments' roles exchanged.
static Matrix _Multiply(const Matrix &a, const Matrix &b)
{
  Matrix r;
  Y3dMatrix_Mult4x4_3(a.m, b.m, r.m);
  return r;
}

Matrix Differences(const Matrix &basis, const Matrix &f,
                                  const float *p0, const float *p1, const float *p2,
                                  const float *p3)
{
  Matrix g;
  const float *rows[4] = {p0, p1, p2, p3};
  for (int r = 0; r < 4; r++) {
    memcpy(&g.m[4 * r], rows[r], 3 * sizeof(float));
    g.m[4 * r + 3] = 1;
  }
  return _Multiply(f, _Multiply(basis, g));
}

bool GetSegmentGeometry(const Y3dSplineCV &a, const Y3dSplineCV &b, float tension,
                             SegmentGeometry *out)
{
  const float *rows[4] = {a.Position, a.NextHandle, b.PrevHandle, b.Position};
  switch (a.SegmentType) {
  case Y3DSPLINE_CARDINAL: out->Basis = CardinalBasis(tension); break;
  case Y3DSPLINE_BEZIER: out->Basis = BezierBasis; break;
  case Y3DSPLINE_HERMITE:
    out->Basis = HermiteBasis;
    for (int k = 0; k < 3; k++) {
      out->Rows[0][k] = 3 * (b.Position[k] - b.PrevHandle[k]);
      out->Rows[1][k] = 3 * (a.NextHandle[k] - a.Position[k]);
      out->Rows[2][k] = b.Position[k];
      out->Rows[3][k] = a.Position[k];
    }
    return true;
  default: return false;
  }
  for (int r = 0; r < 4; r++)
    memcpy(out->Rows[r], rows[r], sizeof out->Rows[r]);
  return true;
}

} // namespace y3d_spline

using namespace y3d_spline;

// ---- Buffers ----

namespace {

// The CV's buffer for steps + 1 points, zero-filled; null when memory runs out.
float *_Buffer(const Y3dSpline *spline, Y3dSplineCV *cv, int64_t steps)
{
  const size_t bytes = sizeof(float) * (size_t)spline->PointStride * (size_t)(steps + 1);
  if (!cv->LinearSegments || cv->NumOfLinearSegments != steps) {
    free(cv->LinearSegments);
    cv->LinearSegments = (float *)calloc(1, bytes);
    cv->NumOfLinearSegments = cv->LinearSegments ? steps : 0;
  }
  return cv->LinearSegments;
}

void _Put(float *point, const float *xyz) { memcpy(point, xyz, 3 * sizeof(float)); }

// A straight segment of one step from CV a to b.
void _LinearSegment(const Y3dSpline *spline, Y3dSplineCV *a, const Y3dSplineCV *b)
{
  if (float *buffer = _Buffer(spline, a, 1)) {
    _Put(buffer, a->Position);
    _Put(buffer + spline->PointStride, b->Position);
  }
}

// The segment from CV a to CV b (types BEZIER, HERMITE, CARDINAL) into a's
// buffer. With per-segment steps the difference matrix is rebuilt for a's
// Steps; otherwise it holds F(LinearSteps).
void _InterpolatingSplineTesselateSegment(const Y3dSpline *spline, Y3dSplineCV *a,
                                          const Y3dSplineCV *b, Matrix *f, bool perSegment)
{
  SegmentGeometry geometry;
  if (!GetSegmentGeometry(*a, *b, spline->Tension, &geometry)) {
    _LinearSegment(spline, a, b);
    return;
  }
  const int64_t steps = perSegment ? a->Steps : spline->LinearSteps;
  if (steps < 1) {
    FreeSegments(a);
    return;
  }
  if (perSegment)
    *f = DifferenceMatrix(steps);
  Matrix d = Differences(geometry.Basis, *f, geometry.Rows[0], geometry.Rows[1],
                                        geometry.Rows[2], geometry.Rows[3]);
  float *buffer = _Buffer(spline, a, steps);
  if (!buffer)
    return;
  const int stride = spline->PointStride;
  _Put(buffer, &d.m[12]);
  if ((a->SegmentFlags & Y3DSPLINESEG_ARC_LENGTH) && steps > 1) {
    // The whole table is searched; a table of one sample counts as empty.
    const int64_t searched = a->NumOfLengthIntervals > 0 ? a->NumOfLengthIntervals + 1 : 0;
    const float start = a->LengthTable ? a->LengthTable[0].Length : 0.0f;
    for (int64_t k = 1; k < steps; k++)
      PointAtLength(a->LengthTable, searched, b, start + (float)k * a->SegmentLength / (float)steps,
                    buffer + k * stride, nullptr);
  } else {
    for (int64_t k = 1; k < steps; k++) {
      Step(d);
      _Put(buffer + k * stride, &d.m[12]);
    }
  }
  _Put(buffer + steps * stride, b->Position);
}

} // namespace

// One four-point window into buffer (steps + 1 points); its first point also
// goes to the previous window's end slot when one is given. Returns the
// address of the end slot, which the next window fills.
static float *_SplineSegmentTesselate(const Matrix &basis, const Matrix &f,
                                      int64_t steps, float *buffer, float *previousEnd,
                                      int stride, const float *p0, const float *p1,
                                      const float *p2, const float *p3)
{
  Matrix d = Differences(basis, f, p0, p1, p2, p3);
  _Put(buffer, &d.m[12]);
  if (previousEnd)
    _Put(previousEnd, &d.m[12]);
  for (int64_t k = 1; k < steps; k++) {
    Step(d);
    _Put(buffer + k * stride, &d.m[12]);
  }
  return buffer + steps * stride;
}

// A whole BSPLINE or CARDINAL spline: window k … k + 3 into CV k + 1.
static bool _ApproximatingSplineTesselateForDrawing(const Matrix &basis, Y3dSpline *spline)
{
  const int64_t n = spline->NumOfCVs;
  Y3dSplineCV *cv = spline->CVs;
  if (n < 4)
    return false;
  const bool closed = spline->Closed;
  const bool uniform = spline->UniformLinearSteps;
  // Window w starts at CV w and is held by CV w + 1; on a closed spline the
  // windows n - 3, n - 2 and n - 1 wrap around, the last held by CV 0.
  const int64_t windows = closed ? n : n - 3;
  Matrix f;
  if (uniform) {
    const int64_t c = spline->LinearSteps;
    if (closed ? c * n <= 0 : c * (n - 3) + 1 <= 0)
      return false;
    f = DifferenceMatrix(c);
  } else if (closed) {
    int64_t sum = 0;
    for (int64_t w = 0; w < windows; w++)
      sum += cv[(w + 1) % n].Steps;
    if (sum < 1)
      return false;
  }
  const int stride = spline->PointStride;
  float *end = nullptr;
  for (int64_t w = 0; w < windows; w++) {
    Y3dSplineCV *holder = &cv[(w + 1) % n];
    const int64_t steps = uniform ? spline->LinearSteps : holder->Steps;
    if (steps < 1) {
      FreeSegments(holder);
      continue;
    }
    if (!uniform)
      f = DifferenceMatrix(steps);
    float *buffer = _Buffer(spline, holder, steps);
    if (!buffer)
      continue;
    end = _SplineSegmentTesselate(basis, f, steps, buffer, end, stride, cv[w].Position,
                                  cv[(w + 1) % n].Position, cv[(w + 2) % n].Position,
                                  cv[(w + 3) % n].Position);
  }
  if (closed) {
    // The last window, held by CV 0, ends where the first, held by CV 1, starts.
    if (end && cv[1].LinearSegments)
      _Put(end, cv[1].LinearSegments);
  } else {
    FreeSegments(&cv[n - 2]);
    FreeSegments(&cv[n - 1]);
    FreeSegments(&cv[0]);
    if (end) {
      if (spline->Type == Y3DSPLINE_CARDINAL) {
        _Put(end, cv[n - 2].Position);
      } else {
        // The B-spline at the end of the last window: basis row 3 on it.
        const float *rows[4] = {cv[n - 3].Position, cv[n - 2].Position, cv[n - 1].Position,
                                cv[0].Position};
        for (int k = 0; k < 3; k++) {
          float sum = 0;
          for (int r = 0; r < 4; r++)
            sum += basis.m[12 + r] * rows[r][k];
          end[k] = sum;
        }
      }
    }
  }
  return true;
}

// Joins the CV buffers first … last in order, each without its end point but
// the last non-empty one. False when all are empty or memory runs out.
static bool _Join(Y3dSpline *spline, int64_t first, int64_t last)
{
  const int stride = spline->PointStride;
  int64_t sum = 0;
  for (int64_t i = 0; i < spline->NumOfCVs; i++)
    sum += spline->CVs[i].NumOfLinearSegments;
  if (sum == 0)
    return false;
  float *join = (float *)malloc(sizeof(float) * (size_t)stride * (size_t)(sum + 1));
  if (!join)
    return false;
  int64_t written = 0;
  const Y3dSplineCV *lastBuffer = nullptr;
  for (int64_t i = first; i <= last; i++) {
    const Y3dSplineCV &cv = spline->CVs[i];
    if (!cv.LinearSegments || cv.NumOfLinearSegments <= 0)
      continue;
    memcpy(join + written * stride, cv.LinearSegments,
           sizeof(float) * (size_t)stride * (size_t)cv.NumOfLinearSegments);
    written += cv.NumOfLinearSegments;
    lastBuffer = &cv;
  }
  if (!lastBuffer) {
    free(join);
    return false;
  }
  memcpy(join + written * stride,
         lastBuffer->LinearSegments + lastBuffer->NumOfLinearSegments * stride,
         sizeof(float) * (size_t)stride);
  spline->LinearSegments = join;
  spline->NumOfLinearSegments = written;
  return true;
}

int Y3dSpline_CreateLinearSegments(Y3dSpline *spline)
{
  if (!spline)
    return 0;
  pthread_mutex_t *mutex = &spline->Geometry.Object.Base.Mutex;
  pthread_mutex_lock(mutex);
  FreeCaches(spline);
  const int64_t n = spline->CVs ? spline->NumOfCVs : 0;
  const bool closed = spline->Closed;
  if (n < 2 || (closed && n == 2)) {
    pthread_mutex_unlock(mutex);
    return 0;
  }
  Y3dSpline_UpdateSegmentLengths(spline, spline->LengthSteps);
  Y3dSplineCV *cv = spline->CVs;
  bool made = true;
  switch (spline->Type) {
  case Y3DSPLINE_CARDINAL:
    made = _ApproximatingSplineTesselateForDrawing(CardinalBasis(spline->Tension), spline);
    break;
  case Y3DSPLINE_BSPLINE:
    made = _ApproximatingSplineTesselateForDrawing(BSplineBasis, spline);
    break;
  case Y3DSPLINE_LINEAR:
    for (int64_t i = 0; i + 1 < n; i++)
      _LinearSegment(spline, &cv[i], &cv[i + 1]);
    if (closed)
      _LinearSegment(spline, &cv[n - 1], &cv[0]);
    else
      FreeSegments(&cv[n - 1]);
    break;
  default: {
    const bool uniform = spline->UniformLinearSteps;
    Matrix f;
    if (uniform && spline->LinearSteps >= 1)
      f = DifferenceMatrix(spline->LinearSteps);
    for (int64_t i = 0; i < (closed ? n : n - 1); i++) {
      Y3dSplineCV *a = &cv[i], *b = &cv[(i + 1) % n];
      if (a->SegmentType == Y3DSPLINE_LINEAR)
        _LinearSegment(spline, a, b);
      else
        _InterpolatingSplineTesselateSegment(spline, a, b, &f, !uniform);
    }
  } break;
  }
  bool joined;
  if (closed)
    joined = _Join(spline, 0, n - 1);
  else if (IsApproximating(spline->Type))
    joined = _Join(spline, 1, n - 1);
  else
    joined = _Join(spline, 0, n - 2);
  pthread_mutex_unlock(mutex);
  return made && joined;
}

// ---- Conversion ----

Y3dSpline *Y3dSpline_ConvertToLinear(Y3dSpline *source, Y3dSpline *destination)
{
  if (!source)
    return nullptr;
  if (!source->LinearSegments)
    Y3dSpline_CreateLinearSegments(source);
  if (!source->LinearSegments)
    return nullptr;
  const bool closed = source->Closed;
  const int64_t count = source->NumOfLinearSegments + (closed ? 0 : 1);
  Y3dSplineCV *cvs = Y3dSplineCVs_New(Y3DSPLINE_LINEAR, count);
  if (!cvs)
    return destination;
  const int stride = source->PointStride;
  int64_t k = 0;
  const Y3dSplineCV *lastWithBuffer = nullptr;
  for (int64_t i = 0; i < source->NumOfCVs; i++) {
    const Y3dSplineCV &cv = source->CVs[i];
    if (!cv.LinearSegments)
      continue;
    for (int64_t j = 0; j < cv.NumOfLinearSegments && k < count; j++, k++) {
      _Put(cvs[k].Position, cv.LinearSegments + j * stride);
      cvs[k].Flags = cv.Flags;
      cvs[k].SegmentFlags = cv.SegmentFlags;
    }
    lastWithBuffer = &cv;
  }
  if (!closed && lastWithBuffer && k < count) {
    _Put(cvs[k].Position, lastWithBuffer->LinearSegments + lastWithBuffer->NumOfLinearSegments * stride);
    cvs[k].Flags = lastWithBuffer->Flags;
  }
  if (destination) {
    Y3dSpline_FreeCVs(destination);
    if (destination != source)
      destination->Closed = closed;
  } else {
    destination = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    if (!destination) {
      free(cvs);
      return nullptr;
    }
    destination->Closed = closed;
  }
  Y3dSpline_SetCVs(destination, cvs, count);
  destination->Type = Y3DSPLINE_LINEAR;
  Y3dSpline_CreateLinearSegments(destination);
  return destination;
}
