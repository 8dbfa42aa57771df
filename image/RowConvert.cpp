// One row of a pixel buffer to float components and back, for image
// arithmetic on any component type.
#include "yimage/RowConvert.h"
#include "Conversion.h"

#include "ycore/Result.h"

#include <string.h>

#include <algorithm>

namespace {

// Components per pixel that the conversions handle; the pixel stride stays
// the channel count (the fourth RGBX byte is skipped).
int64_t _Components(const YpPixelBuffer *b)
{
  int64_t n;
  switch (b->Format.PixelType) {
  case YpPIXEL_GRAY:
  case YpPIXEL_COLORINDEX:
  case YpPIXEL_DEPTH: n = 1; break;
  case YpPIXEL_GRAYA:
  case YpPIXEL_RG: n = 2; break;
  case YpPIXEL_RGB: n = 3; break;
  case YpPIXEL_RGBA: n = 4; break;
  // Every band, and a SPECTRALA buffer's alpha after them.
  case YpPIXEL_SPECTRAL:
  case YpPIXEL_SPECTRALA: n = b->Format.Channels; break;
  default: n = 0; break;
  }
  return std::clamp<int64_t>(n, 0, b->Format.Channels);
}

bool _Converted(int32_t componentType)
{
  return componentType == YRESTYPE_UINT8 || componentType == YRESTYPE_INT16 ||
         componentType == YRESTYPE_UINT16 || componentType == YRESTYPE_FLOAT32;
}

void _Int8NotDone(const char *func, int line, const YpPixelBuffer *b)
{
  char format[48];
  _YpImplementMe(func, Y_FILE_NAME, line, "  ", "  [%s%s%s]\n", YCodeYellow,
                 YpPixelFormat_ToString(&b->Format, format), YCodeNormal);
}

// The start of the row's pixels, or null when the row cannot be addressed:
// the buffer must be one of the image's, with pixels, and the row inside.
uint8_t *_Row(const YpImage *image, const YpPixelBuffer *buffer, int64_t row, int *rc)
{
  std::span<YpPixelBuffer *> buffers = _YpBuffers(image);
  if (std::find(buffers.begin(), buffers.end(), buffer) == buffers.end())
    *rc = YRES_NOT_FOUND;
  else if (row < 0 || row >= image->Height)
    *rc = YRES_OUT_OF_RANGE;
  else if (!buffer->Data)
    *rc = YRES_NO_DATA;
  else
    return buffer->Data + row * buffer->BytesPerRow;
  return nullptr;
}

float _ToFloat(const uint8_t *at, int32_t componentType)
{
  switch (componentType) {
  case YRESTYPE_UINT8:
    return (float)(*at / 255.0);
  case YRESTYPE_INT16: {
    int16_t v;
    memcpy(&v, at, 2);
    return (float)(v < 0 ? v * (1.0 / 32768) : v / 32767.0);
  }
  case YRESTYPE_UINT16: {
    uint16_t v;
    memcpy(&v, at, 2);
    return (float)(v / 65535.0);
  }
  default: {
    float v;
    memcpy(&v, at, 4);
    return v;
  }
  }
}

// Clamped and truncated toward zero; NaN gives 0.
void _FromFloat(uint8_t *at, int32_t componentType, float f)
{
  switch (componentType) {
  case YRESTYPE_UINT8:
    *at = (uint8_t)_YpTruncClamp(f * 255.0f, 255);
    break;
  case YRESTYPE_INT16: {
    int16_t v = _YpTrunc<int16_t>(f < 0 ? f * 32768.0f : f * 32767.0f);
    memcpy(at, &v, 2);
    break;
  }
  case YRESTYPE_UINT16: {
    uint16_t v = (uint16_t)_YpTruncClamp(f * 65535.0f, 65535);
    memcpy(at, &v, 2);
    break;
  }
  default:
    memcpy(at, &f, 4);
    break;
  }
}

} // namespace

int YpImage_RowConvertToFloats(YpImage *image, YpPixelBuffer *buffer, YpImage *, int64_t stride,
                               float *output, int64_t row)
{
  if (!image || !buffer)
    return YRES_NO_DATA;
  int32_t type = buffer->Format.ComponentType;
  if (type == YRESTYPE_INT8) {
    _Int8NotDone(__func__, __LINE__, buffer);
    return YRES_NOT_IMPLEMENTED;
  }
  int64_t n = _Components(buffer);
  if (!_Converted(type) || image->Width < 1 || n == 0)
    return YRES_SUCCESS;
  if (!output)
    return YRES_NO_DESTINATION;
  if (stride < 0)
    return YRES_INVALID_PARAMETERS;
  int rc;
  const uint8_t *pixel = _Row(image, buffer, row, &rc);
  if (!pixel)
    return rc;
  int64_t componentBytes = buffer->BytesPerPixel / buffer->Format.Channels;
  for (int64_t k = 0; k < image->Width; k++, pixel += buffer->BytesPerPixel)
    for (int64_t c = 0; c < n; c++)
      output[k * stride + c] = _ToFloat(pixel + c * componentBytes, type);
  return YRES_SUCCESS;
}

void YpImage_RowConvertFromFloats(YpImage *image, YpPixelBuffer *buffer, const float *input,
                                  int64_t, int64_t row)
{
  if (!image || !buffer || !input)
    return;
  int32_t type = buffer->Format.ComponentType;
  if (type == YRESTYPE_INT8) {
    _Int8NotDone(__func__, __LINE__, buffer);
    return;
  }
  int64_t n = _Components(buffer);
  int rc;
  uint8_t *pixel;
  if (!_Converted(type) || n == 0 || !(pixel = _Row(image, buffer, row, &rc)))
    return;
  int64_t componentBytes = buffer->BytesPerPixel / buffer->Format.Channels;
  for (int64_t k = 0; k < image->Width; k++, pixel += buffer->BytesPerPixel) {
    for (int64_t c = 0; c < n; c++)
      _FromFloat(pixel + c * componentBytes, type, input[c]);
    input += n;
  }
  buffer->ChangeCounter++;
}
