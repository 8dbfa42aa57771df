// What the polygon and poly-group tests share: vertex arrays, polygons made
// from index lists, groups held by the test, and areas.
#pragma once

#include "SceneTest.h"

#include <array>
#include <vector>

namespace poly_test {

// Vertex records of 16 bytes: the position, the flags and two spare bytes.
struct Vertex {
  float P[3];
  uint16_t Flags;
  uint16_t Spare;
};
static_assert(sizeof(Vertex) == 16, "default vertex records");

inline std::vector<Vertex> Vertices(std::initializer_list<std::array<float, 3>> points)
{
  std::vector<Vertex> out;
  for (auto &p : points)
    out.push_back({{p[0], p[1], p[2]}, 8, 0});
  return out;
}

inline int32_t NodeIndex(const Y3dPolygon &p, int32_t nodeSize, int64_t i)
{
  int32_t index;
  memcpy(&index, (const char *)p.VertexNodes + i * nodeSize, sizeof index);
  return index;
}

inline std::vector<int32_t> NodeIndices(const Y3dPolygon &p, int32_t nodeSize)
{
  std::vector<int32_t> out;
  for (int64_t i = 0; i < p.NumOfVertexNodes; i++)
    out.push_back(NodeIndex(p, nodeSize, i));
  return out;
}

// Fills a polygon (its old contents are not freed) with the indices, the
// attribute bytes of each node zeroed.
inline void SetPolygon(Y3dPolygon *p, int32_t nodeSize, const std::vector<int32_t> &indices)
{
  p->VertexNodes = calloc(indices.size(), (size_t)nodeSize);
  for (size_t i = 0; i < indices.size(); i++)
    memcpy((char *)p->VertexNodes + i * nodeSize, &indices[i], 4);
  p->NumOfVertexNodes = (int64_t)indices.size();
  p->NumOfVertices = p->NumOfExteriorVertices = 0;
  bool outer = true;
  for (int32_t index : indices) {
    if (index < 0) {
      outer = false;
      continue;
    }
    p->NumOfVertices++;
    p->NumOfExteriorVertices += outer;
  }
}

inline std::vector<std::array<int64_t, 3>> Triangles(const Y3dPolygon &p)
{
  std::vector<std::array<int64_t, 3>> out;
  for (int64_t t = 0; p.ITriangles && t < p.ITriangles_Count; t++)
    out.push_back({p.ITriangles[3 * t], p.ITriangles[3 * t + 1], p.ITriangles[3 * t + 2]});
  return out;
}

// The signed area in the xy plane of the triangle of three node positions.
inline double SignedArea(const Y3dPolygon &p, int32_t nodeSize, const Vertex *v,
                         const std::array<int64_t, 3> &t)
{
  const float *a = v[NodeIndex(p, nodeSize, t[0])].P, *b = v[NodeIndex(p, nodeSize, t[1])].P,
              *c = v[NodeIndex(p, nodeSize, t[2])].P;
  return 0.5 * ((double)(b[0] - a[0]) * (c[1] - a[1]) - (double)(c[0] - a[0]) * (b[1] - a[1]));
}

// A poly group held by the test (one reference).
inline Y3dPolyGroup *NewGroup()
{
  Y3dPolyGroup *g = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
  g->Base.Header.RefCnt = 1;
  return g;
}

} // namespace poly_test
