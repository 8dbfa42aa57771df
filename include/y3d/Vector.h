/* Vectors, angles and geometric tests: angles of 2D vectors, longitude and
   latitude, distances, collinearity and segment intersection with fixed
   tolerances, a rectangle visibility test, axis classification and a quintic
   solver. Functions ending in _deg take and give degrees, those ending in
   _rad radians.

   Longitude and latitude: latitude is the elevation above the XZ plane,
   positive towards +Y; longitude is measured in the XZ plane from +Z towards
   +X; the unit direction is (sin lon·cos lat, sin lat, cos lon·cos lat). */
#ifndef Y3D_VECTOR_H
#define Y3D_VECTOR_H

#include "y3d/MathTypes.h"

Y_BEGIN_DECLS

/* The angle of (x, y) in (-180, 180] or (-π, π], exact on the axes; 0 for
   (0, 0). */
float Y3d_GetAngle2D_deg(float x, float y);
float Y3d_GetAngle2D_rad(float x, float y);

/* out := radius·(sin lon·cos lat, sin lat, cos lon·cos lat). */
void Y3d_LonLatToXYZ_rad(float out[3], float longitude, float latitude, float radius);
void Y3d_LonLatToXYZUnit_rad(float out[3], float longitude, float latitude);
/* The degree form wraps the longitude once into [0, 360] and gives the
   mirror image in x and y of the radian form:
   radius·(-sin lon·cos lat, -sin lat, cos lon·cos lat). */
void Y3d_LonLatToXYZ_deg(float out[3], float longitude, float latitude, float radius);
/* Longitude in [0, 360) or [0, 2π), latitude in [-90, 90] or [-π/2, π/2]. */
void Y3d_XYZToLonLat_deg(float *longitude, float *latitude, float x, float y, float z);
void Y3d_XYZToLonLat_rad(float *longitude, float *latitude, float x, float y, float z);
/* out := (cos a·sin p, sin a·sin p, cos p): azimuth a from +X in the XY
   plane, polar angle p from +Z. */
void Y3d_PolarToXYZ_rad(float out[3], float azimuth, float polar);

/* The angle between two unit vectors in radians; exactly 0 and π for
   (nearly) equal and opposite ones. */
float Y3d_ArcLength(const float a[3], const float b[3]);
/* Spherical interpolation between two unit vectors (t = 0: a, t = 1: b).
   Exactly opposite vectors turn about an axis perpendicular to a. */
void Y3d_Slerp3D(const float a[3], const float b[3], float out[3], float t);

/* The unit normal of the counter-clockwise triangle; (0, 0, 0) for a
   degenerate one. */
void Y3d_TriangleNormal(const float p0[3], const float p1[3], const float p2[3], float out[3]);
/* The distance of q from the line through p0 and p1 (the distance from p0
   when the two points are the same). */
float Y3d_PointDistanceFromLine3D(const float p0[3], float p1x, float p1y, float p1z, float qx,
                                  float qy, float qz);
/* The signed distance of p from the plane through the origin with the normal
   of the plane record's first three floats. */
float Y3d_PointDistanceFromPlane3D(const float p[3], const float plane[3]);

/* 1 when q and r lie on one line with p and on the same side of it (within
   a relative tolerance of 3e-5), else 0. */
int Y3d_Colinear2D(const float p[2], const float q[2], const float r[2]);
/* 1 when the segments A→B and C→D cross at points inside both; parallel
   segments and segments that only touch give 0, those that share an end point
   1 only when they fold back onto each other along one line. */
int Y3d_Intersect2D(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy);

/* The situations that Y3d_2DIntersection tells apart. */
enum {
  Y3D_2DINTERSECT_NONE = 0,         /* parallel, or crossing outside a segment */
  Y3D_2DINTERSECT_CROSS = 1,        /* crossing inside both; the point is written */
  Y3D_2DINTERSECT_SHARED_START = 6, /* A = C, no overlap */
  Y3D_2DINTERSECT_SHARED_END = 7,   /* A = D, B = C or B = D, no overlap */
  Y3D_2DINTERSECT_OVERLAP_START = 12, /* A = C or A = D, overlapping along A→B */
  Y3D_2DINTERSECT_OVERLAP_END = 13    /* B = C or B = D, overlapping back from B */
};
/* Classifies the segments A→B and C→D as Y3d_Intersect2D tests them; only
   a crossing (1) writes out. */
int Y3d_2DIntersection(float out[2], float ax, float ay, float bx, float by, float cx, float cy,
                       float dx, float dy);

/* 1 when a corner of the rectangle of width x height centred on (cx, cy)
   maps into the open square (-1, 1)² under m (no perspective division). */
int Y3d_RectangleVisible(const Y3dMatrix m, float cx, float cy, float width, float height);
/* The axis of the largest component of v, 0 x, 1 y, 2 z; the tolerance
   favours y over x. */
int Y3d_PrincipalAxisE(const float v[3], float tolerance);
/* 0, 1 or 2 when (x, y, z) points along +X, +Y or +Z (within 0.001
   radians), else 7. */
int Y3d_Coord3ToAxisID(float x, float y, float z);

/* out := a·b for complex numbers stored as (real, imaginary) pairs; out may
   be a or b. */
void Y3d_Complexmult(const float a[2], const float b[2], float out[2]);
/* The roots of c0 + c1·x + ... + c5·x⁵: re[0] (im[0] = 0) is the real root
   that Newton's method reaches from x0, re/im[1..4] the roots of the
   remaining quartic. Returns the number of real roots (5, 3 or 1), -13 when
   c5 is 0, or 0 when Newton's method does not converge; nothing is written
   unless a count is returned. */
int Y3d_SolveQuintic(const double c[6], double re[5], double im[5], double x0);

Y_END_DECLS

#endif
