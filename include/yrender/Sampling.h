/* Sampling functions shared by the ray tracer and the shaders. */
#ifndef YRENDER_SAMPLING_H
#define YRENDER_SAMPLING_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* A cosine-weighted direction about the normal of the frame (tangent,
   bitangent, normal) for two uniform numbers u and v in [0, 1); the zero
   vector when the frame gives no length. */
void Y3d_HemisphereSampleCosineWeightTBN(float u, float v, const float *tangent,
                                         const float *bitangent, const float *normal,
                                         float *result);

Y_END_DECLS

#endif
