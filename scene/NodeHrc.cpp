// Node hierarchies: linking and unlinking nodes, the derived links, freeing
// branches, and the walks that update, collect and hand changes on.
#include "y3d/Node.h"

#include "ycore/ChangeSet.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Maintains the links of node trees and runs walks over them. FirstChild and NextSibling carry
// counted references, while Parent, PrevSibling and the depth-first links are plain pointers.
// Y3dNodeHrc_UpdateConnections derives PrevSibling, the depth-first chain and the connection flags
// from the counted links, so it has to run after linking and before a walk that follows
// NextDepthFirst. Some walks stop at the end of the given branch, others run on to the end of the
// chain.
bool _IsModel(const Y3dNode *node)
{
  return node && _Y_IsSubClass(node->Header.Class, &Y3dModel_class);
}

inline void _Ref(Y3dNode *node) { node->Header.RefCnt++; }
// Accepts null, so that an empty link can be released without a test.
inline void _Unref(Y3dNode *node)
{
  if (node)
    _Y_Delete(&node->Header);
}

} // namespace

// ---- Linking ----

void Y3dNode_ConnectChild(Y3dNode *parent, Y3dNode *child, int64_t index, int keepWorld, int update)
{
  if (!parent || !child || child->Parent)
    return;
  // Held for the length of the call and released on the last line; the link takes a reference of
  // its own.
  _Ref(child);
  child->Parent = parent;

  // The count decides where index leads: -1, or a value not below the count, appends, and any
  // other value up to 0 inserts at the front.
  int64_t children = 0;
  for (Y3dNode *n = parent->FirstChild; n; n = n->NextSibling)
    children++;
  if (!parent->FirstChild) {
    _Ref(child);
    parent->FirstChild = child;
  } else if (index == -1 || index >= children) {
    Y3dNode *last = parent->FirstChild;
    while (last->NextSibling)
      last = last->NextSibling;
    _Ref(child);
    last->NextSibling = child;
  } else if (index <= 0) {
    // The parent's reference to the old first child moves to the new child's link.
    child->NextSibling = parent->FirstChild;
    _Ref(child);
    parent->FirstChild = child;
  } else {
    // Stops at the child that will precede the new one: index 2 takes one step, from the first
    // child to the second, and the new child becomes the third.
    Y3dNode *before = parent->FirstChild;
    for (int64_t i = 1; i < index; i++)
      before = before->NextSibling;
    child->NextSibling = before->NextSibling;
    _Ref(child);
    before->NextSibling = child;
  }

  // The global matrix stays and the local transform is worked out again relative to the parent, so
  // both global matrices have to be current.
  if (keepWorld && _IsModel(parent) && _IsModel(child)) {
    Y3dModel *model = (Y3dModel *)child;
    Y3dMatrix_DecomposeToScaleRotateTranslate(child->GlobalMatrix, parent->GlobalMatrix,
                                              model->Transform.RotationOrder, &model->Transform);
  }
  // Without update, PrevSibling, the depth-first links and the flags are left stale. A caller that
  // links many nodes can then run Y3dNodeHrc_UpdateConnections once at the end.
  if (update) {
    Y3dNode *root = parent;
    while (root->Parent)
      root = root->Parent;
    Y3dNodeHrc_UpdateConnections(root);
    Y3dNodeHrc_UpdateMatrices(root, 0);
    Y3dNodeHrc_UpdateMaterialInheritance(root);
    Y3dNodeHrc_CallNodeInfoUpdateProcs(root, 0x200, 0);
  }
  _Unref(child);
}

// Bare linking: appends the child, takes one reference, and sets neither PrevSibling nor the
// depth-first links.
void Y3dNode_AddChild(Y3dNode *parent, Y3dNode *child)
{
  if (!parent || !child || child->Parent)
    return;
  child->Parent = parent;
  _Ref(child);
  if (!parent->FirstChild) {
    parent->FirstChild = child;
    return;
  }
  Y3dNode *last = parent->FirstChild;
  while (last->NextSibling)
    last = last->NextSibling;
  last->NextSibling = child;
}

// Takes the node and its branch out of the tree and returns the node that followed the branch in
// depth-first order, or null. It relies on current depth-first links and leaves the connection
// flags as they were.
Y3dNode *Y3dNode_DisconnectFromParent(Y3dNode *node, int keepWorld)
{
  if (!node || !node->Parent)
    return nullptr;
  Y3dNode *last = Y3dNode_BranchGetLastNode(node);
  Y3dNode *after = last->NextDepthFirst;
  Y3dNode *parent = node->Parent;
  node->Parent = nullptr;
  if (parent->FirstChild == node) {
    Y3dNode *next = node->NextSibling;
    parent->FirstChild = next;
    if (next) {
      // The parent's link needs its own reference; the one the node held on this sibling is given
      // back further down.
      _Ref(next);
      next->PrevSibling = nullptr;
    }
    _Unref(node);
  } else {
    Y3dNode *previous = parent->FirstChild;
    while (previous && previous->NextSibling != node)
      previous = previous->NextSibling;
    if (previous) {
      // The reference moves from the node to its previous sibling.
      previous->NextSibling = node->NextSibling;
      if (node->NextSibling) {
        _Ref(node->NextSibling);
        node->NextSibling->PrevSibling = previous;
      }
      _Unref(node);
    }
  }
  Y3dNode *before = node->PrevDepthFirst;
  // Closes the chain over the branch. For P, A, A1, B with A taken out, P's next becomes B and B's
  // previous becomes P.
  if (before)
    before->NextDepthFirst = after;
  if (after)
    after->PrevDepthFirst = before;
  node->PrevSibling = nullptr;
  Y3dNode *next = node->NextSibling;
  node->NextSibling = nullptr;
  _Unref(next);
  node->PrevDepthFirst = nullptr;
  // With children, the node's next is its first child and has to stay.
  if (!node->FirstChild)
    node->NextDepthFirst = nullptr;
  last->NextDepthFirst = nullptr;
  if (keepWorld && _IsModel(node)) {
    Y3dModel *model = (Y3dModel *)node;
    Y3dMatrix_DecomposeToScaleRotateTranslate(node->GlobalMatrix, nullptr,
                                              model->Transform.RotationOrder, &model->Transform);
  }
  return after;
}

// Rebuilds FirstChild and NextSibling from the Parent pointers, with siblings in array order. The
// old links are overwritten without a release, so they must hold no counted references on entry.
int Y3dNodeHrc_UpdateChildAndNextSiblingLinks(Y3dNode **nodes, int64_t count)
{
  if (!nodes || count <= 0)
    return 0;
  // A parent chain that comes back to a node would make a hierarchy without a
  // root: refuse the whole array before linking anything.
  std::unordered_map<const Y3dNode *, char> state; // 1 on the current path, 2 known good
  std::vector<const Y3dNode *> path;
  for (int64_t i = 0; i < count; i++) {
    path.clear();
    const Y3dNode *n = nodes[i];
    // Climbs to a root or to a node already marked, so no stretch of a chain is walked twice. If A
    // and B are each other's parent, the climb marks both 1 and comes back to A, still marked 1: a
    // cycle.
    while (n && state[n] == 0) {
      state[n] = 1;
      path.push_back(n);
      n = n->Parent;
    }
    if (n && state[n] == 1) {
      YDiag(YCodeRed, "Parent cycle at node {%s}", n->Header.Name ? n->Header.Name : "");
      return YRES_CORRUPT_DATA;
    }
    for (const Y3dNode *p : path)
      state[p] = 2;
  }
  // Clear every link first, so that a child listed before its parent keeps its place.
  for (int64_t i = 0; i < count; i++)
    if (nodes[i])
      nodes[i]->FirstChild = nodes[i]->NextSibling = nullptr;
  for (int64_t i = 0; i < count; i++) {
    Y3dNode *node = nodes[i];
    if (!node || !node->Parent)
      continue;
    Y3dNode *parent = node->Parent;
    // Y3dNode_AddChild refuses a node that has a parent, so the pointer is cleared here and set
    // again by that call.
    node->Parent = nullptr;
    Y3dNode_AddChild(parent, node);
  }
  return 0;
}

// Pass the top of the hierarchy: the chain is ended on both sides of the given root, which would
// cut off nodes outside its branch.
void Y3dNodeHrc_UpdateConnections(Y3dNode *root)
{
  if (!root)
    return;
  root->PrevSibling = nullptr;
  Y3dNode *previous = nullptr;
  for (Y3dNode *node = root; node; node = Y3dNode_BranchNextNodeDepthFirst(node, root)) {
    node->PrevDepthFirst = previous;
    if (previous)
      previous->NextDepthFirst = node;
    int children = 0;
    Y3dNode *before = nullptr;
    for (Y3dNode *child = node->FirstChild; child; before = child, child = child->NextSibling) {
      child->PrevSibling = before;
      children++;
    }
    // The flags balance the saves and restores of a state stack in a depth-first walk. A root with
    // leaf children A, B and C gets PUSH and SEVERAL_CHILDREN, B gets LATER_CHILD and PUSH, C gets
    // LATER_CHILD and LAST: three saves and three restores.
    uint8_t flags = 0, flags2 = 0;
    Y3dNode *parent = node == root ? nullptr : node->Parent;
    bool laterChild = parent && parent->FirstChild != node && parent->FirstChild->NextSibling;
    if (laterChild)
      flags |= Y3DNODE_LATER_CHILD;
    if (node == root || (laterChild && node->NextSibling))
      flags2 |= Y3DNODE_PUSH;
    if (children >= 2)
      flags2 |= Y3DNODE_SEVERAL_CHILDREN;
    node->ConnectionFlags = flags;
    node->ConnectionFlags2 = flags2;
    previous = node;
  }
  previous->NextDepthFirst = nullptr;
  previous->ConnectionFlags |= Y3DNODE_LAST;
}

// ---- Freeing and components ----

void Y3dNodeHrc_Free(Y3dNode *node)
{
  if (!node)
    return;
  if (node->Parent)
    Y3dNode_DisconnectFromParent(node, 0);
  std::vector<Y3dNode *> branch;
  // The whole branch is listed and held first, because the next loop cuts the links this walk
  // depends on.
  for (Y3dNode *n = node; n; n = Y3dNode_BranchNextNodeDepthFirst(n, node)) {
    _Ref(n);
    branch.push_back(n);
  }
  for (Y3dNode *n : branch) {
    Y3dNode *child = n->FirstChild, *next = n->NextSibling;
    n->FirstChild = n->NextSibling = nullptr;
    n->Parent = n->PrevSibling = n->PrevDepthFirst = n->NextDepthFirst = nullptr;
    _Unref(child);
    _Unref(next);
  }
  // Runs with the links cut but every node of the branch still held, so a component can still
  // release a reference to another of these nodes.
  for (Y3dNode *n : branch)
    Y3dNodeComponents_RemoveAll(n);
  for (Y3dNode *n : branch)
    _Unref(n);
}

// Follows the chain to its end, so from an inner node it also reaches nodes after that node's
// branch.
int Y3dNodeHrc_RemoveComponents(Y3dNode *node)
{
  bool any = false;
  for (Y3dNode *n = node; n; n = n->NextDepthFirst)
    if (n->Components) {
      any = true;
      Y3dNodeComponents_RemoveAll(n);
    }
  return any ? 0 : YRES_NOTHING_TO_DO;
}

int Y3dNodeHrc_CloneInfo(void *, Y3dNode *source, Y3dNode *destination, uint32_t flags)
{
  if (!(flags & 0x100))
    return 0;
  Y3dNode *end = Y3dNode_BranchGetNodeAfter(source);
  // Both chains advance in step, which pairs the right nodes only if the two branches have the
  // same shape.
  for (Y3dNode *s = source, *d = destination; s && s != end && d;
       s = s->NextDepthFirst, d = d->NextDepthFirst)
    for (int64_t i = 0; i < s->Components_Count; i++) {
      Y3dNodeComponent *component = s->Components[i];
      // Skips a class the destination already has, so once one component is copied, a second of
      // the same class is not.
      if (component && !Y3dNodeComponent_ByClass(
                           d, (Y3dNodeComponentClass *)component->Header.Class, 0))
        Y3dNodeComponent_AddCopy(s, d, component);
    }
  return 0;
}

// ---- Change propagation ----

uint32_t Y3dNodeHrc_CallNodeOutputs(Y3dNode *node, YObjectAndComponentsSet *set)
{
  if (!node)
    return 0;
  YObjectAndChangeFlagsSet start = {};
  Y3dNode *end = Y3dNode_BranchGetNodeAfter(node);
  for (Y3dNode *n = node; n && n != end; n = n->NextDepthFirst)
    if (n->Base.Outputs_Count > 0)
      YObjectAndChangeFlags_GetOrAdd(&start, &n->Header, 0x100);
  uint32_t changes = 0;
  if (start.Entries_Count > 0)
    changes = Y3dObjects_CallOutputs(0, &start, set);
  free(start.Entries);
  return changes;
}

uint32_t Y3dNodeHrc_CallNodeInfoUpdateProcs(Y3dNode *node, uint32_t changeFlags, uint8_t flags)
{
  if (!node)
    return 0;
  uint32_t updateFlags = Y3dSceneChangeFlags_ToUpdateFlags(changeFlags);
  uint32_t changes = 0;
  Y3dNode *end = Y3dNode_BranchGetNodeAfter(node);
  for (Y3dNode *n = node; n && n != end; n = n->NextDepthFirst)
    for (int64_t i = 0; i < n->Components_Count; i++) {
      Y3dNodeComponent *component = n->Components[i];
      Y3dNodeComponentClass *cls =
          component ? (Y3dNodeComponentClass *)component->Header.Class : nullptr;
      // A class without Update is passed over, as one is after Y3dNodeComponent_ClassDeactivate.
      if (cls && cls->Update)
        changes |= cls->Update(node, n, component, updateFlags, flags);
    }
  return changes;
}

void Y3dNodeHrc_UpdateMaterialInheritance(Y3dNode *)
{
  YDiag(YCodeYellow, "Not used until we implement Y3dInstance%s", YCodeNormal);
}

uint32_t Y3dNodeHrc_UpdateForDisplay(Y3dNode *node, uint32_t updateFlags)
{
  Y3dNodeHrc_UpdateMaterialInheritance(node);
  const uint32_t materialFlags = 0x7C00000;
  std::vector<Y3dObject *> objects;
  std::unordered_set<const Y3dObject *> seen;
  Y3dMaterial **materials = nullptr;
  int64_t materialCount = 0, materialsAllocated = 0;
  for (Y3dNode *n = node; n; n = n->NextDepthFirst) {
    if (!_IsModel(n))
      continue;
    Y3dModel *model = (Y3dModel *)n;
    for (int64_t i = 0; i < model->Objects_Count; i++) {
      Y3dObject *object = model->Objects[i];
      // An object shared by several models is taken once, and its materials are collected through
      // the first model that has it.
      if (!object || !seen.insert(object).second)
        continue;
      objects.push_back(object);
      if (updateFlags & materialFlags)
        Y3dObject_CollectMaterials(n, object, &materials, &materialCount, &materialsAllocated);
    }
    Y3dBBox box;
    if (Y3dModel_GetBoundingBox(model, Y3DBBOX_ALL, 0, &box)) {
      n->BoundingBox = box;
      if (model->BBoxGPUData)
        Y3dBBoxGPUData_Update(&box, model->BBoxGPUData);
    }
  }
  uint32_t changes = 0;
  // The mask 0xF83FFFFF is the complement of materialFlags, 0x07C00000, so the material bits never
  // reach the objects; the materials are updated by the loop below.
  for (Y3dObject *object : objects)
    if (Y3D_OBJECT_CLASS(object)->UpdateForDisplay)
      changes |= Y3D_OBJECT_CLASS(object)->UpdateForDisplay(object, updateFlags & 0xF83FFFFF, 0,
                                                            nullptr);
  for (int64_t i = 0; i < materialCount; i++) {
    Y3dMaterial_UpdateForDisplay(materials[i], nullptr, 0, 31);
    Y3dMaterial_GLConvert(materials[i]);
  }
  YLst_ObjectsFreeA((YObject ***)&materials, &materialCount, &materialsAllocated);
  return changes;
}

// ---- Collecting ----

void Y3dNodeHrc_CollectObjects(Y3dNode *node, uint32_t mask, Y3dObject ***list, int64_t *count,
                               int64_t *allocated)
{
  for (Y3dNode *n = node; n; n = n->NextDepthFirst) {
    if (!_IsModel(n))
      continue;
    Y3dModel *model = (Y3dModel *)n;
    for (int64_t i = 0; i < model->Objects_Count; i++)
      if (Y3dObject_CheckType(&model->Objects[i]->Header, mask))
        YLst_PointerAddAChk((void ***)list, count, allocated, 64, model->Objects[i]);
  }
}

// Keeps only nodes with no ancestor in the list. It works on a copy, whose memory passes to the
// caller through out. With B below A, both [A, B, C] and [B, A, C] give [A, C].
int64_t Y3dNodeHrc_CollectIndependentBranches(Y3dNode **nodes, int64_t count, Y3dNode ***out,
                                              int64_t *outCount, int64_t *outAllocated)
{
  if (!nodes || count <= 0)
    return 0;
  Y3dNode **list = (Y3dNode **)malloc((size_t)count * sizeof *list);
  if (!list) {
    *out = nullptr;
    *outCount = *outAllocated = 0;
    return 0;
  }
  memcpy(list, nodes, (size_t)count * sizeof *list);
  int64_t n = count;
  auto removeAt = [&](int64_t k) {
    memmove(list + k, list + k + 1, (size_t)(n - k - 1) * sizeof *list);
    n--;
  };
  for (int64_t i = 0; i < n;) {
    if (i + 1 < n && list[i + 1] == list[i]) {
      removeAt(i);
      continue;
    }
    bool removedI = false;
    for (int64_t j = i + 1; j < n;) {
      // Here the earlier entry goes. The index i is not advanced, because another node now stands
      // in its place and needs the same comparisons.
      if (list[j] == list[i] || Y3dNode_HrcIsDescendantOf(list[i], list[j]) > 0) {
        removeAt(i);
        removedI = true;
        break;
      }
      if (Y3dNode_HrcIsDescendantOf(list[j], list[i]) > 0)
        removeAt(j);
      else
        j++;
    }
    if (!removedI)
      i++;
  }
  *out = list;
  *outCount = *outAllocated = n;
  return n;
}

void Y3dNodeHrc_BonesAutoscale(Y3dNode *node, float factor)
{
  float longest = 0;
  for (Y3dNode *n = node; n; n = n->NextDepthFirst)
    if (_IsModel(n)) {
      const float *t = ((Y3dModel *)n)->Transform.Translation;
      longest = std::max(longest, t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    }
  // With no translation in any model, or no joint class published, the bone widths stay as they
  // are.
  if (!(longest > 0) || !Y3dJointNodeInfo_class)
    return;
  for (Y3dNode *n = node; n; n = n->NextDepthFirst)
    if (Y3dJointNodeComponent *joint =
            (Y3dJointNodeComponent *)Y3dNodeComponent_ByClass(n, Y3dJointNodeInfo_class, 0))
      joint->BoneWidth = factor * longest;
}
