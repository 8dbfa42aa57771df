// Stand-in with the least behaviour for the render-progress timer callback
// that the ray tracer's frame loop starts, for programs without the
// application's 3D windows, which own it: no progress is shown.
#include "yrender/RayTrace.h"

void _TH_RendererProgressbarUpdateAndRedraw(void *, uint32_t *, int32_t, XyTimer *) {}
