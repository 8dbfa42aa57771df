// Sampling functions shared by the ray tracer and the shaders.
#include "yrender/Sampling.h"

#include <math.h>

void Y3d_HemisphereSampleCosineWeightTBN(float u, float v, const float *tangent,
                                         const float *bitangent, const float *normal,
                                         float *result)
{
  if (!tangent || !bitangent || !normal || !result)
    return;
  const float z = sqrtf(1 - u);
  const float r = sinf(acosf(z));
  const float phi = 2 * 3.141592653f * v;
  const float x = r * cosf(phi), y = r * sinf(phi);
  float d[3];
  for (int i = 0; i < 3; i++)
    d[i] = normal[i] * z + tangent[i] * x + bitangent[i] * y;
  const float length = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (int i = 0; i < 3; i++)
    result[i] = length > 0 ? d[i] / length : 0.0f;
}
