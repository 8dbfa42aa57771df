/* The small records of the 3D maths: matrices, vectors, quaternions and
   axis-angle pairs. Matrices are 16 floats, column-major as OpenGL expects
   them: row r, column c at index 4c + r, the translation at 12, 13, 14, points
   transformed as column vectors. Vectors passed by address are three floats
   x, y, z. */
#ifndef Y3D_MATHTYPES_H
#define Y3D_MATHTYPES_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

typedef float Y3dMatrix[16];

/* A 3D vector returned by value. */
typedef struct Y3dCoord3 {
  float x, y, z;
} Y3dCoord3;

/* A rotation quaternion; w is the scalar part. */
typedef struct Y3dQuaternion {
  float x, y, z, w;
} Y3dQuaternion;

/* An axis and an angle; which unit the angle is in depends on the function. */
typedef struct Y3dAxisAngle {
  float x, y, z;
  float Angle;
} Y3dAxisAngle;

Y_END_DECLS

#endif
