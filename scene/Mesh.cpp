// Meshes and their vertices: the class (fields, resources, slots), adding,
// removing, remapping, filtering and querying vertices, texture mapping of
// the groups, and the two builders from OpenGL arrays and from a box.
#include "MeshInternal.h"

#include "y3d/Change.h"
#include "y3d/Scene.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"
#include "ycore/ThreadSet.h"

#include <stddef.h>
#include <string.h>

#include <vector>

namespace {

// Copy flag of the mesh's CopyWithFlags: the edges are copied.
enum { _COPY_EDGES = 0x10 };

// Wraps the geometry's attribute array in a list without copying it, so the result must not be
// freed or used after the array changes. A null array gives a count of 0, whatever the geometry's
// own count says.
YResourceList _Attributes(const Y3dVertexGeometry *g)
{
  return {g->VertexAttributes, g->VertexAttributes ? g->NumOfVertexAttributes : 0};
}

// Vertices are records of vertexSize bytes, known only at run time, so the address is computed in
// bytes. The reference is valid only until the vertex array is reallocated or freed.
uint16_t &_Flags(void *vertices, int32_t vertexSize, int64_t i)
{
  return *(uint16_t *)((char *)vertices + i * vertexSize + Y3DVERTEX_FLAGS_OFFSET);
}

// The pointers are cleared after the release, so a second call, or a later free of the same
// fields, does no harm.
void _FreeDisplayArrays(Y3dMesh *mesh)
{
  free(mesh->DisplayArray);
  free(mesh->EdgeDisplayArray);
  free(mesh->EdgeDisplayIndices);
  mesh->DisplayArray = mesh->EdgeDisplayArray = mesh->EdgeDisplayIndices = nullptr;
  mesh->EdgeDisplay_Count = 0;
}

// Puts every owned pointer to null and its count to 0, which the freeing functions and the adding
// of vertices, edges and groups start from. The vertex geometry initialises its own part first.
void _Mesh_Init(YObject *object)
{
  Y3dMesh *mesh = (Y3dMesh *)object;
  Y3dVertexGeometry_Init(_VG(mesh));
  mesh->VertexLinks = nullptr;
  mesh->VertexLinksContent = 0;
  mesh->VertexLinkSize = 0;
  mesh->Edges = nullptr;
  mesh->NumOfEdges = mesh->EdgesAllocated = 0;
  mesh->WingedEdges = nullptr;
  mesh->PolyGroups = nullptr;
  mesh->PolyGroups_Count = 0;
  const float black[4] = {0, 0, 0, 1};
  memcpy(mesh->EdgeRGBAColor, black, sizeof black);
  mesh->UseCustomEdgeColor = 0;
  mesh->ComponentVertexDisplay = 1;
  mesh->ShowAllVertices = mesh->ShowAllEdges = 0;
  mesh->ComponentDisplay = 0;
  mesh->SaveEdges = mesh->SaveEdgeHardness = 0;
  mesh->CoincidenceDistance = 0.001f;
  mesh->DisplayMode = 0;
  mesh->EdgeState = 0;
  mesh->DisplayArray = mesh->EdgeDisplayArray = mesh->EdgeDisplayIndices = nullptr;
  mesh->EdgeDisplay_Count = 0;
}

// The order matters: freeing the render data walks the poly groups and reads the geometry's GPU
// data, so both must still exist then. The groups go after it and the vertex geometry last.
int _Mesh_Free(YObject *object)
{
  Y3dMesh *mesh = (Y3dMesh *)object;
  Y3dObjectComponent_RemoveAll(&mesh->VertexGeometry.Geometry.Object);
  Y3dMesh_RenderDataFree(mesh);
  Y3dMesh_EdgesFree(mesh);
  // Poly groups are reference counted and may outlive the mesh if something else holds them, so
  // their back pointer is cleared before the list lets go of them.
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    if (mesh->PolyGroups[k])
      mesh->PolyGroups[k]->Mesh = nullptr;
  YLst_ObjectsFree((YObject ***)&mesh->PolyGroups, &mesh->PolyGroups_Count);
  Y3dVertexGeometry_FreeContents(_VG(mesh));
  return 0;
}

// Builds the destination's arrays anew instead of sharing the source's. Pointers are reset first
// without being freed, so the destination must own nothing in these fields on entry. A count is
// set only once its array has been allocated.
int _Mesh_CopyWithFlags(Y3dObject *source, Y3dObject *destination, uint16_t flags,
                        Y3dScene *scene)
{
  const Y3dMesh *from = (const Y3dMesh *)source;
  Y3dMesh *to = (Y3dMesh *)destination;
  Y3dVertexGeometry *g = _VG(to);
  const Y3dVertexGeometry *f = &from->VertexGeometry;
  // The vertex-geometry fields start as constructed (new GPU data, no
  // mappers, the default draw scale and opacity); the attributes are copied.
  Y3dVertexGeometry_Init(g);
  // The initialiser supplies default attributes. They are released here because the copied list
  // replaces the pointer below, and the defaults would otherwise leak.
  YResourceList defaults = _Attributes(g);
  Y3dVertexAttribute_ListFree(&defaults);
  to->VertexLinks = nullptr;
  to->VertexLinksContent = 0;
  to->VertexLinkSize = 0;
  to->WingedEdges = nullptr;
  to->PolyGroups = nullptr;
  to->PolyGroups_Count = 0;
  to->DisplayArray = to->EdgeDisplayArray = to->EdgeDisplayIndices = nullptr;
  to->EdgeDisplay_Count = 0;

  const YResourceList attributes = _Attributes(f);
  YResourceList copied = {nullptr, 0};
  YResourceList_Copy(&attributes, &copied, YRESOURCE_SEMANTIC_BORROWED | YRESOURCE_UIDATA_BORROWED,
                     YRES_UI_ARGS);
  g->VertexAttributes = copied.Resources;
  g->NumOfVertexAttributes = copied.Count;
  g->VertexSize = f->VertexSize;
  if (f->NumOfVertices > 0) {
    g->Vertices = Y3dVertices_New(g->VertexSize, f->NumOfVertices, 0);
    if (g->Vertices) {
      // The list is read again after the copied attributes were installed, since the vertex copy
      // needs the layout of both sides to find each attribute.
      const YResourceList own = _Attributes(g);
      Y3dVertices_Copy(f->Vertices, f->VertexSize, &attributes, g->Vertices, g->VertexSize, &own,
                       f->NumOfVertices);
      g->NumOfVertices = g->VerticesAllocated = f->NumOfVertices;
    }
  }

  to->Edges = nullptr;
  to->NumOfEdges = to->EdgesAllocated = 0;
  // Edges are copied only on request. Without the flag the copy has none, even if the source does.
  if ((flags & _COPY_EDGES) && from->Edges && from->NumOfEdges > 0) {
    to->Edges = (Y3dEdge *)malloc((size_t)from->NumOfEdges * sizeof(Y3dEdge));
    if (to->Edges) {
      memcpy(to->Edges, from->Edges, (size_t)from->NumOfEdges * sizeof(Y3dEdge));
      to->NumOfEdges = to->EdgesAllocated = from->NumOfEdges;
    }
  }

  memcpy(to->EdgeRGBAColor, from->EdgeRGBAColor, sizeof to->EdgeRGBAColor);
  to->UseCustomEdgeColor = from->UseCustomEdgeColor;
  to->ComponentVertexDisplay = from->ComponentVertexDisplay;
  to->ShowAllVertices = from->ShowAllVertices;
  to->ShowAllEdges = from->ShowAllEdges;
  to->ComponentDisplay = from->ComponentDisplay;
  to->SaveEdges = from->SaveEdges;
  to->SaveEdgeHardness = from->SaveEdgeHardness;
  to->DisplayMode = from->DisplayMode;
  // These two are not taken from the source: the distance returns to the constructor's value and
  // the edge state to 0.
  to->CoincidenceDistance = 0.001f;
  to->EdgeState = 0;

  for (int64_t k = 0; k < from->PolyGroups_Count; k++) {
    Y3dPolyGroup *copy = Y3dPolyGroup_Copy(from->PolyGroups[k], nullptr, nullptr,
                                           flags | Y3DPOLYGROUPCOPY_POLYGONS, scene);
    if (!copy)
      continue;
    // The copy's Mesh is set only once the list has accepted it. If adding fails and no reference
    // is held, the group is deleted here, as nothing else would release it.
    if (_YLst_ObjectAddChk((YObject ***)&to->PolyGroups, &to->PolyGroups_Count, &copy->Base.Header))
      copy->Mesh = g;
    else if (copy->Base.Header.RefCnt <= 0)
      _Y_Delete(&copy->Base.Header);
  }
  return 0;
}

// One thread for a small group, else as many as the machine runs well.
int32_t _Threads(const Y3dPolyGroup *g)
{
  // A group of 4095 polygons still runs on one thread; from 4096 on the machine's optimal count is
  // asked for.
  return g->Polygons_Count < 4096 ? 1 : (int32_t)YThreads_OptimalThreadCount();
}

// Brings derived data up to date in order of dependence: edges, materials and bounding box, then
// normals, triangulation and texture mapping, and at last the arrays used for drawing. Moving the
// last step forward would let arrays be rebuilt from data that a later step still changes. The
// result reports a shape change in every case, and a mapping change only if some mapping was
// updated.
uint32_t _Mesh_UpdateForDisplay(Y3dObject *object, uint32_t update, uint32_t, Y3dScene *)
{
  Y3dMesh *mesh = (Y3dMesh *)object;
  Y3dVertexGeometry *g = _VG(mesh);
  if (update & Y3DUPDATE_REMOVE_STRIPS)
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
      Y3dPolyGroup_FreeTriangleStrips(mesh->PolyGroups[k]);
  if (update & Y3DUPDATE_EDGES)
    Y3dMesh_CreateEdgesFromPolygons(g, nullptr, 0, 0);
  const uint32_t materialMask = 0x7c00000;
  if (update & materialMask)
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      Y3dPolyGroup *group = mesh->PolyGroups[k];
      // A group without a material of its own is drawn with the object's, so that one is updated
      // in its place.
      Y3dMaterial *material =
        group->Material ? group->Material : Y3dObject_GetDrawingMaterial(nullptr, object, 0);
      if (material)
        Y3dMaterial_UpdateForDisplay(material, nullptr,
                                     (int32_t)Y3dUpdateFlags_ToChangeFlags(update & materialMask),
                                     31);
    }
  if (update & Y3DUPDATE_MeshSHAPE)
    Y3dGeometry_InvalidateBBox(&g->Geometry);
  // Tests the flag rather than the update bits, so a box left invalid earlier is also computed
  // now. If no box can be found the flag stays clear and the next update tries again.
  if (!(g->Geometry.GeometryFlags & Y3DGEOMETRY_BBOX_VALID) &&
      Y3dMesh_GetBoundingBox(mesh, Y3DFILTER_ALL, &g->Geometry.BBox)) {
    g->Geometry.GeometryFlags |= Y3DGEOMETRY_BBOX_VALID;
    if (g->Geometry.BBoxGPUData)
      Y3dBBoxGPUData_Update(&g->Geometry.BBox, g->Geometry.BBoxGPUData);
  }
  if (update & Y3DUPDATE_VERTEX_NORMAL) {
    // A changed shape or connectivity sets both arguments of the normal computation; a request for
    // vertex normals alone passes false for both.
    const bool shape = update & (Y3DUPDATE_MeshSHAPE | Y3DUPDATE_MeshCONNECTIVITY);
    Y3dMesh_RecomputeNormals(mesh, shape, shape);
  }
  if (update & Y3DUPDATE_TRIANGULATE)
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
      Y3dPolyGroup_CreateRenderablePolygons(mesh->PolyGroups[k], g->Vertices, g->NumOfVertices,
                                            g->VertexSize, 1, _Threads(mesh->PolyGroups[k]));
  const int64_t mapped = update & Y3DUPDATE_TextureMAPPING ? Y3dMesh_TextureMappingUpdate(mesh, 1)
                                                           : 0;
  if (update & 0x2004002)
    Y3dMesh_TextureMappersViewInvalidate(mesh, update);
  if (update & 0x206c000) {
    // The mesh's vertex arrays and the polygon centres the display draws;
    // the copy of the positions that edges are drawn from is made again.
    free(mesh->DisplayArray);
    mesh->DisplayArray = nullptr;
    // The GPU data is marked stale rather than freed, so its structure stays in place for the next
    // drawing.
    if (g->GPUData)
      g->GPUData->Valid = 0;
    for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
      Y3dPolyGroup_FreeVertexArrays(mesh->PolyGroups[k]);
      Y3dGL_MeshPolyGroupRefreshPolyVertices(g, mesh->PolyGroups[k]);
    }
  }
  return (uint32_t)Y3DCHANGE_MeshSHAPE | (mapped > 0 ? (uint32_t)Y3DCHANGE_TextureMAPPING : 0u);
}

int _Mesh_FreeRenderData(Y3dObject *object)
{
  Y3dMesh_RenderDataFree((Y3dMesh *)object);
  return 0;
}

// Frees the influences of skin records [from, to).
void _FreeSkinRecords(Y3dSkinVertex *records, int64_t from, int64_t to)
{
  // The freed pointers are left in the records, so the caller must overwrite or discard the
  // records afterwards.
  for (int64_t i = from; i < to; i++) {
    free(records[i].Joints);
    free(records[i].Weights);
  }
}

// Yields null while no skin class is set, so callers treat the mesh as unskinned.
Y3dSkinMeshInfo *_SkinInfo(Y3dMesh *mesh)
{
  if (!Y3dSkinMeshInfo_class)
    return nullptr;
  return (Y3dSkinMeshInfo *)Y3dObjectComponent_ByClass(&mesh->VertexGeometry.Geometry.Object,
                                                       Y3dSkinMeshInfo_class, 0);
}

// Marks the vertex once; true when it was not marked before.
bool _Mark(Y3dVertexGeometry *g, int32_t v)
{
  // Indices outside the vertex array count as already marked. Summing the results therefore counts
  // distinct vertices, provided the marks were cleared beforehand: triangles 0 1 2 and 2 1 3 give
  // 4, not 6.
  if (v < 0 || v >= g->NumOfVertices)
    return false;
  uint16_t &flags = _Flags(g->Vertices, g->VertexSize, v);
  if (flags & Y3DVERTEX_FILTER_MARK)
    return false;
  flags |= Y3DVERTEX_FILTER_MARK;
  return true;
}

// Calls each(polygon, node position, group) for every polygon node with v.
template <typename F> void _NodesOfVertex(Y3dMesh *mesh, int64_t v, F &&each)
{
  // Tests every polygon of the mesh, as no vertex-to-polygon table is used. The break reports a
  // polygon once, at the first matching node, even if it visits v again.
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    for (int64_t j = 0; j < g->Polygons_Count; j++) {
      Y3dPolygon *p = &g->Polygons[j];
      for (int64_t i = 0; p->VertexNodes && i < p->NumOfVertexNodes; i++)
        if (_Index(p->VertexNodes, g->Base.VertexNodeSize, i) == v) {
          each(p, i, g);
          break;
        }
    }
  }
}

// Gives the caller a malloc'ed copy to free. A null out asks for the count alone. An empty list,
// or a failed allocation, leaves *out null while the count is still returned, so callers should
// test the pointer before reading.
template <typename T> int64_t _Hand(const std::vector<T> &list, T **out)
{
  if (!out)
    return (int64_t)list.size();
  *out = nullptr;
  if (!list.empty() && (*out = (T *)malloc(list.size() * sizeof(T))))
    memcpy(*out, list.data(), list.size() * sizeof(T));
  return (int64_t)list.size();
}

} // namespace

// While this is null, _SkinInfo finds no skin on any mesh.
Y3dObjectComponentClass *Y3dSkinMeshInfo_class = nullptr;

#define _MESH(field) offsetof(Y3dMesh, field)
// Each entry ties a name and type to a byte offset in Y3dMesh, so a field's type must stay in step
// with its entry. The length 9 is repeated in Y3dMesh_class and must change with the table.
YResource Y3dMesh_resources[9] = {
  {"Show all Edges", YRESTYPE_BOOLEAN, _MESH(ShowAllEdges), 0, 0, 0, 0, nullptr, nullptr},
  {"Show all Vertices", YRESTYPE_BOOLEAN, _MESH(ShowAllVertices), 0, 0, 0, 0, nullptr, nullptr},
  {"DisplayMode", YRESTYPE_UINT32, _MESH(DisplayMode), 0, 0, 0, 0, nullptr, nullptr},
  {"EdgeRGBAColor", YRESTYPE_FLOAT32, _MESH(EdgeRGBAColor), 0, 4, 0, 0, nullptr, nullptr},
  {"UseCustomEdgeColor", YRESTYPE_BOOLEAN, _MESH(UseCustomEdgeColor), 0, 0, 0, 0, nullptr, nullptr},
  {"SaveEdges", YRESTYPE_BOOLEAN, _MESH(SaveEdges), 0, 0, 0, 0, nullptr, nullptr},
  {"SaveEdgeHardness", YRESTYPE_BOOLEAN, _MESH(SaveEdgeHardness), 0, 0, 0, 0, nullptr, nullptr},
  {"VectorDrawScale", YRESTYPE_FLOAT32, _MESH(VertexGeometry.VectorDrawScale), 0, 0, 0, 0, nullptr,
   nullptr},
  {"OverlayOpacity", YRESTYPE_FLOAT32, _MESH(VertexGeometry.OverlayOpacity), 0, 0, 0, 0, nullptr,
   nullptr},
};
#undef _MESH

// The slots receive plain object pointers and cast them to Y3dMesh, which holds only while the
// vertex geometry, with its object header, stays at the start of the structure.
Y3dObjectClass Y3dMesh_class = {
  .Core = {(char *)"Y3dMesh", sizeof(Y3dMesh), &Y3dGeometry_class.Core, Y3dMesh_resources, 9,
           nullptr, 0, 0, 0, nullptr, 0, 0, _Mesh_Init, nullptr, _Mesh_Free},
  .Reserved1 = nullptr,
  .CopyWithFlags = _Mesh_CopyWithFlags,
  .UpdateForDisplay = _Mesh_UpdateForDisplay,
  .FreeRenderData = _Mesh_FreeRenderData,
  .PanelGUI = nullptr,
  .Reserved3 = nullptr,
  .RepresentativeGeometry = nullptr,
  .SchematicsIcons = nullptr,
};

// Covers mappers at both levels, those of the mesh's own geometry and those attached to single
// poly groups.
void _MappersClearViewFlags(Y3dMesh *mesh, uint8_t bits)
{
  for (int64_t i = 0; i < mesh->VertexGeometry.TextureMappers_Count; i++)
    _Y3dTextureMapper_ClearViewFlags(mesh->VertexGeometry.TextureMappers[i], bits);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *g = mesh->PolyGroups[k];
    for (int64_t i = 0; i < g->Base.TextureMappers_Count; i++)
      _Y3dTextureMapper_ClearViewFlags(g->Base.TextureMappers[i], bits);
  }
}

// Removes the components of the poly groups only; those of the mesh object itself are left in
// place.
void _Y3dMesh_PolyGroupComponentsRemoveAll(Y3dObject *object)
{
  Y3dMesh *mesh = (Y3dMesh *)object;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    Y3dPolyGroupComponent_RemoveAll(mesh->PolyGroups[k]);
}

// Releases the contents of the GPU data but keeps the structure itself, so the mesh can be drawn
// again later. Vertices, polygons and edges are untouched.
void Y3dMesh_RenderDataFree(Y3dMesh *mesh)
{
  if (mesh->VertexGeometry.GPUData)
    Y3dVertexGeometryGPUData_FreeContents(mesh->VertexGeometry.GPUData);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    Y3dPolyGroup_GLFreeRenderData(mesh->PolyGroups[k]);
  _FreeDisplayArrays(mesh);
}

// The vertex links describe the old set of vertices, so they are dropped before the array grows.
void *Y3dMesh_VerticesAdd(Y3dMesh *mesh, int64_t n)
{
  Y3dMesh_VertexLinksNewFree(_VG(mesh));
  return Y3dVertexGeometry_VerticesAdd(_VG(mesh), n);
}

void Y3dMesh_VerticesFree(Y3dMesh *mesh)
{
  Y3dMesh_VertexLinksNewFree(_VG(mesh));
  Y3dVertexGeometry_VerticesFree(_VG(mesh));
}

// Removes one vertex and closes the gap, keeping vertices, edges, polygon nodes and skin records
// on the same numbering. Returns 0 for an index out of range and 1 otherwise. Pointers into the
// vertex array are invalid afterwards.
int Y3dMesh_VertexRemove(Y3dMesh *mesh, int64_t index)
{
  Y3dVertexGeometry *g = _VG(mesh);
  const int64_t n = g->NumOfVertices;
  if (index < 0 || index >= n)
    return 0;
  Y3dMesh_VertexLinksNewFree(g);
  Y3dSkinMeshInfo *skin = _SkinInfo(mesh);
  // The last remaining vertex is handled apart, since shrinking to zero bytes with realloc has no
  // dependable result.
  if (n < 2) {
    Y3dVertexGeometry_VerticesFree(g);
    if (skin && skin->SkinVertices) {
      _FreeSkinRecords(skin->SkinVertices, 0, skin->NumOfSkinVertices);
      free(skin->SkinVertices);
      skin->SkinVertices = nullptr;
      skin->NumOfSkinVertices = 0;
    }
    return 1;
  }
  const int32_t size = g->VertexSize;
  // Skin records are edited only when there is exactly one per vertex; otherwise an index would
  // not name the matching record.
  const bool skinned = skin && skin->SkinVertices && skin->NumOfSkinVertices == n;
  // The influences must be freed before the records above slide down, which overwrites the only
  // pointers to them.
  if (skinned)
    _FreeSkinRecords(skin->SkinVertices, index, index + 1);
  if (index < n - 1) {
    memmove((char *)g->Vertices + index * size, (char *)g->Vertices + (index + 1) * size,
            (size_t)((n - 1 - index) * size));
    // The map leads from old to new index. Removing vertex 1 of 4 gives 0, 0, 1, 2, so old
    // vertices 2 and 3 become 1 and 2. Removing the last vertex shifts nothing and needs no map.
    std::vector<int64_t> map((size_t)n);
    for (int64_t i = 0; i < n; i++)
      map[(size_t)i] = i < index ? i : i - 1;
    Y3dMesh_EdgesAndPolyGroupsRemapVertexIndices(mesh, map.data());
    if (skinned)
      memmove(skin->SkinVertices + index, skin->SkinVertices + index + 1,
              (size_t)(n - 1 - index) * sizeof(Y3dSkinVertex));
  }
  void *shrunk = realloc(g->Vertices, (size_t)((n - 1) * size));
  // If shrinking fails the old, larger block is still valid and is kept; only the count goes down.
  if (shrunk)
    g->Vertices = shrunk;
  g->NumOfVertices = g->VerticesAllocated = n - 1;
  if (skinned) {
    auto *records =
      (Y3dSkinVertex *)realloc(skin->SkinVertices, (size_t)(n - 1) * sizeof(Y3dSkinVertex));
    if (records)
      skin->SkinVertices = records;
    skin->NumOfSkinVertices = n - 1;
  }
  return 1;
}

// Here the map leads from new to old index, the reverse of the map the edges and polygons take.
// With three vertices, the map 2, 0 makes a mesh of old vertex 2 followed by old vertex 0. An
// entry outside the old range leaves the vertex as newly created. The new array is allocated
// first, so a lack of memory leaves the mesh unchanged.
int64_t Y3dMesh_VerticesRemap(Y3dMesh *mesh, const int64_t *map, int64_t newCount)
{
  Y3dVertexGeometry *g = _VG(mesh);
  const int64_t oldCount = g->NumOfVertices;
  const int32_t size = g->VertexSize;
  char *fresh = newCount > 0 ? (char *)Y3dVertices_New(size, newCount, 0) : nullptr;
  if (newCount > 0 && !fresh)
    return YRES_NO_MEMORY;
  for (int64_t i = 0; i < newCount; i++) {
    if (map[i] >= 0 && map[i] < oldCount)
      memcpy(fresh + i * size, (char *)g->Vertices + map[i] * size, (size_t)size);
    if (i >= oldCount)
      _Flags(fresh, size, i) |= Y3DVERTEX_MARK;
  }
  Y3dMesh_VertexLinksNewFree(g);
  free(g->Vertices);
  g->Vertices = fresh;
  g->NumOfVertices = g->VerticesAllocated = newCount;
  Y3dObjectChanges changes;
  Y3dObjectChanges_Init(&changes);
  // The change functions receive the address of the caller's map, not a copy, along with both
  // counts. They run after the new vertices are in place.
  changes.Reserved[0] = (int64_t)(intptr_t)map;
  changes.Reserved[1] = oldCount;
  changes.Reserved[2] = newCount;
  return Y3dObject_CallChangeFuns(&g->Geometry.Object, &changes);
}

// The map leads from old to new index and is read without a range check, so it needs an entry for
// every vertex index that an edge or polygon node uses.
void Y3dMesh_EdgesAndPolyGroupsRemapVertexIndices(Y3dMesh *mesh, const int64_t *map)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    Y3dPolyGroup_RemapVertexIndices(mesh->PolyGroups[k], map);
  for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
    mesh->Edges[i].Start = (int32_t)map[mesh->Edges[i].Start];
    mesh->Edges[i].End = (int32_t)map[mesh->Edges[i].End];
  }
}

// Counts the distinct vertices that pass the filter and leaves them marked for the caller. The two
// early returns, which accept all vertices, do not touch the marks. If the selected-polygons bit
// is set, the shadow bits are ignored.
int64_t Y3dMesh_FilterVertices(Y3dMesh *mesh, int filter)
{
  Y3dVertexGeometry *g = _VG(mesh);
  if (filter == Y3DFILTER_ALL)
    return g->NumOfVertices;
  if ((filter & Y3DFILTER_SELECTED_POLYGONS) && g->Geometry.Object.Selection == 1)
    return g->NumOfVertices;
  for (int64_t i = 0; i < g->NumOfVertices; i++)
    _Flags(g->Vertices, g->VertexSize, i) &= (uint16_t)~Y3DVERTEX_FILTER_MARK;
  int64_t count = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    const int32_t nodeSize = group->Base.VertexNodeSize;
    if (filter & Y3DFILTER_SELECTED_POLYGONS) {
      if (!group->Selected)
        continue;
      // In a selected group with no polygon selected singly, all its polygons count; as soon as
      // one is selected, only the selected ones do.
      const bool some = Y3dPolyGroup_HasSelectedPolygons(group);
      for (int64_t j = 0; j < group->Polygons_Count; j++) {
        const Y3dPolygon &p = group->Polygons[j];
        if (some && !(p.Flags & Y3DPOLYGON_SELECTED))
          continue;
        for (int64_t i = 0; p.VertexNodes && i < p.NumOfExteriorVertices; i++)
          count += _Mark(g, _Index(p.VertexNodes, nodeSize, i));
      }
    } else if (((filter & Y3DFILTER_CASTS_SHADOWS) && group->CastsShadows) ||
               ((filter & Y3DFILTER_RECEIVES_SHADOWS) && group->ReceivesShadows)) {
      for (int64_t j = 0; j < group->Polygons_Count; j++) {
        const Y3dPolygon &p = group->Polygons[j];
        for (int64_t i = 0; p.VertexNodes && i < p.NumOfVertexNodes; i++)
          count += _Mark(g, _Index(p.VertexNodes, nodeSize, i));
      }
    }
  }
  return count;
}

// A non-null softCount also widens the result. With threshold 0.5, one selected vertex of weight 0
// and one unselected of weight 0.8, the result is 2 and softCount 1; with a null softCount the
// result is 1.
int64_t Y3dMesh_NumOfSelectedVertices(Y3dMesh *mesh, int64_t *softCount, float threshold)
{
  Y3dVertexGeometry *g = _VG(mesh);
  const YResourceList attributes = _Attributes(g);
  const YResource *weights = nullptr;
  YResourceList_ResourceBySemanticAndIndex(&attributes, Y3dVtxAttribute_SoftSelection, 0,
                                           &weights);
  const int64_t offset = weights ? weights->Offset : -1;
  int64_t count = 0, soft = 0;
  for (int64_t i = 0; i < g->NumOfVertices; i++) {
    bool above = false;
    if (offset >= 0) {
      float weight;
      memcpy(&weight, (char *)g->Vertices + i * g->VertexSize + offset, sizeof weight);
      above = weight > threshold;
      soft += above;
    }
    if ((_Flags(g->Vertices, g->VertexSize, i) & Y3DVERTEX_SELECTED) || (softCount && above))
      count++;
  }
  if (softCount)
    *softCount = soft;
  return count;
}

// Neighbours come from the edge list alone, so a mesh whose edges have not been created yields 0.
// Two edges between the same vertices list the neighbour twice.
int64_t Y3dMesh_VertexGetConnectedVertices(Y3dMesh *mesh, int64_t vertex, int64_t **list)
{
  std::vector<int64_t> found;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++) {
    const Y3dEdge &e = mesh->Edges[i];
    if (e.Start == vertex)
      found.push_back(e.End);
    else if (e.End == vertex)
      found.push_back(e.Start);
  }
  return _Hand(found, list);
}

// The entries point into the mesh's edge array and become invalid when it is reallocated or freed.
// The caller frees the list, not the edges.
int64_t Y3dMesh_VertexGetEdges(Y3dMesh *mesh, int64_t vertex, Y3dEdge ***list)
{
  std::vector<Y3dEdge *> found;
  for (int64_t i = 0; i < mesh->NumOfEdges; i++)
    if (mesh->Edges[i].Start == vertex || mesh->Edges[i].End == vertex)
      found.push_back(&mesh->Edges[i]);
  return _Hand(found, list);
}

int64_t Y3dMesh_VertexGetNumOfPolygons(Y3dMesh *mesh, int64_t vertex)
{
  int64_t count = 0;
  _NodesOfVertex(mesh, vertex, [&](Y3dPolygon *, int64_t, Y3dPolyGroup *) { count++; });
  return count;
}

// The three lists run in parallel: entry i of each belongs to the same polygon. Any of them may be
// null if not wanted, and each returned array is freed separately.
int64_t Y3dMesh_VertexGetPolygons(Y3dMesh *mesh, int64_t vertex, Y3dPolygon ***polygons,
                                  void ***nodes, Y3dPolyGroup ***groups)
{
  std::vector<Y3dPolygon *> p;
  std::vector<void *> n;
  std::vector<Y3dPolyGroup *> g;
  _NodesOfVertex(mesh, vertex, [&](Y3dPolygon *polygon, int64_t i, Y3dPolyGroup *group) {
    p.push_back(polygon);
    n.push_back((char *)polygon->VertexNodes + i * group->Base.VertexNodeSize);
    g.push_back(group);
  });
  _Hand(n, nodes);
  _Hand(g, groups);
  return _Hand(p, polygons);
}

int64_t Y3dMesh_TextureMappingUpdate(Y3dMesh *mesh, int force)
{
  int64_t sum = 0;
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const int64_t result = Y3dPolyGroup_TextureMappingUpdate(_VG(mesh), mesh->PolyGroups[k], force);
    if (result > 0) {
      // The group's vertex arrays still hold the former texture coordinates, so they are dropped
      // and built again. Results of zero or below neither do this nor enter the sum.
      Y3dPolyGroup_FreeVertexArrays(mesh->PolyGroups[k]);
      sum += result;
    }
  }
  return sum;
}

void Y3dMesh_TextureMappersViewInvalidate(Y3dMesh *mesh, uint32_t update)
{
  // The first case clears both view flags and so includes the second; a change of selection alone
  // clears only the 0x2 flag.
  if (update & (Y3DUPDATE_TextureMAPPING | Y3DUPDATE_MeshCONNECTIVITY))
    _MappersClearViewFlags(mesh, 0x3);
  else if (update & Y3DUPDATE_SELECTION)
    _MappersClearViewFlags(mesh, 0x2);
}

// Fills the vertices and the first poly group from indexed triangles, reusing the existing arrays
// when their counts already fit. Strides are in bytes and taken literally: 0 does not mean tightly
// packed as it does in OpenGL.
int Y3dMesh_FromGLArrays(Y3dMesh *mesh, const float *positions, int64_t positionStride,
                         const void *texCoords, int64_t texCoordStride, const void *const *indices,
                         const int64_t *counts, int64_t numOfIndexArrays, uint32_t indexType)
{
  // These are OpenGL's GL_UNSIGNED_INT and GL_UNSIGNED_SHORT. With any other type no index is
  // read, and both counts stay 0.
  const bool wide = indexType == 5125, narrow = indexType == 5123;
  auto at = [&](int64_t a, int64_t i) -> int64_t {
    return wide ? ((const uint32_t *)indices[a])[i] : ((const uint16_t *)indices[a])[i];
  };
  int64_t n = 0, total = 0;
  if (wide || narrow) {
    n = 1;
    for (int64_t a = 0; a < numOfIndexArrays; a++) {
      total += counts[a];
      // The vertex count is the highest index plus one: indices 0 1 2 2 1 3 give 4. The positions
      // must reach that far.
      for (int64_t i = 0; i < counts[a]; i++)
        n = std::max(n, at(a, i) + 1);
    }
  }
  Y3dVertexGeometry *g = _VG(mesh);
  if (g->NumOfVertices != n) {
    Y3dMesh_VerticesFree(mesh);
    if (n > 0 && !Y3dVertexGeometry_VerticesAdd(g, n))
      return YRES_NO_MEMORY;
  }
  for (int64_t i = 0; i < n; i++)
    memcpy((char *)g->Vertices + i * g->VertexSize, (const char *)positions + i * positionStride,
           3 * sizeof(float));
  if (mesh->PolyGroups_Count <= 0)
    return 0;
  Y3dPolyGroup *group = mesh->PolyGroups[0];
  const int64_t triangles = total / 3;
  if (group->Polygons_Count != triangles) {
    Y3dPolyGroup_FreePolygons(group);
    if (triangles > 0 && !Y3dPolyGroup_AddPolygons(group, triangles))
      return YRES_NO_MEMORY;
  }
  const int32_t nodeSize = group->Base.VertexNodeSize;
  int64_t t = 0;
  // Triangles do not cross from one index array to the next, and one or two indices left at an
  // array's end are passed over.
  for (int64_t a = 0; a < numOfIndexArrays && (wide || narrow); a++)
    for (int64_t i = 0; i + 2 < counts[a] && t < triangles; i += 3, t++)
      Y3dPolygon_SetAsTriangle(&group->Polygons[t], nodeSize, (int32_t)at(a, i),
                               (int32_t)at(a, i + 1), (int32_t)at(a, i + 2));
  const YResourceList *nodeAttributes = &group->Base.VertexNodeAttributes;
  std::vector<int64_t> st;
  // Collects every ST set of the nodes, up to the first index that has none; all of them receive
  // the same coordinates below.
  for (int32_t k = 0;; k++) {
    const int offset = Y3dVertexNodeAttribute_Offset(nodeAttributes, Y3dVtxAttribute_ST, k);
    if (offset < 0)
      break;
    st.push_back(offset);
  }
  if (!texCoords || st.empty() || total < 3 || group->Base.TextureMappers_Count <= 0)
    return 0;
  for (int64_t j = 0; j < t; j++) {
    Y3dPolygon &p = group->Polygons[j];
    for (int64_t i = 0; i < p.NumOfVertexNodes; i++) {
      // Texture coordinates are looked up by vertex index, as the positions are, so nodes at the
      // same vertex get the same pair.
      const int32_t v = _Index(p.VertexNodes, nodeSize, i);
      for (int64_t offset : st)
        memcpy((char *)p.VertexNodes + i * nodeSize + offset,
               (const char *)texCoords + v * texCoordStride, 2 * sizeof(float));
    }
  }
  return 0;
}

// Turns the mesh into the wireframe of a box: eight corners and twelve edges, with the poly groups
// left alone. If the vertices cannot be allocated it returns without an edge.
void Y3dMesh_FromBBox(Y3dMesh *mesh, const Y3dBBox *box)
{
  Y3dVertexGeometry *g = _VG(mesh);
  if (g->NumOfVertices != 8) {
    Y3dMesh_VerticesFree(mesh);
    if (!Y3dVertexGeometry_VerticesAdd(g, 8))
      return;
  }
  const float *lo = box->Min, *hi = box->Max;
  // Corners 0 to 3 go round the face at the lowest z, and corner i + 4 lies opposite corner i at
  // the highest z.
  const float corners[8][3] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]},
                               {lo[0], hi[1], lo[2]}, {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]},
                               {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
  for (int i = 0; i < 8; i++)
    memcpy((char *)g->Vertices + i * g->VertexSize, corners[i], sizeof corners[i]);
  // A mesh that already has twelve edges is taken to hold this box's edges, so repeated calls only
  // move the corners.
  if (mesh->NumOfEdges == 12)
    return;
  static const int32_t ends[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                                      {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
  Y3dMesh_EdgesFree(mesh);
  if (!Y3dMesh_EdgesNew(mesh, 12, 1))
    return;
  for (int i = 0; i < 12; i++)
    _EdgeInit(&mesh->Edges[i], ends[i][0], ends[i][1]);
}
