// Component lists of objects and nodes: creation, attaching and the parts of
// removal that do not call the families' slots.
#include "ComponentList.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"

namespace y3d_component {

Y3dComponent *New(const YClass *cls, uint16_t componentFlags)
{
  // The record is treated as a Y3dComponent at once, so a class declaring a smaller size is
  // refused.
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

bool Attach(const List &list, Y3dComponent *component)
{
  if (!_YLst_ObjectAdd((YObject ***)list.Components, list.Count, &component->Header))
    return false;
  YClass *cls = component->Header.Class;
  // The instance list holds a plain pointer, which Release must take out before the record is
  // freed.
  if (list.InstanceLists && (cls->Flags & YCLASS_KEEP_INSTANCES))
    YLst_PointerAddAChk((void ***)&cls->Objects, &cls->Objects_Count, &cls->Objects_CountAllocated,
                        64, component);
  return true;
}

void Release(const List &list, Y3dComponent *component)
{
  // The class is read first because the header it comes from may be gone by the end. The name goes
  // before the record, since both the flag and the pointer live there.
  YClass *cls = component->Header.Class;
  free(component->Header.Private);
  if (cls && list.InstanceLists && (cls->Flags & YCLASS_KEEP_INSTANCES))
    YLst_PointerRemoveA((void ***)&cls->Objects, &cls->Objects_Count, &cls->Objects_CountAllocated,
                        component);
  if (!(component->Header.Flags & YOBJECT_NAME_BORROWED))
    free(component->Header.Name);
  if (!(component->Header.Flags & YOBJECT_STATIC))
    free(component);
}

void Warn(const char *format, const Y3dComponent *component)
{
  // Formatting a null string with %s is undefined, so a missing class or name prints as empty
  // text.
  const char *name = component->Header.Class ? component->Header.Class->Name : nullptr;
  YDiag(YCodeYellow, format, YCodeNormal, name ? name : "");
}

int64_t IndexOf(const List &list, const Y3dComponent *component)
{
  return YLst_PointerGetIndex((void *const *)*list.Components, *list.Count, component);
}

void Detach(const List &list, int64_t index)
{
  _YLst_ObjectRemoveByIndexNoDel((YObject ***)list.Components, list.Count, index);
}

Y3dComponent *ByClass(const List &list, const YClass *cls)
{
  Y3dComponent **components = *list.Components;
  // A derived class doesn't match. Null entries can occur: RemoveAll clears entries one by one
  // while Free slots run, and such a slot may search the list.
  for (int64_t i = 0; i < *list.Count; i++)
    if (components[i] && components[i]->Header.Class == cls)
      return components[i];
  return nullptr;
}

} // namespace y3d_component
