// Adding an alpha channel of a fixed value to an image and removing one.
#include "yimage/PixelAccess.h"
#include "Conversion.h"

#include "yimage/Copy.h"

#include "ycore/Result.h"

#include <string.h>

#include <algorithm>

namespace {

// Copies the first `head` bytes of every pixel of from into to and writes
// the bytes of tail after them in each pixel.
void _CopyPixelHeads(YpPixelBuffer *to, const YpPixelBuffer *from, int64_t width, int64_t height,
                     size_t head, const std::vector<uint8_t> &tail)
{
  if (!to->Data || !from->Data)
    return;
  for (int64_t y = 0; y < height; y++)
    for (int64_t x = 0; x < width; x++) {
      uint8_t *out = _YpPixelAt(to, x, y);
      memcpy(out, _YpPixelAt(from, x, y), head);
      if (!tail.empty())
        memcpy(out + head, tail.data(), tail.size());
    }
}

// The alpha component of a value 0 to 65535 in a component type.
std::vector<uint8_t> _AlphaComponent(int32_t componentType, int32_t componentBytes, int32_t alpha)
{
  std::vector<uint8_t> bytes((size_t)componentBytes, 0);
  alpha = std::clamp(alpha, 0, 65535);
  if (componentType == YRESTYPE_FLOAT32) {
    float f = (float)alpha / 65535.0f;
    memcpy(bytes.data(), &f, sizeof f);
  } else
    _YpPutComponent(bytes.data(), componentType, alpha);
  return bytes;
}

// An alpha buffer and the format that keeps its colour when it goes, in the
// order in which they are removed.
struct AlphaRemoval {
  YpPixelFormat alpha, plain;
};
const AlphaRemoval _Removals[] = {
  {_YpRGBAf32, _YpRGBf32},   {_YpRGBAu16, _YpRGBu16},   {_YpRGBA8, _YpRGBX8},
  {_YpGRAYAf32, _YpGRAYf32}, {_YpGRAYAu16, _YpGRAYu16}, {_YpGRAYA8, _YpGRAY8},
};

} // namespace

int YpImage_AlphaAdd(YpImage *source, YpImage *destination, int32_t alpha)
{
  if (!source)
    return YRES_NO_DATA;
  if (!destination)
    return YRES_NO_DESTINATION;
  YpPixelBuffer *from = YpImage_PixelBufferRichest(source);
  if (!from)
    return YRES_SUCCESS;
  int32_t withAlpha, colourChannels;
  switch (from->Format.PixelType) {
  case YpPIXEL_GRAY:
    withAlpha = YpPIXEL_GRAYA;
    colourChannels = 1;
    break;
  case YpPIXEL_RGB:
    withAlpha = YpPIXEL_RGBA;
    colourChannels = 3;
    break;
  case YpPIXEL_GRAYA:
  case YpPIXEL_RGBA:
    return YRES_NOTHING_TO_DO;
  default:
    return YRES_UNSUPPORTED_FORMAT;
  }
  if (from->Format.Channels <= 0)
    return YRES_UNSUPPORTED_FORMAT;
  int64_t width = source->Width, height = source->Height;
  bool hasPixels = width > 0 && height > 0;
  if (hasPixels && !from->Data)
    return YRES_NO_DATA;

  int32_t component = from->Format.ComponentType;
  YpPixelBuffer *to = nullptr;
  int rc = YpImage_PixelBufferAdd(destination, withAlpha, 0, component, YpCREATE_REUSE, &to);
  if (rc != YRES_SUCCESS && rc != YRES_ALREADY_EXISTS)
    return rc;
  // Sizing gives a new buffer its memory.
  YpImage_Resize(destination, width, height, 0);
  if (!to || (hasPixels && !to->Data))
    return YRES_NO_MEMORY; // the source's pixels stay where they are

  int32_t componentBytes = from->BytesPerPixel / from->Format.Channels;
  _CopyPixelHeads(to, from, width, height, (size_t)(colourChannels * componentBytes),
                  _AlphaComponent(component, componentBytes, alpha));
  to->ChangeCounter++;
  _YpImage_KeepOnlyBuffer(destination, to);
  return YRES_SUCCESS;
}

void YpImage_AlphaDel(YpImage *image)
{
  if (!image)
    return;
  for (const AlphaRemoval &r : _Removals) {
    YpPixelBuffer *from = _YpImage_FindFormat(image, r.alpha);
    if (!from)
      continue;
    bool toRGBX = YpPixelFormat_Equal(&r.plain, &_YpRGBX8);
    if (toRGBX && !_YpImage_FindFormat(image, r.plain)) {
      // The alpha bytes become the unused fourth byte.
      from->Format.PixelType = YpPIXEL_RGB;
      return;
    }
    int created;
    YpPixelBuffer *to = YpImage_PixelBufferByFormat(image, r.plain.PixelType, r.plain.Channels,
                                                    r.plain.ComponentType, 1, &created);
    if (!to)
      return;
    if (!to->Data && image->Width > 0 && image->Height > 0) {
      if (created == YRES_SUCCESS)
        YpImage_PixelBufferDel(image, to);
      return;
    }
    _CopyPixelHeads(to, from, image->Width, image->Height, (size_t)to->BytesPerPixel, {});
    to->ChangeCounter++;
    YpImage_PixelBufferDel(image, from);
    return;
  }
  for (const YpPixelBuffer *b : _YpBuffers(image))
    if (YpPixelBuffer_HasAlpha(b)) {
      _YP_IMPLEMENT_ME(" ", " [%s]\n", _YpImage_FormatsText(image).c_str());
      return;
    }
}
