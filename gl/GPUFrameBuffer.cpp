// GPU frame buffers: one colour texture and a depth render buffer, owned or
// shared, sized on demand; the toolkit's GL shells, the super-sampled
// windows and the full-window passes draw into them.
#include "gl/GLHeaders.h"
#include "xy/GL.h"
#include "xy/Widget.h"
#include "y3d/Library.h"
#include "yimage/Copy.h"
#include "yimage/Flip.h"
#include "yimage/Image.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelBuffer.h"
#include "yimage/PixelFormat.h"
#include "ygl/GPU.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

enum { _UINT8 = 3, _FLOAT16 = 10, _FLOAT32 = 11 };

void _FrameBuffer_Init(YObject *object)
{
  memset((char *)object + sizeof(YObject), 0, sizeof(YpGPUFrameBuffer) - sizeof(YObject));
}

int _FrameBuffer_Free(YObject *object)
{
  auto *fb = (YpGPUFrameBuffer *)object;
  fb->Width = fb->Height = fb->AllocatedWidth = fb->AllocatedHeight = 0;
  return 0;
}

void _OpenGLFrameBuffer_Init(YObject *object)
{
  auto *gl = (YpOpenGLFrameBuffer *)object;
  gl->FrameBuffer.API = YpAPI_OpenGL;
  gl->GLFrameBufferID = gl->GLBufferID = gl->GLTextureID = 0;
}

int _OpenGLFrameBuffer_Free(YObject *object)
{
  auto *gl = (YpOpenGLFrameBuffer *)object;
  YpGPU2DBuffer_Free(gl->FrameBuffer.DepthBuffer);
  gl->FrameBuffer.DepthBuffer = nullptr;
  if (gl->GLFrameBufferID)
    glDeleteFramebuffers(1, &gl->GLFrameBufferID);
  if (gl->GLBufferID)
    glDeleteBuffers(1, &gl->GLBufferID);
  if (gl->GLTextureID)
    glDeleteTextures(1, &gl->GLTextureID);
  gl->GLFrameBufferID = gl->GLBufferID = gl->GLTextureID = 0;
  return 0;
}

// The colour texture's storage for a pixel and component type; false for a
// pair that has none. RGBA keeps its alpha (8-bit RGBA storage, or float
// RGBA), and 32-bit float components stay 32-bit float where the GPU has
// float textures.
struct _Storage {
  GLint Internal;
  GLenum Format, Type;
};

bool _ColourStorage(int32_t pixelType, int32_t componentType, _Storage *storage)
{
  bool floats = Yp_GPUInfo.CapsB & YPGPU_B_TEXTURE_FLOAT;
  bool rgba = pixelType == YpPIXEL_RGBA;
  switch (componentType) {
  case _FLOAT32:
    if (rgba)
      *storage = floats ? _Storage{GL_RGBA32F, GL_RGBA, GL_FLOAT}
                        : _Storage{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    else
      *storage = floats ? _Storage{GL_RGB32F, GL_RGB, GL_FLOAT} : _Storage{3, GL_RGB, GL_UNSIGNED_BYTE};
    return true;
  case _FLOAT16:
    if (pixelType == YpPIXEL_RGB)
      *storage = floats ? _Storage{GL_RGB16F, GL_RGB, GL_HALF_FLOAT}
                        : _Storage{3, GL_RGB, GL_UNSIGNED_BYTE};
    else if (rgba)
      *storage = floats ? _Storage{GL_RGBA16F, GL_RGB, GL_HALF_FLOAT}
                        : _Storage{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
    else {
      printf("%s() %s:%d UNSUPPORTED PixelFormat (F16)\n", __func__, Y_FILE_NAME, __LINE__);
      return false;
    }
    return true;
  case _UINT8:
    if (pixelType == YpPIXEL_RGB)
      *storage = _Storage{3, GL_RGB, GL_UNSIGNED_BYTE};
    else if (rgba)
      *storage = _Storage{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    else {
      printf("%s() %s:%d UNSUPPORTED PixelFormat\n", __func__, Y_FILE_NAME, __LINE__);
      return false;
    }
    return true;
  default:
    return false;
  }
}

// Allocates a depth render buffer's storage at the frame buffer's allocated
// size, 16-bit when 24-bit depth is refused.
void _DepthStorage(YpGPUFrameBuffer *fb, YpGPU2DBuffer *depth, bool fallBack)
{
  glBindRenderbuffer(GL_RENDERBUFFER, depth->RenderBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, (GLsizei)fb->AllocatedWidth,
                        (GLsizei)fb->AllocatedHeight);
  if (fallBack && glGetError() != GL_NO_ERROR)
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, (GLsizei)fb->AllocatedWidth,
                          (GLsizei)fb->AllocatedHeight);
}

bool _DepthSizeDiffers(const YpGPUFrameBuffer *fb, const YpGPU2DBuffer *depth)
{
  return depth->Width != fb->AllocatedWidth || depth->Height != fb->AllocatedHeight;
}

// The GL error check of a resize: true when GL reported an error.
bool _GLError(YpGPUFrameBuffer *fb, int line)
{
  return XyGL_CheckStatus(__func__, Y_FILE_NAME, line, 0, (Y3d_Verbosity & 0x8) != 0, 0,
                          "FrameBuffer", fb->Header.Name ? fb->Header.Name : "") != GL_NO_ERROR;
}

} // namespace

YClass YpGPUFrameBuffer_class = {(char *)"YpGPUFrameBuffer", sizeof(YpGPUFrameBuffer), nullptr,
                                 nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0, _FrameBuffer_Init,
                                 nullptr, _FrameBuffer_Free};
YClass YpOpenGLFrameBuffer_class = {(char *)"YpOpenGLFrameBuffer", sizeof(YpOpenGLFrameBuffer),
                                    &YpGPUFrameBuffer_class, nullptr, 0, nullptr, 0, 0, 0,
                                    nullptr, 0, 0, _OpenGLFrameBuffer_Init, nullptr,
                                    _OpenGLFrameBuffer_Free};

YpOpenGLFrameBuffer *YpGPUFrameBuffer_New(const char *name)
{
  auto *fb = (YpOpenGLFrameBuffer *)YObject_New(&YpOpenGLFrameBuffer_class);
  if (fb && name)
    YObject_SetName(&fb->FrameBuffer.Header, strdup(name), 0);
  return fb;
}

void YpGPUFrameBuffer_Init(YpGPUFrameBuffer *fb, const char *api, const char *name,
                           uint8_t staticFlag)
{
  if (!fb)
    return;
  fb->Header.Name = name ? strdup(name) : nullptr;
  fb->Header.Flags = (uint8_t)((fb->Header.Flags & ~YOBJECT_STATIC) | (staticFlag ? YOBJECT_STATIC : 0));
  _FrameBuffer_Init(&fb->Header);
  fb->API = api;
}

int YpGPUFrameBuffer_Resize(YpGPUFrameBuffer *fb, int64_t width, int64_t height,
                            int32_t pixelType, int32_t componentType,
                            YpGPU2DBuffer *sharedDepth, uint8_t allowLarger)
{
  if (!fb || fb->API != YpAPI_OpenGL)
    return -13;
  // Unchanged arguments are answered before any GL call.
  if (width == fb->Width && height == fb->Height && pixelType == fb->PixelType &&
      componentType == fb->ComponentType)
    return -71;
  auto *gl = (YpOpenGLFrameBuffer *)fb;
  YpGL_InitExtensions();
  if (!gl->GLFrameBufferID)
    glGenFramebuffers(1, &gl->GLFrameBufferID);
  if (!gl->GLTextureID)
    glGenTextures(1, &gl->GLTextureID);
  if (!gl->GLFrameBufferID) {
    printf("%s() %s:%d  PFBO->GLFrameBufferID is 0\n", __func__, Y_FILE_NAME, __LINE__);
    return -503;
  }

  bool sameTypes = pixelType == fb->PixelType && componentType == fb->ComponentType;
  bool fits = allowLarger ? fb->AllocatedWidth >= width && fb->AllocatedHeight >= height
                          : fb->AllocatedWidth == width && fb->AllocatedHeight == height;
  bool bound = false, colourAllocated = false;
  uint8_t toStdout = (Yp_Verbosity & 0x10) != 0;
  if (fits && sameTypes)
    YpGL_CheckFramebufferStatus("FBOResize no resize needed", 0, 0, 1);
  else {
    glBindFramebuffer(GL_FRAMEBUFFER, gl->GLFrameBufferID);
    bound = true;
    if (gl->GLTextureID) {
      GLenum target = YpGPUFrameBuffer_TextureTarget();
      glBindTexture(target, gl->GLTextureID);
      _Storage storage;
      if (_ColourStorage(pixelType, componentType, &storage))
        glTexImage2D(target, 0, storage.Internal, (GLsizei)width, (GLsizei)height, 0,
                     storage.Format, storage.Type, nullptr);
      if (componentType == _UINT8 || componentType == _FLOAT16 || componentType == _FLOAT32)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, gl->GLTextureID, 0);
      colourAllocated = true;
    } else
      printf("%s() %s:%d PFBO->GLTextureID is 0\n", __func__, Y_FILE_NAME, __LINE__);
    fb->PixelType = (uint16_t)pixelType;
    fb->ComponentType = (uint16_t)componentType;
    char label[512];
    snprintf(label, sizeof label, "%s() %s:%d %s ", __func__, Y_FILE_NAME, __LINE__,
             "YpglFramebufferTexture2D");
    uint32_t status = YpGL_CheckFramebufferStatus(label, 0, 0, toStdout);
    if (status != GL_FRAMEBUFFER_COMPLETE && status != GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT) {
      printf("\n");
      return -503;
    }
    fb->AllocatedWidth = width;
    fb->AllocatedHeight = height;
  }

  auto attach = [&](YpGPU2DBuffer *depth) {
    if (!bound)
      glBindFramebuffer(GL_FRAMEBUFFER, gl->GLFrameBufferID);
    bound = true;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              depth->RenderBuffer);
  };
  bool checkErrors = true;
  if (sharedDepth && sharedDepth->API == YpAPI_OpenGL) {
    bool stored = sharedDepth != fb->DepthBuffer;
    if (stored) {
      YpGPU2DBuffer_Free(fb->DepthBuffer);
      fb->DepthBuffer = sharedDepth;
      sharedDepth->RefCount++;
    }
    if (_DepthSizeDiffers(fb, sharedDepth))
      _DepthStorage(fb, sharedDepth, false);
    if (stored)
      attach(sharedDepth);
  } else {
    bool created = false;
    if (!fb->DepthBuffer && (fb->DepthBuffer = YpGPU2DBuffer_New())) {
      fb->DepthBuffer->RefCount = 1;
      created = true;
    }
    YpGPU2DBuffer *depth = fb->DepthBuffer;
    if (depth && depth->API != YpAPI_OpenGL)
      checkErrors = false;
    else {
      if (depth && !depth->RenderBuffer)
        glGenRenderbuffers(1, &depth->RenderBuffer);
      if (!depth || !depth->RenderBuffer)
        return -503;
      if (_DepthSizeDiffers(fb, depth))
        _DepthStorage(fb, depth, true);
      if (created)
        attach(depth);
    }
  }
  if (checkErrors) {
    if (_GLError(fb, __LINE__))
      return -2;
    fb->DepthBuffer->Width = (int32_t)fb->AllocatedWidth;
    fb->DepthBuffer->Height = (int32_t)fb->AllocatedHeight;
    if (colourAllocated && _GLError(fb, __LINE__))
      return -2;
  }

  char label[512];
  snprintf(label, sizeof label, "%s() %s:%d %s ", __func__, Y_FILE_NAME, __LINE__,
           "YpglFramebufferTexture2D");
  if (YpGL_CheckFramebufferStatus(label, 0, 1, toStdout) != GL_FRAMEBUFFER_COMPLETE) {
    printf("\n");
    return -503;
  }
  fb->Width = width;
  fb->Height = height;
  return 0;
}

int YpGPUFrameBuffer_IsDrawable(YpGPUFrameBuffer *fb)
{
  if (!fb || fb->API != YpAPI_OpenGL)
    return -13;
  auto *gl = (YpOpenGLFrameBuffer *)fb;
  return gl->GLFrameBufferID && gl->GLTextureID ? 0 : -10;
}

int YpGPUFrameBuffer_Save(YpGPUFrameBuffer *fb, const char *path, YpImageFormat *module)
{
  if (!fb)
    return -10;
  // The read-back format by the frame buffer's types.
  bool floats = fb->ComponentType == _FLOAT16 || fb->ComponentType == _FLOAT32;
  int32_t pixelType = YpPIXEL_RGBA, channels = 4, componentType = _UINT8;
  GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
  if (fb->PixelType == YpPIXEL_RGB && floats)
    pixelType = YpPIXEL_RGB, channels = 3, componentType = _FLOAT32, format = GL_RGB, type = GL_FLOAT;
  else if (fb->PixelType == YpPIXEL_RGBA && floats)
    componentType = _FLOAT32, type = GL_FLOAT;

  YpImage image;
  YpImage_Init(&image);
  YpPixelBuffer *buffer = nullptr;
  YpImage_PixelBufferAdd(&image, pixelType, channels, componentType, 0, &buffer);
  if (buffer)
    YpImage_Resize(&image, fb->Width, fb->Height, 0);
  if (!buffer) {
    YpImage_FreeContents(&image);
    return -10;
  }
  if (fb->API != YpAPI_OpenGL) {
    YpImage_FreeContents(&image);
    return -13;
  }

  auto *gl = (YpOpenGLFrameBuffer *)fb;
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gl->GLFrameBufferID);
  glViewport(0, 0, (GLsizei)fb->Width, (GLsizei)fb->Height);
  // The pixels are read tightly packed: the pack parameters are set for the
  // read and put back afterwards.
  static const GLenum parameters[6] = {GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_PACK_ROW_LENGTH,
                                       GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_PACK_ALIGNMENT};
  static const GLint tight[6] = {0, 0, 0, 0, 0, 1};
  GLint saved[6];
  for (int i = 0; i < 6; i++) {
    glGetIntegerv(parameters[i], &saved[i]);
    glPixelStorei(parameters[i], tight[i]);
  }
  glReadPixels(0, 0, (GLsizei)fb->Width, (GLsizei)fb->Height, format, type, buffer->Data);
  for (int i = 0; i < 6; i++)
    glPixelStorei(parameters[i], saved[i]);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)previous);

  if (fb->Height > 1)
    YpImage_FlipV(&image, &image);
  char written[YpIMAGEFILE_NAME_MAX];
  int result = YpImage_SaveToFile(&image, nullptr, path, written, sizeof written, module);
  YpImage_FreeContents(&image);
  return result;
}
