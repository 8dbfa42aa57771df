// The built-in shader classes "Constant", "Lambert" and "Phong": their
// fields and resources, spectral surface shading, Lambert's unshading, their
// BRDF samplers, the Fresnel functions, the Henyey-Greenstein phase function
// and the shading-language cores that the GPU renderer binds to them.
#include "y3d/Shader.h"
#include "yrender/Sampling.h"

#include "ycore/ResourceList.h"

#include "ShaderSampling.h"
#include "Vec3.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <iterator>

// Describes three shader classes as resource tables plus callbacks, and registers them in
// Y3d_AddBuiltInShaders, which sets the class pointers below; until then they are null. A shading
// callback clamps the context's sample range, writes reflection, transmission and emission for
// those samples, and adds to result and opacity. Fresnel factors are multiplied into reflection
// and transmission, so these have to be filled first. The sampling callbacks write light samples
// from the start of the caller's array and return how many they wrote. The shaders share one rule:
// the part of the light that is transmitted is taken away from the surface's own colour.
Y3dShaderClass *Y3dUnlitShader_class = nullptr;
Y3dShaderClass *Y3dLambertShader_class = nullptr;
Y3dShaderClass *Y3dPhongShader_class = nullptr;
int64_t Y3d_NumOfBuiltInShaderClasses = 0;

// Refractive indices used by _Fresnel where the shader on one side is null, so that side counts as
// index 1. It is indexed by sample number and therefore needs an entry for any index below
// Y3D_MAX_SPECTRAL_SAMPLES.
const float Y3d_Ones[64] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

const char Y3d_BRDFSS_ToolTip[] =
    "Supersample indirect light on this Material. 'Indirect light quality' set in the Renderer "
    "will be\nmultiplied by this, to determine the number of indirect light samples. 1 is "
    "usually sufficient\nhere, but this allows you to set it higher selectively for objects "
    "that receive caustics etc.";

// The limits of "BRDF SS", which plug-in shader classes show too.
YResUIArg Y3d_BRDFSS_UI[] = {{(char *)"Minimum", 1}, {(char *)"Maximum", 32}, {nullptr, 0}};

namespace {

// User-interface entries of the resources.
YResUIArg _T[] = {{(char *)Y3dNMayComeFromTexture, 1}, {nullptr, 0}};
// The upper limit is 10000 and not 1, so a factor that brightens its colour can be entered.
YResUIArg _R01[] = {{(char *)"DecimalPoints", 4}, {(char *)"Minimum", 0},
                    {(char *)"Maximum", 10000}, {nullptr, 0}};
// These limits describe the entry field; _Phong_Update has its own, lower floor of 1 for the
// stored value.
YResUIArg _RSh[] = {{(char *)"DecimalPoints", 2}, {(char *)"Minimum", 10},
                    {(char *)"Maximum", 100000}, {nullptr, 0}};
YResUIArg _RD[] = {{(char *)"Minimum", 0}, {(char *)"Maximum", 16}, {nullptr, 0}};
// The maximum agrees with _PhongSpecular, which caps the value at 8 to fit its table of 64
// candidates.
YResUIArg _RI[] = {{(char *)"Minimum", 1}, {(char *)"Maximum", 8}, {nullptr, 0}};

const char _FresnelReflectionTip[] =
    "Make reflectivity dependent on the\nrefractive index and viewing angle.";
const char _FresnelTransparencyTip[] =
    "Make transparency dependent on the\nrefractive index and viewing angle.";
const char _DSamplesTip[] = "If not 0, use multiple importance sampling for direct\nlighting, "
                            "with this many samples for the BRDF.";

// Offsets are taken from the named record. _B uses offsets in Y3dShader for the derived records
// too, which holds only while such a record begins with its Y3dShader base.
#define _R(name, type, record, field, tip, ui)                                                 \
  {name, YRESTYPE_##type, (int64_t)offsetof(record, field), 0, 0, 0, 0, tip, ui}
#define _B(name, type, field, tip, ui) _R(name, type, Y3dShader, field, tip, ui)

// The medium behind the surface, which every built-in shader describes.
#define _MEDIUM_RESOURCES                                                                      \
  _B("Transparent", COLOR, Transparent, nullptr, _T),                                          \
  _B("Transparency", FLOAT32, Transparency, nullptr, _R01),                                    \
  _B("Absorption", COLOR, Absorption, nullptr, nullptr),                                       \
  _B("Scattering", COLOR, Scattering, nullptr, nullptr),                                       \
  _B("Mie phase", FLOAT32, MiePhase, nullptr, nullptr)
// Refraction, reflection, the medium and the direct-light samples of the
// Lambert and Phong shaders; Fresnel reflection is a field of each record.
#define _SHADED_RESOURCES(record)                                                              \
  _B("Refractive index", FLOAT32, RefractiveIndex, nullptr, nullptr),                          \
  _B("Refractive indices", COLOR, RefractiveIndices, nullptr, nullptr),                        \
  _R("Fresnel reflection", BOOLEAN, record, FresnelReflection, nullptr, nullptr),              \
  _B("Reflective", COLOR, Reflective, nullptr, _T),                                            \
  _B("Reflectivity", FLOAT32, Reflectivity, nullptr, _R01),                                    \
  _MEDIUM_RESOURCES,                                                                           \
  _B("D samples", UINT16, DSamples, _DSamplesTip, _RD)

YResource _ConstantResources[] = {
  _R("Diffuse", COLOR, Y3dUnlitShader, Diffuse, nullptr, _T),
  _B("Emission", COLOR, Emission, nullptr, _T),
  _B("Refractive index", FLOAT32, RefractiveIndex, nullptr, nullptr),
  _B("Refractive indices", COLOR, RefractiveIndices, nullptr, nullptr),
  _R("Fresnel reflection", BOOLEAN, Y3dUnlitShader, FresnelReflection, _FresnelReflectionTip, _T),
  _B("Reflective", COLOR, Reflective, nullptr, _T),
  _B("Reflective b", COLOR, ReflectiveB, nullptr, nullptr),
  _B("Reflectivity", FLOAT32, Reflectivity, nullptr, _R01),
  _B("Reflected caustics", BOOLEAN, ReflectedCaustics, nullptr, _R01),
  _R("Fresnel transparency", BOOLEAN, Y3dUnlitShader, FresnelTransparency,
     _FresnelTransparencyTip, _T),
  _MEDIUM_RESOURCES,
};

YResource _LambertResources[] = {
  _R("Ambient", COLOR, Y3dLambertShader, Ambient, nullptr, _T),
  _R("Diffuse", COLOR, Y3dLambertShader, Diffuse, nullptr, _T),
  _B("Emission", COLOR, Emission, nullptr, _T),
  _SHADED_RESOURCES(Y3dLambertShader),
  _B("I samples", INT32, ISamples, "BRDF importance-sampling quality for indirect lighting", _RI),
};

// HalfShininess is left out because it is derived: _Phong_Update computes it again from Shininess.
YResource _PhongResources[] = {
  _R("Ambient", COLOR, Y3dPhongShader, Ambient, nullptr, _T),
  _R("Diffuse", COLOR, Y3dPhongShader, Diffuse, nullptr, _T),
  _R("Specular", COLOR, Y3dPhongShader, Specular, nullptr, _T),
  _B("Emission", COLOR, Emission, nullptr, _T),
  _R("Shininess", FLOAT32, Y3dPhongShader, Shininess, nullptr, _RSh),
  _SHADED_RESOURCES(Y3dPhongShader),
  _B("I samples", INT32, ISamples, "BRDF importance-sampling quality.", _RI),
  _B("BRDF SS", INT32, BRDFSS, Y3d_BRDFSS_ToolTip, Y3d_BRDFSS_UI),
};

// The samples F .. F + n - 1 of a context, within the sample arrays.
struct _Range {
  // Half-open: End is one past the last sample, and First == End means no samples.
  int32_t First, End;
};
_Range _Samples(int32_t first, int32_t n)
{
  // A negative first moves up to 0 without shortening the count: (-2, 5) gives 0 to 5. A negative
  // count gives an empty range: (2, -1) gives 2 to 2. The loops over the sample arrays rely on
  // these bounds.
  first = std::clamp(first, 0, Y3D_MAX_SPECTRAL_SAMPLES);
  return {first, std::clamp(first + std::max(n, 0), first, Y3D_MAX_SPECTRAL_SAMPLES)};
}

// The share of light in sample i that passes through the surface; callers use 1 minus it as the
// opaque share.
inline float _T_i(const Y3dShader *s, int32_t i) { return s->Transparent.Samples[i] * s->Transparency; }

void _Unlit_Init(YObject *object)
{
  auto *s = (Y3dUnlitShader *)object;
  YcColor_InitRGB(&s->Diffuse, 0.5f, 0.5f, 0.5f);
  s->FresnelReflection = 0;
  s->FresnelTransparency = 0;
  s->Base.Lit = 0;
  s->Base.UsesVertexAttributes = 1;
}

void _Lambert_Init(YObject *object)
{
  auto *s = (Y3dLambertShader *)object;
  YcColor_InitRGB(&s->Ambient, 0, 0, 0);
  YcColor_InitRGB(&s->Diffuse, 0.5f, 0.5f, 0.5f);
  s->FresnelReflection = 0;
}

void _Phong_Init(YObject *object)
{
  auto *s = (Y3dPhongShader *)object;
  YcColor_InitRGB(&s->Ambient, 0, 0, 0);
  YcColor_InitRGB(&s->Diffuse, 0.5f, 0.5f, 0.5f);
  YcColor_InitRGB(&s->Specular, 0.5f, 0.5f, 0.5f);
  s->Shininess = 16;
  s->FresnelReflection = 0;
  // Has to be half of Shininess already here, so that shading is right even before the first
  // _Phong_Update.
  s->HalfShininess = 8;
}

// Brings Shininess into range and refreshes the exponent derived from it. After a change of
// Shininess, shading and sampling go on using the old exponent until this has run.
int32_t _Phong_Update(Y3dMaterial *, Y3dShader *shader, void *, void *, void *, void *, int32_t)
{
  auto *s = (Y3dPhongShader *)shader;
  if (s->Shininess < 1)
    s->Shininess = 1;
  // The highlight is computed from a squared cosine, so half the exponent gives the same power:
  // (cos * cos) ^ 8 equals cos ^ 16.
  s->HalfShininess = s->Shininess * 0.5f;
  return 0;
}

// Shades without looking at the lights, whose parameters are unnamed: the diffuse colour itself is
// the result, scaled by the hit's weights and the opaque share.
int32_t _Unlit_ShadeSurface(void *, Y3dShadingHit *hit, Y3dMaterial *, Y3dShader *shader,
                            Y3dShader *from, Y3dShader *entered, Y3dLightSample *, int32_t,
                            Y3dShadingContext *c)
{
  auto *s = (Y3dUnlitShader *)shader;
  const _Range r = _Samples(c->FirstSample, c->NumOfSamples);
  // The flag chooses which of the two reflective colours this hit uses; without it the b colour
  // applies.
  const YcColor &reflective = (c->Flags & Y3DSHADE_REFLECTIVE_A) ? s->Base.Reflective
                                                                  : s->Base.ReflectiveB;
  for (int32_t i = r.First; i < r.End; i++) {
    c->Reflection[i] = reflective.Samples[i];
    c->Transmission[i] = _T_i(&s->Base, i);
  }
  // The two switches form the mode bits of Y3d_ShaderFresnelTR: 1 for reflection, 2 for
  // transmission, 3 for both. The call scales the values just stored, so it cannot move above the
  // loop.
  if (s->FresnelReflection || s->FresnelTransparency)
    Y3d_ShaderFresnelTR(hit, from, entered, c->FirstSample, c->NumOfSamples, c,
                        (s->FresnelReflection ? 1 : 0) + (s->FresnelTransparency ? 2 : 0));
  for (int32_t i = r.First; i < r.End; i++) {
    // Opacity follows the plain transparency and not c->Transmission, which Fresnel may have
    // reduced by now.
    const float u = 1 - _T_i(&s->Base, i);
    c->Result[i] += s->Diffuse.Samples[i] * hit->Weights[i] * u;
    c->Emission[i] = s->Base.Emission.Samples[i];
    c->Opacity[i] += u;
  }
  return 0;
}

// Reflection and transmission colours of the lit classes, then Fresnel.
void _LitColors(Y3dShader *s, uint8_t fresnel, Y3dShadingHit *hit, Y3dShader *from,
                Y3dShader *entered, Y3dShadingContext *c, _Range r)
{
  // Plain assignment, so values left in the context by an earlier hit do not leak into the Fresnel
  // scaling that follows.
  for (int32_t i = r.First; i < r.End; i++) {
    c->Reflection[i] = s->Reflective.Samples[i] * s->Reflectivity;
    c->Transmission[i] = _T_i(s, i);
  }
  if (fresnel)
    Y3d_ShaderFresnel(hit, from, entered, c->FirstSample, c->NumOfSamples, c);
}

// Lambert's diffuse colour of sample i, tinted by the vertex colour only in
// the RGB colour model.
inline float _LambertDiffuse(const Y3dLambertShader *s, const Y3dShadingHit *hit, int32_t i,
                             int32_t n)
{
  // The opaque share is already included here, so callers must not apply it a second time.
  float d = s->Diffuse.Samples[i] * (1 - _T_i(&s->Base, i));
  if (n == 3 && i < 4)
    d *= hit->VertexColor[i];
  return d;
}

// Adds ambient once and then the diffuse part of the lights, relying on the cosine and factor
// stored in the light samples instead of computing them from the normal.
int32_t _Lambert_ShadeSurface(void *, Y3dShadingHit *hit, Y3dMaterial *, Y3dShader *shader,
                              Y3dShader *from, Y3dShader *entered, Y3dLightSample *lights,
                              int32_t numOfLights, Y3dShadingContext *c)
{
  auto *s = (Y3dLambertShader *)shader;
  const _Range r = _Samples(c->FirstSample, c->NumOfSamples);
  _LitColors(shader, s->FresnelReflection, hit, from, entered, c, r);
  float d[Y3D_MAX_SPECTRAL_SAMPLES];
  for (int32_t i = r.First; i < r.End; i++) {
    d[i] = _LambertDiffuse(s, hit, i, c->NumOfSamples);
    c->Result[i] += s->Ambient.Samples[i];
    c->Emission[i] = shader->Emission.Samples[i];
    c->Opacity[i] += 1 - _T_i(shader, i);
  }
  for (int32_t l = 0; l < numOfLights; l++) {
    const Y3dLightSample &light = lights[l];
    // Cosines from -0.001 to 0.001 match neither branch, so a light that only grazes the surface
    // adds nothing.
    if (light.Cosine > 0.001f) {
      for (int32_t i = r.First; i < r.End; i++)
        c->Result[i] += d[i] * light.Color[i] * light.Factor;
    } else if (light.Cosine < -0.001f && (c->Flags & Y3DSHADE_FROM_BEHIND) &&
               (shader->SummaryFlags & Y3DSHADER_TRANSPARENT)) {
      // The cosine is negative here, so subtracting adds light. With diffuse 0.8, transmission
      // 0.5, light 1 and cosine -0.6, d is 0.4 and the result grows by 0.4 * 0.5 * 0.6 = 0.12.
      for (int32_t i = r.First; i < r.End; i++)
        c->Result[i] -= d[i] * light.Color[i] * _T_i(shader, i) * light.Cosine;
    }
  }
  return 0;
}

// Works the other way round from shading: it sums the light that arrives from the front and
// divides the diffuse colour by that sum, which takes the lighting out of a colour that already
// contains it.
int32_t _Lambert_UnshadeSurface(void *, Y3dShadingHit *hit, Y3dMaterial *, Y3dShader *shader,
                                Y3dShader *, Y3dShader *, Y3dLightSample *lights,
                                int32_t numOfLights, Y3dShadingContext *c)
{
  auto *s = (Y3dLambertShader *)shader;
  const _Range r = _Samples(c->FirstSample, c->NumOfSamples);
  float d[Y3D_MAX_SPECTRAL_SAMPLES], sum[Y3D_MAX_SPECTRAL_SAMPLES] = {};
  for (int32_t i = r.First; i < r.End; i++) {
    const float u = 1 - _T_i(shader, i);
    d[i] = s->Diffuse.Samples[i] * u;
    c->Emission[i] = shader->Emission.Samples[i];
    c->Opacity[i] += u;
  }
  for (int32_t l = 0; l < numOfLights; l++) {
    const Y3dLightSample &light = lights[l];
    // A light with this flag is left out of the sum and reported on the console.
    if (light.Flags & 1) {
      printf("%s() %s:%d  %sShadowed%s\n", "_Lambert_UnshadeSurface", "BuiltInShaders", 260,
             "\x1b[33m", "\x1b[0m");
      continue;
    }
    const float *L = light.Direction;
    // A light with a zero direction, or one behind the surface, does not count. The others add
    // their full colour, without a cosine.
    if ((L[0] != 0 || L[1] != 0 || L[2] != 0) && _Dot3(hit->Normal, L) > 0)
      for (int32_t i = r.First; i < r.End; i++)
        sum[i] += light.Color[i];
  }
  // The floor of 0.01 prevents division by zero and limits the gain to 100: diffuse 0.5 under a
  // sum of 2 gives 0.25, and with no light at all gives 50.
  for (int32_t i = r.First; i < r.End; i++)
    c->Result[i] += d[i] / std::max(sum[i], 0.01f);
  return 0;
}

// Adds ambient, diffuse and a highlight around the half vector. The side a light is on comes from
// its direction and the normal, not from its stored cosine as in Lambert.
int32_t _Phong_ShadeSurface(void *, Y3dShadingHit *hit, Y3dMaterial *, Y3dShader *shader,
                            Y3dShader *from, Y3dShader *entered, Y3dLightSample *lights,
                            int32_t numOfLights, Y3dShadingContext *c)
{
  auto *s = (Y3dPhongShader *)shader;
  const _Range r = _Samples(c->FirstSample, c->NumOfSamples);
  _LitColors(shader, s->FresnelReflection, hit, from, entered, c, r);
  float d[Y3D_MAX_SPECTRAL_SAMPLES], sp[Y3D_MAX_SPECTRAL_SAMPLES];
  for (int32_t i = r.First; i < r.End; i++) {
    const float u = 1 - _T_i(shader, i);
    d[i] = s->Diffuse.Samples[i] * u;
    sp[i] = s->Specular.Samples[i] * u;
    c->Result[i] += s->Ambient.Samples[i] * hit->Weights[i];
    c->Emission[i] = shader->Emission.Samples[i];
    c->Opacity[i] += u;
  }
  const float *N = hit->Normal, *V = hit->ToViewer;
  for (int32_t l = 0; l < numOfLights; l++) {
    const Y3dLightSample &light = lights[l];
    const float *L = light.Direction;
    const float nl = _Dot3(N, L);
    // Since nl is zero or negative, subtracting adds light. An opaque sample has a transmission of
    // 0 and gets nothing; no context flag is needed, unlike in Lambert.
    if (nl <= 0) { // light through the surface from behind
      for (int32_t i = r.First; i < r.End; i++)
        c->Result[i] -= d[i] * light.Color[i] * _T_i(shader, i) * nl;
      continue;
    }
    for (int32_t i = r.First; i < r.End; i++)
      c->Result[i] += d[i] * light.Color[i] * light.Factor;
    // A light with this flag keeps its diffuse part, added above, but makes no highlight.
    if (light.Flags & 1)
      continue;
    // The half vector stays unnormalised; dividing nh squared by hh gives the squared cosine
    // without a square root. With N and V = (0, 0, 1) and L = (0.6, 0, 0.8), h is (0.6, 0, 1.8)
    // and b is 3.24 / 3.6 = 0.9. A HalfShininess of 8 then gives p of about 0.43.
    const float h[3] = {L[0] + V[0], L[1] + V[1], L[2] + V[2]};
    const float nh = _Dot3(N, h), hh = _Dot3(h, h);
    float b = nh * nh;
    if (hh > 0)
      b /= hh;
    // Written as a negation so that NaN is skipped as well as zero.
    if (!(b > 0))
      continue;
    const float p = (float)pow((double)b, (double)s->HalfShininess);
    // A large exponent can underflow to 0, and then there is nothing to add.
    if (!(p > 0))
      continue;
    for (int32_t i = r.First; i < r.End; i++)
      c->Result[i] += sp[i] * p * light.Color[i] * light.Factor;
  }
  return 0;
}

// Adds up the samples in the range. The samplers use it to see whether a colour contributes at
// all, and Phong also as the brightness held against its threshold.
float _Sum(const YcColor &color, _Range r)
{
  float sum = 0;
  for (int32_t i = r.First; i < r.End; i++)
    sum += color.Samples[i];
  return sum;
}

// A cosine-weighted direction about the hit's normal for (u1, u2), written
// with the diffuse colour and weight w / cos when its cosine exceeds 0.001.
int32_t _DiffuseDirection(Y3dShadingHit *hit, const YcColor &diffuse, bool tint, float u1,
                          float u2, _Range r, float w, float threshold, float diffuseSum,
                          Y3dLightSample *out)
{
  const float *N = hit->Normal, *T = hit->Tangent;
  float B[3], d[3];
  // The tangent has to be a unit vector perpendicular to the normal, because the cross product is
  // not normalised and the three form the frame for the sample.
  _Cross3(N, T, B);
  Y3d_HemisphereSampleCosineWeightTBN(u1, u2, T, B, N, d);
  const float c = _Dot3(N, d);
  // A rejected direction leaves out untouched and returns 0, so the caller's next try uses the
  // same slot. With a diffuse sum of 1.5 and a cosine of 0.2, a threshold of 0.5 rejects it, as
  // 0.3 is less. A threshold of -INFINITY turns this test off.
  if (!(c > 0.001f) || threshold > diffuseSum * c)
    return 0;
  *out = {};
  memcpy(out->Direction, d, sizeof d);
  out->Marker = -1;
  // Samples outside the range keep the zero they got from the reset above.
  for (int32_t i = r.First; i < r.End; i++)
    out->Color[i] = diffuse.Samples[i] * (tint && i < 4 ? hit->VertexColor[i] : 1.0f);
  out->Cosine = c;
  out->Factor = 1;
  // Directions near the normal are drawn more often in proportion to their cosine, and dividing by
  // it evens that out: w = 1 at cosine 0.5 gives 2. The check above keeps c over 0.001, so the
  // weight stays below 1000 * w.
  out->Weight = w / c;
  out->Reserved = 0;
  return 1;
}

int32_t _Lambert_SampleDirection(Y3dShadingHit *hit, Y3dMaterial *, Y3dShader *shader,
                                 Y3dShader *, YRandom *random, int32_t first, float, int32_t n,
                                 Y3dLightSample *out)
{
  auto *s = (Y3dLambertShader *)shader;
  const _Range r = _Samples(first, n);
  // A black diffuse colour returns before a random number is drawn, so the generator does not
  // advance.
  if (_Sum(s->Diffuse, r) == 0)
    return 0;
  // Two declarators in turn fix the order of the draws; as call arguments their order would be
  // unspecified.
  const float u1 = _Draw(random), u2 = _Draw(random);
  return _DiffuseDirection(hit, s->Diffuse, n == 3, u1, u2, r, 1, -INFINITY, 0, out);
}

// Tries one direction for each pair that _ForEachStratum supplies and packs the accepted ones. The
// return value can be smaller than the number of tries, and only that many entries of out are
// valid.
int32_t _Lambert_SampleDirections(Y3dShadingHit *hit, Y3dMaterial *, Y3dShader *shader,
                                  Y3dShader *, int32_t D, YRandom *random, float, int32_t first,
                                  int32_t n, Y3dLightSample *out)
{
  auto *s = (Y3dLambertShader *)shader;
  const _Range r = _Samples(first, n);
  if (_Sum(s->Diffuse, r) == 0 || D <= 0)
    return 0;
  int32_t written = 0;
  _ForEachStratum(D, random, [&](float u1, float u2) {
    written += _DiffuseDirection(hit, s->Diffuse, n == 3, u1, u2, r, 1, -INFINITY, 0,
                                 out + written);
  });
  return written;
}

// One specular output of Phong: a c x c table over the sphere, one candidate
// drawn by the running sum of its values p x cos.
int32_t _PhongSpecular(Y3dShadingHit *hit, const Y3dPhongShader *s, YRandom *random, _Range r,
                       Y3dLightSample *out)
{
  // The cap keeps c * c within the 64 entries of the table below.
  const int32_t c = std::min(s->Base.ISamples, 8);
  if (c < 1)
    return 0;
  Y3dLightSample table[64];
  int count = 0;
  float total = 0;
  const float *N = hit->Normal, *V = hit->ToViewer;
  for (int32_t i = 0; i < c; i++)
    for (int32_t k = 0; k < c; k++) {
      // Splits the unit square into c by c cells and takes a random point in each: with c = 4, i =
      // 1 and a draw of 0.5, a is 0.375. Both draws come before any rejection, so the table uses
      // the same number of draws whatever the surface.
      const double a = (_Draw(random) + (double)i) / c, b = (_Draw(random) + (double)k) / c;
      float d[3];
      _SphereDirection(a, b, d);
      const float nd = _Dot3(N, d);
      // The table covers the whole sphere, so directions at or below the surface are dropped here.
      if (!(nd > 0))
        continue;
      float h[3] = {V[0] + d[0], V[1] + d[1], V[2] + d[2]};
      const float len = sqrtf(_Dot3(h, h));
      if (len > 0)
        for (float &x : h)
          x /= len;
      // With h normalised, nh is the cosine itself, and squaring it allows the same halved
      // exponent as in _Phong_ShadeSurface.
      const float nh = _Dot3(N, h);
      const float b2 = nh * nh;
      const float p = b2 > 0 ? (float)pow((double)b2, (double)s->HalfShininess) : 0;
      const float value = p * nd;
      if (!(value > 0)) // a candidate of no value could only be drawn with an infinite weight
        continue;
      Y3dLightSample &e = table[count++];
      e = {};
      memcpy(e.Direction, d, sizeof d);
      e.Marker = -1;
      // The colour includes the highlight p but not the cosine, which is stored separately; the
      // candidate's value for the draw includes both.
      for (int32_t x = r.First; x < r.End; x++)
        e.Color[x] = s->Specular.Samples[x] * p;
      e.Cosine = nd;
      e.Factor = 1;
      total += value;
      // For the draw, an entry holds its own value and the running total: values 0.2 and 0.5 give
      // totals 0.2 and 0.7. The totals rise strictly in table order unless rounding swallows a
      // small value.
      e.Weight = value;
      e.CumulativeWeight = total;
    }
  if (count == 0)
    return 0;
  _ChooseByRunningSum(table, count, total, c, random, out);
  return 1;
}

// Samples both lobes when several directions are wanted, and otherwise picks one lobe for a single
// direction. The output can hold fewer entries than were tried, since either lobe may reject a
// direction.
int32_t _Phong_SampleDirections(Y3dShadingHit *hit, Y3dMaterial *, Y3dShader *shader, Y3dShader *,
                                int32_t D, YRandom *random, float threshold, int32_t first,
                                int32_t n, Y3dLightSample *out)
{
  auto *s = (Y3dPhongShader *)shader;
  const _Range r = _Samples(first, n);
  const float sd = _Sum(s->Diffuse, r), ss = _Sum(s->Specular, r);
  // The negated tests also turn away sums that are NaN.
  if (!(sd > 0) && !(ss > 0))
    return 0;
  int32_t written = 0;
  // Passes no vertex tint, which matches _Phong_ShadeSurface, where the diffuse colour is not
  // tinted either.
  auto diffuse = [&](float u1, float u2, float w) {
    written += _DiffuseDirection(hit, s->Diffuse, false, u1, u2, r, w, threshold, sd,
                                 out + written);
  };
  // With D = 2, the diffuse entries come first and up to 4 specular ones follow, so out needs room
  // for both lobes together.
  if (D * D > 1) {
    if (sd > 0)
      _ForEachStratum(D, random, [&](float u1, float u2) { diffuse(u1, u2, 1); });
    if (ss > 0)
      for (int32_t o = 0; o < D * D; o++)
        written += _PhongSpecular(hit, s, random, r, out + written);
    return written;
  }
  bool useDiffuse = sd > 0;
  float w = 1;
  if (sd > 0 && ss > 0) {
    // Either lobe has an even chance, so the diffuse one is drawn half the time and its weight is
    // doubled to make up for that. With only one lobe present no number is drawn and w stays 1.
    useDiffuse = _Draw(random) < 0.5f;
    w = 2;
  }
  if (useDiffuse) {
    const float u1 = _Draw(random), u2 = _Draw(random);
    diffuse(u1, u2, w);
  } else
    written += _PhongSpecular(hit, s, random, r, out);
  return written;
}

// Unpolarised Fresnel reflectance per sample.
void _Fresnel(Y3dShadingHit *hit, Y3dShader *from, Y3dShader *entered, int32_t first, int32_t n,
              Y3dShadingContext *c, bool reflection, bool transmission)
{
  const _Range r = _Samples(first, n);
  const float cosi = _Dot3(hit->Normal, hit->ToViewer);
  // The absolute value lets the normal point to either side; which medium is which comes from the
  // two shaders alone.
  const float a = fabsf(cosi);
  // Rounding can push the cosine slightly over 1, and the clamp keeps the square root from giving
  // NaN.
  const float sini = sqrtf(std::max(0.0f, 1 - cosi * cosi));
  const float *n1 = from ? from->RefractiveIndices.Samples : Y3d_Ones;
  const float *n2 = entered ? entered->RefractiveIndices.Samples : Y3d_Ones;
  for (int32_t i = r.First; i < r.End; i++) {
    const float sint = n1[i] / n2[i] * sini;
    // Stays 1 when the refracted sine reaches 1, which is total internal reflection: from index
    // 1.5 into 1 at a sine of 0.8, sint is 1.2.
    float R = 1;
    if (sint < 1) {
      const float cost = sqrtf(std::max(0.0f, 1 - sint * sint));
      const float rs = (n1[i] * a - n2[i] * cost) / (n1[i] * a + n2[i] * cost);
      const float rp = (n2[i] * a - n1[i] * cost) / (n1[i] * cost + n2[i] * a);
      // The mean of the two polarisations. Head-on from index 1 into 1.5, rs is -0.2 and rp is
      // 0.2, so R is 0.04: reflection is scaled by 0.04 and transmission by 0.96.
      R = (rs * rs + rp * rp) / 2;
    }
    if (reflection)
      c->Reflection[i] *= R;
    if (transmission)
      c->Transmission[i] *= 1 - R;
  }
}

// Starts from an empty description, so a callback that the caller does not set stays null. The
// resource table is referenced, not copied, at this point.
Y3dShaderClass _Description(const char *name, int64_t size, YResource *resources, int64_t count,
                            YClassInitFunc init)
{
  Y3dShaderClass d = {};
  d.Core.Name = (char *)name;
  d.Core.StructSize = size;
  d.Core.Resources = resources;
  d.Core.NumOfResources = count;
  d.Core.Init = init;
  return d;
}

} // namespace

// Scales both reflection and transmission in place, so calling it twice applies the factors twice.
// A null hit or context does nothing, while a null shader on either side counts as index 1.
void Y3d_ShaderFresnel(Y3dShadingHit *hit, Y3dShader *from, Y3dShader *entered, int32_t first,
                       int32_t n, Y3dShadingContext *context)
{
  if (hit && context)
    _Fresnel(hit, from, entered, first, n, context, true, true);
}

// Bit 0 of mode scales reflection and bit 1 transmission; with mode 0 the context stays as it was.
void Y3d_ShaderFresnelTR(Y3dShadingHit *hit, Y3dShader *from, Y3dShader *entered, int32_t first,
                         int32_t n, Y3dShadingContext *context, int32_t mode)
{
  if (hit && context)
    _Fresnel(hit, from, entered, first, n, context, mode & 1, mode & 2);
}

// The density per unit of solid angle. A null shader means g = 0, which scatters evenly at 1 / (4
// pi), about 0.08. With g = 0.5 and cosine 1, base is 0.25 and the result about 0.48, so a
// positive g favours that direction.
float Y3d_HGPhase(Y3dShader *shader, float cosine)
{
  const float g = shader ? shader->MiePhase : 0;
  const float base = 1 + g * g - 2 * g * cosine;
  return (float)((1.0 - (double)g * g) / (12.566370612 * (double)powf(base, 1.5f)));
}

// Turns two numbers from 0 to 1 into a direction distributed like Y3d_HGPhase about in, which has
// to be a unit vector. The first sets the angle to in, the second the turn around it.
void Y3d_HGPhaseSample(Y3dShader *shader, const float *in, float *out, float u1, float u2)
{
  if (!in || !out)
    return;
  const float g = shader ? shader->MiePhase : 0;
  float cosTheta;
  // The general formula divides by 2 * g, so a g near zero takes the even distribution instead.
  if (fabsf(g) < 0.001f)
    cosTheta = 1 - 2 * u1;
  else {
    // Inverts the cumulative distribution: with g = 0.5, u1 = 0 gives s = 1.5 and cosine -1, u1 =
    // 0.5 gives 0.75 and 0.6875, and u1 = 1 gives 0.5 and 1.
    const float s = (1 - g * g) / (1 - g + 2 * g * u1);
    cosTheta = (1 + g * g - s * s) / (2 * g);
  }
  const float sinTheta = sqrtf(std::max(0.0f, 1 - cosTheta * cosTheta));
  const float phi = u2 * 6.283185306f;
  float t[3];
  // Builds a unit vector perpendicular to in by leaving out the smaller of x and y. That keeps l
  // above zero for any unit vector; for (0, 0, 1) the second branch gives t = (0, 1, 0).
  if (fabsf(in[0]) > fabsf(in[1])) {
    const float l = sqrtf(in[0] * in[0] + in[2] * in[2]);
    t[0] = -in[2] / l, t[1] = 0, t[2] = in[0] / l;
  } else {
    const float l = sqrtf(in[1] * in[1] + in[2] * in[2]);
    t[0] = 0, t[1] = in[2] / l, t[2] = -in[1] / l;
  }
  float b[3];
  _Cross3(in, t, b);
  const float cp = cosf(phi), sp = sinf(phi);
  // A component reads only its own in[i], with t and b already complete, so in and out may be the
  // same array.
  for (int i = 0; i < 3; i++)
    out[i] = cosTheta * in[i] + sinTheta * (cp * t[i] + sp * b[i]);
}

// Fills the three descriptions completely before registering the first, then keeps the returned
// class pointers in the globals.
int64_t Y3d_AddBuiltInShaders(void)
{
  Y3dShaderClass constant = _Description("Constant", sizeof(Y3dUnlitShader), _ConstantResources,
                                         std::size(_ConstantResources), _Unlit_Init);
  constant.ShadeSurface = _Unlit_ShadeSurface;
  constant.GLDraw = Y3dGL_DrawUnlit;
  Y3dShaderClass lambert = _Description("Lambert", sizeof(Y3dLambertShader), _LambertResources,
                                        std::size(_LambertResources), _Lambert_Init);
  lambert.ShadeSurface = _Lambert_ShadeSurface;
  lambert.UnshadeSurface = _Lambert_UnshadeSurface;
  lambert.SampleDirection = _Lambert_SampleDirection;
  lambert.SampleDirections = _Lambert_SampleDirections;
  lambert.GLDraw = Y3dGL_DrawLambert;
  Y3dShaderClass phong = _Description("Phong", sizeof(Y3dPhongShader), _PhongResources,
                                      std::size(_PhongResources), _Phong_Init);
  // Phong is the only one of the three with a derived field to refresh, so only it sets Update. It
  // leaves SampleDirection null, and Constant leaves both sampling callbacks null.
  phong.Update = _Phong_Update;
  phong.ShadeSurface = _Phong_ShadeSurface;
  phong.SampleDirections = _Phong_SampleDirections;
  phong.GLDraw = Y3dGL_DrawPhong;
  Y3dUnlitShader_class = Y3dShader_ClassRegister(&constant);
  Y3dLambertShader_class = Y3dShader_ClassRegister(&lambert);
  Y3dPhongShader_class = Y3dShader_ClassRegister(&phong);
  // The count is read after the three registrations, stored in the global and returned.
  return Y3d_NumOfBuiltInShaderClasses = Y3dShader_Classes_Count;
}
