/* Drawing of splines and faces in GL: curves, segments, control points and
   handles, normals, face surfaces and their contours. */
#ifndef YGL_SPLINEFACEDRAW_H
#define YGL_SPLINEFACEDRAW_H

#include "ycore/Defs.h"
#include "y3d/Face.h"
#include "y3d/Spline.h"
#include "yrender/Rendering.h"
#include "ygl/GPUContext.h"

Y_BEGIN_DECLS

/* selection: the spline's (for a face contour, the contour's) selection value. */
void Y3dSpline_GLDraw(Y3dSpline *spline, uint32_t selection, Y3dDrawContext *dc);
void Y3dFace_GLDraw(Y3dModel *model, Y3dFace *face, Y3dScene *scene, Y3dRenderer *renderer,
                    Y3dDrawContext *dc, Y3dGPUContext *gpu);
void Y3dFace_GLDrawSurface(Y3dModel *model, Y3dFace *face, Y3dScene *scene,
                           Y3dRenderer *renderer, Y3dDrawContext *dc, Y3dGPUContext *gpu);
void Y3dFace_GLDrawContours(Y3dFace *face, Y3dDrawContext *dc);

Y_END_DECLS

#endif
