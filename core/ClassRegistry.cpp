// The steps every class registry shares: entering a definition and releasing
// what a registered class collected.
#include "ycore/ClassRegistry.h"
#include "ycore/List.h"

#include <stdlib.h>

// Enters class definitions into a registry's pointer array and later takes back what the entered
// classes hold. An existing record is refreshed in place, a new one is allocated at the caller's
// record size, which may exceed YClass. Release and deactivation both clear the active flag and
// the collected resources, but release also drops the class's own resource list while deactivation
// clears the three hooks.
YClass *_YCoreClass_Enter(const YClass *definition, YClass *existing, size_t recordSize,
                         void ***list, int64_t *count, int64_t *allocated, int64_t step)
{
  if (!definition)
    return nullptr;
  YClass *cls = existing;
  if (cls) {
    YCoreClass_Init(definition, cls, YCLASS_RES_FROM_DEFINITION, 1);
  } else {
    cls = (YClass *)calloc(1, recordSize);
    if (!cls)
      return nullptr;
    YCoreClass_InitNew(definition, cls, YCLASS_RES_FROM_DEFINITION, 1);
    const int added = allocated ? YLst_PointerAddA(list, count, allocated, step, cls)
                                : YLst_PointerAdd(list, count, cls);
    if ((definition->Name && !cls->Name) || added != 0) {
      free(cls->Name);
      free(cls);
      return nullptr;
    }
  }
  // Set on a refresh as well, so registering a deactivated class again makes it active and
  // restores its hooks.
  cls->Flags |= YCLASS_FAMILY | YCLASS_ACTIVE;
  cls->ResFlags |= YCLASS_RES_FROM_DEFINITION;
  cls->Init = definition->Init;
  cls->Copy = definition->Copy;
  cls->Free = definition->Free;
  return cls;
}

void _YCoreClass_ReleaseCollected(YClass *cls)
{
  // The pointer is nulled after the free, so a second release or deactivation frees nothing twice.
  free(cls->AllResources);
  cls->AllResources = nullptr;
  cls->NumOfAllResources = 0;
}

void _YCoreClass_Release(YClass *cls)
{
  cls->Flags &= (uint8_t)~YCLASS_ACTIVE;
  // Resources taken from a definition are borrowed, so only the reference is dropped; otherwise
  // the list is the class's own and is freed.
  if (cls->ResFlags & YCLASS_RES_FROM_DEFINITION) {
    cls->Resources = nullptr;
    cls->NumOfResources = 0;
  } else {
    YResources_Free(&cls->Resources, &cls->NumOfResources, 0);
  }
  _YCoreClass_ReleaseCollected(cls);
}

void _YCoreClass_Deactivate(YClass *cls)
{
  cls->Flags &= (uint8_t)~YCLASS_ACTIVE;
  _YCoreClass_ReleaseCollected(cls);
  cls->Init = nullptr;
  cls->Copy = nullptr;
  cls->Free = nullptr;
}
