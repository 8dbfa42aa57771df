// Fuzzes convolution, edge detection and normal maps with pictures as image
// files deliver them to the kernel and normal-map tools: any size down to a
// single pixel, any format, any values, and kernels of any size (even and
// negative ones included). Input: format, width, height, kernel width and
// height, mask and destination layout, one byte each, then pixel bytes.
#include "yimage.h"

#include "ycore/Resource.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

const YpPixelFormat _Formats[] = {
    {YpPIXEL_GRAY, 1, YRESTYPE_UINT8},   {YpPIXEL_GRAY, 1, YRESTYPE_INT16},
    {YpPIXEL_GRAY, 1, YRESTYPE_UINT16},  {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32},
    {YpPIXEL_GRAYA, 2, YRESTYPE_UINT8},  {YpPIXEL_RG, 2, YRESTYPE_UINT8},
    {YpPIXEL_RGB, 3, YRESTYPE_UINT8},    {YpPIXEL_RGB, 4, YRESTYPE_UINT8},
    {YpPIXEL_RGB, 3, YRESTYPE_UINT16},   {YpPIXEL_RGBA, 4, YRESTYPE_UINT8},
    {YpPIXEL_RGBA, 4, YRESTYPE_UINT16},  {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32},
    {YpPIXEL_GRAY, 1, YRESTYPE_INT8},
};
constexpr size_t _FormatCount = sizeof _Formats / sizeof _Formats[0];

// Destination layouts of the normal map: pixel type, component type.
const int32_t _Layouts[][2] = {{YpPIXEL_RGB, YRESTYPE_UINT8},  {YpPIXEL_RGB, YRESTYPE_INT16},
                               {YpPIXEL_RGB, YRESTYPE_UINT16}, {YpPIXEL_RGB, YRESTYPE_FLOAT32},
                               {YpPIXEL_RG, YRESTYPE_UINT8},   {YpPIXEL_RG, YRESTYPE_INT16},
                               {YpPIXEL_RG, YRESTYPE_UINT16},  {YpPIXEL_RG, YRESTYPE_FLOAT32}};
const int32_t _Masks[] = {1, 2, 4, 8, 0x1000, 3};

// An image of the format filled from the bytes, repeated; null for a format
// without buffers of that kind.
YpImage *_Picture(const YpPixelFormat &f, int64_t w, int64_t h, const uint8_t *data, size_t size)
{
  YpImage *image = YpImage_New(w, h, 0, 0, 0, 0);
  YpPixelBuffer *b = nullptr;
  YpImage_PixelBufferAdd(image, f.PixelType, f.Channels, f.ComponentType, YpCREATE_ALLOCATE, &b);
  if (b && b->Data)
    for (int64_t i = 0; i < b->BytesPerRow * h; i++)
      b->Data[i] = size ? data[(size_t)i % size] : 0;
  return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 7 || size > 1 << 16)
    return 0;
  const YpPixelFormat &f = _Formats[data[0] % _FormatCount];
  const int64_t w = 1 + data[1] % 40, h = 1 + data[2] % 40;
  const int64_t kw = (int8_t)data[3] % 12, kh = (int8_t)data[4] % 12;
  const int32_t mask = _Masks[data[5] % 6];
  const int32_t *layout = _Layouts[data[6] % 8];
  data += 7;
  size -= 7;

  YpImage *source = _Picture(f, w, h, data, size);
  YpImage *destination = _Picture(f, w, h, nullptr, 0);
  std::vector<float> kernel(kw > 0 && kh > 0 ? (size_t)(kw * kh) : 1);
  for (size_t i = 0; i < kernel.size(); i++)
    kernel[i] = size ? (float)((int8_t)data[i % size]) / 16.0f : 1.0f;
  YpImage_Convolve(source, destination, kernel.data(), kw, kh);
  // A mask that is the outer product of its first column and row, which
  // goes through a pass down the columns and one along the rows.
  if (kw > 0 && kh > 0) {
    std::vector<float> product(kernel.size());
    for (int64_t j = 0; j < kh; j++)
      for (int64_t i = 0; i < kw; i++)
        product[(size_t)(j * kw + i)] = kernel[(size_t)(j * kw)] * kernel[(size_t)i];
    YpImage_Convolve(source, destination, product.data(), kw, kh);
  }

  YpImage *magnitude = _Picture(f, w, h, nullptr, 0);
  float x = 0, y = 0;
  YpImage_EdgeDetect(source, nullptr, nullptr, 3, nullptr, nullptr, magnitude, &x, &y);

  const int64_t pixelBytes =
      layout[0] == YpPIXEL_RG ? 2 * YRes_Size((uint32_t)layout[1])
                              : layout[1] == YRESTYPE_UINT8 ? 4 : 3 * YRes_Size((uint32_t)layout[1]);
  const int32_t channels = (int32_t)(pixelBytes / YRes_Size((uint32_t)layout[1]));
  std::vector<uint8_t> normals((size_t)(w * h * pixelBytes));
  YpImage_BumpmapToNormalmap(source, mask, 0, layout[0], channels, layout[1], x, normals.data(),
                             nullptr, nullptr);

  _Y_Delete(&magnitude->Header);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
  return 0;
}
