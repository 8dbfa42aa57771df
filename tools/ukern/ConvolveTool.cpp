// What ukern computes: sharpening with a normalised kernel, edge detection
// with a 5 x 5 table or Scharr gradients, and the box and circle kernels of
// the neighbourhood operations.
#include "ConvolveTool.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

// -0.7071 is the float nearest to it, -0.70709997.
const float SharpenKernel3x3[9] = {
    -0.7071f, -1, -0.7071f,
    -1,       10, -1,
    -0.7071f, -1, -0.7071f,
};

const float SharpenKernel5x5[25] = {
    -0.5f, -0.5f,    -0.5f, -0.5f,    -0.5f,
    -0.5f, -0.7071f, -1,    -0.7071f, -0.5f,
    -0.5f, -1,       24,    -1,       -0.5f,
    -0.5f, -0.7071f, -1,    -0.7071f, -0.5f,
    -0.5f, -0.5f,    -0.5f, -0.5f,    -0.5f,
};

// The corners are zero; the elements sum to -1.
const float EdgeKernel5x5[25] = {
    0,     -0.5f, -0.2f, -0.5f, 0,
    -0.5f, -0.1f, -0.5f, -0.1f, -0.5f,
    -0.2f, -0.5f, 6.2f,  -0.5f, -0.2f,
    -0.5f, -0.1f, -0.5f, -0.1f, -0.5f,
    0,     -0.5f, -0.2f, -0.5f, 0,
};

float **CircleKernels;
int64_t CircleKernels_Count;
float **BoxKernels;
int64_t BoxKernels_Count;

// The disc images whose grey planes are the cached circle kernels.
static YpImage **_CircleImages;

void ConvolveTool_Prepare(ConvolveTool *tool)
{
  tool->Operation = CONVOLVE_SHARPEN;
  tool->Amount = 1.0f;
  tool->KernelSize = 5;
  tool->Normalize = 1;
  tool->Passes = 1;
  tool->Verbose = tool->PreserveTime = tool->CircleKernel = 0;
  tool->DeAntialias = 1;
  tool->Sharpen = tool->EdgeDetect = tool->Erode = tool->Dilate = tool->DilateByAlpha = 0;
}

/* Grows a cache to hold index i, new entries empty; false when memory runs
   out (the cache stays as it was). */
static bool _Grow(float ***cache, int64_t *count, int64_t i, YpImage ***images = nullptr)
{
  if (i < *count)
    return true;
  float **grown = (float **)realloc(*cache, (size_t)(i + 1) * sizeof(float *));
  if (!grown)
    return false;
  *cache = grown;
  if (images) {
    YpImage **more = (YpImage **)realloc(*images, (size_t)(i + 1) * sizeof(YpImage *));
    if (!more)
      return false;
    *images = more;
    std::fill(*images + *count, *images + i + 1, nullptr);
  }
  std::fill(grown + *count, grown + i + 1, nullptr);
  *count = i + 1;
  return true;
}

void _CircleKernelPrep(int64_t n)
{
  if (n < 3 || !(n & 1))
    return;
  const int64_t i = (n - 3) / 2;
  if (!_Grow(&CircleKernels, &CircleKernels_Count, i, &_CircleImages) || CircleKernels[i])
    return;
  YpImage *disc = YpImage_New(n, n, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, 1);
  if (!disc)
    return;
  const float white[4] = {1, 1, 1, 1};
  YpImage_DrawDisc(disc, white, n / 2, n / 2, (float)(n / 2), 0);
  YpPixelBuffer *plane = YpImage_PixelBufferByFormat(disc, YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32, 0, nullptr);
  if (!plane || !plane->Data || plane->BytesPerRow != n * (int64_t)sizeof(float)) {
    _Y_Delete(&disc->Header);
    return;
  }
  CircleKernels[i] = (float *)plane->Data;
  _CircleImages[i] = disc;
}

// The box kernel of an odd size, made on first use; null when memory runs out.
static const float *_BoxKernel(int64_t n)
{
  const int64_t i = (n - 3) / 2;
  if (!_Grow(&BoxKernels, &BoxKernels_Count, i))
    return nullptr;
  if (!BoxKernels[i]) {
    float *kernel = (float *)malloc((size_t)(n * n) * sizeof(float));
    if (!kernel)
      return nullptr;
    std::fill(kernel, kernel + n * n, 1.0f);
    BoxKernels[i] = kernel;
  }
  return BoxKernels[i];
}

void ConvolveTool_FreeKernels(void)
{
  for (int64_t i = 0; i < CircleKernels_Count; i++)
    if (_CircleImages[i])
      _Y_Delete(&_CircleImages[i]->Header);
  for (int64_t i = 0; i < BoxKernels_Count; i++)
    free(BoxKernels[i]);
  free(CircleKernels);
  free(_CircleImages);
  free(BoxKernels);
  CircleKernels = BoxKernels = nullptr;
  _CircleImages = nullptr;
  CircleKernels_Count = BoxKernels_Count = 0;
}

static int _Sharpen(const ConvolveTool *tool, YpImage *input, YpImage *output)
{
  const int64_t n = tool->KernelSize;
  if (n != 3 && n != 5)
    return YRES_OUT_OF_RANGE;
  const float *table = n == 3 ? SharpenKernel3x3 : SharpenKernel5x5;
  float kernel[25];
  for (int64_t i = 0; i < n * n; i++)
    kernel[i] = table[i] * tool->Amount;
  // The unit impulse sits one row and one column past the centre.
  kernel[(n / 2 + 1) * n + n / 2 + 1] += 1.0f;
  if (tool->Normalize) {
    float sum = 0;
    for (int64_t i = 0; i < n * n; i++)
      sum += kernel[i];
    const float scale = sum != 0 ? 1.0f / sum : 0.0f;
    for (int64_t i = 0; i < n * n; i++)
      kernel[i] *= scale;
  }
  return YpImage_Convolve(input, output, kernel, n, n);
}

static int _EdgeDetect(const ConvolveTool *tool, YpImage *input, YpImage *output)
{
  if (tool->KernelSize == 5)
    return YpImage_Convolve(input, output, EdgeKernel5x5, 5, 5);
  if (tool->KernelSize != 3)
    return YRES_OUT_OF_RANGE;
  float h = 0, v = 0;
  const int result =
      YpImage_EdgeDetect(input, YpKernel_Scharr3x3X, YpKernel_Scharr3x3Y, 3, nullptr, nullptr, output, &h, &v);
  const float angle = result >= 0 && h > 0 ? (float)(atan((double)(v / h)) * 57.29577951308232) : 0.0f;
  _Y_Diag("YpTool_Compute", "ukern", 867, YCodeNormal, "%sLDominantAngle%s  %f", YCodeGreen, YCodeNormal,
          (double)angle);
  return result;
}

static int _Neighbourhood(const ConvolveTool *tool, YpImage *input, YpImage *output)
{
  const int64_t n = tool->KernelSize;
  if (n < 3 || !(n & 1) || tool->Passes < 0)
    return YRES_OUT_OF_RANGE;
  if (n > CONVOLVE_MAX_KERNEL_SIZE)
    return YRES_OUT_OF_RANGE;
  const float *kernel;
  if (tool->CircleKernel) {
    _CircleKernelPrep(n);
    const int64_t i = (n - 3) / 2;
    kernel = i < CircleKernels_Count ? CircleKernels[i] : nullptr;
  } else {
    kernel = _BoxKernel(n);
  }
  if (!kernel)
    return YRES_NO_MEMORY;
  return _YpImage_ErodeDilate(input, output, kernel, n, n, tool->Operation, tool->DeAntialias, tool->Passes);
}

int YpTool_Compute(ConvolveTool *tool, YpImage *input, YpImage *output)
{
  switch (tool->Operation) {
  case CONVOLVE_SHARPEN: return _Sharpen(tool, input, output);
  case CONVOLVE_EDGE_DETECT: return _EdgeDetect(tool, input, output);
  case CONVOLVE_ERODE:
  case CONVOLVE_DILATE:
  case CONVOLVE_DILATE_BY_ALPHA: return _Neighbourhood(tool, input, output);
  default: return YRES_OUT_OF_RANGE;
  }
}

namespace {

// A picture format and the format an operation runs on for it (the same
// where the operation finishes that format itself). RGB with 8-bit
// components is RGBX, as ImageTool_Widen leaves it.
struct _Way {
  int32_t PixelType, ComponentType, WorkType, WorkComponent;
};

constexpr int32_t _U8 = YRESTYPE_UINT8, _U16 = YRESTYPE_UINT16, _F32 = YRESTYPE_FLOAT32;

// The convolution's own formats; grey with alpha through RGBA of its depth,
// float RGB through float RGBA (alpha 1).
const _Way _ConvolveWays[] = {
    {YpPIXEL_RGBA, _F32, YpPIXEL_RGBA, _F32},  {YpPIXEL_RGBA, _U16, YpPIXEL_RGBA, _U16},
    {YpPIXEL_RGB, _U16, YpPIXEL_RGB, _U16},    {YpPIXEL_RGBA, _U8, YpPIXEL_RGBA, _U8},
    {YpPIXEL_RGB, _U8, YpPIXEL_RGB, _U8},      {YpPIXEL_GRAY, _F32, YpPIXEL_GRAY, _F32},
    {YpPIXEL_GRAY, _U16, YpPIXEL_GRAY, _U16},  {YpPIXEL_GRAY, _U8, YpPIXEL_GRAY, _U8},
    {YpPIXEL_GRAYA, _U8, YpPIXEL_RGBA, _U8},   {YpPIXEL_GRAYA, _U16, YpPIXEL_RGBA, _U16},
    {YpPIXEL_GRAYA, _F32, YpPIXEL_RGBA, _F32}, {YpPIXEL_RGB, _F32, YpPIXEL_RGBA, _F32},
};
// Scharr gradients of grey; 16 bits in floats.
const _Way _ScharrWays[] = {
    {YpPIXEL_GRAY, _F32, YpPIXEL_GRAY, _F32},
    {YpPIXEL_GRAY, _U8, YpPIXEL_GRAY, _U8},
    {YpPIXEL_GRAY, _U16, YpPIXEL_GRAY, _F32},
};
// The float forms carry the finished rules: erode of RGBA and grey, dilate
// of grey, dilate by alpha of RGBA (also in 8 bits) and grey.
const _Way _ErodeWays[] = {
    {YpPIXEL_RGBA, _F32, YpPIXEL_RGBA, _F32},  {YpPIXEL_RGBA, _U16, YpPIXEL_RGBA, _F32},
    {YpPIXEL_RGBA, _U8, YpPIXEL_RGBA, _F32},   {YpPIXEL_GRAYA, _F32, YpPIXEL_RGBA, _F32},
    {YpPIXEL_GRAYA, _U16, YpPIXEL_RGBA, _F32}, {YpPIXEL_GRAYA, _U8, YpPIXEL_RGBA, _F32},
    {YpPIXEL_GRAY, _F32, YpPIXEL_GRAY, _F32},  {YpPIXEL_GRAY, _U16, YpPIXEL_GRAY, _F32},
    {YpPIXEL_GRAY, _U8, YpPIXEL_GRAY, _F32},
};
const _Way _DilateWays[] = {
    {YpPIXEL_GRAY, _F32, YpPIXEL_GRAY, _F32},
    {YpPIXEL_GRAY, _U16, YpPIXEL_GRAY, _F32},
    {YpPIXEL_GRAY, _U8, YpPIXEL_GRAY, _F32},
};
const _Way _DilateByAlphaWays[] = {
    {YpPIXEL_RGBA, _F32, YpPIXEL_RGBA, _F32},  {YpPIXEL_RGBA, _U16, YpPIXEL_RGBA, _F32},
    {YpPIXEL_RGBA, _U8, YpPIXEL_RGBA, _U8},    {YpPIXEL_GRAYA, _F32, YpPIXEL_RGBA, _F32},
    {YpPIXEL_GRAYA, _U16, YpPIXEL_RGBA, _F32}, {YpPIXEL_GRAYA, _U8, YpPIXEL_RGBA, _U8},
    {YpPIXEL_GRAY, _F32, YpPIXEL_GRAY, _F32},  {YpPIXEL_GRAY, _U16, YpPIXEL_GRAY, _F32},
    {YpPIXEL_GRAY, _U8, YpPIXEL_GRAY, _F32},
};

template <size_t N> int _Find(const _Way (&ways)[N], const YpPixelFormat &picture, YpPixelFormat *work)
{
  for (const _Way &w : ways)
    if (w.PixelType == picture.PixelType && w.ComponentType == picture.ComponentType) {
      const bool same = w.WorkType == w.PixelType && w.WorkComponent == w.ComponentType;
      *work = same ? picture : YpPixelFormat{w.WorkType, w.WorkType == YpPIXEL_GRAY ? 1 : 4, w.WorkComponent};
      return YRES_SUCCESS;
    }
  return YRES_NOT_IMPLEMENTED;
}

} // namespace

int ConvolveTool_WorkFormat(const ConvolveTool *tool, YpPixelFormat picture, YpPixelFormat *work)
{
  switch (tool->Operation) {
  case CONVOLVE_SHARPEN: return _Find(_ConvolveWays, picture, work);
  case CONVOLVE_EDGE_DETECT:
    return tool->KernelSize == 3 ? _Find(_ScharrWays, picture, work) : _Find(_ConvolveWays, picture, work);
  case CONVOLVE_ERODE: return _Find(_ErodeWays, picture, work);
  case CONVOLVE_DILATE: return _Find(_DilateWays, picture, work);
  case CONVOLVE_DILATE_BY_ALPHA: return _Find(_DilateByAlphaWays, picture, work);
  default: return YRES_NOT_IMPLEMENTED;
  }
}
