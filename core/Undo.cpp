// Undoable editing: the operator class registry, operation lists and the
// undo stack.
#include "ycore/Undo.h"

#include <stdlib.h>
#include <string.h>

#include "ycore/ClassRegistry.h"
#include "ycore/List.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

// The registry holds pointers to separately allocated records, so growing the array does not move
// a class that operators point to.
YOperatorClass **YOp_OperatorClasses = nullptr;
int64_t YOp_OperatorClasses_Count = 0, YOp_OperatorClasses_CountAllocated = 0;
const int32_t YOp_AllocStep = 4;

enum { _ClassStep = 16, _OperatorStep = 4 };

// Copies the function slots and Spare only; the name and the rest of the class description stay as
// they are in the target.
static void _CopySlots(const YOperatorClass *from, YOperatorClass *to)
{
  to->Class.Init = from->Class.Init;
  to->Class.Copy = from->Class.Copy;
  to->Class.Free = from->Class.Free;
  to->Spare = from->Spare;
  to->Apply = from->Apply;
}

YOperatorClass *YOperatorClass_ByName(const char *name)
{
  if (!name)
    return nullptr;
  for (int64_t i = 0; i < YOp_OperatorClasses_Count; ++i)
    if (YStr_Equal(YOp_OperatorClasses[i]->Class.Name, name))
      return YOp_OperatorClasses[i];
  return nullptr;
}

YOperatorClass *YOperator_ClassRegister(const YOperatorClass *definition)
{
  if (!definition || !definition->Class.Name)
    return nullptr;
  // A class registered again keeps its record, so objects made from it stay
  // valid; only its description and slots are replaced.
  YOperatorClass *cls = (YOperatorClass *)_YCoreClass_Enter(
      &definition->Class, (YClass *)YOperatorClass_ByName(definition->Class.Name),
      sizeof(YOperatorClass), (void ***)&YOp_OperatorClasses, &YOp_OperatorClasses_Count,
      &YOp_OperatorClasses_CountAllocated, _ClassStep);
  if (!cls)
    return nullptr;
  _CopySlots(definition, cls);
  return cls;
}

// Leaves a class record with its name only: no resources, no slots.
static void _Deactivate(YOperatorClass *cls)
{
  // Copying from an all-zero class empties every slot. Operators of such a class can still be run,
  // but then add only their own ChangeFlags.
  static const YOperatorClass none = {};
  _YCoreClass_Release(&cls->Class);
  _CopySlots(&none, cls);
}

// A pointer that is not in the registry is ignored. The record itself stays registered, so
// existing operators keep a valid class and the name can be registered again.
void YOperator_ClassDeactivate(YOperatorClass *cls)
{
  if (!cls || YLst_PointerGetIndex((void *const *)YOp_OperatorClasses, YOp_OperatorClasses_Count,
                                   cls) < 0)
    return;
  _Deactivate(cls);
}

// Operators refer to these records through their Class pointer, so they must be gone before this
// call.
void YOperator_ClassesFree(void)
{
  for (int64_t i = 0; i < YOp_OperatorClasses_Count; ++i) {
    YOperatorClass *cls = YOp_OperatorClasses[i];
    _Deactivate(cls);
    if (cls->Class.Flags & YCLASS_NAME_OWNED)
      free(cls->Class.Name);
    free(cls);
  }
  free(YOp_OperatorClasses);
  YOp_OperatorClasses = nullptr;
  YOp_OperatorClasses_Count = 0;
  YOp_OperatorClasses_CountAllocated = 0;
}

YOperator *YOperator_New(YOperatorClass *cls)
{
  if (!cls)
    return nullptr;
  YOperator *op = (YOperator *)YObject_New(&cls->Class);
  if (op)
    op->ChangeFlags = 0;
  return op;
}

void YOps_Init(YOps *list)
{
  if (list)
    memset(list, 0, sizeof(*list));
}

static uint32_t _Apply(YOps *list, YOperator *op, int direction)
{
  if (!op)
    return 0;
  const YOperatorClass *cls = (const YOperatorClass *)op->Object.Class;
  uint32_t flags = cls && cls->Apply ? cls->Apply(list, op, direction) : 0;
  // The operator's own flags are read after the slot has run, so flags it sets on the operator
  // during the call count too.
  return flags | op->ChangeFlags;
}

// Returns the flags of all operators or-ed together. Undo runs backwards, because a later operator
// may build on what an earlier one did: A, B, C are undone as C, B, A. Any other direction runs
// nothing and returns 0.
uint32_t YOps_Run(YOps *list, int direction)
{
  if (!list)
    return 0;
  uint32_t flags = 0;
  if (direction == YOP_REDO) {
    for (int64_t i = 0; i < list->Operators_Count; ++i)
      flags |= _Apply(list, list->Operators[i], direction);
  } else if (direction == YOP_UNDO) {
    for (int64_t i = list->Operators_Count - 1; i >= 0; --i)
      flags |= _Apply(list, list->Operators[i], direction);
  }
  return flags;
}

// Frees the nodes and the Data each one owns, but keeps the operators and the label. The nodes lie
// by value in one array, so they are not freed one by one.
void YOps_Clear(YOps *list)
{
  if (!list)
    return;
  for (int64_t i = 0; i < list->Nodes_Count; ++i)
    free(list->Nodes[i].Data);
  free(list->Nodes);
  list->Nodes = nullptr;
  list->Nodes_Count = 0;
  list->Nodes_CountAllocated = 0;
}

void YOps_FreeContents(YOps *list)
{
  if (!list)
    return;
  YLst_ObjectsFreeA((YObject ***)&list->Operators, &list->Operators_Count,
                    &list->Operators_CountAllocated);
  YOps_Clear(list);
  free(list->Label);
  list->Label = nullptr;
}

// For lists from the heap only. A list in a local variable, like the one in
// YUndoStack_OperatorAppend, needs YOps_FreeContents instead.
void YOps_Free(YOps *list)
{
  if (!list)
    return;
  YOps_FreeContents(list);
  free(list);
}

// Keeps the node itself, as well as its Object and Interface pointers, which it does not own;
// YOpNode_Free releases a node that was allocated on its own.
void YOpNode_FreeContents(YOpNode *node)
{
  if (!node)
    return;
  free(node->Data);
  node->Data = nullptr;
  node->Word1 = 0;
  node->Word2 = 0;
}

void YOpNode_Free(YOpNode *node)
{
  if (!node)
    return;
  free(node->Data);
  free(node);
}

// Expects an array of node pointers, unlike the Nodes array of a list, which holds the nodes
// themselves. A null array finds nothing, and null entries are skipped.
int64_t YLst_OpNodeByObjectGetIndex(YOpNode *const *nodes, int64_t count, const YObject *object)
{
  for (int64_t i = 0; nodes && i < count; ++i)
    if (nodes[i] && nodes[i]->Object == object)
      return i;
  return YRES_NOT_FOUND;
}

int64_t YLst_OpNodeByInterfaceGetIndex(YOpNode *const *nodes, int64_t count,
                                       const YInterface *interface)
{
  for (int64_t i = 0; nodes && i < count; ++i)
    if (nodes[i] && nodes[i]->Interface == interface)
      return i;
  return YRES_NOT_FOUND;
}

YOpNode *YLst_OpNodeByInterface(YOpNode *const *nodes, int64_t count, const YInterface *interface)
{
  int64_t index = YLst_OpNodeByInterfaceGetIndex(nodes, count, interface);
  return index < 0 ? nullptr : nodes[index];
}

// Overwrites the stack without freeing anything, so one in use must go through YUndoStack_Free
// first. The depth is at least 1, which YUndoStack_AddOps relies on to have a slot to store into.
void YUndoStack_Init(YUndoStack *stack, int32_t maxDepth)
{
  if (!stack)
    return;
  memset(stack, 0, sizeof(*stack));
  stack->MaxDepth = maxDepth < 1 ? 1 : maxDepth;
}

// Grows the list array by one step, the new entries zeroed.
static bool _Grow(YUndoStack *stack)
{
  int32_t allocated = stack->Items_CountAllocated + YOp_AllocStep;
  // The old array stays in the stack until the new one is certain, so a failed realloc loses
  // nothing.
  YOps **items = (YOps **)realloc(stack->Items, (size_t)allocated * sizeof(YOps *));
  if (!items)
    return false;
  memset(items + stack->Items_CountAllocated, 0, (size_t)YOp_AllocStep * sizeof(YOps *));
  stack->Items = items;
  stack->Items_CountAllocated = allocated;
  return true;
}

// Items below Position are applied and those from Position up to NumOfItems can be redone. The
// stack stores its own list of the operators with a copy of the label, so the caller still has to
// free the list passed in. Nothing is run here; the action counts as already done. Returns the new
// Position, or a negative code.
int32_t YUndoStack_AddOps(YUndoStack *stack, YOps *list, const char *label)
{
  if (!stack || !list)
    return YRES_NO_DATA;
  if (stack->MaxDepth < 1)
    stack->MaxDepth = 1;
  if (!stack->Items && !_Grow(stack))
    return YRES_NO_MEMORY;

  // Build the stored list first, so that running out of memory leaves the
  // stack as it was.
  YOps *stored = (YOps *)calloc(1, sizeof(YOps));
  if (!stored)
    return YRES_NO_MEMORY;
  stored->Label = label ? YStrDup(label) : nullptr;
  for (int64_t i = 0; i < list->Operators_Count; ++i) {
    if (_YLst_ObjectAddA((YObject ***)&stored->Operators, &stored->Operators_Count,
                         &stored->Operators_CountAllocated, _OperatorStep,
                         (YObject *)list->Operators[i]) < 0) {
      YOps_Free(stored);
      return YRES_NO_MEMORY;
    }
  }

  if (stack->Position < stack->MaxDepth) {
    // One step is enough, as Position goes up by one per call. Growing comes before any list is
    // dropped, so a failure here still leaves the history whole.
    if (stack->Position >= stack->Items_CountAllocated && !_Grow(stack)) {
      YOps_Free(stored);
      return YRES_NO_MEMORY;
    }
  } else {
    // Full: the oldest action goes.
    YOps_Free(stack->Items[0]);
    // With a depth of 3 and A, B, C stored, adding D frees A, moves B and C down and sets Position
    // to 2, where D is then stored.
    memmove(stack->Items, stack->Items + 1, (size_t)(stack->NumOfItems - 1) * sizeof(YOps *));
    stack->Items[stack->NumOfItems - 1] = nullptr;
    stack->Position--;
    stack->NumOfItems--;
  }

  // A new action ends the actions that could have been redone.
  for (int32_t i = stack->Position; i < stack->NumOfItems; ++i) {
    // With five lists and Position 3, entries 3 and 4 are freed, and the new list takes slot 3.
    YOps_Free(stack->Items[i]);
    stack->Items[i] = nullptr;
  }
  stack->Items[stack->Position] = stored;
  stack->Position++;
  stack->NumOfItems = stack->Position;
  return stack->Position;
}

// Wraps the operator in a temporary list, which is freed whether or not the stack took it. Success
// gives 0, not the position that YUndoStack_AddOps returns.
int YUndoStack_OperatorAppend(YUndoStack *stack, YOperator *op, const char *label)
{
  if (!stack || !op)
    return YRES_NO_DATA;
  YOps single;
  YOps_Init(&single);
  if (_YLst_ObjectAddA((YObject ***)&single.Operators, &single.Operators_Count,
                       &single.Operators_CountAllocated, _OperatorStep, (YObject *)op) < 0)
    return YRES_NO_MEMORY;
  int32_t result = YUndoStack_AddOps(stack, &single, label);
  YOps_FreeContents(&single);
  return result < 0 ? result : 0;
}

// The returned list still belongs to the stack and must not be freed by the caller. It stays
// stored for a redo until a new action or a smaller depth removes it. ChangeFlags then holds the
// flags of this run.
YOps *YUndoStack_Undo(YUndoStack *stack)
{
  if (!stack || !stack->Items || stack->Position <= 0)
    return nullptr;
  stack->Position--;
  YOps *list = stack->Items[stack->Position];
  stack->ChangeFlags = (int32_t)YOps_Run(list, YOP_UNDO);
  return list;
}

YOps *YUndoStack_Redo(YUndoStack *stack)
{
  if (!stack || !stack->Items || stack->Position >= stack->NumOfItems)
    return nullptr;
  YOps *list = stack->Items[stack->Position];
  stack->ChangeFlags = (int32_t)YOps_Run(list, YOP_REDO);
  // Position moves after the run here but before it in YUndoStack_Undo, so in both directions the
  // list being run does not count as applied.
  stack->Position++;
  return list;
}

void YUndoStack_SetMaxDepth(YUndoStack *stack, int32_t maxDepth)
{
  if (!stack)
    return;
  stack->MaxDepth = maxDepth < 1 ? 1 : maxDepth;
  // The oldest applied lists go first; the redoable ones beyond the depth
  // go from the far end, so that redo still replays in order.
  int32_t drop = stack->NumOfItems > stack->MaxDepth ? stack->NumOfItems - stack->MaxDepth : 0;
  // With five lists, Position 2 and a new depth of 2, three must go. Both applied ones are freed
  // here, which leaves three lists and Position 0; the loop at the end frees the last, and the
  // next two redo steps remain.
  const int32_t oldest = drop < stack->Position ? drop : stack->Position;
  for (int32_t i = 0; i < oldest; ++i)
    YOps_Free(stack->Items[i]);
  if (oldest > 0) {
    memmove(stack->Items, stack->Items + oldest,
            (size_t)(stack->NumOfItems - oldest) * sizeof(YOps *));
    stack->NumOfItems -= oldest;
    stack->Position -= oldest;
    memset(stack->Items + stack->NumOfItems, 0, (size_t)oldest * sizeof(YOps *));
  }
  while (stack->NumOfItems > stack->MaxDepth) {
    YOps_Free(stack->Items[--stack->NumOfItems]);
    stack->Items[stack->NumOfItems] = nullptr;
  }
}

// Frees applied and redoable lists alike. MaxDepth is kept, so the stack can be used again:
// YUndoStack_AddOps allocates a new array when Items is null.
void YUndoStack_Free(YUndoStack *stack)
{
  if (!stack)
    return;
  for (int32_t i = 0; i < stack->NumOfItems; ++i)
    YOps_Free(stack->Items[i]);
  free(stack->Items);
  stack->Items = nullptr;
  stack->NumOfItems = 0;
  stack->Items_CountAllocated = 0;
  stack->Position = 0;
}
