// The enclosing-sphere texture mappers: the shared step that finds the
// smallest sphere around the object and shows it as a wire sphere, and the
// spherical (longitude and latitude), fish-eye, angle-map and mirror-sphere
// classes with the mirror ball's quartic solved in closed form.
#include "y3d/TextureMapper.h"

#include "y3d/Vector.h"
#include "ycore/Result.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "TextureMapperInternal.h"
#include "Vec3.h"

int Y3d_MinSphereBasedTextureMapperUpdate(const void *vertices, int64_t count, int32_t size,
                                          Y3dTextureMapper *m)
{
  // The shared step needs at least two vertices; a smaller count returns before Center and Radius
  // are written, so they keep their previous values.
  if (count < 2 || !vertices || !m)
    return YRES_NO_DATA;
  // The cast relies on m being a record that begins with a Y3dTextureMapperSphere, as the records
  // of the classes below do.
  auto *sphere = (Y3dTextureMapperSphere *)m;
  std::vector<float> points;
  try {
    points.resize((size_t)count * 3);
  } catch (...) {
    return YRES_NO_MEMORY;
  }
  // Packs the positions tightly for the sphere search. The records are size bytes apart and only
  // the first three floats of each are read, by memcpy, so they need no float alignment.
  for (int64_t i = 0; i < count; i++)
    memcpy(&points[(size_t)i * 3], (const char *)vertices + i * size, 3 * sizeof(float));
  memset(sphere->Center, 0, sizeof sphere->Center);
  sphere->Radius = Y3d_MinimalEnclosingSphere(points.data(), count, sphere->Center);

  Y3dMesh *mesh = _Y3dTextureMapper_DisplayMesh(m);
  m->MapTOffset = m->TOffset;
  // Longitudes b to g and latitudes a down to v, in degrees, bound the part of the sphere that the
  // wire shows. An SOffset of 0.25 with an SScaling of 0.5 gives 90 to 270; a TOffset of 0.25 with
  // a TScaling of 0.5 gives top = 45 and so 45 down to -45. The latitude clamps stop the wire at
  // the poles.
  const float b = std::clamp(m->SOffset * 360, -720.0f, 360.0f);
  const float g = std::clamp(m->SScaling * 360 + m->SOffset * 360, -360.0f, 720.0f);
  const float top = 90 - m->TOffset * 180;
  const float a = std::clamp(top, -90.0f, 90.0f);
  const float v = std::clamp(top - m->TScaling * 180, -90.0f, 90.0f);
  // Lines per repeat; 1 where the count gives none (or no finite number).
  auto lines = [](float span, float count, float per) {
    // A span of 360 with four repeats gives 360 / 1440 * 18 = 4.5, so 5 lines. The latitude span
    // is negative when v lies below a, and ceilf runs before fabsf, so there the count rounds
    // down: -2.4 becomes 2. A repeat count of 0 divides by zero and falls back to 1.
    const float n = fabsf(ceilf(span / count * per));
    return isfinite(n) && n >= 1 && n < 1e6f ? (int32_t)n : 1;
  };
  // The wire draws no more repeats than the limit of every mapper's wire.
  const int32_t sc = std::min<int32_t>(m->SCount, Y3DMAPPER_WIRE_MAX_REPEATS),
                tc = std::min<int32_t>(m->TCount, Y3DMAPPER_WIRE_MAX_REPEATS);
  const int32_t o = lines(g - b, 360.0f * (float)sc, 18);
  const int32_t w = lines(v - a, 180.0f * (float)tc, 12);
  if (mesh) {
    // Lines that stand far apart get two steps between them instead of one, which keeps the wire
    // round. One repeat over 360 degrees has 18 lines, 20 degrees apart, which is above the limit
    // of 15 and gives 2.
    const int32_t lonSteps = fabsf(g - b) / ((float)sc * (float)o) <= 15 ? 1 : 2;
    const int32_t latSteps = fabsf(v - a) / ((float)tc * (float)w) <= 12 ? 1 : 2;
    Y3dMesh_CreateWireSphere(mesh, nullptr, sc, o, lonSteps, tc, sphere->Radius, b,
                             g, a, v, w, latSteps);
    Y3dMesh_RenderDataFree(mesh);
  }
  return 0;
}

namespace {

// The MapPoint functions store this where the mapper has no image for a point. The spherical and
// angle-map classes may store it in the first coordinate alone and leave a negative second one.
const float _UNCOVERED = Y3D_ST_UNCOVERED;

// out := T(c)·Rz(z)·Ry(y)·Rx(x)·Ry(extra) for the frame, and its parts.
void _Frame(Y3dMatrix out, const float c[3], float x, float y, float z, float extra)
{
  Y3dMatrix_LoadIdentity(out);
  // Without a centre the result is a pure rotation, which is what the RotationMatrix fields need
  // for turning directions rather than points.
  if (c)
    Y3dMatrix_Translate(out, c[0], c[1], c[2]);
  // Each call multiplies on the right, so a point meets the factors in reverse order: extra first,
  // then x, y, z and the translation last. Reordering the calls gives another orientation.
  Y3dMatrix_RotateDeg(out, 'z', z);
  Y3dMatrix_RotateDeg(out, 'y', y);
  Y3dMatrix_RotateDeg(out, 'x', x);
  if (extra != 0)
    Y3dMatrix_RotateDeg(out, 'y', extra);
}

// The first steps of every sphere class's Update: tiling, the six repeats
// that the fish-eye and mirror-ball displays show, and the shared step.
int _Begin(Y3dTextureMapper *m, const void *vertices, int64_t count, int32_t size, bool six)
{
  // The tiling and the override to six come before the shared step because that step reads SCount
  // and TCount to space the wire's lines.
  Y3dTextureMapper_SetTiling(m);
  if (six)
    m->SCount = m->TCount = 6;
  return Y3d_MinSphereBasedTextureMapperUpdate(vertices, count, size, m);
}

// out := Ry(first)·Rx(-ax)·Ry(y)·Rz(-az)·T(-c), an inverse orientation.
void _Inverse(const Y3dTextureMapper *m, float first, float y, Y3dMatrix out)
{
  // Center must already hold the sphere of this update, so _Begin has to succeed before this is
  // called.
  const float *c = ((const Y3dTextureMapperSphere *)m)->Center;
  Y3dMatrix_LoadIdentity(out);
  if (first != 0)
    Y3dMatrix_RotateDeg(out, 'y', first);
  // The negated angles in reverse order undo _Frame. For a frame built with an extra turn, first
  // must be the negative of extra to get the exact inverse.
  Y3dMatrix_RotateDeg(out, 'x', -m->Rotation.X);
  Y3dMatrix_RotateDeg(out, 'y', y);
  Y3dMatrix_RotateDeg(out, 'z', -m->Rotation.Z);
  Y3dMatrix_Translate(out, -c[0], -c[1], -c[2]);
}

// ObjectToMapper = WorldToMapper = that inverse orientation, MapperToWorld
// its inverse.
void _SetToMapper(Y3dTextureMapper *m, float first, float y)
{
  _Inverse(m, first, y, m->ObjectToMapper);
  // Object and world space are the same for these mappers, so one matrix serves for both. The
  // inverse is taken from the copy, so the copy has to come first.
  Y3dMatrix_Copy(m->ObjectToMapper, m->WorldToMapper);
  Y3dMatrix_Invert3x4(m->WorldToMapper, m->MapperToWorld);
}

// Changes the two coordinates and leaves TexTangent as it was.
void _Uncovered(Y3dST *st) { st->ST[0] = st->ST[1] = _UNCOVERED; }

// Copies the part of the record that follows the common Y3dTextureMapper; size is that of the
// whole record. It is a byte copy, so a pointer added to one of these records would be shared by
// both objects, not duplicated.
void _SphereCopy(YObject *source, YObject *destination, size_t size)
{
  memcpy((char *)destination + sizeof(Y3dTextureMapper),
         (const char *)source + sizeof(Y3dTextureMapper), size - sizeof(Y3dTextureMapper));
}

// ---- Spherical ----

void _SphericalCopy(YObject *s, YObject *d) { _SphereCopy(s, d, sizeof(Y3dTextureMapperSpherical)); }

// The derived factors and matrices are refreshed here, and both mapping directions read them, so a
// changed setting has no effect on mapped points until the next update.
int _SphericalUpdate(Y3dTextureMapper *m, const void *vertices, int64_t count, int32_t size,
                     Y3dPolyGroup *)
{
  const int rc = _Begin(m, vertices, count, size, false);
  if (rc < 0)
    return rc;
  auto *p = (Y3dTextureMapperSpherical *)m;
  const float ax = m->Rotation.X, ay = m->Rotation.Y, az = m->Rotation.Z;
  _Frame(m->MapperFrame, p->Sphere.Center, ax, ay, az, 180);
  // The -180 undoes the extra half turn of MapperFrame, which makes WorldToMapper the inverse of
  // that frame.
  _SetToMapper(m, -180, -ay);
  Y3dMatrix_Copy(m->WorldToMapper, p->NormalMatrix);
  _Frame(p->RotationMatrix, nullptr, ax, ay, az, 180);
  // Turns radians of longitude into repeats. With SCount 2 and SScaling 0.5 the factor is 4 / 2π,
  // so a half turn covers 2 repeats. A scaling of 0 gives a factor of 0, which MapPoint handles,
  // instead of an infinite one.
  p->LonFactor = m->SScaling != 0 ? (float)m->SCount / m->SScaling / 6.283185306f : 0;
  p->LatFactor = m->TScaling != 0 ? (float)m->TCount / m->TScaling : 0;
  p->LatOffset = 0.5f - m->TOffset;
  return 0;
}

// Takes the direction from the sphere's centre, turns it into longitude and latitude, and scales
// those to repeats. With TCount 2, TScaling 1 and TOffset 0, a latitude of -π/4 gives (0.25 + 0.5)
// * 2 = 1.5, which wraps to 0.5. The tangent is computed for uncovered points too.
void _SphericalMapPoint(Y3dTextureMapper *m, const float *position, const float *normal,
                        Y3dST *st)
{
  const auto *p = (const Y3dTextureMapperSpherical *)m;
  float d[3];
  _TransformPoint3(m->WorldToMapper, position, d);
  _Normalize3(d, d);
  float lon, lat;
  Y3d_XYZToLonLat_rad(&lon, &lat, d[0], d[1], d[2]);
  // With a negative factor the coordinate runs down from 1 instead of up from 0. A factor of 0
  // gives exactly 1, which wraps to 0 below.
  float s = p->LonFactor * lon + (p->LonFactor <= 0 ? 1.0f : 0.0f);
  if (s > (float)m->SCount) {
    _Uncovered(st);
  } else {
    float t = (lat * -0.31830987f + p->LatOffset) * p->LatFactor + (p->LatFactor <= 0 ? 1.0f : 0.0f);
    s -= truncf(fabsf(s));
    if (t > (float)m->TCount) {
      s = t = _UNCOVERED;
    } else {
      // Subtracting the whole part of the absolute value keeps a negative t negative, so the test
      // that follows still recognises a point above the covered band.
      t -= truncf(fabsf(t));
      if (t < 0)
        s = _UNCOVERED;
    }
    st->ST[0] = s;
    st->ST[1] = t;
  }
  const float *N = p->NormalMatrix;
  const float x = position[0], y = position[1], z = position[2];
  // The X and Z of the unnormalised position in mapper space, that is, its place around the
  // longitude axis. NormalMatrix is a copy of WorldToMapper, translation included.
  const float b[2] = {N[0] * x + N[4] * y + N[8] * z + N[12], N[2] * x + N[6] * y + N[10] * z + N[14]};
  _Y3dTextureMapper_AngularTangent(b, p->NormalMatrix, p->RotationMatrix, normal, st->TexTangent);
}

int _SphericalInvMapPoint(Y3dTextureMapper *m, const float st[2], Y3dTextureMapperInvMap *out)
{
  const auto *p = (const Y3dTextureMapperSpherical *)m;
  // Solves the t formula of _SphericalMapPoint for the latitude, with 1 - st[1] in place of t. A
  // factor of 1 and an offset of 0.5 turn st[1] = 0.25 into (0.75 - 0.5) * -π = -π/4. Both factors
  // must be non-zero, because the solution divides by them.
  const float beta = ((1 - st[1]) / p->LatFactor - p->LatOffset) * -3.141592653f;
  float unit[3];
  Y3d_LonLatToXYZUnit_rad(unit, st[0] / p->LonFactor, beta);
  // The cosine of the latitude is the radius of its circle on the unit sphere: 1 at the equator
  // and 0 at the poles.
  _Y3dTextureMapper_InvMapOutput(m, unit, p->Sphere.Radius, fabsf(cosf(beta)), out,
                                 p->Sphere.Center);
  return 0;
}

// ---- Fish-eye ----

int _FishEyeUpdate(Y3dTextureMapper *m, const void *vertices, int64_t count, int32_t size,
                   Y3dPolyGroup *)
{
  const int rc = _Begin(m, vertices, count, size, true);
  if (rc < 0)
    return rc;
  auto *f = (Y3dTextureMapperFishEye *)m;
  const float ax = m->Rotation.X, ay = m->Rotation.Y, az = m->Rotation.Z;
  // The half turn is added to the Y angle here, not passed as extra, so it acts after the X
  // rotation and not before it.
  _Frame(m->MapperFrame, f->Sphere.Center, ax, ay + 180, az, 0);
  _SetToMapper(m, 0, 180 - ay);
  // The angles 180 - ay and -180 - ay differ by a full turn, so InverseOrientation describes the
  // same orientation as WorldToMapper apart from rounding.
  _Inverse(m, 0, -180 - ay, f->InverseOrientation);
  _Frame(f->RotationMatrix, nullptr, ax, 180 + ay, az, 0);
  return 0;
}

// Places a point by its angle from the mapper's Z axis: rho is 0 on the axis and 1 at 90 degrees.
// For the direction (0.5, 0, 0.866) the cosine is 0.5, acos gives 60 degrees, rho is 1/3 and ST is
// (0.333, 0.5). The sign of Z does not enter, so mirrored front and back points share their
// coordinates.
void _FishEyeMapPoint(Y3dTextureMapper *m, const float *position, const float *, Y3dST *st)
{
  float p[3], d[3];
  _TransformPoint3(m->WorldToMapper, position, p);
  _Normalize3(p, d);
  float n[2] = {p[0], p[1]};
  const float length = sqrtf(n[0] * n[0] + n[1] * n[1]);
  if (length > 0) {
    n[0] /= length;
    n[1] /= length;
  } else {
    // On the axis a zero n makes the cosine 0 and rho 0, which is the middle of the image.
    n[0] = n[1] = 0;
  }
  // Rounding can carry the cosine just past 1, where acos has no value.
  const float cosine = std::min(d[0] * n[0] + d[1] * n[1], 1.0f);
  const float rho = 1 - acosf(cosine) / 1.5707963265f;
  st->ST[0] = 0.5f - n[0] * rho * 0.5f;
  st->ST[1] = 0.5f - n[1] * rho * 0.5f;
}

// ---- Angle-map ----

void _AngleMapCopy(YObject *s, YObject *d) { _SphereCopy(s, d, sizeof(Y3dTextureMapperAngleMap)); }

int _AngleMapUpdate(Y3dTextureMapper *m, const void *vertices, int64_t count, int32_t size,
                    Y3dPolyGroup *)
{
  const int rc = _Begin(m, vertices, count, size, false);
  if (rc < 0)
    return rc;
  auto *a = (Y3dTextureMapperAngleMap *)m;
  _Frame(m->MapperFrame, a->Sphere.Center, m->Rotation.X, m->Rotation.Y, m->Rotation.Z, 180);
  // Unlike the spherical class, this leaves out the half turn that MapperFrame carries. The +Z
  // direction of mapper space, the centre of the map, therefore points along the frame's negative
  // Z axis.
  _SetToMapper(m, 0, -m->Rotation.Y);
  a->SFactor = m->SScaling != 0 ? 1 / m->SScaling / 360 : 0;
  a->TFactor = m->TScaling != 0 ? 1 / m->TScaling : 0;
  a->TOffset = 0.5f - m->TOffset;
  return 0;
}

// The distance from the centre of the map grows evenly with the angle from +Z and reaches 0.5 at
// the opposite pole. For the direction (1, 0, 0) the angle is 90 degrees, v = 0.5 / 1 * 0.5 =
// 0.25, and ST is (0.25, 0.5).
void _AngleMapMapPoint(Y3dTextureMapper *m, const float *position, const float *, Y3dST *st)
{
  float d[3];
  _TransformPoint3(m->WorldToMapper, position, d);
  _Normalize3(d, d);
  const float h = sqrtf(d[0] * d[0] + d[1] * d[1]);
  if (h == 0) {
    // On the axis the formula is 0/0 (+Z) or x/0 (-Z): +Z is the centre of
    // the map, -Z (and a point at the centre) has no single place on it.
    if (d[2] > 0) {
      st->ST[0] = st->ST[1] = 0.5f;
    } else {
      _Uncovered(st);
    }
    return;
  }
  const float v = acosf(d[2]) * 0.3183098862435492f / h * 0.5f;
  float s = 0.5f - d[0] * v;
  if (s > (float)m->SCount) {
    _Uncovered(st);
    return;
  }
  s -= truncf(s);
  float t = 0.5f - d[1] * v;
  if (t > (float)m->TCount) {
    _Uncovered(st);
    return;
  }
  t -= truncf(t);
  st->ST[0] = t < 0 ? _UNCOVERED : s;
  st->ST[1] = t;
}

// ---- Mirror sphere ----

void _MirrorSphereInit(YObject *object)
{
  // Both values must stay non-zero because the update divides by Radius and by the ratio of the
  // two. These defaults give a Ratio of 40.
  auto *p = (Y3dTextureMapperMirrorSphere *)object;
  p->Radius = 0.025f;
  p->ViewDistance = 1;
}

void _MirrorSphereCopy(YObject *s, YObject *d)
{
  _SphereCopy(s, d, sizeof(Y3dTextureMapperMirrorSphere));
}

int _MirrorSphereUpdate(Y3dTextureMapper *m, const void *vertices, int64_t count, int32_t size,
                        Y3dPolyGroup *)
{
  const int rc = _Begin(m, vertices, count, size, true);
  if (rc < 0)
    return rc;
  auto *p = (Y3dTextureMapperMirrorSphere *)m;
  _Frame(m->MapperFrame, p->Sphere.Center, m->Rotation.X, m->Rotation.Y, m->Rotation.Z, 0);
  _SetToMapper(m, 0, -m->Rotation.Y);
  p->Ratio = p->ViewDistance / p->Radius;
  // This equals cos(atan(1 / Ratio)), about 0.9997 for a Ratio of 40. MapPoint divides by it to
  // scale the image. The three fields build on each other, so their order matters.
  p->Rim = sinf(1.5707963265f - atanf(1 / p->Ratio));
  p->InvRim = 1 / p->Rim;
  return 0;
}

// The real roots of t³ + a t² + b t + c, in single precision: Cardano's
// formula for one real root, the trigonometric one for three. The count.
int _Cubic(float a, float b, float c, float roots[3])
{
  // Substituting t = x - a/3 removes the square term and leaves x³ + P x + Q; shift turns a root x
  // back into t.
  const float P = b - a * a / 3, Q = 2 * a * a * a / 27 - a * b / 3 + c;
  const float D = Q * Q / 4 + P * P * P / 27, shift = -a / 3;
  if (D > 0) {
    const float r = sqrtf(D);
    roots[0] = cbrtf(-Q / 2 + r) + cbrtf(-Q / 2 - r) + shift;
    return 1;
  }
  // With D not above 0, a P of 0 means Q is 0 as well: one triple root. Past this point P is
  // negative, so the divisions and square roots below are defined.
  if (P == 0) {
    roots[0] = shift;
    return 1;
  }
  const float k = 2 * sqrtf(-P / 3);
  // Rounding can carry the argument just past ±1, hence the clamp. As an example, t³ - 7t + 6 has
  // D = 9 - 343/27, about -3.7, and the loop yields 2, 1 and -3.
  const float phi = acosf(std::clamp(3 * Q / (2 * P) * sqrtf(-3 / P), -1.0f, 1.0f)) / 3;
  for (int i = 0; i < 3; i++)
    roots[i] = k * cosf(phi - 2.0943951f * (float)i) + shift;
  return 3;
}

// The real roots of x² + b x + c appended to roots. A discriminant that is
// negative only by single-precision rounding is a double root: dropping it
// would lose the mirror-sphere root for directions near 90 degrees off the
// view axis, where the quartic has a double root.
void _Quadratic(float b, float c, float *roots, int &n)
{
  float D = b * b - 4 * c;
  if (D < 0) {
    // The tolerance scales with the size of the terms. For b = -2 and c = 1.000001, D is about
    // -4e-6 and the limit -8e-6, so the root 1 is kept and appended twice.
    if (D < -1e-6f * (b * b + 4 * fabsf(c)))
      return;
    D = 0;
  }
  const float r = sqrtf(D);
  roots[n++] = (-b + r) / 2;
  roots[n++] = (-b - r) / 2;
}

// The real roots of x⁴ + A x³ + B x² + C x + D through the depressed quartic
// and its resolvent cubic (Ferrari); the count.
int _Quartic(float A, float B, float C, float D, float roots[4])
{
  const float A2 = A * A;
  // With x = y - A/4 the quartic becomes y⁴ + p y² + q y + r, without a cubic term.
  const float p = B - 3 * A2 / 8;
  const float q = C - A * B / 2 + A2 * A / 8;
  const float r = D - A * C / 4 + A2 * B / 16 - 3 * A2 * A2 / 256;
  const float shift = -A / 4;
  int n = 0;
  // Without a linear term this is a quadratic in z = y². For x⁴ - 5x² + 4 it gives z = 4 and 1,
  // hence the roots 2, -2, 1 and -1. The general path below would end up dividing by a vanishing
  // s.
  if (fabsf(q) < 1e-12f) {
    float z[2];
    int k = 0;
    _Quadratic(p, r, z, k);
    for (int i = 0; i < k; i++)
      if (z[i] >= 0) {
        roots[n++] = sqrtf(z[i]) + shift;
        roots[n++] = -sqrtf(z[i]) + shift;
      }
    return n;
  }
  float cubic[3];
  // For a non-zero q the constant term is negative, so the resolvent has a positive root, and the
  // largest root is the one to take. The negated test below also rejects NaN.
  const int k = _Cubic(p, p * p / 4 - r, -q * q / 8, cubic);
  float mm = cubic[0];
  for (int i = 1; i < k; i++)
    mm = std::max(mm, cubic[i]);
  if (!(mm > 0))
    return 0;
  // With 2mm = s², the quartic splits into (y² - s y + p/2 + mm + e)(y² + s y + p/2 + mm - e), and
  // each factor adds up to two roots.
  const float s = sqrtf(2 * mm), e = q / (2 * s);
  _Quadratic(-s, p / 2 + mm + e, roots, n);
  _Quadratic(s, p / 2 + mm - e, roots, n);
  for (int i = 0; i < n; i++)
    roots[i] += shift;
  return n;
}

// Finds the point of the ball that reflects the direction: q is the cosine of the angle between
// the ball's normal there and the view axis, and rho the distance from the image centre. For a
// very large Ratio the quartic tends to x⁴ - x² + v²/4, so the direction (1, 0, 0) gives q² = 0.5,
// rho about 0.707 and s about 0.85.
void _MirrorSphereMapPoint(Y3dTextureMapper *m, const float *position, const float *, Y3dST *st)
{
  const auto *p = (const Y3dTextureMapperMirrorSphere *)m;
  float d[3];
  _TransformPoint3(m->WorldToMapper, position, d);
  _Normalize3(d, d);
  const float h = sqrtf(d[0] * d[0] + d[1] * d[1]);
  const float cosPhi = h > 0 ? -d[0] / h : 0, sinPhi = h > 0 ? d[1] / h : 0;
  const float v = h, l = -d[2], u = p->Ratio, e = p->Rim;
  float rho;
  // Straight ahead the reflection lies at the centre of the ball, so the quartic is skipped there.
  if (d[2] > 0 && v < 0.001f) {
    rho = 0;
  } else {
    const float k3 = -1 / u, k2 = 1 - 0.25f / (u * u), k1 = v * v * 0.5f / u + l * l / u;
    const float k0 = v * v / 4 - l * l / (4 * u * u);
    float roots[4];
    const int n = _Quartic(k3, -k2, k1, k0, roots);
    float q = NAN;
    for (int i = 0; i < n; i++) {
      // The quartic also has roots that belong to other reflections. Directions with positive Z
      // take the largest root, the others the smallest positive one. If none qualifies, q stays
      // NaN and the point ends up uncovered.
      if (l < 0)
        q = isnan(q) ? roots[i] : std::max(q, roots[i]);
      else if (roots[i] > 0)
        q = isnan(q) ? roots[i] : std::min(q, roots[i]);
    }
    rho = sqrtf(1 - q * q) / e;
  }
  if (isnan(rho) || isinf(rho) || rho > e) {
    _Uncovered(st);
    return;
  }
  const float x = rho * cosPhi, y = rho * sinPhi;
  const float s = 0.5f - 0.5f * x, t = 0.5f - 0.5f * y;
  if (s < 0 || s > 1 || t < 0 || t > 1) {
    _Uncovered(st);
    return;
  }
  st->ST[0] = s;
  st->ST[1] = t;
}

// ---- Resources ----

#define _F(name, field, type)                                                                  \
  {name, type, offsetof(Y3dTextureMapper, field), 0, 0, 0, 0, nullptr, nullptr}
// Three entries; the resource counts passed to _CLASS include them.
#define _ROTATIONS                                                                             \
  _F("RotationX", Rotation.X, YRESTYPE_FLOAT32), _F("RotationY", Rotation.Y, YRESTYPE_FLOAT32),  \
    _F("RotationZ", Rotation.Z, YRESTYPE_FLOAT32)

YResource _Spherical_resources[] = {
  _F("SCount", SCount, YRESTYPE_INT32),       _F("TCount", TCount, YRESTYPE_INT32),
  _F("TOffset", TOffset, YRESTYPE_FLOAT32),   _F("SScaling", SScaling, YRESTYPE_FLOAT32),
  _F("TScaling", TScaling, YRESTYPE_FLOAT32), _ROTATIONS,
};

YResource _Rotation_resources[] = {_ROTATIONS};

// _F takes offsets in the common Y3dTextureMapper, so the two fields of the mirror-sphere record
// are written out with their own offsetof.
YResource _MirrorSphere_resources[] = {
  _ROTATIONS,
  {"Radius", YRESTYPE_FLOAT32, offsetof(Y3dTextureMapperMirrorSphere, Radius), 0, 0, 0, 0,
   "Radius of the mirror ball.", nullptr},
  {"ViewDistance", YRESTYPE_FLOAT32, offsetof(Y3dTextureMapperMirrorSphere, ViewDistance), 0, 0,
   0, 0, "Distance of the camera from the mirror ball.", nullptr},
};

} // namespace

// The count is passed by hand and must match the length of the resource array. The initialisers of
// Core are positional, so their order must follow the fields of the class record.
#define _CLASS(var, name, record, resources, count, active, init, copy, update, map, inv)      \
  Y3dTextureMapperClass var = {                                                                \
    .Core = {(char *)name, sizeof(record), &Y3dTextureMapper_class.Core, resources, count,       \
             nullptr, 0, active, 0, nullptr, 0, 0, init, copy, nullptr},                       \
    .Reserved1 = nullptr, .Update = update, .MapPoint = map, .InvMapPoint = inv,               \
    .Reserved2 = nullptr};

// The count of 8 is five tiling entries plus the three rotations. This is the one class here with
// an inverse mapping.
_CLASS(Y3dTextureMapperSpherical_class, "Spherical", Y3dTextureMapperSpherical,
       _Spherical_resources, 8, YCLASS_ACTIVE, nullptr, _SphericalCopy, _SphericalUpdate,
       _SphericalMapPoint, _SphericalInvMapPoint)
_CLASS(Y3dTextureMapperFishEye_class, "Fish-eye", Y3dTextureMapperFishEye, _Rotation_resources, 3,
       YCLASS_ACTIVE, nullptr, nullptr, _FishEyeUpdate, _FishEyeMapPoint, nullptr)
_CLASS(Y3dTextureMapperAngleMap_class, "Angle-map", Y3dTextureMapperAngleMap, _Rotation_resources,
       3, 0, nullptr, _AngleMapCopy, _AngleMapUpdate, _AngleMapMapPoint, nullptr)
_CLASS(Y3dTextureMapperMirrorSphere_class, "Mirror-sphere", Y3dTextureMapperMirrorSphere,
       _MirrorSphere_resources, 5, 0, _MirrorSphereInit, _MirrorSphereCopy, _MirrorSphereUpdate,
       _MirrorSphereMapPoint, nullptr)
#undef _CLASS
