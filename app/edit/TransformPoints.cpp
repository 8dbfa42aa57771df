// The points operators "Scale Points", "Rotate Points" and "Translate
// Points": they take the pending shape snapshots over, move the tagged mesh
// vertices and spline CVs from the saved positions on every apply, and undo
// by writing the snapshots back.
#include "MoveBezierCV.h"
#include "TransformOperators.h"

#include "y3d/Change.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "y3d/ShapeSnapshot.h"
#include "y3d/Spline.h"
#include "y3d/VertexNode.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ResourceList.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The diagnostics of the transform machinery name one source.
constexpr const char *_Source = "TransformPanel";

bool _Is(const YObject *object, const Y3dObjectClass &cls)
{
  return object && _Y_IsSubClass(object->Class, &cls.Core);
}

bool _HasHandles(const Y3dSpline *spline)
{
  return spline->Type == Y3DSPLINE_BEZIER || spline->Type == Y3DSPLINE_HERMITE;
}

// Calls move(cv, saved) for every listed CV the spline still has: dialogs
// and plug-ins remove CVs without undo.
template <class Move> void _EachCV(const Y3dShapeSnapshotSplineCVs *s, Y3dSpline *spline, Move move)
{
  for (int64_t i = 0; i < s->numOfCVs; i++) {
    const Y3dCollectedCV &saved = s->cvs[i];
    if (saved.Index >= 0 && saved.Index < spline->NumOfCVs)
      move(spline->CVs[saved.Index], saved);
  }
}

// The loop of _EachVertex, with or without weights: a drag runs it over
// every tagged point at each pointer move.
template <bool Soft, class Move>
void _VertexLoop(const Y3dShapeSnapshotVertices *s, Y3dVertexGeometry *g, int64_t position,
                 int64_t weights, const Move &move)
{
  const int64_t size = g->VertexSize, n = g->NumOfVertices, stride = s->recordSize;
  const char *record = (const char *)s->before;
  char *vertices = (char *)g->Vertices;
  for (int64_t i = 0; i < s->count; i++, record += stride) {
    int64_t index;
    memcpy(&index, record, sizeof index);
    if (index < 0 || index >= n)
      continue;
    char *vertex = vertices + index * size;
    float saved[3], p[3], w = 1;
    memcpy(saved, record + 8, sizeof saved);
    memcpy(p, vertex + position, sizeof p);
    if constexpr (Soft)
      memcpy(&w, vertex + weights, sizeof w);
    move(p, saved, w, Soft);
    memcpy(vertex + position, p, sizeof p);
  }
}

// Calls move(position, saved, weight, soft) for every listed vertex the mesh
// still has; position is the vertex's current position to overwrite, saved
// the snapshot's, weight the soft-selection weight when soft is set.
template <class Move> void _EachVertex(Y3dShapeSnapshotVertices *s, Y3dMesh *mesh, Move move)
{
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  const YResourceList attributes = {g->VertexAttributes, g->NumOfVertexAttributes};
  const int64_t position =
      YResource_Offset(&attributes, Y3dVtxAttribute_Position, nullptr, 0, nullptr);
  const int64_t weights =
      YResource_Offset(&attributes, Y3dVtxAttribute_SoftSelection, nullptr, 0, nullptr);
  if (position < 0 || !s->before)
    return;
  if (weights >= 0)
    _VertexLoop<true>(s, g, position, weights, move);
  else
    _VertexLoop<false>(s, g, position, weights, move);
}

// The soft-selection blend of a saved and a transformed component.
inline float _Blend(float saved, float moved, float w, bool soft)
{
  return soft ? saved * (1 - w) + moved * w : moved;
}

// The Func of a points operator: undo writes the snapshots back; apply
// visits them, splines and meshes going to their handlers and then being
// updated and told to their dependants, other objects not handled.
template <class Op, class SplineFn, class MeshFn>
uint32_t _Run(Op *op, int mode, SplineFn onSpline, MeshFn onMesh)
{
  if (mode == YOP_UNDO)
    return Y3dShapeSnapshots_UndoRedo(op->Snapshots, op->Snapshots_Count, YOP_UNDO);
  if (mode != YOP_REDO)
    return 0;
  Y3dShapeSnapshot **snapshots = op->Snapshots;
  const int64_t count = op->Snapshots_Count;
  Y3dScene *scene = Y3d_Scene;
  YObjectAndChangeFlagsSet changes = {};
  uint32_t flags = 0;
  for (int64_t i = 0; i < count; i++) {
    Y3dShapeSnapshot *s = snapshots[i];
    YObject *object = s ? s->object : nullptr;
    if (_Is(object, Y3dSpline_class)) {
      Y3dSpline *spline = (Y3dSpline *)object;
      onSpline((Y3dShapeSnapshotSplineCVs *)s, spline);
      flags |= Y3dSpline_Changed(spline, Y3DUPDATE_SplineSHAPE, &changes);
    } else if (_Is(object, Y3dMesh_class)) {
      onMesh((Y3dShapeSnapshotVertices *)s, (Y3dMesh *)object);
      Y3dObject_UpdateForDisplay((Y3dObject *)object, Y3DUPDATE_MeshSHAPE, 0, scene);
      if (auto *entry = (YObjectAndChangeFlags *)YLst_StructAddAClr(
              (void **)&changes.Entries, &changes.Entries_Count, &changes.Entries_CountAllocated, 4,
              sizeof(YObjectAndChangeFlags))) {
        entry->Object = object;
        entry->ChangeFlags = Y3DUPDATE_MeshSHAPE;
      }
      flags |= Y3DUPDATE_MeshSHAPE;
    } else if (object) {
      printf("%s() %s:%d  %sIMPLEMENT ME%s  {%s}\n", __func__, _Source, __LINE__, YCodeYellow,
             YCodeNormal, object->Class && object->Class->Name ? object->Class->Name : "");
      fflush(stdout);
    }
  }
  if (changes.Entries_Count > 0)
    flags |= Y3dObjects_CallOutputs(3, &changes, nullptr);
  free(changes.Entries);
  return flags;
}

// ---- Scale Points ----

// A new points operator with no snapshots.
template <class Op> Op *_Cleared(YObject *object)
{
  auto *op = (Op *)object;
  op->Snapshots = nullptr;
  op->Snapshots_Count = 0;
  return op;
}

void _ScalePoints_Init(YObject *object)
{
  auto *op = _Cleared<Y3dScalePointsOperator>(object);
  op->Scale[0] = op->Scale[1] = op->Scale[2] = 1;
  op->Axes = 0;
}

// Scales p from saved on the masked axes; with the matrix, along the axes of
// the snapshot's orientation.
struct _Scaler {
  const float *factors;
  int32_t axes;
  const Y3dShapeSnapshot *s;
  float inverse[16];

  _Scaler(const float *f, int32_t a, const Y3dShapeSnapshot *snapshot)
      : factors(f), axes(a), s(snapshot)
  {
    if (s->useMatrix)
      Y3dMatrix_Invert3x3(s->matrix, inverse);
  }
  void operator()(float p[3], const float saved[3], float w, bool soft) const
  {
    if (!s->useMatrix) {
      for (int k = 0; k < 3; k++)
        if (axes & (1 << k))
          p[k] = _Blend(saved[k], saved[k] * factors[k], w, soft);
      return;
    }
    float v[3];
    _Matrix_Mult3x3(s->matrix, saved, v);
    for (int k = 0; k < 3; k++)
      if (axes & (1 << k))
        v[k] = _Blend(v[k], v[k] * factors[k], w, soft);
    _Matrix_Mult3x3(inverse, v, p);
  }
};

uint32_t _ScalePoints_Func(YOps *, YOperator *base, int mode)
{
  auto *op = (Y3dScalePointsOperator *)base;
  return _Run(
      op, mode,
      [&](Y3dShapeSnapshotSplineCVs *s, Y3dSpline *spline) {
        const _Scaler scale(op->Scale, op->Axes, &s->head);
        const bool handles = _HasHandles(spline);
        _EachCV(s, spline, [&](Y3dSplineCV &cv, const Y3dCollectedCV &saved) {
          scale(cv.Position, saved.Position, 1, false);
          if (handles) {
            scale(cv.PrevHandle, saved.PrevHandle, 1, false);
            scale(cv.NextHandle, saved.NextHandle, 1, false);
          }
        });
      },
      [&](Y3dShapeSnapshotVertices *s, Y3dMesh *mesh) {
        _EachVertex(s, mesh, _Scaler(op->Scale, op->Axes, &s->head));
      });
}

// ---- Rotate Points ----

void _RotatePoints_Init(YObject *object)
{
  auto *op = _Cleared<Y3dRotatePointsOperator>(object);
  Y3dMatrix_LoadIdentity(op->Matrix);
}

uint32_t _RotatePoints_Func(YOps *, YOperator *base, int mode)
{
  auto *op = (Y3dRotatePointsOperator *)base;
  const float *r = op->Matrix;
  return _Run(
      op, mode,
      [&](Y3dShapeSnapshotSplineCVs *s, Y3dSpline *spline) {
        _EachCV(s, spline, [r](Y3dSplineCV &cv, const Y3dCollectedCV &saved) {
          _Matrix_Mult3x3(r, saved.Position, cv.Position);
          _Matrix_Mult3x3(r, saved.PrevHandle, cv.PrevHandle);
          _Matrix_Mult3x3(r, saved.NextHandle, cv.NextHandle);
        });
      },
      [&](Y3dShapeSnapshotVertices *s, Y3dMesh *mesh) {
        _EachVertex(s, mesh, [r](float p[3], const float saved[3], float w, bool soft) {
          float rotated[3];
          _Matrix_Mult3x3(r, saved, rotated);
          for (int k = 0; k < 3; k++)
            p[k] = _Blend(saved[k], rotated[k], w, soft);
        });
      });
}

// ---- Translate Points ----

void _TranslatePoints_Init(YObject *object)
{
  auto *op = _Cleared<Y3dTranslatePointsOperator>(object);
  op->Delta[0] = op->Delta[1] = op->Delta[2] = 0;
  op->Axes = 0;
}

uint32_t _TranslatePoints_Func(YOps *, YOperator *base, int mode)
{
  auto *op = (Y3dTranslatePointsOperator *)base;
  // The delta in the object's own orientation under the matrix flag.
  auto deltaOf = [&](const Y3dShapeSnapshot *s, float d[3]) {
    memcpy(d, op->Delta, sizeof op->Delta);
    if (s->useMatrix) {
      float inverse[16];
      Y3dMatrix_Invert3x3(s->matrix, inverse);
      _Matrix_Mult3x3(inverse, op->Delta, d);
    }
  };
  return _Run(
      op, mode,
      [&](Y3dShapeSnapshotSplineCVs *s, Y3dSpline *spline) {
        float d[3];
        deltaOf(&s->head, d);
        const bool handles = _HasHandles(spline);
        _EachCV(s, spline, [&](Y3dSplineCV &cv, const Y3dCollectedCV &saved) {
          const float *from = !handles             ? saved.Position
                              : s->bezierPart == 1 ? saved.PrevHandle
                              : s->bezierPart == 3 ? saved.NextHandle
                                                   : saved.Position;
          const float to[3] = {from[0] + d[0], from[1] + d[1], from[2] + d[2]};
          // From the saved points: every apply of a drag, and its redo, then
          // gives the same bytes, however many steps came before.
          memcpy(cv.Position, saved.Position, sizeof cv.Position);
          memcpy(cv.PrevHandle, saved.PrevHandle, sizeof cv.PrevHandle);
          memcpy(cv.NextHandle, saved.NextHandle, sizeof cv.NextHandle);
          // Without handles of their own, the handles keep their offsets to
          // the moved position.
          _MoveBezierCV(&cv, handles ? s->bezierPart : 2, to[0], to[1], to[2]);
        });
      },
      [&](Y3dShapeSnapshotVertices *s, Y3dMesh *mesh) {
        float d[3];
        deltaOf(&s->head, d);
        const float dx = d[0], dy = d[1], dz = d[2];
        _EachVertex(s, mesh, [=](float p[3], const float saved[3], float w, bool soft) {
          // Spelled out per component: the drag runs this over every point.
          p[0] = saved[0] + (soft ? w * dx : dx);
          p[1] = saved[1] + (soft ? w * dy : dy);
          p[2] = saved[2] + (soft ? w * dz : dz);
        });
      });
}

// ---- Freeing and the classes ----

template <class Op> int _FreeSnapshots(YObject *object)
{
  auto *op = (Op *)object;
  Y3dShapeSnapshots_Free(&op->Snapshots, &op->Snapshots_Count);
  return 0;
}

int _ScalePoints_Free(YObject *object) { return _FreeSnapshots<Y3dScalePointsOperator>(object); }
int _RotatePoints_Free(YObject *object) { return _FreeSnapshots<Y3dRotatePointsOperator>(object); }
int _TranslatePoints_Free(YObject *object)
{
  return _FreeSnapshots<Y3dTranslatePointsOperator>(object);
}

// ---- The gesture ----

// The operator of the call: a new one holding the snapshot list, put on the
// undo stack and made the interaction object's operation; else the
// interaction object's operation when it is of the class.
template <class Op>
Op *_Operator(Y3dInteraction *interaction, YOperatorClass *cls, uint8_t isNew,
              Y3dShapeSnapshot **snapshots, int64_t count)
{
  if (!isNew) {
    YOperator *current = interaction ? interaction->Operation : nullptr;
    return current && cls && current->Object.Class == &cls->Class ? (Op *)current : nullptr;
  }
  auto *op = (Op *)YOperator_New(cls);
  if (!op)
    return nullptr;
  op->Snapshots = snapshots;
  op->Snapshots_Count = count;
  // The operator owns the list now.
  if (snapshots == Y3dp_ShapeSnapshots) {
    Y3dp_ShapeSnapshots = nullptr;
    Y3dp_ShapeSnapshots_Count = 0;
  }
  _TransformOperator_Append(interaction, &op->Operator);
  return op;
}

// A call of an operator with three values and an axis mask: the mask is
// kept from the first call, the values (when given) written, the operator
// applied.
template <class Op>
uint32_t _AxesCall(Y3dInteraction *interaction, YOperatorClass *cls, Y3dShapeSnapshot **snapshots,
                   int64_t count, float (Op::*field)[3], const float *values, int32_t axes,
                   uint8_t isNew)
{
  Op *op = _Operator<Op>(interaction, cls, isNew, snapshots, count);
  if (!op)
    return 0;
  if (isNew)
    op->Axes = axes;
  if (values)
    memcpy(op->*field, values, sizeof(float[3]));
  return cls->Apply(nullptr, &op->Operator, YOP_REDO);
}

} // namespace

const YOperatorClass _ScalePoints_Description =
    _TransformOperator_Description("Scale Points", sizeof(Y3dScalePointsOperator),
                                   _ScalePoints_Init, _ScalePoints_Free, _ScalePoints_Func);
const YOperatorClass _RotatePoints_Description =
    _TransformOperator_Description("Rotate Points", sizeof(Y3dRotatePointsOperator),
                                   _RotatePoints_Init, _RotatePoints_Free, _RotatePoints_Func);
const YOperatorClass _TranslatePoints_Description = _TransformOperator_Description(
    "Translate Points", sizeof(Y3dTranslatePointsOperator), _TranslatePoints_Init,
    _TranslatePoints_Free, _TranslatePoints_Func);

uint32_t Y3dp_ScalePoints(Y3dInteraction *interaction, Y3dShapeSnapshot **snapshots, int64_t count,
                          const float *scale, int32_t axes, uint8_t isNew)
{
  _Y_Diag(__func__, _Source, __LINE__, YCodeGreen, "GREEN");
  printf("%s() %s:%d  % 7.2f % 7.2f % 7.2f\n", __func__, _Source, __LINE__,
         scale ? (double)scale[0] : 1.0, scale ? (double)scale[1] : 1.0,
         scale ? (double)scale[2] : 1.0);
  fflush(stdout);
  return _AxesCall(interaction, _OperatorScalePoints_class, snapshots, count,
                   &Y3dScalePointsOperator::Scale, scale, axes, isNew);
}

uint32_t Y3dp_RotatePoints(Y3dInteraction *interaction, const float *matrix, uint8_t isNew)
{
  auto *op = _Operator<Y3dRotatePointsOperator>(interaction, _OperatorRotatePoints_class, isNew,
                                                Y3dp_ShapeSnapshots, Y3dp_ShapeSnapshots_Count);
  if (!op) {
    if (!isNew)
      _Y_Diag(__func__, _Source, __LINE__, YCodeRed, "Operator = NULL");
    return 0;
  }
  if (matrix)
    Y3dMatrix_Copy(matrix, op->Matrix);
  return _RotatePoints_Func(nullptr, &op->Operator, YOP_REDO);
}

uint32_t Y3dp_TranslatePoints(Y3dInteraction *interaction, const float *delta, int32_t axes,
                              uint8_t isNew)
{
  return _AxesCall(interaction, _OperatorTranslatePoints_class, Y3dp_ShapeSnapshots,
                   Y3dp_ShapeSnapshots_Count, &Y3dTranslatePointsOperator::Delta, delta, axes,
                   isNew);
}

void _Y3dp_SnapshotUseSelectingModel(Y3dShapeSnapshot *s, Y3dObject *geometry)
{
  if (Y3dModel *model = geometry ? Y3dObject_GetSelectingModel(geometry, 1) : nullptr) {
    Y3dMatrix_Copy(model->Node.GlobalMatrix, s->matrix);
    s->useMatrix = 1;
  }
}

int64_t _Y3dp_CollectTransformPoints(Y3dScene *scene)
{
  Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);
  Y3dp_ShapeSnapshots = Y3dScene_CollectTransformPoints(scene, &Y3dp_ShapeSnapshots_Count, 0, 1);
  return Y3dp_ShapeSnapshots_Count;
}

void Y3dp_TransformPointsSetMatrices(void)
{
  for (int64_t i = 0; i < Y3dp_ShapeSnapshots_Count; i++) {
    Y3dShapeSnapshot *s = Y3dp_ShapeSnapshots[i];
    if (s && _Is(s->object, Y3dObject_class))
      _Y3dp_SnapshotUseSelectingModel(s, (Y3dObject *)s->object);
  }
}
