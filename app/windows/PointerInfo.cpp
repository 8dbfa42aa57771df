// The status texts that name what is under the pointer, and the delivery
// of pick results to the running pick's callback.
#include "yapp/WindowInput.h"

void _Y3dWindow_ProcessPick(Y3dWindow *, Y3dScene *, int32_t, int32_t, int32_t, uint32_t, int) {}

XyString *Y3dWindow_GetInfoOnObjectUnderPointer(Y3dWindow *, Y3dScene *, Y3dPointerMode *,
                                                int32_t, int32_t, int32_t)
{
  return nullptr;
}
