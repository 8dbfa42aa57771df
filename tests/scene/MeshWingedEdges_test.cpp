// Edges from polygons and winged edges: the walk's order and words, group
// lists, holes, the repair of missing edges, the edge queries; edge counts
// and adjacency checked against OpenMesh's half-edge mesh.
#include "MeshTest.h"

#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include <algorithm>
#include <map>
#include <set>

namespace mesh_winged_edges_test {

using namespace mesh_test;
using scene_test::Printed;

uint32_t EdgeIndexAt(const Y3dPolyGroup *g, int64_t polygon, int64_t node)
{
  uint32_t value;
  memcpy(&value, (char *)g->Polygons[polygon].VertexNodes + node * g->Base.VertexNodeSize + 4, 4);
  return value;
}

TEST(Y3dMesh_CreateEdgesFromPolygons, TwoQuadsInWalkOrderWithWords)
{
  TestMesh t;
  t.Points(6);
  Y3dPolyGroup *g = t.Group({{0, 1, 2, 3}, {1, 4, 5, 2}}, Y3DVERTEXNODE_EDGE_INDEX);
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 1, 0);
  EXPECT_EQ(t.Edges(), (EdgeList{{0, 1}, {1, 2}, {2, 3}, {0, 3}, {1, 4}, {4, 5}, {2, 5}}));
  ASSERT_NE(t.M->WingedEdges, nullptr);
  EXPECT_EQ(t.M->WingedEdges[1].Polygons_Count, 2);
  EXPECT_EQ(t.M->WingedEdges[0].Polygons_Count, 1);
  EXPECT_EQ(t.M->Edges[0].Flags, Y3DEDGE_VISIBLE);
  EXPECT_EQ(EdgeIndexAt(g, 0, 0), 0u);
  EXPECT_EQ(EdgeIndexAt(g, 0, 3), 0x80000000u | 3);
  EXPECT_EQ(EdgeIndexAt(g, 1, 2), 0xC0000000u | 6);
  EXPECT_EQ(EdgeIndexAt(g, 1, 3), 0x80000000u | 1);
  // The closing side (3 -> 0) of the first quad: walked downward, closing.
  const Y3dWingedEdgePolygon &closing = t.M->WingedEdges[3].Polygons[0];
  EXPECT_EQ(closing.Flags, Y3DWINGED_DOWNWARD);
  EXPECT_EQ(closing.Low, 0);
  EXPECT_EQ(closing.High, 3);
  // One group keeps no edge list; the links are dropped unless kept.
  EXPECT_EQ(g->EdgeIndices, nullptr);
  EXPECT_EQ(t.M->VertexLinks, nullptr);
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 1);
  EXPECT_EQ(t.M->WingedEdges, nullptr);
  EXPECT_EQ(t.M->VertexLinksContent, Y3DLINKS_EDGES);
  EXPECT_EQ(t.M->VertexLinkSize, Y3DVERTEXLINKS_SHORT_SIZE);

  // The group version builds the same edges into a caller's array.
  Y3dEdge *edges;
  int64_t count;
  EXPECT_EQ(Y3dPolyGroup_CreateEdgesFromPolygons(g, 6, nullptr, 0, &edges, &count), 0);
  ASSERT_EQ(count, 7);
  EXPECT_EQ(edges[6].Start, 2);
  EXPECT_EQ(edges[6].End, 5);
  free(edges);
}

TEST(Y3dMesh_CreateEdgesFromPolygons, GroupsHolesStripsAndBadIndices)
{
  TestMesh t;
  t.Points(10);
  Y3dPolyGroup *a = t.Group({{0, 1, 2, 3}});
  Y3dPolyGroup *b = t.Group({{1, 4, 5, 2}, {0, 1, 99}});
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 1, 0);
  EXPECT_EQ(std::vector<int64_t>(a->EdgeIndices, a->EdgeIndices + a->EdgeIndices_Count),
            (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(std::vector<int64_t>(b->EdgeIndices, b->EdgeIndices + b->EdgeIndices_Count),
            (std::vector<int64_t>{4, 5, 6, 1, 0}));
  EXPECT_EQ(t.M->NumOfEdges, 7); // sides to vertex 99 are skipped
  EXPECT_EQ(t.M->EdgesAllocated, 7);

  // A square with a triangular hole: the hole's sides carry the hole flag.
  TestMesh h;
  h.Points(7);
  h.Group({{0, 1, 2, 3, -3, 4, 5, 6}}, Y3DVERTEXNODE_EDGE_INDEX);
  Y3dMesh_CreateEdgesFromPolygons(&h.V, nullptr, 1, 0);
  EXPECT_EQ(h.Edges(), (EdgeList{{0, 1}, {1, 2}, {2, 3}, {0, 3}, {4, 5}, {5, 6}, {4, 6}}));
  for (int64_t e = 0; e < 7; e++)
    EXPECT_EQ(h.M->WingedEdges[e].Polygons[0].Flags & Y3DWINGED_HOLE, e >= 4 ? 1 : 0) << e;
  // Inside a hole the closing word marks the sides but the hole's own closing side.
  EXPECT_EQ(EdgeIndexAt(h.M->PolyGroups[0], 0, 5), 0x40000000u | 4);
  EXPECT_EQ(EdgeIndexAt(h.M->PolyGroups[0], 0, 7), 0xC0000000u | 6);
  uint16_t hole = 0;
  Y3dEdgePolygonInfo *info = nullptr;
  EXPECT_EQ(Y3dMesh_EdgeGetPolygons(h.M, &h.M->Edges[5], &info, &hole), 1);
  EXPECT_EQ(hole, 1);
  EXPECT_EQ(info[0].Position, 6);
  free(info);
  EXPECT_EQ(Y3dMesh_EdgeGetPolygons(h.M, &h.M->Edges[0], nullptr, &hole), 1);
  EXPECT_EQ(hole, 0);

  // A repeated corner makes no edge from a vertex to itself.
  TestMesh r;
  r.Points(3);
  r.Group({{0, 1, 1, 2}});
  Y3dMesh_CreateEdgesFromPolygons(&r.V, nullptr, 1, 0);
  EXPECT_EQ(r.Edges(), (EdgeList{{0, 1}, {1, 2}, {0, 2}}));

  // A group of strips alone: the warning and no edges.
  TestMesh s;
  s.Points(4);
  Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(s.M);
  Y3dTriangleStrip *strip = Y3dMesh_PolyGroupAddTriangleStrip(s.M, g);
  strip->NumOfVertexNodes = 4;
  strip->VertexNodes = calloc(4, 4);
  std::string out = Printed([&] { Y3dMesh_CreateEdgesFromPolygons(&s.V, nullptr, 0, 0); });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos);
  EXPECT_NE(out.find(" TriangleStrips"), std::string::npos);
  EXPECT_EQ(s.M->NumOfEdges, 0);
  EXPECT_EQ(s.M->Edges, nullptr);
}

TEST(Y3dMesh_CreateWingedEdgesFromEdges, RepairsMissingEdgesAndFillsGroupLists)
{
  TestMesh t;
  t.Points(6);
  t.Group({{0, 1, 2, 3}});
  t.Group({{1, 4, 5, 2}});
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
  // Drop the last edge (2, 5): the rebuild finds the side without an edge.
  t.M->NumOfEdges = t.M->EdgesAllocated = 6;
  std::string out = Printed([&] { Y3dMesh_CreateWingedEdgesFromEdges(t.M, 0); });
  EXPECT_NE(out.find("CORRUPT VertexLink DATA"), std::string::npos) << out;
  EXPECT_NE(out.find("Vertex 2 has no link to Vertex 5  EdgeEnds_Count = 2"), std::string::npos)
    << out;
  EXPECT_NE(out.find("Added missing Edge 6"), std::string::npos);
  EXPECT_EQ(t.M->NumOfEdges, 7);
  EXPECT_EQ(t.M->EdgesAllocated, 6 + 512);
  EXPECT_EQ(t.M->WingedEdges[6].Polygons_Count, 1);
  EXPECT_EQ(t.M->WingedEdges[1].Polygons_Count, 2);
  EXPECT_EQ(t.M->VertexLinks, nullptr);

  // The group lists from the winged edges, in edge order.
  Y3dMesh_WingedEdgesFree(t.M);
  out = Printed([&] { EXPECT_EQ(Y3dMesh_PolyGroupsEdgesFromMeshEdges(t.M, 0), 0); });
  Y3dPolyGroup *b = t.M->PolyGroups[1];
  EXPECT_EQ(std::vector<int64_t>(b->EdgeIndices, b->EdgeIndices + b->EdgeIndices_Count),
            (std::vector<int64_t>{1, 4, 5, 6}));
  EXPECT_EQ(t.M->WingedEdges, nullptr); // built here, so freed again
  EXPECT_EQ(t.M->VertexLinks, nullptr);
  EXPECT_NE(out.find("Y3dMesh_CreateWingedEdgesFromEdges()"), std::string::npos);

  // A mesh without groups has nothing to do; one whose winged edges cannot
  // be built reports it.
  TestMesh empty;
  EXPECT_EQ(Y3dMesh_PolyGroupsEdgesFromMeshEdges(empty.M, 0), 0);
  TestMesh bare;
  bare.Group({});
  out = Printed([&] { EXPECT_EQ(Y3dMesh_PolyGroupsEdgesFromMeshEdges(bare.M, 1), YRES_NO_DATA); });
  EXPECT_NE(out.find("Could not build WingedEdges"), std::string::npos);
}

// A large mesh's winged edges, built on the thread set, are those the
// edge-building walk makes: every entry, the lists' sizes and the corners'
// edge indices. Quads, triangles, a polygon with a hole and one that runs
// along an edge twice, in two groups; with every edge listed, and with the
// last one missing, which the repair adds back.
TEST(Y3dMesh_CreateWingedEdgesFromEdges, LargeMeshesMatchTheWalk)
{
  struct Entry {
    Y3dPolygon *Polygon;
    int64_t Group, Low, High;
    uint16_t Flags;
    bool operator==(const Entry &) const = default;
  };
  using Wings = std::vector<std::vector<Entry>>;
  auto wingsOf = [](const Y3dMesh *m) {
    Wings out((size_t)m->NumOfEdges);
    for (int64_t e = 0; e < m->NumOfEdges; e++) {
      const Y3dWingedEdge &w = m->WingedEdges[e];
      EXPECT_EQ(w.Polygons_CountAllocated, w.Polygons_Count) << e;
      for (int32_t i = 0; i < w.Polygons_Count; i++)
        out[(size_t)e].push_back({w.Polygons[i].Polygon, w.Polygons[i].PolyGroup,
                                  w.Polygons[i].Low, w.Polygons[i].High, w.Polygons[i].Flags});
    }
    return out;
  };
  auto indicesOf = [](const Y3dMesh *m) {
    std::vector<uint32_t> out;
    for (int64_t k = 0; k < m->PolyGroups_Count; k++) {
      const Y3dPolyGroup *g = m->PolyGroups[k];
      for (int64_t j = 0; j < g->Polygons_Count; j++)
        for (int64_t i = 0; i < g->Polygons[j].NumOfVertexNodes; i++)
          out.push_back(EdgeIndexAt(g, j, i));
    }
    return out;
  };
  for (const bool dropOne : {false, true}) {
    SCOPED_TRACE(dropOne ? "one edge missing" : "every edge listed");
    constexpr int32_t W = 100, H = 100;
    auto at = [](int32_t x, int32_t y) { return y * (W + 1) + x; };
    Faces quads, triangles;
    for (int32_t y = 0; y < H; y++)
      for (int32_t x = 0; x < W; x++) {
        if (y < 60)
          quads.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
        else {
          triangles.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
          triangles.push_back({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
        }
      }
    // Beyond the grid: a square with a square hole, and a polygon on the
    // grid's edge (e0, e1) whose outline runs to n + 8 and back.
    const int32_t n = (W + 1) * (H + 1), e0 = at(0, 0), e1 = at(1, 0);
    quads.push_back({n, n + 1, n + 2, n + 3, -1, n + 4, n + 5, n + 6, n + 7});
    triangles.push_back({e0, e1, n + 8, e1, n + 9});
    TestMesh t;
    t.Points(n + 10);
    t.Group(quads, Y3DVERTEXNODE_EDGE_INDEX);
    t.Group(triangles, Y3DVERTEXNODE_EDGE_INDEX);
    Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 1, 0);
    const int64_t edges = t.M->NumOfEdges;
    const Wings wings = wingsOf(t.M);
    const std::vector<uint32_t> indices = indicesOf(t.M);
    bool hole = false;
    for (const std::vector<Entry> &entries : wings)
      for (const Entry &entry : entries)
        hole |= (entry.Flags & Y3DWINGED_HOLE) != 0;
    EXPECT_TRUE(hole);
    // The polygon that runs along (e1, n + 8) there and back is listed there once.
    const auto spur = std::find_if(t.M->Edges, t.M->Edges + edges, [&](const Y3dEdge &e) {
      return e.Start == e1 && e.End == n + 8;
    });
    ASSERT_NE(spur, t.M->Edges + edges);
    EXPECT_EQ(wings[(size_t)(spur - t.M->Edges)].size(), 1u);
    for (const int keepLinks : {0, 1}) {
      Y3dMesh_WingedEdgesFree(t.M);
      Y3dMesh_VertexLinksNewFree(&t.V);
      // Without the last edge the walk adds it again, with the same index.
      if (dropOne)
        t.M->NumOfEdges = t.M->EdgesAllocated = edges - 1;
      const std::string out =
          Printed([&] { Y3dMesh_CreateWingedEdgesFromEdges(t.M, keepLinks); });
      ASSERT_EQ(t.M->NumOfEdges, edges);
      EXPECT_EQ(out.find("Added missing Edge") != std::string::npos, dropOne) << out;
      EXPECT_EQ(wingsOf(t.M), wings);
      EXPECT_EQ(indicesOf(t.M), indices);
      EXPECT_EQ(t.M->VertexLinks != nullptr, keepLinks == 1);
    }
  }
}

TEST(Y3dMesh_EdgeQueries, NormalsAndPolygonEdgeIndices)
{
  TestMesh t;
  t.Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  Y3dPolyGroup *g = t.Group({{0, 1, 2, 3}, {1, 4, 5, 2}});
  g->Polygons[0].Normal[2] = 1;
  g->Polygons[1].Normal[0] = 1;
  // Without winged edges there are no edge normals; the table builds them.
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
  EXPECT_EQ(Y3dMesh_GetEdgeNormals(t.M), nullptr);
  int64_t ***table = Y3dMesh_GetPolygonEdgeIndices(t.M);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::vector<int64_t>(table[0][0], table[0][0] + 4), (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(std::vector<int64_t>(table[0][1], table[0][1] + 4), (std::vector<int64_t>{4, 5, 6, 1}));
  Y3dMesh_FreePolygonEdgeIndices(t.M, table, 1);

  float *normals = Y3dMesh_GetEdgeNormals(t.M);
  ASSERT_NE(normals, nullptr);
  const float s = 1 / sqrtf(2);
  EXPECT_NEAR(normals[4 * 1 + 0], s, 1e-6); // the shared edge
  EXPECT_NEAR(normals[4 * 1 + 2], s, 1e-6);
  int32_t count;
  memcpy(&count, normals + 4 * 1 + 3, 4);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(normals[4 * 0 + 2], 1);
  free(normals);

  // Vertex normals from edge normals: the links and winged edges that are
  // missing are built, not read from null.
  Y3dMesh_FreeCaches(t.M);
  float *vertex = Y3dMesh_GetVertexNormals(&t.V, 2);
  ASSERT_NE(vertex, nullptr);
  EXPECT_EQ(vertex[4 * 0 + 2], 1);
  memcpy(&count, vertex + 4 * 1 + 3, 4);
  EXPECT_EQ(count, 3);
  free(vertex);
}

// ---- OpenMesh cross-check ----

using OMesh = OpenMesh::PolyMesh_ArrayKernelT<>;

struct Shape {
  const char *Name;
  int64_t NumOfVertices;
  Faces Polygons;
};

Shape Grid(int n)
{
  Shape s{"grid", (n + 1) * (n + 1), {}};
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      int a = y * (n + 1) + x;
      s.Polygons.push_back({a, a + 1, a + n + 2, a + n + 1});
    }
  return s;
}

Shape Torus(int rings, int sides)
{
  Shape s{"torus", rings * sides, {}};
  for (int r = 0; r < rings; r++)
    for (int k = 0; k < sides; k++) {
      int r1 = (r + 1) % rings, k1 = (k + 1) % sides;
      s.Polygons.push_back({r * sides + k, r1 * sides + k, r1 * sides + k1, r * sides + k1});
    }
  return s;
}

// A cube whose top face is missing: an open box.
Shape CubeWithHole()
{
  return {"cube with a hole", 8, {{0, 3, 2, 1}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}}};
}

TEST(Y3dMesh_CreateEdgesFromPolygons, AgreesWithOpenMesh)
{
  for (const Shape &shape : {Grid(7), Torus(9, 6), CubeWithHole()}) {
    OMesh reference;
    std::vector<OMesh::VertexHandle> handles;
    for (int64_t i = 0; i < shape.NumOfVertices; i++)
      handles.push_back(reference.add_vertex(OMesh::Point((float)i, 0, 0)));
    for (const auto &f : shape.Polygons) {
      std::vector<OMesh::VertexHandle> corners;
      for (int32_t v : f)
        corners.push_back(handles[(size_t)v]);
      ASSERT_TRUE(reference.add_face(corners).is_valid()) << shape.Name;
    }
    // Each reference edge: its two ends and the faces at it.
    std::map<std::pair<int, int>, std::set<int>> expected;
    for (auto e : reference.edges()) {
      int a = e.v0().idx(), b = e.v1().idx();
      std::set<int> faces;
      for (auto h : {e.h0(), e.h1()})
        if (h.face().is_valid())
          faces.insert(h.face().idx());
      expected[{std::min(a, b), std::max(a, b)}] = faces;
    }

    TestMesh t;
    t.Points(shape.NumOfVertices);
    Y3dPolyGroup *g = t.Group(shape.Polygons);
    Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 1, 0);
    ASSERT_EQ(t.M->NumOfEdges, (int64_t)reference.n_edges()) << shape.Name;
    std::map<std::pair<int, int>, std::set<int>> built;
    for (int64_t i = 0; i < t.M->NumOfEdges; i++) {
      std::set<int> faces;
      const Y3dWingedEdge &w = t.M->WingedEdges[i];
      for (int32_t j = 0; j < w.Polygons_Count; j++)
        faces.insert((int)(w.Polygons[j].Polygon - g->Polygons));
      built[{t.M->Edges[i].Start, t.M->Edges[i].End}] = faces;
      // The edge query finds the same polygons without the winged edges.
      EXPECT_EQ(Y3dMesh_EdgeGetPolygons(t.M, &t.M->Edges[i], nullptr, nullptr),
                (int64_t)faces.size());
    }
    EXPECT_EQ(built, expected) << shape.Name;
    // The boundary: edges with one polygon, as OpenMesh counts them.
    int64_t boundary = 0, referenceBoundary = 0;
    for (auto &entry : built)
      boundary += entry.second.size() == 1;
    for (auto e : reference.edges())
      referenceBoundary += e.is_boundary();
    EXPECT_EQ(boundary, referenceBoundary) << shape.Name;
  }
}

} // namespace mesh_winged_edges_test
