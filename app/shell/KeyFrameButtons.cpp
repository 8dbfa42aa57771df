// The key-frame buttons of the window headers: a key at the time panel's
// time for the selected models' or objects' translation, rotation or
// visibility, or for the admitted channels of the current anim stack.
#include "yapp/CurrentFrame.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "WidgetArgs.h"
#include "ycore/SplineServices.h"
#include "xy/Widget.h"
#include "y3d/Animation.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/TimePanel.h"
#include "yapp/Window.h"

namespace {

// What one key-frame call adds: time, tolerance, key type and ease.
struct _Key {
  double Time, Tolerance;
  int Type;
  float Ease;
};

// The grid colours 8 to 11 are the curves' X, Y, Z and visibility colours,
// packed as RGBA bytes.
uint32_t _CurveColor(int channel)
{
  const YcRGBAiColor &c = Y3dp_Prefs.GridRGBAiColors[8 + channel];
  auto byte = [](int32_t v) { return (uint32_t)(v < 0 ? 0 : v > 65535 ? 255 : v >> 8); };
  return byte(c.R) | byte(c.G) << 8 | byte(c.B) << 16 | byte(c.A) << 24;
}
enum { _VISIBILITY_COLOR = 3 };

bool _Admits(const Y3dAnimation *animation, const Y3dKeyFrameAnimationChannel *channel)
{
  if (animation->SelectionMode == 2)
    return true;
  return animation->SelectionMode == 1 && channel->Curve &&
         channel->Curve->Geometry.Object.Selection;
}

// Keys every admitted channel of the stack's key-frame animations with its
// curve's value at the key time; true when a key was added.
bool _KeyAnimatedChannels(Y3dAnimStack *stack, const _Key &key)
{
  bool added = false;
  for (int64_t a = 0; a < stack->Animations_Count; a++) {
    Y3dAnimation *animation = stack->Animations[a];
    if (!animation || !Y3dKeyFrameAnimation_class ||
        animation->Header.Class != &Y3dKeyFrameAnimation_class->Core)
      continue;
    for (int64_t c = 0; c < animation->Channels_Count; c++) {
      auto *channel = (Y3dKeyFrameAnimationChannel *)animation->Channels[c];
      if (!channel || !channel->Curve || !_Admits(animation, channel))
        continue;
      float value = 0;
      Y3dSpline_GetYValueFromX(channel->Curve, &value, (float)key.Time);
      if (Y3dAnimationChannel_AddKeyFrame(&channel->Channel, key.Type, 1, key.Time, key.Tolerance,
                                          value, key.Ease) >= 0)
        added = true;
    }
  }
  return added;
}

bool _IsResource(const YResource *target, const YClass *cls, const char *name)
{
  if (!target || !target->Name || strcmp(target->Name, name))
    return false;
  for (const YClass *c = cls; c; c = c->SuperClass)
    if ((target >= c->Resources && target < c->Resources + c->NumOfResources) ||
        (target >= c->AllResources && target < c->AllResources + c->NumOfAllResources))
      return true;
  return false;
}

// Keys the visibility of a model or an object (its "Visible" resource).
void _KeyVisibility(YObject *target, const YResource *member, uint8_t visible, const _Key &key)
{
  Y3dAnimation *animation = Y3dScene_KeyFrameAnimationAdd(Y3d_Scene, target, "Visible", member, 0);
  Y3dAnimationChannel *channel = nullptr;
  if (animation)
    Y3dKeyFrameAnimation_AddKey(animation, &channel, nullptr, _CurveColor(_VISIBILITY_COLOR),
                                key.Type, target, key.Time, key.Tolerance, visible ? 1 : 0,
                                key.Ease, target, member, 0, 1);
  if (channel)
    channel->ChangeFlags = Y3DCHANGE_HIDE_UNHIDE;
}

// Keys the three channels "X", "Y", "Z" of a translation or rotation from
// the first of the three resources.
void _KeyVector(Y3dModel *model, const char *semantic, const YResource *first, const float *values,
                const _Key &key)
{
  Y3dAnimation *animation =
      Y3dScene_KeyFrameAnimationAdd(Y3d_Scene, &model->Node.Header, semantic, first, 0);
  if (!animation)
    return;
  static const char *const names[3] = {"X", "Y", "Z"};
  Y3dAnimationChannel *channel = nullptr;
  for (int i = 0; i < 3; i++)
    Y3dKeyFrameAnimation_AddKey(animation, &channel, names[i], _CurveColor(i), key.Type,
                                &model->Node.Header, key.Time, key.Tolerance, values[i], key.Ease,
                                &model->Node.Header, first + i, 0, 1);
  if (channel)
    channel->ChangeFlags = Y3DCHANGE_NodeTRANSFORM;
}

void _KeyModel(Y3dModel *model, const YResource *target, const _Key &key)
{
  if (model->Transform.Transforms_Count > 0) {
    printf("%s() %s:%d IMPLEMENT ME : [%s] has a flexible transform list\n", __func__, __FILE__,
           __LINE__, model->Node.Header.Name ? model->Node.Header.Name : "");
    return;
  }
  const YClass *cls = &Y3dModel_class;
  if (_IsResource(target, cls, "Translation.X"))
    _KeyVector(model, Y3dTransformSemantic_Translate, target, model->Transform.Translation, key);
  else if (_IsResource(target, cls, "Rotation.X"))
    _KeyVector(model, Y3dTransformSemantic_Rotate, target, model->Transform.Rotation, key);
  else if (_IsResource(target, cls, "Visible"))
    _KeyVisibility(&model->Node.Header, target, model->Node.Visible, key);
}

// Keys the selected models, or without them the selected objects; false
// when nothing is selected.
bool _KeySelection(const YResource *target, const _Key &key)
{
  Y3dPointerList nodes = {};
  Y3dScene_GetSelectedNodes(Y3d_Scene, 14, 0, &nodes);
  bool any = nodes.Count > 0;
  for (int64_t i = 0; i < nodes.Count; i++) {
    auto *node = (YObject *)nodes.Pointers[i];
    if (!node || !_Y_IsSubClass(node->Class, &Y3dModel_class))
      continue;
    _KeyModel((Y3dModel *)node, target, key);
    Y3dp_PrintMessage(8, 5000, "Keyframe added");
  }
  free(nodes.Pointers);
  if (any)
    return true;
  Y3dObject **objects = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(Y3d_Scene, -1, 17, 0, &objects, &count, &allocated);
  // Of an object only its visibility is keyed.
  if (_IsResource(target, &Y3dObject_class.Core, "Visible"))
    for (int64_t i = 0; i < count; i++)
      if (objects[i])
        _KeyVisibility(&objects[i]->Header, target, objects[i]->Visible, key);
  free(objects);
  return count > 0;
}

} // namespace

uint32_t Y3dp_KeyFrame(Y3dWindow *window, const YResource *target)
{
  Y3dScene *scene = Y3d_Scene;
  const auto *view =
      window ? (const Y3dAnimationView *)Y3dWindow_ViewByClass(window, &Y3dAnimationView_class)
             : nullptr;
  if (!scene || !scene->CurrentAnimStack || !view)
    return 0;
  const double fps = Y3dp_FramesPerSecond();
  const double time = Y3dp_TimePanel ? Y3dp_TimePanel->Time : Y3dp_Prefs.CurrentFrame / fps;
  // New keys take the interpolation chosen in the window's animation view.
  const int type = view->KeyInterpolation == 1 ? Y3DSPLINE_LINEAR : Y3DSPLINE_BEZIER;
  const _Key key = {time, 0.5 / fps, type, Y3dp_Prefs.KeyFrameKeyDefault};
  uint32_t flags = 0;
  if (!target) {
    if (_KeyAnimatedChannels(scene->CurrentAnimStack, key))
      flags = Y3DCHANGE_ANIMATION;
  } else if (_KeySelection(target, key)) {
    flags = Y3DCHANGE_ANIMATION;
  } else {
    Y3dp_PrintMessage(8, 5000, "Select a Model or an Object");
    return 0;
  }
  Y3dWindows_RedrawByChangeFlags(scene, flags);
  return flags;
}

void Y3dpCB_KeyFrame(XyWidget *widget, void *window, void *)
{
  Y3dp_KeyFrame((Y3dWindow *)window, widget ? (const YResource *)_UserDataOf(widget) : nullptr);
}
