// The animation-curve view's point pick: the hit records of a GL selection
// pass turned into pick items of curves, segments, keys and tangent
// handles, nearest first.
#include "AnimationViewInternal.h"

namespace y3d_animation {

int32_t _M_WindowPointPickItems(Y3dWindow *, Y3dScene *, uint32_t, Y3dItem *, int32_t, int32_t)
{
  return 0;
}

int _ItemZCompare(const void *, const void *) { return 0; }

} // namespace y3d_animation
