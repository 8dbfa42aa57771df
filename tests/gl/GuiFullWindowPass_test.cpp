// The full-window passes in Mesa's GL: the generated fragment texts against
// their golden files (and that they compile), the program cache by option
// set, a program that fails to link, and the pictures of super-sampling,
// lens correction, tone mapping, the added second texture and the flip read
// back and compared with the same formulas summed on the CPU.
#include "gl/GLFixture.h"

#include "gl/GLSLInternal.h"
#include "xy/Widget.h"
#include "yapp/Window.h"
#include "ygl/Display.h"
#include "yimage/ToneMap.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace full_window_pass_test {

using ygltest::GuiGLTest;

// Read returns this same layout, so a picture read back is compared with one built on the CPU
// index by index, with no row reversal.
typedef std::vector<float> Pixels; // RGBA floats, bottom row first

// A source picture of w x h RGBA floats with values above 1 here and there.
Pixels Pattern(int w, int h)
{
  Pixels p((size_t)w * h * 4);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Row y starts at float y * w * 4. The cast to size_t comes first, so the product is not
      // formed in int.
      float *c = &p[((size_t)y * w + x) * 4];
      c[0] = (float)x / (float)w;
      c[1] = (float)y / (float)h;
      // The values run from 0 to 2 in steps of 0.2, and neighbours differ widely: on row 0, x = 1
      // gives 7 / 5 = 1.4 and x = 2 gives (14 % 11) / 5 = 0.6. Clamping before or after averaging
      // therefore gives different results.
      c[2] = ((x * 7 + y * 3) % 11) / 5.0f; // up to 2: clamping shows
      // Alpha alternates between 0.25 and 0.75 like a chessboard, so a pass that shifts by one
      // texel or loses alpha shows up.
      c[3] = 0.25f + 0.5f * (float)((x + y) % 2);
    }
  return p;
}

// GL_LINEAR sampling of a rectangle texture at (u, v), clamped to the edge.
void Sample(const Pixels &p, int w, int h, float u, float v, float out[4])
{
  // Texel centres lie at half-integers, so half a texel is taken off first: u = 0.5 gives fx = 0,
  // which is texel 0 alone.
  const float fx = u - 0.5f, fy = v - 0.5f;
  // floorf and not a bare cast, which rounds towards zero: u = 0.2 gives fx = -0.3, x0 = -1 and
  // weight a = 0.7. A cast would give x0 = 0 and a negative weight.
  const int x0 = (int)floorf(fx), y0 = (int)floorf(fy);
  const float a = fx - (float)x0, b = fy - (float)y0;
  // Indices outside the picture are moved to the nearest edge texel here, so the sum below may ask
  // for x0 = -1 or x0 + 1 = w.
  auto at = [&](int x, int y, int c) {
    x = x < 0 ? 0 : x >= w ? w - 1 : x;
    y = y < 0 ? 0 : y >= h ? h - 1 : y;
    return p[((size_t)y * w + x) * 4 + c];
  };
  // The four weights add up to 1, so a flat area keeps its value.
  for (int c = 0; c < 4; c++)
    out[c] = (1 - a) * (1 - b) * at(x0, y0, c) + a * (1 - b) * at(x0 + 1, y0, c) +
             (1 - a) * b * at(x0, y0 + 1, c) + a * b * at(x0 + 1, y0 + 1, c);
}

// Fixture that owns the GL buffers of a test and the view they are drawn with. Frame makes the
// buffers, Pass draws from one into another, Read fetches the result, and TearDown frees the
// shader programs and then the buffers.
class GuiFullWindowPass : public GuiGLTest {
protected:
  // Each buffer that Frame makes stays here until TearDown deletes it, so tests hold plain
  // pointers and must not delete them.
  std::vector<YpOpenGLFrameBuffer *> made;
  // Zeroed, so stereo, lens correction and display turning are off unless a test sets them.
  Y3dWindow view = {};

  void SetUp() override
  {
    GuiGLTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure())
      return;
    view.Width = kWidth, view.Height = kHeight;
    view.Magnification = 1;
  }
  void TearDown() override
  {
    // The programs and the buffers are GL objects, so both are released before the base class
    // takes down its own set-up.
    Y3dGL_GLSLFree();
    for (YpOpenGLFrameBuffer *fb : made)
      _Y_Delete(&fb->FrameBuffer.Header);
    // glGetError hands out one recorded error per call. The loop empties them so that an error
    // provoked here is not blamed on a later test.
    while (glGetError() != GL_NO_ERROR) {
    }
    GuiGLTest::TearDown();
  }
  YpGPUFrameBuffer *Frame(int w, int h, const Pixels *pixels = nullptr)
  {
    YpOpenGLFrameBuffer *fb = YpGPUFrameBuffer_New("Pass");
    // Recorded before the resize, so the buffer is deleted even when the resize fails.
    made.push_back(fb);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_EQ(YpGPUFrameBuffer_Resize(&fb->FrameBuffer, w, h, YpPIXEL_RGBA, 11, nullptr, 0), 0);
    if (pixels) {
      // The texture target is asked for and not written out, since the textures may be rectangle
      // or 2D ones. The upload fills storage that the resize has already made, so pixels must hold
      // w * h * 4 floats.
      glBindTexture(YpGPUFrameBuffer_TextureTarget(), fb->GLTextureID);
      glTexSubImage2D(YpGPUFrameBuffer_TextureTarget(), 0, 0, 0, w, h, GL_RGBA, GL_FLOAT,
                      pixels->data());
    }
    return &fb->FrameBuffer;
  }
  static Pixels Read(YpGPUFrameBuffer *fb)
  {
    Pixels p((size_t)fb->Width * fb->Height * 4);
    // The cast undoes the &fb->FrameBuffer that Frame returns. It relies on that member standing
    // at the start of YpOpenGLFrameBuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)fb)->GLFrameBufferID);
    // Read as floats, so values above 1 in an unclamped result can be compared as they are.
    glReadPixels(0, 0, (GLsizei)fb->Width, (GLsizei)fb->Height, GL_RGBA, GL_FLOAT, p.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return p;
  }
  // The pass from source into destination as the window drawing runs it.
  int Pass(YpGPUFrameBuffer *source, YpGPUFrameBuffer *second, YpGPUFrameBuffer *destination,
           FullWindowPassParams params, const YpExposure *tone = nullptr, uint8_t clamp = 1,
           uint32_t flags = 0)
  {
    // params is a copy, so the caller's options stay as they were whatever the draw does with
    // them. The second texture and the tone settings travel as arguments of their own: tests pass
    // Options(1, 1, 1) with a bloom buffer and still expect it to be added. The result is 0 on
    // success and negative on refusal.
    return _FBOsDraw(source, 1, second, &view, destination, tone, view.StereoEye2DOffset,
                     clamp, &params, flags, view.StereoMode, view.Tiles[0].ReorientImage,
                     view.Tiles[1].ReorientImage);
  }
};

// -- Generated texts ---------------------------------------------------------

struct TextCase {
  // Names the golden file without folder and ending, and also serves as the shader's name when the
  // text is compiled.
  const char *Golden;
  FullWindowPassParams Params;
  // 1 asks the generator for the rectangle-texture form, 0 for the 2D form.
  uint8_t Rectangle;
};

FullWindowPassParams Options(int32_t subPixels, int32_t inputs, uint8_t clamp)
{
  // Zeroed first, so a case holds only the options it names and the others stay off.
  FullWindowPassParams p = {};
  p.SubPixels = subPixels, p.InputTextures = inputs, p.Clamp = clamp;
  return p;
}

std::vector<TextCase> TextCases()
{
  std::vector<TextCase> cases;
  cases.push_back({"ssaa3_clamp", Options(3, 1, 1), 1});
  // Same options as the case before; only the kind of texture differs.
  cases.push_back({"ssaa3_clamp_2d", Options(3, 1, 1), 0});
  FullWindowPassParams tone = Options(1, 2, 1);
  tone.Gain = tone.Exposure = tone.Gamma = 1;
  cases.push_back({"bloom_gain_exposure_gamma", tone, 1});
  FullWindowPassParams lens = Options(1, 1, 1);
  lens.Lens = 0.2f;
  cases.push_back({"lens", lens, 1});
  FullWindowPassParams stereo = Options(2, 1, 1);
  // A non-zero LensR beside Lens asks for the form that maps each colour channel on its own.
  stereo.Lens = 0.2f, stereo.LensR = 0.01f, stereo.StereoMode = 3;
  cases.push_back({"ssaa_lens_channels_stereo", stereo, 1});
  FullWindowPassParams turned = Options(2, 1, 0);
  // Different turns for the two displays, so a text that mixed them up would not match.
  turned.StereoMode = 3, turned.T0Reorient = 1, turned.T1Reorient = 2;
  cases.push_back({"ssaa_turned_displays", turned, 1});
  return cases;
}

std::string Golden(const char *name)
{
  return std::string(YLV_TEST_DATA_DIR) + "/glsl/" + name + ".frag";
}

std::string Text(const FullWindowPassParams &params, uint8_t rectangle)
{
  std::vector<char> buffer(16 * 1024);
  // A negative result means the generator refused. It becomes an empty string, which no valid text
  // is, so callers test for that.
  const int64_t n = _FullWindowPassSource(&params, rectangle, buffer.data(), buffer.size());
  return n < 0 ? std::string() : std::string(buffer.data(), (size_t)n);
}

// YLV_UPDATE_GOLDEN=1 writes the golden files afresh from the generator.
TEST_F(GuiFullWindowPass, GeneratedTextsMatchTheirGoldenFilesAndCompile)
{
  // The vertex shaders used below exist only after this call.
  ASSERT_TRUE(_GLSLInit());
  for (const TextCase &c : TextCases()) {
    const std::string text = Text(c.Params, c.Rectangle);
    // Fatal, and placed before the update step, so a refused text can never overwrite a golden
    // file with nothing.
    ASSERT_FALSE(text.empty()) << c.Golden;
    // The temporary stream is closed at the end of the statement, so the read that follows sees
    // the whole file. In update mode the comparison therefore checks the file just written. Binary
    // mode keeps line ends as they are.
    if (getenv("YLV_UPDATE_GOLDEN"))
      std::ofstream(Golden(c.Golden), std::ios::binary) << text;
    std::ifstream in(Golden(c.Golden), std::ios::binary);
    ASSERT_TRUE(in.good()) << Golden(c.Golden);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << c.Golden;
    if (!c.Rectangle)
      continue; // Mesa has rectangle textures; the 2D text is compiled below
    uint32_t program = 0;
    // The vertex shader must write as many texture coordinates as the fragment text reads, or the
    // program does not link.
    const uint32_t vertex = c.Params.InputTextures == 2 ? _FullWindow2_vtx : _FullWindow1_vtx;
    EXPECT_EQ(_CreateProgram(vertex, c.Golden, text.c_str(), &program), 0) << c.Golden;
    EXPECT_NE(program, 0u);
    // Made directly and not through the program cache, so TearDown does not know of it and it is
    // deleted here.
    glDeleteProgram(program);
  }
  // The 2D form compiles too.
  uint32_t program = 0;
  EXPECT_EQ(_CreateProgram(_FullWindow1_vtx, "2D", Text(Options(3, 1, 1), 0).c_str(), &program),
            0);
  glDeleteProgram(program);
}

TEST_F(GuiFullWindowPass, TagsConstantsAndIndentation)
{
  const std::string ssaa = Text(Options(3, 1, 1), 1);
  // The tag says AA and leaves out the factor 3, in keeping with the cache test, where factors 3
  // and 2 share one program.
  EXPECT_NE(ssaa.find("// Full-screen pass [IN:1_AA_CLAMP]\n"), std::string::npos);
  EXPECT_NE(ssaa.find("\n\tfor(int  LY = 0;LY < iAA;LY++)\n\t{\n\t\tfor(int  LX = 0;LX < iAA;LX++)"
                      "\n\t\t{\n\t\t\tvec2   LSrcST = LBaseST + vec2(LX, LY);\n"),
            std::string::npos);
  // The clamp sits inside the inner loop, on each sub-pixel before it is added, which is the order
  // the picture tests sum in.
  EXPECT_NE(ssaa.find("\t\t\tLColor0 += min(LSubPixelColor, vec4(1.0));  // Clamp\n\t\t}\n\t}\n"),
            std::string::npos);
  FullWindowPassParams lens = Options(1, 1, 1);
  lens.Lens = 0.5f;
  // The factors 0.22 and 0.24 are the ones LensSource uses on the CPU; changing them in the
  // generator means changing them there too.
  EXPECT_NE(Text(lens, 1).find("const vec4             fLens_Polynomial = "
                               "vec4(1.00, 0.22, 0.24, 0.00);\n"),
            std::string::npos);

  struct Case {
    FullWindowPassParams Params;
    const char *Tag;
  };
  FullWindowPassParams all = Options(2, 2, 1);
  all.Texture1Gain = all.Gain = all.Exposure = all.Gamma = 1;
  // The turns appear in the tag as four hexadecimal digits: 0x12 becomes 0012.
  all.T0Reorient = 0x1, all.T1Reorient = 0x12, all.Lens = 1, all.LensB = 1, all.StereoMode = 3;
  FullWindowPassParams channelsWithoutLens = Options(1, 1, 0);
  // A channel strength with Lens at 0 leaves no trace in the tag, so it does not ask for a lens
  // form.
  channelsWithoutLens.LensR = 0.3f;
  const Case cases[] = {
      {Options(1, 1, 0), "IN:1"},
      {Options(3, 1, 1), "IN:1_AA_CLAMP"},
      {all, "IN:2_AA_GN1_GN_AE_GN_CLAMP_ReoD0:0001_ReoD1:0012_LENSCA_3D:3"},
      {channelsWithoutLens, "IN:1"},
  };
  for (const Case &c : cases) {
    char tag[128];
    _FullWindowPassTag(&c.Params, tag, sizeof tag);
    EXPECT_STREQ(tag, c.Tag);
  }
}

TEST_F(GuiFullWindowPass, VertexTextsHaveTheirLengths)
{
  // The exact length pins the text: an added or lost character in the vertex shader fails here.
  EXPECT_EQ(strlen(_GLSL_FullWindow1_vtx_src), 229u);
  EXPECT_EQ(strlen(_GLSL_FullWindow2_vtx_src), 271u);
  EXPECT_NE(strstr(_GLSL_FullWindow2_vtx_src, "  V2F_TexCoord[1] = gl_MultiTexCoord1.st;\n}\n"),
            nullptr);
  ASSERT_TRUE(_GLSLInit());
  EXPECT_EQ(_GLSL_Initialized, 1);
  EXPECT_NE(_FullWindow1_vtx, 0u);
  EXPECT_NE(_FullWindow2_vtx, 0u);
  EXPECT_NE(_GLSL_FullWindow1_vtx, 0u);
  // A text that does not fit its buffer is refused, not cut.
  char small[64];
  const FullWindowPassParams p = Options(3, 1, 1);
  // This -1 is the refusal that Text turns into an empty string.
  EXPECT_EQ(_FullWindowPassSource(&p, 1, small, sizeof small), -1);
}

// -- The cache ---------------------------------------------------------------

TEST_F(GuiFullWindowPass, FactorsShareAProgramAndClampingAddsOne)
{
  const Pixels source = Pattern(3 * kWidth, 3 * kHeight);
  YpGPUFrameBuffer *s = Frame(3 * kWidth, 3 * kHeight, &source);
  view.LensCorrection[0] = 0;
  ASSERT_EQ(YpGPUFrameBuffer_ToWindow(s, &view, nullptr, nullptr, nullptr, 3, 0), 0);
  EXPECT_EQ(_FullWindowPassPrograms_Count, 1);
  // Kept to check at the end that later additions leave the first entry in its place with its
  // program.
  const uint32_t program = _FullWindowPassPrograms[0].Program;
  EXPECT_NE(program, 0u);
  // Only the factor changes, from 3 to 2, and the count has to stay at 1. The picture is not
  // looked at.
  EXPECT_EQ(YpGPUFrameBuffer_ToWindow(s, &view, nullptr, nullptr, nullptr, 2, 0), 0);
  EXPECT_EQ(_FullWindowPassPrograms_Count, 1);
  YpGPUFrameBuffer *d = Frame(kWidth, kHeight);
  // Clamping is switched off both in the options and in the argument, which makes a second option
  // set.
  EXPECT_EQ(Pass(s, nullptr, d, Options(3, 1, 0), nullptr, 0), 0);
  EXPECT_EQ(_FullWindowPassPrograms_Count, 2);
  // Lens strengths are uniforms; lens presence and the channel form split.
  view.LensCorrection[0] = 0.1f;
  EXPECT_EQ(YpGPUFrameBuffer_ToWindow(s, &view, nullptr, nullptr, nullptr, 3, 0), 0);
  view.LensCorrection[0] = 0.3f;
  EXPECT_EQ(YpGPUFrameBuffer_ToWindow(s, &view, nullptr, nullptr, nullptr, 2, 0), 0);
  EXPECT_EQ(_FullWindowPassPrograms_Count, 3);
  // Index 2 is the blue channel's strength. It moves the pass from the single mapping to the
  // per-channel form, the fourth program.
  view.LensCorrection[2] = 0.05f;
  EXPECT_EQ(YpGPUFrameBuffer_ToWindow(s, &view, nullptr, nullptr, nullptr, 2, 0), 0);
  EXPECT_EQ(_FullWindowPassPrograms_Count, 4);
  EXPECT_EQ(_FullWindowPassPrograms[0].Program, program);
  for (int64_t i = 0; i < _FullWindowPassPrograms_Count; i++) {
    EXPECT_GE(_FullWindowPassPrograms[i].Uniforms[FWP_Texture0], 0);
    // GL reports -1 as the location of a uniform that a program does not have; none of these
    // programs reads a second texture.
    EXPECT_EQ(_FullWindowPassPrograms[i].Uniforms[FWP_Texture1], -1);
  }
  // Shut-down empties the cache; the next pass builds again.
  Y3dGL_GLSLFree();
  EXPECT_EQ(_FullWindowPassPrograms_Count, 0);
  EXPECT_EQ(_FullWindowPassPrograms, nullptr);
  // The OR is 0 only when both handles are 0.
  EXPECT_EQ(_FullWindow1_vtx | _FullWindow2_vtx, 0u);
  view.LensCorrection[0] = view.LensCorrection[2] = 0;
  EXPECT_EQ(YpGPUFrameBuffer_ToWindow(s, &view, nullptr, nullptr, nullptr, 3, 0), 0);
  EXPECT_EQ(_FullWindowPassPrograms_Count, 1);
  EXPECT_NE(_FullWindowPassPrograms[0].Program, 0u);
}

TEST_F(GuiFullWindowPass, AProgramThatFailsToLinkIsNotBuilt)
{
  ASSERT_TRUE(_GLSLInit());
  // The one-set vertex shader for a two-texture text: the varying arrays
  // differ in size, so linking fails.
  const uint32_t two = _FullWindow2_vtx;
  _FullWindow2_vtx = _FullWindow1_vtx;
  const FullWindowPassParams params = Options(1, 2, 1);
  // The link error is printed to standard output, so it is captured here and looked at below.
  testing::internal::CaptureStdout();
  const FullWindowPassProgram *entry = _FullWindowPassProgramFor(&params);
  const std::string printed = testing::internal::GetCapturedStdout();
  // Put back before the first fatal assertion, which would leave the test at once with both
  // handles naming the same shader.
  _FullWindow2_vtx = two;
  ASSERT_NE(entry, nullptr);
  // The entry stays in the cache with program 0, so the failure is remembered for this option set.
  EXPECT_EQ(entry->Program, 0u);
  EXPECT_EQ(entry->FragmentShader, 0u);
  EXPECT_NE(printed.find("Link error"), std::string::npos);
  // The pass finds the entry, says so and draws nothing.
  const Pixels source = Pattern(kWidth, kHeight);
  YpGPUFrameBuffer *s = Frame(kWidth, kHeight, &source);
  YpGPUFrameBuffer *bloom = Frame(kWidth, kHeight, &source);
  YpGPUFrameBuffer *d = Frame(kWidth, kHeight);
  testing::internal::CaptureStdout();
  // The options name one input, but the bloom buffer makes it two, which leads to the failed entry
  // above. The count of 1 below shows that no other entry was made.
  EXPECT_EQ(Pass(s, bloom, d, Options(1, 1, 1)), -10);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("FullWindowPass program is not built"),
            std::string::npos);
  EXPECT_EQ(_FullWindowPassPrograms_Count, 1);
}

TEST_F(GuiFullWindowPass, OtherAPIsAndMissingArgumentsDrawNothing)
{
  const Pixels source = Pattern(kWidth, kHeight);
  YpGPUFrameBuffer *s = Frame(kWidth, kHeight, &source);
  YpGPUFrameBuffer *d = Frame(kWidth, kHeight);
  YpGPUFrameBuffer *other = Frame(kWidth, kHeight);
  // Only the API mark changes; the buffer is still a GL one. Each of the three buffer positions is
  // tried with it in turn.
  other->API = YpAPI_Vulkan;
  EXPECT_EQ(Pass(other, nullptr, d, Options(1, 1, 1)), -13);
  EXPECT_EQ(Pass(s, other, d, Options(1, 1, 1)), -13);
  EXPECT_EQ(Pass(s, nullptr, other, Options(1, 1, 1)), -13);
  // Restored so that the buffer counts as a GL one again when TearDown deletes it.
  other->API = YpAPI_OpenGL;
  EXPECT_EQ(YpGPUFrameBuffer_ToWindow(nullptr, &view, nullptr, nullptr, nullptr, 1, 0), -13);
  EXPECT_EQ(YpGPUFrameBuffer_ToWindow(s, nullptr, nullptr, nullptr, nullptr, 1, 0), -13);
  // Here the null argument is the options, which Pass could not leave out.
  EXPECT_EQ(_FBOsDraw(s, 1, nullptr, &view, d, nullptr, 0, 1, nullptr, 0, 0, 0, 0), -13);
}

// -- Pictures ----------------------------------------------------------------

// The largest difference between two pictures, over pixels where keep is
// true (all when not given).
float MaxDifference(const Pixels &a, const Pixels &b, const std::vector<bool> *keep = nullptr)
{
  float worst = 0;
  // keep holds one flag per pixel while i counts floats, hence i / 4. Both pictures should have
  // the same size, as only their common length is compared.
  for (size_t i = 0; i < a.size() && i < b.size(); i++)
    if (!keep || (*keep)[i / 4])
      worst = fmaxf(worst, fabsf(a[i] - b[i]));
  return worst;
}

TEST_F(GuiFullWindowPass, SuperSamplingAveragesClampedTexels)
{
  for (int n : {3, 2}) {
    // The source is exactly n times the destination, so each destination pixel covers a whole
    // block of n x n texels.
    const int w = n * kWidth, h = n * kHeight;
    const Pixels source = Pattern(w, h);
    YpGPUFrameBuffer *s = Frame(w, h, &source);
    for (uint8_t clamp : {1, 0}) {
      YpGPUFrameBuffer *d = Frame(kWidth, kHeight);
      ASSERT_EQ(Pass(s, nullptr, d, Options(n, 1, clamp), nullptr, clamp), 0);
      Pixels expected((size_t)kWidth * kHeight * 4);
      for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
          for (int ly = 0; ly < n; ly++)
            for (int lx = 0; lx < n; lx++) {
              // Exactly the n x n source texels of the pixel, each once.
              const float *c = &source[((size_t)(y * n + ly) * w + (size_t)(x * n + lx)) * 4];
              // Clamping comes before the division and the sum: texels of 1.4 and 0.6 average to
              // 1.0 unclamped but to 0.8 clamped.
              for (int k = 0; k < 4; k++)
                expected[((size_t)y * kWidth + x) * 4 + k] +=
                    (clamp ? fminf(c[k], 1.0f) : c[k]) / (float)(n * n);
            }
      EXPECT_LT(MaxDifference(Read(d), expected), 1e-4f) << n << " " << (int)clamp;
    }
  }
}

// The lens mapping on the CPU: per channel the source point of a pixel, or
// none when it falls outside the eye's area.
bool LensSource(float px, float py, int w, int h, float scaleIn, float scaleOut, bool stereo,
                float eyeOffset, float *sx, float *sy)
{
  const float hx = (float)(w / 2), hy = (float)(h / 2);
  float mx = hx, minX = 0, maxX = (float)w, nx, ny;
  // In stereo each eye has its own half, with its centre at a quarter or three quarters of the
  // width. The offset moves the point where nx is 0 towards the middle: with w = 100 and eyeOffset
  // 0.05 it lies at 30 for the left eye and 70 for the right.
  if (stereo) {
    const bool left = px < hx;
    mx = (float)w * (left ? 0.25f : 0.75f);
    minX = left ? 0 : hx, maxX = left ? hx : (float)w;
    nx = px - mx + (left ? -1.0f : 1.0f) * eyeOffset * (float)w;
  } else {
    nx = px - mx;
  }
  ny = py - hy;
  // Both axes are divided by the half height, so the mapping stays round in a picture that is not
  // square.
  nx = nx / hy * scaleOut, ny = ny / hy * scaleOut;
  *sx = px, *sy = py;
  const float d2 = nx * nx + ny * ny;
  // At the very centre there is no direction to scale along, and dividing by d would be a division
  // by zero, so the point keeps its place.
  if (d2 > 0) {
    const float d = sqrtf(d2);
    const float r = d * (1 + 0.22f * d2 + 0.24f * d2 * d2) * scaleIn;
    *sx = nx / d * r * hy + mx, *sy = ny / d * r * hy + hy;
  }
  // The upper bounds are exclusive, so a point on the dividing line belongs to the right eye only.
  return *sx >= minX && *sx < maxX && *sy >= 0 && *sy < (float)h;
}

TEST_F(GuiFullWindowPass, LensCorrectionMapsRadially)
{
  struct Case {
    float Lens, LensR, LensB;
    uint8_t Stereo;
    float EyeOffset;
    int SubPixels;
  };
  // The cases cover a single lens, side-by-side stereo with an eye offset, and separate channels
  // combined with 2 x 2 sub-pixels.
  const Case cases[] = {
      {0.2f, 0, 0, 0, 0, 1},
      {0.4f, 0, 0, 3, 0.05f, 1},
      {0.3f, 0.05f, -0.05f, 0, 0, 2},
  };
  for (const Case &c : cases) {
    const int n = c.SubPixels, w = n * kWidth, h = n * kHeight;
    const Pixels source = Pattern(w, h);
    YpGPUFrameBuffer *s = Frame(w, h, &source);
    YpGPUFrameBuffer *d = Frame(kWidth, kHeight);
    // The strengths go into the view as well as into params below, so that both sources agree.
    view.LensCorrection[0] = c.Lens, view.LensCorrection[1] = c.LensR;
    view.LensCorrection[2] = c.LensB;
    view.StereoMode = c.Stereo, view.StereoEye2DOffset = c.EyeOffset;
    FullWindowPassParams params = Options(n, 1, 1);
    params.Lens = c.Lens, params.LensR = c.LensR, params.LensB = c.LensB;
    ASSERT_EQ(Pass(s, nullptr, d, params), 0);
    const bool channels = c.LensR != 0 || c.LensB != 0;
    float in[3], out[3];
    // The channel strengths are added to the common one: the third case gives 0.35 for red, 0.3
    // for green and 0.25 for blue.
    const float lenses[3] = {c.Lens + c.LensR, c.Lens, c.Lens + c.LensB}; // R, centre, B
    for (int k = 0; k < 3; k++)
      _FullWindowPassLensScales(lenses[k], 1, &in[k], &out[k]);
    Pixels expected((size_t)kWidth * kHeight * 4);
    std::vector<bool> keep((size_t)kWidth * kHeight, true);
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++) {
        float *e = &expected[((size_t)y * kWidth + x) * 4];
        for (int ly = 0; ly < n; ly++)
          for (int lx = 0; lx < n; lx++) {
            // The centre of sub-pixel (lx, ly) of the pixel's n x n block.
            const float px = (float)(x * n + lx) + 0.5f;
            const float py = (float)(y * n + ly) + 0.5f;
            for (int k = 0; k < 3; k++) {
              // Without separate channels, the centre mapping alone serves all four components.
              if (!channels && k != 1)
                continue;
              float sx, sy, colour[4];
              const bool inside = LensSource(px, py, w, h, in[k], out[k], c.Stereo == 3,
                                             c.EyeOffset, &sx, &sy);
              // Points on the area's border may fall either way in GL.
              const float margin = 0.05f;
              float bx, by;
              // The test is repeated with the radius a trace larger and smaller. If the verdict
              // changes, the pixel is left out of the comparison. Half the height away from the
              // centre, the shift is 0.025 of a source pixel before the polynomial.
              if (inside != LensSource(px, py, w, h, in[k], out[k] * (1 + margin / (float)h),
                                       c.Stereo == 3, c.EyeOffset, &bx, &by) ||
                  inside != LensSource(px, py, w, h, in[k], out[k] * (1 - margin / (float)h),
                                       c.Stereo == 3, c.EyeOffset, &bx, &by))
                keep[(size_t)y * kWidth + x] = false;
              // A sub-pixel outside adds black but still counts in the weight, so a pixel that is
              // partly outside turns darker.
              if (!inside)
                continue;
              Sample(source, w, h, sx, sy, colour);
              const float weight = 1.0f / (float)(n * n);
              if (!channels) {
                // With a single sample the colour is expected unclamped although Clamp is 1; the
                // limit applies once several samples are summed.
                for (int j = 0; j < 4; j++)
                  e[j] += (n > 1 ? fminf(colour[j], 1.0f) : colour[j]) * weight;
              } else {
                // Each mapping supplies just its own channel, so alpha is expected to stay 0 in
                // this form.
                const int channel = k == 0 ? 0 : k == 1 ? 1 : 2;
                e[channel] += fminf(colour[channel], 1.0f) * weight;
              }
            }
          }
      }
    const Pixels got = Read(d);
    int kept = 0, black = 0;
    for (size_t i = 0; i < keep.size(); i++) {
      kept += keep[i];
      black += got[i * 4] == 0 && got[i * 4 + 1] == 0 && got[i * 4 + 2] == 0;
    }
    // Guards the masking itself: if too many pixels were left out, the comparison below would
    // prove little.
    EXPECT_GT(kept, kWidth * kHeight * 9 / 10) << c.Lens;
    // Wider than the other limits, because the precision of linear filtering is left to the GL
    // implementation.
    EXPECT_LT(MaxDifference(got, expected, &keep), 0.02f) << c.Lens;
    if (c.Stereo == 3) {
      EXPECT_GT(black, 0); // each eye's border is outside its half
    }
  }
  view.LensCorrection[0] = view.LensCorrection[1] = view.LensCorrection[2] = 0;
  view.StereoMode = 0;
}

TEST_F(GuiFullWindowPass, LensScales)
{
  float in = 0, out = 0, out2 = 0;
  _FullWindowPassLensScales(0.2f, 1, &in, &out);
  // A strength of 0.2 gives 1 / 0.201, about 4.98.
  EXPECT_FLOAT_EQ(in, 1 / 0.201f);
  // The output scale brings the destination's half height onto the
  // source's: r (1 + 0.22 r^2 + 0.24 r^4) scaleIn = 1 at r = scaleOut.
  EXPECT_NEAR(out * (1 + 0.22f * out * out + 0.24f * powf(out, 4)) * in, 1.0f, 1e-4f);
  _FullWindowPassLensScales(0.2f, 2, &in, &out2);
  // Doubling the second argument halves the output scale.
  EXPECT_FLOAT_EQ(out2, out / 2);
  _FullWindowPassLensScales(0.2f, 0, &in, &out);
  // Zero as the second argument still gives a finite scale, pinned here by its value.
  EXPECT_FLOAT_EQ(out, 0.5524862f);
}

TEST_F(GuiFullWindowPass, ToneMappingAndTheSecondTexture)
{
  const Pixels source = Pattern(kWidth, kHeight);
  Pixels bloomPixels = Pattern(kWidth, kHeight);
  // Halved so that the two textures differ; reading the same one twice would give a wrong sum.
  for (float &v : bloomPixels)
    v *= 0.5f;
  YpGPUFrameBuffer *s = Frame(kWidth, kHeight, &source);
  YpGPUFrameBuffer *bloom = Frame(kWidth, kHeight, &bloomPixels);
  YpExposure tone = {};
  tone.Gain[0] = 2.0f, tone.Gamma = 2.2f, tone.AdaptiveExposure = 1;
  struct Case {
    bool Bloom, Exposure;
    float Gain, Gamma;
  };
  const Case cases[] = {{false, true, 2.0f, 2.2f}, {true, true, 1.5f, 1.0f},
                        {true, false, 1.0f, 1.8f}, {false, false, 3.0f, 1.0f}};
  for (const Case &c : cases) {
    tone.Gain[0] = c.Gain, tone.Gamma = c.Gamma, tone.AdaptiveExposure = c.Exposure;
    YpGPUFrameBuffer *d = Frame(kWidth, kHeight);
    // The options ask for no tone mapping and one input. What happens is decided by the tone
    // settings and the bloom buffer handed over.
    ASSERT_EQ(Pass(s, c.Bloom ? bloom : nullptr, d, Options(1, 1, 1), &tone), 0);
    Pixels expected(source.size());
    for (size_t i = 0; i < source.size(); i += 4)
      for (int k = 0; k < 4; k++) {
        float v = source[i + k] + (c.Bloom ? bloomPixels[i + k] : 0);
        // Alpha receives the second texture but neither gain, exposure nor gamma.
        if (k == 3) {
          expected[i + k] = v;
          continue;
        }
        // The order is gain, exposure, gamma, and it matters: a value of 1 with gain 2, exposure
        // on and gamma 2.2 becomes 2, then 1 - exp(-2) = 0.865, then about 0.936.
        v *= c.Gain;
        if (c.Exposure)
          v = 1 - expf(-v);
        if (c.Gamma != 1)
          v = powf(v, 1 / c.Gamma);
        expected[i + k] = v;
      }
    EXPECT_LT(MaxDifference(Read(d), expected), 1e-3f) << c.Gain << " " << c.Gamma;
  }
}

TEST_F(GuiFullWindowPass, FlagEightFlipsAndTheWindowGetsThePicture)
{
  const Pixels source = Pattern(kWidth, kHeight);
  YpGPUFrameBuffer *s = Frame(kWidth, kHeight, &source);
  YpGPUFrameBuffer *d = Frame(kWidth, kHeight);
  ASSERT_EQ(Pass(s, nullptr, d, Options(1, 1, 0), nullptr, 0, Y3DGL_PASS_FLIP_Y), 0);
  Pixels flipped(source.size());
  // Counted in floats, not bytes, hence the sizeof in the copy below.
  const size_t row = (size_t)kWidth * 4;
  for (int y = 0; y < kHeight; y++)
    memcpy(&flipped[(size_t)y * row], &source[(size_t)(kHeight - 1 - y) * row],
           row * sizeof(float));
  EXPECT_LT(MaxDifference(Read(d), flipped), 1e-5f);

  // Into the window's drawable: 8-bit, the clamped average.
  XMapWindow(xy->XDisplay, window);
  // Waits until the X server has handled the mapping, since the pixels of an unmapped window are
  // undefined.
  XSync(xy->XDisplay, False);
  ASSERT_EQ(YpGPUFrameBuffer_ToWindow(s, &view, nullptr, nullptr, nullptr, 1, 0), 0);
  glFinish();
  std::vector<uint8_t> got(row);
  GLint drawBuffer = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  // Reads from the buffer that was drawn to, whether that is the front or the back one.
  glReadBuffer((GLenum)drawBuffer);
  glReadPixels(0, kHeight / 2, kWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
  int wrong = 0;
  // Counts channels that are off by more than one 8-bit step, which leaves room for rounding. A
  // source value of 1.4 has to arrive as 255. Alpha is left out, as a window need not store it.
  for (int x = 0; x < kWidth; x++)
    for (int k = 0; k < 3; k++)
      wrong += abs(got[(size_t)x * 4 + k] -
                   (int)lroundf(255 * fminf(1, source[row * (kHeight / 2) + (size_t)x * 4 + k]))) >
               1;
  EXPECT_EQ(wrong, 0);
}

} // namespace full_window_pass_test
