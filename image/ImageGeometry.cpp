// Size arithmetic of images: mip-level counts, fitting a picture into a box
// and snapping coordinates to a grid.
#include "yimage/Image.h"

#include "ycore/Result.h"

#include <math.h>

#include <algorithm>

int Yp_MipLevels(int64_t width, int64_t height, int64_t minWidth, int64_t minHeight)
{
  int count = 0;
  while (width > minWidth || height > minHeight) {
    int64_t w = width > minWidth ? width >> 1 : width;
    int64_t h = height > minHeight ? height >> 1 : height;
    if (w == width && h == height) // 0 and -1 halve to themselves: a minimum below them is never met
      break;
    width = w;
    height = h;
    count++;
  }
  return count;
}

int YpImageSize_Fit(int64_t width, int64_t height, int64_t minWidth, int64_t minHeight,
                    int64_t boxWidth, int64_t boxHeight, int64_t size[2])
{
  if (!size)
    return YRES_NO_DESTINATION;
  if (width < 0 || height < 0 || boxWidth <= 0 || boxHeight <= 0)
    return YRES_INVALID_PARAMETERS;
  double scale = std::max((double)width / (double)boxWidth, (double)height / (double)boxHeight);
  if (!(scale > 0))
    return YRES_INVALID_PARAMETERS;
  size[0] = std::max(minWidth, (int64_t)(width / scale));
  size[1] = std::max(minHeight, (int64_t)(height / scale));
  return YRES_SUCCESS;
}

float Yp_SnapCoordinateTo(float value, float step)
{
  if (step == 0.0f || !isfinite(step) || !isfinite(value))
    return value;
  double h = value >= 0 ? 0.5 * step : -0.5 * step;
  double n = trunc(((double)value + h) / step);
  if (!(fabs(n) < 9.2e18)) // beyond a 64-bit count of steps
    return value;
  return (float)((double)(int64_t)n * step);
}
