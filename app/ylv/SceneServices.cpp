// The application's services that the scene and renderer libraries call, in
// their least forms until the parts that own them exist: the frame loop's
// window redraw.
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "yapp/Shell.h"
#include "yrender/Accelerator.h"
#include "yrender/RayTrace.h"
#include "yrender/Renderer.h"

// No application 3D window exists yet: nothing to redraw.
void Y3dGL_RenderWindowRedraw(void *, Y3dRenderer *, Y3dScene *, int) {}
