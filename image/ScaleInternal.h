// What the scaler's entry, filter tables, passes and fast reductions share.
// Not a public header.
#ifndef YIMAGE_SCALEINTERNAL_H
#define YIMAGE_SCALEINTERNAL_H

#include "yimage/Scale.h"
#include "ImageInternal.h"

#include "yimage/Copy.h"

#include "ycore/Result.h"
#include "ycore/ThreadSet.h"

#include <stdint.h>

#include <type_traits>
#include <vector>

// A filter curve of radius R, kept as a normalised running sum of 250
// samples from -R to R.
struct YpFilterShape {
  float Radius;
  float Start;  // -R
  float End;    // R
  float *Table; // 250 entries
};

// The taps of one output pixel along an axis.
struct YpFilterEntry {
  int32_t Taps;      // 0 or less: none
  float WeightSum;   // 1 once normalised
  float Bias;        // added once to every horizontally filtered value
  int64_t First;     // first source index
  float *Weights;    // one per tap; null without taps
};

constexpr int _YpShapeSamples = 250;

// The cached shape of a kind, built on first use; null for kinds without
// one (nearest, quick, the solid centre and unknown codes).
YpFilterShape *_GetShape(int kind);

// One entry per output pixel of an axis from source size to output size;
// *widest receives the largest tap count. floatMode 0 quantises the
// weights for integer components. Null when memory runs out.
YpFilterEntry *_MakeFilter(const YpFilterShape *shape, int64_t sourceSize, int64_t outputSize,
                           int64_t *widest, int floatMode, double blurFactor);
// Releases a table of count entries.
void _FreeFilter(YpFilterEntry *table, int64_t count);

// Threads for a requested count and a processor count.
int64_t _YpScale_ResolveThreads(int64_t requested, int64_t processors);

// What one call of _ScalePixelBuffer works with besides the buffer. The
// tables are null for the nearest kind.
struct _YpScalePass {
  int64_t W, H;
  int kind;
  const YpFilterEntry *horizontal, *vertical;
  int64_t window; // the vertical table's widest tap count
  uint8_t mitchell;
  int64_t threads;
  YpScaleProgressFunc progress;
  void *userData;
};

// Scales components offset to offset + channels - 1 of a source buffer into
// the destination's buffer of its format (created or kept, brought to
// W x H). 0, or -60 when memory runs out.
int _ScalePixelBuffer(YpImage *source, YpPixelBuffer *buffer, YpImage *destination,
                      const _YpScalePass &pass, int64_t channels, float share, float base,
                      int64_t offset);


// Clamps a finished row of an integer buffer: whole numbers, none below 0.
void _RowClamp(const float *source, float *destination, int64_t count);

// Reduces every buffer of source by an integer factor n >= 3 into
// destination by averaging n x n blocks. 0, or -60 without memory (the
// destination then unchanged).
int _ImageScaleDownByIntegerBoxFilter(YpImage *source, YpImage *destination, int64_t n);

// sum / count rounded to the nearest whole number, halves to the even one,
// so that averages over many pixels are biased neither up nor down. count
// is positive; signed sums round alike on both sides of 0.
template <typename S> S _YpRoundedQuotient(S sum, S count)
{
  S q = sum / count, r = sum % count;
  if constexpr (std::is_signed_v<S>)
    if (r < 0) {
      q--;
      r += count;
    }
  if (2 * r > count || (2 * r == count && (q & 1)))
    q++;
  return q;
}

// The component size of the types the scaler computes; 0 for the others.
inline int _YpScaleComponentSize(int32_t componentType)
{
  switch (componentType) {
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8: return 1;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16: return 2;
  case YRESTYPE_FLOAT32: return 4;
  default: return 0;
  }
}

// Calls f with a null pointer of the C type of a component type the scaler
// computes (float for any other code) and returns what f returns.
template <typename F> decltype(auto) _YpScaleWithType(int32_t componentType, F f)
{
  switch (componentType) {
  case YRESTYPE_INT8: return f((int8_t *)nullptr);
  case YRESTYPE_UINT8: return f((uint8_t *)nullptr);
  case YRESTYPE_INT16: return f((int16_t *)nullptr);
  case YRESTYPE_UINT16: return f((uint16_t *)nullptr);
  default: return f((float *)nullptr);
  }
}

// A result image built beside the destination and handed over only when
// complete, so that a failure leaves the destination as it was.
struct _YpScaleOutput {
  YpImage image;
  _YpScaleOutput() { YpImage_Init(&image); }
  ~_YpScaleOutput() { YpImage_FreeContents(&image); }
  _YpScaleOutput(const _YpScaleOutput &) = delete;
  _YpScaleOutput &operator=(const _YpScaleOutput &) = delete;

  // Removes the buffers of types the fast paths do not compute.
  void DropUncomputed()
  {
    std::vector<YpPixelBuffer *> drop;
    for (YpPixelBuffer *b : _YpBuffers(&image))
      if (b && _YpScaleComponentSize(b->Format.ComponentType) == 0)
        drop.push_back(b);
    for (YpPixelBuffer *b : drop)
      YpImage_PixelBufferDel(&image, b);
  }

  // Gives the destination the pixel buffers and the size; its other
  // contents stay.
  void MoveTo(YpImage *destination)
  {
    YpImage_FreePixelBuffers(destination);
    destination->PixelBuffers = image.PixelBuffers;
    destination->PixelBuffers_Count = image.PixelBuffers_Count;
    destination->PixelBuffers_CountAllocated = image.PixelBuffers_CountAllocated;
    destination->Width = image.Width;
    destination->Height = image.Height;
    image.PixelBuffers = nullptr;
    image.PixelBuffers_Count = image.PixelBuffers_CountAllocated = 0;
  }
};

// Builds a fast path's result beside the destination: a buffer of every
// source format with pixels of W x H, filled by fill(from, to) from each
// source buffer that has pixels (the others are left out), then handed to
// the destination. false when memory runs out, the destination unchanged.
template <typename Fill>
bool _YpScaleOutput_Build(YpImage *source, YpImage *destination, int64_t W, int64_t H, Fill fill)
{
  _YpScaleOutput out;
  if (YpImage_CopyPixelBuffers(source, &out.image, 0, 0) != 0)
    return false;
  const int rc = YpImage_Resize(&out.image, W, H, 0);
  if (rc != 0 && rc != YRES_NOTHING_TO_DO)
    return false;
  out.DropUncomputed();
  if (W > 0 && H > 0)
    for (YpPixelBuffer *b : _YpBuffers(&out.image))
      if (!b->Data)
        return false;
  for (YpPixelBuffer *from : _YpBuffers(source)) {
    YpPixelBuffer *to = from ? _YpImage_FindFormat(&out.image, from->Format) : nullptr;
    if (!to)
      continue;
    if (from->Data)
      fill(from, to);
    else
      YpImage_PixelBufferDel(&out.image, to);
  }
  out.MoveTo(destination);
  return true;
}

#endif
