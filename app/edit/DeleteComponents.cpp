// Deleting the selection, dissolving edges and removing unused vertices as
// undoable mesh edits.
#include "MeshEditPrivate.h"

#include "y3d/Change.h"
#include "yapp/Undo.h"
#include "ycore/ObjectList.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include <cstdio>

namespace {

// Records mesh edits in operators, which can be run, undone and redone, instead of changing the
// mesh directly. Y3dMesh_DeleteComponents gathers edges through _Dissolve or _SelectionEdges, then
// adds the polygons to delete group by group. It applies and pushes the operator only if it
// created it; otherwise the caller runs it. Y3d_MeshRemoveUnusedVertices marks the vertices in use
// and deletes the rest through an operator of its own. Flag 0x100 on polygons and vertices is
// scratch state shared by these steps.
const char *const _Source = "Editing";

enum : uint16_t { _MARK = 0x100 };

// The vertex flag word follows the position.
inline uint16_t &_VertexFlags(Y3dVertexGeometry *v, int64_t i)
{
  // The position takes 12 bytes and the flags the next two, so a vertex must have at least 14
  // bytes. With a VertexSize of 32, the flags of vertex 2 are at byte 2 * 32 + 12 = 76.
  return *(uint16_t *)((char *)v->Vertices + i * v->VertexSize + 12);
}

Y3dOpPolyGroup *_Entry(YOperator *op, Y3dPolyGroup *g, int64_t index)
{
  return _MeshEdit_PolyGroupEntry((_MeshOpHead *)op, g, index, Y3DOPPOLYGROUP_EDIT);
}

// The entry's added polygons become the given ones (owned), the earlier
// ones freed.
void _SetAddPolygons(Y3dOpPolyGroup *entry, Y3dPolygon *polygons, int64_t count)
{
  // What each polygon holds is freed before the array that contains the polygons.
  for (int64_t j = 0; entry->AddPolygons && j < entry->AddPolygons_Count; j++)
    Y3dPolygon_FreeContents(&entry->AddPolygons[j]);
  free(entry->AddPolygons);
  // The array is adopted, not copied, so the caller must not free it afterwards.
  entry->AddPolygons = polygons;
  entry->AddPolygons_Count = count;
}

// The same for the entry's polygon indices to delete.
void _SetDeletePolygons(Y3dOpPolyGroup *entry, int64_t *indices, int64_t count)
{
  free(entry->DeletePolygons);
  entry->DeletePolygons = indices;
  entry->DeletePolygons_Count = count;
}

bool _HasEntry(YOperator *op, Y3dPolyGroup *g)
{
  auto *head = (_MeshOpHead *)op;
  for (int64_t i = 0; i < head->PolyGroups_Count; i++)
    if (head->PolyGroups[i].PolyGroup == g)
      return true;
  return false;
}

void _Release(YOperator *op)
{
  // An operator with references is left to its holders; only one that nobody holds is deleted.
  if (op && op->Object.RefCnt <= 0)
    _Y_Delete(&op->Object);
}

// Applies the operation in a new operation list, runs the outputs of what it
// changed and pushes the list on the undo stack.
void _ApplyAndPush(YOperator *op, const char *undoName)
{
  YOps list;
  YOps_Init(&list);
  // If the list can't take the operator, it is dropped before it has run, so the mesh stays
  // unchanged.
  if (!_YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                        &list.Operators_CountAllocated, 1, &op->Object)) {
    _Release(op);
    return;
  }
  _MeshEdit_Run(&list, op, YOP_REDO);
  // The run leaves the changed objects and their change flags in the list. They are collected into
  // one set so that the outputs are called once for the whole edit.
  if (list.Nodes_Count > 0) {
    YObjectAndChangeFlagsSet changes = {};
    for (int64_t i = 0; i < list.Nodes_Count; i++)
      if (list.Nodes[i].Object)
        YObjectAndChangeFlags_GetOrAdd(&changes, list.Nodes[i].Object, list.Nodes[i].ChangeFlags);
    if (changes.Entries_Count > 0)
      Y3dObjects_CallOutputs(3, &changes, nullptr);
    free(changes.Entries);
  }
  // Pushed after the run, since the stack takes an edit that is already applied, and before the
  // list's contents are freed.
  Y3dpUndoStack_AddOps(&list, undoName);
  YOps_FreeContents(&list);
}

// Dissolving edges: each listed edge with exactly two polygons in one poly
// group merges them into a new polygon of that group, and both get flag
// 0x100. Only the edges whose merge succeeded go into the edge list, and
// only the polygons they joined stay marked. Per group, whether it got a
// merged polygon.
std::vector<uint8_t> _Dissolve(Y3dMesh *mesh, Y3dOperatorEditMesh *op, const int64_t *edges,
                               int64_t edgeCount)
{
  const int64_t groups = mesh->PolyGroups_Count;
  std::vector<uint8_t> merged((size_t)groups, 0);
  // Edges find their polygons through the winged edges. If these can't be made, the loop below
  // passes over every edge.
  if (!mesh->WingedEdges && mesh->NumOfEdges > 0)
    Y3dMesh_CreateWingedEdgesFromEdges(mesh, 1);
  Y3dMesh_ChangePolygonFlags(mesh, _MARK, 2);
  std::vector<int64_t> merges((size_t)groups, 0); // qualifying edges per group, one merge each
  std::vector<int64_t> qualifying;
  for (int64_t i = 0; i < edgeCount; i++) {
    const int64_t e = edges[i];
    if (e < 0 || e >= mesh->NumOfEdges || !mesh->WingedEdges)
      continue;
    const Y3dWingedEdge &w = mesh->WingedEdges[e];
    // Skips border edges with one polygon, edges with three or more, edges between two groups, and
    // edges with the same polygon on both sides.
    if (w.Polygons_Count != 2 || w.Polygons[0].PolyGroup != w.Polygons[1].PolyGroup ||
        w.Polygons[0].PolyGroup < 0 || w.Polygons[0].PolyGroup >= groups ||
        w.Polygons[0].Polygon == w.Polygons[1].Polygon)
      continue;
    w.Polygons[0].Polygon->Flags |= _MARK;
    w.Polygons[1].Polygon->Flags |= _MARK;
    merges[(size_t)w.Polygons[0].PolyGroup]++;
    qualifying.push_back(e);
  }
  if (qualifying.empty())
    return merged;
  std::vector<Y3dPolygon *> fresh((size_t)groups, nullptr);
  std::vector<int64_t> used((size_t)groups, 0);
  // One slot per qualifying edge, allocated up front. If edges 3 and 5 qualify in group 0 of two
  // groups, merges is {2, 0} and only group 0 gets an array, of two polygons.
  for (int64_t k = 0; k < groups; k++)
    if (merges[(size_t)k] > 0)
      fresh[(size_t)k] = Y3dPolygons_New(merges[(size_t)k]);
  std::vector<int64_t> done;
  std::vector<Y3dPolygon *> joined;
  int64_t capacity = 2, count = 0;
  // The calls below get the address and capacity of this buffer and may replace it, so it is freed
  // only after the loop.
  auto *infos = (Y3dEdgePolygonInfo *)malloc((size_t)capacity * sizeof(Y3dEdgePolygonInfo));
  for (int64_t e : qualifying) {
    const Y3dWingedEdge &w = mesh->WingedEdges[e];
    const int64_t k = w.Polygons[0].PolyGroup;
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    if (!fresh[(size_t)k] || !infos)
      continue;
    // The buffer is reused, so the count starts again for each edge; a merge needs exactly two
    // infos.
    count = 0;
    for (int m = 0; m < 2; m++)
      Y3dMesh_EdgePolygonGetInfo(mesh, &mesh->Edges[e], k, w.Polygons[m].Polygon, &infos, &count,
                                 &capacity, nullptr);
    Y3dPolygon *target = &fresh[(size_t)k][used[(size_t)k]];
    if (count == 2 &&
        Y3dMesh_EdgeMergePolygons(mesh, g, &mesh->Edges[e], infos, count, 0, &target) == 0) {
      // A slot is used up only by a successful merge. If the second of three merges fails, used
      // goes 1, 1, 2: slots 0 and 1 are filled and slot 2 is left over.
      used[(size_t)k]++;
      done.push_back(e);
      joined.push_back(w.Polygons[0].Polygon);
      joined.push_back(w.Polygons[1].Polygon);
    }
  }
  free(infos);
  // The first marks covered every qualifying edge. They are set again from the successful merges,
  // or polygons of a failed merge would be deleted with nothing in their place.
  Y3dMesh_ChangePolygonFlags(mesh, _MARK, 2);
  for (Y3dPolygon *p : joined)
    p->Flags |= _MARK;
  for (int64_t k = 0; k < groups; k++) {
    if (!fresh[(size_t)k])
      continue;
    Y3dOpPolyGroup *entry =
        used[(size_t)k] > 0 ? _Entry(&op->Operator, mesh->PolyGroups[k], k) : nullptr;
    // No entry will own this group's array, so all its slots are freed, not just the unused ones.
    if (!entry) {
      for (int64_t j = 0; j < merges[(size_t)k]; j++)
        Y3dPolygon_FreeContents(&fresh[(size_t)k][j]);
      free(fresh[(size_t)k]);
      continue;
    }
    // The entry counts only the used slots and would never free the contents of the spare ones.
    for (int64_t j = used[(size_t)k]; j < merges[(size_t)k]; j++)
      Y3dPolygon_FreeContents(&fresh[(size_t)k][j]);
    _SetAddPolygons(entry, fresh[(size_t)k], used[(size_t)k]);
    merged[(size_t)k] = 1;
  }
  free(op->DeleteEdges);
  op->DeleteEdges = _MallocCopy(done);
  // The count follows the pointer, so a failed copy leaves an empty list and not a count without
  // an array.
  op->DeleteEdges_Count = op->DeleteEdges ? (int64_t)done.size() : 0;
  if (!done.empty())
    _MeshEdit_SetMesh(&op->Mesh, mesh);
  return merged;
}

// Deleting the selection: the edges whose every polygon is selected or lies
// in a wholly selected poly group (Selected, none of its polygons selected)
// go too, also edges with no polygon.
void _SelectionEdges(Y3dMesh *mesh, Y3dOperatorEditMesh *op)
{
  if (!mesh->WingedEdges && mesh->NumOfEdges > 0)
    Y3dMesh_CreateWingedEdgesFromEdges(mesh, 1);
  std::vector<uint8_t> whole((size_t)mesh->PolyGroups_Count, 0);
  // A selected group with no selected polygon counts as a whole. Once one of its polygons is
  // selected, only the selected ones count.
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    whole[(size_t)k] =
        mesh->PolyGroups[k]->Selected && !Y3dPolyGroup_HasSelectedPolygons(mesh->PolyGroups[k]);
  std::vector<int64_t> gone;
  for (int64_t e = 0; mesh->WingedEdges && e < mesh->NumOfEdges; e++) {
    const Y3dWingedEdge &w = mesh->WingedEdges[e];
    bool all = true;
    for (int32_t m = 0; all && m < w.Polygons_Count; m++) {
      const Y3dWingedEdgePolygon &side = w.Polygons[m];
      // The range is tested before the lookup. A side with a group index out of range is judged by
      // its polygon's own flag.
      const bool wholly = side.PolyGroup >= 0 && side.PolyGroup < mesh->PolyGroups_Count &&
                          whole[(size_t)side.PolyGroup];
      // One remaining polygon is enough to keep the edge: between a selected and an unselected
      // polygon it stays, because the unselected one still uses it.
      all = wholly || (side.Polygon && (side.Polygon->Flags & Y3DPOLYGON_SELECTED));
    }
    if (all)
      gone.push_back(e);
  }
  if (gone.empty())
    return;
  free(op->DeleteEdges);
  op->DeleteEdges = _MallocCopy(gone);
  op->DeleteEdges_Count = op->DeleteEdges ? (int64_t)gone.size() : 0;
  _MeshEdit_SetMesh(&op->Mesh, mesh);
}

} // namespace

// Adds polygon deletions and additions for one group to an operator, then runs it if it has a
// mesh. The arrays become the entry's property. An operator without a mesh is released, so the
// caller must not use it afterwards unless it holds a reference.
uint32_t Y3d_MeshPolyGroupPolygonsAddDel(YOps *list, YOperator *op, Y3dMesh *, Y3dPolyGroup *group,
                                         int64_t *deleteIndices, int64_t deleteCount,
                                         Y3dPolygon *addPolygons, int64_t addCount)
{
  if (!op)
    return 0;
  if (deleteCount != 0 || addCount != 0) {
    Y3dOpPolyGroup *entry =
        _MeshEdit_PolyGroupEntry((_MeshOpHead *)op, group, -1, Y3DOPPOLYGROUP_EDIT);
    // A list is replaced only if its count isn't zero, so a call that only adds polygons keeps the
    // deletions recorded earlier.
    if (entry && deleteCount != 0)
      _SetDeletePolygons(entry, deleteIndices, deleteCount);
    if (entry && addCount != 0)
      _SetAddPolygons(entry, addPolygons, addCount);
  }
  if (((_MeshOpHead *)op)->Mesh)
    return _MeshEdit_Run(list, op, YOP_REDO);
  _Release(op);
  return 0;
}

// With a null op, it creates an operator, applies it and pushes it under undoName. With a given
// op, it only records, and the caller has to run it. Given edges take precedence over the
// selection. The deleted flag is only ever set to 1, so the caller must clear it first.
int32_t Y3dMesh_DeleteComponents(Y3dMesh *mesh, const int64_t *edges, int64_t edgeCount,
                                 uint8_t deleteSelection, YOperator *op, const char *undoName,
                                 uint8_t *deleted)
{
  if (!mesh || mesh->PolyGroups_Count <= 0)
    return YRES_NOTHING_TO_DO;
  const bool own = !op;
  if (own && !(op = YOperator_New(Y3dOperatorEditMesh_class)))
    return YRES_NO_MEMORY;
  auto *em = (Y3dOperatorEditMesh *)op;
  const bool edgeMode = edges && edgeCount > 0;
  bool recorded = false;
  uint16_t mask = 0;
  std::vector<uint8_t> merged;
  if (edgeMode) {
    merged = _Dissolve(mesh, em, edges, edgeCount);
    recorded = em->DeleteEdges_Count > 0;
    mask = _MARK;
  } else if (deleteSelection) {
    _SelectionEdges(mesh, em);
    mask = Y3DPOLYGON_SELECTED;
  }
  const uint8_t meshSelection = mesh->VertexGeometry.Geometry.Object.Selection;
  // A mask of 0 means that neither edges nor the selection were asked for; the loop is skipped and
  // there is nothing to do.
  for (int64_t k = 0; mask && k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *g = mesh->PolyGroups[k];
    // The polygons a merge replaced go wherever the merged one was added.
    const bool gotMerged = k < (int64_t)merged.size() && merged[(size_t)k];
    // Unless the mesh's own selection is 1, only selected groups take part, plus those that
    // received a merged polygon.
    if (meshSelection != 1 && !g->Selected && !gotMerged)
      continue;
    int64_t *indices = nullptr;
    const int64_t n = Y3dPolyGroup_GetMarkedPolygonIndices(g, mask, &indices);
    if (n > 0) {
      Y3dOpPolyGroup *entry = _Entry(op, g, k);
      if (!entry) {
        free(indices);
        continue;
      }
      _MeshEdit_SetMesh(&em->Mesh, mesh);
      // The entry takes over the index array; the other paths free it here.
      _SetDeletePolygons(entry, indices, n);
      if (deleted)
        *deleted = 1;
      recorded = true;
    } else {
      free(indices);
      // A selected group without a marked polygon is deleted whole, unless the operator already
      // has an entry for it, such as an edit the caller recorded.
      if (deleteSelection && g->Selected) {
        _MeshEdit_SetMesh(&em->Mesh, mesh);
        if (!_HasEntry(op, g) &&
            _MeshEdit_PolyGroupEntry((_MeshOpHead *)op, g, k, Y3DOPPOLYGROUP_DELETE))
          recorded = true;
      }
    }
  }
  // Done before both exits, so the scratch marks go even if nothing was recorded. The user's
  // selection flag isn't touched.
  if (mask & _MARK)
    Y3dMesh_ChangePolygonFlags(mesh, _MARK, 2);
  if (!recorded) {
    // An operator passed in stays with the caller, even when there is nothing to do.
    if (own)
      _Release(op);
    return YRES_NOTHING_TO_DO;
  }
  if (!own)
    return 0;
  if (em->Mesh)
    _ApplyAndPush(op, undoName);
  else
    _Release(op);
  return 0;
}

// Deletes the vertices that no polygon corner and no edge uses, and returns how many went. The
// operator is added to the list, if one is given, so that the caller can undo it.
int64_t Y3d_MeshRemoveUnusedVertices(YOps *list, Y3dMesh *mesh)
{
  if (!mesh || !Y3dOperatorDeleteVertices_class)
    return 0;
  Y3dVertexGeometry *v = &mesh->VertexGeometry;
  const int64_t count = v->NumOfVertices;
  if (count <= 0 || !v->Vertices || v->VertexSize < 14)
    return 0;
  for (int64_t i = 0; i < count; i++)
    _VertexFlags(v, i) &= (uint16_t)~_MARK;
  int64_t used = 0;
  auto mark = [&](int64_t i) {
    // Each vertex is counted once and indices out of range are ignored, so used equals the number
    // of marked vertices. Corners 4, 4 and 7 give 2.
    if (i >= 0 && i < count && !(_VertexFlags(v, i) & _MARK)) {
      _VertexFlags(v, i) |= _MARK;
      used++;
    }
  };
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    _ForEachCorner(mesh->PolyGroups[k], mark);
  // Edges keep their end points even if no polygon uses them.
  for (int64_t e = 0; e < mesh->NumOfEdges; e++) {
    mark(mesh->Edges[e].Start);
    mark(mesh->Edges[e].End);
  }
  printf("%s() %s:%d  %lld -> %lld\n", __func__, _Source, __LINE__, (long long)count,
         (long long)used);
  fflush(stdout);
  if (used == count)
    return 0;
  auto *op = (Y3dOperatorDeleteVertices *)YOperator_New(Y3dOperatorDeleteVertices_class);
  // With 10 vertices and 7 in use there is room for exactly 3 indices, which the loop below fills
  // in ascending order.
  auto *indices = (int64_t *)malloc((size_t)(count - used) * sizeof(int64_t));
  if (!op || !indices) {
    free(indices);
    if (op)
      _Release(&op->Operator);
    return 0;
  }
  _MeshEdit_SetMesh(&op->Mesh, mesh);
  // A temporary view of the mesh's attributes, from which the operator gets its own list. Together
  // with VertexSize it describes the layout of the vertices.
  const YResourceList attributes = {v->VertexAttributes, v->NumOfVertexAttributes};
  YResourceList_Copy(&attributes, &op->VertexAttributes, 0x600, YRES_UI_ARGS);
  op->VertexSize = v->VertexSize;
  int64_t n = 0;
  for (int64_t i = 0; i < count; i++)
    if (!(_VertexFlags(v, i) & _MARK))
      indices[n++] = i;
  op->DeleteVertices = indices;
  op->DeleteVertices_Count = n;
  _MeshEdit_Run(list, &op->Operator, YOP_REDO);
  printf("%s() %s:%d  %lld\n", __func__, _Source, __LINE__, (long long)count);
  fflush(stdout);
  if (list)
    _YLst_ObjectAddA((YObject ***)&list->Operators, &list->Operators_Count,
                     &list->Operators_CountAllocated, 1, &op->Operator.Object);
  // Measured on the mesh after the run and not taken from n, so it reports what really went.
  const int64_t removed = count - v->NumOfVertices;
  _Release(&op->Operator);
  return removed;
}
