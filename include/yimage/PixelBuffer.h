/* Pixel buffers: one per pixel format of an image, all of the image's size. */
#ifndef YIMAGE_PIXELBUFFER_H
#define YIMAGE_PIXELBUFFER_H

#include "ycore/Object.h"
#include "yimage/PixelFormat.h"

Y_BEGIN_DECLS

typedef struct YpImage YpImage;

/* Buffer flags. */
enum {
  YpPIXELBUFFER_NOT_OWNED = 0x1,   /* pixel memory belongs to someone else */
  YpPIXELBUFFER_SHARED_BANDS = 0x2 /* band table is shared: never freed nor duplicated */
};

/* Flags of YpImage_PixelBufferAdd (low 16 bits). */
enum {
  YpCREATE_ZERO = 1,         /* with ALLOCATE: zero the new pixel memory */
  YpCREATE_REUSE = 2,        /* an existing buffer of the format is returned instead (-22) */
  YpCREATE_ALLOCATE = 4,     /* pixel memory for the image's current size */
  YpCREATE_ONLY = 8,         /* the image keeps no other buffer */
  YpCREATE_FROM_RICHEST = 16 /* not implemented */
};

typedef struct YpPixelBuffer {
  YObject Header;
  void **Bands;           /* band table of spectral buffers: one owned block per channel */
  float LambdaMin;        /* lowest wavelength, nm (380) */
  float LambdaMax;        /* highest wavelength, nm (720) */
  float *WeightsX;        /* the three CIE sampling outputs, one entry per band */
  float *WeightsY;
  float *WeightsZ;
  YpPixelFormat Format;   /* pixel type, channel count, component type */
  int32_t BytesPerPixel;
  int64_t BytesPerRow;    /* width x bytes per pixel rounded up to RowAlignment */
  uint16_t RowAlignment;  /* 1 by default */
  uint16_t Flags;         /* YpPIXELBUFFER_* */
  uint8_t *Data;          /* Height rows of BytesPerRow bytes, or null */
  int64_t ChangeCounter;  /* advanced by every write of pixels */
  int32_t NumOfWeights;   /* entries of each weight array, set with them */
} YpPixelBuffer;

extern YClass YpPixelBuffer_class;

int YpImage_PixelBufferAdd(YpImage *image, int32_t pixelType, int32_t channels,
                           int32_t componentType, uint32_t flags, YpPixelBuffer **buffer);
YpPixelBuffer *YpImage_PixelBufferByFormat(YpImage *image, int32_t pixelType, int32_t channels,
                                           int32_t componentType, uint8_t create, int *error);
int YpImage_SetPixels(YpImage *image, int32_t pixelType, int32_t channels, int32_t componentType,
                      void *pixels, uint8_t notOwned);
int YpImage_PixelBufferDel(YpImage *image, YpPixelBuffer *buffer);
YpPixelBuffer *YpImage_PixelBufferRichest(YpImage *image);
YpPixelBuffer *YpImage_PixelBuffer_ByTemplate(YpImage *image, const YpPixelBuffer *templ);
int YpImage_HasContent(const YpImage *image);
void YpImage_FreePixelBuffers(YpImage *image);
/* Buffer texts: 48 bytes cover one buffer (a buffer without pixels is
   printed between the yellow and normal escapes); the image's texts are
   joined by "|", or "none". */
char *YpImage_PixelFormatsToString(const YpImage *image, char *text);

void YpPixelBuffer_Init(YpPixelBuffer *buffer);
int YpPixelBuffer_FreeContents(YpPixelBuffer *buffer);
long YpPixelBuffer_NActiveChannels(const YpPixelBuffer *buffer);
uint32_t YpPixelBuffer_ChannelsSupported(const YpPixelBuffer *buffer, uint8_t withIntensity);
char *YpPixelBuffer_FormatToString(const YpPixelBuffer *buffer, char *text);

Y_END_DECLS

#endif
