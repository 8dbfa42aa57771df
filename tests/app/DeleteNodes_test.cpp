// Deleting a node, its branch or its tree through the application undo
// stack: what is left of the hierarchy, the lone node's children keeping
// their world placement, and undo and redo putting everything back as it
// was, transforms included; what is refused.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/SceneLibrary.h"
#include "app/StatusPanelTest.h"
#include "ycore/Undo.h"
#include "y3d/Library.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/DeleteNodes.h"
#include "yapp/Shell.h"
#include "yapp/Undo.h"

namespace delete_nodes_test {

// Roots First, R and Last; R holds A, which holds B and C. Every model is
// moved, so that a child handed to another parent shows whether it kept its
// place in the world.
class DeleteNodes : public testing::Test {
protected:
  Y3dModel *First = nullptr, *R = nullptr, *A = nullptr, *B = nullptr, *C = nullptr,
           *Last = nullptr;
  // The application's stack as the test found it, put back at the end.
  YUndoStack saved = Y3dp_UndoStack;

  void SetUp() override
  {
    Y3d_Init();
    Y3d_Scene = Y3dScene_New("deleting");
    YUndoStack_Init(&Y3dp_UndoStack, 50);
    First = Root("First", {0, 0, 0});
    R = Root("R", {0, 0, 10});
    Last = Root("Last", {0, 0, 0});
    A = Child(R, "A", {1, 2, 3});
    B = Child(A, "B", {0.5f, 0, 0});
    C = Child(A, "C", {0, 1, 0});
    Y3dNodeHrc_UpdateMatrices(&R->Node, 0);
  }
  void TearDown() override
  {
    YUndoStack_Free(&Y3dp_UndoStack);
    Y3dp_UndoStack = saved;
    Y3dScene_Free(Y3d_Scene);
    Y3d_Scene = nullptr;
    apptest::FreeSceneLibrary();
  }
  static Y3dModel *New(const char *name, std::vector<float> translation)
  {
    auto *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&m->Node.Header, strdup(name), 0);
    memcpy(m->Transform.Translation, translation.data(), 3 * sizeof(float));
    return m;
  }
  static Y3dModel *Root(const char *name, std::vector<float> translation)
  {
    Y3dModel *m = New(name, translation);
    Y3dScene_NodeHrcAdd(Y3d_Scene, &m->Node, 0);
    Y3dNodeHrc_UpdateMatrices(&m->Node, 0);
    return m;
  }
  static Y3dModel *Child(Y3dModel *parent, const char *name, std::vector<float> translation)
  {
    Y3dModel *m = New(name, translation);
    Y3dNode_ConnectChild(&parent->Node, &m->Node, -1, 0, 1);
    return m;
  }
  // The scene's hierarchies by name: "First R(A(B C)) Last".
  static std::string Tree(const Y3dNode *node)
  {
    std::string text = node->Header.Name ? node->Header.Name : "?";
    if (node->FirstChild) {
      text += "(";
      for (const Y3dNode *c = node->FirstChild; c; c = c->NextSibling)
        text += (c == node->FirstChild ? "" : " ") + Tree(c);
      text += ")";
    }
    return text;
  }
  static std::string Scene()
  {
    std::string text;
    for (int64_t i = 0; i < Y3d_Scene->RootNodes_Count; i++)
      text += (i ? " " : "") + Tree(Y3d_Scene->RootNodes[i]);
    return text;
  }
  static std::vector<float> World(const Y3dModel *m)
  {
    return {m->Node.GlobalMatrix + 12, m->Node.GlobalMatrix + 15};
  }
  static std::vector<float> Local(const Y3dModel *m)
  {
    return {m->Transform.Translation, m->Transform.Translation + 3};
  }
};

void _ExpectNear(const std::vector<float> &got, const std::vector<float> &want)
{
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++)
    EXPECT_NEAR(got[i], want[i], 1e-5) << "component " << i;
}

TEST_F(DeleteNodes, EachKindIsOneUndoStepThatPutsTheSceneBack)
{
  const std::string whole = "First R(A(B C)) Last";
  ASSERT_EQ(Scene(), whole);
  struct Case {
    Y3dModel *Node;
    int32_t Kind;
    std::string After;
    const char *Label;
  } cases[] = {
      {A, Y3DDELETE_NODE, "First R(B C) Last", "Delete Node"},
      {R, Y3DDELETE_NODE, "First A(B C) Last", "Delete Node"},
      {C, Y3DDELETE_NODE, "First R(A(B)) Last", "Delete Node"},
      {A, Y3DDELETE_BRANCH, "First R Last", "Delete Branch"},
      {R, Y3DDELETE_BRANCH, "First Last", "Delete Branch"},
      {B, Y3DDELETE_TREE, "First Last", "Delete Tree"},
      {First, Y3DDELETE_TREE, "R(A(B C)) Last", "Delete Tree"},
  };
  for (const Case &c : cases) {
    Y3dModel *node = c.Node;
    SCOPED_TRACE(std::string(node->Node.Header.Name) + " " + c.Label);
    const std::vector<std::vector<float>> worlds = {World(A), World(B), World(C)};
    const std::vector<std::vector<float>> locals = {Local(A), Local(B), Local(C)};
    const int32_t position = Y3dp_UndoStack.Position;

    EXPECT_NE(Y3dp_NodeDelete(Y3d_Scene, &node->Node, c.Kind) & Y3DCHANGE_HIERARCHY, 0u);
    EXPECT_EQ(Scene(), c.After);
    ASSERT_EQ(Y3dp_UndoStack.Position, position + 1);
    EXPECT_STREQ(Y3dp_UndoStack.Items[position]->Label, c.Label);
    // Children handed on stay where they were in the world.
    for (Y3dModel *kept : {A, B, C})
      if (kept != node && kept->Node.Parent)
        _ExpectNear(World(kept), worlds[kept == A ? 0 : kept == B ? 1 : 2]);

    apptest::Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(Scene(), whole);
    EXPECT_EQ(Y3dp_UndoStack.Position, position);
    EXPECT_EQ(Local(A), locals[0]) << "the transforms as they were, exactly";
    EXPECT_EQ(Local(B), locals[1]);
    EXPECT_EQ(Local(C), locals[2]);
    _ExpectNear(World(B), worlds[1]);

    apptest::Printed([] { Y3dp_Redo(); });
    EXPECT_EQ(Scene(), c.After);
    apptest::Printed([] { Y3dp_Undo(); });
    EXPECT_EQ(Scene(), whole);
  }
  // The lone node's children sit under R with what places them there.
  Y3dp_NodeDelete(Y3d_Scene, &A->Node, Y3DDELETE_NODE);
  _ExpectNear(Local(B), {1.5f, 2, 3});
  _ExpectNear(World(B), {1.5f, 2, 13});
}

TEST_F(DeleteNodes, RefusesWhatItCannotDelete)
{
  Y3dModel *outside = New("Outside", {0, 0, 0});
  struct Case {
    const char *What;
    Y3dScene *Scene;
    Y3dNode *Node;
    int32_t Kind;
  } cases[] = {
      {"no scene", nullptr, &A->Node, Y3DDELETE_NODE},
      {"no node", Y3d_Scene, nullptr, Y3DDELETE_NODE},
      {"kind 0", Y3d_Scene, &A->Node, 0},
      {"kind 4", Y3d_Scene, &A->Node, 4},
      {"not in the scene", Y3d_Scene, &outside->Node, Y3DDELETE_TREE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Y3dp_NodeDelete(c.Scene, c.Node, c.Kind), 0u);
    EXPECT_EQ(Scene(), "First R(A(B C)) Last");
    EXPECT_EQ(Y3dp_UndoStack.Position, 0);
  }
  _Y_Delete(&outside->Node.Header);
}

} // namespace delete_nodes_test
