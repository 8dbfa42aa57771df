// Writing one pixel of an image: an integer colour into the selected
// channels, or a float colour with a blend mode and gamma.
#include "yimage/PixelAccess.h"
#include "Conversion.h"

#include "ycore/Result.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace {

bool _Inside(const YpImage *image, int64_t x, int64_t y)
{
  return x >= 0 && y >= 0 && x < image->Width && y < image->Height;
}

bool _Selected(uint32_t mask, int channel)
{
  return mask & (1u << channel);
}

// Component i of a pixel of UINT8, UINT16 or FLOAT32 as a float, and back.
float _Get(const uint8_t *pixel, int32_t componentType, int i)
{
  switch (componentType) {
  case YRESTYPE_UINT8:
    return pixel[i];
  case YRESTYPE_UINT16: {
    uint16_t v;
    memcpy(&v, pixel + 2 * i, 2);
    return v;
  }
  default: {
    float v;
    memcpy(&v, pixel + 4 * i, 4);
    return v;
  }
  }
}

// Integer types take the value as it is (the caller has truncated and
// clamped it).
void _Put(uint8_t *pixel, int32_t componentType, int i, double value)
{
  switch (componentType) {
  case YRESTYPE_UINT8:
    pixel[i] = (uint8_t)value;
    break;
  case YRESTYPE_UINT16: {
    uint16_t v = (uint16_t)value;
    memcpy(pixel + 2 * i, &v, 2);
    break;
  }
  default: {
    float v = (float)value;
    memcpy(pixel + 4 * i, &v, 4);
    break;
  }
  }
}

// --- integer colours ---

struct WordTarget {
  YpPixelFormat format;
  int channels; // written; an RGBX8 fourth byte is left alone
};
const WordTarget _WordTargets[] = {
  {_YpRGBAf32, 4}, {_YpRGBf32, 3}, {_YpRGBAu16, 4}, {_YpRGBA8, 4}, {_YpRGBX8, 3}, {_YpRGB8, 3},
};
const YpPixelFormat _WordFormats[] = {_YpRGBAf32, _YpRGBf32, _YpRGBAu16,
                                      _YpRGBA8,   _YpRGBX8,  _YpRGB8};

// A 16-bit colour word in a component type: floats word / 65535.999, 16-bit
// its low 16 bits, 8-bit its high byte.
double _FromWord(int32_t componentType, int32_t word)
{
  switch (componentType) {
  case YRESTYPE_UINT8: return (uint8_t)(word >> 8);
  case YRESTYPE_UINT16: return (uint16_t)word;
  default: return (float)(word / _YpFloatTo16D);
  }
}

// --- float colours with blend modes ---

bool _KnownMode(uint32_t mode)
{
  return mode == YpBLEND_ALPHA || mode == YpBLEND_PREMULTIPLIED || mode == YpBLEND_REPLACE;
}

void _ModeNotDone(const char *func, int line, uint32_t mode)
{
  _YpImplementMe(func, Y_FILE_NAME, line, "  ", "  PBlendMode %d\n", (int)mode);
}

// The new stored value of an integer channel holding v of 0 to scale, for
// colour value s and alpha a; blending is done on values raised to the gamma.
double _BlendInteger(float v, float scale, float s, float a, uint32_t mode, float gamma)
{
  float d = v / scale;
  if (mode == YpBLEND_REPLACE)
    return _YpTruncClamp(s * scale, (uint32_t)scale);
  float add = mode == YpBLEND_ALPHA ? s * a : s;
  double r;
  if (gamma == 1.0f)
    r = (d * (1 - a) + add) * scale;
  else
    r = pow(pow((double)d, (double)gamma) * (1 - (double)a) + (double)add, 1.0 / gamma) * scale;
  return _YpTruncClamp(r, (uint32_t)scale);
}

// The alpha of an alpha channel holding A (0 to 1) after writing alpha a.
float _BlendAlpha(float A, float a, uint32_t mode)
{
  return mode == YpBLEND_REPLACE ? a : std::min(1.0f, 1 - (1 - a) * (1 - A));
}

enum class Kind { Float, Integer, NotDone, GrayFloat, Gray8 };
struct FloatTarget {
  YpPixelFormat format;
  Kind kind;
  int channels; // colour channels written, plus alpha when 4
  float scale;
};
const FloatTarget _FloatTargets[] = {
  {_YpRGBAf32, Kind::Float, 4, 1},         {_YpRGBAu16, Kind::Integer, 4, 65535},
  {_YpRGBA8, Kind::Integer, 4, 255},       {_YpRGBf32, Kind::Float, 3, 1},
  {_YpRGBu16, Kind::Integer, 3, 65535},    {_YpRGBX8, Kind::Integer, 3, 255},
  {_YpRGB8, Kind::NotDone, 0, 0},          {_YpGRAYf32, Kind::GrayFloat, 1, 1},
  {_YpGRAY8, Kind::Gray8, 1, 255},
};
const YpPixelFormat _FloatFormats[] = {_YpRGBAf32, _YpRGBAu16, _YpRGBA8,   _YpRGBf32, _YpRGBu16,
                                       _YpRGBX8,   _YpRGB8,    _YpGRAYf32, _YpGRAY8};

// Writes the colour into a colour pixel of a float or integer format.
void _BlendColour(uint8_t *pixel, const FloatTarget &t, const float *rgba, uint32_t mode,
                  uint32_t mask, float gamma)
{
  int32_t type = t.format.ComponentType;
  float a = rgba[3];
  for (int i = 0; i < 3; i++) {
    if (!_Selected(mask, i))
      continue;
    float d = _Get(pixel, type, i), s = rgba[i];
    if (t.kind == Kind::Integer)
      _Put(pixel, type, i, _BlendInteger(d, t.scale, s, a, mode, gamma));
    else
      _Put(pixel, type, i,
           mode == YpBLEND_REPLACE ? s : d * (1 - a) + (mode == YpBLEND_ALPHA ? s * a : s));
  }
  if (t.channels < 4 || !(mask & YpCHANNEL_ALPHA))
    return;
  float A = _BlendAlpha(_Get(pixel, type, 3) / t.scale, a, mode);
  if (t.kind == Kind::Integer)
    _Put(pixel, type, 3, _YpTruncClamp(A * t.scale, (uint32_t)t.scale));
  else
    _Put(pixel, type, 3, A);
}

} // namespace

int YpImage_SetPixelColorRGBAi(YpImage *image, int64_t x, int64_t y, const YcRGBAiColor *color,
                               int64_t, uint32_t channelMask)
{
  if (!image)
    return YRES_NO_DATA;
  if (!color)
    return YRES_INVALID_PARAMETERS;
  if (!_Inside(image, x, y))
    return YRES_OUT_OF_RANGE;
  size_t which;
  YpPixelBuffer *b = _YpImage_FirstWithPixels(image, _WordFormats, &which);
  if (!b) {
    _YP_IMPLEMENT_ME(" ", " [%s]\n", _YpImage_FormatsText(image).c_str());
    return YRES_UNSUPPORTED_FORMAT;
  }
  const WordTarget &t = _WordTargets[which];
  const int32_t words[4] = {color->R, color->G, color->B, color->A};
  uint8_t *pixel = _YpPixelAt(b, x, y);
  for (int i = 0; i < t.channels; i++)
    if (_Selected(channelMask, i))
      _Put(pixel, t.format.ComponentType, i, _FromWord(t.format.ComponentType, words[i]));
  b->ChangeCounter++;
  return YRES_SUCCESS;
}

int YpImage_SetPixelColorRGBAf(YpImage *image, int64_t x, int64_t y, const float *rgba,
                               uint32_t blendMode, uint32_t channelMask, float gamma)
{
  if (!image)
    return YRES_NO_DATA;
  if (!rgba)
    return YRES_INVALID_PARAMETERS;
  if (!_Inside(image, x, y))
    return YRES_OUT_OF_RANGE;
  size_t which;
  YpPixelBuffer *b = _YpImage_FirstWithPixels(image, _FloatFormats, &which);
  if (!b) {
    _YP_IMPLEMENT_ME(" ", " [%s]\n", _YpImage_FormatsText(image).c_str());
    return YRES_UNSUPPORTED_FORMAT;
  }
  const FloatTarget &t = _FloatTargets[which];
  uint8_t *pixel = _YpPixelAt(b, x, y);
  switch (t.kind) {
  case Kind::NotDone:
    _YP_IMPLEMENT_ME("  ", " RGB8\n");
    return YRES_SUCCESS;
  case Kind::Float:
  case Kind::Integer:
    if (!_KnownMode(blendMode)) {
      _ModeNotDone(__func__, __LINE__, blendMode);
      return YRES_SUCCESS;
    }
    _BlendColour(pixel, t, rgba, blendMode, channelMask, gamma);
    break;
  case Kind::GrayFloat:
    if (blendMode != YpBLEND_REPLACE) {
      _ModeNotDone(__func__, __LINE__, blendMode);
      return YRES_SUCCESS;
    }
    _Put(pixel, YRESTYPE_FLOAT32, 0, _YpLuma(rgba[0], rgba[1], rgba[2]));
    break;
  case Kind::Gray8:
    // Gray buffers take no channel mask: alpha blending uses red alone.
    if (blendMode == YpBLEND_ALPHA)
      pixel[0] = (uint8_t)_BlendInteger(pixel[0], 255, rgba[0], rgba[3], blendMode, gamma);
    else if (blendMode == YpBLEND_REPLACE)
      pixel[0] = (uint8_t)_YpTruncClamp(_YpLuma(rgba[0], rgba[1], rgba[2]) * 255.99, 255);
    else {
      _ModeNotDone(__func__, __LINE__, blendMode);
      return YRES_SUCCESS;
    }
    break;
  }
  b->ChangeCounter++;
  return YRES_SUCCESS;
}
