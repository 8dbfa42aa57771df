// Click selection of nodes, objects and components in a 3D window, and
// the selection stored before a rubber-band drag.
#include "yapp/WindowInput.h"

Y3dpStoredSelection *_Y3dp_NodeSelections = nullptr, *_Y3dp_ObjectSelections = nullptr;
int64_t _Y3dp_NodeSelections_Count = 0, _Y3dp_ObjectSelections_Count = 0;

uint32_t _Y3dWindow_ProcessSelect(Y3dWindow *, Y3dScene *, int32_t, int32_t, int32_t, uint32_t,
                                  Y3dpUserInputContext *)
{
  return 0;
}
void Y3dp_StoreNodeAndObjectSelection(Y3dScene *) {}
void Y3dp_FreeNodeAndObjectSelection(void) {}
