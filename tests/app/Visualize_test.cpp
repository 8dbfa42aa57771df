// The debug visualisers: their vertices, edges and flags, and the models
// they add to the current scene.
#include <gtest/gtest.h>

#include <string.h>

#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/VertexGeometry.h"
#include "yapp/Shell.h"
#include "yapp/Visualize.h"
#include "yrender/Accelerator.h"

namespace visualize_test {

// Runs each visualiser against a fresh scene and reads the resulting geometry back out of it. The
// visualisers take no scene argument, so the fixture installs one in the global Y3d_Scene before
// each test and clears it afterwards. Tests find the added model through Root, then read raw
// vertex memory through Position and Flags. Counts are asserted before elements are indexed, so a
// wrong count ends the test instead of reading past an array.
class Visualize : public ::testing::Test {
protected:
  void SetUp() override { Y3d_Scene = Y3dScene_New("s"); }
  void TearDown() override
  {
    // After NothingWithoutAScene the pointer is already null here, so this call also runs with
    // null.
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
  }
  // The only object of the root hierarchy named name.
  template <typename T> T *Root(const char *name)
  {
    for (int64_t i = 0; i < Y3d_Scene->RootNodes_Count; i++) {
      auto *m = (Y3dModel *)Y3d_Scene->RootNodes[i];
      // The model and its single object must both carry the name; a model with several objects is
      // passed over. The cast to T is unchecked, so the caller has to ask for the right class.
      if (!strcmp(m->Node.Header.Name, name) && m->Objects_Count == 1 &&
          !strcmp(m->Objects[0]->Header.Name, name))
        return (T *)m->Objects[0];
    }
    return nullptr;
  }
  static const float *Position(const Y3dVertexGeometry &g, int64_t i)
  {
    // The stride is known only at run time, hence the byte arithmetic. The coordinates sit at the
    // start of each vertex, and the result points into the array itself.
    return (const float *)((const char *)g.Vertices + i * g.VertexSize);
  }
  static uint16_t Flags(const Y3dVertexGeometry &g, int64_t i)
  {
    uint16_t f;
    // Copying the two bytes avoids reading a uint16_t through a pointer of another type.
    memcpy(&f, (const char *)g.Vertices + i * g.VertexSize + Y3DVERTEX_FLAGS_OFFSET, 2);
    return f;
  }
};

TEST_F(Visualize, VectorsFromTheOrigin)
{
  const float vectors[9] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
  Y3d_VisualizeVectorsWithMeshEdges(vectors, 3, "vectors");
  auto *mesh = Root<Y3dMesh>("vectors");
  ASSERT_NE(mesh, nullptr);
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  // Three vectors share one origin at index 0, so there are 3 + 1 vertices, and edge i runs from 0
  // to i + 1.
  ASSERT_EQ(g.NumOfVertices, 4);
  ASSERT_EQ(mesh->NumOfEdges, 3);
  EXPECT_EQ(Position(g, 0)[0], 0);
  // The mask looks at bits 0x2 and 0x8 only: the origin has just the first, the tips have both.
  EXPECT_EQ(Flags(g, 0) & 0xA, 0x2);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(Position(g, i + 1)[i], (float)(i + 1));
    EXPECT_EQ(Flags(g, i + 1) & 0xA, 0xA);
    EXPECT_EQ(mesh->Edges[i].Start, 0);
    EXPECT_EQ(mesh->Edges[i].End, i + 1);
    EXPECT_EQ(mesh->Edges[i].Flags & 0x2, 0x2);
  }
}

TEST_F(Visualize, RaysToTheirLength)
{
  Y3dRay ray = {};
  const float origin[3] = {1, 1, 1}, direction[3] = {0, 0, 1};
  memcpy(ray.Origin, origin, sizeof origin);
  memcpy(ray.Direction, direction, sizeof direction);
  Y3d_VisualizeRaysWithMeshEdges(&ray, 1, "rays", 2);
  auto *mesh = Root<Y3dMesh>("rays");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->VertexGeometry.NumOfVertices, 2);
  ASSERT_EQ(mesh->NumOfEdges, 1);
  const float *end = Position(mesh->VertexGeometry, 1);
  EXPECT_EQ(end[0], 1);
  EXPECT_EQ(end[1], 1);
  // The end is origin + length * direction, here 1 + 2 * 1 = 3 in z, while x and y stay at 1.
  EXPECT_EQ(end[2], 3);
  EXPECT_EQ(Flags(mesh->VertexGeometry, 0) & 0x2, 0x2);
  EXPECT_EQ(mesh->Edges[0].Start, 0);
  EXPECT_EQ(mesh->Edges[0].End, 1);
}

TEST_F(Visualize, BoxCornersAndEdgesInOrderASecondBoxFromIndexEight)
{
  const float min[4] = {-1, -2, -3, 0}, max[4] = {1, 2, 3, 0};
  Y3dBBox_VisualizeWithMeshEdges(min, max, nullptr, "box");
  auto *mesh = Root<Y3dMesh>("box");
  ASSERT_NE(mesh, nullptr);
  // Counted after the first box, so the comparison below sees only what the second call adds.
  const int64_t roots = Y3d_Scene->RootNodes_Count;
  Y3dBBox_VisualizeWithMeshEdges(min, max, mesh, "ignored");
  EXPECT_EQ(Y3d_Scene->RootNodes_Count, roots) << "a given mesh: no new model";
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  ASSERT_EQ(g.NumOfVertices, 16);
  ASSERT_EQ(mesh->NumOfEdges, 24);
  // The bits of a corner's index choose min or max for x, y and z in turn: corner 5 is binary 101,
  // giving max x, min y, max z = (1, -2, 3).
  const float corners[8][3] = {{-1, -2, -3}, {1, -2, -3}, {-1, 2, -3}, {1, 2, -3},
                               {-1, -2, 3},  {1, -2, 3},  {-1, 2, 3},  {1, 2, 3}};
  // Four edges go round the min z face, four round the max z face, and four join them. Direction
  // counts, as Start and End are compared separately.
  const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                            {7, 6}, {6, 4}, {4, 0}, {5, 1}, {7, 3}, {6, 2}};
  // The second box repeats the pattern shifted by 8 vertices and 12 edges: its first edge is
  // Edges[12], from 8 to 9.
  for (int box = 0; box < 2; box++) {
    for (int k = 0; k < 8; k++)
      for (int c = 0; c < 3; c++)
        EXPECT_EQ(Position(g, 8 * box + k)[c], corners[k][c]) << box << " " << k;
    for (int e = 0; e < 12; e++) {
      EXPECT_EQ(mesh->Edges[12 * box + e].Start, 8 * box + edges[e][0]);
      EXPECT_EQ(mesh->Edges[12 * box + e].End, 8 * box + edges[e][1]);
    }
  }
}

TEST_F(Visualize, PointsStartWithClearedFlags)
{
  const float points[6] = {1, 2, 3, 4, 5, 6};
  Y3dPointSet *set = Y3d_VisualizePointsWithPointSet(points, 2, "points");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(Root<Y3dPointSet>("points"), set);
  const Y3dVertexGeometry &g = set->VertexGeometry;
  ASSERT_EQ(g.NumOfVertices, 2);
  EXPECT_EQ(g.VerticesAllocated, 2);
  for (int i = 0; i < 2; i++) {
    for (int c = 0; c < 3; c++)
      EXPECT_EQ(Position(g, i)[c], points[3 * i + c]);
    EXPECT_EQ(Flags(g, i), 0) << "no selection or other flag";
  }
}

TEST_F(Visualize, ColourPointsTakeOverTheArray)
{
  // A throwaway point set supplies the vertex size, which the array made below must share with the
  // set that adopts it.
  auto *probe = (Y3dPointSet *)YObject_New(&Y3dPointSet_class.Core);
  const int32_t size = probe->VertexGeometry.VertexSize;
  _Y_Delete((YObject *)probe);
  void *vertices = Y3dVertices_New(size, 3, 1);
  Y3d_VisualizeColorPointsWithPointSet(vertices, 3, "colours");
  auto *set = Root<Y3dPointSet>("colours");
  ASSERT_NE(set, nullptr);
  // The same pointer, not a copy, is expected, so the test does not free the array itself.
  EXPECT_EQ(set->VertexGeometry.Vertices, vertices);
  EXPECT_EQ(set->VertexGeometry.NumOfVertices, 3);
}

TEST_F(Visualize, NothingWithoutAScene)
{
  Y3dScene_Free(Y3d_Scene);
  Y3d_Scene = nullptr;
  EXPECT_EQ(Y3d_VisualizePointsWithPointSet(nullptr, 0, "p"), nullptr);
  const float min[4] = {}, max[4] = {};
  // Nothing is returned to check; the test passes if the call comes back without a scene to add
  // to.
  Y3dBBox_VisualizeWithMeshEdges(min, max, nullptr, "box");
}

} // namespace visualize_test
