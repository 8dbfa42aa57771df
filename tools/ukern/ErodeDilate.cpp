// ukern's neighbourhood operations: erode, dilate and dilate by alpha over a
// window weighted by a kernel, repeated for several passes between two
// buffers, on float and 8-bit RGBA and grey pixels.
#include "ConvolveTool.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

// Unfinished combinations report where they stand in the ukern sources.
#define _ERODE_DIAG(line) _Y_Diag("_YpImage_ErodeDilate", "ukern", line, YCodeYellow, "IMPLEMENT ME")

namespace {

/* Mirrored indices of every position a window can reach: entry p + half is
   the row or column p (from -half to size - 1 + half) reflected at the edges
   without repeating the edge pixel, again and again until it lies inside,
   so that images smaller than half the kernel stay inside too. */
std::vector<int64_t> _MirrorTable(int64_t size, int64_t half)
{
  std::vector<int64_t> table((size_t)(size + 2 * half));
  for (int64_t p = -half; p < size + half; p++) {
    int64_t i = p;
    if (size == 1)
      i = 0;
    while (i < 0 || i >= size)
      i = i < 0 ? -i : 2 * (size - 1) - i;
    table[(size_t)(p + half)] = i;
  }
  return table;
}

// The window of the pixel (x, y): rows[y + i] and cols[x + j] are the
// mirrored neighbour coordinates for kernel row i and column j.
struct Window {
  std::vector<int64_t> Rows, Cols;
  const float *Kernel;
  int64_t Width, Height;   // of the kernel
  float KernelSum;
  int64_t ImageWidth;
};

template <typename T, int N> struct Plane {
  const uint8_t *Data;
  int64_t BytesPerRow;
  const T *At(int64_t x, int64_t y) const { return (const T *)(Data + y * BytesPerRow) + x * N; }
};

// Runs rule(x, y, in, out pixel) over every pixel of a pass.
template <typename T, int N, typename Rule>
void _Pass(const YpPixelBuffer *read, YpPixelBuffer *write, int64_t w, int64_t h, Rule rule)
{
  const Plane<T, N> in = {read->Data, read->BytesPerRow};
  for (int64_t y = 0; y < h; y++) {
    T *out = (T *)(write->Data + y * write->BytesPerRow);
    for (int64_t x = 0; x < w; x++, out += N)
      rule(x, y, in, out);
  }
  write->ChangeCounter++;
}

// Calls f(k, neighbour pixel) for every element of the window of (x, y).
// Columns are looked up in the mirror table only where the window crosses
// the left or right edge.
template <typename T, int N, typename F>
inline void _ForWindow(const Window &win, const Plane<T, N> &in, int64_t x, int64_t y, F f)
{
  const float *k = win.Kernel;
  const int64_t left = x - win.Width / 2;
  const bool inside = left >= 0 && left + win.Width <= win.ImageWidth;
  for (int64_t i = 0; i < win.Height; i++) {
    const T *row = (const T *)(in.Data + win.Rows[(size_t)(y + i)] * in.BytesPerRow);
    if (inside) {
      const T *p = row + left * N;
      for (int64_t j = 0; j < win.Width; j++, p += N)
        f(*k++, p);
    } else {
      const int64_t *cols = &win.Cols[(size_t)x];
      for (int64_t j = 0; j < win.Width; j++)
        f(*k++, row + cols[j] * N);
    }
  }
}

// The window's weighted mean of grey values.
template <typename T> inline float _Mean(const Window &win, const Plane<T, 1> &in, int64_t x, int64_t y)
{
  float sum = 0;
  _ForWindow<T, 1>(win, in, x, y, [&](float k, const T *p) { sum += k * (float)*p; });
  return win.KernelSum > 0 ? sum / win.KernelSum : sum;
}

// Float RGBA: colour of transparent pixels from their visible neighbours.
void _PassRGBAf32(const Window &win, int operation, const YpPixelBuffer *read, YpPixelBuffer *write, int64_t w,
                  int64_t h)
{
  _Pass<float, 4>(read, write, w, h, [&](int64_t x, int64_t y, const Plane<float, 4> &in, float *out) {
    const float *p = in.At(x, y);
    if (p[3] >= 0.99f) {
      std::copy_n(p, 4, out);
      return;
    }
    float r = 0, g = 0, b = 0, a = 0;
    int count = 0;
    const bool byAlpha = operation == CONVOLVE_DILATE_BY_ALPHA;
    _ForWindow<float, 4>(win, in, x, y, [&](float k, const float *q) {
      if (q[3] > 0.02f && (!byAlpha || k > 0)) {
        r += k * q[0], g += k * q[1], b += k * q[2], a += k * q[3];
        count++;
      }
    });
    if (count) {
      out[0] = r / (float)count, out[1] = g / (float)count, out[2] = b / (float)count;
      out[3] = byAlpha && a > 0.02f ? 1.0f : 0.0f;
    } else {
      out[0] = out[1] = out[2] = out[3] = 0;
    }
  });
}

// 8-bit RGBA: erode fills fully transparent pixels; dilate by alpha also
// makes pixels opaque where enough opaque neighbours surround them.
void _PassRGBA8(const Window &win, int operation, const YpPixelBuffer *read, YpPixelBuffer *write, int64_t w,
                int64_t h)
{
  const bool byAlpha = operation == CONVOLVE_DILATE_BY_ALPHA;
  _Pass<uint8_t, 4>(read, write, w, h, [&](int64_t x, int64_t y, const Plane<uint8_t, 4> &in, uint8_t *out) {
    const uint8_t *p = in.At(x, y);
    if (byAlpha ? p[3] > 252 : p[3] != 0) {
      std::copy_n(p, 4, out);
      return;
    }
    float sums[3] = {0, 0, 0}, alpha = 0;
    int count = 0;
    _ForWindow<uint8_t, 4>(win, in, x, y, [&](float k, const uint8_t *q) {
      if (byAlpha ? q[3] > 5 && k > 0 : q[3] > 0) {
        for (int c = 0; c < 3; c++)
          sums[c] += k * q[c];
        alpha += k * (q[3] / 255.0f);
        count++;
      }
    });
    for (int c = 0; c < 3; c++)
      out[c] = count ? (uint8_t)std::clamp(sums[c] / (float)count, 0.0f, 255.0f) : 0;
    out[3] = byAlpha && alpha > 5 ? 255 : 0;
  });
}

void _PassGrayf32(const Window &win, int operation, const YpPixelBuffer *read, YpPixelBuffer *write, int64_t w,
                  int64_t h)
{
  _Pass<float, 1>(read, write, w, h, [&](int64_t x, int64_t y, const Plane<float, 1> &in, float *out) {
    const float m = _Mean(win, in, x, y);
    switch (operation) {
    case CONVOLVE_ERODE: *out = m > 0.5f ? m : 0.0f; break;
    case CONVOLVE_DILATE: *out = m < 0.05f ? m : 1.0f; break;
    default: *out = m; break;
    }
  });
}

void _PassGray8(const Window &win, const YpPixelBuffer *read, YpPixelBuffer *write, int64_t w, int64_t h)
{
  _Pass<uint8_t, 1>(read, write, w, h, [&](int64_t x, int64_t y, const Plane<uint8_t, 1> &in, uint8_t *out) {
    const uint8_t v = *in.At(x, y);
    *out = v > 247 ? v : (uint8_t)std::clamp(_Mean(win, in, x, y), 0.0f, 255.0f);
  });
}

// The de-antialiased copy of an RGBA buffer: colours of partly transparent
// pixels are divided by their alpha and the pixels made opaque; nearly
// transparent pixels become empty.
void _UnpremultiplyRGBAf32(YpPixelBuffer *buffer, int64_t w, int64_t h)
{
  for (int64_t y = 0; y < h; y++) {
    float *p = (float *)(buffer->Data + y * buffer->BytesPerRow);
    for (int64_t x = 0; x < w; x++, p += 4) {
      const double a = p[3];
      if (a <= 0.036) {
        p[0] = p[1] = p[2] = p[3] = 0;
      } else if (a <= 0.995) {
        const float inverse = 1.0f / p[3];
        p[0] *= inverse, p[1] *= inverse, p[2] *= inverse, p[3] = 1.0f;
      }
    }
  }
}

// Bytes: a colour brighter than its alpha would divide past 255; it is held
// at 255 instead of wrapping around.
void _UnpremultiplyRGBA8(YpPixelBuffer *buffer, int64_t w, int64_t h)
{
  for (int64_t y = 0; y < h; y++) {
    uint8_t *p = buffer->Data + y * buffer->BytesPerRow;
    for (int64_t x = 0; x < w; x++, p += 4) {
      if (p[3] < 10) {
        p[0] = p[1] = p[2] = p[3] = 0;
      } else if (p[3] != 255) {
        const float scale = 255.0f / (float)p[3];
        for (int c = 0; c < 3; c++)
          p[c] = (uint8_t)std::min((int)((float)p[c] * scale), 255);
        p[3] = 255;
      }
    }
  }
}

void _CopyBuffer(const YpPixelBuffer *from, YpPixelBuffer *to, int64_t h)
{
  const int64_t bytes = std::min(from->BytesPerRow, to->BytesPerRow);
  for (int64_t y = 0; y < h; y++)
    memcpy(to->Data + y * to->BytesPerRow, from->Data + y * from->BytesPerRow, (size_t)bytes);
  to->ChangeCounter++;
}

struct Format {
  int32_t PixelType, Channels, ComponentType;
};
const Format _Formats[] = {
    {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32},
    {YpPIXEL_RGBA, 4, YRESTYPE_UINT8},
    {YpPIXEL_GRAY, 1, YRESTYPE_FLOAT32},
    {YpPIXEL_GRAY, 1, YRESTYPE_UINT8},
};

} // namespace

int _YpImage_ErodeDilate(YpImage *source, YpImage *destination, const float *kernel, int64_t width,
                         int64_t height, int operation, int deAntialias, int passes)
{
  if (!source || !destination || !kernel)
    return YRES_NO_DATA;
  if (width < 1 || height < 1 || !(width & 1) || !(height & 1) || passes < 0)
    return YRES_OUT_OF_RANGE;
  const int64_t w = source->Width, h = source->Height;
  int index = 0;
  YpPixelBuffer *read = nullptr;
  for (const Format &f : _Formats) {
    if ((read = YpImage_PixelBufferByFormat(source, f.PixelType, f.Channels, f.ComponentType, 0, nullptr)) &&
        read->Data)
      break;
    read = nullptr;
    index++;
  }
  if (!read) {
    char formats[1024];
    _Y_Diag("_YpImage_ErodeDilate", "ukern", 678, YCodeYellow, "IMPLEMENT ME%s [%s]", YCodeNormal,
            YpImage_PixelFormatsToString(source, formats));
    return YRES_NOT_IMPLEMENTED;
  }
  const Format &format = _Formats[index];
  YpPixelBuffer *written =
      YpImage_PixelBufferByFormat(destination, format.PixelType, format.Channels, format.ComponentType, 0, nullptr);
  if (!written || !written->Data || destination->Width != w || destination->Height != h)
    return YRES_INCOMPATIBLE_DATA;
  const bool rgba = format.PixelType == YpPIXEL_RGBA;
  const bool bytes = format.ComponentType == YRESTYPE_UINT8;
  // The unfinished combinations write nothing: the caller is told so
  // instead of being handed a destination of undefined pixels.
  if (bytes && operation == CONVOLVE_DILATE && passes > 0) {
    for (int pass = 0; pass < passes; pass++)
      _ERODE_DIAG(rgba ? 558 : 652);
    return YRES_NOT_IMPLEMENTED;
  }
  if (bytes && !rgba && operation == CONVOLVE_DILATE_BY_ALPHA && passes > 0)
    return YRES_NOT_IMPLEMENTED;
  if (bytes && !rgba && deAntialias)
    _ERODE_DIAG(645);

  Window win;
  win.Kernel = kernel;
  win.Width = width;
  win.Height = height;
  win.KernelSum = 0;
  for (int64_t i = 0; i < width * height; i++)
    win.KernelSum += kernel[i];
  win.Rows = _MirrorTable(h, height / 2);
  win.Cols = _MirrorTable(w, width / 2);
  win.ImageWidth = w;

  // The prepared input: the source's own buffer, or a de-antialiased copy.
  YpPixelBuffer *prepared = read;
  YpImage *copy = nullptr;
  if (rgba && deAntialias) {
    copy = YpImage_New(w, h, format.PixelType, format.Channels, format.ComponentType, 0);
    prepared = copy ? YpImage_PixelBufferByFormat(copy, format.PixelType, format.Channels, format.ComponentType, 0,
                                                  nullptr)
                    : nullptr;
    if (!prepared || !prepared->Data) {
      if (copy)
        _Y_Delete(&copy->Header);
      return YRES_NO_MEMORY;
    }
    _CopyBuffer(read, prepared, h);
    if (bytes)
      _UnpremultiplyRGBA8(prepared, w, h);
    else
      _UnpremultiplyRGBAf32(prepared, w, h);
  }

  YpPixelBuffer *from = prepared, *to = written;
  for (int pass = 0; pass < passes; pass++) {
    if (rgba && !bytes) {
      if (operation == CONVOLVE_DILATE)
        _ERODE_DIAG(483);
      _PassRGBAf32(win, operation, from, to, w, h);
    } else if (rgba) {
      if (operation == CONVOLVE_ERODE)
        _ERODE_DIAG(563);
      _PassRGBA8(win, operation, from, to, w, h);
    } else if (!bytes) {
      _PassGrayf32(win, operation, from, to, w, h);
    } else {
      _ERODE_DIAG(657);
      _PassGray8(win, from, to, w, h);
    }
    std::swap(from, to);
  }
  if (!(passes & 1))
    _CopyBuffer(prepared, written, h);
  if (copy)
    _Y_Delete(&copy->Header);
  return 0;
}
