// The Joint folder of the node dialog driven with XTest under the X
// display: bone width and draw-over set on every joint of the hierarchy
// (redrawing only when one changed), typed limits that push the other end
// along, the "Get" buttons, the friction fields, and a folder left from an
// earlier node that no longer acts.
#include "app/NodeDialogTest.h"

#include "yapp/WindowServices.h"

namespace guijointfolder_test {

class GuiJointFolder : public apptest::NodeDialogTest {
protected:
  GuiJointFolder() : NodeDialogTest("GuiJointFolder") {}
  Y3dNodePanel *p = nullptr;
  Y3dJointGUI *gui = nullptr;

  // The arm's dialog at its Joint folder.
  void OpenJoint(Y3dModel *model)
  {
    p = Open(&model->Node, Y3dJointNodeInfo_class);
    ASSERT_NE(p, nullptr);
    Y3dPanelFolder *folder = FolderOf(p, Y3dJointNodeInfo_class);
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(folder->Folder.Drawer.Open);
    gui = (Y3dJointGUI *)folder->Folder.GUIData;
    ASSERT_NE(gui, nullptr);
  }
  XyWidget *Field(int slot) const { return gui->Widgets[slot]; }
  // The "Get" button beside a limit field.
  static XyWidget *GetButton(XyWidget *field)
  {
    auto &c = ((XyCompositeWidget *)field->Parent)->Composite;
    for (int64_t i = 0; i + 1 < c.NumChildren; i++)
      if (c.Children[i] == field)
        return c.Children[i + 1];
    return nullptr;
  }
  std::vector<float> Limits(Y3dModel *m) const
  {
    const float *l = &Joint(m)->XAMin;
    return std::vector<float>(l, l + 6);
  }
  std::vector<float> ShownLimits() const
  {
    std::vector<float> out;
    for (int i = 2; i < 8; i++)
      out.push_back(Value(gui->Widgets[i]));
    return out;
  }
};

// The slots of the GUI block.
enum { BONE_WIDTH, DRAW_OVER, X_MIN, X_MAX, Y_MIN, Y_MAX, Z_MIN, Z_MAX, FRICTION_X };

} // namespace guijointfolder_test

using namespace guijointfolder_test;

TEST_F(GuiJointFolder, TheFolderShowsTheJointAndSetsTheSkeleton)
{
  Joint(arm)->BoneWidth = 1.5f;
  Joint(arm)->XAMax = 90.0f;
  Joint(arm)->Extra[1] = 3.0f;
  OpenJoint(arm);
  for (XyWidget *w : gui->Widgets)
    ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(Value(Field(BONE_WIDTH)), 1.5f);
  EXPECT_TRUE(XyToggleButton_GetState(Field(DRAW_OVER)));
  EXPECT_EQ(ShownLimits(), (std::vector<float>{-360, 90, -360, 360, -360, 360}));
  EXPECT_FLOAT_EQ(Value(gui->Widgets[FRICTION_X + 1]), 3.0f);
  EXPECT_STREQ(Field(X_MIN)->Parent->Object.Name, "RotationLimitsMatrixW");
  EXPECT_EQ(Named(p->Parent, "Default orientation")->Managed, 0) << "never shown";
  EXPECT_EQ(Named(p->Parent, "Pose skeleton")->Managed, 0);

  // The bone width of one joint goes to every joint of the hierarchy.
  EXPECT_GT(DrawsOf([&] { TypeValue(Field(BONE_WIDTH), "2.5"); }), 0);
  EXPECT_FLOAT_EQ(Joint(arm)->BoneWidth, 2.5f);
  EXPECT_FLOAT_EQ(Joint(forearm)->BoneWidth, 2.5f);
  // A value every joint has already: nothing changes, nothing redraws.
  Joint(arm)->BoneWidth = Joint(forearm)->BoneWidth = 4.0f;
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  TypeValue(Field(BONE_WIDTH), "4");
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws);
  EXPECT_FLOAT_EQ(Joint(forearm)->BoneWidth, 4.0f);
  // Draw over, from the forearm's dialog, on both.
  OpenJoint(forearm);
  EXPECT_GT(DrawsOf([&] { Click(Field(DRAW_OVER)); }), 0);
  EXPECT_EQ(Joint(arm)->DrawOver, 0);
  EXPECT_EQ(Joint(forearm)->DrawOver, 0);
  // Friction per axis, on this joint only and without a redraw.
  const int64_t before = Y3dWindows_RedrawByChangeFlags_Calls;
  TypeValue(gui->Widgets[FRICTION_X + 2], "7");
  EXPECT_FLOAT_EQ(Joint(forearm)->Extra[2], 7.0f);
  EXPECT_FLOAT_EQ(Joint(arm)->Extra[2], 0.0f);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, before);
}

// A typed minimum above the maximum raises it, a maximum below the minimum
// lowers it; "Get" takes the model's angle, a minimum raising the maximum,
// a maximum leaving the minimum above it.
TEST_F(GuiJointFolder, LimitsPushTheOtherEndAlong)
{
  OpenJoint(arm);
  const int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  TypeValue(Field(X_MAX), "30");
  TypeValue(Field(X_MIN), "50");
  EXPECT_EQ(Limits(arm), (std::vector<float>{50, 50, -360, 360, -360, 360}));
  TypeValue(Field(Y_MAX), "-20");
  EXPECT_EQ(Limits(arm), (std::vector<float>{50, 50, -360, -20, -360, 360}));
  TypeValue(Field(Y_MIN), "10");
  TypeValue(Field(Y_MAX), "5");
  EXPECT_EQ(Limits(arm), (std::vector<float>{50, 50, 5, 5, -360, 360}));
  EXPECT_EQ(ShownLimits(), Limits(arm));
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls, redraws) << "limits do not redraw";

  arm->Transform.Rotation[0] = 20.0f;
  arm->Transform.Rotation[2] = 70.0f;
  Click(GetButton(Field(X_MAX)));
  EXPECT_EQ(Limits(arm)[0], 50.0f) << "the minimum stays above the maximum";
  EXPECT_EQ(Limits(arm)[1], 20.0f);
  TypeValue(Field(Z_MAX), "40");
  Click(GetButton(Field(Z_MIN)));
  EXPECT_EQ(Limits(arm)[4], 70.0f);
  EXPECT_EQ(Limits(arm)[5], 70.0f) << "the minimum raised the maximum";
  EXPECT_EQ(ShownLimits(), Limits(arm));
  EXPECT_EQ(Limits(forearm), (std::vector<float>{-360, 360, -360, 360, -360, 360}));
}

// A node without a joint shows no Joint folder, and the fields of the folder
// left from the earlier node change nothing.
TEST_F(GuiJointFolder, AFolderLeftFromAnEarlierNodeDoesNothing)
{
  OpenJoint(arm);
  Y3dPanelFolder *folder = FolderOf(p, Y3dJointNodeInfo_class);
  Y3dNodePanel_Update(p, &boxModel->Node, -1, nullptr, nullptr);
  Wait();
  EXPECT_FALSE(Shown(folder->Folder.Drawer.HeaderParent));
  const std::vector<float> limits = Limits(arm);
  const float width = Joint(arm)->BoneWidth;
  XyScale_SetValue_f32(Field(X_MIN), 12.0f, 1);
  XyScale_SetValue_f32(Field(BONE_WIDTH), 3.0f, 1);
  filedialogtest::Activate(GetButton(Field(X_MAX)));
  EXPECT_EQ(Limits(arm), limits);
  EXPECT_FLOAT_EQ(Joint(arm)->BoneWidth, width);
  EXPECT_EQ(Y3dNodeComponent_ByClass(&boxModel->Node, Y3dJointNodeInfo_class, 0), nullptr);
  // The GUI acts only for reason 2 with a component.
  EXPECT_EQ(Y3dJointNodeComponent_GUI(nullptr, nullptr, p, folder, 2), nullptr);
  EXPECT_EQ(Y3dJointNodeComponent_GUI(&arm->Node, Joint(arm), p, folder, 5), nullptr);
  EXPECT_EQ(folder->Folder.GUIData, (void *)gui);
}
