// Poly-group components: the registry of component classes, attaching,
// finding and removing components, and calling their Change and Free slots.
#include "ComponentList.h"
#include "y3d/PolyGroup.h"

#include "ycore/ClassRegistry.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

// Keeps a table of component classes and creates, finds, notifies and destroys the components
// attached to a poly group. A new component runs the Init slots from the root class down, joins
// the group's list and from then on receives Change calls. Removal calls the class's Free slot and
// releases the component, unless it is still referenced elsewhere: single removal then refuses,
// while removing the whole list parks it among shared orphans for a later sweep. The classes are
// freed after such a sweep, since destroying a component reads its class.
Y3dPolyGroupComponentClass Y3dPolyGroupComponent_class = {
  (char *)"Y3dPolyGroupComponent", sizeof(Y3dPolyGroupComponent), nullptr, nullptr, 0, nullptr, 0,
  YCLASS_ACTIVE, 0, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
  Y3DCOMPONENT_DEFAULT_FLAGS};
Y3dPolyGroupComponentClass **Y3dPolyGroupComponent_Classes = nullptr;
int64_t Y3dPolyGroupComponent_Classes_Count = 0;

static_assert(sizeof(Y3dPolyGroupComponent) == sizeof(Y3dComponent),
              "poly-group components share the components' header");

namespace {

using namespace y3d_component;

const char _HeldWarning[] = "%sPolyGroupComponent%s {%s} is referenced outside of its PolyGroup!\n";

// The view holds the addresses of the group's own array and count, so attaching and detaching
// through it change the group itself.
List _List(Y3dPolyGroup *g)
{
  return {(Y3dComponent ***)&g->Components, &g->Components_Count, nullptr, nullptr, false};
}

void _WarnHeld(const Y3dPolyGroupComponent *c)
{
  const char *name = c->Header.Class && c->Header.Class->Name ? c->Header.Class->Name : "";
  printf(_HeldWarning, YCodeYellow, YCodeNormal, name);
  fflush(stdout);
}

// Marks the component destroyed, calls its class's Free slot and frees it.
void _Destroy(Y3dPolyGroup *g, Y3dPolyGroupComponent *c)
{
  // g is null when an orphan is swept, so a Free slot has to cope with that. After deactivation a
  // class has no Free slot and its component is just released, through an empty list because it is
  // not on a group's list at this point.
  const Y3dPolyGroupComponentClass *cls = (const Y3dPolyGroupComponentClass *)(void *)c->Header.Class;
  c->Header.Flags |= YOBJECT_DESTROYING;
  if (cls && cls->Free)
    cls->Free(g, c, 0);
  List none = {nullptr, nullptr, nullptr, nullptr, false};
  Release(none, (Y3dComponent *)c);
}

// Components their group let go of while others still held them: kept with
// the group's reference until the others have let go, then destroyed here
// (the core's release would call the family's Free slot without its group).
Y3dPolyGroupComponent **_Orphans = nullptr;
int64_t _Orphans_Count = 0, _Orphans_Allocated = 0;

void _SweepOrphans()
{
  // A count of 1 is the reference the orphan list itself keeps. The last orphan fills the gap and
  // i stays put, so that the moved one is tested too: with A, B, C and A let go, C moves to slot 0
  // and is looked at next.
  for (int64_t i = 0; i < _Orphans_Count;) {
    Y3dPolyGroupComponent *c = _Orphans[i];
    if (c->Header.RefCnt > 1) {
      i++;
      continue;
    }
    _Orphans[i] = _Orphans[--_Orphans_Count];
    c->Header.RefCnt = 0;
    _Destroy(nullptr, c);
  }
}

Y3dPolyGroupComponent *_New(Y3dPolyGroup *g, Y3dPolyGroupComponentClass *cls)
{
  Y3dPolyGroupComponent *c = (Y3dPolyGroupComponent *)New(AsClass(cls), cls->ClassFlags);
  if (!c)
    return nullptr;
  // Root first, so a derived class can build on what its base has set up. The component is not in
  // the group's list yet while these slots run.
  RootFirst(cls, [&](const Y3dPolyGroupComponentClass &k) {
    if (k.Init)
      k.Init(g, c);
  });
  if (Attach(_List(g), (Y3dComponent *)c))
    return c;
  // Init has already run, so a failed attach goes through the Free slot to let the class undo it.
  _Destroy(g, c);
  return nullptr;
}

} // namespace

Y3dPolyGroupComponentClass *Y3dPolyGroupComponent_ClassRegister(const Y3dPolyGroupComponentClass *templ)
{
  Y3dPolyGroupComponentClass *cls = EnterClass(Y3dPolyGroupComponent_Classes,
                                               Y3dPolyGroupComponent_Classes_Count, templ,
                                               &Y3dPolyGroupComponent_class);
  if (!cls)
    return nullptr;
  cls->Init = templ->Init;
  cls->Copy = templ->Copy;
  cls->Free = templ->Free;
  cls->Change = templ->Change;
  cls->Unload = templ->Unload;
  // Zero selects the default flags; another value gets the top bit added, so 0x0003 is stored as
  // 0x8003.
  cls->ClassFlags = templ->ClassFlags ? (uint16_t)(templ->ClassFlags | 0x8000)
                                      : (uint16_t)Y3DCOMPONENT_DEFAULT_FLAGS;
  return cls;
}

Y3dPolyGroupComponentClass *Y3dPolyGroupComponent_ClassByName(const char *name)
{
  return ClassByName(Y3dPolyGroupComponent_Classes, Y3dPolyGroupComponent_Classes_Count, name);
}

// Unload is called while the class is still active and its slots are set. Clearing them afterwards
// makes the Change and Free calls for remaining components pass over this class. The class stays
// in the table until Y3dPolyGroupComponent_ClassesFree.
void Y3dPolyGroupComponent_ClassDeactivate(Y3dPolyGroupComponentClass *cls)
{
  if (!cls || !IsRegistered(Y3dPolyGroupComponent_Classes, Y3dPolyGroupComponent_Classes_Count, cls))
    return;
  if (cls->Unload)
    cls->Unload(nullptr, nullptr, nullptr, nullptr, nullptr, 4);
  AsClass(cls)->Flags &= (uint8_t)~YCLASS_ACTIVE;
  _YCoreClass_ReleaseCollected(AsClass(cls));
  cls->Init = nullptr;
  cls->Copy = nullptr;
  cls->Free = nullptr;
  cls->Change = nullptr;
  cls->Unload = nullptr;
}

void Y3dPolyGroupComponent_ClassesFree(void)
{
  _SweepOrphans();
  free(_Orphans);
  _Orphans = nullptr;
  _Orphans_Count = _Orphans_Allocated = 0;
  for (int64_t i = 0; i < Y3dPolyGroupComponent_Classes_Count; i++) {
    YClass *c = AsClass(Y3dPolyGroupComponent_Classes[i]);
    c->Flags &= (uint8_t)~YCLASS_ACTIVE;
    _YCoreClass_Release(c);
    free(c->Objects);
    if (c->Flags & YCLASS_NAME_OWNED)
      free(c->Name);
    free(c);
  }
  free(Y3dPolyGroupComponent_Classes);
  Y3dPolyGroupComponent_Classes = nullptr;
  Y3dPolyGroupComponent_Classes_Count = 0;
}

// Creates without looking for an existing component of the class; Y3dPolyGroupComponent_ByClass
// with create set looks first.
Y3dPolyGroupComponent *Y3dPolyGroupComponent_Add(Y3dPolyGroup *g, Y3dPolyGroupComponentClass *cls)
{
  if (!g || !cls)
    return nullptr;
  return _New(g, cls);
}

Y3dPolyGroupComponent *Y3dPolyGroupComponent_ByClass(Y3dPolyGroup *g,
                                                     Y3dPolyGroupComponentClass *cls, int create)
{
  if (!g || !cls)
    return nullptr;
  Y3dPolyGroupComponent *c = (Y3dPolyGroupComponent *)ByClass(_List(g), AsClass(cls));
  return c || !create ? c : _New(g, cls);
}

Y3dPolyGroupComponent *Y3dPolyGroupComponent_BySubClass(Y3dPolyGroup *g,
                                                        Y3dPolyGroupComponentClass *cls)
{
  // Returns the first match in list order. The null test matters during
  // Y3dPolyGroupComponent_RemoveAll, which empties slots while Free slots run that may search the
  // group.
  for (int64_t i = 0; g && i < g->Components_Count; i++)
    if (g->Components[i] && _Y_IsSubClass(g->Components[i]->Header.Class, AsClass(cls)))
      return g->Components[i];
  return nullptr;
}

int Y3dPolyGroupComponent_Remove(Y3dPolyGroup *g, Y3dPolyGroupComponent *c)
{
  if (!g || !g->Components)
    return YRES_NOT_FOUND;
  const int64_t index = IndexOf(_List(g), (Y3dComponent *)c);
  if (index < 0)
    return YRES_NOT_FOUND;
  // One reference is the group's own, so more than one means another holder. The component then
  // stays attached and unchanged.
  if (c->Header.RefCnt > 1) {
    _WarnHeld(c);
    return YRES_IN_USE;
  }
  c->Header.RefCnt = 0;
  // Detached before it is destroyed, so the Free slot no longer finds it in the group.
  Detach(_List(g), index);
  _Destroy(g, c);
  return 0;
}

int64_t Y3dPolyGroupComponent_RemoveAll(Y3dPolyGroup *g)
{
  if (!g || !g->Components)
    return YRES_NOT_FOUND;
  _SweepOrphans();
  const int64_t count = g->Components_Count;
  for (int64_t i = 0; i < count; i++) {
    Y3dPolyGroupComponent *c = g->Components[i];
    g->Components[i] = nullptr;
    if (!c)
      continue;
    if (c->Header.RefCnt > 1) {
      // Held elsewhere: it outlives the group and is destroyed once released.
      _WarnHeld(c);
      // On success the orphan list takes over the group's reference, so RefCnt stays as it is. If
      // the list can't grow, that reference is given up and the component is left to its other
      // holders.
      if (YLst_PointerAddAChk((void ***)&_Orphans, &_Orphans_Count, &_Orphans_Allocated, 16, c) !=
          YRES_DONE)
        c->Header.RefCnt--;
      continue;
    }
    c->Header.RefCnt = 0;
    _Destroy(g, c);
  }
  free(g->Components);
  g->Components = nullptr;
  g->Components_Count = 0;
  // Counts the slots the list had, including empty ones and components that became orphans.
  return count;
}

// Returns the number of components, not of Change calls made. The count is read anew on each turn,
// so a component attached by a Change slot is reached in the same pass.
int64_t Y3dPolyGroup_CallChangeFuns(Y3dVertexGeometry *mesh, Y3dPolyGroup *g, uint32_t flags)
{
  if (!g || !g->Components)
    return YRES_NOTHING_TO_DO;
  for (int64_t i = 0; i < g->Components_Count; i++) {
    Y3dPolyGroupComponent *c = g->Components[i];
    const Y3dPolyGroupComponentClass *cls = (const Y3dPolyGroupComponentClass *)(void *)c->Header.Class;
    if (cls && cls->Change)
      cls->Change(nullptr, mesh, g, c, flags);
  }
  return g->Components_Count;
}

// The first Free slot gets the caller's argument and each later one the result of the slot before
// it. Unlike _Destroy, this neither marks nor releases the components, and they stay in the list.
int64_t Y3dPolyGroup_CallFreeFuncs(Y3dPolyGroup *g, void *, intptr_t argument)
{
  if (!g || !g->Components)
    return YRES_NOTHING_TO_DO;
  for (int64_t i = 0; i < g->Components_Count; i++) {
    Y3dPolyGroupComponent *c = g->Components[i];
    const Y3dPolyGroupComponentClass *cls = (const Y3dPolyGroupComponentClass *)(void *)c->Header.Class;
    if (cls && cls->Free)
      argument = cls->Free(g, c, argument);
  }
  return g->Components_Count;
}
