// Geometries and boxes: transforming a box (against the corners transformed
// by GLM), the corner order, the corner marks, the cached box and copying.
#include "SceneTest.h"

#include "MathTest.h"

namespace geometry_test {

using namespace scene_test;
using math_test::Near;

// The box around the eight corners transformed one by one.
Y3dBBox CornersBox(const Y3dBBox &box, const Y3dMatrix m)
{
  float corners[8][3];
  Y3dBBox_ToPoints(&box, corners);
  // GLM reads the 16 floats column by column, the layout Y3dMatrix has too.
  glm::mat4 g = glm::make_mat4(m);
  // Starts inside out, so that the first corner sets both bounds whatever its sign.
  Y3dBBox out = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
  for (auto &c : corners) {
    glm::vec4 p = g * glm::vec4(c[0], c[1], c[2], 1);
    for (int i = 0; i < 3; i++) {
      out.Min[i] = std::min(out.Min[i], p[i]);
      out.Max[i] = std::max(out.Max[i], p[i]);
    }
  }
  return out;
}

TEST(Y3dBBox, TransformEnclosesTheTransformedCorners)
{
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  Y3dMatrix_RotateDeg(m, 'z', 45);
  Y3dBBox unit = Box(-1, -1, -1, 1, 1, 1), out;
  Y3dBBox_Transform(&unit, m, &out);
  // Turned by 45 degrees, the corner (1, 1) lands on an axis at distance √2, while z is untouched.
  const float r = sqrtf(2);
  EXPECT_TRUE(SameBox(out, Box(-r, -r, -1, r, r, 1)));

  // The fixed seed repeats the same boxes and matrices on each run.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-3, 3);
  for (int round = 0; round < 50; round++) {
    Y3dMatrix t;
    Y3dMatrix_LoadTranslation(t, value(random), value(random), value(random));
    Y3dMatrix_RotateDeg(t, 'x', value(random) * 60);
    Y3dMatrix_RotateDeg(t, 'y', value(random) * 60);
    Y3dMatrix_Scale(t, value(random), value(random), value(random)); // negative ones too
    Y3dBBox box = Box(value(random), value(random), value(random), 0, 0, 0);
    // Adding a non-negative extent to Min keeps Min <= Max on every axis.
    for (int i = 0; i < 3; i++)
      box.Max[i] = box.Min[i] + fabsf(value(random));
    // Must be computed first, because the transform below overwrites its own input.
    Y3dBBox expected = CornersBox(box, t);
    Y3dBBox_Transform(&box, t, &box); // in place
    EXPECT_TRUE(SameBox(box, expected, 1e-4f)) << round;
    // A negative scale swaps the ends of an axis, so the bounds have to be put back in order.
    for (int i = 0; i < 3; i++)
      EXPECT_LE(box.Min[i], box.Max[i]);
  }
}

TEST(Y3dBBox, CornersAndMarks)
{
  Y3dBBox box = Box(0, 0, 0, 1, 2, 3);
  float corners[8][3];
  Y3dBBox_ToPoints(&box, corners);
  // The corners go around the face at the minimum z first, then around the one at the maximum z in
  // the same order.
  const float expected[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0},
                                {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}};
  EXPECT_TRUE(Near(&corners[0][0], &expected[0][0], 24, 0));

  Y3dBBoxGPUData g;
  Y3dBBoxGPUData_Init(&g);
  // Has no extent in z, so the third tick of each corner has zero length.
  Y3dBBox flat = Box(0, 0, 5, 10, 5, 5);
  ASSERT_NE(Y3dBBoxGPUData_Update(&flat, &g), nullptr);
  // Eight corners with three ticks each.
  EXPECT_EQ(g.NumOfLines, 24);
  // Corner 0 is (max.x, min.y, max.z); its ticks point into the box by a fifth.
  const float first[4][3] = {{10, 0, 5}, {8, 0, 5}, {10, 1, 5}, {10, 0, 5}};
  EXPECT_TRUE(Near(g.LineVertices, &first[0][0], 12, 0));
  // Corner 7 is the minimum corner.
  const float last[4][3] = {{0, 0, 5}, {2, 0, 5}, {0, 1, 5}, {0, 0, 5}};
  // Corner 7 begins at vertex 7 * 4 = 28, with three floats to a vertex.
  EXPECT_TRUE(Near(g.LineVertices + 28 * 3, &last[0][0], 12, 0));
  // Each tick is a pair of indices from the corner to a tick end. For k = 2 and t = 1, entries 14
  // and 15 hold 8 and 10.
  for (uint32_t k = 0; k < 8; k++)
    for (uint32_t t = 0; t < 3; t++) {
      EXPECT_EQ(g.LineIndices[6 * k + 2 * t], 4 * k);
      EXPECT_EQ(g.LineIndices[6 * k + 2 * t + 1], 4 * k + 1 + t);
    }
  float *vertices = g.LineVertices;
  Y3dBBoxGPUData_Update(&box, &g);
  EXPECT_EQ(g.LineVertices, vertices); // arrays are reused
  Y3dBBoxGPUData_FreeContents(&g);
  EXPECT_EQ(g.LineVertices, nullptr);
  EXPECT_EQ(g.NumOfLines, 0);
}

TEST(Y3dGeometry, InitAndTheCachedBox)
{
  SceneStandIns_Reset();
  Y3dGeometry *mesh = (Y3dGeometry *)NewObject(&Y3dMesh_class);
  EXPECT_EQ(mesh->AutoLOD, 1);
  EXPECT_EQ(mesh->CastsShadows, 1);
  EXPECT_EQ(mesh->ReceivesShadows, 1);
  EXPECT_GT(mesh->TimeStamp, 0);
  ASSERT_NE(mesh->BBoxGPUData, nullptr);
  EXPECT_EQ(mesh->BBoxGPUData->LineVertices, nullptr);

  Y3dBBox out;
  // The mesh has no box yet; the call reports 0 and must not mark the cache as valid.
  EXPECT_EQ(Y3dGeometry_GetBoundingBox(mesh, 15, &out), 0);
  EXPECT_FALSE(mesh->GeometryFlags & Y3DGEOMETRY_BBOX_VALID);
  GiveBox(mesh, Box(1, 1, 1, 2, 2, 2));
  EXPECT_EQ(Y3dGeometry_GetBoundingBox(mesh, 15, &out), 1);
  // The new box does not reach the cache by itself: the old one is returned until
  // Y3dGeometry_InvalidateBBox is called.
  GiveBox(mesh, Box(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(Y3dGeometry_GetBoundingBox(mesh, 15, &out), 1);
  EXPECT_TRUE(SameBox(out, Box(1, 1, 1, 2, 2, 2)));
  Y3dGeometry_InvalidateBBox(mesh);
  Y3dGeometry_GetBoundingBox(mesh, 15, &out);
  // A box of zero size at the origin is still a box, not a sign of missing data.
  EXPECT_TRUE(SameBox(out, Box(0, 0, 0, 0, 0, 0)));

  // A plain geometry has no box of its own.
  Y3dGeometry *plain = (Y3dGeometry *)NewObject(&Y3dGeometry_class);
  EXPECT_EQ(Y3dGeometry_GetBoundingBox(plain, 15, &out), 0);
  Y3dMatrix m;
  Y3dMatrix_LoadIdentity(m);
  EXPECT_EQ(Y3dGeometry_GetTransformedBoundingBox(plain, m, 15, &out), 0);
  Release(plain);
  Release(mesh);
}

} // namespace geometry_test
