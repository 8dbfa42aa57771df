// GPU frame buffers and the GPU information the toolkit's OpenGL shells and
// widget drawing read. Until the capability probe runs no capability is known
// and no texture unit is counted.
#include <stdlib.h>
#include <string.h>

#include "ygl/GPU.h"

YpGPUInfo Yp_GPUInfo = {nullptr, nullptr, nullptr, 0, 1.0f, 0, 0, 0, 0};
int32_t YpGL_MAX_TEXTURE_UNITS = 0;

namespace {
YClass _FrameBufferClass = {(char *)"YpGPUFrameBuffer", sizeof(YObject), nullptr, nullptr, 0, nullptr,
                            0, 0, 0, nullptr, 0, 0, nullptr, nullptr, nullptr};
}

YObject *YpGPUFrameBuffer_New(const char *name)
{
  YObject *buffer = YObject_New(&_FrameBufferClass);
  if (buffer && name)
    YObject_SetName(buffer, strdup(name), 0);
  return buffer;
}
