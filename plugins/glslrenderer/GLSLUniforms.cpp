// Uniforms of a bound variant: the eye positions, the shader's parameters by
// resource type, and for the fragment stage the Fresnel and alpha values, the
// pass's light, and the material's blending and depth state.
#include "GLSLMaterial.h"

#include "xy/GL.h"
#include "y3d/Library.h"
#include "y3d/Material.h"
#include "ycore/Log.h"
#include "yrender/Renderer.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// The GL status is queried only when bit 0x8 of Y3d_Verbosity is set; line is the caller's, so a
// report points at the step that was just made.
void _Check(int line, const char *label)
{
  if (Y3d_Verbosity & 0x8)
    XyGL_CheckStatus("Y3dSL_ShaderSetUniforms", Y_FILE_NAME, line, 0, 1, 0, label, nullptr);
}

// Reads value as the type r declares, so the declared type must match the bytes stored there. The
// glUniform calls write to the program in use, which must therefore be the variant's own.
void _SetParameter(const YResource &r, int32_t location, uint8_t *value, float scale)
{
  const float *f = (const float *)value;
  switch (r.Type & YRESTYPE_BASE_MASK) {
  case YRESTYPE_FLOAT32:
    glUniform1f(location, f[0] * scale);
    break;
  case YRESTYPE_FLOAT32_2:
    glUniform2f(location, f[0] * scale, f[1] * scale);
    break;
  case YRESTYPE_FLOAT32_3:
    glUniform3f(location, f[0] * scale, f[1] * scale, f[2] * scale);
    break;
  case YRESTYPE_FLOAT32_4:
    glUniform4f(location, f[0] * scale, f[1] * scale, f[2] * scale, f[3] * scale);
    break;
  // Scaled in double precision first and narrowed to float only for the call.
  case YRESTYPE_FLOAT64_3: {
    const double *d = (const double *)value;
    glUniform3f(location, (float)(d[0] * scale), (float)(d[1] * scale), (float)(d[2] * scale));
    break;
  }
  case YRESTYPE_COLOR: {
    const YcColor *c = (const YcColor *)value;
    glUniform3f(location, c->R * scale, c->G * scale, c->B * scale);
    break;
  }
  // The function gets the uniform location in its pointer argument and the unscaled value; scale
  // does not reach it.
  case YRESTYPE_CUSTOM:
    // Only a custom record's Count holds its function; for the other types
    // it is an element count or an offset.
    if (r.Count)
      ((YResCustomFunc)r.Count)(nullptr, nullptr, (void *)(intptr_t)location, value, 8, r.Type);
    break;
  default:
    break;
  }
}

// Brings v to unit length in place: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero
// vector stays zero instead of being divided by zero.
void _Normalize(float v[3])
{
  const float length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; i++)
    v[i] = length > 0 ? v[i] / length : 0;
}

void _SetLight(const Y3dPointLight *light, const Y3dShaderVariant *v,
               const Y3dShaderLightLocations &l, uint8_t type, const float *invLocalToWorld,
               const float *invUnitVector)
{
  // Copies, so that transforming and normalizing leave the shared light record unchanged.
  float position[3], direction[3];
  memcpy(position, light->Position, sizeof position);
  memcpy(direction, light->Direction, sizeof direction);
  // Without the world flag the light is taken through the inverse matrices; a null matrix leaves
  // its vector as stored. Only the position takes the translation, since a direction has no place.
  if (!(v->Flags & Y3DVARIANT_LIGHT_WORLD)) {
    if (invLocalToWorld)
      _Y3dGLSL_Transform(invLocalToWorld, light->Position, true, position);
    if (invUnitVector)
      _Y3dGLSL_Transform(invUnitVector, light->Direction, false, direction);
  }
  // Must follow the transform, because a matrix with scale changes the direction's length.
  _Normalize(direction);
  if (!(v->Flags & Y3DVARIANT_LIGHT_UNIFORMS))
    return;
  if (l.PositionLocation >= 0)
    glUniform3f(l.PositionLocation, position[0], position[1], position[2]);
  if (l.DiffuseSpecularFactorsLocation >= 0)
    glUniform2f(l.DiffuseSpecularFactorsLocation, light->DiffuseFactor, light->SpecularFactor);
  // The fourth component carries the shadow brightness, not an alpha.
  if (l.ColorLocation >= 0)
    glUniform4f(l.ColorLocation, light->Color[0], light->Color[1], light->Color[2],
                light->ShadowBrightness);
  // Only type 2 goes on to the direction and the spot values.
  if (type != 2)
    return;
  // The two angles are converted from degrees to radians (45 becomes about 0.785); exponent and
  // cutoff go through unchanged.
  const struct {
    int32_t Location;
    float Value;
  } spot[] = {{l.SpotExponentLocation, light->SpotExponent},
              {l.SpotCutoffAngleCosLocation, light->SpotCutOff},
              {l.SpotAngleLocation, light->SpotAngle * 0.01745329f},
              {l.SpotPenumbraAngleLocation, light->SpotPenumbraAngle * 0.01745329f}};
  if (l.DirectionLocation >= 0)
    glUniform3f(l.DirectionLocation, direction[0], direction[1], direction[2]);
  for (const auto &s : spot)
    if (s.Location >= 0)
      glUniform1f(s.Location, s.Value);
}

} // namespace

// The translation sits in m[12] to m[14]: with an identity 3x3 part and translation (10, 0, 0),
// (1, 2, 3) gives (11, 2, 3), or (1, 2, 3) without translate. out must not overlap in, as out[0]
// is written before in[0] is read for the next row.
void _Y3dGLSL_Transform(const float *m, const float in[3], bool translate, float out[3])
{
  for (int i = 0; i < 3; i++)
    out[i] = m[i] * in[0] + m[4 + i] * in[1] + m[8 + i] * in[2] + (translate ? m[12 + i] : 0);
}

uint32_t _Y3dGLSL_BlendFactor(uint16_t code)
{
  switch (code) {
  case 1:
    return GL_ONE;
  case 2:
    return GL_SRC_ALPHA;
  case 3:
    return GL_ONE_MINUS_SRC_ALPHA;
  default:
    return GL_ZERO;
  }
}

// Runs once per stage with that stage's locations, which run parallel to its parameter list.
// Lights, blending and depth state are handled only in the fragment call.
void Y3dSL_ShaderSetUniforms(Y3dPointLight **lights, int32_t numOfLights,
                             Y3dPGPURenderer *renderer, Y3dMaterial *material,
                             Y3dShaderVariant *variant, Y3dShaderClassRendererBinding *binding,
                             float eyeX, float eyeY, float eyeZ, float ambientScale,
                             uint32_t stage, const int32_t *locations,
                             const float *invLocalToWorld, const float *invUnitVector,
                             const float *eyeWorld)
{
  if (!variant || !binding || !material)
    return;
  // A negative location means the program has no such uniform. The eye positions are set before
  // the stage is looked at, so every stage gets them.
  if (variant->EyeLocalPositionLocation >= 0)
    glUniform3f(variant->EyeLocalPositionLocation, eyeX, eyeY, eyeZ);
  if (variant->EyeWorldPositionLocation >= 0 && eyeWorld)
    glUniform3f(variant->EyeWorldPositionLocation, eyeWorld[0], eyeWorld[1], eyeWorld[2]);
  const YResource *params;
  int64_t count;
  if (stage == Y3dShaderStageFRAGMENT)
    params = binding->SLResources, count = binding->SLResources_Count;
  else if (stage == Y3dShaderStageVERTEX) {
    auto *list = (const YResourceList *)binding->RendererWords;
    params = list->Resources, count = list->Count;
  } else {
    if (stage == Y3dShaderStageGEOMETRY)
      printf("Y3dSL_ShaderSetUniforms: geometry programs are not supported\n");
    return;
  }
  Y3dShader *shader = material->Shader;
  for (int64_t j = 0; shader && params && locations && j < count; j++) {
    const YResource &r = params[j];
    // Parameters with a semantic are not read from the shader record here.
    if (r.Semantic || locations[j] < 0)
      continue;
    _Y3dGLSL_Debug(nullptr, material, variant, r.Name, "Y3dSL_ShaderSetUniforms", __LINE__);
    // These two are weighted per pass: with ambientScale 0 they are sent as zero, so a pass can
    // leave them out of its sum.
    const bool ambient = r.Name && (!strcmp(r.Name, "Ambient") || !strcmp(r.Name, "Emission"));
    _SetParameter(r, locations[j], (uint8_t *)shader + r.Offset, ambient ? ambientScale : 1);
    _Check(__LINE__, r.Name);
  }
  _Y3dGLSL_DebugClear();
  if (stage != Y3dShaderStageFRAGMENT || !shader)
    return;
  if (variant->Fresnel0Location >= 0)
    glUniform3fv(variant->Fresnel0Location, 1, shader->NormalReflectance);
  if (variant->AlphaLocation >= 0)
    glUniform1f(variant->AlphaLocation, shader->Opacity);
  // At most the first light is sent, with entry 0 of the variant's locations and types.
  for (int32_t i = 0; lights && i < numOfLights && i < 1; i++)
    if (lights[i])
      _SetLight(lights[i], variant, variant->LightLocations[i], variant->LightTypes[i],
                invLocalToWorld, invUnitVector);
  const auto &draw = material->DrawState;
  const Y3dRenderer *base = (const Y3dRenderer *)renderer;
  // A later light pass drawn straight into the window adds its light onto
  // the earlier passes' image: the material's source weight, the image kept
  // whole, only on the surfaces the first pass left in the depth buffer.
  const bool added = renderer && renderer->AddLightPasses;
  // Codes 1 and 0 (GL_ONE, GL_ZERO) simply replace the image, so they need no blending. Codes 2
  // and 3 give GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA; in an added pass the second becomes
  // GL_ONE.
  if (base && base->Transparency && !(draw.BlendSrcFactor == 1 && draw.BlendDstFactor == 0)) {
    glEnable(GL_BLEND);
    glBlendFunc(_Y3dGLSL_BlendFactor(draw.BlendSrcFactor),
                added ? GL_ONE : _Y3dGLSL_BlendFactor(draw.BlendDstFactor));
    const float t = shader->Transparency;
    const float *T = shader->Transparent.Samples;
    glBlendColor(1 - t * T[0], 1 - t * T[1], 1 - t * T[2], 1);
  } else if (added) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
  } else
    glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDepthMask(draw.DepthWrite && !added ? GL_TRUE : GL_FALSE);
  // A material that writes depth left its own depth in the first pass, so only equal fragments are
  // lit again. One that does not write depth has no such value to match and is tested against what
  // lies in front of it. Other passes keep the depth function already set.
  if (added)
    glDepthFunc(draw.DepthWrite ? GL_EQUAL : GL_LEQUAL);
  if (draw.DepthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  _Check(__LINE__, "state");
}
