// Chroma keying: the alpha of an RGBA8 buffer computed from each pixel's hue
// distance or RGB distance to a key colour, per pixel or over windows.
#include "yimage/ChromaKey.h"
#include "ImageOps.h"

#include "ycore/Color.h"
#include "ycore/Result.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The high byte of a key channel (0 to 65535).
uint8_t _High(int32_t channel)
{
  return (uint8_t)((uint32_t)channel >> 8);
}

struct _Keying {
  const YpPixelBuffer *from; // RGBA8 or RGBX8 of the source
  YpPixelBuffer *to;         // RGBA8 of the destination
  int64_t width, height;
};

// Finds the source's 8-bit buffer and gives the destination its RGBA8 buffer
// with the source's colour (unless it is the source's own buffer). False when
// there is nothing to key, with *result what the key returns: 0 without a
// source buffer (reported for a source), 1 without pixels or a destination.
bool _Prepare(const char *func, int line, YpImage *source, YpImage *destination, _Keying *k,
              unsigned char *result)
{
  k->from = _YpOps_Source(source, {_YpRGBA8, _YpRGBX8});
  *result = k->from != nullptr;
  if (!k->from && source)
    _YpOps_Unsupported(func, Y_FILE_NAME, line, " ", source);
  if (!k->from || !destination || !_YpPixelCount(source))
    return false;
  k->width = source->Width;
  k->height = source->Height;
  k->to = _YpGeometric_Destination(destination, _YpRGBA8, k->width, k->height);
  if (!k->to)
    return false;
  if (k->to == k->from)
    return true;
  // A buffer of its own: the picture is carried over, opaque from RGBX8.
  bool rgbx = k->from->Format.PixelType == YpPIXEL_RGB;
  for (int64_t y = 0; y < k->height; y++) {
    const uint8_t *s = _YpPixelAt(k->from, 0, y);
    uint8_t *d = _YpPixelAt(k->to, 0, y);
    memcpy(d, s, (size_t)(k->width * 4));
    if (rgbx)
      for (int64_t x = 0; x < k->width; x++)
        d[4 * x + 3] = 255;
  }
  return true;
}

// The end of both 8-bit keys: the destination keeps its RGBA8 buffer only.
void _Finish(YpImage *destination, YpPixelBuffer *to)
{
  to->ChangeCounter++;
  if (YpPixelBuffer *rgbx = _YpOps_Find(destination, _YpRGBX8))
    YpImage_PixelBufferDel(destination, rgbx);
}

// Calls alphaOf(pixel) for every pixel and writes its result as the alpha.
template <typename F> void _ForEachPixel(const _Keying &k, F alphaOf)
{
  const int64_t width = k.width, height = k.height;
  for (int64_t y = 0; y < height; y++) {
    const uint8_t *s = _YpPixelAt(k.from, 0, y);
    uint8_t *d = _YpPixelAt(k.to, 0, y);
    for (int64_t x = 0; x < width; x++, s += 4, d += 4)
      d[3] = alphaOf(s, d[3]);
  }
}

// Exact key: alpha 0 where red, green and blue are the key's bytes.
void _KeyExact(const char *func, int line, const _Keying &k, const uint8_t key[3])
{
  printf("%s() %s:%d Exact  BG %02x%02x%02x\n", func, Y_FILE_NAME, line, key[0], key[1], key[2]);
  fflush(stdout);
  _ForEachPixel(k, [&](const uint8_t *p, uint8_t) {
    return (uint8_t)(p[0] == key[0] && p[1] == key[1] && p[2] == key[2] ? 0 : 255);
  });
}

// The window forms over the 2n x 2n blocks, from column sums of the block's
// rows slid down the image and running sums slid along each row. Distances
// of byte values to byte keys are whole numbers, so the sums are exact.
bool _KeyWindows(const _Keying &k, const uint8_t key[3], int64_t n, float K, float r0, float r1,
                 YpChromaKeyProgressFunc progress, void *userData)
{
  const int64_t w = k.width, h = k.height;
  if (w <= 2 * n || h <= 2 * n) {
    if (progress)
      progress(userData, -1);
    return true;
  }
  std::vector<int64_t> columns;
  try {
    columns.assign((size_t)w * 4, 0);
  } catch (const std::bad_alloc &) {
    return false;
  }
  auto addRow = [&](int64_t y, int64_t sign) {
    const uint8_t *p = _YpPixelAt(k.from, 0, y);
    for (int64_t x = 0; x < w; x++, p += 4) {
      int64_t dr = p[0] - key[0], dg = p[1] - key[1], db = p[2] - key[2];
      int64_t *c = &columns[(size_t)x * 4];
      c[0] += sign * p[0];
      c[1] += sign * p[1];
      c[2] += sign * p[2];
      c[3] += sign * (dr * dr + dg * dg + db * db);
    }
  };
  const double count = 4.0 * (double)n * (double)n;
  const double P = (float)(((double)r1 * 256) * ((double)r1 * 256)), J = (double)r0 * 256;
  const bool soft = r1 > 0;
  auto alphaOf = [&](const int64_t sum[4]) -> uint8_t {
    if (!soft)
      return (double)sum[3] / count <= K ? 0 : 255;
    double mr = sum[0] / count - key[0], mg = sum[1] / count - key[1],
           mb = sum[2] / count - key[2], S = mr * mr + mg * mg + mb * mb;
    if (S <= K)
      return 0;
    if (S >= P)
      return 255;
    double a = (sqrt(S) - J) * 3.6;
    return (uint8_t)(a > 0 ? (a < 255 ? a : 255) : 0);
  };
  for (int64_t y = 0; y < 2 * n; y++)
    addRow(y, 1);
  for (int64_t y = n; y < h - n; y++) {
    if (y > n) {
      addRow(y - n - 1, -1);
      addRow(y + n - 1, 1);
    }
    if (progress && y % 64 == 0)
      progress(userData, (float)((double)y / (double)h));
    int64_t sum[4] = {};
    for (int64_t x = 0; x < 2 * n; x++)
      for (int c = 0; c < 4; c++)
        sum[c] += columns[(size_t)x * 4 + c];
    uint8_t *d = _YpPixelAt(k.to, 0, y);
    for (int64_t x = n; x < w - n; x++) {
      if (x > n)
        for (int c = 0; c < 4; c++)
          sum[c] += columns[(size_t)(x + n - 1) * 4 + c] - columns[(size_t)(x - n - 1) * 4 + c];
      d[4 * x + 3] = alphaOf(sum);
    }
  }
  if (progress)
    progress(userData, -1);
  return true;
}

} // namespace

unsigned char YpImage_ChromaKey(YpImage *source, YpImage *destination, const YcRGBAiColor *key,
                                float threshold, float tolerance)
{
  if (!key)
    return 0;
  _Keying k{};
  unsigned char result;
  if (!_Prepare(__func__, __LINE__, source, destination, &k, &result))
    return result;
  if (threshold <= 0) {
    const uint8_t bytes[3] = {_High(key->R), _High(key->G), _High(key->B)};
    _KeyExact(__func__, __LINE__, k, bytes);
  } else {
    // The key's hue as a fraction of the circle.
    const float keyRGB[3] = {(float)(key->R * 1.525876577947116e-5),
                             (float)(key->G * 1.525876577947116e-5),
                             (float)(key->B * 1.525876577947116e-5)};
    float hue, saturation, value;
    Yc_RGBtoHSV(keyRGB, &hue, &saturation, &value);
    const float keyHue = hue / 360;
    const int t = std::min(255, _YpTrunc<int>((double)tolerance * 255.999));
    _ForEachPixel(k, [&](const uint8_t *p, uint8_t alpha) -> uint8_t {
      const float rgb[3] = {p[0] / 256.0f, p[1] / 256.0f, p[2] / 256.0f};
      float h, s, v;
      Yc_RGBtoHSV(rgb, &h, &s, &v);
      if (!(v > threshold))
        return 0;
      float d = fabsf(h / 360 - keyHue);
      if (d >= 0.5f)
        d = 1 - d;
      int o = _YpTrunc<int>((double)d * 255.999), a = o < 255 ? 255 - o : 0;
      return a >= t ? (uint8_t)a : alpha;
    });
  }
  _Finish(destination, k.to);
  return 1;
}

unsigned char YpImage_ChromaKeyRGBDist(YpImage *source, YpImage *destination,
                                       const YcRGBAiColor *key, int n,
                                       YpChromaKeyProgressFunc progress, void *userData, float r0,
                                       float r1)
{
  // 16-bit sources: the exact key, into a buffer the destination already has.
  if (!key)
    return 0;
  if (const YpPixelBuffer *from = _YpOps_Source(source, {_YpRGBAu16})) {
    YpPixelBuffer *to = destination ? _YpOps_Find(destination, _YpRGBAu16) : nullptr;
    if (!to || !to->Data || to->BytesPerPixel != 8 || destination->Width != source->Width ||
        destination->Height != source->Height || !_YpPixelCount(source))
      return 1;
    const uint16_t kr = (uint16_t)key->R, kg = (uint16_t)key->G, kb = (uint16_t)key->B;
    const int64_t width = source->Width, height = source->Height;
    for (int64_t y = 0; y < height; y++) {
      const uint16_t *s = (const uint16_t *)_YpPixelAt(from, 0, y);
      uint16_t *d = (uint16_t *)_YpPixelAt(to, 0, y);
      for (int64_t x = 0; x < width; x++, s += 4, d += 4)
        d[3] = s[0] == kr && s[1] == kg && s[2] == kb ? 0 : 65535;
    }
    to->ChangeCounter++;
    return 1;
  }

  _Keying k{};
  unsigned char result;
  if (!_Prepare(__func__, __LINE__, source, destination, &k, &result))
    return result;
  const uint8_t bytes[3] = {_High(key->R), _High(key->G), _High(key->B)};
  if (r0 <= 0) {
    _KeyExact(__func__, __LINE__, k, bytes);
  } else {
    const float K = (float)(((double)r0 * 256) * ((double)r0 * 256));
    if (n <= 0) {
      const float kr = bytes[0], kg = bytes[1], kb = bytes[2];
      _ForEachPixel(k, [&](const uint8_t *p, uint8_t) -> uint8_t {
        float dr = p[0] - kr, dg = p[1] - kg, db = p[2] - kb;
        return dr * dr + dg * dg + db * db <= K ? 0 : 255;
      });
    } else if (!_KeyWindows(k, bytes, n, K, r0, r1, progress, userData))
      return 1;
  }
  _Finish(destination, k.to);
  return 1;
}
