/* Ray tests of the interactive side: picking, the manipulators' arc-ball
   sphere and the closest point of a segment to the pointer ray. */
#ifndef Y3D_RAY_H
#define Y3D_RAY_H

#include "y3d/MathTypes.h"

Y_BEGIN_DECLS

/* A ray: the origin, then the direction (not necessarily unit length;
   distances along the ray are then in units of its length). */
typedef struct Y3dRay {
  float Origin[3];
  float Direction[3];
} Y3dRay;

/* 0 miss, 1 hit on the front of the counter-clockwise triangle, 2 hit on
   its back; edges count as hits, hits at or behind the origin do not. */
int Y3dRay_IntersectTriangle3FrontBack(const Y3dRay *ray, const float p0[3], const float p1[3],
                                       const float p2[3]);
/* The line from the origin along the unit direction d against the sphere of
   the radius centred at (0, 0, centreZ): 1 with the nearer intersection and
   the vector from the centre to it, 0 when they do not meet (nothing
   written). */
int Y3dRay_IntersectSphere(float hit[3], float centreToHit[3], float dx, float dy, float dz,
                           float centreZ, float radius);
/* The ray parameter of the near intersection with the sphere centred at the
   origin, for a unit direction, a = |origin|² and b = the squared radius.
   A ray that misses gets the parameter of its closest approach. */
float Y3dRay_IntersectSphereNear(const Y3dRay *ray, float a, float b);
/* The point of the segment S0–S1 closest to the ray's line, its parameter
   along the segment (when s is not null) and its squared distance from the
   ray; -1, with nothing written, when the segment is parallel to the ray,
   the point lies outside the segment or the ray's nearest point lies at or
   behind its origin. */
float Y3dRay_ClosestPointOnSegment(const Y3dRay *ray, float point[3], float *s, float s0x, float s0y,
                                   float s0z, float s1x, float s1y, float s1z);
/* 1 when the ray from origin along direction meets the box, else 0. */
int Y3dRay_HitBoundingBox(const float origin[3], const float direction[3], const float minimum[3],
                          const float maximum[3]);

Y_END_DECLS

#endif
