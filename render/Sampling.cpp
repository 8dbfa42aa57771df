// Sampling functions shared by the ray tracer and the shaders.
#include "yrender/Sampling.h"

#include "yrender/Lights.h"

#include <math.h>
#include <stdlib.h>

namespace {

constexpr float kTwoPi = 2 * 3.141592653f;

// The next uniform number of the generator: its 32-bit output over 2³²,
// rounded to float.
float _Uniform(YRandom *random) { return (float)(YRandom_Next(random) * (1.0 / 4294967296.0)); }

// The radical inverse of i in the base: its digits mirrored about the point.
float _RadicalInverse(int64_t i, int base)
{
  // For i = 6 in base 2 the digits 0, 1, 1 come out lowest first and add 0 + 0.25 + 0.125 = 0.375.
  // An i of 0 gives 0.
  double inverse = 0, scale = 1.0 / base;
  for (; i > 0; i /= base, scale /= base)
    inverse += (double)(i % base) * scale;
  return (float)inverse;
}

// The side of the largest square grid that fits in count, rounded down: 10 gives 3, so 9 cells are
// filled.
int64_t _Side(int64_t count) { return (int64_t)sqrt((double)count); }

constexpr int kTileSizes = 64;

void _FreeTile(Y3dSamplingTile *tile)
{
  if (!tile)
    return;
  for (float *samples : tile->Samples)
    free(samples);
  free(tile);
}

// The 42 tiles of size n: one jittered point per cell, row k and column l
// at k n + l.
Y3dSamplingTile *_MakeTile(int n, YRandom *random)
{
  // Zeroed, so that _FreeTile can release a tile whose later point arrays were not yet allocated.
  auto *tile = (Y3dSamplingTile *)calloc(1, sizeof(Y3dSamplingTile));
  if (!tile)
    return nullptr;
  const float r = 1.0f / (float)n;
  for (float *&points : tile->Samples) {
    if (!(points = (float *)malloc((size_t)n * (size_t)n * 2 * sizeof(float)))) {
      _FreeTile(tile);
      return nullptr;
    }
    float *p = points;
    for (int k = 0; k < n; k++)
      for (int l = 0; l < n; l++) {
        // With n = 4, k = 1, l = 2, a = 0.5 and b = 0.25 the point is (2.5 / 4, 1.25 / 4) =
        // (0.625, 0.3125), inside its own cell.
        const float a = _Uniform(random), b = _Uniform(random);
        *p++ = (a + (float)l) * r;
        *p++ = (b + (float)k) * r;
      }
  }
  return tile;
}

// Cosine-weighted about +z: s = 0 is the pole and s = 1 the horizon, and s = 0.75 gives z = 0.5.
// An s outside 0 to 1 would give NaN.
void _MapHemisphere(float s, float t, float *d)
{
  const float z = sqrtf(1 - s), r = sinf(acosf(z)), phi = kTwoPi * t;
  d[0] = r * cosf(phi);
  d[1] = r * sinf(phi);
  d[2] = z;
}

void _MapSphere(float s, float t, float *d)
{
  const float theta = acosf(sqrtf(1 - s)), phi = kTwoPi * t;
  d[0] = cosf(phi) * sinf(2 * theta);
  d[1] = sinf(phi) * sinf(2 * theta);
  d[2] = cosf(2 * theta);
}

} // namespace

void Y3d_HemisphereSampleCosineWeightTBN(float u, float v, const float *tangent,
                                         const float *bitangent, const float *normal,
                                         float *result)
{
  if (!tangent || !bitangent || !normal || !result)
    return;
  float local[3];
  _MapHemisphere(u, v, local);
  float d[3];
  for (int i = 0; i < 3; i++)
    d[i] = normal[i] * local[2] + tangent[i] * local[0] + bitangent[i] * local[1];
  // Normalising absorbs axes that are not quite unit length or perpendicular; a zero sum gives a
  // zero vector instead of a division by zero.
  const float length = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (int i = 0; i < 3; i++)
    result[i] = length > 0 ? d[i] / length : 0.0f;
}

Y3dSamplingTile **Y3d_SamplingTiles = nullptr;
int64_t Y3d_SamplingTiles_Count = 0;

// Fills the caller's buffer or a new one that the caller must free. Only the first n * n pairs are
// written; the rest stay zero in a new buffer and unchanged in the caller's.
float *Y3d_CreateStratifiedSamples2D(int64_t count, int32_t kind, YRandom *random, float *output)
{
  if (count < 0)
    return nullptr;
  // The extra element keeps a count of 0 from asking for zero bytes, which may return null and
  // look like a failure.
  if (!output && !(output = (float *)calloc((size_t)count + 1, 2 * sizeof(float))))
    return nullptr;
  if (kind != 1 || !random)
    return output;
  const int64_t n = _Side(count);
  float *p = output;
  for (int64_t a = 0; a < n; a++)
    for (int64_t c = 0; c < n; c++) {
      const float u1 = _Uniform(random), u2 = _Uniform(random);
      *p++ = (u1 + (float)a) / (float)n;
      *p++ = (u2 + (float)c) / (float)n;
    }
  return output;
}

// Kind 1 needs a generator, kind 2 does not; other cases return zero vectors. Grid variants also
// leave those past n * n zero, while the kind 2 hemisphere fills all count.
float *Y3d_CreateSphereSamples(int64_t count, int32_t kind, YRandom *random, int hemisphere)
{
  if (count < 0)
    return nullptr;
  float *samples = (float *)calloc((size_t)count + 1, 3 * sizeof(float));
  if (!samples)
    return nullptr;
  auto map = hemisphere ? _MapHemisphere : _MapSphere;
  const int64_t n = _Side(count);
  float *d = samples;
  if (kind == 1 && random) {
    for (int64_t c = 0; c < n; c++)
      for (int64_t f = 0; f < n; f++, d += 3) {
        const float u1 = _Uniform(random), u2 = _Uniform(random);
        map((u1 + (float)c) / (float)n, (u2 + (float)f) / (float)n, d);
      }
  } else if (kind == 2 && hemisphere) {
    for (int64_t i = 0; i < count; i++, d += 3)
      map(_RadicalInverse(i, 2), _RadicalInverse(i, 3), d);
  } else if (kind == 2) {
    // The sequence supplies the offset within each cell. For count = 4, i = 1 falls in e = 0, f =
    // 1 and maps (0.25, 0.667).
    int64_t i = 0;
    for (int64_t e = 0; e < n; e++)
      for (int64_t f = 0; f < n; f++, i++, d += 3)
        map((_RadicalInverse(i, 2) + (float)e) / (float)n,
            (_RadicalInverse(i, 3) + (float)f) / (float)n, d);
  }
  return samples;
}

void Y3d_SamplingTilesCreate(void)
{
  if (Y3d_SamplingTiles)
    return;
  YRandom random;
  Y_RandomInit((uint32_t)rand(), &random);
  auto *table = (Y3dSamplingTile **)calloc(kTileSizes, sizeof(Y3dSamplingTile *));
  if (!table)
    return;
  // Published before it is filled because Y3d_SamplingTilesFree works on the globals; entry n - 1
  // holds the tile of size n.
  Y3d_SamplingTiles = table;
  Y3d_SamplingTiles_Count = kTileSizes;
  for (int n = 1; n <= kTileSizes; n++)
    if (!(table[n - 1] = _MakeTile(n, &random))) {
      // A table with missing sizes would be read as complete: none at all.
      Y3d_SamplingTilesFree();
      return;
    }
}

// Copes with a partly filled table, as _FreeTile accepts null. Clearing the pointer lets
// Y3d_SamplingTilesCreate build again.
void Y3d_SamplingTilesFree(void)
{
  for (int64_t i = 0; i < Y3d_SamplingTiles_Count; i++)
    _FreeTile(Y3d_SamplingTiles[i]);
  free(Y3d_SamplingTiles);
  Y3d_SamplingTiles = nullptr;
  Y3d_SamplingTiles_Count = 0;
}
