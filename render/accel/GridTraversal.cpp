// Walking rays through the uniform grid with a 3D digital differential
// analyser: closest hit (both faces or front faces only) with deferred hits
// kept in the mailboxes, the shadow walk, the walk set-up, clipping a ray to
// the grid box.
#include "accel/RayTests.h"

#include <algorithm>
#include <cmath>

using namespace accel;

namespace {

constexpr float kMoving = 1e-6f;

bool _HasCells(const Y3dVoxelGrid *grid)
{
  return grid && grid->Cells && grid->XC > 0 && grid->YC > 0 && grid->ZC > 0;
}

const int32_t *_Counts(const Y3dVoxelGrid *grid) { return &grid->XC; }

// The voxel of a point, truncated toward zero, or false when the point lies
// outside the grid (a point on the far face belongs to the last cell, one a
// rounding error before the near face to the first).
bool _VoxelInside(const Y3dVoxelGrid *grid, const float *point, int32_t *voxel)
{
  const int32_t *counts = _Counts(grid);
  for (int a = 0; a < 3; a++) {
    const float f = (point[a] - grid->Min[a]) * grid->InvCellSize[a];
    if (!(f > -1 && f < (float)counts[a] + 1))
      return false;
    voxel[a] = std::min((int32_t)f, counts[a] - 1);
  }
  return true;
}

void _SetUpAxes(const Y3dVoxelGrid *grid, const Y3dRay *ray, Y3dRayDDA *dda)
{
  const int32_t *counts = _Counts(grid);
  for (int a = 0; a < 3; a++) {
    const float d = ray->Direction[a];
    if (std::fabs(d) > kMoving && d > 0) {
      dda->TDelta[a] = grid->CellSize[a] / d;
      dda->TMax[a] =
          (grid->Min[a] + (float)(dda->Voxel[a] + 1) * grid->CellSize[a] - ray->Origin[a]) / d;
      dda->Step[a] = 1;
      dda->JustOut[a] = counts[a];
    } else if (std::fabs(d) > kMoving) {
      dda->TDelta[a] = -grid->CellSize[a] / d;
      dda->TMax[a] = (grid->Min[a] + (float)dda->Voxel[a] * grid->CellSize[a] - ray->Origin[a]) / d;
      dda->Step[a] = -1;
      dda->JustOut[a] = -1;
    } else {
      dda->TDelta[a] = 0;
      dda->TMax[a] = 1e30f;
    }
  }
}

bool _Moves(const Y3dRay *ray)
{
  return std::fabs(ray->Direction[0]) > kMoving || std::fabs(ray->Direction[1]) > kMoving ||
         std::fabs(ray->Direction[2]) > kMoving;
}

// One step; ties go to X, then Y. False when the walk left the grid.
bool _Step(Y3dRayDDA *dda)
{
  const float *m = dda->TMax;
  const int a = m[0] <= m[1] && m[0] <= m[2] ? 0 : m[1] <= m[2] ? 1 : 2;
  dda->Voxel[a] += dda->Step[a];
  dda->TMax[a] += dda->TDelta[a];
  return dda->Voxel[a] != dda->JustOut[a];
}

int64_t _CellIndex(const Y3dVoxelGrid *grid, const int32_t *v)
{
  return v[0] + (int64_t)grid->XC * v[1] + (int64_t)grid->XC * grid->YC * v[2];
}

// The cell holding O + t·D, without clamping, or -1 outside the grid.
int64_t _HitCell(const Y3dVoxelGrid *grid, const Y3dRay *ray, float t)
{
  int32_t v[3];
  const int32_t *counts = _Counts(grid);
  for (int a = 0; a < 3; a++) {
    const float f = (ray->Origin[a] + t * ray->Direction[a] - grid->Min[a]) * grid->InvCellSize[a];
    if (!(f > -1 && f < (float)counts[a]))
      return -1;
    v[a] = (int32_t)f;
  }
  return _CellIndex(grid, v);
}

// A walk's start: the ray's id and the DDA from the origin; false without a
// grid, for a ray that does not move, or from an origin outside the grid.
bool _Start(Y3dRWAccelerator *thread, const Y3dRay *ray, Y3dRayDDA *dda, int64_t *id)
{
  const Y3dVoxelGrid *grid = thread ? &thread->Grid : nullptr;
  if (!_HasCells(grid) || !_Moves(ray))
    return false;
  *id = ++thread->RayCounter;
  if (!_VoxelInside(grid, ray->Origin, dda->Voxel))
    return false;
  _SetUpAxes(grid, ray, dda);
  return true;
}

// A candidate hit of the closest-hit walk.
struct _Candidate {
  float T = 0, U = 0, V = 0;
  Y3dRTriangle *Triangle = nullptr;
  bool Front = true;
  void Offer(float t, float u, float v, Y3dRTriangle *tri, bool front)
  {
    if (!Triangle || t < T)
      *this = {t, u, v, tri, front};
  }
};

template <Faces F>
int _Closest(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit)
{
  Y3dRayDDA dda;
  int64_t id;
  if (!_Start(thread, ray, &dda, &id))
    return 0;
  const Y3dVoxelGrid *grid = &thread->Grid;
  const Watertight w(ray);
  // The nearest hit deferred so far, from any cell: it is taken once the walk
  // has passed its distance, whether or not its recomputed cell is visited.
  _Candidate deferred;
  for (;;) {
    const int64_t c = _CellIndex(grid, dda.Voxel);
    const float exit = std::min({dda.TMax[0], dda.TMax[1], dda.TMax[2]});
    const Y3dGridCell &cell = grid->Cells[c];
    const int32_t count = (int32_t)cell.NumOfTriangles;
    _Candidate taken;
    for (int32_t i = 0; i < count; i++) {
      Y3dRTriangle *tri = cell.Triangles[i];
      if (exclude && tri->polygon == exclude)
        continue;
      // A triangle without a mailbox is tested in every cell that lists it.
      Y3dTriangleMailbox *box = MailboxOf(thread, tri);
      if (box && box->RayId >= id) {
        if (box->Cell >= 0 && (box->Cell == c || std::fabs(box->T) <= exit))
          taken.Offer(std::fabs(box->T), box->U, box->V, tri, box->T >= 0);
        continue;
      }
      Y3dTriangleHit h = {};
      bool front = true;
      const bool hitNow = TriangleHit<true>(ray, w, tri, F, &h, &front);
      const int64_t hitCell = hitNow ? _HitCell(grid, ray, h.T) : -1;
      if (box)
        *box = {id, hitCell, h.U, h.V, front ? h.T : -h.T};
      if (!hitNow)
        continue;
      if (hitCell == c || h.T <= exit)
        taken.Offer(h.T, h.U, h.V, tri, front);
      else
        deferred.Offer(h.T, h.U, h.V, tri, front);
    }
    if (deferred.Triangle && deferred.T <= exit)
      taken.Offer(deferred.T, deferred.U, deferred.V, deferred.Triangle, deferred.Front);
    bool inside = true;
    if (!taken.Triangle) {
      for (int32_t k = 0; k < cell.Skip && inside; k++)
        inside = _Step(&dda);
      inside = inside && _Step(&dda);
      if (inside)
        continue;
      // Off the grid: a deferred hit beyond the last exit only by rounding.
      if (!deferred.Triangle)
        return 0;
      taken = deferred;
    }
    hit->U = taken.U;
    hit->V = taken.V;
    FinishHit(ray, hit, taken.T, taken.Triangle, F == Faces::Front || taken.Front);
    return 1;
  }
}

// The shadow walk from a set-up DDA.
int _Shadow(Y3dRWAccelerator *thread, Y3dRay *ray, Y3dRayDDA *dda, void *exclude,
            float maxDistance, int64_t id)
{
  const Y3dVoxelGrid *grid = &thread->Grid;
  const Watertight w(ray);
  do {
    const Y3dGridCell &cell = grid->Cells[_CellIndex(grid, dda->Voxel)];
    for (int64_t i = 0; i < (int32_t)cell.NumOfTriangles; i++) {
      Y3dRTriangle *tri = cell.Triangles[i];
      if ((exclude && tri->polygon == exclude) || !FirstTest(thread, tri->index, id - 1))
        continue;
      Y3dTriangleHit h;
      bool front;
      if (TriangleHit<true>(ray, w, tri, Faces::Both, &h, &front) && h.T < maxDistance)
        return 1;
    }
  } while (_Step(dda));
  return 0;
}

} // namespace

void Y3d_RayDDAInitStartVoxel(const Y3dVoxelGrid *grid, const float point[3], int32_t voxel[3])
{
  const int32_t *counts = _Counts(grid);
  for (int a = 0; a < 3; a++) {
    voxel[a] = (int32_t)((point[a] - grid->Min[a]) * grid->InvCellSize[a]);
    if (voxel[a] == counts[a])
      voxel[a] = counts[a] - 1;
  }
}

void Y3d_RayDDAInit(const Y3dVoxelGrid *grid, const Y3dRay *ray, Y3dRayDDA *dda)
{
  Y3d_RayDDAInitStartVoxel(grid, ray->Origin, dda->Voxel);
  _SetUpAxes(grid, ray, dda);
}

void Y3d_RayDDAInitStartSet(const Y3dVoxelGrid *grid, const Y3dRay *ray, Y3dRayDDA *dda)
{
  _SetUpAxes(grid, ray, dda);
}

int Y3dRay_IntersectVoxels(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude, Y3dRayHit *hit)
{
  return _Closest<Faces::Both>(thread, ray, exclude, hit);
}

int Y3dRay_IntersectVoxelsBackFaceCull(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                       Y3dRayHit *hit)
{
  return _Closest<Faces::Front>(thread, ray, exclude, hit);
}

int Y3d_ShadowRayIntersectVoxels(Y3dRWAccelerator *thread, Y3dRay *ray, void *exclude,
                                 float maxDistance)
{
  Y3dRayDDA dda;
  int64_t id;
  if (!_Start(thread, ray, &dda, &id))
    return 0;
  return _Shadow(thread, ray, &dda, exclude, maxDistance, id);
}

int Y3d_ShadowRayIntersectVoxelsStartSet(Y3dRWAccelerator *thread, Y3dRay *ray, Y3dRayDDA *dda,
                                         void *exclude, float maxDistance)
{
  const Y3dVoxelGrid *grid = thread ? &thread->Grid : nullptr;
  if (!_HasCells(grid) || !_Moves(ray) || !dda)
    return 0;
  const int32_t *counts = _Counts(grid);
  for (int a = 0; a < 3; a++)
    if (dda->Voxel[a] < 0 || dda->Voxel[a] >= counts[a])
      return 0;
  const int64_t id = ++thread->RayCounter;
  _SetUpAxes(grid, ray, dda);
  return _Shadow(thread, ray, dda, exclude, maxDistance, id);
}

int Y3dRay_IntersectBBoxOld(Y3dRay *ray, const float *box, float *t)
{
  const float *lo = box, *hi = box + 4, *o = ray->Origin, *d = ray->Direction;
  float tn = 0, tf = 1e30f;
  for (int a = 0; a < 3; a++) {
    if (d[a] == 0) {
      if (o[a] < lo[a] || o[a] > hi[a])
        return 0;
      if (a == 0)
        tf = 1e30f;
      continue;
    }
    const float far = ((d[a] < 0 ? lo[a] : hi[a]) - o[a]) / d[a];
    if (a == 0 ? far < 0 : far < tn)
      return 0;
    tf = std::min(tf, far);
    const float near = ((d[a] < 0 ? hi[a] : lo[a]) - o[a]) / d[a];
    if (a == 0 && !(near >= 0))
      tn = 0;
    else if (a > 0 && near < tn)
      continue;
    else if ((double)near > (double)tf * 1.000001)
      return 0;
    else
      tn = near;
  }
  if (tn != 0 ? !(tn < 1e30f) : !(tf < 1e30f))
    return 0;
  for (int a = 0; a < 3; a++)
    ray->Origin[a] += tn * ray->Direction[a];
  *t = tn;
  return 1;
}
