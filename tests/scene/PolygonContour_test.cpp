// Contour walks across holes, the signed area, the connected-polygon search
// with relative orientations, and grids of polygons and edges.
#include "MeshTest.h"

#include <algorithm>

namespace polygon_contour_test {

using namespace mesh_test;
using namespace poly_test;

// A square with a hole is stored as one node list, so each walk has to treat the negative index as
// a wall between two closed loops.
TEST(Y3dPolygonContour, WalksWrapWithinTheirContour)
{
  // A square with a triangular hole: 4 corners, separator, 3 hole corners.
  Y3dPolyGroup *g = NewGroup();
  Y3dPolygon *p = Y3dPolyGroup_AddPolygon(g);
  Y3dPolygon_SetVa(p, 4, 8, 0, 1, 2, 3, -3, 4, 5, 6);
  // The numbers are node positions, not vertex indices: position 5 holds vertex 4. From the last
  // hole corner, position 7, the next step is back to 5 and not on to 8 or round to 0.
  const struct {
    int64_t at;
    int32_t next, prev;
  } cases[] = {{3, 0, 2}, {0, 1, 3}, {5, 6, 7}, {7, 5, 6}};
  for (const auto &c : cases) {
    EXPECT_EQ(Y3d_PolygonContourNextVertexNodeIndex(p, 4, c.at), c.next) << c.at;
    EXPECT_EQ(Y3d_PolygonContourPrevVertexNodeIndex(p, 4, c.at), c.prev) << c.at;
    char *nodes = (char *)p->VertexNodes;
    // The pointer forms must land on the same node as the index forms; with 4-byte nodes, position
    // 6 lies 24 bytes into the array.
    EXPECT_EQ(Y3d_PolygonContourNextVertexNodeI(p, 4, c.at), nodes + 4 * c.next);
    EXPECT_EQ(Y3d_PolygonContourPrevVertexNodeI(p, 4, c.at), nodes + 4 * c.prev);
    EXPECT_EQ(Y3d_PolygonContourNextVertexNode(p, 4, nodes + 4 * c.at), nodes + 4 * c.next);
  }
  scene_test::Release(g);
}

TEST(Y3d2DPolygonNormal, TwiceTheSignedArea)
{
  // The unit square has area 1 and so gives 2, or -2 when listed clockwise. The right triangle
  // with legs of 2 has area 2 and gives 4, and a lone point encloses nothing.
  const float square[] = {0, 0, 1, 0, 1, 1, 0, 1}, backwards[] = {0, 1, 1, 1, 1, 0, 0, 0};
  const float triangle[] = {0, 0, 2, 0, 0, 2}, point[] = {3, 4};
  EXPECT_EQ(Y3d_2DPolygonNormal(square, 4), 2);
  EXPECT_EQ(Y3d_2DPolygonNormal(backwards, 4), -2);
  EXPECT_EQ(Y3d_2DPolygonNormal(triangle, 3), 4);
  EXPECT_EQ(Y3d_2DPolygonNormal(point, 1), 0);
}

// The six faces of a unit cube, each counter-clockwise seen from outside.
const Faces kCube = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                     {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// A cube mesh whose edges are built from its faces, because the search passes from face to face
// across shared edges. Another face list can be given to turn a face over.
struct Cube : TestMesh {
  Y3dPolyGroup *G;
  Cube(Faces faces = kCube)
  {
    Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    G = Group(faces);
    Y3dMesh_CreateEdgesFromPolygons(&M->VertexGeometry, nullptr, 1, 0);
  }
  void ClearMarks()
  {
    // A search leaves these two bits set on the faces it reaches, so they must be cleared before
    // the same cube is searched again.
    for (int64_t i = 0; i < G->Polygons_Count; i++)
      G->Polygons[i].Flags &= (uint16_t)~(Y3DPOLYGON_VISITED | Y3DPOLYGON_COLLECTED);
  }
  // Flipped flag by face index.
  std::vector<int32_t> Search(int64_t start, uint32_t options = 0)
  {
    Y3dConnectedPolygon *records = nullptr;
    std::string printed;
    const int64_t n = Y3dPolygon_GetAllConnectedPolygons(G, &G->Polygons[start], options, 1, &records);
    // Faces that the search does not reach keep -1, which tells them apart from 0 (same
    // orientation as the start) and 1 (opposite).
    std::vector<int32_t> flags((size_t)G->Polygons_Count, -1);
    for (int64_t i = 0; i < n; i++)
      flags[(size_t)(records[i].Polygon - G->Polygons)] = records[i].Flipped;
    free(records);
    return flags;
  }
};

TEST(Y3dPolygon_GetAllConnectedPolygons, FindsTheClosedCubeWithOrientations)
{
  Cube cube;
  testing::internal::CaptureStdout(); // the group gains its edge indices
  EXPECT_EQ(cube.Search(2), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("<"), std::string::npos);
  // The marks stay set: a second search without clearing finds only the start.
  for (int64_t i = 0; i < 6; i++)
    EXPECT_EQ(cube.G->Polygons[i].Flags & 0x300, 0x300);

  Faces flipped = kCube;
  // Face 4 becomes {6, 7, 3, 2} and now winds against its neighbours. Flipped is relative to the
  // start: from face 0 just face 4 reads 1, while from face 4 the other five do.
  std::reverse(flipped[4].begin(), flipped[4].end());
  Cube odd(flipped);
  testing::internal::CaptureStdout();
  EXPECT_EQ(odd.Search(0), (std::vector<int32_t>{0, 0, 0, 0, 1, 0}));
  testing::internal::GetCapturedStdout();
  odd.ClearMarks();
  EXPECT_EQ(odd.Search(4), (std::vector<int32_t>{1, 1, 1, 1, 0, 1}));

  // Selected edges stop the search when asked: cut face 1 off all round.
  odd.ClearMarks();
  for (int64_t e = 0; e < odd.M->NumOfEdges; e++) {
    const Y3dEdge &edge = odd.M->Edges[e];
    // Vertices 4 to 7 are the corners at z = 1, so this picks the four edges around face 1. With
    // option 4 the search from there cannot leave it.
    if (edge.Start >= 4 && edge.End >= 4)
      odd.M->Edges[e].Flags |= 1;
  }
  EXPECT_EQ(odd.Search(1, 4), (std::vector<int32_t>{-1, 0, -1, -1, -1, -1}));

  // A group outside any mesh finds nothing.
  Y3dPolyGroup *alone = NewGroup();
  // The pointer starts as a non-null dummy, so the null check below proves that the call wrote to
  // it.
  Y3dConnectedPolygon *records = (Y3dConnectedPolygon *)1;
  EXPECT_EQ(Y3dPolygon_GetAllConnectedPolygons(alone, Y3dPolyGroup_AddPolygon(alone), 0, 0, &records), 0);
  EXPECT_EQ(records, nullptr);
  scene_test::Release(alone);
}

TEST(Y3d_Grid, EdgesAndPolygonsInOrderWithUVs)
{
  Y3dEdge *edges = nullptr;
  int64_t count = 0;
  // Two cells by one have 2 * 2 = 4 edges along the rows and 3 * 1 = 3 across, 7 in all. The row
  // edges come first.
  EXPECT_EQ(Y3d_GridBuildEdges(2, 1, 99, &edges, &count, 0), 7);
  const EdgeList rows = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}};
  EdgeList got;
  for (int64_t i = 0; i < count; i++) {
    got.push_back({edges[i].Start, edges[i].End});
    EXPECT_EQ(edges[i].Flags, 2);
    EXPECT_EQ(edges[i].Hardness, 0);
  }
  EXPECT_EQ(got, rows);
  // The last argument adds one diagonal for each cell after the 7 plain edges: 0-4 at position 7
  // and 1-5 at position 8.
  EXPECT_EQ(Y3d_GridBuildEdges(2, 1, 0, &edges, &count, 1), 9);
  EXPECT_EQ(edges[7].Start, 0);
  EXPECT_EQ(edges[8].End, 5);
  EXPECT_EQ(Y3d_GridBuildEdges(0, 0, 0, &edges, &count, 0), 0);
  EXPECT_EQ(edges, nullptr);
  EXPECT_EQ(Y3d_GridBuildEdges(2, 1, 0, nullptr, &count, 0), 0);

  // Vertices are numbered from 10, three to a row: 10 to 12, then 13 to 15. A flip reverses each
  // list, and triangles split a cell along the diagonal 10-14 or, when flipped, 11-13.
  const struct {
    int triangles, flip;
    std::vector<std::vector<int32_t>> polygons;
  } cases[] = {
    {0, 0, {{10, 13, 14, 11}, {11, 14, 15, 12}}},
    {0, 1, {{11, 14, 13, 10}, {12, 15, 14, 11}}},
    {1, 0, {{10, 13, 14}, {14, 11, 10}, {11, 14, 15}, {15, 12, 11}}},
    {1, 1, {{11, 14, 13}, {13, 10, 11}, {12, 15, 14}, {14, 11, 12}}},
  };
  for (const auto &c : cases) {
    Y3dPolyGroup *g = NewGroup();
    Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_UV, 0, nullptr);
    // Four polygons suffice for the triangle cases; the quads fill two, which is why the returned
    // end is compared and not the group's count.
    Y3dPolygon *polygons = Y3dPolyGroup_AddPolygons(g, 4);
    Y3dPolygon *end = Y3d_GridBuildPolygons(g, polygons, 2, 1, 10, &edges, &count, c.triangles, c.flip);
    ASSERT_EQ(end - polygons, (int64_t)c.polygons.size());
    EXPECT_EQ(count, c.triangles ? 9 : 7);
    const int uv = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, 0);
    for (size_t i = 0; i < c.polygons.size(); i++) {
      EXPECT_EQ(NodeIndices(polygons[i], g->Base.VertexNodeSize), c.polygons[i]);
      EXPECT_EQ(polygons[i].ITriangles_Count, c.triangles ? 0 : 2);
      for (int64_t k = 0; k < polygons[i].NumOfVertexNodes; k++) {
        const char *node = (const char *)polygons[i].VertexNodes + k * g->Base.VertexNodeSize;
        // Taking off the base of 10 gives column v % 3 and row v / 3. Index 14 becomes 4, which is
        // column 1 of row 1, with UV (0.5, 1).
        const int32_t v = NodeIndex(polygons[i], g->Base.VertexNodeSize, k) - 10;
        const float *st = (const float *)(node + uv);
        EXPECT_EQ(st[0], (v % 3) * 0.5f);
        EXPECT_EQ(st[1], (float)(v / 3));
      }
    }
    scene_test::Release(g);
  }
  free(edges);
}

} // namespace polygon_contour_test
