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
typedef struct Y3dRenderer Y3dRenderer;
typedef struct Y3dMesh Y3dMesh;
typedef struct Y3dMaterialGLBlock Y3dMaterialGLBlock;
typedef struct Y3dTransformPanel Y3dTransformPanel;

/* The two manipulator geometries, one reference each, null when not
   loaded. */
extern Y3dMesh *Y3d_ManipulatorRot, *Y3d_ManipulatorTrn;
/* The GL blocks of the handles' materials (rotation: X, Y, Z rings;
   translation: X, Y, Z arrows and the first plane handle) and their copies
   as loaded, which every draw restores. */
extern Y3dMaterialGLBlock *_RotXGLMaterial, *_RotYGLMaterial, *_RotZGLMaterial;
extern Y3dMaterialGLBlock *_TrnXGLMaterial, *_TrnYGLMaterial, *_TrnZGLMaterial,
    *_TrnXYZGLMaterial;
extern Y3dMaterialGLBlock _RotXOrigGLMaterial, _RotYOrigGLMaterial, _RotZOrigGLMaterial;
extern Y3dMaterialGLBlock _TrnXOrigGLMaterial, _TrnYOrigGLMaterial, _TrnZOrigGLMaterial,
    _TrnXYZOrigGLMaterial;

/* Loads "YManipulatorRot.ylv" and "YManipulatorTrn.hrc" from the data
   directory (null: none); a file that can't be read leaves its geometry as
   it was. */
void _Y3dp_Load3DManipulators(const char *dataDirectory);

/* The size of the window's first tile, which the manipulators are drawn
   in: the window's own size where the tile has none. */
void _Y3dWindow_ManipulatorTileSize(const Y3dWindow *window, double *width, double *height);

/* The geometry the panel's enabled transforms show on the selected models:
   none while scaling is on and the translation geometry is there, else the
   rotation one while rotating, else the translation one while translating;
   null for none (or a null panel). */
Y3dMesh *_Y3dp_ManipulatorGeometry(const Y3dTransformPanel *panel);

/* Draws the manipulators of the window's selected models, or with pick set
   draws them for GL selection around the pointer (x, y) and appends one
   record per drawn model to records (count in *count; each record holds a
   reference to its node and is freed with Y3dManipulator_FreeContents and
   free). */
void _Y3dWindow_DrawManipulators(Y3dWindow *window, Y3dRenderer *renderer,
                                 Y3dDrawContext *context, Y3dScene *scene, int x, int y,
                                 int pick, Y3dManipulator ***records, int64_t *count);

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
