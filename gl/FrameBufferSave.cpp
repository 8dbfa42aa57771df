// Reading a frame buffer back into an image file: its logical size, top row
// first, in a pixel format that its types call for.
#include "gl/GLHeaders.h"
#include "ycore/Resource.h"
#include "xy/Widget.h"
#include "yimage/Copy.h"
#include "yimage/Flip.h"
#include "yimage/Image.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelBuffer.h"
#include "yimage/PixelFormat.h"
#include "ygl/GPU.h"

int YpGPUFrameBuffer_Save(YpGPUFrameBuffer *fb, const char *path, YpImageFormat *module)
{
  if (!fb)
    return -10;
  // The read-back format by the frame buffer's types.
  bool floats = fb->ComponentType == YRESTYPE_FLOAT16 || fb->ComponentType == YRESTYPE_FLOAT32;
  int32_t pixelType = YpPIXEL_RGBA, channels = 4, componentType = YRESTYPE_UINT8;
  GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
  if (fb->PixelType == YpPIXEL_RGB && floats)
    pixelType = YpPIXEL_RGB, channels = 3, componentType = YRESTYPE_FLOAT32, format = GL_RGB,
    type = GL_FLOAT;
  else if (fb->PixelType == YpPIXEL_RGBA && floats)
    componentType = YRESTYPE_FLOAT32, type = GL_FLOAT;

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
