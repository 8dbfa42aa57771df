// What the files of the animation-curve view share: the highlight rule of
// a channel, the point pick, the channel selection, the header builder of
// the stack selector and the view-class slots.
#ifndef APP_CURVES_ANIMATIONVIEWINTERNAL_H
#define APP_CURVES_ANIMATIONVIEWINTERNAL_H

#include <stdint.h>

#include "y3d/Animation.h"
#include "y3d/SceneQueries.h"
#include "yapp/AnimationView.h"
#include "yapp/Window.h"

typedef struct YpImage YpImage;

namespace y3d_animation {

// ---- Header icons (made by the view's first Init) ----

extern YpImage *_Image_AnimInterpLinear, *_Image_AnimInterpLinear_Active,
    *_Image_AnimInterpLinear_Armed;
extern YpImage *_Image_AnimInterpBezier, *_Image_AnimInterpBezier_Active,
    *_Image_AnimInterpBezier_Armed;
extern YpImage *_Image_KeyTranslation, *_Image_KeyTranslation_Active,
    *_Image_KeyTranslation_Armed;
extern YpImage *_Image_KeyRotation, *_Image_KeyRotation_Active, *_Image_KeyRotation_Armed;
extern YpImage *_Image_KeyModelVisible, *_Image_KeyModelVisible_Active,
    *_Image_KeyModelVisible_Armed;
extern YpImage *_Image_KeyObjectVisible, *_Image_KeyObjectVisible_Active,
    *_Image_KeyObjectVisible_Armed;

// ---- Curves ----

// The window's animation view, or null when it is not an application
// window or has none.
Y3dAnimationView *_AnimationViewOf(Y3dWindow *window);
// The current stack's key-frame animation at index, or null (no current
// stack, an index out of range, another class).
Y3dAnimation *_KeyFrameAnimationAt(Y3dScene *scene, int64_t index);
// Whether the animation is a key-frame animation.
bool _IsKeyFrameAnimation(const Y3dAnimation *animation);
// A channel is highlighted when its animation is selected as a whole
// (SelectionMode 2), its target is selected or its curve is selected.
bool _ChannelHighlighted(const Y3dAnimation *animation, Y3dKeyFrameAnimationChannel *channel);

// ---- Picking ----

// Picks the curves and keys under the pick square at (x, y) into items
// (at most the pick buffer size), nearest first and, at equal depths, the
// latest drawn first: the number of items,
// -71 when the pick buffer size is 0, 0 on any other failure.
int32_t _M_WindowPointPickItems(Y3dWindow *window, Y3dScene *scene, uint32_t pickMode,
                                Y3dItem *items, int32_t x, int32_t y);
// The order of two pick items: a key beats the segments of its
// curve that lie level with or in front of it; otherwise the nearer first.
int _ItemZCompare(const Y3dItem *a, const Y3dItem *b);

// ---- Input ----

// Toggles the curve's selection; a newly selected curve without Shift
// unselects every animation of the current stack and every other channel
// curve: change flags (AnimationSELECTION, 0 without a current stack).
uint32_t _ChannelSelect(Y3dScene *scene, Y3dSpline *curve, uint32_t state);

// ---- The stack selector's part of the header ----

// Builds the stack-name field, the stack menu bar and the "Active" toggle
// into the view's header matrix and stores them in the view.
void _AnimStackSelectorHeaderGUI(Y3dWindow *window, Y3dAnimationView *view);

// ---- The view-class slots ----

void _Init(Y3dWindow *window, Y3dView *view);
void _Free(Y3dWindow *window, Y3dView *view);
void _ClassFree(void);
int64_t _SelectionBBox(Y3dScene *scene, int32_t mode, float *box);
int32_t _DrawScene(Y3dWindow *window, Y3dDrawContext *context, Y3dScene *scene,
                   Y3dCamera *camera, Y3dModel *cameraModel, uint32_t changeFlags,
                   uint32_t redrawReasons);
void _DrawSceneForPick(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera, uint32_t pickMode,
                       const float *viewMatrix, const float *viewProjection, void *data);
uint32_t _ButtonEvent(Y3dWindow *window, int32_t x, int32_t y, int32_t button, int32_t press,
                      uint32_t state, Y3dpUserInputContext *input);
uint32_t _PointerMove(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                      Y3dpUserInputContext *input);
void _WindowHeaderGUI(Y3dWindow *window);
XyWidget *_DialogBoxGUI(Y3dWindow *window);

} // namespace y3d_animation

#endif
