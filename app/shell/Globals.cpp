// The application's widgets and panels that the shell's mechanisms share.
#include "yapp/Panel.h"

Y3dPanel *Ylv_3DPanel = nullptr;
XyWidget *Ylv_TopShellW = nullptr;
