/* Circle, arc, spiral and disc outlines. */
#include "Outlines.h"

void _Create(Y3dObject *object, CircleComponent *component, int splineType, int points,
             float radius, float startAngle, float endAngle) {
  (void)object, (void)component, (void)splineType, (void)points, (void)radius,
      (void)startAngle, (void)endAngle;
}
