// The least forms of the drawers that the geometry and hierarchy drawing
// call and the display does not have yet: mesh components (vertices, edges,
// selections), texture-mapper shapes, splines and faces. Each draws nothing.
#include "gl/DrawInternals.h"

void Y3dMesh_DrawComponents(Y3dMesh *, Y3dDrawContext *, uint8_t, uint8_t) {}
void Y3dModel_DrawTextureMappers(Y3dDrawContext *, Y3dGPUContext *, Y3dModel *) {}
void Y3dSpline_GLDraw(Y3dSpline *, int32_t, Y3dDrawContext *) {}
void Y3dFace_GLDraw(Y3dFace *, Y3dModel *, Y3dScene *, Y3dRenderer *, Y3dDrawContext *,
                    Y3dGPUContext *)
{
}
