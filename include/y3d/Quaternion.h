/* Rotation quaternions: rotations between vectors, products, spherical
   interpolation and axis-angle pairs. Nothing here normalises a quaternion
   unless said so. The conversions between quaternions and matrices are in
   y3d/Matrix.h. */
#ifndef Y3D_QUATERNION_H
#define Y3D_QUATERNION_H

#include "y3d/MathTypes.h"

Y_BEGIN_DECLS

/* The rotation carrying unit vector a onto unit vector b, by the half-way
   formula. Exactly opposite vectors give half a turn about an axis
   perpendicular to a. */
void Y3d_VectorsGetQuaternion(const float a[3], const float b[3], Y3dQuaternion *out);
/* The same rotation by angle and axis: (0, 0, 0, 1) for (nearly) equal
   vectors and (1, 0, 0, 0) for (nearly) opposite ones; returns out's w, 1 and
   0 in those two cases. */
float Y3d_VectorsGetQuaternionOld(const float a[3], const float b[3], Y3dQuaternion *out);
/* The same rotation as a matrix (all 16 elements). */
void Y3d_VectorsGetRotMatrix(const float a[3], const float b[3], Y3dMatrix m);

/* out := a·b (b applied first, then a); out may be a but not b. */
void Y3dQuaternion_Mult(const Y3dQuaternion *a, const Y3dQuaternion *b, Y3dQuaternion *out);
/* Interpolation from q1 (t = 0) to q2 (t = 1) along the shorter arc; the
   result is not renormalised. */
void Y3dQuaternion_Slerp(const Y3dQuaternion *q1, const Y3dQuaternion *q2, Y3dQuaternion *out,
                         float t);
/* The axis and the angle in radians of a unit quaternion; returns the angle.
   w is taken within [-1, 1], so rounding beyond 1 gives no NaN. Without a
   rotation (|w| at least 1) the axis is (0, 0, 1). */
float Y3dQuaternion_ToAxisAngle(const Y3dQuaternion *q, Y3dAxisAngle *out);
/* The quaternion of an axis (not normalised) and an angle in degrees. */
void Y3d_AxisAngleToQuaternion(const Y3dAxisAngle *rotation, Y3dQuaternion *out);
/* The image of (0, 0, -1) under the rotation: where a camera oriented by q
   looks. */
Y3dCoord3 Y3dQuaternion_GetViewAxis(Y3dQuaternion q);

Y_END_DECLS

#endif
