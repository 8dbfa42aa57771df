// Bloom of an HDR frame: the radial kernel texture of a renderer's bloom
// settings, the sizes of a bloom frame (the box reduction that keeps the blur
// near ten million kernel taps), and the four fixed blur programs.
#include "gl/BloomInternal.h"

#include <math.h>
#include <stdio.h>
#include <vector>

#include "gl/GLHeaders.h"
#include "gl/GLSLInternal.h"
#include "ygl/GLMaterial.h"
#include "ygl/GPU.h"
#include "yrender/Renderer.h"

// These stay without a program until _BloomProgramsInit has built them, which needs a current GL
// context.
_BloomProgram _Bloom2D, _Bloom2D_StereoHSplit, _BloomH, _BloomV;

namespace {

// The texts of the four blur programs. All read rectangle textures at pixel
// coordinates; the kernel holds one weight per texel.
#define BLOOM_HEAD                                                                                  \
  "varying vec2           V2F_TexCoord[1];\n"                                                       \
  "uniform sampler2DRect  Texture0;\n"                                                              \
  "uniform sampler2DRect  BloomKernel;\n"                                                           \
  "uniform int            BloomRadius;\n"                                                           \
  "uniform int            MinX, MinY, MaxX, MaxY, DstMiddleX;\n"                                    \
  "\n"                                                                                              \
  "void main(void)\n"                                                                               \
  "{\n"                                                                                             \
  "\tvec3   LSum = vec3(0.0, 0.0, 0.0);\n"                                                          \
  "\tvec2   LDst = floor(V2F_TexCoord[0]);\n"

// The square blur: the sum over the kernel's taps whose source pixel lies
// within x LMinX..LMaxX and y MinY..MaxY.
#define BLOOM_2D_LOOP                                                                               \
  "\tfor(int LY = -BloomRadius;LY < BloomRadius;LY++)\n"                                            \
  "\t{\n"                                                                                           \
  "\t\tfor(int LX = -BloomRadius;LX < BloomRadius;LX++)\n"                                          \
  "\t\t{\n"                                                                                         \
  "\t\t\tvec2   LSrc = LDst + vec2(float(LX), float(LY));\n"                                        \
  "\t\t\tif(LSrc.x >= LMinX && LSrc.x <= LMaxX && LSrc.y >= float(MinY) && "                        \
  "LSrc.y <= float(MaxY))\n"                                                                        \
  "\t\t\t{\n"                                                                                       \
  "\t\t\t\tfloat  LWeight = texture2DRect(BloomKernel, vec2(float(LX + BloomRadius), "              \
  "float(LY + BloomRadius)) + vec2(0.5)).r;\n"                                                      \
  "\t\t\t\tif(LWeight > 0.0) LSum += texture2DRect(Texture0, LSrc + vec2(0.5)).rgb * LWeight;\n"    \
  "\t\t\t}\n"                                                                                       \
  "\t\t}\n"                                                                                         \
  "\t}\n"                                                                                           \
  "\tgl_FragColor = vec4(LSum, 1.0);\n"                                                             \
  "}\n"

// The shared loop reads LMinX and LMaxX, so each program declares them first. Here they span the
// frame. The stereo variant picks them by half: with MinX 0, DstMiddleX 960 and MaxX 1919, pixel
// 959 reads 0 to 959 and pixel 960 reads 960 to 1919, so neither eye's light spills into the
// other.
const char *const kBloom2D = BLOOM_HEAD
    "\tfloat  LMinX = float(MinX), LMaxX = float(MaxX);\n" BLOOM_2D_LOOP;

// The same, each half of a side-by-side frame reading only its own half.
const char *const kBloom2D_StereoHSplit = BLOOM_HEAD
    "\tfloat  LMinX = LDst.x < float(DstMiddleX) ? float(MinX) : float(DstMiddleX);\n"
    "\tfloat  LMaxX = LDst.x < float(DstMiddleX) ? float(DstMiddleX) - 1.0 : float(MaxX);\n"
    BLOOM_2D_LOOP;

#undef BLOOM_2D_LOOP

// One pass along x with 2 * BloomRadius + 1 taps, the weights taken from the kernel's first row.
// Negative source colours are raised to 0 before weighting, so they cannot darken their
// surroundings.
const char *const kBloomH =
    BLOOM_HEAD
    "\tfor(int LXD = -BloomRadius;LXD <= BloomRadius;LXD++)\n"
    "\t{\n"
    "\t\tfloat  LWeight = texture2DRect(BloomKernel, vec2(float(LXD + BloomRadius) + 0.5, 0.5)).r;\n"
    "\t\tLSum += max(texture2DRect(Texture0, LDst + vec2(float(LXD) + 0.5, 0.5)).rgb, "
    "vec3(0.0)) * LWeight;\n"
    "\t}\n"
    "\tgl_FragColor = vec4(LSum, 1.0);\n"
    "}\n";

// The pass along y reads its weights from the same single row. It does not clamp its source,
// unlike the horizontal pass.
const char *const kBloomV =
    BLOOM_HEAD
    "\tfor(int LY = -BloomRadius;LY <= BloomRadius;LY++)\n"
    "\t{\n"
    "\t\tfloat  LWeight = texture2DRect(BloomKernel, vec2(float(LY + BloomRadius) + 0.5, 0.5)).r;\n"
    "\t\tLSum += texture2DRect(Texture0, LDst + vec2(0.5, float(LY) + 0.5)).rgb * LWeight;\n"
    "\t}\n"
    "\tgl_FragColor = vec4(LSum, 1.0);\n"
    "}\n";

#undef BLOOM_HEAD

int _BuildProgram(_BloomProgram &p, const char *name, const char *source)
{
  // A program that exists is kept, so a repeated start-up builds only those still missing.
  if (p.Program)
    return 0;
  uint32_t program = 0;
  const int result = _CreateProgram(_GLSL_FullWindow1_vtx, name, source, &program);
  // A build that reports success but yields no program counts as failure -15.
  if (result != 0 || !program)
    return result ? result : -15;
  p.Program = program;
  const GLuint g = program;
  // Not every program uses every uniform: the horizontal and vertical blurs have no use for MinX,
  // for one. Such a location is -1, and glUniform calls ignore it.
  p.Texture0 = glGetUniformLocation(g, "Texture0");
  p.BloomKernel = glGetUniformLocation(g, "BloomKernel");
  p.BloomRadius = glGetUniformLocation(g, "BloomRadius");
  p.MinX = glGetUniformLocation(g, "MinX");
  p.MinY = glGetUniformLocation(g, "MinY");
  p.MaxX = glGetUniformLocation(g, "MaxX");
  p.MaxY = glGetUniformLocation(g, "MaxY");
  p.DstMiddleX = glGetUniformLocation(g, "DstMiddleX");
  return 0;
}

} // namespace

_BloomFrameSizes _BloomSizes(float radius, int64_t width, int64_t height)
{
  _BloomFrameSizes s = {};
  // The radius setting is a fraction of the frame height, so the bloom looks equally large at any
  // resolution.
  const double r = (double)radius * (double)height;
  s.Radius = (int32_t)r;
  // The cost is about r * r taps for each of width * height pixels. Reducing by c shrinks all four
  // factors, hence the fourth root. For radius 0.1 at 1920 x 1080, r is 108 and the root about
  // 7.01, so c is 7, the kernel radius 15 and the reduced frame 274 x 154.
  int32_t c = (int32_t)pow(r * r * (double)width * (double)height / 1e7, 0.25);
  // Small frames give a root below 1; the floor keeps the full size and prevents a division by
  // zero below.
  if (c < 1)
    c = 1;
  s.Reduction = c;
  s.KernelRadius = (int32_t)(r / c);
  s.Width = c >= 2 ? width / c : width;
  s.Height = c >= 2 ? height / c : height;
  return s;
}

void _BloomKernelWeights(const Y3dBloomSettings *bloom, int32_t R, std::vector<float> &w)
{
  // The table is square, row by row, with the centre at index R in both directions. A radius of 0
  // leaves one weight of zero.
  const int32_t n = 2 * R + 1;
  w.assign((size_t)n * n, 0.0f);
  if (R <= 0)
    return;
  double sum = 0;
  // A power of 0 gives exponent 0, so every value becomes 1 - 1 = 0 and the kernel is empty.
  const double exponent = bloom->Power != 0 ? 1.0 / bloom->Power : 0.0;
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = 0; j < n; j++) {
      // The distance at the centre is zero and would divide by zero.
      if (i == R && j == R)
        continue;
      // u and v are distances from the centre in units of R, so the value falls to 0 on the rim
      // and is cut to 0 in the corners beyond. With R = 2 and power 1, a direct neighbour has u =
      // 0.5 and gets 1 / 0.25 - 1 = 3, a diagonal one gets 1.
      const double u = (double)(R - j) / R, v = (double)(R - i) / R;
      const double value = pow(1.0 / (u * u + v * v), exponent) - 1.0;
      const float weight = value > 0 ? (float)value : 0.0f;
      w[(size_t)i * n + j] = weight;
      sum += weight;
    }
  }
  // After scaling the weights add up to Strength squared, whatever the radius. In the example
  // above the sum is 4 * 3 + 4 * 1 = 16, so at strength 1 a direct neighbour weighs 0.1875. An
  // empty kernel stays at zero instead of dividing by zero.
  const double scale = sum > 0 ? (double)bloom->Strength * bloom->Strength / sum : 0.0;
  for (float &weight : w)
    weight = (float)(weight * scale);
  w[(size_t)R * n + R] = 0.0f;
}

void Y3dGL_UpdateBloomKernel(void *, Y3dBloomSettings *bloom, int32_t radius)
{
  if (!bloom || radius < 0)
    return;
  const int32_t n = 2 * radius + 1;
  // The texture is rebuilt only when radius, power or strength changed. The settings hold the
  // values it was made from, and exact comparison works because they are plain copies.
  if (bloom->KernelWidth == n && bloom->KernelHeight == n && bloom->KernelPower == bloom->Power &&
      bloom->KernelStrength == bloom->Strength)
    return;
  YpGL_InitExtensions();
  bloom->KernelPower = bloom->Power;
  bloom->KernelStrength = bloom->Strength;
  std::vector<float> weights;
  _BloomKernelWeights(bloom, radius, weights);
  if (!bloom->KernelTexture)
    glGenTextures(1, &bloom->KernelTexture);
  const GLenum target = YpGPUFrameBuffer_TextureTarget();
  glBindTexture(target, bloom->KernelTexture);
  _Y3dGL_TextureTargetsOff();
  // The shaders read one weight at each texel centre, so filtering between neighbours is not
  // wanted.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The weights are tightly packed floats; a row length left over from another upload would make
  // GL read the wrong rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(target, 0, GL_INTENSITY16F_ARB, n, n, 0, GL_LUMINANCE, GL_FLOAT, weights.data());
  glBindTexture(target, 0);
  // The size is stored after the upload and completes the record that the test at the top
  // compares.
  bloom->KernelWidth = n;
  bloom->KernelHeight = n;
}

int _BloomProgramsInit(void)
{
  if (_BloomInitialized)
    return 0;
  // The blur programs share the full-window vertex shader, so the GLSL set-up has to run first;
  // before that the result is -10.
  if (!_GLSL_Initialized || !_GLSL_FullWindow1_vtx)
    return -10;
  const struct {
    _BloomProgram *Program;
    const char *Name, *Source;
  } programs[] = {{&_Bloom2D, "Bloom2D", kBloom2D},
                  {&_Bloom2D_StereoHSplit, "Bloom2D_StereoHSplit", kBloom2D_StereoHSplit},
                  {&_BloomH, "BloomH", kBloomH},
                  {&_BloomV, "BloomV", kBloomV}};
  // The first failure ends the loop with the flag still unset. The next call starts over and skips
  // the programs already built.
  for (const auto &p : programs)
    if (const int result = _BuildProgram(*p.Program, p.Name, p.Source))
      return result;
  _BloomInitialized = 1;
  return 0;
}

const char *_BloomProgramSource(int which)
{
  // The order matches the table in _BloomProgramsInit: 0 square, 1 square for side-by-side stereo,
  // 2 horizontal, 3 vertical. Any other number gives null.
  const char *const sources[] = {kBloom2D, kBloom2D_StereoHSplit, kBloomH, kBloomV};
  return which >= 0 && which < 4 ? sources[which] : nullptr;
}
