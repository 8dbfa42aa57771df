// Input of the schematics view: clicks, expand buttons, rubber-band drags,
// hovering, keys and the rubber band's fade.
#include "SchematicsInternal.h"

namespace y3d_schematics {

uint32_t _ButtonEvent(Y3dWindow *, int32_t, int32_t, int32_t, int32_t, uint32_t,
                      Y3dpUserInputContext *)
{
  return 0;
}

uint32_t _PointerMove(Y3dWindow *, int32_t, int32_t, uint32_t, Y3dpUserInputContext *)
{
  return 0;
}

uint32_t _KeyEvent(Y3dWindow *, uint16_t, int32_t, uint32_t, int32_t, int32_t) { return 0; }

} // namespace y3d_schematics
