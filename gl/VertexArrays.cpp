// Poly-group vertex arrays: one interleaved GL vertex per triangle corner,
// per mesh vertex or per vertex node, with the index lists that share them,
// built from the mesh's vertex records and the group's polygons.
#include "ygl/VertexArrays.h"

#include "gl/PolyGroupDraw.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "y3d/Library.h"
#include "ycore/Log.h"
#include "ycore/ResourceList.h"

// Packs a poly group's triangles into one malloc'ed block of interleaved GL vertices and, where
// corners can share vertices, a list of 32-bit triangle indices.
// Y3dPolyGroup_GLCreateVertexArrayExt drives a build: it computes the byte layout of a GL vertex,
// chooses one of three sharing schemes, sizes the memory from the triangle count or the vertex
// counts, and lets the fill routine of that scheme write vertices and indices. The results live in
// the group's Display unless the caller redirects them through out-parameters. Bytes is the
// validity mark shared by the functions: zero means there is no current vertex array, even when
// memory is still allocated. The remaining functions release or invalidate these arrays for one
// group or a whole mesh.
static_assert(offsetof(Y3dPolyGroupDisplayData, Bytes) == offsetof(Y3dGLVertexBlock, Bytes) &&
                  offsetof(Y3dPolyGroupDisplayData, BytesAllocated) ==
                      offsetof(Y3dGLVertexBlock, BytesAllocated),
              "the display data begins with a vertex block");

namespace {

// Flags bit: the mesh vertices' normals are drawn.
constexpr uint16_t _MESH_VERTEX_NORMALS = 0x2;
// Y3d_Verbosity value of the builder's reports.
constexpr int32_t _VERBOSE = 4;

// Decides which bytes _WriteVertex copies as the normal, and also picks the wording of the reports
// in _ReportCorner.
enum _NormalSource { _NO_NORMALS, _NODE_NORMALS, _MESH_NORMALS, _POLYGON_NORMALS };

// Reads the object as a YObject, so the pointer must be to something that begins with one. A null
// object or a null name gives "-", which keeps a null pointer away from the %s conversions below.
const char *_Name(const void *object)
{
  const YObject *o = (const YObject *)object;
  return o && o->Name ? o->Name : "-";
}

bool _Verbose() { return (Y3d_Verbosity & _VERBOSE) != 0; }

// The vertex block of a triple, read and written as bytes: the triple may be
// a group's own display data.
Y3dGLVertexBlock _Load(const Y3dGLVertexBlock *block)
{
  Y3dGLVertexBlock b;
  memcpy(&b, block, sizeof b);
  return b;
}

void _Store(Y3dGLVertexBlock *block, const Y3dGLVertexBlock &b) { memcpy(block, &b, sizeof b); }

// The group's display data seen as a vertex block, which the static_assert on the two offsets
// backs. The result is read and written through _Load and _Store, and its address also tells the
// group's own block from a redirected one.
Y3dGLVertexBlock *_OwnBlock(Y3dPolyGroup *g) { return (Y3dGLVertexBlock *)(void *)&g->Display; }

// Zeroing the whole list after the free makes a second call harmless, since free accepts null.
void _FreeIndexList(Y3dGLIndexList &list)
{
  free(list.Indices);
  list = {};
}

// The fields are cleared after YResources_FreeA so that the state left behind does not depend on
// what that call does with them.
void _FreeAttributes(Y3dPolyGroupDisplayData &d)
{
  YResources_FreeA(&d.GLVertexAttributes, &d.GLVertexAttributes_Count,
                   &d.GLVertexAttributes_CountAllocated, 0);
  d.GLVertexAttributes = nullptr;
  d.GLVertexAttributes_Count = d.GLVertexAttributes_CountAllocated = 0;
}

// Leaves VertexArrayType as it was. That value is read again by an index-only build, which first
// stops when Bytes is 0, so a stale type does no harm.
void _FreeBlock(Y3dPolyGroupDisplayData &d)
{
  free(d.VertexArray);
  d.VertexArray = nullptr;
  d.Bytes = d.BytesAllocated = 0;
  d.VertexArrayStride = 0;
}

// One generic attribute: its bytes in the vertex record and in the GL vertex.
struct _GenericAttribute {
  // Used to find the attribute again when _RebuildAttributes copies its description.
  int64_t Index;                  // in the mesh's attribute list
  // Byte offset in the mesh vertex record.
  int64_t Source;
  // Byte offset in the GL vertex; also the Offset published in GLVertexAttributes.
  int32_t Target;
  int32_t Size;
};

// Where each item of the GL vertex comes from and where it goes.
struct _Layout {
  // Starts at 12 for the position, three floats at offset 0, and grows as _ComputeLayout appends
  // items.
  int32_t Stride = 12;
  // Byte offsets in the GL vertex, where -1 means the item is not carried. Texture is the
  // exception: it is set even without texture sets, so Sets has to be tested instead.
  int32_t Normal = -1, Color = -1, ColorSize = 0, Texture = -1, Tangent = -1, Skin = -1;
  // Byte offsets in a vertex node record.
  int32_t NodeNormal = -1, NodeColor = -1, NodeST = -1, NodeTangent = -1;
  // Byte offsets in a mesh vertex record. Where both sources have an item, _WriteVertex and
  // _Source decide which one is read.
  int64_t MeshNormal = -1, MeshST = -1, MeshTangent = -1;
  // Sets counts the texture sets in the GL vertex; the first NodeSets of them come from the vertex
  // node and the rest from the mesh vertex.
  int64_t NodeSets = 0, Sets = 0;
  std::vector<uint8_t> Flagged;   // per set: 1 when it carries its texture tangent
  std::vector<_GenericAttribute> Generics;
  // Borrowed from the owner's component, not freed here.
  const Y3dSkinMeshInfo *SkinInfo = nullptr;
  int ColorType = 0;
};

// Accepts one to four 32-bit floats; attributes of other types are not carried as generics.
bool _IsGenericType(uint32_t type)
{
  switch (type & YRESTYPE_MASK) {
  case YRESTYPE_FLOAT32:
  case YRESTYPE_FLOAT32_2:
  case YRESTYPE_FLOAT32_3:
  case YRESTYPE_FLOAT32_4:
    return true;
  default:
    return false;
  }
}

// Gives null for a component that is disabled or has no skin vertices, so that such a mesh does
// not pay 32 bytes per GL vertex for zeros.
const Y3dSkinMeshInfo *_Skin(Y3dVertexGeometry *owner)
{
  if (!owner || !Y3dSkinMeshInfo_class)
    return nullptr;
  const Y3dSkinMeshInfo *skin = (const Y3dSkinMeshInfo *)Y3dObjectComponent_ByClass(
      &owner->Geometry.Object, Y3dSkinMeshInfo_class, 0);
  return skin && skin->SkinVertices && skin->Enabled && skin->NumOfSkinVertices > 0 ? skin
                                                                                   : nullptr;
}

// Appends the items in the order position, normal, colour, texture sets, tangent, generics, skin.
// _WriteVertex must visit them in the same order because it reports the end of the last item as
// the size written. Example: a normal, a UINT8 colour and two unflagged texture sets give Normal
// 12, Color 24, Texture 28 and a stride of 28 + 2 * 8 = 44.
_Layout _ComputeLayout(Y3dPolyGroup *g, Y3dVertexGeometry *owner, bool addNormals)
{
  _Layout l;
  const YResourceList *nodes = &g->Base.VertexNodeAttributes;
  const YResourceList mesh = {owner ? owner->VertexAttributes : nullptr,
                              owner && owner->VertexAttributes ? owner->NumOfVertexAttributes : 0};
  l.NodeNormal = Y3dVertexNodeAttribute_Offset(nodes, Y3dVtxAttribute_Normal, 0);
  l.MeshNormal = YResource_Offset(&mesh, Y3dVtxAttribute_Normal, nullptr, 0, nullptr);
  // With addNormals room is reserved even if neither record has a normal; _Source then falls back
  // to the polygon's normal.
  if (addNormals || l.NodeNormal >= 0 || l.MeshNormal >= 0) {
    l.Normal = l.Stride;
    l.Stride += 12;
  }
  if (const YResource *color = Y3dPolyGroup_VertexAttributeResource(&g->Base,
                                                                     Y3dVtxAttribute_Color, 0)) {
    l.ColorType = (int)(color->Type & YRESTYPE_BASE_MASK);
    // Four bytes or four floats. Another base type gives size 0, and the GL vertex then carries no
    // colour.
    l.ColorSize = l.ColorType == YRESTYPE_UINT8 ? 4 : l.ColorType == YRESTYPE_FLOAT32 ? 16 : 0;
    if (l.ColorSize) {
      l.NodeColor = Y3dVertexNodeAttribute_Offset(nodes, Y3dVtxAttribute_Color, 0);
      l.Color = l.Stride;
      l.Stride += l.ColorSize;
    }
  }
  // The first call leaves out the mesh and so yields the sets held by the nodes; the second yields
  // the total. The split decides in _WriteVertex where set k is read.
  l.NodeSets = Y3dPolyGroup_GetTextureMappers(nullptr, g, nullptr);
  l.Sets = Y3dPolyGroup_GetTextureMappers(owner, g, nullptr);
  l.Texture = l.Stride;
  if (l.Sets > 0) {
    l.NodeST = Y3dVertexNodeAttribute_Offset(nodes, Y3dVtxAttribute_ST, 0);
    l.MeshST = YResource_Offset(&mesh, Y3dVtxAttribute_ST, nullptr, 0, nullptr);
    // Zero is the default of a set: it takes 8 bytes for its two coordinates unless the next call
    // marks it, when it takes 20 for the coordinates and a three-float tangent.
    l.Flagged.assign((size_t)l.Sets + 1, 0);
    _Y3dPolyGroup_GetHaveTxTgFlags(nullptr, owner, g, l.Flagged.data());
    for (int64_t k = 0; k < l.Sets; k++)
      l.Stride += l.Flagged[(size_t)k] ? 20 : 8;
  }
  l.NodeTangent = Y3dVertexNodeAttribute_Offset(nodes, Y3dVtxAttribute_Tangent, 0);
  l.MeshTangent = YResource_Offset(&mesh, Y3dVtxAttribute_Tangent, nullptr, 0, nullptr);
  if (l.NodeTangent >= 0 || l.MeshTangent >= 0) {
    l.Tangent = l.Stride;
    l.Stride += 12;
  }
  for (int64_t i = 0; i < mesh.Count; i++) {
    const YResource &r = mesh.Resources[i];
    // Attributes with a semantic are not treated as generics; the ones the GL vertex needs, such
    // as normals and tangents, were placed by name above.
    if (r.Semantic || !_IsGenericType(r.Type))
      continue;
    const int32_t size = (int32_t)YResource_Size(&r);
    l.Generics.push_back({i, YResource_OffsetByIndex(&mesh, i), l.Stride, size});
    l.Stride += size;
  }
  // Eight floats: four joint indices followed by their four weights.
  if ((l.SkinInfo = _Skin(owner))) {
    l.Skin = l.Stride;
    l.Stride += 32;
  }
  return l;
}

// The copies of the carried generic attributes, each at its GL offset.
int _RebuildAttributes(Y3dPolyGroupDisplayData &d, const _Layout &l, Y3dVertexGeometry *owner)
{
  // The old list goes first, so a mesh that has lost its generic attributes ends up with an empty
  // list and not with the descriptions of an earlier layout.
  _FreeAttributes(d);
  if (l.Generics.empty())
    return 0;
  YResource *list = (YResource *)calloc(l.Generics.size(), sizeof(YResource));
  if (!list)
    return -60;
  const int64_t n = (int64_t)l.Generics.size();
  for (int64_t k = 0; k < n; k++) {
    const _GenericAttribute &a = l.Generics[(size_t)k];
    YResource_Init(&list[k]);
    // The copy describes the attribute in the mesh's record, so its offset is replaced afterwards
    // by the position in the GL vertex.
    YResource_Copy(&owner->VertexAttributes[a.Index], &list[k], 0);
    list[k].Offset = a.Target;
  }
  d.GLVertexAttributes = list;
  d.GLVertexAttributes_Count = d.GLVertexAttributes_CountAllocated = n;
  return 0;
}

// Node normals win when present, but outside the mesh-vertex scheme they also need
// Y3DPOLYGROUP_USE_VERTEX_NORMALS. Next come mesh normals if their flag is set, then the polygon's
// normal. Example: with both normals present, the mesh flag set and the node flag clear, a
// per-corner build uses mesh normals while a mesh-vertex build uses node normals.
_NormalSource _Source(const Y3dPolyGroup *g, const _Layout &l, int type)
{
  if (l.Normal < 0)
    return _NO_NORMALS;
  const bool nodeNormals = l.NodeNormal >= 0 && (type == Y3dIndexArrayMESH_VERTICES ||
                                                 (g->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS));
  if (nodeNormals)
    return _NODE_NORMALS;
  if ((g->Base.Flags & _MESH_VERTEX_NORMALS) && l.MeshNormal >= 0)
    return _MESH_NORMALS;
  return _POLYGON_NORMALS;
}

// One GL vertex from a mesh vertex record, a vertex node and its polygon;
// the number of bytes written.
int64_t _WriteVertex(const _Layout &l, _NormalSource source, char *out, const char *vertex,
                     const char *node, const Y3dPolygon &polygon, int64_t v)
{
  // The position must be the first 12 bytes of the mesh vertex record.
  memcpy(out, vertex, 12);
  // Follows the end of the last item written; its distance from out is the return value that
  // _CheckStride compares with the stride.
  char *end = out + 12;
  if (l.Normal >= 0) {
    const void *normal = source == _NODE_NORMALS   ? node + l.NodeNormal
                         : source == _MESH_NORMALS ? vertex + l.MeshNormal
                                                   : (const void *)polygon.Normal;
    memcpy(out + l.Normal, normal, 12);
    end = out + l.Normal + 12;
  }
  if (l.Color >= 0) {
    memcpy(out + l.Color, node + l.NodeColor, (size_t)l.ColorSize);
    end = out + l.Color + l.ColorSize;
  }
  if (l.Sets > 0) {
    char *t = out + l.Texture;
    for (int64_t k = 0; k < l.Sets; k++) {
      // Mesh sets are numbered from zero again. With NodeSets 1 and Sets 3, k = 0 reads the node's
      // set 0, k = 1 the mesh's set 0 and k = 2 the mesh's set 1. The source steps by Y3D_ST_SIZE,
      // while the target is packed at 8 or 20 bytes per set.
      const char *st = k < l.NodeSets ? node + l.NodeST + Y3D_ST_SIZE * k
                                      : vertex + l.MeshST + Y3D_ST_SIZE * (k - l.NodeSets);
      const size_t size = l.Flagged[(size_t)k] ? 20 : 8;
      memcpy(t, st, size);
      t += size;
    }
    end = t;
  }
  if (l.Tangent >= 0) {
    // A tangent of the node takes precedence over one of the mesh vertex.
    memcpy(out + l.Tangent, l.NodeTangent >= 0 ? node + l.NodeTangent : vertex + l.MeshTangent,
           12);
    end = out + l.Tangent + 12;
  }
  for (const _GenericAttribute &a : l.Generics) {
    memcpy(out + a.Target, vertex + a.Source, (size_t)a.Size);
    end = out + a.Target + a.Size;
  }
  if (l.Skin >= 0) {
    // The first four influences whose joint index is not negative.
    float skin[8] = {};
    // A mesh vertex beyond the skin's list keeps the zeros: joint 0 four times with weight 0.
    if (v < l.SkinInfo->NumOfSkinVertices) {
      const Y3dSkinVertex &s = l.SkinInfo->SkinVertices[v];
      for (int32_t i = 0, n = 0; n < 4 && i < s.NumOfInfluences && s.Joints && s.Weights; i++) {
        const Y3dSkinJoint *joint = (const Y3dSkinJoint *)s.Joints[i];
        if (!joint || joint->Index < 0)
          continue;
        // n advances only for accepted joints, so gaps close up. Joint indices 5, -1, 7 with
        // weights 0.5, 0.2, 0.3 give 5, 7, 0, 0 and 0.5, 0.3, 0, 0. The weights are copied as they
        // are, without being scaled to a sum of 1.
        skin[n] = (float)joint->Index;
        skin[4 + n++] = s.Weights[i];
      }
    }
    memcpy(out + l.Skin, skin, sizeof skin);
    end = out + l.Skin + 32;
  }
  return end - out;
}

// What a polygon is for the walk.
enum _PolygonState { _POLYGON_OK, _FEW_VERTICES, _NO_TRIANGLES, _NO_NODES };

// The order of the tests decides which problem is reported when a polygon has several. A triangle
// passes without ITriangles because it needs no triangulation, whereas a quad with a count of 0 is
// _NO_TRIANGLES.
_PolygonState _State(const Y3dPolygon &p)
{
  if (p.NumOfVertices < 3)
    return _FEW_VERTICES;
  if (p.NumOfVertices > 3 && p.ITriangles_Count <= 0)
    return _NO_TRIANGLES;
  if (!p.VertexNodes || p.NumOfVertexNodes <= 0)
    return _NO_NODES;
  return _POLYGON_OK;
}

// Everything one build works with.
struct _Build {
  // The fill routines share this state: the inputs are set once, Array and Indices stay null until
  // their memory has been reserved, and Found and StrideBreached are results of the walk.
  Y3dPolyGroup *Group;
  Y3dVertexGeometry *Owner;
  const char *Vertices;
  int32_t VertexSize;
  // Exclusive upper bound for the vertex index a node may hold.
  int64_t NumOfVertices;
  // Bytes from one vertex node to the next.
  int32_t NodeSize;
  const _Layout *Layout;
  char *Array;                    // null: the index list alone
  uint32_t *Indices;              // room for 3 per counted triangle
  int64_t Found = 0;              // triangles written
  // Set at the first breach, so one build prints that report once and not for each vertex.
  bool StrideBreached = false;
};

const char *_OwnerName(const _Build &b) { return _Name(b.Owner); }

// Compares the size _WriteVertex returned with the computed stride. A difference means that
// _ComputeLayout and _WriteVertex no longer agree on the items, so a new item has to be added to
// both.
void _CheckStride(_Build &b, int64_t written, _NormalSource source)
{
  if (written <= b.Layout->Stride || b.StrideBreached)
    return;
  b.StrideBreached = true;
  printf("%s() %s:%d  <%s%s%s>  Wrote %lld bytes, but GLVertexNodeSize is %lld  "
         "NTextureCoordSetsTotal %lld  AddNormals %d  ColorType %d\n",
         "Y3dPolyGroup_GLCreateVertexArrayExt", Y_FILE_NAME, __LINE__, YCodeCyan,
         _Name(b.Group), YCodeNormal, (long long)written, (long long)b.Layout->Stride,
         (long long)b.Layout->Sets, source != _NO_NORMALS, b.Layout->ColorType);
  fflush(stdout);
}

// The reports of the per-corner builder, worded by the normal source.
void _ReportCorner(const _Build &b, _NormalSource source, _PolygonState state, int64_t i,
                   const Y3dPolygon &p)
{
  // Written out because __func__ would name this helper and not the builder that the report is
  // about.
  const char *fn = "Y3dPolyGroup_GLCreateVertexArrayExt";
  const char *mesh = _OwnerName(b), *group = _Name(b.Group);
  const char *c = YCodeCyan, *n = YCodeNormal, *y = YCodeYellow;
  if (state == _FEW_VERTICES) {
    if (source == _NODE_NORMALS)
      printf("%s() %s:%d  <%s%s%s>/<<%s%s%s>> %sPolygon %lld NumOfVertexNodes is 0%s\n", fn,
             Y_FILE_NAME, __LINE__, c, mesh, n, c, group, n, y, (long long)i, n);
    else if (source == _MESH_NORMALS)
      printf("%s() %s:%d  <%s%s%s> PolyGroup %s %sPolygon %lld NumOfVertexNodes is 0%s\n", fn,
             Y_FILE_NAME, __LINE__, c, mesh, n, group, y, (long long)i, n);
    else
      printf("%s() %s:%d  <%s%s%s>/<%s%s%s> %sPolygon %lld NumOfVertexNodes is 0%s\n", fn,
             Y_FILE_NAME, __LINE__, c, mesh, n, c, group, n, y, (long long)i, n);
  } else if (state == _NO_TRIANGLES) {
    // Widened to long long so that the arguments match the %lld conversions.
    const long long nv = (long long)p.NumOfVertices, nt = (long long)p.ITriangles_Count;
    if (source == _NODE_NORMALS)
      printf("%s() %s:%d  <%s%s%s>/%s<<%s>> LPI %lld  NumOfVertices = %lld, but "
             "ITriangles_Count = %lld%s\n",
             fn, Y_FILE_NAME, __LINE__, c, mesh, n, y, group, (long long)i, nv, nt, n);
    else if (source == _MESH_NORMALS)
      printf("%s() %s:%d  %s<<%s>> LPI %lld  NumOfVertices = %lld, but ITriangles_Count = "
             "%lld%s\n",
             fn, Y_FILE_NAME, __LINE__, y, group, (long long)i, nv, nt, n);
    else
      printf("%s() %s:%d  <%s%s%s>/<%s%s%s>  %sPolygon %lld  NumOfVertices = %lld, but "
             "ITriangles_Count = %lld%s\n",
             fn, Y_FILE_NAME, __LINE__, c, mesh, n, c, group, n, y, (long long)i, nv, nt, n);
  } else {
    if (source == _MESH_NORMALS)
      printf("%s() %s:%d  <%s%s%s> PolyGroup %s %sPolygon %lld VertexNodes is NULL%s\n", fn,
             Y_FILE_NAME, __LINE__, c, mesh, n, group, y, (long long)i, n);
    else
      printf("%s() %s:%d  <%s%s%s>/<%s%s%s> %sPolygon %lld VertexNodes is NULL%s\n", fn,
             Y_FILE_NAME, __LINE__, c, mesh, n, c, group, n, y, (long long)i, n);
  }
  fflush(stdout);
}

// Calls f(polygon, nodes of the corners) for each triangle whose three
// vertex indices name mesh vertices. Malformed polygons and bad vertex
// indices are left out: reported in the words of the normal source when
// report is given, else silently.
template <class F> void _MeshTriangles(const _Build &b, const _NormalSource *report, F &&f)
{
  for (int64_t i = 0; i < b.Group->Polygons_Count; i++) {
    const Y3dPolygon &p = b.Group->Polygons[i];
    // A rejected polygon does not end the walk; the following ones are still visited.
    if (const _PolygonState state = _State(p); state != _POLYGON_OK) {
      if (report)
        _ReportCorner(b, *report, state, i, p);
      continue;
    }
    const char *nodes = (const char *)p.VertexNodes;
    _Y3dPolygon_GLTriangles(p, [&](int64_t a, int64_t bb, int64_t c) {
      // The triangulation gives node numbers within the polygon, turned here into node addresses
      // by the byte size of a node.
      const char *corner[3] = {nodes + a * b.NodeSize, nodes + bb * b.NodeSize,
                               nodes + c * b.NodeSize};
      // One bad corner drops the whole triangle, and the return leaves just this callback, so the
      // polygon's other triangles are still tried. At most one bad index is reported per triangle.
      for (const char *node : corner)
        if (const int32_t v = _Y3dVertexNode_Index(node); v < 0 || v >= b.NumOfVertices) {
          if (report) {
            printf("%s() %s:%d <%s/%s> Bad Mesh Vertex index %lld\n",
                   "Y3dPolyGroup_GLCreateVertexArrayExt", Y_FILE_NAME, __LINE__, _OwnerName(b),
                   _Name(b.Group), (long long)v);
            fflush(stdout);
          }
          return;
        }
      f(p, corner);
    });
  }
}

// Three GL vertices per triangle.
void _FillCorners(_Build &b)
{
  const _Layout &l = *b.Layout;
  const _NormalSource source = _Source(b.Group, l, Y3dIndexArrayNO_INDICES);
  const int64_t stride = l.Stride;
  // Advances only for accepted triangles, so the vertices stay packed: triangle t, counted among
  // those written, occupies positions 3t to 3t + 2. Left-out triangles merely leave unused room at
  // the end.
  char *out = b.Array;
  _MeshTriangles(b, &source, [&](const Y3dPolygon &p, const char *const *corner) {
    for (int k = 0; k < 3; k++) {
      const int32_t v = _Y3dVertexNode_Index(corner[k]);
      _CheckStride(b, _WriteVertex(l, source, out, b.Vertices + (int64_t)v * b.VertexSize,
                                   corner[k], p, v),
                   source);
      out += stride;
    }
    b.Found++;
  });
}

// One GL vertex per vertex node with a valid index, a block per polygon.
void _FillNodes(_Build &b, int64_t capacity)
{
  const _Layout &l = *b.Layout;
  const _NormalSource source = _Source(b.Group, l, Y3dIndexArrayPOLYGROUP_VERTICES);
  // For the current polygon, the place of each node within the polygon's block.
  std::vector<int32_t> local;
  // Array position at which the current polygon's block begins. If the first polygon has four
  // nodes and its node 1 has a bad index, local is 0, -1, 1, 2 and the second polygon starts at
  // position 3.
  int64_t base = 0;
  uint32_t *indices = b.Indices;
  for (int64_t i = 0; i < b.Group->Polygons_Count; i++) {
    const Y3dPolygon &p = b.Group->Polygons[i];
    // Printed whatever the verbosity, unlike the polygons without nodes below, which are passed
    // over silently.
    if (p.NumOfVertices < 3) {
      printf("%s() %s:%d  <%s%s%s>/<<%s%s%s>> %sPolygon %lld%s  NumOfVertexNodes  %lld  "
             "NumOfVertices  %lld\n",
             "Y3dPolyGroup_GLCreateVertexArrayExt", Y_FILE_NAME, __LINE__, YCodeCyan,
             _OwnerName(b), YCodeNormal, YCodeCyan, _Name(b.Group), YCodeNormal, YCodeYellow,
             (long long)i, YCodeNormal, (long long)p.NumOfVertexNodes,
             (long long)p.NumOfVertices);
      fflush(stdout);
      continue;
    }
    if (!p.VertexNodes || p.NumOfVertexNodes <= 0)
      continue;
    // Block positions of the nodes; -1 for hole separators and bad indices.
    const char *nodes = (const char *)p.VertexNodes;
    // Reused from polygon to polygon; the loop below overwrites each entry, so no old position
    // survives.
    local.resize((size_t)p.NumOfVertexNodes);
    int32_t written = 0;
    for (int64_t j = 0; j < p.NumOfVertexNodes; j++) {
      const int32_t v = _Y3dVertexNode_Index(nodes + j * b.NodeSize);
      // The counter moves only for valid nodes, which leaves no holes in the block.
      local[(size_t)j] = v >= 0 && v < b.NumOfVertices ? written++ : -1;
    }
    // The array was sized by the polygons' NumOfVertices, while this walk counts nodes. The test
    // comes before the writes, and the polygon that would overrun ends the walk.
    if (base + written > capacity)
      break;  // more nodes than the polygons' vertex counts promise: the rest stays out
    // An index-only build skips the writes but numbers the positions in the same way, so its
    // indices match an array built earlier from the same polygons.
    if (b.Array)
      for (int64_t j = 0; j < p.NumOfVertexNodes; j++)
        if (local[(size_t)j] >= 0) {
          const char *node = nodes + j * b.NodeSize;
          const int32_t v = _Y3dVertexNode_Index(node);
          _CheckStride(b,
                       _WriteVertex(l, source, b.Array + (base + local[(size_t)j]) * l.Stride,
                                    b.Vertices + (int64_t)v * b.VertexSize, node, p, v),
                       source);
        }
    _Y3dPolygon_GLTriangles(p, [&](int64_t a, int64_t bb, int64_t c) {
      const int32_t pa = local[(size_t)a], pb = local[(size_t)bb], pc = local[(size_t)c];
      // Nodes without a position cannot be indexed, so a triangle touching one is left out and
      // does not count in Found.
      if (pa < 0 || pb < 0 || pc < 0)
        return;
      *indices++ = (uint32_t)(base + pa);
      *indices++ = (uint32_t)(base + pb);
      *indices++ = (uint32_t)(base + pc);
      b.Found++;
    });
    // The block's positions are taken even if none of the polygon's triangles used them.
    base += written;
  }
}

// One GL vertex per (used) mesh vertex, from the first corner that reaches it.
void _FillMeshVertices(_Build &b, const std::vector<int32_t> &map, int64_t positions)
{
  const _Layout &l = *b.Layout;
  const _NormalSource source = _Source(b.Group, l, Y3dIndexArrayMESH_VERTICES);
  // One mark per array position, needed only when vertices are written.
  std::vector<uint8_t> done(b.Array ? (size_t)positions : 0, 0);
  uint32_t *indices = b.Indices;
  _MeshTriangles(b, nullptr, [&](const Y3dPolygon &p, const char *const *corner) {
    for (int k = 0; k < 3; k++) {
      const int32_t v = _Y3dVertexNode_Index(corner[k]);
      // An empty map stands for the identity: vertex v sits at position v.
      const int64_t at = map.empty() ? v : map[(size_t)v];
      *indices++ = (uint32_t)at;
      // The first corner to reach a vertex supplies its node data and polygon normal; differing
      // values at later corners are ignored. Positions that no triangle reaches stay unwritten,
      // and no index names them.
      if (b.Array && !done[(size_t)at]) {
        done[(size_t)at] = 1;
        _CheckStride(b,
                     _WriteVertex(l, source, b.Array + at * l.Stride,
                                  b.Vertices + (int64_t)v * b.VertexSize, corner[k], p, v),
                     source);
      }
    }
    b.Found++;
  });
}

// The map from mesh vertex to array position when the group uses only some
// vertices (empty otherwise), and the number of positions.
int64_t _Compaction(const _Build &b, std::vector<int32_t> &map)
{
  // Uses the same triangle walk as _FillMeshVertices, so a vertex that the fill reaches has a
  // position in the map. A vertex used only by a dropped triangle gets none.
  std::vector<uint8_t> used((size_t)b.NumOfVertices, 0);
  int64_t count = 0;
  _MeshTriangles(b, nullptr, [&](const Y3dPolygon &, const char *const *corner) {
    for (int k = 0; k < 3; k++)
      if (uint8_t &u = used[(size_t)_Y3dVertexNode_Index(corner[k])]; !u) {
        u = 1;
        count++;
      }
  });
  // With all vertices in use the map would be the identity, so it stays empty.
  if (count == b.NumOfVertices)
    return count;
  map.assign((size_t)b.NumOfVertices, -1);
  // Numbers the used vertices in mesh order. With six vertices of which 1, 3 and 4 are used, the
  // map is -1, 0, -1, 1, 2, -1 and the count is 3.
  for (int64_t v = 0, next = 0; v < b.NumOfVertices; v++)
    if (used[(size_t)v])
      map[(size_t)v] = (int32_t)next++;
  return count;
}

// Keeps the index block within the slack, else replaces it by exactly the need.
bool _ReserveIndices(Y3dGLIndexList &list, int64_t need)
{
  // A block that is too small, or too large by more than Y3DGL_INDEX_SLACK, is replaced. When the
  // block is kept, Count still has its old value until the caller sets it after the fill.
  if (list.Indices && list.CountAllocated >= need && list.CountAllocated - need <= Y3DGL_INDEX_SLACK)
    return true;
  // Freed before the new allocation and not resized, because the fill rewrites the indices from
  // the start. If malloc fails the list is left empty and consistent.
  free(list.Indices);
  list.Indices = nullptr;
  list.Count = list.CountAllocated = 0;
  if (need <= 0)
    return true;
  list.Indices = (uint32_t *)malloc((size_t)need * sizeof(uint32_t));
  if (!list.Indices)
    return false;
  list.CountAllocated = need;
  return true;
}

// No triangle was written.
void _ReportCorrupt(const Y3dPolyGroup *g)
{
  // Silent without the verbosity bit; the caller learns of the failure from the -15 it gets.
  if (!_Verbose())
    return;
  printf("%s() %s:%d  <%s/%s> %sERROR%s\n", "Y3dPolyGroup_GLCreateVertexArrayExt", Y_FILE_NAME,
         __LINE__, _Name(g->Mesh), _Name(g), YCodeRed, YCodeNormal);
  fflush(stdout);
}

// Position of the group in its mesh, used for the verbose reports. The class is compared before
// the cast because the owner may be a vertex geometry that is not a Y3dMesh; then, or when the
// group is not listed, the result is -1.
int64_t _GroupPosition(const Y3dPolyGroup *g)
{
  const Y3dVertexGeometry *owner = g->Mesh;
  if (!owner || owner->Geometry.Object.Header.Class != &Y3dMesh_class.Core)
    return -1;
  const Y3dMesh *mesh = (const Y3dMesh *)owner;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    if (mesh->PolyGroups[k] == g)
      return k;
  return -1;
}

} // namespace

// A null array asks for the index list alone, to go with vertices the group already has. The other
// pointers redirect results: if stride, indices or nTriangles is null, that result goes into the
// group's Display. Returns 0, -10 for missing input or no triangles, -71 when the existing array
// cannot be indexed as asked, -15 when no triangle could be written, and -60 when memory runs out.
int Y3dPolyGroup_GLCreateVertexArrayExt(Y3dPolyGroup *g, const void *vertices, int32_t vertexSize,
                                        int64_t numOfVertices, Y3dGLVertexBlock *array,
                                        int64_t *stride, Y3dGLIndexList *indices, uint8_t *type,
                                        int64_t *nTriangles, int meshVertexIndices, int compact,
                                        int addNormals)
{
  if (!g)
    return -10;
  Y3dPolyGroupDisplayData &d = g->Display;
  const char *fn = "Y3dPolyGroup_GLCreateVertexArrayExt";
  if (!vertices || numOfVertices <= 0) {
    if (_Verbose()) {
      printf("%s() %s:%d  <%s/%s> %sERROR%s: no Vertices\n", fn, Y_FILE_NAME, __LINE__,
             _Name(g->Mesh), _Name(g), YCodeRed, YCodeNormal);
      fflush(stdout);
    }
    // Input with nothing to build also drops the group's old arrays, so they are not drawn in
    // place of the new state. A redirected block is not touched on this path.
    Y3dPolyGroup_FreeVertexArrays(g);
    return -10;
  }
  // Sizes the per-corner array and the index list. The fill may write fewer triangles, which is
  // why the final counts come from Found.
  const int64_t counted = Y3dPolyGroup_CountTriangles(g, nullptr);
  if (counted <= 0) {
    if (_Verbose()) {
      printf("%s() %s:%d  <%s/%s> %sERROR%s: no Triangles\n", fn, Y_FILE_NAME, __LINE__,
             _Name(g->Mesh), _Name(g), YCodeRed, YCodeNormal);
      fflush(stdout);
    }
    Y3dPolyGroup_FreeVertexArrays(g);
    return -10;
  }
  if (!array) {
    // Bytes is 0 both when no array exists and after Y3dMeshPolyGroups_GLInvalidateVertexArrays,
    // so indices are not built against outdated vertices.
    if (d.Bytes == 0)
      return -10;
    // A per-corner array repeats vertices by triangle order and has no index list to go with it.
    // An explicit request for mesh-vertex indices is let through, since those number the mesh's
    // vertices.
    if (d.VertexArrayType == Y3dIndexArrayNO_INDICES && !meshVertexIndices)
      return -71;
  }

  Y3dVertexGeometry *owner = g->Mesh;
  const _Layout layout = _ComputeLayout(g, owner, addNormals != 0);
  if (_Verbose()) {
    printf("%s() %s:%d  <%s%s%s>/<%s%s%s>  %sLNTriangles%s  %lld\n", fn, Y_FILE_NAME, __LINE__,
           YCodeCyan, _Name(owner), YCodeNormal, YCodeCyan, _Name(g), YCodeNormal, YCodeGreen,
           YCodeNormal, (long long)counted);
    printf("%s() %s:%d  <%s%s%s>/<%s%s%s>  %sLGLVertexNodeSize%s  %d\n", fn, Y_FILE_NAME,
           __LINE__, YCodeCyan, _Name(owner), YCodeNormal, YCodeCyan, _Name(g), YCodeNormal,
           YCodeGreen, YCodeNormal, layout.Stride);
    fflush(stdout);
  }
  // A failure releases everything the group holds, and the redirected block.
  auto fail = [&](int result) {
    // The group's own block is released by Y3dPolyGroup_FreeVertexArrays below. A redirected one
    // is freed and zeroed here, so the caller is not left with a dangling pointer. A redirected
    // index list is not released here and stays with the caller.
    if (array && array != _OwnBlock(g)) {
      Y3dGLVertexBlock b = _Load(array);
      free(b.VertexArray);
      _Store(array, {});
    }
    if (array && stride)
      *stride = 0;
    Y3dPolyGroup_FreeVertexArrays(g);
    return result;
  };
  if (_RebuildAttributes(d, layout, owner) != 0)
    return fail(-60);

  // A caller's request for mesh-vertex indices overrides the group's own answer; an answer other
  // than the two indexed schemes means three vertices per triangle.
  int chosen = meshVertexIndices ? (int)Y3dIndexArrayMESH_VERTICES : Y3dPolyGroup_IsIndexable(g);
  if (chosen != Y3dIndexArrayMESH_VERTICES && chosen != Y3dIndexArrayPOLYGROUP_VERTICES)
    chosen = Y3dIndexArrayNO_INDICES;

  // The two trailing nulls are Array and Indices, filled in below once their memory is reserved.
  _Build b{g, owner, (const char *)vertices, vertexSize, numOfVertices, g->Base.VertexNodeSize,
           &layout, nullptr, nullptr};
  std::vector<int32_t> map;
  // Number of GL vertices in the indexed schemes. It must be known before the array is sized, so
  // compaction runs first.
  int64_t positions = 0;
  if (chosen == Y3dIndexArrayMESH_VERTICES)
    positions = compact ? _Compaction(b, map) : numOfVertices;
  else if (chosen == Y3dIndexArrayPOLYGROUP_VERTICES)
    for (int64_t i = 0; i < g->Polygons_Count; i++)
      positions += std::max<int64_t>(g->Polygons[i].NumOfVertices, 0);

  if (array) {
    // With a stride of 32, ten counted triangles need 32 * 3 * 10 = 960 bytes per corner, but only
    // 32 * 8 = 256 if they share eight positions.
    const int64_t required = chosen == Y3dIndexArrayNO_INDICES ? layout.Stride * 3 * counted
                                                               : layout.Stride * positions;
    Y3dGLVertexBlock block = _Load(array);
    // The block is reused only at exactly the required size; the index list, by contrast,
    // tolerates some slack.
    if (required != block.BytesAllocated || !block.VertexArray) {
      free(block.VertexArray);
      block = {};
      // Nothing to hold (no vertex is used) is no allocation failure: the
      // fill then finds no triangle.
      block.VertexArray = required > 0 ? malloc((size_t)required) : nullptr;
      if (!block.VertexArray && required > 0) {
        // The emptied block must be stored before fail runs, because fail frees whatever pointer
        // is stored there and the old one has already been freed.
        _Store(array, block);
        if (_Verbose()) {
          printf("%s() <%s/%s> ran out of GPU memory, reverting to direct rendering\n", fn,
                 _Name(owner), _Name(g));
          fflush(stdout);
        }
        return fail(-60);
      }
      block.BytesAllocated = required;
      if (_Verbose()) {
        printf("%s() %s:%d  <%s%s%s>/%sPG-%lld%s %s%p%s: LVertexArrayStride %d  LNTriangles %lld  "
               "VertexArraySize %lld\n",
               fn, Y_FILE_NAME, __LINE__, YCodeCyan, _Name(owner), YCodeNormal, YCodeCyan,
               (long long)_GroupPosition(g), YCodeNormal, YCodeCyan, block.VertexArray,
               YCodeNormal, layout.Stride, (long long)counted, (long long)required);
        fflush(stdout);
      }
    }
    // Also set for a reused block: after an invalidation Bytes is 0 while the allocation is still
    // there, and this makes the array count as valid again.
    block.Bytes = required;
    _Store(array, block);
    if (stride)
      *stride = layout.Stride;
    else
      d.VertexArrayStride = layout.Stride;
    b.Array = (char *)block.VertexArray;
    if (_Verbose()) {
      printf("%s() %s:%d  <%s%s%s>/%sPG-%lld%s  LVertexArraySize %lld\n", fn, Y_FILE_NAME,
             __LINE__, YCodeCyan, _Name(owner), YCodeNormal, YCodeCyan,
             (long long)_GroupPosition(g), YCodeNormal, (long long)required);
      fflush(stdout);
    }
  }

  Y3dGLIndexList *list = nullptr;
  if (chosen != Y3dIndexArrayNO_INDICES) {
    // Each scheme has its own list in the group, because the same number names a mesh vertex or
    // compacted position in one and a node position in the other.
    list = indices ? indices
                   : chosen == Y3dIndexArrayMESH_VERTICES ? &d.MeshVertexTriangleVertexIndices
                                                          : &d.PolyGroupVertexTriangleVertexIndices;
    const int64_t need = 3 * counted;
    // With verbosity, the mesh-vertex list's check, again after a replacement.
    auto report = [&] {
      if (!_Verbose() || chosen != Y3dIndexArrayMESH_VERTICES)
        return;
      printf("%s() %s:%d  <%s%s%s>/<%s%s%s>  CountAllocated %lld -> %lld\n", fn, Y_FILE_NAME,
             __LINE__, YCodeCyan, _Name(owner), YCodeNormal, YCodeCyan, _Name(g), YCodeNormal,
             (long long)list->CountAllocated, (long long)need);
      fflush(stdout);
    };
    report();
    const uint32_t *before = list->Indices;
    if (!_ReserveIndices(*list, need))
      return fail(-60);
    if (list->Indices != before)
      report();
    // From here the fill writes through b.Indices from the start of the list.
    b.Indices = list->Indices;
  } else if (!array) {
    // Index-only build of a group that is no longer indexable: there is neither an array nor a
    // list to fill.
    _ReportCorrupt(g);
    return fail(-15);
  }

  switch (chosen) {
  case Y3dIndexArrayNO_INDICES:
    _FillCorners(b);
    break;
  case Y3dIndexArrayPOLYGROUP_VERTICES:
    _FillNodes(b, positions);
    break;
  default:
    _FillMeshVertices(b, map, positions);
    break;
  }
  // Three per triangle actually written, which can be less than the room reserved when bad
  // triangles were left out.
  if (list)
    list->Count = 3 * b.Found;
  if (type)
    *type = (uint8_t)chosen;
  // Memory was reserved but nothing usable was produced, so fail releases it and the group ends up
  // without arrays.
  if (b.Found == 0) {
    _ReportCorrupt(g);
    return fail(-15);
  }
  // Recorded only when the group's own array was filled, since a later index-only build reads it
  // to learn how that array is laid out. A redirected or index-only build must not change it.
  if (array && array == _OwnBlock(g))
    d.VertexArrayType = (uint8_t)chosen;
  if (nTriangles)
    *nTriangles = b.Found;
  else
    d.NTriangles = b.Found;
  if (_Verbose()) {
    // For the per-corner scheme the filled size can be smaller than Bytes: nine of ten triangles
    // at stride 32 fill 864 of 960 bytes.
    const Y3dGLVertexBlock block = array ? _Load(array) : Y3dGLVertexBlock{};
    printf("%s() %s:%d  <%s>  VertexArray %p  Bytes %lld  Bytes Allocated %lld  Stride %lld  "
           "Size filled %lld\n",
           fn, Y_FILE_NAME, __LINE__, _Name(g), block.VertexArray, (long long)block.Bytes,
           (long long)block.BytesAllocated, (long long)layout.Stride,
           (long long)(chosen == Y3dIndexArrayNO_INDICES ? 3 * b.Found * layout.Stride
                                                         : block.Bytes));
    printf("%s() %s:%d  <%s%s%s>/<%s%s%s>  VertexArray %p %lld  MeshVertexTriangleVertexIndices "
           "%p %lld\n",
           fn, Y_FILE_NAME, __LINE__, YCodeCyan, _Name(owner), YCodeNormal, YCodeCyan, _Name(g),
           YCodeNormal, block.VertexArray, (long long)block.Bytes,
           (void *)d.MeshVertexTriangleVertexIndices.Indices,
           (long long)d.MeshVertexTriangleVertexIndices.Count);
    fflush(stdout);
  }
  return 0;
}

// Full rebuild into the group's own storage, with normals and without forced mesh-vertex indices
// or compaction. The mesh-vertex list is dropped beforehand because it may belong to the previous
// array; the poly-group list stays, so _ReserveIndices can reuse its memory.
int Y3dPolyGroup_GLCreateVertexArray(Y3dPolyGroup *g, const void *vertices, int64_t count,
                                     int32_t vertexSize)
{
  if (!g)
    return -10;
  Y3dPolyGroupDisplayData &d = g->Display;
  _FreeBlock(d);
  _FreeAttributes(d);
  _FreeIndexList(d.MeshVertexTriangleVertexIndices);
  d.NTriangles = 0;
  return Y3dPolyGroup_GLCreateVertexArrayExt(g, vertices, vertexSize, count, _OwnBlock(g),
                                             nullptr, nullptr, nullptr, nullptr, 0, 0, 1);
}

// Can be repeated without harm, as the freed pointers are set to null and the counts to zero.
void Y3dPolyGroup_FreeVertexArrays(Y3dPolyGroup *g)
{
  if (!g)
    return;
  Y3dPolyGroupDisplayData &d = g->Display;
  _FreeBlock(d);
  _FreeAttributes(d);
  _FreeIndexList(d.PolyGroupVertexTriangleVertexIndices);
  _FreeIndexList(d.MeshVertexTriangleVertexIndices);
  d.NTriangles = 0;
}

// Goes further than Y3dPolyGroup_FreeVertexArrays by also releasing the group's attribute
// visualizations.
void Y3dPolyGroup_GLFreeRenderData(Y3dPolyGroup *g)
{
  if (!g)
    return;
  Y3dPolyGroup_FreeVertexArrays(g);
  Y3dVertexAttributeVisualization_Free(&g->Display.VertexAttributeVisualizations, 1);
}

// Marks the data as outdated without freeing it. BytesAllocated and the pointer remain, so a
// Y3dPolyGroup_GLCreateVertexArrayExt call that needs the same size can refill the same block.
void Y3dMeshPolyGroups_GLInvalidateVertexArrays(Y3dMesh *mesh)
{
  if (!mesh)
    return;
  if (Y3dVertexGeometryGPUData *gpu = mesh->VertexGeometry.GPUData)
    gpu->Valid = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    if (mesh->PolyGroups[k])
      mesh->PolyGroups[k]->Display.Bytes = 0;
}

void Y3dMesh_FreeVertexArrays(Y3dMesh *mesh)
{
  if (!mesh)
    return;
  // Entries of the group list may be null and are skipped.
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    if (Y3dPolyGroup *g = mesh->PolyGroups[k]) {
      Y3dPolyGroup_FreeVertexArrays(g);
      Y3dVertexAttributeVisualization_Free(&g->Display.VertexAttributeVisualizations, 0);
    }
  // Releases the vertex copy but keeps the GPUData record itself, with Valid cleared so that the
  // missing copy is not taken for current data.
  if (Y3dVertexGeometryGPUData *gpu = mesh->VertexGeometry.GPUData) {
    free(gpu->Vertices);
    gpu->Vertices = nullptr;
    gpu->Vertices_Size = gpu->Vertices_SizeAllocated = 0;
    gpu->Valid = 0;
  }
  // The edge lists: all edges, the visible ones, the hidden ones.
  free(mesh->EdgeDisplayArray);
  free(mesh->EdgeDisplayIndices);
  free(mesh->DisplayArray);
  // Nulling the three lists and zeroing their count lets the mesh be freed again or have its lists
  // rebuilt later.
  mesh->EdgeDisplayArray = mesh->EdgeDisplayIndices = mesh->DisplayArray = nullptr;
  mesh->EdgeDisplay_Count = 0;
}

// Prints two numbers for comparison and judges nothing itself: the indices fit when the highest is
// below the array size. With 960 bytes and a stride of 32 the size is 30, so 29 is the last valid
// index. A null index list gives a highest index of 0, and a zero stride gives size 0 instead of a
// division by zero.
void Y3dGL_VertexArrayCheck(const void *, uint32_t bytes, uint32_t stride, const uint32_t *indices,
                            int32_t count)
{
  uint32_t highest = 0;
  for (int32_t i = 0; indices && i < count; i++)
    highest = std::max(highest, indices[i]);
  printf("%s() Highest index %d  GLArray size %d\n", __func__, (int)highest,
         stride ? (int)(bytes / stride) : 0);
  fflush(stdout);
}
