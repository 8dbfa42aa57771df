// A mesh's vertex, edge, poly-group and polygon arrays as the bytes their
// records define, so that an edit's undo can be checked to bring them back
// exactly and its redo to make them again; and the same arrays by vertex
// positions, to compare meshes whose vertex numbering differs.
#ifndef TESTS_APP_MESHSTATETEST_H
#define TESTS_APP_MESHSTATETEST_H

#include <string.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexGeometry.h"

namespace apptest {

// Only what the records define is taken: a vertex's position, flag word
// and attributes (not the two padding bytes after the flags), an edge's
// fields, a polygon's normal, counts, flags, nodes and triangles (not the
// centre the display keeps), so no comparison reads uninitialised bytes.
struct MeshState {
  std::vector<std::vector<char>> Vertices;       // per vertex
  std::vector<std::array<int64_t, 4>> Edges;     // start, end, flags, hardness bits
  std::vector<const void *> PolyGroups;
  std::vector<std::vector<char>> Polygons;       // per poly group, its polygons
  std::vector<std::vector<int64_t>> EdgeIndices; // per poly group
  bool operator==(const MeshState &) const = default;
};

template <class T> void _Append(std::vector<char> &out, const T &value)
{
  out.insert(out.end(), (const char *)&value, (const char *)&value + sizeof value);
}

inline void _AppendBytes(std::vector<char> &out, const void *from, size_t size)
{
  if (from && size > 0)
    out.insert(out.end(), (const char *)from, (const char *)from + size);
}

// The defined bytes of vertex i of g.
inline std::vector<char> VertexOf(const Y3dVertexGeometry &g, int64_t i)
{
  std::vector<char> out;
  const char *v = (const char *)g.Vertices + i * g.VertexSize;
  const size_t flagsEnd = Y3DVERTEX_FLAGS_OFFSET + sizeof(uint16_t);
  _AppendBytes(out, v, std::min<size_t>(flagsEnd, (size_t)g.VertexSize));
  if (g.VertexSize > Y3DVERTEX_DEFAULT_SIZE)
    _AppendBytes(out, v + Y3DVERTEX_DEFAULT_SIZE, (size_t)(g.VertexSize - Y3DVERTEX_DEFAULT_SIZE));
  return out;
}

inline MeshState StateOf(const Y3dMesh *mesh)
{
  MeshState s;
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  for (int64_t i = 0; g.Vertices && i < g.NumOfVertices; i++)
    s.Vertices.push_back(VertexOf(g, i));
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
      _AppendBytes(bytes, p.VertexNodes,
                   (size_t)std::max<int64_t>(p.NumOfVertexNodes, 0) * group->Base.VertexNodeSize);
      _Append(bytes, p.ITriangles_Count);
      _AppendBytes(bytes, p.ITriangles,
                   (size_t)std::max<int64_t>(p.ITriangles_Count, 0) * 3 * sizeof(int64_t));
    }
    s.Polygons.push_back(bytes);
    if (group->EdgeIndices && group->EdgeIndices_Count > 0)
      s.EdgeIndices.emplace_back(group->EdgeIndices, group->EdgeIndices + group->EdgeIndices_Count);
    else
      s.EdgeIndices.emplace_back();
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
