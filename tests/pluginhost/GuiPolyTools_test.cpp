// The "PolyTools" plug-in under the X display, beside the application's
// windows and status line: what each mesh command tells on the status line
// when it changed something and when the selection gives it nothing to do.
#include "pluginhost/PluginHost.h"

#include "pluginhost/PolyToolsTest.h"

#include "ycore/Undo.h"
#include "yapp/MeshEdit.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Undo.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace guipolytools_test {

using namespace polytoolstest;

class GuiPolyTools : public pluginhost::GuiDialogPluginTest {
protected:
  GuiPolyTools() : GuiDialogPluginTest("GuiPolyTools", "PolyTools", "polytools") {}
  std::vector<Y3dModel *> models;
  bool registered = false;

  void SetUp() override
  {
    GuiDialogPluginTest::SetUp();
    if (HasFatalFailure())
      return;
    YUndoStack_Init(&Y3dp_UndoStack, 20);
    if (!Y3dOperatorEditMesh_class) {
      ASSERT_EQ(Y3dp_MeshEditInit(), 0);
      registered = true;
    }
  }
  void TearDown() override
  {
    YUndoStack_Free(&Y3dp_UndoStack);
    for (Y3dModel *model : models)
      _Y_Delete(&model->Node.Header);
    models.clear();
    GuiDialogPluginTest::TearDown();
    if (registered)
      Y3dp_MeshEditExit();
  }
  // The status text after the menu entry with the label ran, as a click on
  // it runs it; the message stack is emptied first.
  std::string Run(const char *label)
  {
    Y3dp_ResetMessageStack();
    for (XyDWidget *item : Items())
      if (item->Name && !strcmp(item->Name, label)) {
        auto *entry = (XyDPushButton *)item;
        entry->Callback(nullptr, entry->ClientData, nullptr);
        Drain();
        return StatusText();
      }
    ADD_FAILURE() << label;
    return {};
  }
  Y3dMesh *Mesh(const std::vector<Point> &points, const std::vector<std::vector<Face>> &groups)
  {
    return NewMesh(scene, models, points, groups);
  }
};

const std::vector<Point> kStrip = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0},
                                   {2, 1, 0}, {3, 0, 0}, {3, 1, 0}, {4, 0, 0}, {4, 1, 0}};
Face Square(int k, bool up = true)
{
  Face f = {2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1};
  if (!up)
    std::reverse(f.begin(), f.end());
  return f;
}

TEST_F(GuiPolyTools, FixPolygonDirectionsTellsTheInversions)
{
  struct Case {
    std::vector<bool> up;
    const char *status; // null: the idle status line stays
  };
  Y3dp_ResetMessageStack();
  Drain();
  const std::string idle = StatusText();
  const Case cases[] = {
      {{true, true, true, true}, nullptr},
      {{true, true, false, true}, "Inverted 1 Polygon"},
      {{true, false, true, false}, "Inverted 2 Polygons"},
  };
  for (const Case &c : cases) {
    std::vector<Face> faces;
    for (int k = 0; k < (int)c.up.size(); k++)
      faces.push_back(Square(k, c.up[(size_t)k]));
    Mesh(kStrip, {faces});
    EXPECT_EQ(Run("Fix Polygon directions"), c.status ? c.status : idle);
  }
}

TEST_F(GuiPolyTools, FillSelectedHolesTellsWhatItNeedsAndWhatItAdded)
{
  EXPECT_EQ(Run("Fill selected holes"), "Select a Mesh.");
  std::vector<Point> points;
  std::vector<Face> faces;
  HoledCube(points, faces);
  Y3dMesh *mesh = Mesh(points, {faces});
  EXPECT_EQ(Run("Fill selected holes"), "Select Edges along Mesh holes.");
  ASSERT_EQ(SelectBorderEdges(mesh), 8);
  EXPECT_EQ(Run("Fill selected holes"), "Added Polygons: 2.");
  EXPECT_EQ(mesh->PolyGroups_Count, 2);
}

TEST_F(GuiPolyTools, SeparateCommandsTellWhatMoved)
{
  Y3dMesh *mesh = Mesh(kStrip, {{Square(0), Square(1)}, {Square(2), Square(3)}});
  EXPECT_EQ(Run("Separate Polygons"), "Select Polygons to move to a new PolyGroup");
  mesh->PolyGroups[0]->Polygons[1].Flags |= Y3DPOLYGON_SELECTED;
  EXPECT_EQ(Run("Separate Polygons"), "Moved 1 Polygon(s) to a new PolyGroup");
  EXPECT_EQ(mesh->PolyGroups_Count, 3);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 1);

  // The next selected polygon goes on into a new mesh of the model.
  Y3dModel *model = models.back();
  ASSERT_EQ(model->Objects_Count, 1);
  mesh->PolyGroups[1]->Polygons[0].Flags |= Y3DPOLYGON_SELECTED;
  EXPECT_EQ(Run("Separate Polygons to Mesh"), "Moved 1 Polygon(s) to a new PolyGroup");
  EXPECT_EQ(model->Objects_Count, 2);
  EXPECT_EQ(mesh->PolyGroups_Count, 3);
  EXPECT_EQ(mesh->PolyGroups[1]->Polygons_Count, 1);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 2);
  EXPECT_EQ(mesh->PolyGroups[2]->Polygons_Count, 1) << "the first moved polygon stays";
  // Its undo gives the polygon back to its poly group.
  Y3dp_Undo();
  EXPECT_EQ(mesh->PolyGroups_Count, 3);
  EXPECT_EQ(mesh->PolyGroups[1]->Polygons_Count, 2);
  Y3dp_Redo();
  EXPECT_EQ(mesh->PolyGroups[1]->Polygons_Count, 1);

  EXPECT_EQ(Run("Separate PolyGroups"), "Select PolyGroups to move to a new Mesh");
  mesh->VertexGeometry.Geometry.Object.Selection = 2;
  mesh->PolyGroups[1]->Selected = 1;
  EXPECT_EQ(Run("Separate PolyGroups"), "Moved 1 PolyGroup to a new Mesh");
  EXPECT_EQ(mesh->PolyGroups_Count, 2);
  EXPECT_EQ(model->Objects_Count, 3);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 3);
}

} // namespace guipolytools_test
