// Faces of a Mesh prim to the polygons of a poly group: one polygon per face
// of faceVertexCounts over faceVertexIndices, each corner a vertex node with
// the face-varying values (normals, texture coordinates, tangents and custom
// float attributes) that the group's node layout carries.
#include "USDMesh.h"
#include "USDPrimvarValues.h"

#include "y3d.h"
#include "y3d/TextureMapper.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace {

constexpr const char *kSource = "USD/USD1";
constexpr const char *kComponent = "USD";
constexpr int kWarning = 2;

// The first index whose element lies outside the values, or -1.
int64_t _BadIndex(const USDPrimvar &p)
{
  const int64_t elements = p.ValueCount / p.ComponentCount;
  for (int64_t i = 0; i < p.IndexCount; i++)
    if (p.Indices[i] < 0 || p.Indices[i] >= elements)
      return i;
  return -1;
}

// Gives the group the node attribute of a usable face-varying record; false
// drops the record.
bool _AttributeAdd(Y3dPolyGroup *group, USDPrimvar &p, int32_t counters[3])
{
  if (!p.Semantic) {
    if (p.Type == YRESTYPE_FLOAT32_2 && p.Name && strcmp(p.Name, "st") == 0)
      p.Semantic = Y3dVtxAttribute_ST;
    else if (p.Type == YRESTYPE_FLOAT32_3 && p.Name && strncmp(p.Name, "Tangent", 7) == 0)
      p.Semantic = Y3dVtxAttribute_Tangent;
  }
  if (p.Semantic == Y3dVtxAttribute_ST) {
    if (Y3dPolyGroup_VertexAttributeAdd(group, p.Name, Y3dVtxAttribute_ST, counters[0]++, nullptr))
      return false;
    _USD_FreehandMapperAdd(&group->Base.TextureMappers, &group->Base.TextureMappers_Count);
    return true;
  }
  if (p.Semantic == Y3dVtxAttribute_Normal) {
    if (Y3dPolyGroup_VertexAttributeAdd(group, p.Name, Y3dVtxAttribute_Normal, 0, nullptr))
      return false;
    group->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
    group->VertexNormalType = Y3DVERTEXNORMALS_FROM_PROCESS;
    return true;
  }
  if (p.Semantic == Y3dVtxAttribute_Tangent)
    return Y3dPolyGroup_VertexAttributeAdd(group, p.Name, Y3dVtxAttribute_Tangent, counters[1]++,
                                           nullptr) == 0;
  if (!p.Semantic) {
    if (!_USD_IsFloatType(p.Type))
      return false;
    printf("%s() %s:%d  %sIMPLEMENT ME no semantic custom attribute '%s'%s\n", "_PolyGroupLoad",
           kSource, 1418, YCodeYellow, _USD_Text(p.Name), YCodeNormal);
    YResource templ;
    memset(&templ, 0, sizeof templ);
    templ.Type = p.Type;
    return Y3dPolyGroup_VertexAttributeAdd(group, p.Name, nullptr, counters[2]++, &templ) == 0;
  }
  printf("%s() %s:%d  %sIMPLEMENT ME%s custom attribute '%s'\n", "_PolyGroupLoad", kSource, 1435,
         YCodeYellow, YCodeNormal, _USD_Text(p.Semantic));
  return false;
}

// Keeps the records whose values the faces can take, with their attributes
// added to the group.
void _AttributesSetUp(Y3dMesh *mesh, Y3dPolyGroup *group, int64_t indexCount,
                      std::vector<USDPrimvar> &records)
{
  const char *meshName = _USD_Text(mesh->VertexGeometry.Geometry.Object.Header.Name);
  const int64_t vertices = mesh->VertexGeometry.NumOfVertices;
  int32_t counters[3] = {0, 0, 0}; // texture coordinates, tangents, custom
  std::erase_if(records, [&](USDPrimvar &p) {
    if (!p.Values || p.ComponentCount < 1)
      return true;
    if (p.Interpolation == _USD_Strings[USD_faceVarying]) {
      if (!p.Indices) {
        printf("%s() %s:%d  %sIMPLEMENT ME%s '%s' faceVarying with no indices. Values map "
               "directly to Polygon verts in faceVertexIndices?\n",
               "_PolyGroupLoad", kSource, 1448, YCodeYellow, YCodeNormal, _USD_Text(p.Semantic));
        return true;
      }
      if (p.IndexCount != indexCount) {
        App_Log(kWarning, kComponent,
                "Mesh %s ST index count doesn't match Vertex position index count %lld vs %lld. "
                "Ignoring STs.",
                meshName, (long long)p.IndexCount, (long long)indexCount);
        return true;
      }
      if (const int64_t bad = _BadIndex(p); bad >= 0) {
        App_Log(kWarning, kComponent,
                "Mesh %s VertexNodeAttribute '%s' index %lld at %lld lies outside its %lld "
                "values. Ignoring VertexNodeAttribute.",
                meshName, _USD_Text(p.Name), (long long)p.Indices[bad], (long long)bad,
                (long long)(p.ValueCount / p.ComponentCount));
        return true;
      }
      return !_AttributeAdd(group, p, counters);
    }
    if (p.Interpolation == _USD_Strings[USD_vertex]) {
      printf("%s() %s:%d  %sInterpolation: vertex%s  %lld %lld\n", "_PolyGroupLoad", kSource, 1455,
             YCodeYellow, YCodeNormal, (long long)p.ValueCount, (long long)vertices);
      return false;
    }
    App_Log(kWarning, kComponent, "Mesh %s unrecognized VertexNodeAttribute interpolation.",
            meshName);
    return true;
  });
}

// One attribute's value of a corner: the element of the record's values at
// the corner's index, or at its vertex for a per-vertex record.
void _CornerValue(const USDPrimvar &p, int64_t corner, int32_t vertex, uint8_t *node)
{
  const bool perCorner = p.Interpolation == _USD_Strings[USD_faceVarying];
  const int64_t v = (int64_t)(perCorner ? p.Indices[corner] : vertex) * p.ComponentCount;
  if (v < 0 || v + p.ComponentCount > p.ValueCount)
    return;
  uint8_t *field = node + p.Offset;
  if (p.Semantic == Y3dVtxAttribute_ST)
    _USD_STWrite(field, p.Values + v);
  else if (p.Semantic == Y3dVtxAttribute_Tangent)
    memcpy(field, p.Values + v, 3 * sizeof(float));
  else if (_USD_IsFloatType(p.Type))
    memcpy(field, p.Values + v, p.ComponentCount * sizeof(float));
}

} // namespace

void _USD_FreehandMapperAdd(YObject ***mappers, int64_t *count)
{
  if (Y3dTextureMapper *mapper = Y3dTextureMapper_New(&Y3dTextureMapperFreehand_class))
    _YLst_ObjectAdd(mappers, count, (YObject *)mapper);
}

// The polygons are made one per face, in face order, so that GeomSubsets can
// address them by face index: a face that runs past the end of the index
// list, has a count below 1 or a vertex index outside the mesh keeps an
// empty polygon, which the caller's check of the group removes.
void _PolyGroupLoad(Y3dMesh *mesh, Y3dPolyGroup *group, const int32_t *indices,
                    int64_t indexCount, const int32_t *counts, int64_t countCount,
                    std::vector<USDPrimvar> *faceVarying)
{
  if (!mesh || !group || !faceVarying)
    return;
  std::vector<USDPrimvar> &records = *faceVarying;
  _AttributesSetUp(mesh, group, indexCount, records);
  const int32_t nodeSize = group->Base.VertexNodeSize;
  if (nodeSize < 1) {
    printf("%s() %s:%d  %s<%s>/<%s>%s VertexNodeSize is 0\n", "_PolyGroupLoad", kSource, 1602,
           YCodeYellow, _USD_Text(mesh->VertexGeometry.Geometry.Object.Header.Name),
           _USD_Text(group->Base.Header.Name), YCodeNormal);
    return;
  }
  if (countCount < 1 || !(group->Polygons = Y3dPolygons_New(countCount)))
    return;
  group->Polygons_Count = group->Polygons_CountAllocated = countCount;

  // Offsets: each record's attribute is the n-th of its semantic, n counting
  // the records before it of the same semantic.
  std::erase_if(records, [&, seen = std::vector<const char *>()](USDPrimvar &p) mutable {
    const int32_t ordinal = (int32_t)std::count(seen.begin(), seen.end(), p.Semantic);
    p.Offset = Y3dVertexNodeAttribute_Offset(&group->Base.VertexNodeAttributes, p.Semantic, ordinal);
    if (p.Offset < 1)
      return true;
    seen.push_back(p.Semantic);
    return false;
  });

  const int64_t vertices = mesh->VertexGeometry.NumOfVertices;
  int64_t r = 0;
  for (int64_t f = 0; f < countCount; f++) {
    const int64_t n = counts[f];
    if (n < 1)
      continue;
    if (n > indexCount - r)
      break;
    const int32_t *corners = indices + r;
    r += n;
    if (std::any_of(corners, corners + n, [&](int32_t v) { return v < 0 || v >= vertices; }))
      continue;
    uint8_t *nodes = (uint8_t *)Y3dVertexNodes_New(n, nodeSize);
    if (!nodes)
      continue;
    memset(nodes, 0, (size_t)n * nodeSize);
    Y3dPolygon &polygon = group->Polygons[f];
    polygon.NumOfVertices = polygon.NumOfVertexNodes = polygon.NumOfExteriorVertices = n;
    polygon.VertexNodes = nodes;
    for (int64_t k = 0; k < n; k++) {
      uint8_t *node = nodes + k * nodeSize;
      memcpy(node, &corners[k], sizeof(int32_t));
      for (const USDPrimvar &p : records)
        _CornerValue(p, r - n + k, corners[k], node);
    }
  }
}
