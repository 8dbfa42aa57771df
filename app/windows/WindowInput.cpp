// Pointer input of a 3D window's GL drawing widget: presses, releases,
// motion, enter and leave.
#include "yapp/WindowInput.h"

void _Y3dpEH_GLXDrawWidget(XyWidget *, XyEvent *, void *, uint8_t *) {}

uint32_t _Y3dWindow_ButtonRelease(Y3dWindow *, Y3dScene *, int32_t, int32_t, int32_t, uint32_t)
{
  return 0;
}
int Y3dWindow_GetPointerPosition(Y3dWindow *, int32_t *, int32_t *) { return 0; }
