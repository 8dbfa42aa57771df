// The schematics view's header toggle "Vertical" and its page in the window
// settings dialog, with their callbacks.
#include "SchematicsInternal.h"

namespace y3d_schematics {

void _WindowHeaderGUI(Y3dWindow *) {}
XyWidget *_DialogBoxGUI(Y3dWindow *) { return nullptr; }

} // namespace y3d_schematics
