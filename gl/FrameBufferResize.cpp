// Sizing a frame buffer: its colour texture by pixel and component type and
// its own or shared depth render buffer, each reallocated only when it no
// longer fits.
#include "gl/GLHeaders.h"
#include "ycore/Resource.h"
#include "xy/GL.h"
#include "xy/Widget.h"
#include "y3d/Library.h"
#include "yimage/Image.h"
#include "yimage/PixelFormat.h"
#include "ygl/GPU.h"

#include <stdio.h>

namespace {

// The colour texture's storage for a pixel and component type; false for a
// pair that has none. RGBA keeps its alpha (8-bit RGBA storage, or float
// RGBA), and 32-bit float components stay 32-bit float where the GPU has
// float textures.
struct _Storage {
  // Either a sized format or the legacy component count 3, which GL takes as RGB.
  GLint Internal;
  GLenum Format, Type;
};

// On false the storage is left unset, so the result must be tested before it is used.
bool _ColourStorage(int32_t pixelType, int32_t componentType, _Storage *storage)
{
  // Without float textures both float types fall back to 8-bit storage, while the caller still
  // records the component type it was asked for.
  bool floats = Yp_GPUInfo.CapsB & YPGPU_B_TEXTURE_FLOAT;
  bool rgba = pixelType == YpPIXEL_RGBA;
  switch (componentType) {
  // Here any pixel type other than RGBA is stored as RGB; the 16-bit float and 8-bit cases refuse
  // types other than RGB and RGBA.
  case YRESTYPE_FLOAT32:
    if (rgba)
      *storage = floats ? _Storage{GL_RGBA32F, GL_RGBA, GL_FLOAT}
                        : _Storage{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    else
      *storage = floats ? _Storage{GL_RGB32F, GL_RGB, GL_FLOAT}
                        : _Storage{3, GL_RGB, GL_UNSIGNED_BYTE};
    return true;
  case YRESTYPE_FLOAT16:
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
  case YRESTYPE_UINT8:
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
  // The size comes from the allocated fields, so these must already hold the new size when this
  // runs.
  glBindRenderbuffer(GL_RENDERBUFFER, depth->RenderBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, (GLsizei)fb->AllocatedWidth,
                        (GLsizei)fb->AllocatedHeight);
  // Reading the error also clears it, so a refused 24-bit request that is replaced here does not
  // fail the resize later. Without the fallback the error stays pending for the resize's own
  // check.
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

// Returns 0 when the frame buffer is ready at the new size, -71 when size and types are unchanged,
// -13 for a null or non-OpenGL one, -2 after a GL error and -503 when an object is missing or the
// result is incomplete.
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
  // The GL names are made once and kept; later resizes give new storage to the same objects.
  if (!gl->GLFrameBufferID)
    glGenFramebuffers(1, &gl->GLFrameBufferID);
  if (!gl->GLTextureID)
    glGenTextures(1, &gl->GLTextureID);
  if (!gl->GLFrameBufferID) {
    printf("%s() %s:%d  PFBO->GLFrameBufferID is 0\n", __func__, Y_FILE_NAME, __LINE__);
    return -503;
  }

  bool sameTypes = pixelType == fb->PixelType && componentType == fb->ComponentType;
  // With 1024 x 1024 allocated, a request for 800 x 600 fits if allowLarger is set and only the
  // logical size changes; otherwise the texture is reallocated at exactly 800 x 600.
  bool fits = allowLarger ? fb->AllocatedWidth >= width && fb->AllocatedHeight >= height
                          : fb->AllocatedWidth == width && fb->AllocatedHeight == height;
  // bound records whether this call has bound the frame buffer yet, so that attach binds it only
  // when the colour step did not.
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
      if (componentType == YRESTYPE_UINT8 || componentType == YRESTYPE_FLOAT16 ||
          componentType == YRESTYPE_FLOAT32)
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
    // Differing dimensions are let through here because the depth buffer may still have its old
    // size; it is brought into line below, and the last check accepts only a complete frame
    // buffer.
    if (status != GL_FRAMEBUFFER_COMPLETE && status != GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT) {
      printf("\n");
      return -503;
    }
    // These must be set before the depth step, which compares and allocates by them.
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
  // A shared buffer of another API is ignored, and the frame buffer then uses its own depth.
  if (sharedDepth && sharedDepth->API == YpAPI_OpenGL) {
    // A reference is taken only when the buffer changes: passing the same shared buffer to ten
    // resizes adds one reference, not ten. The previous buffer is released before it is replaced.
    bool stored = sharedDepth != fb->DepthBuffer;
    if (stored) {
      YpGPU2DBuffer_Free(fb->DepthBuffer);
      fb->DepthBuffer = sharedDepth;
      sharedDepth->RefCount++;
    }
    // The shared storage follows this frame buffer's allocated size, which affects every other
    // frame buffer that holds the same buffer.
    if (_DepthSizeDiffers(fb, sharedDepth))
      _DepthStorage(fb, sharedDepth, false);
    // An attachment stays with the frame buffer object and survives new storage, so it is made
    // only when another buffer comes in.
    if (stored)
      attach(sharedDepth);
  } else {
    bool created = false;
    // The depth buffer is made at the first resize that needs it, with one reference held by this
    // frame buffer.
    if (!fb->DepthBuffer && (fb->DepthBuffer = YpGPU2DBuffer_New())) {
      fb->DepthBuffer->RefCount = 1;
      created = true;
    }
    YpGPU2DBuffer *depth = fb->DepthBuffer;
    // A depth buffer of another API is left alone: it gets no storage and no new size, and the
    // error check is skipped.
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
    // The depth size is recorded only after GL reported no error. After a failure it still differs
    // from the allocated size, so a later resize that gets this far allocates the storage again.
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
  // The logical size changes last, so a failed resize keeps the old one. It may be smaller than
  // the allocated size.
  fb->Width = width;
  fb->Height = height;
  return 0;
}

