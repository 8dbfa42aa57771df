// Undo and redo of CV insertion and deletion, and the spline's notification
// of its dependants.
#include "SplineTest.h"

namespace spline_ops_test {

using namespace spline_helpers;

// Each test starts with five CVs whose x equals their index, so X(i) shows directly which CV ended
// up at a position after an insertion or removal.
class SplineOpsTest : public ::testing::Test {
protected:
  Y3dSpline *Spline = nullptr;
  YObject Channel = {};           // stands for the owning animation channel

  void SetUp() override
  {
    Y3dSplineOps_Init();
    Spline = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 2, 0}, {4, 0, 0}});
    Spline->Geometry.Object.Header.RefCnt = 1; // the test's
    Spline->AnimationChannel = &Channel;
  }
  void TearDown() override
  {
    // Channel is a member of the fixture and not a heap object, so the spline is detached from it
    // before being deleted.
    Spline->AnimationChannel = nullptr;
    Delete(Spline);
    Y3dSplineOps_Free();
    YOperator_ClassesFree();
  }
  // Builds an operator for a single CV by filling its fields directly. Indices comes from malloc
  // and cvs is handed over with it; the tests release neither themselves and only delete the
  // operator.
  Y3dSplineCVsOperator *New(YOperatorClass *cls, int64_t index, Y3dSplineCV *cvs)
  {
    auto *op = (Y3dSplineCVsOperator *)YOperator_New(cls);
    op->Operator.ChangeFlags = 0x20000000;
    // Holder and Spline both point at the same object, so the count rises by one for each.
    Spline->Geometry.Object.Header.RefCnt += 2;
    op->Holder = &Spline->Geometry.Object.Header;
    op->Spline = Spline;
    op->Indices = (int64_t *)malloc(sizeof(int64_t));
    op->Indices[0] = index;
    op->CVs = cvs;
    op->Count = 1;
    return op;
  }
  // Calls through the operator's own class, so the same helper serves insertion and deletion.
  // Direction 1 performs the change and 2 takes it back.
  uint32_t Apply(Y3dSplineCVsOperator *op, int direction)
  {
    return ((YOperatorClass *)op->Operator.Object.Class)->Apply(nullptr, &op->Operator, direction);
  }
  float X(int64_t i) const { return Spline->CVs[i].Position[0]; }
};

TEST_F(SplineOpsTest, AddUndoRedoWithFreshTessellation)
{
  Y3dSplineCV *cv = Y3dSplineCVs_New(Y3DSPLINE_BEZIER, 1);
  cv->Position[0] = 2.5f;
  auto *op = New(Y3dOperator_AddSplineCVs_class, 3, cv);
  for (int direction : {1, 2, 1}) {
    // Tessellating before every pass gives the spline's CVs buffers at the moment of the change;
    // without them the null checks below would prove nothing.
    Y3dSpline_CreateLinearSegments(Spline);
    const uint32_t flags = Apply(op, direction);
    // All three bits, 0x4000000, 0x1000 and 0x800, must be set; other bits are ignored.
    EXPECT_EQ(flags & 0x4001800u, 0x4001800u);
    EXPECT_EQ(Spline->NumOfCVs, direction == 1 ? 6 : 5);
    EXPECT_EQ(Spline->NumOfCVsAllocated, Spline->NumOfCVs);
    // Inserting at index 3 puts 2.5 between x = 2 and x = 3; undo brings 3 back to that index.
    EXPECT_EQ(X(3), direction == 1 ? 2.5f : 3);
    // The stored copy never keeps the spline's tessellation buffers.
    EXPECT_EQ(op->CVs[0].LinearSegments, nullptr);
    EXPECT_EQ(op->CVs[0].LengthTable, nullptr);
  }
  _Y_Delete(&op->Operator.Object);
}

TEST_F(SplineOpsTest, DeleteUndoRestoresTheKeyWithoutItsBuffers)
{
  // Values unlike the CV's initial ones show that undo restores the whole CV and not just its
  // position.
  Spline->CVs[1].PrevHandle[1] = 7;
  Spline->CVs[1].Steps = 9;
  // No CVs are supplied: the first Apply has to store the removed one for the undo.
  auto *op = New(Y3dOperator_DeleteSplineCVs_class, 1, nullptr);
  Y3dSpline_CreateLinearSegments(Spline);
  EXPECT_EQ(Apply(op, 1) & 0x1800u, 0x1800u);
  EXPECT_EQ(Spline->NumOfCVs, 4);
  EXPECT_EQ(X(1), 2);
  ASSERT_NE(op->CVs, nullptr);
  EXPECT_EQ(op->CVs[0].LinearSegments, nullptr);
  EXPECT_EQ(Apply(op, 2) & 0x4000000u, 0x4000000u);
  EXPECT_EQ(Spline->NumOfCVs, 5);
  EXPECT_EQ(Spline->CVs[1].PrevHandle[1], 7);
  EXPECT_EQ(Spline->CVs[1].Steps, 9);
  EXPECT_EQ(Apply(op, 3), 0u);
  _Y_Delete(&op->Operator.Object);

  auto *none = New(Y3dOperator_DeleteSplineCVs_class, 0, nullptr);
  // Indices still holds an entry, so Count alone must stop the operator from touching CV 0.
  none->Count = 0;
  EXPECT_EQ(Apply(none, 1), 0u);
  EXPECT_EQ(Apply(none, 2), 0u);
  EXPECT_EQ(Spline->NumOfCVs, 5);
  _Y_Delete(&none->Operator.Object);
}

TEST_F(SplineOpsTest, AFailedRemovalLeavesTheSplinesBuffersAlone)
{
  // The stored CV shares its buffers with the spline's CV 0, and the index
  // is beyond the spline (a plug-in shrank it): nothing is removed and the
  // operator's Free must not free the spline's buffers.
  Y3dSpline_CreateLinearSegments(Spline);
  ASSERT_NE(Spline->CVs[0].LinearSegments, nullptr);
  Y3dSplineCV *shared = (Y3dSplineCV *)malloc(sizeof(Y3dSplineCV));
  *shared = Spline->CVs[0];
  auto *op = New(Y3dOperator_DeleteSplineCVs_class, 10, shared);
  testing::internal::CaptureStdout();
  Apply(op, 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Spline->NumOfCVs, 5);
  EXPECT_EQ(op->CVs[0].LinearSegments, nullptr);
  EXPECT_EQ(op->CVs[0].LengthTable, nullptr);
  _Y_Delete(&op->Operator.Object);
  // Runs after the operator is gone, so the spline has to work with its own buffers once more.
  Y3dSpline_CreateLinearSegments(Spline);
}

TEST_F(SplineOpsTest, CallOutputsFlagsFunctionCurvesAndFaces)
{
  EXPECT_EQ(Y3dSpline_CallOutputs(Spline, 0x800, 0) & 0x4000000u, 0x4000000u);
  Spline->AnimationChannel = nullptr;
  // With neither a channel nor a face attached, both bits stay clear.
  EXPECT_EQ(Y3dSpline_CallOutputs(Spline, 0x800, 0) & 0x4002000u, 0u);
  EXPECT_EQ(Y3dSpline_CallOutputs(nullptr, 0x800, 0), 0u);

  Y3dFace *face = (Y3dFace *)YObject_New(&Y3dFace_class.Core);
  face->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
  Y3dFace_SetExterior(face, Spline);
  // Builds the polygons first, so that their later disappearance can be observed.
  Y3dObject_UpdateForDisplay((Y3dObject *)face, 0xFFFFFFFF, 0, nullptr);
  ASSERT_NE(face->PolyGroup, nullptr);
  ASSERT_GT(face->PolyGroup->Polygons_Count, 0);
  EXPECT_EQ(Y3dSpline_CallOutputs(Spline, 0x800, 0) & 0x4002000u, 0x2000u);
  EXPECT_GT(face->PolyGroup->Polygons_Count, 0);
  Spline->AnimationChannel = &Channel;
  // Only the last argument of 1 discards the face's polygons; the call with 0 above kept them.
  EXPECT_EQ(Y3dSpline_CallOutputs(Spline, 0x800, 1) & 0x4002000u, 0x4002000u);
  EXPECT_EQ(face->PolyGroup->Polygons_Count, 0); // tessellated again on demand
  _Y_Delete(&face->VertexGeometry.Geometry.Object.Header);
}

} // namespace spline_ops_test
