// Drawing for picking: meshes, point sets, splines and faces in GL selection
// mode with the names of their components, and the 2D views' pass.
#include "ygl/PickDraw.h"

void Y3dMesh_GLDrawForPick(Y3dGPUContext *, Y3dMesh *, void *, uint32_t, uint32_t) {}
void _MeshDrawPickSurface(Y3dMesh *, Y3dGPUContext *, uint8_t) {}
void _MeshDrawPickEdges(Y3dMesh *) {}
void Y3dPointSet_GLDrawForPick(Y3dDrawContext *, Y3dModel *, Y3dPointSet *, uint32_t) {}
void Y3dSpline_GLDrawForPick(Y3dSpline *, uint32_t, uint32_t) {}
void Y3dFace_GLDrawForPick(Y3dDrawContext *, Y3dGPUContext *, Y3dModel *, Y3dFace *, uint32_t) {}
int Y3dView_GLDrawForPick2D(Y3dWindow *, Y3dScene *, uint32_t, int32_t, int32_t, int32_t, int32_t,
                            void *, uint32_t *)
{
  return 0;
}
