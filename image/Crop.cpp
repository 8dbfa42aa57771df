// Cropping images and adding margins filled with a background colour.
#include "yimage/Crop.h"
#include "ImageInternal.h"

#include "yimage/Copy.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// One background pixel in a buffer's format. Gray and colour-index buffers
// take red, gray-alpha red and alpha, RG red and green, RGB red, green and
// blue (RGBX alpha in its fourth byte), RGBA all four; spectral bands are 0
// with alpha in a SPECTRALA buffer's last channel.
std::vector<uint8_t> _BackgroundPixel(const YpPixelBuffer *b, const YcRGBAiColor *colour)
{
  const YcRGBAiColor none{};
  const YcRGBAiColor &c = colour ? *colour : none;
  int32_t channels = b->Format.Channels;
  std::vector<int32_t> values((size_t)std::max(channels, 0), 0);
  auto set = [&](std::initializer_list<int32_t> v) {
    std::copy_n(v.begin(), std::min(v.size(), values.size()), values.begin());
  };
  switch (b->Format.PixelType) {
  case YpPIXEL_GRAY:
  case YpPIXEL_COLORINDEX: set({c.R}); break;
  case YpPIXEL_GRAYA: set({c.R, c.A}); break;
  case YpPIXEL_RG: set({c.R, c.G}); break;
  case YpPIXEL_RGB:
  case YpPIXEL_RGBA: set({c.R, c.G, c.B, c.A}); break;
  case YpPIXEL_SPECTRALA:
    if (!values.empty())
      values.back() = c.A;
    break;
  default: break;
  }
  std::vector<uint8_t> pixel((size_t)std::max(b->BytesPerPixel, 0), 0);
  int32_t componentBytes = channels > 0 ? b->BytesPerPixel / channels : 0;
  for (int32_t i = 0; i < channels && componentBytes > 0; i++)
    _YpPutComponent(pixel.data() + (size_t)i * componentBytes, b->Format.ComponentType, values[i]);
  return pixel;
}

struct CropGeometry {
  int64_t sourceWidth, sourceHeight, width, height, left, top;
};

// Writes the cropped rows of a source buffer into target (rows of rowBytes):
// destination pixel (x, y) is source pixel (x - left, y - top) where that
// exists, else the background.
void _CropRows(uint8_t *target, int64_t rowBytes, const YpPixelBuffer *source,
               const CropGeometry &g, const std::vector<uint8_t> &background)
{
  int64_t bpp = source->BytesPerPixel;
  int64_t x0 = std::max<int64_t>(g.left, 0);
  int64_t x1 = std::max(x0, std::min(g.width, g.left + g.sourceWidth));
  for (int64_t y = 0; y < g.height; y++) {
    uint8_t *row = target + y * rowBytes;
    int64_t sy;
    if (!source->Data || __builtin_sub_overflow(y, g.top, &sy) || sy < 0 ||
        sy >= g.sourceHeight || x1 == x0) {
      _YpFillPixels(row, g.width, background);
      continue;
    }
    _YpFillPixels(row, x0, background);
    memcpy(row + x0 * bpp, source->Data + sy * source->BytesPerRow + (x0 - g.left) * bpp,
           (size_t)((x1 - x0) * bpp));
    _YpFillPixels(row + x1 * bpp, g.width - x1, background);
  }
}

// Removes and releases the image's buffers that the filter excludes.
template <typename Wanted> void _DropUnwanted(YpImage *image, Wanted wanted)
{
  int64_t kept = 0;
  for (YpPixelBuffer *b : _YpBuffers(image)) {
    if (b && wanted(b))
      image->PixelBuffers[kept++] = b;
    else if (b)
      _Y_Delete(&b->Header);
  }
  image->PixelBuffers_Count = kept;
}

} // namespace

int YpImage_Crop(YpImage *source, YpImage *destination, int64_t left, int64_t right, int64_t top,
                 int64_t bottom, int32_t pixelType, int32_t channels, int32_t componentType,
                 const YcRGBAiColor *background)
{
  if (!source)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;
  CropGeometry g{source->Width, source->Height, 0, 0, left, top};
  if (__builtin_add_overflow(source->Width, left, &g.width) ||
      __builtin_add_overflow(g.width, right, &g.width) ||
      __builtin_add_overflow(source->Height, top, &g.height) ||
      __builtin_add_overflow(g.height, bottom, &g.height) || g.width < 0 || g.height < 0)
    return YRES_INVALID_PARAMETERS;

  bool inPlace = source == destination;
  bool unchanged = !left && !right && !top && !bottom;
  if (!inPlace) {
    int rc = YpImage_CopyPixelBuffers(source, destination, 0, 0);
    if (rc == YRES_SUCCESS)
      rc = YpImage_Resize(destination, g.width, g.height, 0);
    if (rc == YRES_NO_MEMORY)
      return rc;
  }
  if (source->PixelBuffers_Count <= 0)
    return YRES_NO_DATA;
  auto wanted = [&](const YpPixelBuffer *b) {
    return pixelType == YpPIXEL_NONE ||
           (b->Format.PixelType == pixelType && b->Format.Channels == channels &&
            b->Format.ComponentType == componentType);
  };

  // In place every new block is had before any buffer changes, so that a
  // failure leaves the image as it was.
  std::vector<YpPixelBuffer *> chosen;
  for (YpPixelBuffer *b : _YpBuffers(source))
    if (b && wanted(b))
      chosen.push_back(b);
  std::vector<uint8_t *> blocks;
  std::vector<int64_t> blockRowBytes;
  if (inPlace && !unchanged) {
    for (YpPixelBuffer *b : chosen) {
      int64_t rowBytes = _YpRowBytes(g.width, b->BytesPerPixel, b->RowAlignment);
      bool failed = rowBytes < 0;
      uint8_t *block = failed ? nullptr : _YpPixelsAlloc(rowBytes, g.height, false, &failed);
      if (failed) {
        for (uint8_t *allocated : blocks)
          free(allocated);
        return YRES_NO_MEMORY;
      }
      blocks.push_back(block);
      blockRowBytes.push_back(rowBytes);
    }
  }

  int rc = chosen.empty() ? YRES_NOTHING_TO_DO : YRES_SUCCESS;
  if (!(inPlace && unchanged)) {
    for (size_t i = 0; i < chosen.size(); i++) {
      YpPixelBuffer *from = chosen[i];
      YpPixelBuffer *to = inPlace ? from
                                  : _YpImage_FindBuffer(destination, from->Format.PixelType,
                                                        from->Format.Channels,
                                                        from->Format.ComponentType);
      if (!to || (!inPlace && !to->Data && g.width > 0 && g.height > 0)) {
        rc = YRES_NO_MEMORY;
        break;
      }
      std::vector<uint8_t> pixel = _BackgroundPixel(to, background);
      if (inPlace) {
        _CropRows(blocks[i], blockRowBytes[i], from, g, pixel);
        _YpPixelBuffer_DropPixels(from);
        from->Data = blocks[i];
        from->Flags &= (uint16_t)~YpPIXELBUFFER_NOT_OWNED;
        from->BytesPerRow = blockRowBytes[i];
      } else
        _CropRows(to->Data, to->BytesPerRow, from, g, pixel);
      to->ChangeCounter++;
    }
    // Buffers that the filter excludes would keep the old size (in place) or
    // hold unwritten memory (another image): the image keeps only the
    // cropped ones.
    if (pixelType != YpPIXEL_NONE && (!inPlace || !chosen.empty()))
      _DropUnwanted(destination, wanted);
  }
  if (inPlace && !unchanged && !chosen.empty()) {
    destination->Width = g.width;
    destination->Height = g.height;
  }
  return rc;
}
