// The transform machinery: the interaction-object class, the globals the
// operators share, and the steps every creation function takes with a new
// operator.
#include "TransformOperators.h"

#include "yapp/Undo.h"

namespace {

void _TransformGlobals_Init(YObject *object)
{
  Y3dInteraction *interaction = (Y3dInteraction *)object;
  interaction->Manipulator = nullptr;
  interaction->Operation = nullptr;
  interaction->NewOperation = 0;
}

int _TransformGlobals_Free(YObject *object)
{
  Y3dInteraction *interaction = (Y3dInteraction *)object;
  YOperator *op = interaction->Operation;
  interaction->Operation = nullptr;
  if (op)
    _Y_Delete(&op->Object);
  if (interaction->Manipulator) {
    Y3dManipulator_FreeContents(interaction->Manipulator);
    interaction->Manipulator = nullptr;
  }
  return 0;
}

} // namespace

YClass Y3dInteraction_class = {(char *)"Y3dInteraction", sizeof(Y3dInteraction), nullptr,
                               nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0,
                               _TransformGlobals_Init, nullptr, _TransformGlobals_Free};

Y3dInteraction **Y3dp_InteractionObjects = nullptr;
int64_t Y3dp_InteractionObjects_Count = 0, Y3dp_InteractionObjects_CountAllocated = 0;
Y3dInteraction *Y3dp_InteractionObject3D = nullptr;
Y3dInteraction *_CurrentInteractionObject = nullptr;
Y3dShapeSnapshot **Y3dp_ShapeSnapshots = nullptr;
int64_t Y3dp_ShapeSnapshots_Count = 0;

YOperatorClass *_OperatorScaleNodes_class = nullptr, *_OperatorScalePoints_class = nullptr,
               *_OperatorRotateNodes_class = nullptr, *_OperatorRotatePoints_class = nullptr,
               *_OperatorTranslateNodes_class = nullptr,
               *_OperatorTranslatePoints_class = nullptr;

YOperatorClass _TransformOperator_Description(const char *name, int64_t size,
                                              YClassInitFunc init, YClassFreeFunc free,
                                              YOperatorApplyFunc func)
{
  YOperatorClass d = {};
  d.Class.Name = (char *)name;
  d.Class.StructSize = size;
  d.Class.Init = init;
  d.Class.Free = free;
  d.Apply = func;
  return d;
}

void _Interaction_SetOperation(Y3dInteraction *interaction, YOperator *op)
{
  if (!interaction || interaction->Operation == op)
    return;
  YOperator *old = interaction->Operation;
  interaction->Operation = op;
  if (op)
    op->Object.RefCnt++;
  if (old)
    _Y_Delete(&old->Object);
}

void _TransformOperator_Append(Y3dInteraction *interaction, YOperator *op)
{
  Y3dpUndoStack_AddOperator(op, nullptr);
  _Interaction_SetOperation(interaction, op);
}

void Y3dManipulator_FreeContents(Y3dManipulator *manipulator)
{
  if (!manipulator || !manipulator->Node)
    return;
  YObject *node = (YObject *)manipulator->Node;
  manipulator->Node = nullptr;
  _Y_Delete(node);
}
