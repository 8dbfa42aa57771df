// Objects and classes: creation, copy and release by reference count over
// class chains, naming, the subclass test, class registration helpers,
// resource lookups over the chain and class full names.
#include "ycore/Object.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

// Builds and tears down heap objects whose behaviour comes from class records linked through
// SuperClass. New objects and copies start with both counts at zero and pass through the class
// slots root first; the release functions end in _Destroy, which calls the Free slots leaf first
// and then gives up the memory. Flags on the object decide whether its name and its block are
// freed. The class functions fill in class records and gather resource lists in the same
// root-first order. Counts and flags are changed without a lock, so threads sharing an object must
// take turns.
int32_t YClass_Verbosity = 0;

namespace {

// The chain from a class up to its root, walked backwards for root-first order.
struct Chain {
  const YClass *classes[YCLASS_MAX_DEPTH];
  int depth = 0;

  explicit Chain(const YClass *cls)
  {
    // The leaf lands at index 0. A chain longer than the limit loses its root end, and one that
    // loops back on itself still stops.
    for (; cls && depth < YCLASS_MAX_DEPTH; cls = cls->SuperClass)
      classes[depth++] = cls;
  }
  template <typename F> void RootFirst(F f) const
  {
    for (int i = depth - 1; i >= 0; i--)
      f(classes[i]);
  }
};

// Number of records in a class's own resource list.
int64_t _ResourceCount(const YClass *cls)
{
  if (!cls->Resources)
    return 0;
  if (cls->NumOfResources > 0)
    return cls->NumOfResources;
  // Without a stored count the list must end in a record of Type 0: types 5, 7, 0 give 2.
  int64_t n = 0;
  while (cls->Resources[n].Type != 0)
    n++;
  return n;
}

void _Announce(const char *func, const YObject *object)
{
  printf("%s() %s:%d %sDESTRUCTING%s {%s}<%p:%s>\n\n", func, Y_FILE_NAME, __LINE__, YCodeGreen,
         YCodeNormal, object->Class->Name ? object->Class->Name : "", (const void *)object,
         object->Name ? object->Name : "");
  fflush(stdout);
}

void _RemoveInstance(YClass *cls, YObject *object)
{
  YLst_PointerRemoveA((void ***)&cls->Objects, &cls->Objects_Count, &cls->Objects_CountAllocated,
                      object);
}

// Steps 4 to 6 of a release: Free slots leaf first (a non-zero result keeps the
// object for good), then the object's own memory.
void _Destroy(const char *func, YObject *object, bool alwaysRemoveInstance)
{
  // Set before the Free slots run, so that a slot which releases this same object returns at once
  // instead of destroying it twice.
  object->Flags |= YOBJECT_DESTROYING;
  YClass *cls = object->Class;
  if (cls) {
    if (YClass_Verbosity)
      _Announce(func, object);
    // The first slot that refuses ends the walk, so classes nearer the root are not called. The
    // destroying flag stays set, which makes later releases ignore the object.
    for (YClass *c = cls; c; c = c->SuperClass)
      if (c->Free && c->Free(object) != 0)
        return;
  }
  free(object->Private);
  object->Private = nullptr;
  if (!(object->Flags & YOBJECT_NAME_BORROWED))
    free(object->Name);
  object->Name = nullptr;
  // The entry leaves the class's instance list before the block is freed, so the list keeps no
  // dangling pointer.
  if (cls && (alwaysRemoveInstance || (cls->Flags & YCLASS_KEEP_INSTANCES)))
    _RemoveInstance(cls, object);
  // A static object loses its name and private data, but its own storage did not come from malloc
  // and stays.
  if (!(object->Flags & YOBJECT_STATIC))
    free(object);
}

void _Release(const char *func, YObject *object, bool alwaysRemoveInstance)
{
  if (!object || (object->Flags & YOBJECT_DESTROYING))
    return;
  if (object->RefCnt > 0)
    object->RefCnt--;
  // SelfRefCnt is the level at which only the object's own references remain. With RefCnt 3 and
  // SelfRefCnt 1, the first release leaves 2 and the object lives; the second leaves 1 and
  // destroys it. A new object, with both at 0, goes at the first release.
  if (object->RefCnt > object->SelfRefCnt)
    return;
  _Destroy(func, object, alwaysRemoveInstance);
}

} // namespace

YObject *YObject_New(YClass *cls)
{
  // Also turns away classes set up by YCoreClass_InitInactiveNew, whose StructSize is 0.
  if (!cls || cls->StructSize < (int64_t)sizeof(YObject))
    return nullptr;
  // The block is not zeroed: beyond the header fields set below, each class's Init must fill its
  // own part. Root-first order lets an Init rely on the fields of its superclasses.
  YObject *object = (YObject *)malloc((size_t)cls->StructSize);
  if (!object)
    return nullptr;
  object->Name = nullptr;
  object->RefCnt = 0;
  object->SelfRefCnt = 0;
  object->Flags = 0;
  object->Class = cls;
  object->Private = nullptr;
  Chain(cls).RootFirst([&](const YClass *c) {
    if (c->Init)
      c->Init(object);
  });
  return object;
}

YObject *Y_Copy(YObject *source)
{
  if (!source || !source->Class || source->Class->StructSize < (int64_t)sizeof(YObject))
    return nullptr;
  YClass *cls = source->Class;
  YObject *copy = (YObject *)malloc((size_t)cls->StructSize);
  if (!copy)
    return nullptr;
  // The copy does not inherit the source's references or flags; only a borrowed name carries its
  // flag over, since both objects then point to the same string.
  copy->RefCnt = 0;
  copy->SelfRefCnt = 0;
  copy->Flags = 0;
  copy->Name = nullptr;
  if (source->Name) {
    if (source->Flags & YOBJECT_NAME_BORROWED) {
      copy->Name = source->Name;
      copy->Flags = YOBJECT_NAME_BORROWED;
    } else if (!(copy->Name = YStrDup(source->Name))) {
      free(copy);
      return nullptr;
    }
  }
  copy->Class = cls;
  copy->Private = nullptr;
  // A class without a Copy slot gets its Init instead, so its part starts with initial values
  // rather than the source's. With neither slot, that part stays uninitialised.
  Chain(cls).RootFirst([&](const YClass *c) {
    if (c->Copy)
      c->Copy(source, copy);
    else if (c->Init)
      c->Init(copy);
  });
  return copy;
}

void _Y_Delete(YObject *object)
{
  _Release(__func__, object, false);
}

void _YDbg_Delete(YObject *object)
{
  // Unlike _Y_Delete, takes the object off its class's instance list even when the class lacks
  // YCLASS_KEEP_INSTANCES.
  _Release(__func__, object, true);
}

void _Y_Del(YObject *object)
{
  // Drops no reference: it destroys only an object whose RefCnt is already 0, and does not look at
  // SelfRefCnt.
  if (!object || (object->Flags & YOBJECT_DESTROYING) || object->RefCnt > 0)
    return;
  _Destroy(__func__, object, true);
}

void YObject_SetName(YObject *object, char *name, int borrowed)
{
  if (!object)
    return;
  // A static object keeps its name. A name handed over for keeps is still freed, because the
  // caller has given up ownership in either case; it must therefore come from malloc.
  if (object->Flags & YOBJECT_STATIC) {
    if (!borrowed)
      free(name);
    return;
  }
  if (!(object->Flags & YOBJECT_NAME_BORROWED))
    free(object->Name);
  object->Name = name;
  if (borrowed)
    object->Flags |= YOBJECT_NAME_BORROWED;
  else
    object->Flags &= (uint8_t)~YOBJECT_NAME_BORROWED;
}

int YObject_NumOfReferences(YObject *)
{
  // The result is a fixed code, not a count; RefCnt is not consulted.
  return YRES_NO_TRACKER;
}

int _Y_IsSubClass(const YClass *cls, const YClass *ancestor)
{
  // The test starts at the class itself, so a class counts as its own subclass.
  for (int depth = 0; cls && depth < YCLASS_MAX_DEPTH; cls = cls->SuperClass, depth++)
    if (cls == ancestor)
      return 1;
  return 0;
}

void YCoreClass_Init(const YClass *definition, YClass *cls, uint16_t resFlags, int keepInstances)
{
  if (!definition || !cls)
    return;
  cls->SuperClass = definition->SuperClass;
  cls->StructSize = definition->StructSize;
  // Without this flag the class keeps the resource list it already had. The name and the Init,
  // Copy and Free slots are not taken from the definition either way.
  if (resFlags & YCLASS_RES_FROM_DEFINITION) {
    cls->Resources = definition->Resources;
    cls->NumOfResources = definition->NumOfResources;
  }
  cls->AllResources = nullptr;
  cls->NumOfAllResources = 0;
  // Ownership of the name is the one old flag that survives, because Name itself is left alone
  // here.
  cls->Flags = (uint8_t)((cls->Flags & YCLASS_NAME_OWNED) | YCLASS_ACTIVE |
                         (keepInstances ? YCLASS_KEEP_INSTANCES : 0));
  cls->ResFlags = (uint16_t)(resFlags | definition->ResFlags);
  cls->Objects = nullptr;
  cls->Objects_Count = 0;
  cls->Objects_CountAllocated = 0;
}

void YCoreClass_InitNew(const YClass *definition, YClass *cls, uint16_t resFlags, int keepInstances)
{
  if (!definition || !cls)
    return;
  // YCoreClass_Init reads the old flags, which may be garbage in a new record, so they are cleared
  // first. Name ownership is added once the duplicate is in place.
  cls->Flags = 0;
  YCoreClass_Init(definition, cls, resFlags, keepInstances);
  cls->Name = YStrDup(definition->Name);
  cls->Flags |= YCLASS_NAME_OWNED;
}

void YCoreClass_InitInactiveNew(const char *name, YClass *cls, int keepInstances)
{
  if (!cls)
    return;
  cls->Name = YStrDup(name);
  cls->StructSize = 0;
  cls->SuperClass = nullptr;
  cls->Resources = nullptr;
  cls->NumOfResources = 0;
  cls->AllResources = nullptr;
  cls->NumOfAllResources = 0;
  // YCLASS_ACTIVE is left out: the record has a name but no size or superclass until
  // YCoreClass_Init fills them in.
  cls->Flags = (uint8_t)(YCLASS_NAME_OWNED | (keepInstances ? YCLASS_KEEP_INSTANCES : 0));
  cls->ResFlags = 0;
  cls->Objects = nullptr;
  cls->Objects_Count = 0;
  cls->Objects_CountAllocated = 0;
}

YClassResources *Y_ClassCollectResources(const YClass *cls, int64_t *count)
{
  Chain chain(cls);
  int n = 0;
  chain.RootFirst([&](const YClass *c) { n += c->Resources != nullptr; });
  // Set early so that an empty chain and a failed allocation both report 0 along with the null
  // result.
  if (count)
    *count = 0;
  if (n == 0)
    return nullptr;
  YClassResources *pairs = (YClassResources *)malloc(sizeof(YClassResources) * (size_t)n);
  if (!pairs)
    return nullptr;
  int i = 0;
  chain.RootFirst([&](const YClass *c) {
    // Each pair points to the class's own list, not a copy; only the array of pairs belongs to the
    // caller.
    if (c->Resources)
      pairs[i++] = {c->Resources, _ResourceCount(c)};
  });
  if (count)
    *count = n;
  return pairs;
}

void YClass_CheckAllResources(YClass *cls)
{
  // An existing merged list is kept, so resources changed afterwards do not show up in it.
  if (!cls || cls->AllResources)
    return;
  Chain chain(cls);
  int64_t total = 0;
  chain.RootFirst([&](const YClass *c) { total += _ResourceCount(c); });
  if (total == 0)
    return;
  // The extra zeroed record ends the list with Type 0. With 2 resources in the root and 3 in the
  // leaf, six records are allocated and the leaf's start at index 2.
  YResource *all = (YResource *)calloc((size_t)total + 1, sizeof(YResource));
  if (!all)
    return;
  int64_t at = 0;
  chain.RootFirst([&](const YClass *c) {
    int64_t n = _ResourceCount(c);
    if (n > 0)
      memcpy(all + at, c->Resources, sizeof(YResource) * (size_t)n);
    at += n;
  });
  cls->AllResources = all;
  cls->NumOfAllResources = total;
}

void *YObject_FindResource(YObject *object, const char *name, uint32_t type)
{
  if (!object || !object->Class || !name)
    return nullptr;
  const YClass *cls = object->Class;
  // Searches the list of the object's own class only; superclasses are not visited. A match yields
  // a pointer into the object itself, valid as long as the object lives.
  int64_t n = _ResourceCount(cls);
  for (int64_t i = 0; i < n; i++) {
    const YResource *r = &cls->Resources[i];
    if (r->Type == type && r->Name && strcmp(r->Name, name) == 0)
      return (char *)object + r->Offset;
  }
  return nullptr;
}

static std::string _FullName(const YClass *cls, const char *separator)
{
  std::string text;
  bool first = true;
  Chain(cls).RootFirst([&](const YClass *c) {
    if (!first)
      text += separator;
    first = false;
    // A class without a name adds nothing, but its separator stays: Root, an unnamed class and
    // Leaf print as Root::::Leaf.
    text += c->Name ? c->Name : "";
  });
  return text;
}

void YClass_PrintFullName(const YClass *cls)
{
  if (!cls)
    return;
  fputs(_FullName(cls, "::").c_str(), stdout);
  fflush(stdout);
}

char *YClass_GetFullName(const YClass *cls)
{
  // Joins with a single colon, where the printed form uses two. The string is a fresh duplicate
  // that the caller owns.
  return cls ? YStrDup(_FullName(cls, ":").c_str()) : nullptr;
}
