// Click selection, pick delivery and the status texts on a real scene in a
// shown Perspective window (two squares in front of a larger one): what
// each button selects in SELECT_NODE and SELECT_OBJECT, the unselection of
// a click on nothing, the wheel, a fading rubber band; the pick event and
// its items, the hover marks, material picks; and the status texts as a
// table of cases.
#include "app/SquaresScene.h"
#include "app/StatusPanelTest.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <string>
#include <tuple>
#include <vector>

#include "xy/Font.h"
#include "xy/Matrix.h"
#include "y3d/Material.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "y3d/VertexGeometry.h"
#include "ycore/SplineServices.h"
#include "yapp/ClickSelect.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/WindowInput.h"

namespace gui_click_select_test {

using apptest::LabelText;
using apptest::Printed;
using apptest::StringText;

// Window positions: on the right front square (and the one behind), on
// the square behind only, and on nothing.
constexpr int32_t kFrontX = 64, kBackX = 77, kMiddleY = 40, kEmptyX = 5, kEmptyY = 5;

// Most tests drive click selection by calling its entry point directly, so no X event is involved
// and each step can check the returned value. Derived fixtures reuse the scene and helpers for
// clicks sent through the server, for pick delivery and for the pointer texts.
class GuiClickSelect : public apptest::SquaresWindowTest {
protected:
  GuiClickSelect() : SquaresWindowTest("GuiClickSelect") {}
  int32_t savedMode = 0;
  // The position starts at -1, which no click here uses, so a test can tell whether a click got
  // far enough to store its own X and Y.
  Y3dpUserInputContext context = {0, -1, -1};

  void BeforeShow() override
  {
    // The status panel gets its parent matrix and is switched on here because Shown() reads the
    // panel's label afterwards.
    panel->TopMatrixW = Add("TopMatrixW", XyMatrixWidget_class,
                            {{XyN(PositionY), 200}, {XyN(Orientation), 2}});
    Y3dp_StatusPanelOnOff(panel, 1);
  }
  void SetUp() override
  {
    SquaresWindowTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone. Without this check the
    // lines below would go on to use a scene that may not exist.
    if (HasFatalFailure())
      return;
    // The vertex test picks with its own 5 by 5 rectangle, the same size as this box.
    Y3dp_Prefs.PickBoxSize = 5;
    savedMode = apptest::BeginSelecting();
    // Only the front node and its mesh are named. The status texts show "front" and "squares" for
    // them, and "<no name>" for the back ones, which the table of cases relies on.
    YObject_SetName(&Front->Node.Header, strdup("front"), 0);
    YObject_SetName(&MeshOf(Front)->Header, strdup("squares"), 0);
  }
  void TearDown() override
  {
    // Undone in the reverse order of SetUp: the selection state goes back while the base fixture's
    // scene and window are still there.
    apptest::EndSelecting(savedMode);
    SquaresWindowTest::TearDown();
  }
  Y3dWindow *W() { return &Window->Window; }
  // In these tests the result is 2 when the click changed a selection and 0 when it was ignored or
  // had nothing to do. The context is shared by successive clicks of a test.
  uint32_t Click(int32_t button, int32_t x = kFrontX, int32_t y = kMiddleY)
  {
    return _Y3dWindow_ProcessSelect(W(), scene, x, y, button, 0, &context);
  }
  std::string Shown() { return LabelText(Y3dp_ProgressIndicator.StatusLabel); }
  // Makes a new string on each call. The tests pass it straight to a mode push or a pick request
  // and keep no pointer to it.
  static XyString *Message() { return XyString_New("mode", XyFontDEFAULT); }
  // The cast relies on the object being the leading part of the mesh, the part reached the other
  // way as VertexGeometry.Geometry.Object.
  Y3dMesh *FrontMesh() { return (Y3dMesh *)MeshOf(Front); }
};

TEST_F(GuiClickSelect, SelectNodeTogglesTheNodeUnderThePointerAndClearsOnNothing)
{
  // A selection mode has to be on the stack first: with the stack reset, the same click returns 0
  // and selects nothing.
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_NODE, Message()), 0);
  EXPECT_EQ(Click(1), 2u);
  EXPECT_EQ(context.X, kFrontX);
  EXPECT_EQ(context.Y, kMiddleY);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NODE);
  EXPECT_EQ(Back->Node.Selection, Y3DSEL_NONE);
  // The selection before the click was stored, one reference per node.
  ASSERT_EQ(_Y3dp_NodeSelections_Count, 2);
  // The front node is selected by now, yet its stored entry still reads NONE, because the store
  // holds the state from before the click. Its two entries are for the front and back nodes.
  EXPECT_EQ(_Y3dp_NodeSelections[1].Selection, Y3DSEL_NONE);
  EXPECT_EQ(Click(1), 2u);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE);
  // The branch bit is tested with a mask, as the selection may hold other bits beside it.
  EXPECT_EQ(Click(2), 2u);
  EXPECT_NE(Front->Node.Selection & Y3DSEL_BRANCH_ROOT, 0);
  EXPECT_EQ(Click(1, kBackX), 2u);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE) << "replace mode";
  EXPECT_EQ(Back->Node.Selection, Y3DSEL_NODE);

  // Adding: a click on nothing keeps the selection.
  Y3dp_SetSelectionMode(1);
  // Back is still selected from the replace-mode click, so adding Front leaves both selected. That
  // gives the last click on nothing two nodes to clear.
  EXPECT_EQ(Click(1), 2u);
  EXPECT_EQ(Back->Node.Selection, Y3DSEL_NODE);
  EXPECT_EQ(Click(1, kEmptyX, kEmptyY), 0u);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NODE);
  // Replacing: it unselects everything.
  Y3dp_SetSelectionMode(0);
  EXPECT_EQ(Click(1, kEmptyX, kEmptyY), 2u);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE);
  EXPECT_EQ(Back->Node.Selection, Y3DSEL_NONE);
}

TEST_F(GuiClickSelect, SelectObjectByButtonObjectsPolyGroupsAndPolygons)
{
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT, Message()), 0);
  Y3dObject *mesh = MeshOf(Front);
  // Button 1 takes the whole object, button 2 the poly group and button 3 the polygon under the
  // pointer. The steps below go through them and then check that each button clears its own kind.
  EXPECT_EQ(Click(1), 2u);
  EXPECT_EQ(mesh->Selection, Y3DOBJSEL_WHOLE);
  EXPECT_EQ(MeshOf(Back)->Selection, 0);
  EXPECT_GT(_Y3dp_ObjectSelections_Count, 0);

  // The polygon under the pointer, with the paint state and its mode.
  Y3dPolyGroup *group = FrontMesh()->PolyGroups[0];
  EXPECT_EQ(Click(3), 2u);
  // Column 64 lies on the right front square, which is polygon 1 of the group; polygon 0 must stay
  // untouched.
  EXPECT_TRUE(group->Polygons[1].Flags & Y3DPOLYGON_SELECTED);
  EXPECT_FALSE(group->Polygons[0].Flags & Y3DPOLYGON_SELECTED);
  // The flag remembers which way the toggle went: 1 after the polygon was selected, 0 after it was
  // unselected.
  EXPECT_EQ(Y3dp_PolygonSelectFlag, 1);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_POLYGON);
  EXPECT_EQ(Shown(), "Selected Polygon 1");
  // The click left SELECT_POLYGON on top of the stack. It has to be popped so that the next click
  // is again handled in SELECT_OBJECT.
  Y3dp_PopPointerMode(Y3dpPointerModeSELECT_POLYGON);
  EXPECT_EQ(Click(3), 2u);
  EXPECT_FALSE(group->Polygons[1].Flags & Y3DPOLYGON_SELECTED);
  EXPECT_EQ(Y3dp_PolygonSelectFlag, 0);
  EXPECT_EQ(Shown(), "Unselected Polygon 1");
  Y3dp_PopPointerMode(Y3dpPointerModeSELECT_POLYGON);

  // The middle button selects the poly group.
  EXPECT_EQ(Click(2, kBackX), 2u);
  EXPECT_EQ(((Y3dMesh *)MeshOf(Back))->PolyGroups[0]->Selected, 1);
  EXPECT_EQ(MeshOf(Back)->Selection, Y3DOBJSEL_POLYGROUPS);
  EXPECT_EQ(mesh->Selection, 0) << "replace mode";

  // Nothing under the pointer unselects what the button selects: polygons
  // and edges (flags 536), poly groups (580), objects (518).
  Y3dSel_ObjectSelect(scene, mesh, 1, 0);
  // Flags are set directly so that the front mesh is selected as an object, in one polygon and as
  // a poly group all at once. The three clicks on nothing then peel these off one kind at a time:
  // button 3 the polygon, button 2 the group, button 1 the object. The checks in between show that
  // the other kinds survive.
  group->Polygons[0].Flags |= Y3DPOLYGON_SELECTED;
  FrontMesh()->PolyGroups[0]->Selected = 1;
  EXPECT_EQ(Click(3, kEmptyX, kEmptyY), 2u);
  EXPECT_FALSE(group->Polygons[0].Flags & Y3DPOLYGON_SELECTED);
  EXPECT_EQ(group->Selected, 1);
  EXPECT_EQ(Click(2, kEmptyX, kEmptyY), 2u);
  EXPECT_EQ(group->Selected, 0);
  EXPECT_EQ(mesh->Selection, Y3DOBJSEL_WHOLE);
  EXPECT_EQ(Click(1, kEmptyX, kEmptyY), 2u);
  EXPECT_EQ(mesh->Selection, 0);
}

// The scene callbacks' reasons.
std::vector<int32_t> reasons;
// A plain function, as the scene takes a function pointer; what it sees is therefore collected in
// a global.
void _Reason(void *, void *, Y3dCallbackReason *reason) { reasons.push_back(reason->Reason); }

// The scene's line named "line".
Y3dSpline *AddLine(Y3dScene *scene)
{
  // The apptest:: prefix is needed: an unqualified call would find this function and recurse
  // without end.
  Y3dSpline *spline = apptest::AddLine(scene);
  YObject_SetName(&spline->Geometry.Object.Header, strdup("line"), 0);
  return spline;
}

TEST_F(GuiClickSelect, TheRightButtonTogglesASplineSegmentAndTellsTheScene)
{
  Y3dSpline *spline = AddLine(scene);
  // The vector is global and would otherwise keep the reasons recorded by an earlier test.
  reasons.clear();
  Y3dScene_CallbackAdd(scene, 0x7FFFFFFF, _Reason, nullptr);
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT, Message()), 0);
  // Column 60 is about the middle of the window. The second CV lies 36.6 pixels further right,
  // near column 97, so this click is well clear of it and hits segment 0.
  EXPECT_EQ(Click(3, 60), 2u);
  EXPECT_TRUE(spline->CVs[0].SegmentFlags & Y3DSPLINESEG_SELECTED);
  EXPECT_EQ(Shown(), "Spline segment: 0");
  ASSERT_FALSE(reasons.empty());
  // Only the last reason is compared, so a click may report others before it.
  EXPECT_EQ(reasons.back(), 26);
  EXPECT_EQ(Click(3, 60), 2u);
  EXPECT_FALSE(spline->CVs[0].SegmentFlags & Y3DSPLINESEG_SELECTED);

  XyString *text = Y3dWindow_GetInfoOnObjectUnderPointer(W(), scene, Y3dpPointerModeSELECT_OBJECT,
                                                         0, 60, kMiddleY);
  EXPECT_EQ(StringText(text),
            "Select Geometry <line>   LMB: Spline   RMB: Spline segment / CV #0");
  // Asking for one font returns just the pieces set in it, joined without gaps. The button names
  // are the fixed-width pieces, hence "LMBRMB".
  EXPECT_EQ(StringText(text, XyFontFIXEDWIDTH), "LMBRMB");
  XyString_Free(text);
  Y3dScene_CallbackRemove(scene, _Reason, nullptr);
}

TEST_F(GuiClickSelect, TheRightButtonOnAVertexOfASelectedMeshFlipsItAndPaints)
{
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT, Message()), 0);
  // Points are picked on selected models only; without this the right button would not find the
  // vertex.
  Front->Node.Selection = Y3DSEL_NODE;
  // The front mesh's vertex 3, at (0, 0.3, 1).
  const int32_t x = 60, y = 32;
  // The pick call is given no capacity, so the array is sized by the setting that bounds the
  // number of picked items.
  std::vector<Y3dItem> items((size_t)Y3dp_PickBufferSize);
  // The rectangle runs from 58 to 62 across and from 30 to 34 down, which puts (60, 32) at its
  // centre.
  const int64_t found = Y3dWindow_RectanglePickItems(W(), scene, 0x1C02000, items.data(), x - 2,
                                                     y - 2, 5, 5);
  ASSERT_GT(found, 0);
  ASSERT_EQ(items[0].type, (uint32_t)Y3DITEM_VERTEX);
  // The index is taken from the pick, so the status texts below are checked against the vertex
  // that was really hit.
  const int64_t index = items[0].pointIndex;
  // The vertex is reached as raw words, with its 16-bit flags at a byte offset; memcpy reads them
  // whatever the alignment. Each call reads memory afresh, so it shows what the latest click did.
  auto flags = [&] {
    uint16_t f;
    memcpy(&f, (char *)items[0].word + Y3DVERTEX_FLAGS_OFFSET, sizeof f);
    return f;
  };
  EXPECT_EQ(Click(3, x, y), 2u);
  EXPECT_TRUE(flags() & Y3DVERTEX_SELECTED);
  EXPECT_EQ(Y3dp_VertexSelectFlag, 1);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_VERTEX);
  EXPECT_EQ(Shown(), "Selected Vertex " + std::to_string(index));
  Y3dp_PopPointerMode(Y3dpPointerModeSELECT_VERTEX);
  EXPECT_EQ(Click(3, x, y), 2u);
  EXPECT_FALSE(flags() & Y3DVERTEX_SELECTED);
  EXPECT_EQ(Y3dp_VertexSelectFlag, 0);
  EXPECT_EQ(Shown(), "Unselected Vertex " + std::to_string(index));
}

// Each case here is a click that must leave the selection alone, and each is followed or preceded
// by one that works, so a click that is merely broken would not pass.
TEST_F(GuiClickSelect, WheelOtherModesAndAFadingBandChangeNothing)
{
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_NODE, Message()), 0);
  EXPECT_EQ(Click(4), 0u);
  EXPECT_EQ(Click(5), 0u);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE);
  EXPECT_EQ(context.X, -1) << "the wheel answers at once";

  Y3dWindowArea *area = Y3dWindow_AreaAdd(W(), nullptr, nullptr, 0, 0, 20, 20);
  // From here until the fade has ended, the fader holds the window, and a click is refused with a
  // printed note.
  Y3dWindow_AreaFadeOut(W(), area, &_Y3dp_SelectNodesAreaFader);
  std::string printed = Printed([&] { EXPECT_EQ(Click(1), 0u); });
  // The searched text stops at the colon after the file name, so whatever position is printed next
  // can change without breaking the test.
  EXPECT_NE(printed.find("_Y3dWindow_ProcessSelect() ClickSelect.cpp:"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find(" NodeRectSel\n"), std::string::npos) << printed;
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE);
  // Running the timer here ends the fade without waiting for real time. The fader then holds no
  // window, and the very click that was refused before selects the node.
  EXPECT_EQ(RunTimer(_Y3dp_SelectNodesAreaFader.Timer), 7);
  EXPECT_EQ(_Y3dp_SelectNodesAreaFader.Window, nullptr);
  EXPECT_EQ(Click(1), 2u);

  // A window that is not an application window unselects nothing.
  Y3dWindow *plain = Y3dWindow_New("plain");
  ASSERT_NE(plain, nullptr);
  // In replace mode a click on nothing would clear the selection of an application window. Here
  // the front node selected just above must survive.
  EXPECT_EQ(_Y3dWindow_ProcessSelect(plain, scene, kEmptyX, kEmptyY, 1, 0, &context), 0u);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NODE);
  // The plain window was made by this test and is not one of the fixture's, so the test deletes
  // it.
  _Y_Delete(&plain->Header);

  Y3dp_ResetPointerModeStack();
  EXPECT_EQ(Click(1), 0u) << "no selection mode";
}

// Clicks made with XTest reach click selection through the window's input
// handler.
class GuiClickSelectXTest : public GuiClickSelect {
protected:
  // A copy of the whole view class, not a pointer to it: the class is a global that SelectOnClicks
  // alters, and TearDown assigns the copy back for later tests.
  Y3dViewClass savedPerspective = {};

  void BeforeShow() override
  {
    GuiClickSelect::BeforeShow();
    savedPerspective = apptest::SelectOnClicks(Window);
  }
  void TearDown() override
  {
    // A test that stopped between press and release would leave a button down at the server, which
    // outlives the test. Releasing a button that is already up does no harm.
    for (unsigned b = 1; b <= 3; b++)
      XTestFakeButtonEvent(display, b, False, CurrentTime);
    // The releases have to be sent and handled before the view class is put back and the window
    // goes away.
    XSync(display, False);
    Drain();
    // Cleared so that the global does not keep pointing at this fixture's window after it is gone.
    Y3dp_Active3DWindow = nullptr;
    Y3dPerspectiveView_class = savedPerspective;
    GuiClickSelect::TearDown();
  }
  // XTest moves the pointer in root coordinates, so the window position is translated first. The
  // type needs its :: because the fixture has a member named Window. The child result is unused,
  // but Xlib requires a place for it.
  void ClickAt(unsigned button, int x, int y)
  {
    int rx, ry;
    ::Window child;
    XTranslateCoordinates(display, Window->GLXDrawable, rootWindow, x, y, &rx, &ry, &child);
    MovePointer(rx, ry);
    PressButton(button, true);
    PressButton(button, false);
  }
};

TEST_F(GuiClickSelectXTest, ClicksSelectNodesAndPolygonsOfTheSceneUnderThePointer)
{
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_NODE, Message()), 0);
  ClickAt(1, kFrontX, kMiddleY);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NODE);
  EXPECT_EQ(Back->Node.Selection, Y3DSEL_NONE);
  // A direct call to Click() leaves two stored entries, since it has no release; here the button
  // release follows and drops them.
  EXPECT_EQ(_Y3dp_NodeSelections_Count, 0) << "the release lets the stored selection go";
  ClickAt(1, kBackX, kMiddleY);
  EXPECT_EQ(Front->Node.Selection, Y3DSEL_NONE);
  EXPECT_EQ(Back->Node.Selection, Y3DSEL_NODE);
  ClickAt(1, kEmptyX, kEmptyY);
  EXPECT_EQ(Back->Node.Selection, Y3DSEL_NONE);

  // The right button on an object's polygon, the wheel on nothing else.
  Y3dp_ResetPointerModeStack();
  ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT, Message()), 0);
  ClickAt(1, kFrontX, kMiddleY);
  EXPECT_EQ(MeshOf(Front)->Selection, Y3DOBJSEL_WHOLE);
  ClickAt(3, kFrontX, kMiddleY);
  EXPECT_TRUE(FrontMesh()->PolyGroups[0]->Polygons[1].Flags & Y3DPOLYGON_SELECTED);
  EXPECT_EQ(Shown(), "Selected Polygon 1");
  // The right click pushed the polygon mode. It is popped so that the wheel clicks below meet
  // SELECT_OBJECT, where they must change nothing.
  Y3dp_PopPointerMode(Y3dpPointerModeSELECT_POLYGON);
  ClickAt(4, kFrontX, kMiddleY);
  ClickAt(5, kFrontX, kMiddleY);
  EXPECT_EQ(MeshOf(Front)->Selection, Y3DOBJSEL_WHOLE);
  EXPECT_TRUE(FrontMesh()->PolyGroups[0]->Polygons[1].Flags & Y3DPOLYGON_SELECTED);
}

// What a pick callback was handed.
struct Delivery {
  int Calls = 0;
  Y3dpPickEvent Event = {};
  std::vector<Y3dItem> Items;
};
// Global because the pick callback is a plain function; SetUp resets it for each test.
Delivery delivered;

// Event and items are copied, as the memory behind both pointers belongs to the pick and need not
// last beyond the callback. A count of 0 empties Items, so nothing is left from the previous call.
void _Record(Y3dpPickEvent *event, void *, int64_t count, Y3dItem *items)
{
  delivered.Calls++;
  delivered.Event = *event;
  delivered.Items.assign(items, items + count);
}

class GuiPickDelivery : public GuiClickSelect {
protected:
  void SetUp() override
  {
    GuiClickSelect::SetUp();
    delivered = {};
  }
  void TearDown() override
  {
    // A request still open is ended while the window and scene exist.
    End();
    GuiClickSelect::TearDown();
  }
  void End()
  {
    if (Y3dp_PickMode)
      Y3dp_PickEnd();
  }
  // Ends the running request first, so a test can make several in turn. With onMotion set, the
  // callback is also called when nothing is under the pointer. The ASSERT leaves only this helper,
  // not the test that called it.
  void Request(uint32_t mask, int32_t onMotion = 0)
  {
    End();
    ASSERT_EQ(Y3dp_PickRequest(Message(), mask, _Record, nullptr, nullptr, onMotion), 0);
  }
  // Button 1 and state 0x4 are fixed here; the first delivery test expects to find both unchanged
  // in the event.
  void Pick(int32_t x, int32_t y, int highlight = 1)
  {
    _Y3dWindow_ProcessPick(W(), scene, x, y, 1, 0x4, highlight);
  }
};

TEST_F(GuiPickDelivery, ItemsUnderThePointerReachTheCallbackNearestFirst)
{
  Request(Y3DITEM_MODEL | Y3DITEM_POLYGON);
  Pick(kFrontX, kMiddleY);
  ASSERT_EQ(delivered.Calls, 1);
  const Y3dpPickEvent &e = delivered.Event;
  EXPECT_EQ(e.Reason, Y3DPPICK_BUTTON);
  EXPECT_EQ(e.X, kFrontX);
  EXPECT_EQ(e.Y, kMiddleY);
  EXPECT_EQ(e.Window, W());
  // The camera is filled in when a world position is asked for, as the last part of this test
  // shows; this mask asks for items only.
  EXPECT_EQ(e.Camera, nullptr);
  EXPECT_EQ(e.State, 0x4u);
  EXPECT_EQ(e.Button, 1u);
  ASSERT_GE(delivered.Items.size(), 2u);
  EXPECT_EQ(delivered.Items[0].model, Front);

  // Nothing under the pointer: no call, unless on motion.
  Pick(kEmptyX, kEmptyY);
  EXPECT_EQ(delivered.Calls, 1);
  Request(Y3DITEM_MODEL, 1);
  Pick(kEmptyX, kEmptyY);
  EXPECT_EQ(delivered.Calls, 2);
  EXPECT_TRUE(delivered.Items.empty());

  // A world position alone: the ray, no items.
  Request(Y3DITEM_WORLD_POSITION);
  Pick(kFrontX, kMiddleY);
  ASSERT_EQ(delivered.Calls, 3);
  EXPECT_EQ(delivered.Event.Camera, Camera);
  // The ray is not exactly straight ahead, as column 64 is about 4 pixels off the middle, so the Z
  // component is compared with some room.
  EXPECT_NEAR(delivered.Event.RayDirection[2], -1, 0.01);
  EXPECT_EQ(delivered.Event.PlanePoint[2], 0);
  EXPECT_FLOAT_EQ(delivered.Event.GridSnap[0], W()->Grid.SnapSize[0]);
  EXPECT_TRUE(delivered.Items.empty());
}

TEST_F(GuiPickDelivery, HoverMarksAreClearedOverNothingWithARedraw)
{
  Y3dMesh *mesh = FrontMesh();
  Y3dPolyGroup *group = mesh->PolyGroups[0];
  // A hover mark has two halves, the flag on the group and the global that remembers which group
  // carries it. Both are set here as an earlier motion would have left them.
  group->HighlightFlags = 1;
  _LastActivePolyGroup = group;
  // On motion, because the callback must be called over nothing for the test to read Redrawn.
  Request(Y3DITEM_POLYGROUP, 1);
  Pick(kEmptyX, kEmptyY);
  ASSERT_EQ(delivered.Calls, 1);
  EXPECT_EQ(delivered.Event.Redrawn, 1);
  EXPECT_EQ(group->HighlightFlags, 0);
  EXPECT_EQ(_LastActivePolyGroup, nullptr);
  Pick(kEmptyX, kEmptyY);
  EXPECT_EQ(delivered.Event.Redrawn, 0) << "nothing left to clear";
  // A poly group is no mark of its own: the marks are dropped.
  _LastActivePolyGroup = group;
  group->HighlightFlags = 1;
  Pick(kFrontX, kMiddleY);
  EXPECT_EQ(delivered.Event.Redrawn, 1);
  EXPECT_EQ(group->HighlightFlags, 0);
}

TEST_F(GuiPickDelivery, TheHoverMarkFollowsTheCVUnderThePointer)
{
  Y3dSpline *spline = AddLine(scene);
  // Points are picked on selected models only.
  spline->Geometry.Object.Models[0]->Node.Selection = Y3DSEL_NODE;
  Request(Y3DITEM_SPLINE_CV, 1);
  // The line's second CV, at (1, 0, 2), is 36.6 pixels right of the middle.
  Pick(97, kMiddleY);
  ASSERT_EQ(delivered.Calls, 1);
  ASSERT_FALSE(delivered.Items.empty());
  ASSERT_EQ(delivered.Items[0].type, (uint32_t)Y3DITEM_SPLINE_CV);
  EXPECT_EQ(_LastActiveCV, &spline->CVs[1]);
  EXPECT_EQ(_LastActiveSpline, spline);
  // The mark shows in three places that have to agree: the bit on the CV and the two globals for
  // the CV and its spline.
  EXPECT_TRUE(spline->CVs[1].Flags & 0x02);
  EXPECT_EQ(delivered.Event.Redrawn, 1);
  // Over the same CV nothing changes; without highlight the marks stay.
  Pick(97, kMiddleY);
  EXPECT_EQ(delivered.Event.Redrawn, 0);
  Pick(kEmptyX, kEmptyY, 0);
  EXPECT_EQ(delivered.Event.Redrawn, 1) << "over nothing the marks go all the same";
  EXPECT_EQ(_LastActiveCV, nullptr);
  EXPECT_FALSE(spline->CVs[1].Flags & 0x02);
}

// The items a pick delivers, as the fields that tell them apart.
std::vector<std::tuple<uint32_t, Y3dModel *, Y3dObject *, uint32_t>> _Seen()
{
  // Tuples make two whole deliveries comparable with ==, order included. The depth tells apart
  // hits that share type, model and object.
  std::vector<std::tuple<uint32_t, Y3dModel *, Y3dObject *, uint32_t>> seen;
  for (const Y3dItem &item : delivered.Items)
    seen.emplace_back(item.type, item.model, item.object, item.nearDepth);
  return seen;
}

// A pick made from a pick callback, with room for more items than the
// outer pick had, and what the outer callback still sees after it.
int _NestedCalls = 0;
std::vector<Y3dItem> _OuterAfterNested;
Y3dWindow *_NestedWindow = nullptr;
Y3dScene *_NestedScene = nullptr;

// The pick made here calls this same function again. The counter lets only the first call start
// one: the outer call finds 0 and nests, the inner finds 1 and returns, leaving 2. Raising the
// size fourfold first makes the inner pick need more room while the outer items are still in use,
// and they are copied only after it has returned.
void _PickFromCallback(Y3dpPickEvent *event, void *, int64_t count, Y3dItem *items)
{
  if (_NestedCalls++ == 0) {
    Y3dp_PickBufferSize *= 4;
    _Y3dWindow_ProcessPick(_NestedWindow, _NestedScene, event->X, event->Y, 1, 0x4, 0);
    _OuterAfterNested.assign(items, items + count);
  }
}

TEST_F(GuiPickDelivery, PicksDeliverTheSameItemsAsTheRoomIsKeptShrunkOrGrown)
{
  const int32_t saved = Y3dp_PickBufferSize;
  Request(Y3DITEM_MODEL | Y3DITEM_POLYGON);
  Pick(kFrontX, kMiddleY);
  const auto first = _Seen();
  ASSERT_GE(first.size(), 2u);
  // This pick delivers nothing, since the request is not on motion, but it does run between the
  // two that are compared.
  Pick(kEmptyX, kEmptyY);
  Pick(kFrontX, kMiddleY);
  EXPECT_EQ(_Seen(), first) << "a pick after another";

  for (int32_t size : {1000, saved * 2}) {
    Y3dp_PickBufferSize = size;
    const int calls = delivered.Calls;
    Pick(kFrontX, kMiddleY);
    // The count matters: if the callback were not called, the items of the previous pick would
    // still be there and the comparison below would pass for the wrong reason.
    EXPECT_EQ(delivered.Calls, calls + 1);
    EXPECT_EQ(_Seen(), first) << "room for " << size << " items";
  }
  Y3dp_PickBufferSize = saved;

  // A pick from the callback leaves the items the outer callback holds.
  End();
  // Requested directly because Request() installs _Record, and this part needs the nesting
  // callback.
  ASSERT_EQ(Y3dp_PickRequest(Message(), Y3DITEM_MODEL | Y3DITEM_POLYGON, _PickFromCallback,
                             nullptr, nullptr, 0),
            0);
  _NestedCalls = 0;
  _NestedWindow = W();
  _NestedScene = scene;
  Pick(kFrontX, kMiddleY);
  // The callback multiplied the global size by four, so it is put back for later tests.
  Y3dp_PickBufferSize = saved;
  EXPECT_EQ(_NestedCalls, 2);
  // Moved into the place that _Seen() reads, so the outer callback's items can be compared like
  // any other delivery.
  delivered.Items = _OuterAfterNested;
  EXPECT_EQ(_Seen(), first);
}

TEST_F(GuiPickDelivery, TheHoverMarkMovesFromAVertexToACV)
{
  Y3dSpline *spline = AddLine(scene);
  spline->Geometry.Object.Models[0]->Node.Selection = Y3DSEL_NODE;
  // Both models are selected, as the mark can go from a vertex to a CV only if points of both can
  // be picked.
  Front->Node.Selection = Y3DSEL_NODE;
  Request(Y3DITEM_VERTEX | Y3DITEM_SPLINE_CV, 1);
  // The front mesh's vertex 3, at (0, 0.3, 1).
  Pick(60, 32);
  ASSERT_FALSE(delivered.Items.empty());
  ASSERT_EQ(delivered.Items[0].type, (uint32_t)Y3DITEM_VERTEX);
  // Kept because the next pick replaces delivered.Items, and the old vertex must then be looked at
  // again to see its mark gone.
  void *vertex = delivered.Items[0].word;
  uint16_t flags;
  memcpy(&flags, (char *)vertex + Y3DVERTEX_FLAGS_OFFSET, sizeof flags);
  EXPECT_TRUE(flags & Y3DVERTEX_ACTIVE);
  EXPECT_EQ(_LastActiveVertex, vertex);
  EXPECT_EQ(delivered.Event.Redrawn, 1);
  Pick(97, kMiddleY);
  ASSERT_EQ(delivered.Items[0].type, (uint32_t)Y3DITEM_SPLINE_CV);
  memcpy(&flags, (char *)vertex + Y3DVERTEX_FLAGS_OFFSET, sizeof flags);
  EXPECT_FALSE(flags & Y3DVERTEX_ACTIVE);
  EXPECT_EQ(_LastActiveVertex, nullptr);
  EXPECT_EQ(_LastActiveCV, &spline->CVs[1]);
  EXPECT_EQ(delivered.Event.Redrawn, 1);
}

TEST_F(GuiPickDelivery, AnEdgeMarkAndItsMeshMarkGoWhenTheMarkMovesToACV)
{
  Y3dSpline *spline = AddLine(scene);
  spline->Geometry.Object.Models[0]->Node.Selection = Y3DSEL_NODE;
  Y3dMesh *mesh = FrontMesh();
  Y3dEdge *edge = Y3dMesh_EdgesNew(mesh, 1, 1);
  ASSERT_NE(edge, nullptr);
  edge->Flags |= Y3DEDGE_ACTIVE;
  // A reference, so the check after the pick reads the mesh's current byte and not an earlier
  // copy.
  uint8_t &meshMark = mesh->VertexGeometry.Geometry.Object.Highlight;
  meshMark |= 0x01;
  // The edge mark is completed by these two globals. The pick has to undo all four parts: the edge
  // flag, the mesh bit and both pointers.
  _LastActiveEdge = edge;
  _LastActiveMesh = mesh;
  Request(Y3DITEM_SPLINE_CV, 1);
  Pick(97, kMiddleY);
  ASSERT_FALSE(delivered.Items.empty());
  ASSERT_EQ(delivered.Items[0].type, (uint32_t)Y3DITEM_SPLINE_CV);
  EXPECT_FALSE(edge->Flags & Y3DEDGE_ACTIVE);
  EXPECT_FALSE(meshMark & 0x01);
  EXPECT_EQ(_LastActiveEdge, nullptr);
  EXPECT_EQ(_LastActiveMesh, nullptr);
  EXPECT_EQ(_LastActiveCV, &spline->CVs[1]);
  EXPECT_EQ(delivered.Event.Redrawn, 1);
}

TEST_F(GuiPickDelivery, AMaterialPickDeliversTheMaterialOrSaysThereIsNone)
{
  Request(Y3DITEM_MATERIAL);
  Pick(kFrontX, kMiddleY);
  // A polygon without a material gives no call at all, just the status text.
  EXPECT_EQ(delivered.Calls, 0);
  EXPECT_EQ(Shown(), "This object has no Material");

  Y3dMaterial *material = Y3dMaterial_New(nullptr);
  ASSERT_NE(material, nullptr);
  Y3dPolyGroup *group = FrontMesh()->PolyGroups[0];
  // Assigning the field directly counts no reference, so the group's hold on the material is
  // counted by hand.
  material->Header.RefCnt++;
  group->Material = material;
  Pick(kFrontX, kMiddleY);
  ASSERT_EQ(delivered.Calls, 1);
  ASSERT_EQ(delivered.Items.size(), 1u);
  const Y3dItem &item = delivered.Items[0];
  EXPECT_EQ(item.type, (uint32_t)Y3DITEM_MATERIAL);
  // A material item reuses the general fields: model holds the material and object holds the poly
  // group it was found on, so both are compared as plain addresses.
  EXPECT_EQ((void *)item.model, (void *)material);
  EXPECT_EQ((void *)item.object, (void *)group);

  // Over nothing the requester hears of it with no items.
  Pick(kEmptyX, kEmptyY);
  // The callback is called here although the request is not on motion, unlike the model pick over
  // nothing, which stays silent.
  EXPECT_EQ(delivered.Calls, 2);
  EXPECT_TRUE(delivered.Items.empty());
}

// Adds nothing to the fixture; it gives the text test a suite name of its own.
class GuiPointerInfo : public GuiClickSelect {};

TEST_F(GuiPointerInfo, StatusTextsNameWhatIsUnderThePointer)
{
  struct Case {
    // The address of the mode variable, so its value is read when the case runs and not when the
    // table is built.
    Y3dPointerMode **Mode;
    // In the table, 0 gives the text that lists what each button does, while other values leave
    // the buttons out. In SELECT_NODE 2 names the branch and 3 the tree; 7 and 9 fall back to the
    // plain "Select Model" wording.
    int32_t What, X;
    const char *Text, *Buttons;
  };
  const Case cases[] = {
      {&Y3dpPointerModeSELECT_NODE, 0, kFrontX,
       "Select Model [front]   LMB: Node   MMB: Branch   RMB: Tree", "LMBMMBRMB"},
      {&Y3dpPointerModeSELECT_NODE, 2, kFrontX, "Select branch[front]", ""},
      {&Y3dpPointerModeSELECT_NODE, 7, kFrontX, "Select Model [front]", ""},
      {&Y3dpPointerModeSELECT_NODE, 0, kBackX,
       "Select Model [<no name>]   LMB: Node   MMB: Branch   RMB: Tree", "LMBMMBRMB"},
      {&Y3dpPointerModeSELECT_NODE, 0, kEmptyX,
       "Select Model : click to unselect everything, move pointer over a Model, or hold down a "
       "button and drag-select.",
       ""},
      {&Y3dpPointerModeSELECT_NODE, 3, kEmptyX, "Select tree : drag-select a rectangle.", ""},
      {&Y3dpPointerModeSELECT_NODE, 9, kEmptyX,
       "Select Model : move pointer over a Model, or hold down a button and drag-select.", ""},
      {&Y3dpPointerModeSELECT_OBJECT, 0, kFrontX,
       "Select Object <squares>   LMB: Mesh   MMB: PolyGroup   RMB: Polygon", "LMBMMBRMB"},
      {&Y3dpPointerModeSELECT_OBJECT, 1, kFrontX, "Select Object <squares>", ""},
      {&Y3dpPointerModeSELECT_OBJECT, 1, kBackX, "Select Object <<no name>>", ""},
      {&Y3dpPointerModeSELECT_OBJECT, 1, kEmptyX, "Select Object: drag-select", ""},
      {&Y3dpPointerModeSELECT_OBJECT, 0, kEmptyX,
       "Select Object: click to unselect all Objects, move pointer over an Object, or hold down "
       "a button and drag-select",
       ""},
      {&Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI, 0, kFrontX, "Select Object...", ""},
  };
  for (const Case &c : cases) {
    const int32_t y = c.X == kEmptyX ? kEmptyY : kMiddleY;
    XyString *text = Y3dWindow_GetInfoOnObjectUnderPointer(W(), scene, *c.Mode, c.What, c.X, y);
    EXPECT_EQ(StringText(text), c.Text) << c.Text;
    // The same string is read a second time for its fixed-width pieces alone. Cases that name no
    // button expect an empty text here.
    EXPECT_EQ(StringText(text, XyFontFIXEDWIDTH), c.Buttons) << c.Text;
    XyString_Free(text);
  }
  // A renderer that selects connected components names them.
  YClass *renderer = Y3dWindow_Renderer(W())->Header.Class;
  // The flag sits on the class, so it would affect each renderer of that class. It is taken off
  // right after the one call that needs it, before anything is checked; (uint8_t)~0x8 is 0xF7,
  // which clears this bit and keeps the other seven.
  renderer->Flags |= 0x8;
  XyString *connected = Y3dWindow_GetInfoOnObjectUnderPointer(
      W(), scene, Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI, 0, kFrontX, kMiddleY);
  renderer->Flags &= (uint8_t)~0x8;
  EXPECT_EQ(StringText(connected),
            "Select connected <squares>   LMB: Polygons within PolyGroup  MMB: "
            "Polygons within Mesh" "RMB: PolyGroups within Mesh");
  XyString_Free(connected);
  // PICK has no text of its own here, so the result is null and there is no string to free.
  EXPECT_EQ(Y3dWindow_GetInfoOnObjectUnderPointer(W(), scene, Y3dpPointerModePICK, 0, kFrontX,
                                                  kMiddleY),
            nullptr);
}

} // namespace gui_click_select_test
