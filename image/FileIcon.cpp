// The generic file icon of the image-file modules: a sheet of paper with a
// folded corner, drawn once into a built-in 96 x 64 RGBA picture whose
// memory the icon image borrows.
#include "yimage/ImageIO.h"
#include "ImageInternal.h"

#include "yimage/PixelBuffer.h"

#include "ycore/Resource.h"

#include <mutex>

namespace {

constexpr int _Width = 96, _Height = 64;
uint8_t _FileIconRGBA8[_Width * _Height * 4];

// The sheet spans columns 28..67 and rows 4..59; its top right corner is
// folded over a 12-pixel triangle.
void _Draw()
{
  const int left = 28, right = 67, top = 4, bottom = 59, fold = 12;
  for (int y = 0; y < _Height; y++)
    for (int x = 0; x < _Width; x++) {
      uint8_t *p = _FileIconRGBA8 + (y * _Width + x) * 4;
      int dx = x - (right - fold), dy = y - top;
      bool inside = x >= left && x <= right && y >= top && y <= bottom && !(dx > dy);
      bool edge = inside && (x == left || x == right || y == top || y == bottom || dx == dy);
      bool flap = x > right - fold && x <= right && y >= top && y < top + fold && dx <= dy;
      uint8_t grey = edge ? 96 : flap ? 200 : 244;
      p[0] = p[1] = p[2] = grey;
      p[3] = inside ? 255 : 0;
    }
}

} // namespace

YpImage *_YpIcon_FileImageNew()
{
  static std::once_flag drawn;
  std::call_once(drawn, _Draw);
  YpImage *icon = YpImage_New(_Width, _Height, YpPIXEL_NONE, 0, 0, 0);
  if (!icon)
    return nullptr;
  if (YpImage_SetPixels(icon, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, _FileIconRGBA8, 1) != 0) {
    _Y_Delete(&icon->Header);
    return nullptr;
  }
  icon->Header.RefCnt = 1;
  return icon;
}
