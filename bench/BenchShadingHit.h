// What the shading benchmarks share: the surface point they shade, facing
// +z and seen from above at an angle, with unit weights and no vertex
// colour.
#ifndef BENCH_BENCHSHADINGHIT_H
#define BENCH_BENCHSHADINGHIT_H

#include "y3d/Shader.h"

namespace benchshading {

inline Y3dShadingHit Hit()
{
  Y3dShadingHit hit = {};
  hit.Normal[2] = 1;
  hit.Tangent[0] = 1;
  hit.ToViewer[0] = -0.6f;
  hit.ToViewer[2] = 0.8f;
  for (float &w : hit.Weights)
    w = 1;
  for (float &c : hit.VertexColor)
    c = 1;
  return hit;
}

} // namespace benchshading

#endif
