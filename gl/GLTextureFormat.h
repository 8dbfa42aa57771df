// The GL display's texture rules that need no GL context: the upload format
// of an image, the supported power-of-two sizes, size snapping and the cube
// tilings. Shared by GLTexture.cpp and its tests.
#ifndef YGL_GLTEXTUREFORMAT_H
#define YGL_GLTEXTUREFORMAT_H

#include <stdint.h>

#include "yimage/Image.h"

struct _GLTextureFormat {
  const uint8_t *Data;
  int32_t Internal;
  uint32_t Format, Type;
  int32_t BytesPerPixel;
};

// The first pixel buffer of the format table that the image has: its pixels,
// or null (everything 0, the "IMPLEMENT ME" line printed).
const uint8_t *_GetGLFormat(YpImage *image, int colorSpace, _GLTextureFormat *out);

// The powers of two 1, 2, 4 ... up to maxSize (at most 20), then 0.
void _GLTexture_FillSizes(int64_t maxSize, int64_t sizes[21]);
// A table entry as is; below the first entry the first; else the nearest
// entry, ties to the smaller.
int64_t _GLTexture_SnapSize(const int64_t *sizes, int64_t value);
// The size a cube-map image is scaled to before upload.
void _GLTexture_CubeSize(const int64_t *sizes, int64_t width, int64_t height, int64_t size[2]);

enum { _CUBE_NONE, _CUBE_CROSS, _CUBE_3X2, _CUBE_STRIP };
int _GLTexture_CubeTiling(int64_t width, int64_t height);

#endif
