// The animation-curve view's window header (the interpolation toggles, the
// key buttons and the stack selector) and its page of the window settings
// dialog.
#include "AnimationViewInternal.h"

namespace y3d_animation {

void _WindowHeaderGUI(Y3dWindow *) {}

XyWidget *_DialogBoxGUI(Y3dWindow *) { return nullptr; }

} // namespace y3d_animation
