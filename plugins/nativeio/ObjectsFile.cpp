// Files of objects alone: the header, the class dictionary, the objects and
// the reference table, with the references resolved once all is read. The
// scene, hierarchy and model flows add their chunks around the same steps.
#include "NativeIO.h"

#include "y3d/SceneQueries.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>

// Frees the arrays only, not the objects they point to. Zeroing the record makes a second call
// harmless.
void _3DSaver_FreeContents(Y3dSaver *saver)
{
  free(saver->Image);
  free(saver->Nodes);
  free(saver->Materials);
  memset(saver, 0, sizeof *saver);
}

// The bytes at FileBase are not freed: they belong to the caller of the load.
void _3DLoader_FreeContents(Y3dLoader *loader)
{
  _LoaderHierarchiesFree(loader);
  YLst_ObjectsFreeA((YObject ***)&loader->Nodes, &loader->Nodes_Count,
                    &loader->Nodes_CountAllocated);
  YLst_ObjectsFreeA((YObject ***)&loader->Roots, &loader->Roots_Count,
                    &loader->Roots_CountAllocated);
  YLst_ObjectsFreeA((YObject ***)&loader->Materials, &loader->Materials_Count,
                    &loader->Materials_CountAllocated);
  free(loader->Skinned);
  memset(loader, 0, sizeof *loader);
}

// Collects the classes and objects under root, then writes them chunk by chunk. The first error is
// kept in rc and skips the later chunks, but the cleanup at the end always runs.
int _ObjectsFileSave(FILE *file, Y3dNode *root, int type)
{
  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  Y3dSaver saver{};
  Y3dObject **objects = nullptr;
  int64_t count = 0;
  Y3dScene_CollectClassesAndObjects(nullptr, &root, 1, &context, 0, &objects, &count);

  int rc = 0;
  {
    NWriter out(file);
    uint64_t version = 0;
    _HeaderSave(&version, type, &out);
    // The length is written as 0 and set once the payload is out.
    int64_t at = _ChunkHeaderSave(&out, _DictionaryChunkID, 0);
    rc = _DictionarySave(&context, &out);
    _ChunkHeaderSetLength(&out, at);
    // An empty chunk is left out, because _ObjectsLoad answers a count of 0 with YRES_NO_DATA.
    if (rc == 0 && count > 0) {
      at = _ChunkHeaderSave(&out, _ObjectsChunkID, 0);
      rc = _ObjectsSave(&context, &saver, objects, count, &out);
      _ChunkHeaderSetLength(&out, at);
    }
    // Comes after the objects, as writing them is what gives them their IDs in the context.
    if (rc == 0)
      rc = _ReindexingTableSave(&context, &out);
    if (rc == 0)
      _WorkCoverSave(&out);
    // Flushed even after an error, which a write error then does not replace.
    if (!out.Flush() && rc == 0)
      rc = YRES_WRITE_ERROR;
    if (out.Failed && rc == 0)
      rc = YRES_WRITE_ERROR;
  }
  free(objects);
  _3DSaver_FreeContents(&saver);
  // The ID index is keyed by the context's address. This context is on the stack, so a later one
  // at the same address would otherwise meet the old entry.
  _ObjectIDsForget(&context);
  YResContext_FreeContents(&context);
  return rc;
}

// The caller keeps context and loader and cleans them up, also on failure. The data must outlive
// the loader's use of FileBase.
int _ObjectsFileLoad(const uint8_t *data, int64_t size, YResContext *context, Y3dLoader *loader)
{
  if (!data || size < NATIVEIO_HEADER_SIZE || memcmp(data, "YLV3", 4) != 0)
    return YRES_UNRECOGNIZED_FORMAT;
  loader->FileBase = data;
  loader->FileSize = size;
  _LoaderSetBudgets(loader, size);
  // Highest byte first: 0, 0, 1, 2 gives 258.
  const uint32_t version = (uint32_t)data[4] << 24 | data[5] << 16 | data[6] << 8 | data[7];
  const uint32_t features = _FormatFeatures(version);
  int32_t *references = nullptr;
  int64_t numOfReferences = 0;
  bool haveReferences = false;
  int rc = _ChunksScan(data, size, [&](NChunk &chunk) {
    if (memcmp(chunk.ID, _DictionaryChunkID, 4) == 0)
      return _DictionaryLoad(context, chunk.Payload);
    if (memcmp(chunk.ID, _ObjectsChunkID, 4) == 0)
      return _ObjectsLoad(context, loader, chunk.Payload, features);
    if (memcmp(chunk.ID, _RefReindexingTableChunkID, 4) == 0) {
      // A repeated table replaces the one before it.
      free(references);
      haveReferences = true;
      return _ReindexingTableLoad(chunk.Payload, &references, &numOfReferences);
    }
    // Chunks of other kinds are passed over without an error.
    return 0;
  });
  // Waits for the whole scan, since a reference may name an object that is read later.
  if (rc == 0 && haveReferences)
    _ProxiesResolve(context, references, numOfReferences);
  free(references);
  return rc;
}
