// Separating polygons: the selected polygons of a poly group into a new
// poly group beside it, into a new mesh, and whole selected poly groups
// into a new mesh; undoable through the mesh-edit operators.
#include "PolyTools.h"

#include "ycore/ChangeSet.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "y3d/Change.h"
#include "y3d/Library.h"
#include "y3d/Material.h"
#include "y3d/Object.h"
#include "y3d/SceneQueries.h"
#include "yapp/MeshEdit.h"
#include "yapp/Schematics.h"
#include "yapp/SeparatePolyGroups.h"
#include "yapp/Status.h"
#include "yapp/Undo.h"
#include "yapp/WindowServices.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The new group beside source, named after it (or after its index when it
// has none), sharing its material and taking its core fields and mappers.
Y3dPolyGroup *_NewGroupLike(Y3dPolyGroup *source, int64_t sourceIndex)
{
  auto *group = (Y3dPolyGroup *)YObject_New(&Y3dPolyGroup_class);
  if (!group)
    return nullptr;
  char name[64];
  const char *sourceName = source->Base.Header.Name;
  char *text = nullptr;
  if (sourceName) {
    const size_t size = strlen(sourceName) + 5;
    if ((text = (char *)malloc(size)))
      snprintf(text, size, "new-%s", sourceName);
  } else {
    snprintf(name, sizeof name, "new-%lld", (long long)sourceIndex);
    text = strdup(name);
  }
  if (text)
    YObject_SetName(&group->Base.Header, text, 0);
  if (source->Material) {
    source->Material->Header.RefCnt++;
    group->Material = source->Material;
  }
  Y3dPolyGroup_CopyCore(source, group);
  Y3dPolyGroup_TextureMappersCopy(source, group);
  return group;
}

// A copy of the polygon with its own nodes and triangles.
void _CopyPolygon(const Y3dPolygon *p, Y3dPolygon *copy, int32_t nodeSize)
{
  Y3dPolygon_Copy(p, copy, nodeSize);
  memcpy(copy->Center, p->Center, sizeof p->Center);
  if (p->ITriangles && p->ITriangles_Count > 0) {
    const size_t size = (size_t)p->ITriangles_Count * 3 * sizeof(int64_t);
    if ((copy->ITriangles = (int64_t *)malloc(size))) {
      memcpy(copy->ITriangles, p->ITriangles, size);
      copy->ITriangles_Count = p->ITriangles_Count;
    }
  }
}

// Gives group the selected polygons of source: copies with an operation
// (the source's are deleted by the operation), else the records themselves.
bool _MovePolygons(Y3dPolyGroup *source, Y3dPolyGroup *group, int64_t selected, bool copy)
{
  const int32_t nodeSize = source->Base.VertexNodeSize;
  Y3dPolygon *moved = (Y3dPolygon *)calloc((size_t)selected, sizeof(Y3dPolygon));
  Y3dPolygon *kept =
      copy ? nullptr
           : (Y3dPolygon *)calloc((size_t)(source->Polygons_Count - selected), sizeof(Y3dPolygon));
  if (!moved || (!copy && !kept)) {
    free(moved);
    free(kept);
    return false;
  }
  int64_t m = 0, k = 0;
  for (int64_t i = 0; i < source->Polygons_Count; i++) {
    Y3dPolygon *p = &source->Polygons[i];
    if (!(p->Flags & Y3DPOLYGON_SELECTED)) {
      if (!copy)
        kept[k++] = *p;
    } else if (copy) {
      _CopyPolygon(p, &moved[m++], nodeSize);
    } else {
      moved[m++] = *p;
    }
  }
  free(group->Polygons);
  group->Polygons = moved;
  group->Polygons_Count = group->Polygons_CountAllocated = m;
  if (!copy) {
    free(source->Polygons);
    source->Polygons = kept;
    source->Polygons_Count = source->Polygons_CountAllocated = k;
  }
  return true;
}

void _Append(YOps *ops, YOperator *op)
{
  _YLst_ObjectAddA((YObject ***)&ops->Operators, &ops->Operators_Count,
                   &ops->Operators_CountAllocated, 1, &op->Object);
}

void _Release(YOperator *op)
{
  if (op && op->Object.RefCnt <= 0)
    _Y_Delete(&op->Object);
}

// The operator's apply slot run forward.
void _Run(YOps *ops, YOperator *op)
{
  const auto *cls = (const YOperatorClass *)op->Object.Class;
  if (cls && cls->Apply)
    cls->Apply(ops, op, YOP_REDO);
}

void _SetMesh(YOperator *op, Y3dMesh *mesh)
{
  auto *em = (Y3dOperatorEditMesh *)op;
  if (em->Mesh == mesh)
    return;
  mesh->VertexGeometry.Geometry.Object.Header.RefCnt++;
  if (em->Mesh)
    _Y_Delete(&em->Mesh->VertexGeometry.Geometry.Object.Header);
  em->Mesh = mesh;
}


Y3dMesh *_FirstSelectedMesh(int filter)
{
  Y3dObject **objects = nullptr;
  int64_t count = 0, allocated = 0;
  Y3dScene_GetObjects(Y3d_Scene, Y3DITEM_MESH, filter, 0, &objects, &count, &allocated);
  Y3dMesh *mesh = nullptr;
  for (int64_t i = 0; i < count && !mesh; i++)
    if (objects[i] && _Y_IsSubClass(objects[i]->Header.Class, &Y3dMesh_class.Core))
      mesh = (Y3dMesh *)objects[i];
  free(objects);
  return mesh;
}

// The poly groups at the indices taken out of the mesh by an edit
// operator run forward and appended to ops.
void _DropPolyGroups(Y3dMesh *mesh, const int64_t *indices, int64_t count, YOps *ops)
{
  YOperator *op = YOperator_New(Y3dOperatorEditMesh_class);
  if (!op)
    return;
  _SetMesh(op, mesh);
  for (int64_t i = 0; i < count; i++)
    if (indices[i] >= 0 && indices[i] < mesh->PolyGroups_Count)
      Y3d_EditMeshAddOpPolyGroup(op, mesh->PolyGroups[indices[i]], indices[i],
                                 Y3DOPPOLYGROUP_DELETE);
  _Append(ops, op);
  _Run(ops, op);
  _Release(op);
}

// The separation of the two polygon commands with a fresh list, run
// forward: the polygons moved (0 when none), the list and the new groups'
// indices filled.
int64_t _SeparateAndRun(Y3dMesh *mesh, YOps *ops, int64_t **indices, int64_t *count)
{
  YOperator *add = nullptr;
  const int64_t moved = _MeshSeparateSelectedPolygons(mesh, indices, count, ops, &add);
  if (moved <= 0 || !add)
    return 0;
  _SetMesh(add, mesh);
  YOps_Run(ops, YOP_REDO);
  return moved;
}

void _Finish(uint32_t changeFlags)
{
  Y3dScene_ObjectsUpdateModelList(Y3d_Scene);
  Y3dScene_LayoutOnSchematics(Y3d_Scene, 1);
  Y3dWindows_RedrawByChangeFlags(Y3d_Scene, changeFlags);
}

// Bits 0 and 1 of the scene library's verbosity set while a command runs,
// and given back as they were.
struct _Verbose {
  int32_t Saved = Y3d_Verbosity & 3;
  _Verbose() { Y3d_Verbosity |= 3; }
  ~_Verbose() { Y3d_Verbosity = (Y3d_Verbosity & ~3) | Saved; }
};

} // namespace

// The objects the list changed told, and the list pushed on the undo stack.
void _Push(YOps *ops, const char *name)
{
  if (ops->Nodes_Count > 0) {
    YObjectAndChangeFlagsSet changes = {};
    for (int64_t i = 0; i < ops->Nodes_Count; i++)
      if (ops->Nodes[i].Object)
        YObjectAndChangeFlags_GetOrAdd(&changes, ops->Nodes[i].Object, ops->Nodes[i].ChangeFlags);
    if (changes.Entries_Count > 0)
      Y3dObjects_CallOutputs(3, &changes, nullptr);
    free(changes.Entries);
  }
  Y3dpUndoStack_AddOps(ops, name);
}

int64_t _MeshSeparateSelectedPolygons(Y3dMesh *mesh, int64_t **newIndices, int64_t *newCount,
                                      YOps *ops, YOperator **addOperator)
{
  if (addOperator)
    *addOperator = nullptr;
  if (!mesh || mesh->PolyGroups_Count <= 0 || !mesh->PolyGroups)
    return -10;
  if (ops && (!Y3dOperatorEditMesh_class))
    return 0;
  const bool wholeMesh = mesh->VertexGeometry.Geometry.Object.Selection == 1;
  const int64_t groups = mesh->PolyGroups_Count;
  YOperator *add = nullptr, *remove = nullptr;
  int64_t created = 0, moved = 0;
  for (int64_t k = 0; k < groups; k++) {
    Y3dPolyGroup *source = mesh->PolyGroups[k];
    if (!source || (!source->Selected && !wholeMesh) || source->Polygons_Count <= 0)
      continue;
    const int64_t selected = Y3dPolyGroup_NumOfSelectedPolygons(source);
    if (selected <= 0 || selected >= source->Polygons_Count)
      continue;
    const int64_t index = groups + created;
    Y3dPolyGroup *group = _NewGroupLike(source, k);
    if (!group)
      break;
    if (ops) {
      if (!add && !(add = YOperator_New(Y3dOperatorEditMesh_class))) {
        _Y_Delete(&group->Base.Header);
        break;
      }
      if (!Y3d_EditMeshAddOpPolyGroup(add, group, index, Y3DOPPOLYGROUP_ADD)) {
        _Y_Delete(&group->Base.Header);
        break;
      }
    } else if (Y3dMesh_AppendPolyGroup(mesh, group) != 0) {
      _Y_Delete(&group->Base.Header);
      break;
    }
    if (newIndices && newCount)
      YLst_IndexAdd(newIndices, newCount, index);
    created++;
    if (!ops)
      Y3dPolyGroup_TextureMappingUpdate(&mesh->VertexGeometry, source, 1);
    if (!_MovePolygons(source, group, selected, ops != nullptr))
      continue;
    if (ops) {
      if (!remove && (remove = YOperator_New(Y3dOperatorEditMesh_class)))
        _SetMesh(remove, mesh);
      Y3dOpPolyGroup *entry =
          remove ? Y3d_EditMeshAddOpPolyGroup(remove, source, k, Y3DOPPOLYGROUP_EDIT) : nullptr;
      if (!entry)
        continue;
      int64_t *indices = nullptr;
      const int64_t n = Y3dPolyGroup_GetMarkedPolygonIndices(source, Y3DPOLYGON_SELECTED, &indices);
      free(entry->DeletePolygons);
      entry->DeletePolygons = indices;
      entry->DeletePolygons_Count = entry->DeletePolygons_Reserved = n > 0 ? n : 0;
    }
    moved += selected;
  }
  if (ops) {
    if (remove)
      _Append(ops, remove);
    if (add)
      _Append(ops, add);
    _Release(remove);
    _Release(add);
    if (addOperator)
      *addOperator = add;
  }
  return moved;
}

namespace {

// The two polygon commands: the selected polygons into new poly groups,
// which go on into a new mesh of the selecting model when toMesh is set.
void _SeparatePolygonsCommand(bool toMesh)
{
  _Verbose verbose;
  Y3dMesh *mesh = Y3d_Scene ? _FirstSelectedMesh(1) : nullptr;
  int64_t moved = 0;
  if (mesh && mesh->PolyGroups_Count > 0) {
    YOps ops;
    YOps_Init(&ops);
    int64_t *indices = nullptr, count = 0;
    moved = _SeparateAndRun(mesh, &ops, &indices, &count);
    if (moved > 0 && !toMesh) {
      _Push(&ops, "Move selected Polygons to new PolyGroups");
    } else if (moved > 0) {
      if (Y3dModel *model = Y3dObject_GetSelectingModel(&mesh->VertexGeometry.Geometry.Object, 0)) {
        if (mesh->PolyGroups_Count >= 2)
          Y3dMesh_PolyGroupsEdgesFromMeshEdges(mesh, 0);
        // Copied into the new mesh, then taken out of this one in the same
        // list, so that one undo step gives them back and nothing else of
        // the mesh (its selection) goes with them.
        if (Y3dMesh_SeparatePolyGroups(mesh, indices, count, model, 0, 1, 0, nullptr) > 0)
          _DropPolyGroups(mesh, indices, count, &ops);
        Y3dObject_UpdateForDisplay(&mesh->VertexGeometry.Geometry.Object, 0x47CFFFFF, 15,
                                   Y3d_Scene);
        _Push(&ops, "Move selected Polygons to new Meshes");
      }
    }
    free(indices);
    YOps_FreeContents(&ops);
  }
  if (moved <= 0) {
    Y3dp_PrintMessage(2, 3000, "Select Polygons to move to a new PolyGroup");
    return;
  }
  _Finish(toMesh ? 0x8200 : 0x8000);
  Y3dp_PrintMessage(8, 3000, "Moved %d Polygon(s) to a new PolyGroup", (int)moved);
}

} // namespace

void _MCB_SeparateSelectedPolygons(XyWidget *, void *, void *) { _SeparatePolygonsCommand(false); }

void _MCB_SeparateSelectedPolygonsToNewMesh(XyWidget *, void *, void *)
{
  _SeparatePolygonsCommand(true);
}

void _MCB_SeparateSelectedPolyGroups(XyWidget *, void *, void *)
{
  Y3dMesh *mesh = Y3d_Scene ? _FirstSelectedMesh(5) : nullptr;
  if (!mesh)
    return;
  int32_t moved = 0;
  if (mesh->VertexGeometry.Geometry.Object.Selection == 2 && Y3dOperatorEditMesh_class) {
    Y3dModel *model = Y3dObject_GetSelectingModel(&mesh->VertexGeometry.Geometry.Object, 0);
    YOperator *op = YOperator_New(Y3dOperatorEditMesh_class);
    if (op && model) {
      YOps ops;
      YOps_Init(&ops);
      moved = Y3dMesh_SeparatePolyGroups(mesh, nullptr, 0, model, 0, 0, 1, op);
      _Append(&ops, op);
      _Run(&ops, op);
      if (ops.Operators_Count > 0)
        _Push(&ops, "Move selected Polygons to new Meshes");
      YOps_FreeContents(&ops);
    } else {
      _Release(op);
    }
  }
  if (moved <= 0) {
    Y3dp_PrintMessage(2, 3000, "Select PolyGroups to move to a new Mesh");
    return;
  }
  _Finish(0x8200);
  if (moved == 1)
    Y3dp_PrintMessage(8, 3000, "Moved %d PolyGroup to a new Mesh", moved);
  else
    Y3dp_PrintMessage(8, 3000, "Moved %d PolyGroups to a new Mesh", moved);
}
