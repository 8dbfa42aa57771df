// Helpers of the tone-mapping tests: a scoped tone mapper, small tone
// functions and float pixels from a list.
#ifndef TESTS_IMAGE_TONETEST_H
#define TESTS_IMAGE_TONETEST_H

#include "ImageTest.h"

#include <vector>

namespace imagetest {

struct ToneMapper {
  YpToneMapper t;
  ToneMapper() { YpToneMapper_Init(&t); }
  ~ToneMapper() { YpToneMapper_FreeContents(&t); }
  ToneMapper(const ToneMapper &) = delete;
  ToneMapper &operator=(const ToneMapper &) = delete;
};

inline float Half(int32_t, void *, float) { return 0.5f; }
inline float One(int32_t, void *, float) { return 1.0f; }
inline float Identity(int32_t, void *, float v) { return v; }
inline float Double(int32_t, void *, float v) { return 2.0f * v; }

// Adds a float buffer of the type's default channels holding the values.
inline float *AddFloats(YpImage *image, int32_t type, const std::vector<float> &values)
{
  YpPixelBuffer *b = AddPattern(image, type, 0, YRESTYPE_FLOAT32);
  if (!b || !b->Data)
    return nullptr;
  size_t n = std::min(values.size(), (size_t)(b->BytesPerRow * image->Height) / sizeof(float));
  memcpy(b->Data, values.data(), n * sizeof(float));
  return (float *)b->Data;
}

} // namespace imagetest

#endif
