// SOFTIMAGE mesh and face records: meshes with vertices, edges and
// polygons (one poly group per material index), faces bounded by splines.
#include "softimageio/SoftimageIO.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

// Reads mesh records into temporary lists of vertices, edges and polygons, and fills the mesh from
// them only once the whole record has been read without failure. Vertices go in first, because
// edges and polygons are checked against the mesh's vertex count. Polygons are then sorted into
// poly groups whose position is the material index, and the writer returns that position as each
// polygon's material. Both directions treat a vertex node as a block that begins with a four-byte
// index, followed by attributes at looked-up offsets. Face records hold an exterior spline and a
// list of hole splines.
#define SI_SOURCE "SOFTIMAGE/Mesh"

namespace {

struct _Vertex {
  float Position[3];
};

// A polygon as read: its nodes of the reader's node size.
struct _Polygon {
  // Holds NumOfNodes blocks of the layout's Size, back to back. The two must stay in step, as the
  // whole buffer is later copied into an allocation sized from the count.
  std::vector<uint8_t> Nodes;
  int64_t NumOfNodes = 0;
  // A polygon without a material field stays at 0 and so joins the first group.
  int32_t Material = 0;
  float Normal[3] = {};
};

// The layout of the vertex nodes the reader makes: index, Normal, ST.
struct _NodeLayout {
  YResourceList Attributes = {};
  int32_t Size = 0, NormalOffset = 0, STOffset = 0;
  _NodeLayout()
  {
    // The list is initialised before attributes are added, and size and offsets are asked for
    // after both are in, since they depend on the finished list.
    Y3dVertexNodeAttribute_ListInit(&Attributes);
    Y3dVertexNodeAttribute_Add(&Attributes, nullptr, Y3dVtxAttribute_Normal, -1, nullptr, nullptr);
    Y3dVertexNodeAttribute_Add(&Attributes, nullptr, Y3dVtxAttribute_ST, -1, nullptr, nullptr);
    Size = Y3dVertexNode_Size(&Attributes);
    NormalOffset = Y3dVertexNodeAttribute_Offset(&Attributes, Y3dVtxAttribute_Normal, 0);
    STOffset = Y3dVertexNodeAttribute_Offset(&Attributes, Y3dVtxAttribute_ST, 0);
  }
  // The layout owns its list, so it is handed around by reference; a copy would free the same
  // entries a second time.
  ~_NodeLayout() { Y3dVertexAttribute_ListFree(&Attributes); }
};

// Fills only the position, which the caller has set to zero beforehand. The 16-bit word of token 4
// is read to keep the file position and dropped.
void _ReadVertex(Y3dSIFile *f, const Y3dSIPrototype *prototype, _Vertex &v)
{
  Y3dSIFields fields(f, prototype, Y3DSI_VERTEX);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1: SI_F32S(f, v.Position, 3); break;
    case 4: SI_U16(f); break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
}

void _ReadEdge(Y3dSIFile *f, const Y3dSIPrototype *prototype, Y3dEdge &edge)
{
  Y3dSIFields fields(f, prototype, Y3DSI_EDGE);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1:
    case 4: {
      // Token 1 stores the two indices in 16 bits, token 4 in 32. They are read in separate
      // statements to fix the order of the reads.
      const int32_t a = token == 1 ? SI_I16(f) : SI_I32(f);
      const int32_t b = token == 1 ? SI_I16(f) : SI_I32(f);
      // Ordered so that Start is not above End: 7 and 3 become Start 3 and End 7. The range check
      // in Y3dSI_MeshReadBinary relies on this.
      edge.Start = std::min(a, b), edge.End = std::max(a, b);
      break;
    }
    case 3: SI_U16(f); break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
}

// Writes into one block of layout.Size bytes that the caller has zeroed, so attributes missing
// from the record stay zero. The index occupies the first four bytes, where _NodeIndex looks for
// it. It may be negative, which separates the contours of a polygon.
void _ReadVertexNode(Y3dSIFile *f, const Y3dSIPrototype *prototype, const _NodeLayout &layout,
                     uint8_t *node)
{
  Y3dSIFields fields(f, prototype, Y3DSI_VERTEX_NODE);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1:
    case 3: {
      const int32_t index = token == 1 ? SI_I16(f) : SI_I32(f);
      memcpy(node, &index, 4);
      break;
    }
    case 2: SI_F32S(f, (float *)(node + layout.NormalOffset), 3); break;
    case 4: {
      float st[2];
      SI_F32S(f, st, 2);
      // The vertical texture coordinate runs the other way in the file: 0.25 becomes 0.75. The
      // writer applies the same flip again.
      st[1] = 1 - st[1];
      memcpy(node + layout.STOffset, st, sizeof st);
      break;
    }
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
}

void _ReadPolygon(Y3dSIFile *f, const Y3dSIPrototype *prototype, const _NodeLayout &layout,
                  _Polygon &polygon)
{
  Y3dSIFields fields(f, prototype, Y3DSI_POLYGON);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1: SI_F32S(f, polygon.Normal, 3); break;
    case 2: {
      const int16_t count = SI_I16(f);
      // A repeated node field replaces the earlier nodes instead of adding to them.
      polygon.Nodes.clear();
      polygon.NumOfNodes = 0;
      Y3dSI_ReadRecords(f, count, [&](int64_t) {
        // Grows the buffer by one zeroed node first and takes the address afterwards, because
        // growing may move the data. The count is raised last, so during the read it is the index
        // of the new node.
        polygon.Nodes.resize(polygon.Nodes.size() + (size_t)layout.Size);
        _ReadVertexNode(f, prototype, layout, polygon.Nodes.data() + polygon.NumOfNodes * layout.Size);
        polygon.NumOfNodes++;
      });
      break;
    }
    case 3: polygon.Material = SI_I16(f); break;
    case 4: SI_U16(f); break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
}

int32_t _NodeIndex(const void *nodes, int32_t nodeSize, int64_t i)
{
  // Copied bytewise, so the node needs no particular alignment. nodeSize is the distance between
  // nodes and has to be the size they were made with.
  int32_t index;
  memcpy(&index, (const uint8_t *)nodes + i * nodeSize, 4);
  return index;
}

// Appends n new poly groups to the mesh's list in one step: a material
// index can ask for tens of thousands of groups, and adding them one by
// one would copy the list for each. False without memory (nothing added).
bool _AddPolyGroups(Y3dMesh *mesh, int64_t n)
{
  const int64_t before = mesh->PolyGroups_Count;
  // The result goes to a local first: if realloc fails, the old list is still valid and still the
  // mesh's.
  auto *list = (Y3dPolyGroup **)realloc(mesh->PolyGroups, (size_t)(before + n) * sizeof(Y3dPolyGroup *));
  if (!list)
    return false;
  mesh->PolyGroups = list;
  for (int64_t i = 0; i < n; i++) {
    auto *group = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
    if (!group)
      return false; // the groups made so far stay the mesh's
    // This is the reference the mesh's list holds.
    group->Base.Header.RefCnt++;
    group->Mesh = &mesh->VertexGeometry;
    // The count rises with each finished group, so if a later one cannot be made, the counted part
    // of the list still holds valid groups only.
    list[mesh->PolyGroups_Count++] = group;
  }
  return true;
}

// Moves the polygons read into poly groups by material index and sets each
// group up as the file's normal mode says.
void _BuildPolyGroups(Y3dMesh *mesh, std::vector<_Polygon> &polygons, int32_t highest,
                      const _NodeLayout &layout, float angle, uint16_t normalMode, bool notUsed)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  std::vector<Y3dPolyGroup *> groups;
  // Counts the polygons of each group first, so that each polygon array is allocated once at its
  // final size. Materials 0, 2, 2 and -1 give highest 2 and sizes 2, 0, 2: negative indices join
  // group 0, and the empty middle group is still made so that positions equal material indices.
  std::vector<int64_t> sizes((size_t)highest + 1, 0);
  for (const _Polygon &p : polygons)
    sizes[(size_t)std::max(p.Material, 0)]++;
  // The groups are taken from position 0 below, which assumes a mesh that had none before.
  if (!_AddPolyGroups(mesh, (int64_t)highest + 1))
    return;
  for (int32_t i = 0; i <= highest; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    groups.push_back(group);
    // The capacity is recorded only if the allocation worked. A group left without memory keeps no
    // room, and the next loop passes over its polygons.
    if (sizes[(size_t)i] > 0 && (group->Polygons = Y3dPolygons_New(sizes[(size_t)i])))
      group->Polygons_CountAllocated = sizes[(size_t)i];
  }
  for (_Polygon &p : polygons) {
    Y3dPolyGroup *group = groups[(size_t)std::max(p.Material, 0)];
    if (group->Polygons_Count >= group->Polygons_CountAllocated)
      continue;
    // Done once, before the first polygon with nodes of this layout goes in. Groups that receive
    // no polygons skip it.
    if (group->Polygons_Count == 0) {
      Y3dPolyGroup_VertexAttributesSet(group, &layout.Attributes);
      group->SmoothingAngle = angle;
    }
    Y3dPolygon &target = group->Polygons[group->Polygons_Count++];
    memcpy(target.Normal, p.Normal, sizeof target.Normal);
    target.NumOfVertexNodes = p.NumOfNodes;
    // If the nodes cannot be allocated, the polygon stays in the group with a node count of zero,
    // so the count does not promise nodes that are missing.
    if (p.NumOfNodes > 0 && (target.VertexNodes = Y3dVertexNodes_New(p.NumOfNodes, layout.Size)))
      memcpy(target.VertexNodes, p.Nodes.data(), p.Nodes.size());
    else
      target.NumOfVertexNodes = 0;
    // Nodes with a negative index separate contours and are not counted as vertices. Those before
    // the first separator belong to the exterior: indices 0 1 2 3 -1 4 5 6 give 8 nodes, 7
    // vertices and 4 exterior vertices.
    bool exterior = true;
    for (int64_t i = 0; i < target.NumOfVertexNodes; i++) {
      if (_NodeIndex(target.VertexNodes, layout.Size, i) >= 0) {
        target.NumOfVertices++;
        target.NumOfExteriorVertices += exterior;
      } else
        exterior = false;
    }
  }
  for (Y3dPolyGroup *group : groups) {
    // Polygons naming vertices the mesh does not have are dropped.
    Y3dMeshPolyGroup_Check(g, group);
    // Comes after the check, since it works on the vertex array and polygons with indices outside
    // it must be gone by then.
    Y3dPolyGroup_RefreshPolygonNormals(group, g->Vertices, g->NumOfVertices, g->VertexSize);
    // An unused mark wins over the mode bits, and bit 4 wins over bit 8, so mode 12 selects
    // normals from the process. With neither bit set, vertex normals are switched off.
    if (notUsed) {
      group->Base.Flags &= (uint16_t)~Y3DPOLYGROUP_USE_VERTEX_NORMALS;
    } else if (normalMode & 4) {
      group->VertexNormalType = Y3DVERTEXNORMALS_FROM_PROCESS;
      group->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
    } else if (normalMode & 8) {
      group->VertexNormalType = Y3DVERTEXNORMALS_FROM_ANGLE;
      group->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
    } else {
      group->Base.Flags &= (uint16_t)~Y3DPOLYGROUP_USE_VERTEX_NORMALS;
    }
  }
  // Runs last, when the groups have their polygons, attributes and normal settings.
  Y3dMesh_CreateRenderablePolygons(mesh, 1);
}

} // namespace

// Collects the record first and builds the mesh afterwards. Null is returned only if the mesh
// object cannot be made; after a failed read the mesh comes back unfilled and f->Failed tells the
// caller.
Y3dMesh *Y3dSI_MeshReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  if (!mesh)
    return nullptr;
  const _NodeLayout layout;
  // Applies if the record has no angle field; the writer uses the same value for a mesh without
  // groups.
  float angle = 60;
  uint16_t normalMode = 0;
  bool notUsed = false;
  // Starts at 0, so at least one group is made as soon as there is a polygon, even if its
  // materials are negative.
  int32_t highest = 0;
  std::vector<_Vertex> vertices;
  std::vector<Y3dEdge> edges;
  std::vector<_Polygon> polygons;
  Y3dSIFields fields(f, prototype, Y3DSI_MESH);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1: notUsed = SI_U16(f) != 0; break;
    case 2: angle = SI_F32(f); break;
    case 3:
    case 7: {
      // Vertices, polygons and edges each have two tokens for the same list, one with a 16-bit
      // count and one with a 32-bit count. Here they are 3 and 7.
      const int64_t count = token == 3 ? SI_I16(f) : SI_I32(f);
      // Grown as records come: a count is no promise that the data are there.
      Y3dSI_ReadRecords(f, count, [&](int64_t) {
        vertices.push_back({});
        _ReadVertex(f, prototype, vertices.back());
      });
      break;
    }
    case 4:
    case 8: {
      const int64_t count = token == 4 ? SI_I16(f) : SI_I32(f);
      Y3dSI_ReadRecords(f, count, [&](int64_t) {
        polygons.emplace_back();
        _ReadPolygon(f, prototype, layout, polygons.back());
        // Beyond the limit polygons share the last group, which takes the
        // node's last material as groups past its list do.
        _Polygon &read = polygons.back();
        // Caps the index at Y3DSI_MAX_POLYGROUPS - 1. Since highest is taken after the cap, this
        // also bounds the number of groups that _BuildPolyGroups allocates.
        if (read.Material >= Y3DSI_MAX_POLYGROUPS)
          read.Material = (int32_t)SI_LIMIT(read.Material, Y3DSI_MAX_POLYGROUPS - 1, "material index");
        highest = std::max(highest, read.Material);
      });
      break;
    }
    case 5:
    case 9: {
      const int64_t count = token == 5 ? SI_I16(f) : SI_I32(f);
      // A later edge field replaces an earlier one.
      edges.clear();
      Y3dSI_ReadRecords(f, count, [&](int64_t) {
        edges.push_back({0, 0, Y3DEDGE_VISIBLE, 0});
        _ReadEdge(f, prototype, edges.back());
      });
      break;
    }
    // Only the low byte counts, and bit 2 in it marks vertex normals as unused, in addition to
    // what token 1 said so far. A stored 0x0106 becomes 6, which has bit 4 but also bit 2, so the
    // normals are not used.
    case 6: normalMode = SI_U16(f) & 0xFF; notUsed = notUsed || normalMode & 2; break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
  if (f->Failed)
    return mesh; // the load fails; the caller frees what was made
  if (!vertices.empty()) {
    // Adds the vertices in one step and then fills them at the mesh's own vertex stride, which may
    // be larger than a position. If the mesh cannot supply them, first is null and the loop does
    // not run.
    auto *first = (uint8_t *)Y3dMesh_VerticesAdd(mesh, (int64_t)vertices.size());
    const int32_t size = mesh->VertexGeometry.VertexSize;
    for (size_t i = 0; first && i < vertices.size(); i++)
      memcpy(first + i * size, vertices[i].Position, sizeof vertices[i].Position);
  }
  // Edges between vertices the mesh does not have are dropped.
  const int64_t n = mesh->VertexGeometry.NumOfVertices;
  // Two comparisons are enough because Start is not above End. With 8 vertices, edge 0-7 stays,
  // while 3-8 and -1-5 go. The limit comes from the mesh and not from the list read, so it
  // reflects the vertices really added.
  std::erase_if(edges, [n](const Y3dEdge &e) { return e.Start < 0 || e.End >= n; });
  if (!edges.empty())
    if (Y3dEdge *made = Y3dMesh_EdgesNew(mesh, (int64_t)edges.size(), 1))
      for (size_t i = 0; i < edges.size(); i++)
        made[i].Start = edges[i].Start, made[i].End = edges[i].End;
  // Needs the vertices in place, as polygons are checked against them and normals are refreshed
  // from them.
  if (!polygons.empty())
    _BuildPolyGroups(mesh, polygons, highest, layout, angle, normalMode, notUsed);
  return mesh;
}

// Takes a mesh that is not const because its materials' textures may be lent mappers while the
// polygons are written.
int Y3dSI_MeshWriteBinary(Y3dSIFile *f, Y3dMesh *mesh, const Y3dSIPrototype *prototype)
{
  const Y3dVertexGeometry *g = &mesh->VertexGeometry;
  // These stand for a mesh without poly groups: no vertex normals, bit 2 and the unused mark
  // agreeing.
  uint16_t normalMode = 2, notUsed = 1;
  float angle = 60;
  if (mesh->PolyGroups_Count > 0) {
    // The record has room for one normal mode and one angle, so the first group speaks for the
    // whole mesh. Normals from the angle give 8, or 10 when they are switched off; the reader sees
    // bit 2 in 10 and leaves them off.
    const Y3dPolyGroup *first = mesh->PolyGroups[0];
    normalMode = first->VertexNormalType == Y3DVERTEXNORMALS_FROM_PROCESS ? 4
                 : first->VertexNormalType == Y3DVERTEXNORMALS_FROM_ANGLE ? 8
                                                                          : 0;
    notUsed = !(first->Base.Flags & Y3DPOLYGROUP_USE_VERTEX_NORMALS);
    if (notUsed)
      normalMode += 2;
    angle = first->SmoothingAngle;
  }
  // Summed beforehand, because the count stands in the file ahead of the polygons of all groups.
  int64_t totalPolygons = 0;
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++)
    totalPolygons += mesh->PolyGroups[i]->Polygons_Count;
  const std::span<const uint16_t> vertexTokens = Y3dSI_WriteTokens(prototype, Y3DSI_VERTEX),
                                  polygonTokens = Y3dSI_WriteTokens(prototype, Y3DSI_POLYGON),
                                  nodeTokens = Y3dSI_WriteTokens(prototype, Y3DSI_VERTEX_NODE),
                                  edgeTokens = Y3dSI_WriteTokens(prototype, Y3DSI_EDGE);
  for (const uint16_t token : Y3dSI_WriteTokens(prototype, Y3DSI_MESH)) {
    switch (token) {
    case 1: SI_W16(f, notUsed); break;
    case 2: SI_WF32(f, angle); break;
    case 6: SI_W16(f, normalMode); break;
    case 3:
    case 7: {
      // The token decides the width of the count, and the same vertices follow either way.
      token == 3 ? SI_WCOUNT16(f, g->NumOfVertices) : SI_W32(f, g->NumOfVertices);
      for (int64_t v = 0; v < g->NumOfVertices; v++) {
        const uint8_t *vertex = (const uint8_t *)g->Vertices + v * g->VertexSize;
        for (const uint16_t vt : vertexTokens) {
          if (vt == 1) {
            // The position lies at the very start of a vertex, whatever its full size.
            SI_WF32S(f, (const float *)vertex, 3);
          } else if (vt == 4) {
            uint16_t flags;
            memcpy(&flags, vertex + Y3DVERTEX_FLAGS_OFFSET, 2);
            SI_W16(f, flags);
          } else {
            Y3dSI_IllegalToken("Error: %s %d): illegal token: %hd\n", SI_SOURCE, __LINE__, vt);
          }
        }
      }
      break;
    }
    case 4:
    case 8: {
      token == 4 ? SI_WCOUNT16(f, totalPolygons) : SI_W32(f, totalPolygons);
      for (int64_t gi = 0; gi < mesh->PolyGroups_Count; gi++) {
        Y3dPolyGroup *group = mesh->PolyGroups[gi];
        // Textures without a mapper borrow the group's for the texture writer.
        if (Y3dMaterial *material = group->Material)
          for (int64_t t = 0; t < material->Textures_Count; t++) {
            // Lends a copy, so the group's own mapper is not shared. The texture is noted in
            // f->LentMappers, from which Y3dSI_FileWrite takes the mappers back once the nodes are
            // written. A texture used by several groups keeps the first mapper lent, since later
            // groups find it set.
            Y3d2DTexture *texture = material->Textures[t];
            if (texture && !texture->Mapper && t < group->TextureMapperRefs_Count &&
                group->TextureMapperRefs[t])
              if (YObject *copy = Y_Copy(group->TextureMapperRefs[t])) {
                copy->RefCnt++;
                texture->Mapper = copy;
                f->LentMappers.push_back(texture);
              }
          }
        // Node size and offsets are looked up per group, as groups may carry different attributes.
        // A negative offset means the attribute is absent.
        const int32_t nodeSize = group->Base.VertexNodeSize;
        const int normalOffset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_Normal, 0);
        const int stOffset = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, 0);
        for (int64_t p = 0; p < group->Polygons_Count; p++) {
          const Y3dPolygon &polygon = group->Polygons[p];
          for (const uint16_t pt : polygonTokens) {
            switch (pt) {
            case 2:
              // The count includes the separator nodes with negative indices, which are written
              // like the others so that the reader can find the contours again.
              SI_WCOUNT16(f, polygon.NumOfVertexNodes);
              for (int64_t i = 0; i < polygon.NumOfVertexNodes; i++) {
                const uint8_t *node = (const uint8_t *)polygon.VertexNodes + i * nodeSize;
                const int32_t index = _NodeIndex(polygon.VertexNodes, nodeSize, i);
                for (const uint16_t nt : nodeTokens) {
                  switch (nt) {
                  case 1: SI_W16(f, index); break;
                  case 3: SI_W32(f, index); break;
                  // A group without vertex normals writes the polygon's normal for each of its
                  // nodes.
                  case 2: SI_WF32S(f, normalOffset >= 0 ? (const float *)(node + normalOffset) : polygon.Normal, 3); break;
                  case 4: {
                    float st[2] = {0, 0};
                    // Without texture coordinates the pair is written as 0, 0 and is not flipped.
                    if (stOffset >= 0) {
                      memcpy(st, node + stOffset, sizeof st);
                      st[1] = 1 - st[1];
                    }
                    SI_WF32S(f, st, 2);
                    break;
                  }
                  default: Y3dSI_IllegalToken("Error: %s %d: illegal token: %hd\n", SI_SOURCE, __LINE__, nt); break;
                  }
                }
              }
              break;
            // The group's position serves as the material index, from which the reader rebuilds
            // the same grouping.
            case 3: SI_W16(f, gi); break;
            case 4: SI_W16(f, 0); break;
            default: Y3dSI_IllegalToken("Error: %s %d): illegal token: %hd\n", SI_SOURCE, __LINE__, pt); break;
            }
          }
        }
      }
      break;
    }
    case 5:
    case 9: {
      token == 5 ? SI_WCOUNT16(f, mesh->NumOfEdges) : SI_W32(f, mesh->NumOfEdges);
      for (int64_t e = 0; e < mesh->NumOfEdges; e++)
        for (const uint16_t et : edgeTokens) {
          switch (et) {
          // Start goes before End. The reader sorts the pair anyway, but both indices must have
          // the width that belongs to the token.
          case 1: SI_W16(f, mesh->Edges[e].Start); SI_W16(f, mesh->Edges[e].End); break;
          case 4: SI_W32(f, mesh->Edges[e].Start); SI_W32(f, mesh->Edges[e].End); break;
          case 3: SI_W16(f, 0); break;
          default: Y3dSI_IllegalToken("Error: %s %d): illegal token: %hd\n", SI_SOURCE, __LINE__, et); break;
          }
        }
      break;
    }
    default: Y3dSI_IllegalToken("Error: %s %d): illegal token: %hd\n", SI_SOURCE, __LINE__, token); break;
    }
  }
  return 1;
}

// ---- Faces ----

#undef SI_SOURCE
#define SI_SOURCE "SOFTIMAGE/Model"

// Builds a face from its splines. A spline that cannot be read is left out, and the face is
// returned with what it has; null means the face itself could not be made.
Y3dFace *SI_FaceReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  auto *face = (Y3dFace *)YObject_New(&Y3dFace_class.Core);
  if (!face)
    return nullptr;
  Y3dSIFields fields(f, prototype, Y3DSI_FACE);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1:
      if (Y3dSpline *spline = Y3dSI_SplineReadBinary(f, prototype)) {
        // Holds a reference of its own while the face takes the spline and gives it up afterwards,
        // so that the face's reference is the one that remains.
        spline->Geometry.Object.Header.RefCnt++;
        Y3dFace_SetExterior(face, spline);
        _Y_Delete(&spline->Geometry.Object.Header);
      }
      break;
    case 2: {
      const int16_t count = SI_I16(f);
      Y3dSI_ReadRecords(f, count, [&](int64_t) {
        if (Y3dSpline *spline = Y3dSI_SplineReadBinary(f, prototype)) {
          // The same hand-over as for the exterior, once for each hole.
          spline->Geometry.Object.Header.RefCnt++;
          Y3dFace_AppendHole(face, spline);
          _Y_Delete(&spline->Geometry.Object.Header);
        }
      });
      break;
    }
    case 3: SI_U16(f); break;
    case 4: break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
  return face;
}

// Writes the fields in the prototype's order. Unlike the mesh writer it passes over tokens it does
// not know without reporting them.
int SI_FaceWriteBinary(Y3dSIFile *f, const Y3dFace *face, const Y3dSIPrototype *prototype)
{
  for (const uint16_t token : Y3dSI_WriteTokens(prototype, Y3DSI_FACE)) {
    Printf("SI_FaceWriteBinary Token: %d\n", token);
    fflush(stdout);
    switch (token) {
    case 3: SI_W16(f, 1); break;
    case 2:
      // The count goes first, as the reader uses it to know how many spline records follow.
      SI_WCOUNT16(f, face->Holes_Count);
      for (int64_t i = 0; i < face->Holes_Count; i++)
        Y3dSI_SplineWriteBinary(f, face->Holes[i], prototype);
      break;
    case 1:
      // The reader expects a spline record for this token whether or not the face has an exterior,
      // so leaving it out would displace the fields behind it.
      if (face->Exterior)
        Y3dSI_SplineWriteBinary(f, face->Exterior, prototype);
      else {
        // A face without an exterior writes an empty spline in its place.
        auto *empty = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
        if (empty) {
          Y3dSI_SplineWriteBinary(f, empty, prototype);
          _Y_Delete(&empty->Geometry.Object.Header);
        }
      }
      break;
    default: break;
    }
  }
  return 1;
}
