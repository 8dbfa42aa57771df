// The "Blinn" class: its resources, defaults and derived values, spectral
// shading of one point under the ray tracer's lights, the directions it
// draws for indirect light, and its conversion to a "Phong" shader.
#include "Blinn.h"

#include "ycore/ResourceList.h"
#include "yrender/Sampling.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <iterator>

namespace blinn {

Y3dShaderClass *_ShaderClass = nullptr;

namespace {

// User-interface entries of the resources; limits as the dialog shows them,
// scaled by their decimal places.
YResUIArg _Empty[] = {{nullptr, 0}};
// An entry of null and 0 ends each of these lists, so a new entry has to go in front of it.
YResUIArg _T[] = {{(char *)Y3dNMayComeFromTexture, 1}, {nullptr, 0}};
// With four decimal places the limits 1 and 50000 stand for 0.0001 and 5.
YResUIArg _RIndex[] = {{(char *)"DecimalPoints", 4}, {(char *)"Minimum", 1},
                       {(char *)"Maximum", 50000}, {nullptr, 0}};
YResUIArg _R01[] = {{(char *)"DecimalPoints", 4}, {(char *)"Minimum", 0},
                    {(char *)"Maximum", 10000}, {nullptr, 0}};
// 100 and 10000 with four decimal places are 0.01 and 1. A texture may also supply the value,
// which is one reason the shading code clamps shininess again for itself.
YResUIArg _RShininess[] = {{(char *)Y3dNMayComeFromTexture, 1}, {(char *)"DecimalPoints", 4},
                           {(char *)"Minimum", 100}, {(char *)"Maximum", 10000}, {nullptr, 0}};
YResUIArg _RD[] = {{(char *)"Minimum", 0}, {(char *)"Maximum", 16}, {nullptr, 0}};
// The upper limit equals kMaxISamples, to which _SampleDirections cuts the value. Raising it here
// alone would change nothing in the sampling.
YResUIArg _RI[] = {{(char *)"Minimum", 1}, {(char *)"Maximum", 8}, {nullptr, 0}};

const char _RefractiveIndexTip[] =
    "Refractive index for mirror reflection (Fresnel term) for clear coat, and diffraction on "
    "transparent Materials.";
const char _NormalizeTip[] =
    "Kepp the total reflected energy the same regardless of the 'Shininess' parameter value.\n"
    "This is the modern way. It allows for more intuitive control over the Material's "
    "appearance,\nespecially when 'Shininess' is modified by textures.";

// The initializers are positional, so their order must follow the members of YResource. The type
// is given by hand and has to agree with how the field is really stored, because only the offset
// is taken from the record.
#define _R(name, type, record, field, tip, ui)                                                 \
  {name, YRESTYPE_##type, (int64_t)offsetof(record, field), 0, 0, 0, 0, tip, ui}
#define _S(name, type, field, tip, ui) _R(name, type, BlinnShader, field, tip, ui)
// Offsets within Y3dShader also hold for a BlinnShader because Base is its first member; moving
// Base would break every entry made with this macro.
#define _B(name, type, field, tip, ui) _R(name, type, Y3dShader, field, tip, ui)

YResource _Resources[] = {
  _S("Ambient", COLOR, Ambient, "This is simply added to the resulting color.", _T),
  _S("Irradiance", COLOR, Irradiance,
     "Incoming light. Multiplied by the Diffuse color and added to the resulting color.", _T),
  _S("AmbientOcclusion", COLOR, AmbientOcclusion,
     "Used by GPU shaders for shadowing when an environment light is used.", _T),
  _S("Diffuse", COLOR, Diffuse, nullptr, _T),
  _S("Specular", COLOR, Specular, nullptr, _T),
  _B("Emission", COLOR, Emission, nullptr, _T),
  _B("Refractive index", FLOAT32, RefractiveIndex, _RefractiveIndexTip, _Empty),
  _B("Refractive indices", COLOR, RefractiveIndices, _RefractiveIndexTip, _Empty),
  _S("Blinn refractive index", COLOR, BlinnRefractiveIndex,
     "Refractive index for the Blinn specular Fresnel term.", _RIndex),
  _B("Reflective", COLOR, Reflective, nullptr, _T),
  _B("Reflectivity", FLOAT32, Reflectivity, nullptr, _R01),
  _B("Reflected caustics", BOOLEAN, ReflectedCaustics, nullptr, _R01),
  _B("Transparent", COLOR, Transparent, nullptr, _T),
  _B("Transparency", FLOAT32, Transparency, nullptr, _R01),
  _B("Absorption", COLOR, Absorption, nullptr, _Empty),
  _B("Scattering", COLOR, Scattering, nullptr, _Empty),
  _B("Mie phase", FLOAT32, MiePhase, nullptr, nullptr),
  _S("Shininess", FLOAT32, Shininess, nullptr, _RShininess),
  _B("Normalize", BOOLEAN, Normalize, _NormalizeTip, _Empty),
  _B("D samples", UINT16, DSamples,
     "If not 0, use multiple importance sampling for direct\nlighting, with this many samples "
     "for the BRDF.",
     _RD),
  _B("I samples", INT32, ISamples, "BRDF importance-sampling quality for indirect lighting",
     _RI),
  _B("BRDF SS", INT32, BRDFSS, Y3d_BRDFSS_ToolTip, Y3d_BRDFSS_UI),
};

// The most strata per axis of the specular candidates: "I samples" comes
// from scene files, and each output direction weighs I x I candidates.
constexpr int32_t kMaxISamples = 8;

// The samples [first, first + n) within the sample arrays.
struct Range {
  // End is exclusive, so a range with First equal to End is empty.
  int32_t First, End;
};
// Clamps a requested span so that the per-sample loops stay inside the arrays. The count runs from
// the clamped start: first -2 with n 5 gives 0 to 5, not 0 to 3. A negative n gives an empty
// range.
Range _Samples(int32_t first, int32_t n)
{
  first = std::clamp(first, 0, Y3D_MAX_SPECTRAL_SAMPLES);
  return {first, std::clamp(first + std::max(n, 0), first, Y3D_MAX_SPECTRAL_SAMPLES)};
}

inline float _Dot(const float *a, const float *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A generator value mapped by x * 2^-32.
inline float _Draw(YRandom *random) { return (float)(YRandom_Next(random) * 2.3283064365386963e-10); }

// Schlick's term per sample: F0 from the eye-side medium's index (at the
// range's first sample, 1 in vacuum) and the sample's Blinn index.
void _Fresnel(const BlinnShader *s, const Y3dShader *eyeSide, float nv, Range r, float *F)
{
  // One index of the surrounding medium serves the whole range, while the Blinn index is read for
  // each sample.
  const float m = eyeSide ? eyeSide->RefractiveIndices.Samples[r.First] : 1.0f;
  // The absolute value makes the term the same from either side of the surface. With m 1 and n 50,
  // f0 is (-49 / 51) squared, about 0.92; facing the viewer F is that f0, and at a grazing view,
  // where a is 1, it rises to 1.
  const float a = 1 - fabsf(nv), a5 = a * a * a * a * a;
  for (int32_t i = r.First; i < r.End; i++) {
    const float n = s->BlinnRefractiveIndex.Samples[i];
    float f0 = (m - n) / (m + n);
    f0 *= f0;
    F[i] = f0 + (1 - f0) * a5;
  }
}

// Expects a shininess already limited to at most 1. For 0.7 the lookup computes 350.7 and takes
// entry 350, which is the one for 350 / 500. Without Normalize the factor 1 leaves the lobe as it
// is.
inline float _NormalizerOf(const BlinnShader *s, float shininess)
{
  return s->Base.Normalize ? NormalizerAt(shininess) : 1.0f;
}

// The micro-facet distribution and the shadowing term of the half vector
// H for the view V.
struct Lobe {
  // D is kept unsquared; _ShadeSurface squares it itself, while _SampleDirections uses it as it
  // comes.
  float D, G, NH;
};
inline Lobe _Lobe(float e, const float *N, const float *V, const float *L, float nv)
{
  // L + V has length 0 when the two directions are exactly opposite. The test below then leaves H
  // at zero instead of dividing by zero.
  float H[3] = {L[0] + V[0], L[1] + V[1], L[2] + V[2]};
  const float length = sqrtf(_Dot(H, H));
  if (length > 0)
    for (float &x : H)
      x /= length;
  const float nh = _Dot(N, H), vh = _Dot(V, H);
  // D is 1 where H meets the normal and falls to e at right angles to it. With e 0.09, an nh of
  // 0.9 gives 0.09 / 0.263, about 0.34. With e 0 and nh 1 it is 0 / 0, not a number, which callers
  // have to sort out.
  const float D = e / (nh * nh * (e - 1) + 1);
  const float G = std::min({1.0f, 2 * nh * nv / vh, 2 * nh / vh});
  return {D, G, nh};
}

// Builds two unit vectors perpendicular to the unit normal N and to each other. N (0, 0, 1) gives
// T (0, -1, 0) and B (1, 0, 0).
void _Frame(const float *N, float *T, float *B)
{
  // The helper axis is x unless N lies close to it, then y. This keeps the cross product well away
  // from length 0, so the division by l is sound.
  const float a[3] = {fabsf(N[0]) < 0.9f ? 1.0f : 0.0f, fabsf(N[0]) < 0.9f ? 0.0f : 1.0f, 0};
  // T = normalize(a x N), B = N x T.
  T[0] = a[1] * N[2] - a[2] * N[1];
  T[1] = a[2] * N[0] - a[0] * N[2];
  T[2] = a[0] * N[1] - a[1] * N[0];
  const float l = sqrtf(_Dot(T, T));
  for (int i = 0; i < 3; i++)
    T[i] /= l;
  // Needs no normalizing, as N and T are perpendicular unit vectors.
  B[0] = N[1] * T[2] - N[2] * T[1];
  B[1] = N[2] * T[0] - N[0] * T[2];
  B[2] = N[0] * T[1] - N[1] * T[0];
}

// A direction record with its per-sample values left to the caller.
void _Record(Y3dLightSample *out, const float *d, float cosine, float weight)
{
  // Clears only the bytes in front of Color. The caller must fill Color for its sample range;
  // samples outside that range keep whatever the buffer held.
  memset(out, 0, offsetof(Y3dLightSample, Color));
  memcpy(out->Direction, d, 3 * sizeof(float));
  out->Marker = -1;
  out->Cosine = cosine;
  out->Factor = 1;
  out->Weight = weight;
  out->Reserved = 0;
  out->CumulativeWeight = 0;
  out->Flags = 0;
}

} // namespace

// Sets the starting values of this class's own fields. The eccentricity and Fresnel values are not
// set here, since _Update derives them from Shininess and the Blinn index.
void _Init(YObject *object)
{
  auto *s = (BlinnShader *)object;
  YcColor_InitRGB(&s->Irradiance, 0, 0, 0);
  YcColor_InitRGB(&s->AmbientOcclusion, 1, 1, 1);
  YcColor_InitRGB(&s->Ambient, 0, 0, 0);
  YcColor_InitRGB(&s->Diffuse, 0.5f, 0.5f, 0.5f);
  YcColor_InitRGB(&s->Specular, 0.5f, 0.5f, 0.5f);
  s->Shininess = 0.7f;
  s->Reserved = 0;
  // An index this high gives an F0 of about 0.92, so by default the highlight's strength hardly
  // depends on the viewing angle.
  YcColor_InitRGB(&s->BlinnRefractiveIndex, 50, 50, 50);
}

int32_t _Update(Y3dMaterial *, Y3dShader *shader, void *, void *, void *, void *, int32_t)
{
  auto *s = (BlinnShader *)shader;
  if (!s)
    return 0;
  // The default shininess 0.7 gives 0.3 squared, 0.09.
  const float e = 1 - s->Shininess;
  s->MicrofacetEccentricitySq = e * e;
  // Using the reciprocal index only flips the sign of f0, which the squaring removes: 50 gives
  // about 0.92, as in _Fresnel for a viewer in vacuum.
  const float n = 1 / s->BlinnRefractiveIndex.G;
  const float f0 = (n - 1) / (n + 1);
  s->BlinnFresnel0 = f0 * f0;
  if (s->Shininess > 1)
    s->Shininess = 1;
  return 0;
}

// Adds this point's colour to the context in steps: mirror and transmission weights, ambient and
// opacity, then each light. Result and Opacity are added to, so their earlier contents count,
// while Reflection, Transmission and Emission are overwritten.
int32_t _ShadeSurface(void *, Y3dShadingHit *hit, Y3dMaterial *, Y3dShader *shader,
                      Y3dShader *eyeSideMedium, Y3dShader *farSideMedium, Y3dLightSample *lights,
                      int32_t lightCount, Y3dShadingContext *c)
{
  auto *s = (BlinnShader *)shader;
  if (!hit || !s || !c)
    return 0;
  const Range r = _Samples(c->FirstSample, c->NumOfSamples);
  // The eccentricity of this call's clamped shininess stays local: every
  // render thread shades the one shader record at once. The stored one is
  // _Update's, for the GPU renderers.
  const float shininess = std::clamp(s->Shininess, 0.001f, 1.0f);
  const float e = (1 - shininess) * (1 - shininess);
  const float *N = hit->Normal, *V = hit->ToViewer;
  // The raw cosine goes to _Fresnel, which handles its sign; the floored one is a divisor below
  // and must not reach 0.
  const float nvRaw = _Dot(N, V), nv = std::max(nvRaw, 0.0001f);
  const Y3dShader &b = s->Base;
  float d[Y3D_MAX_SPECTRAL_SAMPLES], sp[Y3D_MAX_SPECTRAL_SAMPLES], t[Y3D_MAX_SPECTRAL_SAMPLES],
      F[Y3D_MAX_SPECTRAL_SAMPLES];
  bool weighted = false;
  for (int32_t i = r.First; i < r.End; i++) {
    c->Reflection[i] = b.Reflective.Samples[i] * b.Reflectivity;
    // t keeps the transparency as it was before Y3d_ShaderFresnel scales c->Transmission, and the
    // surface colours below rely on that unscaled value.
    c->Transmission[i] = t[i] = b.Transparent.Samples[i] * b.Transparency;
    weighted |= c->Reflection[i] != 0 || t[i] != 0;
  }
  // Fresnel only scales the two weights: nothing to do while both are 0.
  if (weighted)
    Y3d_ShaderFresnel(hit, eyeSideMedium, farSideMedium, c->FirstSample, c->NumOfSamples, c);
  for (int32_t i = r.First; i < r.End; i++) {
    // What passes through is taken from the surface's own colours: Transparent 0.8 with
    // Transparency 0.5 makes t 0.4 and leaves 0.6 of the diffuse and specular colour.
    const float k = 1 - t[i];
    d[i] = s->Diffuse.Samples[i] * k;
    sp[i] = s->Specular.Samples[i] * k;
    c->Result[i] += s->Ambient.Samples[i] * hit->Weights[i];
    c->Opacity[i] += k;
    c->Emission[i] = b.Emission.Samples[i];
  }
  _Fresnel(s, eyeSideMedium, nvRaw, r, F);
  const float g = _NormalizerOf(s, shininess);
  for (int32_t l = 0; l < lightCount && lights; l++) {
    const Y3dLightSample &light = lights[l];
    // The cosine only decides which side the light is on; the amount of light is scaled by Factor.
    const float cosine = light.Cosine, a = light.Factor;
    if (cosine < 0) { // the light shines through from behind
      for (int32_t i = r.First; i < r.End; i++)
        c->Result[i] += d[i] * light.Color[i] * a * t[i];
      continue;
    }
    if (!(cosine > 0))
      continue;
    // The diffuse light, and the lobe's where F x B is above 0, in one
    // pass over the samples.
    const Lobe lobe = _Lobe(e, N, V, light.Direction, nv);
    // A half vector at or below the surface gives no highlight.
    const float B = lobe.NH > 0 ? lobe.D * lobe.D * lobe.G / nv * lobe.NH : 0;
    const float ga = g * a;
    for (int32_t i = r.First; i < r.End; i++) {
      // The comparison below also turns a NaN into 0. At shininess 1, e is 0 and a half vector
      // exactly on the normal makes D 0 / 0; without the test that one light would spoil the whole
      // sum.
      const float fb = F[i] * B;
      c->Result[i] += (d[i] * a + (fb > 0 ? fb : 0.0f) * ga * sp[i]) * light.Color[i];
    }
  }
  return 0;
}

// Writes packed records to out and returns their number: up to count x count diffuse directions,
// then either one mirror direction or up to count x count specular ones. The caller must therefore
// provide room for 2 x count x count records.
int32_t _SampleDirections(Y3dShadingHit *hit, Y3dMaterial *, Y3dShader *shader,
                          Y3dShader *eyeSideMedium, int32_t count, YRandom *random,
                          float minimum, int32_t start, int32_t sampleCount, Y3dLightSample *out)
{
  auto *s = (BlinnShader *)shader;
  if (!hit || !s || !random || !out || count <= 0)
    return 0;
  const Range r = _Samples(start, sampleCount);
  const float shininess = std::max(s->Shininess, 0.0001f);
  const float e = (1 - shininess) * (1 - shininess); // local, as in _ShadeSurface
  float diffuseSum = 0, specularSum = 0;
  for (int32_t i = r.First; i < r.End; i++) {
    diffuseSum += s->Diffuse.Samples[i];
    specularSum += s->Specular.Samples[i];
  }
  // An empty sample range ends here too, as both sums stay 0.
  if (diffuseSum == 0 && specularSum == 0)
    return 0;
  const float *N = hit->Normal, *V = hit->ToViewer;
  const float nvRaw = _Dot(N, V), nv = std::max(nvRaw, 0.0001f);
  float F[Y3D_MAX_SPECTRAL_SAMPLES];
  _Fresnel(s, eyeSideMedium, nvRaw, r, F);
  float meanF = 0;
  for (int32_t i = r.First; i < r.End; i++)
    meanF += F[i];
  if (r.End > r.First)
    meanF /= (float)(r.End - r.First);
  const float g = _NormalizerOf(s, std::min(shininess, 1.0f));
  float T[3], B[3];
  _Frame(N, T, B);
  int32_t written = 0;
  if (diffuseSum > 0)
    for (int32_t i = 0; i < count; i++)
      for (int32_t j = 0; j < count; j++) {
        const float x1 = _Draw(random), x2 = _Draw(random);
        // One random point is drawn in each cell of a count x count grid, which spreads the
        // directions more evenly than free draws.
        const float u = ((float)i + x1) / (float)count, v = ((float)j + x2) / (float)count;
        float d[3];
        Y3d_HemisphereSampleCosineWeightTBN(u, v, T, B, N, d);
        const float cosine = _Dot(N, d);
        // Rejects directions too weak to matter, and makes sure that the reciprocal taken for the
        // weight has a positive divisor.
        if (!(cosine > 0) || diffuseSum * cosine < minimum)
          continue;
        Y3dLightSample *o = out + written++;
        // The directions are drawn in favour of high cosines, and the reciprocal weight undoes
        // that: a cosine of 0.5 weighs 2.
        _Record(o, d, cosine, 1 / cosine);
        for (int32_t k = r.First; k < r.End; k++)
          o->Color[k] = s->Diffuse.Samples[k];
      }
  if (!(specularSum > 0))
    return written;
  // So narrow a lobe would be missed by nearly all scattered candidates. This branch also keeps e
  // above 0 for the code after it, so D cannot become 0 / 0 there.
  if (shininess >= 0.99f) {
    // The mirror direction, with H = N: N.H = 1 and V.H the raw N.V.
    const float R[3] = {2 * nvRaw * N[0] - V[0], 2 * nvRaw * N[1] - V[1], 2 * nvRaw * N[2] - V[2]};
    // Equals the raw N.V for a unit normal, so a viewer behind the surface gets no mirror record.
    const float nr = _Dot(N, R);
    const float G = std::min({1.0f, 2 * nv / nvRaw, 2 / nvRaw});
    const float value = G / nv;
    if (nr > 0 && value > 0) {
      Y3dLightSample *o = out + written++;
      // The single record's weight grows with count squared, matching the count x count directions
      // the other branch goes through.
      _Record(o, R, nr, 4.0f * (float)count * (float)count * nr);
      for (int32_t k = r.First; k < r.End; k++)
        o->Color[k] = s->Specular.Samples[k] * F[k] * value;
    }
    return written;
  }
  const int32_t I = std::min(s->Base.ISamples, kMaxISamples);
  // Checked only after the mirror case, which needs no candidates and so works even with 0.
  // Diffuse records already written are still returned.
  if (I < 1) {
    printf("%s() %s:%d  \"I samples\" is %d: no specular directions\n", "_SampleDirections",
           "BlinnShader", __LINE__, (int)s->Base.ISamples);
    fflush(stdout);
    return written;
  }
  struct Candidate {
    float Direction[3], Cosine, Lobe, Weight, Sum;
  } candidates[kMaxISamples * kMaxISamples];
  const float weightScale = g * meanF;
  for (int32_t o = 0; o < count * count; o++) {
    int n = 0;
    float sum = 0;
    for (int32_t i = 0; i < I; i++)
      for (int32_t j = 0; j < I; j++) {
        const float x1 = _Draw(random), x2 = _Draw(random);
        const double u = ((float)i + x1) / (float)I, v = ((float)j + x2) / (float)I;
        // Spreads directions evenly over the whole sphere, since cos(theta) comes to 1 - 2u: u
        // 0.25 gives 60 degrees and 0.5. The axes are not turned to the normal, so candidates
        // below the surface are dropped next.
        const double theta = 2 * acos(sqrt(1 - u)), phi = 2 * M_PI * v;
        const float d[3] = {(float)(cos(phi) * sin(theta)), (float)(sin(phi) * sin(theta)),
                            (float)cos(theta)};
        const float nd = _Dot(N, d);
        if (!(nd > 0))
          continue;
        const Lobe lobe = _Lobe(e, N, V, d, nv);
        const float dg = lobe.D * lobe.G;
        const float weight = dg * weightScale * nd;
        if (!(weight > 0))
          continue;
        Candidate &c = candidates[n++];
        memcpy(c.Direction, d, sizeof d);
        c.Cosine = nd;
        c.Lobe = dg;
        c.Weight = weight;
        sum += weight;
        // The running sum makes the list ascending, as the binary search below requires.
        c.Sum = sum;
      }
    if (n == 0)
      continue;
    int chosen = 0;
    if (n > 1) {
      // Picks the first candidate whose running sum reaches the target. With sums 2, 3 and 7, a
      // target of 2.5 picks the second, whose share is 1 in 7.
      const float target = _Draw(random) * sum;
      chosen = (int)(std::lower_bound(candidates, candidates + n, target,
                                      [](const Candidate &c, float t) { return c.Sum < t; }) -
                     candidates);
      chosen = std::min(chosen, n - 1);
    }
    const Candidate &c = candidates[chosen];
    Y3dLightSample *rec = out + written++;
    _Record(rec, c.Direction, c.Cosine, sum * (4.0f / (float)(I * I)) / c.Weight);
    const float lobe = c.Lobe * g;
    for (int32_t k = r.First; k < r.End; k++)
      rec->Color[k] = F[k] * lobe * s->Specular.Samples[k];
  }
  return written;
}

// Makes a new Phong shader and leaves the source unchanged. It gives null unless flag bit 4 is set
// and the Phong class exists. Ambient, Emission and the Blinn index are among the values not
// carried over.
Y3dShader *_ConvertToBasic(Y3dShader *shader, int32_t flags)
{
  auto *s = (BlinnShader *)shader;
  if (!s || !(flags & 4) || !Y3dPhongShader_class)
    return nullptr;
  auto *p = (Y3dPhongShader *)Y3dShader_New(Y3dPhongShader_class);
  if (!p)
    return nullptr;
  auto rgb = [](const YcColor &from, YcColor *to) { YcColor_SetRGB(to, from.R, from.G, from.B); };
  rgb(s->Diffuse, &p->Diffuse);
  rgb(s->Specular, &p->Specular);
  rgb(s->Base.Reflective, &p->Base.Reflective);
  rgb(s->Base.Transparent, &p->Base.Transparent);
  p->Base.Reflectivity = s->Base.Reflectivity;
  p->Base.Transparency = s->Base.Transparency;
  // Moves the 0 to 1 scale to an exponent-like range: 0.7 becomes 179.2.
  p->Shininess = s->Shininess * 256;
  return &p->Base;
}

// Returned by value, but the copy still points at the static resource table, so it is usable only
// while this code stays loaded. Slots not assigned here remain zero.
Y3dShaderClass Template()
{
  Y3dShaderClass d = {};
  d.Core.Name = (char *)"Blinn";
  d.Core.StructSize = sizeof(BlinnShader);
  d.Core.SuperClass = &Y3dShader_class;
  d.Core.Resources = _Resources;
  d.Core.NumOfResources = (int64_t)std::size(_Resources);
  d.Core.Init = _Init;
  d.Update = _Update;
  d.ShadeSurface = _ShadeSurface;
  d.SampleDirections = _SampleDirections;
  d.ConvertToBasic = _ConvertToBasic;
  d.GLDraw = Y3dGL_DrawPhong;
  return d;
}

} // namespace blinn
