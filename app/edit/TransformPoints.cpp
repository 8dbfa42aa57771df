// The points operators: "Scale Points", "Rotate Points" and "Translate
// Points" over shape snapshots of tagged mesh vertices and spline CVs.
#include "TransformOperators.h"

#include "y3d/ShapeSnapshot.h"

const YOperatorClass _ScalePoints_Description = _TransformOperator_Description(
    "Scale Points", sizeof(Y3dScalePointsOperator), nullptr, nullptr, nullptr);
const YOperatorClass _RotatePoints_Description = _TransformOperator_Description(
    "Rotate Points", sizeof(Y3dRotatePointsOperator), nullptr, nullptr, nullptr);
const YOperatorClass _TranslatePoints_Description = _TransformOperator_Description(
    "Translate Points", sizeof(Y3dTranslatePointsOperator), nullptr, nullptr, nullptr);
