// Shape snapshots for undo of point edits: collecting the points that the
// selection moves from a scene, writing them back on undo, and freeing them.
#include "y3d/ShapeSnapshot.h"

#include "y3d/Change.h"
#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ResourceList.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Saves selected spline CVs and mesh vertices as snapshots and later writes them back into the
// same objects. Y3dScene_CollectTransformPoints walks the node trees and passes the objects it
// picks to _CheckObject, which adds snapshots to a _List whose array then belongs to the caller.
// Each snapshot carries a counted reference to its object and two functions, undoRedo and
// freeContents, so Y3dShapeSnapshots_UndoRedo and Y3dShapeSnapshots_Free handle splines and meshes
// alike. Collecting fills only the values from before the edit. Operation 2 writes those back;
// operation 1 asks for the values after it.
constexpr float _SoftThreshold = 0.005f;
// A mesh record is an 8-byte vertex index followed by 12 bytes of value (three floats), packed
// without padding: 8 + 12 = 20.
constexpr int32_t _RecordSize = 20, _ValueLength = 12;

// There is no destructor on purpose of ownership: the items array outlives the list and is handed
// to the caller.
struct _List {
  Y3dShapeSnapshot **items = nullptr;
  int64_t count = 0;

  // Compares addresses one by one, so the cost of collecting grows with the square of the number
  // of snapshots.
  bool Holds(const YObject *object) const
  {
    for (int64_t i = 0; i < count; i++)
      if (items[i]->object == object)
        return true;
    return false;
  }
  void Add(Y3dShapeSnapshot *snapshot, YObject *object, Y3dShapeSnapshotFreeFunc freeContents,
           Y3dShapeSnapshotUndoRedoFunc undoRedo, const float *matrix)
  {
    // The reference keeps the object alive even if it leaves the scene while the snapshot exists;
    // Y3dShapeSnapshots_Free gives it back.
    object->RefCnt++;
    snapshot->object = object;
    snapshot->freeContents = freeContents;
    snapshot->undoRedo = undoRedo;
    // Without a matrix the snapshot still gets a valid one, the identity.
    if (matrix)
      memcpy(snapshot->matrix, matrix, sizeof snapshot->matrix);
    else
      Y3dMatrix_LoadIdentity(snapshot->matrix);
    snapshot->useMatrix = 0;
    YLst_PointerAdd((void ***)&items, &count, snapshot);
  }
};

bool _Is(const YObject *object, const Y3dObjectClass &cls)
{
  return _Y_IsSubClass(object->Class, &cls.Core);
}

void _CheckSpline(Y3dSpline *spline, uint8_t all, const float *matrix, _List &list)
{
  if (!spline)
    return;
  Y3dCollectedCV *cvs = nullptr;
  int64_t stride = 0;
  const int n = Y3dSpline_CollectCVs(spline, &cvs, &stride, all);
  // Y3dSpline_CollectCVs returns the count even when its allocation fails and then leaves cvs
  // null, so the count alone does not prove that there are records.
  if (n <= 0 || !cvs)
    return;
  auto *s = (Y3dShapeSnapshotSplineCVs *)calloc(1, sizeof(Y3dShapeSnapshotSplineCVs));
  if (!s) {
    // Until the snapshot takes the records over, they belong to this function and have to be freed
    // here.
    free(cvs);
    return;
  }
  s->cvs = cvs;
  s->numOfCVs = n;
  s->cvStride = (int32_t)stride;
  s->bezierPart = 2;
  // The snapshot refers to the spline itself, also when it was reached through a face, so undo
  // finds the CVs directly.
  list.Add(&s->head, &spline->Geometry.Object.Header, Y3dShapeSnapshotSplineCVs_FreeContents,
           Y3dShapeSnapshotSplineCVs_Undo, matrix);
}

const YResource *_Attribute(const Y3dVertexGeometry *g, const void *semantic)
{
  // The result is kept as a pointer into the geometry's own attribute array, not as a copy; undo
  // later tests it against the bounds of that array.
  const YResourceList attributes = {g->VertexAttributes, g->NumOfVertexAttributes};
  const YResource *found = nullptr;
  YResourceList_ResourceBySemanticAndIndex(&attributes, semantic, 0, &found);
  return found;
}

void _CheckMesh(Y3dMesh *mesh, uint8_t all, _List &list)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  int64_t soft = 0;
  // Counting first gives the exact size of the record buffer; the loop below repeats the selection
  // test to fill it.
  const int64_t n = all ? g->NumOfVertices : Y3dMesh_NumOfSelectedVertices(mesh, &soft, _SoftThreshold);
  if (n <= 0)
    return;
  auto *s = (Y3dShapeSnapshotVertices *)calloc(1, sizeof(Y3dShapeSnapshotVertices));
  if (!s)
    return;
  char *records = (char *)malloc((size_t)(n * _RecordSize));
  const YResource *weights = _Attribute(g, Y3dVtxAttribute_SoftSelection);
  int64_t filled = 0;
  // The test of filled against n keeps the writes inside the buffer even if the count and the test
  // below should disagree. A failed allocation skips the loop.
  for (int64_t i = 0; records && i < g->NumOfVertices && filled < n; i++) {
    const char *vertex = (const char *)g->Vertices + i * g->VertexSize;
    if (!all) {
      uint16_t flags;
      memcpy(&flags, vertex + Y3DVERTEX_FLAGS_OFFSET, sizeof flags);
      float weight = 0;
      if (weights)
        memcpy(&weight, vertex + weights->Offset, sizeof weight);
      // A vertex is saved when it is flagged as selected or its soft weight is above the
      // threshold: unflagged, a weight of 0.01 is saved and one of 0.004 is skipped.
      if (!(flags & Y3DVERTEX_SELECTED) && !(weights && weight > _SoftThreshold))
        continue;
    }
    // The records are dense while the vertex indices may have gaps: if vertex 7 is the third one
    // saved, it fills bytes 40 to 59 and stores the index 7.
    char *record = records + filled++ * _RecordSize;
    memcpy(record, &i, sizeof i);
    // The first 12 bytes of the vertex are taken as its position, which counts on the Position
    // attribute lying at offset 0, the place undo writes to.
    memcpy(record + 8, vertex, _ValueLength);
  }
  s->before = records;
  // With no buffer the snapshot is still added, but with a count of 0, and undo turns back at the
  // null records.
  s->count = records ? filled : 0;
  s->recordSize = _RecordSize;
  s->attribute = (YResource *)_Attribute(g, Y3dVtxAttribute_Position);
  s->valueOffset = 0;
  s->valueLength = _ValueLength;
  list.Add(&s->head, &mesh->VertexGeometry.Geometry.Object.Header,
           Y3dShapeSnapshotVertices_FreeContents, Y3dShapeSnapshotVertices_UndoRedo, nullptr);
}

void _CheckObject(Y3dObject *object, uint8_t all, uint8_t visibleOnly, _List &list)
{
  // An object already in the list, such as a mesh placed by two models, is not saved again.
  // Geometry other than splines, faces and meshes passes through without a snapshot.
  if (!object || (visibleOnly && !object->Visible) || !_Is(&object->Header, Y3dGeometry_class) ||
      list.Holds(&object->Header))
    return;
  if (_Is(&object->Header, Y3dSpline_class)) {
    _CheckSpline((Y3dSpline *)object, all, nullptr, list);
  } else if (_Is(&object->Header, Y3dFace_class)) {
    // A face is saved through its outline and hole splines, each as a snapshot of its own.
    Y3dFace *face = (Y3dFace *)object;
    _CheckSpline(face->Exterior, all, nullptr, list);
    for (int64_t i = 0; i < face->Holes_Count; i++)
      _CheckSpline(face->Holes[i], all, nullptr, list);
  } else if (_Is(&object->Header, Y3dMesh_class)) {
    _CheckMesh((Y3dMesh *)object, all, list);
  }
}

void _Append(YObjectAndChangeFlagsSet *changes, YObject *object, uint32_t flags)
{
  if (!changes)
    return;
  if (auto *entry = (YObjectAndChangeFlags *)YLst_StructAddAClr(
          (void **)&changes->Entries, &changes->Entries_Count, &changes->Entries_CountAllocated, 4,
          sizeof(YObjectAndChangeFlags))) {
    // The entry borrows the object without counting it; the snapshot's reference keeps it alive
    // while the changes are in use.
    entry->Object = object;
    entry->ChangeFlags = flags;
  }
}

// Writes the saved values of the records into the vertices; Size, when not
// 0, is the value length.
template <size_t Size>
void _WriteBack(Y3dVertexGeometry *g, const Y3dShapeSnapshotVertices *s, const char *records,
                int64_t destination, size_t length)
{
  // The attribute's offset is added once here, so each record only adds its vertex: with offset 0
  // and a vertex size of 32, index 5 lands at byte 160.
  char *vertices = (char *)g->Vertices + destination;
  for (int64_t i = 0; i < s->count; i++) {
    const char *record = records + i * s->recordSize;
    int64_t index;
    memcpy(&index, record, sizeof index);
    // A plug-in may have removed vertices since the snapshot.
    if (index < 0 || index >= g->NumOfVertices)
      continue;
    memcpy(vertices + g->VertexSize * index, record + 8, Size ? Size : length);
  }
}

} // namespace

Y3dShapeSnapshot **Y3dScene_CollectTransformPoints(Y3dScene *scene, int64_t *count, uint8_t all,
                                                   uint8_t visibleOnly)
{
  // The result is null with a count of 0 when nothing was collected. Otherwise the caller releases
  // it with Y3dShapeSnapshots_Free.
  _List list;
  for (int64_t r = 0; scene && r < scene->RootNodes_Count; r++) {
    Y3dNode *root = scene->RootNodes[r];
    for (Y3dNode *node = root; node; node = Y3dNode_BranchNextNodeDepthFirst(node, root)) {
      // Skipping a node does not skip its children: the walk goes on depth first, so a selected
      // child of an unselected or hidden node is still visited.
      if ((visibleOnly && !node->Visible) || node->Selection == Y3DNODE_UNSELECTED ||
          !_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
        continue;
      const int32_t selection = node->Selection;
      // In these states all of the model's objects are taken; in other selected states only the
      // objects that are selected themselves.
      const bool whole = selection == Y3DNODE_SELECTED || selection == Y3DNODE_IN_SELECTED_BRANCH ||
                         selection == Y3DNODE_BRANCH_ROOT;
      Y3dModel *model = (Y3dModel *)node;
      for (int64_t i = 0; i < model->Objects_Count; i++) {
        Y3dObject *object = model->Objects[i];
        if (object && (whole || object->Selection == 1))
          _CheckObject(object, all, visibleOnly, list);
      }
    }
  }
  if (count)
    *count = list.count;
  return list.items;
}

uint32_t Y3dShapeSnapshotVertices_UndoRedo(Y3dScene *scene, Y3dShapeSnapshot *snapshot,
                                           YObjectAndChangeFlagsSet *changes, int operation)
{
  auto *s = (Y3dShapeSnapshotVertices *)snapshot;
  // The attribute is null when the geometry had no position attribute at the time of the snapshot.
  if (!s->attribute)
    return 0;
  const int64_t destination = s->attribute->Offset + s->valueOffset;
  printf("%s() %s:%d  %sLDstOffset%s  %lld\n", __func__, Y_FILE_NAME, __LINE__, YCodeGreen,
         YCodeNormal, (long long)destination);
  fflush(stdout);
  const char *records = operation == 2 ? (const char *)s->before
                        : operation == 1 ? (const char *)s->after
                                         : nullptr;
  if (operation != 1 && operation != 2)
    return 0;
  // Operation 1 ends here unless something has set the after values, since collecting leaves them
  // null.
  if (!records) {
    printf("%s() %s:%d  %sLVertexSnapshot%s is NULL for POperation %d\n", __func__, Y_FILE_NAME,
           __LINE__, YCodeYellow, YCodeNormal, operation);
    fflush(stdout);
    return 0;
  }
  Y3dVertexGeometry *g = (Y3dVertexGeometry *)s->head.object;
  // The record must still be one of the geometry's: a rebuilt vertex layout
  // leaves the saved values without a place.
  if (!g->VertexAttributes || s->attribute < g->VertexAttributes ||
      s->attribute >= g->VertexAttributes + g->NumOfVertexAttributes)
    return 0;
  // Positions, the usual values, are copied at a size known here: a copy
  // of a size read at run time is a library call per vertex.
  if (s->valueLength == _ValueLength)
    _WriteBack<_ValueLength>(g, s, records, destination, _ValueLength);
  else
    _WriteBack<0>(g, s, records, destination, (size_t)s->valueLength);
  uint32_t flags = 0;
  // A mesh is told which kind of vertex data changed; other geometry is updated with no flags.
  if (_Is(s->head.object, Y3dMesh_class)) {
    const void *semantic = s->attribute->Semantic;
    flags = semantic == Y3dVtxAttribute_Position ? (uint32_t)Y3DUPDATE_MeshSHAPE
            : semantic == Y3dVtxAttribute_Normal ? 0x20000u
            : semantic == Y3dVtxAttribute_ST     ? 0x2000000u
                                                 : 0x40000u;
  }
  // The update has to follow the write, so that display data is made from the restored values.
  Y3dObject_UpdateForDisplay((Y3dObject *)g, flags, 0, scene);
  _Append(changes, s->head.object, 0x8000);
  return 0x8000;
}

void Y3dShapeSnapshotVertices_FreeContents(Y3dShapeSnapshot *snapshot)
{
  auto *s = (Y3dShapeSnapshotVertices *)snapshot;
  // Only the buffers are freed; the snapshot block and its object reference are left to
  // Y3dShapeSnapshots_Free.
  free(s->before);
  s->before = nullptr;
  s->count = 0;
  free(s->after);
  s->after = nullptr;
}

uint32_t Y3dShapeSnapshotSplineCVs_Undo(Y3dScene *, Y3dShapeSnapshot *snapshot,
                                        YObjectAndChangeFlagsSet *changes, int operation)
{
  if (operation != 2) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s  POperation %d\n", __func__, Y_FILE_NAME, __LINE__,
           YCodeYellow, YCodeNormal, operation);
    fflush(stdout);
    return 0;
  }
  auto *s = (Y3dShapeSnapshotSplineCVs *)snapshot;
  Y3dSpline *spline = (Y3dSpline *)s->head.object;
  for (int64_t i = 0; i < s->numOfCVs; i++) {
    // Index is the CV's place in the spline, not in the records: with CVs 2 and 5 saved, records 0
    // and 1 restore just those two.
    const Y3dCollectedCV &saved = s->cvs[i];
    // A plug-in may have removed CVs since the snapshot.
    if (saved.Index < 0 || saved.Index >= spline->NumOfCVs)
      continue;
    Y3dSplineCV &cv = spline->CVs[saved.Index];
    // The handles come back for every type: hermite splines shape their
    // segments by them, and a moved CV of the other types carries its
    // handles along.
    memcpy(cv.Position, saved.Position, sizeof cv.Position);
    memcpy(cv.PrevHandle, saved.PrevHandle, sizeof cv.PrevHandle);
    memcpy(cv.NextHandle, saved.NextHandle, sizeof cv.NextHandle);
  }
  return Y3dSpline_Changed(spline, Y3DUPDATE_SplineSHAPE, changes);
}

void Y3dShapeSnapshotSplineCVs_FreeContents(Y3dShapeSnapshot *snapshot)
{
  auto *s = (Y3dShapeSnapshotSplineCVs *)snapshot;
  free(s->cvs);
  s->cvs = nullptr;
}

uint32_t Y3dShapeSnapshots_UndoRedo(Y3dShapeSnapshot **snapshots, int64_t count, int operation)
{
  if (count <= 0 || !snapshots)
    return 0;
  Y3dScene *scene = Y3d_Scene;
  // One set gathers the changes of all snapshots, so the outputs are called once for the whole
  // step and only if some handler reported a change.
  YObjectAndChangeFlagsSet changes = {};
  uint32_t result = 0;
  for (int64_t i = 0; i < count; i++)
    if (snapshots[i]->undoRedo)
      result |= snapshots[i]->undoRedo(scene, snapshots[i], &changes, operation);
  if (changes.Entries) {
    if (result)
      result |= Y3dObjects_CallOutputs(3, &changes, nullptr);
    free(changes.Entries);
  }
  return result;
}

void Y3dShapeSnapshots_Free(Y3dShapeSnapshot ***snapshots, int64_t *count)
{
  if (!snapshots || !*snapshots)
    return;
  Y3dShapeSnapshot **array = *snapshots;
  for (int64_t i = 0; i < *count; i++) {
    Y3dShapeSnapshot *s = array[i];
    // The contents go first, while the block and its object still exist, then the object
    // reference, and the block last.
    if (s->freeContents)
      s->freeContents(s);
    if (YObject *object = s->object) {
      s->object = nullptr;
      _Y_Delete(object);
    }
    free(s);
  }
  *snapshots = nullptr;
  *count = 0;
  free(array);
}
