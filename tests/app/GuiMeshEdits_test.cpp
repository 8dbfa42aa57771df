// Mesh edits on components picked with XTest clicks in a shown Perspective
// window: the picked polygon deleted, the edge between two picked polygons
// dissolved and a picked poly group separated into a new mesh, each undone
// and redone through the Edit menu's undo and redo, with the mesh compared
// byte for byte, the window's redraw read back and what it shows under the
// pointer picked again at each step.
#include "app/MeshStateTest.h"
#include "app/SquaresScene.h"
#include "app/StatusPanelTest.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <GL/gl.h>

#include <string.h>

#include <array>

#include "y3d/Change.h"
#include "y3d/Material.h"
#include "y3d/Selection.h"
#include "y3d/Shader.h"
#include "ygl/GLMaterial.h"
#include "yapp/ClickSelect.h"
#include "yapp/MeshEdit.h"
#include "yapp/Panel.h"
#include "yapp/SeparatePolyGroups.h"
#include "yapp/Shell.h"
#include "yapp/Undo.h"
#include "yapp/WindowInput.h"
#include "ygl/Display.h"
#include "ygl/GLRenderers.h"
#include "yrender/Renderer.h"

namespace gui_mesh_edits_test {

using apptest::MeshState;
using apptest::StateOf;

// The solid renderer, counting its frames per window as the fixture's
// counting renderer does, so that the window's redraws show the squares.
Y3dRendererClass CountedSolid_class;
int _CountedSolidFrame(void *window, Y3dRenderer *renderer, Y3dScene *scene, Y3dCamera *camera,
                       Y3dModel *cameraModel, void *data)
{
  apptest::Draws.Renderers[(Y3dWindow *)window]++;
  return Y3dSolidRenderer_class->RenderFrame(window, renderer, scene, camera, cameraModel, data);
}

// Window columns on the front mesh's three squares (x from -0.3 by 0.3 at
// z = 1) along the middle row, and a point on nothing.
constexpr int kSquareX[3] = {56, 64, 72};
constexpr int kMiddleY = 40, kEmptyX = 5, kEmptyY = 5;
// The squares' unlit colour as drawn, and all three of them shown.
constexpr uint32_t kSquareColor = 0xff0000;
constexpr std::array<bool, 3> kAllFilled = {true, true, true};

// The front model shows three squares in two poly groups (squares 0 and 1,
// then square 2) with their edges, alone in the scene; the window draws it
// and presses in the Perspective view select.
class GuiMeshEdits : public apptest::SquaresWindowTest {
protected:
  GuiMeshEdits() : SquaresWindowTest("GuiMeshEdits") {}
  Y3dViewClass savedPerspective = {};
  int32_t savedMode = 0;
  bool registeredEdits = false, registeredRenderers = false;
  Y3dMesh *Mesh = nullptr;
  Y3dDrawContext savedContext = {};

  void BeforeShow() override
  {
    panel->TopMatrixW = Add("TopMatrixW", XyMatrixWidget_class,
                            {{XyN(PositionY), 200}, {XyN(Orientation), 2}});
    Y3dp_StatusPanelOnOff(panel, 1);
    savedPerspective = apptest::SelectOnClicks(Window);
  }
  void SetUp() override
  {
    SquaresWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    if (!Y3dOperatorEditMesh_class) {
      ASSERT_EQ(Y3dp_MeshEditInit(), 0);
      registeredEdits = true;
    }
    YUndoStack_Init(&Y3dp_UndoStack, 20);
    // The edges, points and selection marks are drawn in the draw context's
    // colours; cleared (transparent black), they leave the squares' own
    // colour to be read, whatever colours an earlier window set.
    savedContext = Y3dp_NormalDrawContext;
    memset(Y3dp_NormalDrawContext.Colors, 0, sizeof Y3dp_NormalDrawContext.Colors);
    Y3dp_Prefs.PickBoxSize = 1;
    savedMode = apptest::BeginSelecting();
    Y3dScene_NodeHrcRemove(scene, &Back->Node, nullptr, 0);
    Back = nullptr;
    BuildMesh();
    // The window draws with the solid renderer in the poly groups' colour
    // (untextured), so that what it shows can be read back.
    if (Y3d_BuiltInRendererClasses_Count == 0) {
      Y3dGL_GLRenderersRegister();
      registeredRenderers = true;
    }
    CountedSolid_class = *Y3dSolidRenderer_class;
    CountedSolid_class.RenderFrame = _CountedSolidFrame;
    Y3dRenderer *solid = Y3dRenderer_New(&CountedSolid_class);
    ASSERT_NE(solid, nullptr);
    solid->DrawingMode = Y3DDRAWMODE_SOLID | Y3DDRAWMODE_Z_BUFFER | Y3DDRAWMODE_COLOR;
    solid->GPUAA.SSAA = 1;
    solid->Tx = 0;
    AddCurrentRenderer(Window, solid);
    Redraw();
  }
  // The window drawn again, as the edit commands do after an edit.
  void Redraw()
  {
    const int drawn = apptest::Draws.Of(&Window->Window);
    apptest::Printed([&] { Y3dWindow_Redraw(&Window->Window, scene, 0xffffffff, 0, 1); });
    EXPECT_GT(apptest::Draws.Of(&Window->Window), drawn);
  }
  // Which of the three squares the window shows filled in their colour
  // on the middle row, as the X server shows it.
  std::array<bool, 3> Filled()
  {
    glFinish();
    std::array<bool, 3> filled;
    for (int k = 0; k < 3; k++)
      filled[(size_t)k] = At(Window->GLXDrawable, kSquareX[k], kMiddleY) == kSquareColor;
    return filled;
  }
  void TearDown() override
  {
    ReleaseButtons();
    Y3dp_Active3DWindow = nullptr;
    Y3dPerspectiveView_class = savedPerspective;
    YUndoStack_Free(&Y3dp_UndoStack);
    apptest::EndSelecting(savedMode);
    Y3dp_NormalDrawContext = savedContext;
    if (registeredEdits)
      Y3dp_MeshEditExit();
    if (registeredRenderers) {
      Y3dGL_GLRenderersUnregister();
      Y3dRenderer_ClassesFree();
    }
    SquaresWindowTest::TearDown();
  }
  void BuildMesh()
  {
    Y3dObject *old = MeshOf(Front);
    Y3dModel_RemoveObject(Front, old);
    Mesh = apptest::SquaresMesh(-0.3f, 0.3f, 1, 3);
    Y3dObject *object = &Mesh->VertexGeometry.Geometry.Object;
    YObject_SetName(&object->Header, strdup("squares"), 0);
    object->Visible = 1;
    Y3dModel_AppendObject(Front, object);
    // Square 2 in a poly group of its own.
    Y3dPolyGroup *first = Mesh->PolyGroups[0], *second = Y3dMesh_PolyGroupAdd(Mesh);
    second->Visible = 1;
    YObject_SetName(&second->Base.Header, strdup("right"), 0);
    *Y3dPolyGroup_AddPolygon(second) = first->Polygons[2];
    first->Polygons_Count = 2;
    // Both poly groups in one unlit colour, which the window shows.
    if (!Y3dUnlitShader_class)
      apptest::Printed([] { Y3d_AddBuiltInShaders(); });
    for (Y3dPolyGroup *g : {first, second}) {
      Y3dMaterial *material = Y3dMaterial_New(Y3dUnlitShader_class);
      material->Header.RefCnt = 1;
      auto *unlit = (Y3dUnlitShader *)material->Shader;
      unlit->Diffuse.R = 1, unlit->Diffuse.G = unlit->Diffuse.B = 0;
      Y3dMaterial_GLConvert(material);
      g->Material = material;
    }
    Y3dNodeHrc_CreateEdgesFromPolyData(&Front->Node);
    apptest::Printed([&] { Y3dObject_UpdateForDisplay(object, 0x47c7ffff, 15, scene); });
  }
  // What the window shows under the pointer at x on the middle row, as
  // clicks pick it there: the object there selected, the polygon a
  // right-button click flips as its status text names it ("Polygon 1", ""
  // for none), that polygon flipped back by a second click.
  std::string Shows(int x)
  {
    Y3dp_ResetPointerModeStack();
    Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT, XyString_New("mode", XyFontDEFAULT));
    ClickAt(1, kEmptyX, kEmptyY);
    ClickAt(1, x);
    ClickAt(3, x);
    std::string shown = apptest::LabelText(Y3dp_ProgressIndicator.StatusLabel);
    for (const char *prefix : {"Selected ", "Unselected "})
      if (shown.rfind(prefix, 0) == 0)
        shown = shown.substr(strlen(prefix));
    if (shown.rfind("Polygon ", 0) != 0)
      return "";
    Y3dp_PopPointerMode(Y3dpPointerModeSELECT_POLYGON);
    ClickAt(3, x);
    Y3dp_PopPointerMode(Y3dpPointerModeSELECT_POLYGON);
    return shown;
  }
  // The window was drawn again since drawn, and shows the squares filled.
  void ExpectRedrawn(int &drawn, std::array<bool, 3> filled)
  {
    EXPECT_GT(apptest::Draws.Of(&Window->Window), drawn);
    EXPECT_EQ(Filled(), filled);
    drawn = apptest::Draws.Of(&Window->Window);
  }
  void ClickAt(unsigned button, int x, int y = kMiddleY)
  {
    MoveTo(Window, x, y);
    PressButton(button, true);
    PressButton(button, false);
  }
  // The object, then polygons with the right button (the polygon mode
  // each press pushes let go again).
  void PickPolygons(std::initializer_list<int> squares)
  {
    Y3dp_ResetPointerModeStack();
    ASSERT_NE(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_OBJECT,
                                   XyString_New("mode", XyFontDEFAULT)),
              0);
    ClickAt(1, kEmptyX, kEmptyY);
    ClickAt(1, kSquareX[0]);
    ASSERT_EQ(Mesh->VertexGeometry.Geometry.Object.Selection, Y3DOBJSEL_WHOLE);
    for (int k : squares) {
      ClickAt(3, kSquareX[k]);
      Y3dp_PopPointerMode(Y3dpPointerModeSELECT_POLYGON);
    }
  }
  // Undo through the Edit menu's command brings the mesh back byte for byte
  // and the window, drawn again, shows it; redo makes the edit again.
  void ExpectUndoRedo(const MeshState &before, int x, const std::string &shownBefore,
                      const std::string &shownAfter, std::array<bool, 3> filledAfter)
  {
    const MeshState after = StateOf(Mesh);
    int drawn = apptest::Draws.Of(&Window->Window);
    apptest::Printed([] { Y3dp_Undo(); });
    EXPECT_TRUE(StateOf(Mesh) == before);
    ExpectRedrawn(drawn, kAllFilled);
    EXPECT_EQ(Shows(x), shownBefore);
    apptest::Printed([] { Y3dp_Redo(); });
    EXPECT_TRUE(StateOf(Mesh) == after);
    ExpectRedrawn(drawn, filledAfter);
    EXPECT_EQ(Shows(x), shownAfter);
  }
  bool Selected(int64_t group, int64_t polygon) const
  {
    return Mesh->PolyGroups[group]->Polygons[polygon].Flags & Y3DPOLYGON_SELECTED;
  }
};

TEST_F(GuiMeshEdits, DeleteDissolveAndSeparatePickedComponentsWithUndoAndRedo)
{
  EXPECT_EQ(Shows(kSquareX[1]), "Polygon 1");
  EXPECT_EQ(Shows(kSquareX[2]), "Polygon 0") << "the second group's";

  // Delete the picked middle square.
  PickPolygons({1});
  ASSERT_TRUE(Selected(0, 1));
  EXPECT_FALSE(Selected(0, 0));
  const MeshState whole = StateOf(Mesh);
  EXPECT_EQ(Y3dMesh_DeleteComponents(Mesh, nullptr, 0, 1, nullptr, "Delete Components", nullptr),
            0);
  EXPECT_EQ(Mesh->PolyGroups[0]->Polygons_Count, 1);
  ASSERT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  EXPECT_STREQ(Y3dp_UndoStack.Items[0]->Label, "Delete Components");
  Redraw();
  EXPECT_EQ(Filled(), (std::array<bool, 3>{true, false, true})) << "a hole where it was";
  EXPECT_EQ(Shows(kSquareX[1]), "") << "a hole where it was";
  EXPECT_EQ(Shows(kSquareX[0]), "Polygon 0");
  ExpectUndoRedo(whole, kSquareX[1], "Polygon 1", "", {true, false, true});
  apptest::Printed([] { Y3dp_Undo(); });
  Y3dMesh_ChangePolygonFlags(Mesh, Y3DPOLYGON_SELECTED, 2);

  // Dissolve the edge between the two picked squares of the first group.
  PickPolygons({0, 1});
  ASSERT_TRUE(Selected(0, 0) && Selected(0, 1));
  const int64_t shared = Y3dMesh_EdgeGetIndex(Mesh, 2, 3);
  ASSERT_GE(shared, 0);
  const MeshState two = StateOf(Mesh);
  const int64_t edges = Mesh->NumOfEdges;
  EXPECT_EQ(Y3dMesh_DeleteComponents(Mesh, &shared, 1, 0, nullptr, "Dissolve Edges", nullptr), 0);
  ASSERT_EQ(Mesh->PolyGroups[0]->Polygons_Count, 1) << "the two squares merged";
  EXPECT_EQ(Mesh->PolyGroups[0]->Polygons[0].NumOfVertices, 6);
  EXPECT_EQ(Mesh->NumOfEdges, edges - 1);
  Redraw();
  EXPECT_EQ(Filled(), kAllFilled) << "the merged polygon drawn over both squares";
  EXPECT_EQ(Shows(kSquareX[0]), "Polygon 0");
  EXPECT_EQ(Shows(kSquareX[1]), "Polygon 0") << "one polygon over both";
  ExpectUndoRedo(two, kSquareX[1], "Polygon 1", "Polygon 0", kAllFilled);
  apptest::Printed([] { Y3dp_Undo(); });
  Y3dMesh_ChangePolygonFlags(Mesh, Y3DPOLYGON_SELECTED, 2);

  // Separate the poly group picked with the middle button into a new mesh
  // of the model, deleting it from the old mesh as one undo step.
  ClickAt(2, kSquareX[2]);
  ASSERT_EQ(Mesh->PolyGroups[1]->Selected, 1);
  ASSERT_EQ(Mesh->PolyGroups[0]->Selected, 0);
  const MeshState beforeSeparation = StateOf(Mesh);
  const int32_t undoSteps = Y3dp_UndoStack.Position;
  int32_t taken = 0;
  apptest::Printed([&] {
    taken = Y3dMesh_SeparatePolyGroups(Mesh, nullptr, 0, Front, 0x11, 0, 1, nullptr);
  });
  EXPECT_EQ(taken, 1);
  ASSERT_EQ(Front->Objects_Count, 2);
  Y3dMesh *fresh = (Y3dMesh *)Front->Objects[1];
  EXPECT_STREQ(fresh->VertexGeometry.Geometry.Object.Header.Name, "squares/right");
  EXPECT_EQ(fresh->VertexGeometry.NumOfVertices, 4);
  EXPECT_EQ(fresh->NumOfEdges, 4);
  EXPECT_EQ(Mesh->PolyGroups_Count, 1);
  Redraw();
  EXPECT_EQ(Filled(), kAllFilled) << "the separated square drawn from the new mesh";
  EXPECT_EQ(Y3dp_UndoStack.Position, undoSteps + 1);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, undoSteps + 1) << "the undone steps can no longer be redone";
  const MeshState separated = StateOf(Mesh);
  int drawn = apptest::Draws.Of(&Window->Window);
  apptest::Printed([] { Y3dp_Undo(); });
  EXPECT_TRUE(StateOf(Mesh) == beforeSeparation) << "the old mesh holds the poly group again";
  ExpectRedrawn(drawn, kAllFilled);
  apptest::Printed([] { Y3dp_Redo(); });
  EXPECT_TRUE(StateOf(Mesh) == separated);
  ExpectRedrawn(drawn, kAllFilled);
  // The square is drawn from the new mesh alone.
  Y3dModel_RemoveObject(Front, &fresh->VertexGeometry.Geometry.Object);
  Redraw();
  EXPECT_EQ(Filled(), (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(Shows(kSquareX[2]), "") << "gone from the old mesh";
  EXPECT_EQ(Shows(kSquareX[0]), "Polygon 0");
}

} // namespace gui_mesh_edits_test
