// Bayer demosaic methods over the rows of a pass: mosaic only, block
// replication, bilinear, gradient-corrected linear (Malvar, He and Cutler)
// and smooth hue; VNG has a file of its own. The layout is G B / R G: even
// rows hold G1 and B, odd rows R and G2.
#include "Demosaic.h"

#include <algorithm>

namespace {

template <typename Out> struct _Pass {
  const _Plane<typename Out::Sample> &P;
  const _BandJob &Job;
  const Out &O;
  int Max;

  // Method 2 on the block at row y (even) and column x (even).
  void Replicate(int64_t y, int64_t x) const
  {
    const auto *s0 = P.Row(y), *s1 = P.Row(y + 1);
    const int g1 = s0[x], b = s0[x + 1], r = s1[x], g2 = s1[x + 1];
    auto *o0 = O.Row(y), *o1 = O.Row(y + 1);
    O.Put(o0, x, r, g1, b);
    O.Put(o0, x + 1, r, g1, b);
    O.Put(o1, x, r, g1, b);
    O.Put(o1, x + 1, r, g2, b);
  }

  void ReplicatePair(int64_t y) const
  {
    for (int64_t x = 0; x + 1 < Job.Width; x += 2)
      Replicate(y, x);
  }

  void Mosaic(int64_t y) const
  {
    const auto *s0 = P.Row(y), *s1 = P.Row(y + 1);
    auto *o0 = O.Row(y), *o1 = O.Row(y + 1);
    for (int64_t x = 0; x + 1 < Job.Width; x += 2) {
      O.Put(o0, x, 0, s0[x], 0);
      O.Put(o0, x + 1, 0, 0, s0[x + 1]);
      O.Put(o1, x, s1[x], 0, 0);
      O.Put(o1, x + 1, 0, s1[x + 1], 0);
    }
  }

  // Bilinear over columns 0 .. width - 3 of the row pair at y.
  void Bilinear(int64_t y) const
  {
    for (int64_t r = y; r <= y + 1; r++) {
      const auto *up = P.Row(r - 1), *s = P.Row(r), *down = P.Row(r + 1);
      auto *o = O.Row(r);
      const bool redRow = r & 1;
      for (int64_t x = 0; x < Job.Width - 2; x++) {
        const int cross = (up[x] + s[x - 1] + s[x + 1] + down[x]) >> 2;
        const int diagonal = (up[x - 1] + up[x + 1] + down[x - 1] + down[x + 1]) >> 2;
        const int horizontal = (s[x - 1] + s[x + 1]) >> 1, vertical = (up[x] + down[x]) >> 1;
        const bool green = ((x & 1) != 0) == redRow;
        if (!green && redRow)
          O.Put(o, x, s[x], cross, diagonal);
        else if (!green)
          O.Put(o, x, diagonal, cross, s[x]);
        else if (redRow)
          O.Put(o, x, horizontal, s[x], vertical);
        else
          O.Put(o, x, vertical, s[x], horizontal);
      }
    }
  }

  // A kernel sum limited to 0 .. max after its shift.
  int Limit(int n, int shift) const { return n < 0 ? 0 : std::min(n >> shift, Max); }

  // Gradient-corrected linear interpolation over columns 2 .. width - 3.
  void GradientCorrected(int64_t y) const
  {
    Replicate(y, 0);
    for (int64_t r = y; r <= y + 1; r++) {
      const auto *u2 = P.Row(r - 2), *u1 = P.Row(r - 1), *s = P.Row(r), *d1 = P.Row(r + 1),
                 *d2 = P.Row(r + 2);
      auto *o = O.Row(r);
      const bool redRow = r & 1;
      for (int64_t x = 2; x < Job.Width - 2; x++) {
        const int c = s[x];
        const int cross = u1[x] + s[x - 1] + s[x + 1] + d1[x];
        const int diagonal = u1[x - 1] + u1[x + 1] + d1[x - 1] + d1[x + 1];
        const int far = u2[x] + s[x - 2] + s[x + 2] + d2[x];
        const bool green = ((x & 1) != 0) == redRow;
        if (!green) {
          const int g = Limit(4 * c + 2 * cross - far, 3);
          const int other = Limit(12 * c + 4 * diagonal - 3 * far, 4);
          if (redRow)
            O.Put(o, x, c, g, other);
          else
            O.Put(o, x, other, g, c);
          continue;
        }
        const int lr = Limit(10 * c + 8 * (s[x - 1] + s[x + 1]) - 2 * diagonal -
                                 2 * (s[x - 2] + s[x + 2]) + (u2[x] + d2[x]),
                             4);
        const int ud = Limit(10 * c + 8 * (u1[x] + d1[x]) - 2 * diagonal - 2 * (u2[x] + d2[x]) +
                                 (s[x - 2] + s[x + 2]),
                             4);
        if (redRow)
          O.Put(o, x, lr, c, ud);
        else
          O.Put(o, x, ud, c, lr);
      }
    }
    Replicate(y, Job.Width - 2);
  }

  void Vng(int64_t y) const
  {
    Replicate(y, 0);
    _VNG_Row(P, Job, O, y, Max);
    _VNG_Row(P, Job, O, y + 1, Max);
    Replicate(y, Job.Width - 2);
  }

  void Run() const
  {
    const int64_t h = Job.Height;
    for (int64_t y = Job.Row0; y + 1 < Job.Row1; y += 2) {
      const bool edge = Job.Worker && (y < 2 || y >= h - 2);
      switch (Job.Method) {
      case 1:
        Mosaic(y);
        break;
      case 2:
        ReplicatePair(y);
        break;
      case 3:
        Bilinear(y);
        break;
      case 4:
      case 5:
        if (edge || Job.Width < 4)
          ReplicatePair(y);
        else if (Job.Method == 4)
          GradientCorrected(y);
        else
          Vng(y);
        break;
      }
    }
  }
};

// The greens smooth hue estimates and the colour samples' ratios to them:
// the band's rows and one more above and below, its columns and one more on
// each side.
size_t _SmoothHue_ScratchBytes(const _BandJob &job)
{
  return (size_t)((job.Row1 - job.Row0 + 2) * (job.Width + 2)) *
         (sizeof(float) + sizeof(uint16_t));
}

// Smooth hue (colour-ratio interpolation) into a 16-bit RGB target, without
// the output stage. The greens and the ratios are found first, from the
// mirrored plane, into the plane's extra memory: the rows next to the band
// are another worker's, so with its own copies of their greens every pixel
// of the band is completed, and each ratio is divided out once for the
// eight pixels that use it.
//
// The ratios are taken between colour and green each raised by a full
// scale, (C + 2^bits) / (G + 2^bits), and a colour is (G + 2^bits) times
// their mean less 2^bits. Plain ratios give a pixel whose green is 0 no
// colour at all, so saturated areas came out as a checkerboard, and they
// multiply the error of an estimated green by the colour's ratio to it,
// which is large wherever a colour is much brighter than its green. The
// raised ratios lie between 1/2 and 2, and flat areas still come out as
// they are.
void _SmoothHue(const _Plane<uint16_t> &p, const _BandJob &job, const _Out16<false> &o, int max)
{
  const int64_t w = job.Width, top = job.Row0 - 1, stride = w + 2;
  const size_t cells = (size_t)((job.Row1 - top + 1) * stride);
  float *ratios = (float *)p.Extra;
  uint16_t *greens = (uint16_t *)(ratios + cells);
  // The green and the ratio at row y (Row0 - 1 .. Row1) and column x
  // (-1 .. width).
  auto green = [&](int64_t y, int64_t x) { return greens[(y - top) * stride + x + 1]; };
  auto ratio = [&](int64_t y, int64_t x) { return ratios[(y - top) * stride + x + 1]; };
  const int offset = max + 1;
  const float offsetF = (float)offset;
  for (int64_t y = top; y <= job.Row1; y++) {
    const uint16_t *u = p.Row(y - 1), *s = p.Row(y), *d = p.Row(y + 1);
    uint16_t *g = greens + (y - top) * stride + 1;
    float *q = ratios + (y - top) * stride + 1;
    for (int64_t x = -1; x <= w; x++) {
      if (((x & 1) != 0) == ((y & 1) != 0)) {
        g[x] = s[x];
        continue;
      }
      g[x] = (uint16_t)std::min((u[x] + s[x - 1] + s[x + 1] + d[x]) >> 2, max);
      q[x] = ((float)s[x] + offsetF) / ((float)g[x] + offsetF);
    }
  }
  // The raised green shifted right by 2 for four ratios or 1 for two, times
  // their sum, less the offset; rounded, as subtracting the offset leaves a
  // flat area's product a few ulps either side of its level, and kept
  // within 0 .. max.
  auto value = [&](int g, int shift, float sum) {
    const float v = (float)((g + offset) >> shift) * sum - offsetF + 0.5f;
    return (uint16_t)(v >= (float)max ? max : v < 0.0f ? 0 : (int)v);
  };
  for (int64_t y = job.Row0; y < job.Row1; y++) {
    const bool redRow = y & 1;
    uint16_t *out = o.Row(y);
    const uint16_t *s = p.Row(y);
    for (int64_t x = 0; x < w; x++) {
      uint16_t *q = out + 3 * x;
      const int g = q[1] = green(y, x);
      const bool isGreen = ((x & 1) != 0) == redRow;
      if (!isGreen) {
        const float diagonal =
            ratio(y - 1, x - 1) + ratio(y - 1, x + 1) + ratio(y + 1, x - 1) + ratio(y + 1, x + 1);
        q[redRow ? 0 : 2] = s[x];
        q[redRow ? 2 : 0] = value(g, 2, diagonal);
        continue;
      }
      const float horizontal = ratio(y, x - 1) + ratio(y, x + 1);
      const float vertical = ratio(y - 1, x) + ratio(y + 1, x);
      q[0] = value(g, 1, redRow ? horizontal : vertical);
      q[2] = value(g, 1, redRow ? vertical : horizontal);
    }
  }
}

template <typename Out>
void _Run(const _BandJob &job, const Out &out, int max, void **scratch, size_t *scratchSize)
{
  const _Plane<typename Out::Sample> plane =
      _Plane_Build<typename Out::Sample>(job, scratch, scratchSize);
  if (plane.Data)
    _Pass<Out>{plane, job, out, max}.Run();
}

} // namespace

void _Camera_Demosaic(const _BandJob &job, const _BandOutput &out, void **scratch,
                      size_t *scratchSize)
{
  if (job.Width < 2 || job.Row1 <= job.Row0)
    return;
  int max = (1 << job.Bits) - 1;
  if (out.Kind == _OUT_RGBX8) {
    // 8-bit samples index the 256-entry tables whatever the format's depth.
    max = std::min(max, 255);
    const float s = out.Saturation;
    _Out8 o = {out.Pixels, out.BytesPerRow, {out.Tables8[0], out.Tables8[1], out.Tables8[2]},
               out.Tables8[0] && s != 1.0f, s, _Weight((1.0f - s) * 54.0f),
               _Weight((1.0f - s) * 183.0f), _Weight((1.0f - s) * 19.0f)};
    _Run(job, o, max, scratch, scratchSize);
    return;
  }
  const _Out16<false> raw = {out.Pixels, out.BytesPerRow, {}, 0};
  if (job.Method == 6) {
    const _Plane<uint16_t> plane =
        _Plane_Build<uint16_t>(job, scratch, scratchSize, _SmoothHue_ScratchBytes(job));
    if (plane.Data)
      _SmoothHue(plane, job, raw, max);
  } else if (out.Tables16[0]) {
    const _Out16<true> o = {out.Pixels, out.BytesPerRow,
                            {out.Tables16[0], out.Tables16[1], out.Tables16[2]}, out.Shift};
    _Run(job, o, max, scratch, scratchSize);
  } else {
    _Run(job, raw, max, scratch, scratchSize);
  }
}
