// The reference re-indexing table (REF0): resource images store a reference
// as a position in the context's reference list (Objects); the table maps
// each position to the object's ID (its position in LoadedObjects), and the
// reader fills every pending slot once the whole file is read.
#include "NativeIO.h"

#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>

#include <algorithm>
#include <unordered_map>

int _ReindexingTableSave(YResContext *context, NWriter *out)
{
  const int64_t n = context->Objects_Count;
  if (n <= 0)
    return 0;
  if (n > (INT32_MAX - 4) / 4)
    return YRES_OVERFLOW;
  // The IDs are looked up in one map of the ID table (its first position of
  // each object), not by a walk of the table per reference.
  std::unordered_map<const YObject *, int64_t> ids;
  ids.reserve((size_t)std::max<int64_t>(context->LoadedObjects_Count, 0));
  for (int64_t i = 0; context->LoadedObjects && i < context->LoadedObjects_Count; i++)
    ids.emplace(context->LoadedObjects[i], i);
  _ChunkHeaderSave(out, _RefReindexingTableChunkID, 4 + 4 * (uint64_t)n);
  out->U32((uint32_t)n);
  for (int64_t i = 0; i < n; i++) {
    const auto id = ids.find(context->Objects[i]);
    out->U32(id != ids.end() ? (uint32_t)id->second : 0xFFFFFFFFu);
  }
  YLst_ObjectsFreeA(&context->Objects, &context->Objects_Count, &context->Objects_CountAllocated);
  return 0;
}

int _ReindexingTableLoad(NCursor payload, int32_t **values, int64_t *count)
{
  *values = nullptr;
  *count = 0;
  const int64_t n = payload.U32();
  if (payload.Bad || !payload.Fits(n, 4))
    return YRES_CORRUPT_DATA;
  if (n == 0)
    return 0;
  int32_t *v = (int32_t *)malloc((size_t)n * sizeof *v);
  if (!v)
    return YRES_NO_MEMORY;
  for (int64_t i = 0; i < n; i++)
    v[i] = (int32_t)payload.U32();
  *values = v;
  *count = n;
  return 0;
}

void _SlotSet(YObject **slot, YObject *object)
{
  if (*slot == object)
    return;
  if (*slot)
    _Y_Delete(*slot);
  *slot = object;
  if (object)
    object->RefCnt++;
}

namespace {

void _SlotsFree(YResFixup *proxy)
{
  free(proxy->Refs);
  proxy->Refs = nullptr;
  proxy->Refs_Count = proxy->Refs_CountAllocated = 0;
}

} // namespace

void _ProxyResolve(YResFixup *proxy, YObject *const *objects, int64_t numOfObjects,
                   const int32_t *values, int64_t numOfValues)
{
  if (!proxy || proxy->Refs_Count <= 0)
    return;
  const int64_t index = proxy->Index;
  if (index < -1 || index >= numOfValues) {
    printf("%s() %s:%d  Proxy Object index %lld is out of range (0 .. %lld)  meant to be assigned "
           "to:\n",
           __func__, NATIVEIO_LOAD_SOURCE, __LINE__, (long long)index, (long long)numOfValues);
    fflush(stdout);
    _SlotsFree(proxy);
    return;
  }
  YObject *object = nullptr;
  if (index >= 0) {
    const int64_t id = values[index];
    if (id < 0 || id >= numOfObjects)
      return;
    object = objects[id];
  }
  for (int64_t i = 0; i < proxy->Refs_Count; i++) {
    YResObjectRef &ref = proxy->Refs[i];
    if (!ref.Slot)
      continue;
    // A field of a class takes only objects of that class.
    const YClass *cls = ref.Resource ? (const YClass *)ref.Resource->Semantic : nullptr;
    if (object && cls && !_Y_IsSubClass(object->Class, cls))
      continue;
    _SlotSet(ref.Slot, object);
  }
  _SlotsFree(proxy);
}

void _ProxiesResolve(YResContext *context, const int32_t *values, int64_t numOfValues)
{
  for (int64_t i = 0; i < context->Fixups_Count; i++)
    _ProxyResolve(&context->Fixups[i], context->LoadedObjects, context->LoadedObjects_Count, values,
                  numOfValues);
}
