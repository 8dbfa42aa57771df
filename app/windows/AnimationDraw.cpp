// The animation-curve view's drawing: the grid, the curves of the current
// stack, the current-time marker, the value labels and the axes; and the
// curves drawn for GL selection.
#include "AnimationViewInternal.h"

namespace y3d_animation {

int32_t _DrawScene(Y3dWindow *, Y3dDrawContext *, Y3dScene *, Y3dCamera *, Y3dModel *, uint32_t,
                   uint32_t)
{
  return -71;
}

void _DrawSceneForPick(Y3dWindow *, Y3dScene *, Y3dCamera *, uint32_t, const float *,
                       const float *, void *)
{
}

} // namespace y3d_animation
