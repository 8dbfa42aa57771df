// A vertex attribute at a point of a render triangle: the attribute of its
// three corners' vertex blocks blended with the point's corner weights.
#pragma once

#include "y3d/PolyGroup.h"

#include <string.h>

// Blends n floats found at offset in each corner's vertex block into out.
static inline void _BlendCorners(const Y3dRTriangle &tri, int32_t offset, const float w[3], int n,
                                 float *out)
{
  const int32_t blockSize = tri.rPolyGroup->vertexBlockSize;
  for (int k = 0; k < n; k++)
    out[k] = 0;
  for (int corner = 0; corner < 3; corner++)
    for (int k = 0; k < n; k++) {
      float value;
      // Vertex blocks need not keep floats aligned.
      memcpy(&value, tri.vertexData + corner * blockSize + offset + k * (int32_t)sizeof(float),
             sizeof value);
      out[k] += w[corner] * value;
    }
}
