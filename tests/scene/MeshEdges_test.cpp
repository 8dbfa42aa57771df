// Edges and vertex links: new and grown edge arrays, their order and the
// results of the sort and order checks, lookup, the flag summary, printing,
// and the link cache's forms, contents and rebuilds.
#include "MeshTest.h"

namespace mesh_edges_test {

using namespace mesh_test;
using scene_test::Printed;

void SetEdges(Y3dMesh *m, const EdgeList &edges)
{
  Y3dMesh_EdgesNew(m, (int64_t)edges.size(), 1);
  for (size_t i = 0; i < edges.size(); i++) {
    m->Edges[i].Start = edges[i].first;
    m->Edges[i].End = edges[i].second;
  }
}

TEST(Y3dEdges, NewAddAndSort)
{
  EXPECT_EQ(Y3dEdges_New(0), nullptr);
  Y3dEdge *e = Y3dEdges_New(2);
  EXPECT_EQ(e[1].Flags, Y3DEDGE_VISIBLE);
  EXPECT_EQ(e[1].Hardness, 0);
  e = Y3dEdges_Add(e, 2, 1, 1);
  e[0] = {2, 1, 2, 0};
  e[1] = {0, 3, 2, 0};
  e[2] = {1, 2, 2, 0};
  EXPECT_EQ(Y3dEdges_Sort(e, 3), 0);
  EXPECT_EQ((EdgeList{{e[0].Start, e[0].End}, {e[1].Start, e[1].End}, {e[2].Start, e[2].End}}),
            (EdgeList{{0, 3}, {1, 2}, {1, 2}}));
  EXPECT_EQ(Y3dEdges_Sort(e, 0), YRES_NO_DATA);
  e[1] = {4, 4, 2, 0};
  e[0] = {5, 2, 2, 0};
  EXPECT_EQ(Y3dEdges_Sort(e, 3), YRES_CORRUPT_DATA);
  EXPECT_EQ(e[0].Start, 2); // the edges before the bad one are swapped
  EXPECT_EQ(Y3dEdges_Add(e, 3, -3, 0), nullptr); // a total of 0 frees the array
}

TEST(Y3dMesh_Edges, OrderChecksAndSorting)
{
  TestMesh t;
  const struct {
    EdgeList Edges;
    int Sorted;
    int SortIfNeeded;
  } cases[] = {
    {{}, YRES_NO_DATA, YRES_NO_DATA},
    {{{3, 1}}, YRES_YES, YRES_NOTHING_TO_DO},
    {{{0, 1}, {0, 2}, {1, 2}}, YRES_YES, YRES_NOTHING_TO_DO},
    {{{0, 3}, {1, 2}, {1, 2}}, YRES_NO, 0},
    {{{1, 2}, {0, 3}}, YRES_NO, 0},
    {{{0, 1}, {2, 1}}, YRES_CORRUPT_DATA, 0},
    {{{0, 1}, {2, 2}}, YRES_YES, YRES_NOTHING_TO_DO},
    {{{2, 2}, {0, 1}}, YRES_NO, YRES_CORRUPT_DATA},
  };
  for (const auto &c : cases) {
    SetEdges(t.M, c.Edges);
    EXPECT_EQ(Y3dMesh_EdgesSorted(t.M), c.Sorted) << c.Edges.size();
    EXPECT_EQ(Y3dMesh_EdgesSort(t.M, 1), c.SortIfNeeded) << c.Edges.size();
  }
  SetEdges(t.M, {{2, 1}, {0, 3}, {1, 2}});
  EXPECT_EQ(Y3dMesh_EdgesSort(t.M, 0), 0);
  EXPECT_EQ(t.Edges(), (EdgeList{{0, 3}, {1, 2}, {1, 2}}));
  EXPECT_EQ(Y3dMesh_EdgesSorted(t.M), YRES_NO);
  EXPECT_EQ(Y3dMesh_EdgeGetIndex(t.M, 1, 2), 1);
  EXPECT_EQ(Y3dMesh_EdgeGetIndex(t.M, 2, 1), YRES_NOT_FOUND);

  // Growing by exactly what is missing.
  Y3dEdge *added = Y3dMesh_EdgesAdd(t.M, 2, 1);
  EXPECT_EQ(added, t.M->Edges + 3);
  EXPECT_EQ(t.M->NumOfEdges, 5);
  EXPECT_EQ(t.M->EdgesAllocated, 5);
  EXPECT_EQ(Y3dMesh_EdgesNew(t.M, 0, 1), nullptr);
  EXPECT_EQ(t.M->Edges, nullptr);
}

TEST(Y3dMesh_Edges, FlagSummaryCountsAndPrinting)
{
  TestMesh t;
  t.Points(8);
  t.Group({{0, 1, 2}});
  SetEdges(t.M, {{0, 1}});
  t.M->Edges[0].Hardness = 0.5f;
  Y3dMesh_EdgeFlagsUpdate(t.M);
  EXPECT_TRUE(t.M->SaveEdges);
  EXPECT_TRUE(t.M->SaveEdgeHardness);
  EXPECT_EQ(t.M->EdgeState, Y3DEDGESTATE_HARDNESS);
  EXPECT_EQ(t.M->PolyGroups[0]->EdgeState, Y3DEDGESTATE_HARDNESS);
  // The edges are saved for a hidden one alone, not when all are plain.
  for (const bool hide : {false, true}) {
    t.M->Edges[0].Hardness = 0;
    t.M->Edges[0].Flags = hide ? 0 : Y3DEDGE_VISIBLE;
    Y3dMesh_EdgeFlagsUpdate(t.M);
    EXPECT_EQ(t.M->SaveEdges, hide);
    EXPECT_EQ(t.M->EdgeState, 0);
  }

  // Two groups: each group's state over its own edges, the mesh the union.
  t.Group({{3, 4, 5}});
  Y3dMesh_CreateEdgesFromPolygons(&t.V, nullptr, 0, 0); // fills the group lists
  SetEdges(t.M, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}});
  t.M->Edges[3].Flags |= Y3DEDGE_SELECTED | Y3DEDGE_ACTIVE;
  t.M->Edges[4].Hardness = NAN;
  t.M->SaveEdgeHardness = 0;
  Y3dMesh_EdgeFlagsUpdate(t.M);
  EXPECT_EQ(t.M->PolyGroups[0]->EdgeState, 0);
  EXPECT_EQ(t.M->PolyGroups[1]->EdgeState, 7);
  EXPECT_EQ(t.M->EdgeState, 7);
  EXPECT_EQ(Y3dMesh_NumOfSelectedEdges(t.M), 1);
  EXPECT_EQ(Y3dMesh_NumOfVisibleEdges(t.M), 6);
  std::string out;
  out = Printed([&] { EXPECT_EQ(Y3dMeshPolyGroup_NumOfSelectedEdges(t.M, t.M->PolyGroups[1]), 1); });
  EXPECT_NE(out.find("</> 1\n"), std::string::npos) << out;
  Y3dMesh_ClearActiveEdgeFlags(t.M);
  EXPECT_EQ(t.M->Edges[3].Flags, Y3DEDGE_SELECTED | Y3DEDGE_VISIBLE);
  EXPECT_EQ(t.M->EdgeState, 6);
  EXPECT_EQ(t.M->PolyGroups[1]->EdgeState, 6);

  // Seven edges: one line of five entries and one of two.
  SetEdges(t.M, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}});
  out = Printed([&] { Y3dMesh_EdgesPrint(t.M); });
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "   0:    0 -    1   0.00 0002 |    1:    1 -    2   0.00 0002 |    2:    2 -    3 "
            "  0.00 0002 |    3:    3 -    4   0.00 0002 |    4:    4 -    5   0.00 0002");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
  EXPECT_EQ(out.substr(out.size() - 8), "0002 | \n");
}

TEST(Y3dMesh_VertexLinks, FormsContentsAndRebuilds)
{
  TestMesh t;
  t.Points(5);
  Y3dPolyGroup *g = t.Group({{0, 1, 2}, {0, 2, 3, -3, 1, 2, 9}});
  SetEdges(t.M, {{0, 1}, {1, 2}, {0, 2}, {0, 1}});

  Y3dVertexLinks *links = Y3dMesh_GetVertexLinksNew(t.M, Y3DLINKS_EDGES);
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(t.M->VertexLinkSize, 24);
  EXPECT_EQ(links[0].EdgeEnds_Count, 2); // each neighbour once
  EXPECT_EQ(links[0].EdgeEnds[0].Vertex, 1);
  EXPECT_EQ(links[0].EdgeEnds[1].Edge, 2);
  EXPECT_EQ(Y3dMesh_GetVertexLinksNew(t.M, 0), links); // the cache serves fewer bits

  // Content 0 keeps every edge end, duplicates included.
  Y3dMesh_VertexLinksNewFree(&t.V);
  links = Y3dMesh_GetVertexLinksNew(t.M, 0);
  EXPECT_EQ(links[0].EdgeEnds_Count, 3);

  // Edges and polygons: the long form, rebuilt rather than extended.
  std::string out = Printed([&] { links = Y3dMesh_GetVertexLinksNew(t.M, 3); });
  EXPECT_NE(out.find("</> Polygon 1 of 2  Vertex Index"), std::string::npos) << out;
  EXPECT_NE(out.find("out of bounds (Vertices: 5)"), std::string::npos);
  EXPECT_EQ(t.M->VertexLinkSize, 56);
  auto *at = [&](int64_t v) {
    return (Y3dVertexLinks *)((char *)links + v * 56);
  }(2);
  EXPECT_EQ(at->EdgeEnds_Count, 2);
  EXPECT_EQ(at->VertexNodes_Count, 3); // two corners and the hole's corner
  EXPECT_EQ(at->Polygons[2], &g->Polygons[1]);
  EXPECT_EQ(Y3dMesh_GetVertexLinksNew(t.M, 1), links);
  out = Printed([&] { links = Y3dMesh_GetVertexLinksNew(t.M, 7); });
  EXPECT_NE(out.find("Polygon 1  Vertex Index"), std::string::npos) << out;
  at = (Y3dVertexLinks *)((char *)links + 2 * 56);
  EXPECT_EQ(at->PolyGroups[0], g);

  // A mesh without edges warns and caches empty records; a bad edge end
  // fails the build and caches nothing.
  TestMesh bare;
  bare.Points(2);
  out = Printed([&] { EXPECT_NE(Y3dMesh_GetVertexLinksNew(bare.M, 1), nullptr); });
  EXPECT_NE(out.find("IMPLEMENT ME"), std::string::npos);
  EXPECT_NE(out.find(" Mesh has no Edges"), std::string::npos);
  SetEdges(bare.M, {{0, 5}});
  Y3dMesh_VertexLinksNewFree(&bare.V);
  EXPECT_EQ(Y3dMesh_GetVertexLinksNew(bare.M, 1), nullptr);
  EXPECT_EQ(bare.M->VertexLinks, nullptr);
  TestMesh none;
  EXPECT_EQ(Y3dMesh_GetVertexLinksNew(none.M, 1), nullptr);

  // A full list of the cache grows by 4 ends, keeping its ends, beside the
  // others; freeing the cache frees it.
  TestMesh star;
  star.Points(6);
  SetEdges(star.M, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}});
  links = Y3dMesh_GetVertexLinksNew(star.M, Y3DLINKS_EDGES);
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(links[0].EdgeEnds_CountAllocated, 4);
  EXPECT_EQ(Y3dVertexLinks_AddEdge(links, 0, 24, 5, 9), 0);
  EXPECT_EQ(Y3dVertexLinks_AddEdge(links, 1, 24, 5, 10), 0);
  EXPECT_EQ(links[0].EdgeEnds_Count, 5);
  EXPECT_EQ(links[0].EdgeEnds_CountAllocated, 8);
  for (int64_t i = 0; i < 4; i++)
    EXPECT_EQ(links[0].EdgeEnds[i].Vertex, i + 1);
  EXPECT_EQ(links[0].EdgeEnds[4].Edge, 9);
  auto shortRecord = [&](int64_t v) { return (Y3dVertexLinks *)((char *)links + v * 24); };
  EXPECT_EQ(shortRecord(1)->EdgeEnds[2].Vertex, 5);
  EXPECT_EQ(shortRecord(2)->EdgeEnds_Count, 2);
  EXPECT_EQ(shortRecord(2)->EdgeEnds[1].Vertex, 1);
  Y3dMesh_VertexLinksNewFree(&star.V);

  // Standalone arrays.
  Y3dEdge edges[] = {{0, 1, 2, 0}, {1, 0, 2, 0}, {1, 2, 2, 0}};
  Y3dVertexLinks *own = Y3dVertexLinks_FromEdges(edges, 3, 3, 24);
  auto record = [&](int64_t v) { return (Y3dVertexLinks *)((char *)own + v * 24); };
  EXPECT_EQ(record(1)->EdgeEnds_Count, 2);
  EXPECT_EQ(Y3dVertexLinks_AddEdge(own, 1, 24, 2, 7), YRES_NOTHING_TO_DO);
  EXPECT_EQ(Y3dVertexLinks_AddEdge(own, 0, 24, 2, 7), 0);
  EXPECT_EQ(record(0)->EdgeEnds[1].Edge, 7);
  Y3dVertexLinks_Free(own, 3, 24);
  EXPECT_EQ(Y3dVertexLinks_FromEdges(edges, 3, 0, 24), nullptr);
}

} // namespace mesh_edges_test
