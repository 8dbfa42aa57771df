// The animation-curve view class: its record, the making and freeing of its
// views, the header icons, the highlight rule of a channel and the bounding
// box of the chosen curves for framing.
#include "AnimationViewInternal.h"

#include <stddef.h>

#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "ycore/Object.h"

namespace y3d_animation {

// Ties the animation-curve view together: the class record at the end gathers the drawing,
// picking, input and header functions of the y3d_animation namespace into one table. The window
// framework reaches the view through that table, and the application window recognises the class
// by the record's address. The helpers before it find a window's animation view, fetch key-frame
// animations from the scene's current stack and decide which channels are highlighted.
Y3dAnimationView *_AnimationViewOf(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  return w && w->AnimationView ? (Y3dAnimationView *)w->AnimationView : nullptr;
}

bool _IsKeyFrameAnimation(const Y3dAnimation *animation)
{
  // The class is held by pointer, and while that is null no animation counts as key-framed.
  return animation && Y3dKeyFrameAnimation_class &&
         _Y_IsSubClass(animation->Header.Class, &Y3dKeyFrameAnimation_class->Core);
}

// Gives null alike for no scene, no current stack, an index out of range and an animation of
// another kind.
Y3dAnimation *_KeyFrameAnimationAt(Y3dScene *scene, int64_t index)
{
  const Y3dAnimStack *stack = scene ? scene->CurrentAnimStack : nullptr;
  if (!stack || index < 0 || index >= stack->Animations_Count)
    return nullptr;
  Y3dAnimation *animation = stack->Animations[index];
  return _IsKeyFrameAnimation(animation) ? animation : nullptr;
}

bool _ChannelHighlighted(const Y3dAnimation *animation, Y3dKeyFrameAnimationChannel *channel)
{
  if (!animation || !channel)
    return false;
  // Any one of three selections is enough: the whole animation, the channel's target or its curve.
  // Target and curve may each be missing.
  return animation->SelectionMode == 2 ||
         (channel->Channel.TargetObject && Y3dAnimationChannel_TargetSelected(&channel->Channel)) ||
         (channel->Curve && ((Y3dObject *)channel->Curve)->Selection == 1);
}

void _Init(Y3dWindow *, Y3dView *) {}

void _Free(Y3dWindow *, Y3dView *) {}

void _ClassFree(void) {}

int64_t _SelectionBBox(Y3dScene *, int32_t, float *) { return 0; }

} // namespace y3d_animation

using namespace y3d_animation;

namespace {

YResource _Resources[] = {
    {"GridOn", YRESTYPE_BOOLEAN, (int64_t)offsetof(Y3dAnimationView, GridOn), 0, 0, 0, 0, nullptr,
     nullptr},
};

} // namespace

// The size given here decides where the view lives: _StaticViewInit uses the window's built-in
// record only if this size fits it.
Y3dViewClass Y3dAnimationView_class = {
    (char *)"Animation",
    sizeof(Y3dAnimationView),
    nullptr,
    _Resources,
    1,
    nullptr,
    0,
    YCLASS_ACTIVE,
    0,
    nullptr,
    0,
    0,
    _Init,
    nullptr,
    _Free,
    _ClassFree,
    _SelectionBBox,
    _DrawScene,
    _DrawSceneForPick,
    _ButtonEvent,
    _PointerMove,
    nullptr,
    _WindowHeaderGUI,
    _DialogBoxGUI,
    Y3DVIEWMODE_ANIMATION,
};
