// Stand-in with the least behaviour for the application window's
// render-progress timer id that the ray tracer's frame loop asks for, in
// programs without the 3D windows: nothing is an application window, so no
// frame starts a progress timer. A file of its own, so that a program with
// the windows never pulls it in beside the real one.
#include "yrender/RayTrace.h"

uint32_t *Y3dpWindow_ProgressTimer(void *) { return nullptr; }
