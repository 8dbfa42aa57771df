// Stand-in with the least behaviour for the render-progress timer callback
// that the ray tracer's frame loop starts, whose owner (the rendering front
// end) is not there: no progress is shown.
#include "yrender/RayTrace.h"

void _TH_RendererProgressbarUpdateAndRedraw(void *, uint32_t *, int32_t, XyTimer *) {}
