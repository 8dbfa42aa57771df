// Small curve generators: a LINEAR spline through positions, the ten points of
// a 3D arrow, the points of a unit-circle arc and the outline of a rectangle
// with rounded corners.
#include "y3d/Spline.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// Reads count packed x, y, z triples. A null array or a count of zero or less still yields a
// spline, only without CVs; null is returned only when an allocation fails.
Y3dSpline *Y3dSpline_FromPositions(const float *positions, int64_t count, int closed)
{
  Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  if (!spline)
    return nullptr;
  if (count > 0 && positions) {
    Y3dSplineCV *cvs = Y3dSplineCVs_New(Y3DSPLINE_LINEAR, count);
    if (!cvs) {
      _Y_Delete(&spline->Geometry.Object.Header);
      return nullptr;
    }
    for (int64_t i = 0; i < count; i++)
      memcpy(cvs[i].Position, positions + 3 * i, 3 * sizeof(float));
    Y3dSpline_SetCVs(spline, cvs, count);
  }
  // Set ahead of the update call so that the update already sees whether the path closes.
  spline->Closed = closed ? 1 : 0;
  Y3dSpline_class.UpdateForDisplay(&spline->Geometry.Object, Y3DSPLINE_CHANGED, 0, nullptr);
  return spline;
}

// cvs must hold ten entries. Entry 0's Position is the input start and is never written; the other
// nine are placed relative to it.
void Y3d_CreateVectorArrow(Y3dSplineCV *cvs, float ex, float ey, float ez)
{
  if (!cvs)
    return;
  const float *s = cvs[0].Position;
  const double dx = ex - s[0], dy = ey - s[1], dz = ez - s[2];
  const double length = sqrt(dx * dx + dy * dy + dz * dz);
  // The horizontal length takes the sign of dx, so ux below is never negative while a * ux still
  // gives 0.9 * dx: dx = -3, dz = 4 gives h = -5, ux = 0.6, a = -4.5 and -2.7.
  const double h = copysign(sqrt(dx * dx + dz * dz), dx);
  auto set = [&](int k, double x, double y, double z) {
    cvs[k].Position[0] = (float)(s[0] + x);
    cvs[k].Position[1] = (float)(s[1] + y);
    cvs[k].Position[2] = (float)(s[2] + z);
  };
  for (int k : {1, 5, 9})
    set(k, 0.92 * dx, 0.92 * dy, 0.92 * dz);
  for (int k : {3, 7})
    set(k, dx, dy, dz);
  // Barbs 2 and 4 lie in the vertical plane through the arrow, 6 and 8 across it, each 4% of the
  // length off the shaft. The other branch has dz = 0, hence its plain zero z offsets.
  if (h != 0 && dz != 0) {
    const double ux = dx / h, uz = dz / h, a = 0.9 * h;
    set(2, (a + 0.04 * dy) * ux, 0.9 * dy - 0.04 * h, (a + 0.04 * dy) * uz);
    set(4, (a - 0.04 * dy) * ux, 0.9 * dy + 0.04 * h, (a - 0.04 * dy) * uz);
    set(6, a * ux - 0.04 * length * uz, 0.9 * dy, a * uz + 0.04 * length * ux);
    set(8, a * ux + 0.04 * length * uz, 0.9 * dy, a * uz - 0.04 * length * ux);
  } else {
    set(2, 0.9 * dx + 0.04 * dy, 0.9 * dy - 0.04 * dx, 0);
    set(4, 0.9 * dx - 0.04 * dy, 0.9 * dy + 0.04 * dx, 0);
    set(6, 0.9 * dx, 0.9 * dy, 0.04 * length);
    set(8, 0.9 * dx, 0.9 * dy, -0.04 * length);
  }
}

// Degrees to radians with the constant the outlines have always used.
static double _Radians(double degrees) { return degrees / 180.0 * 3.141592653; }

float *Y3d_CreateUnitArc(int n, float *points, float startDegrees, float endDegrees)
{
  if (n < 1)
    return points;
  if (!points && !(points = (float *)malloc(sizeof(float) * 2 * (size_t)(n + 1))))
    return nullptr;
  const double span = (double)endDegrees - startDegrees;
  // A span of exactly 360 omits the end point, which would repeat the first: n = 4 gives 0, 90,
  // 180 and 270 degrees. Other spans include both ends, so a caller's buffer needs n + 1 pairs.
  const int count = span == 360 ? n : n + 1;
  for (int i = 0; i < count; i++) {
    const double theta = _Radians(startDegrees + i * span / n);
    points[2 * i] = (float)cos(theta);
    points[2 * i + 1] = (float)sin(theta);
  }
  return points;
}

float *Y3d_RectangleSetPoints(int n, float *points, int *count, float x0, float y0, float x1,
                              float y1, float z, float radius, float minimumRadius)
{
  // At most a third of either side, so a 9 by 3 rectangle cuts radius 2 to 1.
  radius = std::min({radius, fabsf(x1 - x0) / 3, fabsf(y1 - y0) / 3});
  if (radius < minimumRadius || n < 1)
    radius = 0;
  // Each rounded corner has n + 1 points; n = 2 gives 12.
  const int total = radius == 0 ? 4 : 4 * n + 4;
  if (!points && !(points = (float *)malloc(sizeof(float) * 3 * (size_t)total)))
    return nullptr;
  float *p = points;
  auto put = [&](double x, double y) {
    *p++ = (float)x;
    *p++ = (float)y;
    *p++ = z;
  };
  if (radius == 0) {
    put(x0, y0);
    put(x0, y1);
    put(x1, y1);
    put(x1, y0);
  } else {
    const double r = radius, nx = x0 < x1 ? r : -r, qy = y0 < y1 ? r : -r;
    // Angle 0 lies on the horizontal edge, 90 on the vertical one; down reverses the sweep so
    // consecutive corners join along an edge.
    auto corner = [&](double cx, double sx, double cy, double sy, bool down) {
      for (int i = 0; i <= n; i++) {
        const int k = down ? n - i : i;
        const double theta = _Radians(k * 90.0 / n);
        put(cx + sx * nx * (1 - sin(theta)), cy + sy * qy * (1 - cos(theta)));
      }
    };
    corner(x0, 1, y0, 1, false);
    corner(x0, 1, y1, -1, true);
    corner(x1, -1, y1, -1, false);
    corner(x1, -1, y0, 1, true);
  }
  if (count)
    *count = total;
  return points;
}
