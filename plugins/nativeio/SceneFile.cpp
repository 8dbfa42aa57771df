// Whole files: scene, hierarchy and model saves and the scene and hierarchy
// loads, with the chunk order of each file type. A save writes a temporary
// file beside the target and renames it over the target only when every
// write went through, so a failed save leaves the old file as it was.
#include "NativeIO.h"

#include "y3d/Animation.h"
#include "y3d/Basics.h"
#include "y3d/Camera.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "yapp/Panel.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where a save writes: the caller's FILE, or a temporary file in the
// target's folder that Close renames over the target.
struct _SaveTarget {
  FILE *File = nullptr;
  std::string Path, Temp;

  // 0, -133 without a path, -112 when no file can be made.
  int Open(Y3dIOFile *context)
  {
    if (!context || !context->Path || !*context->Path)
      return YRES_CANNOT_WRITE_DEST;
    if (context->File) {
      File = context->File;
      return 0;
    }
    Path = context->Path;
    Temp = Path + ".XXXXXX";
    const int fd = mkstemp(Temp.data());
    if (fd < 0) {
      Temp.clear();
      return YRES_CANNOT_OPEN_FILE;
    }
    // The file gets the target's mode, or what a new file would get.
    struct stat st;
    mode_t mode;
    if (stat(Path.c_str(), &st) == 0)
      mode = st.st_mode & 07777;
    else {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0 || !(File = fdopen(fd, "wb"))) {
      close(fd);
      unlink(Temp.c_str());
      Temp.clear();
      return YRES_CANNOT_OPEN_FILE;
    }
    return 0;
  }

  // Ends the save: the file flushed and closed, renamed on success and
  // removed otherwise; -116 when any of it failed.
  int Close(bool ok)
  {
    if (!File)
      return ok ? 0 : YRES_WRITE_ERROR;
    ok = fflush(File) == 0 && ok;
    if (Temp.empty()) {
      ok = !ferror(File) && ok;
      File = nullptr;
      return ok ? 0 : YRES_WRITE_ERROR;
    }
    ok = fclose(File) == 0 && ok;
    File = nullptr;
    if (ok && rename(Temp.c_str(), Path.c_str()) == 0)
      return 0;
    unlink(Temp.c_str());
    return YRES_WRITE_ERROR;
  }
};

// The state of one save: the context, the saver and the object list of
// OBJS.
struct _Save {
  YResContext Context;
  Y3dSaver Saver{};
  Y3dObject **Objects = nullptr;
  int64_t Objects_Count = 0, Objects_CountAllocated = 0;
  bool Loud; /* the destruction of what the context held is printed */

  explicit _Save(bool loud = false) : Loud(loud)
  {
    YResContext_Init(&Context);
    Context.Flags = YRESCONTEXT_SCENE;
  }
  ~_Save()
  {
    free(Objects);
    _3DSaver_FreeContents(&Saver);
    const int32_t verbosity = YClass_Verbosity;
    if (Loud)
      YClass_Verbosity = 1;
    _ObjectIDsForget(&Context);
    YResContext_FreeContents(&Context);
    YClass_Verbosity = verbosity;
  }

  void Collect(Y3dScene *scene, Y3dNode **roots, int64_t count)
  {
    // A scene without hierarchies still has its materials' and animations'
    // classes collected: the collector stops at a null root list.
    static Y3dNode *none = nullptr;
    if (!roots)
      roots = &none, count = 0;
    int64_t collected = 0;
    Y3dScene_CollectClassesAndObjects(scene, roots, count, &Context,
                                      Y3DCOLLECT_CONTEXT_OBJECTS | 0x10, &Objects, &collected);
    Objects_Count = Objects_CountAllocated = collected;
  }

  // Registers the classes a record of the object names: its own and its
  // components'.
  void Classes(YObject *object)
  {
    YResContext_ClassAddAChk(&Context, object->Class);
    const bool isObject = _Y_IsSubClass(object->Class, &Y3dObject_class.Core);
    const int64_t n =
        isObject ? ((Y3dObject *)object)->Components_Count : ((Y3dNode *)object)->Components_Count;
    for (int64_t i = 0; i < n; i++) {
      YObject *component = isObject ? &((Y3dObject *)object)->Components[i]->Header
                                    : &((Y3dNode *)object)->Components[i]->Header;
      if (component)
        YResContext_ClassAddAChk(&Context, component->Class);
    }
  }

  // Appends the object to the list of OBJS once.
  void Append(Y3dObject *object)
  {
    if (object && YLst_PointerGetIndex((void *const *)Objects, Objects_Count, object) < 0)
      YLst_PointerAddA((void ***)&Objects, &Objects_Count, &Objects_CountAllocated, 256, object);
  }

  // Writes one chunk through the payload writer; the writer's negative
  // result is the save's.
  template <class Payload> int Chunk(NWriter *out, const char *id, Payload &&payload)
  {
    const int64_t at = _ChunkHeaderSave(out, id, 0);
    const int rc = payload();
    _ChunkHeaderSetLength(out, at);
    return rc < 0 ? rc : 0;
  }

  int Dictionary(NWriter *out)
  {
    return Chunk(out, _DictionaryChunkID, [&] { return _DictionarySave(&Context, out); });
  }
  int Materials(NWriter *out, Y3dMaterial *const *materials, int64_t count)
  {
    if (!materials || count <= 0)
      return 0;
    return Chunk(out, _MaterialChunkID, [&] {
      return _CollectAndSaveMaterials(&Context, &Saver, out, materials, count);
    });
  }
  // The materials chunk of the materials that collect gathers from the
  // node into a list of its own, let go afterwards.
  template <class Node>
  int CollectedMaterials(NWriter *out, Node *node,
                         void (*collect)(Node *, Y3dMaterial ***, int64_t *, int64_t *))
  {
    Y3dMaterial **materials = nullptr;
    int64_t count = 0, allocated = 0;
    collect(node, &materials, &count, &allocated);
    const int rc = Materials(out, materials, count);
    YLst_ObjectsFreeA((YObject ***)&materials, &count, &allocated);
    return rc;
  }
  int ObjectsChunk(NWriter *out)
  {
    if (Objects_Count <= 0)
      return 0;
    return Chunk(out, _ObjectsChunkID,
                 [&] { return _ObjectsSave(&Context, &Saver, Objects, Objects_Count, out); });
  }
  int Nodes(NWriter *out, Y3dNode *const *roots, int64_t count, uint8_t whole, uint8_t cameras)
  {
    return Chunk(out, _NodesChunkID, [&] {
      return _NodesSave(&Context, &Saver, out, roots, count, whole, cameras);
    });
  }
  // What a hierarchy's file ends with: the objects, the one hierarchy (the
  // whole branch or its top node alone) and the reference table.
  int HierarchyEnd(NWriter *out, Y3dNode *root, uint8_t whole)
  {
    if (int rc = ObjectsChunk(out); rc < 0)
      return rc;
    if (int rc = Nodes(out, &root, 1, whole, 0); rc < 0)
      return rc;
    return _ReindexingTableSave(&Context, out);
  }
};

// Holds what a save was given for the length of the save. Writing takes
// references to it (the context's object table) and lets them go at the
// end; an object no one held would be destroyed by that. The hold is given
// back without destroying anything: a save never frees what it was given.
struct _Given {
  YObject *Object;
  explicit _Given(YObject *object) : Object(object)
  {
    if (Object)
      Object->RefCnt++;
  }
  ~_Given()
  {
    if (Object)
      Object->RefCnt--;
  }
  _Given(const _Given &) = delete;
  _Given &operator=(const _Given &) = delete;
};

// Runs the save into the target; the first failure is the result.
template <class Body> int _SaveFile(Y3dIOFile *context, int type, Body &&body)
{
  _SaveTarget target;
  if (int rc = target.Open(context); rc < 0)
    return rc;
  int rc;
  bool ok;
  {
    NWriter out(target.File);
    uint64_t version = 0;
    _HeaderSave(&version, type, &out);
    rc = body(&out);
    if (rc == 0)
      _WorkCoverSave(&out);
    ok = out.Flush() && !out.Failed && rc == 0;
  }
  const int closed = target.Close(ok);
  return rc < 0 ? rc : closed;
}

// The file image of a load: the context's FILE read into a block of our
// own, or the caller's buffer.
struct _FileImage {
  char *Owned = nullptr;
  const uint8_t *Data = nullptr;
  int64_t Size = 0;
  int64_t Allocated = 0;

  // Makes room for the block to hold size bytes (and a NUL after them),
  // growing it in steps but never past the file's size.
  bool Reserve(int64_t size, int64_t fileSize)
  {
    if (size + 1 <= Allocated)
      return true;
    const int64_t want = std::min(std::max(size + 1, 2 * Allocated), fileSize + 1);
    char *grown = (char *)realloc(Owned, (size_t)want);
    if (!grown)
      return false;
    Owned = grown;
    Allocated = want;
    return true;
  }
  // Reads n bytes of the file at the end of the block.
  int Append(FILE *file, int64_t n, int64_t fileSize)
  {
    if (!Reserve(Size + n, fileSize))
      return YRES_NO_MEMORY;
    if (n > 0 && fread(Owned + Size, 1, (size_t)n, file) != (size_t)n)
      return ferror(file) ? YRES_READ_ERROR : YRES_CORRUPT_DATA;
    Size += n;
    Owned[Size] = 0;
    return 0;
  }

  // Reads the file chunk by chunk: the header, then every chunk's header
  // and the payload it declares. No more is read than the chunks account
  // for: a chunk header that is not one (no ID, or a length past the end of
  // the file) fails the load there with -15, so that a large damaged or
  // padded file is not read whole first. A file that is not ours is read
  // as far as its header, which the loader then refuses.
  int ReadChunks(FILE *file)
  {
    if (fseek(file, 0, SEEK_END) != 0)
      return YRES_SEEK_ERROR;
    const long end = ftell(file);
    if (end < 0 || fseek(file, 0, SEEK_SET) != 0)
      return YRES_SEEK_ERROR;
    const int64_t fileSize = end;
    if (int rc = Append(file, std::min<int64_t>(fileSize, NATIVEIO_HEADER_SIZE), fileSize); rc < 0)
      return rc;
    if (Size < NATIVEIO_HEADER_SIZE || memcmp(Owned, "YLV3", 4) != 0)
      return 0;
    const int width = Owned[12] == 4 ? 4 : 8;
    while (Size < fileSize) {
      if (fileSize - Size < 4 + width)
        return YRES_CORRUPT_DATA;
      if (int rc = Append(file, 4 + width, fileSize); rc < 0)
        return rc;
      const uint8_t *header = (const uint8_t *)Owned + Size - 4 - width;
      uint64_t length = 0;
      for (int i = 0; i < width; i++)
        length = length << 8 | header[4 + i];
      if (!_ChunkIDIsValid(header) || length > (uint64_t)(fileSize - Size))
        return YRES_CORRUPT_DATA;
      if (int rc = Append(file, (int64_t)length, fileSize); rc < 0)
        return rc;
    }
    return 0;
  }

  int Obtain(Y3dIOFile *context)
  {
    if (!context)
      return YRES_CANNOT_READ_SOURCE;
    if (context->File) {
      if (int rc = ReadChunks(context->File); rc != 0)
        return rc;
      if (!Owned)
        return YRES_NO_MEMORY;
      Data = (const uint8_t *)Owned;
      return 0;
    }
    if (!context->Memory)
      return YRES_CANNOT_READ_SOURCE;
    Data = (const uint8_t *)context->Memory;
    Size = context->MemorySize;
    return 0;
  }
  ~_FileImage() { free(Owned); }
};

// The state of one load and the chunks both loaders read.
struct _Load {
  YResContext Context;
  Y3dLoader Loader{};
  uint32_t Version = 0, Features = 0;
  int32_t *References = nullptr;
  int64_t NumOfReferences = 0;
  bool HaveReferences = false;
  Y3dNode *Kept = nullptr;   /* the root handed to the caller */
  Y3dScene *Scene = nullptr; /* the scene that took the roots */

  _Load(const _FileImage &image)
  {
    YResContext_Init(&Context);
    Context.Flags = YRESCONTEXT_SCENE;
    Loader.FileBase = image.Data;
    Loader.FileSize = image.Size;
    _LoaderSetBudgets(&Loader, image.Size);
    if (image.Size >= NATIVEIO_HEADER_SIZE) {
      const uint8_t *d = image.Data;
      Version = (uint32_t)d[4] << 24 | d[5] << 16 | d[6] << 8 | d[7];
      Features = _FormatFeatures(Version);
    }
  }
  ~_Load()
  {
    free(References);
    // A node of a hierarchy stays while it is linked: the hierarchies no
    // one took are taken apart, so that the loader's lists let them go.
    for (int64_t i = 0; i < Loader.Nodes_Count; i++)
      if (Y3dNode *node = Loader.Nodes[i]; node && !node->Parent &&
                                           Y3dNode_IsInHierarchy(node) && node != Kept &&
                                           !(Scene && YLst_PointerGetIndex(
                                                          (void *const *)Scene->RootNodes,
                                                          Scene->RootNodes_Count, node) >= 0))
        Y3dNodeHrc_Free(node);
    _3DLoader_FreeContents(&Loader);
    _ObjectIDsForget(&Context);
    YResContext_FreeContents(&Context);
  }

  // DICT, OBJS, NODE and REF0: a negative result ends the load. Answers
  // 1 for a chunk these do not read.
  int Common(NChunk &chunk)
  {
    if (memcmp(chunk.ID, _DictionaryChunkID, 4) == 0)
      return _DictionaryLoad(&Context, chunk.Payload);
    if (memcmp(chunk.ID, _ObjectsChunkID, 4) == 0)
      return _ObjectsLoad(&Context, &Loader, chunk.Payload, Features);
    if (memcmp(chunk.ID, _NodesChunkID, 4) == 0)
      return _NodesLoad(&Context, &Loader, chunk.Payload);
    if (memcmp(chunk.ID, _RefReindexingTableChunkID, 4) == 0) {
      free(References);
      References = nullptr;
      HaveReferences = true;
      return _ReindexingTableLoad(chunk.Payload, &References, &NumOfReferences);
    }
    return 1;
  }

  // Skins name their joints by node position: each becomes that node (one
  // reference), null when out of range. When the load failed the positions
  // are only cleared, so that nothing takes them for nodes.
  void Skins(bool resolve)
  {
    for (int64_t g = 0; g < Loader.Skinned_Count; g++) {
      Y3dGeometry *geometry = Loader.Skinned[g];
      Y3dSkinMeshInfo *skin =
          Y3dSkinMeshInfo_class && geometry
              ? (Y3dSkinMeshInfo *)Y3dObjectComponent_ByClass(&geometry->Object,
                                                              Y3dSkinMeshInfo_class, 0)
              : nullptr;
      for (int64_t j = 0; skin && j < skin->Joints_Count; j++) {
        const int64_t at = (int64_t)(intptr_t)skin->Joints[j].Node;
        Y3dNode *node =
            resolve && at >= 0 && at < Loader.Nodes_Count ? Loader.Nodes[at] : nullptr;
        if (node)
          node->Header.RefCnt++;
        skin->Joints[j].Node = node;
      }
    }
  }

  // What every load does at its end: skins, then the references.
  void Finish()
  {
    Skins(true);
    if (HaveReferences && Context.Fixups_Count > 0)
      _ProxiesResolve(&Context, References, NumOfReferences);
  }
};

bool _HasHeader(const _FileImage &image)
{
  return image.Size >= NATIVEIO_HEADER_SIZE && memcmp(image.Data, "YLV3", 4) == 0;
}

uint32_t _ChunkNumber(const char id[4])
{
  return (uint32_t)(uint8_t)id[0] << 24 | (uint32_t)(uint8_t)id[1] << 16 |
         (uint32_t)(uint8_t)id[2] << 8 | (uint8_t)id[3];
}

} // namespace

int32_t _YLV_SceneSave(Y3dIOFile *io, void *item, int32_t)
{
  const int64_t start = Y_GetMicroseconds();
  Y3dScene *scene = (Y3dScene *)item;
  Y3dNode **roots = scene ? scene->RootNodes : nullptr;
  const int64_t numOfRoots = scene ? scene->RootNodes_Count : 0;
  _Save s(true);
  const int rc = _SaveFile(io, NATIVEIO_TYPE_SCENE, [&](NWriter *out) {
    _NodesCollect(&s.Saver, roots, numOfRoots, 1);
    // The cameras of the windows' views take the lowest IDs; their classes
    // join the dictionary.
    std::vector<Y3dCamera *> cameras;
    for (Y3dpWindow *window : _ApplicationWindows())
      for (int64_t v = 0; v < window->Window.Views_Count; v++)
        if (Y3dView *view = window->Window.Views[v])
          for (Y3dCamera *camera : {view->Camera, view->PreviousCamera})
            if (camera) {
              _ObjectID(&s.Context, &camera->Object.Header);
              s.Classes(&camera->Object.Header);
              cameras.push_back(camera);
            }
    for (int64_t i = 0; i < s.Saver.Nodes_Count; i++)
      s.Classes(&s.Saver.Nodes[i]->Header);
    s.Collect(scene, roots, numOfRoots);
    for (Y3dCamera *camera : cameras)
      s.Append(&camera->Object);
    if (scene && scene->AnimStacks_Count > 0)
      YResContext_ClassAddAChk(&s.Context, &Y3dAnimStack_class);

    // The animations are written once into memory first: the objects they
    // refer to are then known, and so are their classes, before the
    // dictionary is written. The dictionary's sort fixes the class
    // positions that the written ANIM uses.
    {
      char *bytes = nullptr;
      size_t size = 0;
      if (FILE *memory = open_memstream(&bytes, &size)) {
        {
          NWriter scratch(memory);
          _AnimationsSave(&s.Context, &s.Saver, &scratch, scene);
        }
        fclose(memory);
      }
      free(bytes);
    }
    for (int64_t i = 0; i < s.Context.Objects_Count; i++)
      if (YObject *o = s.Context.Objects[i]; o && _Y_IsSubClass(o->Class, &Y3dObject_class.Core))
        s.Classes(o);

    if (int rc = s.Dictionary(out); rc < 0)
      return rc;
    if (Y3d_Layers_Count > 0)
      s.Chunk(out, _LayersChunkID, [&] { return _LayersSave(out), 0; });
    if (int rc = s.Chunk(out, _AnimationsChunkID,
                         [&] { return _AnimationsSave(&s.Context, &s.Saver, out, scene); });
        rc < 0)
      return rc;
    for (int64_t i = 0; i < s.Context.Objects_Count; i++)
      if (YObject *o = s.Context.Objects[i]; o && _Y_IsSubClass(o->Class, &Y3dObject_class.Core))
        s.Append((Y3dObject *)o);
    if (int rc = s.Materials(out, scene ? scene->Materials : nullptr,
                             scene ? scene->Materials_Count : 0);
        rc < 0)
      return rc;
    if (int rc = s.ObjectsChunk(out); rc < 0)
      return rc;
    // The window cameras' nodes are written even when the scene has no
    // hierarchy: the window records name them.
    if (s.Saver.Nodes_Count > 0)
      if (int rc = s.Nodes(out, roots, numOfRoots, 1, 1); rc < 0)
        return rc;
    _CustomChunkSave(&s.Context, &s.Saver, out);
    return _ReindexingTableSave(&s.Context, out);
  });
  if (rc == 0) {
    char took[64];
    _Y_Diag("_YLV_SceneSave", NATIVEIO_SAVE_SOURCE, __LINE__, YCodeGreen, "%s",
            YStr_MicrosecondsToString(Y_GetMicroseconds() - start, took, 0));
  }
  return rc;
}

int32_t _YLV_NodeHrcSave(Y3dIOFile *io, void *item, int32_t)
{
  Y3dNode *root = (Y3dNode *)item;
  const _Given given(root ? &root->Header : nullptr);
  _Save s;
  return _SaveFile(io, NATIVEIO_TYPE_HIERARCHY, [&](NWriter *out) {
    if (!root)
      return 0;
    _NodesCollect(&s.Saver, &root, 1, 0);
    s.Collect(nullptr, &root, 1);
    if (int rc = s.Dictionary(out); rc < 0)
      return rc;
    if (int rc = s.CollectedMaterials(out, root, Y3dNodeHrc_CollectMaterials); rc < 0)
      return rc;
    return s.HierarchyEnd(out, root, 1);
  });
}

int32_t _YLV_ModelSave(Y3dIOFile *io, void *item, int32_t)
{
  Y3dNode *model = (Y3dNode *)item;
  const _Given given(model ? &model->Header : nullptr);
  _Save s;
  return _SaveFile(io, NATIVEIO_TYPE_HIERARCHY, [&](NWriter *out) {
    if (!model)
      return 0;
    s.Collect(nullptr, &model, 1);
    if (s.Context.Classes_Count == 0)
      return 0;
    YLst_PointerAddA((void ***)&s.Saver.Nodes, &s.Saver.Nodes_Count,
                     &s.Saver.Nodes_CountAllocated, 256, model);
    if (int rc = s.Dictionary(out); rc < 0)
      return rc;
    if (_Y_IsSubClass(model->Header.Class, &Y3dModel_class))
      if (int rc = s.CollectedMaterials(out, (Y3dModel *)model, Y3dModel_CollectMaterials);
          rc < 0)
        return rc;
    return s.HierarchyEnd(out, model, 0);
  });
}

int32_t _YLV_SceneLoad(Y3dIOFile *io, void *target)
{
  Y3dScene **result = (Y3dScene **)target;
  if (!result)
    return YRES_INVALID_PARAMETERS;
  _FileImage image;
  if (int rc = image.Obtain(io); rc < 0)
    return rc;
  if (!_HasHeader(image))
    return YRES_UNRECOGNIZED_FORMAT;
  Y3dScene *made = nullptr, *scene = *result;
  if (!scene && !(scene = made = Y3dScene_New("YLV Scene")))
    return YRES_NO_MEMORY;
  Y3dScene *current = (Y3dScene *)io->SceneOrData;

  // Nothing the file sets outside what the load builds changes before the
  // whole file is read, so that a failed load leaves everything as it was:
  // the animations and stacks of ANIM wait in a scene of their own, the
  // records of shared animations, the layers and the settings blocks are
  // kept to be applied at the end.
  std::unique_ptr<Y3dScene, void (*)(Y3dScene *)> staged(Y3dScene_New(nullptr), Y3dScene_Free);
  if (!staged) {
    if (made)
      Y3dScene_Free(made);
    return YRES_NO_MEMORY;
  }
  _Load load(image);
  std::vector<NSharedRecord> shared;
  NLayers layers;
  std::vector<std::pair<uint32_t, NCursor>> settings;
  bool materials = false;
  const int rc = _ChunksScan(image.Data, image.Size, [&](NChunk &chunk) {
    if (int rc = load.Common(chunk); rc <= 0)
      return rc;
    if (memcmp(chunk.ID, _AnimationsChunkID, 4) == 0)
      return _AnimationsLoad(&load.Context, &load.Loader, chunk.Payload, current, staged.get(),
                             &shared);
    if (memcmp(chunk.ID, _LayersChunkID, 4) == 0)
      return _LayersRead(chunk.Payload, &layers), 0;
    if (memcmp(chunk.ID, _MaterialChunkID, 4) == 0) {
      materials = _MaterialsLoad(&load.Context, &load.Loader, load.Version, chunk.Payload) == 0;
      return 0;
    }
    if (io->Option && (memcmp(chunk.ID, "YLV0", 4) == 0 || memcmp(chunk.ID, "YLV1", 4) == 0))
      settings.emplace_back(_ChunkNumber(chunk.ID), chunk.Payload);
    return 0;
  });
  _SharedAnimationsApply(&load.Context, &load.Loader, &shared, rc >= 0);
  if (rc < 0) {
    load.Skins(false);
    if (made)
      Y3dScene_Free(made);
    return rc;
  }
  _LayersApply(&layers);
  for (const auto &[id, payload] : settings)
    _CustomChunkLoad(io->Option, &load.Context, id, payload);

  // The materials join the scene once the whole file is read; the file's
  // roots replace the scene's, which are released.
  _AnimationsMove(staged.get(), scene);
  for (int64_t i = 0; materials && i < load.Loader.Materials_Count; i++)
    Y3dScene_MaterialAdd(scene, load.Loader.Materials[i]);
  YLst_ObjectsFreeA((YObject ***)&scene->RootNodes, &scene->RootNodes_Count,
                    &scene->RootNodes_CountAllocated);
  scene->RootNodes = load.Loader.Roots;
  scene->RootNodes_Count = scene->RootNodes_CountAllocated = load.Loader.Roots_Count;
  load.Loader.Roots = nullptr;
  load.Loader.Roots_Count = load.Loader.Roots_CountAllocated = 0;
  load.Scene = scene;
  load.Finish();
  *result = scene;
  return 0;
}

int32_t _YLV_NodeHrcLoad(Y3dIOFile *io, void *target)
{
  Y3dNode **result = (Y3dNode **)target;
  if (!result)
    return YRES_INVALID_PARAMETERS;
  *result = nullptr;
  _FileImage image;
  if (int rc = image.Obtain(io); rc < 0)
    return rc;
  if (image.Size <= NATIVEIO_HEADER_SIZE)
    return YRES_UNKNOWN_ERROR;
  if (!_HasHeader(image))
    return YRES_UNRECOGNIZED_FORMAT;

  _Load load(image);
  const int rc = _ChunksScan(image.Data, image.Size, [&](NChunk &chunk) {
    if (int rc = load.Common(chunk); rc <= 0)
      return rc;
    if (memcmp(chunk.ID, _MaterialChunkID, 4) == 0)
      _MaterialsLoad(&load.Context, &load.Loader, load.Version, chunk.Payload);
    return 0;
  });
  if (rc < 0) {
    load.Skins(false);
    return rc;
  }
  Y3dNode *root = load.Loader.Roots_Count > 0 ? load.Loader.Roots[0] : nullptr;
  if (!root) {
    load.Skins(false);
    return YRES_UNKNOWN_ERROR;
  }
  root->Header.RefCnt++;
  load.Kept = root;
  Y3dNodeHrc_UpdateConnections(root);
  Y3dNodeHrc_UpdateMatrices(root, 1);
  load.Finish();
  *result = root;
  return 0;
}
