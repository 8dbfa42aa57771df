// Faces in GL: the surface by the draw mode and the contours.
#include "ygl/SplineFaceDraw.h"

void Y3dFace_GLDraw(Y3dModel *, Y3dFace *, Y3dScene *, Y3dRenderer *, Y3dDrawContext *,
                    Y3dGPUContext *)
{
}
void Y3dFace_GLDrawSurface(Y3dModel *, Y3dFace *, Y3dScene *, Y3dRenderer *, Y3dDrawContext *,
                           Y3dGPUContext *)
{
}
void Y3dFace_GLDrawContours(Y3dFace *, Y3dDrawContext *) {}
