// Deleting a node, its branch or its tree from the scene as one undoable
// operation. The operator keeps what went, with where it was, and puts it
// back on undo; a node deleted alone hands its children to its parent (or
// to the scene's roots) with their world placement, and gets them back with
// their own transforms.
#include "yapp/DeleteNodes.h"

#include <stdlib.h>

#include "ycore/List.h"
#include "y3d/Change.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/Status.h"
#include "yapp/Undo.h"

#include "TransformOperators.h"

namespace {

struct _DeleteNodesOp {
  YOperator Operator;
  Y3dScene *Scene;
  Y3dNode *Node;              // one reference: what went (the node or the branch's root)
  Y3dNode *Parent;            // one reference; null for a root of the scene
  int64_t Index;              // among the parent's children, or the scene's roots
  Y3dNode **Children;         // one reference each: a lone node's children
  Y3dTransformSet *Transforms; // their transforms under the node (models only)
  int64_t Children_Count;
};

const char *const _Labels[] = {"Delete Node", "Delete Branch", "Delete Tree"};

bool _IsModel(const Y3dNode *node)
{
  return _Y_IsSubClass(node->Header.Class, &Y3dModel_class);
}

void _Release(Y3dNode *node)
{
  if (node)
    _Y_Delete(&node->Header);
}

void _Init(YObject *object)
{
  auto *op = (_DeleteNodesOp *)object;
  op->Scene = nullptr;
  op->Node = op->Parent = nullptr;
  op->Index = 0;
  op->Children = nullptr;
  op->Transforms = nullptr;
  op->Children_Count = 0;
}

int _Free(YObject *object)
{
  auto *op = (_DeleteNodesOp *)object;
  for (int64_t i = 0; i < op->Children_Count; i++)
    _Release(op->Children[i]);
  free(op->Children);
  free(op->Transforms);
  _Release(op->Node);
  _Release(op->Parent);
  _Init(object);
  return 0;
}

// Takes the node out of its place: from its parent (keeping its world
// placement when asked), or from the scene's roots.
uint32_t _Detach(Y3dScene *scene, Y3dNode *node, Y3dNode *parent, int keepWorld)
{
  uint32_t flags = 0;
  if (!parent) {
    Y3dScene_NodeHrcRemove(scene, node, &flags, 1);
    return flags;
  }
  Y3dNode_DisconnectFromParent(node, keepWorld);
  return Y3dNodeHrc_CallRemoveProcs(node);
}

// Puts the node at the index of the parent's children, or of the scene's
// roots, its matrices made again from there.
void _Attach(Y3dScene *scene, Y3dNode *node, Y3dNode *parent, int64_t index, int keepWorld)
{
  if (parent) {
    Y3dNode_ConnectChild(parent, node, index, keepWorld, 1);
    return;
  }
  Y3dScene_NodeHrcInsert(scene, node, index, 1);
  Y3dNodeHrc_UpdateMatrices(node, 0);
}

uint32_t _Apply(YOps *, YOperator *base, int direction)
{
  auto *op = (_DeleteNodesOp *)base;
  if (!op->Scene || !op->Node || (direction != YOP_REDO && direction != YOP_UNDO))
    return 0;
  uint32_t flags = Y3DCHANGE_HIERARCHY;
  if (direction == YOP_REDO) {
    // The children go after the node, which then leaves its place to them.
    for (int64_t i = 0; i < op->Children_Count; i++) {
      Y3dNode_DisconnectFromParent(op->Children[i], 1);
      _Attach(op->Scene, op->Children[i], op->Parent, op->Index + 1 + i, 1);
    }
    return flags | _Detach(op->Scene, op->Node, op->Parent, 0);
  }
  _Attach(op->Scene, op->Node, op->Parent, op->Index, 0);
  for (int64_t i = 0; i < op->Children_Count; i++) {
    Y3dNode *child = op->Children[i];
    flags |= _Detach(op->Scene, child, op->Parent, 0);
    if (_IsModel(child))
      ((Y3dModel *)child)->Transform = op->Transforms[i];
    Y3dNode_ConnectChild(op->Node, child, i, 0, 1);
  }
  return flags;
}

YOperatorClass *_Class(void)
{
  static const YOperatorClass description = _TransformOperator_Description(
      "Y3dOperatorDeleteNodes", sizeof(_DeleteNodesOp), _Init, _Free, _Apply);
  // Registered on first use, and again after the registry let it go.
  YOperatorClass *cls = YOperatorClass_ByName(description.Class.Name);
  return cls && cls->Apply ? cls : YOperator_ClassRegister(&description);
}

Y3dNode *_Root(Y3dNode *node)
{
  while (node->Parent)
    node = node->Parent;
  return node;
}

// The window camera (or camera interest) among the nodes that would go, or
// null: a window keeps its camera.
Y3dNode *_WindowCamera(Y3dNode *target, bool branch)
{
  for (Y3dNode *n = target; n; n = branch ? Y3dNode_BranchNextNodeDepthFirst(n, target) : nullptr)
    if (Y3d_IsActiveCameraNode(n) || Y3d_IsActiveCameraInterestNode(n))
      return n;
  return nullptr;
}

// The operator for the node, with a reference to everything it keeps.
_DeleteNodesOp *_New(Y3dScene *scene, Y3dNode *target, bool alone)
{
  auto *op = (_DeleteNodesOp *)YOperator_New(_Class());
  if (!op)
    return nullptr;
  op->Scene = scene;
  target->Header.RefCnt++;
  op->Node = target;
  if ((op->Parent = target->Parent)) {
    op->Parent->Header.RefCnt++;
    op->Index = Y3dNode_GetChildIndex(target);
  } else {
    op->Index = YLst_PointerGetIndex((void *const *)scene->RootNodes, scene->RootNodes_Count,
                                     target);
  }
  int64_t count = 0;
  for (Y3dNode *c = alone ? target->FirstChild : nullptr; c; c = c->NextSibling)
    count++;
  if (count > 0) {
    op->Children = (Y3dNode **)calloc((size_t)count, sizeof *op->Children);
    op->Transforms = (Y3dTransformSet *)calloc((size_t)count, sizeof *op->Transforms);
    if (!op->Children || !op->Transforms) {
      _Y_Delete(&op->Operator.Object);
      return nullptr;
    }
    for (Y3dNode *c = target->FirstChild; c; c = c->NextSibling) {
      c->Header.RefCnt++;
      if (_IsModel(c))
        op->Transforms[op->Children_Count] = ((Y3dModel *)c)->Transform;
      op->Children[op->Children_Count++] = c;
    }
  }
  return op;
}

} // namespace

uint32_t Y3dp_NodeDelete(Y3dScene *scene, Y3dNode *node, int32_t kind)
{
  if (!scene || !node || kind < Y3DDELETE_NODE || kind > Y3DDELETE_TREE ||
      YLst_PointerGetIndex((void *const *)scene->RootNodes, scene->RootNodes_Count,
                           _Root(node)) < 0)
    return 0;
  Y3dNode *target = kind == Y3DDELETE_TREE ? _Root(node) : node;
  if (Y3dNode *camera = _WindowCamera(target, kind != Y3DDELETE_NODE)) {
    Y3dp_PrintMessage(2, 5000, "Can't delete <%s>: a window looks through it",
                      camera->Header.Name ? camera->Header.Name : "-");
    return 0;
  }
  _DeleteNodesOp *op = _New(scene, target, kind == Y3DDELETE_NODE);
  if (!op)
    return 0;
  op->Operator.Object.RefCnt++; // ours until the undo stack holds it
  YOps list;
  YOps_Init(&list);
  uint32_t flags = 0;
  if (_YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                       &list.Operators_CountAllocated, 1, &op->Operator.Object)) {
    flags = Y3dp_RunOperators(&list, YOP_REDO);
    Y3dpUndoStack_AddOps(&list, _Labels[kind - 1]);
  }
  YOps_FreeContents(&list);
  _Y_Delete(&op->Operator.Object);
  return flags;
}
