// The uniform grid build: the accelerator's bounds cut into equal cells,
// each listing the render triangles that touch it (found through the cell's
// twelve edges and the triangle's three edges), and Woo's ray-box entry
// distance.
#include "accel/Accelerators.h"
#include "accel/RayTests.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

// More cells than this (256³) are refused like a failed allocation.
constexpr int64_t kMaxCells = int64_t(1) << 24;

// The line from origin along direction against the triangle, Möller–Trumbore
// with a tolerance on the determinant; true with the distance of a crossing
// in front of the origin.
bool _RayIntersectWithTriangleVox(const Y3dRTriangle *tri, float *distance, const float *o,
                                  const float *d)
{
  const float *e1 = tri->edge1, *e2 = tri->edge2, *a = tri->vertices[0];
  const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                      d[0] * e2[1] - d[1] * e2[0]};
  const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if ((double)det > -1e-6 && (double)det < 1e-6)
    return false;
  const float s[3] = {o[0] - a[0], o[1] - a[1], o[2] - a[2]};
  const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
  if (u < 0 || u > 1)
    return false;
  const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                      s[0] * e1[1] - s[1] * e1[0]};
  const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
  if (v < 0 || u + v > 1)
    return false;
  const float g = e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2];
  if (det > 0 ? (double)g <= 1e-5 : (double)g >= 1e-5)
    return false;
  *distance = g / det;
  return true;
}

// True when the segment a–b crosses one of the box's faces (the other two
// coordinates within the face, minimum included, maximum excluded).
bool _EdgeIntersectAABox(const float *lo, const float *hi, const float *a, const float *b)
{
  for (int k = 0; k < 3; k++) {
    const float low = std::min(a[k], b[k]), high = std::max(a[k], b[k]);
    const float planes[2] = {lo[k], hi[k]};
    const bool examined[2] = {lo[k] >= low && lo[k] <= high, low < hi[k] && high >= hi[k]};
    for (int side = 0; side < 2; side++) {
      if (!examined[side])
        continue;
      const float s = (planes[side] - a[k]) / (b[k] - a[k]);
      bool inside = true;
      for (int j = 0; j < 3 && inside; j++) {
        if (j == k)
          continue;
        const float x = a[j] + s * (b[j] - a[j]);
        inside = x >= lo[j] && x < hi[j];
      }
      if (inside)
        return true;
    }
  }
  return false;
}

// Whether the triangle touches the cell with corners p0 and p1: first the
// twelve cell edges against the triangle, then the triangle's edges against
// the cell.
bool _TouchesCell(const Y3dRTriangle *tri, const float *p0, const float *p1, const float *size)
{
  struct Edge {
    float From[3];
    int Axis;
    float Sign;
  };
  const Edge edges[12] = {
    {{p0[0], p0[1], p0[2]}, 0, 1},  {{p0[0], p0[1], p0[2]}, 1, 1},  {{p0[0], p0[1], p0[2]}, 2, 1},
    {{p0[0], p1[1], p1[2]}, 0, 1},  {{p0[0], p1[1], p1[2]}, 1, -1}, {{p0[0], p1[1], p1[2]}, 2, -1},
    {{p1[0], p0[1], p1[2]}, 0, -1}, {{p1[0], p0[1], p1[2]}, 1, 1},  {{p1[0], p0[1], p1[2]}, 2, -1},
    {{p1[0], p1[1], p0[2]}, 0, -1}, {{p1[0], p1[1], p0[2]}, 1, -1}, {{p1[0], p1[1], p0[2]}, 2, 1},
  };
  for (const Edge &e : edges) {
    float direction[3] = {0, 0, 0};
    direction[e.Axis] = e.Sign;
    float t;
    if (_RayIntersectWithTriangleVox(tri, &t, e.From, direction) && t < size[e.Axis])
      return true;
  }
  const float *v = tri->vertices[0], *w = tri->vertices[1], *x = tri->vertices[2];
  return _EdgeIntersectAABox(p0, p1, v, w) || _EdgeIntersectAABox(p0, p1, v, x) ||
         _EdgeIntersectAABox(p0, p1, w, x);
}

// A triangle listed in a cell.
struct Pair {
  int64_t Cell;
  Y3dRTriangle *Triangle;
};

// The cells each triangle of the shapes touches, in shape order, triangle
// order and cell order (z, then y, then x): the cells of its vertices without
// a test, the others of its vertices' cell range by the overlap tests.
void _CollectPairs(const Y3dUniformGrid &grid, Y3dRPolyGroup *const *shapes, int64_t count,
                   std::vector<Pair> *pairs)
{
  const int32_t counts[3] = {grid.XC, grid.YC, grid.ZC};
  // A shape listed twice adds nothing new.
  std::unordered_set<const Y3dRPolyGroup *> seen;
  for (int64_t s = 0; s < count && shapes; s++) {
    Y3dRPolyGroup *shape = shapes[s];
    if (!seen.insert(shape).second)
      continue;
    for (int64_t t = 0; t < shape->triangleCount; t++) {
      Y3dRTriangle *tri = &shape->triangles[t];
      if (!accel::TriangleFinite(tri))
        continue; // a corner that is not finite lies in no cell
      int32_t vertexCell[3][3], lo[3], hi[3];
      for (int a = 0; a < 3; a++) {
        for (int v = 0; v < 3; v++) {
          const float f = (tri->vertices[v][a] - grid.Min[a]) * grid.InvCellSize[a];
          vertexCell[v][a] = f >= 0 ? (f < (float)counts[a] ? (int32_t)f : counts[a] - 1) : 0;
        }
        lo[a] = std::min({vertexCell[0][a], vertexCell[1][a], vertexCell[2][a]});
        hi[a] = std::max({vertexCell[0][a], vertexCell[1][a], vertexCell[2][a]});
      }
      for (int32_t z = lo[2]; z <= hi[2]; z++)
        for (int32_t y = lo[1]; y <= hi[1]; y++)
          for (int32_t x = lo[0]; x <= hi[0]; x++) {
            bool take = false;
            for (int v = 0; v < 3 && !take; v++)
              take = vertexCell[v][0] == x && vertexCell[v][1] == y && vertexCell[v][2] == z;
            if (!take) {
              const float p0[3] = {grid.Min[0] + (float)x * grid.CellSize[0],
                                   grid.Min[1] + (float)y * grid.CellSize[1],
                                   grid.Min[2] + (float)z * grid.CellSize[2]};
              const float p1[3] = {p0[0] + grid.CellSize[0], p0[1] + grid.CellSize[1],
                                   p0[2] + grid.CellSize[2]};
              take = _TouchesCell(tri, p0, p1, grid.CellSize);
            }
            if (take)
              pairs->push_back({x + ((int64_t)z * counts[1] + y) * counts[0], tri});
          }
    }
  }
}

} // namespace

void _Y3dUniformGrid_FreeCells(Y3dUniformGrid *grid)
{
  if (grid->Cells) {
    const int64_t n = (int64_t)grid->XC * grid->YC * grid->ZC;
    for (int64_t i = 0; i < n; i++)
      free(grid->Cells[i].Triangles);
    free(grid->Cells);
  }
  grid->Cells = nullptr;
  grid->XC = grid->YC = grid->ZC = 0;
}

void _Y3dAccelerator_BuildUniformGrid(Y3dAccelerator *accelerator, Y3dRPolyGroup **shapes,
                                      int64_t count, int32_t nx, int32_t ny, int32_t nz)
{
  if (!accelerator)
    return;
  Y3dUniformGrid &grid = accelerator->Grid;
  const float dx = accelerator->BBoxMax[0] - accelerator->BBoxMin[0],
              dy = accelerator->BBoxMax[1] - accelerator->BBoxMin[1],
              dz = accelerator->BBoxMax[2] - accelerator->BBoxMin[2];
  const float e = (float)(1e-4 * (double)std::sqrt(dx * dx + dy * dy + dz * dz));
  for (int a = 0; a < 3; a++) {
    grid.Min[a] = accelerator->BBoxMin[a] - e;
    grid.Max[a] = accelerator->BBoxMax[a] + e;
  }
  // Counts come from settings and scene files: at least one cell per axis,
  // and a product that neither wraps nor asks for an absurd array.
  const int32_t counts[3] = {std::max(nx, 1), std::max(ny, 1), std::max(nz, 1)};
  const int64_t columns = (int64_t)counts[0] * counts[1];
  if (columns > kMaxCells || columns * counts[2] > kMaxCells)
    return;
  const int64_t cellCount = columns * counts[2];
  Y3dGridCell *cells = (Y3dGridCell *)calloc((size_t)cellCount, sizeof *cells);
  if (!cells)
    return;
  _Y3dUniformGrid_FreeCells(&grid);
  grid.Cells = cells;
  grid.XC = counts[0];
  grid.YC = counts[1];
  grid.ZC = counts[2];
  for (int a = 0; a < 3; a++) {
    grid.CellSize[a] = (grid.Max[a] - grid.Min[a]) / (float)counts[a];
    grid.InvCellSize[a] = 1.0f / grid.CellSize[a];
  }

  // (cell, triangle) pairs in the order they are found, then one exact array
  // per cell. Running out of memory for them leaves the cells empty.
  std::vector<Pair> pairs;
  try {
    _CollectPairs(grid, shapes, count, &pairs);
  } catch (const std::bad_alloc &) {
    return;
  }
  for (const Pair &p : pairs)
    cells[p.Cell].NumOfTriangles++;
  for (int64_t c = 0; c < cellCount; c++) {
    const int64_t n = cells[c].NumOfTriangles;
    cells[c].NumOfTriangles = 0;
    if (n)
      cells[c].Triangles = (Y3dRTriangle **)malloc((size_t)n * sizeof(Y3dRTriangle *));
  }
  for (const Pair &p : pairs) {
    Y3dGridCell &cell = cells[p.Cell];
    if (cell.Triangles)
      cell.Triangles[cell.NumOfTriangles++] = p.Triangle;
  }
}

int Y3dRay_IntersectBoundingBox(const float origin[3], const float direction[3],
                                const float boxMin[3], const float boxMax[3], float *distance)
{
  float plane[3];
  bool inside = true, outside[3];
  for (int a = 0; a < 3; a++) {
    outside[a] = true;
    if (origin[a] < boxMin[a])
      plane[a] = boxMin[a];
    else if (origin[a] > boxMax[a])
      plane[a] = boxMax[a];
    else
      outside[a] = false;
    inside = inside && !outside[a];
  }
  if (inside)
    return 1;
  float t[3];
  for (int a = 0; a < 3; a++)
    t[a] = outside[a] && direction[a] != 0 ? (plane[a] - origin[a]) / direction[a] : -1.0f;
  int best = 0;
  if (t[1] > t[best])
    best = 1;
  if (t[2] > t[best])
    best = 2;
  if (t[best] < 0)
    return 0;
  for (int a = 0; a < 3; a++) {
    if (a == best)
      continue;
    const float x = origin[a] + t[best] * direction[a];
    if (x < boxMin[a] || x > boxMax[a])
      return 0;
  }
  *distance = t[best];
  return 1;
}
