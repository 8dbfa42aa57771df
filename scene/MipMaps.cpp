// The mip chain of an image: each level the exact 2 x 2 reduction of the one
// before, halving each dimension while it is above its minimum.
#include "y3d/Texture.h"
#include "TextureInternal.h"

#include "ycore/Result.h"
#include "yimage/Scale.h"

#include <stdlib.h>

int Y3d_CreateMIPMaps(YpImage *image, YClass *cls, YpImage ***list, int64_t *count,
                      int64_t *allocated, int64_t minWidth, int64_t minHeight)
{
  if (!image)
    return 0;
  if (!list || !count)
    return YRES_INVALID_PARAMETERS;
  int n = Yp_MipLevels(image->Width, image->Height, minWidth, minHeight);
  if (n < 1)
    return YRES_NOTHING_TO_DO;
  int64_t unused = 0;
  y3d_texture::EmptyImages(*list, *count, allocated ? *allocated : unused);
  auto **levels = (YpImage **)calloc((size_t)n, sizeof(YpImage *));
  if (!levels)
    return YRES_NO_MEMORY;
  // A level that cannot be made (no memory, nothing to reduce) ends the chain.
  int made = 0;
  int64_t w = image->Width, h = image->Height;
  for (YpImage *previous = image; made < n; made++) {
    w = w > minWidth ? w >> 1 : w;
    h = h > minHeight ? h >> 1 : h;
    YpImage *level = YpImage_NewC(cls, w, h, YpPIXEL_NONE, 0, 0, 0);
    if (!level)
      break;
    level->Header.RefCnt++;
    if (YpImage_ScaleQuick50Percent(previous, level) != 0 || level->Width != w ||
        level->Height != h || level->PixelBuffers_Count == 0) {
      _Y_Delete(&level->Header);
      break;
    }
    levels[made] = previous = level;
  }
  if (made == 0) {
    free(levels);
    return YRES_NO_MEMORY;
  }
  *list = levels;
  *count = made;
  if (allocated)
    *allocated = n;
  return made;
}
