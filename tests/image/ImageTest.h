// Small helpers shared by the image library's tests.
#ifndef TESTS_IMAGE_IMAGETEST_H
#define TESTS_IMAGE_IMAGETEST_H

#include "yimage.h"

#include "ycore/Log.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <initializer_list>
#include <vector>

namespace imagetest {

constexpr int32_t U8 = YRESTYPE_UINT8, U16 = YRESTYPE_UINT16, I16 = YRESTYPE_INT16,
                  F16 = YRESTYPE_FLOAT16, F32 = YRESTYPE_FLOAT32, F64 = YRESTYPE_FLOAT64,
                  I8 = YRESTYPE_INT8, U32 = YRESTYPE_UINT32;

using Bytes = std::vector<uint8_t>;

// The bytes of values of one type, in memory order.
template <typename T> Bytes BytesOf(std::initializer_list<T> values)
{
  Bytes out;
  for (T v : values) {
    const uint8_t *p = (const uint8_t *)&v;
    out.insert(out.end(), p, p + sizeof v);
  }
  return out;
}

// An image released at the end of the scope.
struct Image {
  YpImage *p;
  explicit Image(YpImage *image) : p(image) {}
  Image(int64_t w, int64_t h) : p(YpImage_New(w, h, 0, 0, 0, 0)) {}
  ~Image() { _Y_Delete(&p->Header); }
  Image(const Image &) = delete;
  Image &operator=(const Image &) = delete;
  YpImage *operator->() const { return p; }
  operator YpImage *() const { return p; }
  YpPixelBuffer *buffer(int64_t i) const { return p->PixelBuffers[i]; }
};

// Adds an allocated buffer whose bytes count up from seed.
inline YpPixelBuffer *AddPattern(YpImage *image, int32_t type, int32_t channels, int32_t component,
                                 uint8_t seed = 1)
{
  YpPixelBuffer *b = nullptr;
  EXPECT_EQ(YpImage_PixelBufferAdd(image, type, channels, component, YpCREATE_ALLOCATE, &b), 0);
  if (b && b->Data)
    for (int64_t i = 0; i < b->BytesPerRow * image->Height; i++)
      b->Data[i] = (uint8_t)(seed + i);
  return b;
}

// The bytes of pixel (x, y) of a buffer.
inline std::vector<uint8_t> Pixel(const YpPixelBuffer *b, int64_t x, int64_t y)
{
  const uint8_t *at = b->Data + y * b->BytesPerRow + x * b->BytesPerPixel;
  return std::vector<uint8_t>(at, at + b->BytesPerPixel);
}

// Adds an allocated buffer of zero bytes.
inline YpPixelBuffer *AddZero(YpImage *image, int32_t type, int32_t channels, int32_t component)
{
  YpPixelBuffer *b = nullptr;
  EXPECT_EQ(YpImage_PixelBufferAdd(image, type, channels, component,
                                   YpCREATE_ALLOCATE | YpCREATE_ZERO, &b),
            0);
  return b;
}

// One byte of every pixel (alpha: 3) as rows of '#' (non-zero) and '.'.
inline std::string Picture(const YpPixelBuffer *b, int64_t w, int64_t h, int byte = 0)
{
  std::string out;
  for (int64_t y = 0; y < h; y++) {
    for (int64_t x = 0; x < w; x++)
      out += Pixel(b, x, y)[byte] ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Adds an allocated buffer whose components (or bytes, with uint8_t) are the
// values in order, repeated over every pixel.
template <typename T>
YpPixelBuffer *AddRepeated(YpImage *image, int32_t type, int32_t channels, int32_t component,
                         std::vector<T> values)
{
  YpPixelBuffer *b = nullptr;
  EXPECT_EQ(YpImage_PixelBufferAdd(image, type, channels, component, YpCREATE_ALLOCATE, &b), 0);
  if (!b || !b->Data || values.empty())
    return b;
  size_t n = (size_t)(image->Width * b->BytesPerPixel) / sizeof(T), k = 0;
  for (int64_t y = 0; y < image->Height; y++)
    for (size_t i = 0; i < n; i++, k++)
      memcpy(b->Data + y * b->BytesPerRow + i * sizeof(T), &values[k % values.size()], sizeof(T));
  return b;
}

// Adds an RGBA8 buffer every pixel of which holds the four bytes.
inline YpPixelBuffer *AddFilled(YpImage *image, Bytes pixel)
{
  return AddRepeated<uint8_t>(image, YpPIXEL_RGBA, 4, U8, pixel);
}

// An image of one buffer whose components (or bytes, with uint8_t) repeat
// the values.
template <typename T>
YpImage *MakeOf(int64_t w, int64_t h, int32_t type, int32_t channels, int32_t component,
                std::vector<T> values)
{
  YpImage *image = YpImage_New(w, h, 0, 0, 0, 0);
  AddRepeated<T>(image, type, channels, component, values);
  return image;
}

// A Gray8 image whose pixel values are 1 + x + 10 y (below 256).
inline YpImage *Numbered(int64_t w, int64_t h)
{
  Bytes values;
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      values.push_back((uint8_t)(1 + x + 10 * y));
  return MakeOf<uint8_t>(w, h, YpPIXEL_GRAY, 0, YRESTYPE_UINT8, values);
}

// Every component of a buffer as T (or its bytes, with uint8_t), row by row.
template <typename T> std::vector<T> Values(const YpPixelBuffer *b, int64_t width, int64_t height)
{
  size_t n = (size_t)(width * b->BytesPerPixel) / sizeof(T);
  std::vector<T> out(n * (size_t)height);
  for (int64_t y = 0; y < height; y++)
    memcpy(out.data() + y * n, b->Data + y * b->BytesPerRow, n * sizeof(T));
  return out;
}

// What a call prints on standard output, with the line numbers of its
// diagnostic lines ("file.cpp:123") as "#".
template <typename F> std::string Printed(F call)
{
  testing::internal::CaptureStdout();
  call();
  std::string text = testing::internal::GetCapturedStdout(), out;
  for (size_t i = 0; i < text.size(); i++) {
    out += text[i];
    if (text[i] == ':' && i >= 4 && text.compare(i - 4, 4, ".cpp") == 0 && i + 1 < text.size() &&
        isdigit((unsigned char)text[i + 1])) {
      out += '#';
      while (i + 1 < text.size() && isdigit((unsigned char)text[i + 1]))
        i++;
    }
  }
  return out;
}

// A diagnostic line of the form "func() file.cpp:# <gap>IMPLEMENT ME<tail>".
inline std::string ImplementMe(const std::string &func, const std::string &file,
                               const std::string &gap, const std::string &tail)
{
  return func + "() " + file + ":#" + gap + YCodeYellow + "IMPLEMENT ME" + YCodeNormal + tail;
}

inline std::string Formats(const YpImage *image)
{
  char text[512];
  return YpImage_PixelFormatsToString(image, text);
}

// Makes lut a cube of size n whose entries are their grid coordinates scaled
// to 0..1 (or 1 - coordinate when inverted).
inline void GridLUT(YpLUT *lut, int n, bool inverted = false)
{
  YpLUT_Init(lut, 0);
  lut->SizeR = lut->SizeG = lut->SizeB = n;
  lut->EntryStride = 3;
  float *d = (float *)malloc(sizeof(float) * 3 * n * n * n);
  float den = n > 1 ? (float)(n - 1) : 1.0f;
  for (int b = 0; b < n; b++)
    for (int g = 0; g < n; g++)
      for (int r = 0; r < n; r++) {
        float *e = d + 3 * (r + n * g + n * n * b);
        const float v[3] = {r / den, g / den, b / den};
        for (int c = 0; c < 3; c++)
          e[c] = inverted ? 1.0f - v[c] : v[c];
      }
  lut->Data = d;
}

} // namespace imagetest

#endif
