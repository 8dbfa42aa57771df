// Drawing of the schematics view: icons, links, names and expand buttons.
#include "SchematicsInternal.h"

namespace y3d_schematics {

int32_t _DrawScene(Y3dWindow *, Y3dDrawContext *, Y3dScene *, Y3dCamera *, Y3dModel *, uint32_t,
                   uint32_t)
{
  return -71;
}

} // namespace y3d_schematics
