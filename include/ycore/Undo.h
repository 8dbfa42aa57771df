/* Undoable editing: operator classes and operators, operation lists that
   group the operators of one user action, and the undo stack. */
#ifndef YCORE_UNDO_H
#define YCORE_UNDO_H

#include "ycore/Defs.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

typedef struct YOps YOps;
typedef struct YInterface YInterface;

/* Apply directions. */
enum { YOP_REDO = 1, YOP_UNDO = 2 };

typedef struct YOperator {
  YObject Object;
  uint32_t ChangeFlags;
  /* the operator class's own fields follow */
} YOperator;

/* Performs the edit forwards (YOP_REDO) or backwards (YOP_UNDO); returns the
   change flags of what it touched. */
typedef uint32_t (*YOperatorApplyFunc)(YOps *list, YOperator *op, int direction);

/* An operator class: a class record with two more slots. */
typedef struct YOperatorClass {
  YClass Class;
  void (*Spare)(void);           /* copied on registration; never called */
  YOperatorApplyFunc Apply;
} YOperatorClass;

/* The registry of operator classes (step 16). */
extern YOperatorClass **YOp_OperatorClasses;
extern int64_t YOp_OperatorClasses_Count, YOp_OperatorClasses_CountAllocated;
/* Growth step of the undo stack's list array. */
extern const int32_t YOp_AllocStep;

/* An entry of an operation list's node list. */
typedef struct YOpNode {
  YObject *Object;
  uint32_t ChangeFlags;
  YInterface *Interface;   /* the object output the entry came from, or null */
  void *Data;              /* owned */
  intptr_t Word1, Word2;   /* the scene library's */
  uint8_t Flag;
} YOpNode;

struct YOps {
  char *Label;
  YOperator **Operators;   /* one reference held to each */
  int64_t Operators_Count, Operators_CountAllocated;
  YOpNode *Nodes;          /* stored in place */
  int64_t Nodes_Count, Nodes_CountAllocated;
};

typedef struct YUndoStack {
  int32_t Position;        /* lists applied; the next undo takes Items[Position - 1] */
  int32_t MaxDepth;
  int32_t ChangeFlags;     /* OR of the results of the last undo or redo */
  YOps **Items;
  int32_t NumOfItems;      /* applied and redoable lists */
  int32_t Items_CountAllocated;
} YUndoStack;

YOperatorClass *YOperator_ClassRegister(const YOperatorClass *definition);
YOperatorClass *YOperatorClass_ByName(const char *name);
void YOperator_ClassDeactivate(YOperatorClass *cls);
void YOperator_ClassesFree(void);
YOperator *YOperator_New(YOperatorClass *cls);

void YOps_Init(YOps *list);
uint32_t YOps_Run(YOps *list, int direction);
void YOps_Clear(YOps *list);
void YOps_FreeContents(YOps *list);
void YOps_Free(YOps *list);
void YOpNode_FreeContents(YOpNode *node);
void YOpNode_Free(YOpNode *node);
int64_t YLst_OpNodeByObjectGetIndex(YOpNode *const *nodes, int64_t count, const YObject *object);
int64_t YLst_OpNodeByInterfaceGetIndex(YOpNode *const *nodes, int64_t count,
                                       const YInterface *interface);
YOpNode *YLst_OpNodeByInterface(YOpNode *const *nodes, int64_t count, const YInterface *interface);

void YUndoStack_Init(YUndoStack *stack, int32_t maxDepth);
int32_t YUndoStack_AddOps(YUndoStack *stack, YOps *list, const char *label);
int YUndoStack_OperatorAppend(YUndoStack *stack, YOperator *op, const char *label);
YOps *YUndoStack_Undo(YUndoStack *stack);
YOps *YUndoStack_Redo(YUndoStack *stack);
/* Sets the depth (at least 1) and drops what the stack holds beyond it:
   the oldest applied lists first, then the farthest redoable ones. */
void YUndoStack_SetMaxDepth(YUndoStack *stack, int32_t maxDepth);
void YUndoStack_Free(YUndoStack *stack);

Y_END_DECLS

#endif
