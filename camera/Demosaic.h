// The pieces the interpolation methods share: the conditioned sample plane
// of a pass, mirrored at the frame's edges, and the output writers that turn
// a pixel's three estimates into target pixels.
#ifndef CAMERA_DEMOSAIC_H
#define CAMERA_DEMOSAIC_H

#include "CameraInternal.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

// Samples of the rows a pass reads (its rows and two more on each side) and
// two columns more on each side; rows and columns outside the frame mirror
// the frame without repeating its edge, which keeps the filter layout.
template <typename S> struct _Plane {
  S *Data;
  int64_t Stride;
  int64_t FirstRow; // frame row of the plane's first row
  void *Extra;      // the bytes asked for beside the samples, or null

  // Row y of the frame; valid from column -2 to width + 1.
  const S *Row(int64_t y) const { return Data + (y - FirstRow) * Stride + 2; }
};

inline int64_t _Mirror(int64_t i, int64_t n)
{
  if (n < 2)
    return 0;
  while (i < 0 || i >= n)
    i = i < 0 ? -i : 2 * n - 2 - i;
  return i;
}

// Fills the plane for rows [row0 - 2, row1 + 2) with raw samples, less the
// dark samples (at least 0) when a dark frame is given; extra bytes for the
// method's own use follow the samples in the same scratch.
template <typename S>
_Plane<S> _Plane_Build(const _BandJob &job, void **scratch, size_t *scratchSize,
                       size_t extra = 0)
{
  const int64_t w = job.Width, first = job.Row0 - 2, rows = job.Row1 - job.Row0 + 4;
  const int64_t stride = w + 4;
  // The extra bytes start on an 8-byte boundary, fit for any number.
  const size_t samples = ((size_t)(stride * rows) * sizeof(S) + 7) & ~(size_t)7;
  const size_t bytes = samples + extra;
  if (*scratchSize < bytes) {
    free(*scratch);
    *scratch = malloc(bytes);
    *scratchSize = *scratch ? bytes : 0;
  }
  _Plane<S> plane = {(S *)*scratch, stride, first, nullptr};
  if (plane.Data && extra)
    plane.Extra = (uint8_t *)*scratch + samples;
  if (!plane.Data)
    return plane;
  const S *frame = (const S *)job.Frame;
  for (int64_t r = 0; r < rows; r++) {
    const int64_t y = _Mirror(first + r, job.Height);
    const S *src = frame + y * w;
    S *dst = plane.Data + r * stride + 2;
    if (job.Dark) {
      const uint16_t *dark = job.Dark + y * w;
      for (int64_t x = 0; x < w; x++)
        dst[x] = src[x] > dark[x] ? (S)(src[x] - dark[x]) : 0;
    } else {
      memcpy(dst, src, (size_t)w * sizeof(S));
    }
    for (int k = 1; k <= 2; k++) {
      dst[-k] = dst[_Mirror(-k, w)];
      dst[w - 1 + k] = dst[_Mirror(w - 1 + k, w)];
    }
  }
  return plane;
}

// 16-bit RGB targets: the estimates as they are, or through the channel's
// table and shifted to the high bits.
template <bool Tabled> struct _Out16 {
  using Sample = uint16_t;
  uint8_t *Pixels;
  int64_t BytesPerRow;
  const uint16_t *Tables[3];
  int Shift;

  uint16_t *Row(int64_t y) const { return (uint16_t *)(Pixels + y * BytesPerRow); }
  void Put(uint16_t *row, int64_t x, int r, int g, int b) const
  {
    uint16_t *p = row + 3 * x;
    if (Tabled) {
      p[0] = (uint16_t)(Tables[0][r] << Shift);
      p[1] = (uint16_t)(Tables[1][g] << Shift);
      p[2] = (uint16_t)(Tables[2][b] << Shift);
    } else {
      p[0] = (uint16_t)r;
      p[1] = (uint16_t)g;
      p[2] = (uint16_t)b;
    }
  }
};

// Truncation of a float towards zero, limited to 0..255 (NaN gives 0).
inline int _Byte(float v) { return v > 0.0f ? (v < 255.0f ? (int)v : 255) : 0; }

// A float weight truncated to an integer (NaN gives 0).
inline int _Weight(float v) { return v == v && fabsf(v) < 1e9f ? (int)v : 0; }

// 8-bit RGBX targets: the estimates as bytes, or through the channels'
// 8-bit tables, then the saturation step unless the saturation is 1.0. The
// fourth byte is never written.
struct _Out8 {
  using Sample = uint8_t;
  uint8_t *Pixels;
  int64_t BytesPerRow;
  const uint8_t *Tables[3];
  bool Saturate;
  float S;
  int CR, CG, CB;

  uint8_t *Row(int64_t y) const { return Pixels + y * BytesPerRow; }
  void Put(uint8_t *row, int64_t x, int r, int g, int b) const
  {
    uint8_t *p = row + 4 * x;
    if (!Tables[0]) {
      p[0] = (uint8_t)r;
      p[1] = (uint8_t)g;
      p[2] = (uint8_t)b;
      return;
    }
    const int rt = Tables[0][r], gt = Tables[1][g], bt = Tables[2][b];
    if (!Saturate) {
      p[0] = (uint8_t)rt;
      p[1] = (uint8_t)gt;
      p[2] = (uint8_t)bt;
      return;
    }
    const int l = (rt * CR + gt * CG + bt * CB) >> 8;
    p[0] = (uint8_t)_Byte((float)rt * S + (float)l);
    p[1] = (uint8_t)_Byte((float)gt * S + (float)l);
    p[2] = (uint8_t)_Byte((float)bt * S + (float)l);
  }
};

// VNG over the columns 2 .. width - 3 of row y.
template <typename Out>
void _VNG_Row(const _Plane<typename Out::Sample> &plane, const _BandJob &job, const Out &out,
              int64_t y, int max);

#endif
