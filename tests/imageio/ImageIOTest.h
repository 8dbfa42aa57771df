// Helpers shared by the image-file codec tests: typed pixel patterns, pixel
// comparison and damaged copies of files.
#ifndef TESTS_IMAGEIO_IMAGEIOTEST_H
#define TESTS_IMAGEIO_IMAGEIOTEST_H

#include "image/ImageTest.h"

#include "common/ImageIO.h"

#include "ycore/Half.h"

#include <string.h>

#include <string>
#include <utility>
#include <vector>

namespace imageiotest {

using namespace imagetest;
using Bytes = std::vector<uint8_t>;

// A pixel format to write and the one that loads back.
struct Format {
  const char *Name;
  int32_t Type, Channels, Component;
};

// Component c of pixel (x, y), for the types the codecs store (UINT8,
// UINT16, FLOAT16, FLOAT32): values that use the whole range of each type
// (both bytes of 16-bit values, fractions and negatives of floats).
inline double PatternValue(int64_t x, int64_t y, int c, int32_t component)
{
  switch (component) {
  case U8:
    return (double)((x * 7 + y * 13 + c * 51) & 255);
  case U16:
    return (double)((x * 1031 + y * 2053 + c * 40009) & 0xFFFF);
  default:
    return x * 0.5 + y * 0.25 - c * 0.125 - 2.0;
  }
}

inline void PutValue(uint8_t *at, int32_t component, double v)
{
  if (component == U8) {
    *at = (uint8_t)v;
  } else if (component == U16) {
    uint16_t u = (uint16_t)v;
    memcpy(at, &u, 2);
  } else if (component == F16) {
    float f = (float)v;
    uint16_t h = Y_Float32ToFloat16(&f);
    memcpy(at, &h, 2);
  } else {
    float f = (float)v;
    memcpy(at, &f, 4);
  }
}

inline double GetValue(const uint8_t *at, int32_t component)
{
  if (component == U8)
    return *at;
  if (component == U16) {
    uint16_t u;
    memcpy(&u, at, 2);
    return u;
  }
  if (component == F16) {
    uint16_t h;
    memcpy(&h, at, 2);
    float f;
    Y_Float16ToFloat32(h, &f);
    return f;
  }
  float f;
  memcpy(&f, at, 4);
  return f;
}

// A new image of a format holding the pattern.
inline YpImage *PatternImage(int64_t width, int64_t height, const Format &f)
{
  YpImage *image = YpImage_New(width, height, 0, 0, 0, 0);
  YpPixelBuffer *b = nullptr;
  EXPECT_EQ(YpImage_PixelBufferAdd(image, f.Type, f.Channels, f.Component, YpCREATE_ALLOCATE, &b),
            0);
  int bytes = ImageIO_ComponentBytes(f.Component);
  for (int64_t y = 0; y < height; y++)
    for (int64_t x = 0; x < width; x++)
      for (int c = 0; c < f.Channels; c++)
        PutValue(ImageIO_Row(b, y) + x * b->BytesPerPixel + c * bytes, f.Component,
                 PatternValue(x, y, c, f.Component));
  return image;
}

// The pattern with grain on every step-th byte, so that PNG filters and TIFF
// predictors meet rows that differ.
inline YpImage *GrainyPatternImage(int64_t width, int64_t height, const Format &f, int step,
                                   uint32_t seed)
{
  YpImage *image = PatternImage(width, height, f);
  YpPixelBuffer *b = image->PixelBuffers[0];
  for (int64_t i = 0; i < b->BytesPerRow * height; i += step) {
    seed = seed * 1103515245u + 12345u;
    b->Data[i] = (uint8_t)(b->Data[i] + (seed >> 29));
  }
  return image;
}

// The single buffer of a loaded image, checked against a format.
inline const YpPixelBuffer *OnlyBuffer(const YpImage *image, const Format &f)
{
  EXPECT_EQ(image->PixelBuffers_Count, 1) << f.Name;
  if (image->PixelBuffers_Count != 1)
    return nullptr;
  const YpPixelBuffer *b = image->PixelBuffers[0];
  EXPECT_EQ(b->Format.PixelType, f.Type) << f.Name;
  EXPECT_EQ(b->Format.Channels, f.Channels) << f.Name;
  EXPECT_EQ(b->Format.ComponentType, f.Component) << f.Name;
  bool same = b->Format.PixelType == f.Type && b->Format.Channels == f.Channels &&
              b->Format.ComponentType == f.Component;
  return same ? b : nullptr;
}

// The largest difference between two images' first `channels` components.
inline double MaxDifference(const YpImage *a, const YpImage *b, int channels)
{
  const YpPixelBuffer *pa = a->PixelBuffers[0], *pb = b->PixelBuffers[0];
  int ba = ImageIO_ComponentBytes(pa->Format.ComponentType),
      bb = ImageIO_ComponentBytes(pb->Format.ComponentType);
  double worst = 0;
  for (int64_t y = 0; y < a->Height; y++)
    for (int64_t x = 0; x < a->Width; x++)
      for (int c = 0; c < channels; c++) {
        double va = GetValue(ImageIO_Row(pa, y) + x * pa->BytesPerPixel + c * ba,
                             pa->Format.ComponentType);
        double vb = GetValue(ImageIO_Row(pb, y) + x * pb->BytesPerPixel + c * bb,
                             pb->Format.ComponentType);
        worst = std::max(worst, va > vb ? va - vb : vb - va);
      }
  return worst;
}

// True when the loaded image holds the pattern of the format exactly.
inline ::testing::AssertionResult HoldsPattern(const YpImage *image, int64_t width, int64_t height,
                                               const Format &f)
{
  if (image->Width != width || image->Height != height)
    return ::testing::AssertionFailure() << f.Name << ": size " << image->Width << "x"
                                         << image->Height;
  const YpPixelBuffer *b = OnlyBuffer(image, f);
  if (!b)
    return ::testing::AssertionFailure() << f.Name << ": format";
  int bytes = ImageIO_ComponentBytes(f.Component);
  for (int64_t y = 0; y < height; y++)
    for (int64_t x = 0; x < width; x++)
      for (int c = 0; c < f.Channels; c++) {
        uint8_t want[8] = {};
        PutValue(want, f.Component, PatternValue(x, y, c, f.Component));
        if (memcmp(ImageIO_Row(b, y) + x * b->BytesPerPixel + c * bytes, want, bytes) != 0)
          return ::testing::AssertionFailure()
                 << f.Name << ": pixel " << x << "," << y << " channel " << c;
      }
  return ::testing::AssertionSuccess();
}

// Copies of a valid file cut short at several points inside its pixel data.
inline std::vector<Bytes> Truncations(const Bytes &file)
{
  std::vector<Bytes> out;
  for (size_t keep : {file.size() / 8, file.size() / 3, file.size() / 2, file.size() * 3 / 4})
    out.emplace_back(file.begin(), file.begin() + keep);
  return out;
}

} // namespace imageiotest

#endif
