// Object identities: the flags-and-ID prefix in front of every record that
// others refer to, and the object-ID table of the resource context
// (LoadedObjects, on both sides) in which an object's ID is its position.
#include "NativeIO.h"

#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include "ycore/ListIndex.h"

#include <stdlib.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {

// The ID tables indexed by context: a save gives every node and object an
// ID, and looking each up in the table would take the table's length.
std::mutex _IndexesMutex;
std::unordered_map<const YResContext *, YLstIndex> _Indexes;

} // namespace

int64_t _ObjectID(YResContext *context, YObject *object)
{
  if (!context || !object)
    return YRES_INVALID_PARAMETERS;
  const std::lock_guard<std::mutex> lock(_IndexesMutex);
  try {
    YLstIndex &index = _Indexes[context];
    index.Follow((void *const *)context->LoadedObjects, context->LoadedObjects_Count);
    if (const int64_t at = index.Find(object); at >= 0)
      return at;
    // The table grows by doubling: appending stays constant time on average.
    const int64_t step = std::max<int64_t>(256, context->LoadedObjects_Count);
    if (!_YLst_ObjectAddA(&context->LoadedObjects, &context->LoadedObjects_Count,
                          &context->LoadedObjects_CountAllocated, step, object))
      return YRES_NO_MEMORY;
    index.Appended((void *const *)context->LoadedObjects, context->LoadedObjects_Count);
    return context->LoadedObjects_Count - 1;
  } catch (const std::bad_alloc &) {
    _Indexes.erase(context);
    return YRES_NO_MEMORY;
  }
}

void _ObjectIDsForget(const YResContext *context)
{
  const std::lock_guard<std::mutex> lock(_IndexesMutex);
  _Indexes.erase(context);
}

extern "C" __attribute__((visibility("default"))) int
YRes_AddObjectFlagsAndID(NWriter *out, YResContext *context, YObject *object, uint8_t giveID)
{
  // A null object is written without an ID: a one-byte ID would name the
  // object stored at that ID.
  if (!giveID || !object || !context) {
    out->U8(0);
    return 0;
  }
  const int64_t id = _ObjectID(context, object);
  if (id < 0 || id > INT32_MAX) {
    out->U8(0);
    return id < 0 ? (int)id : YRES_OVERFLOW;
  }
  out->U8(4);
  out->U32((uint32_t)id);
  return 0;
}

int64_t _PrefixRead(NCursor &c)
{
  const uint8_t flags = c.U8();
  int64_t id = -1;
  switch (flags & 0x0F) {
  case 1: id = c.U8(); break;
  case 2: id = (int16_t)c.U16(); break;
  case 4: id = (int32_t)c.U32(); break;
  case 8: id = (int32_t)(uint32_t)c.U64(); break;
  default: break;
  }
  return c.Bad || id < 0 ? -1 : id;
}

int _ObjectAddByID(YResContext *context, int64_t step, YObject *object, int64_t id,
                   int64_t fileSize)
{
  // Every record takes at least a byte, so a file holds fewer IDs than bytes.
  if (id < 0 || id >= fileSize)
    return YRES_CORRUPT_DATA;
  if (id >= context->LoadedObjects_Count) {
    const int64_t size = (id / step + 1) * step;
    YObject **table = (YObject **)realloc(context->LoadedObjects, (size_t)size * sizeof *table);
    if (!table)
      return YRES_NO_MEMORY;
    memset(table + context->LoadedObjects_Count, 0,
           (size_t)(size - context->LoadedObjects_Count) * sizeof *table);
    context->LoadedObjects = table;
    context->LoadedObjects_Count = context->LoadedObjects_CountAllocated = size;
  }
  YObject *&slot = context->LoadedObjects[id];
  if (slot == object)
    return 0;
  // Two records of one ID: releasing the first would leave the references
  // its image is waiting for pointing into freed memory.
  if (slot)
    return YRES_CORRUPT_DATA;
  slot = object;
  if (object)
    object->RefCnt++;
  return 0;
}
