// GPU frame buffers: the classes of the records, their creation and their
// release with the GL objects they hold. The toolkit's GL shells, the
// super-sampled windows and the full-window passes draw into them.
#include "gl/GLHeaders.h"
#include "xy/Widget.h"
#include "ygl/GPU.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Frame-buffer records come in two layers: a base with sizes, API and depth buffer, and an OpenGL
// record that adds the GL names. The base clears everything behind the object header, the OpenGL
// layer marks its API and on release gives back the GL objects, which needs their context.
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
  // Drops one holder of the depth buffer, which may be shared with other frame buffers and is
  // deleted only with the last.
  YpGPU2DBuffer_Free(gl->FrameBuffer.DepthBuffer);
  gl->FrameBuffer.DepthBuffer = nullptr;
  if (gl->GLFrameBufferID)
    glDeleteFramebuffers(1, &gl->GLFrameBufferID);
  if (gl->GLBufferID)
    glDeleteBuffers(1, &gl->GLBufferID);
  if (gl->GLTextureID)
    glDeleteTextures(1, &gl->GLTextureID);
  // Zeroed so that a second release finds no names to delete.
  gl->GLFrameBufferID = gl->GLBufferID = gl->GLTextureID = 0;
  return 0;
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
  // The name is copied, so the caller keeps its own string.
  if (fb && name)
    YObject_SetName(&fb->FrameBuffer.Header, strdup(name), 0);
  return fb;
}

void YpGPUFrameBuffer_Init(YpGPUFrameBuffer *fb, const char *api, const char *name,
                           uint8_t staticFlag)
{
  if (!fb)
    return;
  // For a record in storage the caller provides: the previous name is overwritten without being
  // read or freed.
  fb->Header.Name = name ? strdup(name) : nullptr;
  fb->Header.Flags =
      (uint8_t)((fb->Header.Flags & ~YOBJECT_STATIC) | (staticFlag ? YOBJECT_STATIC : 0));
  // Clears only what follows the header, so the name and flag survive; the API has to be set after
  // it.
  _FrameBuffer_Init(&fb->Header);
  fb->API = api;
}

int YpGPUFrameBuffer_IsDrawable(YpGPUFrameBuffer *fb)
{
  // The API is compared by address, so a copy of the same text does not match.
  if (!fb || fb->API != YpAPI_OpenGL)
    return -13;
  // The API value alone vouches for the larger type: a record marked OpenGL must really be a
  // YpOpenGLFrameBuffer.
  auto *gl = (YpOpenGLFrameBuffer *)fb;
  // Success is 0, not true; -10 means that the frame buffer or its texture has not been made yet.
  return gl->GLFrameBufferID && gl->GLTextureID ? 0 : -10;
}

