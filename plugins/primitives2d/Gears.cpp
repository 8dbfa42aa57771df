/* Involute and bevel gear outlines. One half tooth is built about the +X
   axis (root fillet, radial root point, flank samples, tip fillet), mirrored
   into a whole tooth, and the tooth is turned into place once per tooth. Flat
   gears take the involute of the base circle, bevel gears the spherical
   involute on the sphere of radius R around the cone apex. */
#include "Outlines.h"

#include "ycore/Log.h"
#include "y3d/Matrix.h"
#include "y3d/Vector.h"

#include <algorithm>
#include <math.h>
#include <string.h>
#include <vector>

static const float _DegToRad = 0.01745329238474369f;
static const double _HalfPi = 1.5707963267948966;

/* One outline point under construction. */
typedef struct _GearPoint {
  float Position[3];
  float Normal[3];
} _GearPoint;

/* out := the 3x3 part of m times v. */
static void _Turn(const Y3dMatrix m, const float v[3], float out[3])
{
  const float x = v[0], y = v[1], z = v[2];
  out[0] = m[0] * x + m[4] * y + m[8] * z;
  out[1] = m[1] * x + m[5] * y + m[9] * z;
  out[2] = m[2] * x + m[6] * y + m[10] * z;
}

/* The unit XY vector of b − a; a zero vector stays zero. */
static void _UnitXY(const float a[3], const float b[3], float u[2])
{
  const float x = b[0] - a[0], y = b[1] - a[1], l = sqrtf(x * x + y * y);
  u[0] = l > 0.0f ? x / l : 0.0f;
  u[1] = l > 0.0f ? y / l : 0.0f;
}

static float _Distance(const float a[3], const float b[3])
{
  const float x = b[0] - a[0], y = b[1] - a[1], z = b[2] - a[2];
  return sqrtf(x * x + y * y + z * z);
}

/* The polar angle of (x, y) normalised; 0 for a zero vector. */
static float _UnitAngle(float x, float y)
{
  const float l = sqrtf(x * x + y * y);
  return l > 0.0f ? Y3d_GetAngle2D_rad(x / l, y / l) : 0.0f;
}

void _BevelGearPoint_Wang(CircleComponent *component, int gearIndex, float normal[3], float a,
                          float b, float t, float g, float out[3])
{
  if (!normal || !out)
    return;
  // Gear 1's expression, which is also every gear's normal.
  const float tg = t / g, st = sinf(t), ct = cosf(t);
  normal[0] = sinf(tg) * ct - g * cosf(tg) * st;
  normal[1] = -(g * sinf(tg) * st + cosf(tg) * ct);
  normal[2] = a * st;
  if (gearIndex != 2) {
    memcpy(out, normal, 3 * sizeof(float));
    return;
  }
  // Gear 2 runs on its own base cone with a phase correction.
  const float alphaMul = component ? component->Gear2AlphaMul : 0.0f;
  const float c = (t - b * t / g) / 4.0f * alphaMul, u = t - c, tb = t / b;
  const float su = sinf(u), cu = cosf(u);
  out[0] = sinf(tb) * cu - b * cosf(tb) * su;
  out[1] = -(b * sinf(tb) * su + cosf(tb) * cu);
  out[2] = a * su;
  YDiag(YCodeNormal, "gear 2 t %g  phase %g  u %g", (double)t, (double)c, (double)u);
}

/* The flank samples of a flat gear's half tooth at indices first … first +
   P − 1, and the radial root point before them when rFlag is set. */
static void _FlatFlank(_GearPoint *half, int first, int samples, int rFlag, float rb, float rp,
                       float rr, float ra, float p)
{
  auto involute = [rb](float phi, float *x, float *y) {
    *x = rb * (cosf(phi) + phi * sinf(phi));
    *y = rb * (phi * cosf(phi) - sinf(phi));
  };
  auto unwinding = [rb](float r) { return sqrtf(r * r - rb * rb) / rb; };
  float x, y;
  involute(unwinding(rp), &x, &y);
  const float gammaP = Y3d_GetAngle2D_rad(x, y);
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_RotateRad(m, 'z', p / 4.0f - gammaP);
  const float phi0 = rr > rb ? unwinding(rr) : 0.0f, phi1 = unwinding(ra);
  for (int j = 0; j < samples; j++) {
    // One sample lies at the start of the flank.
    const float phi = samples > 1 ? phi0 + (float)j * (phi1 - phi0) / (float)(samples - 1) : phi0;
    float v[3] = {0.0f, 0.0f, 0.0f};
    involute(phi, &v[0], &v[1]);
    float *q = half[first + rFlag + j].Position;
    _Turn(m, v, q);
    q[1] = -q[1];
    q[2] = 0.0f;
  }
  if (rFlag) {
    // The first sample moved along its radius onto the root circle.
    const float *s = half[first + 1].Position;
    const float l = sqrtf(s[0] * s[0] + s[1] * s[1]);
    float *q = half[first].Position;
    q[0] = l > 0.0f ? s[0] * rr / l : 0.0f;
    q[1] = l > 0.0f ? s[1] * rr / l : 0.0f;
    q[2] = 0.0f;
  }
}

/* The flank samples of a bevel gear's half tooth at indices first … first
   + P − 1, with their normals. */
static void _BevelFlank(CircleComponent *component, _GearPoint *half, int first, int samples,
                        int gearIndex, float r, float dp, float rootScale, float a, float cosDb,
                        float sinDb, float g, float p)
{
  const float c = std::clamp(cosf(a) / cosDb, -1.0f, 1.0f), s = sqrtf(1.0f - c * c);
  const float f = acosf(c) / sinDb;
  const float gx = s * sinf(f) + c * sinDb * cosf(f), gy = c * sinDb * sinf(f) - s * cosf(f);
  const float gamma = _UnitAngle(gx, gy);
  float w[3], n[3];
  _BevelGearPoint_Wang(component, gearIndex, n, cosDb, sinDb, (float)_HalfPi, g, w);
  const float omega = _UnitAngle(w[0], w[1]);
  YDiag(YCodeNormal, "gamma %g  angular pitch %g  omega %g deg", (double)gamma, (double)p,
        (double)(omega / _DegToRad));

  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_RotateRad(m, 'z', -(p / 4.0f + gamma));
  Y3dMatrix_RotateRad(m, 'z', -(component->Gear2ToothRotOffset * _DegToRad));
  Y3dMatrix_RotateRad(m, 'z', -omega);

  // Latitudes of the root and tip cones on the base cone's involute.
  const float thetaR = (a - (float)(1.157 * _HalfPi) / dp) * rootScale;
  const float thetaA = a + (float)_HalfPi / dp;
  const float halfPi = (float)_HalfPi;
  const float betaStart = halfPi - acosf(std::min(1.0f, cosf(thetaR) / cosDb));
  const float betaEnd =
      (halfPi - acosf(std::clamp(cosf(thetaA) / cosDb, -1.0f, 1.0f))) / component->OuterCircleScale;
  YDiag(YCodeNormal, "betaStart %g  betaEnd %g", (double)betaStart, (double)betaEnd);
  YDiag(YCodeNormal, "betaStart %g  betaEnd %g", (double)betaStart, (double)betaEnd);
  for (int j = 0; j < samples; j++) {
    // One sample lies at the start of the flank.
    const float beta = samples > 1 ? betaStart + (float)j * (betaEnd - betaStart) / (float)(samples - 1)
                                   : betaStart;
    _BevelGearPoint_Wang(component, gearIndex, n, cosDb, sinDb, (float)M_PI - beta, g, w);
    _GearPoint *q = &half[first + j];
    for (int k = 0; k < 3; k++)
      w[k] *= r, n[k] *= 0.2f * r;
    _Turn(m, w, q->Position);
    _Turn(m, n, q->Normal);
  }
}

/* Point i of an arc around centre with the given radius, Z 0 and no
   normal. */
static void _ArcPoint(_GearPoint *q, float cx, float cy, float radius, const float *unit)
{
  q->Position[0] = cx + radius * unit[0];
  q->Position[1] = cy + radius * unit[1];
  q->Position[2] = 0.0f;
  memset(q->Normal, 0, sizeof q->Normal);
}

/* The root fillet at indices 0 … B: an arc between the tooth-space chord
   toward the next tooth clockwise and the flank line, index B replacing the
   flank's first point. */
static void _RootFillet(_GearPoint *half, int b, int last, float radius, float p)
{
  const float *p0 = half[b].Position;
  // Without a second flank point the flank has no direction.
  const float *p1 = b + 1 <= last ? half[b + 1].Position : p0;
  float q[3] = {p0[0], -p0[1], 0.0f};
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_RotateRad(m, 'z', -p);
  _Turn(m, q, q);
  float u1[2], u2[2];
  _UnitXY(q, p0, u1);
  _UnitXY(p0, p1, u2);
  const float n1[2] = {u1[1], -u1[0]}, n2[2] = {u2[1], -u2[0]};
  const float chord = _Distance(q, p0), segment = _Distance(p0, p1);
  if (radius > 0.48f * chord)
    radius = 0.48f * chord;
  if (radius > 0.96f * segment)
    radius = 0.96f * segment;
  // The centre: where the chord and the flank line, each moved by the
  // radius to its right, cross.
  const float ax = q[0] + radius * n1[0], ay = q[1] + radius * n1[1];
  const float bx = p0[0] + radius * n2[0], by = p0[1] + radius * n2[1];
  const float det = u1[0] * u2[1] - u1[1] * u2[0];
  float cx = bx, cy = by;
  if (det != 0.0f) {
    const float s = ((bx - ax) * u2[1] - (by - ay) * u2[0]) / det;
    cx = ax + s * u1[0], cy = ay + s * u1[1];
  }
  std::vector<float> unit(2 * ((size_t)b + 1), 0.0f);
  Y3d_CreateUnitArc(b, unit.data(), Y3d_GetAngle2D_deg(-u2[1], u2[0]),
                    Y3d_GetAngle2D_deg(-u1[1], u1[0]));
  for (int k = 0; k <= b; k++)
    _ArcPoint(&half[k], cx, cy, radius, &unit[2 * (size_t)(b - k)]);
}

/* The tip fillet at indices L … L + T, L being the last flank sample: an
   arc from the flank line to the vertical X = V.x of the top land. */
static void _TipFillet(_GearPoint *half, int last, int t, float radius)
{
  const float *v = half[last].Position;
  const float *a = last > 0 ? half[last - 1].Position : v;
  float u[2];
  _UnitXY(a, v, u);
  if (radius > 0.96f * _Distance(a, v))
    radius = 0.96f * _Distance(a, v);
  if (radius > -0.96f * v[1])
    radius = -0.96f * v[1];
  // The point of the flank line moved by the radius to its left whose X is
  // V.x − radius.
  const float cx = v[0] - radius;
  const float cy = u[0] != 0.0f
                       ? (a[1] + radius * u[0]) + u[1] * ((v[0] - radius) - (a[0] - radius * u[1])) / u[0]
                       : v[1];
  std::vector<float> unit(2 * ((size_t)t + 1), 0.0f);
  Y3d_CreateUnitArc(t, unit.data(), Y3d_GetAngle2D_deg(u[0], u[1]) - 90.0f, 0.0f);
  for (int k = 0; k <= t; k++)
    _ArcPoint(&half[last + k], cx, cy, radius, &unit[2 * (size_t)k]);
}

void _CreateGearSpline(CircleComponent *component, Y3dSpline *spline, int gearIndex, int n,
                       int teeth, int internal, float dp, float pressureAngle, float r,
                       float startAngle, float endAngle, float rootCircleScaleFactor,
                       float toothBaseBevelRadius, float toothTipBevelRadius, int p, int b,
                       int t)
{
  if (!component || !spline)
    return;
  Y3dSpline_FreeCVs(spline);
  const float span = endAngle - startAngle;
  double teethMade = n;
  if (span != 360.0f) {
    teethMade = trunc((double)span / 360.0 * n);
    spline->Closed = 0;
  }
  // A span shorter than a tooth, a reversed one, no teeth or no flank
  // samples: an empty outline. No fillet for negative step counts.
  if (!(teethMade >= 1.0) || teethMade > (double)OUTLINE_MAX_CVS || n <= 0 || p <= 0)
    return;
  const int64_t nT = (int64_t)teethMade;
  b = std::max(b, 0), t = std::max(t, 0);

  const float alpha = pressureAngle * _DegToRad;
  const float d = (float)n / dp, rp = d / 2.0f;
  const float rb = d * cosf(alpha) / 2.0f;
  const float rr = (d - 2.0f * 1.157f / dp) * rootCircleScaleFactor / 2.0f;
  const float ra = (d + (internal ? 2.5f : 2.0f) / dp) / 2.0f;
  const float pitch = (float)(2.0 * M_PI / n);
  const float h = ra - rb;
  const float a1 = (float)(teeth * _HalfPi / dp), a = (float)(n * _HalfPi / dp);
  const float sinDb = sinf(a) * cosf(alpha), cosDb = sqrtf(1.0f - sinDb * sinDb);
  const float g = sinf(a1) * cosf(alpha);
  const int rFlag = r == 0.0f && rr <= rb ? 1 : 0;
  const int64_t f = (int64_t)b + p + t + rFlag;
  const int64_t count = 2 * f * nT;
  if (count > OUTLINE_MAX_CVS)
    return;

  std::vector<_GearPoint> tooth((size_t)(2 * f), _GearPoint{{0, 0, 0}, {0, 0, 0}});
  _GearPoint *half = tooth.data();
  const int last = b + rFlag + p - 1; // the last flank sample
  if (r == 0.0f) {
    _FlatFlank(half, b, p, rFlag, rb, rp, rr, ra, pitch);
  } else {
    if (truncf(dp) == 2.0f * (float)n)
      YDiag(YCodeNormal, "1:1 bevel pair (45 degree pitch cones)");
    if (truncf(dp) == (float)n)
      YDiag(YCodeNormal, "crown gear (90 degree pitch cone)");
    YDiag(YCodeNormal, "base cone %g deg  sin %g  cos %g", (double)(asinf(sinDb) / _DegToRad),
          (double)sinDb, (double)cosDb);
    _BevelFlank(component, half, b, p, gearIndex, r, dp, rootCircleScaleFactor, a, cosDb, sinDb,
                g, pitch);
  }
  if (b > 0)
    _RootFillet(half, b, last, toothBaseBevelRadius * h, pitch);
  if (t > 0)
    _TipFillet(half, last, t, toothTipBevelRadius * h);

  // The other half: the first mirrored about the X axis, in reverse.
  for (int64_t k = 0; k < f; k++) {
    _GearPoint &q = tooth[(size_t)(f + k)];
    q = tooth[(size_t)(f - 1 - k)];
    q.Position[1] = -q.Position[1];
    q.Normal[1] = -q.Normal[1];
  }

  Y3dSplineCV *cvs = Y3dSplineCVs_New(Y3DSPLINE_LINEAR, count);
  if (!cvs)
    return;
  // Tooth i is centred on StartAngle + i·p; tooth 0 is turned last, in place.
  const float start = startAngle * _DegToRad;
  for (int64_t i = 1; i <= nT; i++) {
    const int64_t slot = i < nT ? i : 0;
    Y3dMatrix m;
    Y3dMatrix_LoadIdentity(m);
    Y3dMatrix_RotateRad(m, 'z', (float)slot * pitch + start);
    Y3dSplineCV *cv = &cvs[slot * 2 * f];
    for (int64_t k = 0; k < 2 * f; k++) {
      _Turn(m, tooth[(size_t)k].Position, cv[k].Position);
      _Turn(m, tooth[(size_t)k].Normal, cv[k].Normal);
    }
  }
  spline->CVs = cvs;
  spline->NumOfCVs = spline->NumOfCVsAllocated = count;
}
