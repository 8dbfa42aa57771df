// Undoable insertion and deletion of spline CVs: two operator classes that
// share one record and move CVs between the spline and the operator.
#include "y3d/Face.h"
#include "y3d/Spline.h"

#include "ycore/List.h"

#include <stdlib.h>
#include <string.h>

// Both class pointers are null until Y3dSplineOps_Init has run and again after Y3dSplineOps_Free.
YOperatorClass *Y3dOperator_AddSplineCVs_class = nullptr;
YOperatorClass *Y3dOperator_DeleteSplineCVs_class = nullptr;

namespace {

using Op = Y3dSplineCVsOperator;

// The CVs' tessellation buffers belonged to the spline's old tessellation.
void _FreeBuffers(Y3dSplineCV *cvs, int64_t count)
{
  for (int64_t i = 0; cvs && i < count; i++) {
    free(cvs[i].LinearSegments);
    free(cvs[i].LengthTable);
    cvs[i].LinearSegments = nullptr;
    cvs[i].NumOfLinearSegments = 0;
    cvs[i].LengthTable = nullptr;
    cvs[i].NumOfLengthIntervals = 0;
  }
}

void _DeleteSplineCVs_Init(YObject *object)
{
  Op *op = (Op *)object;
  op->Holder = nullptr;
  op->Spline = nullptr;
  op->Indices = nullptr;
  op->CVs = nullptr;
  op->Count = 0;
}

// Serves both operator classes. The buffers inside the stored CVs must be freed before the array
// that points to them. Count keeps its value, but the pointers are cleared, so a second call finds
// nothing left to release.
int _DeleteSplineCVs_Free(YObject *object)
{
  Op *op = (Op *)object;
  if (op->Holder)
    _Y_Delete(op->Holder);
  if (op->Spline)
    _Y_Delete(&op->Spline->Geometry.Object.Header);
  op->Holder = nullptr;
  op->Spline = nullptr;
  free(op->Indices);
  op->Indices = nullptr;
  _FreeBuffers(op->CVs, op->Count);
  free(op->CVs);
  op->CVs = nullptr;
  return 0;
}

void _Insert(Op *op)
{
  Y3dSpline *s = op->Spline;
  YLst_StructsInsertFromBackup((void **)&s->CVs, &s->NumOfCVs, op->Indices, op->Count, op->CVs,
                               sizeof(Y3dSplineCV));
  s->NumOfCVsAllocated = s->NumOfCVs;
}

void _Remove(Op *op)
{
  Y3dSpline *s = op->Spline;
  // The count before the call is the means of telling success from failure: if it has not changed,
  // nothing was removed.
  const int64_t before = s->NumOfCVs;
  YLst_StructsBackupAndRemove((void **)&s->CVs, &s->NumOfCVs, op->Indices, op->Count,
                              (void **)&op->CVs, sizeof(Y3dSplineCV));
  s->NumOfCVsAllocated = s->NumOfCVs;
  if (s->NumOfCVs != before) {
    _FreeBuffers(op->CVs, op->Count);
    return;
  }
  // The removal failed: the spline keeps its CVs and their buffers. Stored
  // CVs may be copies that share those buffers, so they give them up
  // without freeing them.
  for (int64_t i = 0; op->CVs && i < op->Count; i++) {
    op->CVs[i].LinearSegments = nullptr;
    op->CVs[i].NumOfLinearSegments = 0;
    op->CVs[i].LengthTable = nullptr;
    op->CVs[i].NumOfLengthIntervals = 0;
  }
}

// The full update has to follow the change of CVs, because inserted CVs arrive without
// tessellation buffers after a removal has freed them. Its flags are passed on with further bits,
// one of them set only for a spline with an animation channel.
uint32_t _Apply(Op *op, bool insert)
{
  if (insert)
    _Insert(op);
  else
    _Remove(op);
  uint32_t flags = Y3dSpline_FullUpdate(op->Spline) | 0x1800;
  if (op->Spline->AnimationChannel)
    flags |= 0x4000000;
  return flags;
}

// Redo inserts the stored CVs and undo takes them out again, so Indices, CVs and Count must be
// filled in before the first redo. An empty operator or another direction returns 0 and leaves the
// spline alone.
uint32_t _AddSplineCVs_Func(YOps *, YOperator *base, int direction)
{
  Op *op = (Op *)base;
  if (op->Count == 0 || !op->Spline || (direction != YOP_REDO && direction != YOP_UNDO))
    return 0;
  return _Apply(op, direction == YOP_REDO);
}

// The mirror image of adding: redo removes the CVs into the operator, and undo puts them back from
// there.
uint32_t _DeleteSplineCVs_Func(YOps *, YOperator *base, int direction)
{
  Op *op = (Op *)base;
  if (op->Count == 0 || !op->Spline || (direction != YOP_REDO && direction != YOP_UNDO))
    return 0;
  return _Apply(op, direction == YOP_UNDO);
}

// StructSize must be that of Op, the type to which Init and Free cast the object.
YOperatorClass _Description(const char *name, YOperatorApplyFunc apply)
{
  YOperatorClass d = {};
  d.Class.Name = (char *)name;
  d.Class.StructSize = sizeof(Op);
  d.Class.Init = _DeleteSplineCVs_Init;
  d.Class.Free = _DeleteSplineCVs_Free;
  d.Apply = apply;
  return d;
}

const YOperatorClass _OperatorAddSplineCVs_classDesc = _Description("Add Spline CVs", _AddSplineCVs_Func);
const YOperatorClass _OperatorDeleteSplineCVs_classDesc =
    _Description("Delete Spline CVs", _DeleteSplineCVs_Func);

} // namespace

void Y3dSplineOps_Init(void)
{
  Y3dOperator_AddSplineCVs_class = YOperator_ClassRegister(&_OperatorAddSplineCVs_classDesc);
  Y3dOperator_DeleteSplineCVs_class = YOperator_ClassRegister(&_OperatorDeleteSplineCVs_classDesc);
}

// Only the pointers are cleared here; the classes themselves are not unregistered.
void Y3dSplineOps_Free(void)
{
  Y3dOperator_AddSplineCVs_class = nullptr;
  Y3dOperator_DeleteSplineCVs_class = nullptr;
}
