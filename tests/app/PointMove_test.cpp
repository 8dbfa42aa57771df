// Point moving driven through its start and move calls in an application
// window whose perspective camera sits at z = 10 looking down -z with a
// field of view of 90 degrees, 100 pixels square: the pointer at the middle
// is over (0, 0, 0) on the plane z = 0, at (75, 50) over (5, 0, 0) and at
// (50, 25) over (0, 5, 0). Vertex and CV drags as one undo step coming back
// byte for byte, the axes of the buttons, grid and point snapping, the
// handle rules and the answers of bad calls.
#include "app/PointsSceneTest.h"
#include "scene/MeshTest.h"
#include "scene/SceneTest.h"
#include "scene/SplineTest.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/ShapeSnapshot.h"
#include "yapp/Panel.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Transform.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"

#include <stddef.h>

#include <algorithm>
#include <array>
#include <vector>

namespace point_move_test {

using namespace scene_test;
// Named here, so that a batch file's other test helpers of that name stay out.
using scene_test::Printed;
using mesh_test::TestMesh;
using spline_helpers::ExpectPoint;
using apptest::Bytes;

constexpr int kSide = 100, kMid = kSide / 2;
constexpr uint32_t kB1 = 0x100, kB2 = 0x200, kB3 = 0x400;
constexpr int32_t kOn = Y3DNODE_SELECTED, kOff = Y3DNODE_UNSELECTED;

class PointMoveTest : public apptest::PointsSceneTest {
protected:
  Y3dModel *CameraModel = nullptr;
  Y3dCamera *Camera = nullptr;
  Y3dView View = {};
  Y3dpWindow Window = {};
  Y3dPanel Panel = {};
  Y3dTransformPanel Transform = {};

  void SetUp() override
  {
    PointsSceneTest::SetUp();
    if (HasFatalFailure())
      return;
    Camera = Y3dCamera_NewWithModel(nullptr, &CameraModel);
    ASSERT_TRUE(Camera && CameraModel);
    Camera->FOV = 90;
    Camera->Mag[0] = Camera->Mag[1] = 0.1f;
    Y3dMatrix_LoadIdentity(CameraModel->Node.GlobalMatrix);
    CameraModel->Node.GlobalMatrix[14] = 10;
    View.Header.Class = (YClass *)&Y3dPerspectiveView_class;
    View.Camera = Camera;
    View.CameraModel = CameraModel;
    Window.Window.Header.Class = &Y3dpWindow_class;
    Window.Window.CurrentView = &View;
    Window.Window.Width = Window.Window.Height = kSide;
    Window.PointSnapRadius2 = 0.25f;
    Window.Panel = &Panel;
    Panel.TransformPanel = &Transform;
    Transform.Mode = Y3DTRANSFORM_GLOBAL;
    Y3dp_PointMove = {};
  }
  void TearDown() override
  {
    Y3dp_StopMovePoint();
    Y3dp_SnapToPointsFree();
    // A start pushes the move's pointer mode and its status message: both
    // go, and the message with them.
    Y3dp_ResetPointerModeStack();
    Y3dp_ResetMessageStack();
    if (Y3dInteraction *current = _CurrentInteractionObject) {
      _CurrentInteractionObject = nullptr;
      Release(current);
    }
    if (CameraModel)
      _Y_Delete(&CameraModel->Node.Header);
    PointsSceneTest::TearDown();
  }
  // The matrices of the model's point, as the 3D view fills them.
  void Matrices(const Y3dModel *model)
  {
    Y3dMatrix_Copy(model->Node.GlobalMatrix, Y3dp_PointMove.LocalToWorld);
    Y3dMatrix_Invert3x4(model->Node.GlobalMatrix, Y3dp_PointMove.WorldToLocal);
  }
  // Starts moving vertex i of the mesh shown by the model, as the 3D view
  // does on a press.
  void StartVertex(TestMesh &mesh, Y3dModel *model, int64_t i, uint8_t newOperation = 1)
  {
    Matrices(model);
    Y3dp_PointMove.SavedFlags = mesh.Flags(i);
    mesh.Flags(i) |= Y3DVERTEX_MARK;
    float *vertex = (float *)((char *)mesh.V.Vertices + i * mesh.V.VertexSize);
    Y3dp_PointMove.ActiveVertex = vertex;
    Y3dp_PointMove.ActiveGeometry = &mesh.V.Geometry.Object;
    float world[3];
    for (int r = 0; r < 3; r++)
      world[r] = model->Node.GlobalMatrix[12 + r] + vertex[r];
    Y3dp_PointMoveInit(&Window.Window, Interaction, kMid, kMid, newOperation, world[0], world[1],
                       world[2]);
  }
  // Starts moving a CV or handle of the spline shown by the model.
  std::array<float, 3> StartCV(Y3dSpline *spline, Y3dModel *model, int64_t i, int32_t pickType,
                               uint8_t newOperation = 1)
  {
    Matrices(model);
    std::array<float, 3> start = {-99, -99, -99};
    Y3dp_InitSplineCVMove(spline, &spline->CVs[i], i, pickType, Y3dp_PointMove.LocalToWorld,
                          Y3dp_PointMove.WorldToLocal, start.data());
    Y3dp_PointMoveInit(&Window.Window, Interaction, kMid, kMid, newOperation, start[0], start[1],
                       start[2]);
    Y3dp_PointMove.ActiveGeometry = &spline->Geometry.Object;
    return start;
  }
  YOperator *Move(int x, int y, uint32_t state)
  {
    return Y3dp_MovePoint(&Window.Window, x, y, state);
  }
};

std::array<float, 3> P(TestMesh &mesh, int64_t i)
{
  std::array<float, 3> p;
  memcpy(p.data(), (char *)mesh.V.Vertices + i * mesh.V.VertexSize, sizeof p);
  return p;
}

// A CV's own fields, up to the tessellation derived from them.
std::vector<char> CVBytes(const Y3dSpline *spline)
{
  std::vector<char> out;
  for (int64_t i = 0; i < spline->NumOfCVs; i++) {
    const std::vector<char> cv = Bytes(&spline->CVs[i], offsetof(Y3dSplineCV, LinearSegments));
    out.insert(out.end(), cv.begin(), cv.end());
  }
  return out;
}

// A bezier spline of three CVs at (-2, 0, 0), (0, 0, 0) and (2, 0, 0), each
// with handles one unit before and after it on x, mirrored.
Y3dSpline *Bezier()
{
  Y3dSpline *spline =
      spline_helpers::NewSpline(Y3DSPLINE_BEZIER, {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  spline->Geometry.Object.Header.RefCnt = 1;
  spline->Geometry.Object.Visible = 1;
  for (int64_t i = 0; i < 3; i++) {
    Y3dSplineCV &cv = spline->CVs[i];
    cv.PrevHandle[0] = cv.Position[0] - 1;
    cv.NextHandle[0] = cv.Position[0] + 1;
    cv.HandleType = 2;
  }
  return spline;
}

TEST_F(PointMoveTest, AVertexDragIsOneUndoStepComingBackByteForByte)
{
  TestMesh mesh;
  mesh.Points(4);
  mesh.V.Geometry.Object.Visible = 1;
  Y3dModel *model = Show(mesh.M, kOn, {1, 0, 0});
  const uint16_t flags = mesh.Flags(2);
  const std::vector<char> before = Bytes(mesh.V.Vertices, 4 * (size_t)mesh.V.VertexSize);
  StartVertex(mesh, model, 2);
  EXPECT_EQ(_CurrentInteractionObject, Interaction);
  EXPECT_EQ(Interaction->NewOperation, 1);

  // Button 1 in global mode moves along x only: world (3, 0, 0) to x = 5.
  YOperator *op = Move(75, kMid, kB1);
  ASSERT_NE(op, nullptr);
  EXPECT_STREQ(op->Object.Name, "Move Vertex");
  EXPECT_EQ(op->Object.Class, &_OperatorTranslatePoints_class->Class);
  EXPECT_EQ(Interaction->Operation, op);
  EXPECT_EQ(Interaction->NewOperation, 0);
  EXPECT_EQ(((Y3dTranslatePointsOperator *)op)->Axes, 1);
  ExpectPoint(P(mesh, 2).data(), 4, 0, 0);
  // Buttons 1 and 2: the whole movement since the start, on x and y.
  EXPECT_EQ(Move(kMid, 25, kB1 | kB2), op);
  ExpectPoint(P(mesh, 2).data(), -1, 5, 0);
  ExpectPoint(P(mesh, 1).data(), 1, 0, 0);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 1);

  // The stop gives the vertex its flags back, once.
  EXPECT_EQ(Y3dp_StopMovePoint(), 2);
  EXPECT_EQ(mesh.Flags(2), flags);
  const std::vector<char> after = Bytes(mesh.V.Vertices, 4 * (size_t)mesh.V.VertexSize);
  EXPECT_EQ(Y3dp_StopMovePoint(), 0);
  EXPECT_EQ(Y3dp_PointMove.ActiveVertex, nullptr);
  EXPECT_EQ(Y3dp_PointMove.ActiveGeometry, nullptr);

  scene_test::Printed([] { EXPECT_NE(YUndoStack_Undo(&Y3dp_UndoStack), nullptr); });
  EXPECT_EQ(Bytes(mesh.V.Vertices, 4 * (size_t)mesh.V.VertexSize), before);
  EXPECT_NE(YUndoStack_Redo(&Y3dp_UndoStack), nullptr);
  EXPECT_EQ(Bytes(mesh.V.Vertices, 4 * (size_t)mesh.V.VertexSize), after);
}

TEST_F(PointMoveTest, AVertexWithoutItsGeometryMovesUnrecordedWithADiagnostic)
{
  TestMesh mesh;
  mesh.Points(2);
  Y3dModel *model = Show(mesh.M, kOn);
  StartVertex(mesh, model, 1);
  Y3dp_PointMove.ActiveGeometry = nullptr;
  YOperator *op = nullptr;
  const std::string printed = scene_test::Printed([&] { op = Move(75, kMid, kB1); });
  // The operation serves the drag but, with nothing to restore, is not on
  // the undo stack.
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(Interaction->Operation, op);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 0);
  EXPECT_NE(printed.find("Y3dp_MovePoint() TransformPanel:"), std::string::npos) << printed;
  EXPECT_NE(printed.find("ActiveVertex 0x"), std::string::npos) << printed;
  EXPECT_NE(printed.find("ActiveGeometry (nil)"), std::string::npos) << printed;
  ExpectPoint(P(mesh, 1).data(), 1, 0, 0);
}

TEST_F(PointMoveTest, AStartWithoutNewOperationMovesTheVertexItselfToThePointer)
{
  TestMesh mesh;
  mesh.Points(3);
  Y3dModel *model = Show(mesh.M, kOn, {1, 0, 0});
  // The operation of an earlier drag goes at the start.
  StartVertex(mesh, model, 1);
  ASSERT_NE(Move(75, kMid, kB1), nullptr);
  Y3dp_StopMovePoint();
  StartVertex(mesh, model, 1, 0);
  EXPECT_EQ(Interaction->Operation, nullptr);
  // The unrestricted pointer position, whatever the buttons.
  EXPECT_EQ(Move(kMid, 25, 0), nullptr);
  ExpectPoint(P(mesh, 1).data(), -1, 5, 0);
  EXPECT_EQ(Move(kMid, 25, 0), nullptr);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 1);
}

TEST_F(PointMoveTest, TheButtonsAndTheViewChooseTheAxes)
{
  struct Case {
    Y3dViewClass *View;
    int32_t Mode;
    uint32_t State;
    int32_t Axes;
  };
  const Case cases[] = {
      {&Y3dPerspectiveView_class, Y3DTRANSFORM_VIEW, kB1, 7},
      {&Y3dPerspectiveView_class, Y3DTRANSFORM_VIEW, kB2 | kB3, 0},
      {&Y3dPerspectiveView_class, Y3DTRANSFORM_LOCAL, kB3, 4},
      // Top keeps x and z: button 2 alone moves nothing.
      {&Y3dTopView_class, Y3DTRANSFORM_LOCAL, kB2, 0},
      {&Y3dFrontView_class, Y3DTRANSFORM_GLOBAL, kB1 | kB2 | kB3, 3},
  };
  for (const Case &c : cases) {
    TestMesh mesh;
    mesh.Points(2);
    Y3dModel *model = Show(mesh.M, kOn);
    View.Header.Class = (YClass *)c.View;
    Transform.Mode = c.Mode;
    StartVertex(mesh, model, 1);
    const float start[3] = {1, 0, 0};
    auto *op = (Y3dTranslatePointsOperator *)Move(75, 25, c.State);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->Axes, c.Axes) << c.View->Name << " " << c.State;
    // The axes left out keep the start.
    for (int k = 0; k < 3; k++)
      if (!(c.Axes & (1 << k))) {
        EXPECT_EQ(op->Delta[k], 0) << c.View->Name << " axis " << k;
        EXPECT_EQ(P(mesh, 1)[k], start[k]) << c.View->Name << " axis " << k;
      }
    Y3dp_StopMovePoint();
  }
}

TEST_F(PointMoveTest, SnapPointsAreTheVisibleModelsPointsOfTheChosenSelection)
{
  // The moved mesh (selected), another mesh shown by two visible models and
  // a hidden one, and a spline of three CVs (both unselected).
  TestMesh moved, other;
  moved.Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  other.Points({{0, 1, 0}, {0, 2, 0}});
  for (TestMesh *m : {&moved, &other})
    m->V.Geometry.Object.Visible = 1;
  Y3dSpline *spline = Bezier();
  Y3dModel *movedModel = Show(moved.M, kOn);
  Show(other.M, kOff, {10, 0, 0});
  Show(other.M, kOff, {20, 0, 0});
  Show(other.M, kOff, {30, 0, 0})->Node.Visible = 0;
  Show(spline, kOff, {0, 0, 5});
  struct Case {
    uint8_t Unselected, Selected;
    std::vector<std::array<float, 3>> Points;
  };
  const Case cases[] = {
      {0, 0, {}},
      {0, 1, {{0, 0, 0}, {2, 0, 0}}},
      {1, 0, {{10, 1, 0}, {10, 2, 0}, {20, 1, 0}, {20, 2, 0}, {-2, 0, 5}, {0, 0, 5}, {2, 0, 5}}},
  };
  for (const Case &c : cases) {
    Window.SnapToUnselectedPoints = c.Unselected;
    Window.SnapToSelectedPoints = c.Selected;
    StartVertex(moved, movedModel, 1);
    ASSERT_EQ(_SnapToPoints_Count, (int64_t)c.Points.size());
    std::vector<std::array<float, 3>> got;
    for (int64_t i = 0; i < _SnapToPoints_Count; i++) {
      got.push_back({_SnapToPoints[4 * i], _SnapToPoints[4 * i + 1], _SnapToPoints[4 * i + 2]});
      EXPECT_EQ(_SnapToPoints[4 * i + 3], 0);
    }
    std::sort(got.begin(), got.end());
    std::vector<std::array<float, 3>> want = c.Points;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << (int)c.Unselected << (int)c.Selected;
    Y3dp_StopMovePoint();
  }
  // Both kinds together.
  Window.SnapToUnselectedPoints = Window.SnapToSelectedPoints = 1;
  StartVertex(moved, movedModel, 1);
  EXPECT_EQ(_SnapToPoints_Count, 9);
  Y3dp_StopMovePoint();
  Release(spline);
}

TEST_F(PointMoveTest, GridSnapComesFirstAndTheNearestPointInTheRadiusOverridesIt)
{
  struct Case {
    const char *What;
    std::vector<std::array<float, 3>> Points;  // of an unselected mesh
    float Radius2;
    uint8_t GridX;
    int X, Y;
    std::array<float, 3> Want;
  };
  const Case cases[] = {
      {"equally near: the first", {{-0.5f, 0, 0}, {0.5f, 0, 0}}, 0.25f, 0, kMid, kMid,
       {-0.5f, 0, 0}},
      {"the nearer", {{-0.5f, 0, 0}, {0.25f, 0, 0}}, 0.25f, 0, kMid, kMid, {0.25f, 0, 0}},
      {"outside the radius", {{0.6f, 0, 0}}, 0.25f, 0, kMid, kMid, {0, 0, 0}},
      {"grid alone", {}, 0.25f, 1, 75, kMid, {4.5f, 0, 0}},
      {"the point after the grid", {{4.5f, 0.5f, 0}, {5.2f, 0, 0}}, 0.3f, 1, 75, kMid,
       {4.5f, 0.5f, 0}},
      {"the point over the grid", {{0.3f, 0.2f, 0}}, 1, 1, kMid, kMid, {0.3f, 0.2f, 0}},
  };
  for (const Case &c : cases) {
    TestMesh moved, targets;
    moved.Points({{0, 0, 0}});
    Y3dModel *model = Show(moved.M, kOn);
    if (!c.Points.empty()) {
      targets.Points(c.Points);
      targets.V.Geometry.Object.Visible = 1;
      Show(targets.M, kOff);
    }
    Window.SnapToUnselectedPoints = 1;
    Window.PointSnapRadius2 = c.Radius2;
    Window.Window.Grid.SnapTo[0] = c.GridX;
    Window.Window.Grid.SnapSize[0] = 1.5f;
    Transform.Mode = Y3DTRANSFORM_VIEW;
    StartVertex(moved, model, 0);
    ASSERT_NE(Move(c.X, c.Y, kB1), nullptr) << c.What;
    ExpectPoint(P(moved, 0).data(), c.Want[0], c.Want[1], c.Want[2], 1e-4f);
    Y3dp_StopMovePoint();
    for (Y3dModel *m : Models)
      while (m->Objects_Count > 0)
        Y3dModel_RemoveObject(m, m->Objects[0]);
  }
}

TEST_F(PointMoveTest, TheCVStartChoosesThePartThatMoves)
{
  struct Case {
    const char *What;
    int Type;
    int32_t PickType;
    bool PreviousOnCV;
    int32_t Part;
    std::array<float, 3> Start;  // world; the CV is at (1, 0, 0)
  };
  const Case cases[] = {
      {"the CV", Y3DSPLINE_BEZIER, Y3DITEM_SPLINE_CV, false, 2, {1, 0, 0}},
      {"the next handle", Y3DSPLINE_BEZIER, Y3DITEM_TANGENT_NEXT, false, 3, {2, 0, 0}},
      {"the previous handle", Y3DSPLINE_HERMITE, Y3DITEM_TANGENT_PREVIOUS, false, 1, {0, 0, 0}},
      {"a handle on its CV pulled out", Y3DSPLINE_BEZIER, Y3DITEM_SPLINE_CV, true, 1, {1, 0, 0}},
      {"no handles but bezier ones", Y3DSPLINE_LINEAR, Y3DITEM_TANGENT_NEXT, false, 2, {1, 0, 0}},
      {"another item: no start point", Y3DSPLINE_BEZIER, Y3DITEM_VERTEX, false, 2, {-99, -99, -99}},
  };
  for (const Case &c : cases) {
    Y3dSpline *spline = Bezier();
    spline->Type = c.Type;
    if (c.PreviousOnCV)
      memcpy(spline->CVs[1].PrevHandle, spline->CVs[1].Position, 12);
    spline->CVs[1].Flags = 0x11;
    Y3dModel *model = Show(spline, kOff, {1, 0, 0});
    const std::array<float, 3> start = StartCV(spline, model, 1, c.PickType);
    EXPECT_EQ(Y3dp_PointMove.ActiveSpline, spline) << c.What;
    EXPECT_EQ(Y3dp_PointMove.ActiveCV, &spline->CVs[1]) << c.What;
    EXPECT_EQ(Y3dp_PointMove.CVPart, c.Part) << c.What;
    EXPECT_EQ(start, c.Start) << c.What;
    EXPECT_EQ(spline->CVs[1].Flags, 0x211) << c.What;
    EXPECT_EQ(Y3dp_StopMovePoint(), 2) << c.What;
    EXPECT_EQ(spline->CVs[1].Flags, 0x11) << c.What;
    EXPECT_EQ(Y3dp_PointMove.ActiveCV, nullptr) << c.What;
    EXPECT_EQ(Y3dp_StopMovePoint(), 0) << c.What;
    Release(spline);
  }
}

TEST_F(PointMoveTest, AHandleDragKeepsTheMirrorAndIsOneUndoStep)
{
  Y3dSpline *spline = Bezier();
  Y3dModel *model = Show(spline, kOn, {1, 0, 0});
  const std::vector<char> before = CVBytes(spline);
  // The next handle of the middle CV, at world (2, 0, 0), to (0, 5, 0).
  StartCV(spline, model, 1, Y3DITEM_TANGENT_NEXT);
  YOperator *op = Move(kMid, 25, kB1 | kB2 | kB3);
  ASSERT_NE(op, nullptr);
  EXPECT_STREQ(op->Object.Name, "Moving Spline CV");
  auto *points = (Y3dTranslatePointsOperator *)op;
  ASSERT_EQ(points->Snapshots_Count, 1);
  auto *s = (Y3dShapeSnapshotSplineCVs *)points->Snapshots[0];
  EXPECT_EQ(s->cvStride, 44);
  EXPECT_EQ(s->bezierPart, 3);
  EXPECT_EQ(s->cvs[0].Index, 1);
  ExpectPoint(spline->CVs[1].NextHandle, -1, 5, 0);
  ExpectPoint(spline->CVs[1].PrevHandle, 1, -5, 0);
  ExpectPoint(spline->CVs[1].Position, 0, 0, 0);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  Y3dp_StopMovePoint();
  const std::vector<char> after = CVBytes(spline);
  EXPECT_NE(YUndoStack_Undo(&Y3dp_UndoStack), nullptr);
  EXPECT_EQ(CVBytes(spline), before);
  EXPECT_NE(YUndoStack_Redo(&Y3dp_UndoStack), nullptr);
  EXPECT_EQ(CVBytes(spline), after);
  Release(spline);
}

TEST_F(PointMoveTest, AHandleOfAStraightSegmentMovesItsCV)
{
  Y3dSpline *spline = Bezier();
  // The segment from CV 0 to CV 1 is straight.
  spline->CVs[0].SegmentType = Y3DSPLINE_LINEAR;
  Y3dModel *model = Show(spline, kOn, {1, 0, 0});
  StartCV(spline, model, 1, Y3DITEM_TANGENT_PREVIOUS);
  ASSERT_NE(Move(75, kMid, kB1), nullptr);
  EXPECT_EQ(Y3dp_PointMove.CVPart, 2);
  // The previous handle started at world (0, 0, 0): the CV moves by 5.
  ExpectPoint(spline->CVs[1].Position, 5, 0, 0);
  ExpectPoint(spline->CVs[1].PrevHandle, 4, 0, 0);
  ExpectPoint(spline->CVs[1].NextHandle, 6, 0, 0);
  Y3dp_StopMovePoint();

  // Without an operation the CV goes to the pointer itself, unrecorded.
  StartCV(spline, model, 2, Y3DITEM_SPLINE_CV, 0);
  EXPECT_EQ(Move(kMid, 25, 0), nullptr);
  ExpectPoint(spline->CVs[2].Position, -1, 5, 0);
  ExpectPoint(spline->CVs[2].NextHandle, 0, 5, 0);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  Y3dp_StopMovePoint();
  Release(spline);
}

TEST_F(PointMoveTest, The2DStartMovesInTheViewPlaneAndClearsTheSnapPoints)
{
  TestMesh mesh;
  mesh.Points({{0, 0, 0}, {3, 0, 0}});
  mesh.V.Geometry.Object.Visible = 1;
  Y3dModel *model = Show(mesh.M, kOff);
  Window.SnapToUnselectedPoints = 1;
  StartVertex(mesh, model, 0);
  ASSERT_EQ(_SnapToPoints_Count, 1);
  Y3dp_StopMovePoint();

  EXPECT_EQ(Y3dp_PointMoveInit2D(&Window.Window, Interaction, kMid, kMid, 1, 2, 3, 0), 1);
  EXPECT_EQ(_SnapToPoints_Count, 0);
  EXPECT_EQ(_SnapToPoints, nullptr);
  const float plane[4] = {0, 0, 1, 0};
  EXPECT_EQ(memcmp(Y3dp_PointMove.Plane, plane, sizeof plane), 0);
  ExpectPoint(Y3dp_PointMove.Start, 2, 3, 0);
  // The eye ray through the middle starts at the camera.
  ExpectPoint(Y3dp_PointMove.StartOffset, 2, 3, -10);
}

TEST_F(PointMoveTest, BadCallsAnswerNothing)
{
  TestMesh mesh;
  mesh.Points(2);
  Y3dModel *model = Show(mesh.M, kOn);
  StartVertex(mesh, model, 1);
  const std::vector<char> before = Bytes(mesh.V.Vertices, 2 * (size_t)mesh.V.VertexSize);
  Y3dWindow plain = {};
  plain.Header.Class = &Y3dWindow_class;
  plain.CurrentView = &View;
  EXPECT_EQ(Y3dp_MovePoint(nullptr, kMid, kMid, kB1), nullptr);
  EXPECT_EQ(Y3dp_MovePoint(&plain, kMid, kMid, kB1), nullptr);
  Panel.TransformPanel = nullptr;
  EXPECT_EQ(Move(kMid, kMid, kB1), nullptr);
  Panel.TransformPanel = &Transform;
  // A window whose view has no camera.
  View.Camera = nullptr;
  EXPECT_EQ(Move(kMid, kMid, kB1), nullptr);
  EXPECT_EQ(Y3dp_PointMoveInit2D(&Window.Window, Interaction, kMid, kMid, 1, 1, 2, 3), 0);
  EXPECT_EQ(Y3dp_PointMoveInitPlane(&Window.Window, Interaction, kMid, kMid, 1, 1, 2, 3), 0);
  ExpectPoint(Y3dp_PointMove.Start, 1, 0, 0);
  EXPECT_EQ(Y3dp_PointMoveInit2D(nullptr, Interaction, kMid, kMid, 1, 1, 2, 3), 0);
  View.Camera = Camera;
  EXPECT_EQ(Bytes(mesh.V.Vertices, 2 * (size_t)mesh.V.VertexSize), before);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 0);
  // A vertex that is no longer the mesh's, and a CV start without a spline.
  Y3dp_PointMove.ActiveVertex = (char *)mesh.V.Vertices + 5 * mesh.V.VertexSize;
  EXPECT_EQ(Move(kMid, kMid, kB1), nullptr);
  Y3dp_PointMove.ActiveVertex = nullptr;
  float out[3] = {7, 7, 7};
  Y3dp_InitSplineCVMove(nullptr, nullptr, 0, Y3DITEM_SPLINE_CV, nullptr, nullptr, out);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(Y3dp_PointMove.ActiveCV, nullptr);
  EXPECT_EQ(Move(kMid, kMid, kB1), nullptr);
}

} // namespace point_move_test
