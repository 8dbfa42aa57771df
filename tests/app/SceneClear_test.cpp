// Clearing the scene for a new one: nothing without root hierarchies;
// otherwise the hierarchies go, the default light comes after the clear
// (so it stays), the objects' model lists are rebuilt and the undo stack
// is freed.
#include <gtest/gtest.h>

#include <string.h>

#include "scene/SceneTest.h"
#include "y3d/Light.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/SceneFiles.h"
#include "yapp/Shell.h"
#include "yapp/Undo.h"

namespace scene_clear_test {

using scene_test::Printed;

class SceneClearTest : public ::testing::Test {
protected:
  Y3dScene *Scene = nullptr;
  void SetUp() override
  {
    Scene = Y3dScene_New("Scene");
    Y3d_Scene = Scene;
    YUndoStack_Init(&Y3dp_UndoStack, 20);
    // One undoable step on the stack.
    YOperatorClass description = {};
    description.Class.Name = (char *)"SceneClearTestOp";
    description.Class.StructSize = sizeof(YOperator);
    static YOperatorClass *cls = YOperator_ClassRegister(&description);
    YUndoStack_OperatorAppend(&Y3dp_UndoStack, YOperator_New(cls), "step");
  }
  void TearDown() override
  {
    YUndoStack_Free(&Y3dp_UndoStack);
    Y3dScene_Free(Scene);
    Y3d_Scene = nullptr;
  }
};

TEST_F(SceneClearTest, WithoutHierarchiesNothingHappens)
{
  Printed([&] { Y3dScene_Delete_All(Scene); });
  EXPECT_EQ(Scene->RootNodes_Count, 0) << "no default light";
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  Y3dScene_Delete_All(nullptr);
}

TEST_F(SceneClearTest, EmptiesTheSceneDownToTheDefaultLight)
{
  for (const char *name : {"a", "b"}) {
    Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup(name), 0);
    Y3dModel_AddObject(model, (Y3dObjectClass *)&Y3dMesh_class);
    Y3dScene_NodeHrcAdd(Scene, &model->Node, 0);
  }
  ASSERT_EQ(Y3dp_UndoStack.NumOfItems, 1);
  Printed([&] { Y3dScene_Delete_All(Scene); });

  ASSERT_EQ(Scene->RootNodes_Count, 1);
  Y3dModel *light = (Y3dModel *)Scene->RootNodes[0];
  EXPECT_STREQ(light->Node.Header.Name, "Light");
  EXPECT_EQ(light->Transform.Translation[0], -5);
  ASSERT_EQ(light->Objects_Count, 1);
  ASSERT_EQ(light->Objects[0]->Models_Count, 1) << "the model lists rebuilt";
  EXPECT_EQ(light->Objects[0]->Models[0], light);
  EXPECT_EQ(Y3dp_UndoStack.NumOfItems, 0) << "the undo stack is freed";
}

} // namespace scene_clear_test
