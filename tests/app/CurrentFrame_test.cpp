// The scene's current frame without a display: which animations a new
// frame evaluates and with what time, the nodes and components brought up
// to date, the texture reload, key-frame animations moving a model; the
// key-frame buttons keying models and channels in a window with an
// animation view; the undo depth dropping the oldest steps.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SceneLibrary.h"
#include "KeyFrameTest.h"
#include "WindowsTest.h"
#include "ycore/ObjectList.h"
#include "ycore/SplineServices.h"
#include "ycore/Undo.h"
#include "y3d/Animation.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "y3d/Library.h"
#include "y3d/Material.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/Texture.h"
#include "yapp/CurrentFrame.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/TimePanel.h"
#include "yapp/Window.h"
#include "PrefsSaver.h"

namespace current_frame_test {

namespace fs = std::filesystem;

// What the probes saw, in order.
std::vector<std::string> g_calls;
// What a probe animation moves: each model by one along X, its change
// entered under NodeTRANSFORM; and the components entered as changed.
std::vector<Y3dModel *> g_moved;
std::vector<std::pair<YObject *, YObject *>> g_changedComponents;

std::string _Name(const YObject *object)
{
  return object && object->Name ? object->Name : "?";
}

uint32_t _ProbeSetFrame(Y3dChangeList *changes, Y3dAnimation *animation, const Y3dFrameTime *time)
{
  char text[128];
  snprintf(text, sizeof text, "%s %g %g %g", _Name(&animation->Header).c_str(), time->Time,
           time->Frame, time->FramesPerSecond);
  g_calls.push_back(text);
  uint32_t flags = Y3DCHANGE_ITEM_NAME;
  for (Y3dModel *model : g_moved) {
    model->Transform.Translation[0] += 1;
    Y3dChangeList_EntryGetOrAdd(changes, &model->Node.Header, nullptr)->ChangeFlags |=
        Y3DCHANGE_NodeTRANSFORM;
    flags |= Y3DCHANGE_NodeTRANSFORM;
  }
  for (auto [object, component] : g_changedComponents)
    Y3dChangeList_EntryGetOrAdd(changes, object, component)->ChangeFlags |= Y3DCHANGE_MeshSHAPE;
  return flags;
}

uint32_t _NodeProbeUpdate(Y3dNode *, Y3dNode *node, Y3dNodeComponent *, uint32_t, uint8_t)
{
  g_calls.push_back("node " + _Name(&node->Header));
  return 0;
}

Y3dObject *_ObjectProbeUpdate(Y3dObject *object, Y3dObjectComponent *component, uint32_t *,
                              uint32_t *, void *)
{
  g_calls.push_back("object " + _Name(&component->Header));
  return object;
}

class CurrentFrame : public ::testing::Test {
protected:
  PrefsSaver savedPrefs;
  Y3dAnimationClass *probe = nullptr;
  Y3dNodeComponentClass *nodeProbe = nullptr;
  Y3dObjectComponentClass *objectProbe = nullptr;
  std::vector<YObject *> owned;

  void SetUp() override
  {
    savedPrefs.Save();
    Y3dp_Prefs.CurrentFrame = 0;
    Y3dp_Prefs.FramesPerSecond = 25;
    Y3d_Init();
    Y3d_Scene = Y3dScene_New("frames");
    ASSERT_TRUE(Y3d_Scene);
    Y3dAnimationClass a = {};
    a.Core.Name = (char *)"FrameProbe";
    a.Core.StructSize = sizeof(Y3dAnimation);
    a.Core.SuperClass = &Y3dAnimation_class.Core;
    a.SetFrame = _ProbeSetFrame;
    probe = Y3dAnimation_ClassRegister(&a);
    Y3dNodeComponentClass n = {};
    n.Name = (char *)"FrameNodeProbe";
    n.StructSize = sizeof(Y3dNodeComponent);
    n.Update = _NodeProbeUpdate;
    nodeProbe = Y3dNodeComponent_ClassRegister(&n);
    Y3dObjectComponentClass o = {};
    o.Name = (char *)"FrameObjectProbe";
    o.StructSize = sizeof(Y3dObjectComponent);
    o.Update = _ObjectProbeUpdate;
    objectProbe = Y3dObjectComponent_ClassRegister(&o);
    ASSERT_TRUE(probe && nodeProbe && objectProbe);
    g_calls.clear();
    g_moved.clear();
    g_changedComponents.clear();
  }
  void TearDown() override
  {
    g_moved.clear();
    g_changedComponents.clear();
    for (YObject *object : owned)
      _Y_Delete(object);
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
    apptest::FreeSceneLibrary();
    savedPrefs.Restore();
  }
  Y3dAnimation *Named(Y3dAnimation *animation, const char *name, bool active)
  {
    YObject_SetName(&animation->Header, (char *)name, 1);
    animation->Active = active;
    return animation;
  }
  Y3dAnimStack *Stack(bool active)
  {
    auto *stack = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
    stack->Active = active;
    Y3dScene_AnimStackAppend(Y3d_Scene, stack);
    return stack;
  }
  void Global(const char *name, bool active)
  {
    auto *animation = (Y3dAnimation *)YObject_New(&probe->Core);
    Named(animation, name, active);
    _YLst_ObjectAddA((YObject ***)&Y3d_Scene->GlobalAnimations, &Y3d_Scene->GlobalAnimations_Count,
                     &Y3d_Scene->GlobalAnimations_CountAllocated, 4, &animation->Header);
  }
  Y3dModel *Model(const char *name, Y3dModel *parent = nullptr, float x = 0)
  {
    auto *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&m->Node.Header, (char *)name, 1);
    m->Transform.Translation[0] = x;
    if (parent)
      Y3dNode_AddChild(&parent->Node, &m->Node);
    else
      Y3dScene_NodeHrcAdd(Y3d_Scene, &m->Node, 0);
    Y3dNode *root = &m->Node;
    while (root->Parent)
      root = root->Parent;
    Y3dNodeHrc_UpdateConnections(root);
    Y3dNodeHrc_UpdateMatrices(root, 0);
    return m;
  }
};

// Only active animations of active stacks run, the global ones first, at
// the time of the new frame; an unchanged frame runs nothing and returns
// 0; a frame rate of 0 counts as the smallest one.
TEST_F(CurrentFrame, ActiveAnimationsOfActiveStacksRunAtTheFramesTime)
{
  Global("g1", true);
  Global("g2", false);
  Y3dAnimStack *on = Stack(true), *off = Stack(false);
  Named(Y3dAnimStack_AnimationAdd(on, probe), "a1", true);
  Named(Y3dAnimStack_AnimationAdd(on, probe), "a2", false);
  Named(Y3dAnimStack_AnimationAdd(off, probe), "a3", true);

  EXPECT_EQ(Y3dScene_SetCurrentFrame(Y3d_Scene, 10), (uint32_t)Y3DCHANGE_ITEM_NAME);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"g1 0.4 10 25", "a1 0.4 10 25"}));
  EXPECT_EQ(Y3dp_Prefs.CurrentFrame, 10);
  g_calls.clear();
  EXPECT_EQ(Y3dScene_SetCurrentFrame(Y3d_Scene, 10), 0u);
  EXPECT_TRUE(g_calls.empty());

  Y3dp_Prefs.FramesPerSecond = 0;
  EXPECT_EQ(Y3dp_FramesPerSecond(), 0.0001);
  Y3dScene_SetCurrentFrame(Y3d_Scene, 1);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0], "g1 10000 1 0.0001");
  EXPECT_EQ(Y3dScene_SetCurrentFrame(nullptr, 2), 0u);
}

// Two moved children of one root: their matrices follow the new
// translations and their branches' node components are updated once each;
// of the changed object components only the one with bit 0x20 is updated.
TEST_F(CurrentFrame, MovedNodesAndFlaggedComponentsAreBroughtUpToDate)
{
  Y3dModel *root = Model("root", nullptr, 10);
  Y3dModel *left = Model("left", root), *right = Model("right", root);
  Y3dModel *grandchild = Model("grandchild", left);
  for (Y3dNode *node : {&root->Node, &left->Node, &grandchild->Node}) {
    Y3dNodeComponent *c = Y3dNodeComponent_Add(node, nodeProbe);
    ASSERT_TRUE(c);
  }
  Y3dObject *shape = Y3dModel_AddObject(right, &Y3dPointSet_class);
  Y3dObject *other = Y3dModel_AddObject(left, &Y3dPointSet_class);
  ASSERT_TRUE(shape && other);
  Y3dObjectComponent *flagged = Y3dObjectComponent_Add(shape, objectProbe);
  Y3dObjectComponent *plain = Y3dObjectComponent_Add(other, objectProbe);
  ASSERT_TRUE(flagged && plain);
  YObject_SetName(&flagged->Header, (char *)"flagged", 1);
  YObject_SetName(&plain->Header, (char *)"plain", 1);
  flagged->ComponentFlags |= 0x20;
  plain->ComponentFlags &= (uint16_t)~0x20;
  Named(Y3dAnimStack_AnimationAdd(Stack(true), probe), "move", true);
  g_moved = {left, right, grandchild};
  g_changedComponents = {{&shape->Header, &flagged->Header}, {&other->Header, &plain->Header}};

  const uint32_t flags = Y3dScene_SetCurrentFrame(Y3d_Scene, 5);
  EXPECT_TRUE(flags & Y3DCHANGE_NodeTRANSFORM);
  EXPECT_FLOAT_EQ(left->Node.GlobalMatrix[12], 11);
  EXPECT_FLOAT_EQ(right->Node.GlobalMatrix[12], 11);
  EXPECT_FLOAT_EQ(grandchild->Node.GlobalMatrix[12], 12);
  std::vector<std::string> updates(g_calls.begin() + 1, g_calls.end());
  std::sort(updates.begin(), updates.end());
  EXPECT_EQ(updates, (std::vector<std::string>{"node grandchild", "node left", "object flagged"}));
}

// A key-frame animation of a model's translation moves the model at the
// frame's time.
TEST_F(CurrentFrame, KeyFrameAnimationsMoveTheirModels)
{
  Y3dModel *model = Model("keyed");
  ASSERT_TRUE(apptest::KeyTranslationX(Y3d_Scene, model, {{0.0, 0.0}, {1.0, 10.0}}));
  EXPECT_STREQ(Y3dTransformSemantic_Translate, "Translate");
  EXPECT_STREQ(Y3dTransformSemantic_Rotate, "Rotate");

  EXPECT_TRUE(Y3dScene_SetCurrentFrame(Y3d_Scene, 12.5) & Y3DCHANGE_NodeTRANSFORM);
  EXPECT_NEAR(model->Transform.Translation[0], 5, 1e-4);
  EXPECT_NEAR(model->Node.GlobalMatrix[12], 5, 1e-4);
}

// The animated textures are read again for a new frame, also without
// animations, and not for the current frame.
TEST_F(CurrentFrame, AnimatedTexturesAreReadForANewFrameOnly)
{
  const fs::path dir = fs::temp_directory_path() / ("frames-" + std::to_string(getpid()));
  fs::create_directories(dir);
  Y3dMaterial *material = Y3dMaterial_New(nullptr);
  ASSERT_TRUE(material);
  Y3dScene_MaterialAdd(Y3d_Scene, material);
  Y3d2DTexture *animated = Y3dMaterial_AddTexture(material);
  ASSERT_TRUE(animated);
  animated->FileName = strdup((dir / "frame%03d.ppm").c_str());
  EXPECT_EQ(Y3dScene_SetCurrentFrame(Y3d_Scene, 0), 0u);
  EXPECT_EQ(animated->Image, nullptr);
  EXPECT_EQ(Y3dScene_SetCurrentFrame(Y3d_Scene, 3), 0u);
  EXPECT_NE(animated->Image, nullptr);
  fs::remove_all(dir);
}

// Lowering the depth drops the oldest applied steps first, then the
// farthest redoable ones; the rest still undo and redo in order.
TEST(UndoDepth, LoweringTheDepthDropsTheOldestSteps)
{
  struct Case {
    int applied, redoable, depth;
    int position, held;
  } cases[] = {
      {8, 0, 5, 5, 5}, {6, 2, 5, 3, 5}, {1, 6, 3, 0, 3}, {3, 1, 10, 3, 4}, {2, 0, 0, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.applied << "+" << c.redoable << " to " << c.depth);
    YUndoStack stack;
    YUndoStack_Init(&stack, 20);
    std::vector<std::string> labels;
    for (int i = 0; i < c.applied + c.redoable; i++) {
      YOps list;
      YOps_Init(&list);
      labels.push_back("step" + std::to_string(i));
      ASSERT_GE(YUndoStack_AddOps(&stack, &list, labels.back().c_str()), 0);
      YOps_FreeContents(&list);
    }
    for (int i = 0; i < c.redoable; i++)
      YUndoStack_Undo(&stack);
    YUndoStack_SetMaxDepth(&stack, c.depth);
    EXPECT_EQ(stack.MaxDepth, c.depth < 1 ? 1 : c.depth);
    EXPECT_EQ(stack.Position, c.position);
    EXPECT_EQ(stack.NumOfItems, c.held);
    // The newest applied step is undone first.
    if (c.position > 0) {
      EXPECT_EQ(stack.Items[c.position - 1]->Label, labels[c.applied - 1]);
    }
    if (c.held > c.position) {
      EXPECT_EQ(stack.Items[c.position]->Label, labels[c.applied]);
    }
    YUndoStack_Free(&stack);
  }
}

// The key-frame buttons in a window with an animation view.
class KeyFrameButtons : public windows_test::WindowsTest {
protected:
  Y3dpWindow *window = nullptr;
  Y3dModel *model = nullptr;

  void SetUp() override
  {
    WindowsTest::SetUp();
    Y3dp_Prefs.CurrentFrame = 15;
    Y3dp_Prefs.FramesPerSecond = 30;
    Y3d_Init();
    Y3d_Scene = Y3dScene_New("keys");
    Y3dScene_AddDefaultAnimStack(Y3d_Scene);
    window = AddWindow(&Y3dAnimationView_class);
    model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, (char *)"keyed", 1);
    model->Node.Selection = Y3DNODE_BRANCH_ROOT;
    model->Transform.Translation[0] = 1;
    model->Transform.Translation[1] = 2;
    model->Transform.Translation[2] = 3;
    Y3dScene_NodeHrcAdd(Y3d_Scene, &model->Node, 0);
  }
  void TearDown() override
  {
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
    apptest::FreeSceneLibrary();
    WindowsTest::TearDown();
  }
  // Presses a button whose target is the model class's resource of that
  // name, or the target-less button with none.
  uint32_t Press(const char *target)
  {
    const YResource *resource = nullptr;
    for (int64_t i = 0; target && i < Y3dModel_class.NumOfResources; i++)
      if (!strcmp(Y3dModel_class.Resources[i].Name, target))
        resource = &Y3dModel_class.Resources[i];
    return Y3dp_KeyFrame(&window->Window, resource);
  }
  static std::vector<std::pair<float, float>> Keys(const Y3dKeyFrameAnimationChannel *channel)
  {
    std::vector<std::pair<float, float>> keys;
    for (int64_t i = 0; channel && channel->Curve && i < channel->Curve->NumOfCVs; i++)
      keys.push_back({channel->Curve->CVs[i].Position[0], channel->Curve->CVs[i].Position[1]});
    return keys;
  }
  Y3dKeyFrameAnimationChannel *Channel(int animation, int channel)
  {
    Y3dAnimStack *stack = Y3d_Scene->CurrentAnimStack;
    if (animation >= stack->Animations_Count ||
        channel >= stack->Animations[animation]->Channels_Count)
      return nullptr;
    return (Y3dKeyFrameAnimationChannel *)stack->Animations[animation]->Channels[channel];
  }
};

// A translation button keys X, Y and Z at the frame's time; a key within
// half a frame of one replaces it, one further away is added.
TEST_F(KeyFrameButtons, TranslationKeysReplaceWithinHalfAFrame)
{
  EXPECT_EQ(Press("Translation.X"), (uint32_t)Y3DCHANGE_ANIMATION);
  ASSERT_EQ(Y3d_Scene->CurrentAnimStack->Animations_Count, 1);
  Y3dAnimation *animation = Y3d_Scene->CurrentAnimStack->Animations[0];
  EXPECT_STREQ(animation->Header.Name, "Translate");
  ASSERT_EQ(animation->Channels_Count, 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_STREQ(animation->Channels[i]->Header.Name, std::string(1, "XYZ"[i]).c_str());
    EXPECT_EQ(Keys(Channel(0, i)), (std::vector<std::pair<float, float>>{{0.5f, i + 1.0f}}));
  }
  EXPECT_EQ(Channel(0, 2)->Channel.ChangeFlags, (uint32_t)Y3DCHANGE_NodeTRANSFORM);
  model->Transform.Translation[0] = 7;
  Y3dp_Prefs.CurrentFrame = 15.4; // 1/75 s away: within 1/60 s
  Press("Translation.X");
  ASSERT_EQ(Keys(Channel(0, 0)).size(), 1u);
  EXPECT_EQ(Keys(Channel(0, 0))[0].second, 7);
  Y3dp_Prefs.CurrentFrame = 16;
  Press("Translation.X");
  EXPECT_EQ(Keys(Channel(0, 0)).size(), 2u);
}

// Without a selection nothing is keyed; without an animation view in the
// window the button does nothing.
TEST_F(KeyFrameButtons, NeedASelectionAndAnAnimationView)
{
  model->Node.Selection = 0;
  EXPECT_EQ(Press("Visible"), 0u);
  EXPECT_EQ(Y3d_Scene->CurrentAnimStack->Animations_Count, 0);
  model->Node.Selection = Y3DNODE_BRANCH_ROOT;
  Y3dpWindow *plain = AddWindow(&Y3dPerspectiveView_class);
  EXPECT_EQ(Y3dp_KeyFrame(&plain->Window, nullptr), 0u);
  EXPECT_EQ(Press("Visible"), (uint32_t)Y3DCHANGE_ANIMATION);
  ASSERT_EQ(Y3d_Scene->CurrentAnimStack->Animations_Count, 1);
  EXPECT_EQ(Channel(0, 0)->Channel.ChangeFlags, (uint32_t)Y3DCHANGE_HIDE_UNHIDE);
  EXPECT_EQ(Keys(Channel(0, 0)), (std::vector<std::pair<float, float>>{{0.5f, 1}}));
}

// The target-less button keys the channels each animation's selection mode
// admits: 1 those whose curve is selected, 2 all, others none; each at its
// curve's value.
TEST_F(KeyFrameButtons, ChannelButtonKeysWhatTheSelectionModeAdmits)
{
  Press("Translation.X");
  Y3dAnimation *animation = Y3d_Scene->CurrentAnimStack->Animations[0];
  Y3dp_Prefs.CurrentFrame = 30;
  struct Case {
    uint8_t mode;
    std::vector<size_t> keys; // per channel, with the curve of Y selected
  } cases[] = {{1, {1, 2, 1}}, {2, {2, 3, 2}}, {0, {2, 3, 2}}};
  Channel(0, 1)->Curve->Geometry.Object.Selection = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    animation->SelectionMode = c.mode;
    Press(nullptr);
    for (int i = 0; i < 3; i++)
      EXPECT_EQ(Keys(Channel(0, i)).size(), c.keys[i]) << i;
    Y3dp_Prefs.CurrentFrame += 10;
  }
  EXPECT_FLOAT_EQ(Keys(Channel(0, 1)).back().second, 2) << "the curve's value";
}

} // namespace current_frame_test
