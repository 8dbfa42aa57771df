// The mesh payload: extra vertex attributes, the vertices, the edges, the
// mesh's texture mappers, its poly groups with their components and edge
// lists, and the skin.
#include "NativeIO.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"

#include <stdlib.h>

#include <algorithm>

namespace {

// Writes a mesh as one run of fields and rebuilds it from them. One index width, chosen from the
// vertex and node counts, serves the vertex count, the edges and the poly groups, so _MeshLoad has
// to read it first and pass it on. The blocks depend on earlier ones: edges are checked against
// the vertex count, the groups' edge lists against the edges, and skin records are as many as the
// vertices. SaveEdges and SaveEdgeHardness also decide which fields exist and must have the same
// values in the mesh on both sides.
int _IndexWidth(int64_t vertices)
{
  // The limits leave the top bit free, because _IndexRead takes the wider values as signed: 127
  // gets 8 bits and 128 gets 16, while 32768 gets 32, since in 16 bits it would come back as
  // -32768.
  return vertices < 1 ? 0 : vertices < 128 ? 8 : vertices < 0x8000 ? 16 : 32;
}

// An index stored in W bits: bytes unsigned, 16 and 32 bits signed.
int64_t _IndexRead(NCursor &c, int W)
{
  switch (W) {
  case 8: return c.U8();
  case 16: return (int16_t)c.U16();
  case 32: return (int32_t)c.U32();
  case 64: return (int64_t)c.U64();
  default: return 0;
  }
}

// The most nodes any polygon or triangle strip of the mesh holds.
int64_t _LargestNodeCount(const Y3dMesh *mesh)
{
  int64_t most = 0;
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
    if (const Y3dPolyGroup *group = mesh->PolyGroups[g]) {
      for (int64_t p = 0; group->Polygons && p < group->Polygons_Count; p++)
        if (group->Polygons[p].VertexNodes)
          most = std::max(most, group->Polygons[p].NumOfVertexNodes);
      for (int64_t s = 0; group->TriangleStrips && s < group->TriangleStrips_Count; s++)
        if (group->TriangleStrips[s].VertexNodes)
          most = std::max(most, group->TriangleStrips[s].NumOfVertexNodes);
    }
  return most;
}

// Bits 0 and 1 of an edge's flags trade places in the file.
uint8_t _EdgeFlagsSwap(unsigned flags) { return (uint8_t)((flags & 1) << 1 | (flags >> 1 & 1)); }

// Gives null when the skin class is not registered, or when the mesh has no skin and create is
// false.
Y3dSkinMeshInfo *_Skin(Y3dMesh *mesh, bool create)
{
  if (!Y3dSkinMeshInfo_class)
    return nullptr;
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  Y3dObjectComponent *c = Y3dObjectComponent_ByClass(object, Y3dSkinMeshInfo_class, 0);
  if (!c && create)
    c = Y3dObjectComponent_Add(object, Y3dSkinMeshInfo_class);
  return (Y3dSkinMeshInfo *)c;
}

void _SkinSave(Y3dSaver *saver, NWriter *out, Y3dMesh *mesh)
{
  Y3dSkinMeshInfo *skin = _Skin(mesh, false);
  if (!skin) {
    out->U8(0);
    return;
  }
  out->U8(1);
  const int64_t J = skin->Joints ? skin->Joints_Count : 0;
  out->U32((uint32_t)J);
  for (int64_t j = 0; j < J; j++) {
    const Y3dSkinJoint &joint = skin->Joints[j];
    // Nodes are stored by their position in the saver's list. One that is not listed gets
    // 0xFFFFFFFF, which _SkinLoad reads as -1; it then drops the influences of that joint.
    const int64_t node =
        YLst_PointerGetIndex((void *const *)saver->Nodes, saver->Nodes_Count, joint.Node);
    out->U32(node >= 0 ? (uint32_t)node : 0xFFFFFFFFu);
    for (float f : joint.Matrix)
      out->F32(f);
  }
  // Without joints the reader takes no vertex records.
  const int64_t v = mesh->VertexGeometry.NumOfVertices;
  // With joints the reader takes one record per vertex: a skin without
  // per-vertex data gets empty ones.
  if (J == 0 || v <= 0)
    return;
  for (int64_t i = 0; i < v; i++) {
    const Y3dSkinVertex *s =
        skin->SkinVertices && i < skin->NumOfSkinVertices ? &skin->SkinVertices[i] : nullptr;
    for (int k = 0; k < 3; k++)
      out->F32(s ? s->Leading[k] : 0);
    // Influences need both arrays; with either missing the vertex is written with a count of 0.
    const int64_t c = s && s->Joints && s->Weights ? std::max(s->NumOfInfluences, 0) : 0;
    out->U32((uint32_t)c);
    for (int64_t k = 0; k < c; k++) {
      const Y3dSkinJoint *joint = (const Y3dSkinJoint *)s->Joints[k];
      // A vertex refers to joints by pointer, and the distance from the start of skin->Joints
      // gives the index. A pointer outside that array becomes -1, which the reader drops.
      const int64_t at =
          joint >= skin->Joints && joint < skin->Joints + J ? joint - skin->Joints : -1;
      out->U32((uint32_t)at);
      out->F32(s->Weights[k]);
    }
  }
}

int _SkinLoad(Y3dLoader *loader, NCursor &c, Y3dMesh *mesh)
{
  const uint8_t flag = c.U8();
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  if (!(flag & 1))
    return 0;
  const int64_t J = c.U32();
  // A joint takes 68 bytes, 4 for its node and 64 for its matrix. Checking this first keeps a
  // false count from causing a huge allocation.
  if (c.Bad || !c.Fits(J, 68))
    return YRES_CORRUPT_DATA;
  Y3dSkinMeshInfo *skin = _Skin(mesh, true);
  const char *name = mesh->VertexGeometry.Geometry.Object.Header.Name;
  // The component has been added by now, so a skin saved without joints comes back as an empty
  // one. No vertex records follow in this case, as in _SkinSave.
  if (J == 0) {
    _Y_Diag("_SkinLoad", NATIVEIO_LOAD3D_SOURCE, __LINE__, YCodeYellow,
            "<%s> LSkin->Joints is NULL", name ? name : "");
    return 0;
  }
  const int64_t v = mesh->VertexGeometry.NumOfVertices;
  // Without the skin class the block is read over and dropped.
  Y3dSkinJoint *joints = (Y3dSkinJoint *)calloc((size_t)J, sizeof *joints);
  if (!joints)
    return YRES_NO_MEMORY;
  for (int64_t j = 0; j < J; j++) {
    // This is the node's position in the file held in a pointer field, not an address, so it must
    // not be followed. The step through int32_t keeps 0xFFFFFFFF negative for the test on the
    // influences below.
    joints[j].Node = (void *)(intptr_t)(int32_t)c.U32();
    joints[j].Index = -1;
    for (float &f : joints[j].Matrix)
      f = c.F32();
  }
  // Every vertex record takes at least 16 bytes.
  if (c.Bad || !c.Fits(v, 16)) {
    free(joints);
    return YRES_CORRUPT_DATA;
  }
  Y3dSkinVertex *vertices = v > 0 ? Y3dSkinVertices_New(v, 1) : nullptr;
  if (v > 0 && !vertices) {
    free(joints);
    return YRES_NO_MEMORY;
  }
  int result = 0;
  for (int64_t i = 0; i < v && result == 0; i++) {
    Y3dSkinVertex &s = vertices[i];
    for (int k = 0; k < 3; k++)
      s.Leading[k] = c.F32();
    const int64_t n = c.U32();
    // An influence takes 8 bytes, a joint index and a weight.
    if (c.Bad || !c.Fits(n, 8)) {
      result = YRES_CORRUPT_DATA;
      break;
    }
    if (n == 0)
      continue;
    s.Joints = (void **)malloc((size_t)n * sizeof *s.Joints);
    s.Weights = (float *)malloc((size_t)n * sizeof *s.Weights);
    if (!s.Joints || !s.Weights) {
      result = YRES_NO_MEMORY;
      break;
    }
    // Influences without a usable joint are dropped and the others moved together: of three whose
    // second joint is -1, the first and third end up in slots 0 and 1 and the count is 2. The
    // weights are not rescaled.
    int32_t kept = 0;
    for (int64_t k = 0; k < n; k++) {
      const int64_t joint = (int32_t)c.U32();
      const float weight = c.F32();
      if (joint >= 0 && joint < J && (intptr_t)joints[joint].Node >= 0) {
        // Points into the joints block, so that block must not be moved or reallocated while the
        // vertices are in use.
        s.Joints[kept] = &joints[joint];
        s.Weights[kept++] = weight;
      }
    }
    s.NumOfInfluences = kept;
  }
  if (c.Bad && result == 0)
    result = YRES_CORRUPT_DATA;
  // Also reached with result 0 when there is no component to take the data; the cursor has then
  // passed the block. The loop visits vertices that were not read too, so it needs their array
  // pointers to be null from the allocation on.
  if (result < 0 || !skin) {
    for (int64_t i = 0; vertices && i < v; i++)
      free(vertices[i].Joints), free(vertices[i].Weights);
    free(vertices);
    free(joints);
    return result;
  }
  // A skin read again replaces what the component held.
  for (int64_t i = 0; skin->SkinVertices && i < skin->NumOfSkinVertices; i++)
    free(skin->SkinVertices[i].Joints), free(skin->SkinVertices[i].Weights);
  free(skin->SkinVertices);
  for (int64_t j = 0; skin->Joints && j < skin->Joints_Count; j++)
    free(skin->Joints[j].Cluster);
  free(skin->Joints);
  // The component takes over both blocks here, so nothing after this point may free them.
  skin->Joints = joints;
  skin->Joints_Count = skin->Joints_CountAllocated = J;
  skin->SkinVertices = vertices;
  skin->NumOfSkinVertices = v;
  // A negative result is an error only if the mesh is also missing from the list; a mesh that was
  // listed before is fine.
  if (YLst_PointerAddAChk((void ***)&loader->Skinned, &loader->Skinned_Count,
                          &loader->Skinned_CountAllocated, 8, mesh) < 0 &&
      YLst_PointerGetIndex((void *const *)loader->Skinned, loader->Skinned_Count, mesh) < 0)
    return YRES_NO_MEMORY;
  return 0;
}

} // namespace

// With a width of 0 nothing is written, and _IndexRead in turn gives 0 without reading.
void _IndexWrite(NWriter *out, int W, int64_t v)
{
  if (W == 8)
    out->U8((uint8_t)v);
  else if (W == 16)
    out->U16((uint16_t)v);
  else if (W == 32)
    out->U32((uint32_t)v);
}

// There is no return value: failures set out->Failed and writing goes on, so the caller has to
// look at that flag.
void _MeshSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dMesh *mesh)
{
  Y3dVertexGeometry *V = &mesh->VertexGeometry;
  _VertexAttributesSave(out, V);
  std::vector<NAttribute> attributes;
  // Attributes that do not fit their records cannot be written as described.
  if (!_AttributeLayouts(V->VertexAttributes, V->NumOfVertexAttributes, 2, V->VertexSize, 0, false,
                         false, NATIVEIO_SAVE_SOURCE, &attributes))
    out->Failed = true;

  // The index width also carries every polygon's and strip's node count: a
  // width chosen by the vertex count alone would cut the count of a polygon
  // with more nodes than the mesh has vertices, and the file would not read
  // back.
  const int64_t v = V->Vertices ? V->NumOfVertices : 0;
  // A mesh of 100 vertices with a polygon of 200 nodes gets 16 bits here, where the vertices alone
  // would give 8.
  const int W = v ? _IndexWidth(std::max(v, _LargestNodeCount(mesh))) : 0;
  out->U8((uint8_t)W);
  if (W) {
    _IndexWrite(out, W, v);
    // The width of the floats in the vertex records, in bits; the loader also accepts 64.
    out->U8(32);
    const uint8_t *vertex = (const uint8_t *)V->Vertices;
    for (int64_t i = 0; i < v; i++, vertex += V->VertexSize) {
      float xyz[3];
      uint16_t flags;
      // The vertex is raw bytes with a stride known only at run time, so the fields are copied and
      // not reached through a cast pointer.
      memcpy(xyz, vertex, sizeof xyz);
      memcpy(&flags, vertex + Y3DVERTEX_FLAGS_OFFSET, 2);
      out->F32(xyz[0]), out->F32(xyz[1]), out->F32(xyz[2]);
      out->U16(flags);
      for (const NAttribute &a : attributes)
        _AttributeWrite(out, vertex, a);
    }
  }
  if (mesh->SaveEdges) {
    // A mesh without vertices stores an edge count too: the reader takes one.
    const int64_t e = mesh->Edges ? mesh->NumOfEdges : 0;
    out->U32((uint32_t)e);
    for (int64_t i = 0; i < e; i++) {
      const Y3dEdge &edge = mesh->Edges[i];
      _IndexWrite(out, W, edge.Start);
      _IndexWrite(out, W, edge.End);
      out->U8(_EdgeFlagsSwap(edge.Flags));
      if (mesh->SaveEdgeHardness)
        out->F32(edge.Hardness);
    }
  }
  _TextureMappersSave(context, saver, out, V->TextureMappers, V->TextureMappers_Count);

  int64_t groups = 0;
  // Empty slots are skipped below, so they must not be counted, or the reader would expect more
  // groups than there are.
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
    groups += mesh->PolyGroups[g] != nullptr;
  out->U32((uint32_t)groups);
  for (int64_t g = 0; g < mesh->PolyGroups_Count; g++) {
    Y3dPolyGroup *group = mesh->PolyGroups[g];
    if (!group)
      continue;
    out->Text(group->Base.Header.Name);
    _PolyGroupCoreSave(context, saver, out, V, group, W);
    if (int rc = _ComponentsSave(context, saver, (YObject *const *)group->Components,
                                 group->Components_Count, out);
        rc < 0)
      out->Failed = true;
    // These are indices into the mesh's edge array, so they have a meaning only when the edges are
    // stored as well.
    if (mesh->SaveEdges) {
      const int64_t k = group->EdgeIndices ? group->EdgeIndices_Count : 0;
      out->U32((uint32_t)k);
      for (int64_t i = 0; i < k; i++)
        out->U32((uint32_t)group->EdgeIndices[i]);
    }
  }
  _SkinSave(saver, out, mesh);
}

int _MeshLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features, Y3dMesh *mesh)
{
  Y3dVertexGeometry *V = &mesh->VertexGeometry;
  // The feature bits tell whether the payload has this block; without the bit the cursor already
  // stands at the index width.
  if (features & NATIVEIO_MESH_ATTRIBUTES)
    if (int rc = _VertexAttributesLoad(c, V); rc < 0)
      return rc;
  std::vector<NAttribute> attributes;
  // Has to follow the attribute load, since the layouts are worked out from the attributes and the
  // vertex size that the mesh has by then.
  if (!_AttributeLayouts(V->VertexAttributes, V->NumOfVertexAttributes, 2, V->VertexSize, 0, false,
                         false, NATIVEIO_LOAD3D_SOURCE, &attributes))
    return YRES_CORRUPT_DATA;

  const int W = c.U8();
  int64_t v = 0;
  if (W == 8 || W == 16 || W == 32)
    v = _IndexRead(c, W);
  else if (W != 0)
    _Y_Diag("_MeshLoad", NATIVEIO_LOAD3D_SOURCE, __LINE__, YCodeRed, "Invalid LVertexIndexBits %d",
            W);
  if (c.Bad || v < 0)
    return YRES_CORRUPT_DATA;
  const int F = W ? c.U8() : 0;
  if (W && v > 0) {
    // The least size of a vertex record is three floats and 2 bytes of flags: 3 * 8 + 2 = 26 or 3
    // * 4 + 2 = 14. Attributes come on top and are not counted here.
    const int64_t least = F == 64 ? 26 : 14;
    if (c.Bad || !c.Fits(v, least) || !_LoaderSpend(loader, v, V->VertexSize))
      return YRES_CORRUPT_DATA;
    uint8_t *vertex = (uint8_t *)Y3dMesh_VerticesAdd(mesh, v);
    if (!vertex)
      return YRES_NO_MEMORY;
    if (F != 32 && F != 64)
      _Y_Diag("_MeshLoad", NATIVEIO_LOAD3D_SOURCE, __LINE__, "", "FLOAT BITS = %d???", F);
    else
      for (int64_t i = 0; i < v; i++, vertex += V->VertexSize) {
        float xyz[3];
        for (float &f : xyz)
          f = F == 64 ? (float)c.F64() : c.F32();
        const uint16_t flags = c.U16();
        memcpy(vertex, xyz, sizeof xyz);
        memcpy(vertex + Y3DVERTEX_FLAGS_OFFSET, &flags, 2);
        for (const NAttribute &a : attributes)
          _AttributeRead(c, vertex, a, F == 64);
      }
    if (c.Bad)
      return YRES_CORRUPT_DATA;
  }

  // The flag is not read here, so it must be set on the mesh before this call.
  if (mesh->SaveEdges) {
    const int64_t e = c.U32();
    // An edge takes two indices and a flags byte; at 16 bits that is 1 + 2 * 16 / 8 = 5 bytes. The
    // hardness is left out of this lower limit.
    if (c.Bad || !c.Fits(e, 1 + 2 * W / 8) || !_LoaderSpend(loader, e, sizeof(Y3dEdge)))
      return YRES_CORRUPT_DATA;
    if (e > 0) {
      Y3dEdge *edges = Y3dMesh_EdgesNew(mesh, e, 1);
      if (!edges)
        return YRES_NO_MEMORY;
      for (int64_t i = 0; i < e; i++) {
        const int64_t start = _IndexRead(c, W), end = _IndexRead(c, W);
        const uint8_t flags = c.U8();
        edges[i].Hardness = mesh->SaveEdgeHardness ? c.F32() : 0;
        // An edge between vertices the mesh does not have is corrupt.
        if (start < 0 || start >= v || end < 0 || end >= v)
          return YRES_CORRUPT_DATA;
        edges[i].Start = (int32_t)start;
        edges[i].End = (int32_t)end;
        // The swap undoes itself, so saving and loading share it: 1 is stored as 2 and comes back
        // as 1. Higher bits are dropped.
        edges[i].Flags = _EdgeFlagsSwap(flags);
      }
      if (c.Bad)
        return YRES_CORRUPT_DATA;
    }
  }

  if (features & NATIVEIO_MESH_MAPPERS)
    if (int rc =
            _TextureMappersLoad(context, loader, c, &V->TextureMappers, &V->TextureMappers_Count);
        rc < 0)
      return rc;

  const int64_t P = c.U32();
  if (c.Bad || !c.Fits(P, 1))
    return YRES_CORRUPT_DATA;
  for (int64_t p = 0; p < P; p++) {
    Y3dPolyGroup *group = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
    if (!group)
      return YRES_NO_MEMORY;
    const char *name = c.Text();
    if (name && *name)
      YObject_SetName(&group->Base.Header, strdup(name), 0);
    int rc = c.Bad ? YRES_CORRUPT_DATA : _PolyGroupLoad(context, loader, c, W, features, V, group);
    if (rc == 0) {
      Y3dMeshPolyGroup_Check(V, group);
      rc = Y3dMesh_AppendPolyGroup(mesh, group) < 0 ? YRES_NO_MEMORY : 0;
    }
    // A group that failed to load or to be appended belongs to nobody yet and is deleted here.
    // Once appended it is the mesh's, so the returns further down leave it alone.
    if (rc < 0) {
      _Y_Delete(&group->Base.Header);
      return rc;
    }
    if (mesh->SaveEdges) {
      const int64_t k = c.U32();
      if (c.Bad || !c.Fits(k, 4))
        return YRES_CORRUPT_DATA;
      // Releases a list the group may already have before the one from the file takes its place.
      free(group->EdgeIndices);
      group->EdgeIndices = nullptr;
      group->EdgeIndices_Count = 0;
      if (k > 0) {
        group->EdgeIndices = (int64_t *)malloc((size_t)k * sizeof(int64_t));
        if (!group->EdgeIndices)
          return YRES_NO_MEMORY;
        group->EdgeIndices_Count = k;
        for (int64_t i = 0; i < k; i++) {
          // Stored in 32 bits and kept in 64. The check against NumOfEdges relies on the edges
          // having been read before the groups.
          const int64_t edge = (int32_t)c.U32();
          if (edge < 0 || edge >= mesh->NumOfEdges)
            return YRES_CORRUPT_DATA;
          group->EdgeIndices[i] = edge;
        }
      }
    }
  }
  // Waits until the groups are in, because missing edges are derived from their polygons. Stored
  // edges just have their flags updated.
  if (P != 0) {
    if (!mesh->SaveEdges)
      Y3dMesh_CreateEdgesFromPolygons(V, nullptr, 0, 0);
    else
      Y3dMesh_EdgeFlagsUpdate(mesh);
    Y3dMesh_TextureMappingUpdate(mesh, 1);
  }
  // Comes last in the payload and needs the vertices loaded: the skin block has no vertex count of
  // its own and takes the mesh's.
  return _SkinLoad(loader, c, mesh);
}
