// Branch operations: copying a branch in pre-order, the nearest common
// ancestor, the components' remove functions (also when a hierarchy leaves
// its scene) and edges rebuilt from polygons.
#include "MeshTest.h"

#include <functional>

namespace node_hrc_branch_test {

using namespace scene_test;

void Connect(Y3dModel *parent, Y3dModel *child)
{
  Y3dNode_ConnectChild(&parent->Node, &child->Node, -1, 0, 0);
}

// The hierarchy below a node as text: "name(child,child)".
std::string Shape(const Y3dNode *n)
{
  std::string s = n->Header.Name ? n->Header.Name : "?";
  if (!n->FirstChild)
    return s;
  s += "(";
  for (const Y3dNode *c = n->FirstChild; c; c = c->NextSibling)
    s += Shape(c) + (c->NextSibling ? "," : "");
  return s + ")";
}

struct Tree {
  Y3dModel *R = NewModel("R"), *A = NewModel("A"), *A1 = NewModel("A1"), *A2 = NewModel("A2"),
           *A21 = NewModel("A21"), *B = NewModel("B"), *C = NewModel("C");
  Tree()
  {
    Connect(R, A), Connect(R, B), Connect(A, A1), Connect(A, A2), Connect(A2, A21), Connect(B, C);
    Y3dNodeHrc_UpdateConnections(&R->Node);
  }
  ~Tree() { FreeTree(&R->Node, {R, A, A1, A2, A21, B, C}); }
};

TEST(Y3dNodeHrc_BranchCopy, PreOrderOnlyTheRootNamedUnique)
{
  Tree t;
  Y3dScene *scene = Y3dScene_New("s");
  Y3dObject *mesh = Y3dModel_AddObject(t.A21, (Y3dObjectClass *)&Y3dMesh_class);
  ASSERT_NE(mesh, nullptr);
  YObject_SetName(&mesh->Header, strdup("mesh"), 0);
  Y3dScene_NodeHrcAdd(scene, &t.R->Node, 0);

  Y3dNode *lone = Y3dNodeHrc_BranchCopy(scene, &t.A21->Node, 0x3, 1, 0xffffffff, 0, 1);
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->Parent, nullptr);
  EXPECT_EQ(lone->FirstChild, nullptr);
  EXPECT_STRNE(lone->Header.Name, "A21") << "the given node's flags unchanged";
  ASSERT_EQ(((Y3dModel *)lone)->Objects_Count, 1);
  EXPECT_EQ(((Y3dModel *)lone)->Objects[0], mesh) << "shared";
  Y3dNodeHrc_Free(lone);

  // Copied objects with unique names: the low bits reach every node's copy.
  Y3dNode *copy = Y3dNodeHrc_BranchCopy(scene, &t.A->Node, 0x7, 0, 0xffffffff, 0, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_STRNE(copy->Header.Name, "A") << "made unique in the scene";
  EXPECT_EQ(Shape(copy), std::string(copy->Header.Name) + "(A1,A2(A21))") << "siblings left out";
  Y3dModel *a21 = (Y3dModel *)copy->FirstChild->NextSibling->FirstChild;
  ASSERT_EQ(a21->Objects_Count, 1);
  EXPECT_NE(a21->Objects[0], mesh);
  EXPECT_STRNE(a21->Objects[0]->Header.Name, "mesh");
  EXPECT_EQ(a21->Objects[0]->Models_Count, 1);
  // The update flag linked the copy's hierarchy.
  EXPECT_EQ(copy->NextDepthFirst, copy->FirstChild);
  Y3dNodeHrc_Free(copy);

  Y3dScene_NodeHrcRemove(scene, &t.R->Node, nullptr, 0);
  Y3dScene_Free(scene);
}

TEST(Y3dNodeHrc_NearestCommonAncestor, Cases)
{
  Tree t;
  Y3dNode *R = &t.R->Node, *A = &t.A->Node, *A1 = &t.A1->Node, *A21 = &t.A21->Node,
          *C = &t.C->Node;
  const struct {
    std::vector<Y3dNode *> Nodes;
    Y3dNode *Expected;
  } cases[] = {
    {{A1, A}, A},              // a child and its parent: the parent
    {{A, A1}, R},              // the parent first: never the first node itself
    {{R}, nullptr},            // a root alone
    {{A21}, &t.A2->Node},      // a single node: its parent
    {{nullptr, A1, A21}, A},   // leading nulls are skipped
    {{nullptr, A1, C}, R},     // ... also when the search climbs past a failing entry
    {{A1, C}, R},
    {{A1, nullptr, A21}, nullptr}, // a null after the first node
    {{nullptr, nullptr}, nullptr},
    {{}, nullptr},
  };
  for (const auto &c : cases) {
    std::vector<Y3dNode *> nodes = c.Nodes;
    EXPECT_EQ(Y3dNodeHrc_NearestCommonAncestor(nodes.data(), (int64_t)nodes.size()), c.Expected)
        << nodes.size();
  }
}

// The remove slot of a node component class, recording its calls.
std::vector<std::string> Removed;
void RecordRemove(Y3dNode *node, Y3dNodeComponent *)
{
  Removed.push_back(node->Header.Name);
}

TEST(Y3dNodeHrc_CallRemoveProcs, BranchInDepthFirstOrderAndOnLeavingTheScene)
{
  Tree t;
  Y3dNodeComponentClass description = {};
  description.Name = (char *)"RemoveRecorder";
  description.StructSize = sizeof(Y3dNodeComponent);
  description.Remove = RecordRemove;
  Y3dNodeComponentClass *cls = Y3dNodeComponent_ClassRegister(&description);
  ASSERT_NE(cls, nullptr);
  for (Y3dModel *m : {t.A, t.A2, t.B})
    Y3dNodeComponent_Add(&m->Node, cls);
  Y3dNodeComponent_Add(&t.A2->Node, cls);

  // The models' objects give the flags: a mesh in A1, a light in A21.
  Y3dModel_AddObject(t.A1, &Y3dMesh_class);
  Y3dModel_AddObject(t.A21, &Y3dLight_class);
  Removed.clear();
  EXPECT_EQ(Y3dNode_CallRemoveProcs(&t.A1->Node), 0x8000u) << "no components: only the flags";
  EXPECT_TRUE(Removed.empty());
  EXPECT_EQ(Y3dNodeHrc_CallRemoveProcs(&t.A->Node), 0x8020u) << "A, A1, A2, A21";
  EXPECT_EQ(Removed, (std::vector<std::string>{"A", "A2", "A2"}));

  // A hierarchy leaving its scene has its remove functions called.
  Y3dScene *scene = Y3dScene_New("s");
  Y3dScene_NodeHrcAdd(scene, &t.R->Node, 0);
  Removed.clear();
  uint32_t flags = 0;
  Y3dScene_NodeHrcRemove(scene, &t.R->Node, &flags, 0);
  EXPECT_EQ(Removed, (std::vector<std::string>{"A", "A2", "A2", "B"}));
  EXPECT_EQ(flags & 0x8020u, 0x8020u);
  Y3dScene_Free(scene);
  for (Y3dModel *m : {t.A, t.A2, t.B})
    Y3dNodeComponents_RemoveAll(&m->Node);
  Y3dNodeComponent_ClassesFree();
}

TEST(Y3dNodeHrc_CreateEdgesFromPolyData, RestOfTheHierarchy)
{
  Tree t;
  mesh_test::TestMesh inA, inB;
  for (mesh_test::TestMesh *m : {&inA, &inB}) {
    m->Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m->Group({{0, 1, 2}});
  }
  Y3dModel_AppendObject(t.A1, &inA.V.Geometry.Object);
  Y3dModel_AppendObject(t.C, &inB.V.Geometry.Object);
  Y3dNodeHrc_CreateEdgesFromPolyData(&t.A2->Node);
  EXPECT_EQ(inA.M->NumOfEdges, 0) << "before the node";
  EXPECT_EQ(inB.M->NumOfEdges, 3) << "after the node's branch, in the rest of the hierarchy";
  Y3dModel_RemoveObjects(t.A1);
  Y3dModel_RemoveObjects(t.C);
}

} // namespace node_hrc_branch_test
