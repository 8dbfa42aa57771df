// Drawing of the schematics view for picking, with the selection names of
// nodes, objects, poly groups and expand buttons.
#include "SchematicsInternal.h"

namespace y3d_schematics {

void _DrawSceneForPick(Y3dWindow *, Y3dScene *, Y3dCamera *, uint32_t, const float *,
                       const float *, void *)
{
}

} // namespace y3d_schematics
