// Input of the animation-curve view: with no pointer mode, a press on a key
// moves, selects or deletes it, a press on a curve segment selects its
// animation or channel or inserts a key there, a press on a curve selects
// its animation or channel, and a press on nothing unselects the scene;
// hovering highlights the curve or key under the pointer and names what
// the buttons do on the status line; while a key is dragged the pointer
// moves it.
#include "AnimationViewInternal.h"

#include "../windows/StatusText.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "ycore/Result.h"
#include "ycore/Undo.h"
#include "ycore/ObjectList.h"
#include "y3d/Animation.h"
#include "y3d/Geometry.h"
#include "y3d/Matrix.h"
#include "y3d/Object.h"
#include "y3d/Ray.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/Selection.h"
#include "y3d/Spline.h"
#include "y3d/Transform.h"
#include "yapp/CameraControl.h"
#include "yapp/Picking.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"
#include "yapp/Status.h"
#include "yapp/Transform.h"
#include "yapp/Undo.h"
#include "yapp/Window.h"

// The undo label of a key deletion, bound by name like the other texts.
extern "C" {
const char *Y3dLng_Animation_delete_key = "Animation delete key";
}

namespace {

constexpr uint32_t _ANIMATION = 0x4000000, _ANIMATION_SELECTION = 0x20000000;
constexpr uint32_t _SHIFT = 0x1;
// What a press on nothing unselects, and what a pointer move unhighlights.
constexpr uint32_t _UNSELECT = 0x83, _UNHIGHLIGHT = Y3DUNHIGHLIGHT_CURVES;
// Pick modes of a press and of a hover.
constexpr uint32_t _PRESS_PICK = 0x100, _HOVER_PICK = 0x6100;
constexpr uint16_t _KEY_SELECTED = 0x1, _KEY_HIGHLIGHTED = 0x200;
constexpr int _INFO = 8, _WARNING = 2;
constexpr int32_t _WARNING_MS = 4000;
constexpr uint32_t _UPDATE_ALL = 0x7FFFFFFF;

// The pick items of one press or move: room for a pick buffer's items,
// freed on the way out.
struct _Items {
  Y3dItem *Items = nullptr;
  int64_t Count = 0;
  _Items() : Items((Y3dItem *)calloc((size_t)Y3dp_PickBufferSize, sizeof(Y3dItem))) {}
  ~_Items() { free(Items); }
  _Items(const _Items &) = delete;
  _Items &operator=(const _Items &) = delete;
  // The first item under (x, y), or null when none or no room.
  const Y3dItem *Pick(Y3dWindow *window, Y3dScene *scene, uint32_t mode, int32_t x, int32_t y)
  {
    if (!Items)
      return nullptr;
    Count = y3d_animation::_M_WindowPointPickItems(window, scene, mode, Items, x, y);
    return Count > 0 ? Items : nullptr;
  }
};

Y3dSpline *_Curve(const Y3dItem &item) { return (Y3dSpline *)item.object; }
Y3dAnimation *_Animation(const Y3dItem &item) { return (Y3dAnimation *)item.animation; }

// Every animation of the stack but the one kept gets SelectionMode 0.
void _UnselectOtherAnimations(Y3dAnimStack *stack, const Y3dAnimation *kept)
{
  for (int64_t i = 0; stack && i < stack->Animations_Count; i++)
    if (stack->Animations[i] != kept)
      stack->Animations[i]->SelectionMode = 0;
}

Y3dAnimStack *_Stack(Y3dScene *scene) { return scene ? scene->CurrentAnimStack : nullptr; }

// A press on a segment: SelectionMode 2 becomes 0, anything else 2 with the
// animation's curves unselected; a selected animation alone without Shift.
uint32_t _ToggleAnimationBySegment(Y3dScene *scene, Y3dAnimation *animation, uint32_t state)
{
  if (animation->SelectionMode == 2) {
    animation->SelectionMode = 0;
  } else {
    animation->SelectionMode = 2;
    if (y3d_animation::_IsKeyFrameAnimation(animation))
      for (int64_t c = 0; c < animation->Channels_Count; c++)
        if (Y3dSpline *curve = ((Y3dKeyFrameAnimationChannel *)animation->Channels[c])->Curve)
          curve->Geometry.Object.Selection = 0;
  }
  if (animation->SelectionMode == 2 && !(state & _SHIFT))
    _UnselectOtherAnimations(_Stack(scene), animation);
  return _ANIMATION_SELECTION;
}

// A press on a curve: 0 and 2 swap (a selected animation alone without
// Shift); other modes are the animation's own and stay.
uint32_t _ToggleAnimationByCurve(Y3dScene *scene, Y3dAnimation *animation, uint32_t state)
{
  if (animation->SelectionMode == 0) {
    animation->SelectionMode = 2;
    if (!(state & _SHIFT))
      _UnselectOtherAnimations(_Stack(scene), animation);
    return _ANIMATION_SELECTION;
  }
  if (animation->SelectionMode == 2) {
    animation->SelectionMode = 0;
    return _ANIMATION_SELECTION;
  }
  return 0;
}

// The operator of a CV insertion or deletion on the curve, with the index
// (and the CV to insert); null without memory.
YOperator *_CVsOperator(YOperatorClass *cls, Y3dSpline *curve, int64_t index,
                        const Y3dSplineCV *cv)
{
  auto *op = (Y3dSplineCVsOperator *)YOperator_New(cls);
  if (!op)
    return nullptr;
  op->Indices = (int64_t *)malloc(sizeof(int64_t));
  op->CVs = cv ? (Y3dSplineCV *)malloc(sizeof(Y3dSplineCV)) : nullptr;
  if (!op->Indices || (cv && !op->CVs)) {
    _Y_Delete(&op->Operator.Object);
    return nullptr;
  }
  op->Indices[0] = index;
  if (cv)
    memcpy(op->CVs, cv, sizeof *cv);
  op->Count = 1;
  YObject *holder = &curve->Geometry.Object.Header;
  holder->RefCnt += 2;
  op->Holder = holder;
  op->Spline = curve;
  op->Operator.ChangeFlags = _ANIMATION_SELECTION;
  return &op->Operator;
}

// Applies the operator once, its change flags cleared for the call, and
// puts it on the undo stack as one step of its own.
void _ApplyOnce(YOperator *op, const char *label)
{
  YOps list;
  YOps_Init(&list);
  const uint32_t flags = op->ChangeFlags;
  op->ChangeFlags = 0;
  ((YOperatorClass *)op->Object.Class)->Apply(&list, op, YOP_REDO);
  op->ChangeFlags = flags;
  if (_YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                       &list.Operators_CountAllocated, 1, &op->Object))
    Y3dpUndoStack_AddOps(&list, label);
  else if (op->Object.RefCnt <= 0)
    _Y_Delete(&op->Object);
  YOps_FreeContents(&list);
}

// A right press on a key: the last key of a curve stays.
uint32_t _DeleteKey(const Y3dItem &item)
{
  Y3dSpline *curve = _Curve(item);
  if (curve->NumOfCVs < 2) {
    Y3dp_PrintMessage(_INFO, 0, "Can not delete the last key-frame of this channel");
    return 0;
  }
  if (Y3dOperator_DeleteSplineCVs_class)
    if (YOperator *op =
            _CVsOperator(Y3dOperator_DeleteSplineCVs_class, curve, item.pointIndex, nullptr))
      _ApplyOnce(op, Y3dLng_Animation_delete_key);
  Y3dObjectClass *cls = (Y3dObjectClass *)curve->Geometry.Object.Header.Class;
  if (cls && cls->UpdateForDisplay)
    cls->UpdateForDisplay(&curve->Geometry.Object, _UPDATE_ALL, 0, Y3d_Scene);
  return _ANIMATION;
}

// A middle press on a segment: a key where the pointer's ray meets the
// curve.
uint32_t _InsertKey(Y3dWindow *window, const Y3dItem &item, int32_t x, int32_t y)
{
  Y3dRay ray;
  if (!Y3dWindow_CastPrimaryRay(window, x, y, &ray, nullptr))
    return 0;
  Y3dSpline *curve = _Curve(item);
  if (curve->NumOfCVs < 2) {
    Y3dp_PrintMessage(_WARNING, _WARNING_MS, "Spline must have at least 2 CVs to add between");
    return 0;
  }
  float point[3] = {ray.Origin[0], ray.Origin[1], 0};
  Y3dSplineCV cv;
  memset(&cv, 0, sizeof cv);
  if (Y3dSpline_CVInsertBetween(curve, nullptr, point, &ray, &cv) < 0)
    return 0;
  // The keys of a function curve ascend in time. The spline query also
  // weighs the chord from the last CV back to the first, and on a nearly
  // straight curve answers "after the last"; the new key goes before the
  // first later key instead.
  int64_t index = 0;
  while (index < curve->NumOfCVs && curve->CVs[index].Position[0] < cv.Position[0])
    index++;
  if (Y3dOperator_AddSplineCVs_class)
    if (YOperator *op = _CVsOperator(Y3dOperator_AddSplineCVs_class, curve, index, &cv))
      _ApplyOnce(op, nullptr);
  return _ANIMATION;
}

// A left press on a key or one of its handles starts dragging it.
uint32_t _MoveKey(Y3dWindow *window, const Y3dItem &item, int32_t x, int32_t y)
{
  Y3dSpline *curve = _Curve(item);
  Y3dpPointMove &move = Y3dp_PointMove;
  Y3dMatrix_LoadIdentity(move.LocalToWorld);
  Y3dMatrix_LoadIdentity(move.WorldToLocal);
  float start[3] = {0, 0, 0};
  Y3dp_InitSplineCVMove(curve, (Y3dSplineCV *)item.word, item.pointIndex, (int32_t)item.type,
                        Y3d_IdentityMatrix, Y3d_IdentityMatrix, start);
  Y3dp_PointMoveInit2D(window, Y3dp_InteractionObject3D, x, y, 1, start[0], start[1], start[2]);
  move.ActiveGeometry = &curve->Geometry.Object;
  return _ANIMATION_SELECTION;
}

uint32_t _KeyAction(Y3dWindow *window, const Y3dItem &item, int32_t x, int32_t y, int32_t button)
{
  if (button == 1)
    return _MoveKey(window, item, x, y);
  if (button == 2) {
    ((Y3dSplineCV *)item.word)->Flags ^= _KEY_SELECTED;
    return _ANIMATION_SELECTION;
  }
  return _DeleteKey(item);
}

// What the first item under a press does with the button.
uint32_t _Action(Y3dWindow *window, Y3dScene *scene, const Y3dItem &item, int32_t x, int32_t y,
                 int32_t button, uint32_t state)
{
  if (!item.object || !item.animation)
    return 0;
  switch (item.type) {
  case Y3DITEM_SPLINE_CV:
  case Y3DITEM_TANGENT_PREVIOUS:
  case Y3DITEM_TANGENT_NEXT:
    return item.word ? _KeyAction(window, item, x, y, button) : 0;
  case Y3DITEM_SPLINE_SEGMENT:
    return button == 1   ? _ToggleAnimationBySegment(scene, _Animation(item), state)
           : button == 2 ? _InsertKey(window, item, x, y)
                         : y3d_animation::_ChannelSelect(scene, _Curve(item), state);
  case 0:
    return button == 1   ? _ToggleAnimationByCurve(scene, _Animation(item), state)
           : button == 2 ? y3d_animation::_ChannelSelect(scene, _Curve(item), state)
                         : 0;
  default:
    return 0;
  }
}

// The hint's runs: names in the name colour, "no name" for a missing one.
_StatusText &_Name(_StatusText &text, const void *object)
{
  const char *name = object ? ((const YObject *)object)->Name : nullptr;
  return text.Colored((int)Y3dp_Prefs.MessageRGBA8pColors[3], name ? name : "no name");
}

// The hint over a curve: the title, what the left button does to the
// animation, then the middle and (when given) the right button, the last
// of them naming the channel.
XyString *_CurveHint(const char *title, const char *left, const char *middle, const char *right,
                     const void *animation, const void *channel)
{
  _StatusText text;
  text.Plain(title).Button("LMB", left);
  _Name(text, animation).Plain("'   ").Button("MMB", middle);
  if (right)
    text.Button("RMB", right);
  return _Name(text, channel).Plain("'").Take();
}

// Highlights the first item under the pointer and says what the buttons
// do with it (null for a tangent handle).
XyString *_Hint(const Y3dItem &item)
{
  Y3dSpline *curve = _Curve(item);
  if (!curve)
    return nullptr;
  const Y3dAnimation *animation = _Animation(item);
  if (item.type == Y3DITEM_SPLINE_CV) {
    Y3dSplineCV *key = (Y3dSplineCV *)item.word;
    if (!key)
      return nullptr;
    key->Flags |= _KEY_HIGHLIGHTED;
    _StatusText text;
    return text.Plain("Key #")
        .Plain(std::to_string((int)item.pointIndex) + "   ")
        .Button("LMB", ": Move key   ")
        .Button("MMB", key->Flags & _KEY_SELECTED ? ": Unselect key" : ": Select key")
        .Button("RMB", ": Delete key")
        .Take();
  }
  if (item.type != 0 && item.type != Y3DITEM_SPLINE_SEGMENT)
    return nullptr;
  curve->Geometry.Object.Highlight = 1;
  if (item.type == Y3DITEM_SPLINE_SEGMENT && animation && animation->SelectionMode == 2)
    return _CurveHint("Select/unselect   ", ": Unselect Animation '", ": Insert key   ",
                      ": Select Channel '", animation, item.channel);
  if (item.type == Y3DITEM_SPLINE_SEGMENT && curve->Geometry.Object.Selection == 1)
    return _CurveHint("Select/unselect   ", ": Select Animation '", ": Insert key ",
                      ": Unselect Channel '", animation, item.channel);
  return _CurveHint("Select   ", ": Animation '", ": Channel '", nullptr, animation, item.channel);
}

} // namespace

namespace y3d_animation {

uint32_t _ChannelSelect(Y3dScene *scene, Y3dSpline *curve, uint32_t state)
{
  Y3dAnimStack *stack = _Stack(scene);
  if (!stack || !curve)
    return 0;
  Y3dObject *object = &curve->Geometry.Object;
  Y3dSel_ObjectToggleSelection(scene, object, 0, 0);
  if (object->Selection && !(state & _SHIFT)) {
    for (int64_t a = 0; a < stack->Animations_Count; a++) {
      Y3dAnimation *animation = stack->Animations[a];
      animation->SelectionMode = 0;
      if (!y3d_animation::_IsKeyFrameAnimation(animation))
        continue;
      for (int64_t c = 0; c < animation->Channels_Count; c++) {
        Y3dSpline *other = ((Y3dKeyFrameAnimationChannel *)animation->Channels[c])->Curve;
        if (other && other != curve)
          other->Geometry.Object.Selection = 0;
      }
    }
  }
  return _ANIMATION_SELECTION;
}

uint32_t _ButtonEvent(Y3dWindow *window, int32_t x, int32_t y, int32_t button, int32_t press,
                      uint32_t state, Y3dpUserInputContext *input)
{
  if (!window || !Y3dpWindow_Cast(window))
    return (uint32_t)YRES_INVALID_WINDOW;
  if (press != 1 || Y3dPointerMode_GetCurrent() || Y3dp_PickBufferSize == 0 || button < 1 ||
      button > 3)
    return 0;
  Y3dScene *scene = Y3d_Scene;
  uint32_t result = 0;
  bool keyToggled = false;
  {
    _Items items;
    if (!items.Items)
      return 0;
    if (const Y3dItem *item = items.Pick(window, scene, _PRESS_PICK, x, y)) {
      result = _Action(window, scene, *item, x, y, button, state);
      keyToggled = button == 2 && item->word && (item->type & (Y3DITEM_SPLINE_CV |
                                                               Y3DITEM_TANGENT_PREVIOUS |
                                                               Y3DITEM_TANGENT_NEXT));
    } else if (!(state & _SHIFT)) {
      result = Y3dScene_UnselectAll(scene, _UNSELECT, 1);
    }
  }
  if (!result)
    return 0;
  const uint32_t moved = _PointerMove(window, x, y, state, input);
  return keyToggled ? _ANIMATION_SELECTION : result | moved;
}

uint32_t _PointerMove(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                      Y3dpUserInputContext *)
{
  if (!window || !Y3dpWindow_Cast(window))
    return 0;
  Y3dScene *scene = Y3d_Scene;
  if (Y3dp_CameraControlPointerMove(window, scene, x, y, state) != YRES_NOTHING_TO_DO) {
    if (Y3dAnimationView *view = _AnimationViewOf(window))
      view->AutoFrame = 0;
    return 0;
  }
  Y3dScene_UnhighlightAll(scene, _UNHIGHLIGHT);
  if (Y3dPointerMode_GetCurrent() == Y3dpPointerModeMOVE_POINT) {
    if (YOperator *op = Y3dp_MovePoint(window, x, y, state))
      op->ChangeFlags |= _ANIMATION_SELECTION;
  } else if (Y3dp_PickBufferSize != 0) {
    _Items items;
    const Y3dItem *item = items.Pick(window, scene, _HOVER_PICK, x, y);
    XyString *hint = item ? _Hint(*item) : nullptr;
    Y3dp_PrintCompoundMessage(_INFO, 0, hint);
    if (hint)
      XyString_Free(hint);
  }
  return _ANIMATION_SELECTION;
}

} // namespace y3d_animation
