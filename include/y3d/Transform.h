/* Transform sets (translation, scaling, Euler angles in an order, and an
   optional list of transform elements), the element classes, matrix
   decomposition and general 4x4 inversions. */
#ifndef Y3D_TRANSFORM_H
#define Y3D_TRANSFORM_H

#include "ycore/Object.h"
#include "y3d/Matrix.h"

Y_BEGIN_DECLS

typedef struct Y3dTransform {
  YObject Header;
  int64_t Word;
} Y3dTransform;

typedef struct Y3dScale {
  Y3dTransform Transform;
  float X, Y, Z;
} Y3dScale;

typedef struct Y3dRotate {
  Y3dTransform Transform;
  float X, Y, Z;                  /* axis */
  float Angle;                    /* degrees */
  float Extra[4];
} Y3dRotate;

typedef struct Y3dTranslate {
  Y3dTransform Transform;
  float X, Y, Z;
} Y3dTranslate;

/* The class record of transform elements: the core record, an empty slot,
   Reset and ApplyToMatrix (matrix := matrix · element). */
typedef struct Y3dTransformClass {
  YClass Core;
  void (*Reserved)(void);
  YClassInitFunc Reset;
  void (*ApplyToMatrix)(Y3dTransform *transform, Y3dMatrix m);
} Y3dTransformClass;

extern Y3dTransformClass Y3dTransform_class;
extern Y3dTransformClass Y3dScale_class;
extern Y3dTransformClass Y3dRotate_class;
extern Y3dTransformClass Y3dTranslate_class;

typedef struct Y3dTransformSet {
  float Translation[3];
  float Scaling[3];
  float Rotation[3];              /* degrees about X, Y and Z */
  uint8_t RotationOrder;
  Y3dTransform **Transforms;      /* one reference each; replaces the three when present */
  int64_t Transforms_Count;
} Y3dTransformSet;

extern const Y3dMatrix Y3d_IdentityMatrix;

void Y3dTransformSet_Init(Y3dTransformSet *set);
void Y3dTransformSet_Reset(Y3dTransformSet *set, int freeTransforms);
void Y3dTransformSet_RotationInit(Y3dTransformSet *set);
void Y3dTransformSet_FreeTransforms(Y3dTransformSet *set);
void Y3dTransformSet_Copy(const Y3dTransformSet *source, Y3dTransformSet *destination);
void Y3dTransformSet_RotateMatrix(Y3dMatrix m, const Y3dTransformSet *set);
void Y3dTransformSet_MatrixToRotation(const Y3dMatrix m, Y3dTransformSet *set);
void Y3dTransformSet_Print(const Y3dTransformSet *set);
void Y3dMatrix_DecomposeToScaleRotateTranslate(const Y3dMatrix m, const float *parent,
                                               int32_t order, Y3dTransformSet *result);
void Y3dMatrix_DecomposeToRotateTranslate(const Y3dMatrix m, const float *parent, int32_t order,
                                          Y3dTransformSet *result);
int Y3dTransformList_IsStandard(const char *pattern, const char *axes, int32_t *order);
int Y3dTransformSet_ToTraditional(const Y3dTransformSet *set, int32_t order,
                                  Y3dTransformSet *result);
int Y3d_Matrix4x4Invert(const Y3dMatrix m, Y3dMatrix out);
int Y3d_Matrix4x4InvertOld(const Y3dMatrix m, Y3dMatrix out);

Y_END_DECLS

#endif
