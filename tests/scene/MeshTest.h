// What the mesh tests share: a mesh held by the test, filled with vertices
// and with polygons from index lists in poly groups.
#pragma once

#include "PolyTest.h"

#include <string>
#include <vector>

namespace mesh_test {

using Faces = std::vector<std::vector<int32_t>>;

struct TestMesh {
  Y3dMesh *M = (Y3dMesh *)scene_test::NewObject(&Y3dMesh_class);
  Y3dVertexGeometry &V = M->VertexGeometry;

  ~TestMesh() { scene_test::Release(M); }

  void Points(const std::vector<std::array<float, 3>> &points)
  {
    char *v = (char *)Y3dMesh_VerticesAdd(M, (int64_t)points.size());
    for (size_t i = 0; i < points.size(); i++)
      memcpy(v + i * V.VertexSize, points[i].data(), 12);
  }

  // n vertices at (i, 0, 0).
  void Points(int64_t n)
  {
    std::vector<std::array<float, 3>> points;
    for (int64_t i = 0; i < n; i++)
      points.push_back({(float)i, 0, 0});
    Points(points);
  }

  // A new group with the faces; node attributes by the flags.
  Y3dPolyGroup *Group(const Faces &faces, uint32_t nodeFlags = 0)
  {
    Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(M);
    if (nodeFlags)
      Y3dPolyGroup_VertexAttributesSetFromFlags(g, nodeFlags);
    for (const auto &f : faces)
      poly_test::SetPolygon(Y3dPolyGroup_AddPolygon(g), g->Base.VertexNodeSize, f);
    return g;
  }

  std::vector<std::pair<int32_t, int32_t>> Edges() const { return EdgesOf(M); }
  static std::vector<std::pair<int32_t, int32_t>> EdgesOf(const Y3dMesh *m)
  {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int64_t i = 0; i < m->NumOfEdges; i++)
      out.push_back({m->Edges[i].Start, m->Edges[i].End});
    return out;
  }

  uint16_t &Flags(int64_t i) { return *(uint16_t *)((char *)V.Vertices + i * V.VertexSize + 12); }
};

using EdgeList = std::vector<std::pair<int32_t, int32_t>>;

} // namespace mesh_test
