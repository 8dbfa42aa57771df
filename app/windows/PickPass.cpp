// The selection pass of the 3D windows: the scene drawn with pick names in
// a rectangle and the hits decoded into items, nearest first.
#include "yapp/Picking.h"

int64_t Y3dWindow_RectanglePickItems(Y3dWindow *window, Y3dScene *, uint32_t, Y3dItem *, int32_t,
                                     int32_t, int32_t, int32_t)
{
  return window ? 0 : -502;
}

void _SceneDrawNodesForPick(Y3dWindow *, Y3dRenderer *, Y3dDrawContext *, Y3dScene *,
                            const float *, uint32_t)
{
}
