// A Schematics window under the test's X server, read back after its
// redraw: the icons, names, expand buttons and links of a small tree where
// its items were placed, the icon-size thresholds, the selected outline,
// an object under two models drawn once with its links cached at their
// link indices; and the selection pass through the view: nodes, objects,
// poly groups, the expand buttons and the link of a shared object.
#include "app/SchematicsViewTest.h"

#include <optional>

#include "ListedModule.h"

#include <GL/gl.h>

#include <math.h>

#include <vector>

#include "y3d/Camera.h"
#include "yapp/Picking.h"
#include "ygl/Display.h"
#include "yrender/Rendering.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPUContext.h"

namespace gui_schematics_view_test {

using namespace y3d_schematics;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;

bool _Near(uint32_t a, uint32_t b, int tolerance = 24)
{
  for (int shift : {0, 8, 16})
    if (abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

// The tree, vertical, straight links, icons of one colour a kind: root A
// at (0, 2) with its child model B at (-2.5, -1.5) and its mesh O at
// (2.5, -1) (O's poly group at (2.5, -2.8)); root C at (5, 2) also holds
// O. The roots are C, then A. The camera looks at (0, 0) with zoom 0.2:
// 12 pixels a unit, the node frame 9.6 pixels high.
class GuiSchematicsView : public apptest::GuiAppWindowTest {
protected:
  GuiSchematicsView() : GuiAppWindowTest("GuiSchematicsView") {}

  Y3dpWindow *Window = nullptr;
  Y3dCamera *Camera = nullptr;
  Y3dModel *A = nullptr, *B = nullptr, *C = nullptr;
  Y3dMesh *O = nullptr;
  std::vector<Y3dItem> Items;
  Y3dRendererClass *savedSolid = nullptr;

  void SetUp() override
  {
    schemtest::RestoreLifeSlots();
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_Prefs.Schematics_Orientation = 1;
    Y3dp_Prefs.Schematics_LinkStyle = 1;
    Y3dp_Prefs.Schematics_ShowObjects = 1;
    Y3dp_Prefs.Schematics_ShowPolyGroups = 1;
    Y3dp_Prefs.GL_antialiasing = 1;
    Y3d_RenderingInit();
    // The view picks with the window's shaded-solid renderer: here the
    // window's counting one.
    savedSolid = Y3dShadedSolidRenderer_class;
    Y3dShadedSolidRenderer_class = &apptest::CountingRenderer_class;
    Y3dModel *cameraModel = nullptr;
    Window = ShowViewWindow("schematics", &Y3dSchematicsView_class, &Camera, &cameraModel);
    ASSERT_NE(Window, nullptr);
    Camera->ZNr = 1;
    Camera->ZFr = 200;
    Zoom(0.2f);
    Y3dMatrix_LoadIdentity(cameraModel->Node.GlobalMatrix);
    cameraModel->Node.GlobalMatrix[14] = 100;
    InstallIcons();
    A = schemtest::Model("A", 0, 2);
    B = schemtest::Model("B", -2.5f, -1.5f);
    C = schemtest::Model("C", 5, 2);
    for (Y3dModel *m : {A, B, C})
      schemtest::Place(m->Node.Base.Schem, m->Node.Base.Schem.Pos[0], m->Node.Base.Schem.Pos[1]);
    Y3dNode_AddChild(&A->Node, &B->Node);
    O = schemtest::Mesh(A, "O", 2.5f, -1);
    Y3dModel_AppendObject(C, (Y3dObject *)O);
    schemtest::Place(O->PolyGroups[0]->SchematicsRecord, 2.5f, -2.8f);
    Y3dScene_NodeHrcAdd(scene, &C->Node, 0);
    Y3dScene_NodeHrcAdd(scene, &A->Node, 0);
    Items.resize((size_t)Y3dp_PickBufferSize);
  }
  void TearDown() override
  {
    Y3dShadedSolidRenderer_class = savedSolid;
    _ClassFree();
    GuiAppWindowTest::TearDown();
  }

  // Red nodes, green objects, yellow poly groups; blue expand buttons of
  // 0.4 units. The names start 1 unit right of the item.
  void InstallIcons()
  {
    struct Owner {
      Y3dSchematicsIcons **Slot;
      uint32_t Color;
    } owners[] = {{_SchemNodeClassIconsSlot(&Y3dModel_class), kRed},
                  {&Y3dMesh_class.SchematicsIcons, kGreen},
                  {&_Y3dPolyGroup_SchematicsIcons, kYellow}};
    for (const Owner &o : owners) {
      ASSERT_NE(o.Slot, nullptr);
      Y3dMesh *icon = schemtest::Icon((float)(o.Color >> 16) / 255, (float)((o.Color >> 8) & 0xFF) / 255,
                                      (float)(o.Color & 0xFF) / 255);
      *o.Slot = schemtest::IconSet(icon);
      (*o.Slot)->Value = 1;
      _Y_Delete((YObject *)icon);
    }
    for (Y3dObject **button : {&_PlusGeometry, &_PlusHGeometry, &_MinusGeometry, &_MinusHGeometry})
      *button = (Y3dObject *)schemtest::Icon(0, 0, 1, 0.2f);
  }

  void Zoom(float z) { Camera->Mag[0] = Camera->Mag[1] = z; }

  // The window pixel of a layout point (the camera at the origin).
  int PX(float x) const { return (int)lroundf(kWidth / 2.0f + x * Camera->Mag[0] * kWidth / 2); }
  int PY(float y) const { return (int)lroundf(kHeight / 2.0f - y * Camera->Mag[0] * kWidth / 2); }

  std::vector<uint32_t> Redraw()
  {
    EXPECT_EQ(Y3dWindow_Redraw(&Window->Window, scene, 0x2, 0, 1), 0);
    glFinish();
    return Read(Window->GLXDrawable, 0, 0, kWidth, kHeight);
  }
  // How many pixels of the picture near the colour lie in the box of the
  // layout from (x0, y0) to (x1, y1).
  int Count(const std::vector<uint32_t> &picture, uint32_t color, float x0, float y0, float x1,
            float y1) const
  {
    int n = 0;
    for (int y = std::max(0, PY(y1)); y <= std::min(kHeight - 1, PY(y0)); y++)
      for (int x = std::max(0, PX(x0)); x <= std::min(kWidth - 1, PX(x1)); x++)
        n += _Near(picture[(size_t)(y * kWidth + x)], color);
    return n;
  }
  // The items in a 3 x 3 square around a layout point.
  int64_t Pick(uint32_t mask, float x, float y)
  {
    return Y3dWindow_RectanglePickItems(&Window->Window, scene, mask, Items.data(), PX(x) - 1,
                                        PY(y) - 1, 3, 3);
  }
};

TEST_F(GuiSchematicsView, TheTreeIsDrawnWhereTheLayoutPutsIt)
{
  const std::vector<uint32_t> picture = Redraw();
  // Icons: the root's, the child's, the mesh's and its poly group's.
  EXPECT_GT(Count(picture, kRed, -0.3f, 1.7f, 0.3f, 2.3f), 30);
  EXPECT_GT(Count(picture, kRed, -2.8f, -1.8f, -2.2f, -1.2f), 30);
  EXPECT_GT(Count(picture, kGreen, 2.2f, -1.3f, 2.8f, -0.7f), 30);
  EXPECT_GT(Count(picture, kYellow, 2.2f, -3.1f, 2.8f, -2.5f), 30);
  // The expand buttons of A (a child) and O (a poly group), none on B.
  EXPECT_GT(Count(picture, kBlue, -0.15f, 1.45f, 0.15f, 1.55f), 2);
  EXPECT_GT(Count(picture, kBlue, 2.35f, -1.45f, 2.65f, -1.35f), 2);
  EXPECT_EQ(Count(picture, kBlue, -2.7f, -2.0f, -2.3f, -1.8f), 0);
  // The straight links in the node colour: A's out-anchor to B's in-anchor
  // and to O's.
  const uint32_t node = 0x205080;
  EXPECT_GT(Count(picture, node, -1.5f, 0.0f, -1.0f, 0.5f), 0);
  const uint32_t object = 0x1F7880;
  EXPECT_GT(Count(picture, object, 1.0f, 0.0f, 1.5f, 0.5f), 0);
  // The names, 1 unit right of their items in the selected colour: A's,
  // B's and O's.
  for (const float *at : {A->Node.Base.Schem.Pos, B->Node.Base.Schem.Pos,
                          O->VertexGeometry.Geometry.Object.Base.Schem.Pos})
    EXPECT_GT(Count(picture, 0xFEFEFE, at[0] + 0.9f, at[1] - 0.5f, at[0] + 2.5f, at[1] + 0.5f), 3)
        << at[0] << ", " << at[1];
  // O was drawn once, under C (the first root); A drew only its link.
  EXPECT_EQ(O->VertexGeometry.Geometry.Object.Base.Schem.Drawn, 1);
}

TEST_F(GuiSchematicsView, SmallIconsDrawOnlyOutlinesAndNoNamesOrButtons)
{
  // 4.8 pixels: icons, but no names and no buttons.
  Zoom(0.1f);
  std::vector<uint32_t> picture = Redraw();
  EXPECT_GT(Count(picture, kRed, -0.3f, 1.7f, 0.3f, 2.3f), 4);
  EXPECT_EQ(Count(picture, kBlue, -1, -5, 6, 3), 0);
  EXPECT_EQ(Count(picture, 0xFEFEFE, -4, -5, 6, 3), 0);
  // 1.9 pixels: no icon, the frames as outlines.
  Zoom(0.04f);
  picture = Redraw();
  EXPECT_EQ(Count(picture, kRed, -10, -10, 10, 10), 0);
  EXPECT_GT(Count(picture, 0x205080, -2, 1.5f, 2, 2.5f), 0);
}

TEST_F(GuiSchematicsView, ASelectedNodeGetsItsOutlineInTheSelectedColour)
{
  A->Node.Selection = 2;
  const std::vector<uint32_t> picture = Redraw();
  // The frame's left edge at x = -1.8.
  EXPECT_GT(Count(picture, 0xFEFEFE, -1.9f, 1.8f, -1.7f, 2.2f), 1);
}

TEST_F(GuiSchematicsView, CurvedLinksAreCachedAtTheirLinkIndex)
{
  Y3dp_Prefs.Schematics_LinkStyle = 3;
  Redraw();
  // C, O's second holder, drew O first: its link went to place 1.
  const Y3dSchemObject &r = O->VertexGeometry.Geometry.Object.Base.Schem;
  ASSERT_EQ(r.Links_Count, 2);
  ASSERT_NE(r.Links[0], nullptr);
  ASSERT_NE(r.Links[1], nullptr);
  const Y3dSpline *toC = (const Y3dSpline *)r.Links[1];
  const float *end = toC->LinearSegments + toC->NumOfLinearSegments * toC->PointStride;
  EXPECT_FLOAT_EQ(end[0], 5 - 2.5f);
  EXPECT_FLOAT_EQ(end[1], 2 - 0.4f + 1);
  // The next draw reuses them.
  const YObject *kept = r.Links[0];
  Redraw();
  EXPECT_EQ(r.Links[0], kept);
  // A's curve to B, cached on B at place 0.
  EXPECT_EQ(B->Node.Base.Schem.Links_Count, 1);
}

// A window of 170 items (ten chains of 17 models, curved links) drawn by
// the view is the picture of drawing each item by itself: its icon (or
// frame outline, when small) under its own matrix, then its link.
TEST_F(GuiSchematicsView, ManyItemsLookAsEachDrawnOnItsOwn)
{
  Y3dp_Prefs.Schematics_LinkStyle = 3;
  Y3dScene *grid = Y3dScene_New("grid");
  std::vector<Y3dModel *> models;
  for (int c = 0; c < 10; c++) {
    Y3dModel *parent = nullptr;
    for (int r = 0; r < 17; r++) {
      Y3dModel *m = schemtest::Model("m", 0, 0);
      schemtest::Place(m->Node.Base.Schem, -18 + 4.0f * (float)c, 12 - 1.5f * (float)r);
      if (parent)
        Y3dNode_AddChild(&parent->Node, &m->Node);
      else
        Y3dScene_NodeHrcAdd(grid, &m->Node, 0);
      models.push_back(m);
      parent = m;
    }
  }
  const Y3dSchematicsIcons *icons = *_SchemNodeClassIconsSlot(&Y3dModel_class);
  Y3dModel *cameraModel = nullptr;
  Y3dWindow_GetActiveCamera(&Window->Window, &cameraModel);
  Y3dMatrix view;
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
  const float node[4] = {0.125f, 0.3125f, 0.5f, 1};
  // 2.4 pixels: shaded icons; 1.4: outlines.
  for (float zoom : {0.05f, 0.03f}) {
    SCOPED_TRACE(zoom);
    Zoom(zoom);
    std::swap(scene, grid);
    const std::vector<uint32_t> batched = Redraw();
    std::swap(scene, grid);
    // The same state, each item drawn by itself.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    for (Y3dModel *m : models) {
      const Y3dSchemObject &r = m->Node.Base.Schem;
      glLoadMatrixf(view);
      glTranslatef(r.Pos[0], r.Pos[1], r.Pos[2]);
      if (zoom > 0.04f) {
        _DrawGeometry(Window->Window.GPUContext, icons->Icons[_ICON_NORMAL]);
      } else {
        const Y3dSpline *frame = (const Y3dSpline *)icons->Icons[_ICON_FRAME];
        glColor4fv(node);
        glBegin(GL_LINE_LOOP);
        for (int64_t i = 0; i <= frame->NumOfLinearSegments; i++)
          glVertex3fv(frame->LinearSegments + i * frame->PointStride);
        glEnd();
      }
      if (m->Node.Parent) {
        glColor4fv(node);
        _DrawLinkCurved(&m->Node.Header, &r, &m->Node.Parent->Base.Schem, 0, 0);
      }
    }
    Y3dWindow_SwapBuffers(&Window->Window);
    glFinish();
    const std::vector<uint32_t> single = Read(Window->GLXDrawable, 0, 0, kWidth, kHeight);
    int unlike = 0, drawn = 0;
    for (size_t i = 0; i < single.size(); i++) {
      unlike += batched[i] != single[i];
      drawn += single[i] != single[0];
    }
    EXPECT_EQ(unlike, 0);
    EXPECT_GT(drawn, 500) << "the grid fills the window";
  }
  Y3dScene_Free(grid);
}

TEST_F(GuiSchematicsView, PicksNodesObjectsPolyGroupsButtonsAndASharedObjectsLink)
{
  Redraw();
  ASSERT_EQ(Pick(Y3DITEM_MODEL, 0, 2), 1);
  EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(Items[0].model, A);
  // The node table numbers this pass's nodes: C, A, B.
  EXPECT_EQ(_PickGlobals.Count, 3);
  EXPECT_EQ(_PickGlobals.Pointers[1], (void *)A);

  ASSERT_EQ(Pick(Y3DITEM_MODEL | Y3DITEM_OBJECT, 2.5f, -1), 1);
  EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_OBJECT);
  EXPECT_EQ(Items[0].object, (Y3dObject *)O);

  ASSERT_GE(Pick(Y3DITEM_MODEL | Y3DITEM_OBJECT | Y3DITEM_POLYGROUP, 2.5f, -2.8f), 1);
  EXPECT_EQ(Items[0].type, (uint32_t)Y3DITEM_POLYGROUP);
  EXPECT_EQ(Items[0].subObject, (YObject *)O->PolyGroups[0]);

  // A's expand button, below its frame: only the button pass finds it.
  EXPECT_EQ(Pick(Y3DITEM_MODEL, -0.12f, 1.45f), 0);
  ASSERT_EQ(Pick(Y3DITEM_SCHEM_COLLAPSEBUTTON | Y3DITEM_MODEL, -0.12f, 1.45f), 1);
  EXPECT_EQ(Items[0].model, A);
  // O's button, with objects asked for.
  ASSERT_EQ(Pick(Y3DITEM_SCHEM_COLLAPSEBUTTON | Y3DITEM_MODEL | Y3DITEM_OBJECT, 2.5f, -1.45f), 1);
  EXPECT_EQ(Items[0].object, (Y3dObject *)O);

  // The link from O to A (O was drawn under C first) picks O.
  ASSERT_EQ(Pick(Y3DITEM_MODEL | Y3DITEM_OBJECT, 1.25f, 0.5f), 1);
  EXPECT_EQ(Items[0].object, (Y3dObject *)O);

  // A collapsed node offers nothing below it.
  A->Node.Base.Schem.BranchExpanded = 0;
  EXPECT_EQ(Pick(Y3DITEM_MODEL, -2.5f, -1.5f), 0);
  EXPECT_EQ(Pick(Y3DITEM_MODEL | Y3DITEM_OBJECT, 1.25f, 0.5f), 0);
}

// The layout and the icon files of the runnable tree (read through the
// SOFTIMAGE module): a model with three children, each icon drawn where
// the layout puts it and nothing between them.
class GuiSchematicsViewLaidOut : public GuiSchematicsView {
protected:
  std::optional<ListedModule> Module;
  char *savedResourcePath = nullptr;

  void SetUp() override
  {
    GuiSchematicsView::SetUp();
    if (HasFatalFailure())
      return;
    _ClassFree();
    Module.emplace("3DIO", "Formats.list", "Formats", "SOFTIMAGE", "softimageio");
    ASSERT_EQ(Module->Load(), 0);
    savedResourcePath = Y3dp_Prefs.ResourcePath;
    Y3dp_Prefs.ResourcePath = strdup(YLV_BIN_DIR);
    _3DIconsCreated = 0;
  }
  void TearDown() override
  {
    _ClassFree();
    _3DIconsCreated = 0;
    free(Y3dp_Prefs.ResourcePath);
    Y3dp_Prefs.ResourcePath = savedResourcePath;
    GuiSchematicsView::TearDown();
    Module.reset();
  }
};

TEST_F(GuiSchematicsViewLaidOut, TheIconsLieWhereTheLayoutPutsThem)
{
  Y3dScene *tree = Y3dScene_New("tree");
  Y3dModel *root = schemtest::Model("root", 0, 0);
  Y3dModel *children[3];
  for (int i = 0; i < 3; i++) {
    children[i] = schemtest::Model("child", 0, 0);
    Y3dNode_AddChild(&root->Node, &children[i]->Node);
  }
  Y3dScene_NodeHrcAdd(tree, &root->Node, 0);
  ASSERT_EQ(Y3dScene_LayoutOnSchematics(tree, 0), 0);
  ASSERT_NE(*_SchemNodeClassIconsSlot(&Y3dModel_class), nullptr);
  ASSERT_NE((*_SchemNodeClassIconsSlot(&Y3dModel_class))->Icons[_ICON_NORMAL], nullptr);
  // The root at (6.5, 0), its children 1.5 below at x 2.5, 6.5 and 10.5:
  // the camera looks at the middle with 8 pixels a unit.
  const Y3dSchemObject &r = root->Node.Base.Schem;
  EXPECT_FLOAT_EQ(r.Pos[0], 6.5f);
  const float cx = r.Pos[0], cy = r.Pos[1] - 0.75f;
  Zoom(2.0f * 8 / kWidth);
  Y3dModel *cameraModel = nullptr;
  Y3dWindow_GetActiveCamera(&Window->Window, &cameraModel);
  cameraModel->Node.GlobalMatrix[12] = cx;
  cameraModel->Node.GlobalMatrix[13] = cy;
  std::swap(scene, tree);
  const std::vector<uint32_t> picture = Redraw();
  std::swap(scene, tree);
  const uint32_t background = picture[0];
  // The pixels unlike the background around a layout point.
  auto drawn = [&](float x, float y, int half = 6) {
    int n = 0;
    for (int dy = -2; dy <= 2; dy++)
      for (int dx = -half; dx <= half; dx++) {
        const int px = PX(x - cx) + dx, py = PY(y - cy) + dy;
        n += !_Near(picture[(size_t)(py * kWidth + px)], background, 8);
      }
    return n;
  };
  EXPECT_GT(drawn(r.Pos[0], r.Pos[1]), 20);
  for (Y3dModel *child : children) {
    const Y3dSchemObject &c = child->Node.Base.Schem;
    EXPECT_FLOAT_EQ(c.Pos[1], r.Pos[1] - 1.5f);
    EXPECT_GT(drawn(c.Pos[0], c.Pos[1]), 20);
  }
  // In the gap of 0.4 units between two children's frames: nothing.
  const float between =
      (children[0]->Node.Base.Schem.Pos[0] + children[1]->Node.Base.Schem.Pos[0]) / 2;
  EXPECT_EQ(drawn(between, r.Pos[1] - 1.5f, 1), 0);
  Y3dScene_Free(tree);
}

} // namespace gui_schematics_view_test
