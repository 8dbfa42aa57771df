/* Picking in the 3D windows: the pick request and its life under the PICK
   pointer mode, the selection pass that finds the items in a rectangle, the
   items' depth order and the primary ray through a pixel. */
#ifndef YAPP_PICKING_H
#define YAPP_PICKING_H

#include "ycore/Defs.h"
#include "y3d/MathTypes.h"
#include "y3d/SceneQueries.h"

Y_BEGIN_DECLS

typedef struct XyString XyString;
typedef struct Y3dWindow Y3dWindow;
typedef struct Y3dScene Y3dScene;
typedef struct Y3dCamera Y3dCamera;
typedef struct Y3dModel Y3dModel;
typedef struct Y3dRay Y3dRay;
typedef struct Y3dRenderer Y3dRenderer;
typedef struct Y3dDrawContext Y3dDrawContext;
typedef struct Y3dMesh Y3dMesh;
typedef struct Y3dPolyGroup Y3dPolyGroup;
typedef struct Y3dEdge Y3dEdge;
typedef struct Y3dSpline Y3dSpline;
typedef struct Y3dSplineCV Y3dSplineCV;

/* Why a pick callback runs. */
enum { Y3DPPICK_BUTTON = 1, Y3DPPICK_ABORTED = 2 };

/* What the window input hands a pick callback. */
typedef struct Y3dpPickEvent {
  int32_t Reason;                   /* Y3DPPICK_* */
  int32_t X, Y;                     /* pointer position in the window */
  Y3dWindow *Window;
  Y3dCamera *Camera;                /* with WORLD_POSITION asked and a ray cast, else null */
  Y3dModel *CameraModel;
  float RayOrigin[3];
  float RayDirection[3];
  float PlanePoint[3];              /* the ray origin's x and y, z = 0 */
  float GridSnap[3];
  uint32_t State;                   /* X11 key and button state */
  uint32_t Button;                  /* X11 button number */
  uint8_t GridSnapTo[3];
  uint8_t Redrawn;                  /* hover marks were cleared and the window redrawn */
} Y3dpPickEvent;

/* items: nearest first; null with count 0 when the pick is aborted. */
typedef void (*Y3dpPickCallback)(Y3dpPickEvent *event, void *clientData, int64_t count,
                                 Y3dItem *items);

/* The running pick: its mask (0 when none runs or it is stopped), the mask
   a stop saved, the requester's callback and data, and whether motion
   picks too. The callback's name is bound by plug-ins as spelt. */
extern uint32_t Y3dp_PickMode;
extern uint32_t Y3dp_PickModeBeforeStop;
extern Y3dpPickCallback Y3dp_PickCallbacFunc;
extern void *Y3dp_PickCallbackClientData;
extern int32_t Y3d_PickActivateOnMotion;
/* Words of the selection buffer, and items a pick buffer holds. */
extern int32_t Y3dp_PickBufferSize;

/* The hover marks the window input keeps while a pick runs: edge flag
   0x04, poly group mark 0x01, vertex flag 0x02, CV flag 0x02. */
extern Y3dMesh *_LastActiveMesh;
extern Y3dPolyGroup *_LastActivePolyGroup;
extern Y3dEdge *_LastActiveEdge;
extern void *_LastActiveVertex;
extern Y3dSplineCV *_LastActiveCV;
extern Y3dSpline *_LastActiveSpline;

/* Every node of the scene's root hierarchies, depth first, as the last
   selection pass numbered them (each node's PickIndex is its place). */
extern Y3dPointerList _PickGlobals;

/* Starts a pick: 0, or -76 when one runs or the PICK mode cannot be pushed
   (message, owned by the call, is then freed). */
int Y3dp_PickRequest(XyString *message, uint32_t mask, Y3dpPickCallback callback,
                     void *clientData, void *reserved, int32_t activateOnMotion);
/* Suspends the running pick (PICK stays on the stack); the saved mask. */
uint32_t Y3dp_PickStop(void);
/* Restores the mask of the last stop and returns it. */
uint32_t Y3dp_PickResume(void);
/* Ends the pick; 0. */
int Y3dp_PickEnd(void);
/* Ends the pick, telling the requester (reason 2, no items) when one ran; 0. */
int Y3dp_PickAbort(void);
/* Frees the pick node table. */
void Y3dp_PickFree(void);
/* Clears the hover marks and forgets them. */
void Y3dp_PickClearHoverMarks(void);

/* The most relevant item for the mask, or null. */
Y3dItem *Y3dp_PickGetRelevantItem(Y3dItem *items, int64_t count, uint32_t mask);
/* One line of the items on standard output. */
void Y3dp_ItemsPrint(const Y3dItem *items, int64_t count);

/* The depth order of picked items: negative when a comes first. */
int _ItemZCompare(const Y3dItem *a, const Y3dItem *b);
typedef int (*Y3dItemCompareFunc)(const Y3dItem *a, const Y3dItem *b);
/* Sorts items by compare, staying inside the array whatever compare
   answers (it need not be a strict weak order). */
void Y3dItems_Sort(Y3dItem *items, int64_t count, Y3dItemCompareFunc compare);

/* The eye ray through window pixel (x, y); the window's active camera (its
   model in *cameraModel when given), null when it has none. */
Y3dCamera *Y3dWindow_CastPrimaryRay(Y3dWindow *window, int32_t x, int32_t y, Y3dRay *ray,
                                    Y3dModel **cameraModel);
/* The items in the rectangle, nearest first (room for Y3dp_PickBufferSize
   items); their count, 0 when none, -502 when the window is not an
   application 3D window. */
int64_t Y3dWindow_RectanglePickItems(Y3dWindow *window, Y3dScene *scene, uint32_t mask,
                                     Y3dItem *items, int32_t x, int32_t y, int32_t width,
                                     int32_t height);
/* Draws the scene with pick names inside a selection pass. */
void _SceneDrawNodesForPick(Y3dWindow *window, Y3dRenderer *renderer, Y3dDrawContext *dc,
                            Y3dScene *scene, const float *viewMatrix, uint32_t mask);

Y_END_DECLS

#endif
