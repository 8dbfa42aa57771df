/* Involute and bevel gear outlines. */
#include "Outlines.h"

void _CreateGearSpline(CircleComponent *component, Y3dSpline *spline, int gearIndex, int n,
                       int teeth, int internal, float dp, float pressureAngle, float r,
                       float startAngle, float endAngle, float rootCircleScaleFactor,
                       float toothBaseBevelRadius, float toothTipBevelRadius, int p, int b,
                       int t) {
  (void)component, (void)gearIndex, (void)n, (void)teeth, (void)internal, (void)dp,
      (void)pressureAngle, (void)r, (void)startAngle, (void)endAngle,
      (void)rootCircleScaleFactor, (void)toothBaseBevelRadius, (void)toothTipBevelRadius,
      (void)p, (void)b, (void)t;
  if (spline)
    Y3dSpline_FreeCVs(spline);
}

void _BevelGearPoint_Wang(CircleComponent *component, int gearIndex, float normal[3], float a,
                          float b, float t, float g, float out[3]) {
  (void)component, (void)gearIndex, (void)a, (void)b, (void)t, (void)g;
  for (int i = 0; i < 3; i++)
    normal[i] = out[i] = 0.0f;
}
