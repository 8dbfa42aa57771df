// Vertex attributes turned into drawable records: colours parallel to a GL
// vertex array, or vector lines standing on the vertices. A poly group's
// vertex-node attributes follow the layout of its own vertex array; a mesh's
// vertex attributes give one entry per mesh vertex.
//
// Every shown attribute takes one record, an empty one (no data, count 0)
// when it cannot be shown, so that record n always belongs to shown
// attribute n. Only components below an attribute's count are read; a
// component the mark names beyond them shows as 0, and vector lines are made
// only of attributes that hold three floats.
#include "ygl/ComponentDraw.h"

#include "gl/PolyGroupDraw.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "y3d/VertexNode.h"
#include "ycore/Log.h"
#include "ycore/ResourceList.h"

namespace {

const char *_Name(const void *object)
{
  const YObject *o = (const YObject *)object;
  return o && o->Name ? o->Name : "-";
}

uint32_t _BaseType(const YResource &a) { return a.Type & YRESTYPE_MASK; }

// The number of floats a FLOAT32-family attribute holds; 0 for other types.
int64_t _FloatCount(const YResource &a)
{
  switch (_BaseType(a)) {
  case YRESTYPE_FLOAT32:
    return a.Count;
  case YRESTYPE_FLOAT32_2:
    return 2 * a.Count;
  case YRESTYPE_FLOAT32_3:
    return 3 * a.Count;
  case YRESTYPE_FLOAT32_4:
    return 4 * a.Count;
  default:
    return 0;
  }
}

// Component k of the value, 0 beyond the attribute's count.
float _Component(const char *value, int64_t count, int64_t k)
{
  float v = 0;
  if (k < count)
    memcpy(&v, value + 4 * k, sizeof v);
  return v;
}

// A vector line: from the vertex record's position along the three floats
// of vector, scaled. The records need not be aligned for floats.
void _Line(const char *vertex, const char *vector, float scale, float line[6])
{
  for (int c = 0; c < 3; c++) {
    line[c] = _Component(vertex, 3, c);
    line[3 + c] = line[c] + _Component(vector, 3, c) * scale;
  }
}

// The component a mark names: Show0 to Show3 give 0 to 3, other marks 0.
int _MarkedComponent(const void *mark)
{
  return mark == Y3dUI_Show1 ? 1 : mark == Y3dUI_Show2 ? 2 : mark == Y3dUI_Show3 ? 3 : 0;
}

// Texture coordinates: S in red, T in green, or both.
void _STColor(const char *st, const void *mark, float rgb[3])
{
  const float s = _Component(st, 2, 0), t = _Component(st, 2, 1);
  rgb[0] = mark == Y3dUI_Show1 ? 0 : s;
  rgb[1] = mark == Y3dUI_Show0 ? 0 : t;
  rgb[2] = 0;
}

// A FLOAT32 attribute of count floats: with ShowAll and two or three floats
// all of them, else the marked component k alone, in channel k for k below
// 3 and as grey for k = 3 (node attributes), or always as grey (mesh
// attributes).
void _FloatColor(const char *value, int64_t count, const void *mark, bool grey, float rgb[3])
{
  if (mark == Y3dUI_ShowAll && (count == 2 || count == 3)) {
    for (int k = 0; k < 3; k++)
      rgb[k] = _Component(value, count, k);
    return;
  }
  const int k = _MarkedComponent(mark);
  const float v = _Component(value, count, k);
  for (int c = 0; c < 3; c++)
    rgb[c] = grey || k == 3 || c == k ? v : 0;
}

// FLOAT32_2 to FLOAT32_4 attributes of the mesh (width 2 to 4): Show0 to
// Show2 pick one component into its channel (width 4: as grey, and Show3
// the fourth), other marks show the first three.
void _VectorColor(const char *value, int width, const void *mark, float rgb[3])
{
  const int k = mark == Y3dUI_ShowAll ? -1 : _MarkedComponent(mark);
  const bool single = k >= 0 && k < width;
  for (int c = 0; c < 3; c++)
    rgb[c] = !single     ? _Component(value, std::min(width, 3), c)
             : width == 4 || c == k ? _Component(value, width, k)
                          : 0;
}

void _PrintImplementMe(const char *function, int line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// "function() file:line  IMPLEMENT ME" with what follows it.
void _PrintImplementMe(const char *function, int line, const char *format, ...)
{
  printf("%s() %s:%d  %sIMPLEMENT ME%s", function, Y_FILE_NAME, line, YCodeYellow, YCodeNormal);
  va_list arguments;
  va_start(arguments, format);
  vprintf(format, arguments);
  va_end(arguments);
  fflush(stdout);
}

// The type's name for the reports.
struct _TypeName {
  char Text[YRES_TYPE_TEXT_SIZE];
  explicit _TypeName(uint32_t type) { YRes_TypeToString(type, Text); }
};

// A zero-filled record appended for the attribute (the list grows by 4);
// null when memory runs out.
Y3dVertexAttributeVisualization *_Append(Y3dVertexAttributeVisualizationList &list,
                                         const void *semantic)
{
  if (list.Count >= list.CountAllocated) {
    const int64_t capacity = list.CountAllocated + 4;
    void *grown = realloc(list.Entries, (size_t)capacity * sizeof *list.Entries);
    if (!grown)
      return nullptr;
    list.Entries = (Y3dVertexAttributeVisualization *)grown;
    list.CountAllocated = capacity;
  }
  Y3dVertexAttributeVisualization *record = &list.Entries[list.Count++];
  memset(record, 0, sizeof *record);
  record->Semantic = semantic;
  return record;
}

// Room for count entries of perEntry values of T, zeroed; the record keeps no
// data and a count of 0 when memory runs out.
template <class T> T *_Allocate(Y3dVertexAttributeVisualization &record, int64_t count,
                                size_t perEntry)
{
  if (count <= 0)
    return nullptr;
  record.Data = calloc((size_t)count, perEntry * sizeof(T));
  return (T *)record.Data;
}

// What the conversion of one poly-group attribute reads.
struct _Source {
  Y3dMesh *Mesh;
  Y3dPolyGroup *Group;
  const char *Vertices;
  int64_t NumOfVertices;
  int32_t VertexSize;
  int32_t NodeSize;
  int64_t Offset;                 // of the attribute in a vertex node

  bool Valid(int32_t v) const { return v >= 0 && v < NumOfVertices; }
  const char *Vertex(int32_t v) const { return Vertices + (int64_t)v * VertexSize; }
  void ReportBadIndex(int line, int32_t v) const
  {
    printf("%s() %s:%d <%s/%s> Bad Mesh Vertex index %lld\n",
           "_Y3dPolyGroup_GLVertexAttributeToArray", Y_FILE_NAME, line, _Name(Mesh),
           _Name(Group), (long long)v);
    fflush(stdout);
  }
};

// Calls f(polygon, corner nodes) for each triangle of the poly group in the
// order the vertex-array builder walks them.
template <class F> void _Triangles(const Y3dPolyGroup *g, F &&f)
{
  const int32_t nodeSize = g->Base.VertexNodeSize;
  for (int64_t i = 0; i < g->Polygons_Count; i++) {
    const Y3dPolygon &p = g->Polygons[i];
    const char *nodes = (const char *)p.VertexNodes;
    if (p.NumOfVertices < 3 || !nodes || p.NumOfVertexNodes <= 0)
      continue;
    _Y3dPolygon_GLTriangles(p, [&](int64_t a, int64_t b, int64_t c) {
      const char *corner[3] = {nodes + a * nodeSize, nodes + b * nodeSize, nodes + c * nodeSize};
      f(p, corner);
    });
  }
}

// Vector lines: one per triangle corner (a triangle polygon: per node) from
// the vertex position along the attribute's three floats.
void _NodeVectors(const _Source &s, Y3dVertexAttributeVisualization &record)
{
  int64_t count = 0;
  for (int64_t i = 0; i < s.Group->Polygons_Count; i++) {
    const Y3dPolygon &p = s.Group->Polygons[i];
    count += p.NumOfVertices == 3 ? 3 : p.NumOfVertices > 3 ? 3 * p.ITriangles_Count : 0;
  }
  float *out = _Allocate<float>(record, count, 6);
  if (!out)
    return;
  const float scale = s.Group->VectorDrawScale;
  int64_t lines = 0;
  _Triangles(s.Group, [&](const Y3dPolygon &p, const char *const *corner) {
    for (int k = 0; k < 3 && lines < count; k++) {
      const int32_t v = _Y3dVertexNode_Index(corner[k]);
      if (!s.Valid(v)) {
        if (p.NumOfVertices > 3)
          s.ReportBadIndex(__LINE__, v);
        continue;
      }
      _Line(s.Vertex(v), corner[k] + s.Offset, scale, out + 6 * lines++);
    }
  });
  record.Count = lines;
  record.Kind = 2;
  record.DataType = YRESTYPE_FLOAT32_3;
}

// Colour entries in the order of the poly group's vertex array; colour(node,
// rgb) gives a node's colour. False for an array type it does not know.
template <class Color>
bool _NodeColors(const _Source &s, Y3dVertexAttributeVisualization &record, Color &&color)
{
  Y3dPolyGroup *g = s.Group;
  const float alpha = g->OverlayOpacity;
  auto write = [&](float *entry, const char *node) {
    color(node + s.Offset, entry);
    entry[3] = alpha;
  };
  int64_t count = 0;
  switch (g->Display.VertexArrayType) {
  case Y3dIndexArrayPOLYGROUP_VERTICES: {
    // One entry per node with a valid vertex index, polygon by polygon.
    for (int64_t i = 0; i < g->Polygons_Count; i++)
      count += std::max<int64_t>(g->Polygons[i].NumOfVertices, 0);
    float *out = _Allocate<float>(record, count, 4);
    if (!out)
      return true;
    int64_t at = 0;
    for (int64_t i = 0; i < g->Polygons_Count; i++) {
      const Y3dPolygon &p = g->Polygons[i];
      const char *nodes = (const char *)p.VertexNodes;
      if (p.NumOfVertices < 3 || !nodes)
        continue;
      int64_t valid = 0;
      for (int64_t j = 0; j < p.NumOfVertexNodes; j++)
        valid += s.Valid(_Y3dVertexNode_Index(nodes + j * s.NodeSize));
      if (at + valid > count)
        break;  // more nodes than the vertex counts promise: the array stops here too
      for (int64_t j = 0; j < p.NumOfVertexNodes; j++)
        if (const char *node = nodes + j * s.NodeSize; s.Valid(_Y3dVertexNode_Index(node)))
          write(out + 4 * at++, node);
    }
    break;
  }
  case Y3dIndexArrayMESH_VERTICES: {
    // One entry per mesh vertex, from the first triangle that reaches it.
    count = s.NumOfVertices;
    float *out = _Allocate<float>(record, count, 4);
    if (!out)
      return true;
    std::vector<bool> done((size_t)count);
    _Triangles(g, [&](const Y3dPolygon &, const char *const *corner) {
      for (int k = 0; k < 3; k++)
        if (!s.Valid(_Y3dVertexNode_Index(corner[k])))
          return;
      for (int k = 0; k < 3; k++)
        if (const int32_t v = _Y3dVertexNode_Index(corner[k]); !done[(size_t)v]) {
          done[(size_t)v] = true;
          write(out + 4 * v, corner[k]);
        }
    });
    break;
  }
  case Y3dIndexArrayNO_INDICES: {
    // Three entries per triangle; triangles with a bad corner stay out.
    _Triangles(g, [&](const Y3dPolygon &, const char *const *) { count += 3; });
    float *out = _Allocate<float>(record, count, 4);
    if (!out)
      return true;
    int64_t at = 0;
    _Triangles(g, [&](const Y3dPolygon &, const char *const *corner) {
      for (int k = 0; k < 3; k++)
        if (const int32_t v = _Y3dVertexNode_Index(corner[k]); !s.Valid(v)) {
          s.ReportBadIndex(__LINE__, v);
          return;
        }
      for (int k = 0; k < 3; k++)
        write(out + 4 * at++, corner[k]);
    });
    count = at;
    break;
  }
  default:
    return false;
  }
  record.Count = record.Data ? count : 0;
  record.Kind = 1;
  return true;
}

void _PolyGroupColors(const _Source &s, const YResource &a,
                      Y3dVertexAttributeVisualization &record)
{
  const char *fn = "_Y3dPolyGroup_GLVertexAttributeToArray";
  const void *mark = a.UIData;
  if (a.Semantic == Y3dVtxAttribute_ST) {
    const int64_t sOffset = Y3dVtxAttrST_Resources[0].Offset;
    if (!_NodeColors(s, record, [&](const char *st, float *rgb) { _STColor(st + sOffset, mark, rgb); }))
      _PrintImplementMe(fn, __LINE__, " %d\n", (int)s.Group->Display.VertexArrayType);
    record.DataType = YRESTYPE_FLOAT32;
    return;
  }
  switch (_BaseType(a)) {
  case YRESTYPE_FLOAT32:
    if (!_NodeColors(s, record, [&](const char *value, float *rgb) {
          _FloatColor(value, a.Count, mark, false, rgb);
        })) {
      printf("%s() %s:%d  %sUnknown Vertex indexing scheme%s\n", fn, Y_FILE_NAME, __LINE__,
             YCodeRed, YCodeNormal);
      fflush(stdout);
    }
    record.DataType = (uint16_t)_BaseType(a);
    return;
  case YRESTYPE_UINT8:
    return;
  case YRESTYPE_INT8:
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
  case YRESTYPE_INT32:
  case YRESTYPE_UINT32:
    _PrintImplementMe(fn, __LINE__, "\n");
    return;
  default:
    _PrintImplementMe(fn, __LINE__, " [%s]\n", _TypeName(a.Type).Text);
    return;
  }
}

// The bytes of one stored integer colour: value v in R, G and B, the
// opacity scaled to the type's largest value in A.
template <class T> void _IntegerColors(const Y3dVertexGeometry &g, const YResource &a,
                                       int64_t offset, float alpha, double largest,
                                       Y3dVertexAttributeVisualization &record)
{
  T *out = _Allocate<T>(record, g.NumOfVertices, 4);
  if (!out)
    return;
  const int k = _MarkedComponent(a.UIData);
  const T opacity = (T)(alpha * largest);
  for (int64_t v = 0; v < g.NumOfVertices; v++, out += 4) {
    T value = 0;
    if (k < a.Count)
      memcpy(&value, (const char *)g.Vertices + v * g.VertexSize + offset + k * sizeof(T),
             sizeof value);
    out[0] = out[1] = out[2] = value;
    out[3] = opacity;
  }
  record.Count = g.NumOfVertices;
}

} // namespace

void _Y3dPolyGroup_GLVertexAttributeToArray(Y3dMesh *mesh, Y3dPolyGroup *group,
                                            int64_t attributeIndex)
{
  if (!mesh || !group || attributeIndex < 0 ||
      attributeIndex >= group->Base.VertexNodeAttributes.Count)
    return;
  const YResource &a = group->Base.VertexNodeAttributes.Resources[attributeIndex];
  Y3dVertexAttributeVisualization *record =
      _Append(group->Display.VertexAttributeVisualizations, a.Semantic);
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  if (!record || !g.Vertices)
    return;
  const _Source s{mesh,
                  group,
                  (const char *)g.Vertices,
                  g.NumOfVertices,
                  g.VertexSize,
                  group->Base.VertexNodeSize,
                  YResource_OffsetByIndex(&group->Base.VertexNodeAttributes, attributeIndex) + 4};
  if (Y3dVertexAttribute_VisualizationType(&a) == 2) {
    if (_FloatCount(a) == 3)
      _NodeVectors(s, *record);
    return;
  }
  _PolyGroupColors(s, a, *record);
}

void _Y3dMesh_GLVertexAttributeToArray(Y3dMesh *mesh, int64_t attributeIndex)
{
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  if (!g.GPUData || attributeIndex < 0 || attributeIndex >= g.NumOfVertexAttributes)
    return;
  const YResource &a = g.VertexAttributes[attributeIndex];
  Y3dVertexAttributeVisualization *record = _Append(g.GPUData->Visualization, a.Semantic);
  if (!record || !g.Vertices)
    return;
  const YResourceList list = {g.VertexAttributes, g.NumOfVertexAttributes};
  const int64_t offset = YResource_OffsetByIndex(&list, attributeIndex);
  const void *mark = a.UIData;
  const float alpha = g.OverlayOpacity;
  auto value = [&](int64_t v) { return (const char *)g.Vertices + v * g.VertexSize + offset; };

  if (Y3dVertexAttribute_VisualizationType(&a) == 2) {
    if (_FloatCount(a) != 3)
      return;
    float *out = _Allocate<float>(*record, g.NumOfVertices, 6);
    if (!out)
      return;
    for (int64_t v = 0; v < g.NumOfVertices; v++, out += 6)
      _Line((const char *)g.Vertices + v * g.VertexSize, value(v), g.VectorDrawScale, out);
    record->Count = g.NumOfVertices;
    record->Kind = 2;
    record->DataType = YRESTYPE_FLOAT32_3;
    return;
  }

  record->Kind = 1;
  const uint32_t type = _BaseType(a);
  record->DataType = a.Semantic == Y3dVtxAttribute_ST ? (uint16_t)YRESTYPE_FLOAT32 : (uint16_t)type;
  auto floats = [&](auto &&color) {
    float *out = _Allocate<float>(*record, g.NumOfVertices, 4);
    if (!out)
      return;
    for (int64_t v = 0; v < g.NumOfVertices; v++, out += 4) {
      color(value(v), out);
      out[3] = alpha;
    }
    record->Count = g.NumOfVertices;
  };
  if (a.Semantic == Y3dVtxAttribute_ST) {
    const int64_t sOffset = Y3dVtxAttrST_Resources[0].Offset;
    floats([&](const char *st, float *rgb) { _STColor(st + sOffset, mark, rgb); });
    return;
  }
  switch (type) {
  case YRESTYPE_FLOAT32:
    floats([&](const char *x, float *rgb) { _FloatColor(x, a.Count, mark, true, rgb); });
    return;
  case YRESTYPE_FLOAT32_2:
  case YRESTYPE_FLOAT32_3:
  case YRESTYPE_FLOAT32_4:
    floats([&](const char *x, float *rgb) {
      _VectorColor(x, type == YRESTYPE_FLOAT32_2 ? 2 : type == YRESTYPE_FLOAT32_3 ? 3 : 4, mark,
                   rgb);
    });
    return;
  case YRESTYPE_INT8:
    _IntegerColors<int8_t>(g, a, offset, alpha, 127, *record);
    return;
  case YRESTYPE_UINT8:
    _IntegerColors<uint8_t>(g, a, offset, alpha, 255, *record);
    return;
  case YRESTYPE_INT16:
    _IntegerColors<int16_t>(g, a, offset, alpha, 32767, *record);
    return;
  case YRESTYPE_UINT16:
    _IntegerColors<uint16_t>(g, a, offset, alpha, 65535, *record);
    return;
  default:
    record->Kind = 0;
    record->DataType = 0;
    _PrintImplementMe("Y3dMesh_DrawComponents", __LINE__, " [%s]\n", _TypeName(a.Type).Text);
    return;
  }
}
