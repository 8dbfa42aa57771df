// A mesh of squares side by side in one visible poly group, shared by the
// 3D windows' tests and the schematics benchmark (no test framework here).
#ifndef TESTS_APP_SQUARESMESH_H
#define TESTS_APP_SQUARESMESH_H

#include <stdlib.h>
#include <string.h>

#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"

namespace apptest {

// Squares side by side in x, each [x0, x0 + side] by [-side, side] at
// depth z, their normals along +z: polygon k starts at x0 + k * side.
inline Y3dMesh *SquaresMesh(float x0, float side, float z, int count)
{
  Y3dMesh *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  char *v = (char *)Y3dMesh_VerticesAdd(mesh, 2 * (count + 1));
  for (int k = 0; k <= count; k++)
    for (int row = 0; row < 2; row++) {
      const float p[3] = {x0 + (float)k * side, row ? side : -side, z};
      memcpy(v + (2 * k + row) * g.VertexSize, p, sizeof p);
    }
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
  group->Visible = 1;
  for (int k = 0; k < count; k++) {
    const int32_t corners[4] = {2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1};
    Y3dPolygon *p = Y3dPolyGroup_AddPolygon(group);
    const int32_t size = group->Base.VertexNodeSize;
    p->VertexNodes = calloc(4, (size_t)size);
    for (int c = 0; c < 4; c++)
      memcpy((char *)p->VertexNodes + c * size, &corners[c], 4);
    p->NumOfVertexNodes = p->NumOfVertices = p->NumOfExteriorVertices = 4;
    p->ITriangles = (int64_t *)malloc(6 * sizeof(int64_t));
    const int64_t triangles[6] = {0, 1, 2, 0, 2, 3};
    memcpy(p->ITriangles, triangles, sizeof triangles);
    p->ITriangles_Count = 2;
    p->Normal[2] = 1;
  }
  return mesh;
}

} // namespace apptest

#endif
