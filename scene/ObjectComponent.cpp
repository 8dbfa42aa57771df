// Object components: the class registry that plug-ins fill by name, and
// adding, finding, copying and removing the components of scene objects.
#include "y3d/Component.h"
#include "y3d/Mesh.h"
#include "ComponentList.h"

#include "ycore/List.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

// The class records begin with the core class record's fields, so the core's
// class helpers fill them.
static_assert(offsetof(Y3dObjectComponentClass, Objects_CountAllocated) ==
              offsetof(YClass, Objects_CountAllocated));
static_assert(offsetof(Y3dObjectComponentClass, Init) == offsetof(YClass, Init));
static_assert(offsetof(Y3dObjectComponentClass, Free) == offsetof(YClass, Free));

// Y3dObjectComponent_ClassRegister passes this record to EnterClass with each description. Its
// function slots are null, so it brings no Init, Copy or Free of its own.
Y3dObjectComponentClass Y3dObjectComponent_class = {
  (char *)"Y3dObjectComponent", sizeof(Y3dObjectComponent), nullptr, nullptr, 0, nullptr, 0, 0, 0,
  nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr};
// The array and its count change together. The array holds pointers, so the records are freed one
// by one before the array itself.
Y3dObjectComponentClass **Y3dObjectComponent_Classes = nullptr;
int64_t Y3dObjectComponent_Classes_Count = 0;

namespace {

using y3d_component::AsClass;

// Points at the object's own array and count rather than at copies, so a helper that adds or
// removes a component changes the object directly.
y3d_component::List _List(Y3dObject *object)
{
  return {(Y3dComponent ***)&object->Components, &object->Components_Count,
          "ObjectInfo%s {%s} is referenced outside of its Node!",
          "ObjectComponent%s {%s} is referenced outside of its Object!", true};
}

bool _IsRegistered(const Y3dObjectComponentClass *cls)
{
  return y3d_component::IsRegistered(Y3dObjectComponent_Classes, Y3dObjectComponent_Classes_Count,
                                     cls);
}

} // namespace

Y3dObjectComponentClass *Y3dObjectComponent_ClassRegister(const Y3dObjectComponentClass *description)
{
  Y3dObjectComponentClass *cls =
      y3d_component::EnterClass(Y3dObjectComponent_Classes, Y3dObjectComponent_Classes_Count,
                                description, &Y3dObjectComponent_class);
  if (!cls)
    return nullptr;
  // The slots are assigned unconditionally: one that is null in the description ends up null in
  // the record, whatever EnterClass left there.
  cls->Init = description->Init;
  cls->Copy = description->Copy;
  cls->Free = description->Free;
  cls->Update = description->Update;
  cls->Changed = description->Changed;
  cls->GUI = description->GUI;
  // A non-zero value gets 0x8000 added and is cut to 16 bits, so 0x0003 becomes 0x8003. Zero
  // selects the default flags, so a description cannot ask for no flags at all.
  cls->ComponentFlags = description->ComponentFlags
                            ? (uint16_t)(description->ComponentFlags + 0x8000)
                            : (uint16_t)Y3DCOMPONENT_DEFAULT_FLAGS;
  cls->Reserved = description->Reserved;
  cls->GLDrawControls = description->GLDrawControls;
  return cls;
}

Y3dObjectComponentClass *Y3dObjectComponent_ClassByName(const char *name)
{
  return y3d_component::ClassByName(Y3dObjectComponent_Classes, Y3dObjectComponent_Classes_Count,
                                    name);
}

// The record is not taken out of the array here, because components may still point to it through
// Header.Class. Callers test a slot for null before calling it, so an emptied slot turns the call
// into nothing.
void Y3dObjectComponent_ClassDeactivate(Y3dObjectComponentClass *cls)
{
  // Checked before the first write, so a record that was never registered keeps its slots.
  if (!cls || !_IsRegistered(cls))
    return;
  cls->Init = nullptr;
  cls->Copy = nullptr;
  cls->Free = nullptr;
  cls->Update = nullptr;
  cls->Changed = nullptr;
  cls->GUI = nullptr;
  cls->Reserved = 0;
  cls->GLDrawControls = nullptr;
  y3d_component::Deactivate(cls);
}

void Y3dObjectComponent_ClassesFree(void)
{
  // Has to run while the class records still exist, since components reach their class through
  // Header.Class.
  y3d_component::SweepOrphans<Y3dObjectComponentClass, Y3dObject>(true, true);
  for (int64_t i = 0; i < Y3dObjectComponent_Classes_Count; i++) {
    Y3dObjectComponentClass *cls = Y3dObjectComponent_Classes[i];
    // Each pointer argument is null in this call, so a GUI function must look at the reason before
    // it uses the others. It runs before FreeClass because the slot is read from the record.
    if (cls->GUI)
      cls->GUI(nullptr, nullptr, nullptr, nullptr, Y3DCOMPONENT_GUI_FREE);
    y3d_component::FreeClass(cls);
  }
  free(Y3dObjectComponent_Classes);
  // With the pointer null and the count zero, a second call finds no classes to free, and
  // registration can start again from an empty list.
  Y3dObjectComponent_Classes = nullptr;
  Y3dObjectComponent_Classes_Count = 0;
  // The built-in classes' published pointers went with the records.
  Y3dSkinMeshInfo_class = nullptr;
  Y3d_VectorObjectComponentClass = nullptr;
}

// cls must not be null, as its ComponentFlags are read at once. The Init chain gets a null object
// because the new component belongs to none yet.
Y3dObjectComponent *Y3dObjectComponent_New(Y3dObjectComponentClass *cls)
{
  Y3dComponent *component = y3d_component::New(AsClass(cls), cls->ComponentFlags);
  if (component)
    y3d_component::InitChain(cls, (Y3dObject *)nullptr, component);
  return (Y3dObjectComponent *)component;
}

Y3dObjectComponent *Y3dObjectComponent_Add(Y3dObject *object, Y3dObjectComponentClass *cls)
{
  if (!object || !cls)
    return nullptr;
  return y3d_component::Add(_List(object), object, cls);
}

Y3dObjectComponent *Y3dObjectComponent_ByClass(Y3dObject *object, Y3dObjectComponentClass *cls,
                                               int create)
{
  if (!object || !cls)
    return nullptr;
  Y3dObjectComponent *found = y3d_component::ByClass(_List(object), AsClass(cls));
  // An existing component wins even when create is set, so a repeated call returns the first one
  // instead of adding another.
  return found || !create ? found : Y3dObjectComponent_Add(object, cls);
}

Y3dObjectComponent *Y3dObjectComponent_AddCopy(Y3dObject *sourceObject, Y3dObjectComponent *source,
                                               Y3dObject *destinationObject)
{
  if (!source || !destinationObject)
    return nullptr;
  Y3dObjectComponentClass *cls = (Y3dObjectComponentClass *)source->Header.Class;
  // A smaller size would let the writes to the header and ComponentFlags below run past the end of
  // the allocated block.
  if (!cls || cls->StructSize < (int64_t)sizeof(Y3dComponent))
    return nullptr;
  Y3dObjectComponent *copy = (Y3dObjectComponent *)calloc(1, (size_t)cls->StructSize);
  if (!copy)
    return nullptr;
  // Set before the class functions run, so that they can already read the copy's class.
  copy->Header.Class = AsClass(cls);
  // Only the class's own slots: its Copy, else its Init.
  if (cls->Copy)
    cls->Copy(sourceObject, source, destinationObject, copy);
  else if (cls->Init)
    cls->Init(destinationObject, copy);
  // Written again after Copy or Init, which may have overwritten the whole struct. The flags
  // become the defaults, not those of the source or the class.
  copy->Header.Class = AsClass(cls);
  copy->ComponentFlags = Y3DCOMPONENT_DEFAULT_FLAGS;
  return y3d_component::AttachOrDestroy<Y3dObjectComponentClass>(_List(destinationObject),
                                                                 destinationObject, copy);
}

// Prepares storage that the caller owns. This function sets the header and the flags but does not
// clear the rest, unlike the zeroed block in Y3dObjectComponent_AddCopy.
void Y3dObjectComponent_InitStatic(Y3dObjectComponent *storage, Y3dObjectComponentClass *cls)
{
  if (!storage || !cls)
    return;
  storage->Header.Name = nullptr;
  storage->Header.RefCnt = 0;
  storage->Header.SelfRefCnt = 0;
  storage->Header.Flags = YOBJECT_STATIC;
  storage->Header.Private = nullptr;
  storage->Header.Class = AsClass(cls);
  storage->ComponentFlags = Y3DCOMPONENT_DEFAULT_FLAGS;
  y3d_component::InitChain(cls, (Y3dObject *)nullptr, storage);
}

// Runs the class's own Free slot with a null object and does not release the component's storage
// here. A result of 0 can also mean that there was nothing to call.
int Y3dObjectComponent_FreeContents(Y3dObjectComponent *component)
{
  if (!component)
    return 0;
  Y3dObjectComponentClass *cls = (Y3dObjectComponentClass *)component->Header.Class;
  return cls && cls->Free ? cls->Free(nullptr, component) : 0;
}

int Y3dObjectComponent_Remove(Y3dObject *object, Y3dObjectComponent *component)
{
  // The object is judged first: without one the result is YRES_NO_DATA, even if the component is
  // null too. A null component on a valid object gives YRES_NOT_FOUND.
  if (!object || !component)
    return object ? YRES_NOT_FOUND : YRES_NO_DATA;
  return y3d_component::Remove<Y3dObjectComponentClass>(_List(object), object, component);
}

void Y3dObjectComponent_RemoveAll(Y3dObject *object)
{
  if (object)
    y3d_component::RemoveAll<Y3dObjectComponentClass>(_List(object), object);
}
