// The life of a pick request under the PICK pointer mode: request, stop,
// resume, end and abort, and the hover marks the window input keeps.
#include "yapp/Picking.h"

uint32_t Y3dp_PickMode = 0;
uint32_t Y3dp_PickModeBeforeStop = 0;
Y3dpPickCallback Y3dp_PickCallbacFunc = nullptr;
void *Y3dp_PickCallbackClientData = nullptr;
int32_t Y3d_PickActivateOnMotion = 0;

Y3dMesh *_LastActiveMesh = nullptr;
Y3dPolyGroup *_LastActivePolyGroup = nullptr;
Y3dEdge *_LastActiveEdge = nullptr;
void *_LastActiveVertex = nullptr;
Y3dSplineCV *_LastActiveCV = nullptr;
Y3dSpline *_LastActiveSpline = nullptr;

int Y3dp_PickRequest(XyString *, uint32_t, Y3dpPickCallback, void *, void *, int32_t) { return -76; }
uint32_t Y3dp_PickStop(void) { return 0; }
uint32_t Y3dp_PickResume(void) { return 0; }
int Y3dp_PickEnd(void) { return 0; }
int Y3dp_PickAbort(void) { return 0; }
void Y3dp_PickClearHoverMarks(void) {}
