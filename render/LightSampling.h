// What the light samplers share: π as they use it, the thread's random
// step in its two scales, the shadow-ray test, the growth of the thread's
// light-sample array and the writing of an RGB colour into a sample's
// channels.
#ifndef YRENDER_LIGHTSAMPLING_H
#define YRENDER_LIGHTSAMPLING_H

#include "RendererInternal.h"
#include "Vec3.h"

#include "yrender/Lights.h"

#include <string.h>

#include <algorithm>

namespace lights {

using rt::_Cross;
using rt::_Dot;
using rt::_L;
using rt::_Unit;
using rt::V3;

constexpr double kPi = 3.141592653;
constexpr double kInvPi = 0.3183098862435492; // 1 / kPi
constexpr float kLaserCone = 0.99999845f;      // cos 0.1°
constexpr float kLaserFactor = 900;

// The thread's generator stepped once, over 2³² (scale A) or over 2³² + 1
// (scale B, never reaching 1 even in float).
inline double _ScaleA(YRandom *r) { return (double)YRandom_Next(r) * 2.3283064365386963e-10; }
inline double _ScaleB(YRandom *r) { return (double)YRandom_Next(r) * 2.3283064359965952e-10; }

inline Y3dShadowRayFunc _ShadowTest(const Y3dRenderer *r)
{
  return r ? (Y3dShadowRayFunc)((const Y3dRayTracer *)r)->ShadowRayIntersect : nullptr;
}

// A cleared ray record whose origin is the receiving point.
inline Y3dRay _RayFrom(const float *point)
{
  Y3dRay ray;
  Y_ZeroBytes(&ray, sizeof ray);
  if (point)
    memcpy(ray.Origin, point, sizeof ray.Origin);
  return ray;
}

// Whether anything blocks the ray (origin already set) along d before
// 0.9999 times the distance; nothing blocks without a test.
inline bool _Blocked(Y3dShadowRayFunc test, Y3dRayTracerThread *t, Y3dRay *ray, V3 d,
                     void *exclude, float distance)
{
  if (!test)
    return false;
  rt::_S(ray->Direction, d);
  return test(&t->Accelerators[1], ray, exclude, (float)((double)distance * 0.9999)) != 0;
}

// Room in the thread's light-sample array for the record at index and n
// more plus the renderer's reserved count: reallocated to exactly that
// when too small. False, with the array as it was, when it cannot grow.
bool _GrowLightSlots(Y3dRayTracerThread *t, int64_t index, int64_t n);

// The colour range [first, first + count) clamped to the record.
inline void _Range(int32_t &first, int32_t &count)
{
  first = std::clamp<int32_t>(first, 0, Y3D_MAX_SPECTRAL_SAMPLES);
  count = std::clamp<int32_t>(count, 0, Y3D_MAX_SPECTRAL_SAMPLES - first);
}

// Textured emitters give RGB: the colour times gain in the renderer's
// channels, written into the range only.
void _WriteRGB(const Y3dRenderer *r, const float rgb[3], float gain, int32_t first, int32_t count,
               float *color);

// The light's shape when it is a render poly group, else null.
Y3dRPolyGroup *_PolyGroup(const Y3dAreaLight *light);

// The first texture of the light's material with the mapper of its layer.
struct TexturedLight {
  Y3dRPolyGroup *Group = nullptr;
  Y3d2DTexture *Texture = nullptr;
  Y3dTextureMapper *Mapper = nullptr;
};
TexturedLight _TexturedLight(const Y3dAreaLight *light);

// How far a material has changed for its area light: the newest of its
// shader, emission and light stamps and its textures' content stamps; -1
// without a material.
int64_t _MaterialStamp(const Y3dMaterial *m);

// The light surface's normal at barycentric (b1, b2) of T: the blend of
// its vertex normals made unit length (zero for a zero blend), or the face
// normal when its group has no vertex normals.
V3 _SurfaceNormal(const Y3dRTriangle &T, float b1, float b2);

// The emitting shader at a point of a light surface: the material's shader,
// or its copy modulated by the textures there (in scratch, a block of the
// shader class's instance size). Without a texture coordinate at the point
// the material's shader stays: for the first texture when firstDecides, else
// only when the material has a single texture.
const Y3dShader *_Emitter(Y3dMaterial *m, const Y3dRTriangle &T, V3 at, V3 normal, float b1,
                          float b2, void *scratch, int32_t first, int32_t count,
                          bool firstDecides);

} // namespace lights

#endif
