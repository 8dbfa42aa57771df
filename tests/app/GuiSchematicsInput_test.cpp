// The input of the schematics view in a shown Schematics window, driven by
// XTest clicks, drags, hovers and keys: what each button selects on a
// click and in a rubber band, the expand buttons, the band's fade, the
// hover highlights and their status texts, the key "g", and the camera
// moved by hand; checked on the scene's selection and expand flags, the
// window's areas, the pointer-mode stack and the status line.
#include "app/AppWindowFixture.h"
#include "app/SquaresScene.h"
#include "app/StatusPanelTest.h"
#include "app/schematics/SchematicsInternal.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <math.h>

#include <string>
#include <vector>

#include "xy/Font.h"
#include "xy/Matrix.h"
#include "xy/Timer.h"
#include "y3d/Camera.h"
#include "y3d/Light.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Schematics.h"
#include "yapp/SelectionMode.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yapp/WindowInput.h"
#include "ygl/Display.h"
#include "ygl/GLRenderers.h"
#include <GL/gl.h>

namespace gui_schematics_input_test {

using apptest::LabelText;
using apptest::StringText;

// Layout units to window pixels: 12 pixels a unit around the camera's
// centre.
constexpr float kPixelsPerUnit = 12, kCenterX = 7, kCenterY = -1;

Y3dModel *NewModel(const char *name)
{
  auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  YObject_SetName(&model->Node.Header, strdup(name), 0);
  model->Node.Visible = 1;
  return model;
}

// A square of side 0.8 for the expand buttons, where the data directory
// has none.
Y3dObject *ButtonGeometry()
{
  Y3dModel *squares = apptest::Squares(-0.4f, 0.4f, 0, 2);
  Y3dObject *mesh = squares->Objects[0];
  mesh->Header.RefCnt++;
  _Y_Delete(&squares->Node.Header);
  return mesh;
}

class GuiSchematicsInput : public apptest::GuiAppWindowTest {
protected:
  GuiSchematicsInput() : GuiAppWindowTest("GuiSchematicsInput") {}
  Y3dpWindow *Window = nullptr;
  Y3dSchematicsView *View = nullptr;
  Y3dCamera *Camera = nullptr;
  Y3dModel *CameraModel = nullptr;
  // A with children B and C, C with child D; E a second root. B holds the
  // mesh "squares" with two poly groups (the second unnamed), E the light
  // "lamp".
  Y3dModel *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr, *E = nullptr;
  Y3dMesh *Mesh = nullptr;
  Y3dObject *Lamp = nullptr;
  int32_t savedSelectionMode = 0;
  Y3dRendererClass *savedShaded = nullptr;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    // The schematics view picks with the window's shaded renderer.
    savedShaded = Y3dShadedSolidRenderer_class;
    Y3dShadedSolidRenderer_class = &apptest::CountingRenderer_class;
    panel->TopMatrixW = Add("TopMatrixW", XyMatrixWidget_class,
                            {{XyN(PositionY), 200}, {XyN(Orientation), 2}});
    Y3dp_StatusPanelOnOff(panel, 1);
    Window = AddWindow("schematics", &apptest::CountingView_class);
    ASSERT_NE(Window, nullptr);
    // Large enough for names and buttons at 12 pixels a unit.
    Xy_SetValuesVa(Window->GLDrawingW, XyN(SizeX), (uint64_t)300, XyN(SizeY), (uint64_t)200,
                   nullptr);
    XyEventHandler_Add(Window->GLDrawingW,
                       ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                           PointerMotionMask | Button1MotionMask | Button2MotionMask |
                           Button3MotionMask | KeyPressMask | KeyReleaseMask,
                       0, _Y3dpEH_GLXDrawWidget, Window);
    ShowWindows();
    ASSERT_EQ(Y3dWindow_ViewModeSetByClass(&Window->Window, &Y3dSchematicsView_class,
                                           &Window->Window.CurrentView),
              0);
    View = (Y3dSchematicsView *)Window->SchematicsView;
    ASSERT_NE(View, nullptr);
    Camera = Y3dWindow_GetActiveCamera(&Window->Window, &CameraModel);
    ASSERT_NE(Camera, nullptr);
    ASSERT_NE(CameraModel, nullptr);
    savedSelectionMode = apptest::BeginSelecting();
    Y3dp_Prefs.PickBoxSize = 3;
    Y3dp_Prefs.DragSelectThreshold = 5;
    Y3dp_Prefs.Schematics_ShowObjects = 1;
    Y3dp_Prefs.Schematics_ShowPolyGroups = 1;
    BuildScene();
    // The first layout makes the icon sets; the buttons are the tests' own
    // where the data directory has none.
    Y3dScene_LayoutOnSchematics(scene, 0);
    for (Y3dObject **button : {&y3d_schematics::_PlusGeometry, &y3d_schematics::_PlusHGeometry,
                               &y3d_schematics::_MinusGeometry, &y3d_schematics::_MinusHGeometry})
      if (!*button)
        *button = ButtonGeometry();
    Place();
    LookAt(kCenterX, kCenterY);
  }
  void TearDown() override
  {
    apptest::EndSelecting(savedSelectionMode);
    // A band still fading goes with the window.
    while (uint32_t timer = FadeTimer())
      RunTimer(timer);
    GuiAppWindowTest::TearDown();
    Y3dShadedSolidRenderer_class = savedShaded;
    // The icon sets and buttons the first layout made go as at exit: a
    // later test that lays out afresh would otherwise drop them.
    y3d_schematics::_ClassFree();
    y3d_schematics::_3DIconsCreated = 0;
  }

  void BuildScene()
  {
    A = NewModel("A"), B = NewModel("B"), C = NewModel("C"), D = NewModel("D"), E = NewModel("E");
    Y3dNode_AddChild(&A->Node, &B->Node);
    Y3dNode_AddChild(&A->Node, &C->Node);
    Y3dNode_AddChild(&C->Node, &D->Node);
    Y3dNodeHrc_UpdateConnections(&A->Node);
    Y3dNodeHrc_UpdateConnections(&E->Node);
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    YObject_SetName(&Mesh->VertexGeometry.Geometry.Object.Header, strdup("squares"), 0);
    Y3dPolyGroup *named = Y3dMesh_PolyGroupAdd(Mesh);
    YObject_SetName(&named->Base.Header, strdup("front"), 0);
    Y3dMesh_PolyGroupAdd(Mesh);
    Y3dModel_AppendObject(B, MeshObject());
    Lamp = (Y3dObject *)YObject_New(&Y3dLight_class.Core);
    YObject_SetName(&Lamp->Header, strdup("lamp"), 0);
    Y3dModel_AppendObject(E, Lamp);
    Y3dScene_NodeHrcAdd(scene, &A->Node, 0);
    Y3dScene_NodeHrcAdd(scene, &E->Node, 0);
  }
  Y3dObject *MeshObject() { return &Mesh->VertexGeometry.Geometry.Object; }
  Y3dPolyGroup *Group(int k) { return Mesh->PolyGroups[k]; }

  // The items where the tests click, children to the right of their
  // parents, each expand button 1.8 units right of its item.
  static void Put(Y3dSchemObject &record, float x, float y)
  {
    record.Pos[0] = x, record.Pos[1] = y, record.Pos[2] = 0;
    record.OutAnchor = {{1.8f, 0, 0}, 0};
    record.InAnchor = {{-1.8f, 0, 0}, 0};
  }
  void Place()
  {
    Put(A->Node.Base.Schem, 0, 0);
    Put(B->Node.Base.Schem, 5, 2);
    Put(C->Node.Base.Schem, 5, -2);
    Put(D->Node.Base.Schem, 10, -2);
    Put(E->Node.Base.Schem, 0, -6);
    Put(MeshObject()->Base.Schem, 10, 2);
    Put(Group(0)->SchematicsRecord, 15, 3);
    Put(Group(1)->SchematicsRecord, 15, 1);
    Put(Lamp->Base.Schem, 5, -6);
    // The tests' own places stay: no layout runs after a button.
    View->RelayoutOnCollapse = View->RelayoutOnExpand = 0;
  }
  // The camera looks down -z at (x, y).
  void LookAt(float x, float y)
  {
    Camera->ZNr = 0.1f;
    Camera->ZFr = 100;
    Camera->Mag[0] = Camera->Mag[1] = kPixelsPerUnit / (Window->Window.Width / 2.0f);
    const float position[3] = {x, y, 10}, interest[3] = {x, y, 0}, up[3] = {0, 1, 0};
    Y3dCamera_LookAt(scene, Camera, CameraModel, position, interest, up, 0);
  }
  // The window pixel of a layout point.
  int32_t Px(float x) const
  {
    const float *m = CameraModel->Node.GlobalMatrix;
    return (int32_t)lroundf(Window->Window.Width / 2.0f + (x - m[12]) * kPixelsPerUnit);
  }
  int32_t Py(float y) const
  {
    const float *m = CameraModel->Node.GlobalMatrix;
    return (int32_t)lroundf(Window->Window.Height / 2.0f - (y - m[13]) * kPixelsPerUnit);
  }
  int32_t Px(const Y3dSchemObject &r) const { return Px(r.Pos[0]); }
  int32_t Py(const Y3dSchemObject &r) const { return Py(r.Pos[1]); }
  int32_t ButtonX(const Y3dSchemObject &r) const { return Px(r.Pos[0] + r.OutAnchor.Position[0]); }

  // XTest input at window pixels.
  void MoveTo(int32_t x, int32_t y)
  {
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, (::Window)Window->GLXDrawable, rootWindow, x, y, &rootX,
                          &rootY, &child);
    MovePointer(rootX, rootY);
  }
  void Click(int32_t x, int32_t y, unsigned button = 1)
  {
    MoveTo(x, y);
    PressButton(button, true);
    PressButton(button, false);
  }
  void ClickOn(const Y3dSchemObject &r, unsigned button = 1) { Click(Px(r), Py(r), button); }
  void Drag(int32_t x0, int32_t y0, const std::vector<std::pair<int32_t, int32_t>> &path,
            unsigned button, bool release = true)
  {
    MoveTo(x0, y0);
    PressButton(button, true);
    for (const auto &[x, y] : path)
      MoveTo(x, y);
    if (release)
      PressButton(button, false);
  }

  std::string Shown() { return LabelText(Y3dp_ProgressIndicator.StatusLabel); }
  // The band's fade timer (50 ms), 0 when none runs.
  static uint32_t FadeTimer()
  {
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      if (XyTimeOut_s[i]->Repeating && XyTimeOut_s[i]->Period == 50000)
        return XyTimeOut_s[i]->Id;
    return 0;
  }
  Y3dWindowArea *Band() const
  {
    return Window->Areas_Count > 0 ? (Y3dWindowArea *)Window->Areas[0] : nullptr;
  }
  std::vector<int32_t> Nodes() const
  {
    return {A->Node.Selection, B->Node.Selection, C->Node.Selection, D->Node.Selection,
            E->Node.Selection};
  }
};

TEST_F(GuiSchematicsInput, AClickSelectsByButtonAndAClickOnNothingUnselects)
{
  ClickOn(B->Node.Base.Schem, 1);
  EXPECT_EQ(Nodes(), (std::vector<int32_t>{0, Y3DSEL_NODE, 0, 0, 0}));
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr) << "the release pops the rubber band's mode";
  ClickOn(C->Node.Base.Schem, 2);
  EXPECT_EQ(Nodes(), (std::vector<int32_t>{0, 0, Y3DSEL_BRANCH_ROOT, Y3DSEL_IN_BRANCH, 0}))
      << "the branch, replacing the selection";
  ClickOn(D->Node.Base.Schem, 3);
  EXPECT_EQ(A->Node.Selection, Y3DSEL_BRANCH_ROOT) << "the tree of D";
  EXPECT_EQ(E->Node.Selection, 0);

  // Adding: the mesh and a poly group join the selection.
  Y3dp_SetSelectionMode(1);
  ClickOn(E->Node.Base.Schem, 1);
  EXPECT_EQ(E->Node.Selection, Y3DSEL_NODE);
  EXPECT_EQ(A->Node.Selection, Y3DSEL_BRANCH_ROOT);
  ClickOn(MeshObject()->Base.Schem);
  EXPECT_EQ(MeshObject()->Selection, Y3DOBJSEL_WHOLE);
  ClickOn(Group(1)->SchematicsRecord);
  EXPECT_EQ(Group(1)->Selected, 1);
  // A click on nothing keeps everything while adding ...
  Click(2, 2);
  EXPECT_EQ(E->Node.Selection, Y3DSEL_NODE);
  // ... and unselects everything when replacing.
  Y3dp_SetSelectionMode(0);
  ClickOn(Lamp->Base.Schem);
  EXPECT_EQ(Lamp->Selection, Y3DOBJSEL_WHOLE);
  Click(2, 2);
  EXPECT_EQ(Nodes(), (std::vector<int32_t>(5, 0)));
  EXPECT_EQ(Lamp->Selection, 0);
  EXPECT_EQ(MeshObject()->Selection, 0);
  EXPECT_EQ(Group(1)->Selected, 0);
  EXPECT_EQ(FadeTimer(), 0u) << "a release without motion starts no fade";
}

TEST_F(GuiSchematicsInput, AnExpandButtonTogglesTheBranchAndKeepsTheItemUnderThePointer)
{
  View->AutoFrame = 1;
  View->RelayoutOnCollapse = View->RelayoutOnExpand = 1;
  Y3dScene_LayoutOnSchematics(scene, 0);
  // Closing A narrows its tree: the layout moves it, and the camera with it.
  Y3dSchemObject &a = A->Node.Base.Schem;
  const float before[2] = {a.Pos[0], a.Pos[1]};
  const int32_t x = ButtonX(a), y = Py(a);
  Click(x, y);
  EXPECT_EQ(a.BranchExpanded, 0);
  EXPECT_EQ(A->Node.Selection, 0) << "a button selects nothing";
  EXPECT_EQ(View->AutoFrame, 0);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr) << "no rubber band";
  EXPECT_TRUE(a.Pos[0] != before[0] || a.Pos[1] != before[1]) << "the layout moved A";
  EXPECT_EQ(ButtonX(a), x);
  EXPECT_EQ(Py(a), y);
  // Collapsed, B is not offered: a click there selects nothing.
  ClickOn(B->Node.Base.Schem);
  EXPECT_EQ(B->Node.Selection, 0);
  Click(x, y);
  EXPECT_EQ(a.BranchExpanded, 1);
  EXPECT_EQ(a.Pos[0], before[0]);
  EXPECT_EQ(a.Pos[1], before[1]);
  EXPECT_EQ(ButtonX(a), x);
  EXPECT_EQ(Py(a), y);

  // The object's button, and the answer of the slot itself.
  Y3dSchemObject &mesh = MeshObject()->Base.Schem;
  EXPECT_EQ(Y3dSchematicsView_class.ButtonEvent(&Window->Window, ButtonX(mesh), Py(mesh), 1, 1,
                                                0, &Y3dp_UserInputContext),
            0x2000000u);
  EXPECT_EQ(mesh.BranchExpanded, 0);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  Y3dSchematicsView_class.ButtonEvent(&Window->Window, ButtonX(mesh), Py(mesh), 1, 2, 0,
                                      &Y3dp_UserInputContext);
}

TEST_F(GuiSchematicsInput, ADragRebuildsTheSelectionFromTheBandAtEachMove)
{
  // From above A's left to short of B: within the threshold nothing changes.
  const int32_t x0 = Px(-3), y0 = Py(4);
  Drag(x0, y0, {{x0 + 4, y0 + 4}}, 1, false);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeRECTANGLE_SELECT);
  EXPECT_EQ(Nodes(), (std::vector<int32_t>(5, 0)));
  EXPECT_EQ(Band(), nullptr);
  // Over A and B (and B's mesh, which its selected holder covers).
  MoveTo(Px(11), Py(-0.5));
  EXPECT_EQ(Nodes(), (std::vector<int32_t>{Y3DSEL_NODE, Y3DSEL_NODE, 0, 0, 0}));
  EXPECT_EQ(MeshObject()->Selection, 0);
  ASSERT_NE(Band(), nullptr);
  EXPECT_EQ(Band()->OutlineColor.A, 65535);
  EXPECT_EQ(Band()->FillColor.B, 65535);
  EXPECT_EQ(Band()->FillColor.A, 10752);
  // Back over A alone: rebuilt from nothing.
  MoveTo(Px(1), Py(-1));
  EXPECT_EQ(Nodes(), (std::vector<int32_t>{Y3DSEL_NODE, 0, 0, 0, 0}));
  EXPECT_EQ(MeshObject()->Selection, 0);
  PressButton(1, false);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);

  // The middle button over C and its child D selects C's branch once.
  Drag(Px(3), Py(-1), {{Px(12), Py(-3)}}, 2);
  EXPECT_EQ(Nodes(), (std::vector<int32_t>{0, 0, Y3DSEL_BRANCH_ROOT, Y3DSEL_IN_BRANCH, 0}));
  // The right button over B, C and D selects A's tree once.
  Drag(Px(4), Py(3), {{Px(11), Py(-4.5)}}, 3);
  EXPECT_EQ(Nodes(), (std::vector<int32_t>{Y3DSEL_BRANCH_ROOT, Y3DSEL_IN_BRANCH, Y3DSEL_IN_BRANCH,
                                           Y3DSEL_IN_BRANCH, 0}));
  // An object alone: it and its unselected holder; a poly group alone: it
  // and its mesh.
  Drag(Px(8.5), Py(3), {{Px(11), Py(1.5)}}, 1);
  EXPECT_EQ(MeshObject()->Selection, Y3DOBJSEL_WHOLE);
  EXPECT_EQ(B->Node.Selection, Y3DSEL_HOLDS_SELECTED);
  EXPECT_EQ(A->Node.Selection, 0);
  Drag(Px(14), Py(1.5), {{Px(16), Py(0.5)}}, 1);
  EXPECT_EQ(Group(1)->Selected, 1);
  EXPECT_EQ(Group(0)->Selected, 0);
  EXPECT_EQ(MeshObject()->Selection, Y3DOBJSEL_POLYGROUPS);

  // With the selection mode set the band adds to what the press saw.
  Y3dp_SetSelectionMode(1);
  ClickOn(E->Node.Base.Schem);
  Drag(Px(4), Py(3), {{Px(6), Py(1)}}, 1);
  EXPECT_EQ(B->Node.Selection, Y3DSEL_NODE);
  EXPECT_EQ(E->Node.Selection, Y3DSEL_NODE);
}

TEST_F(GuiSchematicsInput, TheBandFadesInFourTicksAfterADrag)
{
  Drag(Px(-3), Py(4), {{Px(1), Py(-1)}}, 1);
  const uint32_t timer = FadeTimer();
  ASSERT_NE(timer, 0u);
  Y3dWindowArea *band = Band();
  ASSERT_NE(band, nullptr);
  const int32_t alphas[][2] = {{49151, 4915}, {32767, 3276}, {16383, 1638}};
  // On a busy machine the release's own event handling can outlast a tick:
  // go on from the ticks that already ran, each of which left its alphas.
  size_t next = 0;
  for (size_t i = 0; i < std::size(alphas); i++)
    if (band->OutlineColor.A == alphas[i][0]) {
      EXPECT_EQ(band->FillColor.A, alphas[i][1]);
      next = i + 1;
    }
  for (size_t i = next; i < std::size(alphas); i++) {
    const auto &a = alphas[i];
    XyTimer *t = xytest::FindTimer(timer);
    ASSERT_NE(t, nullptr);
    _Xy_HandleTimers(t->Due);
    ASSERT_EQ(Band(), band);
    EXPECT_EQ(band->OutlineColor.A, a[0]);
    EXPECT_EQ(band->FillColor.A, a[1]);
  }
  EXPECT_EQ(RunTimer(timer), 1) << "the fourth tick ends it";
  EXPECT_EQ(Window->Areas_Count, 0);

  // A new drag ends a running fade at once.
  Drag(Px(-3), Py(4), {{Px(1), Py(-1)}}, 1);
  ASSERT_NE(FadeTimer(), 0u);
  Drag(Px(-3), Py(4), {{Px(1), Py(-1)}}, 1, false);
  EXPECT_EQ(FadeTimer(), 0u);
  EXPECT_EQ(Window->Areas_Count, 1);
  PressButton(1, false);
}

TEST_F(GuiSchematicsInput, HoveringHighlightsTheItemAndNamesIt)
{
  const struct {
    const char *What;
    const Y3dSchemObject *Record;
    bool Button;
    std::string Text;
    uint8_t *Highlight;
    uint8_t Lit;
  } cases[] = {
      {"node", &A->Node.Base.Schem, false,
       "Select ModelA [A]   LMB: Node   MMB: Branch   RMB: Tree", &A->Node.Highlight, 1},
      {"mesh", &MeshObject()->Base.Schem, false, "Select Geometry <squares>",
       &MeshObject()->Highlight, 1},
      {"light", &Lamp->Base.Schem, false, "Select Light <lamp>", &Lamp->Highlight, 1},
      {"poly group", &Group(0)->SchematicsRecord, false, "Select PolyGroup <front>",
       &Group(0)->HighlightFlags, 0x2},
      {"unnamed poly group", &Group(1)->SchematicsRecord, false, "Select PolyGroup <<no name>>",
       &Group(1)->HighlightFlags, 0x2},
      {"button", &C->Node.Base.Schem, true, "", &C->Node.Base.Schem.Highlighted, 1},
  };
  for (const auto &c : cases) {
    Y3dp_PrintMessage(8, 0, "before");
    MoveTo(c.Button ? ButtonX(*c.Record) : Px(*c.Record), Py(*c.Record));
    if (!c.Button) {
      EXPECT_EQ(Shown(), c.Text) << c.What;
    }
    EXPECT_EQ(*c.Highlight, c.Lit) << c.What;
  }
  EXPECT_EQ(Group(1)->HighlightFlags & 0x2, 0) << "cleared on the next move";
  EXPECT_EQ(C->Node.Highlight, 0) << "a button lights only itself";
  // Nothing under the pointer: nothing lit.
  MoveTo(2, 2);
  EXPECT_EQ(C->Node.Base.Schem.Highlighted, 0);
}

TEST_F(GuiSchematicsInput, ARectangleSelectWithoutStatusMessageIsPoppedOnRelease)
{
  // The status line refused the mode's message: it still goes.
  MoveTo(2, 2);
  PressButton(1, true);
  ASSERT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeRECTANGLE_SELECT);
  Y3dpPointerModeRECTANGLE_SELECT->MessageID = 0;
  PressButton(1, false);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  ClickOn(B->Node.Base.Schem);
  EXPECT_EQ(B->Node.Selection, Y3DSEL_NODE) << "later presses still select";
}

TEST_F(GuiSchematicsInput, WithoutAPickBufferNothingIsPickedButTheBandStillStarts)
{
  const int32_t saved = Y3dp_PickBufferSize;
  Y3dp_PickBufferSize = 0;
  MoveTo(Px(B->Node.Base.Schem), Py(B->Node.Base.Schem));
  EXPECT_EQ(B->Node.Highlight, 0) << "no hover highlight";
  PressButton(1, true);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeRECTANGLE_SELECT);
  MoveTo(Px(-3), Py(4));
  EXPECT_EQ(Band(), nullptr) << "no rubber-band selection";
  PressButton(1, false);
  EXPECT_EQ(Nodes(), (std::vector<int32_t>(5, 0)));
  Click(ButtonX(A->Node.Base.Schem), Py(A->Node.Base.Schem));
  EXPECT_EQ(A->Node.Base.Schem.BranchExpanded, 1) << "no expand buttons";
  Y3dp_PickBufferSize = saved;
}

TEST_F(GuiSchematicsInput, MovingTheCameraByHandClearsAutoFrame)
{
  View->AutoFrame = 1;
  MoveTo(60, 40);
  PressKey(XK_Control_L, true);
  PressButton(1, true);
  MoveTo(70, 45);
  PressButton(1, false);
  PressKey(XK_Control_L, false);
  EXPECT_EQ(View->AutoFrame, 0);
  EXPECT_NE(CameraModel->Node.GlobalMatrix[12], kCenterX) << "the camera scrolled";
  EXPECT_EQ(Nodes(), (std::vector<int32_t>(5, 0)));
}

TEST_F(GuiSchematicsInput, TheKeyGPicksAnObjectWithTheInformationAboutIt)
{
  const int32_t x = Px(Lamp->Base.Schem), y = Py(Lamp->Base.Schem);
  XyString *expected = Y3dWindow_GetInfoOnObjectUnderPointer(
      &Window->Window, scene, Y3dpPointerModeSELECT_OBJECT, 0, x, y);
  const std::string text = StringText(expected);
  XyString_Free(expected);
  EXPECT_EQ(Y3dSchematicsView_class.KeyEvent(&Window->Window, 0x67, 2, 0, x, y), 0u);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr) << "only a press";
  EXPECT_EQ(Y3dSchematicsView_class.KeyEvent(&Window->Window, 0x67, 1, 0, x, y), 0u);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_OBJECT);
  EXPECT_EQ(Shown(), text);
}

} // namespace gui_schematics_input_test
namespace gui_schematics_input_test {

// The picture and the picks share the window's projection: A's and B's
// expand buttons are drawn where the tests' clicks land (with the window's
// super-sampling preference, drawn straight to the window), and a click
// there opens or closes the branch.
TEST_F(GuiSchematicsInput, AnExpandButtonIsDrawnWhereAClickOnItPicksIt)
{
  Y3dWindow &w = Window->Window;
  const auto savedSamples = Y3dp_Prefs.GL_antialiasing;
  for (int16_t samples : {1, 4}) {
    SCOPED_TRACE(samples);
    Y3dp_Prefs.GL_antialiasing = samples;
    ASSERT_EQ(Y3dWindow_Redraw(&w, scene, 0x2, 0, 1), 0);
    glFinish();
    const std::vector<uint32_t> picture =
        Read(Window->GLXDrawable, 0, 0, (int)w.Width, (int)w.Height);
    const uint32_t background = picture[0];
    for (Y3dModel *m : {A, B}) {
      const Y3dSchemObject &r = m->Node.Base.Schem;
      const int32_t x = ButtonX(r), y = Py(r);
      EXPECT_NE(picture[(size_t)(y * (int)w.Width + x)], background) << m->Node.Header.Name;
      Click(x, y);
      EXPECT_EQ(r.BranchExpanded, 0) << m->Node.Header.Name;
      Click(x, y);
      EXPECT_EQ(r.BranchExpanded, 1) << m->Node.Header.Name;
    }
  }
  Y3dp_Prefs.GL_antialiasing = savedSamples;
}

} // namespace gui_schematics_input_test
