/* The bevel profile: a quarter circle held as a small open spline, rebuilt
   from the bevel's radius, steps and smoothing options. */
#ifndef Y3D_BEVEL_H
#define Y3D_BEVEL_H

#include "y3d/Spline.h"

Y_BEGIN_DECLS

typedef struct Y3dBevel {
  int32_t ProfileValid;           /* 1 once the profile is built */
  Y3dSpline *Profile;             /* "BevelProfile"; one reference, or null */
  float Radius;                   /* 0.1 */
  int64_t Steps;                  /* arc segments, 0 */
  uint8_t Invert;                 /* 0 */
  uint8_t StartSmoother;          /* 1: an extra segment at the cap side */
  uint8_t EndSmoother;            /* 1: an extra segment at the side */
} Y3dBevel;

void Y3dBevel_Init(Y3dBevel *bevel);
void Y3dBevel_Copy(const Y3dBevel *source, Y3dBevel *destination);
void Y3dBevel_FreeContents(Y3dBevel *bevel);
/* Rebuilds the profile: the result of the line segments' rebuild; -21 for
   fewer than one step (the profile's control points freed, ProfileValid 0),
   -60 when the spline can't be made. */
int Y3dBevel_CreateSegments(Y3dBevel *bevel);

Y_END_DECLS

#endif
