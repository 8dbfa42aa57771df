// The 3D views' slots on a real scene in a shown Perspective window (two
// squares in front of a larger one): the interaction object the views
// share, the keys, the presses by pointer mode (deleting, point moving,
// tagging, edge loops and connected polygons), the release's reset of the
// point rotation, paint selection on motion, rubber bands, tagging drags
// driven with XTest, and the bounding box of the selected models.
#include "app/SquaresScene.h"
#include "app/StatusPanelTest.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "xy/Font.h"
#include "xy/Matrix.h"
#include "y3d/Change.h"
#include "y3d/Selection.h"
#include "y3d/VertexGeometry.h"
#include "yapp/ClickSelect.h"
#include "yapp/DeleteNodes.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Undo.h"
#include "yapp/View3D.h"
#include "yapp/WindowInput.h"

namespace gui_view3d_test {

using apptest::LabelText;

// On the right front square, and on nothing.
constexpr int32_t kFrontX = 64, kMiddleY = 40, kEmptyX = 5, kEmptyY = 5;
// The front mesh's vertex 3, at (0, 0.3, 1).
constexpr int32_t kVertexX = 60, kVertexY = 32;
constexpr uint32_t kButton1 = 0x100, kButton2 = 0x200, kButton3 = 0x400;

// The scene callbacks' reasons and first words.
std::vector<Y3dCallbackReason> reasons;
void _Reason(void *, void *, Y3dCallbackReason *reason) { reasons.push_back(*reason); }

class GuiView3D : public apptest::SquaresWindowTest {
protected:
  GuiView3D() : SquaresWindowTest("GuiView3D") {}
  Y3dpUserInputContext context = {0, -1, -1};
  int32_t savedMode = 0;

  void BeforeShow() override
  {
    panel->TopMatrixW = Add("TopMatrixW", XyMatrixWidget_class,
                            {{XyN(PositionY), 200}, {XyN(Orientation), 2}});
    Y3dp_StatusPanelOnOff(panel, 1);
    XyEventHandler_Add(Window->GLDrawingW,
                       KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           EnterWindowMask | LeaveWindowMask | PointerMotionMask,
                       0, _Y3dpEH_GLXDrawWidget, Window);
  }
  void SetUp() override
  {
    SquaresWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_Prefs.PickBoxSize = 5;
    Y3dp_Prefs.DragSelectThreshold = 5;
    savedMode = apptest::BeginSelecting();
    reasons.clear();
    Y3dScene_CallbackAdd(scene, 0x7FFFFFFF, _Reason, nullptr);
    MovePointer(1200, 1000);
  }
  void TearDown() override
  {
    ReleaseButtons();
    for (Y3dpAreaFader *fader :
         {&_Y3dp_TagPointsAreaFader, &_Y3dp_SelectNodesAreaFader, &_Y3dp_SelectObjectsAreaFader})
      if (fader->Window) {
        Y3dWindow_AreaFadeOut(fader->Window, fader->Area, fader);
        RunTimer(fader->Timer);
      }
    Y3dScene_CallbackRemove(scene, _Reason, nullptr);
    apptest::EndSelecting(savedMode);
    Y3dp_Active3DWindow = nullptr;
    SquaresWindowTest::TearDown();
  }
  Y3dWindow *W() { return &Window->Window; }
  uint32_t Press(int32_t button, int32_t x = kFrontX, int32_t y = kMiddleY)
  {
    return _Y3dView3D_ButtonEvent(W(), x, y, button, 1, 0, &context);
  }
  uint32_t Release(int32_t button, int32_t x = kFrontX, int32_t y = kMiddleY)
  {
    return _Y3dView3D_ButtonEvent(W(), x, y, button, 2, 0, &context);
  }
  uint32_t Move(int32_t x, int32_t y, uint32_t state)
  {
    return _Y3dView3D_PointerMove(W(), x, y, state, &context);
  }
  std::string Shown() { return LabelText(Y3dp_ProgressIndicator.StatusLabel); }
  Y3dMesh *FrontMesh() { return (Y3dMesh *)MeshOf(Front); }
  Y3dPolygon &FrontPolygon(int k) { return FrontMesh()->PolyGroups[0]->Polygons[k]; }
  uint16_t FrontVertexFlags(int i)
  {
    const Y3dVertexGeometry &g = FrontMesh()->VertexGeometry;
    uint16_t f;
    memcpy(&f, (char *)g.Vertices + i * g.VertexSize + Y3DVERTEX_FLAGS_OFFSET, sizeof f);
    return f;
  }
  std::vector<uint16_t> FrontTags()
  {
    std::vector<uint16_t> tags;
    for (int i = 0; i < 6; i++)
      tags.push_back(FrontVertexFlags(i) & 1);
    return tags;
  }
  void MoveTo(int x, int y) { GuiAppWindowTest::MoveTo(Window, x, y); }
  void XDrag(unsigned button, int x0, int y0, int x1, int y1)
  {
    MoveTo(x0, y0);
    PressButton(button, true);
    MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
    MoveTo(x1, y1);
    PressButton(button, false);
  }
  static XyString *Message() { return XyString_New("mode", XyFontDEFAULT); }
};

} // namespace gui_view3d_test

using namespace gui_view3d_test;

// The views share one interaction object, made by the first view and
// listed once; every view counts.
TEST_F(GuiView3D, TheViewsShareOneListedInteractionObject)
{
  Y3dTransformGlobals3D *g = Y3dp_TransformGlobals3D();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Interaction.Header.Class, &Y3dTransformGlobals3D_class);
  EXPECT_EQ(g->Nodes_Count, 0);
  Y3dMatrix identity;
  Y3dMatrix_LoadIdentity(identity);
  EXPECT_EQ(memcmp(g->Matrix, identity, sizeof identity), 0);
  int listed = 0;
  for (int64_t i = 0; i < Y3dp_InteractionObjects_Count; i++)
    listed += Y3dp_InteractionObjects[i] == &g->Interaction;
  EXPECT_EQ(listed, 1);

  const int64_t views = _Views_Count;
  EXPECT_GE(views, 4) << "the window's four 3D views";
  Y3dpWindow *second = Y3dpWindow_New("second", nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(_Views_Count, views + 4);
  EXPECT_EQ(Y3dp_TransformGlobals3D(), g) << "made once";
  _Y_Delete(&second->Window.Header);
  EXPECT_EQ(_Views_Count, views);
}

// Keys push their modes on presses only.
TEST_F(GuiView3D, KeysPushTaggingPointMovingAndObjectSelection)
{
  struct Case {
    uint16_t Key;
    int32_t Action;
    Y3dPointerMode **Pushed; // null: nothing
  } cases[] = {
      {'t', 1, &Y3dpPointerModeSELECT_POINTS_STANDBY},
      {'m', 1, &Y3dpPointerModeMOVE_POINT_STANDBY},
      {'g', 1, &Y3dpPointerModeSELECT_OBJECT},
      {'t', 2, nullptr},
      {'x', 1, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(1, (char)c.Key) + (c.Action == 1 ? " pressed" : " released"));
    Y3dp_ResetPointerModeStack();
    EXPECT_EQ(_Y3dView3D_KeyEvent(W(), c.Key, c.Action, 0, kFrontX, kMiddleY), 0u);
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), c.Pushed ? *c.Pushed : nullptr);
  }
}

// Typed over the window, t, m and g hold their modes while they are down:
// the press pushes the mode, the release takes it off again.
TEST_F(GuiView3D, HeldKeysKeepTheirModesUntilReleased)
{
  MoveTo(kFrontX, kMiddleY);
  Pump([] { return false; }, 50);
  struct Case {
    KeySym Key;
    Y3dPointerMode **Held;
  } cases[] = {{XK_t, &Y3dpPointerModeSELECT_POINTS_STANDBY},
               {XK_m, &Y3dpPointerModeMOVE_POINT_STANDBY},
               {XK_g, &Y3dpPointerModeSELECT_OBJECT}};
  for (const Case &c : cases) {
    SCOPED_TRACE(XKeysymToString(c.Key));
    Y3dp_ResetPointerModeStack();
    PressKey(c.Key, true);
    EXPECT_TRUE(Pump([&] { return Y3dPointerMode_GetCurrent() == *c.Held; }, 2000));
    PressKey(c.Key, false);
    EXPECT_TRUE(Pump([] { return Y3dPointerMode_GetCurrent() == nullptr; }, 2000));
  }
  _Y3dp_CheckKeyboardState(xy, nullptr, 0, 0, 0);
}

// Presses that only answer: windows that are not application windows,
// DELETING over a model or nothing, tagging's standby by button.
TEST_F(GuiView3D, PressesAnswerByModeAndWindow)
{
  EXPECT_EQ(_Y3dView3D_ButtonEvent(nullptr, 0, 0, 1, 1, 0, &context), (uint32_t)-502);
  Y3dWindow *plain = Y3dWindow_New("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(_Y3dView3D_ButtonEvent(plain, 0, 0, 1, 2, 0, &context), (uint32_t)-502);
  _Y_Delete(&plain->Header);

  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeDELETING, Message()), 0);
  EXPECT_EQ(Press(4), 0u);
  EXPECT_EQ(Press(1, kEmptyX, kEmptyY), 0u);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE) << "nothing is deleted or selected";
  EXPECT_EQ(scene->RootNodes_Count, 2) << "Back and Front stay";

  struct Case {
    int32_t Button;
    Y3dPointerMode **Pushed;
  } cases[] = {{1, &Y3dpPointerModeSELECT_POINTS_SELECT},
               {2, &Y3dpPointerModeSELECT_POINTS_UNSELECT},
               {3, &Y3dpPointerModeSELECT_POINTS_INVERT},
               {4, &Y3dpPointerModeSELECT_POINTS_STANDBY}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Button);
    Y3dp_ResetPointerModeStack();
    Y3dp_PushPointerMode(Y3dpPointerModeSELECT_POINTS_STANDBY, nullptr);
    EXPECT_EQ(Press(c.Button, 30 + c.Button, 20), 0u);
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), *c.Pushed);
    EXPECT_EQ(context.X, 30 + c.Button);
    EXPECT_EQ(context.Y, 20);
  }
}

// DELETING: a left click on the front square deletes its model alone, a
// middle click its branch, a right click its whole tree, each one undo step
// that undo puts back. Front hangs under Back here, with a child of its own.
TEST_F(GuiView3D, DeletingTakesTheNodeItsBranchOrItsTree)
{
  Front->Node.Header.RefCnt++;
  Y3dScene_NodeHrcRemove(scene, &Front->Node, nullptr, 0);
  Y3dNode_ConnectChild(&Back->Node, &Front->Node, -1, 0, 1);
  _Y_Delete(&Front->Node.Header);
  auto *leaf = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dNode_ConnectChild(&Front->Node, &leaf->Node, -1, 0, 1);
  // A stack of the test's own; the application's is put back at the end.
  const YUndoStack saved = Y3dp_UndoStack;
  YUndoStack_Init(&Y3dp_UndoStack, 10);
  struct Restore {
    const YUndoStack &Saved;
    ~Restore()
    {
      YUndoStack_Free(&Y3dp_UndoStack);
      Y3dp_UndoStack = Saved;
    }
  } restore{saved};
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeDELETING, Message()), 0);
  auto inScene = [&](Y3dModel *m) {
    for (int64_t i = 0; i < scene->RootNodes_Count; i++)
      if (scene->RootNodes[i] == &m->Node)
        return true;
    return false;
  };
  struct Case {
    int32_t Button;
    Y3dNode *BackChild, *FrontParent; // after the click
    bool BackKept;
  } cases[] = {{1, &leaf->Node, nullptr, true},
               {2, nullptr, nullptr, true},
               {3, &Front->Node, &Back->Node, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Button);
    ASSERT_EQ(Y3dp_UndoStack.Position, 0);
    EXPECT_EQ(Press(c.Button), 0x7fffffffu);
    EXPECT_EQ(Y3dp_UndoStack.Position, 1) << "one undo step";
    EXPECT_EQ(Back->Node.FirstChild, c.BackChild);
    EXPECT_EQ(Front->Node.Parent, c.FrontParent);
    EXPECT_EQ(inScene(Back), c.BackKept);
    apptest::Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(Y3dp_UndoStack.Position, 0);
    EXPECT_TRUE(inScene(Back));
    EXPECT_EQ(Back->Node.FirstChild, &Front->Node);
    EXPECT_EQ(Front->Node.FirstChild, &leaf->Node);
  }
  // A window's camera in the scene stays, and the status line says why.
  Y3dModel *cameraModel = nullptr;
  Y3dWindow_GetActiveCamera(W(), &cameraModel);
  ASSERT_NE(cameraModel, nullptr);
  cameraModel->Node.Header.RefCnt++;
  Y3dScene_NodeHrcAdd(scene, &cameraModel->Node, 0);
  EXPECT_EQ(Y3dp_NodeDelete(scene, &cameraModel->Node, Y3DDELETE_TREE), 0u);
  EXPECT_TRUE(inScene(cameraModel));
  EXPECT_NE(Shown().find("a window looks through it"), std::string::npos) << Shown();
  Y3dScene_NodeHrcRemove(scene, &cameraModel->Node, nullptr, 0);
  _Y_Delete(&cameraModel->Node.Header);
}

// "m" and a left click on a vertex start its move: the vertex is marked
// as moving, the point move knows it and the status line tells where it
// is.
TEST_F(GuiView3D, ALeftClickOnAVertexStartsItsMove)
{
  Front->Node.Selection = Y3DSEL_NODE;
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeMOVE_POINT_STANDBY, Message()), 0);
  EXPECT_EQ(Press(2, kVertexX, kVertexY), 0u);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeMOVE_POINT_STANDBY) << "button 1 only";
  const uint16_t before = FrontVertexFlags(3);
  EXPECT_EQ(Press(1, kVertexX, kVertexY), 0u);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeMOVE_POINT);
  EXPECT_EQ(FrontVertexFlags(3), before | Y3DVERTEX_MARK);
  EXPECT_EQ(Y3dp_PointMove.SavedFlags, before);
  const Y3dVertexGeometry &g = FrontMesh()->VertexGeometry;
  EXPECT_EQ(Y3dp_PointMove.ActiveVertex, (char *)g.Vertices + 3 * g.VertexSize);
  EXPECT_EQ(Y3dp_PointMove.ActiveGeometry, MeshOf(Front));
  EXPECT_EQ(Shown(), "Vertex #3:   0.0000, 0.3000, 1.0000 (local:  0.0000, 0.3000, 1.0000)");
  Y3dp_PointMove = {};
}

// The connected polygons of the clicked one: buttons 1 and 2 select or
// unselect them, button 3 toggles their poly groups; nothing under the
// pointer unselects everything only when the selection replaces.
TEST_F(GuiView3D, ComponentClicksSelectConnectedPolygonsAndTheirPolyGroups)
{
  ASSERT_EQ(Y3dMesh_CreateEdgesFromPolygons(&FrontMesh()->VertexGeometry, nullptr, 1, 0), 0);
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI, Message()), 0);
  EXPECT_EQ(Press(1), 2u);
  EXPECT_TRUE(FrontPolygon(0).Flags & Y3DPOLYGON_SELECTED) << "connected to the clicked one";
  EXPECT_TRUE(FrontPolygon(1).Flags & Y3DPOLYGON_SELECTED);
  ASSERT_FALSE(reasons.empty());
  EXPECT_EQ(reasons.back().Reason, 23);
  EXPECT_EQ(reasons.back().Word1, (int64_t)(intptr_t)FrontMesh());
  EXPECT_GT(_Y3dp_NodeSelections_Count, 0) << "the selection was stored";
  EXPECT_EQ(Press(2), 2u);
  EXPECT_FALSE(FrontPolygon(0).Flags & Y3DPOLYGON_SELECTED);
  EXPECT_FALSE(FrontPolygon(1).Flags & Y3DPOLYGON_SELECTED);

  Y3dPolyGroup *group = FrontMesh()->PolyGroups[0];
  EXPECT_EQ(Press(3), 2u);
  EXPECT_EQ(group->Selected, 1);
  EXPECT_EQ(MeshOf(Front)->Selection, Y3DOBJSEL_POLYGROUPS);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_HOLDS_SELECTED);
  EXPECT_EQ(Press(3), 2u);
  EXPECT_EQ(group->Selected, 0);
  EXPECT_EQ(MeshOf(Front)->Selection, 0);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE);

  EXPECT_EQ(Press(4), 0u);
  FrontPolygon(0).Flags |= Y3DPOLYGON_SELECTED;
  Y3dp_SetSelectionMode(1);
  EXPECT_EQ(Press(1, kEmptyX, kEmptyY), 0u);
  EXPECT_TRUE(FrontPolygon(0).Flags & Y3DPOLYGON_SELECTED) << "adding keeps it";
  Y3dp_SetSelectionMode(0);
  EXPECT_EQ(Press(1, kEmptyX, kEmptyY), 2u);
  EXPECT_FALSE(FrontPolygon(0).Flags & Y3DPOLYGON_SELECTED);
}

// Painting changes only what differs from the first click's state, with
// its message; the right button's release ends it.
TEST_F(GuiView3D, PaintingSelectsOnlyWhatDiffersFromThePaintState)
{
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_POLYGON, Message()), 0);
  Y3dp_PolygonSelectFlag = 1;
  EXPECT_EQ(Move(kFrontX, kMiddleY, kButton3), 0u) << "the model allows no polygon selection";
  EXPECT_FALSE(FrontPolygon(1).Flags & Y3DPOLYGON_SELECTED);
  EXPECT_EQ(Shown(), "mode");
  Front->Node.Selection = Y3DSEL_NODE;
  EXPECT_EQ(Move(kFrontX, kMiddleY, kButton3), 2u);
  EXPECT_TRUE(FrontPolygon(1).Flags & Y3DPOLYGON_SELECTED);
  EXPECT_EQ(Shown(), "Selected Polygon 1");
  ASSERT_FALSE(reasons.empty());
  EXPECT_EQ(reasons.back().Reason, 23);
  Y3dp_PrintMessage(8, 0, "unchanged");
  reasons.clear();
  EXPECT_EQ(Move(kFrontX, kMiddleY, kButton3), 0u) << "already selected";
  EXPECT_EQ(Shown(), "unchanged");
  EXPECT_TRUE(reasons.empty());
  Y3dp_PolygonSelectFlag = 0;
  EXPECT_EQ(Move(kFrontX, kMiddleY, kButton3), 2u);
  EXPECT_FALSE(FrontPolygon(1).Flags & Y3DPOLYGON_SELECTED);
  EXPECT_EQ(Shown(), "Unselected Polygon 1");
  EXPECT_EQ(Release(1), 0u);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_POLYGON);
  EXPECT_EQ(Release(3), 0u);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);

  // Vertices of the selected model.
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_VERTEX, Message()), 0);
  Y3dp_VertexSelectFlag = 1;
  EXPECT_EQ(Move(kVertexX, kVertexY, kButton3), 2u);
  EXPECT_TRUE(FrontVertexFlags(3) & Y3DVERTEX_SELECTED);
  EXPECT_EQ(Shown(), "Selected Vertex 3");
  EXPECT_EQ(Move(kVertexX, kVertexY, kButton3), 0u);

  // The edges of the selected mesh, once it has them.
  ASSERT_EQ(Y3dMesh_CreateEdgesFromPolygons(&FrontMesh()->VertexGeometry, nullptr, 1, 0), 0);
  FrontMesh()->ShowAllEdges = 1;
  MeshOf(Front)->Selection = Y3DOBJSEL_WHOLE;
  Y3dp_ResetPointerModeStack();
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_EDGE, Message()), 0);
  Y3dp_EdgeSelectFlag = 1;
  reasons.clear();
  EXPECT_EQ(Move(60, kMiddleY, kButton3), 2u);
  EXPECT_EQ(Y3dMesh_NumOfSelectedEdges(FrontMesh()), 1);
  EXPECT_EQ(Shown().rfind("Selected Edge ", 0), 0u) << Shown();
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0].Reason, 24);
  EXPECT_EQ(reasons[0].Word1, (int64_t)(intptr_t)FrontMesh());
  EXPECT_EQ(Move(60, kMiddleY, kButton3), 0u);
  EXPECT_EQ(Y3dMesh_NumOfSelectedEdges(FrontMesh()), 1);
}

// A release resets a turned point rotation and reports it.
TEST_F(GuiView3D, TheReleaseResetsThePointRotation)
{
  Y3dTransformGlobals3D *g = Y3dp_TransformGlobals3D();
  ASSERT_NE(g, nullptr);
  g->Matrix[1] = 0.5f;
  EXPECT_EQ(Release(1), 8u);
  Y3dMatrix identity;
  Y3dMatrix_LoadIdentity(identity);
  EXPECT_EQ(memcmp(g->Matrix, identity, sizeof identity), 0);
  EXPECT_EQ(Release(1), 0u);
}

// A rubber band selects once the pointer moved the threshold in x or y:
// the right button whole trees of the models inside; shorter moves only
// update the status line.
TEST_F(GuiView3D, RubberBandsSelectPastTheThresholdOnly)
{
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_NODE, Message()), 0);
  context.X = 20;
  context.Y = 20;
  EXPECT_EQ(Move(24, 24, kButton1), 0u);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE);
  EXPECT_EQ(Back->Node.Selection, Y3DSEL_NONE);
  EXPECT_EQ(_Y3dp_SelectNodesAreaFader.Window, nullptr);

  EXPECT_EQ(Move(100, 60, kButton3), 2u);
  EXPECT_NE(Front->Node.Selection & Y3DSEL_BRANCH_ROOT, 0);
  EXPECT_NE(Back->Node.Selection & Y3DSEL_BRANCH_ROOT, 0);
  EXPECT_EQ(_Y3dp_SelectNodesAreaFader.Window, W());
  ASSERT_NE(_Y3dp_SelectNodesAreaFader.Area, nullptr);
  EXPECT_EQ(_Y3dp_SelectNodesAreaFader.Area->OutlineColor.R, 65535);
  EXPECT_EQ(Move(101, 60, kButton3), 0u) << "the same selection";

  // The left button selects the nodes alone; the band shrinks off Front.
  EXPECT_EQ(Move(50, 60, kButton1), 2u);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE);
  EXPECT_EQ(Back->Node.Selection, Y3DSEL_NODE);
}

// "t" and drags tag the vertices inside the band on the release: the left
// button tags, the middle untags, the right inverts; each changed object
// is told and redrawn.
TEST_F(GuiView3D, TaggingDragsTagUntagAndInvertTheVerticesInside)
{
  Front->Node.Selection = Y3DSEL_NODE;
  struct Case {
    unsigned Button;
    int X0, Y0, X1, Y1;
    std::vector<uint16_t> Tags;
  } cases[] = {
      {1, 45, 25, 75, 55, {1, 1, 1, 1, 1, 1}},
      {2, 45, 25, 63, 55, {0, 0, 0, 0, 1, 1}},
      {3, 45, 25, 75, 36, {0, 1, 0, 1, 1, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Button);
    Y3dp_ResetPointerModeStack();
    ASSERT_EQ(_Y3dView3D_KeyEvent(W(), 't', 1, 0, kFrontX, kMiddleY), 0u);
    reasons.clear();
    XDrag(c.Button, c.X0, c.Y0, c.X1, c.Y1);
    EXPECT_EQ(FrontTags(), c.Tags);
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_POINTS_STANDBY);
    int told = 0;
    for (const Y3dCallbackReason &r : reasons)
      told += r.Reason == 25 && r.Word1 == (int64_t)(intptr_t)MeshOf(Front);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(_Y3dp_TagPointsAreaFader.Window, W()) << "the band fades out";
    RunTimer(_Y3dp_TagPointsAreaFader.Timer);
  }
}

// The box of the selected models; one selected model without geometry is
// its unit cube in world space; unselected models count with flags 15.
TEST_F(GuiView3D, TheSelectionBoxCoversTheSelectedModels)
{
  float box[6];
  EXPECT_EQ(Y3dp_View3DSelectionBBox(scene, box, 1), 0);
  Front->Node.Selection = Y3DSEL_NODE;
  ASSERT_EQ(Y3dp_View3DSelectionBBox(scene, box, 1), 1);
  EXPECT_EQ(std::vector<float>(box, box + 6), std::vector<float>({-0.3f, -0.3f, 1, 0.3f, 0.3f, 1}));
  EXPECT_EQ(Y3dp_View3DSelectionBBox(scene, box, 0), 0);
  ASSERT_EQ(Y3dp_View3DSelectionBBox(scene, box, 15), 2);
  EXPECT_EQ(std::vector<float>(box, box + 6), std::vector<float>({-1, -2, 0, 1, 2, 1}));

  Front->Node.Selection = Y3DSEL_NONE;
  Y3dModel *empty = (Y3dModel *)YObject_New(&Y3dModel_class);
  empty->Node.Visible = 1;
  empty->Node.Selection = Y3DSEL_NODE;
  Y3dMatrix_LoadIdentity(empty->Node.GlobalMatrix);
  empty->Node.GlobalMatrix[0] = 2;
  empty->Node.GlobalMatrix[12] = 3;
  Y3dScene_NodeHrcAdd(scene, &empty->Node, 0);
  ASSERT_EQ(Y3dp_View3DSelectionBBox(scene, box, 1), 1);
  EXPECT_EQ(std::vector<float>(box, box + 6), std::vector<float>({1, -1, -1, 5, 1, 1}));
  EXPECT_EQ(Y3dp_View3DSelectionBBox(nullptr, box, 1), 0);
}
