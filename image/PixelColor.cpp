// Reading one pixel of an image as an integer colour, a float colour or a
// spectrum, and the mean colour of a small window.
#include "yimage/PixelAccess.h"
#include "Conversion.h"

#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// Reads single pixels in two ways. YpImage_GetPixelColor takes the image's richest buffer and
// reports its pixel type, while YpImage_GetPixelColorF goes through a fixed list of formats and
// takes the first one that has pixels. Both check the coordinates with this test before computing
// an address, and both decode components through _Component. The window average is built on the
// float reader, so it accepts the same formats.
bool _Inside(const YpImage *image, int64_t x, int64_t y)
{
  return x >= 0 && y >= 0 && x < image->Width && y < image->Height;
}

// Component i of a pixel as a number, for the component types read here.
double _Component(const uint8_t *pixel, int32_t componentType, int i)
{
  switch (componentType) {
  case YRESTYPE_UINT8:
    return pixel[i];
  case YRESTYPE_INT16: {
    // Copied bytewise because a pixel address need not be aligned for the component type.
    int16_t v;
    memcpy(&v, pixel + 2 * i, 2);
    return v;
  }
  case YRESTYPE_UINT16: {
    uint16_t v;
    memcpy(&v, pixel + 2 * i, 2);
    return v;
  }
  case YRESTYPE_FLOAT32: {
    float v;
    memcpy(&v, pixel + 4 * i, 4);
    return v;
  }
  default:
    return 0;
  }
}

// The pixel's red, green, blue and alpha (gray in all three); false for pixel
// types without such a reading. *opaque tells that the type has no alpha.
bool _ReadRGBA(const YpPixelBuffer *b, const uint8_t *pixel, double c[4], bool *opaque)
{
  int32_t type = b->Format.ComponentType;
  auto at = [&](int i) { return _Component(pixel, type, i); };
  switch (b->Format.PixelType) {
  case YpPIXEL_GRAY:
  case YpPIXEL_GRAYA:
    c[0] = c[1] = c[2] = at(0);
    *opaque = b->Format.PixelType == YpPIXEL_GRAY;
    // The 0 is a placeholder: full alpha is 1.0 or 65535 depending on the output, so the caller
    // fills it in when opaque is set.
    c[3] = *opaque ? 0 : at(1);
    return true;
  case YpPIXEL_RGB:
  case YpPIXEL_RGBA:
    for (int i = 0; i < 3; i++)
      c[i] = at(i);
    *opaque = b->Format.PixelType == YpPIXEL_RGB;
    c[3] = *opaque ? 0 : at(3);
    return true;
  default:
    return false;
  }
}

void _PixelTypeNotDone(const char *func, int line, int32_t pixelType)
{
  _YpImplementMe(func, Y_FILE_NAME, line, "  ", "  LPixelType = %d\n", pixelType);
}

// The bands of a spectral pixel into the colour record's spectrum, which
// replaces (and releases) the one it held.
int _SpectrumOut(const YpPixelBuffer *b, const uint8_t *pixel, YcColor *color)
{
  // The last channel of YpPIXEL_SPECTRALA is alpha and is not part of the spectrum.
  int64_t n = b->Format.Channels - (b->Format.PixelType == YpPIXEL_SPECTRALA ? 1 : 0);
  // The old spectrum goes before the new arrays are allocated, so after YRES_NO_MEMORY the colour
  // record holds none.
  YcColor_FreeContents(color);
  if (n <= 0)
    return YRES_SUCCESS;
  float *wavelengths = (float *)malloc((size_t)n * sizeof(float));
  float *values = (float *)malloc((size_t)n * sizeof(float));
  if (!wavelengths || !values) {
    free(wavelengths);
    free(values);
    return YRES_NO_MEMORY;
  }
  // Bands are spread evenly with both ends included: 35 bands from 380 to 720 are 340 / 34 = 10
  // apart. A single band gets step 0, which avoids dividing by zero.
  float low = b->LambdaMin, step = n > 1 ? (b->LambdaMax - b->LambdaMin) / (float)(n - 1) : 0.0f;
  for (int64_t i = 0; i < n; i++) {
    wavelengths[i] = low + (float)i * step;
    // Reads 4-byte floats, so the caller must have ruled out other component types.
    memcpy(&values[i], pixel + 4 * i, 4);
  }
  // Both arrays now belong to the colour record, and the next YcColor_FreeContents releases them.
  color->Wavelengths = wavelengths;
  color->Values = values;
  color->NumOfValues = n;
  return YRES_SUCCESS;
}

// How the float reader takes each candidate format.
enum class Scale { Float, Word, Byte };
struct FloatSource {
  YpPixelFormat format;
  int channels; // read from the pixel; the rest is opaque alpha
  Scale scale;
};
// Rows must stay in the same order as _FloatFormats, because the index found in that list selects
// the row here. The order is also the preference when an image has several of these formats.
const FloatSource _FloatSources[] = {
  {_YpRGBAf32, 4, Scale::Float}, {_YpRGBf32, 3, Scale::Float}, {_YpRGBAu16, 4, Scale::Word},
  {_YpRGBu16, 3, Scale::Word},   {_YpRGBA8, 4, Scale::Byte},   {_YpRGBX8, 4, Scale::Byte},
};
const YpPixelFormat _FloatFormats[] = {_YpRGBAf32, _YpRGBf32, _YpRGBAu16,
                                       _YpRGBu16,  _YpRGBA8,  _YpRGBX8};

} // namespace

int YpImage_GetPixelColor(YpImage *image, int64_t x, int64_t y, YcColor *color, float *rgba,
                          YcRGBAiColor *rgbai, uint16_t *componentType)
{
  if (!image)
    return YRES_NO_DATA;
  if (!_Inside(image, x, y))
    return YRES_OUT_OF_RANGE;
  const YpPixelBuffer *b = YpImage_PixelBufferRichest(image);
  if (!b)
    return YRES_NO_DATA;
  int32_t type = b->Format.PixelType, component = b->Format.ComponentType;
  // Written before the test for pixels, so the caller learns the component type even when the
  // result is YRES_NO_DATA.
  if (componentType)
    *componentType = (uint16_t)component;
  if (!b->Data)
    return YRES_NO_DATA;
  const uint8_t *pixel = _YpPixelAt(b, x, y);
  bool spectral = type == YpPIXEL_SPECTRAL || type == YpPIXEL_SPECTRALA;
  if (spectral && component != YRESTYPE_FLOAT32) {
    if (!color)
      return type;
    YDiagImplementMe();
    return YRES_NOT_IMPLEMENTED;
  }

  // Integer components can go to rgbai but not to rgba; float components can go to either.
  bool outputGiven;
  switch (component) {
  case YRESTYPE_UINT8:
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
    outputGiven = rgbai;
    break;
  case YRESTYPE_FLOAT32:
    outputGiven = rgba || rgbai;
    break;
  default:
    YDiagImplementMe();
    return YRES_UNRECOGNIZED_FORMAT;
  }
  double c[4];
  bool opaque;
  if (!outputGiven) {
    if (!color)
      return YRES_NO_DESTINATION;
    if (component != YRESTYPE_UINT16)
      YDiagImplementMe();
    else if (type == YpPIXEL_RGB && _ReadRGBA(b, pixel, c, &opaque)) {
      // Maps the 16-bit range to 0 to 1, so 65535 becomes exactly 1.0.
      color->R = (float)c[0] / 65535.0f;
      color->G = (float)c[1] / 65535.0f;
      color->B = (float)c[2] / 65535.0f;
    } else
      _PixelTypeNotDone(__func__, __LINE__, type);
    return type;
  }
  if (spectral) {
    int rc = color ? _SpectrumOut(b, pixel, color) : YRES_SUCCESS;
    return rc == YRES_SUCCESS ? type : rc;
  }
  if (!_ReadRGBA(b, pixel, c, &opaque)) {
    _PixelTypeNotDone(__func__, __LINE__, type);
    return type;
  }
  // When both outputs are given for a float buffer, rgba is filled and rgbai stays untouched.
  if (component == YRESTYPE_FLOAT32 && rgba) {
    for (int i = 0; i < 4; i++)
      rgba[i] = (float)c[i];
    if (opaque)
      rgba[3] = 1.0f;
    return type;
  }
  // 8-bit values widen by 256, 16-bit ones are taken as they are, floats
  // scale to 65535 without clamping.
  double k = component == YRESTYPE_UINT8 ? 256.0 : component == YRESTYPE_FLOAT32 ? 65535.0 : 1.0;
  int32_t out[4];
  for (int i = 0; i < 4; i++)
    out[i] = _YpTrunc<int32_t>(c[i] * k);
  // Replaces the placeholder alpha with full 16-bit opacity.
  if (opaque)
    out[3] = 65535;
  *rgbai = {out[0], out[1], out[2], out[3]};
  return type;
}

int YpImage_GetPixelColorF(YpImage *image, int64_t x, int64_t y, float *rgba)
{
  if (!image)
    return YRES_NO_DATA;
  if (!rgba)
    return YRES_NO_DESTINATION;
  if (!_Inside(image, x, y))
    return YRES_OUT_OF_RANGE;
  size_t which;
  const YpPixelBuffer *b = _YpImage_FirstWithPixels(image, _FloatFormats, &which);
  if (!b) {
    _YP_IMPLEMENT_ME(" ", " [%s]\n", _YpImage_FormatsText(image).c_str());
    return YRES_UNRECOGNIZED_FORMAT;
  }
  const FloatSource &source = _FloatSources[which];
  const uint8_t *pixel = _YpPixelAt(b, x, y);
  // Preset for sources with three channels; the loop overwrites it when four are read.
  rgba[3] = 1.0f;
  for (int i = 0; i < source.channels; i++) {
    double v = _Component(pixel, source.format.ComponentType, i);
    switch (source.scale) {
    case Scale::Float: rgba[i] = (float)v; break;
    case Scale::Word: rgba[i] = (float)(v * _Yp16ToFloat); break;
    case Scale::Byte: rgba[i] = (float)v * _Yp8ToFloat; break;
    }
  }
  return YRES_SUCCESS;
}

int YpImage_GetPixelColorAvg(YpImage *image, int64_t x, int64_t y, int64_t size, float *rgba)
{
  // The centre pixel is read first and must succeed. If it lies outside the image, the call fails
  // even when part of the window is inside, and rgba is not written.
  float sum[4];
  if (!rgba || YpImage_GetPixelColorF(image, x, y, sum) != YRES_SUCCESS)
    return YRES_NO_DATA;
  int64_t n = 1;
  if (size > 0) {
    // Pixels outside the image are skipped, so only the window's part
    // inside the image is walked.
    int64_t h = size / 2;
    // Size 3 at x = 10 covers 9 to 11. An even size reaches one pixel further towards 0: size 4
    // covers 8 to 11. At x = 0, size 3 is cut to 0 to 1.
    int64_t x0 = std::max<int64_t>(x - h, 0), x1 = std::min(x - h + size - 1, image->Width - 1);
    int64_t y0 = std::max<int64_t>(y - h, 0), y1 = std::min(y - h + size - 1, image->Height - 1);
    for (int64_t v = y0; v <= y1; v++)
      for (int64_t u = x0; u <= x1; u++) {
        float one[4];
        // The centre is already in sum and counted by the initial n = 1, so it must not be added
        // again.
        if ((u == x && v == y) || YpImage_GetPixelColorF(image, u, v, one) != YRES_SUCCESS)
          continue;
        for (int i = 0; i < 4; i++)
          sum[i] += one[i];
        n++;
      }
  }
  // Divides by the pixels actually read: a 3 by 3 window at a corner of a larger image has 4, so k
  // is 0.25. With size 0 or less the centre comes back unchanged.
  float k = 1.0f / (float)n;
  for (int i = 0; i < 4; i++)
    rgba[i] = sum[i] * k;
  return YRES_SUCCESS;
}
