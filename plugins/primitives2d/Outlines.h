/* The outlines of the "Circle" component: circles, arcs, spirals and disc
   contours for the four spline types, and spur, internal and bevel gear
   outlines. The component record is the plug-in's; the generators read its
   fields and write the control points of the component's spline or of its
   face's exterior contour. All names here stay inside the plug-in. */
#ifndef PRIMITIVES2D_OUTLINES_H
#define PRIMITIVES2D_OUTLINES_H

#include "y3d/Component.h"
#include "y3d/Face.h"
#include "y3d/Spline.h"

Y_BEGIN_DECLS

/* Output kinds of a circle component (GeoType). */
enum { CIRCLE_GEO_SPLINE = 16, CIRCLE_GEO_FACE = 32 };

/* The most control points an outline gets; counts above it (from a file,
   say) leave the spline empty. */
#define OUTLINE_MAX_CVS ((int64_t)1 << 21)

/* The "Circle" component: the component head, then its parameters in this
   order (the resource list stores them in another). */
typedef struct CircleComponent {
  Y3dObjectComponent Head;
  float Radius;
  float StartAngle;               /* degrees from +X, counter-clockwise */
  float EndAngle;
  float SpiralPitch;              /* Z descent per full turn */
  int32_t Points;                 /* points of a circle, samples of a gear flank */
  int32_t GeoType;                /* CIRCLE_GEO_SPLINE or CIRCLE_GEO_FACE */
  int16_t SplType;                /* Y3dSplineType code */
  uint8_t StraightClosingSegment; /* an arc contour closes with a chord */
  int32_t Teeth;                  /* 0: a plain circle */
  float DiametralPitch;
  float PressureAngle;            /* degrees */
  float RootCircleScaleFactor;
  float ToothBaseBevelRadius;     /* proportions of the tooth height */
  int16_t ToothBaseBevelSteps;
  float ToothTipBevelRadius;
  int16_t ToothTipBevelSteps;
  float BevelGearSphereRadius;    /* 0: a flat gear */
  uint8_t GearIndex;              /* 1 or 2 of a bevel pair */
  int32_t Gear2Teeth;
  uint8_t Internal;
  float Gear2AlphaMul;
  float Gear2ToothRotOffset;      /* degrees */
  float OuterCircleScale;
} CircleComponent;

/* Fills the object's curve: the object itself when it is a spline, the
   exterior contour of a face (made when missing); other objects are left
   alone. A component with teeth gets a gear outline. Angles in degrees. */
void _Create(Y3dObject *object, CircleComponent *component, int splineType, int points,
             float radius, float startAngle, float endAngle);

/* The per-type corrections of a circle of that many points: the B-spline's
   radius factor, the cardinal spline's tension and the Bezier handle
   factor. */
float Circle_BSplineRadiusFactor(int points);
float Circle_CardinalTension(int points);
float Circle_BezierHandleFactor(int points);

/* Replaces the spline's control points with a gear outline of n teeth
   (spur or internal when r is 0, bevel on the sphere of radius r
   otherwise); the component gives Gear2AlphaMul, Gear2ToothRotOffset and
   OuterCircleScale. p flank samples, b root and t tip fillet segments. */
void _CreateGearSpline(CircleComponent *component, Y3dSpline *spline, int gearIndex, int n,
                       int teeth, int internal, float dp, float pressureAngle, float r,
                       float startAngle, float endAngle, float rootCircleScaleFactor,
                       float toothBaseBevelRadius, float toothTipBevelRadius, int p, int b,
                       int t);

/* A point of the spherical involute on the unit sphere for the base cone
   (cos δb, sin δb) = (a, b) at parameter t, g being gear 1's base-cone sine;
   writes gear 1's expression at t to normal and returns the point in out. */
void _BevelGearPoint_Wang(CircleComponent *component, int gearIndex, float normal[3], float a,
                          float b, float t, float g, float out[3]);

Y_END_DECLS

#endif
