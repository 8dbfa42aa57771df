// Lists of a scene's nodes, selected or all, counted or plain, and the
// walks over nodes and objects.
#include "SceneTest.h"

namespace scene_node_lists_test {

using namespace scene_test;

// Checks the node lists a scene hands out and the order in which its walks visit nodes and
// objects. Tree sets up two root nodes, R with child A, and B, where A holds a mesh and a light
// and B shares the mesh. Each node has a different selection state, so a selection mask can pick
// them apart.
struct Tree {
  Y3dScene *S = Y3dScene_New("s");
  Y3dModel *R = NewModel("R"), *A = NewModel("A"), *B = NewModel("B");
  Y3dObject *Mesh = NewObject(&Y3dMesh_class), *Light = NewObject(&Y3dLight_class);
  Tree()
  {
    Y3dNode_ConnectChild(&R->Node, &A->Node, -1, 0, 0);
    Y3dNodeHrc_UpdateConnections(&R->Node);
    Y3dScene_NodeHrcAdd(S, &R->Node, 0);
    Y3dScene_NodeHrcAdd(S, &B->Node, 0);
    Y3dModel_AppendObject(A, Mesh);
    Y3dModel_AppendObject(A, Light);
    Y3dModel_AppendObject(B, Mesh);
    R->Node.Selection = Y3DNODE_BRANCH_ROOT;
    A->Node.Selection = Y3DNODE_IN_SELECTED_BRANCH;
    B->Node.Selection = Y3DNODE_OBJECTS_SELECTED;
  }
  ~Tree()
  {
    Y3dScene_Free(S);
    for (void *o : {(void *)R, (void *)A, (void *)B, (void *)Mesh, (void *)Light})
      Release(o);
  }
};

TEST(Y3dScene_GetNodes, PlainCountedAndSelected)
{
  Tree t;
  Y3dPointerList list = {};
  EXPECT_EQ(Y3dScene_GetNodes(t.S, 0, &list), 3);
  EXPECT_EQ(list.Pointers[0], &t.R->Node);
  EXPECT_EQ(list.Pointers[2], &t.B->Node);
  EXPECT_EQ(list.CountAllocated, 64);
  free(list.Pointers);

  // Taken before the counted list is built, to show that the list adds one reference and that
  // handing it back drops it.
  const int references = t.A->Node.Header.RefCnt;
  EXPECT_EQ(Y3dScene_GetNodes(t.S, 1, &list), 3);
  EXPECT_EQ(t.A->Node.Header.RefCnt, references + 1);
  // A counted list handed back is released first.
  EXPECT_EQ(Y3dScene_GetSelectedNodes(t.S, 10, 1, &list), 1) << "node and branch roots";
  EXPECT_EQ(list.Pointers[0], &t.R->Node);
  EXPECT_EQ(t.A->Node.Header.RefCnt, references);
  EXPECT_EQ(list.CountAllocated, 32);
  YLst_ObjectsFreeA((YObject ***)&list.Pointers, &list.Count, &list.CountAllocated);
  // Mask 10 matched only R, the branch root; 15 adds the states of A and B. With a null list the
  // nodes are only counted.
  EXPECT_EQ(Y3dScene_GetSelectedNodes(t.S, 15, 0, nullptr), 3);
  EXPECT_EQ(Y3dScene_GetNodes(nullptr, 0, nullptr), 0);
}

TEST(Y3dScene_Walk, NodesAndObjects)
{
  Tree t;
  std::vector<std::string> seen;
  // The callback is a plain function pointer, so the lambda captures nothing and the vector
  // travels through the data argument.
  Y3dScene_WalkNodes(
      t.S, [](Y3dNode *n, void *d) { ((std::vector<std::string> *)d)->push_back(n->Header.Name); },
      &seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"R", "A", "B"}));
  std::vector<std::pair<Y3dModel *, Y3dObject *>> pairs;
  Y3dScene_WalkObjects(
      t.S,
      [](Y3dModel *m, Y3dObject *o, void *d) {
        ((std::vector<std::pair<Y3dModel *, Y3dObject *>> *)d)->push_back({m, o});
      },
      &pairs);
  // The shared mesh is visited once for each model that holds it, and R, which has no objects,
  // yields nothing.
  EXPECT_EQ(pairs, (std::vector<std::pair<Y3dModel *, Y3dObject *>>{
                       {t.A, t.Mesh}, {t.A, t.Light}, {t.B, t.Mesh}}));
}

} // namespace scene_node_lists_test
