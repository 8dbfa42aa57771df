// The code-generation target of the "GLSL" renderer: the version a driver's
// text gives, the fields filled for GLSL 1.20 and 1.30, the type callbacks,
// the preludes line by line, and the preludes compiled by Mesa (a
// compatibility context) and by the reference compiler at 120 and 130.
#include "gl/GLFixture.h"
#include "plugins/glslrenderer/GLSLRenderer.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace glsl_target_test {

using ygltest::GuiGLTest;

TEST(GLSLTarget, TheDriverVersionTextGivesTheVersion)
{
  struct Case {
    const char *Text;
    int32_t Version;
    uint8_t GLSL130;
  } cases[] = {
    {"1.20", 120, 0},
    {"1.20 NVIDIA via Cg compiler", 120, 0},
    {"1.25", 125, 0},
    {"1.30", 130, 1},
    {"4.10", 130, 1},
    {"4.60", 130, 1},
    {"4.61", 120, 0},
    {"1.10", 120, 0},
    {"9.00", 120, 0},
    {"", 120, 0},
    {"version", 120, 0},
    {"nan", 120, 0},
    {"-4.50", 120, 0},
    {nullptr, 120, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Text ? c.Text : "(null)");
    // The flag starts at 0 for each case, so a 1 left by an earlier case cannot make a later one
    // pass.
    uint8_t glsl130 = 0;
    EXPECT_EQ(GLSL_VersionFromString(c.Text, 120, &glsl130), c.Version);
    EXPECT_EQ(glsl130, c.GLSL130);
  }
  // An out-of-range text keeps the version found before.
  EXPECT_EQ(GLSL_VersionFromString("9.00", 130, nullptr), 130);
}

// Each row gives the inputs of GLSL_TargetSet and the fields that depend on them. The unit count
// is capped at 16, so 8 stays 8 while 32 becomes 16. At 130 the input qualifier turns from
// "attribute" to "in", the colour, normal and texture coordinate built-ins become null, and the
// shadow sampler gets its own type.
TEST(GLSLTarget, TheFieldsFollowTheClampedVersion)
{
  struct Case {
    int32_t Version;
    uint8_t GLSL130;
    int32_t Units, MaxTextureUnits;
    const char *LanguageVersion, *Input, *Color, *Normal, *TexCoord, *ShadowSampler;
  } cases[] = {
    {120, 0, 8, 8, "120", "attribute", "gl_Color", "gl_Normal", "gl_MultiTexCoord",
     "uniform sampler2D  %s"},
    {125, 0, 16, 16, "125", "attribute", "gl_Color", "gl_Normal", "gl_MultiTexCoord",
     "uniform sampler2D  %s"},
    {130, 1, 32, 16, "130", "in", nullptr, nullptr, nullptr, "uniform sampler2DShadow  %s"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Version);
    Y3dSLTarget t = {};
    GLSL_TargetSet(&t, c.Version, c.GLSL130, c.Units);
    EXPECT_EQ(t.Initialised, 1);
    EXPECT_STREQ(t.LanguageName, "GLSL");
    EXPECT_STREQ(t.LanguageVersion, c.LanguageVersion);
    EXPECT_STREQ(t.VertexInputQualifier, c.Input);
    // EXPECT_STREQ takes two null pointers as equal but a null and an empty string as different,
    // so at 130 the built-in names must be null and not merely empty.
    EXPECT_STREQ(t.BuiltinColor, c.Color);
    EXPECT_STREQ(t.BuiltinNormal, c.Normal);
    EXPECT_STREQ(t.BuiltinTexCoord, c.TexCoord);
    EXPECT_STREQ(t.ShadowSamplerDeclFormat, c.ShadowSampler);
    EXPECT_EQ(t.DriverGLSL130, c.GLSL130);
    EXPECT_EQ(t.MaxTextureUnits, c.MaxTextureUnits);
    // The same whatever the version.
    EXPECT_STREQ(t.EntryReturnType, "void");
    // EXPECT_EQ on character pointers compares addresses, so the target must hold the very pointer
    // the prelude function returns, and that function must return the same one at each call.
    EXPECT_EQ(t.FragmentPrelude, GLSL_FragmentPrelude());
    EXPECT_STREQ(t.EntryName, "main");
    EXPECT_EQ(t.NamedAttributes, 1);
    EXPECT_EQ(t.VertexPrelude, GLSL_VertexPrelude());
    EXPECT_EQ(t.Text1, nullptr);
    EXPECT_EQ(t.Text2, nullptr);
    EXPECT_STREQ(t.VertexAttributePrefix, "VtA_");
    EXPECT_STREQ(t.VaryingQualifier, "varying");
    EXPECT_STREQ(t.VertexUniformQualifier, "uniform");
    EXPECT_STREQ(t.BuiltinVertex, "gl_Vertex");
    EXPECT_STREQ(t.BuiltinPosition, "gl_Position");
    EXPECT_STREQ(t.BuiltinModelViewProjection, "gl_ModelViewProjectionMatrix");
    EXPECT_STREQ(t.FragmentOutput, "gl_FragColor");
    EXPECT_STREQ(t.VaryingPrefix, "VF_");
    EXPECT_STREQ(t.VertexUniformPrefix, "VtU_");
    EXPECT_STREQ(t.FragmentUniformQualifier, "uniform");
    EXPECT_STREQ(t.FragmentUniformPrefix, "FgU_");
    // The eight letters are read by length, so no terminating zero is needed. Component i has its
    // position letter at i and its colour letter at i + 4: component 2 is 'z' or 'b'.
    EXPECT_EQ(std::string(t.ComponentLetters, 8), "xyzwrgba");
    EXPECT_STREQ(t.UniformDeclFormat, "uniform %s  %s");
    EXPECT_STREQ(t.SamplerDeclFormat, "uniform sampler2D  %s");
    EXPECT_EQ(t.Flag1 + t.Flag2 + t.Flag3 + t.Flag4, 4);
    // This is an assertion because the loop below reads entries 0 to 3 and must not run on a
    // shorter list.
    ASSERT_EQ(t.TypeTriples_Count, 4);
    const int32_t triples[4][3] = {{5, 4, 3}, {5, 3, 5}, {5, 3, 4}, {4, 2, 4}};
    for (int i = 0; i < 4; i++)
      for (int k = 0; k < 3; k++)
        EXPECT_EQ(t.TypeTriples[i].Values[k], triples[i][k]);
    // The two language strings belong to the caller and are released with free after every
    // GLSL_TargetSet. The other strings are not freed here, so a field that becomes allocated must
    // be released here too.
    free(t.LanguageName);
    free(t.LanguageVersion);
  }
}

// One callback serves several questions, chosen by the kind. In these rows kind 6 answers with a
// type name, kind 7 with a lookup function and kind 9 with the text of a matrix default, while a
// kind the callback does not answer gives -71. TypeSampler3D with kind 8 succeeds without writing
// any text, so the result and the text are checked separately.
TEST(GLSLTarget, TypeCallbacksAnswerTheirKinds)
{
  Y3dSLTarget t = {};
  GLSL_TargetSet(&t, 120, 0, 16);
  const char *none = nullptr;
  struct Case {
    Y3dSLTypeFunc Func;
    int32_t Kind;
    int32_t Result;
    const char *Text; // none: left as it was
  } cases[] = {
    {t.TypeSampler2D, 6, 0, "sampler2D"},
    {t.TypeSampler2D, 7, 0, "texture2D"},
    {t.TypeSampler2D, 9, -71, none},
    {t.TypeSampler2DShadow, 6, 0, "sampler2D"},
    {t.TypeSampler2DShadow, 7, 0, "texture2DProj"},
    {t.TypeSampler2DShadow, 8, -71, none},
    {t.TypeSampler3D, 6, 0, "sampler3D"},
    {t.TypeSampler3D, 7, -71, none},
    {t.TypeSampler3D, 8, 0, none},
    {t.TypeSampler3D, 9, -71, none},
    {t.TypeSamplerCUBE, 6, 0, "samplerCube"},
    {t.TypeSamplerCUBE, 7, 0, "textureCube"},
    {t.TypeSamplerCUBE, 0, -71, none},
    {t.TypeFloat3x3, 6, 0, "vec3x3"},
    {t.TypeFloat3x3, 7, -71, none},
    {t.TypeFloat3x3, 9, 0, "\n1 0 0\n0 1 0\n0 0 1"},
    {t.TypeFloat3x4, 6, 0, "float3x4"},
    {t.TypeFloat3x4, 9, 0, "\n1 0 0\n0 1 0\n0 0 1\n0 0 0"},
    {t.TypeFloat3x4, 8, -71, none},
  };
  // The address of this array marks an output that was not written. Comparing the pointer and not
  // the characters also catches a callback that stores null or another string with the same words.
  const char kUntouched[] = "untouched";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Kind);
    ASSERT_NE(c.Func, nullptr);
    const char *text = kUntouched;
    // The three leading arguments are null, so these kinds must be answered without reading them.
    EXPECT_EQ(c.Func(nullptr, nullptr, nullptr, &text, c.Kind), c.Result);
    if (c.Text)
      EXPECT_STREQ(text, c.Text);
    else
      EXPECT_EQ(text, kUntouched);
  }
  free(t.LanguageName);
  free(t.LanguageVersion);
}

// A newline at the very end adds no element, while a blank line in the middle gives an empty
// string: "a\n\nb\n" becomes "a", "" and "b". A missing final newline therefore goes unnoticed
// here and needs a check of its own.
std::vector<std::string> Lines(const char *text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

struct Define {
  const char *Name, *Replacement;
};

// A define line with the name padded to width (at least one space).
std::string Padded(const Define &d, size_t width)
{
  // "Y3dMatrix_Mul(pM, pV)" has 21 characters, so at width 23 it is followed by two spaces. The
  // comparison comes before the subtraction because both sizes are unsigned and a longer name
  // would wrap to a huge count. An empty replacement leaves the padding as trailing spaces, which
  // the prelude must hold as well.
  std::string name = d.Name;
  return "#define " + name + std::string(width > name.size() ? width - name.size() : 1, ' ') +
         d.Replacement;
}

// The expected text is built from tables and compared as whole vectors, so a missing, extra, moved
// or differently padded line fails. Any edit to a prelude needs the same edit in its table.
TEST(GLSLTarget, PreludesHoldTheirLinesInOrder)
{
  // Y3dMatrix_Mul has no parentheses here but has them in the fragment table. With the vertex
  // form, Y3dMatrix_Mul(m, v).xyz expands to m * v.xyz, so the two lines are not interchangeable.
  const Define vertex[] = {
    {"float_s(p)", "float(p)"}, {"float2", "vec2"}, {"float2_s", "vec2"}, {"float3", "vec3"},
    {"float3_s", "vec3"}, {"float4", "vec4"}, {"float4_s", "vec4"},
    {"normalize_float3(p)", "normalize(p)"}, {"Y3dFloat3x3", "mat3"}, {"Y3dFloat4x4", "mat4"},
    {"Y3dCoord2", "vec2"}, {"Y3dCoord3", "vec3"}, {"Y3dCoord4", "vec4"},
    {"Y3dMatrix_Mul(pM, pV)", "pM * pV"}, {"Pconst", "const"}, {"Lconst", ""},
    {"Y_Min(p0, p1)", "min(p0, p1)"}, {"Y_Max(p0, p1)", "max(p0, p1)"},
    {"Y_Dot3_vv(p0, p1)", "dot(p0, p1)"}, {"Y3dPI", "3.14159265358979"}};
  // float2 is listed twice because the prelude defines it twice. The preprocessor accepts a
  // repeated define as long as the replacement is identical, so both lines must change together.
  const Define first[] = {
    {"float_s(p)", "float(p)"}, {"float2", "vec2"}, {"float2", "vec2"}, {"float2_s", "vec2"},
    {"float3", "vec3"}, {"float3_s", "vec3"}, {"float4", "vec4"}, {"float4_s", "vec4"},
    {"normalize_float3(p)", "normalize(p)"}, {"Y3dFloat3x3", "mat3"}, {"Y3dFloat4x4", "mat4"},
    {"Y3dCoord2", "vec2"}, {"Y3dCoord3", "vec3"}, {"Y3dCoord4", "vec4"},
    {"Y3dSamplerCube", "samplerCube"}, {"Y3dTextureCube", "textureCube"}, {"Y3dHalf", "float"},
    {"Y3dHalf2", "vec2"}, {"Y3dHalf3", "vec3"}, {"Y3dHalf4", "vec4"}, {"Gstatic", ""},
    {"Gstatic_inline", ""}, {"Pstatic", ""}, {"Lstatic", ""}};
  const Define second[] = {
    {"Pconst", "const"}, {"Lconst", ""}, {"Y3d_Abs(p)", "abs(p)"},
    {"Y3dMatrix_Mul(pM, pV)", "(pM * pV)"}, {"Y_Add3i_vv(pD, p0, p1)", "pD = p0 + p1"},
    {"Y_Mul3i_vs(pD, p0, p1)", "pD = p0 * p1"}, {"Y3d_Length3_v(p)", "length(p)"},
    {"Y3d_Normalize3_v(p)", "p = normalize(p)"}, {"Y_Dot3_vv(p0, p1)", "dot(p0, p1)"},
    {"Y_Smoothstep_f(p0, p1, pT)", "smoothstep(p0, p1, pT)"}, {"Y_Min(p0, p1)", "min(p0, p1)"},
    {"Y_Max(p0, p1)", "max(p0, p1)"}, {"LightingFloat3_t", "vec3"}, {"LightingColor_t", "vec4"},
    {"TextureColor_t", "vec4"}, {"OutColor_t", "vec4"}, {"OutColor_t_cast", "vec4"},
    {"TextureBlendingFactor_t", "float"}};
  // Y_Swap_f relies on Lconst, which the second group defines as empty, and its do-while wrapper
  // makes the expansion one statement that takes the caller's semicolon.
  const Define third[] = {
    {"Y3dPI", "3.14159265358979"}, {"Y_Neg3_v(pA)", "-(pA)"}, {"Y_Sub3_vv(pA, pB)", "(pA - pB)"},
    {"Y_Swap_f(pA, pB)", "do { Lconst float  lTmp = pA;pA = pB;pB = lTmp; } while(false)"},
    {"Y3dTexture2D(pTexture, pCoordinates)", "texture2D(pTexture, pCoordinates)"}};

  std::vector<std::string> expected;
  for (const Define &d : vertex)
    expected.push_back(Padded(d, 23));
  EXPECT_EQ(Lines(GLSL_VertexPrelude()), expected);
  // The vector is reused for the fragment prelude and must be emptied first, or the vertex lines
  // would stay in front.
  expected.clear();
  for (const Define &d : first)
    expected.push_back(Padded(d, 25));
  for (const Define &d : second)
    expected.push_back(Padded(d, 28));
  expected.push_back("");
  std::vector<std::string> lines = Lines(GLSL_FragmentPrelude());
  // The size is asserted first because the iterator range and the indexing below would run past
  // the end of a shorter prelude.
  ASSERT_EQ(lines.size(), expected.size() + std::size(third));
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  // The third group: one to seven spaces after each name.
  for (size_t i = 0; i < std::size(third); i++) {
    // The offset already counts the blank line pushed above, so index 0 of the third group is the
    // line just after it.
    const std::string &line = lines[expected.size() + i];
    const std::string head = std::string("#define ") + third[i].Name;
    SCOPED_TRACE(line);
    // The head must match before the spaces are counted, since the count starts at its length.
    ASSERT_EQ(line.compare(0, head.size(), head), 0);
    const size_t spaces = line.find_first_not_of(' ', head.size()) - head.size();
    EXPECT_GE(spaces, 1u);
    EXPECT_LE(spaces, 7u);
    EXPECT_EQ(line.substr(head.size() + spaces), third[i].Replacement);
  }
  // The loop accepts any gap from one to seven spaces, so two lines are also pinned exactly: two
  // spaces after Y3dPI, and a single one after Y_Swap_f, which is entry 3 of the group. Position 8
  // is the length of "#define ".
  EXPECT_EQ(lines[expected.size()], "#define Y3dPI  3.14159265358979");
  EXPECT_EQ(lines[expected.size() + 3].find("Y_Swap_f(pA, pB) do"), 8u);
  // The final newline keeps shader text appended after the prelude from joining its last define.
  for (const char *prelude : {GLSL_VertexPrelude(), GLSL_FragmentPrelude()})
    EXPECT_EQ(prelude[strlen(prelude) - 1], '\n');
}

// Shader bodies that use each prelude's macros.
std::string VertexText(int version)
{
  // The version directive has to come before the defines, so it is put in front of the prelude. A
  // replacement is only checked by the compiler once it is expanded, which is why the body uses
  // every macro of the vertex table. Pconst needs a constant initialiser, so k is built from
  // constants; Lconst is empty, so n may come from gl_Normal.
  return "#version " + std::to_string(version) + "\n" + GLSL_VertexPrelude() +
         "uniform Y3dFloat4x4 VtU_M;\n"
         "void main()\n{\n"
         "  Pconst float k = Y_Min(float_s(1), Y3dPI);\n"
         "  Lconst float3 n = normalize_float3(gl_Normal);\n"
         "  Y3dCoord4 p = Y3dMatrix_Mul(VtU_M, gl_Vertex);\n"
         "  float2 a = float2_s(Y_Max(k, 0.0), Y_Dot3_vv(n, n));\n"
         "  Y3dFloat3x3 r = Y3dFloat3x3(1.0);\n"
         "  float3 b = float3_s(r * float3(a, 1.0));\n"
         "  Y3dCoord2 c = a; Y3dCoord3 d = b; float4 e = float4_s(d, c.x);\n"
         "  gl_Position = gl_ModelViewProjectionMatrix * p + e * 0.0;\n}\n";
}

std::string FragmentText(int version)
{
  // This body is compiled but never drawn, so its values do not matter: l becomes zero before it
  // is normalised. Gstatic, Pstatic and Lstatic stand before a function, a parameter and a local,
  // where they must expand to nothing. Y_Add3i_vv and Y_Mul3i_vs expand to assignments and are
  // used as whole statements.
  return "#version " + std::to_string(version) + "\n" + GLSL_FragmentPrelude() +
         "uniform sampler2D FgU_Texture;\n"
         "uniform Y3dSamplerCube FgU_Cube;\n"
         "Gstatic float g(Pstatic float x) { return x; }\n"
         "void main()\n{\n"
         "  Lstatic LightingFloat3_t l = float3_s(float_s(1));\n"
         "  Y_Add3i_vv(l, l, Y_Neg3_v(l));\n"
         "  Y_Mul3i_vs(l, l, 0.5);\n"
         "  Y3d_Normalize3_v(l);\n"
         "  float a = Y3d_Length3_v(Y_Sub3_vv(l, l)) + Y_Dot3_vv(l, l);\n"
         "  float b = 1.0;\n"
         "  Y_Swap_f(a, b);\n"
         "  TextureBlendingFactor_t f = Y_Smoothstep_f(0.0, 1.0, Y_Min(a, Y_Max(b, Y3dPI)));\n"
         "  Y3dHalf h = Y3d_Abs(f); Y3dHalf2 h2 = Y3dHalf2(h); Y3dHalf3 h3 = Y3dHalf3(h);\n"
         "  Y3dHalf4 h4 = Y3dHalf4(h3, g(h2.x));\n"
         "  Y3dFloat4x4 m = Y3dFloat4x4(1.0);\n"
         "  TextureColor_t t = Y3dTexture2D(FgU_Texture, float2(0.5)) + "
         "Y3dTextureCube(FgU_Cube, normalize_float3(float3(1.0)));\n"
         "  LightingColor_t c = Y3dMatrix_Mul(m, t) + h4;\n"
         "  OutColor_t o = OutColor_t_cast(c);\n"
         "  gl_FragColor = o;\n}\n";
}

class GuiGLSLTarget : public GuiGLTest {
protected:
  // The info log of a failed compile, empty when it compiled.
  static std::string Compile(GLenum type, const std::string &text)
  {
    const GLuint shader = glCreateShader(type);
    // Zero means that GL made no shader, and the text returned for it keeps this from looking like
    // a successful compile.
    if (!shader)
      return "no shader object";
    const char *source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    std::string log;
    if (!ok) {
      char buffer[4096] = "";
      glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
      // A driver may fail without writing a log. The fixed word keeps the rule that an empty
      // result means the shader compiled.
      log = buffer[0] ? buffer : "failed";
    }
    glDeleteShader(shader);
    return log;
  }
};

TEST_F(GuiGLSLTarget, PreludesCompileAt120And130)
{
  for (int version : {120, 130}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(Compile(GL_VERTEX_SHADER, VertexText(version)), "");
    EXPECT_EQ(Compile(GL_FRAGMENT_SHADER, FragmentText(version)), "");
  }
  // A missing tool stops the test here with one clear message, instead of appearing as four failed
  // compiles.
  ASSERT_EQ(system("glslangValidator -v > /dev/null 2>&1"), 0) << "glslangValidator is missing";
  for (int version : {120, 130})
    for (const char *stage : {"vert", "frag"}) {
      SCOPED_TRACE(std::to_string(version) + stage);
      char path[] = "/tmp/glslprelude_XXXXXX.vert";
      // The validator picks the shader stage from the file extension. Both stage names have four
      // letters, so the copy replaces "vert" exactly and leaves the terminating zero in place.
      memcpy(path + strlen(path) - 4, stage, 4);
      // The suffix length 5 counts the dot and the four letters. The call fills in the X
      // characters and creates the file, and its descriptor is closed because the text is written
      // through the path.
      const int fd = mkstemps(path, 5);
      ASSERT_GE(fd, 0);
      close(fd);
      // The stream is a temporary that is destroyed at the end of this statement, so the text is
      // flushed and the file closed before the validator opens it.
      std::ofstream(path) << (stage[0] == 'v' ? VertexText(version) : FragmentText(version));
      const std::string command = std::string("glslangValidator ") + path + " > /dev/null 2>&1";
      // A failure here does not end the test, so the file is still removed and the other stages
      // still run.
      EXPECT_EQ(system(command.c_str()), 0);
      unlink(path);
    }
}

// The first frame's fill asks this context: Mesa offers more than 1.30.
TEST_F(GuiGLSLTarget, TheFillReadsTheDriversVersionOnce)
{
  Y3dSLTarget t = {};
  GLSL_TargetFill(&t);
  ASSERT_EQ(t.Initialised, 1);
  uint8_t glsl130 = 0;
  // The expected version is worked out from the same GL string through the parser tested above, so
  // the test holds for whatever version the driver reports.
  const int32_t v = GLSL_VersionFromString(
      (const char *)glGetString(GL_SHADING_LANGUAGE_VERSION), 120, &glsl130);
  EXPECT_STREQ(t.LanguageVersion, std::to_string(v).c_str());
  EXPECT_EQ(t.DriverGLSL130, glsl130);
  EXPECT_EQ(t.MaxTextureUnits, std::min(YpGL_MAX_TEXTURE_IMAGE_UNITS, 16));
  // A filled target is left alone.
  free(t.LanguageVersion);
  // The null is a marker: a second fill that did its work again would store a new string here. It
  // also replaces the pointer just freed, so only LanguageName is left to release.
  t.LanguageVersion = nullptr;
  GLSL_TargetFill(&t);
  EXPECT_EQ(t.LanguageVersion, nullptr);
  free(t.LanguageName);
}

} // namespace glsl_target_test
