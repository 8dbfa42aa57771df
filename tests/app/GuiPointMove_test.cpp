// Point moving in a real Perspective window beside the transform panel and
// the status line: the messages of the starts and moves exactly, the
// panel's translation fields showing the new position of the moved axes,
// and the pointer mode a CV start pushes. The window's camera sits at
// z = 10 looking down -z with a field of view of 90 degrees, so that the
// pointer a quarter of the window's height right of the middle is over
// (5, 0, 0) on the plane z = 0, and as far above it over (0, 5, 0).
#include "app/TransformPanelTest.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"

namespace gui_point_move_test {

using apptest::Near;

class GuiPointMove : public apptest::TransformPanelShellTest {
protected:
  Y3dModel *holder = nullptr;
  Y3dMesh *mesh = nullptr;
  Y3dInteraction *interaction = nullptr;

  GuiPointMove() : TransformPanelShellTest("GuiPointMove") {}
  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    StartTransforms();
    Y3dp_ResetPointerModeStack();
    interaction = (Y3dInteraction *)YObject_New(&Y3dInteraction_class);
    interaction->Header.RefCnt = 1;
    // Holder at (1, 0, 0) shows a mesh of three vertices on x.
    holder = (Y3dModel *)YObject_New(&Y3dModel_class);
    holder->Node.Visible = 1;
    holder->Transform.Translation[0] = 1;
    mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    char *v = (char *)Y3dMesh_VerticesAdd(mesh, 3);
    for (int i = 0; i < 3; i++) {
      const float point[3] = {(float)i, 0, 0};
      memcpy(v + i * mesh->VertexGeometry.VertexSize, point, sizeof point);
    }
    mesh->VertexGeometry.Geometry.Object.Visible = 1;
    Y3dModel_AppendObject(holder, &mesh->VertexGeometry.Geometry.Object);
    Y3dScene_NodeHrcAdd(scene, &holder->Node, 0);
    Y3dNodeHrc_UpdateMatrices(&holder->Node, 0);

    window = AddWindow("Main", &Y3dPerspectiveView_class);
    OpenPanel(900, false, true);
    p->Mode = Y3DTRANSFORM_GLOBAL;
    Y3dCamera *camera = CameraOnZ(window, 10);
    ASSERT_NE(camera, nullptr);
    camera->FOV = 90;
    ASSERT_EQ(window->Window.Height % 4, 0);
    Y3dp_PointMove = {};
  }
  void TearDown() override
  {
    Y3dp_StopMovePoint();
    Y3dp_SnapToPointsFree();
    Y3dp_ResetPointerModeStack();
    YUndoStack_Free(&Y3dp_UndoStack);
    if (Y3dInteraction *current = _CurrentInteractionObject) {
      _CurrentInteractionObject = nullptr;
      _Y_Delete(&current->Header);
    }
    if (interaction)
      _Y_Delete(&interaction->Header);
    EndTransforms();
    GuiAppWindowTest::TearDown();
  }
  int MidX() const { return (int)window->Window.Width / 2; }
  int MidY() const { return (int)window->Window.Height / 2; }
  int Quarter() const { return (int)window->Window.Height / 4; }
  // The pointer over (5, 0, 0) and over (0, 5, 0).
  YOperator *MoveRight(uint32_t state)
  {
    return Y3dp_MovePoint(&window->Window, MidX() + Quarter(), MidY(), state);
  }
  YOperator *MoveUp(uint32_t state)
  {
    return Y3dp_MovePoint(&window->Window, MidX(), MidY() - Quarter(), state);
  }
  void Matrices(const float *localToWorld)
  {
    Y3dMatrix_Copy(localToWorld, Y3dp_PointMove.LocalToWorld);
    Y3dMatrix_Invert3x4(localToWorld, Y3dp_PointMove.WorldToLocal);
  }
  float *Vertex(int i)
  {
    return (float *)((char *)mesh->VertexGeometry.Vertices + i * mesh->VertexGeometry.VertexSize);
  }
  std::string Shown() const { return apptest::LabelText(Y3dp_ProgressIndicator.StatusLabel); }
  std::vector<float> Translation() const
  {
    return {XyScale_GetValue_f32(p->Values[6]), XyScale_GetValue_f32(p->Values[7]),
            XyScale_GetValue_f32(p->Values[8])};
  }
  void SetFields(float value)
  {
    for (int k = 6; k < 9; k++)
      XyScale_SetValue_f32(p->Values[k], value, 0);
  }
};

TEST_F(GuiPointMove, AVertexMoveShowsItsIndexAndPositionsAndFillsTheFieldsOfItsAxes)
{
  // Vertex 1 at world (2, 0, 0), as the 3D view starts it (the message's
  // format has two spaces after the colon, the number's sign a third).
  Matrices(holder->Node.GlobalMatrix);
  Y3dp_PointMove.ActiveVertex = Vertex(1);
  Y3dp_PointMove.ActiveGeometry = &mesh->VertexGeometry.Geometry.Object;
  Y3dp_PointMoveInit(&window->Window, interaction, MidX(), MidY(), 1, 2, 0, 0);
  SetFields(9);
  ASSERT_NE(MoveRight(0x100), nullptr);
  EXPECT_EQ(Shown(), "Vertex #1:   5.0000, 0.0000, 0.0000 (local:  4.0000, 0.0000, 0.0000)");
  EXPECT_TRUE(Near(Translation(), {5, 9, 9}));
  EXPECT_TRUE(Near({Vertex(1)[0], Vertex(1)[1], Vertex(1)[2]}, {4, 0, 0}));

  // In the Top view in local mode the middle button moves no axis: the
  // operation runs with no movement and the fields stay.
  window->Window.CurrentView = window->TopView;
  p->Mode = Y3DTRANSFORM_LOCAL;
  SetFields(9);
  ASSERT_NE(MoveUp(0x200), nullptr);
  EXPECT_TRUE(Near(Translation(), {9, 9, 9}));
  EXPECT_TRUE(Near({Vertex(1)[0], Vertex(1)[1], Vertex(1)[2]}, {1, 0, 0}));
  EXPECT_EQ(Y3dp_UndoStack.Position, 1);
}

TEST_F(GuiPointMove, CVStartsAndMovesShowTheirPointByTheSplinesOwner)
{
  struct Case {
    const char *What;
    enum { Model, Curve, Alone } Owner;
    int32_t PickType;
    bool PreviousOnCV;
    const char *Started, *Moved;
  };
  const Case cases[] = {
      {"the CV of a shown spline", Case::Model, Y3DITEM_SPLINE_CV, false,
       "Point #1:  1.0000, 0.0000, 0.0000 (local:  0.0000, 0.0000, 0.0000)",
       "Point #1:  0.0000, 5.0000, 0.0000 (local: -1.0000, 5.0000, 0.0000)"},
      {"its next handle", Case::Model, Y3DITEM_TANGENT_NEXT, false,
       "Point #1 (next):  2.0000, 0.0000, 0.0000 (local:  1.0000, 0.0000, 0.0000)",
       "Point #1 (next):  0.0000, 5.0000, 0.0000 (local: -1.0000, 5.0000, 0.0000)"},
      // Only the pointer mode's message is shown.
      {"a previous handle on its CV: pulled out unannounced", Case::Model, Y3DITEM_SPLINE_CV,
       true, "Moving Spline CV",
       "Point #1 (previous):  0.0000, 5.0000, 0.0000 (local: -1.0000, 5.0000, 0.0000)"},
      {"an animation curve's key", Case::Curve, Y3DITEM_TANGENT_PREVIOUS, false,
       "Point #1 (previous): -1.0000, 0.0000, 0.0000 (local: -1.0000, 0.0000, 0.0000)",
       "Point #1 (previous):  0.0000, 5.0000"},
      {"a spline nothing shows", Case::Alone, Y3DITEM_TANGENT_NEXT, false,
       "Point #1 (next):  2.0000, 0.0000, 0.0000 (local:  1.0000, 0.0000, 0.0000)",
       "Point #1 (next): -1.0000, 5.0000, 0.0000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    // Three CVs at x = -1, 0, 1 with mirrored handles a unit off on x.
    Y3dSpline *spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    spline->Geometry.Object.Header.RefCnt = 1;
    spline->Type = Y3DSPLINE_BEZIER;
    Y3dSplineCV *cvs = Y3dSpline_AddCVs(spline, 3);
    for (int i = 0; i < 3; i++) {
      cvs[i].Position[0] = (float)i - 1;
      cvs[i].PrevHandle[0] = (float)i - 2;
      cvs[i].NextHandle[0] = (float)i;
      cvs[i].HandleType = 2;
    }
    if (c.PreviousOnCV)
      memcpy(cvs[1].PrevHandle, cvs[1].Position, 12);
    if (c.Owner == Case::Model) {
      // The scene keeps the model and through it the spline.
      Y3dModel *shower = (Y3dModel *)YObject_New(&Y3dModel_class);
      shower->Node.Visible = 1;
      shower->Transform.Translation[0] = 1;
      Y3dModel_AppendObject(shower, &spline->Geometry.Object);
      Y3dScene_NodeHrcAdd(scene, &shower->Node, 0);
      Y3dNodeHrc_UpdateMatrices(&shower->Node, 0);
    } else if (c.Owner == Case::Curve) {
      spline->AnimationChannel = &interaction->Header;
    }
    const Y3dMatrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The spline nothing shows is the contour of a face at (1, 0, 0).
    Y3dMatrix atOne;
    Y3dMatrix_LoadTranslation(atOne, 1, 0, 0);
    Matrices(c.Owner == Case::Curve ? identity : atOne);

    Y3dp_PrintMessage(8, 0, "before");
    float start[3];
    Y3dp_InitSplineCVMove(spline, &cvs[1], 1, c.PickType, Y3dp_PointMove.LocalToWorld,
                          Y3dp_PointMove.WorldToLocal, start);
    EXPECT_EQ(Shown(), c.Started);
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeMOVE_POINT);
    if (c.Owner == Case::Curve)
      Y3dp_PointMoveInit2D(&window->Window, interaction, MidX(), MidY(), 1, start[0], start[1],
                           start[2]);
    else
      Y3dp_PointMoveInit(&window->Window, interaction, MidX(), MidY(), 1, start[0], start[1],
                         start[2]);
    Y3dp_PointMove.ActiveGeometry = &spline->Geometry.Object;
    ASSERT_NE(MoveUp(0x700), nullptr);
    EXPECT_EQ(Shown(), c.Moved);

    EXPECT_EQ(Y3dp_StopMovePoint(), 2);
    Y3dp_PopPointerMode(Y3dpPointerModeMOVE_POINT);
    YUndoStack_Free(&Y3dp_UndoStack);
    YUndoStack_Init(&Y3dp_UndoStack, 32);
    spline->AnimationChannel = nullptr;
    _Y_Delete(&spline->Geometry.Object.Header);
  }
}

} // namespace gui_point_move_test
