// The winged edges and vertex links that Y3dMesh_CreateWingedEdgesFromEdges
// makes, record for record, against the earlier way of making them, kept
// here as the reference: the vertex links' edge ends grown 4 at a time, and
// a large mesh's sides gathered per edge from a 32-byte record per corner
// with each entry made from its polygon afterwards. Meshes with repeated,
// reversed and shared (non-manifold) edges, holes, a polygon along an edge
// and back, a polygon too long for a packed entry, three nodes whose third
// repeats an outline corner and an empty group.
#include "MeshTest.h"
#include "render/RendererTest.h"

#include "scene/MeshInternal.h"

#include <algorithm>

namespace winged_edges_reference_test {

using namespace mesh_test;
using scene_test::Printed;

struct Entry {
  const Y3dPolygon *Polygon;
  int64_t Group, Low, High;
  uint16_t Flags;
  bool operator==(const Entry &) const = default;
};

// What the two ways are compared by: every edge's entries with its list's
// size, every corner's edge index word, every vertex's edge ends with the
// size of their array.
struct Made {
  std::vector<std::vector<Entry>> Wings;
  std::vector<int32_t> Allocated;
  std::vector<uint32_t> Words;
  std::vector<std::vector<std::pair<int64_t, int64_t>>> Ends;
  std::vector<int64_t> EndsAllocated;
  bool operator==(const Made &) const = default;
};

// Walks every corner of every polygon in mesh order.
template <typename F> void ForEachCorner(Y3dMesh *m, F &&corner)
{
  for (int64_t k = 0; k < m->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = m->PolyGroups[k];
    for (int64_t j = 0; j < g->Polygons_Count; j++)
      for (int64_t i = 0; i < g->Polygons[j].NumOfVertexNodes; i++)
        corner(g, (char *)g->Polygons[j].VertexNodes + i * g->Base.VertexNodeSize);
  }
}

std::vector<uint32_t> WordsOf(Y3dMesh *m)
{
  std::vector<uint32_t> out;
  ForEachCorner(m, [&](Y3dPolyGroup *g, char *node) {
    const int64_t offset = _EdgeIndexOffset(g);
    uint32_t word = 0;
    if (offset >= 0)
      memcpy(&word, node + offset, 4);
    out.push_back(word);
  });
  return out;
}

Made MadeOf(Y3dMesh *m)
{
  Made out;
  for (int64_t e = 0; m->WingedEdges && e < m->NumOfEdges; e++) {
    const Y3dWingedEdge &w = m->WingedEdges[e];
    std::vector<Entry> entries;
    for (int32_t i = 0; i < w.Polygons_Count; i++)
      entries.push_back({w.Polygons[i].Polygon, w.Polygons[i].PolyGroup, w.Polygons[i].Low,
                         w.Polygons[i].High, w.Polygons[i].Flags});
    out.Wings.push_back(entries);
    out.Allocated.push_back(w.Polygons_CountAllocated);
  }
  out.Words = WordsOf(m);
  for (int64_t v = 0; m->VertexLinks && v < m->VertexGeometry.NumOfVertices; v++) {
    const Y3dVertexLinks *link = _LinkAt(m->VertexLinks, v, m->VertexLinkSize);
    std::vector<std::pair<int64_t, int64_t>> ends;
    for (int64_t i = 0; i < link->EdgeEnds_Count; i++)
      ends.push_back({link->EdgeEnds[i].Vertex, link->EdgeEnds[i].Edge});
    out.Ends.push_back(ends);
    out.EndsAllocated.push_back(link->EdgeEnds_CountAllocated);
  }
  return out;
}

// ---- The reference: the earlier code, on one thread ----

// The vertex links' edge ends, each neighbour once, each array grown by 4.
void RefLinks(const Y3dMesh *m, Made *out)
{
  const int64_t n = m->VertexGeometry.NumOfVertices;
  out->Ends.assign((size_t)n, {});
  out->EndsAllocated.assign((size_t)n, 0);
  auto append = [&](int64_t v, int64_t other, int64_t edge) {
    auto &ends = out->Ends[(size_t)v];
    for (const auto &end : ends)
      if (end.first == other)
        return;
    if ((int64_t)ends.size() >= out->EndsAllocated[(size_t)v])
      out->EndsAllocated[(size_t)v] += 4;
    ends.push_back({other, edge});
  };
  for (int64_t i = 0; i < m->NumOfEdges; i++) {
    append(m->Edges[i].Start, m->Edges[i].End, i);
    append(m->Edges[i].End, m->Edges[i].Start, i);
  }
}

Entry RefEntry(const Y3dPolygon *p, int32_t nodeSize, int64_t group, const Y3dEdge *edge,
               uint32_t word)
{
  Entry entry = {p, group, -1, -1, 0};
  for (int64_t i = 0; i < p->NumOfVertexNodes; i++) {
    const int32_t v = _Index(p->VertexNodes, nodeSize, i);
    if (v == edge->Start)
      entry.Low = i;
    else if (v == edge->End)
      entry.High = i;
  }
  const int64_t exterior = p->NumOfExteriorVertices;
  entry.Flags = _WingedFlags(word, entry.Low >= exterior && entry.High >= exterior);
  return entry;
}

struct RefSide {
  const Y3dPolygon *P;
  int64_t Group;
  int64_t Edge;
  uint32_t Word;
};

// The sides of a large mesh whose every side has its edge gathered per
// edge: false where the earlier code left the mesh to the walk. find(lo, hi)
// as there: the edge, -1 when none, -2 when lo has no edge at all.
template <typename Find> bool RefAtOnce(Y3dMesh *m, Find &&find, Made *out)
{
  const int64_t n = m->VertexGeometry.NumOfVertices;
  std::vector<RefSide> sides;
  std::vector<uint32_t> words = WordsOf(m);
  size_t corner = 0;
  for (int64_t k = 0; k < m->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = m->PolyGroups[k];
    if (g->Polygons_Count <= 0 && g->TriangleStrips_Count > 0)
      return false;
    const int32_t nodeSize = g->Base.VertexNodeSize;
    const bool indexed = _EdgeIndexOffset(g) >= 0;
    for (int64_t j = 0; j < g->Polygons_Count; j++) {
      const Y3dPolygon *p = &g->Polygons[j];
      const size_t first = sides.size();
      sides.resize(first + (size_t)std::max<int64_t>(p->NumOfVertexNodes, 0),
                   RefSide{nullptr, 0, -1, 0});
      bool odd = false;
      _PolygonSides(p, nodeSize, [&](int64_t a, int64_t b, uint32_t start) {
        if (a >= p->NumOfVertexNodes || b >= p->NumOfVertexNodes) {
          odd = true;
          return;
        }
        const int32_t va = _Index(p->VertexNodes, nodeSize, a);
        const int32_t vb = _Index(p->VertexNodes, nodeSize, b);
        RefSide &side = sides[first + (size_t)a];
        side = {p, k, -1, _WalkWord(start, va, vb)};
        if (va < 0 || vb < 0 || va >= n || vb >= n)
          return;
        if (va == vb) {
          odd = true;
          return;
        }
        const int64_t found = find(std::min(va, vb), std::max(va, vb));
        if (found == -2)
          return;
        if (found < 0) {
          odd = true;
          return;
        }
        side.Edge = found;
        if (indexed)
          words[corner + (size_t)a] = side.Word | (uint32_t)found;
      });
      if (odd)
        return false;
      corner += (size_t)std::max<int64_t>(p->NumOfVertexNodes, 0);
    }
  }
  out->Wings.assign((size_t)m->NumOfEdges, {});
  for (const RefSide &side : sides) {
    if (!side.P || side.Edge < 0)
      continue;
    std::vector<Entry> &entries = out->Wings[(size_t)side.Edge];
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const Entry &e) { return e.Polygon == side.P; }))
      entries.push_back(RefEntry(side.P, m->PolyGroups[side.Group]->Base.VertexNodeSize,
                                 side.Group, &m->Edges[side.Edge], side.Word));
  }
  for (const std::vector<Entry> &entries : out->Wings)
    out->Allocated.push_back((int32_t)entries.size());
  out->Words = words;
  return true;
}

// The earlier result for a mesh of at least 8192 polygons; false when it
// went to the walk.
bool Reference(Y3dMesh *m, int keepLinks, Made *out)
{
  const int64_t n = m->VertexGeometry.NumOfVertices;
  Made links;
  RefLinks(m, &links);
  bool done;
  if (keepLinks) {
    done = RefAtOnce(
        m,
        [&](int32_t lo, int32_t hi) -> int64_t {
          const auto &ends = links.Ends[(size_t)lo];
          if (ends.empty())
            return -2;
          for (const auto &end : ends)
            if (end.first == hi)
              return end.second;
          return -1;
        },
        out);
    out->Ends = links.Ends;
    out->EndsAllocated = links.EndsAllocated;
  } else {
    // Each vertex's edges in edge order, both ends, repeated ones too.
    std::vector<std::vector<std::pair<int32_t, int64_t>>> table((size_t)n);
    for (int64_t i = 0; i < m->NumOfEdges; i++) {
      table[(size_t)m->Edges[i].Start].push_back({m->Edges[i].End, i});
      table[(size_t)m->Edges[i].End].push_back({m->Edges[i].Start, i});
    }
    done = RefAtOnce(
        m,
        [&](int32_t lo, int32_t hi) -> int64_t {
          if (table[(size_t)lo].empty())
            return -2;
          for (const auto &end : table[(size_t)lo])
            if (end.first == hi)
              return end.second;
          return -1;
        },
        out);
  }
  return done;
}

// ---- The meshes ----

// A grid of w by h squares of two triangles each.
Faces Grid(int32_t w, int32_t h)
{
  Faces faces;
  auto at = [&](int32_t x, int32_t y) { return y * (w + 1) + x; };
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) {
      faces.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
      faces.push_back({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    }
  return faces;
}

TEST(Y3dMesh_CreateWingedEdgesFromEdges, RecordsAsTheEarlierCodeMadeThem)
{
  constexpr int32_t W = 64, H = 66; // 8448 triangles: a large mesh
  struct Case {
    const char *Name;
    // Changes the edges the polygons made: repeats, reversals, removals.
    void (*Edit)(Y3dMesh *m);
    bool Extras; // a hole, a spur, a non-manifold fan, a long polygon
    bool SmallToo; // also below the size the sides are gathered from at once
  };
  const Case cases[] = {
      {"extras", [](Y3dMesh *) {}, true, false},
      {"edges reversed and repeated, some repeats reversed",
       [](Y3dMesh *m) {
         // Every third edge reversed, every fifth again at the end, every
         // other repeat reversed.
         const int64_t n = m->NumOfEdges;
         for (int64_t i = 0; i < n; i += 3)
           std::swap(m->Edges[i].Start, m->Edges[i].End);
         std::vector<Y3dEdge> edges(m->Edges, m->Edges + n);
         for (int64_t i = 0; i < n; i += 5) {
           Y3dEdge e = m->Edges[i];
           if (i % 10 == 0)
             std::swap(e.Start, e.End);
           edges.push_back(e);
         }
         // And the first edge at the front of the grid's repeated before it;
         // the array with room for more edges than it holds.
         edges.insert(edges.begin(), edges[0]);
         free(m->Edges);
         m->Edges = (Y3dEdge *)malloc((edges.size() + 7) * sizeof(Y3dEdge));
         memcpy(m->Edges, edges.data(), edges.size() * sizeof(Y3dEdge));
         m->NumOfEdges = (int64_t)edges.size();
         m->EdgesAllocated = m->NumOfEdges + 7;
       },
       true, true},
  };
  for (const Case &c : cases) {
    for (const bool large : {true, false}) {
      if (!large && !c.SmallToo)
        continue;
      SCOPED_TRACE(std::string(c.Name) + (large ? ", large" : ", small"));
      TestMesh t;
      const int32_t extra = (W + 1) * ((large ? H : 4) + 1);
      t.Points(extra + 20);
      const Faces triangles = Grid(W, large ? H : 4);
      Faces others;
      if (c.Extras) {
        // A square with a square hole; a polygon along the grid's first
        // side and back; three triangles on one edge; a polygon whose one
        // side within the mesh (an edge of the grid's) lies beyond the node
        // positions a packed entry holds, its other corners outside the
        // vertices.
        others.push_back({extra, extra + 1, extra + 2, extra + 3, -1, extra + 4, extra + 5,
                          extra + 6, extra + 7});
        others.push_back({0, 1, extra + 8, 1, extra + 9});
        for (int32_t fan = 0; fan < 3; fan++)
          others.push_back({extra + 10, extra + 11, extra + 12 + fan});
        std::vector<int32_t> outline(0x8000, 1 << 30);
        outline.push_back(W);
        outline.push_back(2 * W + 1);
        others.push_back(outline);
        // Three nodes of which the outline takes two, the third naming the
        // first corner again (made so below).
        others.push_back({extra + 15, extra + 16, extra + 15});
      }
      Y3dMesh_PolyGroupAdd(t.M); // an empty group first
      t.Group(triangles, Y3DVERTEXNODE_EDGE_INDEX);
      if (!others.empty()) {
        Y3dPolyGroup *g = t.Group(others, Y3DVERTEXNODE_EDGE_INDEX);
        g->Polygons[g->Polygons_Count - 1].NumOfExteriorVertices = 2;
      }
      Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
      c.Edit(t.M);
      for (const int keepLinks : {1, 0}) {
        SCOPED_TRACE(keepLinks ? "links kept" : "no links");
        Y3dMesh_WingedEdgesFree(t.M);
        Y3dMesh_VertexLinksNewFree(&t.V);
        // Clear the words so that both ways start from the same corners.
        ForEachCorner(t.M, [](Y3dPolyGroup *g, char *node) {
          const int64_t offset = _EdgeIndexOffset(g);
          if (offset >= 0)
            memset(node + offset, 0, 4);
        });
        Made expected;
        const bool atOnce = large && Reference(t.M, keepLinks, &expected);
        const std::string out =
            Printed([&] { Y3dMesh_CreateWingedEdgesFromEdges(t.M, keepLinks); });
        const Made made = MadeOf(t.M);
        // A record for every allocated edge, those past the edges empty.
        for (int64_t e = t.M->NumOfEdges; e < t.M->EdgesAllocated; e++) {
          const Y3dWingedEdge &w = t.M->WingedEdges[e];
          EXPECT_TRUE(!w.Polygons && w.Polygons_Count == 0 && w.Polygons_CountAllocated == 0) << e;
        }
        if (atOnce) {
          EXPECT_TRUE(made.Wings == expected.Wings);
          EXPECT_EQ(made.Allocated, expected.Allocated);
          EXPECT_EQ(made.Words, expected.Words);
        } else {
          // The walk made them: every side once at an edge of its ends.
          EXPECT_FALSE(large) << out;
        }
        if (keepLinks) {
          Made links;
          RefLinks(t.M, &links);
          EXPECT_EQ(made.Ends, links.Ends);
          EXPECT_EQ(made.EndsAllocated, links.EndsAllocated);
        } else {
          EXPECT_EQ(t.M->VertexLinks, nullptr);
        }
      }
    }
  }
}

// On any number of processors the threads' ranges and chunks meet within
// the mesh: vertices, edges and polygons cut at other places, groups (one
// of them empty) crossing the chunks of polygons, repeated and reversed
// edges on either side of a cut. Every count gives the earlier records.
TEST(Y3dMesh_CreateWingedEdgesFromEdges, TheRecordsAreTheSameOnAnyNumberOfProcessors)
{
  constexpr int32_t W = 64, H = 140; // 17920 triangles, 9165 vertices
  TestMesh t;
  t.Points((W + 1) * (H + 1));
  const Faces triangles = Grid(W, H);
  t.Group(Faces(triangles.begin(), triangles.begin() + 16503), Y3DVERTEXNODE_EDGE_INDEX);
  Y3dMesh_PolyGroupAdd(t.M);
  t.Group(Faces(triangles.begin() + 16503, triangles.end()), Y3DVERTEXNODE_EDGE_INDEX);
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0);
  // Every 7th edge again at the end, every other repeat reversed.
  std::vector<Y3dEdge> edges(t.M->Edges, t.M->Edges + t.M->NumOfEdges);
  for (int64_t i = 0; i < t.M->NumOfEdges; i += 7) {
    Y3dEdge e = t.M->Edges[i];
    if (i % 14 == 0)
      std::swap(e.Start, e.End);
    edges.push_back(e);
  }
  free(t.M->Edges);
  t.M->Edges = (Y3dEdge *)malloc(edges.size() * sizeof(Y3dEdge));
  memcpy(t.M->Edges, edges.data(), edges.size() * sizeof(Y3dEdge));
  t.M->NumOfEdges = t.M->EdgesAllocated = (int64_t)edges.size();
  Made expected;
  ASSERT_TRUE(Reference(t.M, 1, &expected));
  for (const int count : {2, 3, 8}) {
    SCOPED_TRACE(std::to_string(count) + " processors");
    const renderer_test::Processors processors(count);
    Y3dMesh_WingedEdgesFree(t.M);
    Y3dMesh_VertexLinksNewFree(&t.V);
    Y3dMesh_CreateWingedEdgesFromEdges(t.M, 1);
    const Made made = MadeOf(t.M);
    EXPECT_TRUE(made.Wings == expected.Wings);
    EXPECT_EQ(made.Allocated, expected.Allocated);
    EXPECT_EQ(made.Words, expected.Words);
    EXPECT_EQ(made.Ends, expected.Ends);
    EXPECT_EQ(made.EndsAllocated, expected.EndsAllocated);
  }
}

} // namespace winged_edges_reference_test
