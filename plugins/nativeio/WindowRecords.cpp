// Window records of the "YLV1" and "YLV0" blocks: a window's settings and
// the cameras of its views.
#include "NativeIO.h"

void _3DWindowSettingsLoad(YResContext *, Y3dpWindow *, NCursor &, uint32_t) {}
