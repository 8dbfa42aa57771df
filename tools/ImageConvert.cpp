// Working formats of the image tools: widening of what files deliver, and
// conversions to one format through the image library's converters, by way
// of a third format where the library converts a pair only so.
#include "ImageConvert.h"

#include "ycore/Half.h"
#include "ycore/Result.h"

#include <math.h>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

// The channel count of a pixel type and component type as the tools hold
// them: RGB with 8-bit components is RGBX.
int32_t _Channels(int32_t pixelType, int32_t componentType)
{
  switch (pixelType) {
  case YpPIXEL_GRAY: return 1;
  case YpPIXEL_GRAYA: return 2;
  case YpPIXEL_RGB: return componentType == YRESTYPE_UINT8 ? 4 : 3;
  case YpPIXEL_RGBA: return 4;
  default: return 0;
  }
}

bool _Is(const YpPixelFormat &f, int32_t pixelType, int32_t componentType)
{
  return f.PixelType == pixelType && f.ComponentType == componentType &&
         f.Channels == _Channels(pixelType, componentType);
}

// Removes every buffer of the image but the one.
void _KeepOnly(YpImage *image, YpPixelBuffer *keep)
{
  for (int64_t i = image->PixelBuffers_Count - 1; i >= 0; i--)
    if (image->PixelBuffers[i] != keep)
      YpImage_PixelBufferDel(image, image->PixelBuffers[i]);
}

// Half-float colour into floats of the same pixel type, in a new buffer
// that replaces it.
void _HalfToFloat(YpImage *image, YpPixelBuffer *half)
{
  YpPixelBuffer *floats = nullptr;
  const int32_t channels = half->Format.Channels;
  if (YpImage_PixelBufferAdd(image, half->Format.PixelType, channels, YRESTYPE_FLOAT32, YpCREATE_ALLOCATE,
                             &floats) < 0 ||
      !floats || (!floats->Data && image->Width > 0 && image->Height > 0))
    return;
  for (int64_t y = 0; y < image->Height; y++) {
    const uint16_t *from = (const uint16_t *)(half->Data + y * half->BytesPerRow);
    float *to = (float *)(floats->Data + y * floats->BytesPerRow);
    for (int64_t i = 0; i < image->Width * channels; i++)
      Y_Float16ToFloat32(from[i], &to[i]);
  }
  floats->ChangeCounter++;
  YpImage_PixelBufferDel(image, half);
}

// One conversion of the image into the format by the library's converter
// of that target, the other buffers dropped.
int _Step(YpImage *image, int32_t pixelType, int32_t componentType)
{
  const bool u8 = componentType == YRESTYPE_UINT8, u16 = componentType == YRESTYPE_UINT16,
             f32 = componentType == YRESTYPE_FLOAT32;
  switch (pixelType) {
  case YpPIXEL_GRAY:
    if (u8) return YpImage_CreateGray8(image, image, 1, 1, nullptr);
    if (u16) return YpImage_CreateGrayu16(image, image, 1, 1, nullptr);
    if (f32) return YpImage_CreateGrayf32(image, image, 1, 1, nullptr);
    break;
  case YpPIXEL_GRAYA:
    if (u8) return YpImage_CreateGrayA8(image, image, 1, 1);
    if (u16) return YpImage_CreateGrayA16(image, image, 1, 1);
    if (f32) return YpImage_CreateGrayAf32(image, image, 1, 1);
    break;
  case YpPIXEL_RGB:
    if (u8) return YpImage_CreateRGBX8(image, image, 1, 1, nullptr);
    if (u16) return YpImage_CreateRGBu16(image, image, 1, 1, nullptr);
    if (f32) return YpImage_CreateRGBf32(image, image, 1, 1, nullptr);
    break;
  case YpPIXEL_RGBA:
    if (u8) return YpImage_CreateRGBA8(image, image, 1, 1, nullptr);
    if (u16) return YpImage_CreateRGBAu16(image, image, 1, 1, nullptr);
    // Float grey with alpha is turned into float RGBA by the RGB converter.
    if (f32 && ImageTool_Format(image).PixelType == YpPIXEL_GRAYA)
      return YpImage_CreateRGBf32(image, image, 1, 1, nullptr);
    if (f32) return YpImage_CreateRGBAf32(image, image, 0, 1, nullptr);
    break;
  default:
    break;
  }
  return YRES_NOT_IMPLEMENTED;
}

// A step that must end in the format, which then is the image's only
// buffer (the 8-bit builders of float and 16-bit pictures keep the source).
int _StepTo(YpImage *image, int32_t pixelType, int32_t componentType)
{
  const int result = _Step(image, pixelType, componentType);
  if (result < 0 && result != YRES_NOTHING_TO_DO)
    return result;
  YpPixelBuffer *made = YpImage_PixelBufferByFormat(image, pixelType, _Channels(pixelType, componentType),
                                                    componentType, 0, nullptr);
  if (!made)
    return YRES_NOT_IMPLEMENTED;
  _KeepOnly(image, made);
  return YRES_SUCCESS;
}

// The component types whose depth the tools change.
bool _Depth(int32_t componentType)
{
  return componentType == YRESTYPE_UINT8 || componentType == YRESTYPE_UINT16 || componentType == YRESTYPE_FLOAT32;
}

// The samples of one buffer into another of the same layout: integers are
// fractions of their largest value, floats are written back as the nearest
// integer within the range.
template <typename From, typename To>
void _Samples(const YpPixelBuffer *from, YpPixelBuffer *to, int64_t count, int64_t rows)
{
  const double scale = std::is_same_v<From, float> ? 1.0 : 1.0 / (double)std::numeric_limits<From>::max();
  for (int64_t y = 0; y < rows; y++) {
    const From *in = (const From *)(from->Data + y * from->BytesPerRow);
    To *out = (To *)(to->Data + y * to->BytesPerRow);
    for (int64_t i = 0; i < count; i++) {
      const double v = (double)in[i] * scale;
      if constexpr (std::is_same_v<To, float>) {
        out[i] = (float)v;
      } else {
        const double top = (double)std::numeric_limits<To>::max();
        out[i] = (To)(std::isnan(v) ? 0 : std::clamp(std::nearbyint(v * top), 0.0, top));
      }
    }
  }
}

template <typename From>
void _SamplesFrom(const YpPixelBuffer *from, YpPixelBuffer *to, int64_t count, int64_t rows)
{
  switch (to->Format.ComponentType) {
  case YRESTYPE_UINT8: _Samples<From, uint8_t>(from, to, count, rows); break;
  case YRESTYPE_UINT16: _Samples<From, uint16_t>(from, to, count, rows); break;
  default: _Samples<From, float>(from, to, count, rows); break;
  }
}

} // namespace

YpPixelFormat ImageTool_Format(YpImage *image)
{
  const YpPixelBuffer *richest = image ? YpImage_PixelBufferRichest(image) : nullptr;
  return richest ? richest->Format : YpPixelFormat{0, 0, 0};
}

int ImageTool_HasAlpha(int32_t pixelType)
{
  return pixelType == YpPIXEL_GRAYA || pixelType == YpPIXEL_RGBA;
}

void ImageTool_Widen(YpImage *image)
{
  YpPixelBuffer *picture = image ? YpImage_PixelBufferRichest(image) : nullptr;
  if (!picture || (!picture->Data && image->Width > 0 && image->Height > 0))
    return;
  const YpPixelFormat f = picture->Format;
  if (f.PixelType == YpPIXEL_COLORINDEX) {
    YpImage_CreateRGBA8(image, image, 0, 1, nullptr);
  } else if (f.ComponentType == YRESTYPE_FLOAT16) {
    _HalfToFloat(image, picture);
  } else if (f.PixelType == YpPIXEL_RGB && f.Channels == 3 && f.ComponentType == YRESTYPE_UINT8) {
    YpPixelBuffer *rgbx = nullptr;
    if (YpImage_PixelBufferAdd(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8, YpCREATE_ALLOCATE, &rgbx) < 0 || !rgbx ||
        (!rgbx->Data && image->Width > 0 && image->Height > 0))
      return;
    for (int64_t y = 0; y < image->Height; y++)
      Yp_RGB8ToRGBX8(picture->Data + y * picture->BytesPerRow, rgbx->Data + y * rgbx->BytesPerRow,
                     image->Width);
    rgbx->ChangeCounter++;
    YpImage_PixelBufferDel(image, picture);
  }
}

int ImageTool_ConvertTo(YpImage *image, int32_t pixelType, int32_t componentType)
{
  ImageTool_Widen(image);
  YpPixelFormat f = ImageTool_Format(image);
  if (!f.PixelType)
    return YRES_NO_DATA;
  if (!_Channels(pixelType, componentType))
    return YRES_NOT_IMPLEMENTED;
  if (_Is(f, pixelType, componentType)) {
    _KeepOnly(image, YpImage_PixelBufferRichest(image));
    return YRES_SUCCESS;
  }
  // Grey with alpha goes by way of RGBA of its own depth (its colour the
  // grey in all three channels), which converts to every other format.
  if (f.PixelType == YpPIXEL_GRAYA && !(pixelType == YpPIXEL_RGBA && componentType == f.ComponentType)) {
    if (const int result = _StepTo(image, YpPIXEL_RGBA, f.ComponentType))
      return result;
    f = ImageTool_Format(image);
  }
  // Floats reach 8-bit colour by way of float and 8-bit RGBA.
  const bool colour8 = componentType == YRESTYPE_UINT8 && (pixelType == YpPIXEL_RGB || pixelType == YpPIXEL_RGBA);
  if (colour8 && f.ComponentType == YRESTYPE_FLOAT32) {
    if (f.PixelType != YpPIXEL_RGBA)
      if (const int result = _StepTo(image, YpPIXEL_RGBA, YRESTYPE_FLOAT32))
        return result;
    if (const int result = _StepTo(image, YpPIXEL_RGBA, YRESTYPE_UINT8))
      return result;
    f = ImageTool_Format(image);
  }
  // Colour without alpha from colour with it: the alpha is dropped first.
  if (pixelType == YpPIXEL_RGB && f.PixelType == YpPIXEL_RGBA) {
    YpImage_AlphaDel(image);
    f = ImageTool_Format(image);
  }
  if (_Is(f, pixelType, componentType)) {
    _KeepOnly(image, YpImage_PixelBufferRichest(image));
    return YRES_SUCCESS;
  }
  return _StepTo(image, pixelType, componentType);
}

int ImageTool_ChangeDepth(YpImage *image, int32_t componentType)
{
  YpPixelBuffer *from = image ? YpImage_PixelBufferRichest(image) : nullptr;
  if (!from || (!from->Data && image->Width > 0 && image->Height > 0))
    return YRES_NO_DATA;
  const YpPixelFormat f = from->Format;
  // RGBX exists in 8 bits only.
  if (!_Depth(f.ComponentType) || !_Depth(componentType) || (f.PixelType == YpPIXEL_RGB && f.Channels == 4))
    return YRES_NOT_IMPLEMENTED;
  if (f.ComponentType == componentType) {
    _KeepOnly(image, from);
    return YRES_SUCCESS;
  }
  YpPixelBuffer *to = nullptr;
  if (YpImage_PixelBufferAdd(image, f.PixelType, f.Channels, componentType, YpCREATE_ALLOCATE, &to) < 0 || !to ||
      (!to->Data && image->Width > 0 && image->Height > 0))
    return YRES_NO_MEMORY;
  const int64_t count = image->Width * f.Channels;
  switch (f.ComponentType) {
  case YRESTYPE_UINT8: _SamplesFrom<uint8_t>(from, to, count, image->Height); break;
  case YRESTYPE_UINT16: _SamplesFrom<uint16_t>(from, to, count, image->Height); break;
  default: _SamplesFrom<float>(from, to, count, image->Height); break;
  }
  to->ChangeCounter++;
  _KeepOnly(image, to);
  return YRES_SUCCESS;
}

int ImageTool_Reformat(YpImage *image, YpPixelFormat to)
{
  const YpPixelFormat f = ImageTool_Format(image);
  if (!f.PixelType)
    return YRES_NO_DATA;
  // The pixel type changes where the samples are integers: before widening
  // to floats, after narrowing from them.
  const bool narrowing = f.ComponentType == YRESTYPE_FLOAT32 && to.ComponentType != YRESTYPE_FLOAT32;
  if (narrowing)
    if (const int result = ImageTool_ChangeDepth(image, to.ComponentType))
      return result;
  if (f.PixelType != to.PixelType)
    if (const int result = ImageTool_ConvertTo(image, to.PixelType, ImageTool_Format(image).ComponentType))
      return result;
  return narrowing ? YRES_SUCCESS : ImageTool_ChangeDepth(image, to.ComponentType);
}
