// Component lists of objects and nodes: creation, attaching, destruction and
// removal, the same for both families.
#include "ComponentList.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>

namespace y3d_component {

namespace {

inline Y3dObjectComponentClass *_Class(const Y3dComponent *component)
{
  return (Y3dObjectComponentClass *)component->Header.Class;
}

void _Warn(const char *format, const Y3dComponent *component)
{
  const char *name = component->Header.Class ? component->Header.Class->Name : nullptr;
  YDiag(YCodeYellow, format, YCodeNormal, name ? name : "");
}

} // namespace

Y3dComponent *New(const Y3dObjectComponentClass *cls, uint16_t componentFlags)
{
  if (!cls || cls->StructSize < (int64_t)sizeof(Y3dComponent))
    return nullptr;
  Y3dComponent *component = (Y3dComponent *)calloc(1, (size_t)cls->StructSize);
  if (!component)
    return nullptr;
  component->Header.Class = (YClass *)cls;
  component->ComponentFlags = componentFlags;
  component->Mark = 128;
  return component;
}

void InitChain(const Y3dObjectComponentClass *cls, void *owner, Y3dComponent *component)
{
  const Y3dObjectComponentClass *chain[YCLASS_MAX_DEPTH];
  int depth = 0;
  for (const YClass *c = (const YClass *)cls; c && depth < YCLASS_MAX_DEPTH; c = c->SuperClass)
    chain[depth++] = (const Y3dObjectComponentClass *)c;
  while (depth-- > 0)
    if (chain[depth]->Init)
      chain[depth]->Init((Y3dObject *)owner, (Y3dObjectComponent *)component);
}

bool Attach(const List &list, Y3dComponent *component)
{
  if (!_YLst_ObjectAdd((YObject ***)list.Components, list.Count, &component->Header))
    return false;
  Y3dObjectComponentClass *cls = _Class(component);
  if (list.InstanceLists && (cls->Flags & YCLASS_KEEP_INSTANCES))
    YLst_PointerAddAChk((void ***)&cls->Objects, &cls->Objects_Count, &cls->Objects_CountAllocated,
                        64, component);
  return true;
}

void Destroy(const List &list, void *owner, Y3dComponent *component)
{
  Y3dObjectComponentClass *cls = _Class(component);
  component->Header.RefCnt = 0;
  component->Header.Flags |= YOBJECT_DESTROYING;
  if (cls && cls->Free)
    cls->Free((Y3dObject *)owner, (Y3dObjectComponent *)component);
  free(component->Header.Private);
  if (cls && list.InstanceLists && (cls->Flags & YCLASS_KEEP_INSTANCES))
    YLst_PointerRemoveA((void ***)&cls->Objects, &cls->Objects_Count, &cls->Objects_CountAllocated,
                        component);
  if (!(component->Header.Flags & YOBJECT_NAME_BORROWED))
    free(component->Header.Name);
  if (!(component->Header.Flags & YOBJECT_STATIC))
    free(component);
}

int Remove(const List &list, void *owner, Y3dComponent *component)
{
  if (!*list.Components)
    return YRES_NO_DATA;
  int64_t index = YLst_PointerGetIndex((void *const *)*list.Components, *list.Count, component);
  if (index < 0)
    return YRES_NOT_FOUND;
  if (component->Header.RefCnt > 1) {
    _Warn(list.RemoveWarning, component);
    return YRES_IN_USE;
  }
  _YLst_ObjectRemoveByIndexNoDel((YObject ***)list.Components, list.Count, index);
  Destroy(list, owner, component);
  return 0;
}

void RemoveAll(const List &list, void *owner)
{
  Y3dComponent **components = *list.Components;
  if (!components)
    return;
  for (int64_t i = 0; i < *list.Count; i++) {
    Y3dComponent *component = components[i];
    if (!component)
      continue;
    components[i] = nullptr;
    if (component->Header.RefCnt > 1) {
      // Someone else holds it: it outlives the owner with their reference.
      _Warn(list.RemoveAllWarning, component);
      component->Header.RefCnt--;
    } else
      Destroy(list, owner, component);
  }
  free(components);
  *list.Components = nullptr;
  *list.Count = 0;
}

} // namespace y3d_component
