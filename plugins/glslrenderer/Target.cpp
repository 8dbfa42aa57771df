// The GLSL code-generation target: the preludes that map the shading
// language's types and macros to GLSL, the type callbacks, and the fill of
// the class's target on the first frame for the GLSL version the driver
// offers (1.20, or 1.30 where it offers more).
#include "GLSLRenderer.h"

#include "ycore/Memory.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

struct _Define {
  const char *Name, *Replacement;
};

// The types and coordinates both preludes start with.
const _Define _TypeDefines[] = {
  {"float_s(p)", "float(p)"}, {"float2", "vec2"}, {"float2_s", "vec2"}, {"float3", "vec3"},
  {"float3_s", "vec3"}, {"float4", "vec4"}, {"float4_s", "vec4"},
  {"normalize_float3(p)", "normalize(p)"}, {"Y3dFloat3x3", "mat3"}, {"Y3dFloat4x4", "mat4"},
  {"Y3dCoord2", "vec2"}, {"Y3dCoord3", "vec3"}, {"Y3dCoord4", "vec4"},
};

const _Define _VertexRest[] = {
  {"Y3dMatrix_Mul(pM, pV)", "pM * pV"}, {"Pconst", "const"}, {"Lconst", ""},
  {"Y_Min(p0, p1)", "min(p0, p1)"}, {"Y_Max(p0, p1)", "max(p0, p1)"},
  {"Y_Dot3_vv(p0, p1)", "dot(p0, p1)"}, {"Y3dPI", "3.14159265358979"},
};

// The fragment prelude's first group goes on after the types...
const _Define _FragmentFirst[] = {
  {"Y3dSamplerCube", "samplerCube"}, {"Y3dTextureCube", "textureCube"}, {"Y3dHalf", "float"},
  {"Y3dHalf2", "vec2"}, {"Y3dHalf3", "vec3"}, {"Y3dHalf4", "vec4"}, {"Gstatic", ""},
  {"Gstatic_inline", ""}, {"Pstatic", ""}, {"Lstatic", ""},
};

// ...then come the operations, padded wider...
const _Define _FragmentSecond[] = {
  {"Pconst", "const"}, {"Lconst", ""}, {"Y3d_Abs(p)", "abs(p)"},
  {"Y3dMatrix_Mul(pM, pV)", "(pM * pV)"}, {"Y_Add3i_vv(pD, p0, p1)", "pD = p0 + p1"},
  {"Y_Mul3i_vs(pD, p0, p1)", "pD = p0 * p1"}, {"Y3d_Length3_v(p)", "length(p)"},
  {"Y3d_Normalize3_v(p)", "p = normalize(p)"}, {"Y_Dot3_vv(p0, p1)", "dot(p0, p1)"},
  {"Y_Smoothstep_f(p0, p1, pT)", "smoothstep(p0, p1, pT)"}, {"Y_Min(p0, p1)", "min(p0, p1)"},
  {"Y_Max(p0, p1)", "max(p0, p1)"}, {"LightingFloat3_t", "vec3"}, {"LightingColor_t", "vec4"},
  {"TextureColor_t", "vec4"}, {"OutColor_t", "vec4"}, {"OutColor_t_cast", "vec4"},
  {"TextureBlendingFactor_t", "float"},
};

// ...and after an empty line the rest, each name with its own spacing.
const char _FragmentThird[] =
    "#define Y3dPI  3.14159265358979\n"
    "#define Y_Neg3_v(pA)       -(pA)\n"
    "#define Y_Sub3_vv(pA, pB)  (pA - pB)\n"
    "#define Y_Swap_f(pA, pB) do { Lconst float  lTmp = pA;pA = pB;pB = lTmp; } while(false)\n"
    "#define Y3dTexture2D(pTexture, pCoordinates) texture2D(pTexture, pCoordinates)\n";

// Define lines with each name padded to the width.
template <size_t N> void _Append(std::string &text, const _Define (&defines)[N], size_t width)
{
  for (size_t i = 0; i < N; i++) {
    const size_t length = strlen(defines[i].Name);
    text.append("#define ").append(defines[i].Name);
    text.append(length < width ? width - length : 1, ' ');
    text.append(defines[i].Replacement).append("\n");
  }
}

std::string _VertexText()
{
  std::string text;
  _Append(text, _TypeDefines, 23);
  _Append(text, _VertexRest, 23);
  return text;
}

std::string _FragmentText()
{
  std::string text;
  _Append(text, _TypeDefines, 25);
  // Its float2 line stands twice.
  const size_t second = text.find('\n') + 1, third = text.find('\n', second) + 1;
  text.insert(third, text, second, third - second);
  _Append(text, _FragmentFirst, 25);
  _Append(text, _FragmentSecond, 28);
  return text + "\n" + _FragmentThird;
}

} // namespace

const char *GLSL_VertexPrelude(void)
{
  static const std::string text = _VertexText();
  return text.c_str();
}

const char *GLSL_FragmentPrelude(void)
{
  static const std::string text = _FragmentText();
  return text.c_str();
}

namespace {

// The GLSL version of the process, found on the first frame.
int32_t _Version = 120;

// Request kinds of the type callbacks.
enum { kTypeName = 6, kSampling = 7, kKind8 = 8, kDefaultValue = 9 };

// What each type callback answers, by request kind; null: no answer. The
// shadow sampler's "texture2DProj" and the matrices' "vec3x3" and
// "float3x4" are what the outside generator expects.
struct _TypeAnswers {
  const char *TypeName, *Sampling, *DefaultValue;
  bool AnswersKind8;
};

constexpr _TypeAnswers _Types[] = {
  {"sampler2D", "texture2D", nullptr, false},
  {"sampler2D", "texture2DProj", nullptr, false},
  {"sampler3D", nullptr, nullptr, true},
  {"samplerCube", "textureCube", nullptr, false},
  {"vec3x3", nullptr, "\n1 0 0\n0 1 0\n0 0 1", false},
  {"float3x4", nullptr, "\n1 0 0\n0 1 0\n0 0 1\n0 0 0", false},
};

// The callback of _Types[T]: 0 with the text written, 0 without one for a
// kind-8 request it accepts, else -71 with the text untouched.
template <int T> int32_t _RT(void *, void *, void *, const char **text, int32_t kind)
{
  const _TypeAnswers &a = _Types[T];
  if (kind == kKind8 && a.AnswersKind8)
    return 0;
  const char *answer = kind == kTypeName       ? a.TypeName
                       : kind == kSampling     ? a.Sampling
                       : kind == kDefaultValue ? a.DefaultValue
                                               : nullptr;
  if (!answer)
    return YRES_NOTHING_TO_DO;
  if (text)
    *text = answer;
  return 0;
}

const Y3dSLTypeTriple _TypeTriples[] = {{{5, 4, 3}}, {{5, 3, 5}}, {{5, 3, 4}}, {{4, 2, 4}}};

} // namespace

int32_t GLSL_VersionFromString(const char *text, int32_t current, uint8_t *glsl130)
{
  float f = 0;
  if (!text || sscanf(text, "%f", &f) != 1)
    f = 0;
  // In float, as the driver's "1.30" times 100 must give 130. Values far
  // out of range (and NaN) keep the version before the conversion.
  const float scaled = f * 100;
  if (!(scaled >= 120 && scaled < 461))
    return current;
  const int32_t v = (int32_t)scaled;
  if (v >= 130 && glsl130)
    *glsl130 = 1;
  return v < 130 ? v : 130;
}

void GLSL_TargetSet(Y3dSLTarget *t, int32_t version, uint8_t glsl130,
                    int32_t maxTextureImageUnits)
{
  const bool v130 = version >= 130;
  char number[16];
  snprintf(number, sizeof number, "%d", version);
  free(t->LanguageName);
  free(t->LanguageVersion);
  t->LanguageName = YStrDup("GLSL");
  t->LanguageVersion = YStrDup(number);
  t->EntryReturnType = "void";
  t->FragmentPrelude = GLSL_FragmentPrelude();
  t->EntryName = "main";
  t->NamedAttributes = 1;
  t->VertexPrelude = GLSL_VertexPrelude();
  t->Text1 = nullptr;
  t->VertexInputQualifier = v130 ? "in" : "attribute";
  t->VertexAttributePrefix = "VtA_";
  t->VaryingQualifier = "varying";
  t->VertexUniformQualifier = "uniform";
  t->BuiltinVertex = "gl_Vertex";
  t->BuiltinPosition = "gl_Position";
  t->BuiltinColor = v130 ? nullptr : "gl_Color";
  t->BuiltinNormal = v130 ? nullptr : "gl_Normal";
  t->Text2 = nullptr;
  t->BuiltinModelViewProjection = "gl_ModelViewProjectionMatrix";
  t->BuiltinTexCoord = v130 ? nullptr : "gl_MultiTexCoord";
  t->FragmentOutput = "gl_FragColor";
  t->VaryingPrefix = "VF_";
  t->VertexUniformPrefix = "VtU_";
  t->FragmentUniformQualifier = "uniform";
  t->FragmentUniformPrefix = "FgU_";
  t->Flag1 = 1;
  memcpy(t->ComponentLetters, "xyzwrgba", 8);
  t->UniformDeclFormat = "uniform %s  %s";
  t->SamplerDeclFormat = "uniform sampler2D  %s";
  t->ShadowSamplerDeclFormat = v130 ? "uniform sampler2DShadow  %s" : "uniform sampler2D  %s";
  t->DriverGLSL130 = glsl130;
  t->Flag2 = t->Flag3 = 1;
  t->MaxTextureUnits = maxTextureImageUnits < 16 ? maxTextureImageUnits : 16;
  t->TypeSampler2D = _RT<0>;
  t->TypeSampler2DShadow = _RT<1>;
  t->TypeSampler3D = _RT<2>;
  t->TypeSamplerCUBE = _RT<3>;
  t->TypeFloat3x3 = _RT<4>;
  t->TypeFloat3x4 = _RT<5>;
  t->Flag4 = 1;
  t->TypeTriples = _TypeTriples;
  t->TypeTriples_Count = 4;
  t->Initialised = 1;
}

void GLSL_TargetFill(Y3dSLTarget *t)
{
  if (!t || t->Initialised)
    return;
  uint8_t glsl130 = 0;
  if (YpGL_ExtensionSupported("GL_ARB_shading_language_100"))
    _Version = GLSL_VersionFromString((const char *)glGetString(GL_SHADING_LANGUAGE_VERSION),
                                      _Version, &glsl130);
  GLSL_TargetSet(t, _Version, glsl130, YpGL_MAX_TEXTURE_IMAGE_UNITS);
}
