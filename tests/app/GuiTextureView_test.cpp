// The texture view in a real window beside the transform panel: presses
// by pointer mode and item under the pointer (a table driven through the
// view class), and clicks and drags made with XTest: a click in a cell
// chooses the poly group's mapper and texture, a click on a point starts
// its drag, a right click under polygon selection toggles a polygon and its
// points, and a point drag and a panel move are each one undo step that
// undo and redo take back and give again byte for byte.
#include "app/TransformPanelTest.h"

#include "app/TextureViewTest.h"
#include "../../app/edit/TransformOperators.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <string>

#include "xy/Matrix.h"
#include "xy/ToggleButton.h"
#include "y3d/Material.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "yapp/Picking.h"
#include "yapp/PointMove.h"

namespace gui_texture_view_test {

using namespace apptest;
using namespace y3d_texture;

// 30 pixels a texture-space unit; the camera over (1.5, -0.5), so that
// the cell of the first column (0, -1) to (1, 0) covers pixels 15 to 45
// across and 25 to 55 down, and (s, t) of its points is at pixel
// (15 + 30 s, 25 + 30 t).
constexpr float kPixels = 30;

class GuiTextureView : public TransformPanelShellTest {
protected:
  GuiTextureView() : TransformPanelShellTest("GuiTextureView") {}

public:
  // What the table's checks read.
  Y3dModel *model = nullptr;
  Y3dMesh *mesh = nullptr;
  Y3dPolyGroup *group = nullptr;
  Y3dTextureMapper *mapper = nullptr;
  Y3d2DTexture *texture = nullptr;

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    StartTransforms();
    Y3dp_ResetPointerModeStack();
    Y3dp_Prefs.PickBoxSize = 5;
    model = TexturedSquares(scene, 2, &Y3dTextureMapperFreehand_class, &mesh);
    YObject_SetName(&Object()->Header, strdup("Cloth"), 0);
    group = mesh->PolyGroups[0];
    YObject_SetName(&group->Base.Header, strdup("Front"), 0);
    mapper = (Y3dTextureMapper *)group->Base.TextureMappers[0];
    // One texture of the group's material uses the mapper.
    Y3dMaterial *material = Y3dMaterial_New(Y3dUnlitShader_class);
    ASSERT_NE(material, nullptr);
    material->Header.RefCnt++;
    group->Material = material;
    texture = Y3dMaterial_AddTexture(material);
    ASSERT_NE(texture, nullptr);
    _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count, &mapper->Header);

    window = AddWindow("Texture", &Y3dTextureView_class);
    XyEventHandler_Add(drawWidgets.at(0),
                       KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           EnterWindowMask | LeaveWindowMask | PointerMotionMask,
                       0, _Y3dpEH_GLXDrawWidget, &window->Window);
    OpenPanel(900, false, true);
    Y3dModel *cameraModel = nullptr;
    Y3dCamera *camera = Y3dWindow_GetActiveCamera(&window->Window, &cameraModel);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(cameraModel, nullptr);
    camera->Mag[0] = camera->Mag[1] = 2.0f / kWidth * kPixels;
    Y3dMatrix_LoadIdentity(cameraModel->Node.GlobalMatrix);
    cameraModel->Node.GlobalMatrix[12] = 1.5f;
    cameraModel->Node.GlobalMatrix[13] = -0.5f;
    cameraModel->Node.GlobalMatrix[14] = 10;
    MovePointer(1200, 1000);
    Wait();
  }
  void TearDown() override
  {
    ReleaseButtons();
    Y3dp_ResetPointerModeStack();
    Y3dp_Active3DWindow = nullptr;
    // A drag leaves its operation on the texture views' interaction object,
    // which lives on until the view class is freed: it goes now, while its
    // operator class is still registered (a later test may free the scene
    // library, and every operator class with it).
    _Interaction_SetOperation(_InteractionObject, nullptr);
    YUndoStack_Free(&Y3dp_UndoStack);
    EndTransforms();
    Y_InputFree();
    GuiAppWindowTest::TearDown();
  }

public:
  void Wait() { Drain(); }
  Y3dObject *Object() { return &mesh->VertexGeometry.Geometry.Object; }
  Y3dTextureView *View() { return _ViewOf(&window->Window); }
  int32_t UndoSteps() const { return Y3dp_UndoStack.Position; }
  // The pixel of (s, t) in the first column's cell.
  static int X(float s) { return (int)lroundf(15 + kPixels * s); }
  static int Y(float t) { return (int)lroundf(25 + kPixels * t); }
  // The mapper chosen and the mesh selected through its poly group, as a
  // click in the cell leaves them: the group's points are drawn.
  void Choose()
  {
    mapper->Byte1 = 1;
    group->Selected = 1;
    Object()->Selection = 2;
    model->Node.Selection = 1;
  }
  uint32_t Press(int x, int y, int button, uint32_t state = 0)
  {
    uint32_t flags = 0;
    Printed([&] {
      flags = Y3dTextureView_class.ButtonEvent(&window->Window, x, y, button, 1, state,
                                               &Y3dp_UserInputContext);
    });
    return flags;
  }
  // The pointer to (x, y) and the button pressed there.
  void PressAt(int x, int y, unsigned button)
  {
    Printed([&] {
      MoveTo(window, x, y);
      Wait();
      PressButton(button, true);
      Wait();
    });
  }
  // The pointer along the path with the button held, and the button let go.
  void DragAndRelease(std::initializer_list<std::pair<int, int>> path, unsigned button)
  {
    Printed([&] {
      for (const auto &[x, y] : path)
        MoveTo(window, x, y);
      Wait();
      PressButton(button, false);
      Wait();
    });
  }
  void Click(int x, int y, unsigned button)
  {
    PressAt(x, y, button);
    DragAndRelease({}, button);
  }
  void ExpectOneUndoStep(int32_t stepsBefore, const std::vector<uint8_t> &before)
  {
    EXPECT_EQ(UndoSteps(), stepsBefore + 1);
    const std::vector<uint8_t> after = STBytes(group);
    ASSERT_NE(after, before);
    Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(STBytes(group), before);
    Printed([] { Y3dp_Redo(); });
    EXPECT_EQ(STBytes(group), after);
  }
};

TEST_F(GuiTextureView, PressesByModeAndItem)
{
  struct Case {
    const char *what;
    Y3dPointerMode *mode;            // pushed before the press, or null
    bool chosen;                     // the mapper chosen first
    float s, t;                      // where, in the first cell
    int button;
    uint32_t state;
    uint32_t result;
    Y3dPointerMode *modeAfter;       // on top after the press
    std::function<void(GuiTextureView *)> check;
  };
  const Case cases[] = {
      {"a click in empty space unselects", nullptr, true, -1, 0.5f, 1, 0, 2, nullptr,
       [](GuiTextureView *t) {
         EXPECT_EQ(t->Object()->Selection, 0);
         EXPECT_EQ(t->group->Selected, 0);
         EXPECT_EQ(t->mapper->Byte1, 0);
         EXPECT_EQ(t->group->Polygons[0].Flags & 1, 0);
       }},
      {"with Shift it keeps the selection", nullptr, true, -1, 0.5f, 1, 1, 0, nullptr,
       [](GuiTextureView *t) {
         EXPECT_EQ(t->group->Selected, 1);
         EXPECT_EQ(t->group->Polygons[0].Flags & 1, 1);
       }},
      {"button 1 in a cell chooses its mapper and texture", nullptr, false, 0.25f, 0.5f, 1, 0, 2,
       nullptr,
       [](GuiTextureView *t) {
         EXPECT_EQ(t->mapper->Byte1, 1);
         EXPECT_EQ(t->group->Selected, 1);
         EXPECT_EQ(t->texture->TextureViewDisplay, 1);
       }},
      {"button 2 in a cell does nothing", nullptr, false, 0.25f, 0.5f, 2, 0, 0, nullptr,
       [](GuiTextureView *t) { EXPECT_EQ(t->mapper->Byte1, 0); }},
      {"button 1 on a point starts its drag", nullptr, true, 0.5f, 1, 1, 0, 2,
       Y3dpPointerModeMOVE_POINT,
       [](GuiTextureView *t) {
         EXPECT_EQ(_ActivePolyGroup, t->group);
         EXPECT_EQ(Y3dp_PointMove.ActiveGeometry, t->Object());
         EXPECT_EQ(_ActiveVertexAttributeSemantic, Y3dVtxAttribute_ST);
         EXPECT_GE(_ActiveVertexNodeIndex, 0);
         EXPECT_EQ(STFlags(t->group, _ActivePolygonIndex, _ActiveVertexNodeIndex) & 2, 2);
       }},
      {"under polygon selection a click on nothing unselects polygons and edges",
       Y3dpPointerModeSELECT_OBJECT, true, -1, 0.5f, 3, 0, 2, Y3dpPointerModeSELECT_OBJECT,
       [](GuiTextureView *t) {
         EXPECT_EQ(t->group->Polygons[0].Flags & 1, 0);
         EXPECT_EQ(t->Object()->Selection, 2);
         EXPECT_EQ(t->mapper->Byte1, 1);
       }},
      {"a mode of another kind takes the press", Y3dpPointerModeSELECT_VERTEX, true, 0.25f, 0.5f,
       1, 0, 0, Y3dpPointerModeSELECT_VERTEX,
       [](GuiTextureView *t) { EXPECT_EQ(t->group->Selected, 1); }},
      {"point tagging stores the band's start", Y3dpPointerModeSELECT_POINTS_STANDBY, false, 0.5f,
       0.5f, 3, 0, 0, Y3dpPointerModeSELECT_POINTS_INVERT,
       [](GuiTextureView *) {
         EXPECT_EQ(Y3dp_UserInputContext.X, X(0.5f));
         EXPECT_EQ(Y3dp_UserInputContext.Y, Y(0.5f));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Y3dp_ResetPointerModeStack();
    mapper->Byte1 = 0;
    group->Selected = 0;
    Object()->Selection = 0;
    model->Node.Selection = 0;
    texture->TextureViewDisplay = 0;
    group->Polygons[0].Flags = 1;
    for (int64_t p = 0; p < 2; p++)
      for (int j = 0; j < 4; j++)
        STFlags(group, p, j) = 0;
    if (c.chosen)
      Choose();
    if (c.mode)
      Y3dp_PushPointerMode(c.mode, nullptr);
    EXPECT_EQ(Press(X(c.s), Y(c.t), c.button, c.state), c.result);
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), c.modeAfter);
    c.check(this);
  }
  Y3dp_ResetPointerModeStack();

  // A point of a mapper that is not free-hand is not dragged.
  Choose();
  mapper->Header.Class = &Y3dTextureMapperXY_class.Core;
  EXPECT_EQ(Press(X(0.5f), Y(1), 1), 0u);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  mapper->Header.Class = &Y3dTextureMapperFreehand_class.Core;

  // The transform panel's axes on: the target becomes TEXTURE and the
  // operation starts, of the selected points.
  Y3dp_ResetPointerModeStack();
  STFlags(group, 0, 0) |= 1;
  p->TranslationAxes = 3;
  const int32_t steps = UndoSteps();
  EXPECT_EQ(Press(X(0.5f), Y(0.5f), 1), 0u);
  EXPECT_EQ(Y3dTransformPanel_CurrentTarget(p), Y3DTRANSFORM_TEXTURE);
  EXPECT_EQ(p->TargetIndex, 1);
  EXPECT_EQ(_TransformEnabled, 1);
  EXPECT_EQ(UndoSteps(), steps + 1);
  ASSERT_NE(_InteractionObject, nullptr);
  ASSERT_NE(_InteractionObject->Operation, nullptr);
  EXPECT_EQ(_InteractionObject->Operation->Object.Class,
            &_OperatorTranslateVertexAttributes_class->Class);
  Printed([&] {
    Y3dTextureView_class.ButtonEvent(&window->Window, 0, 0, 1, 2, 0, &Y3dp_UserInputContext);
  });
  EXPECT_EQ(_TransformEnabled, 0);
  p->TranslationAxes = 0;
  p->TargetIndex = 0;
}

TEST_F(GuiTextureView, ClicksChooseTheMapperAndToggleAPolygon)
{
  Click(X(0.25f), Y(0.5f), 1);
  EXPECT_EQ(mapper->Byte1, 1);
  EXPECT_EQ(group->Selected, 1);
  EXPECT_EQ(Object()->Selection, 2);
  EXPECT_EQ(texture->TextureViewDisplay, 1);

  // Under polygon selection with geometry picking, a right click on the
  // first square selects it and its points; the next unselects them.
  View()->SelectionMode = 2;
  Printed([&] { Y3dTextureView_class.KeyEvent(&window->Window, 'g', 1, 0, 0, 0); });
  ASSERT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_OBJECT);
  for (bool on : {true, false}) {
    Click(X(0.25f), Y(0.5f), 3);
    EXPECT_EQ((group->Polygons[0].Flags & 1) != 0, on);
    EXPECT_EQ(group->Polygons[1].Flags & 1, 0);
    for (int j = 0; j < 4; j++)
      EXPECT_EQ((STFlags(group, 0, j) & 1) != 0, on) << "node " << j;
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_OBJECT);
  }

  // Back to no mode, a click on nothing unselects the geometry.
  Y3dp_PopPointerMode(Y3dpPointerModeSELECT_OBJECT);
  Click(X(-0.4f), Y(0.5f), 1);
  EXPECT_EQ(Object()->Selection, 0);
}

TEST_F(GuiTextureView, APointDragIsOneUndoStep)
{
  Choose();
  // The point (0.5, 0) is vertex 2's: node 1 of square 0 and node 0 of
  // square 1. Dragged 6 pixels right and 3 down: (0.7, 0.1).
  const std::vector<uint8_t> before = STBytes(group);
  const int32_t steps = UndoSteps();
  PressAt(X(0.5f), Y(0), 1);
  ASSERT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeMOVE_POINT);
  const int64_t polygon = _ActivePolygonIndex, node = _ActiveVertexNodeIndex;
  DragAndRelease({{X(0.5f) + 2, Y(0) + 1}, {X(0.5f) + 4, Y(0) + 2}, {X(0.5f) + 6, Y(0) + 3}}, 1);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  EXPECT_TRUE(Near(ST(group, polygon, node), {0.7f, 0.1f}));
  const int64_t other = polygon == 0 ? 1 : 0, otherNode = polygon == 0 ? 0 : 1;
  EXPECT_TRUE(Near(ST(group, other, otherNode), {0.5f, 0}));
  ExpectOneUndoStep(steps, before);
  ASSERT_NE(_InteractionObject->Operation, nullptr);
  EXPECT_STREQ(_InteractionObject->Operation->Object.Name, "Move ST");
}

TEST_F(GuiTextureView, ASnappedDragLandsOnTheGridAndUndoGivesTheStartBack)
{
  Choose();
  Y3dGridSettings &grid = View()->Grid;
  grid.SnapTo[0] = grid.SnapTo[1] = 1;
  grid.SnapSize[0] = grid.SnapSize[1] = 0.25f;
  // The point (0, 1) dragged 7 pixels right and 4 down: (0.233, 1.133),
  // snapped to (0.25, 1.25).
  const std::vector<uint8_t> before = STBytes(group);
  const int32_t steps = UndoSteps();
  PressAt(X(0), Y(1), 1);
  DragAndRelease({{X(0) + 3, Y(1) + 2}, {X(0) + 7, Y(1) + 4}}, 1);
  EXPECT_TRUE(Near(ST(group, _ActivePolygonIndex, _ActiveVertexNodeIndex), {0.25f, 1.25f}));
  ExpectOneUndoStep(steps, before);
}

TEST_F(GuiTextureView, ARightDragPaintsTheFirstPolygonsStateOntoTheOthers)
{
  Choose();
  View()->SelectionMode = 2;
  Printed([&] { Y3dTextureView_class.KeyEvent(&window->Window, 'g', 1, 0, 0, 0); });
  PressAt(X(0.25f), Y(0.5f), 3);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_POLYGON);
  EXPECT_EQ(group->Polygons[0].Flags & 1, 1);
  DragAndRelease({{X(0.5f), Y(0.5f)}, {X(0.75f), Y(0.5f)}}, 3);
  EXPECT_EQ(group->Polygons[1].Flags & 1, 1);
  for (int j = 0; j < 4; j++)
    EXPECT_EQ(STFlags(group, 1, j) & 1, 1) << "node " << j;
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_OBJECT);
}

TEST_F(GuiTextureView, APanelMoveIsOneUndoStep)
{
  Choose();
  Object()->Selection = 1;
  STFlags(group, 0, 2) |= 1;
  STFlags(group, 1, 1) |= 1;
  p->TranslationAxes = 3;
  const std::vector<float> a = ST(group, 0, 2), b = ST(group, 1, 1);
  const std::vector<uint8_t> before = STBytes(group);
  const int32_t steps = UndoSteps();
  // L = 2 / (120 x 1 / 15): 12 pixels right and 6 down move by (0.4, 0.2).
  PressAt(60, 40, 1);
  DragAndRelease({{64, 42}, {68, 44}, {72, 46}}, 1);
  EXPECT_EQ(_TransformEnabled, 0);
  EXPECT_EQ(p->TargetIndex, 0);
  EXPECT_TRUE(Near(ST(group, 0, 2), {a[0] + 0.4f, a[1] + 0.2f}));
  EXPECT_TRUE(Near(ST(group, 1, 1), {b[0] + 0.4f, b[1] + 0.2f}));
  ASSERT_GT(Y3dp_UndoStack.NumOfItems, 0);
  EXPECT_STREQ(Y3dp_UndoStack.Items[Y3dp_UndoStack.Position - 1]->Label,
               "Transform VertexAttributes");
  ExpectOneUndoStep(steps, before);
  p->TranslationAxes = 0;
}

TEST_F(GuiTextureView, ATaggingBandSelectsUnselectsAndInvertsThePointsInside)
{
  Choose();
  // The band over the top row's left two points, (0, 0) and (0.5, 0).
  auto band = [&](unsigned button) {
    Printed([&] { Y3dTextureView_class.KeyEvent(&window->Window, 't', 1, 0, 0, 0); });
    PressAt(X(-0.2f), Y(-0.2f), button);
    DragAndRelease({{X(0.3f), Y(0.1f)}, {X(0.6f), Y(0.2f)}}, button);
    EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_POINTS_STANDBY);
    Y3dp_ResetPointerModeStack();
  };
  // Node j of square p that lies at each of the six points.
  auto tagged = [&](int64_t p, int64_t j) { return (STFlags(group, p, j) & 1) != 0; };
  STFlags(group, 1, 2) |= 1;
  band(1);
  EXPECT_TRUE(tagged(0, 0));
  EXPECT_TRUE(tagged(0, 1) || tagged(1, 0)) << "the point (0.5, 0)";
  EXPECT_FALSE(tagged(0, 2) || tagged(0, 3)) << "the bottom row";
  EXPECT_TRUE(tagged(1, 2)) << "left as it was";
  EXPECT_FALSE(tagged(1, 1)) << "(1, 0) is outside";
  band(2);
  EXPECT_FALSE(tagged(0, 0));
  EXPECT_FALSE(tagged(0, 1) || tagged(1, 0));
  EXPECT_TRUE(tagged(1, 2));
  band(3);
  EXPECT_TRUE(tagged(0, 0));
  band(3);
  EXPECT_FALSE(tagged(0, 0));
}

TEST_F(GuiTextureView, HeaderTogglesKeysAndTheItemsOrder)
{
  // The fixture's window has no header: a row of the box holds it.
  XyArg row[] = {{XyN(Orientation), 1}};
  window->HeaderLayoutW =
      XyWidget_ManagedNew("3DWindowHeaderLayoutW", XyMatrixWidget_class, box, row, 1);
  Y3dTextureView_class.WindowHeaderGUI(&window->Window);
  Drain();
  Y3dTextureView *view = View();
  ASSERT_NE(view->HeaderMatrixW, nullptr);
  EXPECT_STREQ(view->HeaderMatrixW->Object.Name, "TextureViewHeaderMatrixW");
  EXPECT_EQ(view->View.HeaderW, view->HeaderMatrixW);
  XyWidget *all = view->AllToggleW, *geometry = view->SelGeoToggleW,
           *follow = view->FollowSelToggleW;
  ASSERT_NE(all, nullptr);
  ASSERT_NE(geometry, nullptr);
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(XyToggleButton_GetState(all), 1);
  EXPECT_EQ(XyToggleButton_GetState(geometry), 0);
  EXPECT_EQ(follow->Managed, 0) << "hidden while All is set";

  ClickWidget(all);
  EXPECT_EQ(view->ShowAll, 0);
  EXPECT_EQ(follow->Managed, 1);
  ClickWidget(follow);
  EXPECT_EQ(view->FollowSelection, 0);
  ClickWidget(geometry);
  EXPECT_EQ(view->SelectionMode, 2);
  ClickWidget(geometry);
  EXPECT_EQ(view->SelectionMode, 1);
  ClickWidget(all);
  EXPECT_EQ(view->ShowAll, 1);
  EXPECT_EQ(follow->Managed, 0);

  // Keys: "t" tags points, "g" selects polygons only with a pick buffer;
  // releases and other windows do nothing.
  Y3dViewKeyEventFunc key = Y3dTextureView_class.KeyEvent;
  Printed([&] { EXPECT_EQ(key(&window->Window, 't', 1, 0, 0, 0), 0u); });
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeSELECT_POINTS_STANDBY);
  Y3dp_ResetPointerModeStack();
  const int32_t buffer = Y3dp_PickBufferSize;
  Y3dp_PickBufferSize = 0;
  Printed([&] { key(&window->Window, 'g', 1, 0, 0, 0); });
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  Y3dp_PickBufferSize = buffer;
  Printed([&] { key(&window->Window, 'g', 2, 0, 0, 0); });
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  EXPECT_EQ(key(nullptr, 'g', 1, 0, 0, 0), (uint32_t)-502);

  // Picked items: points first, then edges, then polygons.
  Choose();
  view->SelectionMode = 2;
  std::vector<_TextureItem> items((size_t)Y3dp_PickBufferSize);
  int32_t count = 0;
  Printed([&] {
    count = _Y3dWindow_RectanglePickItems(&window->Window, scene, 0x1E00000, items.data(), X(0),
                                          Y(0), X(1) - X(0) + 1, Y(1) - Y(0) + 1);
  });
  ASSERT_GT(count, 2);
  auto rank = [](uint32_t type) {
    return type == Y3DITEM_VERTEX ? 0 : type == Y3DITEM_EDGE ? 1 : 2;
  };
  for (int32_t i = 1; i < count; i++)
    EXPECT_LE(rank(items[i - 1].Item.type), rank(items[i].Item.type)) << i;
  EXPECT_EQ(items[0].Item.type, (uint32_t)Y3DITEM_VERTEX);
  EXPECT_EQ(items[count - 1].Item.type, (uint32_t)Y3DITEM_POLYGON);
  for (int32_t i = 0; i < count; i++) {
    EXPECT_EQ(items[i].Item.object, Object());
    EXPECT_EQ(items[i].Item.subObject, &group->Base.Header);
    EXPECT_EQ(items[i].Mapper, 0);
  }
  // Negative sizes reach left and up from the corner.
  int32_t back = 0;
  Printed([&] {
    back = _Y3dWindow_RectanglePickItems(&window->Window, scene, 0x1E00000, items.data(),
                                         X(1) + 1, Y(1) + 1, X(0) - X(1) - 1, Y(0) - Y(1) - 1);
  });
  EXPECT_EQ(back, count);
  const int32_t saved = Y3dp_PickBufferSize;
  Y3dp_PickBufferSize = 0;
  EXPECT_EQ(_Y3dWindow_RectanglePickItems(&window->Window, scene, 0x1E00000, items.data(), 0, 0,
                                          1, 1),
            -71);
  Y3dp_PickBufferSize = saved;
}

} // namespace gui_texture_view_test
