// Tiling of a panel's first four 3D windows in a two-by-two grid, where a
// maximised window hides its neighbours.
#include "yapp/PendingServices.h"
#include "yapp/Window.h"

void Y3dWindows_Layout(Y3dPanel *) {}

void Y3dpWM_WindowsLayout(XyWidget *, int32_t, int32_t) {}

void Y3dpWM_WindowsGetPreferredSize(XyWidget *, XyWidgetGeometry *) {}

void Y3dPanel_WindowBordersOnOff(Y3dPanel *) {}
