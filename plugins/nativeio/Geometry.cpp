// The geometry payload behind every geometry's resource image: its
// level-of-detail list and the payload of its kind; the texture-mapper
// blocks of vertex geometries and poly groups; and the stored form of
// vertex and vertex-node attribute values.
#include "NativeIO.h"

#include "y3d/Face.h"
#include "y3d/Spline.h"
#include "y3d/TextureMapper.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>

#include <algorithm>

// The loader tests the kinds in the same order and reads the fields in the same sequence, so a
// change here needs its counterpart in _GeometryLoad. A geometry of no listed kind stores its
// level-of-detail list alone.
void _GeometrySave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dGeometry *geometry,
                   Y3dObject *const *, int64_t)
{
  out->U32((uint32_t)geometry->LODs_Count);
  for (int64_t k = 0; k < geometry->LODs_Count; k++) {
    // A missing level still takes its slot as 0xFFFFFFFF, so the number of IDs matches the count
    // written before them.
    Y3dGeometry *lod = geometry->LODs ? geometry->LODs[k] : nullptr;
    out->U32(lod ? (uint32_t)_ObjectID(context, &lod->Object.Header) : 0xFFFFFFFFu);
  }
  const YClass *cls = geometry->Object.Header.Class;
  if (_Y_IsSubClass(cls, &Y3dPointSet_class.Core))
    _PointSetSave(context, saver, out, (Y3dPointSet *)geometry);
  else if (_Y_IsSubClass(cls, &Y3dSpline_class.Core))
    _SplineSave(context, saver, out, (Y3dSpline *)geometry);
  else if (_Y_IsSubClass(cls, &Y3dFace_class.Core))
    _FaceSave(context, saver, out, (Y3dFace *)geometry);
  else if (_Y_IsSubClass(cls, &Y3dMesh_class.Core))
    _MeshSave(context, saver, out, (Y3dMesh *)geometry);
}

// The level-of-detail pointers are not filled in here: LODs gets n null slots and lodIDs the
// matching object IDs, for the caller to resolve. With a count of 0 both are left as they were.
int _GeometryLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features,
                  Y3dGeometry *geometry, std::vector<int64_t> *lodIDs)
{
  const int64_t n = c.U32();
  // Checked before allocating, so a count cannot claim more than the data holds: 1000 levels need
  // 4000 bytes left.
  if (c.Bad || !c.Fits(n, 4))
    return YRES_CORRUPT_DATA;
  if (n > 0) {
    Y3dGeometry **lods = (Y3dGeometry **)calloc((size_t)n, sizeof *lods);
    if (!lods)
      return YRES_NO_MEMORY;
    free(geometry->LODs); // a fresh geometry holds none
    geometry->LODs = lods;
    geometry->LODs_Count = n;
    lodIDs->resize((size_t)n);
    // The cast through int32_t turns the stored 0xFFFFFFFF into -1, the mark of an empty level.
    for (int64_t k = 0; k < n; k++)
      (*lodIDs)[(size_t)k] = (int32_t)c.U32();
  }
  const YClass *cls = geometry->Object.Header.Class;
  if (_Y_IsSubClass(cls, &Y3dPointSet_class.Core))
    return _PointSetLoad(context, loader, c, features, (Y3dPointSet *)geometry);
  if (_Y_IsSubClass(cls, &Y3dSpline_class.Core))
    return _GetSplineCVs(c, loader, (Y3dSpline *)geometry);
  if (_Y_IsSubClass(cls, &Y3dFace_class.Core))
    return _FaceLoad(context, loader, c, features, (Y3dFace *)geometry);
  if (_Y_IsSubClass(cls, &Y3dMesh_class.Core))
    return _MeshLoad(context, loader, c, features, (Y3dMesh *)geometry);
  return 0;
}

// The first two attributes are not stored: a geometry with 5 writes 3, and one with 2 or fewer
// writes a count of 0.
void _VertexAttributesSave(NWriter *out, const Y3dVertexGeometry *geometry)
{
  const int64_t extra = std::max<int64_t>(geometry->NumOfVertexAttributes - 2, 0);
  out->U16((uint16_t)extra);
  for (int64_t i = 0; i < extra; i++) {
    const YResource &r = geometry->VertexAttributes[2 + i];
    out->Text((const char *)r.Semantic);
    out->Text(r.Name);
    out->U16((uint16_t)r.Type);
    out->U16((uint16_t)r.Count);
  }
}

int _VertexAttributesLoad(NCursor &c, Y3dVertexGeometry *geometry)
{
  const int64_t m = c.U16();
  // The smallest record is two empty strings of one NUL each and two 16-bit numbers, 6 bytes in
  // all.
  if (!c.Fits(m, 6))
    return YRES_CORRUPT_DATA;
  for (int64_t i = 0; i < m; i++) {
    const char *semantic = c.Text();
    const char *name = c.Text();
    const uint16_t type = c.U16(), count = c.U16();
    if (c.Bad)
      return YRES_CORRUPT_DATA;
    // The semantic text is exchanged for the built-in string, because semantics are compared by
    // address, as _AttributeLayout does. An empty name is passed on as null.
    if (int rc = Y3dVertexGeometry_VertexAttributeAdd(
            geometry, Y3dVertexNode_SemanticGetBuiltIn(semantic), *name ? name : nullptr, type,
            count, nullptr);
        rc < 0)
      return rc;
  }
  return 0;
}

// Counts the points of a grid with two sets of lines. Repeats of 3 and 4 give 2 * 4 * 5 = 40
// points, times NATIVEIO_POINT_WORK. The clamp treats zero and negative counts as 1 and keeps the
// product bounded.
int64_t _MapperWork(const Y3dTextureMapper *mapper)
{
  const auto repeats = [](int32_t count) {
    return (int64_t)std::clamp<int32_t>(count, 1, Y3DMAPPER_WIRE_MAX_REPEATS) + 1;
  };
  return 2 * repeats(mapper->SCount) * repeats(mapper->TCount) * NATIVEIO_POINT_WORK;
}

// Works in two passes, because the byte length of the block precedes its records: the first builds
// the images and adds up the length, the second writes.
void _TextureMappersSave(YResContext *context, Y3dSaver *saver, NWriter *out,
                         YObject *const *mappers, int64_t count)
{
  std::vector<uint8_t> images;
  std::vector<int64_t> sizes((size_t)std::max<int64_t>(count, 0), 0);
  uint64_t length = 0;
  for (int64_t i = 0; mappers && i < count; i++) {
    const YClass *cls = mappers[i] ? mappers[i]->Class : nullptr;
    if (!cls)
      continue;
    // The 1 is for the NUL that ends the stored name.
    length += strlen(cls->Name ? cls->Name : "") + 1;
    out->Work = _WorkAdd(out->Work, _MapperWork((const Y3dTextureMapper *)mappers[i]));
    if (cls->NumOfResources <= 0)
      continue;
    const YResourceList own = {cls->Resources, cls->NumOfResources};
    const int64_t size =
        YRes_ToBinaryImage(context, &own, mappers[i], &saver->Image, &saver->ImageSize, nullptr);
    // saver->Image is used again for the next mapper, so the bytes are copied out now. A mapper
    // whose image fails keeps size 0 and is stored by name only.
    if (size > 0) {
      images.insert(images.end(), saver->Image, saver->Image + size);
      sizes[(size_t)i] = size;
      length += (uint64_t)size;
    }
  }
  out->U32((uint32_t)length);
  const uint8_t *image = images.data();
  // This pass must skip exactly the mappers the first one skipped, or the length already written
  // would not match the records.
  for (int64_t i = 0; mappers && i < count; i++) {
    if (!mappers[i] || !mappers[i]->Class)
      continue;
    out->Text(mappers[i]->Class->Name);
    out->Bytes(image, sizes[(size_t)i]);
    image += sizes[(size_t)i];
  }
}

int _TextureMappersLoad(YResContext *context, Y3dLoader *loader, NCursor &c, YObject ***mappers,
                        int64_t *count)
{
  const int64_t length = c.U32();
  // The block gets a cursor of its own, so a record that cannot be read ends this loop without
  // moving where the caller reads on.
  NCursor block = c.Sub(length);
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  while (block.Left() > 0) {
    const char *name = block.Text();
    Y3dTextureMapperClass *cls = name ? Y3dTextureMapper_ClassByName(name) : nullptr;
    // Records carry no length of their own, so nothing after an unknown class can be found. The
    // mappers read so far are kept and the load succeeds.
    if (!cls)
      break;
    if (!(cls->Core.Flags & YCLASS_ACTIVE)) {
      printf("Manager for TextureMapper class '%s' is not loaded.\n", name);
      fflush(stdout);
    }
    YObject *mapper = (YObject *)Y3dTextureMapper_New(cls);
    if (!mapper)
      return YRES_NO_MEMORY;
    // The list owns the mapper once it is added; until then a failure has to delete it here.
    if (!_YLst_ObjectAdd(mappers, count, mapper)) {
      _Y_Delete(mapper);
      return YRES_NO_MEMORY;
    }
    // A class without resources was stored as a name alone, so the next record follows directly.
    if (block.Left() == 0 || cls->Core.NumOfResources <= 0)
      continue;
    // The entry's definitions describe the image as the file stored it, while own describes the
    // fields of the class in this program.
    const YResClassEntry *entry =
        YLst_ClassEntryFind(context->Classes, context->Classes_Count, &cls->Core);
    const YResourceList own = {cls->Core.Resources, cls->Core.NumOfResources};
    const int64_t used = YRes_FromBinaryImage(
        context, loader->FileBase, block.At, block.Left(), entry ? entry->Definitions : nullptr,
        &own, mapper, &context->Fixups, &context->Fixups_Count, &context->Fixups_CountAllocated);
    const bool read = used >= 1 && block.Skip(used);
    // The mapper's display wire is a grid of its repeats: a record that
    // could not be read whole may have set its counts all the same.
    const Y3dTextureMapper *m = (const Y3dTextureMapper *)mapper;
    const int64_t work = _MapperWork(m);
    if (!_LoaderWork(loader, work)) {
      _Y_Diag("_TextureMappersLoad", NATIVEIO_LOAD3D_SOURCE, __LINE__, "",
              "%sERROR%s TextureMapper <%s%s%s> repeats %d x %d need too many steps  %lld of %lld",
              YCodeRed, YCodeNormal, YCodeYellow, m->Header.Name ? m->Header.Name : "",
              YCodeNormal, m->SCount, m->TCount, (long long)work, (long long)loader->Work);
      return YRES_CORRUPT_DATA;
    }
    // Without a valid size the start of the next record is unknown. The mapper itself stays in the
    // list.
    if (!read)
      break;
  }
  return 0;
}

// A count below 1 is taken as 1. A type with no stored form here is reported and keeps
// NVALUES_NONE, for which _AttributeWrite writes nothing.
NAttribute _AttributeLayout(const void *semantic, uint32_t type, int64_t count, int64_t offset,
                            bool node, bool bytes, const char *source)
{
  const int64_t n = std::max<int64_t>(count, 1);
  NAttribute a{offset, NVALUES_NONE, 0, node, Y3D_ST_SIZE};
  // The count is in single floats and is rounded up to whole vectors: 5 floats of a 3-wide type
  // become (5 + 2) / 3 * 3 = 6.
  auto vectors = [&](int64_t width) {
    a.Kind = NVALUES_F32, a.N = (n + width - 1) / width * width;
  };
  // The ST semantic decides before the type is looked at.
  if (semantic == Y3dVtxAttribute_ST)
    a.Kind = NVALUES_ST;
  else
    switch (type & YRESTYPE_MASK) {
    case YRESTYPE_UINT8:
      if (bytes)
        a.Kind = NVALUES_BYTES, a.N = n;
      break;
    case YRESTYPE_FLOAT32: vectors(1); break;
    case YRESTYPE_FLOAT32_2: vectors(2); break;
    case YRESTYPE_FLOAT32_3: vectors(3); break;
    case YRESTYPE_FLOAT32_4: vectors(4); break;
    case YRESTYPE_FLOAT64:
      if (node)
        a.Kind = NVALUES_F64, a.N = n;
      break;
    default: break;
    }
  if (a.Kind == NVALUES_NONE) {
    char text[YRES_TYPE_TEXT_SIZE];
    _Y_Diag("_AttributeLayout", source, __LINE__, YCodeYellow, "IMPLEMENT ME%s Type 0x%04x (%s)",
            YCodeNormal, type, YRes_TypeToString(type, text));
  }
  return a;
}

// Each attribute's size is the distance to the next one's offset, or to the record's end for the
// last: offsets 0, 12 and 20 in a 32-byte record give 12, 8 and 12. On false, layouts holds only
// the attributes before the one that failed.
bool _AttributeLayouts(const YResource *list, int64_t count, int64_t skip, int64_t recordSize,
                       int64_t offsetBias, bool node, bool bytes, const char *source,
                       std::vector<NAttribute> *layouts)
{
  layouts->clear();
  for (int64_t i = skip; i < count; i++) {
    const YResource &r = list[i];
    const int64_t at = r.Offset + offsetBias;
    const int64_t end = i + 1 < count ? list[i + 1].Offset + offsetBias : recordSize;
    NAttribute a = _AttributeLayout(r.Semantic, r.Type, r.Count, at, node, bytes, source);
    a.Size = end - at;
    // Also rejects offsets that run backwards, as the size is then negative and smaller than the
    // span.
    if (at < 0 || a.Span() > a.Size || end > recordSize)
      return false;
    layouts->push_back(a);
  }
  return true;
}

void _AttributeWrite(NWriter *out, const uint8_t *record, const NAttribute &a)
{
  const uint8_t *p = record + a.Offset;
  switch (a.Kind) {
  case NVALUES_ST:
  case NVALUES_F32:
    // ST is written as two floats whatever N says. The values go through memcpy because a record's
    // offsets need not be aligned for a float or a double.
    for (int64_t i = 0, n = a.Kind == NVALUES_ST ? 2 : a.N; i < n; i++) {
      float f;
      memcpy(&f, p + 4 * i, 4);
      out->F32(f);
    }
    break;
  case NVALUES_F64:
    for (int64_t i = 0; i < a.N; i++) {
      double d;
      memcpy(&d, p + 8 * i, 8);
      out->F64(d);
    }
    break;
  case NVALUES_BYTES: out->Bytes(p, a.N); break;
  case NVALUES_NONE: break;
  }
}
