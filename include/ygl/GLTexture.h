/* The OpenGL display's texture record: what a texture uploads (an image and
   the pixel buffer of it that is sent) and its GL names. */
#ifndef YGL_GLTEXTURE_H
#define YGL_GLTEXTURE_H

#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"

Y_BEGIN_DECLS

typedef struct YpGLTexture {
  YObject Header;
  YpImage *Image;                 /* one reference: the uploaded image */
  YpPixelBuffer *PixelBuffer;     /* one reference: the buffer uploaded, or null */
  YObject *Reserved;              /* one reference */
  int32_t CurrentName;            /* 0 or 1 */
  uint32_t Names[2];
  uint8_t Uploaded;
  uint8_t FilteringValid;
} YpGLTexture;

extern YClass YpGLTexture_class;

Y_END_DECLS

#endif
