// A renderer's finished picture (its ImageDraw) in a 3D window with the
// overlay over it: for a ray tracer through its float frame buffer and the
// HDR finish (tone mapping, bloom, super-sampling, lens correction), through
// its 8-bit frame buffer when the HDR pass is switched off, and otherwise
// drawn straight into the back buffer. Its own object: programs without the
// display take the frame loop's stand-in of this call instead.
#include "gl/FinishInternal.h"

#include <stdio.h>

#include "gl/GLHeaders.h"
#include "gl/GLRenderersInternal.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "ygl/Display.h"
#include "ygl/GPU.h"
#include "yrender/RayTrace.h"
#include "yrender/RayTracer.h"

namespace {

const char *const kGreen = "\033[32m", *const kNormal = "\033[0m";

// The ray tracer's two frame buffers: the float picture and the 8-bit
// overlay target, in the tracer's held slots.
enum { kFloatFrameBuffer = 0, kFrameBuffer = 1 };

YpOpenGLFrameBuffer *_TracerFrameBuffer(Y3dRayTracer *tracer, int slot, const char *name)
{
  YObject *&held = tracer->Held[slot];
  if (!held)
    held = (YObject *)YpGPUFrameBuffer_New(name);
  return (YpOpenGLFrameBuffer *)held;
}

// The overlay's super-sampling factor: the integer square root of its SSAA
// count, at least 1.
int64_t _OverlayFactor(const Y3dRayTracer *tracer)
{
  const int64_t f = _GL_SSAAFactor(tracer->OverlayAA.SSAA);
  return f > 0 ? f : 1;
}

void _UploadFloatPicture(YpOpenGLFrameBuffer *fb, YpImage *image)
{
  YpPixelBuffer *pixels =
      YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0, nullptr);
  if (!fb->GLTextureID)
    glGenTextures(1, &fb->GLTextureID);
  if (!pixels || !pixels->Data)
    return;
  const GLenum target = YpGPUFrameBuffer_TextureTarget();
  glBindTexture(target, fb->GLTextureID);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(target, 0, GL_RGBA32F, (GLsizei)image->Width, (GLsizei)image->Height, 0, GL_RGBA,
               GL_FLOAT, pixels->Data);
  glBindTexture(target, 0);
  // The texture is the picture: its storage and logical size are the image's.
  fb->FrameBuffer.AllocatedWidth = fb->FrameBuffer.Width = image->Width;
  fb->FrameBuffer.AllocatedHeight = fb->FrameBuffer.Height = image->Height;
}

// Step 3a: the float picture through the HDR finish; false when the float
// frame buffer cannot be had.
bool _HDRPath(Y3dWindow *window, Y3dRayTracer *tracer, Y3dScene *scene, YpImage *image)
{
  Y3dRenderer *renderer = &tracer->Renderer;
  YpOpenGLFrameBuffer *fb = _TracerFrameBuffer(tracer, kFloatFrameBuffer, "GPUFloatFrameBuffer");
  if (!fb || !Y3dGL_SharedFBO0)
    return false;
  _UploadFloatPicture(fb, image);
  const int64_t f = _OverlayFactor(tracer);
  Y3dWindow_TilesLayout(window, f);
  // The shared frame buffer still has the size another window's drawing
  // gave it, and an error that drawing left pending would fail this
  // resize: cleared first, so the finish reads the picture at this
  // window's size, and without the size the plain path draws it.
  // (GL keeps at most one flag per kind of error, so a few reads clear them.)
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; i++) {
  }
  if (!_FinishUsable(YpGPUFrameBuffer_Resize(Y3dGL_SharedFBO0, f * window->Width,
                                             f * window->Height, YpPIXEL_RGBA, YRESTYPE_FLOAT16,
                                             nullptr, 1)))
    return false;
  fb->FrameBuffer.Width = image->Width;
  fb->FrameBuffer.Height = image->Height;
  Y3dGL_HDR_WindowFinishDrawing(window, renderer, scene, &fb->FrameBuffer, Y3dGL_SharedFBO0,
                                (int32_t)f, 8);
  return true;
}

// Step 3b: the 8-bit picture and the overlay into the tracer's 8-bit frame
// buffer, then presented in the window; false for the plain path.
bool _SDRPath(Y3dWindow *window, Y3dRayTracer *tracer, Y3dScene *scene, YpImage *image)
{
  Y3dRenderer *renderer = &tracer->Renderer;
  YpOpenGLFrameBuffer *fb = _TracerFrameBuffer(tracer, kFrameBuffer, "GPUFrameBuffer");
  YpPixelBuffer *pixels =
      YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, nullptr);
  if (!fb || !pixels || !pixels->Data)
    return false;
  const int64_t f = _OverlayFactor(tracer);
  printf("%s() %s:%d  %sSDR FBO overlay%s  LOverlaySSAAMult %d\n", "Y3dGL_RenderWindowRedraw",
         "GL/Display", __LINE__, kGreen, kNormal, (int)f);
  fflush(stdout);
  if (Y3dRenderer_DisplayFlags(renderer) == 0)
    return false;
  Y3dWindow_TilesLayout(window, f);
  const int result = YpGPUFrameBuffer_Resize(&fb->FrameBuffer, window->DrawingWidth,
                                             window->DrawingHeight, YpPIXEL_RGBA,
                                             YRESTYPE_UINT8, nullptr, 1);
  if (!_FinishUsable(result))
    return false;
  glBindFramebuffer(GL_FRAMEBUFFER, fb->GLFrameBufferID);
  _GL_DrawImage(renderer, image, f);
  Y3dWindow_FinishDrawing(window, scene, &fb->FrameBuffer, renderer, _FinishOverlayFlags(renderer),
                          &tracer->OverlayAA, f, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  YpGPUFrameBuffer_ToWindow(&fb->FrameBuffer, window, nullptr, nullptr, nullptr, (int32_t)f, 0);
  return true;
}

} // namespace

int Y3dGL_RenderWindowRedraw(void *windowData, Y3dRenderer *renderer, Y3dScene *scene, int)
{
  Y3dWindow *window = (Y3dWindow *)windowData;
  if (!window || !renderer)
    return Y3DGL_INVALID_WINDOW;
  const int current = Y3dWindow_GLMakeCurrent(window);
  if (!_FinishUsable(current))
    return current;
  YpImage *image = Y3dRenderer_GetImageDraw(renderer);
  if (!image || image->Width != renderer->ImageSpecs.Width ||
      image->Height != renderer->ImageSpecs.Height)
    return current;
  Y3dRayTracer *tracer = _Y3dRenderer_AsRayTracer(renderer);
  if (tracer && (Yp_GPUInfo.CapsA & YPGPU_A_FRAMEBUFFER_OBJECT)) {
    if (Y3dRenderers_UseGPUFrameBuffersForHDRPass) {
      if (_HDRPath(window, tracer, scene, image))
        return Y3dWindow_SwapBuffers(window);
    } else if (_SDRPath(window, tracer, scene, image)) {
      return Y3dWindow_SwapBuffers(window);
    }
  }
  // The plain path: the picture straight into the back buffer.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const int again = Y3dWindow_GLMakeCurrent(window);
  if (!_FinishUsable(again))
    return again;
  _GL_DrawImage(renderer, image, 1);
  if (Y3dRenderer_DisplayFlags(renderer) != 0) {
    Y3dWindow_TilesLayout(window, 1);
    Y3dWindow_FinishDrawing(window, scene, nullptr, renderer, _FinishOverlayFlags(renderer),
                            tracer ? &tracer->OverlayAA : nullptr, 1, 0);
  }
  return Y3dWindow_SwapBuffers(window);
}
