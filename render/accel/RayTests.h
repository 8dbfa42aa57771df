// The hot per-ray pieces the searches share: ray preparation (reciprocal
// direction, Plücker products, octant), the Plücker ray-box overlap test and
// the Möller–Trumbore triangle test with its three acceptance rules.
#ifndef YRENDER_ACCEL_RAYTESTS_H
#define YRENDER_ACCEL_RAYTESTS_H

#include "yrender/Accelerator.h"

#include <algorithm>
#include <cmath>

namespace accel {

// The octant code of a direction, by the signs (below 0 is negative) of
// dx, dy, dz as a 3-bit index; the codes are those the flags byte carries.
inline constexpr uint8_t kOctantCodes[8] = {0, 1, 3, 8, 9, 14, 18, 25};

inline int OctantIndex(uint8_t code)
{
  for (int i = 0; i < 8; i++)
    if (kOctantCodes[i] == code)
      return i;
  return -1;
}

// Stores the reciprocal direction, the Plücker products and the octant code
// (times 2 in bits 1-5 of the flags byte; the other bits stay).
inline void PrepareRay(Y3dRay *ray)
{
  const float *o = ray->Origin, *d = ray->Direction;
  for (int a = 0; a < 3; a++)
    ray->InvDirection[a] = 1.0f / d[a];
  ray->R0 = o[0] * d[1] - o[1] * d[0];
  ray->R1 = o[0] * d[2] - o[2] * d[0];
  ray->R3 = o[1] * d[2] - o[2] * d[1];
  const int index = (d[0] < 0 ? 0 : 4) | (d[1] < 0 ? 0 : 2) | (d[2] < 0 ? 0 : 1);
  ray->Flags = (uint8_t)((ray->Flags & ~Y3DRAY_OCTANT_MASK) | (kOctantCodes[index] << 1));
}

// Mahovsky and Wyvill's Plücker ray-box test for a prepared ray: the box
// must not lie behind the origin on any axis, and for each axis pair the
// ray's line must not pass the box's silhouette on one side (side values all
// below 0, or all above 0; a value of 0 touches and overlaps). The octant
// picks the two corners that give the extreme side values.
inline bool PlueckerOverlap(const float *o, const float *d, float R0, float R1, float R3,
                            int octant, const float *lo, const float *hi)
{
  if (octant < 0)
    return false;
  const bool px = octant & 4, py = octant & 2, pz = octant & 1;
  const float i = d[0], j = d[1], k = d[2];
  if (px ? o[0] > hi[0] : o[0] < lo[0])
    return false;
  if (py ? o[1] > hi[1] : o[1] < lo[1])
    return false;
  if (pz ? o[2] > hi[2] : o[2] < lo[2])
    return false;
  // Side value of a corner: R0 + i·cy − j·cx (x, y), R1 + i·cz − k·cx (x, z),
  // R3 + j·cz − k·cy (y, z). The largest takes the coordinate its factor's
  // sign favours, the smallest the other one.
  const float xMaxY = py ? lo[0] : hi[0], xMinY = py ? hi[0] : lo[0];   // cx for (x, y)
  const float yMax = px ? hi[1] : lo[1], yMin = px ? lo[1] : hi[1];     // cy for (x, y)
  if (R0 + i * yMax - j * xMaxY < 0 || R0 + i * yMin - j * xMinY > 0)
    return false;
  const float xMaxZ = pz ? lo[0] : hi[0], xMinZ = pz ? hi[0] : lo[0];
  const float zMaxX = px ? hi[2] : lo[2], zMinX = px ? lo[2] : hi[2];
  if (R1 + i * zMaxX - k * xMaxZ < 0 || R1 + i * zMinX - k * xMinZ > 0)
    return false;
  const float zMaxY = py ? hi[2] : lo[2], zMinY = py ? lo[2] : hi[2];
  const float yMaxZ = pz ? lo[1] : hi[1], yMinZ = pz ? hi[1] : lo[1];
  if (R3 + j * zMaxY - k * yMaxZ < 0 || R3 + j * zMinY - k * yMinZ > 0)
    return false;
  return true;
}

inline bool PlueckerOverlap(const Y3dRay *ray, const float *lo, const float *hi)
{
  return PlueckerOverlap(ray->Origin, ray->Direction, ray->R0, ray->R1, ray->R3,
                         OctantIndex((uint8_t)((ray->Flags & Y3DRAY_OCTANT_MASK) >> 1)), lo, hi);
}

// What a triangle test accepts beyond a hit in front of the origin.
enum class Faces { Both, Front };

// The per-ray part of the watertight inside test: the ray's dominant axis
// becomes z, the other two follow it (swapped for a negative z to keep the
// winding), and the shear that makes the ray point along z.
struct Watertight {
  int Kx, Ky, Kz;
  float Sx, Sy;

  explicit Watertight(const Y3dRay *ray)
  {
    const float *d = ray->Direction;
    const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    Kz = ax > ay ? (ax > az ? 0 : 2) : (ay > az ? 1 : 2);
    Kx = (Kz + 1) % 3;
    Ky = (Kx + 1) % 3;
    if (d[Kz] < 0)
      std::swap(Kx, Ky);
    Sx = d[Kx] / d[Kz];
    Sy = d[Ky] / d[Kz];
  }
};

// Whether the ray's line passes through the triangle (a, b, c), edges and
// corners included, decided so that two triangles sharing an edge never both
// miss a line through it: the corners are moved into the ray's sheared frame
// one by one, so the shared corners of two triangles come out the same and
// an edge's function is the same in both, up to its sign. Zero edge values
// are decided again in double, where the products are exact.
inline bool WatertightInside(const Y3dRay *ray, const Watertight &w, const float *a,
                             const float *b, const float *c)
{
  const float *o = ray->Origin;
  const auto project = [&](const float *p, float *x, float *y) {
    const float pz = p[w.Kz] - o[w.Kz];
    *x = (p[w.Kx] - o[w.Kx]) - w.Sx * pz;
    *y = (p[w.Ky] - o[w.Ky]) - w.Sy * pz;
  };
  float ax, ay, bx, by, cx, cy;
  project(a, &ax, &ay);
  project(b, &bx, &by);
  project(c, &cx, &cy);
  float u = cx * by - cy * bx, v = ax * cy - ay * cx, ww = bx * ay - by * ax;
  if (u == 0.0f || v == 0.0f || ww == 0.0f) {
    u = (float)((double)cx * by - (double)cy * bx);
    v = (float)((double)ax * cy - (double)ay * cx);
    ww = (float)((double)bx * ay - (double)by * ax);
  }
  const bool positive = u >= 0.0f && v >= 0.0f && ww >= 0.0f;
  const bool negative = u <= 0.0f && v <= 0.0f && ww <= 0.0f;
  return positive != negative; // all zero: a line in the triangle's plane
}

// The triangle test: the watertight test above decides whether the line
// crosses the triangle; Möller–Trumbore in float against the first vertex
// and the stored edges gives t, u and v (det exactly 0 misses, t must exceed
// 1e-5, compared in double). Off the edges the decision is the one the
// barycentric bounds give; on them u and v are clamped to the triangle.
// Non-finite corners never hit. Returns the determinant's sign through
// front. The trees scale by the reciprocal determinant, the grid walks
// divide by it.
template <bool Divide = false>
inline bool TriangleHit(const Y3dRay *ray, const Watertight &w, const float *a, const float *b,
                        const float *c, const float *e1, const float *e2, Faces faces,
                        Y3dTriangleHit *out, bool *front)
{
  if (!WatertightInside(ray, w, a, b, c))
    return false;
  const auto scale = [](float x, float det, float inv) { return Divide ? x / det : x * inv; };
  const float *d = ray->Direction;
  const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                      d[0] * e2[1] - d[1] * e2[0]};
  const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if (det == 0.0f || (faces == Faces::Front && det < 0.0f))
    return false;
  const float inv = 1.0f / det;
  const float s[3] = {ray->Origin[0] - a[0], ray->Origin[1] - a[1], ray->Origin[2] - a[2]};
  const float u = scale(s[0] * p[0] + s[1] * p[1] + s[2] * p[2], det, inv);
  const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                      s[0] * e1[1] - s[1] * e1[0]};
  const float v = scale(d[0] * q[0] + d[1] * q[1] + d[2] * q[2], det, inv);
  const float t = scale(e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2], det, inv);
  if (!((double)t > 1e-5) || !std::isfinite(t) || !std::isfinite(u) || !std::isfinite(v))
    return false;
  out->T = t;
  out->U = std::clamp(u, 0.0f, 1.0f);
  out->V = std::max(v, 0.0f);
  if (out->U + out->V > 1.0f)
    out->V = 1.0f - out->U;
  *front = det > 0.0f;
  return true;
}

template <bool Divide = false>
inline bool TriangleHit(const Y3dRay *ray, const Watertight &w, const Y3dRTriangle *tri,
                        Faces faces, Y3dTriangleHit *out, bool *front)
{
  return TriangleHit<Divide>(ray, w, tri->vertices[0], tri->vertices[1], tri->vertices[2],
                             tri->edge1, tri->edge2, faces, out, front);
}

// The component-wise minimum and maximum of a triangle's corners.
inline void TriangleBounds(const Y3dRTriangle *tri, float *lo, float *hi)
{
  const float(*v)[4] = tri->vertices;
  for (int a = 0; a < 3; a++) {
    lo[a] = std::min({v[0][a], v[1][a], v[2][a]});
    hi[a] = std::max({v[0][a], v[1][a], v[2][a]});
  }
}

// Whether every corner of the triangle is finite: the builds leave out the
// others.
inline bool TriangleFinite(const Y3dRTriangle *tri)
{
  for (int v = 0; v < 3; v++)
    for (int a = 0; a < 3; a++)
      if (!std::isfinite(tri->vertices[v][a]))
        return false;
  return true;
}

// The margin the trees widen their bounds by on every side: 1e-4 of the
// length of the bounds' diagonal.
inline float DiagonalMargin(const float *lo, const float *hi)
{
  const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
  return 1e-4f * std::sqrt(dx * dx + dy * dy + dz * dz);
}

inline void SetFrontFlag(Y3dRay *ray, bool front)
{
  ray->Flags = (uint8_t)((ray->Flags & ~Y3DRAY_FRONT_FACE) | (front ? Y3DRAY_FRONT_FACE : 0));
}

// The shadow rule: a hit at most at the maximum distance blocks.
inline bool ShadowHit(Y3dRay *ray, const Watertight &w, const Y3dRTriangle *tri,
                      float maxDistance)
{
  Y3dTriangleHit hit;
  bool front;
  if (!TriangleHit(ray, w, tri, Faces::Both, &hit, &front) || hit.T > maxDistance)
    return false;
  SetFrontFlag(ray, front);
  return true;
}

// The triangles of a leaf: the single triangle for one, the owned array
// otherwise.
inline Y3dRTriangle *const *LeafTriangles(void *const *slot, uint32_t count)
{
  return count == 1 ? (Y3dRTriangle *const *)slot : (Y3dRTriangle *const *)*slot;
}

// The triangle's mailbox, or null for one outside the thread's mailboxes.
inline Y3dTriangleMailbox *MailboxOf(Y3dRWAccelerator *thread, int64_t index)
{
  return index >= 0 && index < thread->NumOfMailboxes ? &thread->Mailboxes[index] : nullptr;
}

inline Y3dTriangleMailbox *MailboxOf(Y3dRWAccelerator *thread, const Y3dRTriangle *tri)
{
  return MailboxOf(thread, tri->index);
}

// The mailbox check for the triangle of that global index: false when this
// ray (stamp + 1) already tested it, else it is marked. A triangle without a
// mailbox is always tested.
inline bool FirstTest(Y3dRWAccelerator *thread, int64_t index, int64_t stamp)
{
  Y3dTriangleMailbox *box = MailboxOf(thread, index);
  if (!box)
    return true;
  if (box->RayId > stamp)
    return false;
  box->RayId = stamp + 1;
  return true;
}

// The best hit of a closest-hit search so far.
struct Closest {
  float T = 1e30f;
  Y3dRTriangle *Triangle = nullptr;
  bool Front = true;
  int64_t Hits = 0;
};

// Closes a closest-hit search: the record, the hit point and the front flag.
inline void FinishHit(Y3dRay *ray, Y3dRayHit *hit, float t, Y3dRTriangle *tri, bool front)
{
  hit->T = t;
  hit->Triangle = tri;
  for (int a = 0; a < 3; a++)
    ray->HitPoint[a] = ray->Origin[a] + ray->Direction[a] * t;
  SetFrontFlag(ray, front);
}

} // namespace accel

#endif
