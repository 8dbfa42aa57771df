/* Ray tests of the interactive side: picking, the manipulators' arc-ball
   sphere and the closest point of a segment to the pointer ray. */
#ifndef Y3D_RAY_H
#define Y3D_RAY_H

#include "y3d/MathTypes.h"

Y_BEGIN_DECLS

struct Y3dMaterial;
struct Y3dRTriangle;
struct Y3dRPolyGroup;

/* Bits of a ray's Flags byte. */
enum {
  Y3DRAY_FRONT_FACE = 0x01,       /* the last hit was on a front face */
  Y3DRAY_OCTANT_MASK = 0x3e,      /* the direction's octant code times 2 */
  Y3DRAY_IN_MEDIUM = 0x40         /* travels through an absorbing or scattering medium */
};

enum { Y3DRAY_MAX_SUBSAMPLES = 16, Y3DRAY_MAX_CHANNELS = 32, Y3DRAY_MAX_MEDIA = 42 };

/* A ray: the origin, then the direction (not necessarily unit length;
   distances along the ray are then in units of its length). The interactive
   tests read only these two; the rest is the ray tracer's: pixel corners,
   sub-samples and differentials from the camera optics, the last hit, the
   traversal's precomputed terms and the spectral payload. */
typedef struct Y3dRay {
  float Origin[3];
  float Direction[3];
  float CornerDirections[4][3];
  float SubSampleDirections[Y3DRAY_MAX_SUBSAMPLES][3];
  float Jitter[Y3DRAY_MAX_SUBSAMPLES][2];
  float dOdx[3], dOdy[3], dDdx[3], dDdy[3];
  uint8_t CornersValid;
  uint8_t DifferentialsValid;
  float HitPoint[3];
  uint8_t Flags;                  /* Y3DRAY_* */
  float InvDirection[3];          /* 1 / Direction, infinite for a zero component */
  float R0, R1, R3;               /* Plücker products ox·dy − oy·dx, ox·dz − oz·dx, oy·dz − oz·dy */
  int32_t FirstChannel;
  int32_t ChannelCount;
  float Weights[Y3DRAY_MAX_CHANNELS];
  float Extinction[Y3DRAY_MAX_CHANNELS];
  struct Y3dMaterial *MediumStack[Y3DRAY_MAX_MEDIA];
  int16_t MediumCount;
  int16_t RemainingDepth;
  void *SkipPrimitive;            /* source polygon the ray starts on */
} Y3dRay;

/* Bits of a hit record's Flags byte (custom shapes). */
enum { Y3DRAYHIT_SHAPE_NORMAL = 0x1, Y3DRAYHIT_SHAPE_SHADES = 0x2 };

/* A closest hit: distance along the ray, barycentric u and v (the point is
   (1 − u − v) V0 + u V1 + v V2), the render triangle or the custom shape hit,
   and for a custom shape its hit position and normal position. */
typedef struct Y3dRayHit {
  float T;
  float U, V;
  struct Y3dRTriangle *Triangle;
  struct Y3dRPolyGroup *CustomShape;
  float ShapePosition[3];
  float ShapeNormalPosition[3];
  uint8_t Flags;                  /* Y3DRAYHIT_* */
} Y3dRayHit;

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
