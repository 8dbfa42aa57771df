// Rotation of real spherical harmonics: band matrices built from a rotation
// matrix by the recursion of Ivanic and Ruedenberg (with its published
// corrections), each band from band 1 and the band below.
#include "y3d/SHRotate.h"

#include "ycore/Result.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

constexpr int32_t _MaxBands = 1 << 16;

// Element (m, n) of a band matrix of band l, m and n from -l to l.
struct _Band {
  float *values;
  int l;
  float &operator()(int m, int n) const { return values[(m + l) * (2 * l + 1) + (n + l)]; }
};

// P(i, a, b) of the recursion: band 1 (r) against band l - 1 (below).
float _P(const _Band &r, const _Band &below, int l, int i, int a, int b)
{
  if (b == -l)
    return r(i, 1) * below(a, -l + 1) + r(i, -1) * below(a, l - 1);
  if (b == l)
    return r(i, 1) * below(a, l - 1) - r(i, -1) * below(a, -l + 1);
  return r(i, 0) * below(a, b);
}

// Element (m, n) of band l. A term whose coefficient is 0 would read outside
// band l - 1, so it is left out, not merely multiplied by 0.
float _Element(const _Band &r, const _Band &below, int l, int m, int n)
{
  float d = m == 0 ? 1.0f : 0.0f;
  int absM = abs(m);
  float denominator = abs(n) == l ? (float)(2 * l * (2 * l - 1)) : (float)((l + n) * (l - n));
  float u = sqrtf((float)((l + m) * (l - m)) / denominator);
  float v = 0.5f * sqrtf((1 + d) * (float)((l + absM - 1) * (l + absM)) / denominator) * (1 - 2 * d);
  float w = -0.5f * sqrtf((float)((l - absM - 1) * (l - absM)) / denominator) * (1 - d);
  float value = 0;
  if (u != 0)
    value += u * _P(r, below, l, 0, m, n);
  if (v != 0) {
    float V;
    if (m == 0)
      V = _P(r, below, l, 1, 1, n) + _P(r, below, l, -1, -1, n);
    else if (m > 0)
      V = _P(r, below, l, 1, m - 1, n) * sqrtf(m == 1 ? 2.0f : 1.0f) -
          (m == 1 ? 0 : _P(r, below, l, -1, -m + 1, n));
    else
      V = (m == -1 ? 0 : _P(r, below, l, 1, m + 1, n)) +
          _P(r, below, l, -1, -m - 1, n) * sqrtf(m == -1 ? 2.0f : 1.0f);
    value += v * V;
  }
  if (w != 0) {
    float W = m > 0 ? _P(r, below, l, 1, m + 1, n) + _P(r, below, l, -1, -m - 1, n)
                    : _P(r, below, l, 1, m - 1, n) - _P(r, below, l, -1, -m + 1, n);
    value += w * W;
  }
  return value;
}

} // namespace

int Y3d_SHMatrixInit(Y3dSHMatrix *sh, int32_t numOfBands)
{
  *sh = Y3dSHMatrix{};
  if (numOfBands < 1)
    return YRES_INVALID_PARAMETERS;
  // n(2n - 1)(2n + 1)/3 values: beyond this many bands no memory holds them
  // (and the count would overflow).
  if (numOfBands > _MaxBands)
    return YRES_NO_MEMORY;
  int64_t n = numOfBands;
  sh->Bands = (Y3dSHBand *)calloc((size_t)n, sizeof(Y3dSHBand));
  sh->SHValues = (float *)calloc((size_t)(n * (2 * n - 1) * (2 * n + 1) / 3), sizeof(float));
  if (!sh->Bands || !sh->SHValues) {
    Y3d_SHMatrixClear(sh);
    return YRES_NO_MEMORY;
  }
  sh->NumOfBands = numOfBands;
  float *values = sh->SHValues;
  for (int32_t l = 0; l < numOfBands; l++) {
    Y3dSHBand &band = sh->Bands[l];
    band.BandValues = values;
    band.BandSize = 2 * l + 1;
    band.NumOfBandValues = band.BandSize * band.BandSize;
    band.Band = l;
    values += band.NumOfBandValues;
  }
  sh->SHValues[0] = 1;
  return 0;
}

void Y3d_SHMatrixClear(Y3dSHMatrix *sh)
{
  free(sh->Bands);
  free(sh->SHValues);
  *sh = Y3dSHMatrix{};
}

// Band 1's rows and columns m = -1, 0, 1 are the axes y, z, x.
int Y3d_SHRotate(Y3dSHMatrix *sh, const Y3dMatrix r)
{
  if (sh->NumOfBands < 2)
    return sh->NumOfBands;
  static const int axis[3] = {1, 2, 0};
  _Band r1{sh->Bands[1].BandValues, 1};
  for (int m = -1; m <= 1; m++)
    for (int n = -1; n <= 1; n++)
      r1(m, n) = r[4 * axis[n + 1] + axis[m + 1]];
  for (int l = 2; l < sh->NumOfBands; l++) {
    _Band band{sh->Bands[l].BandValues, l}, below{sh->Bands[l - 1].BandValues, l - 1};
    for (int m = -l; m <= l; m++)
      for (int n = -l; n <= l; n++)
        band(m, n) = _Element(r1, below, l, m, n);
  }
  return sh->NumOfBands;
}

void Y3d_SHMatrixTransform(const Y3dSHMatrix *sh, const float *in, float *out, int32_t numOfBands)
{
  // Never past the bands the record holds.
  if (numOfBands > sh->NumOfBands)
    numOfBands = sh->NumOfBands;
  out[0] = in[0];
  for (int l = 1; l < numOfBands; l++) {
    _Band band{sh->Bands[l].BandValues, l};
    const float *bandIn = in + l * l;
    for (int m = -l; m <= l; m++) {
      float sum = 0;
      for (int n = -l; n <= l; n++)
        sum += band(m, n) * bandIn[n + l];
      out[l * (l + 1) + m] = sum;
    }
  }
}

// One line per column of each band matrix.
void Y3d_SHPrintRotation(const Y3dSHMatrix *sh)
{
  printf("-------------------------------------------\n");
  for (int l = 0; l < sh->NumOfBands; l++) {
    const float *values = sh->Bands[l].BandValues;
    int size = 2 * l + 1;
    for (int j = 0; j < size; j++) {
      for (int k = 0; k < size; k++)
        printf("%4.4f ", values[j + k * size]);
      printf("\n");
    }
  }
}
