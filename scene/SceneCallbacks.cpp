// Registering and removing the scene's callbacks: records of a function,
// its data and the reasons it wants, kept in an exactly sized array.
#include "y3d/SceneQueries.h"

#include "ycore/List.h"

Y3dSceneCallback *Y3dScene_CallbackAdd(Y3dScene *scene, uint32_t mask,
                                       Y3dSceneCallbackFunc function, void *data)
{
  if (!scene)
    return nullptr;
  auto *callback = (Y3dSceneCallback *)YLst_StructAdd((void **)&scene->Callbacks,
                                                      &scene->NumOfCallbacks, sizeof(Y3dSceneCallback));
  if (callback)
    *callback = {function, data, mask};
  return callback;
}

int64_t Y3dScene_CallbackRemove(Y3dScene *scene, Y3dSceneCallbackFunc function, void *data)
{
  if (!scene)
    return 0;
  int64_t removed = 0;
  for (int64_t i = 0; i < scene->NumOfCallbacks;) {
    const Y3dSceneCallback &c = scene->Callbacks[i];
    if (c.Function == function && c.ClientData == data) {
      // The next record moves to this index: the scan stays on it.
      YLst_StructRemoveByIndex((void **)&scene->Callbacks, &scene->NumOfCallbacks,
                               sizeof(Y3dSceneCallback), i);
      removed++;
    } else {
      i++;
    }
  }
  return removed;
}
