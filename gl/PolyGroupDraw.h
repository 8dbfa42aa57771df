// The steps that every poly-group drawer of the display shares: the
// material, the array built on demand, its pointers, the culling and the
// triangle draw.
#ifndef YGL_POLYGROUPDRAW_H
#define YGL_POLYGROUPDRAW_H

#include "y3d/PolyGroup.h"
#include "ygl/GPUContext.h"

#include <string.h>

#include <algorithm>

// The vertex index that opens a vertex node.
inline int32_t _Y3dVertexNode_Index(const void *node)
{
  int32_t v;
  memcpy(&v, node, sizeof v);
  return v;
}

// Calls f(a, b, c) with the node positions of each triangle of a polygon as
// the vertex arrays walk them: the first three nodes of a triangle polygon,
// the triangle list of a larger one, leaving out triangles that name nodes
// outside the polygon.
template <class F> void _Y3dPolygon_GLTriangles(const Y3dPolygon &p, F &&f)
{
  if (p.NumOfVertices == 3) {
    if (p.NumOfVertexNodes >= 3)
      f((int64_t)0, (int64_t)1, (int64_t)2);
    return;
  }
  if (!p.ITriangles)
    return;
  for (int64_t t = 0; t < p.ITriangles_Count; t++) {
    const int64_t *c = p.ITriangles + 3 * t;
    if (std::min({c[0], c[1], c[2]}) >= 0 && std::max({c[0], c[1], c[2]}) < p.NumOfVertexNodes)
      f(c[0], c[1], c[2]);
  }
}

// Builds the poly group's array when it holds nothing; false when it still
// holds nothing.
bool _Y3dPolyGroup_GLEnsureArray(Y3dPolyGroup *group, const void *vertices, int64_t numVertices,
                                 int32_t vertexSize);
// The index list of the poly group's triangles in its vertex array, or
// null when the array holds three vertices a triangle.
const Y3dGLIndexList *_Y3dPolyGroup_GLTriangleIndices(const Y3dPolyGroup *group);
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
