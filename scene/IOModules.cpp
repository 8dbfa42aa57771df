// The registries of 3D-file modules (model, hierarchy and scene): add,
// re-activate, deactivate and remove module records, and the lookup by file
// name extension. A registered record never moves: the process-wide module
// list, directory entries and dialogs keep pointers to it.
#include "y3d/IO.h"

#include "ycore/IOModuleRecord.h"
#include "ycore/List.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>
#include <string.h>

// Keeps three growing arrays of module records, one per kind, which the loading and saving code
// reads directly through these globals. The public functions are thin wrappers that pass the
// matching _Registry to shared helpers. A record is either live, with a nonzero Common.Size, or
// deactivated, with Size 0 and null callbacks but still listed under its name. Adding a module
// under that name revives the same record, while removal and Y3dIOModules_Free release the memory,
// after which pointers to it are invalid.
Y3dIOModule **Y3d_3DModelFileFormats = nullptr;
int64_t Y3d_3DModelFileFormats_Count = 0;
Y3dIOModule **Y3d_3DHierarchyFileFormats = nullptr;
int64_t Y3d_3DHierarchyFileFormats_Count = 0;
Y3dIOModule **Y3d_3DSceneFileFormats = nullptr;
int64_t Y3d_3DSceneFileFormats_Count = 0;

namespace {

// Modules and Count are references to the public globals, so an array that is reallocated or
// emptied through a registry shows there at once.
struct _Registry {
  Y3dIOModule **&Modules;
  int64_t &Count;
  int32_t Kind;
  const char *AddName;
};

_Registry _Models{Y3d_3DModelFileFormats, Y3d_3DModelFileFormats_Count, Y3DIO_MODEL,
                  "Y3d_3DModelIOModuleAdd"};
_Registry _Hierarchies{Y3d_3DHierarchyFileFormats, Y3d_3DHierarchyFileFormats_Count,
                       Y3DIO_HIERARCHY, "Y3d_3DHierarchyIOModuleAdd"};
_Registry _Scenes{Y3d_3DSceneFileFormats, Y3d_3DSceneFileFormats_Count, Y3DIO_SCENE,
                  "Y3d_3DSceneIOModuleAdd"};

Y3dIOModule *_Add(_Registry &registry, const Y3dIOModule *description)
{
  if (!description || description->Common.Size < sizeof(YIOModule))
    return nullptr;
  for (int64_t i = 0; i < registry.Count; i++) {
    Y3dIOModule *record = registry.Modules[i];
    if (!YStr_Equal(record->Common.Name, description->Common.Name))
      continue;
    // Size 0 marks a deactivated record. Only such a record may be refilled, and in place, so
    // pointers taken before the deactivation work again.
    if (record->Common.Size != 0)
      return nullptr; // a live module of that name
    if (!_Y_IOModuleRecordRefill(&record->Common, &description->Common, YIOMODULE_3D,
                                 registry.AddName))
      return nullptr;
    record->Kind = registry.Kind;
    return record;
  }
  auto *record = (Y3dIOModule *)(void *)_Y_IOModuleRecordNew(
      &description->Common, sizeof(Y3dIOModule), YIOMODULE_3D);
  if (!record)
    return nullptr;
  record->Kind = registry.Kind;
  // A nonzero result means the record was not listed, so it is freed here because nothing else
  // refers to it.
  if (YLst_PointerAdd((void ***)&registry.Modules, &registry.Count, record) != 0) {
    _Y_IOModuleRecordFree(&record->Common);
    return nullptr;
  }
  return record;
}

bool _Listed(const _Registry &registry, const Y3dIOModule *module)
{
  return registry.Count > 0 && module &&
         YLst_PointerGetIndex((void *const *)registry.Modules, registry.Count, module) >= 0;
}

void _Remove(_Registry &registry, Y3dIOModule *module)
{
  // Looks the pointer up by address before it is dereferenced, so null, a module of another
  // registry or one already removed is ignored.
  if (!_Listed(registry, module))
    return;
  YLst_PointerRemove((void ***)&registry.Modules, &registry.Count, module);
  _Y_IOModuleRecordFree(&module->Common);
}

void _Deactivate(_Registry &registry, Y3dIOModule *module)
{
  if (!_Listed(registry, module))
    return;
  // The name is left alone because _Add finds the record by it. The null Extensions and callbacks
  // make both the extension lookup and the content probe pass over the record.
  module->Common.Size = 0;
  module->Common.Reserved1 = nullptr;
  module->Common.Reserved2 = 0;
  module->Common.Extensions = nullptr;
  module->Kind = 0;
  module->Is = nullptr;
  module->Load = nullptr;
  module->Save = nullptr;
}

void _FreeAll(_Registry &registry)
{
  for (int64_t i = 0; i < registry.Count; i++)
    _Y_IOModuleRecordFree(&registry.Modules[i]->Common);
  free(registry.Modules);
  // Resetting both globals lets modules be added again afterwards and makes a second call do
  // nothing.
  registry.Modules = nullptr;
  registry.Count = 0;
}

} // namespace

Y3dIOModule *Y3d_3DModelIOModuleAdd(const Y3dIOModule *d) { return _Add(_Models, d); }
void Y3d_3DModelIOModuleRemove(Y3dIOModule *m) { _Remove(_Models, m); }
void Y3d_3DModelIOModuleDeactivate(Y3dIOModule *m) { _Deactivate(_Models, m); }
Y3dIOModule *Y3d_3DHierarchyIOModuleAdd(const Y3dIOModule *d) { return _Add(_Hierarchies, d); }
void Y3d_3DHierarchyIOModuleRemove(Y3dIOModule *m) { _Remove(_Hierarchies, m); }
void Y3d_3DHierarchyIOModuleDeactivate(Y3dIOModule *m) { _Deactivate(_Hierarchies, m); }
Y3dIOModule *Y3d_3DSceneIOModuleAdd(const Y3dIOModule *d) { return _Add(_Scenes, d); }
void Y3d_3DSceneIOModuleRemove(Y3dIOModule *m) { _Remove(_Scenes, m); }
void Y3d_3DSceneIOModuleDeactivate(Y3dIOModule *m) { _Deactivate(_Scenes, m); }

void Y3dIOModules_Free(void)
{
  _FreeAll(_Models);
  _FreeAll(_Hierarchies);
  _FreeAll(_Scenes);
}

Y3dIOModule *Y3dIOModule_ByFileNameExtension(const char *extension, Y3dIOModule *const *modules,
                                             int64_t count, int32_t flags)
{
  if (!extension)
    return nullptr;
  for (int64_t i = 0; modules && i < count; i++) {
    Y3dIOModule *module = modules[i];
    // Each flag that is set demands its callback, so with both flags a module must load and save.
    // Among the rest the first registered match wins, compared with case and including the dot:
    // ".OBJ" does not find ".obj".
    if (((flags & Y3DIO_NEEDS_LOAD) && !module->Load) ||
        ((flags & Y3DIO_NEEDS_SAVE) && !module->Save))
      continue;
    for (const char *const *e = module->Common.Extensions; e && *e; e++)
      if (strcmp(*e, extension) == 0)
        return module;
  }
  return nullptr;
}
