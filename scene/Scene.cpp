// The scene record: creation, clearing and freeing; root hierarchies,
// materials and textures with the callbacks that announce them; lookups;
// global animations and anim stacks; and the material copy for renderers.
#include "y3d/Scene.h"
#include "y3d/Change.h"
#include "y3d/SceneQueries.h"
#include "y3d/Light.h"
#include "y3d/Shader.h"
#include "y3d/TimerStack.h"

#include "ycore/List.h"
#include "ycore/ListIndex.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

// The default 2D texture that the scene never removes; nothing sets it, so
// only null is refused in practice.
Y3d2DTexture *Y3d_Default2DTexture = nullptr;

namespace {

// Hands the items to the scene's callbacks as an address stored in an integer. The callers pass
// local arrays, so a callback can read the items during the call but must not keep the address.
void _Call(Y3dScene *scene, int32_t reason, void *const *items, int64_t count)
{
  Y3dCallbackReason r = {reason, (int64_t)(intptr_t)items, count};
  Y3d_CallCallbacks(scene, scene->Callbacks, scene->NumOfCallbacks, &r);
}

// The settings whose defaults are not zero; call it after the record has been zeroed.
void _Settings(Y3dScene *scene)
{
  scene->Settings0 = scene->Settings1 = 255;
  scene->Settings2 = scene->Settings3 = scene->Settings4 = 1.0f;
}

// Visits the node, its next siblings and all their descendants depth first;
// stops when visit says so. Without recursion: a hierarchy from a file can
// be far deeper than the stack.
template <typename Visit> bool _Walk(Y3dNode *node, Visit visit)
{
  // The climb must end at the level where the walk began; otherwise it would go on into the
  // siblings of the parent. For a start node without a parent, the climb ends at null.
  Y3dNode *const top = node ? node->Parent : nullptr;
  while (node) {
    // The links are read after the visit, so visit may change the node but must not free it.
    if (visit(node))
      return true;
    if (node->FirstChild) {
      node = node->FirstChild;
      continue;
    }
    // Climbs to the nearest ancestor that has a next sibling. For a root A with children B and C,
    // and D below B, a walk from B visits B, D, then climbs to B and takes C, then reaches A and
    // ends.
    while (!node->NextSibling) {
      node = node->Parent;
      if (!node || node == top)
        return false;
    }
    node = node->NextSibling;
  }
  return false;
}

// Visits the root and everything below it but not the root's siblings, which _Walk on the root
// itself would include.
template <typename Visit> bool _WalkHierarchy(Y3dNode *root, Visit visit)
{
  if (!root)
    return false;
  return visit(root) || _Walk(root->FirstChild, visit);
}

// The first node of the scene's hierarchies, root by root, that matches.
template <typename Match> Y3dNode *_FirstNode(Y3dScene *scene, Match match)
{
  // The lambda returns true on a match, which ends the walk of that root; the loop condition then
  // keeps the later roots from being searched.
  Y3dNode *found = nullptr;
  for (int64_t i = 0; scene && i < scene->RootNodes_Count && !found; i++)
    _WalkHierarchy(scene->RootNodes[i], [&](Y3dNode *node) {
      if (match(node))
        found = node;
      return found != nullptr;
    });
  return found;
}

bool _HasMaterial(const Y3dScene *scene, const Y3dMaterial *material)
{
  return YLst_PointerGetIndex((void *const *)scene->Materials, scene->Materials_Count, material) >= 0;
}

// Textures shared by several materials are listed once; a null entry in a material is ignored.
void _AddTexture(Y3dScene *scene, Y3d2DTexture *texture, int64_t step)
{
  if (texture && YLst_PointerGetIndex((void *const *)scene->Textures, scene->Textures_Count,
                                      texture) < 0)
    _YLst_ObjectAddA((YObject ***)&scene->Textures, &scene->Textures_Count,
                     &scene->Textures_CountAllocated, step, &texture->Header);
}

// Adds the material and then its textures, with no callback: the callers announce. When the
// material cannot be listed, its textures are not added either.
bool _AppendMaterial(Y3dScene *scene, Y3dMaterial *material)
{
  if (!_YLst_ObjectAddA((YObject ***)&scene->Materials, &scene->Materials_Count,
                       &scene->Materials_CountAllocated, 4, &material->Header))
    return false;
  for (int64_t i = 0; i < material->Textures_Count; i++)
    _AddTexture(scene, material->Textures[i], 16);
  return true;
}

// Takes a material and its textures out of the scene; false when absent.
bool _TakeOut(Y3dScene *scene, Y3dMaterial *material)
{
  // The list's reference is released below and may be the last one, so a caller that still needs
  // the material must hold its own.
  if (!_HasMaterial(scene, material))
    return false;
  for (int64_t i = 0; i < material->Textures_Count; i++)
    YLst_ObjectRemoveA((YObject ***)&scene->Textures, &scene->Textures_Count,
                       &scene->Textures_CountAllocated, &material->Textures[i]->Header);
  YLst_ObjectRemoveA((YObject ***)&scene->Materials, &scene->Materials_Count,
                     &scene->Materials_CountAllocated, &material->Header);
  return true;
}

bool _ActiveCameraNode(Y3dNode *node)
{
  return Y3d_IsActiveCameraNode(node) != nullptr || Y3d_IsActiveCameraInterestNode(node) != nullptr;
}

// Keeps an object alive across calls that may release it; balance it with _Y_Delete.
void _Hold(YObject *object) { object->RefCnt++; }

// The roots of each scene indexed, so that adding a root finds out in
// constant time whether it is there already: a file of many top-level
// hierarchies adds them one by one.
std::mutex _RootSetsMutex;
// Keyed by the scene's address. A later scene can get the same address, so the entry is erased
// when a scene is initialised and when it is freed.
std::unordered_map<const Y3dScene *, YLstIndex> _RootSets;

// While a clear takes a scene's roots away one by one from the front, the
// list's start moves on instead of its tail moving down: each removal costs
// as much as the roots before the removed one, not the roots after it.
// Whoever looks at the list in between (callbacks, remove procs) sees it as
// a removal from the front leaves it, its allocated count equal to its
// count; how far the list runs ahead of its block's start is kept here,
// and the list goes back to that start before anything else grows or
// shrinks it, and when the clear ends.
struct _Dropping {
  // The scene whose clear is running; there is at most one record per scene, and clears of
  // different scenes can nest.
  Y3dScene *Scene;
  // Entries between the start of the allocated block and RootNodes, so RootNodes - Ahead is the
  // pointer that may be reallocated or freed.
  int64_t Ahead;
};
// Per thread, so a record is seen just by the thread that runs the clear.
thread_local std::vector<_Dropping> _Droppings;

// The pointer goes into the vector and is invalid once a record is added or erased; look it up
// again after a call that could start or end a clear.
_Dropping *_DroppingOf(const Y3dScene *scene)
{
  for (_Dropping &d : _Droppings)
    if (d.Scene == scene)
      return &d;
  return nullptr;
}

// Moves the list of a scene being cleared back to the start of its block.
void _RootsSettle(Y3dScene *scene)
{
  // After two of five roots were dropped, Ahead is 2 and the remaining three sit in slots 2 to 4;
  // they move to slots 0 to 2. A scene that is not being cleared, or has not moved ahead, needs
  // nothing.
  _Dropping *d = _DroppingOf(scene);
  if (!d || d->Ahead == 0)
    return;
  Y3dNode **base = scene->RootNodes - d->Ahead;
  // Source and target can overlap, hence memmove.
  memmove(base, scene->RootNodes, (size_t)scene->RootNodes_Count * sizeof *base);
  scene->RootNodes = base;
  // Ahead is set back to 0 whenever the last root goes, so the count here is at least 1 and the
  // size is not 0. If shrinking fails, the larger block stays valid and in use.
  if (Y3dNode **smaller = (Y3dNode **)realloc(base, (size_t)scene->RootNodes_Count * sizeof *base))
    scene->RootNodes = smaller;
  d->Ahead = 0;
}

// Takes the root out of the list and releases the list's reference, as
// YLst_ObjectRemoveA does.
void _RootsRemove(Y3dScene *scene, Y3dNode *root)
{
  _Dropping *d = _DroppingOf(scene);
  const int64_t at =
      d ? YLst_PointerGetIndex((void *const *)scene->RootNodes, scene->RootNodes_Count, root) : -1;
  // Takes the ordinary removal when no clear is running, when the root is missing, or when fewer
  // entries follow it than precede it. With 10 roots, position 2 is dropped from the front (2
  // against 8), while position 5 goes the ordinary way (5 against 5).
  if (at < 0 || at >= scene->RootNodes_Count - at) {
    _RootsSettle(scene);
    YLst_ObjectRemoveA((YObject ***)&scene->RootNodes, &scene->RootNodes_Count,
                       &scene->RootNodes_CountAllocated, &root->Header);
    return;
  }
  // The slot is emptied before the release, so code run by the release does not find a dying root
  // there; the null also marks the slot for the check below.
  scene->RootNodes[at] = nullptr;
  _Y_Delete(&root->Header);
  // The release may have changed the list: the entry goes only when it is
  // still where it was.
  d = _DroppingOf(scene);
  // The clear has ended, the list became shorter, or the slot holds something again: there is no
  // entry of ours left to take out.
  if (!d || at >= scene->RootNodes_Count || scene->RootNodes[at])
    return;
  // The last root frees the block, which must be done from its start and not from the advanced
  // pointer. Ahead returns to 0 to match the null list.
  if (scene->RootNodes_Count == 1) {
    free(scene->RootNodes - d->Ahead);
    scene->RootNodes = nullptr;
    scene->RootNodes_Count = scene->RootNodes_CountAllocated = 0;
    d->Ahead = 0;
    return;
  }
  // The roots before the gap move up by one and the list then starts one slot later. For A B X D
  // with X removed, A and B move to slots 1 and 2, leaving A B D from slot 1.
  memmove(scene->RootNodes + 1, scene->RootNodes, (size_t)at * sizeof *scene->RootNodes);
  scene->RootNodes++;
  d->Ahead++;
  scene->RootNodes_CountAllocated = --scene->RootNodes_Count;
}

void _RootSetForget(const Y3dScene *scene)
{
  const std::lock_guard<std::mutex> lock(_RootSetsMutex);
  _RootSets.erase(scene);
}

} // namespace

// Returns null when either the record or the copy of the name cannot be allocated. The name is
// duplicated and belongs to the scene.
Y3dScene *Y3dScene_New(const char *name)
{
  Y3dScene *scene = (Y3dScene *)malloc(sizeof(Y3dScene));
  if (!scene)
    return nullptr;
  Y3dScene_Init(scene);
  if (name && !(scene->Name = YStrDup(name))) {
    free(scene);
    return nullptr;
  }
  return scene;
}

// Prepares raw memory. It frees nothing, so calling it on a scene in use would lose that scene's
// lists.
void Y3dScene_Init(Y3dScene *scene)
{
  if (!scene)
    return;
  // An index may remain from an earlier scene at this address.
  _RootSetForget(scene);
  memset(scene, 0, sizeof *scene);
  // Numbers start at 1 and differ between scenes of one run, so a scene can be told from an
  // earlier one at the same address.
  static std::atomic<uint64_t> serials{0};
  scene->Serial = ++serials;
  _Settings(scene);
  Y3dChangeList_Init(&scene->ChangeList);
}

// Collects the changes that matter for saving. If a call carries either of the shown-only flags,
// the whole call is ignored, even its other flags; from the remaining calls the flags that are not
// written to a file are stripped. A call with nothing but Y3DCHANGE_SELECTION therefore leaves the
// scene unchanged.
void Y3dScene_MarkChanged(Y3dScene *scene, uint32_t changeFlags)
{
  constexpr uint32_t shownOnly = Y3DCHANGE_AnimationTIME | Y3DCHANGE_PRE_VISUALIZE;
  constexpr uint32_t notWritten = Y3DCHANGE_SELECTION | Y3DCHANGE_CAMERA |
                                  Y3DCHANGE_READ_TEXTURES | Y3DCHANGE_SCHEMATICS |
                                  Y3DCHANGE_AnimationSUBFRAME | Y3DCHANGE_AnimationSELECTION;
  if (scene && !(changeFlags & shownOnly))
    scene->UnsavedChanges |= changeFlags & ~notWritten;
}

void Y3dScene_MarkSaved(Y3dScene *scene)
{
  if (scene)
    scene->UnsavedChanges = 0;
}

uint32_t Y3dScene_UnsavedChanges(const Y3dScene *scene) { return scene ? scene->UnsavedChanges : 0; }

// Empties the scene but leaves the record usable. Without all, active camera nodes keep their
// components and active camera roots stay. The order is nodes and objects first, then the
// materials, textures and animations they may refer to.
void Y3dScene_Clear(Y3dScene *scene, int all, int allGlobalAnimations)
{
  if (!scene)
    return;
  // Renderers read the scene: they stop before anything is freed.
  Y3dRenderers_Stop();
  Y3dRenderers_FreeCaches();
  // Removing roots changes the scene's list, so the loops below run over a copy. Without memory
  // for it the roots stay, while the other lists are still cleared.
  std::vector<Y3dNode *> roots;
  bool copied = true;
  try {
    roots.assign(scene->RootNodes, scene->RootNodes + scene->RootNodes_Count);
  } catch (...) {
    copied = false;
  }
  if (copied) {
    // Components go while the hierarchies are whole, before any root is taken out.
    for (Y3dNode *root : roots)
      _WalkHierarchy(root, [&](Y3dNode *node) {
        if (all || !_ActiveCameraNode(node))
          Y3dNodeComponents_RemoveAll(node);
        return false;
      });
    Y3dObject **objects = nullptr;
    int64_t count = 0, allocated = 0;
    Y3dScene_GetObjects(scene, -1, 0, 1, &objects, &count, &allocated);
    for (int64_t i = 0; i < count; i++) {
      Y3dObjectComponent_RemoveAll(objects[i]);
      if (_Y_IsSubClass(objects[i]->Header.Class, &Y3dMesh_class.Core))
        _Y3dMesh_PolyGroupComponentsRemoveAll(objects[i]);
    }
    YLst_ObjectsFreeA((YObject ***)&objects, &count, &allocated);
    // A callback may clear the same scene again. The inner call then finds the record of the outer
    // one, uses it, and leaves settling and erasing to the outer call.
    bool outer = !_DroppingOf(scene);
    if (outer)
      try {
        _Droppings.push_back({scene, 0});
      } catch (const std::bad_alloc &) {
        outer = false; // the roots go the slow way
      }
    for (Y3dNode *root : roots) {
      if (!all && _ActiveCameraNode(root))
        continue;
      // The scene's reference may be the last one, and the root is still needed after it has left
      // the list.
      _Hold(&root->Header);
      Y3dScene_NodeHrcRemove(scene, root, nullptr, 1);
      Y3dNodeHrc_Free(root);
      _Y_Delete(&root->Header);
    }
    if (outer) {
      // Settling needs Ahead, so it must come before the record is erased. Skipping it would leave
      // RootNodes pointing into the middle of its block, and a later realloc or free would fail.
      _RootsSettle(scene);
      _Droppings.erase(_Droppings.begin() + (_DroppingOf(scene) - _Droppings.data()));
    }
  }
  for (int64_t i = 0; i < scene->Materials_Count;) {
    // A successful removal brings the next material to the same index, so i moves on only when one
    // was refused.
    if (Y3dScene_MaterialRemove(scene, scene->Materials[i]))
      continue;
    i++; // the default material stays
  }
  for (int64_t i = 0; i < scene->Textures_Count;) {
    Y3d2DTexture *texture = scene->Textures[i];
    if (!texture || texture == Y3d_Default2DTexture) {
      i++;
      continue;
    }
    // As with the materials, the index stays put after a removal.
    YLst_ObjectRemoveByIndex((YObject ***)&scene->Textures, &scene->Textures_Count, i);
  }
  // Removal by index is not given the allocated count, so it is corrected here once the list is
  // empty.
  if (scene->Textures_Count == 0)
    scene->Textures_CountAllocated = 0;
  YLst_ObjectsFreeA((YObject ***)&scene->AnimStacks, &scene->AnimStacks_Count,
                    &scene->AnimStacks_CountAllocated);
  // The scene holds its own reference to the current stack besides the list's. The field is
  // emptied before the release so that nothing run by it finds the old pointer.
  if (Y3dAnimStack *current = scene->CurrentAnimStack) {
    scene->CurrentAnimStack = nullptr;
    _Y_Delete(&current->Header);
  }
  for (int64_t i = 0; i < scene->GlobalAnimations_Count;) {
    Y3dAnimation *animation = scene->GlobalAnimations[i];
    // Animations without channels survive unless the caller asks for all of them to go.
    if (allGlobalAnimations || animation->HasChannels)
      YLst_ObjectRemoveByIndex((YObject ***)&scene->GlobalAnimations,
                               &scene->GlobalAnimations_Count, i);
    else
      i++;
  }
  if (scene->GlobalAnimations_Count == 0) {
    free(scene->GlobalAnimations);
    scene->GlobalAnimations = nullptr;
    scene->GlobalAnimations_CountAllocated = 0;
  }
  Y3dChangeList_Clear(&scene->ChangeList, 1);
  free(scene->FileName);
  // Set to null because the record lives on and may be cleared again, for instance by
  // Y3dScene_Free.
  scene->FileName = nullptr;
  free(scene->Name);
  scene->Name = nullptr;
}

// Clears everything and frees the record; the pointer is invalid afterwards.
void Y3dScene_Free(Y3dScene *scene)
{
  if (!scene)
    return;
  Y3dScene_Clear(scene, 1, 1);
  // This comes after the clear, because callbacks run by the clear can add a root and so create a
  // new index entry.
  _RootSetForget(scene);
  free(scene->RootNodes);
  free(scene->Materials);
  free(scene->Textures);
  // The clear still notifies the callbacks, so their array has to outlive it.
  free(scene->Callbacks);
  free(scene);
}

void Y3dScene_RemoveAllCallbacks(Y3dScene *scene)
{
  if (!scene)
    return;
  free(scene->Callbacks);
  scene->Callbacks = nullptr;
  scene->NumOfCallbacks = 0;
}

// Gives access to the scene's own array, not a copy; it is invalid once the callbacks are removed.
// A null scene gives null and a count of 0.
Y3dSceneCallback *_Y3dScene_Callbacks(Y3dScene *scene, int64_t *count)
{
  *count = scene ? scene->NumOfCallbacks : 0;
  return scene ? scene->Callbacks : nullptr;
}

// Returns 1 when the root was added, and 0 when an argument is null, the root is already there, or
// memory ran out. The flags choose separately whether node information is updated and whether
// callbacks are told.
int Y3dScene_NodeHrcAdd(Y3dScene *scene, Y3dNode *root, uint32_t flags)
{
  if (!scene || !root)
    return 0;
  {
    // Covers the index and the growth of the list, and is released before the callbacks: they may
    // add roots themselves, and this mutex cannot be locked twice by one thread.
    const std::lock_guard<std::mutex> lock(_RootSetsMutex);
    YLstIndex *index;
    try {
      index = &_RootSets[scene];
      // Insertions, removals and added lights change the list without telling the index, so it has
      // to catch up before it is asked.
      index->Follow((void *const *)scene->RootNodes, scene->RootNodes_Count);
    } catch (const std::bad_alloc &) {
      // A partly updated index must not be used again; the next add builds a new one.
      _RootSets.erase(scene);
      return 0;
    }
    if (index->Find(root) >= 0)
      return 0;
    // Growing reallocates the block, which works only from its start.
    _RootsSettle(scene);
    // The list grows by doubling: appending stays constant time on average.
    const int64_t step = std::max<int64_t>(16, scene->RootNodes_Count);
    if (!_YLst_ObjectAddA((YObject ***)&scene->RootNodes, &scene->RootNodes_Count,
                         &scene->RootNodes_CountAllocated, step, &root->Header))
      return 0;
    try {
      index->Appended((void *const *)scene->RootNodes, scene->RootNodes_Count);
    } catch (const std::bad_alloc &) {
      // The root is already in the list, so the add still succeeds; dropping the index costs a
      // rebuild and nothing else.
      _RootSets.erase(scene);
    }
  }
  // The update runs first, so callbacks see the hierarchy with current node information.
  if (flags & Y3DSCENE_ADD_UPDATE_INFO)
    Y3dNodeHrc_CallNodeInfoUpdateProcs(root, 512, 0);
  if (flags & Y3DSCENE_ADD_NOTIFY) {
    void *items[] = {root};
    _Call(scene, Y3DREASON_HIERARCHY_ADDED, items, 1);
  }
  return 1;
}

// Like adding, but at a chosen position, with the duplicate check done by a linear search. Here
// one switch governs both the node information update and the callbacks.
int Y3dScene_NodeHrcInsert(Y3dScene *scene, Y3dNode *root, int64_t position, int notify)
{
  if (!scene || !root ||
      YLst_PointerGetIndex((void *const *)scene->RootNodes, scene->RootNodes_Count, root) >= 0)
    return 0;
  _RootsSettle(scene);
  if (!_YLst_ObjectInsertA((YObject ***)&scene->RootNodes, &scene->RootNodes_Count,
                          &scene->RootNodes_CountAllocated, 16, position, &root->Header))
    return 0;
  if (notify) {
    Y3dNodeHrc_CallNodeInfoUpdateProcs(root, 512, 0);
    void *items[] = {root};
    _Call(scene, Y3DREASON_HIERARCHY_ADDED, items, 1);
  }
  return 1;
}

// Takes a root out, runs the remove procs, frees the render data and then tells the callbacks.
// Returns 0 when the root is not in the scene.
int Y3dScene_NodeHrcRemove(Y3dScene *scene, Y3dNode *root, uint32_t *flagsOut, int notify)
{
  if (!scene || !root ||
      YLst_PointerGetIndex((void *const *)scene->RootNodes, scene->RootNodes_Count, root) < 0)
    return 0;
  // Keeps the root alive until the end of this function, as the list may hold the last reference.
  _Hold(&root->Header);
  _RootsRemove(scene, root);
  const uint32_t flags = Y3dNodeHrc_CallRemoveProcs(root);
  // The flags are merged into the caller's value, so one variable can gather them over several
  // removals; the caller must initialise it.
  if (flagsOut)
    *flagsOut |= flags;
  _WalkHierarchy(root, [](Y3dNode *node) {
    Y3dNode_FreeRenderData(node);
    return false;
  });
  // While the program is exiting, callbacks are not told of removals.
  if (notify && !Y3d_Exiting) {
    void *items[] = {root};
    _Call(scene, Y3DREASON_HIERARCHY_REMOVED, items, 1);
  }
  // If nobody else holds the root, it is gone from here on.
  _Y_Delete(&root->Header);
  return 1;
}

// Creates a light inside a new model, since objects reach the scene through a node, and makes that
// model a root. No callback is called. If the model cannot be created, the light is still returned
// but belongs to no hierarchy.
Y3dLight *Y3dScene_LightAdd(Y3dScene *scene, int32_t type)
{
  if (!scene)
    return nullptr;
  Y3dLight *light = (Y3dLight *)YObject_New(&Y3dLight_class.Core);
  if (!light)
    return nullptr;
  light->Type = type;
  if (Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class)) {
    Y3dModel_AppendObject(model, &light->Object);
    _RootsSettle(scene);
    _YLst_ObjectAddA((YObject ***)&scene->RootNodes, &scene->RootNodes_Count,
                     &scene->RootNodes_CountAllocated, 16, &model->Node.Header);
  }
  return light;
}

// Adds the material with its textures and announces it. The default material and one already
// present are refused with 0.
int Y3dScene_MaterialAdd(Y3dScene *scene, Y3dMaterial *material)
{
  if (!scene || !material || material == Y3d_DefaultMaterial || _HasMaterial(scene, material))
    return 0;
  if (!_AppendMaterial(scene, material))
    return 0;
  // A callback may take the material out again; the extra reference keeps it valid until all of
  // them have run.
  _Hold(&material->Header);
  void *items[] = {material};
  _Call(scene, Y3DREASON_MATERIALS_ADDED, items, 1);
  _Y_Delete(&material->Header);
  return 1;
}

// Adds a batch with a single announcement and returns how many were new; a null scene or list
// gives a result code instead. Null entries and repeated materials are skipped.
int64_t Y3dScene_MaterialsAdd(Y3dScene *scene, Y3dMaterial **materials, int64_t count)
{
  if (!scene)
    return YRES_NO_DESTINATION;
  if (!materials)
    return YRES_NO_DATA;
  if (count <= 0)
    return 0;
  std::vector<void *> added;
  for (int64_t i = 0; i < count; i++) {
    Y3dMaterial *material = materials[i];
    if (!material || _HasMaterial(scene, material) ||
        std::find(added.begin(), added.end(), material) != added.end())
      continue;
    if (_AppendMaterial(scene, material))
      added.push_back(material);
  }
  // The callbacks are called even when nothing was new, with a count of 0.
  _Call(scene, Y3DREASON_MATERIALS_ADDED, added.data(), (int64_t)added.size());
  return (int64_t)added.size();
}

// Returns 1 when the material was in the scene and has been taken out. The default material is
// always refused, which Y3dScene_Clear relies on to step past it.
int Y3dScene_MaterialRemove(Y3dScene *scene, Y3dMaterial *material)
{
  if (!scene || !material || material == Y3d_DefaultMaterial || scene->Materials_Count == 0)
    return 0;
  // The callbacks receive the material after the list has released it, so a reference is held
  // until they return.
  _Hold(&material->Header);
  const bool removed = _TakeOut(scene, material);
  if (removed) {
    void *items[] = {material};
    _Call(scene, Y3DREASON_MATERIALS_REMOVED, items, 1);
  }
  _Y_Delete(&material->Header);
  return removed;
}

int64_t Y3dScene_MaterialsRemove(Y3dScene *scene, Y3dMaterial **materials, int64_t count)
{
  if (!scene)
    return 0;
  std::vector<void *> removed;
  for (int64_t i = 0; materials && i < count; i++) {
    Y3dMaterial *material = materials[i];
    if (!material || !_HasMaterial(scene, material))
      continue;
    // One reference per removed material is kept until the shared announcement is over. A material
    // that appears twice is no longer in the scene the second time and is skipped.
    _Hold(&material->Header);
    _TakeOut(scene, material);
    removed.push_back(material);
  }
  _Call(scene, Y3DREASON_MATERIALS_REMOVED, removed.data(), (int64_t)removed.size());
  for (void *material : removed)
    _Y_Delete((YObject *)material);
  return (int64_t)removed.size();
}

// Returns 0 for a null argument or a texture already listed. Unlike materials, textures are added
// and removed without callbacks.
int Y3dScene_TextureAdd(Y3dScene *scene, Y3d2DTexture *texture)
{
  if (!scene || !texture ||
      YLst_PointerGetIndex((void *const *)scene->Textures, scene->Textures_Count, texture) >= 0)
    return 0;
  return _YLst_ObjectAddA((YObject ***)&scene->Textures, &scene->Textures_Count,
                          &scene->Textures_CountAllocated, 4, &texture->Header);
}

int Y3dScene_TextureRemove(Y3dScene *scene, Y3d2DTexture *texture)
{
  if (!scene || !texture || texture == Y3d_Default2DTexture ||
      YLst_PointerGetIndex((void *const *)scene->Textures, scene->Textures_Count, texture) < 0)
    return 0;
  YLst_ObjectRemoveA((YObject ***)&scene->Textures, &scene->Textures_Count,
                     &scene->Textures_CountAllocated, &texture->Header);
  return 1;
}

// Makes a copy of a material for a renderer, with its own shader and texture copies, and adds it
// to the scene if one is given. Returns null when there is no material or the copy cannot be
// created.
Y3dMaterial *Y3dScene_MaterialCopy(Y3dScene *scene, void *renderer, Y3dMaterial *material,
                                   uint32_t copyFlags)
{
  if (!material)
    return nullptr;
  Y3dMaterial *copy = Y3dMaterial_New(nullptr);
  if (!copy)
    return nullptr;
  const char *name = material->Header.Name;
  char *copyName = nullptr;
  // In a scene that has materials the copy gets a name unique among them, so lookups by name can
  // tell it from its source. The collected name pointers are borrowed for this one call.
  if (scene && scene->Materials_Count > 0 && name) {
    std::vector<char *> names;
    for (int64_t i = 0; i < scene->Materials_Count; i++)
      names.push_back(scene->Materials[i]->Header.Name);
    copyName = YStr_StringGetUnique(name, names.data(), (int64_t)names.size());
  } else if (name)
    copyName = YStrDup(name);
  YObject_SetName(&copy->Header, copyName, 0);
  if (material->Shader)
    if (Y3dShader *shader = Y3dShader_Copy(material->Shader))
      Y3dMaterial_SetShader(copy, shader);
  _Y3dMaterial_CopyFields(material, copy);
  // Leads from the copy back to the material it was made from.
  copy->SourceID = material->ID;
  // Values used when there is no renderer. With one, samples is the product of sub-pixels and
  // anisotropy: 4 sub-pixels and 8 anisotropic samples give 32.
  int32_t subPixels = Y3dRenderer_NSubPixels(nullptr), samples = 1, model = 5;
  if (renderer) {
    Y3dRendererShading shading = {};
    _Y3dRenderer_GetShading(renderer, &shading);
    subPixels = Y3dRenderer_NSubPixels(renderer);
    samples = subPixels * shading.TextureAnisoSamples;
    model = shading.ColorModel;
  }
  for (int64_t i = 0; i < material->Textures_Count; i++) {
    Y3d2DTexture *texture = material->Textures[i];
    TimeStamp_PUSH("Y3d2DTexture_UpdateForDisplay", __func__, __LINE__);
    // The source texture is updated before it is copied, so pending updates are already in the
    // copy.
    Y3d2DTexture_UpdateForDisplay(material, texture, subPixels, samples, model,
                                  texture->PendingUpdates);
    TimeStamp_POP(__LINE__);
    TimeStamp_PUSH("Y3d2DTexture_Copy", __func__, __LINE__);
    Y3d2DTexture *textureCopy =
        Y3d2DTexture_Copy(texture, (uint8_t)copyFlags,
                          scene ? (YObject *const *)scene->Textures : nullptr,
                          scene ? scene->Textures_Count : 0);
    TimeStamp_POP(__LINE__);
    if (!textureCopy)
      continue;
    // A texture that cannot be copied or listed is left out, so later textures of the copy can
    // have lower indices than in the source.
    if (!_YLst_ObjectAddA((YObject ***)&copy->Textures, &copy->Textures_Count,
                         &copy->Textures_CountAllocated, 4, &textureCopy->Header))
      continue;
    // The first texture added becomes the current one if none was chosen yet.
    if (copy->CurrentTextureIndex < 0)
      copy->CurrentTextureIndex = 0;
    Y3dTexture_UpdateBlenders(copy, textureCopy, 0);
    if (scene)
      _AddTexture(scene, textureCopy, 4);
  }
  TimeStamp_PUSH("Y3dMaterial_UpdateForDisplay", __func__, __LINE__);
  // This runs after all textures are in place, and before the scene's callbacks hear of the
  // material below.
  Y3dMaterial_UpdateForDisplay(copy, renderer, 0x7FFFFFFF, 0);
  TimeStamp_POP(__LINE__);
  // Textures of the copy already listed above are not added again, because _AddTexture checks for
  // them.
  if (scene)
    Y3dScene_MaterialAdd(scene, copy);
  return copy;
}

// Searches root by root, depth first; with equal names the first one met wins.
Y3dNode *Y3dScene_NodeByName(Y3dScene *scene, const char *name)
{
  return _FirstNode(scene, [&](Y3dNode *node) { return YStr_Equal(node->Header.Name, name); });
}

Y3dObject *Y3dScene_ObjectByName(Y3dScene *scene, const char *name)
{
  Y3dObject *found = nullptr;
  _FirstNode(scene, [&](Y3dNode *node) {
    // Only models carry objects; other nodes are passed over, but their children are still
    // visited.
    if (!_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
      return false;
    Y3dModel *model = (Y3dModel *)node;
    for (int64_t k = 0; k < model->Objects_Count && !found; k++)
      if (YStr_Equal(model->Objects[k]->Header.Name, name))
        found = model->Objects[k];
    return found != nullptr;
  });
  return found;
}

Y3dNode *Y3dScene_NodeByComponentClass(Y3dScene *scene, const YClass *cls)
{
  return _FirstNode(scene, [&](Y3dNode *node) {
    return Y3dNodeComponent_ByClass(node, (Y3dNodeComponentClass *)(void *)cls, 0) != nullptr;
  });
}

Y3dMaterial *Y3dScene_MaterialByName(Y3dScene *scene, const char *name)
{
  for (int64_t i = 0; scene && i < scene->Materials_Count; i++)
    if (YStr_Equal(scene->Materials[i]->Header.Name, name))
      return scene->Materials[i];
  return nullptr;
}

// Compares the class itself, so an animation of a derived class does not match.
Y3dAnimation *Y3dScene_GlobalAnimationByClass(Y3dScene *scene, const YClass *cls)
{
  for (int64_t i = 0; scene && i < scene->GlobalAnimations_Count; i++)
    if (scene->GlobalAnimations[i]->Header.Class == cls)
      return scene->GlobalAnimations[i];
  return nullptr;
}

int Y3dScene_GlobalAnimationAppend(Y3dScene *scene, Y3dAnimation *animation)
{
  if (!scene || !animation)
    return 0;
  return (int)_YLst_ObjectAddAChk((YObject ***)&scene->GlobalAnimations,
                                  &scene->GlobalAnimations_Count,
                                  &scene->GlobalAnimations_CountAllocated, 8, &animation->Header);
}

// With unique, an existing animation of the same class is returned instead of a new one, so the
// caller cannot assume a fresh object.
Y3dAnimation *Y3dScene_GlobalAnimationAdd(Y3dScene *scene, YClass *cls, int unique)
{
  if (!scene || !cls)
    return nullptr;
  if (unique)
    if (Y3dAnimation *existing = Y3dScene_GlobalAnimationByClass(scene, cls))
      return existing;
  Y3dAnimation *animation = (Y3dAnimation *)YObject_New(cls);
  if (!animation)
    return nullptr;
  if (!_YLst_ObjectAddA((YObject ***)&scene->GlobalAnimations, &scene->GlobalAnimations_Count,
                       &scene->GlobalAnimations_CountAllocated, 4, &animation->Header)) {
    // The list did not take the new animation, so nobody else would release it.
    _Y_Del(&animation->Header);
    return nullptr;
  }
  return animation;
}

// Without force, an animation that has no channels is kept, the same rule that Y3dScene_Clear
// applies to global animations.
int Y3dScene_GlobalAnimationRemove(Y3dScene *scene, Y3dAnimation *animation, int force)
{
  if (!scene || scene->GlobalAnimations_Count == 0 || !animation ||
      (!force && !animation->HasChannels))
    return 0;
  return YLst_ObjectRemoveA((YObject ***)&scene->GlobalAnimations, &scene->GlobalAnimations_Count,
                            &scene->GlobalAnimations_CountAllocated, &animation->Header) >= 0;
}

void Y3dScene_AnimStackAppend(Y3dScene *scene, Y3dAnimStack *stack)
{
  if (scene && stack)
    _YLst_ObjectAddAChk((YObject ***)&scene->AnimStacks, &scene->AnimStacks_Count,
                        &scene->AnimStacks_CountAllocated, 16, &stack->Header);
}

// Makes sure there is a current stack. An empty scene gets a new stack named Default, a scene with
// stacks but no current one uses its first, and otherwise nothing changes.
void Y3dScene_AddDefaultAnimStack(Y3dScene *scene)
{
  if (!scene)
    return;
  Y3dAnimStack *current = nullptr;
  if (scene->AnimStacks_Count == 0) {
    current = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
    if (!current)
      return;
    YObject_SetName(&current->Header, YStrDup("Default"), 0);
    Y3dScene_AnimStackAppend(scene, current);
  } else if (!scene->CurrentAnimStack) {
    current = scene->AnimStacks[0];
  }
  if (!current || current == scene->CurrentAnimStack)
    return;
  // The current stack is held by its own reference, separate from the list's, and it is taken
  // before the previous stack is released.
  current->Header.RefCnt++;
  if (Y3dAnimStack *previous = scene->CurrentAnimStack)
    _Y_Delete(&previous->Header);
  scene->CurrentAnimStack = current;
}

// Removes the stack from the list only. If it is the current one, CurrentAnimStack still holds it
// and it stays current.
void Y3dScene_AnimStackRemove(Y3dScene *scene, Y3dAnimStack *stack)
{
  if (scene && stack)
    YLst_ObjectRemoveA((YObject ***)&scene->AnimStacks, &scene->AnimStacks_Count,
                       &scene->AnimStacks_CountAllocated, &stack->Header);
}

void Y3dScene_AnimationAppend(Y3dScene *scene, Y3dAnimation *animation)
{
  if (!scene || !animation)
    return;
  // The default stack is created just when the scene has no stacks at all; with stacks but no
  // current one, nothing is appended.
  if (scene->AnimStacks_Count == 0)
    Y3dScene_AddDefaultAnimStack(scene);
  if (Y3dAnimStack *stack = scene->CurrentAnimStack)
    _YLst_ObjectAddAChk((YObject ***)&stack->Animations, &stack->Animations_Count,
                        &stack->Animations_CountAllocated, 8, &animation->Header);
}

Y3dAnimation *Y3dScene_AnimationAdd(Y3dScene *scene, YClass *cls)
{
  if (!scene || !cls)
    return nullptr;
  Y3dAnimation *animation = (Y3dAnimation *)YObject_New(cls);
  if (!animation)
    return nullptr;
  if (scene->AnimStacks_Count == 0)
    Y3dScene_AddDefaultAnimStack(scene);
  Y3dAnimStack *stack = scene->CurrentAnimStack;
  // Without a current stack, or without memory in its list, the new animation is destroyed and
  // null returned.
  if (!stack || !_YLst_ObjectAddA((YObject ***)&stack->Animations, &stack->Animations_Count,
                                 &stack->Animations_CountAllocated, 4, &animation->Header)) {
    _Y_Del(&animation->Header);
    return nullptr;
  }
  return animation;
}

// Searches all stacks, not just the current one, and returns 1 if any of them held the animation.
// Without force, an animation that has no channels is left alone.
int Y3dScene_AnimationRemove(Y3dScene *scene, Y3dAnimation *animation, int force)
{
  if (!scene || scene->AnimStacks_Count == 0 || !animation || (!force && !animation->HasChannels))
    return 0;
  bool any = false;
  // Each stack that lets go releases a reference, and the pointer is still compared against the
  // stacks that follow.
  _Hold(&animation->Header);
  for (int64_t i = 0; i < scene->AnimStacks_Count; i++) {
    Y3dAnimStack *stack = scene->AnimStacks[i];
    if (YLst_PointerGetIndex((void *const *)stack->Animations, stack->Animations_Count,
                             animation) < 0)
      continue;
    YLst_ObjectRemoveA((YObject ***)&stack->Animations, &stack->Animations_Count,
                       &stack->Animations_CountAllocated, &animation->Header);
    any = true;
  }
  _Y_Delete(&animation->Header);
  return any;
}

// Finds or creates the key frame animation for one member of a target object in the current stack.
// An existing one is returned as it is, and name is then ignored.
Y3dAnimation *Y3dScene_KeyFrameAnimationAdd(Y3dScene *scene, YObject *target, const char *name,
                                            const YResource *member, int64_t index)
{
  if (!scene)
    return nullptr;
  if (scene->AnimStacks_Count == 0)
    Y3dScene_AddDefaultAnimStack(scene);
  Y3dAnimStack *stack = scene->CurrentAnimStack;
  if (!stack || !Y3dKeyFrameAnimation_class)
    return nullptr;
  const YClass *cls = &Y3dKeyFrameAnimation_class->Core;
  for (int64_t i = 0; i < stack->Animations_Count; i++) {
    Y3dAnimation *animation = stack->Animations[i];
    // Only the first channel identifies an animation. A newly created one is returned without a
    // matching channel set here, so until the caller adds it, another call with the same target
    // creates a second animation.
    if (animation->Header.Class != cls || animation->Channels_Count < 1)
      continue;
    const Y3dAnimationChannel *channel = animation->Channels[0];
    if (channel->TargetObject == target && channel->TargetMember == member &&
        channel->TargetIndex == index)
      return animation;
  }
  Y3dAnimation *animation = (Y3dAnimation *)YObject_New((YClass *)cls);
  if (!animation)
    return nullptr;
  if (!_YLst_ObjectAddA((YObject ***)&stack->Animations, &stack->Animations_Count,
                       &stack->Animations_CountAllocated, 4, &animation->Header)) {
    _Y_Del(&animation->Header);
    return nullptr;
  }
  YObject_SetName(&animation->Header, name ? YStrDup(name) : nullptr, 0);
  return animation;
}
