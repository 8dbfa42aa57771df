/* The 3D manipulators: the rotation and translation handles drawn on the
   selected models of the 3D views, their picking under the pointer and the
   drag of the rotation handles. */
#ifndef YAPP_MANIPULATORS_H
#define YAPP_MANIPULATORS_H

#include "ycore/Defs.h"
#include "y3d/Matrix.h"
#include "yapp/Transform.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dDrawContext Y3dDrawContext;

/* Picks the manipulator handle under the pointer and makes it the active
   handle; true when a handle was hit. ORs 2 into changeFlags when the
   active handle changes. With press set it also prepares the drag. */
uint8_t _Y3dWindow_ManipulatorsPick(Y3dWindow *window, Y3dDrawContext *context, Y3dScene *scene,
                                    Y3dInteraction *interaction, int32_t x, int32_t y,
                                    uint32_t *changeFlags, uint8_t press);

/* The rotation values of a drag of the active rotation handle to (x, y):
   angles in degrees per axis; for the free handle also the quaternion in
   rotation and its matrix in matrix (each may be null). The axis mask of
   the values (7), or 0 when the active handle gives none. */
int32_t _Y3dp_ManipulatorDragRotation(Y3dWindow *window, int32_t x, int32_t y, float *angles,
                                      Y3dRotation *rotation, float *matrix);

/* Releases both manipulator geometries. */
void _Y3dp_Free3DManipulators(void);

Y_END_DECLS

#endif
