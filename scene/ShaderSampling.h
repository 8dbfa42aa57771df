// The pieces of direction sampling that the default BRDF samplers and the
// built-in classes' own samplers share: uniform numbers from the generator,
// stratified draws over a D x D grid, uniform directions on the sphere and
// the choice among a table of candidates by their running sum of values.
#pragma once

#include "y3d/Shader.h"

#include <math.h>

#include <algorithm>

// A generator value scaled to [0, 1].
static inline double _UnitDraw(YRandom *random)
{
  return YRandom_Next(random) * 2.3283064359965952e-10;
}
static inline float _Draw(YRandom *random) { return (float)_UnitDraw(random); }

// Calls f(u1, u2) once per cell of a D x D grid over the unit square, row
// by row, with a point drawn uniformly inside the cell (u1 before u2).
template <typename F> void _ForEachStratum(int32_t D, YRandom *random, F f)
{
  for (int32_t j = 0; j < D; j++)
    for (int32_t k = 0; k < D; k++) {
      const float u1 = (_Draw(random) + (float)j) / (float)D;
      const float u2 = (_Draw(random) + (float)k) / (float)D;
      f(u1, u2);
    }
}

// The uniform sphere direction of (a, b): cos theta uniform in [-1, 1].
static inline void _SphereDirection(double a, double b, float d[3])
{
  const double theta = 2 * acos(sqrt(1 - a)), phi = 6.283185306 * b;
  d[0] = (float)(sin(theta) * cos(phi));
  d[1] = (float)(sin(theta) * sin(phi));
  d[2] = (float)cos(theta);
}

// Chooses one of count candidates (count > 0) of a c x c table by a draw
// over their running sum, whose last value is total; the choice's weight
// becomes total x (4 / c^2) / its value.
static inline void _ChooseByRunningSum(const Y3dLightSample *table, int count, float total,
                                       int32_t c, YRandom *random, Y3dLightSample *out)
{
  int chosen = 0;
  if (count > 1) {
    const float target = _Draw(random) * total;
    chosen = (int)(std::lower_bound(table, table + count, target,
                                    [](const Y3dLightSample &e, float t) {
                                      return e.CumulativeWeight < t;
                                    }) -
                   table);
    chosen = std::min(chosen, count - 1);
  }
  *out = table[chosen];
  out->Weight = total * (4.0f / (float)(c * c)) / table[chosen].Weight;
  out->Reserved = 0;
}
