// Vertex geometry: the attribute list of the packed vertex records, adding and
// deleting attributes with the re-layout of every vertex, vertex arrays and
// their copies between layouts, and the display data of a geometry.
#include "y3d/VertexGeometry.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include "VertexNodes.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

// Keeps vertices as one packed array of VertexSize bytes per record, with an attribute list that
// says what lies at which offset. Adding or deleting an attribute changes the list and rebuilds
// the array, so the offsets, VertexSize and the bytes must stay in step. Position and flags sit at
// the front of a record, and the code that sets flags or copies the head writes there without
// consulting the list. Copies between unlike layouts pair attributes by semantic and occurrence.
// Semantics are compared by address, not by text.
#define _ATTR(type, count, size, semantic, flags, members)                                    \
  {nullptr, type, 0, size, count, 0, flags, semantic, members}

// Position fills bytes 0 to 11 and the flags bytes 12 and 13, 14 bytes in all. The names are null,
// so a byte copy of the records can be released by Y3dVertexAttribute_ListFree.
const YResource Y3dVertexGeometry_DefaultVertexAttributes[2] = {
  {nullptr, YRESTYPE_FLOAT32_3, 0, 0, 1, 0, 0, Y3dVtxAttribute_Position, nullptr},
  {nullptr, YRESTYPE_UINT16, 12, 0, 1, 0, 0, Y3dVtxAttribute_Flags, nullptr},
};

// Members inside one ST value: two floats in bytes 0 to 7, then the three tangent floats in bytes
// 8 to 19.
const YResource Y3dVtxAttrST_Resources[2] = {
  {"ST", YRESTYPE_FLOAT32, 0, 0, 2, 0, 0, Y3dVtxAttribute_ST, nullptr},
  {"TexTangent", YRESTYPE_FLOAT32_3, 8, 0, 1, 0, 0, Y3dVtxAttribute_TxTangent, nullptr},
};

const YResource Y3dVtxAttrNormal = _ATTR(YRESTYPE_FLOAT32, 3, 0, Y3dVtxAttribute_Normal, 7, nullptr);
const YResource Y3dVtxAttrEdgeIndex = _ATTR(YRESTYPE_INT32, 1, 0, Y3dVtxAttribute_EdgeIndex, 0, nullptr);
const YResource Y3dVtxAttrColorRGBAf32 = _ATTR(YRESTYPE_FLOAT32, 4, 0, Y3dVtxAttribute_Color, 3, nullptr);
const YResource Y3dVtxAttrColorRGBAu8 = _ATTR(YRESTYPE_UINT8, 4, 0, Y3dVtxAttribute_Color, 3, nullptr);
const YResource Y3dVtxAttrST = _ATTR(YRESTYPE_STRUCT, 1, Y3D_ST_SIZE, Y3dVtxAttribute_ST, 0,
                                     Y3dVtxAttrST_Resources);
const YResource Y3dVtxAttrUV = _ATTR(YRESTYPE_FLOAT32, 2, 0, Y3dVtxAttribute_UV, 3, nullptr);
const YResource Y3dVtxAttrTangent = _ATTR(YRESTYPE_FLOAT32, 2, 0, Y3dVtxAttribute_Tangent, 7, nullptr);

#undef _ATTR

namespace {

const int _FlagsOffset = Y3DVERTEX_FLAGS_OFFSET;

// An attribute's size by the core's rule; unknown types are reported and
// take no space.
int64_t _Size(const YResource &r)
{
  int64_t size = YResource_Size(&r);
  if (size >= 0)
    return size;
  char type[YRES_TYPE_TEXT_SIZE];
  YDiag(YCodeRed, "%s %s [%s] Unknown VertexAttribute type",
        r.Semantic ? (const char *)r.Semantic : "", r.Name ? r.Name : "",
        YRes_TypeToString(r.Type, type));
  // Zero rather than the negative size, which would pull the offsets of all later attributes
  // backwards.
  return 0;
}

// Over the whole list the sum is the vertex size; over the first i records it is the offset of
// record i. A null list gives 0.
int64_t _Sum(const YResource *list, int64_t count)
{
  int64_t sum = 0;
  for (int64_t i = 0; list && i < count; i++)
    sum += _Size(list[i]);
  return sum;
}

// Each offset is built on the one before it, so the records ahead of from must already be right.
// Sizes 12, 2 and 16 give offsets 0, 12 and 14.
void _UpdateOffsets(YResource *list, int64_t count, int64_t from)
{
  for (int64_t i = from; i < count; i++)
    list[i].Offset = i == 0 ? 0 : list[i - 1].Offset + _Size(list[i - 1]);
}

// Borrows the geometry's array without copying it; a null array is shown as an empty list whatever
// the stored count says.
YResourceList _View(const Y3dVertexGeometry *g)
{
  return {g->VertexAttributes, g->VertexAttributes ? g->NumOfVertexAttributes : 0};
}

// Null for a negative count, a size that is not positive or a product beyond size_t. A count of 0
// still asks for one record, so that null means failure and not an empty array.
void *_Alloc(int64_t count, int64_t size)
{
  if (count < 0 || size <= 0 || (uint64_t)count > SIZE_MAX / (uint64_t)size)
    return nullptr;
  return malloc((size_t)(count ? count : 1) * (size_t)size);
}

// The same layout: records alike but for names and panel data.
bool _SameLayout(const YResourceList *a, const YResourceList *b)
{
  // A list without an array counts as empty, so two such lists have the same layout.
  int64_t n = a->Resources ? a->Count : 0;
  if (n != (b->Resources ? b->Count : 0))
    return false;
  for (int64_t i = 0; i < n; i++) {
    const YResource &p = a->Resources[i], &q = b->Resources[i];
    if (p.Type != q.Type || p.Offset != q.Offset || p.Count != q.Count ||
        p.ElementSize != q.ElementSize || p.Semantic != q.Semantic)
      return false;
  }
  return true;
}

// Goes through memcpy because records are packed: with an odd vertex size every second record
// starts at an odd address.
void _SetFlags(void *vertex, uint16_t flags)
{
  memcpy((char *)vertex + _FlagsOffset, &flags, sizeof flags);
}

// Removes record i of the list, freeing its name.
void _RemoveRecord(YResource **list, int64_t *count, int64_t i)
{
  free((void *)(*list)[i].Name);
  // Only the count shrinks, not the allocation. The records that move up keep their old offsets
  // until the caller runs _UpdateOffsets.
  memmove(&(*list)[i], &(*list)[i + 1], sizeof(YResource) * (size_t)(*count - i - 1));
  --*count;
}

// Moves every vertex into a new array of newSize bytes per vertex: the first
// keep bytes stay in place, the bytes from oldFrom move to newFrom. False
// when memory runs out (nothing changed).
bool _Relayout(Y3dVertexGeometry *g, int64_t newSize, int64_t keep, int64_t oldFrom,
               int64_t newFrom, char *fresh)
{
  // The caller allocates fresh with room for NumOfVertices records of newSize bytes, and the
  // geometry owns it from here on. VertexSize is replaced last because the copy still needs the
  // old stride to step through the old array.
  const int64_t n = g->NumOfVertices;
  _RelayoutRecords(g->Vertices, g->VertexSize, fresh, newSize, n, keep, oldFrom, newFrom);
  free(g->Vertices);
  g->Vertices = fresh;
  g->VerticesAllocated = n;
  g->VertexSize = (int32_t)newSize;
  return true;
}

} // namespace

// Overwrites *list without freeing it, so it must not own an array yet. When memory runs out the
// list is null, the count 0 and the result null.
YResource *Y3dVertexAttribute_ListInit(YResource **list, int64_t *count)
{
  *list = (YResource *)malloc(sizeof Y3dVertexGeometry_DefaultVertexAttributes);
  *count = 0;
  if (*list) {
    memcpy(*list, Y3dVertexGeometry_DefaultVertexAttributes,
           sizeof Y3dVertexGeometry_DefaultVertexAttributes);
    *count = 2;
  }
  return *list;
}

// Sets the fields without releasing what they held, so it belongs on fresh storage or after
// Y3dVertexGeometry_FreeContents. A null result means that the display data could not be
// allocated.
Y3dVertexGeometryGPUData *Y3dVertexGeometry_Init(Y3dVertexGeometry *g)
{
  g->Vertices = nullptr;
  g->NumOfVertices = g->VerticesAllocated = 0;
  Y3dVertexAttribute_ListInit(&g->VertexAttributes, &g->NumOfVertexAttributes);
  // Has to equal the summed sizes of the default attributes set up just above.
  g->VertexSize = Y3DVERTEX_DEFAULT_SIZE;
  g->TextureMappers = nullptr;
  g->TextureMappers_Count = 0;
  g->VectorDrawScale = 1.0f;
  g->OverlayOpacity = 0.5f;
  g->GPUData = (Y3dVertexGeometryGPUData *)calloc(1, sizeof(Y3dVertexGeometryGPUData));
  return g->GPUData;
}

// Releases what the geometry holds but not g itself. The vertices go before the attributes,
// because Y3dVertices_Free is handed the list that describes them.
void Y3dVertexGeometry_FreeContents(Y3dVertexGeometry *g)
{
  if (g->GPUData) {
    Y3dVertexGeometryGPUData_FreeContents(g->GPUData);
    free(g->GPUData);
    g->GPUData = nullptr;
  }
  YResourceList attributes = _View(g);
  Y3dVertices_Free(g->Vertices, g->NumOfVertices, g->VertexSize, &attributes);
  g->Vertices = nullptr;
  g->NumOfVertices = g->VerticesAllocated = 0;
  // This clears only the local view; the geometry's own pointer and count would still name the
  // freed array without the lines that follow.
  Y3dVertexAttribute_ListFree(&attributes);
  g->VertexAttributes = nullptr;
  g->NumOfVertexAttributes = 0;
  g->VertexSize = 0;
  YLst_ObjectsFree((YObject ***)&g->TextureMappers, &g->TextureMappers_Count);
}

// The attribute list and VertexSize stay, so Y3dVertexGeometry_VerticesAdd can start again with
// the same layout.
void Y3dVertexGeometry_VerticesFree(Y3dVertexGeometry *g)
{
  free(g->Vertices);
  g->Vertices = nullptr;
  g->NumOfVertices = g->VerticesAllocated = 0;
}

// Returns the first new vertex: with 10 vertices of 14 bytes it lies at byte 140. The array grows
// to exactly the new total, so each call may move it and earlier vertex pointers go stale. On
// failure the geometry is unchanged.
void *Y3dVertexGeometry_VerticesAdd(Y3dVertexGeometry *g, int64_t n)
{
  void *grown = Y3dVertices_Add(g->Vertices, g->VertexSize, g->NumOfVertices, n, 1);
  if (!grown)
    return nullptr;
  g->Vertices = grown;
  void *first = (char *)grown + g->NumOfVertices * g->VertexSize;
  g->NumOfVertices = g->VerticesAllocated = g->NumOfVertices + n;
  return first;
}

// Puts the record behind the first run of its semantic, or at the end when there is none. Adding
// UV to Position, Flags, UV, Color gives position 3, right before Color. This keeps equal
// semantics adjacent, which the occurrence count in Y3dVertices_Copy relies on. The name is copied
// and then owned by the list.
int Y3dVertexAttribute_Add(YResource **list, int64_t *count, const void *semantic,
                           const char *name, uint32_t type, int64_t elements, YResource **out)
{
  const int64_t n = *list ? *count : 0;
  int64_t position = n;
  bool inRun = false;
  for (int64_t i = 0; i < n; i++) {
    bool same = (*list)[i].Semantic == semantic;
    if (inRun && !same) {
      position = i;
      break;
    }
    inRun = same;
  }
  YResource record = {};
  record.Name = YStrDup(name);
  if (name && !record.Name)
    return YRES_NO_MEMORY;
  record.Count = elements;
  record.Semantic = semantic;
  record.Type = (uint16_t)type;
  // An ST attribute has a fixed structure, so the type passed in is overridden; the element count
  // is kept.
  if (semantic == Y3dVtxAttribute_ST) {
    record.Type = YRESTYPE_STRUCT;
    record.ElementSize = Y3D_ST_SIZE;
  }
  // Works on a local count, so *count changes only after the insertion has succeeded, and a null
  // list starts from 0.
  int64_t length = n;
  YResource *slot =
    (YResource *)YLst_StructInsert((void **)list, &length, sizeof(YResource), position);
  if (!slot) {
    free((void *)record.Name);
    return YRES_NO_MEMORY;
  }
  *slot = record;
  *count = length;
  _UpdateOffsets(*list, length, position);
  if (out)
    *out = slot;
  return 0;
}

// Inserts the record first, because its final offset tells where the existing vertices have to
// open a gap. *out points into the list and may go stale with the next insertion.
int Y3dVertexGeometry_VertexAttributeAdd(Y3dVertexGeometry *g, const void *semantic,
                                         const char *name, uint32_t type, int64_t count,
                                         YResource **out)
{
  YResource *added = nullptr;
  int rc = Y3dVertexAttribute_Add(&g->VertexAttributes, &g->NumOfVertexAttributes, semantic,
                                  name, type, count, &added);
  if (rc < 0)
    return rc;
  const int64_t index = added - g->VertexAttributes;
  const int64_t newSize = _Sum(g->VertexAttributes, g->NumOfVertexAttributes);
  // f is where the gap opens. With sizes 12, 2, 12 and 16 (42 bytes), a second 12-byte normal
  // lands at 26 and newSize is 54. The first 26 bytes stay, and the 16 from byte 26 move to 54 -
  // (42 - 26) = 38.
  const int64_t f = added->Offset, oldSize = g->VertexSize;
  if (g->NumOfVertices > 0) {
    char *fresh = (char *)_Alloc(g->NumOfVertices, newSize);
    // The vertices still have the old layout, so the new record is taken out again and the offsets
    // behind it are restored.
    if (!fresh) {
      _RemoveRecord(&g->VertexAttributes, &g->NumOfVertexAttributes, index);
      _UpdateOffsets(g->VertexAttributes, g->NumOfVertexAttributes, index);
      return YRES_NO_MEMORY;
    }
    _Relayout(g, newSize, f, f, newSize - (oldSize - f), fresh);
  }
  // Also needed without vertices, as later additions take their stride from it.
  g->VertexSize = (int32_t)newSize;
  if (out)
    *out = &g->VertexAttributes[index];
  return 0;
}

// The new array is allocated before the list is touched, so running out of memory leaves the
// geometry as it was. With sizes 12, 2, 12 and 16, deleting index 2 moves the bytes from 26 to 14
// and shrinks a vertex from 42 to 30.
int Y3dVertexGeometry_VertexAttributeDelByIndex(Y3dVertexGeometry *g, int64_t index)
{
  if (!g->VertexAttributes || index < 0 || index >= g->NumOfVertexAttributes)
    return YRES_NOT_FOUND;
  const int64_t offset = _Sum(g->VertexAttributes, index);
  const int64_t removed = _Size(g->VertexAttributes[index]);
  const int64_t newSize = _Sum(g->VertexAttributes, g->NumOfVertexAttributes) - removed;
  if (g->NumOfVertices > 0) {
    char *fresh = (char *)_Alloc(g->NumOfVertices, newSize);
    if (!fresh)
      return YRES_NO_MEMORY;
    _Relayout(g, newSize, offset, offset + removed, offset, fresh);
  }
  // Comes after the vertices have moved, since the offset and sizes above were taken from the full
  // list.
  _RemoveRecord(&g->VertexAttributes, &g->NumOfVertexAttributes, index);
  _UpdateOffsets(g->VertexAttributes, g->NumOfVertexAttributes, 0);
  g->VertexSize = (int32_t)newSize;
  return 0;
}

// Resolves the semantic and occurrence to a list index and leaves the re-layout to
// Y3dVertexGeometry_VertexAttributeDelByIndex. A missing attribute changes nothing.
int Y3dMesh_VertexAttributeDel(Y3dVertexGeometry *g, const void *semantic, int32_t occurrence)
{
  YResourceList attributes = _View(g);
  int64_t index = YResourceList_ResourceBySemanticAndIndex(&attributes, semantic, occurrence,
                                                           nullptr);
  if (index < 0 || YResource_OffsetByIndex(&attributes, index) < 0)
    return YRES_NOT_FOUND;
  return Y3dVertexGeometry_VertexAttributeDelByIndex(g, index);
}

// Zeroes one attribute in each vertex at the record's own Offset, so the record has to come from
// this geometry's list. A FLOAT32 record with Count 3 clears 12 bytes; a Count of 0 is taken as
// one element.
int Y3dVertexGeometry_VertexAttributeClear(Y3dVertexGeometry *g, const YResource *attribute)
{
  size_t bytes;
  switch (attribute->Type) {
  case YRESTYPE_FLOAT32: bytes = 4; break;
  case YRESTYPE_FLOAT32_2: bytes = 8; break;
  case YRESTYPE_FLOAT32_3: bytes = 12; break;
  case YRESTYPE_FLOAT32_4: bytes = 16; break;
  default: {
    char type[YRES_TYPE_TEXT_SIZE];
    YDiag(YCodeYellow, "IMPLEMENT ME %s", YRes_TypeToString(attribute->Type, type));
    return YRES_NOT_RECOGNIZED;
  }
  }
  // All elements of the attribute are cleared.
  bytes *= (size_t)(attribute->Count > 1 ? attribute->Count : 1);
  for (int64_t i = 0; i < g->NumOfVertices; i++)
    memset((char *)g->Vertices + i * g->VertexSize + attribute->Offset, 0, bytes);
  return 0;
}

// Initialising marks the vertices visible and zeroes what follows the default record; positions
// are left for the caller to write. Without it no byte is set. A count of 0 still returns an array
// to free.
void *Y3dVertices_New(int32_t vertexSize, int64_t count, int initialise)
{
  char *vertices = (char *)_Alloc(count, vertexSize);
  if (!vertices || !initialise)
    return vertices;
  for (int64_t i = 0; i < count; i++) {
    char *v = vertices + i * vertexSize;
    _SetFlags(v, Y3DVERTEX_VISIBLE);
    if (vertexSize > Y3DVERTEX_DEFAULT_SIZE)
      memset(v + Y3DVERTEX_DEFAULT_SIZE, 0, (size_t)vertexSize - Y3DVERTEX_DEFAULT_SIZE);
  }
  return vertices;
}

// On null the old array is still valid and still the caller's; on success the old pointer must not
// be used again. Initialising sets only the flags of the added vertices, so their other bytes have
// to be written by the caller.
void *Y3dVertices_Add(void *vertices, int32_t vertexSize, int64_t oldCount, int64_t added,
                      int initialise)
{
  const int64_t total = oldCount + added;
  if (vertexSize <= 0 || added < 0 || total < 0 ||
      (uint64_t)total > SIZE_MAX / (uint64_t)vertexSize)
    return nullptr;
  char *grown = (char *)realloc(vertices, (size_t)(total ? total : 1) * (size_t)vertexSize);
  if (!grown)
    return nullptr;
  for (int64_t i = oldCount; initialise && i < total; i++)
    _SetFlags(grown + i * vertexSize, Y3DVERTEX_VISIBLE);
  return grown;
}

// Source and destination must not overlap, as the bytes go through memcpy.
void Y3dVertices_Copy(const void *source, int32_t sourceSize, const YResourceList *sourceAttributes,
                      void *destination, int32_t destinationSize,
                      const YResourceList *destinationAttributes, int64_t count)
{
  const YResourceList none = {};
  const YResourceList *s = sourceAttributes ? sourceAttributes : &none;
  const YResourceList *d = destinationAttributes ? destinationAttributes : &none;
  if (sourceSize == destinationSize && _SameLayout(s, d)) {
    memcpy(destination, source, (size_t)count * (size_t)sourceSize);
    return;
  }
  // Each destination attribute after position and flags reads the source
  // attribute of the same semantic and occurrence when it has the same size.
  struct Piece {
    // Byte offsets within one source and one destination record, and the length to copy. Worked
    // out once, then applied to each vertex.
    int64_t From, To, Size;
  };
  Piece pieces[64];
  int64_t numPieces = 0;
  for (int64_t i = 0, run = 0; d->Resources && i < d->Count && numPieces < 64; i++) {
    const YResource &r = d->Resources[i];
    // Occurrence within a run of equal semantics: UV, UV, Color gives 0, 1, 0. The second UV of
    // the destination so reads the second UV of the source.
    run = i > 0 && d->Resources[i - 1].Semantic == r.Semantic ? run + 1 : 0;
    if (r.Semantic == Y3dVtxAttribute_Position || r.Semantic == Y3dVtxAttribute_Flags)
      continue;
    const YResource *match = nullptr;
    YResourceList_ResourceBySemanticAndIndex(s, r.Semantic, run, &match);
    int64_t size = _Size(r);
    // Type, size and both record bounds have to agree; an attribute that fails a test stays zero
    // in the destination.
    if (match && _Size(*match) == size && match->Type == r.Type &&
        match->Offset + size <= sourceSize && r.Offset + size <= destinationSize)
      pieces[numPieces++] = {match->Offset, r.Offset, size};
  }
  // Position and flags travel as one block of 14 bytes, or less when either record is shorter.
  const size_t head = (size_t)std::min(std::min(sourceSize, destinationSize), 14);
  for (int64_t i = 0; i < count; i++) {
    const char *from = (const char *)source + i * sourceSize;
    char *to = (char *)destination + i * destinationSize;
    // Zeroing has to come first: it gives the attributes without a source their value, and the
    // copies then overwrite the rest.
    memset(to, 0, (size_t)destinationSize);
    memcpy(to, from, head);
    for (int64_t p = 0; p < numPieces; p++)
      memcpy(to + pieces[p].To, from + pieces[p].From, (size_t)pieces[p].Size);
  }
}

void Y3dVertices_FreeContents(void *, int32_t vertexSize)
{
  if (vertexSize > Y3DVERTEX_DEFAULT_SIZE)
    YDiagImplementMe();
}

void Y3dVertices_Free(void *vertices, int64_t, int32_t vertexSize, const YResourceList *)
{
  if (!vertices)
    return;
  Y3dVertices_FreeContents(vertices, vertexSize);
  free(vertices);
}

// With freeArray 0 the array and its allocated count survive for reuse. The Data pointers are
// cleared so that no kept entry names freed memory.
void Y3dVertexAttributeVisualization_Free(Y3dVertexAttributeVisualizationList *list, int freeArray)
{
  for (int64_t i = 0; list->Entries && i < list->Count; i++) {
    free(list->Entries[i].Data);
    list->Entries[i].Data = nullptr;
  }
  if (freeArray) {
    free(list->Entries);
    list->Entries = nullptr;
    list->CountAllocated = 0;
  }
  list->Count = 0;
}

void Y3dVertexGeometryGPUData_FreeContents(Y3dVertexGeometryGPUData *data)
{
  if (!data)
    return;
  free(data->Vertices);
  free(data->Array2);
  free(data->Array3);
  Y3dVertexAttribute_ListFree(&data->Attributes);
  Y3dVertexAttributeVisualization_Free(&data->Visualization, 1);
  free(data->Block);
  // Leaves every pointer null, so a second call frees nothing twice. The structure itself remains
  // the caller's.
  memset(data, 0, sizeof *data);
}

// These work as marks by address: Y3dVertexAttribute_IsShown accepts a UIData that points at one
// of these arrays, not one that merely holds the same text.
const char Y3dUI_Show0[] = "Show0", Y3dUI_Show1[] = "Show1", Y3dUI_Show2[] = "Show2",
           Y3dUI_Show3[] = "Show3", Y3dUI_ShowAll[] = "ShowAll";

int Y3dVertexAttribute_IsShown(const YResource *attribute)
{
  const void *mark = attribute->UIData;
  return mark == Y3dUI_Show0 || mark == Y3dUI_Show1 || mark == Y3dUI_Show2 ||
         mark == Y3dUI_Show3 || mark == Y3dUI_ShowAll;
}

int Y3dVertexAttribute_VisualizationType(const YResource *attribute)
{
  return attribute->Semantic == Y3dVtxAttribute_Normal ||
             attribute->Semantic == Y3dVtxAttribute_Tangent
           ? 2
           : 1;
}
