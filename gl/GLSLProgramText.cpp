// The generated fragment programs of the full-window passes: the pass tag
// and the GLSL text of an option set, the two vertex shaders' texts, and the
// compile and link of a program.
#include "gl/GLHeaders.h"
#include "gl/GLSLInternal.h"
#include "y3d/Library.h"
#include "ycore/Log.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Turns an option set into a GLSL fragment program and builds it against a given vertex shader.
// _FullWindowPassInit0 copies the options into an entry, has _FullWindowPassSource write the text
// into a bounded _Text buffer, passes it to _BuildProgram to compile and link, then looks up the
// uniform locations. The generator writes declarations first, then one of three bodies: averaging,
// lens or plain. _Open and _Close share the depth counter in _Text, and _LensBlock deliberately
// leaves one block open for its caller to close. Uniforms are declared under the same options that
// make the bodies use them, so both sides must change together.
const char _GLSL_FullWindow1_vtx_src[] =
    "#define float2    vec2\n#define float3    vec3\n#define Y3dFloat4x4  mat4\n\n"
    "varying float2    V2F_TexCoord[1];\n\nvoid main(void)\n{\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "  V2F_TexCoord[0] = gl_MultiTexCoord0.st;\n}\n";
const char _GLSL_FullWindow2_vtx_src[] =
    "#define float2    vec2\n#define float3    vec3\n#define Y3dFloat4x4  mat4\n\n"
    "varying float2    V2F_TexCoord[2];\n\nvoid main(void)\n{\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "  V2F_TexCoord[0] = gl_MultiTexCoord0.st;\n"
    "  V2F_TexCoord[1] = gl_MultiTexCoord1.st;\n}\n";

// The position is the key: _FullWindowPassInit0 stores the location of name i in Uniforms[i], so
// the order must match the enumeration behind FWP_NUM_OF_UNIFORMS. A name that a generated program
// does not use simply gets location -1.
const char *const _FullWindowPassUniformNames[FWP_NUM_OF_UNIFORMS] = {
    "Texture0",        "Texture1",          "Gain1",          "fSrcBufferPixels",
    "fSrcBufferPixelsHX", "fSrcBufferPixelsHY", "fDstBufferPixels", "fLens_ScaleIn",
    "fLens_ScaleOut",  "fLens_ScaleInR",    "fLens_ScaleOutR", "fLens_ScaleInB",
    "fLens_ScaleOutB", "fLens_Eye2DOffset", "Gain",           "InvGamma",
    "iAA",             "fAA",               "fAASqInv"};

namespace {

const char *const kRed = "\033[31m";
// The terminator counts too, so the longest text that fits is 16383 characters.
const size_t kSourceSize = 16 * 1024;

bool _Verbose()
{
  return (Y3d_Verbosity & 0x8) != 0;
}

// The info log of a shader or a program, printed under a heading and the
// program's name when it is not empty.
void _PrintLog(uint32_t object, bool program, const char *heading, const char *name)
{
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL counts the terminator in the length, so 1 means an empty log.
  if (length <= 1)
    return;
  char *log = (char *)malloc((size_t)length);
  if (!log)
    return;
  if (program)
    glGetProgramInfoLog(object, length, nullptr, log);
  else
    glGetShaderInfoLog(object, length, nullptr, log);
  if (log[0])
    printf("%s [%s]:\n%s\n", heading, name ? name : "", log);
  free(log);
}

// The text being generated: a bounded buffer, the open-block depth inside
// main, and whether it overflowed.
struct _Text {
  // Buffer is borrowed from the caller and stays null-terminated at Length after each append,
  // including a failed one.
  char *Buffer;
  // Length leaves out the terminator and stays below Size, so Size - Length is at least 1.
  size_t Size, Length;
  int Depth;
  bool Overflow;
};

void _VAppend(_Text &t, const char *format, va_list args)
{
  // Overflow is sticky: once a piece has been dropped, later and shorter ones must not be added
  // after the gap. Callers can therefore append freely and test the flag once at the end.
  if (t.Overflow)
    return;
  const int n = vsnprintf(t.Buffer + t.Length, t.Size - t.Length, format, args);
  // vsnprintf returns the length it wanted to write, without the terminator. With Size 16 and
  // Length 10 there is room for 6 bytes: a piece of 5 fits, a piece of 6 would lose its last
  // character and counts as overflow.
  if (n < 0 || (size_t)n >= t.Size - t.Length) {
    t.Overflow = true;
    // Cuts off the partly written piece, so the buffer ends at the last complete append.
    t.Buffer[t.Length] = 0;
    return;
  }
  t.Length += (size_t)n;
}

void _Append(_Text &t, const char *format, ...) __attribute__((format(printf, 2, 3)));
void _Append(_Text &t, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  _VAppend(t, format, args);
  va_end(args);
}

// One line inside main, after one tab per open block.
void _Line(_Text &t, const char *format, ...) __attribute__((format(printf, 2, 3)));
void _Line(_Text &t, const char *format, ...)
{
  // The newline is left to the format, so a caller can start a line here and finish it with
  // _Append or _Fetch0.
  for (int i = 0; i < t.Depth; i++)
    _Append(t, "\t");
  va_list args;
  va_start(args, format);
  _VAppend(t, format, args);
  va_end(args);
}

void _Open(_Text &t)
{
  // The brace is written before the depth grows, and _Close lowers the depth before writing its
  // own, so both stand in the same column.
  _Line(t, "{\n");
  t.Depth++;
}

void _Close(_Text &t)
{
  t.Depth--;
  _Line(t, "}\n");
}

bool _HasLens(const FullWindowPassParams *p)
{
  return p->Lens != 0;
}

bool _HasChannelLens(const FullWindowPassParams *p)
{
  // LensR and LensB count only together with Lens; on their own they change nothing in the
  // generated text.
  return _HasLens(p) && (p->LensR != 0 || p->LensB != 0);
}

bool _Averages(const FullWindowPassParams *p)
{
  // Both 0 and 1 mean a single sample per pixel.
  return p->SubPixels > 1;
}

// The fetch of Texture0 at a coordinate, ending the line.
void _Fetch0(_Text &t, bool rectangle, bool averaging, const char *st)
{
  // A rectangle texture is addressed in texels and a 2D texture from 0 to 1. The averaging body
  // works in texels, so its 2D fetch divides by the source size: texel 960 of 1920 becomes 0.5.
  // Without averaging the coordinate is pasted in unchanged.
  if (rectangle)
    _Append(t, "texture2DRect(Texture0, %s);\n", st);
  else if (averaging)
    _Append(t, "texture2D(Texture0, %s / fSrcBufferPixels);\n", st);
  else
    _Append(t, "texture2D(Texture0, %s);\n", st);
}

// The additions of the second texture and the gain to a colour.
void _AddTexture1AndGain(_Text &t, const FullWindowPassParams *p, const char *colour)
{
  // LTx1Color exists only when _Texture1 has been written, which _FullWindowPassSource does under
  // this same test for two input textures.
  if (p->InputTextures == 2)
    _Line(t, p->Texture1Gain ? "%s += LTx1Color * Gain1;\n" : "%s += LTx1Color;\n", colour);
  // Comes after the addition, so the gain scales both textures together; alpha is left alone.
  if (p->Gain)
    _Line(t, "%s.rgb *= Gain;\n", colour);
}

// The range test of one channel: where its normalised coordinate lands in
// the source after the radial polynomial, and whether that is inside the
// eye's source area.
void _LensRange(_Text &t, const char *suffix, const char *scaleIn)
{
  // The flag is declared outside the braces because the later tests need it. The helpers inside
  // are local to the block, so the text can be repeated for each channel without clashing names.
  _Line(t, "bool  LInRange%s = false;\n", suffix);
  _Open(t);
  _Line(t, " float  LDistanceSq = dot(LNormalizedST%s, LNormalizedST%s);\n", suffix, suffix);
  _Line(t, " float  LDistance = 0.0;\n");
  // Guards the division by LDistance. At distance zero the LSrcST variable keeps the value it had
  // before the block.
  _Line(t, " if(LDistanceSq > 0.0)\n");
  _Line(t, " {\n");
  _Line(t, "  LDistance = sqrt(LDistanceSq);\n");
  _Line(t, "  vec2   LDirection = LNormalizedST%s / LDistance;\n", suffix);
  // The factor is 1 + 0.22 r² + 0.24 r⁴ with the constants from _Declarations: 1.07 at r = 0.5 and
  // 1.46 at r = 1. Points further out are therefore pushed outwards more strongly, before the
  // channel's own scale is applied.
  _Line(t,
        "  LDistance = LDistance * (fLens_Polynomial[0] + fLens_Polynomial[1] * LDistanceSq + "
        "fLens_Polynomial[2] * LDistanceSq * LDistanceSq) * %s;\n",
        scaleIn);
  // Distances are in units of half the source height, so multiplying by fSrcBufferPixelsHY brings
  // them back to texels around the eye's centre.
  _Line(t, "  LSrcST%s = (LDirection * LDistance * fSrcBufferPixelsHY + LEyeFrameMiddle);\n",
        suffix);
  _Line(t, " }\n");
  _Line(t, " else LDistance = 0.0;\n");
  // The upper bounds are exclusive, so in side-by-side mode x = fSrcBufferPixelsHX belongs to the
  // right eye alone and neither eye reads the other's half.
  _Line(t,
        " if(LSrcST%s.x >= LSrcMinX && LSrcST%s.x < LSrcMaxX && LSrcST%s.y >= 0.0 && "
        "LSrcST%s.y < fSrcBufferPixels.y) LInRange%s = true;\n",
        suffix, suffix, suffix, suffix, suffix);
  _Close(t);
}

// The per-channel declarations of the lens block.
void _ChannelDeclarations(_Text &t)
{
  _Line(t, "vec2   LNormalizedST_R;\n");
  _Line(t, "vec2   LNormalizedST_B;\n");
  // Must be written before the first _LensRange, which overwrites LSrcST; red and blue start from
  // the undistorted coordinate.
  _Line(t, "vec2   LSrcST_R = LSrcST;\n");
  _Line(t, "vec2   LSrcST_B = LSrcST;\n");
}

// One eye's frame in the side-by-side layout.
void _Eye(_Text &t, const char *comment, const char *middle, const char *range, char sign)
{
  _Open(t);
  _Line(t, "// %s\n", comment);
  // The factor picks the middle of one half: for a source 3840 wide, 0.25 gives 960 and 0.75 gives
  // 2880.
  _Line(t, " LEyeFrameMiddle = vec2(fSrcBufferPixels.x * %s, fSrcBufferPixelsHY);\n", middle);
  _Line(t, " %s\n", range);
  _Line(t, " LNormalizedST = (LSrcST - LEyeFrameMiddle);\n");
  // The two eyes pass opposite signs, so one offset shifts their centres in mirrored directions.
  _Line(t, " LNormalizedST.x %c= fLens_Eye2DOffset * fSrcBufferPixels.x;\n", sign);
  _Close(t);
}

// The lens block: leaves an open block that runs where any channel lands
// inside the source.
void _LensBlock(_Text &t, const FullWindowPassParams *p)
{
  const bool channels = _HasChannelLens(p);
  _Line(t, "float  LSrcMinX, LSrcMaxX;\n");
  _Line(t, "// Lens correction (radial polynomial)\n");
  if (p->StereoMode == 3) {
    _Line(t, "vec2   LEyeFrameMiddle;\n");
    _Line(t, "vec2   LNormalizedST;\n");
    if (channels)
      _ChannelDeclarations(t);
    // The eye is chosen from the undistorted coordinate, and that choice fixes the centre and the
    // x range for all channels.
    _Line(t, "if(%s.x < fSrcBufferPixelsHX)\n", "LSrcST");
    _Eye(t, "Left eye", "0.25", "LSrcMinX = 0.0;LSrcMaxX = fSrcBufferPixelsHX;", '-');
    _Line(t, "else\n");
    _Eye(t, "Right eye", "0.75", "LSrcMinX = fSrcBufferPixelsHX;LSrcMaxX = fSrcBufferPixels.x;",
         '+');
    // Both axes are divided by half the height, which keeps circles round: the top and bottom
    // edges lie at 1.0, and the side edge of a 1920 x 1080 eye at about 1.78.
    _Line(t, "LNormalizedST /= fSrcBufferPixelsHY;\n");
    if (channels) {
      // Red and blue are derived before LNormalizedST receives its own scale below; in the other
      // order they would be scaled twice.
      _Line(t, "LNormalizedST_R = LNormalizedST * fLens_ScaleOutR;\n");
      _Line(t, "LNormalizedST_B = LNormalizedST * fLens_ScaleOutB;\n");
    }
    _Line(t, "LNormalizedST *= fLens_ScaleOut;\n");
  } else {
    _Line(t, "vec2   LEyeFrameMiddle = vec2(fSrcBufferPixelsHX, fSrcBufferPixelsHY);\n");
    _Line(t, "vec2   LNormalizedST = (LSrcST - LEyeFrameMiddle) / fSrcBufferPixelsHY;\n");
    if (channels) {
      _ChannelDeclarations(t);
      _Line(t, " LNormalizedST_R = LNormalizedST * fLens_ScaleOutR;\n");
      _Line(t, " LNormalizedST_B = LNormalizedST * fLens_ScaleOutB;\n");
    }
    _Line(t, "LNormalizedST *= fLens_ScaleOut;\n");
    _Line(t, "LSrcMinX = 0.0;LSrcMaxX = fSrcBufferPixels.x;\n");
  }
  _Append(t, "\n");
  _LensRange(t, "", "fLens_ScaleIn");
  if (channels) {
    _LensRange(t, "_R", "fLens_ScaleInR");
    _LensRange(t, "_B", "fLens_ScaleInB");
  }
  _Append(t, "\n");
  // Each channel has its own coordinate and can leave the source separately, so one that is still
  // inside is enough to run the block.
  _Line(t, channels ? "if(LInRange || LInRange_R || LInRange_B)\n" : "if(LInRange)\n");
  _Open(t);
}

void _Declarations(_Text &t, const FullWindowPassParams *p, bool rectangle)
{
  const bool lens = _HasLens(p);
  // The array size has to agree with the vertex shader for the program to link: one input texture
  // goes with _GLSL_FullWindow1_vtx_src, two with _GLSL_FullWindow2_vtx_src.
  _Append(t, "varying %svec2           V2F_TexCoord[%d];\n", "", p->InputTextures);
  for (int i = 0; i < p->InputTextures; i++)
    _Append(t, rectangle ? "uniform sampler2DRect  Texture%d;\n" : "uniform sampler2D      Texture%d;\n",
            i);
  if (p->Texture1Gain)
    _Append(t, "%suniform %sfloat          Gain1;\n", "", "");
  if (p->Gain)
    _Append(t, "%suniform %sfloat          Gain;\n", "", "");
  if (p->Gamma)
    _Append(t, "%suniform %sfloat          InvGamma;\n", "", "");
  _Append(t, "%suniform %svec2           fSrcBufferPixels;\n", "", "");
  _Append(t, "%suniform %svec2           fDstBufferPixels;\n", "", "");
  // The sub-pixel count is declared as both int and float because the loops need an integer limit,
  // while GLSL without a version line does not convert int to float in arithmetic.
  if (_Averages(p)) {
    _Append(t, "uniform int            iAA;\n");
    _Append(t, "%suniform %sfloat          fAA;\n", "", "");
    _Append(t, "%suniform %sfloat          fAASqInv;\n", "", "");
  }
  if (lens || (p->StereoMode == 3 && p->T0Reorient && p->T1Reorient))
    _Append(t, "%suniform %sfloat          fSrcBufferPixelsHX, fSrcBufferPixelsHY;\n", "", "");
  if (lens) {
    _Append(t, "%suniform %sfloat          fLens_ScaleIn, fLens_ScaleOut;\n", "", "");
    if (_HasChannelLens(p)) {
      _Append(t, "%suniform %sfloat          fLens_ScaleInR, fLens_ScaleOutR;\n", "", "");
      _Append(t, "%suniform %sfloat          fLens_ScaleInB, fLens_ScaleOutB;\n", "", "");
    }
    _Append(t, "%suniform %sfloat          fLens_Eye2DOffset;\n", "", "");
    // The format keeps two decimals, so a coefficient such as 0.225 would reach the shader
    // rounded.
    _Append(t, "const vec4             fLens_Polynomial = vec4(%1.2f, %1.2f, %1.2f, %1.2f);\n",
            1.0, 0.22, 0.24, 0.0);
  }
}

// The second texture's colour, read once per pixel.
void _Texture1(_Text &t, bool rectangle, bool averaging)
{
  if (rectangle)
    _Line(t, "%svec4   LTx1Color = texture2DRect(Texture1, V2F_TexCoord[1]);", "");
  else if (averaging)
    _Line(t, "%svec4   LTx1Color = texture2D(Texture1, V2F_TexCoord[1] / fSrcBufferPixels);", "");
  else
    _Line(t, "%svec4   LTx1Color = texture2D(Texture1, V2F_TexCoord[1]);", "");
  // The fetch lines above end without a newline so that this remark can join the same line.
  if (averaging)
    _Append(t, "    // Texture1 (bloom) is not anti-aliased");
  _Append(t, "\n");
}

// The source coordinate: the window's, or for two reoriented displays side
// by side each half of the image turned by 90 degrees.
const char *_SourceCoordinate(_Text &t, const FullWindowPassParams *p, bool averaging)
{
  // Bit 0 of the first display and bit 1 of the second must both be set. Any other combination
  // uses the window's coordinate unchanged.
  if (!(p->StereoMode == 3 && (p->T0Reorient & 1) && (p->T1Reorient & 2)))
    return "V2F_TexCoord[0]";
  // Without averaging, for a 3840 x 1080 source and a 2160 x 1920 window, window position (100,
  // 50) reads (1920 - 1 - 50, 100) = (1869, 100). Position (1180, 50) is past 1080 and reads (50 +
  // 1920, 1080 - 1 - 100) = (1970, 979).
  if (averaging)
    _Line(t, "vec2   LSTIn = V2F_TexCoord[0].x < fSrcBufferPixels.y / fAA ? "
             "vec2(fDstBufferPixels.y + fSrcBufferPixels.x / 2.0 / fAA - 1.0 - "
             "V2F_TexCoord[0].y, V2F_TexCoord[0].x) : vec2(V2F_TexCoord[0].y, "
             "fSrcBufferPixels.y / fAA - 1.0 - (V2F_TexCoord[0].x - fSrcBufferPixels.y / "
             "fAA));\n");
  else
    _Line(t, "vec2   LSTIn = V2F_TexCoord[0].x < fSrcBufferPixels.y ? "
             "vec2(fDstBufferPixels.y - 1.0 - V2F_TexCoord[0].y, V2F_TexCoord[0].x) : "
             "vec2(V2F_TexCoord[0].y + fSrcBufferPixels.x / 2.0, fSrcBufferPixels.y - 1.0 - "
             "(V2F_TexCoord[0].x - fSrcBufferPixels.y));\n");
  // Names a variable of the generated text, so the body that uses it must be written after this
  // call.
  return "LSTIn";
}

void _PlainBody(_Text &t, const FullWindowPassParams *p, bool rectangle, const char *st)
{
  _Line(t, "%svec4   LColor%d = ", "", 0);
  _Fetch0(t, rectangle, false, st);
  _AddTexture1AndGain(t, p, "LColor0");
  // Index of the newest colour variable. With exposure and gamma both on, gamma reads LColor1 and
  // writes LColor2; with gamma alone it reads LColor0 and writes LColor1.
  int last = 0;
  if (p->Exposure) {
    // Maps an unbounded colour into the range from 0 up to 1: 0 stays 0, 1 becomes about 0.63, and
    // large values approach 1.
    _Line(t, "%s%svec3   LColor%d = vec3(1.0) - exp(-LColor%d.rgb);\n", "", "", 1, 0);
    last = 1;
  }
  if (p->Gamma) {
    _Line(t, "%s%svec3   LColor%d = pow(LColor%d.rgb, vec3(InvGamma));\n", "", "", last + 1,
          last);
    last++;
  }
  _Append(t, "\n");
  // The later colours are vec3, so alpha has to come from LColor0.
  _Line(t, "gl_FragColor = vec4(LColor%d.rgb, LColor0.a);\n", last);
  _Close(t);
}

void _LensBody(_Text &t, const FullWindowPassParams *p, bool rectangle, const char *st)
{
  _Line(t, "%svec2   LSrcST = %s;\n", "", st);
  _LensBlock(t, p);
  _Line(t, "gl_FragColor = ");
  _Fetch0(t, rectangle, false, "LSrcST");
  // Closes the block left open by _LensBlock. Nothing may be written between this and the next
  // line, since the else belongs to that block's if.
  _Close(t);
  _Line(t, "else gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);\n");
  // Closes main, which _FullWindowPassSource opened; the other two bodies end the same way.
  _Close(t);
}

void _AveragingBody(_Text &t, const FullWindowPassParams *p, bool rectangle, const char *st)
{
  const bool lens = _HasLens(p);
  // The N x N sub-pixels of a destination pixel start at the centre of its
  // first source texel: half a texel in, not half the pixel's block.
  _Line(t,
        rectangle ? "%svec2   LBaseST = %s * fAA - (fAA - 1.0) * 0.5;\n"
                  : "%svec2   LBaseST = %s * fSrcBufferPixels - (fAA - 1.0) * 0.5;\n",
        "", st);
  _Line(t, "%s%svec4   LColor0 = vec4(0.0, 0.0, 0.0, 0.0);\n", "", "");
  _Line(t, "// Anti-aliasing sub-pixel loop\n");
  _Line(t, "for(int  LY = 0;LY < iAA;LY++)\n");
  _Open(t);
  _Line(t, "for(int  LX = 0;LX < iAA;LX++)\n");
  _Open(t);
  // With fAA = 4 and a rectangle texture, the destination pixel centred at 0.5 has its base at 0.5
  // * 4 - 1.5 = 0.5, so the samples fall on the texel centres 0.5, 1.5, 2.5 and 3.5.
  _Line(t, "%s%svec2   LSrcST = LBaseST + vec2(LX, LY);\n", "", "");
  if (lens)
    _LensBlock(t, p);
  // Each channel is fetched at its own coordinate, and one that is out of range keeps its 0. Alpha
  // is not fetched on this path.
  if (_HasChannelLens(p)) {
    _Line(t, "%s%svec4   LSubPixelColor = vec4(0.0, 0.0, 0.0, 0.0);\n", "", "");
    if (rectangle) {
      _Line(t, "if(LInRange)   LSubPixelColor.g = texture2DRect(Texture0, %s).g;\n", "LSrcST");
      _Line(t, "if(LInRange_R) LSubPixelColor.r = texture2DRect(Texture0, LSrcST_R).r;\n");
      _Line(t, "if(LInRange_B) LSubPixelColor.b = texture2DRect(Texture0, LSrcST_B).b;\n");
    } else {
      _Line(t, "if(LInRange)   LSubPixelColor.g = texture2D(Texture0, %s / fSrcBufferPixels).g;\n",
            "LSrcST");
      _Line(t, "if(LInRange_R) LSubPixelColor.r = texture2D(Texture0, LSrcST_R / "
               "fSrcBufferPixels).r;\n");
      _Line(t, "if(LInRange_B) LSubPixelColor.b = texture2D(Texture0, LSrcST_B / "
               "fSrcBufferPixels).b;\n");
    }
  } else {
    _Line(t, "%s%svec4   LSubPixelColor = ", "", "");
    _Fetch0(t, rectangle, true, "LSrcST");
  }
  // Exposure and gamma are never asked for with averaging: such a program
  // averages without them.
  _AddTexture1AndGain(t, p, "LSubPixelColor");
  // Clamping each sample before the sum limits how far one bright texel can spread. For N = 2 with
  // samples 8, 0, 0, 0, the average is 0.25 with the clamp and 2 without it.
  _Line(t, p->Clamp ? "LColor0 += min(LSubPixelColor, vec4(1.0));  // Clamp\n"
                    : "LColor0 += LSubPixelColor;\n");
  // The closing order mirrors the opening: the lens block first, then the inner and the outer
  // loop.
  if (lens)
    _Close(t);
  _Close(t);
  _Close(t);
  _Append(t, "\n");
  // Samples rejected by the lens test add nothing but still count in the divisor, so the image
  // fades to black along its edge.
  _Line(t, "gl_FragColor = LColor0 * fAASqInv;\n");
  _Close(t);
}

} // namespace

void _FullWindowPassTag(const FullWindowPassParams *p, char *tag, size_t size)
{
  if (!tag || !size)
    return;
  // If the tag does not fit, it ends after the last complete part and the caller is not told.
  _Text t{tag, size, 0, 0, false};
  tag[0] = 0;
  _Append(t, "IN:%d", p->InputTextures);
  // The order of the table is the order in the tag. Two textures with SubPixels 2, Clamp and
  // StereoMode 3 give "IN:2_AA_CLAMP_3D:3".
  const struct {
    bool On;
    const char *Text;
  } parts[] = {{_Averages(p), "_AA"}, {p->Texture1Gain != 0, "_GN1"}, {p->Gain != 0, "_GN"},
               {p->Exposure != 0, "_AE"}, {p->Gamma != 0, "_GN"}, {p->Clamp != 0, "_CLAMP"}};
  for (const auto &part : parts)
    if (part.On)
      _Append(t, "%s", part.Text);
  if (p->T0Reorient)
    _Append(t, "_ReoD0:%04x", p->T0Reorient);
  if (p->T1Reorient)
    _Append(t, "_ReoD1:%04x", p->T1Reorient);
  if (_HasLens(p))
    _Append(t, _HasChannelLens(p) ? "_LENSCA" : "_LENS");
  if (p->StereoMode)
    _Append(t, "_3D:%d", p->StereoMode);
}

int64_t _FullWindowPassSource(const FullWindowPassParams *p, uint8_t rectangle, char *buffer,
                              size_t size)
{
  if (!p || !buffer || !size)
    return -1;
  // The tag is used only inside a comment of the generated text, so a shortened one cannot change
  // the program.
  char tag[128];
  _FullWindowPassTag(p, tag, sizeof tag);
  _Text t{buffer, size, 0, 0, false};
  buffer[0] = 0;
  _Append(t, "//\n");
  _Append(t, "// Full-screen pass [%s]\n", tag);
  _Append(t, "// This code was automatically generated by the YOLVANE-3D rendering runtime\n");
  _Append(t, "//\n\n");
  _Declarations(t, p, rectangle);
  _Append(t, "\nvoid main(void)\n");
  _Open(t);
  const bool averaging = _Averages(p);
  // Written ahead of the body, outside the sub-pixel loops, so that LTx1Color is in scope wherever
  // it is added.
  if (p->InputTextures == 2)
    _Texture1(t, rectangle, averaging);
  const char *st = _SourceCoordinate(t, p, averaging);
  // Averaging is tested first because its body also handles the lens; _LensBody serves the lens
  // without averaging.
  if (averaging)
    _AveragingBody(t, p, rectangle, st);
  else if (_HasLens(p))
    _LensBody(t, p, rectangle, st);
  else
    _PlainBody(t, p, rectangle, st);
  // The length excludes the terminator. A text cut short is reported as -1 and must not be
  // compiled.
  return t.Overflow ? -1 : (int64_t)t.Length;
}

int _FragmentProgramCompile(uint32_t shader, const char *name, const char *source)
{
  // GL copies the text here, so the caller may free it afterwards; the null length array means it
  // is read up to its terminator.
  glShaderSource(shader, 1, &source, nullptr);
  if (_Verbose())
    _PrintLog(shader, false, "Frg source", name);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok)
    return 0;
  printf("%s() %s:%d\n", __func__, Y_FILE_NAME, __LINE__);
  if (_Verbose())
    _PrintLog(shader, false, "Frg compile", name);
  // On failure the shader is deleted here, after its log has been read, so the caller must not
  // delete it again.
  glDeleteShader(shader);
  YStr_PrintWithLineNumbers(source, kRed);
  return -15;
}

// Links a program from two compiled shaders; on failure prints the log and
// the fragment text and deletes the program. Whether it linked.
static bool _Link(uint32_t program, uint32_t vertexShader, uint32_t fragmentShader,
                  const char *name, const char *source)
{
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok)
    return true;
  printf("Link error\n");
  // The log has to be read before the program is deleted below.
  if (_Verbose())
    _PrintLog(program, true, "Link error", name);
  YStr_PrintWithLineNumbers(source, kRed);
  // Only the program goes; both shaders still belong to the caller, and the vertex shader can
  // serve further programs.
  glDeleteProgram(program);
  return false;
}

// Creates a program and a fragment shader, compiles and links: 0 with both
// names set; -60 when GL gives none; -15 on a compile or link failure, with
// everything made deleted and both names 0.
static int _BuildProgram(uint32_t vertexShader, const char *name, const char *source,
                         uint32_t *programOut, uint32_t *fragmentOut)
{
  *programOut = *fragmentOut = 0;
  const GLuint program = glCreateProgram();
  if (!program)
    return -60;
  const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
  if (!fragment) {
    glDeleteProgram(program);
    return -60;
  }
  // The failed compile has already deleted the fragment shader, so only the program is left to
  // remove.
  if (_FragmentProgramCompile(fragment, name, source) != 0) {
    glDeleteProgram(program);
    return -15;
  }
  // The reverse of the case above: _Link has deleted the program, and the fragment shader remains.
  if (!_Link(program, vertexShader, fragment, name, source)) {
    glDeleteShader(fragment);
    return -15;
  }
  *programOut = program;
  *fragmentOut = fragment;
  return 0;
}

int _CreateProgram(uint32_t vertexShader, const char *name, const char *source,
                   uint32_t *programOut)
{
  // Cleared before the source is checked, so a caller that passes no source still gets 0 back.
  if (programOut)
    *programOut = 0;
  if (!source || !programOut)
    return -15;
  uint32_t fragment = 0;
  const int result = _BuildProgram(vertexShader, name, source, programOut, &fragment);
  // The program keeps its attached shader until it is deleted itself.
  if (result == 0)
    glDeleteShader(fragment);
  return result;
}

void _FullWindowPassInit0(FullWindowPassProgram *entry, uint32_t vertexShader,
                          const FullWindowPassParams *params)
{
  // An entry that already holds a program or shader is left as it is, so repeated calls do not
  // rebuild it or leak its names.
  if (!entry || entry->Program || entry->FragmentShader)
    return;
  if (!params) {
    printf("%s() %s:%d Neither fragment program source, nor PCodeGenParams given\n", __func__,
           Y_FILE_NAME, __LINE__);
    return;
  }
  // Copied before the build, so the entry keeps its options even if compiling fails.
  entry->Params = *params;
  // GL silently ignores uniform writes to location -1, whereas 0 could be a real uniform.
  for (int32_t &location : entry->Uniforms)
    location = -1;
  char *source = (char *)malloc(kSourceSize);
  // Decides the sampler type for the whole program, so the GPU record must be filled in before
  // this runs.
  const bool rectangle = (Yp_GPUInfo.CapsB & YPGPU_B_TEXTURE_RECTANGLE) != 0;
  // A failed compile or link leaves the entry without a program, so that
  // its passes report it as not built and GL's reuse of the names never
  // reaches this entry.
  if (source && _FullWindowPassSource(params, rectangle, source, kSourceSize) >= 0 &&
      _BuildProgram(vertexShader, "NULL", source, &entry->Program, &entry->FragmentShader) == 0) {
    // Locations exist only once the program has linked. The fragment shader stays in the entry
    // here, while _CreateProgram drops it.
    for (int i = 0; i < FWP_NUM_OF_UNIFORMS; i++)
      entry->Uniforms[i] = glGetUniformLocation(entry->Program, _FullWindowPassUniformNames[i]);
  }
  free(source);
}
