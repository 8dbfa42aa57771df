// Float and 16-bit pictures to 8 bits per channel: plain, through the tone
// mapper's 8-bit tables or its tone functions, then the saturation step.
#include "yimage/HDRToSDR.h"
#include "yimage/Copy.h"
#include "ToneMapInternal.h"
#include "ImageInternal.h"

#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>

namespace {

constexpr int32_t _U8 = YRESTYPE_UINT8, _I16 = YRESTYPE_INT16, _U16 = YRESTYPE_UINT16,
                  _F16 = YRESTYPE_FLOAT16, _F32 = YRESTYPE_FLOAT32;

enum _Kind { _PLAIN, _TABLE, _FUNCTION };
// What becomes of the byte after the mapped colour channels.
enum _Fourth { _NONE, _ALPHA, _OPAQUE, _KEEP };

// One conversion: the buffers, how many colour channels are mapped and by
// which rule, and the byte after them.
struct _Conversion {
  const YpPixelBuffer *Src;
  YpPixelBuffer *Dst;
  int64_t Width, Height;
  int32_t Colour;
  _Fourth Fourth;
  const YpToneMapper *T;
  float FunctionScale; // scale of function results: 255.9999, or 255 for some float sources
  int64_t FirstRow = 0; // rows FirstRow to Height - 1 are converted
};

// Branch-free form of the 8-bit rule, so that whole rows can be done with
// packed arithmetic; a value that is not a number gives 0 as well.
uint8_t _Plain(float v)
{
  float t = v * _YpScale8;
  t = t > 0.0f ? t : 0.0f;
  t = t < 255.0f ? t : 255.0f;
  return (uint8_t)(int32_t)t;
}
uint8_t _Plain(uint16_t v) { return (uint8_t)(v >> 8); }
uint8_t _Plain(int16_t v) { return v < 0 ? 0 : (uint8_t)(v >> 7); }

int64_t _Index(const YpToneChannelMap &m, int64_t entries, float v)
{
  return _YpToneIndex(&m, entries, v);
}
int64_t _Index(const YpToneChannelMap &, int64_t, uint16_t v) { return v; }
int64_t _Index(const YpToneChannelMap &, int64_t, int16_t v)
{
  return Yp_ResponseTablesAlwaysUnsigned ? (uint16_t)v : v + 32768;
}

float _FunctionInput(float v) { return v; }
float _FunctionInput(uint16_t v) { return (float)v / 65535.99f; }
float _FunctionInput(int16_t v) { return (float)v / 32767.99f; }

using _V4f = float __attribute__((vector_size(16)));
using _V4i = int32_t __attribute__((vector_size(16)));

// Four-channel float pixels through three tables into four bytes, a pixel at
// a time in packed arithmetic: the indices of the colour channels by the
// rule of _YpToneIndex, and in the fourth lane the plain 8-bit rule (an index
// with offset 0, scale 255.9999 and 256 entries is that byte), kept as
// alpha or replaced by 255.
void _FloatTableRows(const _Conversion &cv, const YpToneChannelMap maps[3],
                     const int64_t entries[3])
{
  const _V4f mins = {maps[0].Min, maps[1].Min, maps[2].Min, 0.0f};
  const _V4f scales = {maps[0].Scale, maps[1].Scale, maps[2].Scale, _YpScale8};
  const _V4f last = {(float)(entries[0] - 1), (float)(entries[1] - 1), (float)(entries[2] - 1),
                     255.0f};
  const _V4i lastIndex = {(int32_t)(entries[0] - 1), (int32_t)(entries[1] - 1),
                          (int32_t)(entries[2] - 1), 255};
  const _V4f zero = {};
  const uint8_t *t0 = maps[0].Table8, *t1 = maps[1].Table8, *t2 = maps[2].Table8;
  const bool opaque = cv.Fourth == _OPAQUE;
  for (int64_t y = cv.FirstRow; y < cv.Height; y++) {
    const uint8_t *s = cv.Src->Data + y * cv.Src->BytesPerRow;
    uint8_t *d = cv.Dst->Data + y * cv.Dst->BytesPerRow;
    for (int64_t x = 0; x < cv.Width; x++, s += 16, d += 4) {
      _V4f v;
      memcpy(&v, s, sizeof v);
      _V4f f = (v - mins) * scales;
      _V4i i = __builtin_convertvector(((f > zero) & (f < last)) ? f : zero, _V4i);
      i = f >= last ? lastIndex : i;
      d[0] = t0[i[0]];
      d[1] = t1[i[1]];
      d[2] = t2[i[2]];
      d[3] = opaque ? 255 : (uint8_t)i[3];
    }
  }
}

template <typename S, _Kind K> void _ConvertRows(const _Conversion &cv)
{
  // Everything the loop reads is copied to locals first: the 8-bit stores
  // could otherwise alias any of it and force reloads for every pixel.
  YpToneChannelMap maps[3] = {};
  int64_t entries[3] = {};
  const int32_t colour = std::min(cv.Colour, 3);
  if constexpr (K != _PLAIN)
    for (int32_t c = 0; c < colour; c++) {
      maps[c] = cv.T->ChannelMaps[c];
      entries[c] = _YpTable8Entries(cv.T, &maps[c]);
    }
  void *const context = cv.T ? cv.T->Context : nullptr;
  const float scale = cv.FunctionScale;
  const _Fourth fourth = cv.Fourth;
  const int32_t sc = cv.Src->Format.Channels, dc = cv.Dst->Format.Channels;
  const int64_t width = cv.Width;
  if (K == _PLAIN && sc == dc && (fourth == _ALPHA ? colour + 1 : colour) == sc) {
    // Every component by the same rule: rows as flat runs of values.
    for (int64_t y = cv.FirstRow; y < cv.Height; y++) {
      const S *s = (const S *)(cv.Src->Data + y * cv.Src->BytesPerRow);
      uint8_t *d = cv.Dst->Data + y * cv.Dst->BytesPerRow;
      for (int64_t i = 0; i < width * sc; i++)
        d[i] = _Plain(s[i]);
    }
    return;
  }
  if constexpr (K == _TABLE && std::is_same_v<S, float>)
    if (colour == 3 && sc == 4 && dc == 4 && fourth != _NONE) {
      _FloatTableRows(cv, maps, entries);
      return;
    }
  for (int64_t y = cv.FirstRow; y < cv.Height; y++) {
    const S *s = (const S *)(cv.Src->Data + y * cv.Src->BytesPerRow);
    uint8_t *d = cv.Dst->Data + y * cv.Dst->BytesPerRow;
    for (int64_t x = 0; x < width; x++, s += sc, d += dc) {
      for (int32_t c = 0; c < colour; c++) {
        if constexpr (K == _TABLE) {
          d[c] = maps[c].Table8[_Index(maps[c], entries[c], s[c])];
        } else if constexpr (K == _FUNCTION) {
          // Without its function a channel takes the plain rule.
          YpToneFunc f = maps[c].Function;
          d[c] = f ? _YpTo8(f(c, context, _FunctionInput(s[c])) * scale) : _Plain(s[c]);
        } else {
          d[c] = _Plain(s[c]);
        }
      }
      if (fourth == _ALPHA)
        d[colour] = _Plain(s[colour]);
      else if (fourth == _OPAQUE)
        d[colour] = 255;
    }
  }
}

template <typename S> void _ConvertAs(const _Conversion &cv, _Kind kind)
{
  switch (kind) {
  case _PLAIN:
    return _ConvertRows<S, _PLAIN>(cv);
  case _TABLE:
    return _ConvertRows<S, _TABLE>(cv);
  case _FUNCTION:
    return _ConvertRows<S, _FUNCTION>(cv);
  }
}

// Large pictures go by rows on worker threads; the tone functions may be
// called from several threads at once.
void _Convert(const _Conversion &cv, _Kind kind)
{
  _YpRunRows(cv.Width, cv.Height, 16, [&](int64_t from, int64_t to) {
    _Conversion rows = cv;
    rows.FirstRow = from;
    rows.Height = to;
    switch (cv.Src->Format.ComponentType) {
    case _F32:
      return _ConvertAs<float>(rows, kind);
    case _U16:
      return _ConvertAs<uint16_t>(rows, kind);
    case _I16:
      return _ConvertAs<int16_t>(rows, kind);
    }
  });
}

// The tone mapper's first n channel maps, or null when it has fewer.
const YpToneChannelMap *_Maps(const YpToneMapper *t, int64_t n)
{
  return _YpToneMaps(t, n);
}

// Whether the first n maps all have 8-bit tables; 16-bit sources index them
// with every 16-bit value, so they need 65536 entries.
bool _HasTables(const YpToneMapper *t, int64_t n, int32_t sourceComponent)
{
  const YpToneChannelMap *maps = _Maps(t, n);
  if (!maps)
    return false;
  int64_t needed = sourceComponent == _F32 ? 1 : 65536;
  for (int64_t c = 0; c < n; c++)
    if (!maps[c].Table8 || _YpTable8Entries(t, &maps[c]) < needed)
      return false;
  return true;
}

bool _HasFunctions(const YpToneMapper *t, int64_t n)
{
  const YpToneChannelMap *maps = _Maps(t, n);
  if (!maps)
    return false;
  for (int64_t c = 0; c < n; c++)
    if (!maps[c].Function)
      return false;
  return true;
}

// The buffers of a conversion: the first source buffer of the given
// component types, then the destination sized like the source and its 8-bit
// buffer found or made.
struct _Frame {
  YpPixelBuffer *Src = nullptr;
  YpPixelBuffer *Dst = nullptr;
  int Result = YRES_SUCCESS;
  bool Fresh = false; // the 8-bit buffer was just made or its pixels reallocated
};

_Frame _Begin(YpImage *source, YpImage *destination, int32_t pixelType, int32_t channels,
              std::initializer_list<int32_t> components, int32_t dstChannels, bool resizeInPlace)
{
  _Frame f;
  if (!source || !destination) {
    f.Result = YRES_NO_DATA;
    return f;
  }
  for (int32_t component : components) {
    f.Src = _YpImage_FindBuffer(source, pixelType, channels, component);
    if (f.Src && f.Src->Data)
      break;
    f.Src = nullptr;
  }
  if (!f.Src) {
    f.Result = YRES_NO_DATA;
    return f;
  }
  if (source != destination || resizeInPlace) {
    bool sized = destination->Width == source->Width && destination->Height == source->Height;
    YpImage_Resize(destination, source->Width, source->Height, 0);
    f.Fresh = !sized;
  }
  int error = 0;
  f.Dst = YpImage_PixelBufferByFormat(destination, pixelType, dstChannels, _U8, 1, &error);
  if (!f.Dst || !f.Dst->Data) {
    f.Result = YRES_NO_MEMORY;
    return f;
  }
  f.Fresh |= error == YRES_SUCCESS;
  return f;
}

_Conversion _Plan(YpImage *source, const _Frame &f, int32_t colour, _Fourth fourth,
                  const YpToneMapper *t, float functionScale = _YpScale8)
{
  return {f.Src, f.Dst, source->Width, source->Height, colour, fourth, t, functionScale};
}

// Trades colour for gray in 8-bit RGB(A/X) pixels: s = 0 gives gray, s above 1
// more colour, s = 1 nothing to do.
void _Saturate(YpPixelBuffer *dst, int64_t width, int64_t height, const YpToneMapper *t)
{
  float s = t->Saturation;
  if (s == 1.0f)
    return;
  auto weight = [&](float w) {
    float k = w * (1.0f - s);
    return std::isnan(k) ? 0 : (int64_t)std::clamp(k, (float)INT32_MIN, (float)INT32_MAX);
  };
  int64_t kr = weight(54.0f), kg = weight(183.0f), kb = weight(19.0f);
  for (int64_t y = 0; y < height; y++) {
    uint8_t *p = dst->Data + y * dst->BytesPerRow;
    for (int64_t x = 0; x < width; x++, p += 4) {
      float l = (float)((kr * p[0] + kg * p[1] + kb * p[2]) >> 8);
      for (int c = 0; c < 3; c++)
        p[c] = _YpTo8((float)p[c] * s + l);
    }
  }
}

// The last steps of every member: saturation when asked, the change counter.
int _Finish(const _Frame &f, YpImage *source, const YpToneMapper *t, bool saturate)
{
  if (saturate && t)
    _Saturate(f.Dst, source->Width, source->Height, t);
  f.Dst->ChangeCounter++;
  return YRES_SUCCESS;
}

// A diagnostic line: where it comes from, then the coloured words and the rest.
#define _DIAG(indent, colour, words, rest)                                                     \
  printf("%s() %s:%d" indent "%s" words "%s" rest "\n", __func__, Y_FILE_NAME, __LINE__, colour, \
         YCodeNormal)

// Float RGB(A): table rule, else the tone functions on worker threads, else
// plain.
int _FloatRGB(const _Frame &f, YpImage *source, const YpToneMapper *t, bool usable,
              _Fourth fourth)
{
  if (usable && _HasTables(t, 3, _F32)) {
    _Convert(_Plan(source, f, 3, fourth, t), _TABLE);
  } else if (usable) {
    int rc = _YpTonemapRows(t, source->Width, source->Height, f.Src, f.Dst);
    if (rc < 0)
      return rc;
  } else {
    _Convert(_Plan(source, f, 3, fourth, nullptr), _PLAIN);
  }
  return _Finish(f, source, t, true);
}

} // namespace

int YpImage_RGBAf32ToRGBA8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                           uint8_t force)
{
  _Frame f = _Begin(source, destination, YpPIXEL_RGBA, 4, {_F32}, 4, false);
  if (f.Result != YRES_SUCCESS)
    return f.Result;
  if (!force && !f.Fresh && f.Dst->ChangeCounter >= f.Src->ChangeCounter)
    return YRES_NOTHING_TO_DO;
  return _FloatRGB(f, source, toneMapper, _HasFunctions(toneMapper, 3), _ALPHA);
}

int YpImage_RGBf32ToRGBX8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                          uint8_t)
{
  _DIAG("  ", YCodeYellow, "IMPLEMENT ME", " PForce is not used yet");
  fflush(stdout);
  _Frame f = _Begin(source, destination, YpPIXEL_RGB, 3, {_F32}, 4, true);
  if (f.Result != YRES_SUCCESS)
    return f.Result;
  return _FloatRGB(f, source, toneMapper, _Maps(toneMapper, 3) != nullptr, _OPAQUE);
}

int YpImage_RGBA16ToRGBA8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                          uint8_t)
{
  if (source && !_YpImage_FindBuffer(source, YpPIXEL_RGBA, 4, _U16) &&
      _YpImage_FindBuffer(source, YpPIXEL_RGBA, 4, _I16)) {
    _DIAG("  ", YCodeYellow, "IMPLEMENT ME", " RGBAi16");
    fflush(stdout);
    return YRES_NOT_IMPLEMENTED;
  }
  _Frame f = _Begin(source, destination, YpPIXEL_RGBA, 4, {_U16}, 4, true);
  if (f.Result != YRES_SUCCESS)
    return f.Result;
  if (_HasTables(toneMapper, 3, _U16)) {
    int rc = _YpRGBA16ToRGBA8Rows(toneMapper, source->Width, source->Height, f.Src, f.Dst);
    if (rc < 0)
      return rc;
  } else {
    _Convert(_Plan(source, f, 3, _ALPHA, nullptr), _PLAIN);
  }
  return _Finish(f, source, toneMapper, true);
}

int YpImage_RGB16ToRGBX8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                         uint8_t)
{
  _Frame f = _Begin(source, destination, YpPIXEL_RGB, 3, {_U16, _I16}, 4, true);
  if (f.Result != YRES_SUCCESS)
    return f.Result;
  if (f.Src->Format.ComponentType == _U16) {
    if (_HasTables(toneMapper, 3, _U16)) {
      for (int64_t y = 0; y < source->Height; y++)
        _YpRGB16ToRGB8_Row(toneMapper, source->Width,
                           (const uint16_t *)(f.Src->Data + y * f.Src->BytesPerRow), 3,
                           f.Dst->Data + y * f.Dst->BytesPerRow, 4, false);
    } else {
      _Convert(_Plan(source, f, 3, _KEEP, nullptr), _PLAIN);
    }
    return _Finish(f, source, toneMapper, true);
  }
  // Signed samples: no saturation step.
  if (_Maps(toneMapper, 3)) {
    _DIAG("  ", YCodeGreen, "ToneMap", "");
    if (_HasTables(toneMapper, 3, _I16)) {
      _DIAG("    ", YCodeGreen, "Tables", "");
      _Convert(_Plan(source, f, 3, _KEEP, toneMapper), _TABLE);
    } else {
      _DIAG("    ", YCodeGreen, "No Tables", "");
      _Convert(_Plan(source, f, 3, _KEEP, toneMapper), _FUNCTION);
    }
  } else {
    _DIAG("  ", YCodeGreen, "Linear", "");
    _Convert(_Plan(source, f, 3, _KEEP, nullptr), _PLAIN);
  }
  fflush(stdout);
  return _Finish(f, source, toneMapper, false);
}

int YpImage_ToRG8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper, uint8_t)
{
  _DIAG("  ", YCodeYellow, "IMPLEMENT ME", " PForce is not used yet");
  fflush(stdout);
  _Frame f = _Begin(source, destination, YpPIXEL_RG, 2, {_F32, _U16, _I16}, 2, true);
  if (f.Result != YRES_SUCCESS)
    return f.Result;
  int32_t component = f.Src->Format.ComponentType;
  float scale = component == _F32 ? 255.0f : _YpScale8;
  if (!_Maps(toneMapper, 2))
    _Convert(_Plan(source, f, 2, _NONE, nullptr), _PLAIN);
  else
    _Convert(_Plan(source, f, 2, _NONE, toneMapper, scale),
             _HasTables(toneMapper, 2, component) ? _TABLE : _FUNCTION);
  return _Finish(f, source, toneMapper, false);
}

namespace {

// Float gray (with or without alpha): channel 0's table, else its function
// (results times 255), else plain.
int _FloatGray(YpImage *source, YpImage *destination, const YpToneMapper *t, int32_t pixelType,
               int32_t channels, _Fourth fourth)
{
  _Frame f = _Begin(source, destination, pixelType, channels, {_F32}, channels, true);
  if (f.Result != YRES_SUCCESS)
    return f.Result;
  if (!_Maps(t, 1))
    _Convert(_Plan(source, f, 1, fourth, nullptr), _PLAIN);
  else
    _Convert(_Plan(source, f, 1, fourth, t, 255.0f), _HasTables(t, 1, _F32) ? _TABLE : _FUNCTION);
  return _Finish(f, source, t, false);
}

} // namespace

int YpImage_GrayAf32ToGrayA8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                             uint8_t)
{
  return _FloatGray(source, destination, toneMapper, YpPIXEL_GRAYA, 2, _ALPHA);
}

int YpImage_Grayf32ToGray8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                           uint8_t)
{
  return _FloatGray(source, destination, toneMapper, YpPIXEL_GRAY, 1, _NONE);
}

int YpImage_GrayA16ToGrayA8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                            uint8_t)
{
  _Frame f = _Begin(source, destination, YpPIXEL_GRAYA, 2, {_U16}, 2, true);
  if (f.Result != YRES_SUCCESS)
    return f.Result;
  bool tables = _HasTables(toneMapper, 1, _U16);
  _Convert(_Plan(source, f, 1, _ALPHA, tables ? toneMapper : nullptr), tables ? _TABLE : _PLAIN);
  return _Finish(f, source, toneMapper, false);
}

int YpImage_Gray16ToGray8(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                          uint8_t)
{
  _Frame f = _Begin(source, destination, YpPIXEL_GRAY, 1, {_U16, _I16}, 1, true);
  if (f.Result == YRES_NO_DATA)
    return YRES_SUCCESS; // nothing of its formats: nothing to convert
  if (f.Result != YRES_SUCCESS)
    return f.Result;
  int32_t component = f.Src->Format.ComponentType;
  bool tables = _HasTables(toneMapper, 1, component);
  if (!tables && component == _I16) {
    _DIAG("  ", YCodeYellow, "TEST ME", "");
    fflush(stdout);
  }
  _Convert(_Plan(source, f, 1, _NONE, tables ? toneMapper : nullptr), tables ? _TABLE : _PLAIN);
  return _Finish(f, source, toneMapper, false);
}

int YpImage_HDRToSDR(YpImage *source, YpImage *destination, YpToneMapper *toneMapper,
                     uint8_t force, void *)
{
  typedef int (*Member)(YpImage *, YpImage *, YpToneMapper *, uint8_t);
  struct Case {
    int32_t PixelType, Channels, ComponentType;
    Member Convert;
  };
  static const Case cases[] = {
      {YpPIXEL_RGBA, 4, _F32, YpImage_RGBAf32ToRGBA8},
      {YpPIXEL_RGBA, 4, _I16, YpImage_RGBA16ToRGBA8},
      {YpPIXEL_RGBA, 4, _U16, YpImage_RGBA16ToRGBA8},
      {YpPIXEL_RGB, 3, _F32, YpImage_RGBf32ToRGBX8},
      {YpPIXEL_RGB, 3, _U16, YpImage_RGB16ToRGBX8},
      {YpPIXEL_RGB, 3, _I16, YpImage_RGB16ToRGBX8},
      {YpPIXEL_RG, 2, _F32, YpImage_ToRG8},
      {YpPIXEL_RG, 2, _U16, YpImage_ToRG8},
      {YpPIXEL_RG, 2, _I16, YpImage_ToRG8},
      {YpPIXEL_GRAYA, 2, _F32, YpImage_GrayAf32ToGrayA8},
      {YpPIXEL_GRAY, 1, _F32, YpImage_Grayf32ToGray8},
      {YpPIXEL_GRAYA, 2, _U16, YpImage_GrayA16ToGrayA8},
      {YpPIXEL_GRAYA, 2, _I16, YpImage_GrayA16ToGrayA8},
      {YpPIXEL_GRAY, 1, _I16, YpImage_Gray16ToGray8},
      {YpPIXEL_GRAY, 1, _U16, YpImage_Gray16ToGray8},
  };
  if (!source || !destination)
    return YRES_NO_DATA;
  int rc = YRES_UNSUPPORTED_FORMAT;
  for (const Case &c : cases)
    if (_YpImage_FindBuffer(source, c.PixelType, c.Channels, c.ComponentType)) {
      rc = c.Convert(source, destination, toneMapper, c.Convert == YpImage_RGBAf32ToRGBA8 ? force : 0);
      break;
    }
  // The high-range buffers go only once the 8-bit buffer holds the picture:
  // a failed conversion in place must not leave the image without pixels.
  if (rc != YRES_SUCCESS && rc != YRES_NOTHING_TO_DO)
    return rc;
  int64_t kept = 0;
  for (YpPixelBuffer *b : _YpBuffers(destination)) {
    int32_t ct = b ? b->Format.ComponentType : 0;
    if (ct == _I16 || ct == _U16 || ct == _F16 || ct == _F32)
      _Y_Delete(&b->Header);
    else
      destination->PixelBuffers[kept++] = b;
  }
  destination->PixelBuffers_Count = kept;
  return rc;
}
