// The SH map: the basis values of every pixel of the map grid, built once
// on worker threads and shared by every light probe while the grid matches.
#include "LightProbePrivate.h"

#include <stdio.h>
#include <stdlib.h>

#include "ycore/Log.h"
#include "ycore/Memory.h"

using namespace lightprobe;

// Keeps one table of basis values for a whole lat-long grid, so that encoding and reconstruction
// can look them up instead of evaluating them. _SHMap_Update allocates it and has workers fill it
// row by row; MapFits must hold before the table is indexed for an image. The pointer, size and
// band count are shared globals that have to agree with each other.
float *_SHMap = nullptr;
int64_t _SHMap_Size[2] = {0, 0};
int32_t _SHMap_NBands = 0;

void _SHMap_Free(void)
{
  free(_SHMap);
  _SHMap = nullptr;
  _SHMap_Size[0] = _SHMap_Size[1] = 0;
}

static void *_SHMapBuild_Thread(void *record)
{
  YThreadSet1D *set = SetOf(record);
  const int64_t W = _SHMap_Size[0], H = _SHMap_Size[1];
  const int L = _SHMap_NBands;
  const int64_t n = CoefficientCount(L);
  std::vector<double> y(W > 0 && L >= 0 ? (size_t)n : 0);
  for (int64_t r; (r = NextRow(set)) >= 0;) {
    if (W <= 0 || L < 0)
      continue;
    const SHRow row(L, RowCos(r, H));
    // Pixels follow each other in row order with n values each: for W = 4 and n = 9, row 2 starts
    // at float 72.
    float *out = _SHMap + r * W * n;
    for (int64_t c = 0; c < W; c++, out += n) {
      row.Evaluate(ColumnPhi(c, W), y.data());
      for (int64_t k = 0; k < n; k++)
        out[k] = (float)y[k];
    }
  }
  return nullptr;
}

void _SHMap_Update(LightProbeInfo *lp)
{
  const int L = Bands(lp);
  // A map with more bands than needed is kept, because the lower bands come first in each pixel's
  // values.
  if (_SHMap && _SHMap_NBands < L)
    _SHMap_Free();
  if (_SHMap || !_SH_MapUse || _SH_MapSizeX <= 0 || _SH_MapSizeY <= 0)
    return;
  const int64_t W = _SH_MapSizeX, H = _SH_MapSizeY;
  const long long bytes = (long long)(W * H * CoefficientCount(L) * (int64_t)sizeof(float));
  _SHMap = (float *)_Y_MallocLarge((size_t)bytes, true);
  if (!_SHMap) {
    printf("%s() %s:%d  %sCould not allocate %lld bytes for _SHMap%s. Reverting to slow mode.\n",
           __func__, Y_FILE_NAME, __LINE__, YCodeYellow, bytes, YCodeNormal);
    fflush(stdout);
    return;
  }
  // Size and band count must be set before the workers start: they get no pass record and read
  // these globals.
  _SHMap_Size[0] = W;
  _SHMap_Size[1] = H;
  _SHMap_NBands = L;
  RunRows(lp, "Precomputing spherical-harmonics map", nullptr, H, sizeof(YThread), nullptr,
          nullptr, _SHMapBuild_Thread);
}

namespace lightprobe {

bool MapFits(int64_t W, int64_t H, int L)
{
  return _SHMap && _SH_MapUse && _SHMap_Size[0] == W && _SHMap_Size[1] == H && L <= _SHMap_NBands;
}

} // namespace lightprobe
