// What object and node components share: a component list on its owner, the
// destruction of one component and the removal of one or all of them. The
// two families' class records agree up to the instance list; each family's
// slots are called through its own record type (Class) with its own owner
// type (Owner).
#pragma once

#include "y3d/Component.h"
#include "ycore/ClassRegistry.h"
#include "ycore/List.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>

namespace y3d_component {

// A family's view of an owner's list and its warning texts.
struct List {
  Y3dComponent ***Components;
  int64_t *Count;
  const char *RemoveWarning;      // one component held elsewhere
  const char *RemoveAllWarning;   // the same while all are removed
  bool InstanceLists;             // classes may keep instance lists
};

// Allocates a component of the class with a cleared header, the given
// component flags and mark 128; null when the class is unusable or memory
// runs out.
Y3dComponent *New(const YClass *cls, uint16_t componentFlags);
// Appends the component to the owner's list (its reference) and, when the
// class keeps one, to the class's instance list; false when memory runs out.
bool Attach(const List &list, Y3dComponent *component);
// Takes a destroyed component out of its class's instance list and frees
// what the header owns and the record.
void Release(const List &list, Y3dComponent *component);
// The warning that a component is held elsewhere.
void Warn(const char *format, const Y3dComponent *component);
// The position of the component in the list; -1 when absent.
int64_t IndexOf(const List &list, const Y3dComponent *component);
// Takes the entry out of the list without releasing it.
void Detach(const List &list, int64_t index);
// The first component of exactly the class; null when there is none.
Y3dComponent *ByClass(const List &list, const YClass *cls);

// ---- The class registries of the two families and of animations ----
// Each is one pointer array of class records, grown by one per new name.

template <typename Class> const YClass *AsClass(const Class *cls)
{
  return (const YClass *)(const void *)cls;
}
template <typename Class> YClass *AsClass(Class *cls) { return (YClass *)(void *)cls; }

template <typename Class> Class *ClassByName(Class *const *classes, int64_t count, const char *name)
{
  for (int64_t i = 0; i < count; i++)
    if (YStr_Equal(AsClass(classes[i])->Name, name))
      return classes[i];
  return nullptr;
}

template <typename Class> bool IsRegistered(Class *const *classes, int64_t count, const Class *cls)
{
  return YLst_PointerGetIndex((void *const *)classes, count, cls) >= 0;
}

// The record registered under the description's name, its core fields filled
// from the description: a name seen before fills the same record again, so
// that live components keep a valid class, and it keeps its instance list,
// since those components are still its instances (a plug-in reloaded after
// an unload counts them again at its exit); a new name gets a zeroed record
// appended to the registry. The super class defaults to the family's root,
// when there is one.
// Null without a name or when memory runs out. The family copies its slots.
template <typename Class>
Class *EnterClass(Class **&classes, int64_t &count, const Class *description, Class *root)
{
  const YClass *d = AsClass(description);
  if (!description || !d->Name)
    return nullptr;
  Class *cls = ClassByName(classes, count, d->Name);
  if (cls) {
    YClass *c = AsClass(cls);
    YObject **objects = c->Objects;
    const int64_t objectCount = c->Objects_Count, allocated = c->Objects_CountAllocated;
    free(c->AllResources);
    YCoreClass_Init(d, c, YCLASS_RES_FROM_DEFINITION, 1);
    c->Objects = objects;
    c->Objects_Count = objectCount;
    c->Objects_CountAllocated = allocated;
  } else {
    cls = (Class *)calloc(1, sizeof *cls);
    if (!cls)
      return nullptr;
    YCoreClass_InitNew(d, AsClass(cls), YCLASS_RES_FROM_DEFINITION, 1);
    if (!AsClass(cls)->Name || YLst_PointerAdd((void ***)&classes, &count, cls) != 0) {
      free(AsClass(cls)->Name);
      free(cls);
      return nullptr;
    }
  }
  if (!AsClass(cls)->SuperClass)
    AsClass(cls)->SuperClass = AsClass(root);
  return cls;
}

// Marks a registered class inactive and frees its merged resource list and
// its class data; the family clears its own slots.
template <typename Class> void Deactivate(Class *cls)
{
  YClass *c = AsClass(cls);
  c->Flags &= (uint8_t)~YCLASS_ACTIVE;
  _YCoreClass_ReleaseCollected(c);
  YObject *data = cls->ClassData;
  cls->ClassData = nullptr;
  if (data)
    _Y_Delete(data);
}

// Frees a record at the end of its registry: its resource lists (a borrowed
// list is only forgotten), instance list, class data, name and the record.
template <typename Class> void FreeClass(Class *cls)
{
  YClass *c = AsClass(cls);
  _YCoreClass_Release(c);
  free(c->Objects);
  if (cls->ClassData)
    _Y_Delete(cls->ClassData);
  if (c->Flags & YCLASS_NAME_OWNED)
    free(c->Name);
  free(cls);
}

// Calls visit with the class and each of its super classes, the root first
// (object classes use it too, to copy an object level by level).
template <typename Class, typename Visit> void RootFirst(const Class *cls, Visit visit)
{
  const Class *chain[YCLASS_MAX_DEPTH];
  int depth = 0;
  for (const YClass *c = AsClass(cls); c && depth < YCLASS_MAX_DEPTH; c = c->SuperClass)
    chain[depth++] = (const Class *)(const void *)c;
  while (depth-- > 0)
    visit(*chain[depth]);
}

// Runs the Init slots from the root class down with (owner, component).
template <typename Class, typename Owner>
void InitChain(const Class *cls, Owner *owner, Y3dComponent *component)
{
  RootFirst(cls, [&](const Class &c) {
    if (c.Init)
      c.Init(owner, component);
  });
}

// Destroys a component that is no longer in a list.
template <typename Class, typename Owner>
void Destroy(const List &list, Owner *owner, Y3dComponent *component)
{
  const Class *cls = (const Class *)(const void *)component->Header.Class;
  component->Header.RefCnt = 0;
  component->Header.Flags |= YOBJECT_DESTROYING;
  if (cls && cls->Free)
    cls->Free(owner, component);
  Release(list, component);
}

// Attaches a new component to its owner; when memory runs out it is
// destroyed and the answer is null.
template <typename Class, typename Owner>
Y3dComponent *AttachOrDestroy(const List &list, Owner *owner, Y3dComponent *component)
{
  if (Attach(list, component))
    return component;
  Destroy<Class>(list, owner, component);
  return nullptr;
}

// A new component of the class, initialised from the root class down and
// attached to the owner; null when it can't be made.
template <typename Class, typename Owner>
Y3dComponent *Add(const List &list, Owner *owner, const Class *cls)
{
  Y3dComponent *component = New(AsClass(cls), cls->ComponentFlags);
  if (!component)
    return nullptr;
  InitChain(cls, owner, component);
  return AttachOrDestroy<Class>(list, owner, component);
}

// 0, -10 without a list, -138 when absent, -79 when held elsewhere.
template <typename Class, typename Owner>
int Remove(const List &list, Owner *owner, Y3dComponent *component)
{
  if (!*list.Components)
    return -10;
  int64_t index = IndexOf(list, component);
  if (index < 0)
    return -138;
  if (component->Header.RefCnt > 1) {
    Warn(list.RemoveWarning, component);
    return -79;
  }
  Detach(list, index);
  Destroy<Class>(list, owner, component);
  return 0;
}

// Components still held elsewhere when their owner removed them all. The
// family keeps the list's reference to each until the other holders have let
// go and then destroys it through its own Free slot, with no owner: left to
// the core's release, that slot would be called without its component.
struct Orphans {
  Y3dComponent **Items;
  int64_t Count;
  int64_t Allocated;
};
template <typename Class> inline Orphans FamilyOrphans;

// Destroys the family's orphans that nobody else holds any more; with
// atExit, forgets the others too (the class records are about to go).
template <typename Class, typename Owner> void SweepOrphans(bool instanceLists, bool atExit = false)
{
  Orphans &orphans = FamilyOrphans<Class>;
  Y3dComponent **ready = nullptr;
  int64_t readyCount = 0, readyAllocated = 0;
  for (int64_t i = 0; i < orphans.Count;) {
    Y3dComponent *component = orphans.Items[i];
    if (component->Header.RefCnt > 1) {
      i++;
      continue;
    }
    if (YLst_PointerAddA((void ***)&ready, &readyCount, &readyAllocated, 16, component) < 0)
      break;
    orphans.Items[i] = orphans.Items[--orphans.Count];
  }
  // The Free slots may remove components themselves: destroy outside the list.
  List list = {nullptr, nullptr, nullptr, nullptr, instanceLists};
  for (int64_t i = 0; i < readyCount; i++)
    Destroy<Class>(list, (Owner *)nullptr, ready[i]);
  free(ready);
  if (atExit) {
    free(orphans.Items);
    orphans = {};
  }
}

// Destroys every component; one held elsewhere is taken out of the list with
// the warning and lives on with its other holders (see Orphans).
template <typename Class, typename Owner> void RemoveAll(const List &list, Owner *owner)
{
  Y3dComponent **components = *list.Components;
  if (!components)
    return;
  SweepOrphans<Class, Owner>(list.InstanceLists);
  Orphans &orphans = FamilyOrphans<Class>;
  for (int64_t i = 0; i < *list.Count; i++) {
    Y3dComponent *component = components[i];
    if (!component)
      continue;
    components[i] = nullptr;
    if (component->Header.RefCnt > 1) {
      Warn(list.RemoveAllWarning, component);
      // Kept once: a second list's reference, or one with no room to keep
      // it, is simply dropped.
      if (YLst_PointerAddAChk((void ***)&orphans.Items, &orphans.Count, &orphans.Allocated, 16,
                              component) != YRES_DONE)
        component->Header.RefCnt--;
    } else
      Destroy<Class>(list, owner, component);
  }
  free(components);
  *list.Components = nullptr;
  *list.Count = 0;
}

} // namespace y3d_component
