// The objects chunk (OBJS): per object its ID, class position, name and
// resource image, the geometry payload of geometries, and the block of its
// object components; and the component block that poly groups share.
#include "NativeIO.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>

#include <utility>
#include <vector>

namespace {

// Saving and loading both put this question to decide whether a geometry payload follows the
// resource image. Nothing in the record marks the payload, so the two sides must keep using the
// same test.
bool _IsGeometry(const YObject *object)
{
  return _Y_IsSubClass(object->Class, &Y3dGeometry_class.Core);
}

// The level-of-detail lists of the geometries read name object IDs that
// can only be looked up once every object is there. Each geometry waits
// with a reference held (a later record may replace it in the table); then
// each entry becomes the geometry at its ID (one reference) or null.
struct _PendingLODs {
  YResContext *Context;
  // Each geometry with the object IDs of its list; position k in the IDs belongs to LODs[k].
  std::vector<std::pair<Y3dGeometry *, std::vector<int64_t>>> Geometries;

  // Runs on each way out of _ObjectsLoad, failures included, so the held references are given back
  // there too.
  ~_PendingLODs()
  {
    // The table is fetched only now, because adding objects may have moved it by realloc.
    YObject *const *table = Context->LoadedObjects;
    const int64_t n = Context->LoadedObjects_Count;
    // A level of detail has none of its own: a list that named a geometry
    // with one could close a cycle of references that is never released.
    auto hasLODs = [&](const YObject *o) {
      // Every geometry queued here had a list. If A names B and B names C, A's entry is not set to
      // B while B still gets C; a geometry naming itself is refused the same way.
      for (auto &[g, ids] : Geometries)
        if (&g->Object.Header == o)
          return true;
      return false;
    };
    for (auto &[g, ids] : Geometries) {
      // An ID of -1 or one past the table leaves its entry alone, as does an object that is not a
      // geometry. The second bound keeps a list longer than LODs_Count from writing past LODs.
      for (size_t k = 0; k < ids.size() && (int64_t)k < g->LODs_Count; k++) {
        YObject *lod = ids[k] >= 0 && ids[k] < n ? table[ids[k]] : nullptr;
        if (lod && _IsGeometry(lod) && !hasLODs(lod)) {
          g->LODs[k] = (Y3dGeometry *)lod;
          lod->RefCnt++;
        }
      }
      // Gives back the reference taken when the geometry was queued.
      _Y_Delete(&g->Object.Header);
    }
  }
};

} // namespace

// Works in two passes, because the block's length stands before its records: the first builds the
// images and adds up the length, the second writes. Returns 0 or a negative code.
int _ComponentsSave(YResContext *context, Y3dSaver *saver, YObject *const *components,
                    int64_t count, NWriter *out)
{
  // A length of zero is what _GetObjectComponents reads back as no components.
  if (!components || count <= 0) {
    out->U32(0);
    return 0;
  }
  std::vector<uint8_t> images;
  std::vector<int64_t> sizes;
  uint64_t length = 0;
  for (int64_t i = 0; i < count; i++) {
    YObject *c = components[i];
    if (!c || !(((Y3dObjectComponent *)c)->ComponentFlags & 0x02)) {
      // The -1 keeps sizes in step with components and marks one that is not written. A size of 0
      // is different: that component is written, with an empty image.
      sizes.push_back(-1);
      continue;
    }
    int64_t size =
        YObject_ResourcesToBinaryImage(c, context, &saver->Image, &saver->ImageSize, nullptr);
    if (size == YRES_NO_MEMORY)
      return YRES_NO_MEMORY;
    // Apart from lack of memory, a failed image does not end the save; the component goes out with
    // its name alone.
    size = size > 0 ? size : 0;
    // Copied at once, since the next call is handed the same saver buffer.
    images.insert(images.end(), saver->Image, saver->Image + size);
    sizes.push_back(size);
    // Flags byte and 32-bit ID make 5, then the name and its end, then the image: a four-letter
    // name with a 40-byte image counts 5 + 4 + 1 + 40 = 50. This must match what the second pass
    // writes.
    length += 5 + strlen(c->Class->Name ? c->Class->Name : "") + 1 + (uint64_t)size;
  }
  if (length > UINT32_MAX)
    return YRES_OVERFLOW;
  out->U32((uint32_t)length);
  const uint8_t *image = images.data();
  for (int64_t i = 0; i < count; i++) {
    if (sizes[(size_t)i] < 0)
      continue;
    // The first pass skipped null components, so this writes the full five-byte prefix or fails.
    if (int rc = YRes_AddObjectFlagsAndID(out, context, components[i], 1); rc < 0)
      return rc;
    out->Text(components[i]->Class->Name);
    out->Bytes(image, sizes[(size_t)i]);
    image += sizes[(size_t)i];
  }
  return 0;
}

int _ObjectsSave(YResContext *context, Y3dSaver *saver, Y3dObject *const *objects, int64_t count,
                 NWriter *out)
{
  // The count goes out first, so each entry must leave a record, null ones included.
  out->U32((uint32_t)count);
  for (int64_t i = 0; i < count; i++) {
    Y3dObject *object = objects ? objects[i] : nullptr;
    if (!object) {
      _Y_Diag("_ObjectsSave", NATIVEIO_SAVE_SOURCE, __LINE__, YCodeYellow, "Object %lld is NULL",
              (long long)i);
      // A lone zero byte, which _PrefixRead turns into -1 and _ObjectsLoad takes as a null entry.
      out->U8(0);
      continue;
    }
    YObject *o = &object->Header;
    // The loader uses this position as an index into its own class list, so the dictionary has to
    // be written from the same list in the same order.
    const int64_t cls = YLst_ClassGetIndex(context->Classes, context->Classes_Count, o->Class);
    // Without its class the record and all after it could not be read.
    if (cls < 0) {
      _Y_Diag("_ObjectsSave", NATIVEIO_SAVE_SOURCE, __LINE__, YCodeRed,
              "Class <%s> of object <%s> is not in the dictionary",
              o->Class && o->Class->Name ? o->Class->Name : "", o->Name ? o->Name : "");
      return YRES_NOT_FOUND;
    }
    if (int rc = YRes_AddObjectFlagsAndID(out, context, o, 1); rc < 0)
      return rc;
    out->U16((uint16_t)cls);
    out->Text(o->Name);
    const int64_t size =
        YObject_ResourcesToBinaryImage(o, context, &saver->Image, &saver->ImageSize, nullptr);
    // Unlike a component's, an object's failed image ends the save.
    if (size < 0)
      return (int)size;
    out->Bytes(saver->Image, size);
    if (_IsGeometry(o))
      _GeometrySave(context, saver, out, (Y3dGeometry *)object, objects, count);
    if (int rc = _ComponentsSave(context, saver, (YObject *const *)object->Components,
                                 object->Components_Count, out);
        rc < 0)
      return rc;
  }
  return 0;
}

// Returns 0 even when it stops early at a component it cannot read: the block has its own cursor,
// so only the rest of this object's components is lost and the next record can still be read.
int _GetObjectComponents(YResContext *context, Y3dLoader *loader, Y3dObject *object, NCursor &c)
{
  const int64_t length = c.U32();
  // Zero is also what a failed read may give; Bad tells the two apart.
  if (length == 0)
    return c.Bad ? YRES_CORRUPT_DATA : 0;
  NCursor block = c.Sub(length);
  if (block.Bad)
    return YRES_CORRUPT_DATA;
  while (block.Left() > 0) {
    const int64_t id = _PrefixRead(block);
    const char *name = block.Text();
    if (block.Bad)
      break;
    Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassByName(name);
    // An unknown class ends the block, since the record holds no image length by which to step
    // over it.
    if (!cls)
      break;
    const YClass *core = (const YClass *)cls;
    if (!(core->Flags & YCLASS_ACTIVE)) {
      printf("Manager for ObjectComponent class '%s' is not loaded.\n", name);
      fflush(stdout);
    }
    Y3dObjectComponent *component = nullptr;
    // An object that already has one gets the record read into it instead of a second one.
    if (cls == Y3dSkinMeshInfo_class)
      component = Y3dObjectComponent_ByClass(object, cls, 0);
    if (!component)
      component = Y3dObjectComponent_Add(object, cls);
    if (core->NumOfResources <= 0 || block.Left() == 0 || !component)
      continue;
    if (id >= 0)
      if (int rc = _ObjectAddByID(context, 256, &component->Header, id, loader->FileSize); rc < 0)
        return rc;
    // Reset so that the test below speaks of this component alone.
    context->NumOfSkipped = 0;
    const int64_t used = YObject_ResourcesFromBinaryImage(
        &component->Header, context, loader->FileBase, block.At, block.Left(), &context->Fixups,
        &context->Fixups_Count, &context->Fixups_CountAllocated);
    if (context->NumOfSkipped > 0)
      _Y_Diag(__func__, NATIVEIO_LOAD_SOURCE, __LINE__, "", "Unrecognized Resource in <%s>",
              object->Header.Name ? object->Header.Name : "");
    // The next record starts where this image ends, so without a positive length there is nowhere
    // to go on from.
    if (used < 1 || !block.Skip(used))
      break;
  }
  return 0;
}

int _ObjectsLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features)
{
  const int32_t count = (int32_t)c.U32();
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  // Read as signed, so a count of 0x80000000 or more also ends here.
  if (count <= 0)
    return YRES_NO_DATA;
  // The shortest record is the single byte of a null entry, so a count above the bytes left cannot
  // be true.
  if (!c.Fits(count, 1))
    return YRES_CORRUPT_DATA;
  _PendingLODs pending{context, {}};

  for (int32_t r = 0; r < count; r++) {
    const int64_t id = _PrefixRead(c);
    if (c.Bad)
      return YRES_CORRUPT_DATA;
    if (id < 0) {
      // A null entry: one null placeholder in the table.
      if (YLst_PointerGetIndex((void *const *)context->LoadedObjects, context->LoadedObjects_Count,
                               nullptr) < 0 &&
          YLst_PointerAddA((void ***)&context->LoadedObjects, &context->LoadedObjects_Count,
                           &context->LoadedObjects_CountAllocated, 256, nullptr) != YRES_SUCCESS)
        return YRES_NO_MEMORY;
      continue;
    }
    const uint16_t classIndex = c.U16();
    const char *name = c.Text();
    // The class list must already be filled, so the dictionary has to be read before any object.
    if (c.Bad || classIndex >= context->Classes_Count || !context->Classes[classIndex]->Class)
      return YRES_CORRUPT_DATA;
    YClass *cls = context->Classes[classIndex]->Class;
    // Only scene objects are object records: anything else would be read
    // and kept as what it is not.
    if (!_Y_IsSubClass(cls, &Y3dObject_class.Core))
      return YRES_CORRUPT_DATA;
    YObject *object = YObject_New(cls);
    if (!object)
      return YRES_NO_MEMORY;
    if (*name)
      YObject_SetName(object, strdup(name), 0);
    // Entered before its image is read. The ID may leave gaps or enlarge the table: ID 300 in a
    // table of 256 makes it 512 long. On failure the table does not hold the object, so it is
    // released here; later failures leave it to the table.
    if (int rc = _ObjectAddByID(context, 256, object, id, loader->FileSize); rc < 0) {
      _Y_Delete(object);
      return rc;
    }
    // The image carries no length of its own: the reader is offered all that is left of the chunk,
    // and its result says where the geometry payload or component block begins.
    const int64_t used = YObject_ResourcesFromBinaryImage(
        object, context, loader->FileBase, c.At, c.Left(), &context->Fixups, &context->Fixups_Count,
        &context->Fixups_CountAllocated);
    if (used < 0) {
      printf("%s() %s:%d  (%s):%s at %08llx YObject_ResourcesFromBinaryImage() returned code %d "
             "(%s) reading file %sFAILED%s\n",
             __func__, NATIVEIO_LOAD_SOURCE, __LINE__, cls->Name ? cls->Name : "",
             object->Name ? object->Name : "", (unsigned long long)c.Offset(), (int)used,
             YResult_ToString((int)used), YCodeRed, YCodeNormal);
      fflush(stdout);
      return YRES_CORRUPT_DATA;
    }
    c.Skip(used);
    if (_IsGeometry(object)) {
      std::vector<int64_t> lods;
      const int rc = _GeometryLoad(context, loader, c, features, (Y3dGeometry *)object, &lods);
      // Looked at before rc, so a geometry that failed after its list was read is queued like the
      // others.
      if (!lods.empty()) {
        object->RefCnt++;
        pending.Geometries.emplace_back((Y3dGeometry *)object, std::move(lods));
      }
      if (rc < 0)
        return rc;
    }
    if (int rc = _GetObjectComponents(context, loader, (Y3dObject *)object, c); rc < 0)
      return rc;
  }
  return 0;
}
