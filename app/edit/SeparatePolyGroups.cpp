// Separating poly groups: the chosen poly groups of a mesh move or are
// copied into a new mesh with compact vertex and edge arrays of its own,
// which a model receives; the old mesh keeps what its remaining poly groups
// and edges use.
#include "yapp/SeparatePolyGroups.h"

#include "MeshEditPrivate.h"
#include "xy/App.h"
#include "xy/Event.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/VertexGeometry.h"
#include "y3d/VertexNode.h"
#include "yapp/MeshEdit.h"
#include "yapp/Status.h"
#include "ycore/List.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t _RefreshFlags = 0x47c7ffff;
constexpr uint32_t _RefreshCallFlags = 15;

YResourceList _Attributes(const Y3dVertexGeometry *g)
{
  return {g->VertexAttributes, g->NumOfVertexAttributes};
}

void _Delete(Y3dObject *object)
{
  object->Header.RefCnt = 1;
  _Y_Delete(&object->Header);
}

// The new mesh, named after the mesh and the first poly group taken, with
// the old mesh's vertex layout.
Y3dMesh *_NewMesh(const Y3dMesh *mesh, const Y3dPolyGroup *group)
{
  Y3dMesh *fresh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  if (!fresh)
    return nullptr;
  const char *meshName = mesh->VertexGeometry.Geometry.Object.Header.Name;
  const char *groupName = group->Base.Header.Name;
  const std::string name = std::string(meshName ? meshName : "") + "/" + (groupName ? groupName : "");
  YObject_SetName(&fresh->VertexGeometry.Geometry.Object.Header,
                  Y3d_Scene ? Y3dScene_GetUniqueObjectName(Y3d_Scene, name.c_str())
                            : strdup(name.c_str()),
                  0);
  Y3dVertexGeometry *g = &fresh->VertexGeometry;
  const YResourceList from = _Attributes(&mesh->VertexGeometry);
  YResourceList copied = {nullptr, 0};
  const int copiedResult = YResourceList_Copy(
      &from, &copied, YRESOURCE_SEMANTIC_BORROWED | YRESOURCE_UIDATA_BORROWED, YRES_UI_ARGS);
  if (copiedResult != YRES_SUCCESS && !(copiedResult == YRES_NO_DATA && from.Count == 0)) {
    Y3dVertexAttribute_ListFree(&copied);
    _Delete(&fresh->VertexGeometry.Geometry.Object);
    return nullptr;
  }
  YResourceList defaults = _Attributes(g);
  Y3dVertexAttribute_ListFree(&defaults);
  g->VertexAttributes = copied.Resources;
  g->NumOfVertexAttributes = copied.Count;
  g->VertexSize = mesh->VertexGeometry.VertexSize;
  return fresh;
}

// Copies the vertices whose map entry is not -1 into fresh array of count
// vertices in the same layout; null when memory runs out.
void *_CompactVertices(const Y3dVertexGeometry *g, const int64_t *map, int64_t count)
{
  void *fresh = Y3dVertices_New(g->VertexSize, count, 0);
  if (!fresh)
    return nullptr;
  // One layout on both sides: whole records.
  const size_t size = (size_t)g->VertexSize;
  for (int64_t i = 0; i < g->NumOfVertices; i++)
    if (map[i] >= 0)
      memcpy((char *)fresh + (size_t)map[i] * size, (const char *)g->Vertices + (size_t)i * size,
             size);
  return fresh;
}

// Moves count compact vertices into the mesh in place of its own.
bool _InstallVertices(Y3dMesh *mesh, void *vertices, int64_t count)
{
  if (mesh->VertexGeometry.Vertices)
    Y3dMesh_VerticesFree(mesh);
  if (count == 0)
    return true;
  void *to = Y3dMesh_VerticesAdd(mesh, count);
  if (!to)
    return false;
  memcpy(to, vertices, (size_t)count * (size_t)mesh->VertexGeometry.VertexSize);
  return true;
}

void _RemapEdgeLists(Y3dMesh *mesh, const int64_t *table)
{
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = mesh->PolyGroups[k];
    int64_t kept = 0;
    for (int64_t i = 0; i < group->EdgeIndices_Count; i++) {
      const int64_t e = group->EdgeIndices[i];
      if (e >= 0 && table[e] >= 0)
        group->EdgeIndices[kept++] = table[e];
    }
    group->EdgeIndices_Count = kept;
  }
}

// Move mode: the old mesh drops the edges only the moved poly groups used
// and the vertices nothing left uses. False when memory runs out (the old
// mesh then keeps its arrays).
bool _CleanOldMesh(Y3dMesh *mesh, const std::vector<uint8_t> &moved, int64_t *vertexTable)
{
  const int64_t edges = mesh->NumOfEdges;
  std::vector<uint8_t> used(edges, 0);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    const Y3dPolyGroup *group = mesh->PolyGroups[k];
    for (int64_t i = 0; i < group->EdgeIndices_Count; i++)
      if (group->EdgeIndices[i] >= 0 && group->EdgeIndices[i] < edges)
        used[group->EdgeIndices[i]] = 1;
  }
  std::vector<int64_t> edgeTable(edges, -1);
  int64_t keptEdges = 0;
  for (int64_t e = 0; e < edges; e++)
    if (used[e] || !moved[e])
      edgeTable[e] = keptEdges++;

  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  std::vector<uint8_t> keep(g->NumOfVertices, 0);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    _ForEachCorner(mesh->PolyGroups[k], [&](int32_t v) {
      if (v < g->NumOfVertices)
        keep[v] = 1;
    });
  for (int64_t e = 0; e < edges; e++)
    if (edgeTable[e] >= 0)
      for (int32_t v : {mesh->Edges[e].Start, mesh->Edges[e].End})
        if (v >= 0 && v < g->NumOfVertices)
          keep[v] = 1;
  int64_t kept = 0;
  for (int64_t i = 0; i < g->NumOfVertices; i++)
    vertexTable[i] = keep[i] ? kept++ : -1;

  void *vertices = kept > 0 ? _CompactVertices(g, vertexTable, kept) : nullptr;
  if (kept > 0 && !vertices)
    return false;
  if (keptEdges < edges) {
    Y3dMesh_WingedEdgesFree(mesh);
    for (int64_t e = 0; e < edges; e++)
      if (edgeTable[e] >= 0)
        mesh->Edges[edgeTable[e]] = mesh->Edges[e];
    mesh->NumOfEdges = keptEdges;
    _RemapEdgeLists(mesh, edgeTable.data());
  }
  if (!_InstallVertices(mesh, vertices, kept)) {
    free(vertices);
    return false;
  }
  free(vertices);
  Y3dMesh_EdgesAndPolyGroupsRemapVertexIndices(mesh, vertexTable);
  return true;
}

void _Sync()
{
  XyApp_Sync(Xy_App);
}

} // namespace

int32_t Y3dMesh_SeparatePolyGroups(Y3dMesh *mesh, const int64_t *indices, int64_t indexCount,
                                   Y3dModel *model, uint16_t copyFlags, uint8_t keep,
                                   uint8_t deleteFromOld, YOperator *operation)
{
  if (!mesh || mesh->PolyGroups_Count < 2)
    return 0;
  const bool move = !keep && !deleteFromOld;
  Y3dVertexGeometry *old = &mesh->VertexGeometry;
  // Every table is had before anything changes, so that a failed allocation
  // leaves the mesh as it was.
  std::vector<uint8_t> edgeMarks(mesh->NumOfEdges, 0);
  std::vector<int64_t> edgeTable(mesh->NumOfEdges, -1);
  int64_t *vertexTable = (int64_t *)malloc((size_t)(old->NumOfVertices + 1) * sizeof(int64_t));
  if (!vertexTable)
    return 0;

  // Positions count in the order before the scan, also while move mode
  // shrinks the array.
  Y3dMesh *fresh = nullptr;
  int32_t taken = 0;
  int64_t markedEdges = 0;
  for (int64_t k = 0, at = 0; at < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = mesh->PolyGroups[at];
    const bool take = indices ? YLst_IndexGetIndex(indices, indexCount, k) >= 0
                              : group && group->Selected == 1;
    if (!take || !group) {
      at++;
      continue;
    }
    if (!fresh && !(fresh = _NewMesh(mesh, group)))
      break;
    for (int64_t i = 0; i < group->EdgeIndices_Count; i++) {
      const int64_t e = group->EdgeIndices[i];
      if (e >= 0 && e < mesh->NumOfEdges && !edgeMarks[e]) {
        edgeMarks[e] = 1;
        markedEdges++;
      }
    }
    if (move) {
      if (Y3dMesh_AppendPolyGroup(fresh, group) != 0) {
        at++;
        continue;
      }
      Y3dMesh_PolyGroupDel(mesh, group);
    } else {
      Y3dPolyGroup *copy = Y3dPolyGroup_Copy(group, nullptr, nullptr,
                                             copyFlags | Y3DPOLYGROUPCOPY_POLYGONS, Y3d_Scene);
      if (copy && Y3dMesh_AppendPolyGroup(fresh, copy) != 0) {
        copy->Base.Header.RefCnt = 1;
        _Y_Delete(&copy->Base.Header);
        copy = nullptr;
      }
      at++;
      if (!copy)
        continue;
    }
    taken++;
  }
  if (taken == 0) {
    if (fresh)
      _Delete(&fresh->VertexGeometry.Geometry.Object);
    free(vertexTable);
    return 0;
  }

  // The marked edges in ascending order, once each.
  if (markedEdges > 0 && Y3dMesh_EdgesAdd(fresh, markedEdges, 1)) {
    int64_t next = 0;
    for (int64_t e = 0; e < mesh->NumOfEdges; e++)
      if (edgeMarks[e]) {
        fresh->Edges[next] = mesh->Edges[e];
        edgeTable[e] = next++;
      }
  }
  _RemapEdgeLists(fresh, edgeTable.data());
  Y3dMesh_EdgeFlagsUpdate(fresh);

  Y3dp_PrintMessage(8, 0, "Analyzing selection");
  Y3dProgressIndicator_Set(nullptr, nullptr, 0.0f);
  _Sync();

  // The vertices the new mesh's poly groups use, whole, in ascending order.
  // The marks are the call's own, so no flag bit of the vertices changes.
  std::vector<uint8_t> marks(old->NumOfVertices, 0);
  int64_t used = 0;
  auto mark = [&](int32_t v) {
    if (v >= 0 && v < old->NumOfVertices && !marks[v]) {
      marks[v] = 1;
      used++;
    }
  };
  for (int64_t k = 0; k < fresh->PolyGroups_Count; k++)
    _ForEachCorner(fresh->PolyGroups[k], mark);
  // An edge's ends are the new mesh's too, so that no edge names a vertex
  // it lacks.
  for (int64_t e = 0; e < fresh->NumOfEdges; e++)
    mark(fresh->Edges[e].Start), mark(fresh->Edges[e].End);
  int64_t next = 0;
  for (int64_t i = 0; i < old->NumOfVertices; i++)
    vertexTable[i] = marks[i] ? next++ : -1;
  bool attached = true;
  if (used > 0) {
    void *vertices = _CompactVertices(old, vertexTable, used);
    if (vertices && _InstallVertices(fresh, vertices, used))
      Y3dMesh_EdgesAndPolyGroupsRemapVertexIndices(fresh, vertexTable);
    else
      attached = false;
    free(vertices);
  }
  if (!attached && move) {
    // The new mesh can't hold them: the poly groups go back to the old one.
    while (fresh->PolyGroups_Count > 0) {
      Y3dPolyGroup *group = fresh->PolyGroups[0];
      if (Y3dMesh_AppendPolyGroup(mesh, group) != 0)
        break;
      Y3dMesh_PolyGroupDel(fresh, group);
    }
    attached = fresh->PolyGroups_Count > 0;
  }
  if (attached && move)
    _CleanOldMesh(mesh, edgeMarks, vertexTable);
  free(vertexTable);
  // Attached also without vertices: in move mode the poly groups live there.
  if (attached && model)
    Y3dModel_AppendObject(model, &fresh->VertexGeometry.Geometry.Object);

  // The old mesh lets its poly groups go only once their copies are held.
  if (!keep && deleteFromOld && attached)
    Y3dMesh_DeleteComponents(mesh, nullptr, 0, 1, operation, "Separate selected PolyGroups",
                             nullptr);

  Y3dProgressIndicator_SetMessage("RefreshForDisplay old Mesh");
  Y3dProgressIndicator_Set(nullptr, nullptr, 0.33333f);
  _Sync();
  Y3dObject_UpdateForDisplay(&mesh->VertexGeometry.Geometry.Object, _RefreshFlags,
                             _RefreshCallFlags, Y3d_Scene);
  Y3dProgressIndicator_Set(nullptr, nullptr, 0.66666f);
  _Sync();
  Y3dProgressIndicator_SetMessage("RefreshForDisplay new Mesh");
  _Sync();
  Y3dObject_UpdateForDisplay(&fresh->VertexGeometry.Geometry.Object, _RefreshFlags,
                             _RefreshCallFlags, Y3d_Scene);
  Y3dProgressIndicator_SetMessage(nullptr);
  Y3dProgressIndicator_Set(nullptr, nullptr, -1.0f);
  _Sync();
  if (!fresh->VertexGeometry.Geometry.Object.Header.RefCnt)
    _Delete(&fresh->VertexGeometry.Geometry.Object);
  return taken;
}
