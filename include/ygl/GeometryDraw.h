/* Drawing of geometry in GL: dispatch by class, the mesh draw modes, solid,
   coloured and shaded poly groups, boxes, edges, attribute visualisation,
   polygon centres, and the frustum and pick matrices. */
#ifndef YGL_GEOMETRYDRAW_H
#define YGL_GEOMETRYDRAW_H

#include "ycore/Defs.h"
#include "y3d/Geometry.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/VertexGeometry.h"
#include "yrender/Rendering.h"
#include "ygl/GPUContext.h"

/* Declares the GL drawing calls for geometry, from a dispatcher for one geometry object down to
   the mesh, poly-group, box and edge drawers. The context record handed along remembers the GLSL
   program bound last. A drawer that changes programs must do so through Y3dGL_ContextBindShader,
   because that call skips a program it believes is already bound. */
Y_BEGIN_DECLS

int Y3dGeometry_GLDraw(Y3dModel *model, Y3dGeometry *geometry, Y3dScene *scene,
                       Y3dRenderer *renderer, Y3dDrawContext *dc, Y3dGPUContext *gpu);
void Y3dMesh_Draw(Y3dModel *model, Y3dMesh *mesh, Y3dScene *scene, Y3dRenderer *renderer,
                  Y3dDrawContext *dc, Y3dGPUContext *gpu, uint8_t drawComponents,
                  uint8_t showSelectedPolygons);
uint32_t Y3dMesh_DrawCommon1(Y3dModel *model, Y3dMesh *mesh, Y3dRenderer *renderer,
                             Y3dDrawContext *dc, Y3dGPUContext *gpu);
void Y3dMesh_DrawColorSolid(Y3dModel *model, Y3dMesh *mesh, Y3dGPUContext *gpu, uint16_t pass,
                            uint8_t blend);
/* Takes the scene in place of the context record, so the remembered program cannot be reached
   through its arguments. */
void Y3dMesh_DrawColorSolidTextured(Y3dScene *scene, Y3dModel *model, Y3dMesh *mesh,
                                    uint16_t pass, uint8_t blend);
void Y3dMesh_DrawShadedSolid(Y3dModel *model, Y3dMesh *mesh, Y3dScene *scene,
                             Y3dRenderer *renderer, Y3dDrawContext *dc, Y3dGPUContext *gpu);
void Y3dMesh_DrawConstSolid(Y3dMesh *mesh, Y3dGPUContext *gpu);
/* The colour is an argument here, while the mesh-wide form above takes none. */
void Y3dPolyGroup_GLDrawConstSolid(Y3dMesh *mesh, Y3dPolyGroup *polyGroup, Y3dGPUContext *gpu,
                                   const float *color);
/* The records are untyped: vertexSize is the step from one to the next, so with 40, record 3
   starts at byte 120. */
void _Y3dPolyGroup_GLDrawVertexColorSolid(Y3dPolyGroup *polyGroup, const void *vertices,
                                          int64_t numVertices, int32_t vertexSize);
void Y3dBBox_GLDraw(const Y3dBBox *box, const float *color, float lineWidth);
void Y3dVertexGeometry_GLCreateVertexArray(Y3dVertexGeometry *geometry);
void Y3dMesh_DrawEdges(void *reserved, Y3dMesh *mesh, const float *color,
                       const float *hiddenColor);
/* kind and componentType must describe values as stored, since the pointer itself carries no type. */
void Y3dMesh_GLVertexAttributeDraw(Y3dMesh *mesh, uint32_t displayFlags, const void *values,
                                   uint16_t kind, uint16_t componentType);
void Y3dMesh_GLRefreshPolyVertices(Y3dMesh *mesh);
void Y3dGL_CameraPerspective(void *reserved, Y3dCamera *camera, float aspect);
/* In the projection product this matrix stands left of the perspective, as it narrows the view
   after projection. */
void Y3dGL_CameraPickMatrix(const int32_t viewport[4], float x, float y, float width,
                            float height);
int Y3dGL_ConstColorDrawPrep(void *reserved, const float *color, void *reserved2,
                             void *reserved3);

Y_END_DECLS

#endif
