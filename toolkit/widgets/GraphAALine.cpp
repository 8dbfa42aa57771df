// Supersampled lines of a given width: the band around the segment is a
// parallelogram, each pixel of a window along the major axis is tested at
// sixteen sample points (four corner samples first, the rest only where an
// edge crosses the pixel) and blended by the covered share.
#include "xy/GraphDisplay.h"

#include "yimage/PixelBuffer.h"

#include <math.h>

#include <algorithm>

namespace {

struct _Point {
  float x, y;
};

// The 4 x 4 grid of samples, the four corner samples first.
constexpr _Point _Samples[16] = {
  {0.125f, 0.125f}, {0.875f, 0.125f}, {0.125f, 0.875f}, {0.875f, 0.875f},
  {0.125f, 0.375f}, {0.125f, 0.625f}, {0.375f, 0.125f}, {0.375f, 0.375f},
  {0.375f, 0.625f}, {0.375f, 0.875f}, {0.625f, 0.125f}, {0.625f, 0.375f},
  {0.625f, 0.625f}, {0.625f, 0.875f}, {0.875f, 0.375f}, {0.875f, 0.625f},
};

// The band: corners in order and the side of every edge that lies inside.
struct _Band {
  _Point corner[4];
  _Point edge[4];
  float inside; // +1 or -1: the sign of the edge value of inner points
};

// The edge value of point p for edge k; exactly 0 counts by the edge's
// direction, so a sample on an edge belongs to one of the two bands that
// share it.
float _EdgeValue(const _Band &band, int k, float px, float py)
{
  const _Point &c = band.corner[k], &e = band.edge[k];
  const float v = (py - c.y) * e.x - (px - c.x) * e.y;
  return v != 0 ? v : e.x + e.y;
}

bool _Outside(const _Band &band, float px, float py)
{
  for (int k = 0; k < 4; k++)
    if (_EdgeValue(band, k, px, py) * band.inside < 0)
      return true;
  return false;
}

struct _Target {
  uint8_t *data;
  int64_t bytesPerRow, width, height;
  uint8_t rgb[3], alpha;
};

// One pixel: its coverage by the band, then the colour blended by it.
void _PlotAA(const _Target &t, const _Band &band, int64_t x, int64_t y)
{
  if (x < 0 || y < 0 || x >= t.width || y >= t.height)
    return;
  int outside = 0;
  for (int i = 0; i < 4; i++)
    outside += _Outside(band, (float)x + _Samples[i].x, (float)y + _Samples[i].y);
  if (outside)
    for (int i = 4; i < 16; i++)
      outside += _Outside(band, (float)x + _Samples[i].x, (float)y + _Samples[i].y);
  // An uncovered pixel of the window is blended too, by a = 0.
  const float coverage = (float)(16 - outside) / 16.0f;
  const int a = std::min(255, (int)((float)t.alpha * coverage * 5.0f));
  uint8_t *px = t.data + y * t.bytesPerRow + x * 4;
  for (int c = 0; c < 3; c++)
    px[c] = (uint8_t)((t.rgb[c] * a + px[c] * (255 - a)) >> 8);
}

// The band of half width h around the segment, as a parallelogram whose
// inner side is found from the segment's midpoint, so that every direction
// draws at the same width.
_Band _MakeBand(float x0, float y0, float x1, float y1, float h)
{
  const float dx = x1 - x0, dy = y1 - y0, length = sqrtf(dx * dx + dy * dy);
  const float nx = -dy / length * h, ny = dx / length * h;
  _Band band;
  band.corner[0] = {x0 + nx, y0 + ny};
  band.corner[1] = {x0 - nx, y0 - ny};
  band.corner[2] = {x1 - nx, y1 - ny};
  band.corner[3] = {x1 + nx, y1 + ny};
  for (int k = 0; k < 4; k++) {
    const _Point &from = band.corner[k], &to = band.corner[(k + 1) % 4];
    band.edge[k] = {to.x - from.x, to.y - from.y};
  }
  const _Point &c = band.corner[0], &e = band.edge[0];
  const float mid = ((y0 + y1) / 2 - c.y) * e.x - ((x0 + x1) / 2 - c.x) * e.y;
  band.inside = mid < 0 ? -1.0f : 1.0f;
  return band;
}

} // namespace

void _DrawAALine(YpImage *image, uint32_t color, float x0, float y0, float x1, float y1,
                 float width)
{
  if (!image)
    return;
  int error = 0;
  YpPixelBuffer *buffer = YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, &error);
  if (!buffer || !buffer->Data)
    buffer = YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 4, YRESTYPE_UINT8, 0, &error);
  if (!buffer || !buffer->Data)
    return;
  const float dx = x1 - x0, dy = y1 - y0, h = width / 2;
  if ((dx == 0 && dy == 0) || !(h > 0) || !isfinite(dx) || !isfinite(dy) || !isfinite(h) ||
      !isfinite(x0) || !isfinite(y0))
    return;
  const _Target target = {buffer->Data, buffer->BytesPerRow, image->Width, image->Height,
                          {(uint8_t)color, (uint8_t)(color >> 8), (uint8_t)(color >> 16)},
                          (uint8_t)(color >> 24)};
  const _Band band = _MakeBand(x0, y0, x1, y1, h);
  // The window runs along the major axis u; v crosses it.
  const bool xMajor = fabsf(dx) > fabsf(dy);
  float u0 = xMajor ? x0 : y0, v0 = xMajor ? y0 : x0, u1 = xMajor ? x1 : y1;
  if (u1 < u0) {
    u0 = u1;
    v0 = xMajor ? y1 : x1;
  }
  const float uLast = std::max(xMajor ? x0 : y0, xMajor ? x1 : y1);
  const float slope = xMajor ? dy / dx : dx / dy;
  const double uStart = trunc((double)u0 - h), uEnd = trunc((double)uLast + h + 1) - 1;
  const float lo0 = slope >= 0 ? v0 - 3 * h : v0 - h;
  const float hi0 = slope >= 0 ? v0 + h : v0 + 3 * h;
  // Only the part of the window over the image is walked.
  const double uSize = (double)(xMajor ? image->Width : image->Height);
  const double vSize = (double)(xMajor ? image->Height : image->Width);
  const double first = std::max(uStart, 0.0), last = std::min(uEnd, uSize - 1);
  for (double u = first; u <= last; u++) {
    const double steps = u - uStart;
    const double lo = std::max((double)lo0 + slope * steps, -1.0);
    const double hi = std::min((double)hi0 + slope * steps, vSize);
    for (double v = trunc(lo), vEnd = trunc(hi + 1) - 1; v <= vEnd; v++)
      _PlotAA(target, band, (int64_t)(xMajor ? u : v), (int64_t)(xMajor ? v : u));
  }
}
