// The exported ray-triangle tests and the stand-alone Plücker ray-box test;
// the searches use the same code inline (RayTests.h).
#include "accel/RayTests.h"

using namespace accel;

// Thin exported wrappers that pick the face mode and output for the shared inline tests. The two
// tests with a full hit result also store on the ray which side was hit, so they take a writable
// ray; the distance-only test leaves the ray alone and hands back just T.
int Y3dRay_IntersectTriangleFrontBack_UV(Y3dRay *ray, const Y3dRTriangle *triangle,
                                         Y3dTriangleHit *result)
{
  bool front;
  if (!TriangleHit(ray, Watertight(ray), triangle, Faces::Both, result, &front))
    return 0;
  // front has no initial value, so it may be read after a reported hit and not after a miss.
  SetFrontFlag(ray, front);
  return 1;
}

int Y3dRay_IntersectTriangleFront_UV(Y3dRay *ray, const Y3dRTriangle *triangle,
                                     Y3dTriangleHit *result)
{
  bool front;
  if (!TriangleHit(ray, Watertight(ray), triangle, Faces::Front, result, &front))
    return 0;
  SetFrontFlag(ray, front);
  return 1;
}

int Y3dShadowRay_IntersectTriangleFrontBack(Y3dRay *ray, const Y3dRTriangle *triangle,
                                            float maxDistance)
{
  return ShadowHit(ray, Watertight(ray), triangle, maxDistance);
}

int Y3dRay_IntersectTriangleFrontBack(const Y3dRay *ray, const Y3dRTriangle *triangle, float *t)
{
  Y3dTriangleHit hit;
  bool front;
  if (!TriangleHit<true>(ray, Watertight(ray), triangle, Faces::Both, &hit, &front))
    return 0;
  *t = hit.T;
  return 1;
}

int AABB_Pluecker(const Y3dRay *ray, const float boxMin[3], const float boxMax[3])
{
  const float *o = ray->Origin, *d = ray->Direction;
  // Bits 4, 2 and 1 stand for x, y and z and are set when the component is not negative. Direction
  // (1, -2, 0) gives 4 | 0 | 1 = 5, so zero counts as positive.
  const int octant = (d[0] < 0 ? 0 : 4) | (d[1] < 0 ? 0 : 2) | (d[2] < 0 ? 0 : 1);
  return PlueckerOverlap(o, d, o[0] * d[1] - o[1] * d[0], o[0] * d[2] - o[2] * d[0],
                         o[1] * d[2] - o[2] * d[1], octant, boxMin, boxMax);
}
