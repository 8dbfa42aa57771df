// Values typed into the transform panel's fields and its reset buttons: a
// confirmed value scales, rotates or translates what the panel's target
// names, and a reset sets the selected models' scaling, rotation or
// translation back to neutral; each is one operator on the undo stack.
#include "yapp/TransformPanel.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ycore/List.h"
#include "ycore/Log.h"
#include "xy/Scale.h"
#include "y3d/Animation.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "y3d/SceneQueries.h"
#include "y3d/ShapeSnapshot.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/Transform.h"
#include "yapp/Undo.h"
#include "yapp/WindowServices.h"
#include "TransformOperators.h"

namespace {

// A field code joins a row (scaling, rotation or translation) with an axis mask; the helpers split
// the two and fill three values, neutral where the mask has no bit. Control runs from the widget
// callback to the dispatcher, which asks the panel for its target and hands the code to the model,
// point or curve handler. Each handler gathers its items, makes one operator call and passes the
// returned change flags to the redraw. Points travel in the shared list Y3dp_ShapeSnapshots, which
// must be collected, given its matrices and then used, in that order; curves have a list of their
// own. The reset fills its operator by hand.
constexpr int32_t _SCALING = Y3DTRANSFORM_SCALING_ROW, _ROTATION = Y3DTRANSFORM_ROTATION_ROW,
                  _TRANSLATION = Y3DTRANSFORM_TRANSLATION_ROW;

// The axis bits (1 X, 2 Y, 4 Z) of a code within a row's codes.
int32_t _Axes(int32_t code, int32_t row) { return (code & row) / (row & -row); }

// The row of a field's code (one axis) or of a whole row's; 0 for any other
// code.
int32_t _RowOf(int32_t code)
{
  // The first row sharing a bit with the code decides, so a code that mixes bits of two rows ends
  // in 0 and is not tried against the next row.
  for (int32_t row : {_SCALING, _ROTATION, _TRANSLATION})
    if (code & row) {
      // Dividing by the row's lowest set bit shifts the axis bits down to 1, 2 and 4. With a row
      // mask of 0x38, for instance, code 0x10 gives 0x10 / 8 = 2, the Y axis.
      const int32_t axes = _Axes(code, row);
      // Pairs of axes (3, 5 and 6) are refused: a code names one field or the whole row.
      return !(code & ~row) && (axes == 1 || axes == 2 || axes == 4 || axes == 7) ? row : 0;
    }
  return 0;
}

// The three values of a row: the value on the axes of the mask, the
// neutral value elsewhere.
void _OnAxes(int32_t axes, float value, float neutral, float out[3])
{
  // With axes 2, value 3 and neutral 1 the result is 1, 3, 1.
  for (int i = 0; i < 3; i++)
    out[i] = axes & (1 << i) ? value : neutral;
}

void _RowUI(Y3dTransformPanel *panel, int32_t row, float value)
{
  // A row that is neither scaling nor rotation is taken as translation, so callers must have
  // turned away a 0 from _RowOf first.
  if (row == _SCALING)
    Y3dTransformPanel_UpdateScalingUI(panel, 7, value, value, value);
  else if (row == _ROTATION)
    Y3dTransformPanel_UpdateRotationUI(panel, 7, value, value, value);
  else
    Y3dTransformPanel_UpdateTranslationUI(panel, 7, value, value, value);
}

// Models get the value as it stands, each operator made new.
void _ModelsValue(Y3dTransformPanel *panel, Y3dScene *scene, int32_t code, float value)
{
  const int32_t row = _RowOf(code);
  if (!row)
    return;
  // The array in this list belongs to this function and is freed on the empty path as well as at
  // the end.
  Y3dPointerList nodes = {};
  if (Y3dScene_GetSelectedNodes(scene, 10, 0, &nodes) <= 0) {
    free(nodes.Pointers);
    return;
  }
  YObject **models = (YObject **)nodes.Pointers;
  const int32_t axes = _Axes(code, row);
  float v[3];
  uint32_t flags = 0;
  if (row == _SCALING) {
    // A model's scaling never becomes 0 through a typed value.
    const float factor = value == 0 ? 1.0e-5f : value;
    _OnAxes(axes, factor, 1, v);
    flags = Y3dp_ScaleNodes(_CurrentInteractionObject, models, nodes.Count, axes, 0, 0, nullptr,
                            v[0], v[1], v[2]);
    // The row then shows the factor really applied: a typed 0 appears as 0.00001.
    value = factor;
  } else if (row == _ROTATION) {
    Y3dEulerRotation euler;
    Y3dEulerRotation_Init(&euler);
    _OnAxes(axes, value, 0, v);
    // A single-axis code leaves the other two angles at 0; a whole-row code puts the same angle on
    // all three.
    euler.X = v[0], euler.Y = v[1], euler.Z = v[2];
    Y3dRotation rotation;
    Y3dRotation_Init(&rotation);
    flags = Y3dp_RotateNodes(_CurrentInteractionObject, models, nodes.Count, &euler, &rotation,
                             axes, 0, 0, nullptr);
  } else {
    _OnAxes(axes, value, 0, v);
    flags = Y3dp_TranslateNodes(_CurrentInteractionObject, models, nodes.Count, axes, 0, 0,
                                nullptr, v[0], v[1], v[2], nullptr);
  }
  Y3dWindows_RedrawByChangeFlags(scene, flags);
  // A value for the whole row was typed into one field, so the other two still show their old
  // numbers. For a single axis the fields are left alone.
  if (axes == 7)
    _RowUI(panel, row, value);
  free(nodes.Pointers);
}

// Tagged points get a factor, an angle or an offset once, along the world
// axes unless the panel works in local axes; the row goes back to neutral.
void _PointsValue(Y3dTransformPanel *panel, Y3dScene *scene, int32_t code, float value)
{
  const int32_t row = _RowOf(code);
  if (!row)
    return;
  // The collection first drops a list still pending, then leaves the new one in the shared
  // globals, where the operator calls below pick it up.
  if (_Y3dp_CollectTransformPoints(scene) <= 0) {
    Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);
    Y3dp_PrintMessage(2, 7000, "Select visible Geometries with tagged points");
    return;
  }
  // The matrix takes saved coordinates to the selecting model's global orientation, so factors and
  // offsets act along world axes; in mode 2 the points' own coordinates are used. Scaling and
  // translation read it on apply, so it must be set before the operator call.
  if (panel->Mode != 2)
    Y3dp_TransformPointsSetMatrices();
  const int32_t axes = _Axes(code, row);
  uint32_t flags = 0;
  float v[3];
  if (row == _SCALING) {
    // Mask 7 is passed even for one field, because the neutral factor 1 leaves the other axes as
    // they were. Unlike for models, a 0 is passed on and flattens the points along that axis.
    _OnAxes(axes, value, 1, v);
    flags = Y3dp_ScalePoints(_CurrentInteractionObject, Y3dp_ShapeSnapshots,
                             Y3dp_ShapeSnapshots_Count, v, 7, 1);
  } else if (row == _ROTATION) {
    Y3dMatrix m;
    Y3dMatrix_LoadIdentity(m);
    // The letters lie next to each other, so 'y' - 'x' is 1 and tests bit 2. The order z, y, x
    // matters when the whole row is set, since turns about different axes do not commute.
    for (int axis : {'z', 'y', 'x'})
      if (axes & (1 << (axis - 'x')))
        Y3dMatrix_RotateDeg(m, axis, value);
    flags = Y3dp_RotatePoints(_CurrentInteractionObject, m, 1);
  } else {
    _OnAxes(axes, value, 0, v);
    flags = Y3dp_TranslatePoints(_CurrentInteractionObject, v, 7, 1);
  }
  // A list no operator took (none could be made) is not left pending.
  Y3dShapeSnapshots_Free(&Y3dp_ShapeSnapshots, &Y3dp_ShapeSnapshots_Count);
  Y3dWindows_RedrawByChangeFlags(scene, flags);
  _RowUI(panel, row, row == _SCALING ? 1 : 0);
}

// Function curves are stretched in time (code 1) or in value (code 2).
void _CurvesValue(Y3dTransformPanel *panel, Y3dScene *scene, int32_t code, float value)
{
  // Only the single codes 1 and 2 pass; a whole-row code has three bits and does nothing here.
  if (code != 1 && code != 2)
    return;
  // A local list keeps the curve points apart from the pending mesh and spline snapshots; the new
  // operator takes it over.
  Y3dShapeSnapshot **snapshots = nullptr;
  const int64_t count = _KeyframeAnimationsGetPoints(scene->CurrentAnimStack, &snapshots);
  float factors[3];
  // The code serves directly as the axis mask: code 2 with value 1.5 gives 1, 1.5, 1, which leaves
  // the times as they are.
  _OnAxes(code, value, 1, factors);
  const uint32_t flags =
      Y3dp_ScalePoints(_CurrentInteractionObject, snapshots, count, factors, 7, 1);
  Y3dWindows_RedrawByChangeFlags(scene, flags);
  _RowUI(panel, _SCALING, 1);
}

} // namespace

// Typed values for every target come through here. The handlers check the code themselves, so a 0
// from _RowOf ends without an operator.
void _TransformScaleValueChanged(Y3dTransformPanel *panel, Y3dScene *scene, int32_t code,
                                 float value)
{
  if (!panel || !scene)
    return;
  switch (Y3dTransformPanel_CurrentTarget(panel)) {
  case Y3DTRANSFORM_CENTER: {
    YDiag(YCodeGreen, "Center");
    // This collection only tests whether there are points to work on. It goes into a local list,
    // so the pending snapshots stay untouched, and it is released on both paths before the models
    // are changed.
    int64_t count = 0;
    Y3dShapeSnapshot **points = Y3dScene_CollectTransformPoints(scene, &count, 1, 1);
    if (count <= 0) {
      Y3dShapeSnapshots_Free(&points, &count);
      return;
    }
    Y3dShapeSnapshots_Free(&points, &count);
    _ModelsValue(panel, scene, code, value);
    break;
  }
  case Y3DTRANSFORM_MODEL:
    YDiag(YCodeGreen, "Model");
    _ModelsValue(panel, scene, code, value);
    break;
  case Y3DTRANSFORM_SELECTED_POINTS:
    _PointsValue(panel, scene, code, value);
    break;
  case Y3DTRANSFORM_ANIMATION_CURVE:
    _CurvesValue(panel, scene, code, value);
    break;
  default: // TEXTURE: texture coordinates take no typed values
    break;
  }
}

// The client data is the field's code, carried in the pointer itself. The panel is the first one
// found, not one derived from the widget.
void _CB_TransformScaleWidgetActivate(XyWidget *, void *code, void *callData)
{
  Y3dTransformPanel *panel = Y3dp_FirstTransformPanel();
  auto *data = (const XyScaleCallbackData *)callData;
  if (!panel || !data || !data->Changed)
    return;
  const int32_t field = (int32_t)(intptr_t)code;
  if (data->Reason == XYCR_SCALE_TYPED)
    _TransformScaleValueChanged(panel, Y3d_Scene, field, data->Value.F32);
  else if (data->Reason == XYCR_SCALE_TYPED_SHIFT)
    _TransformScaleValueChanged(panel, Y3d_Scene, _RowOf(field), data->Value.F32);
}

int64_t _KeyframeAnimationsGetPoints(Y3dAnimStack *stack, Y3dShapeSnapshot ***out)
{
  // The output is not written on this path, so the caller must set its pointer to null beforehand.
  if (!stack)
    return 0;
  Y3dShapeSnapshot **list = nullptr;
  int64_t count = 0, allocated = 0;
  for (int64_t a = 0; a < stack->Animations_Count; a++) {
    Y3dAnimation *animation = stack->Animations[a];
    if (!animation || !Y3dKeyFrameAnimation_class ||
        !_Y_IsSubClass(animation->Header.Class, &Y3dKeyFrameAnimation_class->Core))
      continue;
    const char *name = animation->Header.Name ? animation->Header.Name : "";
    for (int64_t c = 0; c < animation->Channels_Count; c++) {
      printf("%s() %s:%d <%s>\n", __func__, Y_FILE_NAME, __LINE__, name);
      fflush(stdout);
      auto *channel = (Y3dKeyFrameAnimationChannel *)animation->Channels[c];
      Y3dSpline *curve = channel ? channel->Curve : nullptr;
      // Selection mode 2 takes in every channel of the animation that has CVs; otherwise a channel
      // counts only while its target is selected.
      if (!curve || curve->NumOfCVs <= 0 ||
          !(animation->SelectionMode == 2 || Y3dAnimationChannel_TargetSelected(&channel->Channel)))
        continue;
      printf("%s() Anim %lld [%s] Chnl %lld\n", __func__, (long long)a, name, (long long)c);
      fflush(stdout);
      Y3dCollectedCV *cvs = nullptr;
      int64_t extra = 0;
      const int n = Y3dSpline_CollectCVs(curve, &cvs, &extra, 1);
      if (n <= 0 || !cvs) {
        free(cvs);
        continue;
      }
      // Zeroed memory leaves useMatrix at 0, so scaling works directly on the curve's own axes of
      // time and value.
      auto *s = (Y3dShapeSnapshotSplineCVs *)calloc(1, sizeof(Y3dShapeSnapshotSplineCVs));
      // The snapshot enters the list before it is filled, so a failure here has just two blocks to
      // free and no reference to give back.
      if (!s || YLst_PointerAddA((void ***)&list, &count, &allocated, 16, s) < 0) {
        free(s);
        free(cvs);
        continue;
      }
      // The snapshot holds its own reference, because it stays on in an operator on the undo stack
      // while the curve may be dropped elsewhere.
      curve->Geometry.Object.Header.RefCnt++;
      s->head.object = &curve->Geometry.Object.Header;
      s->head.freeContents = Y3dShapeSnapshotSplineCVs_FreeContents;
      s->head.undoRedo = Y3dShapeSnapshotSplineCVs_Undo;
      Y3dMatrix_LoadIdentity(s->head.matrix);
      s->cvs = cvs;
      s->numOfCVs = n;
      s->cvStride = (int32_t)extra;
      // Part 2 stands for the CV's position; the translate operator reads 1 and 3 as the two
      // handles.
      s->bezierPart = 2;
    }
  }
  *out = list;
  return count;
}

void _CB_ResetTransforms(XyWidget *, void *which, void *)
{
  Y3dScene *scene = Y3d_Scene;
  if (!scene)
    return;
  // Bit 1 resets scaling, bit 2 rotation and bit 4 translation; they may be combined.
  const int32_t parts = (int32_t)(intptr_t)which;
  Y3dTransformNodesOperator *op = nullptr;
  uint32_t flags = 0;
  for (int64_t r = 0; r < scene->RootNodes_Count; r++) {
    Y3dNode *root = scene->RootNodes[r];
    for (Y3dNode *node = root; node; node = node->NextDepthFirst) {
      // The root of a selected branch, or a model selected alone without
      // children.
      if (!_Y_IsSubClass(node->Header.Class, &Y3dModel_class) ||
          !(node->Selection == Y3DNODE_BRANCH_ROOT ||
            (node->Selection == Y3DNODE_SELECTED && !node->FirstChild)))
        continue;
      // The operator is made at the first matching model, so a reset with nothing selected leaves
      // no step on the undo stack.
      if (!op) {
        op = (Y3dTransformNodesOperator *)YOperator_New(&_OperatorTransformNodes_class);
        if (!op)
          return;
        op->Operator.Object.RefCnt++; // ours until the undo stack holds it
      }
      auto *model = (Y3dModel *)node;
      auto *entry = (Y3dTransformNodesEntry *)calloc(1, sizeof(Y3dTransformNodesEntry));
      if (!entry || YLst_PointerAddA((void ***)&op->Entries, &op->Entries_Count,
                                     &op->Entries_CountAllocated, 16, entry) < 0) {
        free(entry);
        continue;
      }
      model->Node.Header.RefCnt++;
      entry->Model = model;
      memcpy(&entry->Before, &model->Transform, sizeof entry->Before);
      // After starts as a copy of Before, so parts not asked for keep their values: parts 5 gives
      // scaling 1 and translation 0 with the rotation unchanged. The model itself is not written
      // in this loop.
      entry->After = entry->Before;
      if (parts & 1)
        entry->After.Scaling[0] = entry->After.Scaling[1] = entry->After.Scaling[2] = 1;
      if (parts & 2)
        memset(entry->After.Rotation, 0, sizeof entry->After.Rotation);
      if (parts & 4)
        memset(entry->After.Translation, 0, sizeof entry->After.Translation);
    }
    Y3dNodeHrc_UpdateMatrices(root, 0);
    const uint32_t branch = Y3dNodeHrc_GetTransformChangeFlagsByObjects(root) | 0x100;
    Y3dNodeHrc_CallNodeInfoUpdateProcs(root, branch, 0);
    flags |= branch;
  }
  if (!op)
    return;
  // One apply covers the entries gathered from all roots, so a single undo brings every model
  // back.
  flags |= _TransformModels_Func(nullptr, &op->Operator, YOP_REDO);
  Y3dpUndoStack_AddOperator(&op->Operator, nullptr);
  // Our reference is given up only after the stack has the operator; the other way round, the
  // operator could be destroyed before it is stacked.
  _Y_Delete(&op->Operator.Object);
  Y3dWindows_RedrawByChangeFlags(scene, flags);
  if (Y3dTransformPanel *panel = Y3dp_FirstTransformPanel())
    Y3dTransformPanel_Update(panel, 7, 7, 7, -1, 0);
}
