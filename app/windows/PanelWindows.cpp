// Making the application windows of a 3D panel, with their headers.
#include "yapp/WindowHeader.h"

YObject *Y3dPanel_AddWindow(Y3dPanel *, const char *, int32_t, int32_t, YClass *, YClass *)
{
  return nullptr;
}
void Y3dPanel_WindowsCameraUpdate(Y3dPanel *) {}
