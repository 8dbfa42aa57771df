// Point sets: construction, points and attributes, the index arrays of the
// display update, and the boxes.
#include "SceneTest.h"

namespace point_set_test {

using scene_test::SameBox;

struct Points {
  Y3dPointSet *P = (Y3dPointSet *)scene_test::NewObject(&Y3dPointSet_class);
  ~Points() { scene_test::Release(P); }
  // The flag word is 16 bits wide and sits at byte 12 of a vertex, right after its three float
  // coordinates. The stride is read from the geometry on each call, so the reference stays correct
  // if attributes widen the vertex.
  uint16_t &Flags(int64_t i)
  {
    return *(uint16_t *)((char *)P->VertexGeometry.Vertices + i * P->VertexGeometry.VertexSize + 12);
  }
};

TEST(Y3dPointSet, InitPointsAndBoxes)
{
  Points s;
  EXPECT_EQ(s.P->PointDiameter, 3);
  EXPECT_EQ(s.P->Material, nullptr);
  EXPECT_STREQ(Y3dPointSet_class.Core.Resources[0].Name, "PointDiameter");
  // This odd box shows that both box calls leave the caller's box untouched when they return 0 for
  // a set without points.
  Y3dBBox box = scene_test::Box(9, 9, 9, 9, 9, 9);
  Y3dMatrix m;
  Y3dMatrix_LoadTranslation(m, 1, 0, 0);
  EXPECT_EQ(Y3dPointSet_GetBoundingBox(s.P, 15, &box), 0);
  EXPECT_EQ(Y3dPointSet_GetTransformedBoundingBox(s.P, m, 15, &box), 0);
  EXPECT_TRUE(SameBox(box, scene_test::Box(9, 9, 9, 9, 9, 9)));
  Y3dPointSet_PointsAdd(s.P, 0);
  EXPECT_EQ(s.P->VertexGeometry.NumOfVertices, 0);

  float *p = (float *)Y3dPointSet_PointsAdd(s.P, 1);
  p[0] = 1, p[1] = 2, p[2] = 3;
  EXPECT_EQ(Y3dPointSet_GetBoundingBox(s.P, 1, &box), 1);
  EXPECT_TRUE(SameBox(box, scene_test::Box(1, 2, 3, 1, 2, 3)));
  p = (float *)Y3dPointSet_PointsAdd(s.P, 1);
  p[0] = -1, p[1] = 5, p[2] = 0;
  EXPECT_EQ(Y3dPointSet_GetTransformedBoundingBox(s.P, m, 1, &box), 1);
  // The points span x from -1 to 1, and the translation by 1 moves that to 0 to 2; y and z keep
  // their ranges of 2 to 5 and 0 to 3.
  EXPECT_TRUE(SameBox(box, scene_test::Box(0, 2, 0, 2, 5, 3)));

  YResource *color;
  EXPECT_EQ(Y3dPointSet_PointAttributeAdd(s.P, Y3dVtxAttribute_Color, "Color", YRESTYPE_FLOAT32,
                                          4, &color),
            0);
  EXPECT_EQ(s.P->VertexGeometry.NumOfVertexAttributes, 3);
  Y3dPointSet_PointsFree(s.P);
  EXPECT_EQ(s.P->VertexGeometry.NumOfVertices, 0);
}

TEST(Y3dPointSet, SelectionIndexArrays)
{
  Points s;
  Y3dPointSet_PointsAdd(s.P, 4);
  Y3dObjectClass *cls = Y3D_OBJECT_CLASS(s.P);
  Y3dObject *object = &s.P->VertexGeometry.Geometry.Object;
  const Y3dVertexGeometryGPUData *data = s.P->VertexGeometry.GPUData;
  // With nothing selected no array is built at all: both pointers stay null, so callers can't take
  // null for an error.
  EXPECT_EQ(cls->UpdateForDisplay(object, Y3DUPDATE_SELECTION, 0, nullptr), 0u);
  EXPECT_EQ(data->Array2, nullptr);
  EXPECT_EQ(data->Array3, nullptr);

  s.Flags(1) |= Y3DVERTEX_SELECTED;
  s.Flags(3) |= Y3DVERTEX_SELECTED;
  cls->UpdateForDisplay(object, Y3DUPDATE_MeshSHAPE, 0, nullptr); // not its business
  EXPECT_EQ(data->Array3, nullptr);
  cls->UpdateForDisplay(object, Y3DUPDATE_SELECTION, 0, nullptr);
  // Array2 lists the unselected points, here 0 and 2, and Array3 the selected ones, here 1 and 3.
  ASSERT_EQ(data->Array2_Count, 2);
  ASSERT_EQ(data->Array3_Count, 2);
  EXPECT_EQ(((uint32_t *)data->Array2)[1], 2u);
  EXPECT_EQ(((uint32_t *)data->Array3)[1], 3u);

  for (int i = 0; i < 4; i++)
    s.Flags(i) |= Y3DVERTEX_SELECTED;
  cls->UpdateForDisplay(object, Y3DUPDATE_SELECTION, 0, nullptr);
  // With all four selected, Array2 is empty but not null. That differs from the case with no
  // selection, so the count and the pointer carry separate meanings.
  EXPECT_EQ(data->Array2_Count, 0);
  EXPECT_NE(data->Array2, nullptr);
  ASSERT_EQ(data->Array3_Count, 4);
  EXPECT_EQ(((uint32_t *)data->Array3)[3], 3u);
}

} // namespace point_set_test
