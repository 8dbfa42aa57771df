// Materials in GL: a material's shader colours become the fixed-function
// block (four RGBA colours, shininess, an unlit colour, and the same set for
// drawing with a texture that drives some of the terms), and binding sets
// blending, depth state, the GL material colours and the texture.
#include "ygl/GLMaterial.h"

#include "gl/GLHeaders.h"
#include <string.h>

#include <algorithm>

#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "ycore/Resource.h"
#include "ygl/GLTexture.h"
#include "ygl/GPU.h"

namespace {

struct _RGB {
  float v[3];
};

_RGB _Color(const YcColor &c) { return {{c.R, c.G, c.B}}; }

// The class must be exactly cls: a shader of a class derived from it does not match. A null shader
// or a null class gives false.
bool _Is(const Y3dShader *shader, const Y3dShaderClass *cls)
{
  return shader && cls && shader->Header.Class == &cls->Core;
}

// The base colours of the shader's class: ambient, diffuse, specular,
// emission and shininess.
struct _Base {
  _RGB A{}, D{}, S{}, X{};
  float N = 0;
};

// X stays zero here whatever the class; Y3dMaterial_GLConvert fills it later from the shader's
// Emission. A null shader gives black colours and a shininess of 0.
_Base _BaseColors(const Y3dShader *shader)
{
  _Base b;
  if (!shader)
    return b;
  if (_Is(shader, Y3dPhongShader_class)) {
    const Y3dPhongShader *p = (const Y3dPhongShader *)shader;
    b.A = _Color(p->Ambient), b.D = _Color(p->Diffuse), b.S = _Color(p->Specular);
    // GL takes a shininess up to 128 and raises an error above it, which would leave the previous
    // material's value in force.
    b.N = std::min(p->Shininess, 128.0f);
  } else if (_Is(shader, Y3dLambertShader_class)) {
    const Y3dLambertShader *l = (const Y3dLambertShader *)shader;
    b.A = _Color(l->Ambient), b.D = _Color(l->Diffuse);
  } else if (_Is(shader, Y3dUnlitShader_class)) {
    b.A = b.D = _Color(((const Y3dUnlitShader *)shader)->Diffuse);
  } else if (const YClass *c = shader->Header.Class; c && c->Resources) {
    // Another class: its colours named "Diffuse" and "Specular", the last
    // of each winning.
    for (int64_t i = 0; i < c->NumOfResources && c->Resources[i].Name; i++) {
      // Reads the class's resource table: an entry of colour type gives the byte offset of the
      // colour within the shader object. Ambient is not looked for, so it stays black for these
      // classes.
      const YResource &r = c->Resources[i];
      if ((r.Type & YRESTYPE_BASE_MASK) != YRESTYPE_COLOR)
        continue;
      const YcColor *color = (const YcColor *)((const char *)shader + r.Offset);
      if (!strcmp(r.Name, "Diffuse"))
        b.D = _Color(*color);
      else if (!strcmp(r.Name, "Specular"))
        b.S = _Color(*color), b.N = 100;
    }
  }
  return b;
}

// The amounts by which the material's textures drive ambient, diffuse,
// specular and emission: those of the pair that last raised the running
// maximum.
struct _Amounts {
  bool Selected = false, SpecularTextured = false;
  float a = 0, d = 0, s = 0, x = 0;
};

// A pair drives one term, so at most one of a, d, s and x ends up nonzero. Diffuse 0.5 followed by
// Specular 0.8 raises the maximum twice and gives d = 0, s = 0.8; in the reverse order Diffuse
// does not beat 0.8 and the result is the same.
_Amounts _TextureAmounts(const Y3dMaterial *material, bool constant)
{
  _Amounts out;
  float m = 0;
  for (int64_t t = 0; t < material->Textures_Count; t++) {
    const Y3d2DTexture *texture = material->Textures[t];
    if (!texture)
      continue;
    for (int64_t i = 0; i < texture->Blenders_Count; i++) {
      const Y3dTextureBlender &pair = texture->Blenders[i];
      const char *output = pair.Target ? pair.Target->Name : nullptr;
      if (!output)
        continue;
      // With constant set (an unlit shader) a Diffuse pair goes into the emission slot, a term GL
      // adds without regard to the lights.
      float amount[4] = {0, 0, 0, 0}; // a, d, s, x
      if (!strcmp(output, "Ambient"))
        amount[0] = pair.Factor;
      else if (!strcmp(output, "Diffuse"))
        amount[constant ? 3 : 1] = pair.Factor;
      else if (!strcmp(output, "Specular"))
        amount[2] = pair.Factor;
      else if (!strcmp(output, "Emission"))
        amount[3] = pair.Factor;
      bool raised = false;
      for (int k = 0; k < 4; k++)
        if (amount[k] > 0.001f && amount[k] > m) {
          // Amounts of 0.001 or less never get here, and an equal amount does not replace an
          // earlier one.
          m = amount[k], raised = true;
          if (k == 2)
            out.SpecularTextured = true;
        }
      if (raised) {
        out.Selected = true;
        out.a = amount[0], out.d = amount[1], out.s = amount[2], out.x = amount[3];
      }
    }
  }
  return out;
}

// w + max(0, 1 - w) * c on each channel: the term pushed towards white by the
// texture amount.
_RGB _TowardsWhite(float w, const _RGB &c)
{
  // An amount of 0 leaves the colour as it is and 1 gives white: w = 0.25 with a channel of 0.4
  // gives 0.25 + 0.75 * 0.4 = 0.55.
  const float k = std::max(0.0f, 1.0f - w);
  return {{w + k * c.v[0], w + k * c.v[1], w + k * c.v[2]}};
}

void _Set4(float out[4], const _RGB &c, float alpha, float scale)
{
  // The scale applies to the three colour channels; alpha is stored as given.
  for (int i = 0; i < 3; i++)
    out[i] = scale * c.v[i];
  out[3] = alpha;
}

// One set of GL material colours; transparent ones premultiplied by the
// opacity O.
void _FillSet(float *ambient, float *diffuse, float *specular, float *emission, float *shininess,
              const _Base &b, float T, float O)
{
  // With T = 0.25 and O = 0.75 a diffuse channel of 0.8 is stored as 0.6 with alpha 0.75. The
  // other terms get alpha 0, since GL takes the alpha of a lit vertex from the diffuse material
  // colour.
  const bool transparent = T >= 1e-6f;
  const float k = transparent ? O : 1.0f;
  _Set4(ambient, b.A, transparent ? 0 : 1, k);
  _Set4(diffuse, b.D, transparent ? O : 1, k);
  _Set4(specular, b.S, transparent ? 0 : 1, k);
  _Set4(emission, b.X, transparent ? 0 : 1, k);
  *shininess = b.N;
}

// Translates the material's stored factor codes; 0 and unknown codes both become GL_ZERO.
GLenum _BlendFactor(uint16_t code)
{
  switch (code) {
  case 1: return GL_ONE;
  case 2: return GL_SRC_ALPHA;
  case 3: return GL_ONE_MINUS_SRC_ALPHA;
  default: return GL_ZERO;
  }
}

// Sphere and cube maps generate their texture coordinates.
bool _GeneratesCoordinates(const YObject *mapper)
{
  return mapper && (mapper->Class == &Y3dTextureMapperEnvMap_class.Core ||
                    Y3dTextureMapper_GetGLTarget((const Y3dTextureMapper *)mapper) ==
                        GL_TEXTURE_CUBE_MAP);
}

} // namespace

// Fills the block that Y3dGL_MaterialBind reads, so it has to run again after the shader's
// colours, the textures or their blenders change.
void Y3dMaterial_GLConvert(Y3dMaterial *material)
{
  if (!material)
    return;
  Y3dMaterialGLBlock &gl = material->GL;
  const Y3dShader *shader = material->Shader;
  const float T = Y3dShader_GetTransparency(shader), O = 1.0f - T;
  gl.GLTextureIndex = -1;

  _Base b = _BaseColors(shader);
  const _RGB emission = shader ? _Color(shader->Emission) : _RGB{};
  const _Amounts t = _TextureAmounts(material, _Is(shader, Y3dUnlitShader_class));
  if (material->Textures_Count > 0 && t.Selected) {
    // Index 0 makes the first texture the default for a bind that passes a negative index, even
    // when a pair of a later texture won the selection.
    gl.GLTextureIndex = 0, gl.GLTextureState = 0;
    b.A = _TowardsWhite(t.a, b.A);
    b.D = _TowardsWhite(t.d, b.D);
    b.S = _TowardsWhite(t.s, b.S);
    b.X = _TowardsWhite(t.x, emission);
    // When no pair drives specular, the highlight is kept apart and added after texturing, so the
    // texture does not darken it.
    gl.GLSeparateSpecular = t.SpecularTextured ? 0 : 1;
  } else {
    // A texture whose every term is too weak counts as none.
    gl.GLTextureIndex = -1, gl.GLTextureState = -1;
    b.X = emission;
  }

  _FillSet(gl.GLAmbient, gl.GLDiffuse, gl.GLSpecular, gl.GLEmission, &gl.GLShininess, b, T, O);
  _FillSet(gl.GLTexturedAmbient, gl.GLTexturedDiffuse, gl.GLTexturedSpecular,
           gl.GLTexturedEmission, &gl.GLTexturedShininess, b, T, O);
  // Uses the same threshold as _FillSet, so the unlit colours are premultiplied exactly when the
  // lit ones are. With O = 0.75, emission 0.1 and diffuse 0.8 the constant colour is 0.75 * 0.9 =
  // 0.675.
  const float k = T >= 1e-6f ? O : 1.0f;
  for (int i = 0; i < 3; i++) {
    gl.GLConstantColor[i] = k * (b.X.v[i] + b.D.v[i]);
    gl.GLTextureColor[i] = k;
  }
  gl.GLConstantColor[3] = O;
  gl.GLTextureColor[3] = O;
}

void _Y3dMaterial_GLBlendAndDepth(const Y3dMaterial *material, int blend)
{
  const Y3dShader *shader = material->Shader;
  const uint16_t src = material->DrawState.BlendSrcFactor, dst = material->DrawState.BlendDstFactor;
  // The factor pair (1, 0) is GL_ONE, GL_ZERO, which simply overwrites the destination, so
  // blending is left off for it.
  if (blend && shader && (shader->SummaryFlags & Y3DSHADER_TRANSPARENT) && !(src == 1 && dst == 0)) {
    glEnable(GL_BLEND);
    glBlendFunc(_BlendFactor(src), _BlendFactor(dst));
    const float t = shader->Transparency;
    const float *tr = shader->Transparent.Samples;
    // Transparency 0.5 with a Transparent colour of (1, 0.5, 0) gives the blend colour (0.5, 0.75,
    // 1).
    glBlendColor(1 - tr[0] * t, 1 - tr[1] * t, 1 - tr[2] * t, 1);
  } else {
    glDisable(GL_BLEND);
  }
  glDepthMask(material->DrawState.DepthWrite ? GL_TRUE : GL_FALSE);
  if (material->DrawState.DepthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
}

// Fixed-function GL uses the highest-ranking enabled target (cube, 3D, 2D, 1D), so one left on
// would still texture the next draw. The cube map target is touched only where the GPU reports it,
// as the enum is an error elsewhere.
void _Y3dGL_TextureTargetsOff(void)
{
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  glDisable(GL_TEXTURE_RECTANGLE);
  if (Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP)
    glDisable(GL_TEXTURE_CUBE_MAP);
}

// The result tells the caller which vertex arrays the draw needs. A null material changes no GL
// state and still asks for normals. A negative textureIndex selects the material's default, which
// is -1 when no texture term is strong enough.
int Y3dGL_MaterialBind(Y3dScene *scene, void *, Y3dMaterial *material, void *,
                       YObject *const *perTextureMappers, int64_t perTextureMappersCount,
                       int32_t textureIndex, int textured, int blend)
{
  if (!material)
    return Y3DGL_NEEDS_NORMALS;
  _Y3dMaterial_GLBlendAndDepth(material, blend);
  const Y3dMaterialGLBlock &gl = material->GL;
  if (textureIndex < 0)
    textureIndex = gl.GLTextureIndex;

  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  // An index past the material's textures draws untextured.
  if (material->Textures_Count > 0 && textured && textureIndex >= 0 &&
      textureIndex < material->Textures_Count) {
    glEnable(GL_TEXTURE_2D);
    if ((Yp_GPUInfo.CapsB & YPGPU_B_SEPARATE_SPECULAR) && gl.GLSeparateSpecular)
      glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glMaterialfv(GL_FRONT, GL_AMBIENT, gl.GLTexturedAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, gl.GLTexturedDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, gl.GLTexturedSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, gl.GLTexturedShininess);
    glMaterialfv(GL_FRONT, GL_EMISSION, gl.GLTexturedEmission);
    // A mapper list shorter than the texture list leaves the mapper null; the draw then asks for
    // texture coordinates, as nothing generates them.
    YObject *mapper = perTextureMappersCount > 0 && textureIndex < perTextureMappersCount
                          ? perTextureMappers[textureIndex]
                          : nullptr;
    const int result = _GeneratesCoordinates(mapper)
                           ? Y3DGL_NEEDS_NORMALS
                           : Y3DGL_NEEDS_NORMALS | Y3DGL_NEEDS_TEXCOORDS;
    Y3dTexture_GLSetup(material->Textures[textureIndex], (Y3dTextureMapper *)mapper, scene);
    return result;
  }
  glMaterialfv(GL_FRONT, GL_AMBIENT, gl.GLAmbient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, gl.GLDiffuse);
  glMaterialfv(GL_FRONT, GL_EMISSION, gl.GLEmission);
  glMaterialfv(GL_FRONT, GL_SPECULAR, gl.GLSpecular);
  glMaterialf(GL_FRONT, GL_SHININESS, gl.GLShininess);
  // Switches off targets that an earlier textured bind left enabled.
  _Y3dGL_TextureTargetsOff();
  return Y3DGL_NEEDS_NORMALS;
}
