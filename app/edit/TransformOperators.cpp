// The transform machinery: the interaction-object class, the globals the
// operators share, and the steps every creation function takes with a new
// operator.
#include "TransformOperators.h"

#include "yapp/Undo.h"

#include <stdio.h>

#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/ChangeSet.h"
#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/String.h"
#include "y3d/Change.h"
#include "yapp/Manipulators.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/Window.h"

namespace {

// Starts an instance with no manipulator and no operation. _TransformGlobals_Free and
// _Interaction_SetOperation both test these pointers, so they must be null before either runs.
void _TransformGlobals_Init(YObject *object)
{
  Y3dInteraction *interaction = (Y3dInteraction *)object;
  interaction->Manipulator = nullptr;
  interaction->Operation = nullptr;
  interaction->NewOperation = 0;
}

// Gives back the reference that _Interaction_SetOperation took on the operation, then drops the
// manipulator's node. Each field is cleared along the way, so nothing is released twice. The
// result is 0 in every case.
int _TransformGlobals_Free(YObject *object)
{
  Y3dInteraction *interaction = (Y3dInteraction *)object;
  YOperator *op = interaction->Operation;
  // The field is emptied before the delete, so code that runs during the delete no longer finds
  // the operator through this object.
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

// The record is filled by position. Only the name, the size and the Init and Free functions are
// set; a new function must go into its own slot and not merely be appended.
YClass Y3dInteraction_class = {(char *)"Y3dInteraction", sizeof(Y3dInteraction), nullptr,
                               nullptr, 0, nullptr, 0, 0, 0, nullptr, 0, 0,
                               _TransformGlobals_Init, nullptr, _TransformGlobals_Free};

Y3dInteraction **Y3dp_InteractionObjects = nullptr;
// The count bounds the loop in _InteractionsFree and must match the array. Both counts are handed
// by address to YLst_ObjectsFreeA together with the list.
int64_t Y3dp_InteractionObjects_Count = 0, Y3dp_InteractionObjects_CountAllocated = 0;
Y3dInteraction *Y3dp_InteractionObject3D = nullptr;
Y3dInteraction *_CurrentInteractionObject = nullptr;
Y3dShapeSnapshot **Y3dp_ShapeSnapshots = nullptr;
int64_t Y3dp_ShapeSnapshots_Count = 0;

// Null until Y3dp_TransformsInit has run and null again after Y3dp_TransformsExit, so a creation
// function can use them only between the two.
YOperatorClass *_OperatorScaleNodes_class = nullptr, *_OperatorScalePoints_class = nullptr,
               *_OperatorRotateNodes_class = nullptr, *_OperatorRotatePoints_class = nullptr,
               *_OperatorTranslateNodes_class = nullptr,
               *_OperatorTranslatePoints_class = nullptr;

YOperatorClass _TransformOperator_Description(const char *name, int64_t size,
                                              YClassInitFunc init, YClassFreeFunc free,
                                              YOperatorApplyFunc func)
{
  // Value-initialised, so every slot not assigned below is zero.
  YOperatorClass d = {};
  // Only the pointer is stored, so the name must outlive the description; a string literal does.
  d.Class.Name = (char *)name;
  d.Class.StructSize = size;
  d.Class.Init = init;
  d.Class.Free = free;
  d.Apply = func;
  return d;
}

void _Interaction_SetOperation(Y3dInteraction *interaction, YOperator *op)
{
  // Setting the operation that is already there must leave the count alone, since the object holds
  // one reference however often it is set.
  if (!interaction || interaction->Operation == op)
    return;
  YOperator *old = interaction->Operation;
  // The new operator is in place and counted before the old one is deleted, so the object does not
  // point at a released operator at any moment.
  interaction->Operation = op;
  if (op)
    op->Object.RefCnt++;
  if (old)
    _Y_Delete(&old->Object);
}

void _TransformOperator_Append(Y3dInteraction *interaction, YOperator *op)
{
  // The undo step is recorded first and does not depend on the interaction object. With a null
  // one, _Interaction_SetOperation returns at once and the undo step is all that remains.
  Y3dpUndoStack_AddOperator(op, nullptr);
  _Interaction_SetOperation(interaction, op);
}

// Releases the node but not the manipulator record itself, which stays with its owner. A second
// call finds Node null and does nothing, so callers need not track whether it has run.
void Y3dManipulator_FreeContents(Y3dManipulator *manipulator)
{
  if (!manipulator || !manipulator->Node)
    return;
  YObject *node = (YObject *)manipulator->Node;
  manipulator->Node = nullptr;
  _Y_Delete(node);
}

// Loads the manipulators, then registers the six classes and keeps the pointers that
// Y3dp_TransformsExit later hands back. It returns 0 in every case.
int Y3dp_TransformsInit(const char *dataDirectory)
{
  _Y3dp_Load3DManipulators(dataDirectory);
  _OperatorScaleNodes_class = YOperator_ClassRegister(&_ScaleNodes_Description);
  _OperatorScalePoints_class = YOperator_ClassRegister(&_ScalePoints_Description);
  _OperatorRotateNodes_class = YOperator_ClassRegister(&_RotateNodes_Description);
  _OperatorRotatePoints_class = YOperator_ClassRegister(&_RotatePoints_Description);
  _OperatorTranslateNodes_class = YOperator_ClassRegister(&_TranslateNodes_Description);
  _OperatorTranslatePoints_class = YOperator_ClassRegister(&_TranslatePoints_Description);
  return 0;
}

namespace {

// Drops every listed interaction object's manipulator, the point move's
// interaction object and the list; true when a manipulator was dropped.
bool _InteractionsFree(void)
{
  // Counts only manipulators of listed objects. Releasing _CurrentInteractionObject alone leaves
  // it false.
  bool dropped = false;
  for (int64_t i = 0; i < Y3dp_InteractionObjects_Count; i++) {
    Y3dInteraction *interaction = Y3dp_InteractionObjects[i];
    // Entries may be null. The manipulators are dropped here and not left to
    // _TransformGlobals_Free, because the result has to say whether there was one.
    if (interaction && interaction->Manipulator) {
      Y3dManipulator_FreeContents(interaction->Manipulator);
      interaction->Manipulator = nullptr;
      dropped = true;
    }
  }
  if (Y3dInteraction *current = _CurrentInteractionObject) {
    _CurrentInteractionObject = nullptr;
    _Y_Delete(&current->Header);
  }
  // Comes last, because the loop above still reads the array and its count.
  YLst_ObjectsFreeA((YObject ***)&Y3dp_InteractionObjects, &Y3dp_InteractionObjects_Count,
                    &Y3dp_InteractionObjects_CountAllocated);
  return dropped;
}

// Takes the address of the global so that it can be cleared too; a class that was not registered,
// or is already deactivated, is skipped.
void _ClassDeactivate(YOperatorClass **cls)
{
  if (!*cls)
    return;
  YOperator_ClassDeactivate(*cls);
  *cls = nullptr;
}

} // namespace

uint32_t Y3dp_InteractiveTransformFree(void) { return _InteractionsFree() ? 2 : 0; }

void Y3dp_TransformsExit(void)
{
  // Interaction objects go before the classes, because freeing them deletes the operators they
  // hold, and those belong to the classes deactivated below.
  _InteractionsFree();
  // This object has its own global and is not reached through _CurrentInteractionObject, so it is
  // released separately.
  if (Y3dInteraction *view = Y3dp_InteractionObject3D) {
    Y3dp_InteractionObject3D = nullptr;
    _Y_Delete(&view->Header);
  }
  for (YOperatorClass **cls :
       {&_OperatorScaleNodes_class, &_OperatorScalePoints_class, &_OperatorRotateNodes_class,
        &_OperatorRotatePoints_class, &_OperatorTranslateNodes_class,
        &_OperatorTranslatePoints_class})
    _ClassDeactivate(cls);
}

// Turns the button bits into axis bits and keeps those in the mask. Left and right held (0x500)
// give 5, so mask 7 yields 5 (X and Z) and mask 3 yields 1 (X).
int32_t _Y3dp_HeldAxes(int32_t mask, uint32_t buttons)
{
  return mask & (((buttons & 0x100) ? 1 : 0) | ((buttons & 0x200) ? 2 : 0) |
                 ((buttons & 0x400) ? 4 : 0));
}

const YClass *_Y3dp_ViewClass(Y3dWindow *window)
{
  // Yields the object's exact class. Y3dWindow_GetTranslateAxes compares it by address, so a class
  // derived from one of the views would not match.
  return Y3dpWindow_Cast(window) && window->CurrentView
             ? window->CurrentView->Header.Class
             : (const YClass *)&Y3dPerspectiveView_class;
}

uint16_t Y3dWindow_GetTranslateAxes(Y3dWindow *window, const Y3dTransformPanel *panel,
                                    int32_t axes, uint32_t buttons)
{
  if (axes == 0)
    return 0;
  // In view mode the drag follows the view plane, so the left button alone releases the whole mask
  // and the other buttons give nothing. Without a panel the axis rules below apply.
  if (panel && panel->Mode == Y3DTRANSFORM_VIEW)
    return (buttons & 0x100) ? (uint16_t)axes : 0;
  uint16_t usable = (uint16_t)_Y3dp_HeldAxes(axes, buttons);
  const YClass *view = _Y3dp_ViewClass(window);
  // An orthogonal view cannot show movement along its own line of sight, so that axis is removed:
  // Y from the top, Z from the front, X from the right. In the top view, left and middle held with
  // mask 7 give 3, and 3 & 5 leaves X. The result can be 0.
  if (view == (const YClass *)&Y3dTopView_class)
    usable &= 5;
  else if (view == (const YClass *)&Y3dFrontView_class)
    usable &= 3;
  else if (view == (const YClass *)&Y3dRightView_class)
    usable &= 6;
  return usable;
}

const char *Y3dTransform_TargetName(int32_t target)
{
  static const char *const names[] = {"MODEL", "SELECTED POINTS", "CENTER", "TEXTURE",
                                      "ANIMATION CURVE"};
  // Codes 1 to 5 index the table at code minus one. Any other code gives an empty string, not
  // null, so the result can go straight into a message.
  return target >= 1 && target <= 5 ? names[target - 1] : "";
}

// Picks the verb from the first non-empty mask in the order scaling, rotation, translation. The
// panel's mode counts for translation only; scaling and rotation are announced along the local
// axes.
void Y3dTransformPanel_SetTransformingMessage(const Y3dTransformPanel *panel)
{
  if (!panel)
    return;
  static const char *const local[] = {" : along LOCAL X  ", " : along LOCAL Y  ",
                                      " : along LOCAL Z"};
  static const char *const global[] = {" : along GLOBAL X  ", " : along GLOBAL Y  ",
                                       " : along GLOBAL Z"};
  const char *lead = nullptr;
  const char *const *axes = local;
  bool shortForm = false;
  if (panel->ScalingAxes) {
    lead = "Scale ";
  } else if (panel->RotationAxes) {
    lead = "Rotate ";
  } else if (panel->TranslationAxes) {
    lead = "Translate ";
    // View mode has a single drag direction and so needs the short form. A mode that is none of
    // the three prints nothing.
    if (panel->Mode == Y3DTRANSFORM_VIEW)
      shortForm = true;
    else if (panel->Mode == Y3DTRANSFORM_GLOBAL)
      axes = global;
    else if (panel->Mode != Y3DTRANSFORM_LOCAL)
      return;
  } else {
    // No row is switched on, so the message already shown stays.
    return;
  }
  const char *target = Y3dTransform_TargetName(Y3dTransformPanel_CurrentTarget(panel));
  const int fg = (int)Xy_ForegroundRGBA8pColor, key = (int)Y3dp_Prefs.PointerModeRGBA8pColor;
// Expands to three tag and value pairs. The call reads its arguments up to XYSTRING_END, so each
// tag needs its value and the end mark must stay last.
#define _RUN(font, colour, text) XYSTRING_FONT, font, XYSTRING_RGBA, colour, XYSTRING_TEXT, text
  // The long form pairs the left, middle and right button with X, Y and Z, the same assignment as
  // in _Y3dp_HeldAxes.
  if (shortForm)
    Y3dp_PrintCompoundMessageVa(8, 0, _RUN(XyFontDEFAULT, fg, lead), XYSTRING_TEXT, target,
                                XYSTRING_TEXT, "  ", _RUN(XyFontFIXEDWIDTH, key, "LMB"),
                                _RUN(XyFontDEFAULT, fg, " : along view"), XYSTRING_END);
  else
    Y3dp_PrintCompoundMessageVa(8, 0, _RUN(XyFontDEFAULT, fg, lead), XYSTRING_TEXT, target,
                                XYSTRING_TEXT, "  ", _RUN(XyFontFIXEDWIDTH, key, "LMB"),
                                _RUN(XyFontDEFAULT, fg, axes[0]),
                                _RUN(XyFontFIXEDWIDTH, key, "MMB"),
                                _RUN(XyFontDEFAULT, fg, axes[1]),
                                _RUN(XyFontFIXEDWIDTH, key, "RMB"),
                                _RUN(XyFontDEFAULT, fg, axes[2]), XYSTRING_END);
#undef _RUN
}

void Y3dObjectsAndComponents_Print(const YObjectAndComponentsSet *set)
{
  if (!set)
    return;
// The do-while makes the two calls one statement, and the flush after each line keeps the output
// complete if the program stops soon after.
#define _PRINT(...)                                                                                \
  do {                                                                                             \
    printf(__VA_ARGS__);                                                                           \
    fflush(stdout);                                                                                \
  } while (0)
  _PRINT("%s() %s:%d  %sCount%s  %lld\n", __func__, "TransformPanel", __LINE__, YCodeGreen,
         YCodeNormal, (long long)set->Entries_Count);
  for (int64_t i = 0; i < set->Entries_Count; i++) {
    const YObjectAndComponents &e = set->Entries[i];
    // An entry without an object, or an object without a name, is printed as a dash.
    const char *name = e.Object && e.Object->Name ? e.Object->Name : "-";
    _PRINT("%s() %s:%d  %s%s%s\n", __func__, "TransformPanel", __LINE__, YCodeGreen, name,
           YCodeNormal);
    // The set keeps no index or flags of its own per component: the
    // component's place in the entry stands for its index, and no flags.
    for (int64_t c = 0; c < e.Components_Count; c++) {
      const YObject *component = e.Components[c];
      char flags[512];
      Y3dSceneChangeFlags_ToString(0, 1, flags);
      _PRINT("%s() %s:%d    %s%s%s  OrigIndex %lld  ChangeFlags p[%s]\n", __func__,
             "TransformPanel", __LINE__, YCodeGreen,
             component && component->Name ? component->Name : "-", YCodeNormal, (long long)c,
             flags);
    }
  }
#undef _PRINT
}
