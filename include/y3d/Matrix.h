/* The matrix library of the whole system: products, inverses, rotations,
   Euler angles, viewing and projection matrices and the conversions between
   matrices, quaternions and axis-angle pairs. Every function works on the
   caller's arrays; none allocates, fails or keeps state.

   Products multiply onto the right, as OpenGL does: Y3dMatrix_Mult4x4 (a, b)
   replaces b by b·a, so a transforms points first; translating, scaling,
   rotating and the look-at do the same. Functions whose names end in Deg,
   RotateXYZ, RotateAxisAngle, AxisAngleToMatrix, SetPerspective and ToEuler
   take degrees; those ending in Rad take radians. Axis letters are the
   lower-case 'x', 'y' and 'z'; any other value changes nothing. Functions
   named 3x3 or 3x4 touch only those elements of their destination. */
#ifndef Y3D_MATRIX_H
#define Y3D_MATRIX_H

#include "y3d/MathTypes.h"

Y_BEGIN_DECLS

/* Rotation orders: the sequence in which the three axis rotations are
   multiplied onto a matrix (Y3DROTATION_ZYX: M := M·Rz·Ry·Rx). Any other
   value rotates nothing. Models and texture mappers default to ZYX. */
enum {
  Y3DROTATION_XYZ = 1,
  Y3DROTATION_XZY = 2,
  Y3DROTATION_YXZ = 3,
  Y3DROTATION_YZX = 4,
  Y3DROTATION_ZXY = 5,
  Y3DROTATION_ZYX = 6
};

/* Euler angles in degrees and the order they are applied in. */
typedef struct Y3dEulerRotation {
  float X, Y, Z;
  int32_t Order;
} Y3dEulerRotation;

/* The rotation record of the interactive rotation tools: four values of
   their own, then the rotation as a quaternion. */
typedef struct Y3dRotation {
  float Values[4];
  Y3dQuaternion Quaternion;
} Y3dRotation;

void Y3dMatrix_LoadIdentity(Y3dMatrix m);
void Y3dMatrix_Copy(const Y3dMatrix source, Y3dMatrix destination);
void Y3dMatrix_Copy3x3(const Y3dMatrix source, Y3dMatrix destination);
void Y3dMatrix_Copy3x4(const Y3dMatrix source, Y3dMatrix destination);
/* 1 when all 16 elements compare equal as floats (NaN never does), else 0. */
int Y3dMatrix_Equal(const Y3dMatrix a, const Y3dMatrix b);

/* b := b·a; a and b must be different matrices. */
void Y3dMatrix_Mult4x4(const Y3dMatrix a, Y3dMatrix b);
/* out := b·a; out may be a or b. */
void Y3dMatrix_Mult4x4_3(const Y3dMatrix a, const Y3dMatrix b, Y3dMatrix out);
/* The same on the 3x3 parts; out may be a or b. */
void Y3dMatrix_Mult3x3_3(const Y3dMatrix a, const Y3dMatrix b, Y3dMatrix out);

/* Transposes; out may be m. */
void Y3dMatrix_Transpose3x3(const Y3dMatrix m, Y3dMatrix out);
void Y3dMatrix_Transpose4x4(const Y3dMatrix m, Y3dMatrix out);

float Y3dMatrix_Determinant3x3(const Y3dMatrix m);
/* The adjugate of the 3x3 part (its inverse times its determinant). */
void Y3dMatrix_Adjoint3x3(const Y3dMatrix m, Y3dMatrix out);
/* The transposed adjugate: the matrix that transforms normals. */
void Y3dMatrix_TransposeAdjoint3x3(const Y3dMatrix m, Y3dMatrix out);
/* The adjugate A of the 3x3 part with the translation -(A·t); elements 3,
   7, 11 and 15 are copied from m. */
void Y3dMatrix_Adjoint3x4(const Y3dMatrix m, Y3dMatrix out);
/* Inverse of the 3x3 part; out may be m. The determinant is not tested. */
void Y3dMatrix_Invert3x3(const Y3dMatrix m, Y3dMatrix out);
/* Affine inverse: the inverse R⁻¹ of the 3x3 part with the translation
   -(R⁻¹·t); elements 3, 7, 11 and 15 are copied; out may be m. */
void Y3dMatrix_Invert3x4(const Y3dMatrix m, Y3dMatrix out);
/* Full inverse: 1, or 0 with out untouched when the determinant is exactly
   0; out may be m. */
int Y3dMatrix_Invert4x4(const Y3dMatrix m, Y3dMatrix out);

void Y3dMatrix_LoadTranslation(Y3dMatrix m, float x, float y, float z);
/* m := m·T on the affine part; m15 is not updated. */
void Y3dMatrix_Translate(Y3dMatrix m, float x, float y, float z);
/* Columns 0, 1 and 2 of the 3x3 part times sx, sy and sz. */
void Y3dMatrix_Scale(Y3dMatrix m, float sx, float sy, float sz);

/* m := m·R(axis) on rows 0 to 2. */
void Y3dMatrix_RotateDeg(Y3dMatrix m, int axis, float degrees);
void Y3dMatrix_RotateRad(Y3dMatrix m, int axis, float radians);
void Y3dMatrix_RotateSinCos(Y3dMatrix m, int axis, float sine, float cosine);
/* The rotation about 'z'. */
void Y3dMatrix_Rotate2DRad(Y3dMatrix m, float radians);
/* The three rotations by angles X, Y, Z (degrees) in the sequence of order. */
void Y3dMatrix_RotateXYZ(Y3dMatrix m, const float angles[3], int32_t order);
/* m := m·R with R the rotation about the axis as given (not normalised). */
void Y3dMatrix_RotateAxisAngle(Y3dMatrix m, const float axis[3], float degrees);
/* Angles X, Y, Z in degrees that rebuild m's rotation (its 3x3 part) with
   Y3dMatrix_RotateXYZ in that order; (0, 0, 0) for an unknown order. */
void Y3dMatrix_ToEuler(const Y3dMatrix m, int32_t order, float out[3]);

/* point := m·(point, 1) divided by its w; (0, 0, 0) when w is exactly 0. */
void Y3dMatrix_Transform3DDiv(const Y3dMatrix m, float point[3]);

/* Viewing matrices from an eye looking at a point of interest; up null is
   (0, 1, 0). Only the viewing direction is normalised. */
void Y3dMatrix_SetLookAt(Y3dMatrix m, const float eye[3], const float interest[3], const float *up);
/* The camera-to-world matrix of the same view. */
void Y3dMatrix_SetLookAtInv(Y3dMatrix m, const float eye[3], const float interest[3],
                            const float *up);
/* m := m·L with L the matrix of Y3dMatrix_SetLookAt. */
void Y3dMatrix_LookAt(Y3dMatrix m, const float eye[3], const float interest[3], const float *up);

/* OpenGL's orthographic and frustum projections and the symmetric
   perspective of a vertical field of view (aspect = width/height). */
void Y3dMatrix_SetOrtho(Y3dMatrix m, float left, float right, float bottom, float top, float near,
                        float far);
void Y3dMatrix_SetFrustum(Y3dMatrix m, float left, float right, float bottom, float top, float near,
                          float far);
void Y3dMatrix_SetPerspective(Y3dMatrix m, float fovDegrees, float aspect, float near, float far);
/* The point whose window coordinates are (winX, winY, winZ) under the
   projection and model-view matrices and the viewport (x, y, width,
   height): 1 with the point written, 0 for a singular product or a point at
   infinity. */
int Y3d_UnProject(const int64_t viewport[4], const Y3dMatrix projection,
                  const Y3dMatrix modelView, float point[3], double winX, double winY,
                  double winZ);

/* The quaternion of m's rotation (its 3x3 part). */
void Y3dMatrix_ToQuaternion(const Y3dMatrix m, Y3dQuaternion *out);
/* m := the rotation of q (all 16 elements); q need not be a unit. */
void Y3dQuaternion_ToMatrix(const Y3dQuaternion *q, Y3dMatrix m);
/* m := the rotation about the axis as given by the angle in degrees. */
void Y3d_AxisAngleToMatrix(const Y3dAxisAngle *rotation, Y3dMatrix m);
/* m := the rotation that turns the unit normal onto +Z (all 16 elements). */
void Y3d_NormalGetDefRotMatrix(const float normal[3], Y3dMatrix m);
/* m's 3x3 part := the frame with the columns T', N, B of a tangent and a
   normal (B = T × N, T' = N × B, both normalised). */
void Y3d_TangentAndNormalToRotationMatrix(const float tangent[3], const float normal[3],
                                          Y3dMatrix m);

/* Print the matrix row by row to standard output. */
void Y3dMatrix_Print4x4(const Y3dMatrix m);
void Y3dMatrix_Print3x3(const Y3dMatrix m);

/* Clears the angles and the order (0, which rotates nothing). */
void Y3dEulerRotation_Init(Y3dEulerRotation *rotation);
/* Clears all eight floats. */
void Y3dRotation_Init(Y3dRotation *rotation);
/* Stores the quaternion; the first four floats stay. */
void Y3dRotation_Set(Y3dRotation *rotation, float x, float y, float z, float w);

Y_END_DECLS

#endif
