// Stand-ins with the least behaviour for the application's 3D-window services
// that the ray tracer's frame loop calls, for programs without the 3D windows:
// nothing is an application window, so no frame starts a progress timer.
#include "yrender/RayTrace.h"

uint32_t *Y3dpWindow_ProgressTimer(void *) { return nullptr; }

void _TH_RendererProgressbarUpdateAndRedraw(void *, uint32_t *, int32_t, XyTimer *) {}
