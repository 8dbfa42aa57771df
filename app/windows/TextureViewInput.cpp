// The texture view's input: keys, presses, releases and pointer moves, its
// rectangle pick, and its header toggles.
#include "TextureViewInternal.h"

namespace y3d_texture {

uint32_t _ButtonEvent(Y3dWindow *, int32_t, int32_t, int32_t, int32_t, uint32_t,
                      Y3dpUserInputContext *)
{
  return 0;
}

uint32_t _PointerMove(Y3dWindow *, int32_t, int32_t, uint32_t, Y3dpUserInputContext *)
{
  return 0;
}

uint32_t _KeyEvent(Y3dWindow *, uint16_t, int32_t, uint32_t, int32_t, int32_t)
{
  return 0;
}

void _WindowHeaderGUI(Y3dWindow *) {}

} // namespace y3d_texture
