// The steps that every poly-group drawer of the display shares: the
// material, the array built on demand, its pointers, the culling and the
// triangle draw.
#ifndef YGL_POLYGROUPDRAW_H
#define YGL_POLYGROUPDRAW_H

#include "y3d/PolyGroup.h"
#include "ygl/GPUContext.h"

// Builds the poly group's array when it holds nothing; false when it still
// holds nothing.
bool _Y3dPolyGroup_GLEnsureArray(Y3dPolyGroup *group, const void *vertices, int64_t numVertices,
                                 int32_t vertexSize);
// The triangles of the array: by index list for the indexed array types,
// else three vertices per triangle.
void _Y3dPolyGroup_GLDrawTriangles(const Y3dPolyGroup *group);
// Culling off for a double-sided poly group, on otherwise.
void _Y3dPolyGroup_GLCulling(const Y3dPolyGroup *group);
// The poly group's own material, else the drawing material of the geometry
// in the model.
Y3dMaterial *_Y3dPolyGroup_GLMaterial(Y3dNode *model, Y3dObject *geometry, Y3dPolyGroup *group);
// The positions of the poly group's array as the vertex array, switched on.
void _Y3dPolyGroup_GLVertexPointer(const Y3dPolyGroup *group);
// One poly group of a mesh or face filled in one colour (null: the current
// colour and state), drawn from the geometry's vertices.
void _Y3dPolyGroup_GLDrawConstSolidOf(Y3dVertexGeometry *geometry, Y3dPolyGroup *group,
                                      Y3dGPUContext *gpu, const float *color);
// The colour, normal and texture-coordinate arrays switched off.
void _Y3dGL_ArraysOff();

#endif
