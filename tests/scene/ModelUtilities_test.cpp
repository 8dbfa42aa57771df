// The small model services and the "VectorTest" spline arrow.
#include "SceneTest.h"

namespace modelutilities_test {

using scene_test::NewModel;
using scene_test::NewObject;
using scene_test::Release;

// The light goes in first, so the lookup by the geometry class has to pass over it and accept the
// mesh as a subclass instead of taking the first object. The position is read from GlobalMatrix,
// which the test writes directly without any hierarchy update.
TEST(Y3dModel, SelectPositionAndObjectByClass)
{
  Y3dModel *model = NewModel("m");
  Y3dObject *light = NewObject(&Y3dLight_class), *mesh = NewObject(&Y3dMesh_class);
  Y3dModel_AppendObject(model, light);
  Y3dModel_AppendObject(model, mesh);
  EXPECT_EQ(Y3dModel_GetObjectByClass(model, &Y3dMesh_class.Core), mesh);
  EXPECT_EQ(Y3dModel_GetObjectByClass(model, &Y3dGeometry_class.Core), mesh) << "a subclass";
  EXPECT_EQ(Y3dModel_GetObjectByClass(model, &Y3dCamera_class.Core), nullptr);
  Y3dModel_SelectObjects(model);
  EXPECT_EQ(light->Selection, 1);
  EXPECT_EQ(mesh->Selection, 1);
  Y3dMatrix_LoadTranslation(model->Node.GlobalMatrix, 4, 5, 6);
  const float *p = Y3dModel_GetGlobalPosition(model);
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{4, 5, 6}));
  Release(light);
  Release(mesh);
  Release(model);
}

TEST(Y3d_VectorTest, ArrowOnASplineOfItsOwn)
{
  Y3d_Init(); // registers "VectorTest"
  Y3dSpline *spline = nullptr;
  Y3dModel *model = Y3d_VectorTest(nullptr, nullptr, &spline, 0, 1, 2, 3, 4, 5, 6);
  ASSERT_NE(model, nullptr);
  // Takes a reference for the test, which the Release at the end gives back.
  model->Node.Header.RefCnt++;
  ASSERT_NE(spline, nullptr);
  ASSERT_EQ(model->Objects_Count, 1);
  EXPECT_EQ(model->Objects[0], &spline->Geometry.Object);
  ASSERT_EQ(spline->NumOfCVs, 2);
  // The last three numbers are the end point, not an offset from the start: z is 6, not 3 + 6 = 9.
  EXPECT_EQ(spline->CVs[1].Position[2], 6);
  auto *v = (Y3dVectorObjectComponent *)Y3dObjectComponent_ByClass(
      &spline->Geometry.Object, Y3d_VectorObjectComponentClass, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->X1, 4);
  EXPECT_EQ(v->Arrow, 0);

  // Again with the arrow: the 2 CVs become 10, from the same start.
  EXPECT_EQ(Y3d_VectorTest(model, spline, nullptr, 1, 1, 2, 3, 4, 5, 6), model);
  EXPECT_EQ(spline->NumOfCVs, 10);
  EXPECT_EQ(spline->CVs[0].Position[0], 1);
  EXPECT_EQ(v->Arrow, 1);
  EXPECT_GT(spline->NumOfLinearSegments, 0);

  // Not a spline: nothing is made.
  Y3dObject *mesh = NewObject(&Y3dMesh_class);
  // The cast is deliberate: the object's class must be checked before any spline field is touched.
  EXPECT_EQ(Y3d_VectorTest(nullptr, (Y3dSpline *)mesh, nullptr, 0, 0, 0, 0, 1, 1, 1), nullptr);
  Release(mesh);
  Release(model);
  Y3d_Free();
}

} // namespace modelutilities_test
