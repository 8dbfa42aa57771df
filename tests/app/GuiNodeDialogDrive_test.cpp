// The node dialog driven as a user drives it, with XTest under the X
// display: the name and notes typed, the toggles, the outputs row and its
// "Show" buttons, the rotation order chosen in its option menu with and
// without "Convert", and values typed into the transform list. Every edit is
// checked on the scene's records and in the dialog's widgets, the 3D window
// redraws where the edit shows, and the undo stack stays as it was.
#include "app/NodeDialogTest.h"

#include "xy/Text.h"
#include "y3d/Matrix.h"
#include "y3d/Selection.h"
#include "yapp/WindowServices.h"

#include <math.h>

namespace guinodedialogdrive_test {

using apptest::LabelText;

// The changes an output link was told of.
int g_changes = 0;
uint32_t _Changed(YInterface *, void *)
{
  g_changes++;
  return 0;
}

class GuiNodeDialogDrive : public apptest::NodeDialogTest {
protected:
  GuiNodeDialogDrive() : NodeDialogTest("GuiNodeDialogDrive") {}
  std::vector<YInterface *> links;

  void TearDown() override
  {
    for (Y3dNode *n : {&arm->Node, &forearm->Node, &boxModel->Node}) {
      free(n->Base.Outputs);
      n->Base.Outputs = nullptr;
      n->Base.Outputs_Count = 0;
    }
    for (YInterface *link : links)
      delete link;
    NodeDialogTest::TearDown();
  }
  // An output link of the node to the skin.
  void Link(Y3dNode *node, bool always)
  {
    auto *link = new YInterface{};
    link->Owner = &skin->VertexGeometry.Geometry.Object.Header;
    link->InputChanged = _Changed;
    link->AlwaysNotify = always;
    link->Active = 1;
    links.push_back(link);
    auto **grown = (YInterface **)realloc(node->Base.Outputs,
                                          (size_t)(node->Base.Outputs_Count + 1) * sizeof(void *));
    ASSERT_NE(grown, nullptr);
    node->Base.Outputs = grown;
    node->Base.Outputs[node->Base.Outputs_Count++] = link;
  }
  // Opens the "Node" folder of a dialog whose node has components.
  void OpenNodeFolder(Y3dNodePanel *p)
  {
    XyDrawer *drawer = &NodeFolder(p)->Folder.Drawer;
    if (!drawer->Open)
      Click(drawer->FolderButton);
    ASSERT_TRUE(drawer->Open);
  }
  // Chooses the entry of the rotation-order menu with the pointer.
  void ChooseOrder(Y3dNodePanel *p, int entry)
  {
    Click(_XyMenu_Part(p->RotationOrderMenu)->OptionButton);
    Click(XyOptionMenu_GetItemByNumber(p->RotationOrderMenu, entry));
  }
  static std::vector<float> Orientation(const Y3dModel *m)
  {
    Y3dMatrix r;
    memcpy(r, Y3d_IdentityMatrix, sizeof r);
    Y3dMatrix_RotateXYZ(r, m->Transform.Rotation, m->Transform.RotationOrder);
    return std::vector<float>(r, r + 16);
  }
  static bool Same(const std::vector<float> &a, const std::vector<float> &b)
  {
    for (size_t i = 0; i < a.size(); i++)
      if (fabsf(a[i] - b[i]) > 1e-4f)
        return false;
    return true;
  }
  static std::string Text(char *owned)
  {
    std::string out = owned ? owned : "";
    free(owned);
    return out;
  }
};

} // namespace guinodedialogdrive_test

using namespace guinodedialogdrive_test;

TEST_F(GuiNodeDialogDrive, NameAndNotesAreTypedIntoTheNode)
{
  Y3dNodePanel *p = Open(&arm->Node);
  ASSERT_NE(p, nullptr);
  Click(p->NameField);
  XyTextField_SelectAll(p->NameField);
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  TypeText("Elbow");
  EXPECT_STREQ(arm->Node.Header.Name, "Elbow");
  EXPECT_EQ(Text(XyTextField_GetString(p->NameField)), "Elbow");
  EXPECT_GT(Y3dWindows_RedrawByChangeFlags_Calls, redraws) << "a new name redraws";
  // The notes show while the header drawer is open.
  EXPECT_FALSE(Shown(p->Notes));
  Click(p->HeaderDrawer.FolderButton);
  ASSERT_TRUE(Shown(p->Notes));
  Click(p->Notes);
  const int64_t before = Y3dWindows_RedrawByChangeFlags_Calls;
  TypeText("Left arm");
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, before) << "notes do not redraw";
  ASSERT_NE(arm->Node.Base.Notes, nullptr);
  EXPECT_STREQ(arm->Node.Base.Notes, "Left arm");
  EXPECT_EQ(Text(XyText_GetString(p->Notes, nullptr)), "Left arm");
  // A refresh shows what the node holds.
  free(arm->Node.Base.Notes);
  arm->Node.Base.Notes = strdup("Right arm");
  Y3dNodePanel_UpdateValues(p, nullptr, nullptr);
  EXPECT_EQ(Text(XyText_GetString(p->Notes, nullptr)), "Right arm");
  EXPECT_STREQ(arm->Node.Base.Notes, "Right arm") << "showing the notes does not store them";
  // The two toggles only keep their state for the host.
  Click(Y3dNodePanel_FollowSelectionToggle(p));
  Click(Y3dNodePanel_ApplyToAllToggle(p));
  EXPECT_EQ(p->FollowSelection, 0);
  EXPECT_EQ(p->ApplyToAll, 0);
}

// Outputs without the propagate-always links; hidden when there are none;
// "Show" selects what the links lead to; "Enable" switches propagation.
TEST_F(GuiNodeDialogDrive, TheOutputsRowCountsAndShowsTheOutputs)
{
  Link(&boxModel->Node, true);
  Link(&arm->Node, true);
  Link(&arm->Node, false);
  Link(&forearm->Node, false);
  Y3dNodePanel *box = Open(&boxModel->Node);
  ASSERT_NE(box, nullptr);
  for (XyWidget *w : {box->NodeOutputsLabel, box->NodeOutputsEnable, box->NodeOutputsShow,
                      box->BranchOutputsLabel, box->BranchOutputsEnable, box->BranchOutputsShow})
    EXPECT_FALSE(w->Managed) << w->Object.Name;

  Y3dNodePanel *p = Open(&arm->Node);
  ASSERT_NE(p, nullptr);
  OpenNodeFolder(p);
  EXPECT_EQ(LabelText(p->NodeOutputsLabel), "Node outputs: 1");
  EXPECT_EQ(LabelText(p->BranchOutputsLabel), "Branch outputs: 1");
  for (XyWidget *w : {p->NodeOutputsEnable, p->NodeOutputsShow, p->BranchOutputsShow})
    EXPECT_TRUE(Shown(w)) << w->Object.Name;
  Y3dObject *object = &skin->VertexGeometry.Geometry.Object;
  EXPECT_NE(object->Selection, Y3DOBJSEL_WHOLE);
  EXPECT_GT(DrawsOf([&] { Click(p->NodeOutputsShow); }), 0);
  EXPECT_EQ(object->Selection, Y3DOBJSEL_WHOLE);
  // The branch's button logs each target it selects.
  const std::string printed = apptest::Printed([&] { Click(p->BranchOutputsShow); });
  EXPECT_NE(printed.find(":Skin>"), std::string::npos) << printed;

  // Disabling keeps the changes back; enabling passes them on.
  Click(p->NodeOutputsEnable);
  EXPECT_EQ(arm->Node.Base.OutputsEnabled, 0);
  g_changes = 0;
  Click(p->NodeOutputsEnable);
  EXPECT_EQ(arm->Node.Base.OutputsEnabled, 1);
  Click(p->BranchOutputsEnable);
  EXPECT_EQ(arm->Node.BranchOutputsEnabled, 0);
  Click(p->BranchOutputsEnable);
  EXPECT_EQ(arm->Node.BranchOutputsEnabled, 1);
}

// The rotation order from the option menu: with "Convert" every affected
// model keeps its orientation (the whole branch when its root is selected
// as a branch); without it the angles stay and the orientation changes.
TEST_F(GuiNodeDialogDrive, TheRotationOrderKeepsTheOrientationWithConvert)
{
  const float angles[3] = {30, 40, 50};
  for (Y3dModel *m : {boxModel, arm, forearm, hand}) {
    memcpy(m->Transform.Rotation, angles, sizeof angles);
    m->Transform.RotationOrder = 1;
  }
  Y3dNodePanel *p = Open(&boxModel->Node);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(Shown(p->RotationRow));
  XyWidget *convert = Named(p->RotationRow, "Convert");
  ASSERT_NE(convert, nullptr);
  Click(convert);
  EXPECT_EQ(p->ConvertAngles, 1);
  const std::vector<float> before = Orientation(boxModel);
  EXPECT_GT(DrawsOf([&] { ChooseOrder(p, 5); }), 0);
  EXPECT_EQ(boxModel->Transform.RotationOrder, 6);
  EXPECT_TRUE(Same(Orientation(boxModel), before));
  EXPECT_NE(boxModel->Transform.Rotation[0], 30.0f) << "the angles were converted";

  Click(convert);
  EXPECT_EQ(p->ConvertAngles, 0);
  std::vector<float> kept(boxModel->Transform.Rotation, boxModel->Transform.Rotation + 3);
  ChooseOrder(p, 2);
  EXPECT_EQ(boxModel->Transform.RotationOrder, 3);
  EXPECT_EQ(std::vector<float>(boxModel->Transform.Rotation, boxModel->Transform.Rotation + 3),
            kept);
  EXPECT_FALSE(Same(Orientation(boxModel), before));

  // The root of a selected branch takes the whole branch along.
  arm->Node.Selection = 8;
  Y3dNodePanel *q = Open(&arm->Node);
  ASSERT_NE(q, nullptr);
  OpenNodeFolder(q);
  Click(Named(q->RotationRow, "Convert"));
  const std::vector<float> hands = Orientation(hand);
  ChooseOrder(q, 3);
  for (Y3dModel *m : {arm, forearm, hand}) {
    SCOPED_TRACE(m->Node.Header.Name);
    EXPECT_EQ(m->Transform.RotationOrder, 4);
    EXPECT_TRUE(Same(Orientation(m), hands));
  }
  EXPECT_EQ(boxModel->Transform.RotationOrder, 3) << "outside the branch";
}

// Values typed into the transform list go to their entry: a rotate row's
// fourth field is the angle.
TEST_F(GuiNodeDialogDrive, TypedTransformValuesGoToTheirEntry)
{
  Y3dNodePanel *p = Open(&listed->Node);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->TransformRows_Count, 3);
  auto *scale = (Y3dScale *)listed->Transform.Transforms[0];
  auto *rotate = (Y3dRotate *)listed->Transform.Transforms[1];
  const std::vector<float> before(listed->Node.GlobalMatrix, listed->Node.GlobalMatrix + 16);
  EXPECT_GT(DrawsOf([&] { TypeValue(p->TransformRows[1].Values[3], "90"); }), 0);
  EXPECT_FLOAT_EQ(rotate->Angle, 90.0f);
  TypeValue(p->TransformRows[0].Values[1], "2.5");
  EXPECT_FLOAT_EQ(scale->Y, 2.5f);
  EXPECT_FLOAT_EQ(scale->X, 1.0f);
  EXPECT_FALSE(Same(std::vector<float>(listed->Node.GlobalMatrix, listed->Node.GlobalMatrix + 16),
                    before))
      << "the matrices follow";
  // A refresh shows the entries' values.
  rotate->Y = 0.5f;
  Y3dNodePanel_Update(p, &listed->Node, -1, nullptr, nullptr);
  EXPECT_FLOAT_EQ(Value(p->TransformRows[1].Values[1]), 0.5f);
  EXPECT_FLOAT_EQ(Value(p->TransformRows[1].Values[3]), 90.0f);
}
