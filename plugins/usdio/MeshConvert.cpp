// Mesh prims to meshes: points to vertices, primvars by their interpolation to
// vertex attributes or to the face-varying records that the faces take, the
// faces to one poly group or to one per GeomSubset, the material binding, the
// skin's properties for the assembly, and time-sampled points to a shape
// animation when the classes for it are registered.
#include "USDMesh.h"
#include "USDPrimvarValues.h"
#include "USDShape.h"

#include "y3d.h"
#include "ycore/Filter.h"
#include "ycore/Log.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Converts one Mesh prim in passes that share a _MeshProperties. _Walk writes points and subset
// groups straight into the mesh and only collects the rest, because properties may stand in any
// order. _MatchIndices then joins index lists to their records, the two vertex attribute passes
// lay out and fill the vertices, and _Faces builds polygons last, since corners are checked
// against the finished vertex count. What is collected points into the parsed node tree, so the
// tree must outlive the conversion. _USD_MeshCheck is a separate pass over the same prim that
// changes nothing and explains a refusal.
constexpr const char *kSource = "USD/USD1";
constexpr const char *kComponent = "USD";
constexpr int kWarning = 2;

// Compares addresses, not characters: a text matches only when it is the very entry of
// _USD_Strings. A copy with equal spelling does not match.
bool _Is(const char *text, USDToken token) { return text == _USD_Strings[token]; }

// The float list of a property, or none.
const float *_Floats(const YJsNode *n)
{
  // An empty list and a list of another kind both give null, so callers need one test. The pointer
  // still belongs to the node.
  return n->ValueKind == USD_VALUE_FLOATS && n->ValueCount > 0 ? (const float *)n->Value : nullptr;
}

const int32_t *_Ints(const YJsNode *n)
{
  return n->ValueKind == USD_VALUE_INTS && n->ValueCount > 0 ? (const int32_t *)n->Value : nullptr;
}

// Names that pass the filter made from "tangent": texts holding the word in
// any case.
bool _IsTangentName(const char *name)
{
  static const char kTokens[7][4] = {"?", "*", "[#", "#]", "(#", "#)", "|#"};
  YFilterToken *filter = nullptr;
  // A name that is null or a filter that cannot be built counts as no match, which leaves the
  // primvar a custom attribute.
  if (!name || YStr_FilterTokenize("tangent", kTokens, &filter, 0xff, 0) != 0)
    return false;
  const bool pass = YStrFilter_Pass(filter, name, 0) != 0;
  free(filter);
  return pass;
}

// The face indices of one GeomSubset, borrowed from its node. Entry i belongs to the mesh's poly
// group i.
struct _Subset {
  const int32_t *Faces;
  int64_t Count;
};

// What the walk over a Mesh prim's children collects.
struct _MeshProperties {
  // Counts and Indices are borrowed from the nodes; each is null exactly when its number below is
  // 0.
  const int32_t *Counts = nullptr, *Indices = nullptr;
  int32_t NumOfCounts = 0, NumOfIndices = 0;
  std::vector<USDPrimvar> Vertex, FaceVarying;
  std::vector<const YJsNode *> IndexLists; // matched to the face-varying records by name
  std::vector<_Subset> Subsets;
  // Kept as nodes, not values, because the skin is bound later, from the load context.
  const YJsNode *Joints = nullptr, *JointWeights = nullptr, *JointIndices = nullptr;
  const YJsNode *ShapeSamples = nullptr;
  int64_t ShapeVertices = 0; // the vertices of points that came before the samples
  Y3dMaterial *Material = nullptr;
};

// A primvar of the property; valueless properties make none.
void _AddPrimvar(_MeshProperties &m, const YJsNode *property, const char *name,
                 const char *semantic, uint16_t type, int32_t components, int32_t elementSize)
{
  const float *values = _Floats(property);
  if (!values)
    return;
  // The three zero fields are filled later: the index list by _MatchIndices, the offset once the
  // attribute has been added. Every interpolation but faceVarying goes to Vertex, where
  // _VertexAttributesAdd keeps "vertex" and logs a warning for others.
  USDPrimvar p = {name,       type,      semantic, values, property->ValueCount, nullptr, 0,
                  components, elementSize, _USD_Metadata(property, USD_interpolation), 0};
  (_Is(p.Interpolation, USD_faceVarying) ? m.FaceVarying : m.Vertex).push_back(p);
}

// The type, component count and semantic of a float primvar's type word.
bool _FloatPrimvarType(const char *word, const char *name, uint16_t *type, int32_t *components,
                       const char **semantic)
{
  // A row without a semantic makes a custom attribute, known by its name alone.
  struct Row {
    USDToken Word;
    uint16_t Type;
    int32_t Components;
    const char *Semantic;
  };
  static const Row kRows[] = {{USD_float_array, YRESTYPE_FLOAT32, 1, nullptr},
                              {USD_float2_array, YRESTYPE_FLOAT32_2, 2, nullptr},
                              {USD_float3_array, YRESTYPE_FLOAT32_3, 3, nullptr},
                              {USD_float4_array, YRESTYPE_FLOAT32_4, 4, nullptr},
                              {USD_color3f_array, YRESTYPE_FLOAT32_3, 3, Y3dVtxAttribute_Color},
                              {USD_color4f_array, YRESTYPE_FLOAT32_4, 4, Y3dVtxAttribute_Color}};
  for (const Row &row : kRows)
    if (_Is(word, row.Word)) {
      *type = row.Type;
      *components = row.Components;
      *semantic = row.Semantic;
      // Only three-float values can become tangents: a USD_float3_array named "tangents" gets the
      // Tangent semantic, a USD_float4_array of that name stays custom.
      if (row.Word == USD_float3_array && _IsTangentName(name))
        *semantic = Y3dVtxAttribute_Tangent;
      return true;
    }
  // The three results are left unset here, so the caller must not read them after false.
  return false;
}

// "</Looks/Red>": the first material listed with the path between the brackets.
Y3dMaterial *_BoundMaterial(const YJsNode *binding, const USDMaterials *materials)
{
  const char *text = binding->ValueKind == USD_VALUE_TEXT || binding->ValueKind == USD_VALUE_QUOTED
                         ? binding->Value
                         : nullptr;
  const size_t length = text ? strlen(text) : 0;
  // The length test comes first: it rejects a null text, whose length was set to 0, before its
  // first and last characters are read. "</Looks/Red>" has 12 characters and leaves the 10 of
  // "/Looks/Red", the form in which _PrimPath builds the paths.
  if (!materials || length < 2 || text[0] != '<' || text[length - 1] != '>')
    return nullptr;
  const std::string_view path(text + 1, length - 2);
  for (const USDMaterial &m : *materials)
    if (m.Path == path)
      return m.Material;
  // An unlisted path gives no material. A found one is returned without a reference of its own;
  // _TakeMaterial counts it.
  return nullptr;
}

void _PrimvarsChild(_MeshProperties &m, const YJsNode *n)
{
  if (_Is(n->Prefix, USD_texCoord2f_array)) {
    // Type 0 does no harm, because texture coordinates are told by their semantic before any code
    // looks at the type.
    _AddPrimvar(m, n, n->Suffix, Y3dVtxAttribute_ST, 0, 2, 1);
  } else if (_Is(n->Prefix, USD_int_array)) {
    printf("%s() %s:%d  %s%s%s %s %s %s\n", "_LoadMesh", kSource, 1962, YCodeGreen,
           _USD_Strings[USD_int_array], YCodeNormal, _USD_Strings[USD_primvars], _USD_Text(n->Suffix),
           _USD_Text(n->Suffix2));
    // Joint indices belong to the skin and must stay out of IndexLists, whose entries are taken as
    // indices into face-varying values.
    if (_Is(n->Suffix2, USD_jointIndices))
      m.JointIndices = n;
    else
      m.IndexLists.push_back(n);
  } else {
    uint16_t type;
    int32_t components;
    const char *semantic;
    if (!_FloatPrimvarType(n->Prefix, n->Suffix, &type, &components, &semantic))
      return;
    // Weights are set aside for the skin binding and so do not become a vertex attribute here.
    if (_Is(n->Suffix2, USD_jointWeights))
      m.JointWeights = n;
    else
      _AddPrimvar(m, n, n->Suffix, semantic, type, components, _USD_ElementSize(n));
  }
}

void _GeomSubset(Y3dMesh *mesh, _MeshProperties &m, const YJsNode *subset)
{
  // Adding the group during the walk puts the groups in the same order as Subsets, which
  // _SubsetsFill relies on to pair them by position.
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
  if (group && subset->Suffix)
    YObject_SetName(&group->Base.Header, YStrDup(subset->Suffix), 0);
  _Subset entry = {nullptr, 0};
  for (const YJsNode *n = subset->FirstChild; n; n = n->Next)
    if (_Is(n->Prefix, USD_int_array) && _Is(n->Name, USD_indices))
      entry = {_Ints(n), _Ints(n) ? n->ValueCount : 0};
  // Pushed even when the subset has no usable index list, since leaving it out would shift every
  // later subset onto the wrong group.
  m.Subsets.push_back(entry);
}

void _Points(Y3dMesh *mesh, const YJsNode *points)
{
  const float *xyz = _Floats(points);
  // Leftover floats that do not make a whole point are ignored: 10 values give 3 points.
  const int64_t n = xyz ? points->ValueCount / 3 : 0;
  if (n < 1)
    return;
  uint8_t *first = (uint8_t *)Y3dMesh_VerticesAdd(mesh, n);
  if (!first)
    return;
  // The position fills the first 12 bytes of a vertex; the step is the mesh's own vertex size,
  // which may hold more than that.
  const int32_t size = mesh->VertexGeometry.VertexSize;
  for (int64_t i = 0; i < n; i++)
    memcpy(first + i * size, xyz + 3 * i, 3 * sizeof(float));
}

// Fills the mesh's vertices and subset groups at once and returns the rest. When a property is
// repeated, points add up, while single-valued fields such as the face lists and the material keep
// the last one.
_MeshProperties _Walk(Y3dMesh *mesh, const YJsNode *prim, const USDMaterials *materials)
{
  _MeshProperties m;
  for (const YJsNode *n = prim->FirstChild; n; n = n->Next) {
    if (_Is(n->Name, USD_points)) {
      _Points(mesh, n);
    } else if (_Is(n->Name, USD_points_timeSamples)) {
      m.ShapeSamples = n;
      // Taken at this moment on purpose: points that follow the samples are not counted.
      m.ShapeVertices = mesh->VertexGeometry.NumOfVertices;
    } else if (_Is(n->Name, USD_translations_timeSamples) || _Is(n->Name, USD_rotations_timeSamples)) {
      printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "_LoadMesh", kSource,
             _Is(n->Name, USD_translations_timeSamples) ? 1810 : 1835, YCodeYellow, YCodeNormal);
    } else if (_Is(n->Name, USD_faceVertexCounts) || _Is(n->Name, USD_faceVertexIndices)) {
      // Both lists are handled alike. A list that does not hold integers resets its pointer and
      // number to null and 0, even after a good one.
      const bool counts = _Is(n->Name, USD_faceVertexCounts);
      (counts ? m.Counts : m.Indices) = _Ints(n);
      (counts ? m.NumOfCounts : m.NumOfIndices) = _Ints(n) ? (int32_t)n->ValueCount : 0;
    } else if (_Is(n->Name, USD_GeomSubset) && n->Type == USD_NODE_PRIM) {
      _GeomSubset(mesh, m, n);
    } else if (_Is(n->Name, USD_normals) && _Is(n->Prefix, USD_normal3f_array)) {
      // Normals carry no name, so their semantic is what identifies them to _MatchIndices.
      _AddPrimvar(m, n, nullptr, Y3dVtxAttribute_Normal, YRESTYPE_FLOAT32_3, 3, 1);
    } else if (_Is(n->Name, USD_normals) && _Is(n->Prefix, USD_int_array) &&
               _Is(n->Suffix, USD_indices)) {
      m.IndexLists.push_back(n);
    } else if (_Is(n->Name, USD_primvars)) {
      _PrimvarsChild(m, n);
    } else if (_Is(n->Extra, USD_uniform) && _Is(n->Prefix, USD_token_array) &&
               _Is(n->Suffix, USD_joints)) {
      m.Joints = n;
    } else if ((_Is(n->Prefix, USD_rel) && _Is(n->Name, USD_material) && _Is(n->Suffix, USD_binding)) ||
               (_Is(n->Name, USD_rel) && _Is(n->Suffix2, USD_material_binding))) {
      // The relationship's name arrives split in one of two ways, and both lead here. A target
      // that is not listed clears an earlier binding.
      m.Material = _BoundMaterial(n, materials);
    }
  }
  return m;
}

// Index lists go to the first face-varying record of their name (the normals'
// to the first Normal record), wherever they stand among the properties.
void _MatchIndices(_MeshProperties &m)
{
  // Must run after the whole walk, as an index list may stand before the values it indexes.
  for (const YJsNode *list : m.IndexLists) {
    const bool normals = _Is(list->Name, USD_normals);
    for (USDPrimvar &p : m.FaceVarying) {
      if (normals ? p.Semantic != Y3dVtxAttribute_Normal
                  : (p.Semantic == Y3dVtxAttribute_Normal || !YStr_Equal(p.Name, list->Suffix)))
        continue;
      // A list without integers leaves the record with null indices, and _AttributesSetUp then
      // drops it.
      p.Indices = _Ints(list);
      p.IndexCount = p.Indices ? list->ValueCount : 0;
      if (!normals)
        printf("%s() %s:%d  %s%s%s\n", "_LoadMesh", kSource, 1974, YCodeGreen, _USD_Text(p.Name),
               YCodeNormal);
      // One list serves one record, even if a later record has the same name.
      break;
    }
  }
}

// Keeps the vertex records whose values fit the vertices and adds their
// attributes to the mesh.
void _VertexAttributesAdd(Y3dMesh *mesh, std::vector<USDPrimvar> &records)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  const int64_t vertices = g->NumOfVertices;
  const char *meshName = _USD_Text(mesh->VertexGeometry.Geometry.Object.Header.Name);
  std::erase_if(records, [&](const USDPrimvar &p) {
    if (!p.Values || _Is(p.Interpolation, USD_faceVarying))
      return true;
    if (!_Is(p.Interpolation, USD_vertex)) {
      App_Log(kWarning, kComponent, "Mesh %s unrecognized VertexAttribute interpolation.", meshName);
      return true;
    }
    if (p.Semantic == Y3dVtxAttribute_ST) {
      // Two floats for each vertex, exactly: 4 vertices need 8 values. The copy in
      // _MeshLoadVertexAttr does not test bounds, so it depends on this count and the one below.
      if (p.ValueCount != 2 * vertices)
        return true;
      Y3dVertexGeometry_VertexAttributeAdd(g, Y3dVtxAttribute_ST, p.Name, 0, 1, nullptr);
      _USD_FreehandMapperAdd(&g->TextureMappers, &g->TextureMappers_Count);
      return false;
    }
    uint32_t scalar = 0;
    const int64_t c = YRes_ComponentInfo(p.Type, &scalar);
    if (c < 1) {
      App_Log(kWarning, kComponent, "Invalid component count in type.");
      return true;
    }
    // An element size below 1 counts as 1, here and in the copy, so that both work with the same
    // stride.
    const int64_t e = std::max(p.ElementSize, 1);
    // With 4 vertices, 3 components and an element size of 2, exactly 24 values are accepted.
    if (p.ValueCount != vertices * c * e) {
      App_Log(kWarning, kComponent,
              "Mesh %s VertexAttribute '%s' count doesn't match Vertex position count %lld vs "
              "%lld. Ignoring VertexAttribute.",
              meshName, _USD_Text(p.Name), (long long)(p.ValueCount / c / e), (long long)vertices);
      return true;
    }
    Y3dVertexGeometry_VertexAttributeAdd(g, p.Semantic, p.Name, p.Type, e, nullptr);
    return false;
  });
}

// Copies the kept records' values into the vertices.
void _MeshLoadVertexAttr(Y3dMesh *mesh, std::vector<USDPrimvar> &records)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  if (records.empty())
    return;
  if (g->VertexSize == 0) {
    printf("%s() %s:%d  %s<%s>%s VertexSize is 0\n", "_MeshLoadVertexAttr", kSource, 1337,
           YCodeYellow, _USD_Text(g->Geometry.Object.Header.Name), YCodeNormal);
    return;
  }
  // Built only after every attribute has been added, so the offsets looked up below come from the
  // final list.
  const YResourceList list = {g->VertexAttributes, g->NumOfVertexAttributes};
  std::erase_if(records, [&](USDPrimvar &p) {
    const int64_t offset = YResource_Offset(&list, p.Semantic, p.Name, -1, nullptr);
    p.Offset = (int32_t)offset;
    // A negative offset means the attribute was not found, and its record is dropped before the
    // copy. Offset 0 is accepted.
    return offset < 0;
  });
  uint8_t *vertex = (uint8_t *)g->Vertices;
  for (int64_t i = 0; i < g->NumOfVertices; i++, vertex += g->VertexSize)
    for (const USDPrimvar &p : records) {
      uint8_t *field = vertex + p.Offset;
      if (p.Semantic == Y3dVtxAttribute_ST) {
        // Clears the whole field first, so any part that _USD_STWrite does not set is zero.
        memset(field, 0, Y3D_ST_SIZE);
        _USD_STWrite(field, p.Values + 2 * i);
      } else if (p.Semantic == Y3dVtxAttribute_Normal) {
        memcpy(field, p.Values + 3 * i, 3 * sizeof(float));
      } else if (_USD_IsFloatType(p.Type)) {
        // The values of one vertex lie together: with 4 components and an element size of 2,
        // vertex 3 starts at value 24 and takes 8 floats.
        const int64_t n = (int64_t)p.ComponentCount * std::max(p.ElementSize, 1);
        memcpy(field, p.Values + i * n, n * sizeof(float));
      } else {
        printf("%s() %s:%d  %sIMPLEMENT ME%s %s %s %04x\n", "_MeshLoadVertexAttr", kSource, 1330,
               YCodeYellow, YCodeNormal, _USD_Text(p.Name), _USD_Text(p.Semantic), p.Type);
      }
    }
}

void _TakeMaterial(Y3dPolyGroup *group, Y3dMaterial *material)
{
  // Taking the material already held must change nothing, or its count would rise without a new
  // holder.
  if (!group || !material || group->Material == material)
    return;
  // Each group holds a counted reference, and the new one is counted before the old material is
  // let go.
  material->Header.RefCnt++;
  if (group->Material)
    _Y_Delete(&group->Material->Header);
  group->Material = material;
}

// The faces spread over the subsets' groups in list order; a face joins the
// first subset that lists it, faces that no subset lists are dropped.
void _SubsetsFill(Y3dMesh *mesh, Y3dPolyGroup *faces, const std::vector<_Subset> &subsets)
{
  // One flag per face, shared by all subsets. With 5 faces and the lists {0, 2, 2, 7} and {2, 3},
  // the first group gets faces 0 and 2, the second only face 3, and faces 1 and 4 go nowhere.
  std::vector<bool> taken((size_t)faces->Polygons_Count, false);
  for (size_t i = 0; i < subsets.size() && (int64_t)i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    Y3dPolyGroup_CopyCore(faces, group);
    Y3dPolyGroup_TextureMappersCopy(faces, group);
    const _Subset &s = subsets[i];
    if (s.Count < 1)
      continue;
    // Room for the whole list, which is the most that can be moved; Polygons_Count is set
    // afterwards to the number that really were.
    group->Polygons = Y3dPolygons_New(s.Count);
    if (!group->Polygons)
      continue;
    group->Polygons_CountAllocated = s.Count;
    int64_t moved = 0;
    for (int64_t k = 0; k < s.Count; k++) {
      const int64_t face = s.Faces[k];
      if (face < 0 || face >= faces->Polygons_Count || taken[(size_t)face])
        continue;
      taken[(size_t)face] = true;
      group->Polygons[moved++] = faces->Polygons[face];
      // The copy above shares the polygon's node pointer. Zeroing the source leaves the new group
      // as its one holder, so deleting the temporary group cannot release the nodes.
      memset(&faces->Polygons[face], 0, sizeof(Y3dPolygon));
    }
    group->Polygons_Count = moved;
    Y3dMeshPolyGroup_Check(&mesh->VertexGeometry, group);
  }
}

void _Faces(Y3dMesh *mesh, _MeshProperties &m)
{
  if (m.NumOfCounts < 1 || m.NumOfIndices < 1)
    return;
  if (m.Subsets.empty()) {
    Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
    if (!group)
      return;
    _TakeMaterial(group, m.Material);
    _PolyGroupLoad(mesh, group, m.Indices, m.NumOfIndices, m.Counts, m.NumOfCounts, &m.FaceVarying);
    Y3dMeshPolyGroup_Check(&mesh->VertexGeometry, group);
    return;
  }
  // With subsets, the faces are first made in a temporary group outside the mesh, where a
  // polygon's position is still its face index.
  Y3dPolyGroup *faces = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
  if (!faces)
    return;
  // The reference that _Y_Delete gives back at the end.
  faces->Base.Header.RefCnt++;
  // No Y3dMeshPolyGroup_Check on this group: it would remove empty polygons and shift the indices
  // by which the subsets name their faces. Each subset's group is checked after it is filled.
  _PolyGroupLoad(mesh, faces, m.Indices, m.NumOfIndices, m.Counts, m.NumOfCounts, &m.FaceVarying);
  _SubsetsFill(mesh, faces, m.Subsets);
  _Y_Delete(&faces->Base.Header);
}

} // namespace

// Writes to why only when it returns false. It needs no mesh and can run before the conversion.
bool _USD_MeshCheck(const YJsNode *prim, std::string *why)
{
  const char *name = _USD_Text(prim->Suffix);
  // The name is joined outside the buffer, so only the formatted part is limited to 255
  // characters.
  const auto refuse = [&](const char *format, auto... values) {
    char text[256];
    snprintf(text, sizeof text, format, values...);
    *why = std::string("Mesh ") + name + ": " + text;
    return false;
  };
  // As the conversion reads them: every points list adds vertices, the last
  // face lists count.
  int64_t vertices = 0;
  const YJsNode *counts = nullptr, *indices = nullptr;
  for (const YJsNode *n = prim->FirstChild; n; n = n->Next) {
    if (_Is(n->Name, USD_points)) {
      const float *xyz = _Floats(n);
      const int64_t count = xyz ? n->ValueCount / 3 * 3 : 0;
      // The number reported runs across all points lists: after a first list of 4 points, value 5
      // of the next one belongs to point 4 + 5 / 3 = 5.
      for (int64_t i = 0; i < count; i++)
        if (!std::isfinite(xyz[i]))
          return refuse("point %lld is not a finite position", (long long)(vertices + i / 3));
      vertices += count / 3;
    } else if (_Is(n->Name, USD_faceVertexCounts)) {
      counts = n;
    } else if (_Is(n->Name, USD_faceVertexIndices)) {
      indices = n;
    }
  }
  const int32_t *c = counts ? _Ints(counts) : nullptr;
  const int32_t *v = indices ? _Ints(indices) : nullptr;
  // Without faces, or without points of a type the conversion reads (a points
  // list of ints or doubles), the mesh is made empty: nothing in it can name
  // a point it lacks.
  if (!c || vertices == 0)
    return true;
  // A missing index list counts as empty, so any face with corners then fails the sum test below.
  const int64_t indexCount = v ? indices->ValueCount : 0;
  int64_t corners = 0;
  for (int64_t f = 0; f < counts->ValueCount; f++) {
    // A count of 0 passes, and the conversion leaves that face an empty polygon.
    if (c[f] < 0)
      return refuse("face %lld has %d vertices", (long long)f, c[f]);
    corners += c[f];
  }
  // Equal totals mean that no face runs past the index list and no index is left over: counts {4,
  // 3} need exactly 7 indices.
  if (corners != indexCount)
    return refuse("faceVertexCounts add up to %lld vertices, faceVertexIndices holds %lld",
                  (long long)corners, (long long)indexCount);
  for (int64_t i = 0; i < indexCount; i++)
    if (v[i] < 0 || v[i] >= vertices)
      return refuse("faceVertexIndices[%lld] = %d lies outside its %lld points", (long long)i,
                    v[i], (long long)vertices);
  return true;
}

Y3dMesh *_LoadMesh(Y3dScene *scene, USDLoadContext *load, const YJsNode *prim,
                   const USDMaterials *materials, Y3dModel *model)
{
  // Null comes back only here and when the object cannot be made; a prim without usable points or
  // faces still gives a mesh.
  if (!prim)
    return nullptr;
  Y3dMesh *mesh = (Y3dMesh *)YObject_New((YClass *)&Y3dMesh_class);
  if (!mesh)
    return nullptr;
  if (prim->Suffix)
    YObject_SetName(&mesh->VertexGeometry.Geometry.Object.Header, YStrDup(prim->Suffix), 0);
  if (model)
    Y3dModel_AppendObject(model, &mesh->VertexGeometry.Geometry.Object);

  _MeshProperties m = _Walk(mesh, prim, materials);
  _MatchIndices(m);
  _VertexAttributesAdd(mesh, m.Vertex);
  _MeshLoadVertexAttr(mesh, m.Vertex);
  // A skin needs all three properties. The binding stores node pointers, so the parsed tree must
  // live until the bindings have been used.
  if (load && m.Joints && m.JointIndices && m.JointWeights)
    load->SkinBindings.push_back({mesh, m.Joints, m.JointWeights, m.JointIndices});
  // Comes after the points are in, because _PolyGroupLoad leaves a face empty when it names a
  // vertex the mesh does not have.
  _Faces(mesh, m);
  // Edges and normals are derived from polygons, so they wait until the groups have been filled
  // and checked.
  if (mesh->PolyGroups_Count > 0) {
    Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
    Y3dMesh_RecomputePolygonNormals(mesh);
  }
  if (m.ShapeSamples)
    _USD_ShapeAnimationRead(scene, mesh, m.ShapeSamples, m.ShapeVertices);
  return mesh;
}
