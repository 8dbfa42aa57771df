// The keyboard of the 3D windows: the keymap compared with the one seen
// last, and the key table.
#include "yapp/WindowInput.h"

void _Y3dp_CheckKeyboardState(Y3dWindow *, int32_t, int32_t) {}
void Y3dWindow_VerifyPointerMode(Y3dWindow *) {}
