// Fuzzes the accelerators with the cell counts that settings and scene files
// give the grid and the triangles and rays of a scene, corners that are not
// finite among them: the BVH, KD-tree and grid builds, then the BVH and
// KD-tree searches and the grid's closest-hit and shadow walks from the
// ray's origin and from its entry into the grid.
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "render/accel/Accelerators.h"

// Input: three 32-bit cell counts (see below), a ray (origin, direction: 6 floats), then
// up to 256 triangles of 9 floats each; coordinates beyond 1e6 are dropped so
// that a run stays quick, NaN and infinities are kept: the builds must leave
// such triangles out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 36)
    return 0;
  int32_t counts[3];
  float ray6[6];
  memcpy(counts, data, 12);
  // Most inputs get small counts (0 and negative ones included) so that a
  // run stays quick; a count whose top bit pattern is 0x7f.. is taken whole.
  for (int32_t &c : counts)
    if ((c >> 24) != 0x7f)
      c = c % 19 - 2;
  memcpy(ray6, data + 12, 24);
  size_t n = std::min<size_t>((size - 36) / 36, 256);
  Y3dRPolyGroup *shape = (Y3dRPolyGroup *)YObject_New(&Y3dRPolyGroup_class);
  shape->Base.Header.RefCnt = 1;
  shape->triangles = (Y3dRTriangle *)calloc(n ? n : 1, sizeof(Y3dRTriangle));
  for (size_t i = 0; i < n; i++) {
    float v[9];
    memcpy(v, data + 36 + 36 * i, 36);
    bool kept = true;
    for (float x : v)
      kept = kept && (!isfinite(x) || fabsf(x) < 1e6f);
    if (!kept)
      continue;
    Y3dRTriangle &t = shape->triangles[shape->triangleCount];
    for (int k = 0; k < 3; k++)
      for (int a = 0; a < 3; a++)
        t.vertices[k][a] = v[3 * k + a];
    for (int a = 0; a < 3; a++) {
      t.edge1[a] = v[3 + a] - v[a];
      t.edge2[a] = v[6 + a] - v[a];
    }
    t.index = shape->triangleCount++;
  }
  Y3dAccelerator *a = (Y3dAccelerator *)YObject_New(&Y3dAccelerator_class);
  a->Header.RefCnt = 1;
  Y3dAccelerator_Build(a, &shape, 1, 3);
  _Y3dAccelerator_BuildUniformGrid(a, &shape, 1, counts[0], counts[1], counts[2]);
  Y3dRWAccelerator thread = {};
  Y3dAccelerator_CopyToThread(a, &thread, 1, nullptr);
  Y3dAccelerator_ResetForRendering(a, &thread);
  Y3dRay ray;
  memset(&ray, 0, sizeof ray);
  memcpy(ray.Origin, ray6, sizeof ray.Origin);
  memcpy(ray.Direction, ray6 + 3, sizeof ray.Direction);
  for (Y3dClosestHitFunc closest : {Y3dRay_IntersectBVH, Y3dRay_IntersectBVHBackFaceCull,
                                    Y3dRay_IntersectKDTree, Y3dRay_IntersectKDTreeBackFaceCull}) {
    Y3dRay r = ray;
    Y3dRayHit hit = {};
    closest(&thread, &r, nullptr, &hit);
  }
  for (Y3dShadowRayFunc shadow : {Y3dShadowRay_IntersectBVH, Y3dShadowRay_IntersectKDTree}) {
    Y3dRay r = ray;
    shadow(&thread, &r, nullptr, 1e30f);
  }
  for (int pass = 0; pass < 2; pass++) {
    Y3dRay r = ray;
    Y3dRayHit hit = {};
    Y3dRay_IntersectVoxels(&thread, &r, nullptr, &hit);
    r = ray;
    Y3dRay_IntersectVoxelsBackFaceCull(&thread, &r, nullptr, &hit);
    r = ray;
    Y3d_ShadowRayIntersectVoxels(&thread, &r, nullptr, 1e30f);
    float t;
    if (!Y3dRay_IntersectBBoxOld(&ray, thread.Grid.Min, &t))
      break;
  }
  Y3dRWAccelerator_FreeContents(&thread, nullptr, 1);
  _Y_Delete((YObject *)a);
  _Y_Delete((YObject *)shape);
  return 0;
}
