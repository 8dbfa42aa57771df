// An HDR frame brought to the window: the bloom blur of the bright image,
// tone mapping with the bloom through the full-window pass, the overlay over
// the result, and the final pass to the window with super-sampling and lens
// correction; and the accumulation pass that adds a frame into a frame
// buffer.
#include "gl/BloomInternal.h"

#include <stdio.h>

#include "gl/FinishInternal.h"
#include "gl/GLHeaders.h"
#include "gl/GLSLInternal.h"
#include "xy/Widget.h"
#include "render/RendererInternal.h"
#include "ygl/Display.h"
#include "ygl/GLTexture.h"
#include "ygl/GPU.h"
#include "ygl/GPUContext.h"
#include "yrender/Rendering.h"

namespace {

// Makes the bloom frame buffer in slot once; false when it cannot be had.
bool _BloomFrameBuffer(YpGPUFrameBuffer *&slot, const char *name)
{
  if (!slot)
    slot = (YpGPUFrameBuffer *)YpGPUFrameBuffer_New(name);
  return slot != nullptr;
}

void _ForgetProgram(Y3dWindow *window)
{
  if (window && window->GPUContext)
    window->GPUContext->BoundProgram = nullptr;
}

// The blur of source into destination (w x h) with the renderer's kernel.
// A source smaller than the blur is read at its own scale; with flag 8 the
// blur is turned upside down like the tone-mapped frame it is added to.
void _Blur(Y3dWindow *window, Y3dRenderer *renderer, YpGPUFrameBuffer *source,
           YpGPUFrameBuffer *destination, int64_t w, int64_t h, int32_t kernelRadius,
           uint32_t flags, bool flip)
{
  _FullWindowPassState(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)destination)->GLFrameBufferID);
  const _BloomProgram &p = window->StereoMode == 3 ? _Bloom2D_StereoHSplit : _Bloom2D;
  glUseProgram(p.Program);
  _ForgetProgram(window);
  // Both textures are read at texel centres only, where nearest sampling
  // gives what linear filtering gives at a fraction of its cost.
  const GLenum target = YpGPUFrameBuffer_TextureTarget();
  for (int unit = 0; unit < 2; unit++) {
    Y3dGL_BindTextureToUnit(unit, unit ? renderer->Bloom.KernelTexture : _Texture(source));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  const int64_t sw = source->Width < w ? source->Width : w;
  const int64_t sh = source->Height < h ? source->Height : h;
  glUniform1i(p.Texture0, 0);
  glUniform1i(p.BloomKernel, 1);
  glUniform1i(p.BloomRadius, kernelRadius);
  glUniform1i(p.MinX, 0);
  glUniform1i(p.MinY, 0);
  glUniform1i(p.MaxX, (GLint)(sw - 1));
  glUniform1i(p.MaxY, (GLint)(sh - 1));
  glUniform1i(p.DstMiddleX, (GLint)(sw / 2));
  const bool down = flip && (flags & Y3DGL_PASS_FLIP_Y);
  _FullWindowPassQuad((float)w, (float)h, 0, down ? (float)sh : 0, (float)sw, down ? 0 : (float)sh,
                      false, 0, 0);
  glUseProgram(0);
  _ForgetProgram(window);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
}

// Step 2: the bloom texture of the frame, or null without bloom.
YpGPUFrameBuffer *_Bloom(Y3dWindow *window, Y3dRenderer *renderer, YpGPUFrameBuffer *source,
                         int32_t divisor, int32_t factor, uint32_t flags)
{
  if (renderer->Bloom.Radius <= 0 || !_GLSLInit())
    return nullptr;
  if (!_BloomFrameBuffer(Y3dGL_BloomFrameBuffer, "Bloom") ||
      !_BloomFrameBuffer(Y3dGL_BloomDstFrameBuffer, "BloomDst") || _BloomProgramsInit() != 0)
    return nullptr;
  const int64_t W = factor * window->Width, H = factor * window->Height;
  const _BloomFrameSizes sizes = _BloomSizes(renderer->Bloom.Radius, W, H);
  Y3dGL_UpdateBloomKernel(nullptr, &renderer->Bloom, sizes.KernelRadius);
  YpGPUFrameBuffer *blurSource = source, *blurDestination;
  if (sizes.Reduction < 2) {
    blurDestination = source == Y3dGL_SharedFBO1 ? Y3dGL_BloomDstFrameBuffer : Y3dGL_SharedFBO1;
    if (!blurDestination ||
        !_FinishUsable(YpGPUFrameBuffer_Resize(blurDestination, W, H, YpPIXEL_RGB, YRESTYPE_FLOAT16,
                                         nullptr, 1)))
      return nullptr;
  } else {
    YpGPUFrameBuffer *bloom = Y3dGL_BloomFrameBuffer;
    if (!_FinishUsable(YpGPUFrameBuffer_Resize(bloom, sizes.Width, sizes.Height, YpPIXEL_RGB,
                                         YRESTYPE_FLOAT16, nullptr, 1)))
      return nullptr;
    // A box reduction of Reduction x Reduction source pixels per pixel.
    FullWindowPassParams reduce = {};
    reduce.SubPixels = sizes.Reduction;
    if (_FBOsDraw(source, divisor, nullptr, window, bloom, nullptr, 0, 0, &reduce, flags, 0, 0,
                  0) != 0)
      return nullptr;
    if (!_FinishUsable(YpGPUFrameBuffer_Resize(Y3dGL_BloomDstFrameBuffer, sizes.Width, sizes.Height,
                                         YpPIXEL_RGB, YRESTYPE_FLOAT16, bloom->DepthBuffer, 1)))
      return nullptr;
    blurSource = bloom;
    blurDestination = Y3dGL_BloomDstFrameBuffer;
  }
  if (!_IsOpenGL(blurSource) || !_IsOpenGL(blurDestination))
    return nullptr;
  // The reduced image already carries the pass's flip; the source itself not.
  _Blur(window, renderer, blurSource, blurDestination, sizes.Width, sizes.Height,
        sizes.KernelRadius, flags, sizes.Reduction < 2);
  return blurDestination;
}

} // namespace

void Y3dGL_HDR_WindowFinishDrawing(Y3dWindow *window, Y3dRenderer *renderer, Y3dScene *scene,
                                   YpGPUFrameBuffer *source, YpGPUFrameBuffer *destination,
                                   int32_t factor, uint32_t flags)
{
  if (!window || !renderer || !source || !destination)
    return;
  if (factor < 1)
    factor = 1;
  Y3dWindow_GLMakeCurrent(window);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const int32_t G = source->Width > 0 && source->Width < destination->Width
                        ? (int32_t)(destination->Width / source->Width)
                        : 1;
  YpGPUFrameBuffer *bloom = _Bloom(window, renderer, source, G, factor, flags);
  Y3dWindow_GLMakeCurrent(window);
  const YpExposure *toneMapping = &renderer->Exposure;
  const uint16_t t0 = window->Tiles[0].ReorientImage, t1 = window->Tiles[1].ReorientImage;
  if (Y3dWindow_NeedsFullWindowPass(window, factor)) {
    FullWindowPassParams p = {};
    p.SubPixels = 1;
    YpGPUFrameBuffer *target = destination;
    const bool toneMap = Y3dRenderer_NeedsToneMapping(renderer);
    if (toneMap || bloom)
      _FBOsDraw(source, G, bloom, window, destination, toneMap ? toneMapping : nullptr, 0, 1, &p,
                flags, 0, 0, 0);
    else if (source->Width == destination->Width && YpGPUFrameBuffer_IsDrawable(source) == 0)
      target = source;
    else
      // A source the overlay cannot draw into (a texture without its frame
      // buffer) is copied first, like one of another width.
      _FBOsDraw(source, G, nullptr, window, destination, nullptr, 0, 0, &p, flags, 0, 0, 0);
    // The overlay whatever the display flags: grids, axes, window areas and
    // the panels' draw-end callbacks come with every finished frame.
    Y3dWindow_FinishDrawing(window, scene, target, renderer, _FinishOverlayFlags(renderer),
                            nullptr, factor, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FullWindowPassParams final = _FullWindowPassWindowParams(window, factor);
    _FBOsDraw(target, 1, nullptr, window, nullptr, nullptr, window->StereoEye2DOffset, 1, &final,
              0, window->StereoMode, t0, t1);
    if (target == Y3dGL_SharedFBO0)
      _Hold(Y3dGL_SharedFBO0Last3DWindow, window);
    else if (target == Y3dGL_SharedFBO1)
      _Hold(Y3dGL_SharedFBO1Last3DWindow, window);
    return;
  }
  FullWindowPassParams p = _FullWindowPassWindowParams(window, factor);
  _FBOsDraw(source, G, bloom, window, nullptr, toneMapping, window->StereoEye2DOffset, 1, &p,
            flags, window->StereoMode, t0, t1);
  Y3dWindow_FinishDrawing(window, scene, nullptr, renderer, _FinishOverlayFlags(renderer), nullptr,
                          factor, 1);
}

int Y3dGL_Accumulate(Y3dGPUContext *gpu, YpGPUFrameBuffer *source, YpGPUFrameBuffer *accumulation,
                     int32_t x, int32_t y, int32_t width, int32_t height)
{
  if (!source)
    return -10;
  const bool glsl = _GLSLInit() != 0;
  if (_IsOpenGL(accumulation)) {
    glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)accumulation)->GLFrameBufferID);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
  }
  if (width == 0) {
    x = y = 0;
    width = (int32_t)source->Width;
    height = (int32_t)source->Height;
  }
  _FullWindowPassState(width, height);
  glViewport(x, y, width, height);
  // Every way out leaves blending off and depth writes and testing on.
  const auto end = [](int result) {
    glDisable(GL_BLEND);
    YpGL_TexturesDisableAll();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    return result;
  };
  if (!_IsOpenGL(source) || !_IsOpenGL(accumulation))
    return end(-13);
  Y3dGL_BindTextureToUnit(0, _Texture(source));
  glActiveTexture(GL_TEXTURE0);
  // The sum is made by blending the source onto the accumulated colour, so
  // the texture being drawn into is never read.
  double s0 = x, t0 = y, s1 = x + width, t1 = y + height;
  if (YpGPUFrameBuffer_TextureTarget() != GL_TEXTURE_RECTANGLE) {
    const double aw = source->AllocatedWidth > 0 ? (double)source->AllocatedWidth : 1.0;
    const double ah = source->AllocatedHeight > 0 ? (double)source->AllocatedHeight : 1.0;
    s0 /= aw, s1 /= aw, t0 /= ah, t1 /= ah;
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  if (glsl) {
    FullWindowPassParams p = {};
    p.SubPixels = 1;
    p.InputTextures = 1;
    FullWindowPassProgram *entry = _FullWindowPassProgramFor(&p);
    if (!entry || !entry->Program) {
      printf("%s() %s:%d FullWindowPass program is not built\n", "Y3dGL_Accumulate",
             "GL/GLSL", __LINE__);
      fflush(stdout);
      return end(-10);
    }
    glUseProgram(entry->Program);
    if (gpu)
      gpu->BoundProgram = nullptr;
    _FullWindowPassUniform1i(entry, FWP_Texture0, 0);
    _FullWindowPassUniform2f(entry, FWP_SrcBufferPixels, (float)source->Width,
                             (float)source->Height);
    _FullWindowPassUniform2f(entry, FWP_DstBufferPixels, (float)width, (float)height);
    _FullWindowPassQuad((float)width, (float)height, (float)s0, (float)t0, (float)s1, (float)t1,
                        false, 0, 0);
    glUseProgram(0);
  } else {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    _FullWindowPassQuad((float)width, (float)height, (float)s0, (float)t0, (float)s1, (float)t1,
                        false, 0, 0);
  }
  return end(0);
}
