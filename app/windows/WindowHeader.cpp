// The header of an application 3D window: its layout and preferred size,
// the callbacks of its items, the camera menu and the header highlight.
#include "yapp/WindowHeader.h"

void Y3dpWindow_UpdateUI(YObject *) {}
void _Window_SetViewModeGUI(Y3dWindow *, Y3dView *) {}
void _Window_UpdateHeader(Y3dWindow *) {}
void _Y3dWindow_SetHighlight(Y3dWindow *, int) {}
void _Y3dWindow_UpdateCameraInfo(Y3dWindow *) {}
void _Window_HeaderLayout(XyWidget *, int32_t, int32_t) {}
void _Window_HeaderGetPreferredSize(XyWidget *, XyWidgetGeometry *) {}
void _Y3dp_WindowHeaderIconsFree(void) {}
