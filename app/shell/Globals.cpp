// The application's widgets and panels that the shell's mechanisms share.
#include "yapp/Panel.h"
#include "yapp/TimePanel.h"

Y3dPanel *Ylv_3DPanel = nullptr;
XyWidget *Ylv_TopShellW = nullptr;
YtTimePanel *Y3dp_TimePanel = nullptr;
