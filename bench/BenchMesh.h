// What the GL benchmarks share: a million-triangle mesh, a wavy height field
// of 708 x 708 points (707 x 707 quads, two triangles each) in one visible
// poly group.
#ifndef BENCH_BENCHMESH_H
#define BENCH_BENCHMESH_H

#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace benchmesh {

constexpr int Grid = 708;

// The field spans [-half, half] in x and y at height
// amplitude * sin(fx * x) * cos(fy * y), its normals along +z.
inline Y3dMesh *WavyGrid(float half, float amplitude, float fx, float fy,
                         Y3dPolyGroup **groupOut = nullptr)
{
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  char *v = (char *)Y3dMesh_VerticesAdd(mesh, (int64_t)Grid * Grid);
  for (int y = 0; y < Grid; y++)
    for (int x = 0; x < Grid; x++) {
      const float px = 2 * half * x / (Grid - 1) - half, py = 2 * half * y / (Grid - 1) - half;
      const float p[3] = {px, py, amplitude * sinf(fx * px) * cosf(fy * py)};
      memcpy(v + ((int64_t)y * Grid + x) * g.VertexSize, p, 12);
    }
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
  group->Visible = 1;
  for (int y = 0; y + 1 < Grid; y++)
    for (int x = 0; x + 1 < Grid; x++) {
      const int32_t a = y * Grid + x, b = a + 1, c = a + Grid + 1, d = a + Grid;
      const int32_t triangles[2][3] = {{a, b, c}, {a, c, d}};
      for (const int32_t *t : triangles) {
        Y3dPolygon *p = Y3dPolyGroup_AddPolygon(group);
        p->VertexNodes = calloc(3, (size_t)group->Base.VertexNodeSize);
        for (int k = 0; k < 3; k++)
          memcpy((char *)p->VertexNodes + k * group->Base.VertexNodeSize, &t[k], 4);
        p->NumOfVertexNodes = p->NumOfVertices = p->NumOfExteriorVertices = 3;
        p->Normal[2] = 1;
      }
    }
  if (groupOut)
    *groupOut = group;
  return mesh;
}

}  // namespace benchmesh

#endif
