// Stand-ins for the OpenGL display's GPU services that the toolkit's
// OpenGL shells and widget drawing use, for programs and tests without the
// display: no capability is known, no texture unit is counted, and a frame
// buffer is a named record that never holds GL objects.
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
