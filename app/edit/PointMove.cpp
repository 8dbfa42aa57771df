// Point moving: the drag of one mesh vertex, spline CV or tangent handle
// under the pointer. In the 3D views the point follows the pointer on a
// plane through it that faces the camera, restricted to the axes of the
// buttons held, snapped to the grid and to other objects' points; in the
// 2D views it moves in the view's plane. One drag is one "Translate Points"
// operation on the undo stack, made at the first motion and re-applied with
// the whole movement since the start at every later one.
#include "yapp/PointMove.h"

#include "MoveBezierCV.h"
#include "PointSnap.h"
#include "TransformOperators.h"

#include "xy/String.h"
#include "y3d/Basics.h"
#include "y3d/Change.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Ray.h"
#include "y3d/Scene.h"
#include "y3d/ShapeSnapshot.h"
#include "y3d/Spline.h"
#include "y3d/VertexGeometry.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "yapp/Panel.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Status.h"
#include "yapp/TransformPanel.h"
#include "yapp/Undo.h"
#include "yapp/Window.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

Y3dpPointMove Y3dp_PointMove = {};

namespace {

// The diagnostics of the transform machinery name one source.
constexpr const char *_Source = "TransformPanel";
// Status messages: information, shown until the next one.
constexpr int _Level = 8;
// A handle nearer its CV than this (squared) is pulled out instead of the
// CV moved.
constexpr float _OnCV = 1e-5f;
// The CV flag of a moving CV; the snapshot records' strides.
constexpr uint16_t _CVMoving = 0x200;
constexpr int32_t _VertexRecord = 20, _CVRecord = 44;
enum { _PreviousHandle = 1, _Position = 2, _NextHandle = 3 };

bool _Is(const void *object, const Y3dObjectClass &cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, &cls.Core);
}

float _Dot(const float *a, const float *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float _Distance2(const float a[3], const float b[3])
{
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return _Dot(d, d);
}

void _Redraw(uint32_t flags) { Y3dWindows_RedrawByChangeFlags(Y3d_Scene, flags); }

// Both starts: a new operation is asked for at the first move, or the drag
// runs without one; the interaction object becomes the current one.
void _KeepInteraction(Y3dInteraction *interaction, uint8_t newOperation)
{
  if (interaction) {
    if (newOperation)
      interaction->NewOperation = 1;
    else
      _Interaction_SetOperation(interaction, nullptr);
  }
  if (interaction == _CurrentInteractionObject)
    return;
  Y3dInteraction *old = _CurrentInteractionObject;
  _CurrentInteractionObject = interaction;
  if (interaction)
    interaction->Header.RefCnt++;
  if (old)
    _Y_Delete(&old->Header);
}

// ---- Undo records ----

// The head of a snapshot of the object: one reference to it, the callbacks
// and the matrix of the model that selects the geometry, when there is one.
void _SnapshotHead(Y3dShapeSnapshot *s, YObject *object, Y3dShapeSnapshotFreeFunc freeContents,
                   Y3dShapeSnapshotUndoRedoFunc undoRedo, Y3dObject *geometry)
{
  object->RefCnt++;
  s->object = object;
  s->freeContents = freeContents;
  s->undoRedo = undoRedo;
  _Y3dp_SnapshotUseSelectingModel(s, geometry);
}

// The vertex's index and position before the move.
Y3dShapeSnapshot *_VertexSnapshot(Y3dMesh *mesh, int64_t index, const float *vertex)
{
  auto *s = (Y3dShapeSnapshotVertices *)calloc(1, sizeof(Y3dShapeSnapshotVertices));
  char *record = (char *)calloc(1, _VertexRecord);
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  const YResourceList attributes = {g->VertexAttributes, g->NumOfVertexAttributes};
  const int64_t position =
      YResource_Offset(&attributes, Y3dVtxAttribute_Position, nullptr, 0, nullptr);
  if (!s || !record || position < 0) {
    free(s);
    free(record);
    return nullptr;
  }
  memcpy(record, &index, sizeof index);
  memcpy(record + 8, vertex, 3 * sizeof(float));
  s->before = record;
  s->count = 1;
  s->recordSize = _VertexRecord;
  s->attribute = g->VertexAttributes + position;
  s->valueOffset = 0;
  s->valueLength = 3 * sizeof(float);
  _SnapshotHead(&s->head, &g->Geometry.Object.Header, Y3dShapeSnapshotVertices_FreeContents,
                Y3dShapeSnapshotVertices_UndoRedo, &g->Geometry.Object);
  return &s->head;
}

// The CV's points, index and flags before the move.
Y3dShapeSnapshot *_CVSnapshot(Y3dSpline *spline, const Y3dSplineCV *cv, int64_t index,
                              Y3dObject *geometry)
{
  auto *s = (Y3dShapeSnapshotSplineCVs *)calloc(1, sizeof(Y3dShapeSnapshotSplineCVs));
  auto *saved = (Y3dCollectedCV *)calloc(1, sizeof(Y3dCollectedCV));
  if (!s || !saved) {
    free(s);
    free(saved);
    return nullptr;
  }
  memcpy(saved->Position, cv->Position, sizeof saved->Position);
  memcpy(saved->PrevHandle, cv->PrevHandle, sizeof saved->PrevHandle);
  memcpy(saved->NextHandle, cv->NextHandle, sizeof saved->NextHandle);
  saved->Index = (int32_t)index;
  saved->Flags = cv->Flags;
  saved->SegmentFlags = cv->SegmentFlags;
  s->cvs = saved;
  s->numOfCVs = 1;
  s->cvStride = _CVRecord;
  s->bezierPart = (uint8_t)Y3dp_PointMove.CVPart;
  _SnapshotHead(&s->head, &spline->Geometry.Object.Header, Y3dShapeSnapshotSplineCVs_FreeContents,
                Y3dShapeSnapshotSplineCVs_Undo, geometry);
  return &s->head;
}

// The drag's operation. At the first move after a start that asked for
// one, a new "Translate Points" operation named name, holding the snapshot
// (when there is one it goes on the undo stack too), becomes the
// interaction object's; later moves take that one.
Y3dTranslatePointsOperator *_Operation(const char *name, int32_t axes,
                                       Y3dShapeSnapshot *(*snapshot)(void *), void *data)
{
  Y3dInteraction *interaction = _CurrentInteractionObject;
  YOperatorClass *cls = _OperatorTranslatePoints_class;
  if (!interaction || !cls)
    return nullptr;
  if (!interaction->NewOperation) {
    YOperator *current = interaction->Operation;
    return current && current->Object.Class == &cls->Class ? (Y3dTranslatePointsOperator *)current
                                                           : nullptr;
  }
  interaction->NewOperation = 0;
  auto *op = (Y3dTranslatePointsOperator *)YOperator_New(cls);
  if (!op)
    return nullptr;
  YObject_SetName(&op->Operator.Object, YStrDup(name), 0);
  op->Axes = axes;
  Y3dShapeSnapshot *s = snapshot ? snapshot(data) : nullptr;
  auto **list = s ? (Y3dShapeSnapshot **)malloc(sizeof(Y3dShapeSnapshot *)) : nullptr;
  if (list) {
    list[0] = s;
    op->Snapshots = list;
    op->Snapshots_Count = 1;
    Y3dpUndoStack_AddOperator(&op->Operator, nullptr);
  } else if (s) {
    // Without room for the list the drag goes on unrecorded.
    if (s->freeContents)
      s->freeContents(s);
    _Y_Delete(s->object);
    free(s);
  }
  _Interaction_SetOperation(interaction, &op->Operator);
  return op;
}

// Runs the operation with the movement since the start, the panel's
// translation fields of the masked axes showing the new position.
uint32_t _Apply(Y3dTranslatePointsOperator *op, Y3dTransformPanel *panel, int32_t axes,
                const float delta[3], const float position[3])
{
  memcpy(op->Delta, delta, sizeof op->Delta);
  Y3dTransformPanel_UpdateTranslationUI(panel, (uint32_t)axes, position[0], position[1],
                                        position[2]);
  return _OperatorTranslatePoints_class->Apply(nullptr, &op->Operator, YOP_REDO);
}

// ---- Vertices ----

struct _VertexMove {
  Y3dMesh *mesh;
  int64_t index;
  float *position;
};

Y3dShapeSnapshot *_NewVertexSnapshot(void *data)
{
  const _VertexMove *v = (const _VertexMove *)data;
  return v->mesh ? _VertexSnapshot(v->mesh, v->index, v->position) : nullptr;
}

void _VertexMessage(const _VertexMove &v, const float world[3])
{
  const float *p = v.position;
  Y3dp_PrintMessage(_Level, 0, "Vertex #%d:  % .4f,% .4f,% .4f (local: % .4f,% .4f,% .4f)",
                    (int)v.index, (double)world[0], (double)world[1], (double)world[2],
                    (double)p[0], (double)p[1], (double)p[2]);
}

YOperator *_MoveVertex(Y3dTransformPanel *panel, int32_t axes, const float world[3],
                       const float delta[3], const float position[3], const float local[3])
{
  Y3dpPointMove &s = Y3dp_PointMove;
  _VertexMove v = {_Is(s.ActiveGeometry, Y3dMesh_class) ? (Y3dMesh *)s.ActiveGeometry : nullptr, 0,
                   (float *)s.ActiveVertex};
  if (v.mesh) {
    // The vertex must still be one of the mesh's.
    const Y3dVertexGeometry &g = v.mesh->VertexGeometry;
    const ptrdiff_t offset = (const char *)v.position - (const char *)g.Vertices;
    if (!g.Vertices || g.VertexSize <= 0 || offset < 0 || offset % g.VertexSize != 0 ||
        offset / g.VertexSize >= g.NumOfVertices)
      return nullptr;
    v.index = offset / g.VertexSize;
  }
  if (Y3dTranslatePointsOperator *op = _Operation("Move Vertex", axes, _NewVertexSnapshot, &v)) {
    const uint32_t flags = _Apply(op, panel, axes, delta, position);
    if (!s.ActiveVertex || !s.ActiveGeometry)
      _Y_Diag("Y3dp_MovePoint", _Source, __LINE__, YCodeRed, "ActiveVertex %p  ActiveGeometry %p",
              s.ActiveVertex, (void *)s.ActiveGeometry);
    else if (v.mesh)
      _VertexMessage(v, world);
    _Redraw(flags);
    return &op->Operator;
  }
  bool changed = false;
  for (int k = 0; k < 3; k++)
    if (v.position[k] != local[k]) {
      v.position[k] = local[k];
      changed = true;
    }
  if (!changed)
    return nullptr;
  if (v.mesh) {
    Y3dObject_UpdateForDisplay(s.ActiveGeometry, Y3DUPDATE_MeshSHAPE, 0, Y3d_Scene);
    _VertexMessage(v, world);
    _Redraw(Y3DUPDATE_MeshSHAPE);
  }
  return nullptr;
}

// ---- CVs ----

struct _CVMove {
  Y3dSpline *spline;
  Y3dSplineCV *cv;
  int64_t index;
};

Y3dShapeSnapshot *_NewCVSnapshot(void *data)
{
  const _CVMove *c = (const _CVMove *)data;
  return _CVSnapshot(c->spline, c->cv, c->index, Y3dp_PointMove.ActiveGeometry);
}

// The point of the CV that the part names.
const float *_PartOf(const Y3dSplineCV *cv, int32_t part)
{
  return part == _NextHandle       ? cv->NextHandle
         : part == _PreviousHandle ? cv->PrevHandle
                                   : cv->Position;
}

const char *_PartName(int32_t part)
{
  return part == _NextHandle ? " (next)" : part == _PreviousHandle ? " (previous)" : "";
}

// "Point #i" with the part, then world and own coordinates for a spline
// that models show, the own x and y of an animation curve, else the own
// coordinates alone.
void _CVMessage(const _CVMove &c, int32_t part, const float world[3])
{
  const float *p = _PartOf(c.cv, part);
  const char *name = _PartName(part);
  const int index = (int)c.index;
  if (c.spline->Geometry.Object.Models_Count > 0)
    Y3dp_PrintMessage(_Level, 0, "Point #%d%s: % .4f,% .4f,% .4f (local: % .4f,% .4f,% .4f)", index,
                      name, (double)world[0], (double)world[1], (double)world[2], (double)p[0],
                      (double)p[1], (double)p[2]);
  else if (c.spline->AnimationChannel)
    Y3dp_PrintMessage(_Level, 0, "Point #%d%s: % .4f,% .4f", index, name, (double)p[0],
                      (double)p[1]);
  else
    Y3dp_PrintMessage(_Level, 0, "Point #%d%s: % .4f,% .4f,% .4f", index, name, (double)p[0],
                      (double)p[1], (double)p[2]);
}

YOperator *_MoveCV(Y3dTransformPanel *panel, int32_t axes, const float world[3],
                   const float delta[3], const float position[3], const float local[3])
{
  Y3dpPointMove &s = Y3dp_PointMove;
  if (!s.ActiveCV)
    return nullptr;
  if (!s.ActiveSpline && _Is(s.ActiveGeometry, Y3dSpline_class))
    s.ActiveSpline = (Y3dSpline *)s.ActiveGeometry;
  Y3dSpline *spline = s.ActiveSpline;
  // The CV must still be one of the spline's.
  if (!spline || !spline->CVs || s.ActiveCV < spline->CVs ||
      s.ActiveCV >= spline->CVs + spline->NumOfCVs)
    return nullptr;
  _CVMove c = {spline, s.ActiveCV, s.ActiveCV - spline->CVs};

  // A handle of a straight segment has no say: the CV itself moves.
  const Y3dSplineCV &before = spline->CVs[c.index > 0 ? c.index - 1 : spline->NumOfCVs - 1];
  if ((s.CVPart == _PreviousHandle && before.SegmentType == Y3DSPLINE_LINEAR) ||
      (s.CVPart == _NextHandle && c.cv->SegmentType == Y3DSPLINE_LINEAR))
    s.CVPart = _Position;

  YOperator *result = nullptr;
  if (Y3dTranslatePointsOperator *op = _Operation("Moving Spline CV", axes, _NewCVSnapshot, &c)) {
    for (int64_t i = 0; i < op->Snapshots_Count; i++)
      if (_Is(op->Snapshots[i]->object, Y3dSpline_class))
        ((Y3dShapeSnapshotSplineCVs *)op->Snapshots[i])->bezierPart = (uint8_t)s.CVPart;
    _Redraw(_Apply(op, panel, axes, delta, position));
    result = &op->Operator;
  } else if (_MoveBezierCV(c.cv, s.CVPart, local[0], local[1], local[2])) {
    YObjectAndChangeFlagsSet changes = {};
    uint32_t flags = Y3dSpline_Changed(spline, Y3DUPDATE_SplineSHAPE, &changes);
    if (s.ActiveGeometry)
      Y3dObject_UpdateForDisplay(s.ActiveGeometry, Y3DUPDATE_SplineSHAPE, 0, Y3d_Scene);
    if (changes.Entries_Count > 0 && flags)
      flags |= Y3dObjects_CallOutputs(3, &changes, nullptr);
    free(changes.Entries);
    _Redraw(flags);
  }
  _CVMessage(c, s.CVPart, world);
  return result;
}

// The start of both kinds of view: the eye ray through the pointer, or
// null without a camera.
Y3dCamera *_Ray(Y3dWindow *window, int32_t x, int32_t y, Y3dRay *ray, Y3dModel **cameraModel)
{
  return window ? Y3dWindow_CastPrimaryRay(window, x, y, ray, cameraModel) : nullptr;
}

} // namespace

uint8_t Y3dp_PointMoveInit2D(Y3dWindow *window, Y3dInteraction *interaction, int32_t x, int32_t y,
                             uint8_t newOperation, float px, float py, float pz)
{
  Y3dRay ray;
  if (!_Ray(window, x, y, &ray, nullptr))
    return 0;
  Y3dpPointMove &s = Y3dp_PointMove;
  const float p[3] = {px, py, pz};
  for (int k = 0; k < 3; k++) {
    s.StartOffset[k] = p[k] - ray.Origin[k];
    s.Start[k] = p[k];
  }
  const float plane[4] = {0, 0, 1, 0};
  memcpy(s.Plane, plane, sizeof plane);
  // The points a 3D start gathered are world positions, meaningless in a
  // 2D view.
  Y3dp_SnapToPointsFree();
  _KeepInteraction(interaction, newOperation);
  return 1;
}

uint8_t Y3dp_PointMoveInitPlane(Y3dWindow *window, Y3dInteraction *interaction, int32_t x,
                                int32_t y, uint8_t newOperation, float px, float py, float pz)
{
  Y3dRay ray;
  Y3dModel *cameraModel = nullptr;
  if (!_Ray(window, x, y, &ray, &cameraModel) || !cameraModel)
    return 0;
  // The third row of the inverted camera matrix is the viewing axis.
  Y3dMatrix inverse;
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, inverse);
  const float n[3] = {inverse[2], inverse[6], inverse[10]};
  const float p[3] = {px, py, pz};
  const float *o = ray.Origin, *d = ray.Direction;
  Y3dpPointMove &s = Y3dp_PointMove;
  s.Plane[0] = n[0], s.Plane[1] = n[1], s.Plane[2] = n[2];
  s.Plane[3] = -_Dot(n, p);
  const float nd = _Dot(n, d);
  const float t = nd != 0 ? (_Dot(n, p) - _Dot(n, o)) / nd : 0;
  for (int k = 0; k < 3; k++) {
    s.StartOffset[k] = p[k] - (o[k] + t * d[k]);
    s.Start[k] = p[k];
  }
  _KeepInteraction(interaction, newOperation);
  return 1;
}

void Y3dp_PointMoveInit(Y3dWindow *window, Y3dInteraction *interaction, int32_t x, int32_t y,
                        uint8_t newOperation, float px, float py, float pz)
{
  if (Y3dp_PointMoveInitPlane(window, interaction, x, y, newOperation, px, py, pz))
    _Y3dp_GatherSnapPoints(window);
}

void Y3dp_InitSplineCVMove(Y3dSpline *spline, Y3dSplineCV *cv, int64_t index, int32_t pickType,
                           const float *localToWorld, const float *, float *outPoint)
{
  if (!spline || !cv)
    return;
  Y3dpPointMove &s = Y3dp_PointMove;
  s.ActiveSpline = spline;
  if (XyString *message = XyString_SimpleNew("Moving Spline CV"))
    if (!Y3dp_PushPointerMode(Y3dpPointerModeMOVE_POINT, message))
      XyString_Free(message);
  s.ActiveCV = cv;
  s.CVPart = _Position;

  // The part that moves and whether its start is shown.
  bool shown = true;
  if (spline->Type == Y3DSPLINE_BEZIER || spline->Type == Y3DSPLINE_HERMITE) {
    if (pickType == Y3DITEM_SPLINE_CV) {
      // A handle lying on its CV is pulled out rather than the CV moved.
      if (_Distance2(cv->Position, cv->PrevHandle) < _OnCV)
        s.CVPart = _PreviousHandle, shown = false;
      else if (_Distance2(cv->Position, cv->NextHandle) < _OnCV)
        s.CVPart = _NextHandle, shown = false;
    } else if (pickType == Y3DITEM_TANGENT_NEXT) {
      s.CVPart = _NextHandle;
    } else if (pickType == Y3DITEM_TANGENT_PREVIOUS) {
      s.CVPart = _PreviousHandle;
    } else {
      shown = false;
      outPoint = nullptr;
    }
  }
  const float *local = _PartOf(cv, s.CVPart);
  float world[3];
  _Matrix_MultPoint(localToWorld ? localToWorld : Y3d_IdentityMatrix, local, world);
  if (outPoint)
    memcpy(outPoint, world, sizeof world);
  if (shown)
    Y3dp_PrintMessage(_Level, 0, "Point #%d%s: % .4f,% .4f,% .4f (local: % .4f,% .4f,% .4f)",
                      (int)index, _PartName(s.CVPart), (double)world[0], (double)world[1],
                      (double)world[2], (double)local[0], (double)local[1], (double)local[2]);
  s.SavedFlags = cv->Flags;
  cv->Flags |= _CVMoving;
}

YOperator *Y3dp_MovePoint(Y3dWindow *window, int32_t x, int32_t y, uint32_t state)
{
  Y3dpWindow *w = Y3dpWindow_Cast(window);
  Y3dTransformPanel *panel = Y3dWindow_TransformPanel(window);
  if (!panel)
    return nullptr;
  const int32_t axes = Y3dWindow_GetTranslateAxes(window, panel, 7, state);
  Y3dRay ray;
  if (!_Ray(window, x, y, &ray, nullptr))
    return nullptr;

  // The pointer on the drag plane, snapped to the grid, then to a point.
  Y3dpPointMove &s = Y3dp_PointMove;
  const float *n = s.Plane, *o = ray.Origin, *d = ray.Direction;
  const float nd = _Dot(n, d);
  const float t = nd != 0 ? -(_Dot(n, o) + n[3]) / nd : 0;
  float p[3] = {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
  if (const Y3dGridSettings *grid = Y3dWindow_GetGridSettings(window))
    for (int k = 0; k < 3; k++)
      if (grid->SnapTo[k])
        p[k] = Y3d_SnapCoordinateTo(p[k], grid->SnapSize[k]);
  _Y3dp_SnapToPoint(w->PointSnapRadius2, p);

  float position[3], delta[3], local[3];
  for (int k = 0; k < 3; k++) {
    const bool free = axes & (1 << k);
    position[k] = free ? p[k] : s.Start[k];
    delta[k] = free ? p[k] - s.Start[k] : 0;
  }
  _Matrix_MultPoint(s.WorldToLocal, p, local);
  return s.ActiveVertex ? _MoveVertex(panel, axes, p, delta, position, local)
                        : _MoveCV(panel, axes, p, delta, position, local);
}

int32_t Y3dp_StopMovePoint(void)
{
  Y3dpPointMove &s = Y3dp_PointMove;
  int32_t result = 0;
  if (s.ActiveVertex) {
    const uint16_t flags = (uint16_t)s.SavedFlags;
    memcpy((char *)s.ActiveVertex + Y3DVERTEX_FLAGS_OFFSET, &flags, sizeof flags);
    result = 2;
  }
  if (s.ActiveCV) {
    s.ActiveCV->Flags = (uint16_t)s.SavedFlags;
    s.ActiveCV = nullptr;
    result = 2;
  }
  s.ActiveGeometry = nullptr;
  s.ActiveSpline = nullptr;
  s.ActiveVertex = nullptr;
  return result;
}
