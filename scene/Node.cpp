// Nodes: the node class, node locks, the walks along a branch and the
// questions a node answers about its place in a hierarchy.
#include "y3d/Node.h"

#include "y3d/Matrix.h"
#include "ycore/List.h"
#include "ycore/Result.h"
#include "ycore/Time.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <unordered_set>
#include <vector>

namespace {

// Sets up and frees nodes, counts their locks and answers questions about the tree they form
// through Parent, FirstChild and NextSibling. A new node starts unlinked, visible and with
// identity matrices. The walks are depth first, a parent before its children, and need no stack
// because they climb back through Parent. Locking matters to the display only when a node gains
// its first lock or loses its last, and then its objects are updated.
void _Node_Init(YObject *header)
{
  Y3dNode *node = (Y3dNode *)header;
  _Y3dBaseObject_Init((Y3dBaseObject *)node);
  node->DisplayBlock = nullptr;
  node->Components = nullptr;
  node->Components_Count = 0;
  node->Parent = node->PrevSibling = node->NextSibling = nullptr;
  node->FirstChild = node->PrevDepthFirst = node->NextDepthFirst = nullptr;
  node->ConnectionFlags = Y3DNODE_LAST;
  node->ConnectionFlags2 = Y3DNODE_PUSH;
  Y3dMatrix_LoadIdentity(node->GlobalMatrix);
  node->Determinant = 1.0f;
  Y3dMatrix_LoadIdentity(node->NormalMatrix);
  node->MatrixTime = Y_GetMicroseconds();
  node->Scaled = 0;
  memset(&node->BoundingBox, 0, sizeof node->BoundingBox);
  node->Selection = 0;
  node->Visible = 1;
  node->Highlight = 0;
  node->BranchOutputsEnabled = 1;
  node->SubCameras = 255;
}

int _Node_Free(YObject *header)
{
  Y3dNode *node = (Y3dNode *)header;
  // Checked before anything is released, so a refused node stays whole and its neighbours keep
  // valid pointers.
  if (Y3dNode_IsInHierarchy(node))
    return YRES_IN_USE;
  Y3dNodeComponents_RemoveAll(node);
  _Y3dBaseObject_Free((Y3dBaseObject *)node);
  free(node->DisplayBlock);
  node->DisplayBlock = nullptr;
  return 0;
}

#define _NODE(field) offsetof(Y3dNode, field)
YResource _Node_resources[] = {
  {"Notes", YRESTYPE_STRINGPTR, _NODE(Base.Notes), 0, 0, 0, 0, nullptr, nullptr},
  {"Selection", YRESTYPE_UINT8, _NODE(Selection), 0, 0, 0, 0, nullptr, nullptr},
  {"Visible", YRESTYPE_BOOLEAN, _NODE(Visible), 0, 0, 0, 0, nullptr, nullptr},
  {"OutputsEnabled", YRESTYPE_BOOLEAN, _NODE(Base.OutputsEnabled), 0, 0, 0, 0, nullptr, nullptr},
  {"BranchOutputsEnabled", YRESTYPE_BOOLEAN, _NODE(BranchOutputsEnabled), 0, 0, 0, 0, nullptr,
   nullptr},
  {"BranchExpanded", YRESTYPE_BOOLEAN, _NODE(Base.Schem.BranchExpanded), 0, 0, 0, 0, nullptr,
   nullptr},
  {"SubCameras", YRESTYPE_UINT32, _NODE(SubCameras), 0, 0, 0, 0, nullptr, nullptr},
};
#undef _NODE

} // namespace

// This class has no base of its own; Y3dModel_class names it as its base.
YClass Y3dNode_class = {(char *)"Y3dNode", sizeof(Y3dNode), nullptr, _Node_resources,
                        sizeof _Node_resources / sizeof _Node_resources[0], nullptr, 0, 0, 0,
                        nullptr, 0, 0, _Node_Init, nullptr, _Node_Free};

int Y3dNode_IsInHierarchy(const Y3dNode *node)
{
  return node && (node->Parent || node->FirstChild || node->NextSibling);
}

// Counts the siblings in front of the node, so the third child gives 2. A null node or one without
// a parent gives -1.
int64_t Y3dNode_GetChildIndex(const Y3dNode *node)
{
  if (!node || !node->Parent)
    return -1;
  int64_t index = 0;
  for (const Y3dNode *n = node->Parent->FirstChild; n && n != node; n = n->NextSibling)
    index++;
  return index;
}

// Counts the steps up to the ancestor: 0 for the node itself, 1 for its parent, 2 for its
// grandparent. The result is therefore no yes or no answer, and 0 is a match.
int Y3dNode_HrcIsDescendantOf(const Y3dNode *node, const Y3dNode *ancestor)
{
  int steps = 0;
  for (const Y3dNode *n = node; n; n = n->Parent, steps++)
    if (n == ancestor)
      return steps;
  return YRES_NOT_CONNECTED;
}

int Y3dNode_IsEffector(Y3dNode *node)
{
  // An effector needs at least two nodes above it as well as the component. The class pointer may
  // be null, in which case no node is one.
  return node && node->Parent && node->Parent->Parent && Y3dIKEffectorNodeInfo_class &&
         Y3dNodeComponent_ByClass(node, Y3dIKEffectorNodeInfo_class, 0);
}

// Only models have objects to update; other nodes report no change. The bits from all objects are
// merged, and classes without the hook are skipped.
uint32_t Y3dNode_UpdateForDisplay(Y3dNode *node, uint32_t updateFlags)
{
  if (!node || !_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
    return 0;
  Y3dModel *model = (Y3dModel *)node;
  uint32_t changes = 0;
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    Y3dObject *object = model->Objects[i];
    if (object && Y3D_OBJECT_CLASS(object)->UpdateForDisplay)
      changes |= Y3D_OBJECT_CLASS(object)->UpdateForDisplay(object, updateFlags, 0, nullptr);
  }
  return changes;
}

void Y3dNode_FreeRenderData(Y3dNode *node)
{
  if (!node || !_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
    return;
  Y3dModel *model = (Y3dModel *)node;
  for (int64_t i = 0; i < model->Objects_Count; i++)
    Y3dObject_FreeRenderData(model->Objects[i]);
}

// ---- Locks ----

int64_t Y3dNode_LockFind(Y3dNode *node, void *locker)
{
  int64_t index = node ? YLst_PointerGetIndex(node->Base.Locks, node->Base.Locks_Count, locker) : -1;
  return index >= 0 ? index : (int64_t)YRES_NOT_FOUND;
}

uint32_t Y3dNode_LockAdd(Y3dNode *node, void *locker)
{
  if (!node)
    return 0;
  bool wasUnlocked = node->Base.Locks_Count == 0;
  YLst_PointerAddChk(&node->Base.Locks, &node->Base.Locks_Count, locker);
  // A count still at 0 after the add means that the locker was not stored, so nothing is reported.
  // With lockers A and B, adding A returns 0x4 and adding B returns 0; removing A then returns 0
  // and removing B returns 0x4.
  if (!wasUnlocked || node->Base.Locks_Count == 0)
    return 0;
  Y3dNode_UpdateForDisplay(node, 0x4);
  return 0x4;
}

uint32_t Y3dNode_LockDel(Y3dNode *node, void *locker)
{
  // A locker that was not in the list must not trigger the update, even when the node has no locks
  // at all.
  if (!node || YLst_PointerRemove(&node->Base.Locks, &node->Base.Locks_Count, locker) < 0 ||
      node->Base.Locks_Count > 0)
    return 0;
  Y3dNode_UpdateForDisplay(node, 0x4);
  return 0x4;
}

uint32_t Y3dNodes_LockAdd(Y3dNode **nodes, int64_t count, void *locker)
{
  uint32_t changes = 0;
  for (int64_t i = 0; i < count; i++)
    changes |= Y3dNode_LockAdd(nodes[i], locker);
  return changes;
}

uint32_t Y3dNodes_LockDel(Y3dNode **nodes, int64_t count, void *locker)
{
  uint32_t changes = 0;
  for (int64_t i = 0; i < count; i++)
    changes |= Y3dNode_LockDel(nodes[i], locker);
  return changes;
}

// ---- Walks ----

Y3dNode *Y3dNode_BranchNextNodeDepthFirst(Y3dNode *node, Y3dNode *branchRoot)
{
  if (!node)
    return nullptr;
  if (node->FirstChild)
    return node->FirstChild;
  // Climbs until a node has a next sibling, but never looks at the siblings of branchRoot. For a
  // root R with children A and B, where A has a child A1, the walk gives R, A, A1, B and then
  // null. With a null branchRoot it goes on to the end of the hierarchy.
  for (Y3dNode *n = node; n && n != branchRoot; n = n->Parent)
    if (n->NextSibling)
      return n->NextSibling;
  return nullptr;
}

// The last node the depth first walk reaches in this branch; a leaf is its own last node.
Y3dNode *Y3dNode_BranchGetLastNode(Y3dNode *node)
{
  if (!node)
    return nullptr;
  // The last child's last child, down to a leaf.
  while (node->FirstChild) {
    Y3dNode *child = node->FirstChild;
    while (child->NextSibling)
      child = child->NextSibling;
    node = child;
  }
  return node;
}

// Skips the node's children and finds what follows the whole branch. It is not bounded by a root,
// so it can leave the branch the caller started from.
Y3dNode *Y3dNode_BranchGetNodeAfter(Y3dNode *node)
{
  for (Y3dNode *n = node; n; n = n->Parent)
    if (n->NextSibling)
      return n->NextSibling;
  return nullptr;
}

// On success the old array is freed and replaced, so it must come from malloc and no other pointer
// to it may be kept. Without memory the old list and its count stay as they were.
int64_t Y3dNodes_CreateUniqueBranchList(Y3dNode ***nodes, int64_t count)
{
  if (!nodes || !*nodes || count <= 0)
    return 0;
  Y3dNode **list = *nodes;
  // A node stays once (its first entry), unless one of its ancestors is listed.
  std::unordered_set<const Y3dNode *> listed(list, list + count), kept;
  std::vector<Y3dNode *> result;
  for (int64_t i = 0; i < count; i++) {
    Y3dNode *node = list[i];
    // The set takes in each node seen, so a failed insert marks a repeat. Ancestors are looked up
    // in the full list, which makes the order irrelevant: A1, A, A, B, with A1 a child of A,
    // becomes A, B.
    bool covered = !kept.insert(node).second;
    for (Y3dNode *a = node ? node->Parent : nullptr; a && !covered; a = a->Parent)
      covered = listed.count(a) != 0;
    if (!covered)
      result.push_back(node);
  }
  // The extra byte keeps the size above zero, so a null result can only mean that memory ran out.
  Y3dNode **fresh = (Y3dNode **)malloc(result.size() * sizeof *fresh + 1);
  if (!fresh)
    return count;
  memcpy(fresh, result.data(), result.size() * sizeof *fresh);
  free(list);
  *nodes = fresh;
  return (int64_t)result.size();
}
