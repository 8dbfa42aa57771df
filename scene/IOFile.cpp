// Loading and saving 3D files through the registered modules: the path
// check, the probe of the registries, the save path completed with the
// module's extension, the icon loaders and the base-name helper.
#include "y3d/IO.h"

#include "y3d/Basics.h"
#include "y3d/Geometry.h"
#include "y3d/Scene.h"

#include "ycore/Dir.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <initializer_list>
#include <string>

// Loads and saves 3D files by handing a Y3dIOFile context to a registered module. On loading, the
// public functions fill the context, _LoadFile checks and opens the path, and _Dispatch uses the
// caller's module or probes the registries in the order given. On saving, _Save chooses by file
// name extension instead, completes the path and passes the item to the module's Save. The
// registries are read at the time of each call, so a module has to be registered before it can be
// found. Loading and saving report result codes, with 0 for success, while the icon loaders and
// the base-name helper return null on failure.
void (*Y3d_LayerFromScene)(Y3dScene *, int32_t, int32_t, int64_t, int32_t, char **) = nullptr;

namespace {

// A snapshot of one registry's array pointer and count, built per call; adding or removing a
// module can make a kept copy stale.
struct _List {
  Y3dIOModule *const *Modules;
  int64_t Count;
};

_List _ModelList() { return {Y3d_3DModelFileFormats, Y3d_3DModelFileFormats_Count}; }
_List _HierarchyList() { return {Y3d_3DHierarchyFileFormats, Y3d_3DHierarchyFileFormats_Count}; }
_List _SceneList() { return {Y3d_3DSceneFileFormats, Y3d_3DSceneFileFormats_Count}; }

// 0 for a regular file, else the result code of what the path is.
int32_t _CheckPath(const char *path)
{
  if (!path)
    return YRES_NO_FILE_NAME;
  const int type = YDir_PathType(path, 1);
  if (type == YRES_IS_A_DIRECTORY)
    return YRES_IS_A_DIRECTORY;
  if (type == 1)
    return 0;
  struct stat st;
  // Only a missing name, or a path component that is not a directory, counts as no such file.
  // Other stat failures, such as EACCES, end as YRES_NOT_A_FILE.
  if (stat(path, &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    return YRES_NO_SUCH_FILE;
  return YRES_NOT_A_FILE;
}

// Asks the module given, or the first module of the lists (in order) that
// recognises the content, to load it. The stream is closed by the caller.
int32_t _Dispatch(Y3dIOFile &context, Y3dIOModule *module, Y3dIOModule **moduleOut,
                  std::initializer_list<_List> lists, void *target)
{
  // A module named by the caller skips the Is probe, so its Load is the first to look at the
  // content.
  if (module) {
    context.Module = module;
    if (moduleOut)
      *moduleOut = module;
    return module->Load(&context, target);
  }
  for (const _List &list : lists)
    for (int64_t i = 0; i < list.Count; i++) {
      Y3dIOModule *candidate = list.Modules[i];
      // Deactivated records stay listed with null callbacks and are passed over here, as is a
      // module that can only save.
      if (!candidate->Is || !candidate->Load)
        continue;
      // Set before the probe, because the context is all that Is receives; after a refusal the
      // next candidate overwrites it.
      context.Module = candidate;
      if (!candidate->Is(&context))
        continue;
      if (moduleOut)
        *moduleOut = candidate;
      // The first module to recognise the content decides: if its Load fails, that result is
      // returned and no later module is tried.
      return candidate->Load(&context, target);
    }
  return YRES_UNSUPPORTED_FORMAT;
}

int32_t _LoadFile(const char *path, Y3dIOModule *module, Y3dIOModule **moduleOut,
                  std::initializer_list<_List> lists, Y3dIOFile &context, void *target)
{
  if (const int32_t checked = _CheckPath(path))
    return checked;
  if (module && !module->Load)
    return YRES_UNSUPPORTED_OPERATION;
  // Cleared before the open and the probe, so when either fails the caller reads null instead of
  // an old value.
  if (!module && moduleOut)
    *moduleOut = nullptr;
  FILE *file = fopen(path, "r");
  if (!file)
    return YRES_CANNOT_OPEN_FILE;
  context.Path = path;
  context.File = file;
  const int32_t result = _Dispatch(context, module, moduleOut, lists, target);
  // The context belongs to the caller and outlives this call, but its File must not be used after
  // this point.
  fclose(file);
  return result;
}

int32_t _LoadMemory(const void *memory, int64_t size, Y3dIOModule *module,
                    Y3dIOModule **moduleOut, void *target)
{
  if (module && !module->Load)
    return YRES_UNSUPPORTED_OPERATION;
  if (!module && moduleOut)
    *moduleOut = nullptr;
  Y3dIOFile context = {};
  context.Memory = memory;
  context.MemorySize = size;
  return _Dispatch(context, module, moduleOut, {_HierarchyList(), _ModelList()}, target);
}

// Whether the path ends with the extension (not empty and shorter than the
// path's file-name part).
bool _EndsWith(const std::string &path, const char *extension)
{
  const size_t n = extension ? strlen(extension) : 0;
  const size_t slash = path.find_last_of('/');
  const size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
  // The strict n < nameLength keeps a bare extension from counting as one: for "out/.obj" both are
  // 4, so the answer is false, and a module whose first extension is ".obj" gets "out/.obj.obj".
  // Case matters.
  return n > 0 && n < nameLength && path.compare(path.size() - n, n, extension) == 0;
}

int32_t _Save(const char *path, char *pathOut, int64_t pathOutSize, _List list, Y3dIOModule *module,
              Y3dIOModule **moduleOut, Y3dScene *scene, void *item, bool sceneSave)
{
  if (!path)
    return YRES_NO_FILE_NAME;
  if (!module) {
    const char *dot = strrchr(path, '.');
    module = dot ? Y3dIOModule_ByFileNameExtension(dot, list.Modules, list.Count,
                                                   Y3DIO_NEEDS_SAVE)
                 : nullptr;
    if (moduleOut)
      *moduleOut = module;
    if (!module)
      return YRES_NO_MODULE;
  } else if (moduleOut)
    *moduleOut = module;
  if (!module->Save)
    return YRES_UNSUPPORTED_OPERATION;
  std::string final = path;
  if (const char *const *extensions = module->Common.Extensions) {
    bool has = false;
    // Any extension of the module will do; only when none fits is the first one appended.
    for (const char *const *e = extensions; *e && !has; e++)
      has = _EndsWith(final, *e);
    if (!has && extensions[0])
      final += extensions[0];
  }
  // A path cut to fit would make the module write another file.
  if (final.size() > Y3DIO_PATH_MAX)
    return YRES_OVERFLOW;
  if (pathOut && pathOutSize > 0) {
    // The terminating zero needs room too: a final path of 9 characters is refused with a
    // pathOutSize of 9 and fits with 10. The caller receives the path before Save runs, so also
    // when Save fails.
    if ((int64_t)final.size() >= pathOutSize)
      return YRES_OVERFLOW;
    memcpy(pathOut, final.c_str(), final.size() + 1);
  }
  // The optional hook runs before the module writes, and only for whole scenes. It gets the slot
  // of the current layer, or null when the index lies outside the layer list.
  if (sceneSave && Y3d_LayerFromScene) {
    char **current = Y3d_CurrentLayerIndex >= 0 && Y3d_CurrentLayerIndex < Y3d_Layers_Count
                         ? &Y3d_Layers[Y3d_CurrentLayerIndex]
                         : nullptr;
    Y3d_LayerFromScene(scene, 0, 0, Y3d_Layers_Count, 0, current);
  }
  Y3dIOFile context = {};
  context.Module = module;
  // Points into the local string, so the module can use it only until Save returns.
  context.Path = final.c_str();
  context.SceneOrData = sceneSave ? nullptr : scene;
  return module->Save(&context, item, 1);
}

} // namespace

int32_t Y3dNode_LoadFromFile(const char *path, Y3dIOModule *module, Y3dIOModule **moduleOut,
                             void *data, void *target)
{
  Y3dIOFile context = {};
  context.SceneOrData = data;
  return _LoadFile(path, module, moduleOut, {_ModelList()}, context, target);
}

int32_t Y3dNodeHrc_LoadFromFile(const char *path, Y3dIOModule *module, Y3dIOModule **moduleOut,
                                void *target)
{
  Y3dIOFile context = {};
  return _LoadFile(path, module, moduleOut, {_HierarchyList(), _ModelList()}, context, target);
}

int32_t Y3dNodeHrc_LoadFromMemory(const void *memory, int64_t size, Y3dIOModule *module,
                                  Y3dIOModule **moduleOut, void *target)
{
  return _LoadMemory(memory, size, module, moduleOut, target);
}

int32_t Y3dScene_LoadFromFile(const char *path, Y3dIOModule *module, Y3dIOModule **moduleOut,
                              Y3dScene *scene, void *data, uint8_t *inOut, uint8_t option)
{
  Y3dIOFile context = {};
  context.SceneOrData = scene;
  // InOut travels both ways: the module may change it during Load, and the value is copied back
  // whatever the result. If the file never opens, the caller gets its own value again.
  context.InOut = inOut ? *inOut : 0;
  context.Option = option;
  const int32_t result = _LoadFile(path, module, moduleOut, {_SceneList()}, context, data);
  if (inOut)
    *inOut = context.InOut;
  return result;
}

int32_t Y3dNode_SaveToFile(const char *path, char *pathOut, int64_t pathOutSize, Y3dScene *scene,
                           Y3dNode *node, Y3dIOModule *module, Y3dIOModule **moduleOut)
{
  return _Save(path, pathOut, pathOutSize, _ModelList(), module, moduleOut, scene, node, false);
}

// Only hierarchy modules are searched by extension, although loading a hierarchy also falls back
// to the model modules.
int32_t Y3dNodeHrc_SaveToFile(const char *path, char *pathOut, int64_t pathOutSize,
                              Y3dScene *scene, Y3dNode *root, Y3dIOModule *module,
                              Y3dIOModule **moduleOut)
{
  return _Save(path, pathOut, pathOutSize, _HierarchyList(), module, moduleOut, scene, root,
               false);
}

int32_t Y3dScene_SaveToFile(const char *path, char *pathOut, int64_t pathOutSize, Y3dScene *scene,
                            Y3dIOModule *module, Y3dIOModule **moduleOut)
{
  const int32_t result =
      _Save(path, pathOut, pathOutSize, _SceneList(), module, moduleOut, scene, scene, true);
  // The file holds the scene as it is now.
  if (result == 0)
    Y3dScene_MarkSaved(scene);
  return result;
}

Y3dNode *Y3dIcon_LoadNode(const char *path)
{
  Y3dNode *root = nullptr;
  if (Y3dNodeHrc_LoadFromFile(path, nullptr, nullptr, &root) != 0 || !root)
    return nullptr;
  Y3dNodeHrc_UpdateForDisplay(root, 0x47F7FFFF);
  return root;
}

Y3dObject *Y3dIcon_LoadGeometry(const char *path, const void *memory, int64_t size,
                                Y3dIOModule *module)
{
  Y3dNode *root = nullptr;
  const int32_t result = memory ? _LoadMemory(memory, size, module, nullptr, &root)
                                : Y3dNodeHrc_LoadFromFile(path, module, nullptr, &root);
  if (result != 0 || !root)
    return nullptr;
  if (!_Y_IsSubClass(root->Header.Class, &Y3dModel_class) ||
      ((Y3dModel *)root)->Objects_Count < 1) {
    _Y_Delete(&root->Header);
    return nullptr;
  }
  Y3dModel *model = (Y3dModel *)root;
  Y3dObject *object = model->Objects[0];
  // This extra reference keeps the object alive while it is taken out of the model and the model
  // is deleted.
  object->Header.RefCnt++;
  if (!object->Header.Name && model->Node.Header.Name)
    YObject_SetName(&object->Header, YStrDup(model->Node.Header.Name), 0);
  Y3dObject_UpdateForDisplay(object, 0x47F7FFFF, 13, nullptr);
  Y3dModel_RemoveObject(model, object);
  _Y_Delete(&model->Node.Header);
  if (_Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core)) {
    Y3dGeometry *geometry = (Y3dGeometry *)object;
    geometry->CastsShadows = 0;
    geometry->ReceivesShadows = 0;
    Y3dGeometry_GetBoundingBox(geometry, Y3DBBOX_ALL, &geometry->BBox);
  }
  // A plain decrement gives the extra reference back without the deletion that _Y_Delete could
  // bring.
  object->Header.RefCnt--; // handed to the caller alive
  return object;
}

// Strips a registered model extension but keeps the directory: with ".obj" registered, "dir/a.obj"
// becomes "dir/a". A path without a match is copied whole.
char *Y3d_GetBaseFileName(const char *path, char *destination, int64_t size)
{
  if (!path || !destination)
    return nullptr;
  const size_t length = strlen(path);
  size_t keep = length;
  bool found = false;
  for (int64_t i = 0; i < Y3d_3DModelFileFormats_Count && !found; i++)
    for (const char *const *e = Y3d_3DModelFileFormats[i]->Common.Extensions; e && *e && !found;
         e++) {
      const size_t n = strlen(*e);
      if (n > 0 && n < length && strcmp(path + length - n, *e) == 0) {
        keep = length - n;
        found = true;
      }
    }
  // The size counts the terminator: "dir/a" keeps 5 characters and needs 6. A size of 0 or less
  // always fails.
  if ((int64_t)keep >= size)
    return nullptr;
  // In place only the end is cut; otherwise the two buffers must not overlap, because memcpy is
  // used.
  if (destination == path)
    destination[keep] = 0;
  else {
    memcpy(destination, path, keep);
    destination[keep] = 0;
  }
  return destination;
}
