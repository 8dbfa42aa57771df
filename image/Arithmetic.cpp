// Whole-image arithmetic: render passes added into a float accumulation and
// averaged back, a colour gain on RGBA8 looks, and premultiplied alpha.
#include "yimage/Arithmetic.h"
#include "ImageOps.h"

#include "yimage/PixelLookup.h"
#include "yimage/RowConvert.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdlib.h>

namespace {

constexpr _YpGeometricFormat _GRAYAf32{YpPIXEL_GRAYA, 0, YRESTYPE_FLOAT32, 8},
    _RGB8{YpPIXEL_RGB, 3, YRESTYPE_UINT8, 3};

// The accumulation formats, in the order in which they are looked for.
constexpr _YpGeometricFormat _Accumulations[] = {_YpRGBAf32, _YpRGBf32, _GRAYAf32, _YpGRAYf32};

// Components per pixel of the pixel types that are added; 0 for the others.
int _Components(int32_t pixelType)
{
  switch (pixelType) {
  case YpPIXEL_GRAY: return 1;
  case YpPIXEL_GRAYA: return 2;
  case YpPIXEL_RGB: return 3;
  case YpPIXEL_RGBA: return 4;
  default: return 0;
  }
}

// The component types that the row converter turns into floats.
bool _RowConverted(int32_t componentType)
{
  return componentType == YRESTYPE_UINT8 || componentType == YRESTYPE_INT16 ||
         componentType == YRESTYPE_UINT16 || componentType == YRESTYPE_FLOAT32;
}

} // namespace

int YpImage_Add(YpImage *source, YpImage *destination)
{
  if (!source || !destination)
    return YRES_NO_DATA;
  YpPixelBuffer *from = YpImage_PixelBufferRichest(source);
  if (!from)
    return YRES_SUCCESS;
  const int components = _Components(from->Format.PixelType);
  if (!components) {
    char name[32];
    printf("%s() %s:%d Unsupported pixel type %s\n", __func__, Y_FILE_NAME, __LINE__,
           Yp_PixelTypeToString(from->Format.PixelType, name));
    fflush(stdout);
    return -1;
  }
  const int64_t width = source->Width, height = source->Height;
  if (width != destination->Width || height != destination->Height) {
    printf("PSImage has a size %lldx%lld, which is different from : %lldx%lld\n", (long long)width,
           (long long)height, (long long)destination->Width, (long long)destination->Height);
    fflush(stdout);
    return YRES_INCOMPATIBLE_DATA;
  }
  YpPixelBuffer *sum = nullptr;
  for (const _YpGeometricFormat &f : _Accumulations)
    if (!sum)
      sum = _YpOps_Find(destination, f);
  if (!sum) {
    _YP_IMPLEMENT_ME("  ", " Source pixel format %s", _YpImage_FormatsText(source).c_str());
    return YRES_UNRECOGNIZED_FORMAT;
  }
  // The sums line up with the converted row only when the accumulation has
  // one channel per source component, and the row is only filled for the
  // component types that the converter reads.
  if (sum->Format.Channels != components || !_RowConverted(from->Format.ComponentType))
    return YRES_INCOMPATIBLE_DATA;
  const int64_t rowValues = width * components;
  if (width > 0 && height > 0) {
    if (!from->Data || !sum->Data)
      return YRES_NO_DATA;
    // A row of a wide image does not fit on every thread's stack.
    float *row = (float *)malloc(sizeof(float) * (size_t)rowValues);
    if (!row)
      return YRES_NO_MEMORY;
    float *out = (float *)sum->Data;
    for (int64_t y = 0; y < height; y++, out += rowValues) {
      YpImage_RowConvertToFloats(source, from, nullptr, components, row, y);
      for (int64_t i = 0; i < rowValues; i++)
        out[i] += row[i];
    }
    free(row);
  }
  sum->ChangeCounter++;
  return YRES_SUCCESS;
}

void YpImage_Div(YpImage *source, YpImage *destination, int32_t count)
{
  if (count < 2 || !source || !destination)
    return;
  YpPixelBuffer *from = YpImage_PixelBufferRichest(source);
  YpPixelBuffer *to = YpImage_PixelBufferRichest(destination);
  if (!from || from->Format.ComponentType != YRESTYPE_FLOAT32 || !to)
    return;
  const int32_t type = to->Format.ComponentType;
  if (type != YRESTYPE_UINT8 && type != YRESTYPE_FLOAT32) {
    char format[48];
    _YP_IMPLEMENT_ME("  ", " Source pixel format %s", YpPixelBuffer_FormatToString(to, format));
    return;
  }
  // The quotient is written as packed components of the source's layout: the
  // destination must hold exactly as many.
  const int64_t channels = from->Format.Channels, n = _YpPixelCount(source) * channels;
  if (destination->Width != source->Width || destination->Height != source->Height ||
      to->Format.Channels != channels || n == 0 || !from->Data || !to->Data)
    return;
  const float *in = (const float *)from->Data;
  const float c = (float)count;
  if (type == YRESTYPE_UINT8) {
    const float f = (float)(255.99999 / c);
    for (int64_t i = 0; i < n; i++)
      to->Data[i] = _YpTruncF<uint8_t>(in[i] * f);
  } else {
    const float f = 1.0f / c;
    float *out = (float *)to->Data;
    for (int64_t i = 0; i < n; i++)
      out[i] = in[i] * f;
  }
}

int YpImage_GainRGBAi(YpImage *image, const YcRGBAiColor *gain)
{
  YpPixelBuffer *b = image ? YpImage_PixelBufferRichest(image) : nullptr;
  if (!b || !gain)
    return YRES_NO_DATA;
  if (b->Format.PixelType != YpPIXEL_RGBA || b->Format.ComponentType != YRESTYPE_UINT8) {
    char format[48];
    _YP_IMPLEMENT_ME("  ", " Source pixel format %s", YpPixelBuffer_FormatToString(b, format));
    return YRES_SUCCESS;
  }
  const int64_t n = _YpPixelCount(image) * 4;
  if (n == 0)
    return YRES_SUCCESS;
  if (!b->Data)
    return YRES_NO_DATA;
  // An alpha gain of 1 leaves every alpha byte as it is.
  const float g[4] = {(float)gain->R / 65535.0f, (float)gain->G / 65535.0f,
                      (float)gain->B / 65535.0f,
                      gain->A >= 65535 ? 1.0f : (float)gain->A / 65535.0f};
  uint8_t *p = b->Data;
  for (int64_t i = 0; i < n; i++)
    p[i] = _YpTruncF<uint8_t>(p[i] * g[i & 3]);
  return YRES_SUCCESS;
}

int YpImage_MultiplyColorByAlpha(YpImage *image)
{
  if (!image)
    return YRES_NO_DATA;
  if (YpPixelBuffer *b = _YpOps_Find(image, _YpRGBA8)) {
    const int64_t pixels = _YpPixelCount(image);
    if (pixels && !b->Data)
      return YRES_NO_DATA;
    uint8_t *p = b->Data;
    for (int64_t i = 0; i < pixels; i++, p += 4)
      for (int c = 0; c < 3; c++)
        p[c] = (uint8_t)(p[c] * p[3] / 255);
    return YRES_SUCCESS;
  }
  if (_YpOps_Find(image, _YpRGBX8) || _YpOps_Find(image, _RGB8))
    return YRES_NOTHING_TO_DO;
  _YP_IMPLEMENT_ME("  ", " [%s]", _YpImage_FormatsText(image).c_str());
  return YRES_UNRECOGNIZED_FORMAT;
}
