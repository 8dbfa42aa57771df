// Scene objects: the base part shared with nodes, the object class, locks,
// outputs, the models that show an object, copying and the type tests.
#include "y3d/Object.h"
#include "y3d/Animation.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"
#include "y3d/Spline.h"
#include "yimage/Image.h"
#include "yrender/Renderer.h"

#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/Time.h"

#include "ComponentList.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iterator>

// ---- Base part ----

void Y3dSchemObject_Init(Y3dSchemObject *record)
{
  // Clearing the whole record leaves the list of links empty, so only the fields that start at
  // something other than zero are set after it.
  memset(record, 0, sizeof *record);
  record->BranchSize = 1.0f;
  record->BranchExpanded = 1;
}

void Y3dSchemObject_FreeContents(Y3dSchemObject *record)
{
  YLst_ObjectsFreeA(&record->Links, &record->Links_Count, &record->Links_CountAllocated);
}

// Fields are set without freeing what they held, so this is for raw memory or a bitwise copy, not
// for an item in use, whose lists would leak. Each call needs one _Y3dBaseObject_Free to destroy
// the mutex. The result is that of pthread_mutex_init, 0 on success.
int _Y3dBaseObject_Init(Y3dBaseObject *item)
{
  Y3dBasePart *base = &item->Base;
  base->CreationTime = Y_GetMicroseconds();
  base->Notes = nullptr;
  Y3dSchemObject_Init(&base->Schem);
  base->Locks = nullptr;
  base->Locks_Count = 0;
  base->List2 = nullptr;
  base->List2_Count = 0;
  base->Outputs = nullptr;
  base->Outputs_Count = 0;
  base->OutputsEnabled = 1;
  base->PendingChangeFlags = 0;
  base->Reserved = 0;
  return pthread_mutex_init(&base->Mutex, nullptr);
}

// Nothing of the source is carried over: notes, locks and outputs belong to one item, and the
// destination gets its own mutex, since a copied pthread mutex is not usable.
int _Y3dBaseObject_Copy(Y3dBaseObject *, Y3dBaseObject *destination)
{
  _Y3dBaseObject_Init(destination);
  return 0;
}

// Only the arrays of locks and outputs are freed, not what their entries point to. Pointers and
// counts are reset together, so that no count outlives its array. No thread may hold the mutex
// when it is destroyed.
int _Y3dBaseObject_Free(Y3dBaseObject *item)
{
  Y3dBasePart *base = &item->Base;
  free(base->Notes);
  base->Notes = nullptr;
  Y3dSchemObject_FreeContents(&base->Schem);
  free(base->Locks);
  base->Locks = nullptr;
  base->Locks_Count = 0;
  free(base->List2);
  base->List2 = nullptr;
  base->List2_Count = 0;
  free(base->Outputs);
  base->Outputs = nullptr;
  base->Outputs_Count = 0;
  return pthread_mutex_destroy(&base->Mutex);
}

int64_t Y3dBaseObject_AddOutput(Y3dBaseObject *item, YInterface *interface)
{
  if (!item)
    return YRES_NO_DATA;
  Y3dBasePart *base = &item->Base;
  // An interface already in the list keeps its place: with outputs {A, B}, adding B again returns
  // 1 and adding C returns 2.
  int64_t index = YLst_PointerGetIndex((void *const *)base->Outputs, base->Outputs_Count, interface);
  if (index >= 0)
    return index;
  if (YLst_PointerAdd((void ***)&base->Outputs, &base->Outputs_Count, interface) != 0)
    return YRES_NO_MEMORY;
  return base->Outputs_Count - 1;
}

// The result is 1 when the interface was in the list and 0 when it wasn't; the interface itself is
// not freed.
int Y3dBaseObject_RemoveOutput(Y3dBaseObject *item, YInterface *interface)
{
  if (!item)
    return YRES_NO_DATA;
  return YLst_PointerRemove((void ***)&item->Base.Outputs, &item->Base.Outputs_Count, interface) >= 0;
}

// ---- The object class ----

namespace {

// The header is left alone: name, class and reference count are the business of whoever allocates
// the object.
void _Object_Init(YObject *header)
{
  Y3dObject *object = (Y3dObject *)header;
  _Y3dBaseObject_Init((Y3dBaseObject *)object);
  object->Components = nullptr;
  object->Components_Count = 0;
  object->Models = nullptr;
  object->Models_Count = 0;
  object->Models_CountAllocated = 0;
  object->Selection = 0;
  object->VisibleFlags = 3;
  object->Visible = 1;
  object->Highlight = 0;
}

// The copy starts as a new object and takes over only Visible. It is shown by no model and has no
// components until Y3dObject_CopyTo adds them, so the source's lists are never shared.
void _Object_Copy(YObject *source, YObject *destination)
{
  _Object_Init(destination);
  ((Y3dObject *)destination)->Visible = ((Y3dObject *)source)->Visible;
}

// The list of models holds plain pointers, so only the array goes. The references run the other
// way, from a model's Objects list to the object, and Y3dObject_RemoveFromModels is what undoes
// both sides.
int _Object_Free(YObject *header)
{
  Y3dObject *object = (Y3dObject *)header;
  free(object->Models);
  object->Models = nullptr;
  object->Models_Count = 0;
  object->Models_CountAllocated = 0;
  return _Y3dBaseObject_Free((Y3dBaseObject *)object);
}

#define _OBJECT(field) offsetof(Y3dObject, field)
// Offsets count from the start of the object, also for a field nested in the base part such as
// BranchExpanded. Each type has to agree with its field's width, because the field is reached by
// offset alone.
YResource _Object_resources[] = {
  {"Notes", YRESTYPE_STRINGPTR, _OBJECT(Base.Notes), 0, 0, 0, 0, nullptr, nullptr},
  {"Selection", YRESTYPE_UINT8, _OBJECT(Selection), 0, 0, 0, 0, nullptr, nullptr},
  {"Visible", YRESTYPE_BOOLEAN, _OBJECT(Visible), 0, 0, 0, 0, nullptr, nullptr},
  {"VisibleFlags", YRESTYPE_UINT16, _OBJECT(VisibleFlags), 0, 0, 0, 0, nullptr, nullptr},
  {"BranchExpanded", YRESTYPE_BOOLEAN, _OBJECT(Base.Schem.BranchExpanded), 0, 0, 0, 0, nullptr,
   nullptr},
};
#undef _OBJECT

} // namespace

// Core is filled by position, so its values must follow the field order of YClass. With
// CopyWithFlags empty, Y3dObject_CopyTo uses _Object_Copy for this level; with FreeRenderData
// empty, Y3dObject_FreeRenderData returns 0.
Y3dObjectClass Y3dObject_class = {
  .Core = {(char *)"Y3dObject", sizeof(Y3dObject), nullptr, _Object_resources,
           sizeof _Object_resources / sizeof _Object_resources[0], nullptr, 0, 0, 0, nullptr, 0, 0,
           _Object_Init, _Object_Copy, _Object_Free},
  .Reserved1 = nullptr,
  .CopyWithFlags = nullptr,
  .UpdateForDisplay = nullptr,
  .FreeRenderData = nullptr,
  .PanelGUI = nullptr,
  .Reserved3 = nullptr,
  .RepresentativeGeometry = nullptr,
  .SchematicsIcons = nullptr,
};

// ---- Locks ----

int Y3dObject_LockFind(Y3dObject *object, void *locker)
{
  return object &&
         YLst_PointerGetIndex((void *const *)object->Base.Locks, object->Base.Locks_Count, locker) >= 0;
}

// The locker at the front of the list counts as the holder, and the result tells whether that is
// this one. Adding A to an empty list gives 1, then adding B gives 0 though B is now listed; once
// A is deleted, B gets 1 by asking again.
int Y3dObject_LockAdd(Y3dObject *object, void *locker)
{
  if (!object)
    return 0;
  YLst_PointerAddChk(&object->Base.Locks, &object->Base.Locks_Count, locker);
  return object->Base.Locks_Count > 0 && object->Base.Locks[0] == locker;
}

// A locker can be taken out from any place in the list, whether or not it is the holder.
int Y3dObject_LockDel(Y3dObject *object, void *locker)
{
  return object && YLst_PointerRemove(&object->Base.Locks, &object->Base.Locks_Count, locker) >= 0;
}

// ---- Models of an object ----

int Y3dObject_RemoveFromModels(Y3dObject *object)
{
  if (!object || object->Models_Count == 0)
    return 0;
  // The models' lists may hold the last references: keep the object alive
  // until its own list is done.
  object->Header.RefCnt++;
  // Each pass removes the entry it stands on, so the walk runs from the end: three models are
  // visited as 2, 1, 0, and no removal shifts an entry still to come.
  for (int64_t i = object->Models_Count - 1; i >= 0; i--) {
    Y3dModel *model = object->Models[i];
    YLst_PointerRemoveA((void ***)&object->Models, &object->Models_Count,
                        &object->Models_CountAllocated, model);
    // This is the side that holds a reference to the object, so the count may fall here; the extra
    // one taken above keeps object valid for the next pass.
    YLst_ObjectRemoveA((YObject ***)&model->Objects, &model->Objects_Count,
                       &model->Objects_CountAllocated, (YObject *)object);
  }
  // Gives back the extra reference. If the models held the last ones, the object is destroyed
  // here, so nothing may use it afterwards.
  _Y_Delete(&object->Header);
  return 1;
}

// Writes to the nodes of the models only; the object's own Selection stays as it was.
void Y3dSel_ObjectModelsSetSelection(Y3dObject *object, int32_t selection)
{
  if (!object)
    return;
  for (int64_t i = 0; i < object->Models_Count; i++)
    object->Models[i]->Node.Selection = selection;
}

// The first match in list order wins. With a hidden selected model followed by a visible selected
// one, visibleOnly gives the second, otherwise the first.
Y3dModel *Y3dObject_GetSelectingModel(Y3dObject *object, int visibleOnly)
{
  if (!object)
    return nullptr;
  for (int64_t i = 0; i < object->Models_Count; i++) {
    Y3dModel *model = object->Models[i];
    if (visibleOnly && !model->Node.Visible)
      continue;
    // Three of the states select everything the model shows. With Y3DNODE_OBJECTS_SELECTED the
    // choice is made per object, so the object's own Selection has to be set as well.
    int32_t selection = model->Node.Selection;
    if (selection == Y3DNODE_SELECTED || selection == Y3DNODE_IN_SELECTED_BRANCH ||
        selection == Y3DNODE_BRANCH_ROOT ||
        (selection == Y3DNODE_OBJECTS_SELECTED && object->Selection))
      return model;
  }
  return nullptr;
}

// Looks at the model's own flag only; a hidden parent node is not considered.
Y3dModel *Y3dObject_GetVisibleModel(Y3dObject *object)
{
  if (!object)
    return nullptr;
  for (int64_t i = 0; i < object->Models_Count; i++)
    if (object->Models[i]->Node.Visible)
      return object->Models[i];
  return nullptr;
}

int Y3dObject_FreeRenderData(Y3dObject *object)
{
  // Only the slot of the object's own class is tried; the superclasses are not searched.
  if (!object || !Y3D_OBJECT_CLASS(object)->FreeRenderData)
    return 0;
  return Y3D_OBJECT_CLASS(object)->FreeRenderData(object);
}

// ---- Copying ----

namespace {

// The scene-unique form of a name given to an object; the old name is kept
// when the scene has none to offer.
void _GiveUniqueName(Y3dScene *scene, Y3dObject *object, const char *name)
{
  if (!scene || !name)
    return;
  if (char *unique = Y3dScene_GetUniqueObjectName(scene, name))
    YObject_SetName(&object->Header, unique, 0);
}

// A copy of every level of detail of the source, in a list of the same
// length; an entry that can't be made stays empty.
void _CopyLODs(Y3dGeometry *source, Y3dGeometry *destination, uint16_t flags, Y3dScene *scene)
{
  // Cleared before any return, so that a copy without levels of detail can't be left pointing at
  // the source's list.
  destination->LODs = nullptr;
  destination->LODs_Count = 0;
  if (!(flags & Y3DCOPY_LODS) || source->LODs_Count <= 0)
    return;
  // Zeroed memory makes skipped entries read as null, and each level keeps its index: {A, null, C}
  // becomes copies at 0 and 2 with null at 1.
  Y3dGeometry **list = (Y3dGeometry **)calloc((size_t)source->LODs_Count, sizeof *list);
  if (!list)
    return;
  for (int64_t i = 0; i < source->LODs_Count; i++) {
    Y3dGeometry *entry = source->LODs[i];
    if (!entry)
      continue;
    // The size comes from the entry's own class, since a mesh or another subclass needs more room
    // than Y3dGeometry.
    Y3dGeometry *copy = (Y3dGeometry *)calloc(1, (size_t)entry->Object.Header.Class->StructSize);
    if (!copy)
      continue;
    // Without Y3DCOPY_LODS the copying stops one level down, so lists that lead back to each other
    // can't recurse forever.
    Y3dObject_CopyTo(&entry->Object, &copy->Object, (uint16_t)(flags & ~Y3DCOPY_LODS), scene);
    // Y3dObject_CopyTo leaves the count at 0, so the reference held by the list is set after it.
    copy->Object.Header.RefCnt = 1;
    _GiveUniqueName(scene, &copy->Object, entry->Object.Header.Name);
    list[i] = copy;
  }
  destination->LODs = list;
  destination->LODs_Count = source->LODs_Count;
}

} // namespace

// The destination must have room for the StructSize of the source's class. Its former name and
// contents are overwritten without being freed, so it should be fresh memory rather than a live
// object.
void Y3dObject_CopyTo(Y3dObject *source, Y3dObject *destination, uint16_t flags, Y3dScene *scene)
{
  if (!source || !destination)
    return;
  YObject *to = &destination->Header;
  to->Name = nullptr;
  to->RefCnt = 0;
  to->SelfRefCnt = 0;
  // These bits describe one particular instance. The copy's name, if it gets one, is its own
  // strdup, so it must not be marked as borrowed.
  to->Flags &= (uint8_t)~(YOBJECT_STATIC | YOBJECT_NAME_BORROWED | YOBJECT_DESTROYING);
  if ((flags & Y3DCOPY_NAME) && source->Header.Name)
    to->Name = strdup(source->Header.Name);
  to->Class = source->Header.Class;
  to->Private = nullptr;

  // Root class first; each level by its most specific copying slot.
  y3d_component::RootFirst((const Y3dObjectClass *)to->Class, [&](const Y3dObjectClass &c) {
    // One slot runs per level, root first, so a subclass can rely on the fields above it being
    // set. A level with none of the three slots keeps whatever the destination's memory held.
    if (c.CopyWithFlags)
      c.CopyWithFlags(source, destination, flags, scene);
    else if (c.Core.Copy)
      c.Core.Copy(&source->Header, to);
    else if (c.Core.Init)
      c.Core.Init(to);
  });

  // Done after all the class levels, whose slots could otherwise overwrite these fields.
  if (_Y_IsSubClass(to->Class, &Y3dGeometry_class.Core)) {
    Y3dGeometry *from = (Y3dGeometry *)source, *geometry = (Y3dGeometry *)destination;
    geometry->LODReference = from->LODReference;
    _CopyLODs(from, geometry, flags, scene);
  }

  // Components come last because _Object_Init, run for the Y3dObject level, empties the
  // destination's list. Only those with flag 0x1 set are copied.
  if (flags & Y3DCOPY_COMPONENTS)
    for (int64_t i = 0; i < source->Components_Count; i++) {
      Y3dObjectComponent *component = source->Components[i];
      if (component && (component->ComponentFlags & 0x1))
        Y3dObjectComponent_AddCopy(source, component, destination);
    }
}

// The copy is returned with a reference count of 0, so the caller has to take the first reference.
// Its memory is zeroed before the class levels fill it.
Y3dObject *Y3dObject_Copy(Y3dObject *source, uint16_t flags, Y3dScene *scene)
{
  if (!source || !source->Header.Class)
    return nullptr;
  Y3dObject *copy = (Y3dObject *)calloc(1, (size_t)source->Header.Class->StructSize);
  if (!copy)
    return nullptr;
  Y3dObject_CopyTo(source, copy, flags, scene);
  // The unique name is built from the source's name even without Y3DCOPY_NAME. If the scene offers
  // none, the copy keeps what Y3dObject_CopyTo gave it, which may be no name.
  if (flags & Y3DCOPY_UNIQUE_NAME)
    _GiveUniqueName(scene, copy, source->Header.Name);
  return copy;
}

// ---- Type tests ----

namespace {

struct _KindBit {
  const YClass *Class;
  uint32_t Bit;
};

bool _Is(const YObject *object, const void *cls)
{
  return _Y_IsSubClass(object->Class, (const YClass *)cls);
}

} // namespace

int Y3dObject_TypePass(YObject *object, uint32_t mask)
{
  if (!object)
    return 0;
  // The first class that fits decides alone, so a subclass must stand before its superclass. A
  // model tested against only Y3DITEM_NODE gives 0, because it is matched as a model first.
  const _KindBit order[] = {
    {&Y3dModel_class, Y3DITEM_MODEL},         {&Y3dNode_class, Y3DITEM_NODE},
    {&Y3dCamera_class.Core, Y3DITEM_CAMERA},  {&Y3dLight_class.Core, Y3DITEM_LIGHT},
    {&Y3dPointSet_class.Core, Y3DITEM_POINTSET}, {&Y3dSpline_class.Core, Y3DITEM_SPLINE},
    {&Y3dFace_class.Core, Y3DITEM_FACE},      {&Y3dMesh_class.Core, Y3DITEM_MESH},
  };
  for (const _KindBit &kind : order)
    if (_Is(object, kind.Class))
      return (mask & kind.Bit) != 0;
  return 0;
}

int Y3dObject_CheckType(YObject *object, uint32_t mask)
{
  if (!object)
    return 0;
  // Unlike in Y3dObject_TypePass, Y3DITEM_OBJECT in the mask accepts all of these kinds. Nodes and
  // models have no row here, so they give 0 whatever the mask.
  const _KindBit kinds[] = {
    {&Y3dLight_class.Core, Y3DITEM_LIGHT},       {&Y3dCamera_class.Core, Y3DITEM_CAMERA},
    {&Y3dPointSet_class.Core, Y3DITEM_POINTSET}, {&Y3dSpline_class.Core, Y3DITEM_SPLINE},
    {&Y3dFace_class.Core, Y3DITEM_FACE},         {&Y3dMesh_class.Core, Y3DITEM_MESH},
  };
  for (const _KindBit &kind : kinds)
    if (_Is(object, kind.Class))
      return (mask & (Y3DITEM_OBJECT | kind.Bit)) != 0;
  return 0;
}

uint32_t Y3d_ClassToItemID(const YClass *cls)
{
  // Y3dGeometry stands after its subclasses, so a mesh gets Y3DITEM_MESH and only other geometries
  // get the general bit. A plain Y3dObject matches no row and gives 0.
  const _KindBit order[] = {
    {&Y3dModel_class, Y3DITEM_MODEL},
    {&Y3dNode_class, Y3DITEM_NODE},
    {&Y3dPointSet_class.Core, Y3DITEM_POINTSET},
    {&Y3dSpline_class.Core, Y3DITEM_SPLINE},
    {&Y3dFace_class.Core, Y3DITEM_FACE},
    {&Y3dMesh_class.Core, Y3DITEM_MESH},
    {&Y3dGeometry_class.Core, Y3DITEM_GEOMETRY},
    {&Y3dLight_class.Core, Y3DITEM_LIGHT},
    {&Y3dCamera_class.Core, Y3DITEM_CAMERA},
    {&Y3dPolyGroup_class, Y3DITEM_POLYGROUP},
  };
  for (const _KindBit &kind : order)
    if (_Y_IsSubClass(cls, kind.Class))
      return kind.Bit;
  return 0;
}

namespace {

// True when cls is one of the classes of the registry, by identity.
template <typename Class> bool _Registered(Class *const *classes, int64_t count, const YClass *cls)
{
  // A registry that doesn't exist yet is a null pointer and counts as empty.
  return classes && std::any_of(classes, classes + count,
                                [cls](const Class *c) { return (const void *)c == cls; });
}

} // namespace

// Despite the name, this covers more than Y3dObject: animations, renderers, shaders, components,
// poly groups and images pass too. Classes are compared by identity, so an unregistered subclass
// of a listed class gives 0.
int Y3d_IsObject(const YObject *object)
{
  const YClass *cls = object ? object->Class : nullptr;
  if (!cls)
    return 0;
  if (_Registered(Y3dAnimation_Classes, Y3dAnimation_Classes_Count, cls) ||
      _Registered(Y3dRenderer_Classes, Y3dRenderer_Classes_Count, cls) ||
      _Registered(Y3dShader_Classes, Y3dShader_Classes_Count, cls) ||
      _Registered(Y3dPolyGroupComponent_Classes, Y3dPolyGroupComponent_Classes_Count, cls) ||
      _Registered(Y3dObjectComponent_Classes, Y3dObjectComponent_Classes_Count, cls) ||
      _Registered(Y3dNodeComponent_Classes, Y3dNodeComponent_Classes_Count, cls))
    return 1;
  // The class records have different types, hence the untyped pointers. Since cls is not null
  // here, a null entry could never match.
  const void *exact[] = {
    &YpImage_class,          &Y3dNode_class,           &Y3dModel_class,
    &Y3dObject_class,        &Y3dGeometry_class,       &Y3dPointSet_class,
    &Y3dSpline_class,        &Y3dFace_class,           &Y3dMesh_class,
    &Y3dLight_class,         &Y3dCamera_class,         &Y3dPolyGroup_class,
    &Y3dAnimation_class,     Y3dKeyFrameAnimation_class, &Y3dKeyFrameAnimationChannel_class,
  };
  return std::find(std::begin(exact), std::end(exact), (const void *)cls) != std::end(exact);
}

// ---- Objects referenced through resources ----

namespace {

// The list borrows its entries: no reference is taken, so it must not outlive the objects, and it
// is released as a plain array.
void _AddReferenced(YObject *referenced, Y3dObject ***list, int64_t *count, int64_t *allocated)
{
  if (referenced && _Y_IsSubClass(referenced->Class, &Y3dObject_class.Core))
    YLst_PointerAddAChk((void ***)list, count, allocated, 256, referenced);
}

} // namespace

// Gathers direct references only; the objects found are not searched in turn. Resources of every
// class up the chain are read from the same base, as all offsets count from the start of the
// object. The depth limit ends the walk even if the chain were circular.
void _Object_CheckResourcesForObjects(YObject *object, Y3dObject ***list, int64_t *count,
                                      int64_t *allocated)
{
  if (!object)
    return;
  const char *base = (const char *)object;
  int depth = 0;
  for (const YClass *cls = object->Class; cls && depth < YCLASS_MAX_DEPTH;
       cls = cls->SuperClass, depth++)
    for (int64_t r = 0; r < cls->NumOfResources; r++) {
      const YResource &resource = cls->Resources[r];
      uint32_t type = resource.Type;
      // Types with pointer bits are passed over because their fields have another level of
      // indirection than the two forms read below.
      if ((type & YRESTYPE_BASE_MASK) != YRESTYPE_OBJECT || (type & YRESTYPE_PTR_MASK))
        continue;
      if (!(type & YRESTYPE_DYNAMIC)) {
        if (resource.Count < 0)
          continue;
        // For a fixed resource the pointers lie in the object itself: Count 0 means a single one,
        // and Count 3 means three in a row from Offset.
        int64_t n = resource.Count ? resource.Count : 1;
        YObject *const *objects = (YObject *const *)(base + resource.Offset);
        for (int64_t i = 0; i < n; i++)
          _AddReferenced(objects[i], list, count, allocated);
        continue;
      }
      // For a dynamic resource the field at Offset points to a separate array. Count is then
      // either a function to call with the object, or the byte offset of an int64_t that holds the
      // number of entries.
      YObject *const *objects = *(YObject *const *const *)(base + resource.Offset);
      int64_t n = (type & YRESTYPE_COUNT_FUNC)
                      ? ((YResCountFunc)resource.Count)(object)
                      : *(const int64_t *)(base + resource.Count);
      // A null array ends the loop at once, even if its count is not zero.
      for (int64_t i = 0; objects && i < n; i++)
        _AddReferenced(objects[i], list, count, allocated);
    }
}
