/* Sampling functions shared by the ray tracer and the shaders: stratified
   2D samples, sphere and hemisphere directions, and the shared sampling
   tiles. */
#ifndef YRENDER_SAMPLING_H
#define YRENDER_SAMPLING_H

#include "ycore/Memory.h"

Y_BEGIN_DECLS

/* A cosine-weighted direction about the normal of the frame (tangent,
   bitangent, normal) for two uniform numbers u and v in [0, 1); the zero
   vector when the frame gives no length. */
void Y3d_HemisphereSampleCosineWeightTBN(float u, float v, const float *tangent,
                                         const float *bitangent, const float *normal,
                                         float *result);

/* Jittered stratified (x, y) pairs in [0, 1)² for kind 1 (any other kind
   leaves the output unfilled): ⌊√count⌋² pairs written. Allocates room for
   count pairs when output is null; null when that fails. */
float *Y3d_CreateStratifiedSamples2D(int64_t count, int32_t kind, YRandom *random, float *output);
/* count unit vectors (3 floats each): kind 1 stratified random, kind 2
   Halton; cosine-weighted about +Z for a hemisphere, uniform on the sphere
   otherwise. The caller frees the array; null when it cannot be made. */
float *Y3d_CreateSphereSamples(int64_t count, int32_t kind, YRandom *random, int hemisphere);

/* The shared sampling tiles: records of 42 owned sample arrays. */
enum { Y3DSAMPLINGTILE_ARRAYS = 42 };
typedef struct Y3dSamplingTile {
  float *Samples[Y3DSAMPLINGTILE_ARRAYS];
} Y3dSamplingTile;
extern Y3dSamplingTile **Y3d_SamplingTiles;
extern int64_t Y3d_SamplingTiles_Count;
void Y3d_SamplingTilesFree(void);

Y_END_DECLS

#endif
