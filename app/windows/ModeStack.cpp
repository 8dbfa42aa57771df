// The pointer-mode stack and the 50 pointer modes.
#include "yapp/PointerModes.h"
#include "yapp/PendingServices.h"
#include "yapp/WindowServices.h"

Y3dPointerMode *Y3dpPointerModeORBIT_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeORBIT_STANDBY_ORTHO = nullptr;
Y3dPointerMode *Y3dpPointerModeORBIT = nullptr;
Y3dPointerMode *Y3dpPointerModeZ_SCROLL_ZOOM_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeZ_SCROLL_ZOOM_SCROLL = nullptr;
Y3dPointerMode *Y3dpPointerModeZ_SCROLL_ZOOM_ZOOM = nullptr;
Y3dPointerMode *Y3dpPointerModeZ_SCROLL_ZOOM_SELECT_ZOOM_REGION = nullptr;
Y3dPointerMode *Y3dpPointerModeZ_TRACK_ZOOM_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeZ_TRACK_ZOOM_TRACK = nullptr;
Y3dPointerMode *Y3dpPointerModeZ_TRACK_ZOOM_ZOOM = nullptr;
Y3dPointerMode *Y3dpPointerModeDOLLY_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeDOLLY_STANDBY_ORTHO = nullptr;
Y3dPointerMode *Y3dpPointerModeDOLLY = nullptr;
Y3dPointerMode *Y3dpPointerModeBANK_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeBANK_STANDBY_ORTHO = nullptr;
Y3dPointerMode *Y3dpPointerModeBANK = nullptr;
Y3dPointerMode *Y3dpPointerModeCTRL_SCROLL_ZOOM_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeCTRL_SCROLL_ZOOM_SCROLL = nullptr;
Y3dPointerMode *Y3dpPointerModeCTRL_SCROLL_ZOOM_ZOOM = nullptr;
Y3dPointerMode *Y3dpPointerModeCTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION = nullptr;
Y3dPointerMode *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_ORBIT = nullptr;
Y3dPointerMode *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_DOLLY = nullptr;
Y3dPointerMode *Y3dpPointerModeCTRL_ORBIT_DOLLY_TRACK_TRACK = nullptr;
Y3dPointerMode *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_ORBIT = nullptr;
Y3dPointerMode *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_TRACK = nullptr;
Y3dPointerMode *Y3dpPointerModeALT_ORBIT_TRACK_DOLLY_DOLLY = nullptr;
Y3dPointerMode *Y3dpPointerModeALT_NONE_TRACK_ZOOM_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeALT_NONE_TRACK_ZOOM_TRACK = nullptr;
Y3dPointerMode *Y3dpPointerModeALT_NONE_SCROLL_ZOOM_SCROLL = nullptr;
Y3dPointerMode *Y3dpPointerModeALT_NONE_SCROLL_ZOOM_ZOOM = nullptr;
Y3dPointerMode *Y3dpPointerModeDELETING = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_NODE = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_NODE_NODE = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_NODE_BRANCH = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_NODE_TREE = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_OBJECT = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_POLYGON = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_EDGE = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_VERTEX = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_POINTS_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_POINTS_SELECT = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_POINTS_UNSELECT = nullptr;
Y3dPointerMode *Y3dpPointerModeSELECT_POINTS_INVERT = nullptr;
Y3dPointerMode *Y3dpPointerModePICK = nullptr;
Y3dPointerMode *Y3dpPointerModeMOVE_POINT_STANDBY = nullptr;
Y3dPointerMode *Y3dpPointerModeMOVE_POINT = nullptr;
Y3dPointerMode *Y3dpPointerModeRECTANGLE_SELECT = nullptr;

int32_t Y3dp_ModeChangeVerbosity = 1;

Y3dPointerModeClass Y3dPointerMode_class = {};
Y3dPointerModeClass Y3dPointerModeClassCommon = {};

namespace {
Y3dPointerModeEntry _BaseEntry = {0, nullptr};
} // namespace

int64_t Y3dp_PushPointerMode(Y3dPointerMode *, XyString *) { return 0; }

int Y3dp_PopPointerMode(Y3dPointerMode *) { return 0; }

Y3dPointerModeEntry *Y3dPointerMode_GetCurrentEntry(void) { return &_BaseEntry; }

Y3dPointerMode *Y3dPointerMode_GetCurrent(void) { return nullptr; }

int Y3dPointerMode_IsCameraControl(Y3dPointerMode *) { return 0; }

void Y3dp_ResetPointerModeStack(void) {}

void Y3dp_ResetWorkModes(void) {}

void Y3dPointerModes_FreeMessages(int) {}

void Y3dp_PointerModesFree(void) {}

void Y3dp_PointerModesReset(void) {}
