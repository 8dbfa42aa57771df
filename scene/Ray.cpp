// Ray tests of the interactive side: triangles (Möller–Trumbore), the
// arc-ball spheres, the closest point of a segment and boxes (Woo).
#include "y3d/Ray.h"

#include "Vec3.h"

#include <math.h>

int Y3dRay_IntersectTriangle3FrontBack(const Y3dRay *ray, const float p0[3], const float p1[3],
                                       const float p2[3])
{
  float e1[3], e2[3], p[3];
  _Sub3(p1, p0, e1);
  _Sub3(p2, p0, e2);
  _Cross3(ray->Direction, e2, p);
  float det = _Dot3(e1, p);
  if (det == 0)
    return 0;
  float t0[3], q[3];
  _Sub3(ray->Origin, p0, t0);
  float inv = 1 / det;
  float u = _Dot3(t0, p) * inv;
  if (u < 0 || u > 1)
    return 0;
  _Cross3(t0, e1, q);
  float v = _Dot3(ray->Direction, q) * inv;
  if (v < 0 || u + v > 1)
    return 0;
  float t = _Dot3(e2, q) * inv;
  if ((double)t <= 0.00001)
    return 0;
  // det > 0: the ray runs against the normal (p1 - p0) × (p2 - p0).
  return det > 0 ? 1 : 2;
}

int Y3dRay_IntersectSphere(float hit[3], float centreToHit[3], float dx, float dy, float dz,
                           float centreZ, float radius)
{
  float along = dz * centreZ;
  float disc = radius * radius - (centreZ * centreZ - along * along);
  if (disc < 0)
    return 0;
  float t = along - sqrtf(disc);
  hit[0] = t * dx;
  hit[1] = t * dy;
  hit[2] = t * dz;
  centreToHit[0] = hit[0];
  centreToHit[1] = hit[1];
  centreToHit[2] = hit[2] - centreZ;
  return 1;
}

float Y3dRay_IntersectSphereNear(const Y3dRay *ray, float a, float b)
{
  float B = 2 * _Dot3(ray->Origin, ray->Direction);
  double disc = (double)B * B - 4 * ((double)a - b);
  if (!(disc > 0))
    disc = 0;
  return (float)((-B - sqrt(disc)) / 2);
}

float Y3dRay_ClosestPointOnSegment(const Y3dRay *ray, float point[3], float *s, float s0x, float s0y,
                                   float s0z, float s1x, float s1y, float s1z)
{
  const float *o = ray->Origin, *d = ray->Direction;
  const float s0[3] = {s0x, s0y, s0z};
  float g[3] = {s1x - s0x, s1y - s0y, s1z - s0z}, unit[3], n[3], m[3];
  _Normalize3(g, unit);
  // M is the normal of the plane through the ray that is parallel to N.
  _Cross3(d, unit, n);
  _Cross3(d, n, m);
  float gm = _Dot3(g, m);
  if (fabsf(gm) < 0.000001f)
    return -1;
  float os0[3];
  _Sub3(o, s0, os0);
  float param = _Dot3(os0, m) / gm;
  if (param < 0 || param > 1)
    return -1;
  float p[3] = {s0x + param * g[0], s0y + param * g[1], s0z + param * g[2]}, po[3];
  _Sub3(p, o, po);
  float t = _Dot3(po, d) / _Dot3(d, d);
  if (!(t > 0))
    return -1;
  float gap[3] = {p[0] - (o[0] + t * d[0]), p[1] - (o[1] + t * d[1]), p[2] - (o[2] + t * d[2])};
  point[0] = p[0];
  point[1] = p[1];
  point[2] = p[2];
  if (s)
    *s = param;
  return _Dot3(gap, gap);
}

// Woo: the candidate plane of each axis the origin lies outside of; the
// farthest of them along the ray is the one the ray enters through.
int Y3dRay_HitBoundingBox(const float origin[3], const float direction[3], const float minimum[3],
                          const float maximum[3])
{
  float plane[3], T[3];
  bool outside[3], inside = true;
  for (int i = 0; i < 3; i++) {
    outside[i] = origin[i] < minimum[i] || origin[i] > maximum[i];
    plane[i] = origin[i] < minimum[i] ? minimum[i] : maximum[i];
    inside = inside && !outside[i];
  }
  if (inside)
    return 1;
  for (int i = 0; i < 3; i++)
    T[i] = outside[i] && direction[i] != 0 ? (plane[i] - origin[i]) / direction[i] : -1;
  int axis = 0;
  for (int i = 1; i < 3; i++)
    if (T[i] > T[axis])
      axis = i;
  float t = T[axis];
  if (t < 0)
    return 0;
  for (int j = 0; j < 3; j++) {
    if (j == axis)
      continue;
    float c = origin[j] + t * direction[j];
    if (c < minimum[j] || c > maximum[j])
      return 0;
  }
  return 1;
}
