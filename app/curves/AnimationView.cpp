// app/curves: the animation-curve view, the editor of the keys and curves
// of the current animation stack. AnimationView.cpp holds the class,
// AnimationDraw.cpp and AnimationPick.cpp draw and pick the curves,
// AnimationInput.cpp takes the pointer, AnimationHeader.cpp and
// AnimationStackSelector.cpp build the header; AnimationViewInternal.h is
// what they share.
//
// The animation-curve view class: its record, the making and freeing of its
// views, the header icons, the highlight rule of a channel and the bounding
// box of the chosen curves for framing.
#include "AnimationViewInternal.h"
#include "../windows/ViewClasses.h"

#include <iterator>
#include <stddef.h>

#include "xy/Menu.h"
#include "y3d/Geometry.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "ycore/Object.h"
#include "yapp/PanelImages.h"
#include "ygl/Decorations.h"
#include "yimage/Image.h"

namespace y3d_animation {

Y3DP_PICTURE_IMAGES(AnimInterpLinear);
Y3DP_PICTURE_IMAGES(AnimInterpBezier);
Y3DP_PICTURE_IMAGES(KeyTranslation);
Y3DP_PICTURE_IMAGES(KeyRotation);
Y3DP_PICTURE_IMAGES(KeyModelVisible);
Y3DP_PICTURE_IMAGES(KeyObjectVisible);

namespace {

uint8_t _Initialized = 0;

// Each header icon with the built-in descriptor it shows.
const Y3dpPictureImage _HeaderImages[] = {
    Y3DP_PICTURE_SLOTS(AnimInterpLinear),
    Y3DP_PICTURE_SLOTS(AnimInterpBezier),
    Y3DP_PICTURE_SLOTS(KeyTranslation),
    Y3DP_PICTURE_SLOTS(KeyRotation),
    Y3DP_PICTURE_SLOTS(KeyModelVisible),
    Y3DP_PICTURE_SLOTS(KeyObjectVisible),
};

// Widens the box by another (sets it when first is true).
void _Widen(float *box, const Y3dBBox &other, bool first)
{
  for (int k = 0; k < 3; k++) {
    box[k] = first || other.Min[k] < box[k] ? other.Min[k] : box[k];
    box[3 + k] = first || other.Max[k] > box[3 + k] ? other.Max[k] : box[3 + k];
  }
}

} // namespace

Y3dAnimationView *_AnimationViewOf(Y3dWindow *window)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  return w && w->AnimationView ? (Y3dAnimationView *)w->AnimationView : nullptr;
}

bool _IsKeyFrameAnimation(const Y3dAnimation *animation)
{
  return animation && Y3dKeyFrameAnimation_class &&
         _Y_IsSubClass(animation->Header.Class, &Y3dKeyFrameAnimation_class->Core);
}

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
  return animation->SelectionMode == 2 ||
         (channel->Channel.TargetObject && Y3dAnimationChannel_TargetSelected(&channel->Channel)) ||
         (channel->Curve && ((Y3dObject *)channel->Curve)->Selection == 1);
}

void _Init(Y3dWindow *, Y3dView *view)
{
  if (!view)
    return;
  if (!_Initialized) {
    Y3dp_PictureImagesMake(_HeaderImages, std::size(_HeaderImages));
    _Initialized = 1;
  }
  auto *v = (Y3dAnimationView *)view;
  v->GridOn = 1;
  v->AutoFrame = 1;
  v->KeyInterpolation = 2;
  v->StackMenuBar = nullptr;
  v->StackMenu = nullptr;
  v->PreviousAnimStack = -1;
  Y3dGridSettings_Init(&v->Grid);
}

void _Free(Y3dWindow *, Y3dView *view)
{
  if (!view)
    return;
  Y3dView_FreeGLData(view);
  auto *v = (Y3dAnimationView *)view;
  if (v->StackMenuBar)
    XyMenuBar_Free(v->StackMenuBar);
  // The stack menu hangs in the bar and goes with it.
  v->StackMenuBar = nullptr;
  v->StackMenu = nullptr;
}

void _ClassFree(void)
{
  Y3dp_PictureImagesRelease(_HeaderImages, std::size(_HeaderImages));
  _Initialized = 0;
}

int64_t _SelectionBBox(Y3dScene *scene, int32_t mode, float *box)
{
  const Y3dAnimStack *stack = scene ? scene->CurrentAnimStack : nullptr;
  if (!stack || stack->Animations_Count <= 0 || !box)
    return 0;
  int64_t count = 0;
  for (int64_t i = 0; i < stack->Animations_Count; i++) {
    Y3dAnimation *animation = stack->Animations[i];
    if (!_IsKeyFrameAnimation(animation))
      continue;
    for (int64_t j = 0; j < animation->Channels_Count; j++) {
      auto *channel = (Y3dKeyFrameAnimationChannel *)animation->Channels[j];
      if (!channel || !channel->Curve || (mode != 15 && !_ChannelHighlighted(animation, channel)))
        continue;
      Y3dBBox curveBox;
      if (Y3dSpline_GetBoundingBox(channel->Curve, mode, &curveBox)) {
        _Widen(box, curveBox, count == 0);
        count++;
      }
    }
  }
  return count;
}

} // namespace y3d_animation

using namespace y3d_animation;

namespace {

YResource _Resources[] = {Y3dp_GridOnResource(offsetof(Y3dAnimationView, GridOn))};

} // namespace

constinit Y3dViewClass Y3dAnimationView_class =
    Y3dp_ViewClassRecord("Animation", sizeof(Y3dAnimationView), Y3DVIEWMODE_ANIMATION,
                         {.Init = _Init, .Free = _Free, .ClassFree = _ClassFree,
                          .SelectionBBox = _SelectionBBox, .DrawScene = _DrawScene,
                          .DrawSceneForPick = _DrawSceneForPick, .ButtonEvent = _ButtonEvent,
                          .PointerMove = _PointerMove, .WindowHeaderGUI = _WindowHeaderGUI,
                          .DialogBoxGUI = _DialogBoxGUI},
                         _Resources, std::size(_Resources));
