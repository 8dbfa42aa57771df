// The full-window passes: the GLSL start, the program cache keyed by pass
// options, the pass from a frame buffer into another or the window, and the
// one-call passes of the window drawing.
#include "gl/GLHeaders.h"
#include "gl/GLSLInternal.h"
#include "render/RendererInternal.h"
#include "xy/GL.h"
#include "xy/Widget.h"
#include "y3d/Library.h"
#include "y3d/Vector.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "ycore/Log.h"
#include "ygl/Display.h"
#include "ygl/GLTexture.h"
#include "ygl/GPUContext.h"
#include "yimage/ToneMap.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Draws one or two frame-buffer textures over a whole window or another frame buffer, averaging
// sub-pixels, tone mapping and correcting for a lens on the way. The window entry points collect
// options from the window and call _FBOsDraw, which starts GLSL if needed, sets the state, binds
// the textures, finds or generates a program in the cache, sets its uniforms and draws a quad.
// Without GLSL it draws a plain textured quad instead. The cache and vertex shaders are globals
// that last until Y3dGL_GLSLFree, and the GL calls need a current context.
FullWindowPassProgram *_FullWindowPassPrograms = nullptr;
int64_t _FullWindowPassPrograms_Count = 0;
uint32_t _FullWindow1_vtx = 0, _FullWindow2_vtx = 0, _GLSL_FullWindow1_vtx = 0;
uint8_t _GLSL_Initialized = 0;
YpGPUFrameBuffer *Y3dGL_BloomFrameBuffer = nullptr;
YpGPUFrameBuffer *Y3dGL_BloomDstFrameBuffer = nullptr;
uint8_t _BloomInitialized = 0;

namespace {

bool _Verbose()
{
  return (Y3d_Verbosity & 0x8) != 0;
}

void _Check(int line, const char *label)
{
  if (_Verbose())
    XyGL_CheckStatus("_FBOsDraw", Y_FILE_NAME, line, 0, 1, 0, label, nullptr);
}

// Compiles a vertex shader into *shader unless it exists; whether it does.
bool _VertexShader(uint32_t *shader, const char *source)
{
  // The handle doubles as the done mark, so a retry after a partial failure compiles just the
  // shaders that are still 0.
  if (*shader)
    return true;
  const GLuint s = glCreateShader(GL_VERTEX_SHADER);
  if (!s) {
    if (_Verbose())
      Y3dp_PrintMessage(0, 5000, "%s() %s:%d  glCreateShader(GL_VERTEX_SHADER_ARB) failed",
                        "_GLSLInit", Y_FILE_NAME, __LINE__);
    return false;
  }
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    if (_Verbose()) {
      char log[2048] = "";
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      printf("Vtx:\n%s\n", log);
    }
    // *shader is still 0 here, so the next _GLSLInit tries this shader again.
    glDeleteShader(s);
    return false;
  }
  *shader = s;
  return true;
}

// Whether a cache entry serves an option set: the counts and the lens
// values are uniforms, so only their presence tells programs apart.
bool _Serves(const FullWindowPassParams &a, const FullWindowPassParams &b)
{
  // Sub-pixel counts 2 and 4 share a program, while 1 and 2 do not, since the averaging code is
  // present or absent. LensR and LensB matter only when Lens is non-zero. An option that changes
  // the generated text must be compared here, or a pass could get a program built for other
  // options.
  return a.InputTextures == b.InputTextures && (a.SubPixels < 2) == (b.SubPixels < 2) &&
         a.Texture1Gain == b.Texture1Gain && a.Gain == b.Gain && a.Exposure == b.Exposure &&
         a.Gamma == b.Gamma && a.Clamp == b.Clamp && a.StereoMode == b.StereoMode &&
         a.T0Reorient == b.T0Reorient && a.T1Reorient == b.T1Reorient &&
         (a.Lens != 0) == (b.Lens != 0) &&
         (a.Lens != 0 && (a.LensR != 0 || a.LensB != 0)) ==
             (b.Lens != 0 && (b.LensR != 0 || b.LensB != 0));
}

// The far corner of a frame buffer's texture: its logical size in
// rectangle coordinates, its logical/allocated ratios in 2D ones.
void _TextureCorner(const YpGPUFrameBuffer *fb, bool rectangle, float *s, float *t)
{
  // For a 1000-pixel-wide image in a 1024-texel allocation, s is 1000 in rectangle coordinates and
  // 1000 / 1024 = 0.9765625 in 2D ones, which keeps the unused margin out of the picture. An
  // allocated size of 0 gives 1 rather than a division by zero.
  if (rectangle) {
    *s = (float)fb->Width, *t = (float)fb->Height;
    return;
  }
  *s = fb->AllocatedWidth > 0 ? (float)fb->Width / (float)fb->AllocatedWidth : 1.0f;
  *t = fb->AllocatedHeight > 0 ? (float)fb->Height / (float)fb->AllocatedHeight : 1.0f;
}

// Ends a pass: every texture target off, depth writes and test back on.
int _EndPass(int result)
{
  // Exits of _FBOsDraw after the state has been set go through here, while the earlier ones return
  // directly because they have changed nothing. Viewport, matrices, blending, lighting and the
  // bound frame buffer stay as the pass left them, so later drawing must set its own.
  YpGL_TexturesDisableAll();
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  _Check(__LINE__, "end");
  return result;
}

} // namespace

int _GLSLInit(void)
{
  // The flag alone is not enough: Y3dGL_GLSLFree zeroes these two handles, and the next pass must
  // then compile them again.
  if (_GLSL_Initialized && _FullWindow1_vtx && _FullWindow2_vtx)
    return 1;
  YpGL_InitExtensions();
  static const char *const required[] = {"GL_ARB_vertex_program", "GL_ARB_shading_language_100",
                                         "GL_ARB_vertex_shader", "GL_ARB_fragment_shader"};
  for (const char *name : required) {
    // A missing extension is not remembered, so the test and its message repeat on each pass that
    // follows.
    if (!YpGL_ExtensionSupported(name)) {
      printf("%s() %s:%d no %s\n", __func__, Y_FILE_NAME, __LINE__, name);
      return 0;
    }
  }
  const bool ok = _VertexShader(&_FullWindow1_vtx, _GLSL_FullWindow1_vtx_src) &&
                  _VertexShader(&_FullWindow2_vtx, _GLSL_FullWindow2_vtx_src) &&
                  _VertexShader(&_GLSL_FullWindow1_vtx, _GLSL_FullWindow1_vtx_src);
  if (ok)
    _GLSL_Initialized = 1;
  return ok;
}

FullWindowPassProgram *_FullWindowPassProgramFor(const FullWindowPassParams *params)
{
  if (!params)
    return nullptr;
  for (int64_t i = 0; i < _FullWindowPassPrograms_Count; i++)
    if (_Serves(_FullWindowPassPrograms[i].Params, *params))
      return &_FullWindowPassPrograms[i];
  // The result goes into a separate pointer because a failed realloc leaves the old cache valid
  // and still owned by the global. A successful one may move the entries, so pointers from earlier
  // calls must not be kept.
  auto *grown = (FullWindowPassProgram *)realloc(
      _FullWindowPassPrograms, (size_t)(_FullWindowPassPrograms_Count + 1) * sizeof(FullWindowPassProgram));
  if (!grown)
    return nullptr;
  _FullWindowPassPrograms = grown;
  // The entry is counted before its program is built. If the build fails it stays in the cache
  // with Program 0, so callers have to test Program as well as the pointer.
  FullWindowPassProgram *entry = &grown[_FullWindowPassPrograms_Count++];
  // realloc leaves the added bytes undefined, and _FullWindowPassInit0 relies on a zero fragment
  // shader to know that nothing was generated yet.
  memset(entry, 0, sizeof *entry);
  _FullWindowPassInit0(entry, params->InputTextures == 2 ? _FullWindow2_vtx : _FullWindow1_vtx,
                       params);
  return entry;
}

void _FullWindowPassUniform1i(const FullWindowPassProgram *program, int which, int value)
{
  // Because absent uniforms are skipped, the pass can set its whole list without asking which
  // options the program was built with. The program must be in use, since glUniform acts on the
  // current one. The two setters below work the same way.
  if (program->Uniforms[which] >= 0)
    glUniform1i(program->Uniforms[which], value);
}

void _FullWindowPassUniform1f(const FullWindowPassProgram *program, int which, float value)
{
  if (program->Uniforms[which] >= 0)
    glUniform1f(program->Uniforms[which], value);
}

void _FullWindowPassUniform2f(const FullWindowPassProgram *program, int which, float x, float y)
{
  if (program->Uniforms[which] >= 0)
    glUniform2f(program->Uniforms[which], x, y);
}

void _FullWindowPassQuad(float width, float height, float s0, float t0, float s1, float t1,
                         bool withSecond, float u1, float v1)
{
  // The corners run lower left, lower right, upper right, upper left, which is counter-clockwise.
  // The position, texture 0 and texture 1 arrays must keep that one order.
  const float x[4] = {0, width, width, 0}, y[4] = {0, 0, height, height};
  const float s[4] = {s0, s1, s1, s0}, t[4] = {t0, t0, t1, t1};
  const float u[4] = {0, u1, u1, 0}, v[4] = {0, 0, v1, v1};
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; i++) {
    glMultiTexCoord2f(GL_TEXTURE0, s[i], t[i]);
    if (withSecond)
      glMultiTexCoord2f(GL_TEXTURE1, u[i], v[i]);
    // glVertex2f emits the vertex with the texture coordinates current at that moment, so it has
    // to come last.
    glVertex2f(x[i], y[i]);
  }
  glEnd();
}

void _FullWindowPassState(int64_t width, int64_t height)
{
  glViewport(0, 0, (GLsizei)width, (GLsizei)height);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel: with a width of 800, x = 0, 400 and 800 land at -1, 0 and 1 in clip
  // space, so a quad of width by height fills the viewport exactly.
  glOrtho(0, (double)width, 0, (double)height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void _FullWindowPassLensScales(float lens, float magnification, float *scaleIn, float *scaleOut)
{
  // The 0.001 keeps the scale finite for a lens value of 0, which gives 1000. A lens of 0.249
  // gives s = 4, and the root y is then about 4.06, so scaleOut is about 0.246 at magnification 1.
  // As a check, with r = 1/y, s r (1 + 0.22 r^2 + 0.24 r^4) comes back to 1. The coefficients are
  // stored from the constant term upwards.
  const double s = 1.0 / ((double)lens + 0.001);
  // The destination radius whose source radius is 1: 1/y for the root y of
  // 0.24 s + 0.22 s y^2 + s y^4 - y^5.
  const double c[6] = {0.24 * s, 0, 0.22 * s, 0, s, -1};
  double re[5], im[5];
  // Both the root and the magnification are divisors below, so a product of 0 takes the fixed
  // value too.
  const bool found = Y3d_SolveQuintic(c, re, im, s) > 0 && re[0] * magnification != 0;
  *scaleIn = (float)s;
  *scaleOut = found ? (float)(1.0 / (re[0] * magnification)) : 0.5524862f;
}

int _FBOsDraw(YpGPUFrameBuffer *source, int32_t divisor, YpGPUFrameBuffer *second,
              Y3dWindow *window, YpGPUFrameBuffer *destination, const YpExposure *toneMapping,
              float eyeOffset, uint8_t clamp, FullWindowPassParams *params, uint32_t flags,
              uint8_t stereoMode, uint16_t t0Reorient, uint16_t t1Reorient)
{
  if (!source || !params || (!destination && !window))
    return -13;
  if (destination && !_IsOpenGL(destination))
    return -13;
  const bool glsl = _GLSLInit() != 0;
  YpGL_InitExtensions();
  const bool rectangle = (Yp_GPUInfo.CapsB & YPGPU_B_TEXTURE_RECTANGLE) != 0;
  // The destination sets the size when there is one. The window may be null in that case, which is
  // why later uses of it are guarded.
  const int64_t width = destination ? destination->Width : window->Width;
  const int64_t height = destination ? destination->Height : window->Height;
  if (destination) {
    glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)destination)->GLFrameBufferID);
  } else {
    // Frame buffer 0 is the window's own. The draw buffer is chosen only here, because GL keeps
    // that choice per frame buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
  }
  _FullWindowPassState(width, height);
  _Check(__LINE__, "state");
  // The state is already changed at this point, so a source that is not OpenGL leaves through
  // _EndPass. A pass that fails here has still bound its target.
  if (!_IsOpenGL(source))
    return _EndPass(-13);
  // Binding to units 0 and 1 can move the active unit, so the caller's is saved and put back on
  // each path.
  GLint activeUnit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
  Y3dGL_BindTextureToUnit(0, _Texture(source));
  if (second) {
    if (!_IsOpenGL(second)) {
      glActiveTexture((GLenum)activeUnit);
      return _EndPass(-13);
    }
    Y3dGL_BindTextureToUnit(1, _Texture(second));
  }
  glActiveTexture((GLenum)activeUnit);
  _Check(__LINE__, "textures");

  const float w = (float)width, h = (float)height;
  const bool flip = (flags & Y3DGL_PASS_FLIP_Y) != 0;
  float s1 = 0, t1 = 0;
  if (second)
    _TextureCorner(second, rectangle, &s1, &t1);
  // The fixed-function path draws the first texture alone, without tone mapping, averaging or lens
  // correction, and still returns 0. Modulating by white leaves the texels unchanged. Flipping
  // swaps the t values of the lower and upper edges.
  if (!glsl) {
    float s0, t0;
    _TextureCorner(source, rectangle, &s0, &t0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    _FullWindowPassQuad(w, h, 0, flip ? t0 : 0, s0, flip ? 0 : t0, false, 0, 0);
    printf("%s() %s:%d\n", __func__, Y_FILE_NAME, __LINE__);
    return _EndPass(0);
  }

  params->InputTextures = second ? 2 : 1;
  // A gain or gamma of exactly 1 selects a program without that step. With no tone mapping, the
  // flags the caller put in params stand.
  if (toneMapping) {
    params->Gain = toneMapping->Gain[0] != 1.0f;
    params->Exposure = toneMapping->AdaptiveExposure != 0;
    params->Gamma = toneMapping->Gamma != 1.0f;
  }
  params->Clamp = clamp;
  params->StereoMode = stereoMode;
  params->T0Reorient = t0Reorient;
  params->T1Reorient = t1Reorient;
  // The lookup must follow the assignments above, since they are part of the cache key. They are
  // written into the caller's params, so a reused structure carries them along.
  const FullWindowPassProgram *program = _FullWindowPassProgramFor(params);
  if (!program || !program->Program) {
    printf("%s() %s:%d FullWindowPass program is not built\n", __func__, Y_FILE_NAME, __LINE__);
    return _EndPass(-10);
  }
  glUseProgram(program->Program);
  // glUseProgram was called directly, so the context's record of its bound program no longer holds
  // and is cleared.
  if (window && window->GPUContext)
    window->GPUContext->BoundProgram = nullptr;

  float s0, t0;
  if (rectangle) {
    // The extent comes from the target's size, not the source's: a target 801 wide with divisor 2
    // gives 801 / 2 = 400 in whole numbers. A divisor of 0 or less counts as 1. In 2D coordinates
    // the divisor has no effect.
    const int64_t d = divisor > 0 ? divisor : 1;
    s0 = (float)(width / d), t0 = (float)(height / d);
  } else {
    _TextureCorner(source, false, &s0, &t0);
  }
  // The lower bound of 1 also protects the reciprocal of the squared count below.
  const int32_t subPixels = params->SubPixels > 1 ? params->SubPixels : 1;
  // Without lens correction every sub-pixel is read at a texel's centre,
  // where nearest sampling gives what linear filtering gives at a fraction
  // of its cost.
  if (rectangle && subPixels > 1 && params->Lens == 0 && divisor == 1) {
    // Filters belong to the texture bound to the active unit, so unit 0 is made active first. The
    // nearest setting stays with the source texture after the pass.
    glActiveTexture(GL_TEXTURE0);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glActiveTexture((GLenum)activeUnit);
  }
  _FullWindowPassUniform1i(program, FWP_Texture0, 0);
  if (second)
    _FullWindowPassUniform1i(program, FWP_Texture1, 1);
  if (toneMapping) {
    // Only the first gain is used. A gamma of 2.2 is passed as about 0.4545; a gamma of 0 still
    // selects the gamma program but passes exponent 1, which changes nothing.
    _FullWindowPassUniform1f(program, FWP_Gain, toneMapping->Gain[0]);
    _FullWindowPassUniform1f(program, FWP_InvGamma,
                             toneMapping->Gamma != 0 ? 1.0f / toneMapping->Gamma : 1.0f);
  }
  _FullWindowPassUniform1i(program, FWP_iAA, subPixels);
  _FullWindowPassUniform1f(program, FWP_fAA, (float)subPixels);
  // The weight of one sub-pixel in the average: with 3 per side, 1 / 9.
  _FullWindowPassUniform1f(program, FWP_fAASqInv, 1.0f / (float)(subPixels * subPixels));
  _FullWindowPassUniform2f(program, FWP_SrcBufferPixels, (float)source->Width,
                           (float)source->Height);
  // The halves are whole-number divisions, so a source width of 1025 gives 512.
  _FullWindowPassUniform1f(program, FWP_SrcBufferPixelsHX, (float)(source->Width / 2));
  _FullWindowPassUniform1f(program, FWP_SrcBufferPixelsHY, (float)(source->Height / 2));
  _FullWindowPassUniform2f(program, FWP_DstBufferPixels, w, h);
  _FullWindowPassUniform1f(program, FWP_Lens_Eye2DOffset, eyeOffset);
  const float magnification = window ? window->Magnification : 1.0f;
  // LensR and LensB are offsets from the base value: Lens 0.25 with LensR 0.01 gives 0.26 for the
  // second entry. The order must match the rows of slots.
  const float lenses[3] = {params->Lens, params->Lens + params->LensR,
                           params->Lens + params->LensB};
  static const int slots[3][2] = {{FWP_Lens_ScaleIn, FWP_Lens_ScaleOut},
                                  {FWP_Lens_ScaleInR, FWP_Lens_ScaleOutR},
                                  {FWP_Lens_ScaleInB, FWP_Lens_ScaleOutB}};
  for (int c = 0; c < 3; c++) {
    // A program without lens correction has no scales to find roots for.
    if (program->Uniforms[slots[c][0]] < 0 && program->Uniforms[slots[c][1]] < 0)
      continue;
    float in, out;
    _FullWindowPassLensScales(lenses[c], magnification, &in, &out);
    _FullWindowPassUniform1f(program, slots[c][0], in);
    _FullWindowPassUniform1f(program, slots[c][1], out);
  }
  _Check(__LINE__, "uniforms");
  // The flip affects the first texture alone; the second is always drawn from 0 at the lower edge
  // to t1 at the upper.
  _FullWindowPassQuad(w, h, 0, flip ? t0 : 0, s0, flip ? 0 : t0, second != nullptr, s1, t1);
  glUseProgram(0);
  return _EndPass(0);
}

FullWindowPassParams _FullWindowPassWindowParams(const Y3dWindow *window, int32_t factor)
{
  FullWindowPassParams params = {};
  params.SubPixels = factor;
  params.Lens = window->LensCorrection[0];
  params.LensR = window->LensCorrection[1];
  params.LensB = window->LensCorrection[2];
  return params;
}

int Y3dGL_FBO2ToWindow(YpGPUFrameBuffer *source, YpGPUFrameBuffer *second, Y3dWindow *window,
                       void *, const YpExposure *toneMapping, void *, int32_t subPixels,
                       uint32_t flags)
{
  // The window is read for its lens, stereo and tile values before _FBOsDraw could test it, so
  // null has to be turned away here.
  if (!window)
    return -13;
  FullWindowPassParams params = _FullWindowPassWindowParams(window, subPixels);
  // Window passes always clamp and use divisor 1. The first and second textures take their
  // reorientation from tiles 0 and 1.
  return _FBOsDraw(source, 1, second, window, nullptr, toneMapping, window->StereoEye2DOffset, 1,
                   &params, flags, window->StereoMode, window->Tiles[0].ReorientImage,
                   window->Tiles[1].ReorientImage);
}

int YpGPUFrameBuffer_ToWindow(YpGPUFrameBuffer *source, Y3dWindow *window, void *,
                              const YpExposure *toneMapping, void *, int32_t subPixels,
                              uint32_t flags)
{
  return Y3dGL_FBO2ToWindow(source, nullptr, window, nullptr, toneMapping, nullptr, subPixels,
                            flags);
}

void YpGL_TexturesDisableAll(void)
{
  GLint active = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  const bool cube = (Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP) != 0;
  for (int32_t unit = 0; unit < YpGL_MAX_TEXTURE_UNITS; unit++) {
    glActiveTexture(GL_TEXTURE0 + (GLenum)unit);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    // Disabling a target that GL does not support raises an error, hence the capability test.
    if (cube)
      glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_RECTANGLE);
  }
  glActiveTexture((GLenum)active);
}

void Y3dGL_GLSLFree(void)
{
  // Program and shader are tested separately because an entry whose link failed can still hold a
  // fragment shader.
  for (int64_t i = 0; i < _FullWindowPassPrograms_Count; i++) {
    if (_FullWindowPassPrograms[i].Program)
      glDeleteProgram(_FullWindowPassPrograms[i].Program);
    if (_FullWindowPassPrograms[i].FragmentShader)
      glDeleteShader(_FullWindowPassPrograms[i].FragmentShader);
  }
  free(_FullWindowPassPrograms);
  // With the pointer null and the count 0, the next lookup starts a new cache, as realloc of null
  // allocates.
  _FullWindowPassPrograms = nullptr;
  _FullWindowPassPrograms_Count = 0;
  for (uint32_t *shader : {&_FullWindow1_vtx, &_FullWindow2_vtx}) {
    if (*shader)
      glDeleteShader(*shader);
    *shader = 0;
  }
  if (_BloomInitialized) {
    _Release(Y3dGL_BloomFrameBuffer);
    _Release(Y3dGL_BloomDstFrameBuffer);
  }
}
