/* Snapping frames along a path onto the surface of another object: the
   snap settings record its user embeds, and the snap itself. */
#ifndef Y3D_SNAPTOSURFACE_H
#define Y3D_SNAPTOSURFACE_H

#include "y3d/Matrix.h"
#include "y3d/Object.h"

Y_BEGIN_DECLS

typedef struct Y3dSnapToSurface {
  Y3dObject *Object;              /* the surface geometry; one reference */
  Y3dModel *Model;                /* the model that places it; one reference */
  uint8_t Enabled;                /* the user's switch, read by the user */
  float SnapDistance;             /* 0.5: farther points are not moved */
} Y3dSnapToSurface;

void Y3dSnapToSurface_Init(Y3dSnapToSurface *snap);
/* Resets copy, then copies the settings and shares the references. */
void Y3dSnapToSurface_CopyContents(const Y3dSnapToSurface *source, Y3dSnapToSurface *copy);
void Y3dSnapToSurface_FreeContents(Y3dSnapToSurface *snap);
/* Moves the count frames whose points are within the snap distance of the
   surface to the closest surface points and turns their up axes to the
   surface normal (source 2: the fixed normal; source 1: no turning); the
   others keep their places and follow their snapped neighbours. positions
   and directions hold 3 floats per point; closed joins the path's ends.
   The path matrix places the path when pathModel is given. */
void Y3dSnapToSurface_SnapPoints(Y3dSnapToSurface *snap, Y3dModel *pathModel,
                                 const float *pathMatrix, int64_t count, int source,
                                 const float *fixedNormal, const float *positions,
                                 const float *directions, int closed, Y3dMatrix *frames);
/* Orients the frame: x the side (direction x normal), y the normal, z the
   direction across the normal; the translation stays. */
void _Set3x3(float *frame, const float direction[3], const float normal[3]);

Y_END_DECLS

#endif
