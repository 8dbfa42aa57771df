// Nodes and hierarchies: a node's initial state and freeing, locks, linking
// children, the derived links, disconnecting, rebuilding links from parents,
// walks along branches and branch lists.
#include "SceneTest.h"

namespace node_test {

using namespace scene_test;

// R with children A (children A1, A2) and B, links rebuilt.
struct Tree {
  Y3dModel *R, *A, *A1, *A2, *B;
  Tree()
  {
    R = NewModel("R"), A = NewModel("A"), A1 = NewModel("A1"), A2 = NewModel("A2"),
    B = NewModel("B");
    // An index of -1 appends, so the connect order is the sibling order: A before B, and A1 before
    // A2.
    Y3dNode_ConnectChild(&R->Node, &A->Node, -1, 0, 0);
    Y3dNode_ConnectChild(&R->Node, &B->Node, -1, 0, 0);
    Y3dNode_ConnectChild(&A->Node, &A1->Node, -1, 0, 0);
    Y3dNode_ConnectChild(&A->Node, &A2->Node, -1, 0, 0);
    // The connects above pass 0 as their last argument; the flags, previous links and depth-first
    // chain are derived here in one go, once the whole tree is linked.
    Y3dNodeHrc_UpdateConnections(&R->Node);
  }
  ~Tree() { FreeTree(&R->Node, {R, A, A1, A2, B}); }
  // The nodes come in depth-first order, which the tests rely on: the list is compared with the
  // walked chain and indexes the tables of expected flags.
  std::vector<Y3dNode *> Nodes() const { return {&R->Node, &A->Node, &A1->Node, &A2->Node, &B->Node}; }
};

// Follows NextDepthFirst from a node to the chain's end. The cap of 100 nodes ends the walk if
// wrong links form a loop, so that a test fails on the comparison instead of hanging.
std::vector<Y3dNode *> Chain(Y3dNode *from)
{
  std::vector<Y3dNode *> chain;
  for (Y3dNode *n = from; n && chain.size() < 100; n = n->NextDepthFirst)
    chain.push_back(n);
  return chain;
}

// Reads the child list through FirstChild and NextSibling alone, so it also works where the
// depth-first chain has not been derived yet.
std::vector<Y3dNode *> Children(Y3dNode *parent)
{
  std::vector<Y3dNode *> children;
  for (Y3dNode *n = parent->FirstChild; n; n = n->NextSibling)
    children.push_back(n);
  return children;
}

TEST(Y3dNode, InitGivesTheDocumentedState)
{
  // The node is never linked, so these values describe a lone node: it is its own root and the end
  // of its own chain.
  Y3dNode *node = New<Y3dNode>(&Y3dNode_class);
  EXPECT_EQ(node->ConnectionFlags, 2);
  EXPECT_EQ(node->ConnectionFlags2, 1);
  EXPECT_EQ(node->SubCameras, 255u);
  EXPECT_EQ(node->Visible, 1);
  EXPECT_EQ(node->BranchOutputsEnabled, 1);
  EXPECT_EQ(node->Base.OutputsEnabled, 1);
  EXPECT_EQ(node->Base.Schem.BranchSize, 1.0f);
  EXPECT_EQ(node->Determinant, 1.0f);
  EXPECT_TRUE(Y3dMatrix_Equal(node->GlobalMatrix, Y3d_IdentityMatrix));
  Release(node);
}

TEST(Y3dNode, LocksReportOnlyTheFirstLockAndTheLastUnlock)
{
  Y3dNode *node = New<Y3dNode>(&Y3dNode_class);
  // The two variables serve as lock keys by their addresses; their values are never set or read.
  int a, b;
  EXPECT_EQ(Y3dNode_LockAdd(node, &a), 0x4u);
  EXPECT_EQ(Y3dNode_LockAdd(node, &b), 0u);
  EXPECT_EQ(Y3dNode_LockAdd(node, &a), 0u);
  EXPECT_EQ(Y3dNode_LockFind(node, &b), 1);
  // b still locks the node through both removals of a, so these report 0. Removing b takes the
  // last lock away and reports 0x4, the same value the first lock gave.
  EXPECT_EQ(Y3dNode_LockDel(node, &a), 0u);
  EXPECT_EQ(Y3dNode_LockDel(node, &a), 0u);
  EXPECT_EQ(Y3dNode_LockDel(node, &b), 0x4u);
  EXPECT_EQ(Y3dNode_LockFind(node, &b), YRES_NOT_FOUND);
  // The same node listed twice still yields a plain 0x4 for the locking and again for the
  // unlocking, so a caller may pass a list with duplicates.
  Y3dNode *both[] = {node, node};
  EXPECT_EQ(Y3dNodes_LockAdd(both, 2, &a), 0x4u);
  EXPECT_EQ(Y3dNodes_LockDel(both, 2, &a), 0x4u);
  Release(node);
}

TEST(Y3dNode, ALinkedNodeIsNotFreed)
{
  Y3dModel *parent = NewModel(), *child = NewModel();
  Y3dNode_ConnectChild(&parent->Node, &child->Node, -1, 0, 0);
  // One reference is the test's and one belongs to the parent's link.
  EXPECT_EQ(child->Node.Header.RefCnt, 2);
  Release(child); // the test's reference: the parent's stays
  EXPECT_EQ(child->Node.Header.RefCnt, 1);
  // Even its last reference leaves a linked node alive.
  _Y_Delete(&parent->Node.Header);
  EXPECT_TRUE(Y3dNode_IsInHierarchy(&parent->Node));
  // The delete call above leaves the parent linked to its child and therefore alive. Its flag and
  // count are put back by hand to those of an ordinary node with one reference, so that FreeTree
  // can take it apart normally.
  parent->Node.Header.Flags &= (uint8_t)~YOBJECT_DESTROYING;
  parent->Node.Header.RefCnt = 1;
  // The child is not in the list because the test's reference to it was already given up above.
  FreeTree(&parent->Node, {parent});
}

TEST(Y3dNode, ConnectChildPlacesByIndex)
{
  // Positions for a third child joining a and b. Index 1 goes between them, 5 lies past the end
  // and is appended at 2, and -1 also appends. Another negative such as -3 goes to the front, like
  // 0.
  const struct {
    int64_t Index;
    int Position;
  } cases[] = {{1, 1}, {5, 2}, {-1, 2}, {0, 0}, {-3, 0}};
  for (const auto &c : cases) {
    Y3dModel *parent = NewModel(), *a = NewModel(), *b = NewModel(), *child = NewModel();
    Y3dNode_ConnectChild(&parent->Node, &a->Node, -1, 0, 0);
    Y3dNode_ConnectChild(&parent->Node, &b->Node, -1, 0, 0);
    Y3dNode_ConnectChild(&parent->Node, &child->Node, c.Index, 0, 0);
    std::vector<Y3dNode *> expected = {&a->Node, &b->Node};
    expected.insert(expected.begin() + c.Position, &child->Node);
    EXPECT_EQ(Children(&parent->Node), expected) << c.Index;
    for (Y3dModel *m : {a, b, child})
      EXPECT_EQ(m->Node.Header.RefCnt, 2) << c.Index; // the test's and the one link's
    // A child with a parent is left alone.
    Y3dModel *other = NewModel();
    // The refused connect must change neither side: the other model stays childless, and the child
    // keeps its place under its first parent.
    Y3dNode_ConnectChild(&other->Node, &child->Node, 0, 0, 0);
    EXPECT_EQ(other->Node.FirstChild, nullptr);
    EXPECT_EQ(Y3dNode_GetChildIndex(&child->Node), c.Position);
    FreeTree(&parent->Node, {parent, a, b, child, other});
  }
}

TEST(Y3dNode, UpdateConnectionsDerivesFlagsAndChain)
{
  Tree t;
  // In the order R, A, A1, A2, B. In the first table the value 1 falls on the last siblings A2 and
  // B, and 2 on B, where the chain ends. In the second, 2 falls on R and A, which have children,
  // and 1 on R, which has no parent.
  const uint8_t flags[] = {0, 0, 0, 1, 3}, flags2[] = {3, 2, 0, 0, 0};
  std::vector<Y3dNode *> nodes = t.Nodes();
  for (size_t i = 0; i < nodes.size(); i++) {
    EXPECT_EQ(nodes[i]->ConnectionFlags, flags[i]) << nodes[i]->Header.Name;
    EXPECT_EQ(nodes[i]->ConnectionFlags2, flags2[i]) << nodes[i]->Header.Name;
  }
  EXPECT_EQ(Chain(&t.R->Node), nodes);
  EXPECT_EQ(t.A2->Node.PrevSibling, &t.A1->Node);
  EXPECT_EQ(t.B->Node.PrevDepthFirst, &t.A2->Node);
  EXPECT_EQ(Y3dNode_BranchGetLastNode(&t.A->Node), &t.A2->Node);
  EXPECT_EQ(Y3dNode_BranchGetNodeAfter(&t.A1->Node), &t.A2->Node);
  // A2 has no next sibling, so the node after its branch is found by climbing to A and taking A's
  // sibling B.
  EXPECT_EQ(Y3dNode_BranchGetNodeAfter(&t.A2->Node), &t.B->Node);
  EXPECT_EQ(Y3dNode_BranchGetNodeAfter(&t.B->Node), nullptr);
  // The second argument bounds the walk: A2 is the last node under A, so nothing follows there,
  // while within R the same step goes on to B.
  EXPECT_EQ(Y3dNode_BranchNextNodeDepthFirst(&t.A2->Node, &t.A->Node), nullptr);
  EXPECT_EQ(Y3dNode_BranchNextNodeDepthFirst(&t.A2->Node, &t.R->Node), &t.B->Node);
  // A leaf branch root never walks on to its sibling.
  EXPECT_EQ(Y3dNode_BranchNextNodeDepthFirst(&t.A1->Node, &t.A1->Node), nullptr);
  // The result is the number of parent steps, A2 to A to R being 2. A node is at distance 0 from
  // itself, so 0 does not mean unrelated; that has its own result code.
  EXPECT_EQ(Y3dNode_HrcIsDescendantOf(&t.A2->Node, &t.R->Node), 2);
  EXPECT_EQ(Y3dNode_HrcIsDescendantOf(&t.A2->Node, &t.A2->Node), 0);
  EXPECT_EQ(Y3dNode_HrcIsDescendantOf(&t.A2->Node, &t.B->Node), YRES_NOT_CONNECTED);
}

TEST(Y3dNode, DisconnectingAMiddleChildRelinksAroundItsBranch)
{
  Tree t;
  Y3dModel *C = NewModel("C");
  Y3dNode_ConnectChild(&t.R->Node, &C->Node, -1, 0, 1);
  // The return value is the next sibling of the node cut out, which lets a caller go on through a
  // child list while taking nodes from it.
  EXPECT_EQ(Y3dNode_DisconnectFromParent(&t.A->Node, 0), &t.B->Node);
  EXPECT_EQ(Children(&t.R->Node), (std::vector<Y3dNode *>{&t.B->Node, &C->Node}));
  EXPECT_EQ(t.B->Node.PrevSibling, nullptr);
  // The chain must skip the whole branch A, A1, A2, not just A, and the branch must end at A2
  // instead of running on into B.
  EXPECT_EQ(t.R->Node.NextDepthFirst, &t.B->Node);
  EXPECT_EQ(t.B->Node.PrevDepthFirst, &t.R->Node);
  EXPECT_EQ(Chain(&t.A->Node), (std::vector<Y3dNode *>{&t.A->Node, &t.A1->Node, &t.A2->Node}));
  EXPECT_EQ(t.A->Node.Header.RefCnt, 1);
  EXPECT_EQ(t.B->Node.Header.RefCnt, 2);

  // Null is returned for a last child and also for a node that no longer has a parent, as the
  // repeated call shows.
  EXPECT_EQ(Y3dNode_DisconnectFromParent(&C->Node, 0), nullptr);
  EXPECT_EQ(t.B->Node.NextSibling, nullptr);
  EXPECT_EQ(Y3dNode_DisconnectFromParent(&C->Node, 0), nullptr);
  // The fixture's destructor starts at R and no longer reaches A's branch, so that branch is
  // unlinked here. The list is empty because the destructor still names A, A1 and A2 among its
  // models.
  FreeTree(&t.A->Node, {});
  FreeTree(&C->Node, {C});
}

TEST(Y3dNode, KeepingTheWorldTransformDecomposesIt)
{
  Y3dModel *parent = NewModel(), *child = NewModel();
  parent->Transform.Translation[0] = 5;
  for (float &s : parent->Transform.Scaling)
    s = 2;
  // Both world matrices have to be current before connecting, since the new local transform is
  // worked out from them. The parent has x = 5 and scale 2, so the child's world x of 7 becomes (7
  // - 5) / 2 = 1 with a scale of one half.
  Y3dNodeHrc_UpdateMatrices(&parent->Node, 0);
  child->Transform.Translation[0] = 7;
  child->Transform.Rotation[2] = 30;
  Y3dNodeHrc_UpdateMatrices(&child->Node, 0);
  Y3dMatrix world;
  memcpy(world, child->Node.GlobalMatrix, sizeof world);
  Y3dNode_ConnectChild(&parent->Node, &child->Node, -1, 1, 1);
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(child->Node.GlobalMatrix[i], world[i], 1e-5) << i;
  // Without a parent the local transform equals the world transform again, so the original 7 and
  // 30 must come back. The angle gets a wider tolerance because it is recovered from the matrix.
  Y3dNode_DisconnectFromParent(&child->Node, 1);
  EXPECT_NEAR(child->Transform.Translation[0], 7, 1e-5);
  EXPECT_NEAR(child->Transform.Rotation[2], 30, 1e-4);
  FreeTree(&parent->Node, {parent, child});
}

TEST(Y3dNode, ChildAndSiblingLinksComeFromParentsInAnyOrder)
{
  // Children listed before their parents keep their branches.
  Y3dModel *R = NewModel("R"), *A = NewModel("A"), *A1 = NewModel("A1"), *B = NewModel("B");
  // Only the Parent pointers are set by hand; the child and sibling links are left to the call
  // under test.
  A1->Node.Parent = &A->Node;
  A->Node.Parent = &R->Node;
  B->Node.Parent = &R->Node;
  Y3dNode *nodes[] = {&A1->Node, &B->Node, &A->Node, &R->Node};
  EXPECT_EQ(Y3dNodeHrc_UpdateChildAndNextSiblingLinks(nodes, 4), 0);
  // Siblings follow their order in the array, where B stands before A.
  EXPECT_EQ(Children(&R->Node), (std::vector<Y3dNode *>{&B->Node, &A->Node}));
  EXPECT_EQ(Children(&A->Node), std::vector<Y3dNode *>{&A1->Node});
  // The call above makes child and sibling links only. The depth-first chain needs this second
  // step before it can be walked.
  Y3dNodeHrc_UpdateConnections(&R->Node);
  EXPECT_EQ(Chain(&R->Node).size(), 4u);
  FreeTree(&R->Node, {R, A, A1, B});

  // A parent cycle is refused before anything is linked.
  Y3dModel *X = NewModel("X"), *Y = NewModel("Y");
  X->Node.Parent = &Y->Node;
  Y->Node.Parent = &X->Node;
  Y3dNode *cycle[] = {&X->Node, &Y->Node};
  std::string printed;
  printed = Printed([&] { EXPECT_EQ(Y3dNodeHrc_UpdateChildAndNextSiblingLinks(cycle, 2), YRES_CORRUPT_DATA); });
  EXPECT_NE(printed.find("Parent cycle"), std::string::npos);
  EXPECT_EQ(X->Node.FirstChild, nullptr);
  EXPECT_EQ(Y->Node.FirstChild, nullptr);
  // The parent links made by hand are taken back first, because a node that still counts as linked
  // outlives its last reference.
  X->Node.Parent = Y->Node.Parent = nullptr;
  Release(X);
  Release(Y);
}

TEST(Y3dNode, BranchListsKeepIndependentBranchesOnce)
{
  Tree t;
  Y3dNode *R = &t.R->Node, *A = &t.A->Node, *A1 = &t.A1->Node, *A2 = &t.A2->Node, *B = &t.B->Node;
  // A node below another listed node is dropped and the rest keep their order. For A1, B, A that
  // means A1 goes, being under A, and B, A remain.
  const struct {
    std::vector<Y3dNode *> In, Out;
  } cases[] = {
    {{A1, B, A}, {B, A}},
    {{A1, A2}, {A1, A2}},
    {{A, A, A1}, {A}},  // a node listed twice stays once
    {{B, A1, B}, {B, A1}},
    {{A2, R}, {R}},
  };
  for (const auto &c : cases) {
    // The function takes the list's address and edits the list itself, so the case is copied into
    // a malloc block, which the test frees afterwards.
    Y3dNode **list = (Y3dNode **)malloc(c.In.size() * sizeof *list);
    memcpy(list, c.In.data(), c.In.size() * sizeof *list);
    int64_t n = Y3dNodes_CreateUniqueBranchList(&list, (int64_t)c.In.size());
    EXPECT_EQ(std::vector<Y3dNode *>(list, list + n), c.Out);
    free(list);
  }
  // Independent branches: a repeated node collapses, the later one stays.
  const struct {
    std::vector<Y3dNode *> In, Out;
  } independent[] = {
    {{A, A, A1}, {A}},
    {{A1, B, A}, {B, A}},
    {{B, A1, B}, {A1, B}},
  };
  for (const auto &c : independent) {
    // The output starts as null with zero counts and is allocated by the call; having started
    // empty, its count must equal the returned number.
    Y3dNode **out = nullptr;
    int64_t count = 0, allocated = 0;
    int64_t n = Y3dNodeHrc_CollectIndependentBranches((Y3dNode **)c.In.data(), (int64_t)c.In.size(),
                                                      &out, &count, &allocated);
    EXPECT_EQ(n, count);
    EXPECT_EQ(std::vector<Y3dNode *>(out, out + n), c.Out);
    free(out);
  }
}

TEST(Y3dNode, HierarchyWalksReachEveryComponentAndOutput)
{
  Tree t;
  // A dependant fed by A1 and B: the walk from A reaches A1 only.
  static std::vector<const YObject *> seen;
  seen.clear();
  YInterface input;
  YInterface_Init(&input);
  Y3dModel *dependant = NewModel("dependant");
  input.Owner = &dependant->Node.Header;
  input.InputChanged = [](YInterface *, void *inputs) -> uint32_t {
    Y3dInputs *in = (Y3dInputs *)inputs;
    for (int64_t i = 0; i < in->Records_Count; i++)
      seen.push_back(in->Records[i].Object);
    return 0x40;
  };
  Y3dBaseObject_AddOutput((Y3dBaseObject *)&t.A1->Node, &input);
  Y3dBaseObject_AddOutput((Y3dBaseObject *)&t.B->Node, &input);
  EXPECT_EQ(Y3dNodeHrc_CallNodeOutputs(&t.A->Node, nullptr), 0x40u);
  EXPECT_EQ(seen, std::vector<const YObject *>{&t.A1->Node.Header});
  EXPECT_EQ(Y3dNodeHrc_CallNodeOutputs(&t.A2->Node, nullptr), 0u);
  EXPECT_EQ(seen.size(), 1u);
  // The interface is a local registered with both nodes, so it is taken off them before it and its
  // owner go away.
  Y3dBaseObject_RemoveOutput((Y3dBaseObject *)&t.A1->Node, &input);
  Y3dBaseObject_RemoveOutput((Y3dBaseObject *)&t.B->Node, &input);
  Release(dependant);

  EXPECT_EQ(Y3dNodeHrc_RemoveComponents(&t.R->Node), YRES_NOTHING_TO_DO);
  Y3dNodeComponent_Add(&t.A2->Node, &Y3dConstraintNodeComponent_class);
  Y3dModel *copy = NewModel();
  Y3dNodeHrc_UpdateConnections(&copy->Node);
  EXPECT_EQ(Y3dNodeHrc_CloneInfo(nullptr, &t.A2->Node, &copy->Node, 0x100), 0);
  EXPECT_EQ(copy->Node.Components_Count, 1);
  // The copied component must name the node it now sits on, not A2, from which it was cloned.
  EXPECT_EQ(((Y3dConstraintNodeComponent *)copy->Node.Components[0])->Owner, &copy->Node);
  EXPECT_EQ(Y3dNodeHrc_RemoveComponents(&t.R->Node), 0);
  EXPECT_EQ(t.A2->Node.Components_Count, 0);
  Release(copy);

  // Objects are collected once each, by kind, from the node to the chain's end.
  Y3dObject *mesh = NewObject(&Y3dMesh_class), *light = NewObject(&Y3dLight_class);
  Y3dModel_AppendObject(t.A1, mesh);
  Y3dModel_AppendObject(t.B, mesh);
  Y3dModel_AppendObject(t.B, light);
  Y3dModel_AppendObject(t.R, light);
  // From R the walk meets R's light, then A1's mesh, then B's mesh and light, which are repeats.
  // From A1 it runs past that leaf to B, so the mesh comes first and the light is found on B.
  const struct {
    Y3dNode *From;
    uint32_t Mask;
    std::vector<Y3dObject *> Expected;
  } cases[] = {
    {&t.R->Node, Y3DITEM_OBJECT, {light, mesh}},
    {&t.A1->Node, Y3DITEM_OBJECT, {mesh, light}},
    {&t.R->Node, Y3DITEM_MESH, {mesh}},
    {&t.R->Node, Y3DITEM_CAMERA, {}},
  };
  for (const auto &c : cases) {
    Y3dObject **list = nullptr;
    int64_t count = 0, allocated = 0;
    Y3dNodeHrc_CollectObjects(c.From, c.Mask, &list, &count, &allocated);
    EXPECT_EQ(std::vector<Y3dObject *>(list, list + count), c.Expected) << c.Mask;
    free(list);
  }
  Y3dModel_RemoveObjects(t.A1), Y3dModel_RemoveObjects(t.B), Y3dModel_RemoveObjects(t.R);
  Release(mesh);
  Release(light);
}

} // namespace node_test
