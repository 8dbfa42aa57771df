// The poly-group core: the group's resource image, material, node-attribute
// descriptors, polygons with holes, triangle strips, own texture mappers
// and mapper references; and the component block of a mesh's poly group.
#include "NativeIO.h"

#include "y3d/VertexNode.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>

namespace {

// A node count in W bits (unsigned); -1 for a width without one.
int64_t _CountRead(NCursor &c, int W)
{
  // Callers clamp the -1 to 0, so at a width outside these four a polygon or strip reads no count
  // bytes and has no nodes.
  switch (W) {
  case 8: return c.U8();
  case 16: return c.U16();
  case 32: return c.U32();
  // The mask drops the top bit so that a 64-bit count cannot turn negative as int64_t; a count
  // that is too large is left for the caller's Fits test.
  case 64: return (int64_t)(c.U64() & INT64_MAX);
  default: return -1;
  }
}

// A vertex index in W bits, sign-extended.
int64_t _VertexIndexRead(NCursor &c, int W)
{
  switch (W) {
  // The sign is what marks a separator, so an 8-bit 0xFF comes back as -1, and 127 is the highest
  // vertex this width can name.
  case 8: return (int8_t)c.U8();
  case 16: return (int16_t)c.U16();
  case 32: return (int32_t)c.U32();
  // A node record holds its index in four bytes, so only the low 32 bits count: 0xFFFFFFFF in them
  // gives -1 whatever the upper half holds.
  case 64: return (int32_t)(uint32_t)c.U64();
  default: return 0;
  }
}

// Writes what _NodesRead takes back: the count, then for each node its index and, behind an index
// that names a vertex, the attribute values in the order of the attributes vector. Both sides must
// keep the same order, as the node data carries no tags.
void _NodesWrite(NWriter *out, int W, const uint8_t *nodes, int64_t count, int32_t nodeSize,
                 const std::vector<NAttribute> &attributes)
{
  _IndexWrite(out, W, count);
  for (int64_t n = 0; n < count; n++, nodes += nodeSize) {
    int32_t index;
    memcpy(&index, nodes, 4);
    _IndexWrite(out, W, (uint32_t)index);
    // A negative index separates contours and has no values in the file; _NodesRead skips them in
    // the same way.
    if (index >= 0)
      for (const NAttribute &a : attributes)
        _AttributeWrite(out, nodes, a);
  }
}

// The bytes of the i-th attribute's place in a record of size bytes.
int64_t _PlaceSize(const YResourceList &list, int64_t i, int64_t size)
{
  // Relies on the descriptors standing in ascending offset order. With offsets 4 and 16 in a
  // record of 24 bytes the places are 12 and 8 bytes, the last one reaching to the end of the
  // record.
  return (i + 1 < list.Count ? list.Resources[i + 1].Offset : size) - list.Resources[i].Offset;
}

// The legacy form's floats that are not finite read as 0.
struct _LegacyValue {
  NAttribute Attribute;
  bool Finite;
};

// Reads count nodes into the block; vertex indices must name vertices.
// Counts the nodes with a vertex into *kept and the ones before the first
// separator into *exterior (-1 without one), where asked.
bool _NodesRead(NCursor &c, int W, uint8_t *nodes, int64_t count, int32_t nodeSize,
                int64_t numOfVertices, const std::vector<_LegacyValue> &attributes,
                int64_t *kept = nullptr, int64_t *exterior = nullptr)
{
  int64_t vertices = 0, first = -1;
  for (int64_t n = 0; n < count; n++, nodes += nodeSize) {
    const int64_t index = _VertexIndexRead(c, W);
    // Only the upper bound is refused here, since a negative index is a valid separator. A face
    // passes INT64_MAX, so none of its indices is refused.
    if (index >= numOfVertices)
      return false;
    const int32_t i32 = (int32_t)index;
    memcpy(nodes, &i32, 4);
    if (index < 0) {
      // Only the first separator sets this; later ones part one hole from the next and must not
      // move the end of the exterior.
      if (first < 0)
        first = vertices;
      continue;
    }
    vertices++;
    for (const _LegacyValue &v : attributes) {
      _AttributeRead(c, nodes, v.Attribute);
      // The sweep touches floats alone: byte colours cannot be non-finite, and other kinds pass
      // through as they were read.
      if (v.Finite)
        for (int64_t k = 0; k < v.Attribute.N && v.Attribute.Kind == NVALUES_F32; k++) {
          float *f = (float *)(nodes + v.Attribute.Offset) + k;
          if (!isfinite(*f))
            *f = 0;
        }
      if (v.Finite && v.Attribute.Kind == NVALUES_ST) {
        float *st = (float *)(nodes + v.Attribute.Offset);
        for (int k = 0; k < 2; k++)
          if (!isfinite(st[k]))
            st[k] = 0;
      }
    }
  }
  if (kept)
    *kept = vertices;
  if (exterior)
    *exterior = first;
  // The loop itself does not test the cursor, so this result is what tells the caller that a read
  // went wrong.
  return !c.Bad;
}

// The attribute values of the legacy flags word, in their stored order.
bool _LegacyLayout(Y3dPolyGroup *group, std::vector<_LegacyValue> *values)
{
  // Appends one value if the group has the attribute. A negative offset means it is absent, and
  // then nothing may be listed, because _NodesRead would take bytes for it that the file does not
  // hold.
  auto add = [&](const void *semantic, int32_t n, NValueKind kind, int64_t count, bool finite) {
    const int offset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, semantic, n);
    if (offset < 0)
      return false;
    values->push_back({{offset, kind, count, false, Y3D_ST_SIZE}, finite});
    return true;
  };
  // The order of these calls is the order of the values within each stored node, so moving one
  // shifts every value read after it.
  add(Y3dVtxAttribute_Normal, 0, NVALUES_F32, 3, false);
  if (const YResource *color =
          Y3dPolyGroup_VertexAttributeResource(&group->Base, Y3dVtxAttribute_Color, 0))
    add(Y3dVtxAttribute_Color, 0,
        (color->Type & YRESTYPE_MASK) == YRESTYPE_UINT8 ? NVALUES_BYTES : NVALUES_F32, 4, true);
  // The texture coordinate sets are taken as consecutive: the first missing one ends the search,
  // and at most eight are read.
  for (int32_t s = 0; s < 8; s++)
    if (!add(Y3dVtxAttribute_ST, s, NVALUES_ST, 2, true))
      break;
  add(Y3dVtxAttribute_Tangent, 0, NVALUES_F32, 3, true);
  add(Y3dVtxAttribute_UV, 0, NVALUES_F32, 2, true);
  // Each value has to end within the node record, or reading it would write into the next node or
  // past the block. A texture coordinate is measured by its full Y3D_ST_SIZE.
  for (const _LegacyValue &v : *values) {
    const int64_t span = v.Attribute.Kind == NVALUES_ST ? (int64_t)Y3D_ST_SIZE : v.Attribute.Span();
    if (v.Attribute.Offset + span > group->Base.VertexNodeSize)
      return false;
  }
  return true;
}

} // namespace

void _PolyGroupCoreSave(YResContext *context, Y3dSaver *saver, NWriter *out,
                        Y3dVertexGeometry *geometry, Y3dPolyGroup *group, int W)
{
  if (!group)
    return;
  // The image is built through the saver's Image and ImageSize, which are passed by address, so
  // Image is read again only after the call.
  const int64_t size = YObject_ResourcesToBinaryImage(&group->Base.Header, context, &saver->Image,
                                                      &saver->ImageSize, nullptr);
  // Failed does not stop the writing; _SaveFile looks at it at the end and then reports an error
  // instead of renaming the temporary file over the target.
  if (size < 0)
    out->Failed = true;
  out->Bytes(saver->Image, size);
  const int64_t material = YLst_PointerGetIndex((void *const *)saver->Materials,
                                                saver->Materials_Count, group->Material);
  // 0xFFFFFFFF stands for no material and for one outside the saver's list. The loader reads it as
  // -1 and leaves the group's material alone.
  out->U32(group->Material && material >= 0 ? (uint32_t)material : 0xFFFFFFFFu);

  // Every node attribute but the edge index, which the file never keeps.
  const YResourceList &list = group->Base.VertexNodeAttributes;
  std::vector<NAttribute> attributes;
  // The number stands before the descriptors in the file, so it is counted first, with the same
  // test that the writing loop uses to skip the edge index.
  int64_t stored = 0;
  for (int64_t i = 0; i < list.Count; i++)
    stored += list.Resources[i].Semantic != Y3dVtxAttribute_EdgeIndex;
  out->U16((uint16_t)stored);
  for (int64_t i = 0; i < list.Count; i++) {
    const YResource &r = list.Resources[i];
    if (r.Semantic == Y3dVtxAttribute_EdgeIndex)
      continue;
    // In memory semantics are compared by pointer, which means nothing in a file; the text is
    // written, and the loader looks up the built-in pointer from it.
    out->Text((const char *)r.Semantic);
    out->Text(r.Name);
    out->U16((uint16_t)r.Type);
    out->U16((uint16_t)r.Count);
    NAttribute a = _AttributeLayout(r.Semantic, r.Type, r.Count, r.Offset, true, false,
                                    NATIVEIO_SAVE3D_SOURCE);
    // The place is measured in the full list, edge index included, so an attribute in front of the
    // skipped one still ends where that one begins.
    a.Size = _PlaceSize(list, i, group->Base.VertexNodeSize);
    // Values that do not fit their place cannot be written as described.
    if (a.Span() > a.Size)
      out->Failed = true;
    attributes.push_back(a);
  }

  // Polygons of a geometry without vertices have nothing to stand on.
  const int64_t polygons = W && group->Polygons ? group->Polygons_Count : 0;
  const int32_t nodeSize = group->Base.VertexNodeSize;
  const bool face =
      geometry && _Y_IsSubClass(geometry->Geometry.Object.Header.Class, &Y3dFace_class.Core);
  const int64_t start = Y_GetMicroseconds();
  out->U32((uint32_t)polygons);
  for (int64_t p = 0; p < polygons; p++) {
    const Y3dPolygon &polygon = group->Polygons[p];
    // The loader charges the same _PolygonWork for each polygon against its budget, so the two
    // calls have to be given the same node count and face flag.
    out->Work = _WorkAdd(
        out->Work, _PolygonWork(polygon.VertexNodes ? polygon.NumOfVertexNodes : 0, face));
    for (float f : polygon.Normal)
      out->F32(f);
    // No triangle list is written, so none is announced.
    out->U16((uint16_t)(polygon.Flags & ~0x1000));
    _NodesWrite(out, W, (const uint8_t *)polygon.VertexNodes,
                polygon.VertexNodes ? polygon.NumOfVertexNodes : 0, nodeSize, attributes);
  }
  const int64_t took = Y_GetMicroseconds() - start;
  // Only a group whose polygons took more than 10000 microseconds, a hundredth of a second, is
  // worth a line in the log.
  if (took > 10000) {
    char text[64];
    const char *mesh = geometry ? geometry->Geometry.Object.Header.Name : nullptr;
    _Y_Diag("_PolyGroupCoreSave", NATIVEIO_SAVE3D_SOURCE, __LINE__, "", "<%s%s%s>/<%s%s%s>%s%s%s",
            YCodeBlue, mesh ? mesh : "", YCodeNormal, YCodeBlue,
            group->Base.Header.Name ? group->Base.Header.Name : "", YCodeNormal, YCodeGreen,
            YStr_MicrosecondsToString(took, text, 0), YCodeNormal);
  }

  // Strips follow the rule of the polygons: without an index width or without the array a count of
  // 0 is written, which the loader still expects.
  const int64_t strips = W && group->TriangleStrips ? group->TriangleStrips_Count : 0;
  out->U32((uint32_t)strips);
  for (int64_t s = 0; s < strips; s++) {
    const Y3dTriangleStrip &strip = group->TriangleStrips[s];
    _NodesWrite(out, W, (const uint8_t *)strip.VertexNodes,
                strip.VertexNodes ? strip.NumOfVertexNodes : 0, nodeSize, attributes);
  }

  // The group's own mappers come before the references, which are positions in that list and can
  // be resolved only once it has been loaded.
  _TextureMappersSave(context, saver, out, group->Base.TextureMappers,
                      group->Base.TextureMappers_Count);
  out->U16((uint16_t)group->TextureMapperRefs_Count);
  for (int64_t r = 0; r < group->TextureMapperRefs_Count; r++) {
    YObject *mapper = group->TextureMapperRefs[r];
    // The group's own list is searched first, the geometry's only after that, with the top bit
    // telling them apart: the second own mapper is written as 0x0001, the geometry's third as
    // 0x8002.
    int64_t at = mapper ? YLst_PointerGetIndex((void *const *)group->Base.TextureMappers,
                                               group->Base.TextureMappers_Count, mapper)
                        : -1;
    if (at < 0 && mapper && geometry) {
      at = YLst_PointerGetIndex((void *const *)geometry->TextureMappers,
                                geometry->TextureMappers_Count, mapper);
      at = at >= 0 ? 0x8000 | at : -1;
    }
    // One in neither list is written as a position no list reaches: 0
    // would read back as the first own mapper.
    out->U16(at >= 0 ? (uint16_t)at : 0x7FFF);
  }
}

// Reads the parts in the order _PolyGroupCoreSave writes them, and older forms by the features
// bits. The result is 0 or a negative code; after a failure the group keeps whatever was attached
// to it so far, so each step must leave it in a state that can be freed.
int _PolyGroupCoreLoad(YResContext *context, Y3dLoader *loader, int W, uint32_t features,
                       NCursor &c, Y3dVertexGeometry *geometry, Y3dPolyGroup *group)
{
  // References within the image cannot be filled yet, as their objects may come later in the file;
  // they gather in the context's Fixups until _ProxiesResolve runs.
  const int64_t used = YObject_ResourcesFromBinaryImage(
      &group->Base.Header, context, loader->FileBase, c.At, c.Left(), &context->Fixups,
      &context->Fixups_Count, &context->Fixups_CountAllocated);
  if (used < 0)
    _Y_Diag("_PolyGroupCoreLoad", NATIVEIO_LOAD3D_SOURCE, __LINE__, "",
            "%sERROR%s reading ObjectComponents for PolyGroup <<%s>>", YCodeRed, YCodeNormal,
            group->Base.Header.Name ? group->Base.Header.Name : "");
  else
    c.Skip(used);

  std::vector<_LegacyValue> values;
  int64_t material;
  // The two forms differ in order as well: here the flags word comes before the material, in the
  // newer form the material comes first and descriptors follow.
  if (!(features & NATIVEIO_NODE_ATTRIBUTES)) {
    const uint32_t flags = c.U32();
    // The edge index is masked out because the file has no values for it.
    Y3dPolyGroup_VertexAttributesSetFromFlags(group, flags & ~(uint32_t)Y3DVERTEXNODE_EDGE_INDEX);
    material = (int32_t)c.U32();
    if (!_LegacyLayout(group, &values))
      return YRES_CORRUPT_DATA;
  } else {
    material = (int32_t)c.U32();
    const int64_t m = c.U16();
    // Six bytes is the least a descriptor can take: one for each of the two texts and two for each
    // of the two numbers. The test keeps a damaged count from driving the loop.
    if (c.Bad || !c.Fits(m, 6))
      return YRES_CORRUPT_DATA;
    YResourceList &list = group->Base.VertexNodeAttributes;
    // The group may already have attributes; those of the file begin at this position in the list.
    const int64_t base = list.Count;
    // The stored types and counts are kept for a second pass, because offsets and the node size
    // are final only when all attributes have been added.
    std::vector<std::pair<uint16_t, uint16_t>> stored;
    for (int64_t i = 0; i < m; i++) {
      const char *semanticText = c.Text();
      const char *name = c.Text();
      const uint16_t type = c.U16(), count = c.U16();
      if (c.Bad)
        return YRES_CORRUPT_DATA;
      const char *semantic = Y3dVertexNode_SemanticGetBuiltIn(semanticText);
      // An attribute without a built-in semantic takes the stored type and count.
      YResource templ{};
      templ.Type = type;
      templ.Count = count;
      if (Y3dPolyGroup_VertexAttributeAdd(group, *name ? name : nullptr, semantic, -1,
                                          semantic ? nullptr : &templ) != 0)
        return YRES_CORRUPT_DATA;
      stored.emplace_back(type, count);
    }
    // Each add must have made exactly one descriptor, or base + i would pair a descriptor with the
    // stored type and count of another.
    if (list.Count != base + m)
      return YRES_CORRUPT_DATA;
    for (int64_t i = 0; i < m; i++) {
      const YResource &r = list.Resources[base + i];
      if (r.Count != stored[(size_t)i].second)
        return YRES_CORRUPT_DATA;
      // The layout uses the stored type, since it describes the bytes in the file, but the offset
      // of the descriptor in memory, since that is where the value goes.
      NAttribute a = _AttributeLayout(r.Semantic, stored[(size_t)i].first, stored[(size_t)i].second,
                                      r.Offset, true, false, NATIVEIO_LOAD3D_SOURCE);
      a.Size = _PlaceSize(list, base + i, group->Base.VertexNodeSize);
      // The first four bytes of a node are its vertex index, so no attribute may start there, and
      // none may run into its neighbour's place.
      if (r.Offset < 4 || a.Span() > a.Size)
        return YRES_CORRUPT_DATA;
      values.push_back({a, false});
    }
  }
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  if (loader->Materials && material >= 0 && material < loader->Materials_Count)
    _SlotSet((YObject **)&group->Material, (YObject *)loader->Materials[material]);

  const int32_t nodeSize = group->Base.VertexNodeSize;
  // A face's polygons are read over and made again from its contours, which
  // also make its vertices: its indices need no vertices yet.
  const bool face = geometry && _Y_IsSubClass(geometry->Geometry.Object.Header.Class,
                                              &Y3dFace_class.Core);
  // Without a geometry the bound is 0, so every index that names a vertex is refused.
  const int64_t vertices = face ? INT64_MAX : geometry ? geometry->NumOfVertices : 0;
  const int64_t p = c.U32();
  // 14 bytes are three floats of normal and the 16-bit flags. The node count is left out, as its
  // size depends on W. Both tests come before the allocation, so a damaged count cannot ask for a
  // huge array.
  if (c.Bad || !c.Fits(p, 14) || !_LoaderSpend(loader, p, sizeof(Y3dPolygon)))
    return YRES_CORRUPT_DATA;
  if (p > 0) {
    Y3dPolygon *polygons = Y3dPolygons_New(p);
    if (!polygons)
      return YRES_NO_MEMORY;
    // The old polygons go only after the new array exists, so running out of memory leaves the
    // group as it was.
    Y3dPolyGroup_FreePolygons(group);
    group->Polygons = polygons;
    group->Polygons_CountAllocated = p;
    group->Polygons_Count = 0;
    if ((group->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS) && group->VertexNormalType == 0)
      group->VertexNormalType = Y3DVERTEXNORMALS_FROM_ANGLE;
    for (int64_t i = 0; i < p; i++) {
      // The slot is chosen by the polygons kept, not by i, so a dropped one is overwritten by the
      // next: if the second of four is dropped, the third lands in slot 1 and the count ends at 3.
      Y3dPolygon &polygon = polygons[group->Polygons_Count];
      for (float &f : polygon.Normal)
        f = c.F32();
      polygon.Flags = c.U16();
      const int64_t n = std::max<int64_t>(_CountRead(c, W), 0);
      // Each node takes at least its index, W / 8 bytes, and separators take no more, so this is
      // the lower bound for n nodes.
      if (c.Bad || !c.Fits(n, std::max(W / 8, 1)) || !_LoaderSpend(loader, n, nodeSize))
        return YRES_CORRUPT_DATA;
      const int64_t pairs = _PolygonWork(n, face);
      if (!_LoaderWork(loader, pairs)) {
        _Y_Diag("_PolyGroupCoreLoad", NATIVEIO_LOAD3D_SOURCE, __LINE__, "",
                "%sERROR%s PolyGroup <<%s>> polygon of %lld nodes needs too many steps  %lld of "
                "%lld",
                YCodeRed, YCodeNormal, group->Base.Header.Name ? group->Base.Header.Name : "",
                (long long)n, (long long)pairs, (long long)loader->Work);
        return YRES_CORRUPT_DATA;
      }
      uint8_t *nodes = n > 0 ? (uint8_t *)Y3dVertexNodes_New(n, nodeSize) : nullptr;
      if (n > 0 && !nodes)
        return YRES_NO_MEMORY;
      // The block is attached before it is filled, so that Y3dPolygon_FreeContents can release it
      // on the error paths. Those paths must call it themselves: the polygon is not yet covered by
      // Polygons_Count.
      polygon.VertexNodes = nodes;
      polygon.NumOfVertexNodes = n;
      int64_t kept, exterior;
      if (!_NodesRead(c, W, nodes, n, nodeSize, vertices, values, &kept, &exterior)) {
        Y3dPolygon_FreeContents(&polygon);
        return YRES_CORRUPT_DATA;
      }
      // For the indices 0 1 2 3 -1 4 5 6 there are 8 nodes, 7 vertices and 4 exterior vertices;
      // without a separator every vertex is exterior.
      polygon.NumOfVertices = kept;
      polygon.NumOfExteriorVertices = exterior < 0 ? kept : exterior;
      if (polygon.Flags & 0x1000) {
        // The bit announces a triangle list in the file; it is cleared here and the list is kept
        // in ITriangles.
        polygon.Flags &= (uint16_t)~0x1000;
        const int64_t t = c.U32();
        // A triangle is three 32-bit numbers, hence 12 bytes.
        if (c.Bad || !c.Fits(t, 12)) {
          Y3dPolygon_FreeContents(&polygon);
          return YRES_CORRUPT_DATA;
        }
        polygon.ITriangles = t > 0 ? (int64_t *)malloc((size_t)t * 3 * sizeof(int64_t)) : nullptr;
        if (t > 0 && !polygon.ITriangles) {
          Y3dPolygon_FreeContents(&polygon);
          return YRES_NO_MEMORY;
        }
        bool inside = true;
        for (int64_t k = 0; k < 3 * t; k++) {
          polygon.ITriangles[k] = (int32_t)c.U32();
          // The corners are positions among the polygon's n nodes, not vertex indices, so they are
          // checked against n.
          inside &= polygon.ITriangles[k] >= 0 && polygon.ITriangles[k] < n;
        }
        polygon.ITriangles_Count = t;
        if (!inside) {
          Y3dPolygon_FreeContents(&polygon);
          return YRES_CORRUPT_DATA;
        }
      }
      // Too small a polygon is dropped only now, when all its bytes have been read and the cursor
      // stands at the next one. The slot is zeroed because it will be used again.
      if (n < 3 || polygon.NumOfVertices < 3 || polygon.NumOfExteriorVertices < 3) {
        Y3dPolygon_FreeContents(&polygon);
        memset(&polygon, 0, sizeof polygon);
        continue;
      }
      group->Polygons_Count++;
    }
  }

  const int64_t s = c.U32();
  if (c.Bad || !c.Fits(s, 1))
    return YRES_CORRUPT_DATA;
  for (int64_t i = 0; i < s; i++) {
    const int64_t n = std::max<int64_t>(_CountRead(c, W), 0);
    // The budget is charged for n + 1 nodes, the number that is allocated below.
    if (c.Bad || !c.Fits(n, std::max(W / 8, 1)) || !_LoaderSpend(loader, n + 1, nodeSize))
      return YRES_CORRUPT_DATA;
    Y3dTriangleStrip *strip = Y3dMesh_PolyGroupAddTriangleStrip((Y3dMesh *)geometry, group);
    // Even an empty strip asks for one node, so a null result here means a failed allocation and
    // not a count of 0.
    uint8_t *nodes =
        strip ? (uint8_t *)Y3dTriangleStrip_VertexNodesNew(strip, nodeSize, n + 1) : nullptr;
    if (!nodes)
      return YRES_NO_MEMORY;
    strip->NumOfVertexNodes = n;
    // The strip already belongs to the group, so nothing is freed here when its nodes are bad.
    if (!_NodesRead(c, W, nodes, n, nodeSize, vertices, values))
      return YRES_CORRUPT_DATA;
  }

  const uint8_t *mappersAt = c.At;
  if (int rc = _TextureMappersLoad(context, loader, c, &group->Base.TextureMappers,
                                   &group->Base.TextureMappers_Count);
      rc < 0)
    return rc;
  // If the mapper section took just four bytes and the feature bit is clear, no reference count
  // follows. Reading one would consume the start of what comes next.
  if (c.At - mappersAt == 4 && !(features & NATIVEIO_MESH_MAPPERS))
    return 0;
  const int16_t r = (int16_t)c.U16();
  if (c.Bad || !c.Fits(r, 2))
    return YRES_CORRUPT_DATA;
  // Each filled slot holds a reference of its own, which has to be given back before the array
  // goes.
  for (int64_t i = 0; group->TextureMapperRefs && i < group->TextureMapperRefs_Count; i++)
    if (group->TextureMapperRefs[i])
      _Y_Delete(group->TextureMapperRefs[i]);
  free(group->TextureMapperRefs);
  group->TextureMapperRefs = nullptr;
  group->TextureMapperRefs_Count = 0;
  if (r <= 0)
    return 0;
  // The slots must start as null: _SlotSet releases whatever it finds in a slot before filling it.
  group->TextureMapperRefs = (YObject **)calloc((size_t)r, sizeof(YObject *));
  if (!group->TextureMapperRefs)
    return YRES_NO_MEMORY;
  group->TextureMapperRefs_Count = r;
  for (int64_t i = 0; i < r; i++) {
    const uint16_t v = c.U16();
    YObject *mapper = nullptr;
    // The top bit selects the geometry's list and the low 15 bits the position. A position past
    // the end of its list, as 0x7FFF is meant to be, leaves the slot null but keeps its place, so
    // later references do not move.
    if (geometry && (v & 0x8000)) {
      if ((v & 0x7FFF) < geometry->TextureMappers_Count)
        mapper = geometry->TextureMappers[v & 0x7FFF];
    } else if (!(v & 0x8000) && v < group->Base.TextureMappers_Count)
      mapper = group->Base.TextureMappers[v];
    _SlotSet(&group->TextureMapperRefs[i], mapper);
  }
  return c.Bad ? YRES_CORRUPT_DATA : 0;
}

// Reads the core and then the component block behind it. A failure in the core ends the load,
// while a component that cannot be read only ends the block.
int _PolyGroupLoad(YResContext *context, Y3dLoader *loader, NCursor &c, int W, uint32_t features,
                   Y3dVertexGeometry *geometry, Y3dPolyGroup *group)
{
  if (int rc = _PolyGroupCoreLoad(context, loader, W, features, c, geometry, group); rc < 0)
    return rc;
  const int64_t length = c.U32();
  // The components get a cursor limited to the block's length, so the Left tests below measure the
  // block and not the rest of the file.
  NCursor block = c.Sub(length);
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  while (block.Left() > 0) {
    const int64_t id = _PrefixRead(block);
    const char *name = block.Text();
    Y3dPolyGroupComponentClass *cls = name ? Y3dPolyGroupComponent_ClassByName(name) : nullptr;
    // No length is stored per component, so behind an unknown class the start of the next one
    // cannot be found and the rest of the block is given up.
    if (!cls)
      break;
    const YClass *core = (const YClass *)cls;
    // An inactive class is only reported; its component is still added and read.
    if (!(core->Flags & YCLASS_ACTIVE)) {
      printf("Manager for PolyGroupComponent class '%s' is not loaded.\n", name);
      fflush(stdout);
    }
    Y3dPolyGroupComponent *component = Y3dPolyGroupComponent_Add(group, cls);
    // A class without resources has no image behind its name, so the next component follows
    // directly.
    if (core->NumOfResources <= 0 || block.Left() == 0 || !component)
      continue;
    // A negative ID means there is none to register. With one, the component is entered before its
    // image is read, so that references to it can be resolved at the end of the load.
    if (id >= 0)
      if (int rc = _ObjectAddByID(context, 256, &component->Header, id, loader->FileSize); rc < 0)
        return rc;
    const int64_t used = YObject_ResourcesFromBinaryImage(
        &component->Header, context, loader->FileBase, block.At, block.Left(), &context->Fixups,
        &context->Fixups_Count, &context->Fixups_CountAllocated);
    // Without a usable image length the next component cannot be found. Those added so far stay,
    // and the group still counts as loaded.
    if (used < 1 || !block.Skip(used))
      break;
  }
  return 0;
}
