// The trace function the frame loop calls per primary ray. Which worker
// traces which pixel changes from frame to frame, so the random numbers
// that light sampling and the shaders draw start from the primary ray
// itself: the same ray gives the same colour whichever worker traces it.
#include "RayTracerPlugin.h"

#include <string.h>

namespace {

// Mixes the bits of the ray's origin and direction into a seed.
uint32_t _Seed(const Y3dRay *ray)
{
  uint32_t words[6];
  memcpy(words, ray->Origin, sizeof(float) * 3);
  memcpy(words + 3, ray->Direction, sizeof(float) * 3);
  uint32_t h = 2166136261u;
  for (uint32_t w : words) {
    h ^= w;
    h *= 16777619u;
    h ^= h >> 15;
  }
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  return h;
}

} // namespace

int RayTracerPlugin_Trace(Y3dRenderer *renderer, Y3dRayTracerThread *thread, Y3dRay *ray,
                          int32_t maxDepth, Y3dPixelAccumulator *accumulator)
{
  if (!thread || !ray)
    return 0;
  const uint32_t seed = _Seed(ray);
  const uint32_t seeds[2] = {seed, seed + 1};
  YRandom states[2];
  Y_RandomInitMany(seeds, states, 2);
  thread->Renderer.Random = states[0];
  thread->Renderer.Random2 = states[1];
  // The sample's two numbers in [0, 1), as the frame loop scales them.
  for (float &u : thread->SampleRandom)
    u = (float)((double)YRandom_Next(&thread->Renderer.Random) * 2.3283064359965952e-10);
  return Y3d_TraceRay(renderer, thread, ray, maxDepth, accumulator);
}
