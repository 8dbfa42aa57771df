// The least forms of display services that the GL renderers call and that
// are not built yet: they leave the GL state alone and draw nothing.
#include "gl/FinishInternal.h"
#include "gl/GLRenderersInternal.h"

void Y3dGL_SetUpAA(const Y3dGPUAA *) {}
void Y3dWindow_DrawGrid(Y3dWindow *, Y3dRenderer *, Y3dCamera *, Y3dModel *, Y3dDrawContext *,
                        uint8_t)
{
}
void Y3dWindow_DrawAxes(Y3dWindow *, Y3dDrawContext *, const uint32_t[3]) {}
void Y3dWindow_AcceleratorsVisualize(Y3dWindow *, Y3dRenderer *, uint32_t, int64_t, Y3dScene *) {}
