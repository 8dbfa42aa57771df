// Texel addressing shared by every texture lookup: which two texels a
// coordinate falls between, their weights, and the three wrap modes.
#include "y3d/Texture.h"

#include <math.h>

int64_t _Y3d_TexelWrap(int64_t v, int64_t size, int8_t wrap)
{
  if (wrap == Y3DWRAP_REPEAT) {
    const int64_t r = v % size;
    return r < 0 ? r + size : r;
  }
  if (wrap == Y3DWRAP_MIRRORED_REPEAT) {
    // Every second period runs backwards: -1 mirrors to 0 and size to size - 1.
    const int64_t period = 2 * size;
    int64_t r = v % period;
    if (r < 0)
      r += period;
    return r < size ? r : period - 1 - r;
  }
  return v < 0 ? 0 : v >= size ? size - 1 : v;
}

int _Y3d_TexelAddress(float x, int64_t size, int8_t wrap, Y3dTexelPair *pair)
{
  if (!isfinite(x) || size <= 0)
    return 0;
  // Far from the image a float has no fraction left; the wrapping modes
  // repeat every 2 x size texels (exactly, by fmod) and clamping saturates,
  // so the index stays well inside 64 bits.
  if (fabsf(x) > 0x1p40f) {
    if (wrap == Y3DWRAP_REPEAT || wrap == Y3DWRAP_MIRRORED_REPEAT)
      x = (float)fmod((double)x, 2.0 * (double)size);
    else
      x = x < 0 ? -1.0f : (float)size;
  }
  const float fi = floorf(x);
  const float f = x - fi;
  const int64_t i = (int64_t)fi;
  const int64_t n = size < 2 ? i : f < 0.5f ? i - 1 : i + 1;
  pair->NeighbourWeight = fabsf(0.5f - f);
  pair->MainWeight = 1.0f - pair->NeighbourWeight;
  pair->Main = _Y3d_TexelWrap(i, size, wrap);
  pair->Neighbour = _Y3d_TexelWrap(n, size, wrap);
  return 1;
}
