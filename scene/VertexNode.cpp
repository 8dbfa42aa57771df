// Vertex-node attribute lists: the semantic strings, sizes and offsets summed
// from byte 4, insertion by semantic rank, lookups, and the values of nodes
// mixed along an edge, averaged over a polygon and compared.
#include "y3d/PolyGroup.h"
#include "y3d/VertexNode.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include "Vec3.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Manages the attributes that a vertex node carries after its first 4 bytes: a list ordered by
// semantic rank, with the values packed one behind the other. Insertion keeps the Offset fields in
// step, and the functions that mix, average and compare nodes use them to reach the raw bytes.
// Semantics are recognised by the address of the strings below, so a text from elsewhere first
// goes through Y3dVertexNode_SemanticGetBuiltIn. A list owns its array and the names in it.
const char Y3dVtxAttribute_Position[] = "Position";
const char Y3dVtxAttribute_Flags[] = "Flags";
const char Y3dVtxAttribute_Normal[] = "Normal";
const char Y3dVtxAttribute_EdgeIndex[] = "Edge index";
const char Y3dVtxAttribute_Color[] = "Color";
const char Y3dVtxAttribute_ST[] = "ST";
const char Y3dVtxAttribute_TxTangent[] = "TexTangent";
const char Y3dVtxAttribute_UV[] = "UV";
const char Y3dVtxAttribute_Tangent[] = "Tangent";
const char Y3dVtxAttribute_SoftSelection[] = "SoftSelection";

const YResource Y3d_DefaultVertexNodeAttributes[1] = {};
// Zero makes new lists start empty. A larger count needs as many records in the array above, with
// null names, since the records are copied bytewise and Y3dVertexAttribute_ListFree frees each
// name.
const int64_t Y3dPolyGroup_DefaultVertexAttributes_Count = 0;

namespace {

// The built-in value of a semantic and its place in a list.
struct _BuiltIn {
  const char *Semantic;
  uint32_t Type;
  int64_t Count;
  uint32_t ElementSize;
};
// The row number is the rank, so the order of the rows decides the order in which insertion places
// attributes.
const _BuiltIn _BuiltIns[] = {
  {Y3dVtxAttribute_Normal, YRESTYPE_FLOAT32, 3, 0},
  {Y3dVtxAttribute_EdgeIndex, YRESTYPE_INT32, 1, 0},
  {Y3dVtxAttribute_Color, YRESTYPE_FLOAT32, 4, 0},
  {Y3dVtxAttribute_ST, YRESTYPE_STRUCT, 1, Y3D_ST_SIZE},
  {Y3dVtxAttribute_UV, YRESTYPE_FLOAT32, 2, 0},
  {Y3dVtxAttribute_Tangent, YRESTYPE_FLOAT32, 3, 0},
};
// One past the last row of _BuiltIns. It bounds the search and ranks every semantic without a row
// last, so it has to grow with the table.
const int _OtherRank = 6;

int _Rank(const void *semantic)
{
  for (int i = 0; i < _OtherRank; i++)
    if (_BuiltIns[i].Semantic == semantic)
      return i;
  return _OtherRank;
}

const char *_Text(const void *semantic) { return semantic ? (const char *)semantic : ""; }

// A record's value size; a type without one is reported and takes no space.
int64_t _Size(const YResource &r)
{
  int64_t size = YResource_Size(&r);
  if (size >= 0)
    return size;
  YDiag(YCodeRed, "%s %s %04x Unknown VertexAttribute type", r.Name ? r.Name : "",
        _Text(r.Semantic), (unsigned)r.Type);
  return 0;
}

// Null lists and lists without an array count as empty, which spares the loops below their own
// null checks.
int64_t _Length(const YResourceList *list)
{
  return list && list->Resources ? list->Count : 0;
}

// The list position of the n-th attribute of the semantic; -1 when absent.
int64_t _IndexOf(const YResourceList *list, const void *semantic, int32_t n)
{
  // seen advances only on a matching semantic, because && stops before it otherwise. In UV, Color,
  // UV, n = 1 gives position 2. A negative n finds nothing.
  for (int64_t i = 0, seen = 0; i < _Length(list); i++)
    if (list->Resources[i].Semantic == semantic && seen++ == n)
      return i;
  return -1;
}

// Float k of the value at an offset; values in nodes need not be aligned.
float _Get(const void *node, int64_t offset, int64_t k)
{
  float x;
  memcpy(&x, (const char *)node + offset + 4 * k, sizeof x);
  return x;
}

void _Put(void *node, int64_t offset, int64_t k, float x)
{
  memcpy((char *)node + offset + 4 * k, &x, sizeof x);
}

// The float components of a plain FLOAT32 record; -1 for other types.
int64_t _FloatComponents(const YResource &r)
{
  int64_t per;
  switch (r.Type) {
  case YRESTYPE_FLOAT32: per = 1; break;
  case YRESTYPE_FLOAT32_2: per = 2; break;
  case YRESTYPE_FLOAT32_3: per = 3; break;
  case YRESTYPE_FLOAT32_4: per = 4; break;
  default: return -1;
  }
  // A Count of 0 stands for a single element: FLOAT32_3 gives 3 components with Count 0 and 6 with
  // Count 2.
  return per * (r.Count == 0 ? 1 : r.Count);
}

} // namespace

void Y3dVertexNodeAttribute_ListInit(YResourceList *list)
{
  list->Resources = nullptr;
  list->Count = 0;
  if (Y3dPolyGroup_DefaultVertexAttributes_Count <= 0)
    return;
  size_t bytes = sizeof(YResource) * (size_t)Y3dPolyGroup_DefaultVertexAttributes_Count;
  if ((list->Resources = (YResource *)malloc(bytes))) {
    memcpy(list->Resources, Y3d_DefaultVertexNodeAttributes, bytes);
    list->Count = Y3dPolyGroup_DefaultVertexAttributes_Count;
  }
}

// Frees the names and the array, but not the semantics, which point to shared strings. The list
// ends up empty, so a second call has nothing left to free.
void Y3dVertexAttribute_ListFree(YResourceList *list)
{
  if (!list)
    return;
  for (int64_t i = 0; i < _Length(list); i++)
    free((void *)list->Resources[i].Name);
  free(list->Resources);
  list->Resources = nullptr;
  list->Count = 0;
}

// A normal of 12 bytes and a UV of 8 make a node of 4 + 12 + 8 = 24 bytes.
int Y3dVertexNode_Size(const YResourceList *list)
{
  int64_t size = 4;
  for (int64_t i = 0; i < _Length(list); i++)
    size += _Size(list->Resources[i]);
  return (int)size;
}

// start is where the first value lies, 4 for nodes. Sizes 12 and 8 then give offsets 4 and 16.
void Y3dVertexAttribute_ListUpdateOffsets(YResourceList *list, int64_t start)
{
  for (int64_t i = 0; i < _Length(list); i++) {
    list->Resources[i].Offset = start;
    start += _Size(list->Resources[i]);
  }
}

// A count of 0 returns null, unlike Y3dVertices_New, so null alone does not prove that memory ran
// out. The bytes are not initialised.
void *Y3dVertexNodes_New(int64_t count, int32_t nodeSize)
{
  if (count <= 0 || nodeSize <= 0 || (uint64_t)count > SIZE_MAX / (uint64_t)nodeSize)
    return nullptr;
  return malloc((size_t)count * (size_t)nodeSize);
}

// A semantic without a row gives type, count and element size 0. Either output pointer may be
// null.
uint32_t Y3dSemantic_ToType(const void *semantic, int64_t *count, uint32_t *elementSize)
{
  int rank = _Rank(semantic);
  _BuiltIn value = rank < _OtherRank ? _BuiltIns[rank] : _BuiltIn{nullptr, 0, 0, 0};
  if (count)
    *count = value.Count;
  if (elementSize)
    *elementSize = value.ElementSize;
  return value.Type;
}

// Turns text into the shared address that the other functions compare with. Null or unlisted text
// gives null, and so do "Position" and "Flags".
const char *Y3dVertexNode_SemanticGetBuiltIn(const char *text)
{
  static const char *const order[] = {
    Y3dVtxAttribute_Normal, Y3dVtxAttribute_EdgeIndex, Y3dVtxAttribute_Color,
    Y3dVtxAttribute_ST,     Y3dVtxAttribute_TxTangent, Y3dVtxAttribute_UV,
    Y3dVtxAttribute_Tangent, Y3dVtxAttribute_SoftSelection};
  for (const char *semantic : order)
    if (text && strcmp(text, semantic) == 0)
      return semantic;
  return nullptr;
}

int Y3dVertexAttribute_IsST(const YResource *record)
{
  return record && record->Semantic == Y3dVtxAttribute_ST;
}

// Stops at the first record that has to follow the new one, summing the offset on the way. Adding
// Color (rank 2) to Normal, UV passes Normal and stops at UV (rank 4): position 1, offset 4 + 12 =
// 16, and UV moves from 16 to 32. A negative index adds behind the existing attributes of the
// semantic; otherwise index names the occurrence wanted.
int Y3dVertexNodeAttribute_Add(YResourceList *list, const char *name, const void *semantic,
                               int32_t index, const YResource *templ, YResource **out)
{
  const int rank = _Rank(semantic);
  const int64_t n = _Length(list);
  int64_t position = n, offset = 4, run = 0;
  for (int64_t i = 0; i < n; i++) {
    const YResource &r = list->Resources[i];
    run = i > 0 && list->Resources[i - 1].Semantic == r.Semantic ? run + 1 : 0;
    bool pass;
    if (index < 0)
      pass = r.Semantic == semantic || r.Semantic == Y3dVtxAttribute_Normal ||
             _Rank(r.Semantic) <= rank;
    else if (r.Semantic == semantic) {
      // That occurrence is already present, so the list stays as it is and *out is not written.
      if (run == index)
        return YRES_NOTHING_TO_DO;
      // An index beyond the run just appends: asking for 3 where only occurrence 0 exists adds
      // occurrence 1.
      pass = run < index;
    } else
      pass = r.Semantic == Y3dVtxAttribute_Normal || _Rank(r.Semantic) <= rank;
    if (!pass) {
      position = i;
      break;
    }
    offset += _Size(r);
  }

  YResource record = {};
  record.Name = YStrDup(name);
  if (name && !record.Name)
    return YRES_NO_MEMORY;
  record.Offset = offset;
  // The position was chosen by the semantic argument, so a template must carry the same semantic
  // or the rank order breaks.
  record.Semantic = templ ? templ->Semantic : semantic;
  // For a built-in semantic the table decides type and count, even when the template says
  // otherwise.
  if (!templ || _Rank(templ->Semantic) < _OtherRank)
    record.Type = Y3dSemantic_ToType(templ ? templ->Semantic : semantic, &record.Count,
                                     &record.ElementSize);
  else {
    char type[YRES_TYPE_TEXT_SIZE];
    YDiag(YCodeYellow, "IMPLEMENT ME %s %s [%s]", templ->Name ? templ->Name : "",
          _Text(templ->Semantic), YRes_TypeToString(templ->Type, type));
    record.Type = templ->Type;
    record.ElementSize = templ->ElementSize;
    record.Count = templ->Count;
  }
  YResource *slot = (YResource *)YLst_StructInsert((void **)&list->Resources, &list->Count,
                                                   sizeof(YResource), position);
  if (!slot) {
    free((void *)record.Name);
    return YRES_NO_MEMORY;
  }
  *slot = record;
  // Only the list is updated. Nodes already stored keep their old layout, so the caller has to
  // rebuild them before using the new offsets.
  for (int64_t i = position + 1; i < list->Count; i++)
    list->Resources[i].Offset = list->Resources[i - 1].Offset + _Size(list->Resources[i - 1]);
  if (out)
    *out = slot;
  return 0;
}

// Adds up sizes instead of reading Offset, so it does not depend on those fields being current. In
// Normal, UV the UV lies at 4 + 12 = 16; an absent attribute gives -1.
int Y3dVertexNodeAttribute_Offset(const YResourceList *list, const void *semantic, int32_t n)
{
  int64_t index = _IndexOf(list, semantic, n);
  if (index < 0)
    return -1;
  int64_t offset = 4;
  for (int64_t i = 0; i < index; i++)
    offset += _Size(list->Resources[i]);
  return (int)offset;
}

int64_t Y3dVertexNodeAttribute_GetIndex(const YResourceList *list, const void *semantic,
                                        int32_t n)
{
  return _IndexOf(list, semantic, n);
}

// A negative n means the first occurrence here, whereas Y3dVertexNodeAttribute_Offset finds
// nothing for it.
int Y3dPolyGroup_VertexAttributeOffset(const Y3dPolyGroupBase *group, const void *semantic,
                                       int32_t n)
{
  if (!group)
    return -1;
  return Y3dVertexNodeAttribute_Offset(&group->VertexNodeAttributes, semantic, n < 0 ? 0 : n);
}

// The result points into the group's own list, so it may go stale when an attribute is added or
// the list is freed.
YResource *Y3dPolyGroup_VertexAttributeResource(const Y3dPolyGroupBase *group,
                                                const void *semantic, int32_t n)
{
  if (!group)
    return nullptr;
  int64_t index = _IndexOf(&group->VertexNodeAttributes, semantic, n < 0 ? 0 : n);
  return index < 0 ? nullptr : &group->VertexNodeAttributes.Resources[index];
}

// t = 0 gives the values of a and t = 1 those of b. Position, flags and edge index are not mixed,
// so out keeps whatever it held there.
void Y3dAttributes_Interpolate1D(const YResourceList *list, const void *a, const void *b,
                                 void *out, float t)
{
  const float s = 1 - t;
  for (int64_t i = 0; i < _Length(list); i++) {
    const YResource &r = list->Resources[i];
    const int64_t o = r.Offset;
    if (r.Semantic == Y3dVtxAttribute_Position || r.Semantic == Y3dVtxAttribute_Flags ||
        r.Semantic == Y3dVtxAttribute_EdgeIndex)
      continue;
    if (r.Semantic == Y3dVtxAttribute_Normal || r.Semantic == Y3dVtxAttribute_Tangent) {
      float v[3], n[3];
      for (int k = 0; k < 3; k++)
        v[k] = s * _Get(a, o, k) + t * _Get(b, o, k);
      // A mix of unit vectors is too short: halfway between (1, 0, 0) and (0, 1, 0) lies (0.5,
      // 0.5, 0), which becomes about (0.707, 0.707, 0). Exactly opposite vectors at t = 0.5 give
      // the zero vector.
      _Normalize3(v, n);
      memcpy((char *)out + o, n, sizeof n);
    } else if (r.Semantic == Y3dVtxAttribute_ST) {
      for (int k = 0; k < 2; k++)
        _Put(out, o, k, s * _Get(a, o, k) + t * _Get(b, o, k));
      // These two bytes are taken from a unmixed, whatever t is.
      memcpy((char *)out + o + Y3D_ST_MARK_OFFSET, (const char *)a + o + Y3D_ST_MARK_OFFSET, 2);
    } else if (r.Semantic == Y3dVtxAttribute_UV) {
      for (int k = 0; k < 2; k++)
        _Put(out, o, k, s * _Get(a, o, k) + t * _Get(b, o, k));
    } else if (r.Count >= 0) {
      int64_t components = _FloatComponents(r);
      if (components < 0) {
        YDiag(YCodeYellow, "IMPLEMENT ME %04x", (unsigned)r.Type);
        continue;
      }
      for (int64_t k = 0; k < components; k++)
        _Put(out, o, k, s * _Get(a, o, k) + t * _Get(b, o, k));
    }
  }
}

// count has to be at least 1, as the sums are divided by it. Unlike Y3dAttributes_Interpolate1D
// this also averages a position. Each attribute is summed over the nodes before its place in out
// is written.
void Y3dAttributes_InterpolateCentroid(const YResourceList *list, const void *nodes,
                                       int64_t stride, int64_t count, void *out)
{
  auto node = [&](int64_t j) { return (const char *)nodes + j * stride; };
  const float n = (float)count;
  for (int64_t i = 0; i < _Length(list); i++) {
    const YResource &r = list->Resources[i];
    const int64_t o = r.Offset;
    if (r.Semantic == Y3dVtxAttribute_Flags || r.Semantic == Y3dVtxAttribute_EdgeIndex)
      continue;
    int64_t components = 0;
    bool unit = false;
    if (r.Semantic == Y3dVtxAttribute_Position)
      components = 3;
    else if (r.Semantic == Y3dVtxAttribute_Normal || r.Semantic == Y3dVtxAttribute_Tangent)
      components = 3, unit = true;
    else if (r.Semantic == Y3dVtxAttribute_ST || r.Semantic == Y3dVtxAttribute_UV)
      components = 2;
    else if ((components = _FloatComponents(r)) < 0) {
      YDiag(YCodeYellow, "IMPLEMENT ME %04x", (unsigned)r.Type);
      continue;
    }
    float sum[64] = {};
    // Up to 64 components use the stack array and larger ones the heap; both start at zero, as the
    // summing needs.
    float *acc = components <= 64 ? sum : (float *)calloc((size_t)components, sizeof(float));
    if (!acc)
      continue;
    for (int64_t j = 0; j < count; j++)
      for (int64_t k = 0; k < components; k++)
        acc[k] += _Get(node(j), o, k);
    // The sum is not divided by the count, because normalising removes its length anyway.
    if (unit) {
      float unitVector[3];
      _Normalize3(acc, unitVector);
      memcpy((char *)out + o, unitVector, sizeof unitVector);
    } else {
      for (int64_t k = 0; k < components; k++)
        acc[k] /= n;
      memcpy((char *)out + o, acc, (size_t)components * sizeof(float));
    }
    // Only the two coordinates are averaged; the rest of the ST value is zeroed so that it holds
    // no leftover bytes.
    if (r.Semantic == Y3dVtxAttribute_ST)
      memset((char *)out + o + 8, 0, Y3D_ST_SIZE - 8);
    if (acc != sum)
      free(acc);
  }
}

namespace {

// Attributes the comparison passes over: they never keep two nodes apart.
bool _IgnoredByCompare(const void *semantic)
{
  return semantic == Y3dVtxAttribute_Normal || semantic == Y3dVtxAttribute_Tangent ||
         semantic == Y3dVtxAttribute_UV || semantic == Y3dVtxAttribute_EdgeIndex;
}

} // namespace

// Returns 1 when the nodes agree and 0 when an S or T differs by more than the tolerance; a
// difference of exactly the tolerance still agrees. With 0.25, values 0.5 and 0.75 match. An
// attribute it cannot compare is reported but does not change the result.
int Y3dAttributes_CompareValues(const YResourceList *list, const void *a, const void *b,
                                float tolerance)
{
  for (int64_t i = 0; i < _Length(list); i++) {
    const YResource &r = list->Resources[i];
    if (r.Semantic == Y3dVtxAttribute_ST) {
      const int64_t o = r.Offset;
      if (fabsf(_Get(a, o, 0) - _Get(b, o, 0)) > tolerance ||
          fabsf(_Get(a, o, 1) - _Get(b, o, 1)) > tolerance)
        return 0;
    } else if (!_IgnoredByCompare(r.Semantic))
      YDiag(YCodeYellow, "IMPLEMENT ME %04x", (unsigned)r.Type);
  }
  return 1;
}

// Lets a caller find out beforehand whether Y3dAttributes_CompareValues can judge each attribute
// of the list. ST with Normal gives 1, a Color among them gives 0, and an empty list gives 1.
int Y3dAttributes_CompareKnowsAll(const YResourceList *list)
{
  for (int64_t i = 0; i < _Length(list); i++)
    if (list->Resources[i].Semantic != Y3dVtxAttribute_ST &&
        !_IgnoredByCompare(list->Resources[i].Semantic))
      return 0;
  return 1;
}
