// The "Blinn" material shader: a diffuse term plus the Blinn micro-facet
// specular lobe with Schlick's Fresnel term and an optional normalizer that
// keeps the reflected energy the same whatever the shininess.
#pragma once

#include "y3d/Shader.h"

#include <stdint.h>
#include <stdio.h>

typedef struct BlinnShader {
  Y3dShader Base;
  YcColor Ambient;
  YcColor Irradiance;
  YcColor AmbientOcclusion;
  YcColor Diffuse;
  YcColor Specular;
  YcColor BlinnRefractiveIndex;
  float Shininess;
  float BlinnFresnel0;               /* from the green of BlinnRefractiveIndex */
  float MicrofacetEccentricitySq;    /* (1 - Shininess)^2 */
  float Reserved;
} BlinnShader;

namespace blinn {

// The normalizer for shininess i / 500 at entry i (0 to 500); the last
// three entries are 0. The output of "Integrate Blinn", compiled in.
extern const float _Normalizer[504];

// Its entry for a clamped shininess.
inline float NormalizerAt(float s)
{
  const int i = (int)(s * 501.0f);
  return _Normalizer[i < 500 ? (i > 0 ? i : 0) : 500];
}

// The class while the plug-in is loaded.
extern Y3dShaderClass *_ShaderClass;

// The shader slots.
void _Init(YObject *object);
int32_t _Update(Y3dMaterial *, Y3dShader *shader, void *, void *, void *, void *, int32_t);
int32_t _ShadeSurface(void *, Y3dShadingHit *hit, Y3dMaterial *material, Y3dShader *shader,
                      Y3dShader *eyeSideMedium, Y3dShader *farSideMedium, Y3dLightSample *lights,
                      int32_t lightCount, Y3dShadingContext *shade);
int32_t _SampleDirections(Y3dShadingHit *hit, Y3dMaterial *material, Y3dShader *shader,
                          Y3dShader *eyeSideMedium, int32_t count, YRandom *random,
                          float minimum, int32_t start, int32_t sampleCount,
                          Y3dLightSample *out);
Y3dShader *_ConvertToBasic(Y3dShader *shader, int32_t flags);

// The class template with its resources.
Y3dShaderClass Template();

// The texts of the GPU renderers.
extern const char Material_Blinn_sl[];
extern const int64_t Material_Blinn_sl_size;
extern const char Material_Blinn_cu[];
extern const int64_t Material_Blinn_cu_size;

} // namespace blinn

extern "C" {
// The mean output of the material's shader (first sample into result[0] ..
// result[count - 1]) over 500 x 500 directions to the eye covering the
// sphere, with one light from the direction at the cosine with the normal
// (0, 1, 0); returns the first sample's mean.
__attribute__((visibility("default"))) float Y3dShader_Integrate(Y3dMaterial *material,
                                                                 const float *lightDirection,
                                                                 float *result, int32_t count);
// Writes the normalizer table as a C source fragment: a header line and a
// brace, one entry a line for each of the count integrals (its reciprocal,
// 100000 where almost no light is reflected), and the closing brace.
// YRES_INVALID_PARAMETERS without a file, YRES_NO_OUTPUT when writing failed.
__attribute__((visibility("default"))) int32_t Y3dShader_WriteNormalizer(FILE *file,
                                                                       const float *integrals,
                                                                       int32_t count);
}
