// The texts the GPU renderers compile for "Blinn": the shading-language
// text in the dialect of the shading-language plug-in (GLSL and Cg), and
// the device-code text of the GPU ray tracer. Both use the shadowing term
// the CPU path uses, G = min(1, 2 (N.H)(N.V)/(V.H), 2 (N.H)/(V.H)), with
// which the normalizer table was integrated, so that all three agree.
#include "Blinn.h"

namespace blinn {

// The lobe's width is e = (1 - shininess)^2. With shininess 0.9, e is 0.01 and D falls from 1 at
// N.H = 1 to 0.01 at N.H = 0; with shininess 0, D is 1 throughout. N.V is raised to at least
// 0.0001 because _Blinn divides by it. M_IBL0 declares specularLight, the function body assigns it
// and M_IBL1 reads it, so the three keep that order. The number in IBLCubemapPrefiltered_N counts
// the cube maps: N - 1 specular levels and one diffuse. A parameter added here needs its place in
// _SLResources too.
const char Material_Blinn_sl[] = R"(/*
 * Blinn material: a diffuse term plus the Blinn micro-facet specular lobe
 * with Schlick's Fresnel approximation.
 *
 * Parameters of every pass function, in the binding's order: position,
 * normal, point-to-eye, ambient, irradiance, ambient occlusion, diffuse,
 * specular, emission, shininess, BlinnFresnel0, then the result colour.
 */

Y3dHalf _Fresnel(Y3dHalf F0, Y3dHalf NdotV)
{
  Y3dHalf a = 1.0 - abs(NdotV);
  Y3dHalf a2 = a * a;
  return F0 + (1.0 - F0) * a2 * a2 * a;
}

Y3dHalf _Blinn(Y3dHalf e, Y3dHalf3 L, Y3dHalf3 V, Y3dHalf3 N, Y3dHalf NdotL, Y3dHalf NdotV,
               Y3dHalf F)
{
  Y3dHalf3 H = normalize(L + V);
  Y3dHalf NdotH = Y_Dot3_vv(N, H);
  Y3dHalf VdotH = Y_Dot3_vv(V, H);
  Y3dHalf D = e / (NdotH * NdotH * (e - 1.0) + 1.0);
  Y3dHalf G = min(1.0, min(2.0 * NdotH * NdotV / VdotH, 2.0 * NdotH / VdotH));
  return max(0.0, D * D * G / NdotV * F * NdotH);
}

void Y3d_SampleSphere(float_s u, float_s v, out float3_s d)
{
  float_s a = 2.0 * acos(sqrt(1.0 - u));
  float_s b = 2.0 * Y3dPI * v;
  d = float3_s(sin(a) * cos(b), sin(a) * sin(b), cos(a));
}

float_s random3(float3_s seed, float_s freq)
{
  return fract(sin(dot(floor(seed * freq), float3_s(53.1215, 21.1352, 9.1322))) * 2105.2354);
}

void IBLCubemap(Y3dSamplerCube cube, Lconst int n, Lconst Y3dHalf factor, Y3dHalf3 position,
                Y3dHalf3 normal, Y3dHalf3 pointToEye, Pconst Y3dHalf3 ambient,
                Pconst Y3dHalf3 diffuse, Pconst Y3dHalf3 specular, Pconst Y3dHalf3 emission,
                Pconst Y3dHalf shininess, Pconst Y3dHalf F0, inout Y3dHalf4 result)
{
  Y3dHalf e = (1.0 - shininess) * (1.0 - shininess);
  Y3dHalf NdotV = max(Y_Dot3_vv(normal, pointToEye), 0.0001);
  Y3dHalf F = _Fresnel(F0, NdotV);
  float3_s seed = float3_s(position.xy * 10.0, 0.0);
  Y3dHalf3 sum = Y3dHalf3(0.0, 0.0, 0.0);
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      float_s u = random3(seed, 1.0);
      seed.x = u * 1920.0;
      float_s v = random3(seed, 1.0);
      seed.y = v * 1080.0;
      float3_s L;
      Y3d_SampleSphere(u, v, L);
      Y3dHalf NdotL = Y_Dot3_vv(normal, L);
      if (NdotL > 0.0) {
        TextureColor_t c = Y3dTextureCube(cube, L);
        sum += c.rgb * diffuse * NdotL;
        sum += c.rgb * specular * NdotL * _Blinn(e, L, pointToEye, normal, NdotL, NdotV, F);
      }
    }
  }
  result.rgb += sum / Y3dHalf(n * n) * factor;
}

#define M_IBL0(diffuseCube)                                                                \
  Y3dHalf3 diffuseLight = Y3dTextureCube(diffuseCube, normal).rgb * ambientOcclusion;       \
  result.rgb += diffuse * diffuseLight;                                                    \
  Y3dHalf3 specularLight;

#define M_IBL1                                                                             \
  result.rgb += specularLight * ambientOcclusion *                                         \
                _Fresnel(BlinnFresnel0, Y_Dot3_vv(normal, pointToEye)) * specular;

#define M_IBL_PARAMETERS                                                                   \
  Y3dHalf3 position, Y3dHalf3 normal, Y3dHalf3 pointToEye, Pconst Y3dHalf3 ambient,        \
      Pconst Y3dHalf3 irradiance, Pconst Y3dHalf3 ambientOcclusion,                        \
      Pconst Y3dHalf3 diffuse, Pconst Y3dHalf3 specular, Pconst Y3dHalf3 emission,         \
      Pconst Y3dHalf shininess, Pconst Y3dHalf BlinnFresnel0, inout Y3dHalf4 result

#ifdef Y3dIBL_CUBEMAP_LEVELS_1
void IBLCubemapPrefiltered_2(Y3dSamplerCube specular0, Y3dSamplerCube diffuseCube,
                             M_IBL_PARAMETERS)
{
  M_IBL0(diffuseCube)
  Y3dHalf3 R = reflect(-pointToEye, normal);
  specularLight = M_CubemapArraySample_1(specular0, R, 1.0 - shininess * shininess);
  M_IBL1
}
#endif

#ifdef Y3dIBL_CUBEMAP_LEVELS_2
void IBLCubemapPrefiltered_3(Y3dSamplerCube specular0, Y3dSamplerCube specular1,
                             Y3dSamplerCube diffuseCube, M_IBL_PARAMETERS)
{
  M_IBL0(diffuseCube)
  Y3dHalf3 R = reflect(-pointToEye, normal);
  specularLight = M_CubemapArraySample_2(specular0, specular1, R, 1.0 - shininess * shininess);
  M_IBL1
}
#endif

#ifdef Y3dIBL_CUBEMAP_LEVELS_3
void IBLCubemapPrefiltered_4(Y3dSamplerCube specular0, Y3dSamplerCube specular1,
                             Y3dSamplerCube specular2, Y3dSamplerCube diffuseCube,
                             M_IBL_PARAMETERS)
{
  M_IBL0(diffuseCube)
  Y3dHalf3 R = reflect(-pointToEye, normal);
  specularLight = M_CubemapArraySample_3(specular0, specular1, specular2, R,
                                         1.0 - shininess * shininess);
  M_IBL1
}
#endif

#ifdef Y3dIBL_CUBEMAP_LEVELS_4
void IBLCubemapPrefiltered_5(Y3dSamplerCube specular0, Y3dSamplerCube specular1,
                             Y3dSamplerCube specular2, Y3dSamplerCube specular3,
                             Y3dSamplerCube diffuseCube, M_IBL_PARAMETERS)
{
  M_IBL0(diffuseCube)
  Y3dHalf3 R = reflect(-pointToEye, normal);
  specularLight = M_CubemapArraySample_4(specular0, specular1, specular2, specular3, R,
                                         1.0 - shininess * shininess);
  M_IBL1
}
#endif

#ifdef Y3dIBL_CUBEMAP_LEVELS_5
void IBLCubemapPrefiltered_6(Y3dSamplerCube specular0, Y3dSamplerCube specular1,
                             Y3dSamplerCube specular2, Y3dSamplerCube specular3,
                             Y3dSamplerCube specular4, Y3dSamplerCube diffuseCube,
                             M_IBL_PARAMETERS)
{
  M_IBL0(diffuseCube)
  Y3dHalf3 R = reflect(-pointToEye, normal);
  specularLight = M_CubemapArraySample_5(specular0, specular1, specular2, specular3, specular4,
                                         R, 1.0 - shininess * shininess);
  M_IBL1
}
#endif

#ifdef Y3dIBL_CUBEMAP_LEVELS_6
void IBLCubemapPrefiltered_7(Y3dSamplerCube specular0, Y3dSamplerCube specular1,
                             Y3dSamplerCube specular2, Y3dSamplerCube specular3,
                             Y3dSamplerCube specular4, Y3dSamplerCube specular5,
                             Y3dSamplerCube diffuseCube, M_IBL_PARAMETERS)
{
  M_IBL0(diffuseCube)
  Y3dHalf3 R = reflect(-pointToEye, normal);
  specularLight = M_CubemapArraySample_6(specular0, specular1, specular2, specular3, specular4,
                                         specular5, R, 1.0 - shininess * shininess);
  M_IBL1
}
#endif

void Base(Y3dHalf3 position, Y3dHalf3 normal, Y3dHalf3 pointToEye, Pconst Y3dHalf3 ambient,
          Pconst Y3dHalf3 irradiance, Pconst Y3dHalf3 ambientOcclusion, Pconst Y3dHalf3 diffuse,
          Pconst Y3dHalf3 specular, Pconst Y3dHalf3 emission, Pconst Y3dHalf shininess,
          Pconst Y3dHalf BlinnFresnel0, inout Y3dHalf4 result)
{
  result.rgb += ambient + irradiance * diffuse + emission;
}

void Illuminate(Lconst Y3dHalf3 lightPosition, Lconst Y3dHalf4 lightColor,
                Lconst Y3dHalf2 lightFactors, Y3dHalf3 position, Y3dHalf3 normal,
                Y3dHalf3 pointToEye, Pconst Y3dHalf3 ambient, Pconst Y3dHalf3 irradiance,
                Pconst Y3dHalf3 ambientOcclusion, Pconst Y3dHalf3 diffuse,
                Pconst Y3dHalf3 specular, Pconst Y3dHalf3 emission, Pconst Y3dHalf shininess,
                Pconst Y3dHalf BlinnFresnel0, inout Y3dHalf4 result)
{
  Y3dHalf3 L = normalize(lightPosition - position);
  Y3dHalf NdotL = Y_Dot3_vv(normal, L);
  if (NdotL > 0.0) {
    Y3dHalf e = (1.0 - shininess) * (1.0 - shininess);
    Y3dHalf NdotV = max(Y_Dot3_vv(normal, pointToEye), 0.0001);
    Y3dHalf F = _Fresnel(BlinnFresnel0, NdotV);
    result.rgb += lightColor.rgb * diffuse * NdotL * lightFactors.r;
    result.rgb += lightColor.rgb * specular * NdotL *
                  _Blinn(e, L, pointToEye, normal, NdotL, NdotV, F) * lightFactors.g;
  }
}

void IlluminateWithShadow(Y3dHalf4 shadowColor, Lconst Y3dHalf3 lightPosition,
                          Lconst Y3dHalf4 lightColor, Lconst Y3dHalf2 lightFactors,
                          Y3dHalf3 position, Y3dHalf3 normal, Y3dHalf3 pointToEye,
                          Pconst Y3dHalf3 ambient, Pconst Y3dHalf3 irradiance,
                          Pconst Y3dHalf3 ambientOcclusion, Pconst Y3dHalf3 diffuse,
                          Pconst Y3dHalf3 specular, Pconst Y3dHalf3 emission,
                          Pconst Y3dHalf shininess, Pconst Y3dHalf BlinnFresnel0,
                          inout Y3dHalf4 result)
{
  Y3dHalf shadow = shadowColor.r;
  Y3dHalf3 L = normalize(lightPosition - position);
  Y3dHalf NdotL = Y_Dot3_vv(normal, L);
  if (NdotL > 0.0) {
    Y3dHalf e = (1.0 - shininess) * (1.0 - shininess);
    Y3dHalf NdotV = max(Y_Dot3_vv(normal, pointToEye), 0.0001);
    Y3dHalf F = _Fresnel(BlinnFresnel0, NdotV);
    result.rgb += lightColor.rgb * diffuse * NdotL * lightFactors.r *
                  min(1.0, shadow + lightColor.a);
    result.rgb += lightColor.rgb * specular * NdotL *
                  _Blinn(e, L, pointToEye, normal, NdotL, NdotV, F) * lightFactors.g * shadow;
  }
}
)";
// The length in bytes without the closing zero. This works because the text is an array; for a
// pointer, sizeof would give the size of the pointer. The comments inside the raw string are part
// of the text and count as well, while the length follows an edit by itself.
const int64_t Material_Blinn_sl_size = sizeof Material_Blinn_sl - 1;

// The macros and _ShadeSurface stand before the #include of OxShader.h, so that header can use
// them. N.L is not multiplied in, since lightColor holds it. Fresnel is worked out per spectral
// sample; samples from the fourth on reuse k.z, and the result takes the first three. N.V is not
// clamped: at N.V = 0 the term G / NdotV is 0/0, and the test B >= 0 is false for a NaN as for a
// negative value, so the specular part is left out. The raw string ends at the first bracket
// followed by a double quote, so the text itself must not contain that pair.
const char Material_Blinn_cu[] = R"(/*
 * Blinn material for the GPU ray tracer: diffuse plus the Blinn
 * micro-facet specular lobe with the metal Fresnel term per spectral sample.
 */
#define OxHaveSpecular 1
#define OxNeedRefractiveIndex 1

#define _DeclParameters                                                                     \
  const float3 diffuse, const float3 specular, const float3 k, const float e
#define _PassParameters diffuse, specular, k, e
#define _CallShadeSurface(refractiveIndex, N, V, NdotV, L, NdotL, lightColor,              \
                          lightSpecularAttenuation, result)                                 \
  _ShadeSurface(diffuse, specular, refractiveIndex, k, e, N, V, NdotV, L, NdotL, lightColor, \
                lightSpecularAttenuation, result)

static __device__ void _ShadeSurface(const float3 diffuse, const float3 specular,
                                     const float *refractiveIndex, const float3 k, const float e,
                                     const float3 N, const float3 V, const float NdotV,
                                     const float3 L, const float NdotL, const float3 lightColor,
                                     const float lightSpecularAttenuation, float3 &result)
{
  // The light colour already holds N.L.
  result += diffuse * lightColor;
  float fresnel[OxNUM_OF_SPECTRAL_SAMPLES];
  const float kk[3] = {k.x, k.y, k.z};
  for (int i = 0; i < OxNUM_OF_SPECTRAL_SAMPLES; i++)
    fresnel[i] = _MetalFresnel(NdotV, refractiveIndex[i], kk[i < 3 ? i : 2]);
  const float3 H = normalize(L + V);
  const float NdotH = dot(N, H);
  const float VdotH = dot(V, H);
  const float D = e / (NdotH * NdotH * (e - 1.0f) + 1.0f);
  const float G = fminf(1.0f, fminf(2.0f * NdotH * NdotV / VdotH, 2.0f * NdotH / VdotH));
  const float B = D * D * G / NdotV;
  if (B >= 0.0f)
    result += specular * NdotH * B * lightColor * lightSpecularAttenuation *
              make_float3(fresnel[0], fresnel[1], fresnel[2]);
}

#include "OxShader.h"
)";
// Counted like the shading-language length, without the closing zero. A const at namespace scope
// is private to its source file unless a declaration makes it extern; the plug-in's entry points
// use the two texts from another source file, so the header's declarations have to keep matching
// these definitions.
const int64_t Material_Blinn_cu_size = sizeof Material_Blinn_cu - 1;

} // namespace blinn
