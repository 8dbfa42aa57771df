// VNG (variable number of gradients) interpolation: eight directional
// gradients in the 5 x 5 window, the directions below a threshold vote with
// their colour differences.
#include "Demosaic.h"

#include <algorithm>
#include <stdlib.h>

namespace {

// The three phase flags of column 2 of a row, by filter-array type.
struct _Phase {
  bool RCentre, BCentre, RRow;
};

_Phase _PhaseOf(int32_t type, int64_t row)
{
  const bool odd = row & 1;
  switch (type) {
  case 1:
    return {!odd, false, !odd};
  case 4:
    return {false, !odd, odd};
  case 5:
    return {false, odd, !odd};
  case 6:
    return {odd, false, odd};
  default:
    return {false, false, false};
  }
}

// The 5 x 5 window: p[i][j] is the sample at row y - 2 + i, column x - 2 + j.
struct _Window {
  int p[5][5];
};

inline int _D(int a, int b) { return abs(a - b); }
inline int _H(int a, int b) { return abs(a - b) >> 1; }

// Estimate p22 + (a - b) / n, truncated towards zero and limited to 0..max.
inline int _Estimate(int p22, int a, int b, float n, int max)
{
  const float v = (float)(a - b) / n + (float)p22;
  const int i = v > 0.0f ? (v < (float)max ? (int)v : max) : 0;
  return i;
}

} // namespace

template <typename Out>
void _VNG_Row(const _Plane<typename Out::Sample> &plane, const _BandJob &job, const Out &out,
              int64_t y, int max)
{
  const typename Out::Sample *rows[5];
  for (int i = 0; i < 5; i++)
    rows[i] = plane.Row(y - 2 + i);
  auto *o = out.Row(y);
  _Phase phase = _PhaseOf(job.Phase, y);
  for (int64_t x = 2; x < job.Width - 2; x++) {
    _Window w;
    for (int i = 0; i < 5; i++)
      for (int j = 0; j < 5; j++)
        w.p[i][j] = rows[i][x - 2 + j];
    const auto &p = w.p;
    const int c = p[2][2];
    // Differences that two opposite directions share, taken once.
    const int nsD = _D(p[1][2], p[3][2]), weD = _D(p[2][3], p[2][1]);
    const int nsW = _H(p[1][1], p[3][1]), nsE = _H(p[1][3], p[3][3]);
    const int weN = _H(p[1][3], p[1][1]), weS = _H(p[3][3], p[3][1]);
    const int neD = _D(p[1][3], p[3][1]), nwD = _D(p[1][1], p[3][3]);
    int g[8];
    g[0] = nsD + _D(p[0][2], p[2][2]) + nsW + nsE + _H(p[0][1], p[2][1]) + _H(p[0][3], p[2][3]);
    g[2] = weD + _D(p[2][4], p[2][2]) + weN + weS + _H(p[1][4], p[1][2]) + _H(p[3][4], p[3][2]);
    g[4] = nsD + _D(p[4][2], p[2][2]) + nsE + nsW + _H(p[4][3], p[2][3]) + _H(p[4][1], p[2][1]);
    g[6] = weD + _D(p[2][0], p[2][2]) + weN + weS + _H(p[1][0], p[1][2]) + _H(p[3][0], p[3][2]);
    const bool colour = phase.RCentre || phase.BCentre;
    if (colour) {
      const int nw = _H(p[1][2], p[2][1]), se = _H(p[2][3], p[3][2]);
      const int ne = _H(p[1][2], p[2][3]), sw = _H(p[2][1], p[3][2]);
      g[1] = neD + _D(p[0][4], p[2][2]) + _H(p[0][3], p[1][2]) + nw + _H(p[1][4], p[2][3]) + se;
      g[3] = nwD + _D(p[4][4], p[2][2]) + ne + sw + _H(p[3][4], p[2][3]) + _H(p[4][3], p[3][2]);
      g[5] = neD + _D(p[4][0], p[2][2]) + nw + _H(p[3][0], p[2][1]) + se + _H(p[4][1], p[3][2]);
      g[7] = nwD + _D(p[0][0], p[2][2]) + _H(p[0][1], p[1][2]) + _H(p[1][0], p[2][1]) + ne + sw;
    } else {
      g[1] = neD + _D(p[0][4], p[2][2]) + _D(p[0][3], p[2][1]) + _D(p[1][4], p[3][2]);
      g[3] = nwD + _D(p[4][4], p[2][2]) + _D(p[3][4], p[1][2]) + _D(p[4][3], p[2][1]);
      g[5] = neD + _D(p[4][0], p[2][2]) + _D(p[4][1], p[2][3]) + _D(p[3][0], p[1][2]);
      g[7] = nwD + _D(p[0][0], p[2][2]) + _D(p[1][0], p[3][2]) + _D(p[0][1], p[2][3]);
    }
    // The directions below (hi - lo) / 2 + 1.5 lo, compared in integers at
    // twice the scale; each direction's mask is all ones when selected.
    const auto [lo, hi] = std::minmax_element(g, g + 8);
    const int t = *hi + 2 * *lo;
    int selected[8];
    int n = 0;
    for (int k = 0; k < 8; k++) {
      selected[k] = -(2 * g[k] < t);
      n -= selected[k];
    }
    // A flat area selects nothing: there every direction votes alike.
    if (n == 0) {
      std::fill(selected, selected + 8, -1);
      n = 8;
    }

    // Per direction (north, north-east, ... north-west): the three sums,
    // exact in integers.
    int s0 = 0, s1 = 0, s2 = 0;
    auto add = [&](int k, int a, int b, int cc) {
      s0 += a & selected[k];
      s1 += b & selected[k];
      s2 += cc & selected[k];
    };
    if (colour) {
      // G sum, X (own colour) sum, Y (other colour) sum.
      add(0, p[1][2], (p[0][2] + c) >> 1, (p[1][1] + p[1][3]) >> 1);
      add(1, (p[0][3] + p[1][2] + p[1][4] + p[2][3]) >> 2, (p[0][4] + c) >> 1, p[1][3]);
      add(2, p[2][3], (c + p[2][4]) >> 1, (p[1][3] + p[3][3]) >> 1);
      add(3, (p[2][3] + p[3][2] + p[3][4] + p[4][3]) >> 2, (c + p[4][4]) >> 1, p[3][3]);
      add(4, p[3][2], (c + p[4][2]) >> 1, (p[3][1] + p[3][3]) >> 1);
      add(5, (p[2][1] + p[3][0] + p[3][2] + p[4][1]) >> 2, (c + p[4][0]) >> 1, p[3][1]);
      add(6, p[2][1], (p[2][0] + c) >> 1, (p[1][1] + p[3][1]) >> 1);
      add(7, (p[0][1] + p[1][0] + p[1][2] + p[2][1]) >> 2, (p[0][0] + c) >> 1, p[1][1]);
      const float fn = (float)n;
      const int green = _Estimate(c, s0, s1, fn, max), other = _Estimate(c, s2, s1, fn, max);
      const int own = std::min(c, max);
      if (phase.RCentre)
        out.Put(o, x, own, green, other);
      else
        out.Put(o, x, other, green, own);
    } else {
      // G sum, V (above and below) sum, H (left and right) sum.
      add(0, (p[0][2] + c) >> 1, p[1][2], (p[0][1] + p[0][3] + p[2][1] + p[2][3]) >> 2);
      add(1, p[1][3], (p[1][2] + p[1][4]) >> 1, (p[0][3] + p[2][3]) >> 1);
      add(2, (c + p[2][4]) >> 1, (p[1][2] + p[1][4] + p[3][2] + p[3][4]) >> 2, p[2][3]);
      add(3, p[3][3], (p[3][2] + p[3][4]) >> 1, (p[2][3] + p[4][3]) >> 1);
      add(4, (c + p[4][2]) >> 1, p[3][2], (p[2][1] + p[2][3] + p[4][1] + p[4][3]) >> 2);
      add(5, p[3][1], (p[3][0] + p[3][2]) >> 1, (p[2][1] + p[4][1]) >> 1);
      add(6, (p[2][0] + c) >> 1, (p[1][0] + p[1][2] + p[3][0] + p[3][2]) >> 2, p[2][1]);
      add(7, p[1][1], (p[1][0] + p[1][2]) >> 1, (p[0][1] + p[2][1]) >> 1);
      const float fn = (float)n;
      const int v = _Estimate(c, s1, s0, fn, max), h = _Estimate(c, s2, s0, fn, max);
      const int own = std::min(c, max);
      if (phase.RRow)
        out.Put(o, x, h, own, v);
      else
        out.Put(o, x, v, own, h);
    }

    // One pixel to the right.
    if (colour)
      phase.RCentre = phase.BCentre = false;
    else if (phase.RRow)
      phase.RCentre = true;
    else
      phase.BCentre = true;
  }
}

template void _VNG_Row(const _Plane<uint16_t> &, const _BandJob &, const _Out16<true> &, int64_t,
                       int);
template void _VNG_Row(const _Plane<uint16_t> &, const _BandJob &, const _Out16<false> &, int64_t,
                       int);
template void _VNG_Row(const _Plane<uint8_t> &, const _BandJob &, const _Out8 &, int64_t, int);
