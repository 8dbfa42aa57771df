/* Pixel-type lookups, float value correction, moving image contents and the
   record of a GPU 2D buffer. */
#ifndef YIMAGE_PIXELLOOKUP_H
#define YIMAGE_PIXELLOOKUP_H

#include "yimage/Image.h"

Y_BEGIN_DECLS

/* NaN float values become 0, infinite ones 65504; the number of FLOAT32
   buffers in which a value changed. */
int64_t YpImage_CorrectPixelValues(YpImage *image);

/* The flat pixel-format id of a pixel type and component type, or 0. */
int Yp_PixelTypeToFormat(int32_t pixelType, int32_t componentType);
/* The pixel type's name; the caller supplies at least 10 bytes. */
char *Yp_PixelTypeToString(int32_t pixelType, char *text);
/* The richest buffer of a component type, or null. */
YpPixelBuffer *YpImage_PixelBufferGetByComponenType(YpImage *image, int32_t componentType);

/* to takes from's size, pixel buffers, palette and components; from still
   points at them and must be discarded without freeing them. */
void YpImage_MoveContents(YpImage *from, YpImage *to);

/* A GPU 2D buffer (a depth render buffer), allocated and counted by the
   display layer. */
typedef struct YpGPU2DBuffer {
  int32_t RefCount;
  const char *API;       /* the API's tag, compared by address; not owned */
  int32_t Width, Height; /* of the render buffer's storage */
  uint32_t RenderBuffer; /* OpenGL render buffer name */
} YpGPU2DBuffer;

void YpGPU2DBuffer_Init(const char *api, YpGPU2DBuffer *buffer);

Y_END_DECLS

#endif
