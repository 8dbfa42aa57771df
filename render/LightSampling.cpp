// The point-light samplers and the helpers every light sampler uses.
#include "LightSampling.h"

#include "ycore/Spectrum.h"
#include "yrender/RayTrace.h"
#include "y3d/Texture.h"

#include <stdlib.h>

using namespace lights;

namespace {

// The light's colour in the range times the gain (1, or the shadow
// brightness of a blocked light).
void _CopyColor(const Y3dPointLight &light, float gain, int32_t first, int32_t count, float *color)
{
  // The index is absolute: entry k of the light's spectrum goes to entry k of the colour, and
  // entries outside the range keep what they held.
  for (int32_t k = first; k < first + count; k++)
    color[k] = light.Spectrum[k] * gain;
}

// The point is six floats, position then normal. Records are packed from s on, so the caller needs
// room for as many samples as there are point lights.
template <bool Shadowed>
int64_t _AddPointLights(Y3dRenderer *r, Y3dRayTracerThread *t, const float *point, void *exclude,
                        int32_t first, int32_t count, Y3dLightSample *s)
{
  if (!r || !t || !point || !s)
    return 0;
  _Range(first, count);
  const V3 P = _L(point), N = _L(point + 3);
  const Y3dShadowRayFunc test = Shadowed ? _ShadowTest(r) : nullptr;
  Y3dRay ray = _RayFrom(point);
  int64_t written = 0, passed = 0;
  for (int64_t i = 0; i < r->PointLights_Count; i++) {
    const Y3dPointLight &light = r->PointLights[i];
    const V3 d = _L(light.Position) - P;
    const float q = d.X * d.X + d.Y * d.Y + d.Z * d.Z;
    // A light at the point itself has no direction and would divide by zero below; the negated
    // test also skips a NaN distance.
    if (!(q > 0))
      continue;
    const float dist = sqrtf(q);
    const V3 dir = (1 / dist) * d;
    if (!Shadowed) {
      s->Flags &= (uint8_t)~(Y3DLIGHTSAMPLE_SHADOWED | Y3DLIGHTSAMPLE_TESTED);
      // Without shadow rays both flags are cleared, so a reused record can't carry a state from an
      // earlier pass.
      _CopyColor(light, 1, first, count, s->Color);
    } else if (const float b = light.ShadowBrightness; b < 1) {
      // Only a light that a blocker would dim costs a ray; at a shadow brightness of 1 or more the
      // result is full colour either way.
      s->Flags |= Y3DLIGHTSAMPLE_TESTED;
      rt::_S(ray.Direction, dir);
      const bool blocked = test && test(&t->Accelerators[1], &ray, exclude, dist) != 0;
      // A light blocked to nothing leaves s where it is, so the next light reuses the record and
      // the output has no gaps.
      if (blocked && !(b > 0))
        continue;
      _CopyColor(light, blocked ? b : 1, first, count, s->Color);
      s->Flags = blocked ? (s->Flags | Y3DLIGHTSAMPLE_SHADOWED)
                         : (uint8_t)(s->Flags & ~Y3DLIGHTSAMPLE_SHADOWED);
    } else {
      _CopyColor(light, 1, first, count, s->Color);
      s->Flags &= (uint8_t)~Y3DLIGHTSAMPLE_SHADOWED;
    }
    // The cosine keeps its sign: a light behind the surface is still written, with a negative
    // value.
    const float c = N.X * dir.X + N.Y * dir.Y + N.Z * dir.Z;
    rt::_S(s->Direction, dir);
    s->Marker = dist;
    s->Weight = 1;
    s->Reserved = 0;
    s->Cosine = s->Factor = c;
    // A dimmed light is written but does not pass. With four lights, one blocked at brightness 0
    // and one at 0.3, written is 3 and passed is 2, which adds 2 / 4 to the tallies.
    passed += !(s->Flags & Y3DLIGHTSAMPLE_SHADOWED);
    s++, written++;
  }
  // Every light is tried, also one at the point itself; those that reach
  // the point unblocked pass, so that passed / tried is the point's
  // visibility.
  t->Renderer.LightSamplesTaken += r->PointLights_Count;
  t->Renderer.LightSamplesLit += passed;
  return written;
}

} // namespace

int64_t _Y3d_AddPointLights(Y3dRenderer *renderer, Y3dRayTracerThread *thread, const float *point,
                            int32_t first, int32_t count, Y3dLightSample *samples)
{
  return _AddPointLights<false>(renderer, thread, point, nullptr, first, count, samples);
}

int64_t _Y3d_AddPointLightsSh(Y3dRenderer *renderer, Y3dRayTracerThread *thread,
                              const float *point, void *exclude, int32_t first, int32_t count,
                              Y3dLightSample *samples)
{
  return _AddPointLights<true>(renderer, thread, point, exclude, first, count, samples);
}

namespace lights {

bool _GrowLightSlots(Y3dRayTracerThread *t, int64_t index, int64_t n)
{
  Y3dRendererThread &th = t->Renderer;
  const int64_t reserved = th.Renderer ? std::max<int64_t>(th.Renderer->ReservedLightSamples, 0) : 0;
  int64_t needed;
  size_t bytes;
  // The builtins return true on overflow, so an impossible size is refused before anything is
  // allocated.
  if (__builtin_add_overflow(index, n, &needed) ||
      __builtin_add_overflow(needed, reserved, &needed) ||
      __builtin_mul_overflow((size_t)needed, sizeof(Y3dLightSample), &bytes))
    return false;
  if (needed <= th.NumOfLightSlots)
    return true;
  // The result goes to its own pointer because a failed realloc leaves the old block alive and
  // still owned by the thread. After a success the block may have moved, so pointers into the
  // array must be fetched again, and the added slots are uninitialised.
  auto *grown = (Y3dLightSample *)realloc(th.LightSlots, bytes);
  if (!grown)
    return false;
  th.LightSlots = grown;
  th.NumOfLightSlots = needed;
  return true;
}

void _WriteRGB(const Y3dRenderer *r, const float rgb[3], float gain, int32_t first, int32_t count,
               float *color)
{
  const int32_t channels = r ? r->NumOfSpectralSamples : 3;
  if (channels <= 3) {
    // The source has three entries, so a range reaching past them is cut there: first 2 with count
    // 4 writes channel 2 only.
    for (int32_t k = first; k < first + count && k < 3; k++)
      color[k] = rgb[k] * gain;
    return;
  }
  // The conversion works on the whole spectrum, so it fills a local array first and just the range
  // is copied out. The gain is already applied by then. The range must have been clamped, as
  // _Range does, since this loop has no bound of its own.
  float spectrum[Y3D_MAX_SPECTRAL_SAMPLES] = {};
  YcRGBf32Color_ToSpectrumCIE(rgb, std::min<int32_t>(channels, Y3D_MAX_SPECTRAL_SAMPLES),
                              spectrum, gain);
  for (int32_t k = first; k < first + count; k++)
    color[k] = spectrum[k];
}

Y3dRPolyGroup *_PolyGroup(const Y3dAreaLight *light)
{
  return light && light->Shadeable && _Y_IsSubClass(light->Shadeable->Class, &Y3dRPolyGroup_class)
             ? (Y3dRPolyGroup *)light->Shadeable
             : nullptr;
}

TexturedLight _TexturedLight(const Y3dAreaLight *light)
{
  TexturedLight x;
  if (!(x.Group = _PolyGroup(light)))
    return x;
  const Y3dMaterial *m = x.Group->material;
  if (!m || m->Textures_Count <= 0)
    return x;
  x.Texture = m->Textures[0];
  // The group's first slot says which mapper serves the first texture. Without a slot table, or
  // with a slot outside the mappers, Mapper stays null while Group and Texture are set.
  const int16_t layer = x.Group->textureSlots && x.Group->textureSlotCount > 0
                            ? x.Group->textureSlots[0]
                            : (int16_t)-1;
  if (layer >= 0 && layer < x.Group->Base.TextureMappers_Count)
    x.Mapper = (Y3dTextureMapper *)x.Group->Base.TextureMappers[layer];
  return x;
}

int64_t _MaterialStamp(const Y3dMaterial *m)
{
  if (!m)
    return -1;
  // Taking the maximum lets a change to any one part show: stamps 5, 9 and 7 with a texture at 12
  // give 12.
  int64_t stamp = std::max({m->ShaderStamp, m->EmissionStamp, m->LightStamp});
  for (int64_t i = 0; m->Textures && i < m->Textures_Count; i++)
    if (m->Textures[i])
      stamp = std::max(stamp, m->Textures[i]->ContentStamp);
  return stamp;
}

V3 _SurfaceNormal(const Y3dRTriangle &T, float b1, float b2)
{
  const Y3dRPolyGroup *g = T.rPolyGroup;
  if (!g || g->normalOffset < 0)
    return _L(T.faceNormal);
  // The three weights sum to 1, so b1 = 0.25 and b2 = 0.25 leave 0.5 for corner 0.
  const float w0 = (float)(1.0 - (double)b1 - (double)b2);
  auto normal = [&](int k) {
    return _L((const float *)(T.vertexData + k * g->vertexBlockSize + g->normalOffset));
  };
  return _Unit(w0 * normal(0) + b1 * normal(1) + b2 * normal(2));
}

const Y3dShader *_Emitter(Y3dMaterial *m, const Y3dRTriangle &T, V3 at, V3 normal, float b1,
                          float b2, void *scratch, int32_t first, int32_t count, bool firstDecides)
{
  if (m->Textures_Count <= 0 || !scratch)
    return m->Shader;
  Y3dRPolyGroup *g = T.rPolyGroup;
  Y3dSurfaceSample s;
  memset(s.Layers, 0, sizeof s.Layers);
  memset(s.TextureColors, 0, sizeof s.TextureColors);
  rt::_S(s.Position, at);
  rt::_S(s.Normal, normal);
  // Mapping must come first: it fills the layer coordinates that the texture lookup and the
  // missing-coordinate test below rely on.
  Y3dRTriangle_MapTextures((Y3dRTriangle *)&T, s.Position, s.Normal, m, s.Layers, b1, b2);
  _Y3d_LightSampleTextures(m, g->Base.TextureMappers, g->textureSlots, &s);
  if ((firstDecides || m->Textures_Count == 1) && s.Layers[0].U == Y3D_NO_TEXTURE_COORDINATE)
    return m->Shader;
  // The returned shader may live in scratch, so it holds only until that block is reused or freed.
  return Y3dShader_ModulateWithTextures(m, m->Shader, scratch,
                                        _Y3dSurfaceSample_TextureColors(m, &s), first, count);
}

} // namespace lights
