// The "Circle" object component of the primitives2d plug-in: the plug-in's
// shared statics and the functions its files call among themselves. Every
// name here is hidden in the plug-in; the component record is in
// Outlines.h.
#ifndef PRIMITIVES2D_CIRCLE_H
#define PRIMITIVES2D_CIRCLE_H

#include <stdint.h>

#include "ComponentFrame.h"
#include "Outlines.h"
#include "yimage/Convert.h"

/* The largest Points value the dialog takes: what the 16-bit record of a
   file holds. */
extern "C" __attribute__((visibility("default"))) const int32_t _MaxCirclePoints;

/* The plug-in record, the registered class and the disc icons. */
extern YcfPlugin _Circle;
extern Y3dObjectComponentClass *_ComponentClass;

/* The icon images of the dialog's spline-type toggles and the gear tool
   button (null until made, or without memory). */
extern YpImage *_Image_Gear, *_Image_Gear_Active, *_Image_Gear_Armed, *_Image_CircleLinear,
    *_Image_CircleLinear_Active, *_Image_CircleLinear_Armed, *_Image_CircleBezier,
    *_Image_CircleBezier_Active, *_Image_CircleBezier_Armed, *_Image_CircleBSpline,
    *_Image_CircleBSpline_Active, *_Image_CircleBSpline_Armed, *_Image_CircleCardinal,
    *_Image_CircleCardinal_Active, *_Image_CircleCardinal_Armed;

/* The disc's three icon descriptors, in the frame's form. */
const YpCImage *CircleIcons_Disc(int which);
/* Paints every icon's pixels once, then makes the images of the four
   spline types, or with gear those of the gear, that don't exist yet. */
void CircleIcons_Make(bool gear);
/* Releases those 15 images, clearing each slot first. */
void CircleIcons_Release(void);

/* The slots of the class. */
void _Init(Y3dObject *object, Y3dObjectComponent *component);
void _Copy(Y3dObject *sourceObject, Y3dObjectComponent *source, Y3dObject *destinationObject,
           Y3dObjectComponent *destination);
Y3dObject *_Update1(Y3dObject *object, Y3dObjectComponent *component, uint32_t *updateFlags,
                    uint32_t *changeFlags, void *mode);
void *_GUI(void *object, void *component, void *dialog, void *folder, int reason);

/* Fills the object's curve from the component's stored values with _Create,
   unless a count read from a file lies outside the record's range: Points
   above _MaxCirclePoints or a gear's negative fillet steps leave it empty. */
void Circle_Build(Y3dObject *object, CircleComponent *component);

/* A disc's vertices made again from its contour and its polygons freed,
   for the display update to tessellate; true when the object is a face,
   false (and nothing done) otherwise. */
bool Circle_PrepareFace(Y3dObject *object);

/* The point minimum of a spline type over a span: 3 for LINEAR and BEZIER
   full circles, 1 for their arcs, 4 for BSPLINE and CARDINAL. */
int32_t Circle_PointMinimum(int32_t splineType, float startAngle, float endAngle);

#endif
