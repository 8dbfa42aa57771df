// Cameras over real windows: clearing a scene spares the rigs of the
// windows' Perspective cameras, a moved camera redraws the windows that look
// through it or may show it and the picture reaches the screen, and the
// camera-dependence controls follow a node's eye bits.
#include "app/AppWindowFixture.h"

#include "xy/Drawer.h"
#include "xy/Deferred.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/ToggleButton.h"
#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "y3d/Scene.h"
#include "yapp/CameraFly.h"
#include "yapp/CameraRig.h"
#include "yapp/NodePanel.h"
#include "yapp/PendingServices.h"

namespace guicamerawindows_test {

using apptest::Draws;

class GuiCameraWindows : public apptest::GuiAppWindowTest {
protected:
  GuiCameraWindows() : GuiAppWindowTest("GuiCameraWindows") {}
  Y3dNodeComponentClass *savedAim = nullptr;

  void TearDown() override
  {
    GuiAppWindowTest::TearDown();
    Y3dAimConstraintNodeComponent_class = savedAim;
  }

  void SetUp() override
  {
    GuiAppWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    // Registered afresh, as other tests free or empty the class registry;
    // the pointer is put back afterwards, for the tests that come later.
    savedAim = Y3dAimConstraintNodeComponent_class;
    Y3dAimConstraintNodeComponent_class =
        Y3dNodeComponent_ClassRegister(&Y3dAimConstraintNodeComponent_classdesc);
  }

  // Rigs the window's camera of the view class in the scene; the root.
  Y3dNode *Rig(Y3dpWindow *w, Y3dViewClass *cls)
  {
    Y3dModel *model = nullptr, *aim = nullptr;
    Y3dCamera *camera = Y3dWindow_GetCameraByViewClass(&w->Window, cls, &model);
    EXPECT_EQ(Y3d_SceneAddCameraModels(scene, camera, model, &aim, nullptr), model);
    return model ? model->Node.Parent : nullptr;
  }
};

TEST_F(GuiCameraWindows, ClearingASceneSparesTheActiveCamerasRigs)
{
  Y3dpWindow *main = AddWindow("Main", &Y3dPerspectiveView_class);
  Y3dpWindow *top = AddWindow("Top", &Y3dTopView_class);
  ShowWindows();
  Y3dNode *rig = Rig(main, &Y3dPerspectiveView_class);
  Y3dNode *topRig = Rig(top, &Y3dTopView_class);
  auto *other = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dScene_NodeHrcAdd(scene, &other->Node, 0);
  ASSERT_EQ(scene->RootNodes_Count, 3);
  Y3dNode *cameraModel = rig->FirstChild, *aim = cameraModel->NextSibling;

  Y3dScene_Clear(scene, 0, 0);
  ASSERT_EQ(scene->RootNodes_Count, 1);
  EXPECT_EQ(scene->RootNodes[0], rig);
  EXPECT_NE(topRig, rig); // the Top view's camera is no active one
  // The rig keeps its aim constraints.
  EXPECT_NE(Y3dNodeComponent_ByClass(cameraModel, Y3dAimConstraintNodeComponent_class, 0),
            nullptr);
  EXPECT_NE(Y3dNodeComponent_ByClass(aim, Y3dAimConstraintNodeComponent_class, 0), nullptr);
  Y3dScene_Clear(scene, 1, 1);
  EXPECT_EQ(scene->RootNodes_Count, 0);
}

TEST_F(GuiCameraWindows, AMovedCameraRedrawsTheWindowsThatItConcerns)
{
  Y3dpWindow *main = AddWindow("Main", &Y3dPerspectiveView_class);
  Y3dpWindow *second = AddWindow("Second", &Y3dPerspectiveView_class);
  Y3dpWindow *top = AddWindow("Top", &Y3dTopView_class);
  ShowWindows();
  Y3dModel *model = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(&main->Window, &model);
  ASSERT_NE(camera, nullptr);
  struct Case {
    bool Seen;
    uint32_t Flags;
    int Main, Others;
  };
  // Seen, every window draws the camera; unseen, only a change beyond the
  // camera concerns the other windows.
  const Case cases[] = {{false, 0x80, 1, 0}, {false, 0x80 | 0x100, 1, 1}, {true, 0x80, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Flags);
    camera->Object.Visible = 1;
    model->Node.Visible = c.Seen;
    Draws.Views.clear(), Draws.Renderers.clear();
    Draws.Color[0] = (uint8_t)(Draws.Color[0] + 30);
    Y3dWindows_RedrawByCamera(scene, camera, model, c.Flags);
    EXPECT_EQ(Draws.Of(&main->Window), c.Main);
    EXPECT_EQ(Draws.Of(&second->Window), c.Others);
    EXPECT_EQ(Draws.Of(&top->Window), c.Others);
    // The redrawn main window was swapped onto the screen.
    EXPECT_EQ(ReadBack(main), SceneColor());
  }
}

TEST_F(GuiCameraWindows, CameraDependenceTogglesFollowTheEyeBits)
{
  Y3dp_CameraInit();
  ASSERT_NE(Y3dCameraDependenceNodeComponent_class, nullptr);
  XyWidget *work = Add("Folder", XyMatrixWidget_class, {});
  XyFolder folder = {};
  folder.Drawer.WorkWidget = work;
  auto *node = (Y3dModel *)YObject_New(&Y3dModel_class);
  node->Node.SubCameras = 0x1 | 0x4;
  Y3dComponentGUIFunc gui = Y3dCameraDependenceNodeComponent_class->GUI;
  int context = 0;
  EXPECT_EQ(gui(node, &context, nullptr, &folder, 5), nullptr); // only reason 2 builds
  ASSERT_NE(gui(node, &context, nullptr, &folder, 2), nullptr);
  // The folder keeps the two toggles, made in the matrix in the folder.
  auto *kept = (XyWidget **)folder.GUIData;
  ASSERT_NE(kept, nullptr);
  XyWidget *left = kept[0], *right = kept[1];
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_STREQ(left->Parent->Object.Name, "LeftRightCameraMatrixW");
  EXPECT_EQ(left->Parent->Parent, work);
  EXPECT_STREQ(left->Object.Name, "Left");
  EXPECT_STREQ(right->Object.Name, "Right");
  EXPECT_TRUE(XyToggleButton_GetState(left));
  EXPECT_FALSE(XyToggleButton_GetState(right));
  // A refresh sets the toggles from the node, without making new ones.
  void *toggles = folder.GUIData;
  node->Node.SubCameras = 0x2;
  EXPECT_EQ(gui(node, &context, nullptr, &folder, 2), toggles);
  EXPECT_FALSE(XyToggleButton_GetState(left));
  EXPECT_TRUE(XyToggleButton_GetState(right));
  EXPECT_EQ(node->Node.SubCameras, 0x2u); // the refresh changed nothing
  free(folder.GUIData);
  _Y_Delete(&node->Node.Header);
  Y3dp_CameraFree();
}

namespace {
std::vector<XyDWidget *> g_items;
void _Capture(XyDWidget *item) { g_items.push_back(item); }
// A host of the node-edit hook that only counts what it is asked.
int64_t g_edits = 0;
Y3dNodeComponentClass *g_editClass = nullptr;
int _CountEdit(Y3dNode *, Y3dNodeComponentClass *cls)
{
  g_edits++;
  g_editClass = cls;
  return 0;
}
} // namespace

TEST_F(GuiCameraWindows, TheMenuCommandAddsCameraDependenceToTheSelection)
{
  XyApp *savedApp = Xy_App;
  Xy_App = app;
  g_items.clear();
  Xy_ItemAddFunction = _Capture;
  Y3dp_CameraInit();
  Xy_ItemAddFunction = nullptr;
  ASSERT_EQ(g_items.size(), 1u);
  auto *item = (XyDPushButton *)g_items[0];
  EXPECT_STREQ(item->Head.Placement, "Menu->Camera");
  EXPECT_EQ(item->OptionsButton, 1);
  ASSERT_NE(item->Callback, nullptr);
  auto *node = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dScene_NodeHrcAdd(scene, &node->Node, 0);
  node->Node.Selection = Y3DNODE_SELECTED;
  node->Node.SubCameras = 0x5;
  const Y3dNodeEditFunc savedEdit = Y3dNode_EditFunc;
  Y3dNode_EditFunc = _CountEdit;
  const int64_t edits = g_edits;
  // Activated for options: the node without an open dialog gets one, at the
  // new component.
  int32_t options = XYCR_ACTIVATE_OPTIONS;
  item->Callback(nullptr, item->ClientData, &options);
  EXPECT_NE(Y3dNodeComponent_ByClass(&node->Node, Y3dCameraDependenceNodeComponent_class, 0),
            nullptr);
  EXPECT_EQ(g_edits, edits + 1);
  EXPECT_EQ(g_editClass, Y3dCameraDependenceNodeComponent_class);
  EXPECT_EQ(node->Node.SubCameras, 0x5u);
  // Once more: the node has the component, so nothing changes.
  int32_t activate = 1;
  item->Callback(nullptr, item->ClientData, &activate);
  EXPECT_EQ(node->Node.Components_Count, 1);
  EXPECT_EQ(g_edits, edits + 1);
  Y3dNode_EditFunc = savedEdit;
  EXPECT_EQ(Y3dp_CameraFree(), 1);
  Xy_App = savedApp;
}

} // namespace guicamerawindows_test
