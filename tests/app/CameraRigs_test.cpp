// Camera rigs built around window cameras, recognising a rig, the tests of
// which nodes carry or aim at the Perspective camera of a window, and the
// camera-dependence component class with its menu command.
#include "WindowsTest.h"

#include <string>

#include "y3d/Aim.h"
#include "y3d/Camera.h"
#include "y3d/Scene.h"
#include "y3d/Selection.h"
#include "yapp/CameraControl.h"
#include "yapp/CameraRig.h"
#include "yapp/PendingServices.h"

namespace camerarigs_test {

using windows_test::WindowsTest;

class CameraRigs : public WindowsTest {
protected:
  Y3dScene *scene = nullptr;
  std::vector<YObject *> held;
  Y3dNodeComponentClass *savedAim = nullptr;

  void SetUp() override
  {
    WindowsTest::SetUp();
    Y3dView_ClassesAddBuiltIns();
    // Registered afresh, as other tests free or empty the class registry;
    // the pointer is put back afterwards, for the tests that come later.
    savedAim = Y3dAimConstraintNodeComponent_class;
    Y3dAimConstraintNodeComponent_class =
        Y3dNodeComponent_ClassRegister(&Y3dAimConstraintNodeComponent_classdesc);
    scene = Y3dScene_New("rigs");
    Y3d_Scene = scene;
  }

  void TearDown() override
  {
    WindowsTest::TearDown();
    Y3d_Scene = nullptr;
    Y3dScene_Free(scene);
    for (YObject *object : held)
      _Y_Delete(object);
    Y3dAimConstraintNodeComponent_class = savedAim;
  }

  // A camera in its model, held by the test.
  Y3dCamera *NewCamera(Y3dModel **model)
  {
    Y3dCamera *camera = Y3dCamera_NewWithModel(nullptr, model);
    for (YObject *o : {&camera->Object.Header, &(*model)->Node.Header}) {
      o->RefCnt++;
      held.push_back(o);
    }
    return camera;
  }

  static Y3dAimConstraintNodeComponent *Aim(Y3dNode *node)
  {
    return (Y3dAimConstraintNodeComponent *)Y3dNodeComponent_ByClass(
        node, Y3dAimConstraintNodeComponent_class, 0);
  }
};

TEST_F(CameraRigs, ARigIsARootWithTheCameraModelAndItsAim)
{
  Y3dModel *model = nullptr, *aim = nullptr;
  Y3dCamera *camera = NewCamera(&model);
  EXPECT_EQ(Y3d_SceneAddCameraModels(scene, camera, model, &aim, nullptr), model);
  ASSERT_NE(aim, nullptr);
  ASSERT_EQ(scene->RootNodes_Count, 1);
  Y3dNode *root = scene->RootNodes[0];
  EXPECT_STREQ(root->Header.Name, "Camera-1");
  EXPECT_EQ(root->Base.Schem.BranchExpanded, 0);
  EXPECT_EQ(root->FirstChild, &model->Node);
  EXPECT_EQ(model->Node.NextSibling, &aim->Node);
  EXPECT_STREQ(aim->Node.Header.Name, "Camera_aim");
  ASSERT_EQ(model->Objects_Count, 1); // the camera once
  EXPECT_EQ(model->Objects[0], &camera->Object);
  // The aim model aims the camera model, which looks at the aim model.
  Y3dAimConstraintNodeComponent *target = Aim(&aim->Node), *looks = Aim(&model->Node);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(looks, nullptr);
  EXPECT_TRUE(target->Constraint.ConstraintFlags & Y3DAIM_TARGET);
  ASSERT_EQ(target->Constraint.AffectedNodes_Count, 1);
  EXPECT_EQ(target->Constraint.AffectedNodes[0], &model->Node);
  EXPECT_TRUE(looks->Constraint.ConstraintFlags & Y3DAIM_AT_POINT_NODE);
  EXPECT_EQ(looks->AimPointNode, &aim->Node);
  for (Y3dAimConstraintNodeComponent *c : {target, looks})
    EXPECT_EQ(c->Constraint.Head.ComponentFlags & 0x18, 0);
  Y3dCamera *found = nullptr;
  Y3dModel *foundModel = nullptr;
  EXPECT_TRUE(Y3dNode_IsCameraRig(scene, root, &found, &foundModel));
  EXPECT_EQ(found, camera);
  EXPECT_EQ(foundModel, model);

  // A second rig gets the next unique name; a rig without a camera model
  // is not built.
  Y3dModel *model2 = nullptr;
  Y3dCamera *camera2 = NewCamera(&model2);
  EXPECT_EQ(Y3d_SceneAddCameraModels(scene, camera2, model2, nullptr, nullptr), model2);
  ASSERT_EQ(scene->RootNodes_Count, 2);
  EXPECT_STRNE(scene->RootNodes[1]->Header.Name, "Camera-1");
  EXPECT_EQ(std::string(scene->RootNodes[1]->Header.Name).rfind("Camera-", 0), 0u);
  aim = model;
  EXPECT_EQ(Y3d_SceneAddCameraModels(scene, camera2, nullptr, &aim, "Cam"), nullptr);
  EXPECT_EQ(aim, nullptr);
  EXPECT_EQ(scene->RootNodes_Count, 2);
}

TEST_F(CameraRigs, CamerasWithoutAimNodesAreNoRigButTheLastIsGiven)
{
  auto *root = (Y3dModel *)YObject_New(&Y3dModel_class);
  Y3dScene_NodeHrcAdd(scene, &root->Node, 0);
  Y3dModel *first = nullptr, *last = nullptr;
  NewCamera(&first);
  Y3dCamera *lastCamera = NewCamera(&last);
  Y3dNode_ConnectChild(&root->Node, &first->Node, -1, 0, 0);
  Y3dNode_ConnectChild(&root->Node, &last->Node, -1, 0, 0);
  Y3dCamera *camera = nullptr;
  Y3dModel *model = nullptr;
  EXPECT_FALSE(Y3dNode_IsCameraRig(scene, &root->Node, &camera, &model));
  EXPECT_EQ(camera, lastCamera);
  EXPECT_EQ(model, last);
  EXPECT_FALSE(Y3dNode_IsCameraRig(scene, &first->Node, nullptr, nullptr));
}

TEST_F(CameraRigs, ActiveCamerasAreThoseOfThePerspectiveViews)
{
  Y3dpWindow *perspective = AddWindow(&Y3dPerspectiveView_class);
  Y3dpWindow *top = AddWindow(&Y3dTopView_class);
  // The Perspective camera of the first window, and the Top camera of the
  // second (its own Perspective camera is in no rig).
  Y3dModel *model = nullptr, *aim = nullptr, *topModel = nullptr, *topAim = nullptr;
  Y3dCamera *camera = Y3dWindow_GetCameraByViewClass(&perspective->Window,
                                                     &Y3dPerspectiveView_class, &model);
  Y3dCamera *topCamera = Y3dWindow_GetActiveCamera(&top->Window, &topModel);
  ASSERT_NE(camera, topCamera);
  Y3d_SceneAddCameraModels(scene, camera, model, &aim, nullptr);
  Y3d_SceneAddCameraModels(scene, topCamera, topModel, &topAim, nullptr);
  ASSERT_EQ(scene->RootNodes_Count, 2);
  Y3dNode *root = scene->RootNodes[0], *topRoot = scene->RootNodes[1];

  EXPECT_EQ(Y3d_IsActiveCameraNode(root), camera);
  EXPECT_EQ(Y3d_IsActiveCameraNode(&model->Node), camera);
  EXPECT_EQ(Y3d_IsActiveCameraNode(&aim->Node), nullptr);
  EXPECT_EQ(Y3d_IsActiveCameraInterestNode(&aim->Node), camera);
  EXPECT_EQ(Y3d_IsActiveCameraInterestNode(root), nullptr);
  EXPECT_EQ(Y3d_IsActiveCameraNodeOnWindow(root, &perspective->Window), camera);
  EXPECT_EQ(Y3d_IsActiveCameraNodeOnWindow(root, &top->Window), nullptr);
  // A camera shown only in a Top view is no active camera.
  EXPECT_EQ(Y3d_IsActiveCameraNode(topRoot), nullptr);
  EXPECT_EQ(Y3d_IsActiveCameraInterestNode(&topAim->Node), nullptr);
  EXPECT_EQ(Y3d_IsActiveCameraNode(nullptr), nullptr);
  EXPECT_EQ(Y3d_IsActiveCameraInterestNode(nullptr), nullptr);
}

TEST_F(CameraRigs, CameraDependenceIsRegisteredWithItsMenuCommand)
{
  // The drag base gets its defaults; without the application there is no
  // menu to add the item to.
  _CameraTransformBase = {};
  Y3dp_CameraInit();
  EXPECT_EQ(_CameraTransformBase.FieldOfView, 36);
  EXPECT_EQ(_CameraTransformBase.Distance, 1);
  EXPECT_EQ(_CameraTransformBase.MagnificationX, 1);
  ASSERT_NE(Y3dCameraDependenceNodeComponent_class, nullptr);
  EXPECT_STREQ(Y3dCameraDependenceNodeComponent_class->Name, "Camera dependence");
  EXPECT_NE(Y3dCameraDependenceNodeComponent_class->GUI, nullptr);
  Y3dp_CameraFree();
  EXPECT_EQ(Y3dp_CameraFree(), 0);
}

} // namespace camerarigs_test
