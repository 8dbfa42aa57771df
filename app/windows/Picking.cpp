// The pick items: their depth order and sort, the most relevant item, their
// printout, the pick node table and the primary ray through a pixel.
#include "yapp/Picking.h"

#include <stdlib.h>

int32_t Y3dp_PickBufferSize = 100000;
Y3dPointerList _PickGlobals = {nullptr, 0, 0};

void Y3dp_PickFree(void)
{
  free(_PickGlobals.Pointers);
  _PickGlobals = {nullptr, 0, 0};
}

int _ItemZCompare(const Y3dItem *, const Y3dItem *) { return 0; }

void Y3dItems_Sort(Y3dItem *, int64_t, Y3dItemCompareFunc) {}

Y3dItem *Y3dp_PickGetRelevantItem(Y3dItem *, int64_t, uint32_t) { return nullptr; }

void Y3dp_ItemsPrint(const Y3dItem *, int64_t) {}

Y3dCamera *Y3dWindow_CastPrimaryRay(Y3dWindow *, int32_t, int32_t, Y3dRay *, Y3dModel **cameraModel)
{
  if (cameraModel)
    *cameraModel = nullptr;
  return nullptr;
}
