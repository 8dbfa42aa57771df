// Small model services for plug-ins: selecting a model's objects, its world
// position, its first object of a class, and the "VectorTest" spline arrow
// that shows a vector.
#include "y3d/Component.h"
#include "y3d/Node.h"
#include "y3d/Spline.h"

#include <string.h>

// Works on a model's object list for callers that need a quick answer or a test drawing. Selecting
// and searching walk the list in order and treat a null model as an empty one. The vector drawing
// makes whatever model or spline it was not given, records the vector in a component on the
// spline, and then rebuilds the control points to match.
void Y3dModel_SelectObjects(Y3dModel *model)
{
  for (int64_t i = 0; model && i < model->Objects_Count; i++)
    model->Objects[i]->Selection = 1;
}

const float *Y3dModel_GetGlobalPosition(Y3dModel *model)
{
  // Points at elements 12 to 14 of the model's own matrix, its translation. It is no copy, so the
  // values change with the matrix and the pointer must not outlive the model.
  return model ? &model->Node.GlobalMatrix[12] : nullptr;
}

Y3dObject *Y3dModel_GetObjectByClass(Y3dModel *model, const YClass *cls)
{
  for (int64_t i = 0; model && i < model->Objects_Count; i++)
    if (_Y_IsSubClass(model->Objects[i]->Header.Class, cls))
      return model->Objects[i];
  return nullptr;
}

Y3dModel *Y3d_VectorTest(Y3dModel *model, Y3dSpline *spline, Y3dSpline **splineOut, int arrow,
                         float startX, float startY, float startZ, float endX, float endY,
                         float endZ)
{
  // Remembers a model created here, so that the failure paths delete that one and never the
  // caller's.
  Y3dModel *made = nullptr;
  if (!model)
    model = made = (Y3dModel *)YObject_New(&Y3dModel_class);
  if (!model)
    return nullptr;
  Y3dVectorObjectComponent *vector = nullptr;
  if (spline) {
    if (!_Y_IsSubClass(spline->Geometry.Object.Header.Class, &Y3dSpline_class.Core)) {
      if (made)
        _Y_Delete(&made->Node.Header);
      return nullptr;
    }
    // A spline without the component gets one, so that it always records
    // the vector it shows.
    vector = (Y3dVectorObjectComponent *)Y3dObjectComponent_ByClass(
        &spline->Geometry.Object, Y3d_VectorObjectComponentClass, 1);
  } else {
    spline = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    if (!spline) {
      if (made)
        _Y_Delete(&made->Node.Header);
      return nullptr;
    }
    // Only a spline created here is appended; one passed in stays where it is.
    Y3dModel_AppendObject(model, &spline->Geometry.Object);
    vector = (Y3dVectorObjectComponent *)Y3dObjectComponent_Add(&spline->Geometry.Object,
                                                                Y3d_VectorObjectComponentClass);
  }
  if (vector) {
    vector->X = startX, vector->Y = startY, vector->Z = startZ;
    vector->X1 = endX, vector->Y1 = endY, vector->Z1 = endZ;
    vector->Mode = 0;
    vector->Arrow = arrow ? 1 : 0;
  }

  const int64_t count = arrow ? 10 : 2;
  // Ten points draw the arrow, two a plain line. The array is replaced only when the count
  // differs, so moving a vector of the same style reuses it.
  if (spline->NumOfCVs != count) {
    Y3dSpline_FreeCVs(spline);
    spline->CVs = Y3dSplineCVs_New(Y3DSPLINE_LINEAR, count);
    spline->NumOfCVs = spline->NumOfCVsAllocated = spline->CVs ? count : 0;
  }
  if (spline->NumOfCVs == count) {
    const float start[3] = {startX, startY, startZ}, end[3] = {endX, endY, endZ};
    // The arrow call receives only the end point, so the start must already be in the first
    // control point.
    memcpy(spline->CVs[0].Position, start, sizeof start);
    if (arrow)
      Y3d_CreateVectorArrow(spline->CVs, endX, endY, endZ);
    else
      memcpy(spline->CVs[1].Position, end, sizeof end);
  }
  Y3dSpline_CreateLinearSegments(spline);
  if (splineOut)
    *splineOut = spline;
  return model;
}
