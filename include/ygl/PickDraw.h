/* Drawing for picking in GL selection mode: meshes, point sets, splines and
   faces with the names of their components, and the selection pass of the
   2D views. */
#ifndef YGL_PICKDRAW_H
#define YGL_PICKDRAW_H

#include "ycore/Defs.h"
#include "y3d/Face.h"
#include "y3d/Mesh.h"
#include "y3d/Spline.h"
#include "yrender/Rendering.h"
#include "ygl/GPUContext.h"
#include "ygl/Window.h"

Y_BEGIN_DECLS

/* The name a surface drawn only to hide what lies behind it pushes. */
enum { Y3DPICK_SURFACE = 2 };

void Y3dMesh_GLDrawForPick(Y3dGPUContext *gpu, Y3dMesh *mesh, void *reserved,
                           uint32_t displayFlags, uint32_t pickFlags);
void _MeshDrawPickSurface(Y3dMesh *mesh, Y3dGPUContext *gpu, uint8_t polygons);
void _MeshDrawPickEdges(Y3dMesh *mesh);
void Y3dPointSet_GLDrawForPick(Y3dDrawContext *dc, Y3dModel *model, Y3dPointSet *pointSet,
                               uint32_t pickFlags);
void Y3dSpline_GLDrawForPick(Y3dSpline *spline, uint32_t displayFlags, uint32_t pickFlags);
void Y3dFace_GLDrawForPick(Y3dDrawContext *dc, Y3dGPUContext *gpu, Y3dModel *model,
                           Y3dFace *face, uint32_t pickFlags);
/* The selection pass of a window whose view draws through its view class:
   the number of hit records left in buffer, negative when it overflowed. */
int Y3dView_GLDrawForPick2D(Y3dWindow *window, Y3dScene *scene, uint32_t pickFlags, int32_t x,
                            int32_t y, int32_t width, int32_t height, void *data,
                            uint32_t *buffer);

Y_END_DECLS

#endif
