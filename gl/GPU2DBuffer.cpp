// Depth render buffers that frame buffers own or share, counted by hand: a
// plain heap record, freed when its last holder lets go.
#include "gl/GLHeaders.h"
#include "xy/Widget.h"
#include "ygl/GPU.h"

#include <stdlib.h>

YpGPU2DBuffer *YpGPU2DBuffer_New(void)
{
  auto *buffer = (YpGPU2DBuffer *)malloc(sizeof(YpGPU2DBuffer));
  if (!buffer)
    return nullptr;
  YpGPU2DBuffer_Init(YpAPI_OpenGL, buffer);
  buffer->RenderBuffer = 0;
  glGenRenderbuffers(1, &buffer->RenderBuffer);
  if (!buffer->RenderBuffer) {
    free(buffer);
    return nullptr;
  }
  return buffer;
}

void YpGPU2DBuffer_Free(YpGPU2DBuffer *buffer)
{
  if (!buffer || buffer->RefCount <= 0 || --buffer->RefCount > 0)
    return;
  if (buffer->API == YpAPI_OpenGL && buffer->RenderBuffer)
    glDeleteRenderbuffers(1, &buffer->RenderBuffer);
  free(buffer);
}
