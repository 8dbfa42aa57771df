// The un-triangulation called directly on meshes large enough that its
// tests run on several threads, against the single pass it replaced (kept
// below as the reference): the same edges selected, the same result and
// the same console lines, on grids with duplicate and reversed edges,
// edges selected beforehand, texture seams, two poly groups with an edge
// list given in a shuffled order with repeats, and attributes the
// comparison does not know.
#include "Untriangulate.h"

#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/VertexNode.h"
#include "ycore/Result.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace untriangulate_test {

// The single pass over the candidates as it was before the read-only tests
// moved to the thread set; what it selects is what must still be selected.
namespace reference {

// The mesh's edges by their (start, end) pair, as a search from the first
// edge finds them: keyed by the start vertex (a row per vertex, its edges'
// ends in index order), then by the end among the row's few edges. Edges
// whose start is not a vertex of the mesh are never asked for.
class _EdgeTable {
public:
  explicit _EdgeTable(const Y3dMesh *mesh) : vertices(mesh->VertexGeometry.NumOfVertices)
  {
    const int64_t n = mesh->Edges ? mesh->NumOfEdges : 0;
    rows.assign((size_t)std::max<int64_t>(vertices, 0) + 1, 0);
    for (int64_t i = 0; i < n; i++)
      if (_Valid(mesh->Edges[i].Start))
        rows[(size_t)mesh->Edges[i].Start + 1]++;
    for (size_t v = 1; v < rows.size(); v++)
      rows[v] += rows[v - 1];
    entries.resize((size_t)rows.back());
    std::vector<int64_t> fill(rows.begin(), rows.end() - 1);
    for (int64_t i = 0; i < n; i++) {
      const Y3dEdge &e = mesh->Edges[i];
      if (_Valid(e.Start))
        entries[(size_t)fill[(size_t)e.Start]++] = {e.End, i};
    }
  }
  // The first edge from the smaller of the two vertices to the larger, or -1.
  int64_t Find(int32_t a, int32_t b) const
  {
    const int32_t start = std::min(a, b), end = std::max(a, b);
    if (!_Valid(start))
      return -1;
    for (int64_t k = rows[(size_t)start]; k < rows[(size_t)start + 1]; k++)
      if (entries[(size_t)k].End == end)
        return entries[(size_t)k].Edge;
    return -1;
  }

private:
  bool _Valid(int32_t v) const { return v >= 0 && v < vertices; }
  struct _Entry {
    int32_t End;
    int64_t Edge;
  };
  int64_t vertices;
  std::vector<int64_t> rows;
  std::vector<_Entry> entries;
};

struct _Vec {
  float x, y, z;
};

_Vec _Position(const Y3dVertexGeometry &g, int32_t index)
{
  _Vec v;
  memcpy(&v, (const char *)g.Vertices + (int64_t)index * g.VertexSize, sizeof v);
  return v;
}

// The unit vector from a to b (not finite when they coincide).
_Vec _Unit(_Vec a, _Vec b)
{
  const _Vec d = {b.x - a.x, b.y - a.y, b.z - a.z};
  const float l = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
  return {d.x / l, d.y / l, d.z / l};
}

// The angle in degrees between two unit vectors.
float _Angle(_Vec u, _Vec v)
{
  const float dot = u.x * v.x + u.y * v.y + u.z * v.z;
  return acosf(std::clamp(dot, -1.0f, 1.0f)) * 57.29578f;
}

float _Distance2(_Vec a, _Vec b)
{
  const float x = b.x - a.x, y = b.y - a.y, z = b.z - a.z;
  return x * x + y * y + z * z;
}

// Whether the edge p0-p1 is the longest side of the triangle with o, by
// its angles: the one at o is larger than those at p0 and p1. The larger
// side faces the larger angle, so where the sides' lengths differ clearly
// they answer without the arc cosines; near a tie (by far more than the
// angles' rounding) and for degenerate triangles the angles decide.
bool _IsDiagonal(_Vec p0, _Vec p1, _Vec o)
{
  const float edge = _Distance2(p0, p1), at0Side = _Distance2(p1, o), at1Side = _Distance2(p0, o);
  if (edge > 0 && at0Side > 0 && at1Side > 0 && isfinite(edge + at0Side + at1Side)) {
    if (edge > at0Side * 1.001f && edge > at1Side * 1.001f)
      return true;
    if (edge < at0Side * 0.999f || edge < at1Side * 0.999f)
      return false;
  }
  const float at0 = _Angle(_Unit(p0, p1), _Unit(p0, o));
  const float at1 = _Angle(_Unit(p1, p0), _Unit(p1, o));
  const float atO = 180.0f - (at0 + at1);
  return atO > at0 && atO > at1;
}

int32_t _NodeVertex(const Y3dPolygon *p, int32_t nodeSize, int64_t position)
{
  int32_t index;
  memcpy(&index, (const char *)p->VertexNodes + position * nodeSize, sizeof index);
  return index;
}

// A triangle at the edge: its node positions at V0 and V1 and its third vertex.
struct _Side {
  const Y3dPolygon *Polygon;
  int64_t AtV0, AtV1;
  int32_t Other;
};

bool _SideOf(const Y3dWingedEdgePolygon &w, bool v0IsLow, int32_t nodeSize, _Side *side)
{
  const Y3dPolygon *p = w.Polygon;
  if (!p || !p->VertexNodes || p->NumOfVertexNodes != 3 || p->NumOfVertices != 3)
    return false;
  if (w.Low < 0 || w.Low > 2 || w.High < 0 || w.High > 2 || w.Low == w.High)
    return false;
  side->Polygon = p;
  side->AtV0 = v0IsLow ? w.Low : w.High;
  side->AtV1 = v0IsLow ? w.High : w.Low;
  side->Other = _NodeVertex(p, nodeSize, 3 - w.Low - w.High);
  return true;
}

// The pairing rule: selects the edge and gives 1 when it joins two
// triangles into a quad, else 0. The tests only read, so they are made
// cheapest first; the outer edges' lookups come last.
int _EdgeProcess(Y3dMesh *mesh, const Y3dWingedEdge *winged, Y3dEdge *edge,
                 const _EdgeTable &table)
{
  if (edge->Flags & Y3DEDGE_SELECTED || !winged || winged->Polygons_Count != 2 ||
      !winged->Polygons)
    return 0;
  const Y3dWingedEdgePolygon &a = winged->Polygons[0], &b = winged->Polygons[1];
  if (a.PolyGroup != b.PolyGroup || a.PolyGroup < 0 || a.PolyGroup >= mesh->PolyGroups_Count)
    return 0;
  const Y3dPolyGroup *group = mesh->PolyGroups[a.PolyGroup];
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  const int32_t v0 = edge->Start, v1 = edge->End;
  if (!group || v0 == v1)
    return 0;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  _Side s1, s2;
  if (!_SideOf(a, v0 < v1, nodeSize, &s1) || !_SideOf(b, v0 < v1, nodeSize, &s2))
    return 0;
  const float *n1 = s1.Polygon->Normal, *n2 = s2.Polygon->Normal;
  if (!(n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2] > 0.49999997f))
    return 0;
  const int64_t count = g.NumOfVertices;
  for (int32_t v : {v0, v1, s1.Other, s2.Other})
    if (v < 0 || v >= count)
      return 0;
  const _Vec p0 = _Position(g, v0), p1 = _Position(g, v1);
  if (!_IsDiagonal(p0, p1, _Position(g, s1.Other)) && !_IsDiagonal(p0, p1, _Position(g, s2.Other)))
    return 0;
  // No texture seam along the edge.
  const YResourceList *attributes = &group->Base.VertexNodeAttributes;
  auto node = [&](const _Side &s, int64_t position) {
    return (const char *)s.Polygon->VertexNodes + position * nodeSize;
  };
  if (!Y3dAttributes_CompareValues(attributes, node(s1, s1.AtV0), node(s2, s2.AtV0), 0.01f) ||
      !Y3dAttributes_CompareValues(attributes, node(s1, s1.AtV1), node(s2, s2.AtV1), 0.01f))
    return 0;
  // A triangle whose other edge was selected already is merged elsewhere.
  for (int32_t o : {s1.Other, s2.Other})
    for (int32_t v : {v0, v1}) {
      const int64_t e = table.Find(o, v);
      if (e >= 0 && mesh->Edges[e].Flags & Y3DEDGE_SELECTED)
        return 0;
    }
  edge->Flags |= Y3DEDGE_SELECTED;
  return 1;
}

// The old loop, without the progress display.
int Untriangulate(Y3dMesh *mesh, const std::vector<int64_t> &listed, bool all)
{
  if (!mesh->WingedEdges)
    Y3dMesh_CreateWingedEdgesFromEdges(mesh, 1);
  const int64_t candidates = all ? mesh->NumOfEdges : (int64_t)listed.size();
  int64_t selected = 0;
  if (mesh->Edges && mesh->WingedEdges && candidates > 0) {
    const _EdgeTable table(mesh);
    for (int64_t i = 0; i < candidates; i++) {
      const int64_t e = all ? i : listed[(size_t)i];
      selected += _EdgeProcess(mesh, &mesh->WingedEdges[e], &mesh->Edges[e], table);
    }
  }
  Y3dMesh_EdgeFlagsUpdate(mesh);
  return selected > 0 ? 0 : YRES_NOTHING_TO_DO;
}

} // namespace reference

struct Shape {
  const char *name;
  int side;             // vertices along each side of the grid
  uint32_t nodeFlags;   // attributes of the nodes
  int groups;           // poly groups, by rows
  int duplicateEvery;   // every n-th edge added again (0: none)
  int reverseEvery;     // every n-th edge added again reversed (0: none)
  int preselectEvery;   // every n-th edge selected beforehand (0: none)
  int seamEvery;        // every n-th triangle's ST moved past the tolerance (0: none)
  bool listed;          // only the second group selected, its edge list shuffled with repeats
};

Y3dMesh *Make(const Shape &s)
{
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> jitter(-0.35f, 0.35f);
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  char *v = (char *)Y3dMesh_VerticesAdd(mesh, (int64_t)s.side * s.side);
  for (int y = 0; y < s.side; y++)
    for (int x = 0; x < s.side; x++) {
      // Some vertices pulled off the grid, some onto their neighbour.
      const float p[3] = {(float)x + ((x * 7 + y) % 5 == 0 ? jitter(random) : 0),
                          (float)y + ((x + y * 3) % 7 == 0 ? jitter(random) : 0),
                          0.4f * sinf(0.3f * (float)x) * cosf(0.2f * (float)y) +
                              ((x ^ y) % 11 == 0 ? 2 * jitter(random) : 0)};
      memcpy(v + ((int64_t)y * s.side + x) * g.VertexSize, p, sizeof p);
    }
  std::vector<Y3dPolyGroup *> groups;
  for (int k = 0; k < s.groups; k++) {
    groups.push_back(Y3dMesh_PolyGroupAdd(mesh));
    if (s.nodeFlags)
      Y3dPolyGroup_VertexAttributesSetFromFlags(groups.back(), s.nodeFlags);
  }
  int64_t triangle = 0;
  for (int y = 0; y + 1 < s.side; y++)
    for (int x = 0; x + 1 < s.side; x++) {
      Y3dPolyGroup *group = groups[(size_t)(y * s.groups / (s.side - 1))];
      const int32_t size = group->Base.VertexNodeSize;
      const int st = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, 0);
      const int32_t a = y * s.side + x, b = a + 1, c = a + s.side + 1, d = a + s.side;
      // Split on alternating diagonals, now and then both ways round.
      const bool other = (x + y) % 3 == 0;
      const int32_t corners[2][3] = {{a, b, other ? d : c}, {other ? b : a, c, d}};
      for (const int32_t *t : corners) {
        Y3dPolygon *p = Y3dPolyGroup_AddPolygon(group);
        p->VertexNodes = calloc(3, (size_t)size);
        for (int k = 0; k < 3; k++) {
          char *node = (char *)p->VertexNodes + k * size;
          memcpy(node, &t[k], 4);
          if (st >= 0) {
            const float value[2] = {
                (float)(t[k] % s.side) / (float)s.side +
                    (s.seamEvery && triangle % s.seamEvery == 0 ? 0.5f : 0),
                (float)(t[k] / s.side) / (float)s.side};
            memcpy(node + st, value, sizeof value);
          }
        }
        p->NumOfVertexNodes = p->NumOfVertices = p->NumOfExteriorVertices = 3;
        triangle++;
      }
    }
  Y3dMesh_RecomputePolygonNormals(mesh);
  Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
  const int64_t made = mesh->NumOfEdges;
  std::vector<Y3dEdge> again;
  for (int64_t i = 0; i < made; i++) {
    if (s.duplicateEvery && i % s.duplicateEvery == 0)
      again.push_back(mesh->Edges[i]);
    if (s.reverseEvery && i % s.reverseEvery == 1) {
      Y3dEdge e = mesh->Edges[i];
      std::swap(e.Start, e.End);
      again.push_back(e);
    }
  }
  if (!again.empty()) {
    Y3dEdge *added = Y3dMesh_EdgesAdd(mesh, (int64_t)again.size(), 1);
    if (added)
      memcpy(added, again.data(), again.size() * sizeof(Y3dEdge));
  }
  for (int64_t i = 0; s.preselectEvery && i < mesh->NumOfEdges; i += s.preselectEvery)
    mesh->Edges[i].Flags |= Y3DEDGE_SELECTED;
  if (s.listed) {
    mesh->VertexGeometry.Geometry.Object.Selection = 2;
    Y3dPolyGroup *chosen = groups.back();
    chosen->Selected = 1;
    std::vector<int64_t> list;
    for (int64_t i = 0; i < mesh->NumOfEdges; i++)
      if (i % 2 == 0 || i % 5 == 0)
        list.push_back(i);
    for (int64_t i = 0; i < mesh->NumOfEdges; i += 3)
      list.push_back(i);
    std::shuffle(list.begin(), list.end(), random);
    free(chosen->EdgeIndices);
    chosen->EdgeIndices = (int64_t *)malloc(list.size() * sizeof(int64_t));
    memcpy(chosen->EdgeIndices, list.data(), list.size() * sizeof(int64_t));
    chosen->EdgeIndices_Count = (int64_t)list.size();
  }
  return mesh;
}

// The candidates the command tests: every edge, or the selected group's list.
std::vector<int64_t> Listed(const Y3dMesh *mesh, bool *all)
{
  *all = true;
  for (int64_t k = 0; mesh->VertexGeometry.Geometry.Object.Selection == 2 &&
                      k < mesh->PolyGroups_Count;
       k++)
    if (mesh->PolyGroups[k]->Selected) {
      *all = false;
      return {mesh->PolyGroups[k]->EdgeIndices,
              mesh->PolyGroups[k]->EdgeIndices + mesh->PolyGroups[k]->EdgeIndices_Count};
    }
  return {};
}

std::vector<int64_t> Selected(const Y3dMesh *mesh)
{
  std::vector<int64_t> out;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    if (mesh->Edges[i].Flags & Y3DEDGE_SELECTED)
      out.push_back(i);
  return out;
}

TEST(Untriangulate, SelectsWhatTheSinglePassSelected)
{
  const uint32_t st = Y3DVERTEXNODE_ST0 | Y3DVERTEXNODE_NORMAL;
  const Shape shapes[] = {
      {"plain grid", 64, 0, 1, 0, 0, 0, 0, false},
      {"duplicate and reversed edges, some selected", 64, st, 1, 7, 11, 13, 0, false},
      {"texture seams in two groups", 64, st, 2, 0, 5, 0, 9, false},
      {"the second group's shuffled edge list", 90, st, 2, 3, 4, 17, 23, true},
      {"attributes the comparison does not know", 64, st | Y3DVERTEXNODE_COLOR_U8, 1, 9, 0, 0, 0,
       false},
      {"a grid of one chunk", 20, st, 1, 5, 6, 7, 0, false},
  };
  for (const Shape &s : shapes) {
    SCOPED_TRACE(s.name);
    Y3dMesh *before = Make(s), *after = Make(s);
    ASSERT_EQ(before->NumOfEdges, after->NumOfEdges);
    bool all = true;
    const std::vector<int64_t> listed = Listed(before, &all);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int expected = reference::Untriangulate(before, listed, all);
    const std::string expectedOut = testing::internal::GetCapturedStdout(),
                      expectedErr = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int got = _GeometryUntriangulate(&after->VertexGeometry.Geometry);
    const std::string gotOut = testing::internal::GetCapturedStdout(),
                      gotErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, expected);
    const std::vector<int64_t> want = Selected(before);
    EXPECT_GT(want.size(), (size_t)(s.side * 4)) << "the shape has pairs to merge";
    EXPECT_EQ(Selected(after), want);
    EXPECT_TRUE(std::equal(before->Edges, before->Edges + before->NumOfEdges, after->Edges,
                           [](const Y3dEdge &a, const Y3dEdge &b) { return a.Flags == b.Flags; }))
        << "every edge's flags";
    EXPECT_EQ(gotOut, expectedOut);
    EXPECT_EQ(gotErr, expectedErr);
    if (s.nodeFlags & Y3DVERTEXNODE_COLOR_U8) {
      EXPECT_NE(gotOut + gotErr, "") << "the comparison reported the colours";
    }
    _Y_Delete(&before->VertexGeometry.Geometry.Object.Header);
    _Y_Delete(&after->VertexGeometry.Geometry.Object.Header);
  }
}

} // namespace untriangulate_test
