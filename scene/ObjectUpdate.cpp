// Object updates: bringing an object's display data, its components, the
// models that show it, its dependants and the scene callbacks up to date
// from update flags; the change list that animation fills; the updates after
// animation; and the scene callbacks by reason.
#include "y3d/Change.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "y3d/Node.h"
#include "y3d/Face.h"
#include "y3d/Spline.h"

#include "ycore/List.h"
#include "ycore/Log.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Reads just the common header, so a pointer to any YObject will do. Null gives false, which
// spares callers a test of their own.
bool _IsKindOf(const void *object, const Y3dObjectClass &cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, &cls.Core);
}

// The update flags that concern the models, the graph and the callbacks.
constexpr uint32_t _SHAPE_UPDATES = Y3DUPDATE_SplineSHAPE | Y3DUPDATE_MeshSHAPE |
                                    Y3DUPDATE_VERTEX_NORMAL | Y3DUPDATE_TextureMAPPING;

// What a model's node components are told about a geometry of this kind.
uint32_t _ComponentMask(const Y3dObject *object)
{
  if (_IsKindOf(object, Y3dMesh_class))
    return Y3DUPDATE_MeshSHAPE;
  if (_IsKindOf(object, Y3dSpline_class))
    return Y3DUPDATE_SplineSHAPE | Y3DUPDATE_SplineCONNECTIVITY;
  if (_IsKindOf(object, Y3dFace_class))
    return Y3DUPDATE_SplineSHAPE | Y3DUPDATE_SplineCONNECTIVITY | Y3DUPDATE_FACE;
  // Other geometries give 0. Their models' node components are still called, with an empty mask.
  return 0;
}

// Reason -> callback mask; reasons outside 1..29 call nothing.
uint32_t _ReasonMask(int32_t reason)
{
  // An entry may hold several bits: reason 21 has 0xBC00 and reaches callbacks that ask for at
  // least one of its five bits. Reason 3 is in range but has mask 0, so it calls nothing.
  static const uint32_t masks[30] = {
    0,       0x200,   0x200,   0,       0x100,   0x100,   0x100,   0x100,   0x100,   0x100,
    0x100,   0x100,   0x100,   0x80000, 0x80000, 0x80000, 0x1,     0x80000, 0x80000, 0x80000,
    0x1,     0xBC00,  0x2,     0x2,     0x2,     0x2,     0x2,     0x10,    0x20,    0x80,
  };
  return reason >= 1 && reason <= 29 ? masks[reason] : 0;
}

// The result is never null, so it can go straight to a %s. It is also used on class records, which
// relies on Name having the same place there as in YObject.
const char *_NameOf(const void *object)
{
  const char *name = object ? ((const YObject *)object)->Name : nullptr;
  return name ? name : "";
}

} // namespace

void Y3dObjectChanges_Init(Y3dObjectChanges *changes)
{
  if (changes)
    memset(changes, 0, sizeof *changes);
}

// Returns the number of components, not the number of Changed functions called: with three
// components of which one has the slot, the result is 3.
int64_t Y3dObject_CallChangeFuns(Y3dObject *object, Y3dObjectChanges *changes)
{
  if (!object || !object->Components)
    return 0;
  for (int64_t i = 0; i < object->Components_Count; i++) {
    Y3dObjectComponent *component = object->Components[i];
    Y3dObjectComponentClass *cls =
        component ? (Y3dObjectComponentClass *)component->Header.Class : nullptr;
    if (cls && cls->Changed)
      cls->Changed(nullptr, object, component, changes);
  }
  return object->Components_Count;
}

// The steps run from the inside out: the class's own update, the object's components, the models'
// components, the dependants, then the scene callbacks. Each step after the first needs its bit in
// callFlags, so with 0 just the class slot runs.
uint32_t Y3dObject_UpdateForDisplay(Y3dObject *object, uint32_t updateFlags, uint32_t callFlags,
                                    Y3dScene *scene)
{
  if (!object)
    return 0;
  Y3dObjectClass *cls = Y3D_OBJECT_CLASS(object);
  uint32_t result = cls && cls->UpdateForDisplay
                        ? cls->UpdateForDisplay(object, updateFlags, callFlags, scene)
                        : 0;
  // This step comes before the geometry test, so components hear of updates to objects of other
  // kinds too, and with other flags than the shape ones.
  if (callFlags & Y3DCALL_CHANGEPROCS) {
    Y3dObjectChanges changes;
    Y3dObjectChanges_Init(&changes);
    changes.UpdateFlags = updateFlags;
    Y3dObject_CallChangeFuns(object, &changes);
  }
  // Models, dependants and scene callbacks concern geometry whose shape, normals or mapping
  // changed. For anything else the work ends here with the class slot's result.
  if (!_IsKindOf(object, Y3dGeometry_class) || !(updateFlags & _SHAPE_UPDATES))
    return result;
  if (callFlags & Y3DCALL_NODE_UPDATEPROCS) {
    // The mask follows from the kind of object, not from updateFlags: a mesh updated with
    // Y3DUPDATE_VERTEX_NORMAL alone still reports Y3DUPDATE_MeshSHAPE.
    const uint32_t mask = _ComponentMask(object);
    for (int64_t m = 0; m < object->Models_Count; m++) {
      Y3dNode *model = &object->Models[m]->Node;
      for (int64_t i = 0; i < model->Components_Count; i++) {
        Y3dNodeComponent *component = model->Components[i];
        Y3dNodeComponentClass *ncls =
            component ? (Y3dNodeComponentClass *)component->Header.Class : nullptr;
        if (ncls && ncls->Update)
          result |= ncls->Update(nullptr, model, component, mask, 0);
      }
    }
  }
  if (callFlags & Y3DCALL_OUTPUTS)
    result |= Y3dObject_CallOutputs(object, Y3dUpdateFlags_ToChangeFlags(updateFlags));
  // The scene may be null, as it is when Y3dObject_CustomUpdate or Y3dObject_ComponentsCallUpdate
  // calls, and then this step is skipped.
  if ((callFlags & Y3DCALL_SCENE_CALLBACKS) && scene) {
    int64_t count = 0;
    Y3dSceneCallback *callbacks = _Y3dScene_Callbacks(scene, &count);
    Y3dCallbackReason reason = {Y3DREASON_OBJECT_UPDATED, (int64_t)(intptr_t)object, 0};
    Y3d_CallCallbacks(scene, callbacks, count, &reason);
  }
  return result;
}

Y3dObject *Y3dObject_CustomUpdate(Y3dObject *object, Y3dObjectComponent *component,
                                  uint32_t callFlags, uint32_t *result)
{
  Y3dObjectComponentClass *cls =
      component ? (Y3dObjectComponentClass *)component->Header.Class : nullptr;
  if (!cls || !cls->Update)
    return nullptr;
  uint32_t update = 0, changes = 0;
  // The slot is called in two ways. Without an object it gets the component and returns the object
  // to go on with; with an object it gets no component and its return value is ignored.
  if (!object)
    object = cls->Update(nullptr, component, &update, &changes, nullptr);
  else
    cls->Update(object, nullptr, &update, &changes, nullptr);
  // If Update returned no object, this call does nothing and gives 0, and the function returns
  // null.
  const uint32_t display = Y3dObject_UpdateForDisplay(object, update, callFlags, nullptr);
  // The flags are added to what *result holds, so the caller must initialise it and can collect
  // several calls in one variable.
  if (result)
    *result |= display | changes;
  return object;
}

// The components share one pair of flag words, so the display update runs once after the loop,
// however many components asked for it, and not at all if none did.
uint32_t Y3dObject_ComponentsCallUpdate(Y3dObject *object, uint32_t callFlags)
{
  if (!object)
    return 0;
  uint32_t update = 0, changes = 0;
  for (int64_t i = 0; i < object->Components_Count; i++) {
    Y3dObjectComponent *component = object->Components[i];
    Y3dObjectComponentClass *cls =
        component ? (Y3dObjectComponentClass *)component->Header.Class : nullptr;
    if (cls && cls->Update)
      cls->Update(object, nullptr, &update, &changes, nullptr);
  }
  return update ? changes | Y3dObject_UpdateForDisplay(object, update, callFlags, nullptr)
                : changes;
}

// ---- Splines ----

namespace {

// Appends (object, flags) to a start list, which grows by 4 entries.
void _StartAppend(YObjectAndChangeFlagsSet *start, YObject *object, uint32_t flags)
{
  if (YObjectAndChangeFlags *entry = (YObjectAndChangeFlags *)YLst_StructAddA(
          (void **)&start->Entries, &start->Entries_Count, &start->Entries_CountAllocated, 4,
          sizeof *entry))
    *entry = {object, 0, flags};
}

// Goes straight to the class slot, without the components, models or callbacks that
// Y3dObject_UpdateForDisplay would also serve.
void _CallUpdateSlot(YObject *object, uint32_t updateFlags)
{
  Y3dObjectClass *cls = object ? Y3D_OBJECT_CLASS(object) : nullptr;
  if (cls && cls->UpdateForDisplay)
    cls->UpdateForDisplay((Y3dObject *)object, updateFlags, 0, nullptr);
}

} // namespace

// Updates the spline and its faces at once, but leaves their dependants to the caller, who finds
// the starting points in start if one was passed. The result is changeFlags with the face and
// animation bits added where they apply.
uint32_t Y3dSpline_Changed(Y3dSpline *spline, uint32_t changeFlags, YObjectAndChangeFlagsSet *start)
{
  if (!spline)
    return changeFlags;
  YObject *self = &spline->Geometry.Object.Header;
  _CallUpdateSlot(self, Y3DUPDATE_SplineSHAPE);
  if (start)
    _StartAppend(start, self, Y3DCHANGE_SplineSHAPE);
  // The faces come after the spline's own update.
  if (spline->NumOfFaces > 0) {
    for (int64_t i = 0; i < spline->NumOfFaces; i++) {
      _CallUpdateSlot(spline->Faces[i], Y3DUPDATE_TextureMAPPING | Y3DUPDATE_FACE);
      if (start)
        _StartAppend(start, spline->Faces[i], Y3DCHANGE_SplineSHAPE);
    }
    changeFlags |= Y3DCHANGE_FACE;
  }
  if (spline->AnimationChannel)
    changeFlags |= Y3DCHANGE_ANIMATION;
  return changeFlags;
}

uint32_t Y3dSpline_CallOutputs(Y3dSpline *spline, uint32_t changeFlags, int resetFaces)
{
  if (!spline)
    return 0;
  // The spline and its faces go into one list, so their dependants are handled in a single
  // Y3dObjects_CallOutputs pass. The list is local and its entries are freed below.
  YObjectAndChangeFlagsSet changes = {};
  _StartAppend(&changes, &spline->Geometry.Object.Header, changeFlags);
  const bool animated = spline->AnimationChannel != nullptr;
  uint32_t result = animated ? (uint32_t)Y3DCHANGE_ANIMATION : 0u;
  if (spline->Faces) {
    result |= Y3DCHANGE_FACE;
    for (int64_t i = 0; i < spline->NumOfFaces; i++) {
      Y3dFace *face = (Y3dFace *)spline->Faces[i];
      // Reset faces are tessellated again from their contours.
      if (resetFaces) {
        if (Y3dFace_class.FreeRenderData)
          Y3dFace_class.FreeRenderData((Y3dObject *)face);
        // Frees the polygons while the face keeps its PolyGroup pointer.
        if (face->PolyGroup)
          Y3dPolyGroup_FreePolygons(face->PolyGroup);
      }
      _StartAppend(&changes, &face->VertexGeometry.Geometry.Object.Header, Y3DCHANGE_FACE);
    }
  }
  if (changes.Entries_Count > 0)
    result |= Y3dObjects_CallOutputs(0, &changes, nullptr);
  free(changes.Entries);
  return result;
}

// ---- Change list ----

void Y3dChangeList_Init(Y3dChangeList *list)
{
  if (list)
    memset(list, 0, sizeof *list);
}

void Y3dChangeList_Clear(Y3dChangeList *list, int freeMemory)
{
  if (!list)
    return;
  // Freeing also resets the allocated count, which must match the null pointer when the next entry
  // is added. Otherwise the block stays for reuse and just its used part is zeroed, which is why
  // Entries_Count is reset afterwards.
  if (freeMemory) {
    free(list->Entries);
    list->Entries = nullptr;
    list->Entries_CountAllocated = 0;
  } else if (list->Entries) {
    memset(list->Entries, 0, (size_t)list->Entries_Count * sizeof *list->Entries);
  }
  list->Entries_Count = 0;
  YObjectAndComponents_Clear(&list->ObjectsAndComponents, freeMemory);
  list->Word = 0;
}

// A pair of object and sub-object has one entry. A new entry starts with no flags, a found one
// keeps those it has. Adding may move the array, so use the returned pointer before the next call
// that can add.
Y3dChangeListEntry *Y3dChangeList_EntryGetOrAdd(Y3dChangeList *list, YObject *object,
                                                YObject *subObject)
{
  if (!list)
    return nullptr;
  // Newest first: an animation's channels report their target one after
  // another, so a repeated entry is found at once.
  for (int64_t i = list->Entries_Count - 1; i >= 0; i--)
    if (list->Entries[i].Object == object && list->Entries[i].SubObject == subObject)
      return &list->Entries[i];
  Y3dChangeListEntry *entry = (Y3dChangeListEntry *)YLst_StructAddA(
      (void **)&list->Entries, &list->Entries_Count, &list->Entries_CountAllocated, 16,
      sizeof *entry);
  if (entry)
    *entry = {object, subObject, 0};
  return entry;
}

// Works in two passes, first the Y3dObjects and then the nodes, so node components run after the
// objects' display data is current. Flags are gathered per object: one listed in two entries that
// report 0x1 and 0x4 gets a single display update with 0x5.
uint32_t Y3dObjectsAndComponents_CallUpdate(YObjectAndComponentsSet *set, int all)
{
  if (!set)
    return 0;
  struct Accumulator {
    Y3dObject *Object;
    uint32_t Flags;
  };
  Accumulator *accumulators = nullptr;
  int64_t accumulatorCount = 0;
  // One slot per entry is enough, since an entry adds at most one object. The array never grows,
  // so the flag pointers handed out by accumulatorOf stay valid.
  if (set->Entries_Count > 0)
    accumulators = (Accumulator *)calloc((size_t)set->Entries_Count, sizeof *accumulators);
  auto accumulatorOf = [&](Y3dObject *object) -> uint32_t * {
    for (int64_t i = 0; i < accumulatorCount; i++)
      if (accumulators[i].Object == object)
        return &accumulators[i].Flags;
    // Without the array there is nowhere to gather flags. The null returned here makes
    // callObjectComponent skip the component.
    if (!accumulators)
      return nullptr;
    accumulators[accumulatorCount] = {object, 0};
    return &accumulators[accumulatorCount++].Flags;
  };
  // Unlike Y3dObject_ComponentsCallUpdate, this passes the component along and a null pointer for
  // the changes, so an Update function has to cope with both forms.
  auto callObjectComponent = [](Y3dObject *object, Y3dObjectComponent *component, uint32_t *flags) {
    auto *cls = component ? (Y3dObjectComponentClass *)component->Header.Class : nullptr;
    if (cls && cls->Update && flags)
      cls->Update(object, component, flags, nullptr, nullptr);
  };

  for (int64_t e = 0; e < set->Entries_Count; e++) {
    YObjectAndComponents &entry = set->Entries[e];
    if (!entry.Object) {
      YDiag(YCodeYellow, "Y3dObjects %sLOAC->Object is NULL%s", YCodeRed, YCodeNormal);
      continue;
    }
    // The set mixes objects and nodes. Entries of other kinds are passed over here without a
    // message, and the second pass picks out the nodes.
    if (!_IsKindOf(entry.Object, Y3dObject_class))
      continue;
    Y3dObject *object = (Y3dObject *)entry.Object;
    uint32_t *flags = accumulatorOf(object);
    // With all set, the object's full component list is used and the entry's own list is ignored.
    // UpdateCount rises even for a component whose class has no Update.
    if (all) {
      for (int64_t i = 0; i < object->Components_Count; i++) {
        if (object->Components[i])
          object->Components[i]->UpdateCount++;
        callObjectComponent(object, object->Components[i], flags);
      }
    } else {
      for (int64_t i = 0; i < entry.Components_Count; i++) {
        auto *component = (Y3dObjectComponent *)entry.Components[i];
        YDiag(nullptr, "%s%s%s  Component %s", YCodeCyan, _NameOf(object), YCodeNormal,
              component ? _NameOf(component->Header.Class) : "");
        callObjectComponent(object, component, flags);
      }
    }
  }
  uint32_t result = 0;
  // Objects whose components reported nothing are left alone. The call flags are 0, so models,
  // dependants and scene callbacks are not called from here.
  for (int64_t i = 0; i < accumulatorCount; i++)
    if (accumulators[i].Flags)
      result |=
          Y3dObject_UpdateForDisplay(accumulators[i].Object, accumulators[i].Flags, 0, nullptr);
  free(accumulators);

  for (int64_t e = 0; e < set->Entries_Count; e++) {
    YObjectAndComponents &entry = set->Entries[e];
    if (!entry.Object) {
      YDiag(YCodeYellow, "Y3dNodes %sLOAC->Object is NULL%s", YCodeRed, YCodeNormal);
      continue;
    }
    if (!_Y_IsSubClass(entry.Object->Class, &Y3dNode_class))
      continue;
    Y3dNode *node = (Y3dNode *)entry.Object;
    // A node component's flags go directly into the result, as nodes have no display update to
    // gather them for.
    auto callNodeComponent = [&](Y3dNodeComponent *component, uint32_t flags) {
      auto *cls = component ? (Y3dNodeComponentClass *)component->Header.Class : nullptr;
      if (cls && cls->Update)
        result |= cls->Update(nullptr, node, component, flags, 0);
    };
    if (all) {
      for (int64_t i = 0; i < node->Components_Count; i++)
        callNodeComponent(node->Components[i], 0);
    } else {
      // The set lists components without flags of their own (they join it
      // with 0), so each is updated with no update flags.
      for (int64_t i = 0; i < entry.Components_Count; i++)
        callNodeComponent((Y3dNodeComponent *)entry.Components[i], 0);
    }
  }
  return result;
}

// ---- Scene callbacks ----

void Y3d_CallCallbacks(void *sceneOrCamera, Y3dSceneCallback *callbacks, int64_t count,
                       Y3dCallbackReason *reason)
{
  if (!callbacks)
    return;
  // Without a reason the mask has its low 31 bits set, so a callback with at least one of them is
  // called and receives a null reason.
  const uint32_t mask = reason ? _ReasonMask(reason->Reason) : 0x7FFFFFFF;
  for (int64_t i = 0; i < count; i++)
    if ((callbacks[i].Mask & mask) && callbacks[i].Function)
      callbacks[i].Function(sceneOrCamera, callbacks[i].ClientData, reason);
}
