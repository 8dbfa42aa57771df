// Geometric tests: triangle normals, distances from lines and planes,
// collinearity and 2D segment intersection with fixed tolerances, and the
// visibility of a rectangle under a matrix.
#include "y3d/Vector.h"

#include "Vec3.h"

#include <math.h>

namespace {

// Relative collinearity tolerance, and the floor of the component products
// that decide whether two vectors point the same way.
constexpr float _Colinear = 3e-5f;
// Below this |cross product| two directions are parallel.
constexpr float _Parallel = 1e-5f;

// How the segments A→B and C→D meet.
struct _Meeting {
  int code; // as Y3d_2DIntersection returns it
  float t;  // along A→B, for a crossing
};

_Meeting _Meet(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy)
{
  float d1x = bx - ax, d1y = by - ay, d2x = dx - cx, d2y = dy - cy;
  float den = d1y * d2x - d1x * d2y;
  if (fabsf(den) <= _Parallel)
    return {Y3D_2DINTERSECT_NONE, 0};

  // Segments that share an end point overlap when the other segment's far
  // end lies along this one from the shared point.
  const float a[2] = {ax, ay}, b[2] = {bx, by}, c[2] = {cx, cy}, d[2] = {dx, dy};
  if (ax == cx && ay == cy)
    return {Y3d_Colinear2D(a, b, d) ? Y3D_2DINTERSECT_OVERLAP_START : Y3D_2DINTERSECT_SHARED_START, 0};
  if (ax == dx && ay == dy)
    return {Y3d_Colinear2D(a, b, c) ? Y3D_2DINTERSECT_OVERLAP_START : Y3D_2DINTERSECT_SHARED_END, 0};
  if (bx == cx && by == cy)
    return {Y3d_Colinear2D(b, a, d) ? Y3D_2DINTERSECT_OVERLAP_END : Y3D_2DINTERSECT_SHARED_END, 0};
  if (bx == dx && by == dy)
    return {Y3d_Colinear2D(b, a, c) ? Y3D_2DINTERSECT_OVERLAP_END : Y3D_2DINTERSECT_SHARED_END, 0};

  float acx = ax - cx, acy = ay - cy;
  float t = (acx * d2y - acy * d2x) / den;
  float s = fabsf(d2x) > _Parallel ? (acx + d1x * t) / d2x
            : fabsf(d2y) > _Parallel ? (acy + d1y * t) / d2y
                                     : 0;
  bool inside = t > 0 && t < 1 && s > 0 && s < 1;
  return {inside ? Y3D_2DINTERSECT_CROSS : Y3D_2DINTERSECT_NONE, t};
}

} // namespace

void Y3d_TriangleNormal(const float p0[3], const float p1[3], const float p2[3], float out[3])
{
  float e0[3], e1[3], n[3];
  _Sub3(p2, p0, e0);
  _Sub3(p2, p1, e1);
  _Cross3(e0, e1, n);
  _Normalize3(n, out);
}

// Two equal line points leave a point: the distance from it.
float Y3d_PointDistanceFromLine3D(const float p0[3], float p1x, float p1y, float p1z, float qx,
                                  float qy, float qz)
{
  float d[3] = {p1x - p0[0], p1y - p0[1], p1z - p0[2]};
  float q0[3] = {qx - p0[0], qy - p0[1], qz - p0[2]};
  float lengthSquared = _Dot3(d, d);
  float s = lengthSquared != 0 ? _Dot3(q0, d) / lengthSquared : 0;
  float foot[3] = {p0[0] + s * d[0] - qx, p0[1] + s * d[1] - qy, p0[2] + s * d[2] - qz};
  return _Length3(foot);
}

float Y3d_PointDistanceFromPlane3D(const float p[3], const float plane[3])
{
  return _Dot3(p, plane) / _Length3(plane);
}

int Y3d_Colinear2D(const float p[2], const float q[2], const float r[2])
{
  float ux = q[0] - p[0], uy = q[1] - p[1], vx = r[0] - p[0], vy = r[1] - p[1];
  float cross = ux * vy - uy * vx;
  float scale = fabsf(ux) + fabsf(uy) + fabsf(vx) + fabsf(vy);
  return scale * _Colinear > fabsf(cross) && ux * vx >= -_Colinear && uy * vy >= -_Colinear;
}

int Y3d_Intersect2D(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy)
{
  int code = _Meet(ax, ay, bx, by, cx, cy, dx, dy).code;
  return code == Y3D_2DINTERSECT_CROSS || code == Y3D_2DINTERSECT_OVERLAP_START ||
         code == Y3D_2DINTERSECT_OVERLAP_END;
}

int Y3d_2DIntersection(float out[2], float ax, float ay, float bx, float by, float cx, float cy,
                       float dx, float dy)
{
  _Meeting meeting = _Meet(ax, ay, bx, by, cx, cy, dx, dy);
  if (meeting.code == Y3D_2DINTERSECT_CROSS) {
    out[0] = ax + meeting.t * (bx - ax);
    out[1] = ay + meeting.t * (by - ay);
  }
  return meeting.code;
}

// The corners (-, -), (-, +), (+, -), (+, +) in turn; the half sizes and the
// mapped corners in double precision.
int Y3d_RectangleVisible(const Y3dMatrix m, float cx, float cy, float width, float height)
{
  double hw = width / 2.0, hh = height / 2.0;
  for (int corner = 0; corner < 4; corner++) {
    double x = corner < 2 ? cx - hw : cx + hw;
    double y = corner % 2 == 0 ? cy - hh : cy + hh;
    double X = m[0] * x + m[4] * y + m[12], Y = m[1] * x + m[5] * y + m[13];
    if (X > -1 && X < 1 && Y > -1 && Y < 1)
      return 1;
  }
  return 0;
}
