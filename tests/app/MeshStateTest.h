// A mesh's vertex, edge, poly-group and polygon arrays taken as bytes, so
// that an edit's undo can be checked to bring them back exactly and its
// redo to make them again; and the same arrays by vertex positions, to
// compare meshes whose vertex numbering differs.
#ifndef TESTS_APP_MESHSTATETEST_H
#define TESTS_APP_MESHSTATETEST_H

#include <string.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"

namespace apptest {

struct MeshState {
  std::vector<char> Vertices;
  std::vector<std::array<int64_t, 4>> Edges;     // start, end, flags, hardness bits
  std::vector<const void *> PolyGroups;
  std::vector<std::vector<char>> Polygons;       // per poly group, its polygons
  std::vector<std::vector<int64_t>> EdgeIndices; // per poly group
  bool operator==(const MeshState &o) const
  {
    return Vertices == o.Vertices && Edges == o.Edges && PolyGroups == o.PolyGroups &&
           Polygons == o.Polygons && EdgeIndices == o.EdgeIndices;
  }
};

template <class T> void _Append(std::vector<char> &out, const T &value)
{
  out.insert(out.end(), (const char *)&value, (const char *)&value + sizeof value);
}

inline MeshState StateOf(const Y3dMesh *mesh)
{
  MeshState s;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  if (g.Vertices)
    s.Vertices.assign((const char *)g.Vertices,
                      (const char *)g.Vertices + g.NumOfVertices * g.VertexSize);
  for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
    const Y3dEdge &e = mesh->Edges[i];
    uint32_t hardness;
    memcpy(&hardness, &e.Hardness, sizeof hardness);
    s.Edges.push_back({e.Start, e.End, e.Flags, hardness});
  }
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    s.PolyGroups.push_back(group);
    std::vector<char> bytes;
    for (int64_t j = 0; j < group->Polygons_Count; j++) {
      const Y3dPolygon &p = group->Polygons[j];
      _Append(bytes, p.Normal);
      _Append(bytes, p.NumOfVertices);
      _Append(bytes, p.NumOfVertexNodes);
      _Append(bytes, p.NumOfExteriorVertices);
      _Append(bytes, p.Flags);
      if (p.VertexNodes)
        bytes.insert(bytes.end(), (const char *)p.VertexNodes,
                     (const char *)p.VertexNodes + p.NumOfVertexNodes * group->Base.VertexNodeSize);
    }
    s.Polygons.push_back(bytes);
    s.EdgeIndices.emplace_back(group->EdgeIndices, group->EdgeIndices + group->EdgeIndices_Count);
  }
  return s;
}

using Point = std::array<float, 3>;
using Segment = std::pair<Point, Point>;

inline Point PointOf(const Y3dMesh *mesh, int64_t v)
{
  Point p;
  memcpy(p.data(), (const char *)mesh->VertexGeometry.Vertices + v * mesh->VertexGeometry.VertexSize,
         sizeof p);
  return p;
}

inline Segment SegmentOf(const Y3dMesh *mesh, const Y3dEdge &e)
{
  Point a = PointOf(mesh, e.Start), b = PointOf(mesh, e.End);
  return a < b ? Segment{a, b} : Segment{b, a};
}

// A poly group by positions: its polygons' corners and its edge list's
// segments.
struct GroupShape {
  std::vector<std::vector<Point>> Polygons;
  std::set<Segment> Edges;
  bool operator==(const GroupShape &o) const { return Polygons == o.Polygons && Edges == o.Edges; }
};

inline GroupShape ShapeOf(const Y3dMesh *mesh, const Y3dPolyGroup *group)
{
  GroupShape s;
  const int32_t size = group->Base.VertexNodeSize;
  for (int64_t j = 0; j < group->Polygons_Count; j++) {
    const Y3dPolygon &p = group->Polygons[j];
    std::vector<Point> corners;
    for (int64_t i = 0; i < p.NumOfVertexNodes; i++) {
      int32_t v;
      memcpy(&v, (const char *)p.VertexNodes + i * size, 4);
      corners.push_back(v < 0 ? Point{-1e9f, -1e9f, -1e9f} : PointOf(mesh, v));
    }
    s.Polygons.push_back(corners);
  }
  for (int64_t i = 0; i < group->EdgeIndices_Count; i++)
    s.Edges.insert(SegmentOf(mesh, mesh->Edges[group->EdgeIndices[i]]));
  return s;
}

inline std::set<Segment> SegmentsOf(const Y3dMesh *mesh)
{
  std::set<Segment> out;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    out.insert(SegmentOf(mesh, mesh->Edges[i]));
  return out;
}

} // namespace apptest

#endif
