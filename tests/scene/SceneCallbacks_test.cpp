// Registering and removing scene callbacks.
#include "SceneTest.h"

namespace scene_callbacks_test {

// Callback records: three of the same function and data, two adjacent,
// all go; another function's stays.
void Function(void *, void *, Y3dCallbackReason *) {}
void Other(void *, void *, Y3dCallbackReason *) {}

TEST(Y3dScene_Callbacks, AddAndRemoveAtTheSameIndex)
{
  Y3dScene *scene = Y3dScene_New("s");
  int data = 0;
  Y3dSceneCallback *first = Y3dScene_CallbackAdd(scene, 1, Function, &data);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Mask, 1u);
  Y3dScene_CallbackAdd(scene, 2, Function, &data);
  Y3dScene_CallbackAdd(scene, 2, Other, &data);
  Y3dScene_CallbackAdd(scene, 4, Function, &data);
  Y3dScene_CallbackAdd(scene, 4, Function, nullptr);
  EXPECT_EQ(scene->NumOfCallbacks, 5);
  EXPECT_EQ(Y3dScene_CallbackRemove(scene, Function, &data), 3);
  ASSERT_EQ(scene->NumOfCallbacks, 2);
  EXPECT_EQ(scene->Callbacks[0].Function, Other);
  EXPECT_EQ(scene->Callbacks[1].ClientData, nullptr);
  EXPECT_EQ(Y3dScene_CallbackRemove(nullptr, Function, &data), 0);
  Y3dScene_Free(scene);
}

} // namespace scene_callbacks_test
