// Renderable polygons: triangle lists on one thread and on several, the
// small-polygon rules, splitting into triangle polygons, the corner table,
// counts, vertex-index rewriting and areas.
#include "PolyTest.h"

namespace renderable_polygons_test {

using namespace poly_test;
using scene_test::Release;

// A grid of quads (every third one an L-shaped hexagon) over a vertex grid.
struct Grid {
  std::vector<Vertex> V;
  // Owned by the Grid and released in its destructor; a copied Grid would share the pointer, so
  // keep each one in place.
  Y3dPolyGroup *G = NewGroup();
  explicit Grid(int64_t polygons)
  {
    // Polygon i starts at column 2i and a hexagon reaches column 2i + 2. The last one may
    // therefore need column 2 · polygons, which this width includes. Three rows are needed because
    // hexagons also use row 2.
    const int64_t side = 2 * polygons + 2;
    for (int64_t y = 0; y < 3; y++)
      for (int64_t x = 0; x < side; x++)
        V.push_back({{(float)x, (float)y, 0}, 8, 0});
    for (int64_t i = 0; i < polygons; i++) {
      int32_t a = (int32_t)(2 * i), s = (int32_t)side;
      std::vector<int32_t> quad = {a, a + 1, s + a + 1, s + a};
      // The corners run (0,0), (2,0), (2,1), (1,1), (1,2), (0,2) relative to a: counterclockwise,
      // with the inward corner at (1,1).
      std::vector<int32_t> hexagon = {a, a + 2, s + a + 2, s + a + 1, 2 * s + a + 1, 2 * s + a};
      Y3dPolygon *p = Y3dPolyGroup_AddPolygon(G);
      SetPolygon(p, 4, i % 3 == 2 ? hexagon : quad);
      // Counterclockwise in the plane z = 0, so the normal is +Z; it is set by hand here.
      p->Normal[2] = 1;
    }
  }
  ~Grid() { Release(G); }
  int64_t Run(int32_t threads, int general = 1)
  {
    return Y3dPolyGroup_CreateRenderablePolygons(G, V.data(), (int64_t)V.size(), 16, general, threads);
  }
};

TEST(Y3dPolyGroup_CreateRenderablePolygons, OneThreadAndSeveralAgree)
{
  for (int64_t count : {8191, 8192}) {
    Grid one(count), several(count);
    int64_t a = one.Run(1);
    int64_t b = several.Run(4);
    EXPECT_EQ(a, b);
    // A second run has to replace the earlier triangles, not add to them.
    EXPECT_EQ(several.Run(4), b); // twice gives the same
    EXPECT_EQ(one.G->NumOfRenderedVertices, several.G->NumOfRenderedVertices);
    int64_t corners = 0;
    for (int64_t i = 0; i < count; i++) {
      // NumOfRenderedVertices counts polygon corners, not three per triangle: a quad adds 4
      // although its two triangles have 6.
      corners += one.G->Polygons[i].NumOfVertices;
      ASSERT_EQ(Triangles(one.G->Polygons[i]), Triangles(several.G->Polygons[i])) << i;
      EXPECT_EQ(one.G->Polygons[i].Flags, 0) << i;
    }
    EXPECT_EQ(one.G->NumOfRenderedVertices, corners);
    EXPECT_EQ(a, Y3dPolyGroup_CountTriangles(one.G, nullptr));
    // Quads give two triangles, hexagons four.
    EXPECT_EQ(a, 2 * (count - count / 3) + 4 * (count / 3));
  }
}

TEST(Y3dPolyGroup_CreateRenderablePolygons, SmallAndRejectedPolygons)
{
  auto v = Vertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}});
  Y3dPolyGroup *g = NewGroup();
  SetPolygon(Y3dPolyGroup_AddPolygon(g), 4, {0, 1, 4});
  SetPolygon(Y3dPolyGroup_AddPolygon(g), 4, {0, 1});       // no triangle to make
  SetPolygon(Y3dPolyGroup_AddPolygon(g), 4, {0, 1, 2, 3}); // all on one line
  for (int64_t i = 0; i < g->Polygons_Count; i++)
    g->Polygons[i].Normal[2] = 1;
  EXPECT_EQ(Y3dPolyGroup_CreateRenderablePolygons(g, v.data(), 5, 16, 1, 1), 1);
  // Triangles hold positions in the polygon's corner list, not vertex indices: corners {0, 1, 4}
  // give {0, 1, 2}.
  EXPECT_EQ(Triangles(g->Polygons[0]), (std::vector<std::array<int64_t, 3>>{{0, 1, 2}}));
  EXPECT_EQ(g->Polygons[1].ITriangles, nullptr);
  // Too few corners is not a failure and sets no flag, while the collinear polygon below, which
  // can't be triangulated, comes back selected.
  EXPECT_EQ(g->Polygons[1].Flags, 0);
  EXPECT_EQ(g->Polygons[2].Flags & Y3DPOLYGON_SELECTED, Y3DPOLYGON_SELECTED);
  // Polygons without triangles still count their corners: 3 + 2 + 4.
  EXPECT_EQ(g->NumOfRenderedVertices, 9);

  // A convex quad left to the caller's choice (general 0) is still triangulated.
  Grid quad(1);
  EXPECT_EQ(quad.Run(1, 0), 2);
  EXPECT_EQ(quad.G->Polygons[0].Flags, 0);
  Release(g);
}

TEST(Y3dPolyGroup, TrianglesCountsAndCorners)
{
  auto v = Vertices({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0.5f, 0.5f, 0}, {0.5f, 1.5f, 0},
                     {1.5f, 1.5f, 0}, {1.5f, 0.5f, 0}, {3, 0, 0}});
  Y3dPolyGroup *g = NewGroup();
  SetPolygon(Y3dPolyGroup_AddPolygon(g), 4, {1, 8, 2});
  // The negative entry separates the outer square from the hole, which runs the other way round.
  // Eight corners and one hole give 8 + 2 - 2 = 8 triangles.
  SetPolygon(Y3dPolyGroup_AddPolygon(g), 4, {0, 1, 2, 3, -4, 4, 5, 6, 7});
  SetPolygon(Y3dPolyGroup_AddPolygon(g), 4, {0, 1, 2, 3, 5});
  for (int64_t i = 0; i < 3; i++)
    g->Polygons[i].Normal[2] = 1;
  const int64_t total = Y3dPolyGroup_CreateRenderablePolygons(g, v.data(), 9, 16, 1, 1);
  ASSERT_EQ(total, 1 + 8 + 3);
  int64_t starts[3];
  EXPECT_EQ(Y3dPolyGroup_CountTriangles(g, starts), total);
  // Each start is the number of triangles before that polygon: 0, then 1, then 1 + 8 = 9.
  EXPECT_EQ(starts[1], 1);
  EXPECT_EQ(starts[2], 9);
  // Marks the polygon with the hole for the split further down; the area below still includes all
  // three.
  g->Polygons[1].Flags = 1;
  // The areas are 1 for the triangle, 4 - 1 for the square less its hole, and 4 - 0.5 for the
  // square with a notch.
  EXPECT_NEAR(Y3dMeshPolyGroup_Area(
                [&] {
                  static Y3dVertexGeometry mesh;
                  mesh.Vertices = v.data();
                  mesh.VertexSize = 16;
                  return &mesh;
                }(),
                g),
              1 + 3 + 3.5, 1e-5);

  // The corner table indexes the collected corners (separators dropped).
  void *nodes = nullptr;
  const int64_t collected = Y3dMeshPolyGroup_CollectVertexNodes(nullptr, g, 0, &nodes);
  ASSERT_EQ(collected, 3 + 8 + 5);
  int64_t *table = Y3dPolyGroup_CreateTriangleVtxToPolyVtxTable(g, total);
  for (int64_t t = 0; t < total; t++) {
    const int64_t *tri = table + 3 * t;
    for (int k = 0; k < 3; k++) {
      ASSERT_LT(tri[k], collected);
      EXPECT_GE(((int32_t *)nodes)[tri[k]], 0);
    }
    // Triangles of the polygon with the hole stay within its corners.
    if (t >= 1 && t < 9) {
      // Its corners follow the first polygon's three, so they take places 3 to 10.
      for (int k = 0; k < 3; k++)
        EXPECT_TRUE(tri[k] >= 3 && tri[k] < 11) << t;
    }
  }
  free(table);
  free(nodes);

  // Splitting the selected polygon into triangle polygons.
  std::vector<Y3dPolygon> split(1 + 8 + 1);
  // The output needs one entry per unselected polygon and one per triangle of a selected one.
  Y3dPolygons_Triangulate(g->Polygons, 3, 4, 1, split.data());
  EXPECT_EQ(split[1].NumOfVertexNodes, 3);
  EXPECT_EQ(split[1].ITriangles, nullptr);
  EXPECT_EQ(split[9].NumOfVertexNodes, 5);
  EXPECT_EQ(split[9].ITriangles_Count, 3);
  // The entries are freed here while the group is used and released later, so they can't share
  // memory with it.
  for (auto &p : split)
    Y3dPolygon_FreeContents(&p);

  // Vertex indices rewritten in polygons and strips alike; separators stay.
  g->TriangleStrips = Y3dTriangleStrips_New(1);
  g->TriangleStrips_Count = 1;
  Y3dTriangleStrip_VertexNodesNew(&g->TriangleStrips[0], 4, 1);
  ((int32_t *)g->TriangleStrips[0].VertexNodes)[0] = 2;
  Y3dPolyGroup_OffsetVertexIndices(g, 10);
  EXPECT_EQ(NodeIndices(g->Polygons[1], 4), (std::vector<int32_t>{10, 11, 12, 13, -4, 14, 15, 16, 17}));
  EXPECT_EQ(((int32_t *)g->TriangleStrips[0].VertexNodes)[0], 12);
  std::vector<int64_t> map(20);
  // The upper bits set here must be dropped, as the nodes hold 32 bits. Polygon 0 went from {1, 8,
  // 2} to {11, 18, 12} by the offset, and 19 - i turns that into {8, 1, 7}. A separator must not
  // be looked up, since it would index before the map.
  for (int64_t i = 0; i < 20; i++)
    map[(size_t)i] = (int64_t)0x7700000000 | (19 - i);
  Y3dPolyGroup_RemapVertexIndices(g, map.data());
  EXPECT_EQ(NodeIndices(g->Polygons[0], 4), (std::vector<int32_t>{8, 1, 7}));
  Release(g);
}

} // namespace renderable_polygons_test
