// Shading-time services of every shader class: the texture-modulated copy of
// a shader for one surface point, and the default BRDF direction samplers,
// which evaluate the class's ShadeSurface under a white test light and, with
// importance sampling, choose among stratified candidates by their value.
#include "ShaderSampling.h"

#include "y3d/Shader.h"
#include "y3d/Texture.h"

#include "Vec3.h"

#include <string.h>

#include <algorithm>

namespace {

// Evaluates the shader for the direction under a white light of weight 1;
// the record gets the direction, the result samples and the cosine, and the
// answer is the mean of the result samples.
float _Evaluate(Y3dShadingHit *hit, Y3dMaterial *material, Y3dShader *shader, Y3dShader *outside,
                YRandom *random, int32_t first, int32_t n, const float *d, float cosine,
                Y3dLightSample *record)
{
  // Zeroing the record first leaves the color 0 outside the requested range: with first 4 and n 4,
  // only samples 4 to 7 become 1.
  Y3dLightSample light = {};
  memcpy(light.Direction, d, sizeof light.Direction);
  light.Marker = -1;
  for (int32_t i = first; i < first + n; i++)
    light.Color[i] = 1;
  light.Cosine = cosine;
  light.Factor = 1;
  light.Weight = 1;
  Y3dShadingContext context = {};
  context.FirstSample = first;
  context.NumOfSamples = n;
  context.Random = random;
  context.Flags = Y3DSHADE_REFLECTIVE_A | Y3DSHADE_CALLER;
  // The reflection and transmission samples come from the material's own shader when it has one,
  // so changes made only in a modulated copy passed as shader do not reach the context.
  const Y3dShader *own = material && material->Shader ? material->Shader : shader;
  for (int32_t i = first; i < first + n; i++) {
    context.Reflection[i] = own->Reflective.Samples[i];
    context.Transmission[i] = own->Transparent.Samples[i];
  }
  auto *cls = (Y3dShaderClass *)(void *)shader->Header.Class;
  // There is no null test here; both public samplers check the class and its ShadeSurface through
  // _Usable before they get this far.
  cls->ShadeSurface(nullptr, hit, material, shader, outside, shader, &light, 1, &context);
  float sum = 0;
  for (int32_t i = first; i < first + n; i++)
    sum += context.Result[i];
  *record = {};
  memcpy(record->Direction, d, sizeof record->Direction);
  record->Marker = -1;
  // Only the evaluated samples are copied. The record was just cleared, so its other colors and
  // its Weight stay 0 until the caller sets the weight.
  memcpy(record->Color + first, context.Result + first, (size_t)n * sizeof(float));
  record->Cosine = cosine;
  record->Factor = 1;
  return n > 0 ? sum / (float)n : 0;
}

// One uniformly drawn direction above the horizon, weight 4.
int32_t _Uniform(Y3dShadingHit *hit, Y3dMaterial *material, Y3dShader *shader, Y3dShader *outside,
                 YRandom *random, int32_t first, int32_t n, float a, float b, Y3dLightSample *out)
{
  float d[3];
  _SphereDirection(a, b, d);
  const float cosine = _Dot3(hit->Normal, d);
  // Leaving before out is touched lets the caller offer the same slot to the next direction.
  if (cosine <= 0)
    return 0;
  _Evaluate(hit, material, shader, outside, random, first, n, d, cosine, out);
  // This must follow _Evaluate, which clears the whole record.
  out->Weight = 4.0f;
  return 1;
}

// A c x c table of candidates with their running sum of values, one chosen
// by that sum; its weight is total x (4 / c^2) / value.
int32_t _Importance(Y3dShadingHit *hit, Y3dMaterial *material, Y3dShader *shader,
                    Y3dShader *outside, YRandom *random, int32_t first, int32_t n, int32_t c,
                    Y3dLightSample *out)
{
  // The 64 slots match the limit of 8 strata per axis in _Strata (8 * 8); raising that limit alone
  // would overrun the table.
  Y3dLightSample table[64];
  int count = 0;
  float total = 0;
  _ForEachStratum(c, random, [&](float u1, float u2) {
    float d[3];
    _SphereDirection(u1, u2, d);
    const float cosine = _Dot3(hit->Normal, d);
    // The return leaves only the lambda, so this stratum is dropped and the next one is tried.
    if (cosine <= 0)
      return;
    // count rises only when a candidate is accepted, so a rejected one is overwritten by the next.
    Y3dLightSample &candidate = table[count];
    const float value =
        _Evaluate(hit, material, shader, outside, random, first, n, d, cosine, &candidate);
    // Written as a negated comparison so that a NaN value is rejected too; it would otherwise
    // spoil the total and each running sum after it.
    if (!(value > 0.0001f))
      return;
    total += value;
    candidate.Weight = value;
    // Values 0.2, 0.5 and 0.3 give running sums 0.2, 0.7 and 1.0, so a larger value covers a wider
    // part of the total.
    candidate.CumulativeWeight = total;
    count++;
  });
  if (count == 0)
    return 0;
  // c is passed because dropped strata still count in the weight. With c 2 and two surviving
  // values 1 and 3, choosing the 3 gives 4 * (4 / 4) / 3, about 1.33; with c 1 the weight is 4,
  // the same as in _Uniform.
  _ChooseByRunningSum(table, count, total, c, random, out);
  return 1;
}

bool _Usable(const Y3dShader *shader)
{
  auto *cls = shader ? (const Y3dShaderClass *)(const void *)shader->Header.Class : nullptr;
  return cls && cls->ShadeSurface;
}

int32_t _Strata(const Y3dShader *shader)
{
  // A result of 0 selects uniform sampling. ISamples 3 gives 9 candidates per chosen direction,
  // and 20 is cut to 8, giving 64.
  return Y3d_DefaultBRDFSampling_IS && shader->ISamples > 0 ? std::min(shader->ISamples, 8) : 0;
}

} // namespace

// The result is either the shader passed in or scratch itself, so it is valid only as long as that
// buffer. Scratch needs room for the class's StructSize, and colors needs four floats per texture.
Y3dShader *Y3dShader_ModulateWithTextures(Y3dMaterial *material, Y3dShader *shader, void *scratch,
                                          const float *colors, int32_t first, int32_t n)
{
  if (!material || !shader || material->Textures_Count <= 0 || !scratch)
    return shader;
  // Copying the full class size, not just the base record, brings along the derived fields that
  // blenders may target and leaves the original shader unchanged.
  memcpy(scratch, shader, (size_t)shader->Header.Class->StructSize);
  for (int64_t t = 0; t < material->Textures_Count; t++) {
    const Y3d2DTexture *texture = material->Textures[t];
    // Colors are indexed by texture position, so texture 2 reads floats 8 to 11 even if earlier
    // textures have no blenders.
    const float *rgba = colors + 4 * t;
    for (int64_t b = 0; b < texture->Blenders_Count; b++) {
      const Y3dTextureBlender &blender = texture->Blenders[b];
      if (!blender.Blend || !blender.Target)
        continue;
      // Blenders work on the copy in turn, so a later one with the same target sees the earlier
      // result.
      blender.Blend(&blender, (char *)scratch + blender.Target->Offset, rgba[0], rgba[1], rgba[2],
                    rgba[3]);
    }
  }
  Y3dShader *copy = (Y3dShader *)scratch;
  for (int32_t i = first; n > 0 && i < first + n && i < Y3D_MAX_SPECTRAL_SAMPLES; i++) {
    // Blending can push a coefficient below zero; absorption and scattering are raised back to 0
    // within the requested sample range.
    if (copy->Absorption.Samples[i] < 0)
      copy->Absorption.Samples[i] = 0;
    if (copy->Scattering.Samples[i] < 0)
      copy->Scattering.Samples[i] = 0;
  }
  return copy;
}

int32_t Y3dShader_DefaultSampleDirection(Y3dShadingHit *hit, Y3dMaterial *material,
                                         Y3dShader *shader, Y3dShader *outsideMedium,
                                         YRandom *random, int32_t first, float, int32_t n,
                                         Y3dLightSample *out)
{
  if (!hit || !_Usable(shader) || !random || !out)
    return 0;
  const int32_t c = _Strata(shader);
  if (c == 0) {
    // Separate declarators fix the order of the two draws; as direct call arguments their order
    // would be unspecified.
    const float a = _Draw(random), b = _Draw(random);
    return _Uniform(hit, material, shader, outsideMedium, random, first, n, a, b, out);
  }
  return _Importance(hit, material, shader, outsideMedium, random, first, n, c, out);
}

// out needs room for perAxis * perAxis records, though fewer may be written.
int32_t Y3dShader_DefaultSampleDirections(Y3dShadingHit *hit, Y3dMaterial *material,
                                          Y3dShader *shader, Y3dShader *outsideMedium,
                                          int32_t perAxis, YRandom *random, float, int32_t first,
                                          int32_t n, Y3dLightSample *out)
{
  if (!hit || !_Usable(shader) || !random || !out || perAxis <= 0)
    return 0;
  const int32_t c = _Strata(shader);
  int32_t written = 0;
  if (c == 0)
    _ForEachStratum(perAxis, random, [&](float u1, float u2) {
      // written advances only on success, so the records stay packed without gaps.
      written += _Uniform(hit, material, shader, outsideMedium, random, first, n, u1, u2,
                          out + written);
    });
  else
    for (int64_t o = 0; o < (int64_t)perAxis * perAxis; o++)
      written += _Importance(hit, material, shader, outsideMedium, random, first, n, c,
                             out + written);
  // With perAxis 4 this is at most 16, and on the importance path with c 3 those 16 tries draw 144
  // directions in all.
  return written;
}
