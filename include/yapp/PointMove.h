/* Point moving: the drag of one mesh vertex, spline CV or tangent handle
   under the pointer in the 3D and 2D views, as one undoable "Translate
   Points" operation. */
#ifndef YAPP_POINTMOVE_H
#define YAPP_POINTMOVE_H

#include "ycore/Defs.h"
#include "ycore/Undo.h"
#include "y3d/MathTypes.h"
#include "yapp/Transform.h"

Y_BEGIN_DECLS

typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dObject Y3dObject;
typedef struct Y3dSpline Y3dSpline;
typedef struct Y3dSplineCV Y3dSplineCV;

/* The state of the running point move; pointers are borrowed. */
typedef struct Y3dpPointMove {
  Y3dMatrix WorldToLocal;         /* inverse of the moved point's node's world matrix */
  Y3dMatrix LocalToWorld;         /* the node's world matrix */
  Y3dObject *ActiveGeometry;      /* the mesh, spline or face being edited */
  Y3dSpline *ActiveSpline;        /* the spline whose CV moves */
  void *ActiveVertex;             /* the moved vertex in the mesh's vertex array, or null */
  Y3dSplineCV *ActiveCV;          /* the moved CV, or null */
  int32_t CVPart;                 /* 1 previous handle, 2 the CV, 3 next handle */
  int32_t SavedFlags;             /* the moved vertex's or CV's flags before the move */
  float Start[3];
  float StartOffset[3];
  float Plane[4];                 /* a, b, c, d */
} Y3dpPointMove;
extern Y3dpPointMove Y3dp_PointMove;

/* Start a move in a 2D view (view coordinates) or in a 3D view (world
   coordinates, on a plane facing the camera): 1, or 0 when the window has
   no active camera. */
uint8_t Y3dp_PointMoveInit2D(Y3dWindow *window, Y3dInteraction *interaction, int32_t x, int32_t y,
                             uint8_t newOperation, float px, float py, float pz);
uint8_t Y3dp_PointMoveInitPlane(Y3dWindow *window, Y3dInteraction *interaction, int32_t x,
                                int32_t y, uint8_t newOperation, float px, float py, float pz);
/* The 3D start, then the points the moved point snaps to are gathered. */
void Y3dp_PointMoveInit(Y3dWindow *window, Y3dInteraction *interaction, int32_t x, int32_t y,
                        uint8_t newOperation, float px, float py, float pz);
/* Starts moving a CV (pickType 0x4000) or one of its tangent handles
   (0x8000 previous, 0x10000 next); outPoint gets the world position of the
   point that moves. worldToLocal is not used. */
void Y3dp_InitSplineCVMove(Y3dSpline *spline, Y3dSplineCV *cv, int64_t index, int32_t pickType,
                           const float *localToWorld, const float *worldToLocal,
                           float *outPoint);
/* Moves the active point to the pointer; the drag's operation, or null. */
YOperator *Y3dp_MovePoint(Y3dWindow *window, int32_t x, int32_t y, uint32_t state);
/* Ends the move: 2 when a vertex or CV was moving, else 0. */
int32_t Y3dp_StopMovePoint(void);

/* The points a moved point snaps to in the 3D views, gathered by the 3D
   start: x, y, z in world coordinates and a 0 each (owned), and their
   number. */
extern float *_SnapToPoints;
extern int64_t _SnapToPoints_Count;
/* Frees the snap points and zeroes their count. */
void Y3dp_SnapToPointsFree(void);

Y_END_DECLS

#endif
