/* Shapes that bound point sets: the circle through three 2D points, the
   convex hull of 2D points, the smallest circle around 2D points, the
   smallest sphere around 3D points, and evenly spread points on a sphere.
   2D points are pairs of floats, 3D points triples, one after the other. */
#ifndef Y3D_ENCLOSINGSHAPES_H
#define Y3D_ENCLOSINGSHAPES_H

#include "ycore/Defs.h"

#include <stdint.h>

Y_BEGIN_DECLS

/* The circle through a, b and c: its radius, the centre into centre. */
float Y3d_OuterCircle(const float a[2], const float b[2], const float c[2], float centre[2]);
/* The convex hull, counter-clockwise from the leftmost point: a new array
   (free() it) of pointers into points whose first *hullCount entries are the
   hull's corners and whose entry *hullCount repeats entry 0; null for no
   points. Collinear points are left out. */
const float **Y3d_ConvexHull2D(const float *points, int64_t count, int64_t *hullCount);
/* The smallest circle (sphere) holding every point: its radius, the centre
   into centre. */
float Y3d_MinimalEnclosingCircle(const float *points, int64_t count, float centre[2]);
float Y3d_MinimalEnclosingSphere(const float *points, int64_t count, float centre[3]);
/* count points evenly spread over the sphere of the radius about the origin. */
void Y3d_FibonacciSphere(int64_t count, float *points, float radius);

Y_END_DECLS

#endif
