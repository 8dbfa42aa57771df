// Camera optics: the classes that turn an image position into a primary ray
// for a camera (perspective with and without depth of field, orthographic,
// fish-eyes, angle map, panorama, spherical and cube map), their per-frame
// data and the class list. Each generator touches only the camera it is
// handed: the ray tracer gives each worker thread its own copy of the camera,
// and a copy has its own optics data block.
#include "y3d/Camera.h"

#include "ycore/List.h"
#include "ycore/StrCompare.h"

#include "Vec3.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <xmmintrin.h>

int (*Y3dOptics_RendererInfoFunc)(void *renderer, Y3dOpticsRendererInfo *info) = nullptr;
YRandom *(*Y3dOptics_ThreadRandomFunc)(void *thread) = nullptr;

YClass **Y3d_OpticsClasses = nullptr;
int64_t Y3d_OpticsClasses_Count = 0;

namespace {

constexpr float _PI = 3.141592653f;

struct _V3 {
  float X, Y, Z;
};

_V3 operator-(_V3 a, _V3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
_V3 operator+(_V3 a, _V3 b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
_V3 operator*(float s, _V3 a) { return {s * a.X, s * a.Y, s * a.Z}; }
_V3 _Cross(_V3 a, _V3 b)
{
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

// The unit vector along v; the zero vector when v has no length.
_V3 _Normalised(_V3 v)
{
  const float length = sqrtf(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
  return length > 0 ? (1 / length) * v : _V3{0, 0, 0};
}

// R·v: the rotation part of the camera matrix applied to a direction.
// Always inlined: a call returns the vector split over two registers, and
// the generators' stores and loads of its halves then stall each other.
[[gnu::always_inline]] inline _V3 _Rotate(const float *m, _V3 v)
{
  return {v.X * m[0] + v.Y * m[4] + v.Z * m[8], v.X * m[1] + v.Y * m[5] + v.Z * m[9],
          v.X * m[2] + v.Y * m[6] + v.Z * m[10]};
}

_V3 _Translation(const float *m) { return {m[12], m[13], m[14]}; }

void _Store(float out[3], _V3 v)
{
  out[0] = v.X;
  out[1] = v.Y;
  out[2] = v.Z;
}

// Writes origin and direction; the classes other than perspective write no
// footprint and no derivatives.
int _Ray(Y3dPrimaryRay *ray, _V3 origin, _V3 direction)
{
  _Store(ray->Origin, origin);
  _Store(ray->Direction, direction);
  ray->FootprintValid = 0;
  ray->DerivativesValid = 0;
  return 1;
}

// ---- Init ----

// The image size of the renderer and the camera's data block cleared where
// the texture-map optics keeps its values; false when either is missing.
bool _Begin(void *renderer, Y3dCamera *camera, Y3dOpticsRendererInfo *info)
{
  if (!camera || !camera->OpticsData || !Y3dOptics_RendererInfoFunc ||
      Y3dOptics_RendererInfoFunc(renderer, info) != 0 || info->Width <= 0 || info->Height <= 0)
    return false;
  float *d = camera->OpticsData;
  d[18] = d[19] = 0;
  memset(d + 22, 0, 24);
  return true;
}

float _TanHalfFOV(const Y3dCamera *camera)
{
  return tanf((float)(camera->FOV * 0.5 * _DegToRad));
}

// Focus distance and lens radius.
void _Focus(Y3dScene *scene, Y3dCamera *camera, Y3dModel *model)
{
  float *d = camera->OpticsData;
  float distance = camera->FocalDistance;
  if (camera->FocusingMode == 1) {
    distance = 0;
    Y3dModel_GetAim(scene, model, nullptr, nullptr, &distance, nullptr, nullptr);
  }
  d[Y3DOPTICS_FOCUS] = distance;
  d[Y3DOPTICS_LENS_RADIUS] = camera->FocalLength / camera->Aperture;
}

int _PerspectiveInit(Y3dScene *scene, void *renderer, void *, Y3dCamera *camera, Y3dModel *model)
{
  Y3dOpticsRendererInfo info;
  if (!_Begin(renderer, camera, &info))
    return 1;
  if (info.SubPixels != 0 && !Y3dOptics_ThreadRandomFunc)
    return 1;
  float *d = camera->OpticsData;
  const float w = (float)info.Width, h = (float)info.Height;
  const float a = w / h, c = _TanHalfFOV(camera);
  d[Y3DOPTICS_ASPECT] = a;
  d[Y3DOPTICS_TAN_HALF_FOV] = c;
  d[Y3DOPTICS_SX] = a * (2 * c / w);
  d[Y3DOPTICS_SY] = 2 * c / h;
  d[Y3DOPTICS_X0] = (1 / (2 * w) - 1) * a * c;
  d[Y3DOPTICS_Y0] = (1 - 1 / (2 * h)) * c;
  d[Y3DOPTICS_INV_W] = 1 / w;
  d[Y3DOPTICS_INV_H] = 1 / h;
  d[Y3DOPTICS_SPREAD_X] = d[Y3DOPTICS_SX];
  d[Y3DOPTICS_SPREAD_Y] = d[Y3DOPTICS_SY];
  _Focus(scene, camera, model);
  return 0;
}

int _OrthographicInit(Y3dScene *scene, void *renderer, void *, Y3dCamera *camera, Y3dModel *model)
{
  Y3dOpticsRendererInfo info;
  if (!_Begin(renderer, camera, &info))
    return 1;
  float *d = camera->OpticsData;
  const float w = (float)info.Width, h = (float)info.Height, a = w / h;
  const float mx = camera->Mag[0], my = camera->Mag[1];
  d[Y3DOPTICS_ASPECT] = a;
  d[Y3DOPTICS_X0] = -1 / mx;
  d[Y3DOPTICS_Y0] = 1 / (my * a);
  d[Y3DOPTICS_SX] = 2 / (mx * w);
  d[Y3DOPTICS_SY] = 2 / (my * a * h);
  d[Y3DOPTICS_INV_W] = 1 / w;
  d[Y3DOPTICS_INV_H] = 1 / h;
  _Focus(scene, camera, model);
  return 0;
}

int _CubeMapInit(Y3dScene *scene, void *renderer, void *, Y3dCamera *camera, Y3dModel *model)
{
  Y3dOpticsRendererInfo info;
  if (!_Begin(renderer, camera, &info))
    return 1;
  float *d = camera->OpticsData;
  const float w = (float)info.Width, h = (float)info.Height;
  d[Y3DOPTICS_ASPECT] = d[Y3DOPTICS_TAN_HALF_FOV] = 1;
  d[Y3DOPTICS_SX] = 2 / (w / 3);
  d[Y3DOPTICS_SY] = 2 / (h / 2);
  d[Y3DOPTICS_INV_W] = 1 / w;
  d[Y3DOPTICS_INV_H] = 1 / h;
  _Focus(scene, camera, model);
  return 0;
}

// Shared by the fish-eye, the rear fish-eye and the angle map: the image
// circle of radius 1 fits the shorter side.
int _FishEyeInit(Y3dScene *, void *renderer, void *, Y3dCamera *camera, Y3dModel *)
{
  Y3dOpticsRendererInfo info;
  if (!_Begin(renderer, camera, &info))
    return 1;
  float *d = camera->OpticsData;
  const int32_t halfW = info.Width / 2, halfH = info.Height / 2;
  if (halfW <= 0 || halfH <= 0)
    return 1;
  const float a = (float)info.Width / (float)info.Height;
  d[Y3DOPTICS_ASPECT] = a;
  d[Y3DOPTICS_TAN_HALF_FOV] = _TanHalfFOV(camera);
  d[Y3DOPTICS_INV_W] = d[Y3DOPTICS_INV_H] = 1 / (float)(halfW < halfH ? halfW : halfH);
  const bool wide = halfH < halfW;
  d[Y3DOPTICS_SX] = wide ? a : 1;
  d[Y3DOPTICS_SY] = wide ? 1 : 1 / a;
  return 0;
}

int _PanoramaInit(Y3dScene *, void *renderer, void *, Y3dCamera *camera, Y3dModel *)
{
  Y3dOpticsRendererInfo info;
  if (!_Begin(renderer, camera, &info))
    return 1;
  float *d = camera->OpticsData;
  const float w = (float)info.Width, h = (float)info.Height, c = _TanHalfFOV(camera);
  d[Y3DOPTICS_TAN_HALF_FOV] = c;
  d[Y3DOPTICS_Y0] = c - c / (2 * h);
  d[Y3DOPTICS_SY] = 2 * c / h;
  d[Y3DOPTICS_INV_W] = 1 / w;
  d[Y3DOPTICS_INV_H] = 1 / h;
  d[Y3DOPTICS_ASPECT] = w / h;
  return 0;
}

int _SphericalInit(Y3dScene *, void *renderer, void *, Y3dCamera *camera, Y3dModel *)
{
  Y3dOpticsRendererInfo info;
  if (!_Begin(renderer, camera, &info))
    return 1;
  float *d = camera->OpticsData;
  const float w = (float)info.Width, h = (float)info.Height;
  d[Y3DOPTICS_ASPECT] = w / h;
  d[Y3DOPTICS_TAN_HALF_FOV] = _TanHalfFOV(camera);
  d[Y3DOPTICS_INV_W] = 1 / w;
  d[Y3DOPTICS_INV_H] = 1 / h;
  return 0;
}

// ---- Generators ----

// Side-by-side stereo: each half of the image shows the middle half of the
// full-width view from its eye.
const float *_StereoEye(const Y3dCamera *camera, const float *m, int32_t *px, int32_t w)
{
  if (camera->StereoMode != 3)
    return m;
  if (*px < w / 2) {
    *px += w / 4;
    return camera->LeftEyeMatrix;
  }
  *px -= w / 4;
  return camera->RightEyeMatrix;
}

// Lane k of a register.
[[gnu::always_inline]] inline float _Lane(__m128 v, int k)
{
  switch (k) {
  case 0:
    return _mm_cvtss_f32(v);
  case 1:
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 0x55));
  case 2:
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 0xAA));
  default:
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 0xFF));
  }
}

// Lane k of the X, Y and Z registers into out.
[[gnu::always_inline]] inline void _StoreLane(float out[3], const __m128 v[3], int k)
{
  for (int a = 0; a < 3; a++)
    out[a] = _Lane(v[a], k);
}

// The perspective image plane: a position in pixels and its direction.
struct _Plane {
  const float *M;
  float X0, Y0, SX, SY;
  [[gnu::always_inline]] _V3 Direction(float p, float q) const
  {
    const float x = SX * p + X0, y = Y0 - SY * q;
    return _Rotate(M, (1 / sqrtf(x * x + y * y + 1)) * _V3{x, y, -1});
  }
  // The directions of four positions (the lanes of p and q), as X, Y and Z
  // registers: each lane does Direction's arithmetic in its order, so each
  // result is the one Direction gives.
  [[gnu::always_inline]] void Directions(__m128 p, __m128 q, __m128 out[3]) const
  {
    const __m128 one = _mm_set1_ps(1);
    const __m128 x = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(SX), p), _mm_set1_ps(X0));
    const __m128 y = _mm_sub_ps(_mm_set1_ps(Y0), _mm_mul_ps(_mm_set1_ps(SY), q));
    const __m128 s = _mm_div_ps(
        one, _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), one)));
    const __m128 vx = _mm_mul_ps(s, x), vy = _mm_mul_ps(s, y), vz = _mm_mul_ps(s, _mm_set1_ps(-1));
    for (int a = 0; a < 3; a++)
      out[a] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, _mm_set1_ps(M[a])),
                                     _mm_mul_ps(vy, _mm_set1_ps(M[4 + a]))),
                          _mm_mul_ps(vz, _mm_set1_ps(M[8 + a])));
  }
};

int _Perspective(void *renderer, void *thread, Y3dCamera *camera, const float *m, int32_t px,
                 int32_t py, float jx, float jy, int32_t w, int32_t, Y3dPrimaryRay *ray)
{
  m = _StereoEye(camera, m, &px, w);
  const float *d = camera->OpticsData;
  const _Plane plane{m, d[Y3DOPTICS_X0], d[Y3DOPTICS_Y0], d[Y3DOPTICS_SX], d[Y3DOPTICS_SY]};
  const float p = (float)px + jx, q = (float)py + jy;
  // The ray's direction, its neighbours one pixel across and down and the
  // pixel's first corner in one register, the other three corners in the
  // next. The results go from the registers to the ray one float at a time:
  // a narrow load of a wide store just made would wait for the store to
  // leave the store buffer.
  __m128 a[3], c[3];
  plane.Directions(_mm_setr_ps(p, p + 1, p, p - 0.5f), _mm_setr_ps(q, q, q + 1, q - 0.5f), a);
  plane.Directions(_mm_setr_ps(p + 0.5f, p - 0.5f, p + 0.5f, p + 0.5f),
                   _mm_setr_ps(q - 0.5f, q + 0.5f, q + 0.5f, q + 0.5f), c);
  _Store(ray->Origin, _Translation(m));
  // Lanes 1 and 2: (1 / SX) (right − centre) and (1 / SY) (down − centre).
  const __m128 scale = _mm_setr_ps(0, 1 / plane.SX, 1 / plane.SY, 0);
  __m128 derivatives[3];
  for (int k = 0; k < 3; k++)
    derivatives[k] = _mm_mul_ps(scale, _mm_sub_ps(a[k], _mm_shuffle_ps(a[k], a[k], 0)));
  _StoreLane(ray->Direction, a, 0);
  _StoreLane(ray->DDirectionDx, derivatives, 1);
  _StoreLane(ray->DDirectionDy, derivatives, 2);
  ray->DerivativesValid = 1;
  _StoreLane(ray->Corners[0], a, 3);
  _StoreLane(ray->Corners[1], c, 0);
  _StoreLane(ray->Corners[2], c, 1);
  _StoreLane(ray->Corners[3], c, 2);
  memset(ray->Reserved, 0, sizeof ray->Reserved);
  Y3dOpticsRendererInfo info = {};
  if (Y3dOptics_RendererInfoFunc)
    Y3dOptics_RendererInfoFunc(renderer, &info);
  if (info.SubPixels > 0) {
    // n x n sub-samples, at most the 16 the ray has room for.
    int n = (int)sqrtf((float)info.SubPixels);
    n = n > 4 ? 4 : n;
    YRandom *random = Y3dOptics_ThreadRandomFunc ? Y3dOptics_ThreadRandomFunc(thread) : nullptr;
    // Sub-sample k = i n + j in row-major order, each drawing its two numbers
    // in turn; their directions four at a time (lanes past the last repeat
    // the pixel's position and are not kept). Row and column are counted
    // along; a quotient by 1, 2 or 4 is the product with the exact
    // reciprocal, so that only n = 3 divides. The generator steps in a local
    // copy, kept in registers across the stores to the ray, and goes back to
    // the thread at the end.
    const int count = random ? n * n : 0;
    YRandom generator = random ? *random : YRandom{};
    const bool exact = (n & (n - 1)) == 0;
    const float inverse = 1.0f / (float)n;
    int i = 0, j = 0;
    for (int k0 = 0; k0 < count; k0 += 4) {
      float ps[4], qs[4];
#pragma GCC unroll 4
      for (int l = 0; l < 4; l++) {
        const int k = k0 + l;
        ps[l] = p;
        qs[l] = q;
        if (k < count) {
          const float r1 = (float)YRandom_Next(&generator) * 2.3283064e-10f;
          const float r2 = (float)YRandom_Next(&generator) * 2.3283064e-10f;
          ray->SubSampleRandoms[k][0] = r1;
          ray->SubSampleRandoms[k][1] = r2;
          const float a = r1 + (float)i, b = r2 + (float)j;
          ps[l] = p + (exact ? a * inverse : a / (float)n);
          qs[l] = q + (exact ? b * inverse : b / (float)n);
          if (++j == n) {
            j = 0;
            i++;
          }
        }
      }
      __m128 d[3];
      plane.Directions(_mm_setr_ps(ps[0], ps[1], ps[2], ps[3]),
                       _mm_setr_ps(qs[0], qs[1], qs[2], qs[3]), d);
#pragma GCC unroll 4
      for (int l = 0; l < 4; l++)
        if (k0 + l < count)
          _StoreLane(ray->SubSamples[k0 + l], d, l);
    }
    if (random)
      *random = generator;
  }
  ray->FootprintValid = 1;
  return 1;
}

// A point on the lens disc of radius L for the sub-pixel position:
// ρ = sin(acos(sqrt(1 - jx))) = sqrt(jx), θ = 2π·jy.
void _LensPoint(float jx, float jy, float *rho, float *theta)
{
  *rho = sinf(acosf(sqrtf(1 - jx)));
  *theta = 2 * _PI * jy;
}

int _PerspectiveDOF(void *, void *, Y3dCamera *camera, const float *m, int32_t px, int32_t py,
                    float jx, float jy, int32_t w, int32_t, Y3dPrimaryRay *ray)
{
  m = _StereoEye(camera, m, &px, w);
  const float *d = camera->OpticsData;
  const float x = d[Y3DOPTICS_SX] * ((float)px + jx) + d[Y3DOPTICS_X0];
  const float y = d[Y3DOPTICS_Y0] - d[Y3DOPTICS_SY] * ((float)py + jy);
  float rho, theta;
  _LensPoint(jx, jy, &rho, &theta);
  const float L = d[Y3DOPTICS_LENS_RADIUS], g = d[Y3DOPTICS_FOCUS];
  const _V3 lens = {L * rho * cosf(theta), L * rho * sinf(theta), 0};
  const _V3 focal = g * _V3{x, y, -1};
  return _Ray(ray, _Rotate(m, lens) + _Translation(m), _Rotate(m, _Normalised(focal - lens)));
}

int _Orthographic(void *, void *, Y3dCamera *camera, const float *m, int32_t px, int32_t py,
                  float jx, float jy, int32_t, int32_t, Y3dPrimaryRay *ray)
{
  const float *d = camera->OpticsData;
  const float x = ((float)px + jx) * d[Y3DOPTICS_SX] + d[Y3DOPTICS_X0];
  const float y = d[Y3DOPTICS_Y0] - ((float)py + jy) * d[Y3DOPTICS_SY];
  return _Ray(ray, _Rotate(m, {x, y, 0}) + _Translation(m), _Rotate(m, {0, 0, -1}));
}

// The cube-map face of a pixel (three columns by two rows; a face number
// above 5 counts as 4) and its local direction, not normalised; false for an
// image too small to hold faces.
bool _CubeFace(const Y3dCamera *camera, int32_t px, int32_t py, float jx, float jy, int32_t w,
               int32_t h, int *face, _V3 *direction)
{
  const int32_t fw = w / 3, fh = h / 2;
  if (fw <= 0 || fh <= 0)
    return false;
  const int32_t column = px / fw, xi = px % fw, row = py / fh, yi = py % fh;
  const float sx = camera->OpticsData[Y3DOPTICS_SX], sy = camera->OpticsData[Y3DOPTICS_SY];
  const float u = (float)((double)((float)xi * sx - 1) + (double)sx * ((double)jx - 0.5));
  const float v = (float)((double)(1 - (float)yi * sy) + (double)sy * ((double)jy - 0.5));
  *face = row + 2 * column;
  if (*face > 5)
    *face = 4;
  static const float sign[6][3][3] = {
    // rows: x, y, z of d as coefficients of (u, v, 1)
    {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},  // (-1, v, u)
    {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},  // (1, v, -u)
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // (u, -1, v)
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // (u, 1, -v)
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, // (-u, v, -1)
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // (u, v, 1)
  };
  const float(*s)[3] = sign[*face < 0 ? 4 : *face];
  *direction = {s[0][0] * u + s[0][1] * v + s[0][2], s[1][0] * u + s[1][1] * v + s[1][2],
                s[2][0] * u + s[2][1] * v + s[2][2]};
  return true;
}

int _CubeMap(void *, void *, Y3dCamera *camera, const float *m, int32_t px, int32_t py, float jx,
             float jy, int32_t w, int32_t h, Y3dPrimaryRay *ray)
{
  int face;
  _V3 direction;
  if (!_CubeFace(camera, px, py, jx, jy, w, h, &face, &direction))
    return 0;
  return _Ray(ray, _Translation(m), _Rotate(m, _Normalised(direction)));
}

int _CubeMapDOF(void *, void *, Y3dCamera *camera, const float *m, int32_t px, int32_t py,
                float jx, float jy, int32_t w, int32_t h, Y3dPrimaryRay *ray)
{
  int face;
  _V3 direction;
  if (!_CubeFace(camera, px, py, jx, jy, w, h, &face, &direction))
    return 0;
  direction = _Normalised(direction);
  // The reference axis of each face's lens.
  static const _V3 axis[6] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
  const _V3 U = _Normalised(_Cross(axis[face < 0 ? 4 : face], direction));
  const _V3 V = _Cross(direction, U);
  float rho, theta;
  _LensPoint(jx, jy, &rho, &theta);
  const float *d = camera->OpticsData;
  const float L = d[Y3DOPTICS_LENS_RADIUS], g = d[Y3DOPTICS_FOCUS];
  const _V3 lens = (L * rho) * (cosf(theta) * U + sinf(theta) * V);
  return _Ray(ray, _Rotate(m, lens) + _Translation(m),
              _Rotate(m, _Normalised(g * direction - lens)));
}

// The front hemisphere seen through the fish-eye at a position in pixels;
// false outside the image circle.
struct _FishEye {
  const float *M;
  float S, CX, CY;
  bool Direction(float p, float q, _V3 *out) const
  {
    const float x = p * S - CX, y = CY - q * S;
    if (sqrtf(x * x + y * y) >= 1)
      return false;
    *out = _Rotate(M, {x, y, -sqrtf(1 - x * x - y * y)});
    return true;
  }
};

int _FishEyeRay(void *, void *, Y3dCamera *camera, const float *m, int32_t px, int32_t py,
                float jx, float jy, int32_t, int32_t, Y3dPrimaryRay *ray)
{
  float *d = camera->OpticsData;
  const _FishEye lens{m, d[Y3DOPTICS_INV_W], d[Y3DOPTICS_SX], d[Y3DOPTICS_SY]};
  const float p = (float)px + jx, q = (float)py + jy;
  _V3 direction, right, below;
  // A sample whose right or lower neighbour leaves the circle gets no ray.
  if (!lens.Direction(p, q, &direction) || !lens.Direction(p + 1, q, &right) ||
      !lens.Direction(p, q + 1, &below))
    return 0;
  _Ray(ray, _Translation(m), direction);
  const _V3 dx = right - direction;
  _Store(ray->DDirectionDx, (1 / lens.CX) * dx);
  _Store(ray->DDirectionDy, (1 / lens.CY) * (below - direction));
  ray->DerivativesValid = 1;
  // The pixel spread of this sample, in the data block of the camera this
  // thread was handed (its own copy).
  d[Y3DOPTICS_SPREAD_X] = d[Y3DOPTICS_SPREAD_Y] = sqrtf(dx.X * dx.X + dx.Y * dx.Y + dx.Z * dx.Z);
  return 1;
}

int _RearFishEye(void *, void *, Y3dCamera *camera, const float *m, int32_t px, int32_t py,
                 float jx, float jy, int32_t, int32_t, Y3dPrimaryRay *ray)
{
  const float *d = camera->OpticsData;
  const float s = d[Y3DOPTICS_INV_W];
  const float x = d[Y3DOPTICS_SX] - ((float)px + jx) * s;
  const float y = d[Y3DOPTICS_SY] - ((float)py + jy) * s;
  if (sqrtf(x * x + y * y) >= 1)
    return 0;
  return _Ray(ray, _Translation(m), _Rotate(m, {x, y, sqrtf(1 - x * x - y * y)}));
}

int _AngleMap(void *, void *, Y3dCamera *camera, const float *m, int32_t px, int32_t py, float jx,
              float jy, int32_t, int32_t, Y3dPrimaryRay *ray)
{
  const float *d = camera->OpticsData;
  const float s = d[Y3DOPTICS_INV_W];
  const float x = ((float)px + jx) * s - d[Y3DOPTICS_SX];
  const float y = d[Y3DOPTICS_SY] - ((float)py + jy) * s;
  const float r = sqrtf(x * x + y * y);
  if (r > 1)
    return 0;
  const float alpha = (float)atan2((double)y, (double)x), psi = _PI * r;
  return _Ray(ray, _Translation(m),
              _Rotate(m, {-sinf(psi) * cosf(alpha), -sinf(psi) * sinf(alpha), -cosf(psi)}));
}

int _Panorama(void *, void *, Y3dCamera *camera, const float *m, int32_t px, int32_t py, float jx,
              float jy, int32_t, int32_t, Y3dPrimaryRay *ray)
{
  const float *d = camera->OpticsData;
  const float theta = (((float)px + jx) * d[Y3DOPTICS_INV_W] - 0.5f) * 2 * _PI;
  const float y = d[Y3DOPTICS_Y0] - ((float)py + jy) * d[Y3DOPTICS_SY];
  return _Ray(ray, _Translation(m), _Rotate(m, _Normalised({sinf(theta), y, cosf(theta)})));
}

int _Spherical(void *, void *, Y3dCamera *camera, const float *m, int32_t px, int32_t py,
               float jx, float jy, int32_t, int32_t, Y3dPrimaryRay *ray)
{
  const float *d = camera->OpticsData;
  const float theta = (((float)px + jx) * d[Y3DOPTICS_INV_W] - 0.5f) * 2 * _PI;
  const float phi = (((float)py + jy) * d[Y3DOPTICS_INV_H] - 0.5f) * _PI;
  return _Ray(ray, _Translation(m),
              _Rotate(m, {sinf(theta) * cosf(phi), -sinf(phi), cosf(theta) * cosf(phi)}));
}

} // namespace

// ---- Class records ----

// An optics class keeps its Init in the Init slot and its ray generator in
// the next one.
#define _OPTICS(record, name, init, generator)                                                 \
  YClass record = {(char *)name, 0, &Y3dOptics_class, nullptr, 0, nullptr, 0, 0, 0, nullptr,  \
                   0, 0, (YClassInitFunc)(void *)init, (YClassCopyFunc)(void *)generator,      \
                   nullptr}

YClass Y3dOptics_class = {(char *)"Y3dOptics", 0, nullptr, nullptr, 0, nullptr, 0, 0, 0,
                          nullptr, 0, 0, nullptr, nullptr, nullptr};
_OPTICS(Y3dOpticsPerspective_class, "Perspective", _PerspectiveInit, _Perspective);
_OPTICS(Y3dOpticsPerspectiveDOF_class, "Perspective+DOF", _PerspectiveInit, _PerspectiveDOF);
_OPTICS(Y3dOpticsOrthographic_class, "Orthographic", _OrthographicInit, _Orthographic);
_OPTICS(Y3dOpticsFishEye_class, "Fish-eye", _FishEyeInit, _FishEyeRay);
_OPTICS(Y3dOpticsRearFishEye_class, "Rear fish-eye", _FishEyeInit, _RearFishEye);
_OPTICS(Y3dOpticsAngleMap_class, "Angle map", _FishEyeInit, _AngleMap);
_OPTICS(Y3dOpticsPanorama_class, "Panorama", _PanoramaInit, _Panorama);
_OPTICS(Y3dOpticsSpherical_class, "Spherical", _SphericalInit, _Spherical);
_OPTICS(Y3dOpticsCubeMap_class, "Cube-map", _CubeMapInit, _CubeMap);
_OPTICS(Y3dOpticsCubeMapDOF_class, "Cube-map+DOF", _CubeMapInit, _CubeMapDOF);
#undef _OPTICS

namespace {

// The classes of the list, in its order.
YClass *const _Listed[] = {
  &Y3dOpticsPerspective_class, &Y3dOpticsOrthographic_class, &Y3dOpticsFishEye_class,
  &Y3dOpticsRearFishEye_class, &Y3dOpticsAngleMap_class,     &Y3dOpticsPanorama_class,
  &Y3dOpticsSpherical_class,   &Y3dOpticsCubeMap_class,
};

} // namespace

void Y3dOptics_ClassesInit(void)
{
  for (YClass *cls : _Listed)
    YLst_PointerAddChk((void ***)&Y3d_OpticsClasses, &Y3d_OpticsClasses_Count, cls);
}

YClass *Y3dOptics_ClassByName(const char *name)
{
  if (YStr_Equal(Y3dOptics_class.Name, name))
    return &Y3dOptics_class;
  for (YClass *cls : _Listed)
    if (YStr_Equal(cls->Name, name))
      return cls;
  // Marker classes that plug-ins list while they are loaded.
  for (int64_t i = 0; i < Y3d_OpticsClasses_Count; i++)
    if (Y3d_OpticsClasses[i] && YStr_Equal(Y3d_OpticsClasses[i]->Name, name))
      return Y3d_OpticsClasses[i];
  return nullptr;
}

void Y3dOptics_ClassesFree(void)
{
  free(Y3d_OpticsClasses);
  Y3d_OpticsClasses = nullptr;
  Y3d_OpticsClasses_Count = 0;
}
