// The frame of the tests of point edits: a current scene, the application's
// undo stack, the transform operators registered (when nobody has yet) and
// an interaction object held by the test, with root models showing the
// objects a test makes; all of it let go afterwards.
#ifndef TESTS_APP_POINTSSCENETEST_H
#define TESTS_APP_POINTSSCENETEST_H

#include "scene/SceneTest.h"
#include "y3d/ShapeSnapshot.h"
#include "yapp/Shell.h"
#include "yapp/Transform.h"

#include <string.h>

#include <array>
#include <vector>

namespace apptest {

inline std::vector<char> Bytes(const void *data, size_t size)
{
  return std::vector<char>((const char *)data, (const char *)data + size);
}

class PointsSceneTest : public ::testing::Test {
protected:
  Y3dScene *Scene = nullptr;
  Y3dInteraction *Interaction = nullptr;
  std::vector<Y3dModel *> Models;
  bool Registered = false;

  void SetUp() override
  {
    Scene = Y3dScene_New("Scene");
    Y3d_Scene = Scene;
    YUndoStack_Init(&Y3dp_UndoStack, 20);
    if (!_OperatorScalePoints_class) {
      scene_test::Printed([] { Y3dp_TransformsInit(nullptr); });
      Registered = true;
    }
    ASSERT_NE(_OperatorTranslatePoints_class, nullptr);
    Interaction = (Y3dInteraction *)YObject_New(&Y3dInteraction_class);
    Interaction->Header.RefCnt = 1;
  }
  void TearDown() override
  {
    YUndoStack_Free(&Y3dp_UndoStack);
    scene_test::Release(Interaction);
    Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);
    for (Y3dModel *model : Models) {
      while (model->Objects_Count > 0)
        Y3dModel_RemoveObject(model, model->Objects[0]);
      scene_test::Release(model);
    }
    Models.clear();
    Y3dScene_Free(Scene);
    Y3d_Scene = nullptr;
    if (Registered)
      scene_test::Printed([] { Y3dp_TransformsExit(); });
  }
  // A root model at the translation showing the object, its matrices up to
  // date.
  Y3dModel *Show(void *object, int32_t selection = Y3DNODE_SELECTED,
                 std::array<float, 3> at = {0, 0, 0})
  {
    Y3dModel *model = scene_test::NewModel();
    model->Node.Selection = selection;
    memcpy(model->Transform.Translation, at.data(), sizeof(float) * 3);
    Y3dModel_AppendObject(model, (Y3dObject *)object);
    Y3dScene_NodeHrcAdd(Scene, &model->Node, 0);
    Y3dNodeHrc_UpdateMatrices(&model->Node, 0);
    Models.push_back(model);
    return model;
  }
};

} // namespace apptest

#endif
