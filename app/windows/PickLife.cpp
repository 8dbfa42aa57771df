// The life of a pick request under the PICK pointer mode: request, stop,
// resume, end and abort, and the hover marks the window input keeps.
#include "yapp/Picking.h"

#include <string.h>

#include "xy/String.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexGeometry.h"
#include "ycore/SplineServices.h"
#include "yapp/PendingServices.h"
#include "yapp/PointMove.h"
#include "yapp/PointerModes.h"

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

namespace {

// The edge and vertex hover marks are their ACTIVE flags.
enum : uint16_t { _CVHover = 0x02 };
enum : uint8_t { _PolyGroupHover = 0x01 };

void _ClearPickState()
{
  Y3dp_PickMode = 0;
  Y3dp_PickCallbacFunc = nullptr;
  Y3dp_PickCallbackClientData = nullptr;
}

// What ending and aborting share before the requester hears of it.
void _LeaveHover()
{
  Y3dp_PickClearHoverMarks();
  Y3dp_StopMovePoint();
}

void _Finish()
{
  _ClearPickState();
  Y3dp_PopPointerMode(Y3dpPointerModePICK);
}

} // namespace

void Y3dp_PickClearHoverMarks(void)
{
  if (_LastActiveEdge) {
    _LastActiveEdge->Flags &= (uint16_t)~Y3DEDGE_ACTIVE;
    if (_LastActivePolyGroup)
      _LastActivePolyGroup->HighlightFlags &= (uint8_t)~_PolyGroupHover;
    _LastActiveEdge = nullptr;
    _LastActivePolyGroup = nullptr;
  }
  if (_LastActiveVertex) {
    char *flagsAt = (char *)_LastActiveVertex + Y3DVERTEX_FLAGS_OFFSET;
    uint16_t flags;
    memcpy(&flags, flagsAt, sizeof flags);
    flags &= (uint16_t)~Y3DVERTEX_ACTIVE;
    memcpy(flagsAt, &flags, sizeof flags);
    _LastActiveVertex = nullptr;
    _LastActivePolyGroup = nullptr;
  }
  if (_LastActiveCV) {
    _LastActiveCV->Flags &= (uint16_t)~_CVHover;
    _LastActiveCV = nullptr;
  }
  _LastActiveMesh = nullptr;
  _LastActiveSpline = nullptr;
}

int Y3dp_PickRequest(XyString *message, uint32_t mask, Y3dpPickCallback callback,
                     void *clientData, void *, int32_t activateOnMotion)
{
  if (Y3dp_PickMode) {
    XyString_Free(message);
    return -76;
  }
  Y3dp_PickMode = mask;
  Y3dp_PickCallbacFunc = callback;
  Y3dp_PickCallbackClientData = clientData;
  Y3d_PickActivateOnMotion = activateOnMotion;
  if (Y3dp_PushPointerMode(Y3dpPointerModePICK, message))
    return 0;
  // The stack did not take the message. A stopped pick's PICK mode still on
  // top serves the new request; otherwise no callback could ever run and
  // every later request would be refused, so the request fails now.
  XyString_Free(message);
  if (Y3dPointerMode_GetCurrent() == Y3dpPointerModePICK)
    return 0;
  _ClearPickState();
  return -76;
}

uint32_t Y3dp_PickStop(void)
{
  _LeaveHover();
  Y3dp_PickModeBeforeStop = Y3dp_PickMode;
  Y3dp_PickMode = 0;
  return Y3dp_PickModeBeforeStop;
}

uint32_t Y3dp_PickResume(void)
{
  Y3dp_PickMode = Y3dp_PickModeBeforeStop;
  return Y3dp_PickMode;
}

int Y3dp_PickEnd(void)
{
  _LeaveHover();
  _Finish();
  return 0;
}

int Y3dp_PickAbort(void)
{
  _LeaveHover();
  if (Y3dp_PickMode && Y3dp_PickCallbacFunc) {
    Y3dpPickEvent event;
    memset(&event, 0, sizeof event);
    event.Reason = Y3DPPICK_ABORTED;
    Y3dp_PickCallbacFunc(&event, Y3dp_PickCallbackClientData, 0, nullptr);
  }
  _Finish();
  return 0;
}
