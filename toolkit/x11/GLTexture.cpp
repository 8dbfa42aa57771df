// The texture of a widget drawn in an OpenGL shell: its name, and its
// cached image uploaded as the texture's pixels.
#include <GL/gl.h>

#include "yimage/Image.h"
#include "xy/Draw.h"
#include "../Private.h"

int XyGL_IsInGLShell(XyWidget *widget)
{
  return widget && XyIsWidget(widget) && widget->GLRecord ? 1 : 0;
}

void _XyGL_GenTexture(XyWidget *widget)
{
  auto *record = (XyGLRecord *)widget->GLRecord;
  GLuint name = 0;
  glGenTextures(1, &name);
  record->Texture = name;
}

// The cached image may be wider than the widget (it only grows): rows are
// read at the image's own width.
void _XyGL_UploadCachedImage(XyWidget *widget)
{
  auto *record = (XyGLRecord *)widget->GLRecord;
  YpImage *image = widget->CachedImage;
  YpPixelBuffer *buffer = nullptr;
  for (int64_t i = 0; image && i < image->PixelBuffers_Count; i++) {
    YpPixelBuffer *b = image->PixelBuffers[i];
    if (b && b->Data && b->Format.PixelType == YpPIXEL_RGBA && b->Format.ComponentType == 3)
      buffer = b;
  }
  if (!buffer || widget->Width < 1 || widget->Height < 1)
    return;
  _XyGL_TexImage(record->Texture, buffer, widget->Width, widget->Height, GL_RGBA, 4);
}

void _XyGL_TexImage(unsigned texture, const YpPixelBuffer *buffer, int64_t width, int64_t height,
                    unsigned format, int bytesPerPixel)
{
  GLint rowLength = 0, alignment = 4;
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)(buffer->BytesPerRow / bytesPerPixel));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, (GLint)format, (GLsizei)width, (GLsizei)height, 0, format,
               GL_UNSIGNED_BYTE, buffer->Data);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}
