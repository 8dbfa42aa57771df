/* Drawing of node hierarchies in GL: the walk with its hidden nodes and
   sub-camera masks, deferred "Last"-stage items, node decorations, cameras
   and lights, joints and aim points, and point sets. */
#ifndef YGL_HIERARCHYDRAW_H
#define YGL_HIERARCHYDRAW_H

#include "ycore/Defs.h"
#include "y3d/Component.h"
#include "y3d/Geometry.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "yrender/Rendering.h"
#include "ygl/GPUContext.h"
#include "ygl/Window.h"

/* Draws a node tree from a given root under a given view matrix, with further entry points for
   what hangs on a node and for items put off until later. Window, renderer and draw context travel
   as arguments. */
Y_BEGIN_DECLS

void Y3dNodeHrc_GLDraw(Y3dWindow *window, Y3dScene *scene, Y3dRenderer *renderer,
                       uint32_t subCameraMask, Y3dDrawContext *dc, Y3dNode *root,
                       const Y3dMatrix viewMatrix, void *reserved);
uint32_t Y3dNode_GLDrawComponentObjects(Y3dWindow *window, Y3dRenderer *renderer,
                                        Y3dDrawContext *dc, Y3dNode *node);
/* items is untyped, so the compiler cannot check that the caller collected the element type this
   call reads. */
void Y3dItems_Draw(Y3dWindow *window, void *reserved, Y3dDrawContext *dc, void *items,
                   int64_t count, const Y3dMatrix viewMatrix, void *reserved2);
/* Stages are matched by name, so renaming one breaks its callers without a compile error. */
Y3dDrawingStage *Y3dRenderer_DrawingStageByName(Y3dRenderer *renderer, const char *name);
/* Neither node nor position is passed, so the place must already be set before the call. */
void Y3dNode_GLDrawCenter(void *reserved, Y3dDrawContext *dc);
int Y3dSpecialObject_Draw(Y3dModel *model, Y3dObject *object, Y3dWindow *window,
                          Y3dScene *scene, Y3dRenderer *renderer, Y3dDrawContext *dc);
void Y3dModel_DrawExtras(Y3dRenderer *renderer, Y3dDrawContext *dc, Y3dGPUContext *gpu,
                         Y3dModel *model);
int Y3dGL_JointNodeGLDraw(Y3dWindow *window, Y3dDrawContext *dc, Y3dNode *node,
                          Y3dNodeComponent *component);
int Y3dGL_AimPointNodeGLDraw(Y3dWindow *window, Y3dDrawContext *dc, Y3dNode *node,
                             Y3dNodeComponent *component);
/* Must place points where Y3dPointSet_GLDrawForPick does, or picking would miss the points seen. */
void Y3dPointSet_GLDraw(Y3dDrawContext *dc, Y3dModel *model, Y3dPointSet *pointSet);

Y_END_DECLS

#endif
