// The animation-stack selector of the animation-curve view's header.
#include "AnimationViewInternal.h"

namespace y3d_animation {

void _AnimStackSelectorHeaderGUI(Y3dWindow *, Y3dAnimationView *) {}

} // namespace y3d_animation
