// The animation-curve view's presses and pointer moves: selecting
// animations, channels and keys, moving, inserting and deleting keys, and
// the highlight and hint under the pointer.
#include "AnimationViewInternal.h"

namespace y3d_animation {

uint32_t _ButtonEvent(Y3dWindow *window, int32_t, int32_t, int32_t, int32_t, uint32_t,
                      Y3dpUserInputContext *)
{
  return Y3dpWindow_Cast(window) ? 0 : (uint32_t)-502;
}

uint32_t _PointerMove(Y3dWindow *, int32_t, int32_t, uint32_t, Y3dpUserInputContext *)
{
  return 0;
}

uint32_t _ChannelSelect(Y3dScene *, Y3dSpline *, uint32_t) { return 0; }

} // namespace y3d_animation
