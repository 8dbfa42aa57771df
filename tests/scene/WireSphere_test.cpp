// The wire sphere: rows of vertices per latitude step, closed rings when the
// longitudes go all the way round, major lines with the visible flag.
#include "MeshTest.h"

#include <set>

namespace wiresphere_test {

using mesh_test::TestMesh;

// The edges by their flags: visible (major) and unflagged (minor).
std::pair<int64_t, int64_t> MajorMinor(const Y3dMesh *m)
{
  int64_t major = 0, minor = 0;
  for (int64_t i = 0; i < m->NumOfEdges; i++)
    (m->Edges[i].Flags == Y3DEDGE_VISIBLE ? major : minor)++;
  return {major, minor};
}

TEST(Y3dMesh_CreateWireSphere, ClosedRingsAndMajorMeridians)
{
  TestMesh t;
  const float centre[3] = {1, 2, 3};
  // Longitudes: 4 major x 3 lines, all round; latitudes: 2 major x 1 line x
  // 2 steps from pole to pole.
  const int64_t edges =
      Y3dMesh_CreateWireSphere(t.M, centre, 4, 3, 1, 2, 2.0f, 0, 360, 90, -90, 1, 2);
  const int64_t A = 12, R = 4;
  ASSERT_EQ(t.V.NumOfVertices, A * (R + 1)) << "12 vertices per ring";
  for (int64_t i = 0; i < t.V.NumOfVertices; i++) {
    const float *p = (const float *)((char *)t.V.Vertices + i * t.V.VertexSize);
    EXPECT_NEAR(sqrtf((p[0] - 1) * (p[0] - 1) + (p[1] - 2) * (p[1] - 2) + (p[2] - 3) * (p[2] - 3)),
                2, 1e-5f);
  }
  // Rings at rows 0 and 2 (the poles' row 4 is left out), 12 edges each,
  // the closing one included; 12 meridians of 4 edges.
  EXPECT_EQ(edges, 2 * A + A * R);
  EXPECT_EQ(t.M->NumOfEdges, edges);
  EXPECT_EQ(t.M->EdgesAllocated, edges);
  std::set<std::pair<int32_t, int32_t>> all;
  for (int64_t i = 0; i < edges; i++)
    all.insert({t.M->Edges[i].Start, t.M->Edges[i].End});
  EXPECT_TRUE(all.count({11, 0})) << "the closing edge of ring 0";
  // Major meridians every third column, major rings on rows 0 and 2.
  int64_t majorMeridians = 0;
  for (int64_t i = 0; i < edges; i++) {
    const Y3dEdge &e = t.M->Edges[i];
    if (e.End - e.Start == A) {
      EXPECT_EQ(e.Flags == Y3DEDGE_VISIBLE, e.Start % A % 3 == 0) << e.Start;
      majorMeridians += e.Flags == Y3DEDGE_VISIBLE;
    }
  }
  EXPECT_EQ(majorMeridians, 4 * R);
  EXPECT_EQ(MajorMinor(t.M), std::make_pair(2 * A + 4 * R, 8 * R));
}

TEST(Y3dMesh_CreateWireSphere, OpenSpanAndReuse)
{
  TestMesh t;
  // Half the longitudes and a band of latitudes: open rows of A + 1
  // vertices, the last row's ring included.
  int64_t edges = Y3dMesh_CreateWireSphere(t.M, nullptr, 2, 1, 2, 1, 1, 0, 180, 30, -30, 1, 1);
  const int64_t A = 4, T = 5, R = 1;
  EXPECT_EQ(t.V.NumOfVertices, T * (R + 1));
  // Rings on rows 0 and 1 of A edges; meridians on columns 0, 2, 4.
  EXPECT_EQ(edges, 2 * A + 3 * R);
  void *vertices = t.V.Vertices;
  edges = Y3dMesh_CreateWireSphere(t.M, nullptr, 2, 1, 2, 1, 3, 0, 180, 30, -30, 1, 1);
  EXPECT_EQ(t.V.Vertices, vertices) << "the same vertex count keeps the vertices";
  EXPECT_EQ(edges, 2 * A + 3 * R);
  EXPECT_EQ(Y3dMesh_CreateWireSphere(t.M, nullptr, 0, 1, 1, 1, 1, 0, 360, 90, -90, 1, 1), 0);
}

} // namespace wiresphere_test
