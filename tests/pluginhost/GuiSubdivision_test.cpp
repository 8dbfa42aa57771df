// The "Subdivision surface" plug-in under the X display, beside the
// application's windows: its tool button, menu entry and status-line
// messages, the right button opening the subdivision folder, the folder's
// widgets for a base and for a level, "Level" showing exactly one mesh of
// the chain, "Active" replaying the changes it kept, and the "Show base" and
// "Show prev" buttons.
#include "pluginhost/PluginHost.h"

#include "app/FileDialogTest.h"
#include "app/StatusPanelTest.h"
#include "pluginhost/SubdivisionTest.h"

#include "xy/Color.h"
#include "xy/Drawer.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Scale.h"
#include "xy/ToggleButton.h"
#include "y3d/Change.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"
#include "y3d/Scene.h"
#include "y3d/Selection.h"
#include "yapp/ObjectPanel.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "yrender/Rendering.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace guisubdivision_test {

using namespace subdivisiontest;

// The folder's widgets in the record's order.
enum { _LEVEL, _ACTIVE, _BUTTONS, _CREASES, _SHARP, _CAGE, _BASE, _PREV, _WIDGETS };

class GuiSubdivision : public pluginhost::GuiComponentPluginTest {
protected:
  GuiSubdivision()
      : GuiComponentPluginTest("GuiSubdivision", "Subdivision", "subdivision",
                               "Subdivision surface")
  {
  }
  Y3dModel *model = nullptr;

  void TearDown() override
  {
    if (model)
      _Y_Delete(&model->Node.Header);
    GuiComponentPluginTest::TearDown();
  }
  // A cube in a model of the scene.
  Y3dMesh *Cube(const char *name)
  {
    Y3dMesh *cube = NewCube(name);
    model = (Y3dModel *)YObject_New(&Y3dModel_class);
    Y3dModel_AppendObject(model, Obj(cube));
    Y3dScene_NodeHrcAdd(scene, &model->Node, 8);
    Y3dScene_ObjectsUpdateModelList(scene);
    model->Node.Header.RefCnt++;
    return cube;
  }
  // The tool button pressed (code 2: the right button) with the mesh
  // selected, or with nothing selected for null.
  void Press(Y3dMesh *mesh, int32_t code = 1)
  {
    if (mesh)
      Y3dSel_ObjectSelect(scene, Obj(mesh), 1, 0);
    else
      Y3dSel_SceneUnselectAll(scene);
    XyDPushButton *button = Item("Tool->Surface");
    ASSERT_NE(button, nullptr);
    button->Callback(nullptr, button->ClientData, &code);
    Drain();
  }
  // The cube "Box" subdivided to n levels with the tool button: the base's
  // component, or null.
  SubdivisionComponent *Chain(Y3dMesh **base, int n)
  {
    *base = Cube("Box");
    for (int i = 0; i < n; i++)
      Press(*base);
    SubdivisionComponent *bc = Of(*base);
    return bc && bc->Levels_Count == n ? bc : nullptr;
  }
  SubdivisionComponent *Of(Y3dMesh *mesh)
  {
    return (SubdivisionComponent *)Y3dObjectComponent_ByClass(Obj(mesh), cls, 0);
  }
  XyWidget **Folder(Y3dMesh *mesh) { return GuiDialogPluginTest::Folder(Obj(mesh), cls); }
  static std::vector<int> Visible(Y3dMesh *base, SubdivisionComponent *bc)
  {
    std::vector<int> out = {Obj(base)->Visible};
    for (int64_t i = 0; i < bc->Levels_Count; i++)
      out.push_back(Obj(bc->Levels[i])->Visible);
    return out;
  }
};

TEST_F(GuiSubdivision, TheToolButtonAndTheMenuEntry)
{
  XyDPushButton *tool = Item("Tool->Surface"), *menu = Item("Menu->Surface");
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(tool->Head.Name, "SubdivisionSurface");
  EXPECT_STREQ(tool->Tip, "Subdivide a Mesh to create a smoother surface.\nRight button: dialog "
                          "box for this tool");
  EXPECT_NE(tool->Image, nullptr);
  EXPECT_NE(tool->ActiveImage, nullptr);
  EXPECT_NE(tool->ArmImage, nullptr);
  EXPECT_STREQ(menu->Head.Name, "Subdivision surface");
  EXPECT_EQ(menu->Callback, tool->Callback);
}

// The status line tells why nothing was made.
TEST_F(GuiSubdivision, MessagesWhenNoLevelIsMade)
{
  Press(nullptr);
  EXPECT_EQ(StatusText(), "Subd: Select a Mesh to subdivide");
  Y3dp_ResetMessageStack();

  Y3dMesh *base = Cube("Box");
  Y3dPolygon &p = base->PolyGroups[0]->Polygons[0];
  const int64_t corners = p.NumOfVertices;
  p.NumOfVertices = (int64_t)1 << 31;
  Press(base);
  p.NumOfVertices = corners;
  ASSERT_NE(Of(base), nullptr);
  EXPECT_EQ(Of(base)->Levels_Count, 0);
  EXPECT_EQ(StatusText(), "Subd: level 1 would have more than 2147483647 vertices, edges or polygons; "
                      "it is not computed.");
}

// The right button opens the folder; a base shows "Level" and "Sharp
// Vertex at crease", a level the buttons; "Active" and the first matrix
// always.
TEST_F(GuiSubdivision, TheFolderShowsWhatTheObjectIs)
{
  Y3dMesh *base = Cube("Box");
  Press(base, 2);
  SubdivisionComponent *bc = Of(base);
  ASSERT_NE(bc, nullptr);
  ASSERT_EQ(bc->Levels_Count, 1);
  ASSERT_NE(Y3dObjectEditHost_Dialog(Obj(base)), nullptr) << "the right button opens the dialog";
  struct Case {
    Y3dMesh *Mesh;
    bool OnBase;
  } cases[] = {{base, true}, {bc->Levels[0], false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.OnBase ? "base" : "level");
    XyWidget **w = Folder(c.Mesh);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w[_ACTIVE]->Managed);
    EXPECT_TRUE(w[_CAGE]->Managed);
    EXPECT_TRUE(w[_CREASES]->Managed);
    EXPECT_EQ((bool)w[_LEVEL]->Managed, c.OnBase);
    EXPECT_EQ((bool)w[_SHARP]->Managed, c.OnBase);
    EXPECT_EQ((bool)w[_BUTTONS]->Managed, !c.OnBase);
    EXPECT_EQ((bool)w[_PREV]->Managed, !c.OnBase);
    EXPECT_TRUE(XyToggleButton_GetState(w[_ACTIVE]));
    EXPECT_EQ(XyScale_GetValue(w[_LEVEL]), Of(c.Mesh)->Level);
  }
}

// "Level" creates what is missing and shows exactly one mesh of the chain;
// lowering it keeps the levels.
TEST_F(GuiSubdivision, LevelShowsOneMeshOfTheChain)
{
  Y3dMesh *base = nullptr;
  SubdivisionComponent *bc = Chain(&base, 1);
  ASSERT_NE(bc, nullptr);
  XyWidget **w = Folder(base);
  ASSERT_NE(w, nullptr);
  struct Case {
    const char *Level;
    int64_t Levels;
    std::vector<int> Visible;
    std::vector<bool> Recomputed;
  } cases[] = {
      {"2", 2, {0, 0, 1}, {false, true}},
      {"0", 2, {1, 0, 0}, {false, false}},
      {"2", 2, {0, 0, 1}, {false, false}},
      {"1", 2, {0, 1, 0}, {false, false}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Level);
    Mark(bc);
    TypeIntoScale(w[_LEVEL], c.Level);
    ASSERT_EQ(bc->Levels_Count, c.Levels);
    EXPECT_EQ(Visible(base, bc), c.Visible);
    EXPECT_EQ(Recomputed(bc), c.Recomputed);
  }
}

// A level with "Active" off keeps what changed below it; turning it on
// again recomputes it and the levels above.
TEST_F(GuiSubdivision, ActiveReplaysTheKeptChanges)
{
  Y3dMesh *base = nullptr;
  SubdivisionComponent *bc = Chain(&base, 2);
  ASSERT_NE(bc, nullptr);
  SubdivisionComponent *l1 = Of(bc->Levels[0]);
  XyWidget **w = Folder(bc->Levels[0]);
  ASSERT_NE(w, nullptr);
  Click(w[_ACTIVE]);
  EXPECT_EQ(*(uint8_t *)&l1->Port.Active, 0);

  Mark(bc);
  Y3dObject_CallOutputs(Obj(base), 0x10);
  EXPECT_EQ(Recomputed(bc), (std::vector<bool>{false, false}));
  EXPECT_NE(l1->Port.PendingChanges, 0u);

  Click(w[_ACTIVE]);
  EXPECT_EQ(*(uint8_t *)&l1->Port.Active, 1);
  EXPECT_EQ(Recomputed(bc), (std::vector<bool>{true, true}));
  EXPECT_EQ(l1->Port.PendingChanges, 0u);
}

// The switches store their value; "Sharp Vertex at crease" recomputes the
// whole chain, "PolyGroup creases" a level from the mesh below it (and
// nothing on the base), "Show cage" nothing.
TEST_F(GuiSubdivision, TheSwitchesRecomputeWhatTheyChange)
{
  Y3dMesh *base = nullptr;
  SubdivisionComponent *bc = Chain(&base, 2);
  ASSERT_NE(bc, nullptr);
  struct Case {
    const char *What;
    int Mesh;   // 0 the base, else that level
    int Widget;
    uint8_t SubdivisionComponent::*Field;
    std::vector<bool> Recomputed;
  } cases[] = {
      {"sharp vertex", 0, _SHARP, &SubdivisionComponent::HardVertexOnHardEdges, {true, true}},
      {"creases on level 2", 2, _CREASES, &SubdivisionComponent::CreasesAtPolyGroupBoundaries,
       {false, true}},
      {"creases on the base", 0, _CREASES, &SubdivisionComponent::CreasesAtPolyGroupBoundaries,
       {false, false}},
      {"cage on level 1", 1, _CAGE, &SubdivisionComponent::ShowControlCage, {false, false}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    Y3dMesh *mesh = c.Mesh ? bc->Levels[c.Mesh - 1] : base;
    XyWidget **w = Folder(mesh);
    ASSERT_NE(w, nullptr);
    Mark(bc);
    Click(w[c.Widget]);
    EXPECT_EQ(Of(mesh)->*c.Field, 1);
    EXPECT_EQ(Recomputed(bc), c.Recomputed);
  }
}

// "Show prev" selects the mesh below a level, "Show base" the base.
TEST_F(GuiSubdivision, ShowBaseAndShowPrevSelect)
{
  Y3dMesh *base = nullptr;
  SubdivisionComponent *bc = Chain(&base, 2);
  ASSERT_NE(bc, nullptr);
  XyWidget **w = Folder(bc->Levels[1]);
  ASSERT_NE(w, nullptr);
  struct Case {
    int Button;
    Y3dObject *Selected;
    const char *Message;
  } cases[] = {
      {_PREV, Obj(bc->Levels[0]), "Subdivision: selected input Mesh <Box-subd1>"},
      {_BASE, Obj(base), "Subdivision: selected base Mesh <Box>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Message);
    Y3dSel_SceneUnselectAll(scene);
    Y3dp_ResetMessageStack();
    Click(w[c.Button]);
    EXPECT_EQ(c.Selected->Selection, 1);
    EXPECT_EQ(StatusText(), c.Message);
  }
}

// The cage: the base's edges drawn over a level whose "Show control cage"
// is on, while its model is selected; nothing for the base itself, a
// partly selected model without the level selected, or Level 0.
TEST_F(GuiSubdivision, TheCageIsDrawnOverASelectedLevel)
{
  Y3dpWindow *window = AddWindow("cage", &Y3dPerspectiveView_class);
  ASSERT_NE(window, nullptr);
  ShowWindows();
  Y3dMesh *base = nullptr;
  SubdivisionComponent *bc = Chain(&base, 1);
  ASSERT_NE(bc, nullptr);
  Y3dObject *level = Obj(bc->Levels[0]);
  SubdivisionComponent *lc = Of(bc->Levels[0]);
  ASSERT_NE(cls->GLDrawControls, nullptr);
  // The pixels the slot drew over a grey window, the cube seen from the
  // front filling most of it.
  auto drawn = [&](Y3dObject *object, SubdivisionComponent *c) {
    return DrawnControls(window, model, object, &c->Head, 0, kHeight);
  };
  lc->ShowControlCage = 1;
  model->Node.Selection = 2;
  EXPECT_GT(drawn(level, lc), 100) << "the cage over the level";
  struct Case {
    const char *What;
    uint8_t Show, ModelSelection, LevelSelected;
    int32_t Level;
  } cases[] = {{"cage off", 0, 2, 0, 1},
               {"model not selected", 1, 0, 0, 1},
               {"model partly selected, level not", 1, 1, 0, 1},
               {"Level 0", 1, 2, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    lc->ShowControlCage = c.Show;
    model->Node.Selection = c.ModelSelection;
    level->Selection = c.LevelSelected;
    lc->Level = c.Level;
    EXPECT_EQ(drawn(level, lc), 0);
  }
  lc->ShowControlCage = 1, model->Node.Selection = 1, level->Selection = 1, lc->Level = 1;
  EXPECT_GT(drawn(level, lc), 100) << "the level selected in a partly selected model";
  bc->ShowControlCage = 1;
  EXPECT_EQ(drawn(Obj(base), bc), 0) << "nothing over the base";
}

} // namespace guisubdivision_test
