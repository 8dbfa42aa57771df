// Walks over a scene: lists of its nodes (all, or those selected), and a
// function called for every node or for every object of every model.
#include "y3d/SceneQueries.h"

#include "SceneWalk.h"

#include "ycore/List.h"
#include "ycore/ObjectList.h"

#include <stdlib.h>

namespace {

// The scene's nodes that pass, without duplicates, into a new list grown
// step entries at a time (holding a reference each when counted); stored
// into list, or freed when there is none. The number of nodes.
template <typename Pass>
int64_t _CollectNodes(Y3dScene *scene, bool counted, int64_t step, Y3dPointerList *list, Pass pass)
{
  Y3dNode **nodes = nullptr;
  int64_t count = 0, allocated = 0;
  y3d_scene::ForEachNode(scene, [&](Y3dNode *node) {
    if (!pass(node))
      return;
    if (counted)
      _YLst_ObjectAddAChk((YObject ***)&nodes, &count, &allocated, step, &node->Header);
    else
      YLst_PointerAddAChk((void ***)&nodes, &count, &allocated, step, node);
  });
  if (list) {
    list->Pointers = (void **)nodes;
    list->Count = count;
    list->CountAllocated = allocated;
  } else if (counted) {
    YLst_ObjectsFreeA((YObject ***)&nodes, &count, &allocated);
  } else {
    free(nodes);
  }
  return count;
}

} // namespace

int64_t Y3dScene_GetNodes(Y3dScene *scene, uint8_t counted, Y3dPointerList *list)
{
  return _CollectNodes(scene, counted, 64, list, [](Y3dNode *) { return true; });
}

int64_t Y3dScene_GetSelectedNodes(Y3dScene *scene, uint32_t mask, uint8_t counted,
                                  Y3dPointerList *list)
{
  if (list && list->Count > 0)
    YLst_ObjectsFreeA((YObject ***)&list->Pointers, &list->Count, &list->CountAllocated);
  return _CollectNodes(scene, counted, 32, list,
                       [mask](Y3dNode *node) { return (node->Selection & mask) != 0; });
}

void Y3dScene_WalkNodes(Y3dScene *scene, void (*function)(Y3dNode *, void *), void *data)
{
  if (function)
    y3d_scene::ForEachNode(scene, [&](Y3dNode *node) { function(node, data); });
}

void Y3dScene_WalkObjects(Y3dScene *scene, void (*function)(Y3dModel *, Y3dObject *, void *),
                          void *data)
{
  if (!function)
    return;
  y3d_scene::ForEachModel(scene, [&](Y3dModel *model) {
    Y3dObject **objects = model->Objects;
    const int64_t count = model->Objects_Count;
    for (int64_t i = 0; i < count; i++)
      function(model, objects[i], data);
  });
}
