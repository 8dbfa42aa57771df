// The draw-start and draw-end callback lists that the GL renderers call,
// the Stop button of a renderer's progress and the entry to the rendering
// plug-in's renderer window.
#include <stdlib.h>

#include "ycore/Result.h"
#include "yapp/Panel.h"
#include "yrender/Renderer.h"

// Keeps two growable arrays of draw callbacks and forwards renderer stop and window requests. Both
// lists go through the same helpers, so entries stay in the order they were added. The window
// entry calls through a pointer that starts null, and returns an error code while it is.
Y3dpRenderWindowPopupProc Y3dp_RenderWindowPopupFunc = nullptr;

namespace {

YChangeCallback *_Add(Y3dpCallbackList *list, uint32_t mask, YChangeFunc function, void *data)
{
  if (list->Count == list->CountAllocated) {
    // A full list grows by eight, from 8 to 16 for example. The separate pointer keeps the old
    // block reachable when realloc fails, leaving the list unchanged.
    auto *grown = (YChangeCallback *)realloc(list->Callbacks,
                                             (size_t)(list->CountAllocated + 8) * sizeof(YChangeCallback));
    if (!grown)
      return nullptr;
    list->Callbacks = grown;
    list->CountAllocated += 8;
  }
  YChangeCallback *entry = &list->Callbacks[list->Count++];
  *entry = {function, data, mask};
  // The pointer is into the array, so a later add that grows it or a removal can make it stale.
  return entry;
}

int64_t _Remove(Y3dpCallbackList *list, YChangeFunc function, void *data)
{
  int64_t kept = 0;
  // Compacts in place: removing A from A B A C leaves B C and returns 2. The mask is not compared,
  // so duplicates under different masks all go.
  for (int64_t i = 0; i < list->Count; i++)
    if (list->Callbacks[i].Function != function || list->Callbacks[i].UserData != data)
      list->Callbacks[kept++] = list->Callbacks[i];
  const int64_t removed = list->Count - kept;
  list->Count = kept;
  return removed;
}

void _Free(Y3dpCallbackList *list)
{
  // Resetting all three fields lets a later add start again from an empty list.
  free(list->Callbacks);
  *list = {nullptr, 0, 0};
}

} // namespace

YChangeCallback *Y3dp_AddDrawStartCallback(uint32_t mask, YChangeFunc function, void *data)
{
  return _Add(&Y3dp_DrawStartCallbacks, mask, function, data);
}

YChangeCallback *Y3dp_AddDrawEndCallback(uint32_t mask, YChangeFunc function, void *data)
{
  return _Add(&Y3dp_DrawEndCallbacks, mask, function, data);
}

int64_t Y3dp_RemoveDrawStartCallback(YChangeFunc function, void *data)
{
  return _Remove(&Y3dp_DrawStartCallbacks, function, data);
}

int64_t Y3dp_RemoveDrawEndCallback(YChangeFunc function, void *data)
{
  return _Remove(&Y3dp_DrawEndCallbacks, function, data);
}

void Y3dp_DrawCallbacksFree(void)
{
  _Free(&Y3dp_DrawStartCallbacks);
  _Free(&Y3dp_DrawEndCallbacks);
}

int Y3dpCB_RenderAbort(Y3dRenderer *renderer)
{
  const int result = Y3dRenderer_Stop(renderer);
  // A frame range renders no further frame either.
  if (renderer)
    renderer->State &= (uint16_t)~(1u | Y3DRENDERER_FRAME_RANGE);
  return result;
}

int Y3dp_RenderWindowPopup(void *a, void *b, void *c, void *d, void *e, void *f)
{
  if (!Y3dp_RenderWindowPopupFunc)
    return YRES_PLUGIN_NOT_LOADED;
  if (!a)
    return YRES_INVALID_WINDOW;
  return Y3dp_RenderWindowPopupFunc(a, b, c, d, e, f);
}
