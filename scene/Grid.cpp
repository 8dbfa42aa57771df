// Regular grids: the polygons (quads or triangle pairs, with UVs) and the
// edges of a grid of X by Y cells.
#include "y3d/Mesh.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

// Fills the edges in order: along the rows, along the columns, then one diagonal per cell if
// asked. A grid of 2 by 1 cells has 4 + 3 = 7 edges, or 9 with diagonals. Returns the count, or 0
// when edges is null, the grid has no edges or memory runs out.
int64_t Y3d_GridBuildEdges(int32_t X, int32_t Y, int32_t, Y3dEdge **edges, int64_t *numOfEdges,
                           int diagonals)
{
  if (!edges)
    return 0;
  const int64_t count = (int64_t)X * (Y + 1) + (int64_t)Y * (X + 1) + (diagonals ? (int64_t)X * Y : 0);
  // An array of the right size is reused and overwritten. If realloc fails, the old array and its
  // count stay valid.
  if (count != *numOfEdges || !*edges) {
    if (count <= 0) {
      free(*edges);
      *edges = nullptr;
      *numOfEdges = 0;
      return 0;
    }
    Y3dEdge *grown = (Y3dEdge *)realloc(*edges, (size_t)count * sizeof(Y3dEdge));
    if (!grown)
      return 0;
    *edges = grown;
    *numOfEdges = count;
  }
  Y3dEdge *e = *edges;
  // Vertices are numbered row by row, X + 1 to a row: for X = 2, point (1, 1) is vertex 4.
  auto vertex = [X](int64_t i, int64_t j) { return (int32_t)(j * (X + 1) + i); };
  auto add = [&e](int32_t a, int32_t b) { *e++ = {a, b, Y3DEDGE_VISIBLE, 0}; };
  for (int64_t j = 0; j <= Y; j++)
    for (int64_t i = 0; i < X; i++)
      add(vertex(i, j), vertex(i + 1, j));
  for (int64_t j = 0; j < Y; j++)
    for (int64_t i = 0; i <= X; i++)
      add(vertex(i, j), vertex(i, j + 1));
  if (diagonals)
    for (int64_t j = 0; j < Y; j++)
      for (int64_t i = 0; i < X; i++)
        add(vertex(i, j), vertex(i + 1, j + 1));
  return count;
}

// Writes one quad or two triangles per cell and returns the position after the last one. The
// polygons array needs room for X * Y entries, twice that with triangles.
Y3dPolygon *Y3d_GridBuildPolygons(Y3dPolyGroup *group, Y3dPolygon *polygons, int32_t X, int32_t Y,
                                  int32_t first, Y3dEdge **edges, int64_t *numOfEdges,
                                  int triangles, int flip)
{
  const int32_t nodeSize = group->Base.VertexNodeSize;
  const int uvOffset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_UV, 0);
  // Grid fractions accumulated in single precision, one step per column and row.
  std::vector<float> u((size_t)X + 1), v((size_t)Y + 1);
  for (int32_t i = 1; i <= X; i++)
    u[i] = u[i - 1] + 1.0f / (float)X;
  for (int32_t j = 1; j <= Y; j++)
    v[j] = v[j - 1] + 1.0f / (float)Y;
  struct Corner {
    int32_t i, j;
  };
  auto index = [&](Corner c) { return first + c.j * (X + 1) + c.i; };
  // Corners must come in the order of the polygon's nodes, and the nodes must exist already, hence
  // the call after each polygon is set. Nothing happens when the group has no UVs.
  auto setUV = [&](Y3dPolygon *p, std::initializer_list<Corner> corners) {
    if (uvOffset < 0)
      return;
    int64_t k = 0;
    for (Corner c : corners) {
      float *uv = (float *)((char *)p->VertexNodes + k++ * nodeSize + uvOffset);
      uv[0] = u[c.i];
      uv[1] = v[c.j];
    }
  };
  Y3dPolygon *p = polygons;
  for (int32_t j = 0; j < Y; j++)
    for (int32_t i = 0; i < X; i++) {
      const Corner a = {i, j}, b = {i, j + 1}, c = {i + 1, j + 1}, d = {i + 1, j};
      if (triangles) {
        // Unflipped the cell gives a, b, c and c, d, a; flipped it gives d, c, b and b, a, d,
        // which reverses the winding.
        const Corner t[2][3] = {{flip ? d : a, flip ? c : b, flip ? b : c},
                                {flip ? b : c, flip ? a : d, flip ? d : a}};
        for (const auto &corners : t) {
          Y3dPolygon_SetAsTriangle(p, nodeSize, index(corners[0]), index(corners[1]),
                                   index(corners[2]));
          setUV(p, {corners[0], corners[1], corners[2]});
          p++;
        }
      } else {
        const Corner q[4] = {flip ? d : a, flip ? c : b, flip ? b : c, flip ? a : d};
        Y3dPolygon_SetVa(p, nodeSize, 4, index(q[0]), index(q[1]), index(q[2]), index(q[3]));
        if (int64_t *tri = (int64_t *)malloc(6 * sizeof(int64_t))) {
          // These are corner positions within the quad, not vertex indices, so the same six serve
          // every cell.
          const int64_t order[6] = {0, 1, 2, 2, 3, 0};
          memcpy(tri, order, sizeof order);
          free(p->ITriangles);
          p->ITriangles = tri;
          p->ITriangles_Count = 2;
        }
        setUV(p, {q[0], q[1], q[2], q[3]});
        p++;
      }
    }
  Y3d_GridBuildEdges(X, Y, 0, edges, numOfEdges, triangles);
  return p;
}
