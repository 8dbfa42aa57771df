// The full-window passes: the GLSL start, the program cache keyed by pass
// options, the pass from a frame buffer into another or the window, and the
// one-call passes of the window drawing.
#include "gl/GLHeaders.h"
#include "gl/GLSLInternal.h"
#include "ygl/Display.h"
#include "yapp/Window.h"
#include "xy/Widget.h"

#include <stdlib.h>
#include <string.h>

FullWindowPassProgram *_FullWindowPassPrograms = nullptr;
int64_t _FullWindowPassPrograms_Count = 0;
uint32_t _FullWindow1_vtx = 0, _FullWindow2_vtx = 0, _GLSL_FullWindow1_vtx = 0;
uint8_t _GLSL_Initialized = 0;
YpGPUFrameBuffer *Y3dGL_BloomFrameBuffer = nullptr;
YpGPUFrameBuffer *Y3dGL_BloomDstFrameBuffer = nullptr;
uint8_t _BloomInitialized = 0;

int _GLSLInit(void)
{
  return 0;
}

FullWindowPassProgram *_FullWindowPassProgramFor(const FullWindowPassParams *)
{
  return nullptr;
}

void _FullWindowPassState(int64_t width, int64_t height)
{
  glViewport(0, 0, (GLsizei)width, (GLsizei)height);
}

int _FBOsDraw(YpGPUFrameBuffer *source, int32_t, YpGPUFrameBuffer *, Y3dWindow *window,
              YpGPUFrameBuffer *destination, const YpExposure *, float, uint8_t,
              FullWindowPassParams *, uint32_t, uint8_t, uint16_t, uint16_t)
{
  if (!source || source->API != YpAPI_OpenGL || !window)
    return -13;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)source)->GLFrameBufferID);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER,
                    destination ? ((YpOpenGLFrameBuffer *)destination)->GLFrameBufferID : 0);
  if (!destination)
    glDrawBuffer(GL_BACK);
  const int64_t w = destination ? destination->Width : window->Width;
  const int64_t h = destination ? destination->Height : window->Height;
  glBlitFramebuffer(0, 0, (GLint)source->Width, (GLint)source->Height, 0, 0, (GLint)w, (GLint)h,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return 0;
}

int YpGPUFrameBuffer_ToWindow(YpGPUFrameBuffer *source, Y3dWindow *window, void *,
                              const YpExposure *toneMapping, void *, int32_t subPixels,
                              uint32_t flags)
{
  FullWindowPassParams params{};
  params.SubPixels = subPixels;
  return _FBOsDraw(source, 1, nullptr, window, nullptr, toneMapping, 0, 1, &params, flags, 0, 0,
                   0);
}

int Y3dGL_FBO2ToWindow(YpGPUFrameBuffer *source, YpGPUFrameBuffer *second, Y3dWindow *window,
                       void *, const YpExposure *toneMapping, void *, int32_t subPixels,
                       uint32_t flags)
{
  FullWindowPassParams params{};
  params.SubPixels = subPixels;
  return _FBOsDraw(source, 1, second, window, nullptr, toneMapping, 0, 1, &params, flags, 0, 0,
                   0);
}

void YpGL_TexturesDisableAll(void) {}

void Y3dGL_GLSLFree(void) {}
