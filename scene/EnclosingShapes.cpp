// Enclosing shapes: the circle through three points, the 2D convex hull by
// monotone chains sorted in place, the smallest enclosing circle walked on
// the hull, the smallest enclosing sphere by move-to-front recursion, and the
// Fibonacci sphere.
#include "y3d/EnclosingShapes.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

namespace {

// Spheres built from boundary points are this much larger; the empty sphere
// has minus this radius.
constexpr float _Slack = 1e-4f;

// Hull order: x ascending, then y descending (_CmpL); _CmpH is its reverse.
int _CmpL(const float *a, const float *b)
{
  if (a[0] < b[0])
    return -1;
  if (a[0] > b[0])
    return 1;
  if (a[1] > b[1])
    return -1;
  if (a[1] < b[1])
    return 1;
  return 0;
}

int _CmpH(const float *a, const float *b) { return -_CmpL(a, b); }

// One monotone chain over entries[0 .. n - 1]: the chain is kept as a stack
// in the front of the array and points that leave it are swapped behind it.
// Returns the index of the stack's top.
int64_t _Chain(const float **entries, int64_t n)
{
  int64_t top = 1;
  for (int64_t j = 2; j < n; j++) {
    while (top > 0) {
      const float *A = entries[top - 1], *B = entries[top], *C = entries[j];
      if ((A[1] - B[1]) * (C[0] - B[0]) - (A[0] - B[0]) * (C[1] - B[1]) > 0)
        break;
      top--;
    }
    std::swap(entries[top + 1], entries[j]);
    top++;
  }
  return top;
}

void _Sort(const float **first, const float **last, int (*cmp)(const float *, const float *))
{
  std::sort(first, last, [cmp](const float *a, const float *b) { return cmp(a, b) < 0; });
}

// Unit vector from a to b, zero when they coincide.
void _Unit2(const float *a, const float *b, double out[2])
{
  double x = (double)b[0] - a[0], y = (double)b[1] - a[1], l = sqrt(x * x + y * y);
  out[0] = l > 0 ? x / l : 0;
  out[1] = l > 0 ? y / l : 0;
}

float _DiameterCircle(const float *q, const float *r, float centre[2])
{
  centre[0] = (float)(q[0] + 0.5 * ((double)r[0] - q[0]));
  centre[1] = (float)(q[1] + 0.5 * ((double)r[1] - q[1]));
  return 0.5f * hypotf(r[0] - q[0], r[1] - q[1]);
}

struct _Sphere {
  float c[3];
  float r;
};

void _Sub(const float *a, const float *b, float out[3])
{
  for (int k = 0; k < 3; k++)
    out[k] = a[k] - b[k];
}

void _Cross(const float a[3], const float b[3], float out[3])
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

float _Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The sphere of the boundary points entries[-1] .. entries[-boundary].
_Sphere _BoundarySphere(const float **entries, int64_t boundary)
{
  _Sphere s = {{0, 0, 0}, -_Slack};
  if (boundary == 0)
    return s;
  const float *O = entries[-1];
  float o[3] = {0, 0, 0};
  if (boundary == 2) {
    _Sub(entries[-2], O, o);
    for (float &v : o)
      v *= 0.5f;
  } else if (boundary == 3) {
    float a[3], b[3], n[3], bn[3], na[3];
    _Sub(entries[-2], O, a);
    _Sub(entries[-3], O, b);
    _Cross(a, b, n);
    _Cross(b, n, bn);
    _Cross(n, a, na);
    const float d = 2 * _Dot(n, n), aa = _Dot(a, a), bb = _Dot(b, b);
    for (int k = 0; k < 3; k++)
      o[k] = (aa * bn[k] + bb * na[k]) / d;
  } else if (boundary >= 4) {
    float a[3], b[3], c[3], ab[3], ca[3], bc[3];
    _Sub(entries[-2], O, a);
    _Sub(entries[-3], O, b);
    _Sub(entries[-4], O, c);
    _Cross(a, b, ab);
    _Cross(c, a, ca);
    _Cross(b, c, bc);
    const float d = 2 * _Dot(a, bc), aa = _Dot(a, a), bb = _Dot(b, b), cc = _Dot(c, c);
    for (int k = 0; k < 3; k++)
      o[k] = (cc * ab[k] + bb * ca[k] + aa * bc[k]) / d;
  }
  for (int k = 0; k < 3; k++)
    s.c[k] = O[k] + o[k];
  s.r = sqrtf(_Dot(o, o)) + _Slack;
  return s;
}

_Sphere _RecurseMinSphere(const float **entries, int64_t count, int64_t boundary)
{
  _Sphere s = _BoundarySphere(entries, boundary);
  if (boundary >= 4)
    return s;
  for (int64_t i = 0; i < count; i++) {
    float d[3];
    _Sub(entries[i], s.c, d);
    if (_Dot(d, d) - s.r * s.r > 0) {
      // Move to front: the point becomes the newest boundary point.
      const float *p = entries[i];
      std::move_backward(entries, entries + i, entries + i + 1);
      entries[0] = p;
      s = _RecurseMinSphere(entries + 1, i, boundary + 1);
    }
  }
  return s;
}

} // namespace

float Y3d_OuterCircle(const float a[2], const float b[2], const float c[2], float centre[2])
{
  const float px = a[0] - b[0], py = a[1] - b[1], qx = c[0] - b[0], qy = c[1] - b[1];
  const float D = 2 * (px * qy - py * qx);
  if (0.00012f * (fabsf(px) + fabsf(py) + fabsf(qx) + fabsf(qy)) > fabsf(D)) {
    printf("colinear\n");
    fflush(stdout);
  }
  const float pp = px * px + py * py, qq = qx * qx + qy * qy;
  centre[0] = b[0] + (qy * pp - py * qq) / D;
  centre[1] = b[1] + (px * qq - qx * pp) / D;
  return hypotf(a[0] - centre[0], a[1] - centre[1]);
}

const float **Y3d_ConvexHull2D(const float *points, int64_t count, int64_t *hullCount)
{
  if (count <= 0 || !points)
    return nullptr;
  // Entry h repeats entry 0, and one point gives h = 2: room for three.
  const float **entries = (const float **)malloc(sizeof(float *) * (size_t)std::max<int64_t>(count + 1, 3));
  if (!entries)
    return nullptr;
  for (int64_t i = 0; i < count; i++)
    entries[i] = points + 2 * i;
  if (count == 1)
    entries[1] = entries[0];
  _Sort(entries, entries + count, _CmpL);
  const int64_t t = _Chain(entries, count);
  entries[std::max<int64_t>(count, 2)] = entries[0];
  const int64_t n = std::max<int64_t>(count, 2) - t + 1;
  _Sort(entries + t, entries + t + n, _CmpH);
  const int64_t u = _Chain(entries + t, n);
  if (hullCount)
    *hullCount = t + u;
  return entries;
}

float Y3d_MinimalEnclosingCircle(const float *points, int64_t count, float centre[2])
{
  int64_t h = 0;
  const float **hull = Y3d_ConvexHull2D(points, count, &h);
  if (!hull)
    return 0;
  const float *q = hull[0], *r = hull[1];
  float radius = 0;
  bool found = false;
  // Two hull corners (two distinct points, collinear sets, or one point
  // twice): the circle on the segment as diameter.
  if (h <= 2) {
    radius = _DiameterCircle(q, r, centre);
    found = true;
  }
  for (int64_t iteration = 0; !found && iteration < 2 * h; iteration++) {
    double best = -2;
    const float *s = nullptr;
    for (int64_t k = 0; k < h; k++) {
      const float *v = hull[k];
      if (v == q || v == r)
        continue;
      double sq[2], sr[2];
      _Unit2(v, q, sq);
      _Unit2(v, r, sr);
      const double cosine = sq[0] * sr[0] + sq[1] * sr[1];
      if (cosine > best) {
        best = cosine;
        s = v;
      }
    }
    if (!s || best <= 0) {
      radius = _DiameterCircle(q, r, centre);
      found = true;
      break;
    }
    double sq[2], qr[2], sr[2];
    _Unit2(s, q, sq);
    _Unit2(q, r, qr);
    _Unit2(s, r, sr);
    if (sq[0] * qr[0] + sq[1] * qr[1] > 0) {
      q = r;
      r = s;
    } else if (qr[0] * sr[0] + qr[1] * sr[1] < 0) {
      r = q;
      q = s;
    } else {
      radius = Y3d_OuterCircle(q, r, s, centre);
      found = true;
    }
  }
  free(hull);
  if (!found) {
    printf("%s() MEC failed after %lld iterations\n", __func__, (long long)(2 * h));
    fflush(stdout);
  }
  return radius;
}

float Y3d_MinimalEnclosingSphere(const float *points, int64_t count, float centre[3])
{
  centre[0] = centre[1] = centre[2] = 0;
  if (count <= 0 || !points)
    return -1;
  const float **entries = (const float **)malloc(sizeof(float *) * (size_t)count);
  if (!entries)
    return -1;
  for (int64_t i = 0; i < count; i++)
    entries[i] = points + 3 * i;
  const _Sphere s = _RecurseMinSphere(entries, count, 0);
  free(entries);
  centre[0] = s.c[0];
  centre[1] = s.c[1];
  centre[2] = s.c[2];
  return s.r;
}

void Y3d_FibonacciSphere(int64_t count, float *points, float radius)
{
  float c = 0.5f;
  for (int64_t i = 0; i < count; i++, c += 1) {
    const double theta = acos(1 - 2.0 * c / (double)count), phi = c * 10.166407485861685;
    points[3 * i + 0] = (float)(radius * cos(phi) * sin(theta));
    points[3 * i + 1] = (float)(radius * sin(phi) * sin(theta));
    points[3 * i + 2] = (float)(radius * cos(theta));
  }
}
