// The pixel format a save writes: the image's own when the file holds it,
// else a copy in the nearest format the file holds.
#include "ImageIO.h"

#include "ycore/Half.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr int32_t _U8 = YRESTYPE_UINT8, _U16 = YRESTYPE_UINT16, _F16 = YRESTYPE_FLOAT16,
                  _F32 = YRESTYPE_FLOAT32;

// Rows converted by one task.
constexpr int64_t _BandRows = 32;

// What the save buffer holds: its colours (1 grey, 2 red and green, 3 RGB
// or palette colours), whether it has alpha (a palette: a transparent
// colour) and in which channel, and its component type as far as the choice
// of a format goes (palette pictures count as 8-bit).
struct _Source {
  const YpPixelBuffer *Buffer;
  int Colours;
  bool Alpha;
  int AlphaAt;
  int32_t Component;
  bool Palette;
};

// The palette's colours; none without a palette.
int32_t _PaletteColors(const YpImage *image)
{
  return image->Palette ? std::max(image->NumOfPaletteColors, 0) : 0;
}

bool _OpaquePalette(const YpImage *image)
{
  return std::all_of(image->Palette, image->Palette + _PaletteColors(image),
                     [](const YcRGBAiColor &c) { return (c.A >> 8) >= 255; });
}

// False for pictures without a nearest format in files (spectral, depth).
bool _Describe(const YpImage *image, const YpPixelBuffer *b, _Source *s)
{
  const YpPixelFormat &f = b->Format;
  *s = {b, 0, false, 0, f.ComponentType, false};
  switch (f.PixelType) {
  case YpPIXEL_GRAY: s->Colours = 1; break;
  case YpPIXEL_GRAYA: s->Colours = 1, s->Alpha = true, s->AlphaAt = 1; break;
  case YpPIXEL_RG: s->Colours = 2; break;
  case YpPIXEL_RGB: s->Colours = 3; break;
  case YpPIXEL_RGBA: s->Colours = 3, s->Alpha = true, s->AlphaAt = 3; break;
  case YpPIXEL_COLORINDEX:
    s->Colours = 3, s->Alpha = !_OpaquePalette(image), s->Palette = true, s->Component = _U8;
    return f.Channels >= 1;
  default: return false;
  }
  return f.Channels > std::max(s->Colours - 1, s->AlphaAt);
}

// Whether the file holds the buffer as it is: RGB of 8 bits also with a
// fourth filler byte, which every encoder skips.
bool _Held(const YpImage *image, const _Source &s, const ImageIO_Holds &holds)
{
  const YpPixelFormat &f = s.Buffer->Format;
  uint32_t bit = ImageIO_Bit(f.ComponentType);
  switch (f.PixelType) {
  case YpPIXEL_GRAY: return (holds.Gray & bit) && f.Channels == 1;
  case YpPIXEL_GRAYA: return (holds.GrayAlpha & bit) && f.Channels == 2;
  case YpPIXEL_RGB: return (holds.Rgb & bit) && (f.Channels == 3 || (f.Channels == 4 && f.ComponentType == _U8));
  case YpPIXEL_RGBA: return (holds.RgbAlpha & bit) && f.Channels == 4;
  case YpPIXEL_COLORINDEX:
    return f.ComponentType == _U8 && _PaletteColors(image) >= 1 &&
           _PaletteColors(image) <= holds.PaletteColors && (holds.PaletteAlpha || !s.Alpha);
  default: return false;
  }
}

int _Bytes(int32_t component)
{
  return ImageIO_ComponentBytes(component);
}

bool _Floating(int32_t component)
{
  return component == _F16 || component == _F32 || component == YRESTYPE_FLOAT64;
}

// The component type kept, else the next wider one held (integers first),
// else the widest narrower one (floats first for floats); 0 when none.
int32_t _NearestComponent(int32_t component, uint32_t held)
{
  if (held & ImageIO_Bit(component))
    return component;
  static constexpr int32_t ints[] = {_U8, _U16}, floats[] = {_F16, _F32};
  auto wider = [&](const auto &types) {
    for (int32_t t : types)
      if ((held & ImageIO_Bit(t)) && _Bytes(t) >= _Bytes(component))
        return t;
    return 0;
  };
  auto widest = [&](const auto &types) {
    for (size_t i = std::size(types); i-- > 0;)
      if (held & ImageIO_Bit(types[i]))
        return types[i];
    return 0;
  };
  if (_Floating(component)) {
    if (int32_t t = wider(floats))
      return t;
    if (int32_t t = widest(floats))
      return t;
    return widest(ints);
  }
  if (int32_t t = wider(ints))
    return t;
  if (int32_t t = wider(floats))
    return t;
  return widest(ints);
}

// The nearest pixel type the file holds and its component types: grey
// before colour, the same alpha before another.
int32_t _NearestType(const _Source &s, const ImageIO_Holds &holds, uint32_t *held)
{
  struct Candidate {
    int32_t Type;
    uint32_t Held;
  };
  const Candidate gray = {YpPIXEL_GRAY, holds.Gray}, grayAlpha = {YpPIXEL_GRAYA, holds.GrayAlpha},
                  rgb = {YpPIXEL_RGB, holds.Rgb}, rgbAlpha = {YpPIXEL_RGBA, holds.RgbAlpha},
                  none = {YpPIXEL_NONE, 0};
  // By whether the picture has alpha (index 1) or not.
  const Candidate grayOrder[2][4] = {{gray, rgb, grayAlpha, rgbAlpha}, {grayAlpha, rgbAlpha, gray, rgb}};
  const Candidate colourOrder[2][4] = {{rgb, rgbAlpha, none, none}, {rgbAlpha, rgb, none, none}};
  for (const Candidate &c : (s.Colours == 1 ? grayOrder : colourOrder)[s.Alpha])
    if (c.Held) {
      *held = c.Held;
      return c.Type;
    }
  return YpPIXEL_NONE;
}

// ---- Pixels ----

struct _Half {
  uint16_t Bits;
};

inline float _Unit(uint8_t v) { return v * (1.0f / 255); }
inline float _Unit(int8_t v) { return v < 0 ? v * (1.0f / 128) : v * (1.0f / 127); }
inline float _Unit(uint16_t v) { return v * (1.0f / 65535); }
inline float _Unit(int16_t v) { return v < 0 ? v * (1.0f / 32768) : v * (1.0f / 32767); }
inline float _Unit(_Half v)
{
  float f;
  Y_Float16ToFloat32(v.Bits, &f);
  return f;
}
inline float _Unit(float v) { return v; }
inline float _Unit(double v) { return (float)v; }

// A value of 0 to 1 in an integer range, rounded; NaN gives 0.
template <uint32_t Max> inline uint32_t _Scaled(float v)
{
  return v > 0 ? (uint32_t)lrintf((v < 1 ? v : 1) * Max) : 0;
}

inline void _Store(float v, uint8_t *to) { *to = (uint8_t)_Scaled<255>(v); }
inline void _Store(float v, uint16_t *to) { *to = (uint16_t)_Scaled<65535>(v); }
inline void _Store(float v, _Half *to) { to->Bits = Y_Float32ToFloat16(&v); }
inline void _Store(float v, float *to) { *to = v; }

// A row of the source as red, green, blue and alpha.
template <typename T>
void _ReadRow(const _Source &s, const uint8_t *row, int64_t width, float *rgba)
{
  const T *p = (const T *)row;
  const int stride = s.Buffer->Format.Channels;
  for (int64_t x = 0; x < width; x++, p += stride, rgba += 4) {
    const float first = _Unit(p[0]);
    rgba[0] = first;
    rgba[1] = s.Colours == 1 ? first : _Unit(p[1]);
    rgba[2] = s.Colours == 1 ? first : s.Colours == 2 ? 0.0f : _Unit(p[2]);
    rgba[3] = s.Alpha ? _Unit(p[s.AlphaAt]) : 1.0f;
  }
}

// A row of palette indices through the colours (4 values each); indices
// outside the palette are opaque black.
template <typename T>
void _ReadIndices(const uint8_t *row, int64_t width, const std::vector<float> &colours, float *rgba)
{
  static const float black[4] = {0, 0, 0, 1};
  const T *p = (const T *)row;
  const size_t count = colours.size() / 4;
  for (int64_t x = 0; x < width; x++, rgba += 4) {
    const double index = (double)p[x];
    const float *c = index >= 0 && index < (double)count ? &colours[(size_t)index * 4] : black;
    std::copy_n(c, 4, rgba);
  }
}

bool _Read(const _Source &s, const uint8_t *row, int64_t width, const std::vector<float> &colours,
           float *rgba)
{
  const int32_t c = s.Buffer->Format.ComponentType;
  if (s.Palette) {
    switch (c) {
    case YRESTYPE_UINT8: _ReadIndices<uint8_t>(row, width, colours, rgba); return true;
    case YRESTYPE_UINT16: _ReadIndices<uint16_t>(row, width, colours, rgba); return true;
    case YRESTYPE_UINT32: _ReadIndices<uint32_t>(row, width, colours, rgba); return true;
    case YRESTYPE_FLOAT64: _ReadIndices<double>(row, width, colours, rgba); return true;
    default: return false;
    }
  }
  switch (c) {
  case YRESTYPE_INT8: _ReadRow<int8_t>(s, row, width, rgba); return true;
  case YRESTYPE_UINT8: _ReadRow<uint8_t>(s, row, width, rgba); return true;
  case YRESTYPE_INT16: _ReadRow<int16_t>(s, row, width, rgba); return true;
  case YRESTYPE_UINT16: _ReadRow<uint16_t>(s, row, width, rgba); return true;
  case YRESTYPE_FLOAT16: _ReadRow<_Half>(s, row, width, rgba); return true;
  case YRESTYPE_FLOAT32: _ReadRow<float>(s, row, width, rgba); return true;
  case YRESTYPE_FLOAT64: _ReadRow<double>(s, row, width, rgba); return true;
  default: return false;
  }
}

// Red, green, blue and alpha into a row of the target: grey takes red (the
// source is grey then), and a target without alpha leaves it out.
template <typename T> void _WriteRow(const float *rgba, int64_t width, int32_t pixelType, uint8_t *row)
{
  T *p = (T *)row;
  for (int64_t x = 0; x < width; x++, rgba += 4)
    switch (pixelType) {
    case YpPIXEL_GRAY: _Store(rgba[0], p++); break;
    case YpPIXEL_GRAYA: _Store(rgba[0], p++), _Store(rgba[3], p++); break;
    case YpPIXEL_RGB:
      for (int c = 0; c < 3; c++)
        _Store(rgba[c], p++);
      break;
    default:
      for (int c = 0; c < 4; c++)
        _Store(rgba[c], p++);
      break;
    }
}

void _Write(const float *rgba, int64_t width, const YpPixelFormat &f, uint8_t *row)
{
  switch (f.ComponentType) {
  case YRESTYPE_UINT8: _WriteRow<uint8_t>(rgba, width, f.PixelType, row); break;
  case YRESTYPE_UINT16: _WriteRow<uint16_t>(rgba, width, f.PixelType, row); break;
  case YRESTYPE_FLOAT16: _WriteRow<_Half>(rgba, width, f.PixelType, row); break;
  default: _WriteRow<float>(rgba, width, f.PixelType, row); break;
  }
}

// The copy in the target format, its rows converted on the processors.
int _Convert(YpImage *image, const _Source &s, const YpPixelFormat &target, ImageIO_SaveForm *form)
{
  std::vector<float> colours;
  try {
    if (s.Palette)
      for (int32_t i = 0; i < _PaletteColors(image); i++) {
        const YcRGBAiColor &c = image->Palette[i];
        for (int32_t word : {c.R, c.G, c.B, c.A})
          colours.push_back((float)(std::clamp(word, 0, 65535) >> 8) / 255);
      }
  } catch (const std::bad_alloc &) {
    return YRES_NO_MEMORY;
  }
  YpImage *copy = YpImage_New(image->Width, image->Height, 0, 0, 0, 0);
  if (!copy)
    return YRES_NO_MEMORY;
  form->Copy.reset(copy);
  copy->Quality = image->Quality;
  // The file carries the picture's creator and comment whatever its form.
  for (auto [from, to] : {std::pair{image->Creator, &copy->Creator},
                          std::pair{image->Comment, &copy->Comment}})
    if (from && ImageIO_SetText(to, from, strlen(from)))
      return YRES_NO_MEMORY;
  YpPixelBuffer *out;
  if (int rc = YpImage_PixelBufferAdd(copy, target.PixelType, target.Channels, target.ComponentType,
                                      YpCREATE_ALLOCATE, &out))
    return rc;
  const int64_t width = image->Width, height = image->Height;
  std::atomic<bool> failed{false};
  ImageIO_ForEach((height + _BandRows - 1) / _BandRows, [&](int64_t band) {
    std::vector<float> rgba;
    try {
      rgba.resize((size_t)width * 4);
    } catch (const std::bad_alloc &) {
      failed = true;
      return;
    }
    for (int64_t y = band * _BandRows; y < std::min(height, (band + 1) * _BandRows); y++) {
      if (!_Read(s, ImageIO_Row(s.Buffer, y), width, colours, rgba.data())) {
        failed = true;
        return;
      }
      _Write(rgba.data(), width, target, ImageIO_Row(out, y));
    }
  });
  if (failed)
    return YRES_NO_MEMORY;
  out->ChangeCounter++;
  form->Image = copy;
  return YRES_SUCCESS;
}

int _Start(YpImage *image, ImageIO_SaveForm *form, const YpPixelBuffer **buffer)
{
  *form = ImageIO_SaveForm();
  *buffer = image ? ImageIO_SaveBuffer(image) : nullptr;
  if (!*buffer)
    return YRES_NO_DATA;
  form->Image = image;
  return YRES_SUCCESS;
}

int _Channels(int32_t pixelType)
{
  return pixelType == YpPIXEL_GRAY ? 1 : pixelType == YpPIXEL_GRAYA ? 2 : pixelType == YpPIXEL_RGB ? 3 : 4;
}

} // namespace

void ImageIO_ImageFree::operator()(YpImage *image) const
{
  if (image)
    _Y_Delete(&image->Header);
}

int ImageIO_MakeSaveForm(YpImage *image, const ImageIO_Holds &holds, const char *path,
                         ImageIO_SaveForm *form)
{
  const YpPixelBuffer *buffer;
  if (int rc = _Start(image, form, &buffer))
    return rc;
  _Source s;
  if (!_Describe(image, buffer, &s))
    return YRES_UNSUPPORTED_FORMAT;
  if (_Held(image, s, holds))
    return YRES_SUCCESS;
  uint32_t held = 0;
  const int32_t type = _NearestType(s, holds, &held);
  const int32_t component = type ? _NearestComponent(s.Component, held) : 0;
  if (!component)
    return YRES_UNSUPPORTED_FORMAT;
  form->AlphaDropped = s.Alpha && type != YpPIXEL_GRAYA && type != YpPIXEL_RGBA;
  if (int rc = _Convert(image, s, {type, _Channels(type), component}, form))
    return rc;
  if (form->AlphaDropped && (Yp_Verbosity & YpVERBOSITY_SAVE_NOTES) && Yp_LogFunc)
    Yp_LogFunc(YLOG_MESSAGE, holds.Name, "%s: saved without its alpha channel, which %s files do not hold",
               path ? path : "(memory)", holds.Name);
  return YRES_SUCCESS;
}

int ImageIO_ExpandPalette(YpImage *image, bool alpha, ImageIO_SaveForm *form)
{
  const YpPixelBuffer *buffer;
  if (int rc = _Start(image, form, &buffer))
    return rc;
  _Source s;
  if (!_Describe(image, buffer, &s) || !s.Palette)
    return YRES_SUCCESS;
  const int32_t type = alpha || s.Alpha ? YpPIXEL_RGBA : YpPIXEL_RGB;
  return _Convert(image, s, {type, _Channels(type), _U8}, form);
}
