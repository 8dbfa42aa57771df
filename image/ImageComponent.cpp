// Image components: the component-class registry and adding, finding,
// copying and removing the components of an image.
#include "yimage/ImageComponent.h"
#include "yimage/NormalMap.h"
#include "ImageInternal.h"

#include "ycore/ClassRegistry.h"
#include "ycore/List.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <stddef.h>
#include <stdlib.h>

// The class record begins with the core class record's fields, so the core's
// registration helpers fill it.
static_assert(offsetof(YpImageComponentClass, Objects_CountAllocated) ==
              offsetof(YClass, Objects_CountAllocated));
// Together the two checks stop the build when a field is inserted ahead of either position in only
// one of the structures.
static_assert(offsetof(YpImageComponentClass, ResFlags) == offsetof(YClass, ResFlags));

// Records stay at their address until YpImageComponent_ClassesFree, because components point to
// them through Class.
YpImageComponentClass **YpImageComponent_Classes = nullptr;
int64_t YpImageComponent_Classes_Count = 0;
YpImageComponentGUIFunc YpImageComponent_GUIHook = nullptr;

namespace {

// Valid for the shared leading fields only; the component's own slots lie outside YClass.
inline YClass *_AsClass(YpImageComponentClass *cls) { return (YClass *)(void *)cls; }
inline const YClass *_AsClass(const YpImageComponentClass *cls)
{
  return (const YClass *)(const void *)cls;
}

bool _IsRegistered(const YpImageComponentClass *cls)
{
  return YLst_PointerGetIndex((void *const *)YpImageComponent_Classes,
                              YpImageComponent_Classes_Count, cls) >= 0;
}

// Releases what a component owns and the component record.
void _ComponentFree(YpImage *image, YpImageComponent *component)
{
  // The class's Free comes before the record is freed, as it still reads the component. The
  // image's list is not touched here; that is up to the caller.
  if (component->Class && component->Class->Free)
    component->Class->Free(image, component);
  free(component);
}

} // namespace

// Registering a name again updates the existing record in place, so components of that class and
// the global class pointers remain valid, and a deactivated class gets its functions back. The
// functions are taken from definition each time, so one left null there replaces an earlier one.
YpImageComponentClass *YpImageComponent_ClassRegister(const YpImageComponentClass *definition)
{
  if (!definition || !definition->Name)
    return nullptr;
  YpImageComponentClass *cls = YpImageComponent_ClassByName(definition->Name);
  if (cls)
    YCoreClass_Init(_AsClass(definition), _AsClass(cls), YCLASS_RES_FROM_DEFINITION, 0);
  else {
    cls = (YpImageComponentClass *)calloc(1, sizeof(YpImageComponentClass));
    if (!cls)
      return nullptr;
    YCoreClass_InitNew(_AsClass(definition), _AsClass(cls), YCLASS_RES_FROM_DEFINITION, 0);
    // A missing name counts as failure too, since later lookups compare by it.
    if (!cls->Name || YLst_PointerAdd((void ***)&YpImageComponent_Classes,
                                      &YpImageComponent_Classes_Count, cls) != 0) {
      free(cls->Name);
      free(cls);
      return nullptr;
    }
    cls->Panel = nullptr;
  }
  // Flags of 0 select the default 0x1F; other values keep their bits and gain 0x8000, so 0x0003
  // becomes 0x8003.
  cls->ComponentFlags =
      definition->ComponentFlags ? (uint16_t)(definition->ComponentFlags | 0x8000) : 0x1F;
  cls->Init = definition->Init;
  cls->Copy = definition->Copy;
  cls->Free = definition->Free;
  cls->Slot1 = definition->Slot1;
  cls->Slot2 = definition->Slot2;
  // Without a GUI of its own a class gets the one that goes through YpImageComponent_GUIHook.
  cls->GUI = definition->GUI ? definition->GUI : YpImageComponent_GUIFromResources;
  return cls;
}

// Also finds deactivated classes, which is how registration comes to reuse their records.
YpImageComponentClass *YpImageComponent_ClassByName(const char *name)
{
  for (int64_t i = 0; i < YpImageComponent_Classes_Count; i++)
    if (YStr_Equal(YpImageComponent_Classes[i]->Name, name))
      return YpImageComponent_Classes[i];
  return nullptr;
}

// Withdraws the class's functions but leaves its record listed, since existing components still
// point to it. Code that calls a slot therefore has to test it for null first.
void YpImageComponent_ClassDeactivate(YpImageComponentClass *cls)
{
  if (!cls || !_IsRegistered(cls))
    return;
  cls->Flags &= (uint8_t)~YCLASS_ACTIVE;
  free(cls->AllResources);
  cls->AllResources = nullptr;
  cls->NumOfAllResources = 0;
  cls->Init = nullptr;
  cls->Copy = nullptr;
  cls->Free = nullptr;
  cls->Slot1 = cls->Slot2 = nullptr;
  cls->GUI = nullptr;
  // The pointer is cleared before the delete, so nothing that runs during it can reach the panel
  // through the class.
  YObject *panel = cls->Panel;
  cls->Panel = nullptr;
  if (panel)
    _Y_Delete(panel);
}

// Components must be gone before this runs: releasing one reads its class record.
void YpImageComponent_ClassesFree(void)
{
  for (int64_t i = 0; i < YpImageComponent_Classes_Count; i++) {
    YpImageComponentClass *cls = YpImageComponent_Classes[i];
    _YCoreClass_Release(_AsClass(cls));
    // The name is freed only when the record owns it; otherwise it belongs to someone else.
    if (cls->Flags & YCLASS_NAME_OWNED)
      free(cls->Name);
    free(cls);
  }
  free(YpImageComponent_Classes);
  YpImageComponent_Classes = nullptr;
  YpImageComponent_Classes_Count = 0;
  // These globals point into the records just freed. Null makes YpImageComponent_ByClass and
  // YpImageComponent_Add return null instead of using them.
  YpSubImagesInfo_class = nullptr;
  YpEXIFInfo_Class = nullptr;
  YpImageFileInfo_class = nullptr;
  _ImageComponentHeightMaps_class = nullptr;
}

// Doesn't look for an existing component, so an image can hold several of one class;
// YpImageComponent_ByClass with create set reuses the first.
YpImageComponent *YpImageComponent_Add(YpImage *image, YpImageComponentClass *cls)
{
  if (!image || !cls || cls->StructSize < (int64_t)sizeof(YpImageComponent))
    return nullptr;
  YpImageComponent *component = (YpImageComponent *)calloc(1, (size_t)cls->StructSize);
  if (!component)
    return nullptr;
  // Class and Flags are set before Init, so Init can read them and must not wipe them. The
  // component isn't in the image's list yet at that point.
  component->Class = cls;
  component->Flags = cls->ComponentFlags;
  if (cls->Init)
    cls->Init(image, component);
  if (YLst_PointerAdd((void ***)&image->Components, &image->Components_Count, component) != 0) {
    // The class's Free may thus see a component that has only been through Init, and has to cope
    // with that.
    _ComponentFree(image, component);
    return nullptr;
  }
  return component;
}

YpImageComponent *YpImageComponent_ByClass(YpImage *image, YpImageComponentClass *cls, int create)
{
  if (!image || !cls)
    return nullptr;
  for (int64_t i = 0; i < image->Components_Count; i++)
    if (image->Components[i] && image->Components[i]->Class == cls)
      return image->Components[i];
  return create ? YpImageComponent_Add(image, cls) : nullptr;
}

YpImageComponent *YpImageComponent_Copy(YpImage *sourceImage, YpImageComponent *source,
                                        YpImage *destinationImage)
{
  if (!sourceImage || !source || !destinationImage)
    return nullptr;
  YpImageComponent *copy = YpImageComponent_Add(destinationImage, source->Class);
  // A null copy also covers a source without a class, because YpImageComponent_Add refuses one. A
  // class without Copy yields a freshly initialised component.
  if (copy && source->Class->Copy)
    source->Class->Copy(sourceImage, source, destinationImage, copy);
  return copy;
}

// Pairs components by position, not by search. From A, B to a destination holding just A, update 0
// skips A, adds B and returns 1; update 1 also copies into the existing A and returns 2. Where the
// classes at a position differ, a new component is added.
int64_t YpImageComponent_CopyAll(YpImage *source, YpImage *destination, int update)
{
  // An image's components copied onto themselves: nothing to do.
  if (!source || !destination || source == destination)
    return 0;
  int64_t copied = 0;
  for (int64_t i = 0; i < source->Components_Count; i++) {
    YpImageComponent *from = source->Components[i];
    if (!from || !from->Class)
      continue;
    YpImageComponent *to = nullptr;
    if (i < destination->Components_Count && destination->Components[i] &&
        destination->Components[i]->Class == from->Class) {
      if (!update)
        continue;
      to = destination->Components[i];
    } else if (!(to = YpImageComponent_Add(destination, from->Class)))
      continue;
    if (from->Class->Copy)
      from->Class->Copy(source, from, destination, to);
    copied++;
  }
  return copied;
}

// Returns the index the component had in the list.
int64_t YpImageComponent_Remove(YpImage *image, YpImageComponent *component)
{
  if (!image || !image->Components || !component)
    return YRES_NOT_FOUND;
  // Membership first: a pointer that isn't in the list is never read.
  int64_t index = YLst_PointerGetIndex((void *const *)image->Components, image->Components_Count,
                                       component);
  if (index < 0 || !component->Class)
    return YRES_NOT_FOUND;
  // The class's Free runs while the component is still listed; the list entry goes next and the
  // memory last.
  if (component->Class->Free)
    component->Class->Free(image, component);
  YLst_PointerRemoveByIndex((void ***)&image->Components, &image->Components_Count, index);
  free(component);
  return index;
}

// Empty slots are skipped but included in the returned count.
int64_t _YpImage_FreeComponents(YpImage *image)
{
  int64_t n = image->Components_Count;
  for (int64_t i = 0; i < n; i++)
    if (image->Components[i])
      _ComponentFree(image, image->Components[i]);
  free(image->Components);
  image->Components = nullptr;
  image->Components_Count = 0;
  return n;
}

int64_t YpImageComponent_RemoveAll(YpImage *image)
{
  if (!image || !image->Components)
    return YRES_NOTHING_TO_DO;
  return _YpImage_FreeComponents(image);
}

void *YpImageComponent_GUIFromResources(YpImageComponentClass *cls, YpImage *image,
                                        YpImageComponent *component, void *parent,
                                        const char *name, int64_t flags)
{
  // The library draws nothing itself: without a hook there is no GUI and the result is null.
  if (!YpImageComponent_GUIHook)
    return nullptr;
  return YpImageComponent_GUIHook(cls, image, component, parent, name, flags);
}
