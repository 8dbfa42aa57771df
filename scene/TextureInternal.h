// Small helpers the texture sources share: taking and dropping object
// references held in texture fields, and emptying image lists.
#pragma once

#include "y3d/Texture.h"
#include "ycore/ObjectList.h"

namespace y3d_texture {

// Stores object in the field with one reference, dropping the old one (the
// field is cleared first, so a Free that looks at it finds nothing).
template <class T> void Hold(T *&field, T *object)
{
  if (field == object)
    return;
  if (object)
    ((YObject *)object)->RefCnt++;
  T *old = field;
  field = object;
  if (old)
    _Y_Delete((YObject *)old);
}

template <class T> void Drop(T *&field) { Hold<T>(field, nullptr); }

// Releases every image of a (pointer, count, allocated) list and frees it.
inline void EmptyImages(YpImage **&list, int64_t &count, int64_t &allocated)
{
  YLst_ObjectsFree((YObject ***)&list, &count);
  allocated = 0;
}

// The pixel buffer of exactly this format, or null (nothing is made).
inline YpPixelBuffer *Buffer(YpImage *image, int32_t pixelType, int32_t channels, int32_t component)
{
  if (!image)
    return nullptr;
  int error = 0;
  YpPixelBuffer *buffer = YpImage_PixelBufferByFormat(image, pixelType, channels, component, 0, &error);
  return buffer && buffer->Data ? buffer : nullptr;
}

} // namespace y3d_texture
