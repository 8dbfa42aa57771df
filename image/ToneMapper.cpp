// The tone mapper: channel maps built for the picture it was last updated
// for, each with its tone function and the lookup tables made from it.
#include "ToneMapInternal.h"
#include "ImageInternal.h"

#include "ycamera/Spectral.h"
#include "ycore/Color.h"
#include "ycore/Log.h"
#include "ycore/Resource.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <limits>

uint8_t Yp_ResponseTablesAlwaysUnsigned = 1;

namespace {

constexpr int32_t _U8 = YRESTYPE_UINT8, _I16 = YRESTYPE_INT16, _U16 = YRESTYPE_UINT16,
                  _F32 = YRESTYPE_FLOAT32;

// A source the update makes channel maps for, in the order they are looked
// for; channels -1 is any band count of a spectral buffer.
struct _Source {
  int32_t PixelType, Channels, ComponentType;
  int Maps;
};

const _Source _Sources[] = {
    {YpPIXEL_RGBA, 4, _F32, 4},      {YpPIXEL_RGBA, 4, _U16, 4},      {YpPIXEL_RGBA, 4, _U8, 4},
    {YpPIXEL_RGB, 3, _F32, 3},       {YpPIXEL_RGB, 3, _U16, 3},       {YpPIXEL_RGB, 3, _I16, 3},
    {YpPIXEL_RGB, 4, _U8, 3},        {YpPIXEL_RG, 2, _F32, 2},        {YpPIXEL_RG, 2, _U16, 2},
    {YpPIXEL_RG, 2, _I16, 2},        {YpPIXEL_RG, 2, _U8, 2},         {YpPIXEL_GRAYA, 2, _U16, 2},
    {YpPIXEL_GRAYA, 2, _U8, 2},      {YpPIXEL_GRAYA, 2, _F32, 1},     {YpPIXEL_GRAY, 1, _F32, 1},
    {YpPIXEL_GRAY, 1, _U16, 1},      {YpPIXEL_GRAY, 1, _I16, 1},      {YpPIXEL_GRAY, 1, _U8, 1},
    {YpPIXEL_SPECTRALA, -1, _F32, 4}, {YpPIXEL_SPECTRAL, -1, _F32, 3}, {YpPIXEL_COLORINDEX, 1, _U8, 0},
};

struct _Range {
  float Min = std::numeric_limits<float>::infinity();
  float Max = -std::numeric_limits<float>::infinity();
  void Add(float v)
  {
    // Values that are not numbers take no part in the range.
    if (v < Min)
      Min = v;
    if (v > Max)
      Max = v;
  }
};

void _FreeMaps(YpToneMapper *t)
{
  for (int64_t i = 0; t->ChannelMaps && i < t->NumOfChannelMaps; i++) {
    YpToneChannelMap &m = t->ChannelMaps[i];
    free(m.FloatTable);
    free(m.Table16);
    free(m.Table8);
  }
  free(t->ChannelMaps);
  t->ChannelMaps = nullptr;
  t->NumOfChannelMaps = 0;
}

// Channel maps for n functions (the first n of the four), or false when out
// of memory.
bool _NewMaps(YpToneMapper *t, int n, const YpToneFunc functions[4], int32_t componentType)
{
  if (n == 0)
    return true;
  t->ChannelMaps = (YpToneChannelMap *)calloc((size_t)n, sizeof(YpToneChannelMap));
  if (!t->ChannelMaps)
    return false;
  t->NumOfChannelMaps = n;
  for (int i = 0; i < n; i++) {
    t->ChannelMaps[i].Function = functions[i];
    t->ChannelMaps[i].Min = 0.0f;
    t->ChannelMaps[i].Scale = 1.0f;
    t->ChannelMaps[i].ComponentType = componentType;
  }
  return true;
}

// The per-pixel RGB of spectral pixels: XYZ from the buffer's band weights,
// then RGB through the inverse of the RGB-to-XYZ matrix, clamped below at 0.
struct _SpectrumToRGB {
  const YpPixelBuffer *Buffer;
  int32_t Bands;
  float Inverse[16] = {};

  explicit _SpectrumToRGB(const YpPixelBuffer *b)
      : Buffer(b),
        Bands(b->Format.PixelType == YpPIXEL_SPECTRALA ? b->Format.Channels - 1 : b->Format.Channels)
  {
    float toXYZ[16] = {};
    Yc_RGBtoXYZInit(2, toXYZ);
    Yc_Matrix3x3Invert_f32(toXYZ, Inverse);
  }

  void Convert(const float *pixel, float rgb[3]) const
  {
    float x = 0, y = 0, z = 0;
    for (int32_t k = 0; k < Bands; k++) {
      x += pixel[k] * Buffer->WeightsX[k];
      y += pixel[k] * Buffer->WeightsY[k];
      z += pixel[k] * Buffer->WeightsZ[k];
    }
    for (int c = 0; c < 3; c++)
      rgb[c] = std::max(0.0f, x * Inverse[c] + y * Inverse[4 + c] + z * Inverse[8 + c]);
  }
};

// The value range of each of n float channels over the whole picture
// (spectral pixels converted to RGB first, their alpha last).
void _FloatRanges(const YpImage *image, const YpPixelBuffer *b, int n, _Range ranges[4])
{
  if (!b->Data)
    return;
  bool spectral = b->Format.PixelType == YpPIXEL_SPECTRAL ||
                  b->Format.PixelType == YpPIXEL_SPECTRALA;
  _SpectrumToRGB toRGB(b);
  int32_t channels = b->Format.Channels;
  for (int64_t y = 0; y < image->Height; y++) {
    const float *p = (const float *)(b->Data + y * b->BytesPerRow);
    for (int64_t x = 0; x < image->Width; x++, p += channels) {
      if (!spectral) {
        for (int c = 0; c < n; c++)
          ranges[c].Add(p[c]);
        continue;
      }
      float rgb[3];
      toRGB.Convert(p, rgb);
      for (int c = 0; c < 3; c++)
        ranges[c].Add(rgb[c]);
      if (n == 4)
        ranges[3].Add(p[channels - 1]);
    }
  }
}

void _SetFloatScale(YpToneChannelMap &m, const _Range &r, int32_t tableSize)
{
  if (!(r.Max >= r.Min)) { // no value at all
    m.Min = 0.0f;
    m.Scale = 0.0f;
    return;
  }
  m.Min = r.Min;
  double range = (double)r.Max - (double)r.Min;
  m.Scale = range < 0.00001 ? 0.0f : (float)(tableSize - 1) / (r.Max - r.Min);
}

// The 16-bit response table of the LUT when the tone mapper uses one that
// fits its channel maps, or null.
const uint16_t *_ResponseTable(const YpToneMapper *t)
{
  const YpLUT *l = t->LUT;
  if (!t->UseLUT || !l || !l->Data || l->EntryStride != 1 || l->ComponentType != _U16 ||
      l->SizeR != 65536 || l->NumOfChannels != t->NumOfChannelMaps)
    return nullptr;
  return (const uint16_t *)l->Data;
}

template <typename T> T *_Alloc(int64_t n)
{
  return (T *)malloc((size_t)n * sizeof(T));
}

void _BuildTables(YpToneMapper *t, int32_t channel, YpToneChannelMap &m)
{
  YpToneFunc f = m.Function;
  void *ctx = t->Context;
  switch (m.ComponentType) {
  case _U16: {
    m.Table16 = _Alloc<int16_t>(65536);
    m.Table8 = _Alloc<uint8_t>(65536);
    if (!m.Table16 || !m.Table8)
      break;
    float m16 = (float)t->MaxValue16;
    const uint16_t *response = _ResponseTable(t);
    int64_t channels = t->NumOfChannelMaps;
    for (int64_t i = 0; i < 65536; i++) {
      uint16_t v = (uint16_t)i;
      if (f) {
        // The response table keeps the channels interleaved: entry i of
        // channel c is at i x channels + c.
        float in = response ? response[i * channels + channel] : (float)i;
        float out = f(channel, ctx, in / m16) * m16;
        v = out > 0.0f ? (uint16_t)(int32_t)std::min(out, m16) : 0;
      }
      m.Table16[i] = (int16_t)v;
      m.Table8[i] = (uint8_t)(v >> 8);
    }
    break;
  }
  case _I16: {
    m.Table16 = _Alloc<int16_t>(65536);
    m.Table8 = _Alloc<uint8_t>(65536);
    if (!m.Table16 || !m.Table8)
      break;
    for (int32_t s = -32768; s <= 32767; s++) {
      if (!f) {
        int32_t i = s + 32768;
        m.Table16[i] = (int16_t)i;
        m.Table8[i] = (uint8_t)(i >> 8);
        continue;
      }
      float out = std::clamp(f(channel, ctx, (float)s / 32767.0f) * 32767.0f, -32768.0f, 32767.0f);
      int32_t v = std::isnan(out) ? 0 : (int32_t)out;
      int32_t k = Yp_ResponseTablesAlwaysUnsigned ? (uint16_t)(int16_t)s : s + 32768;
      m.Table16[k] = (int16_t)v;
      m.Table8[k] = v < 0 ? 0 : (uint8_t)(v >> 7);
    }
    break;
  }
  case _U8:
    m.Table8 = _Alloc<uint8_t>(256);
    if (!m.Table8)
      break;
    for (int i = 0; i < 256; i++)
      m.Table8[i] = f ? _YpTo8(f(channel, ctx, (float)i / 255.0f) * _YpScale8) : (uint8_t)i;
    break;
  case _F32: {
    int32_t n = t->TableSize;
    if (n <= 0 || !(m.Scale > 0.0f))
      break;
    m.FloatTable = _Alloc<float>(n);
    m.Table8 = _Alloc<uint8_t>(n);
    if (!m.FloatTable || !m.Table8)
      break;
    float step = 1.0f / m.Scale;
    for (int32_t i = 0; i < n; i++) {
      float x = (float)i * step + m.Min;
      m.FloatTable[i] = f ? f(channel, ctx, x) : x;
      m.Table8[i] = _YpTo8(m.FloatTable[i] * _YpScale8);
    }
    break;
  }
  }
  // A table that could not be had in full is not kept: the map works
  // without it.
  if (!m.Table8 || (m.ComponentType != _U8 && m.ComponentType != _F32 && !m.Table16) ||
      (m.ComponentType == _F32 && !m.FloatTable)) {
    free(m.FloatTable);
    free(m.Table16);
    free(m.Table8);
    m.FloatTable = nullptr;
    m.Table16 = nullptr;
    m.Table8 = nullptr;
  }
}

// Makes the channel maps for the first supported buffer of the image; false
// when it has none.
bool _MapsForImage(YpToneMapper *t, YpImage *image, const YpToneFunc functions[4])
{
  for (const _Source &s : _Sources) {
    YpPixelBuffer *b = _YpImage_FindBuffer(image, s.PixelType, s.Channels, s.ComponentType);
    if (!b)
      continue;
    bool spectral = s.Channels == -1;
    if (spectral &&
        (YpPixelBuffer_SpectrumToRGBConversionInit(b) != 0 || !b->WeightsX || !b->WeightsY ||
         !b->WeightsZ || b->Format.Channels < (s.Maps == 4 ? 2 : 1)))
      return false;
    if (!_NewMaps(t, s.Maps, functions, s.ComponentType))
      return true;
    if (s.ComponentType == _F32) {
      _Range ranges[4];
      _FloatRanges(image, b, s.Maps, ranges);
      for (int c = 0; c < s.Maps; c++)
        _SetFloatScale(t->ChannelMaps[c], ranges[c], t->TableSize);
    }
    return true;
  }
  return false;
}

} // namespace

void YpToneMapper_Init(YpToneMapper *toneMapper)
{
  if (!toneMapper)
    return;
  toneMapper->LUT = nullptr;
  toneMapper->UseLUT = 0;
  toneMapper->ChannelMaps = nullptr;
  toneMapper->NumOfChannelMaps = 0;
  toneMapper->Saturation = 1.0f;
  toneMapper->Context = nullptr;
  toneMapper->TableSize = 0;
  toneMapper->MaxValue16 = 65535;
  toneMapper->Ready = 0;
  pthread_mutex_init(&toneMapper->Mutex, nullptr);
}

int YpToneMapper_UpdateRGBA(YpToneMapper *toneMapper, YpImage *image, YpToneFunc red,
                            YpToneFunc green, YpToneFunc blue, YpToneFunc alpha, void *context,
                            int32_t tableSize)
{
  if (!toneMapper)
    return 0;
  YpToneMapper *t = toneMapper;
  pthread_mutex_lock(&t->Mutex);
  _FreeMaps(t);
  t->Context = context;
  t->TableSize = std::max(tableSize, 0);

  const YpToneFunc functions[4] = {red, green, blue, alpha};
  if (!image) {
    YpToneFunc given[4];
    int n = 0;
    for (YpToneFunc f : functions)
      if (f)
        given[n++] = f;
    _NewMaps(t, n, given, _F32);
  } else if (!_MapsForImage(t, image, functions)) {
    printf("%s() %s:%d %sIMPLEMENT ME%s %s\n", "YpToneMapper_UpdateRGBA", Y_FILE_NAME, __LINE__,
           YCodeYellow, YCodeNormal, _YpFormats(image).c_str());
    fflush(stdout);
  } else {
    for (int64_t c = 0; c < t->NumOfChannelMaps; c++)
      _BuildTables(t, (int32_t)c, t->ChannelMaps[c]);
  }

  t->Ready = 1;
  pthread_mutex_unlock(&t->Mutex);
  return 1;
}

void YpToneMapper_Clear(YpToneMapper *toneMapper)
{
  if (!toneMapper)
    return;
  _FreeMaps(toneMapper);
  toneMapper->Context = nullptr;
}

void YpToneMapper_FreeContents(YpToneMapper *toneMapper)
{
  if (!toneMapper)
    return;
  YpToneMapper_Clear(toneMapper);
  if (toneMapper->LUT) {
    YpLUT_FreeContents(toneMapper->LUT);
    free(toneMapper->LUT);
    toneMapper->LUT = nullptr;
  }
  toneMapper->UseLUT = 0;
  pthread_mutex_destroy(&toneMapper->Mutex);
}
