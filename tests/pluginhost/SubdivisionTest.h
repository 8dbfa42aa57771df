// What the subdivision suites share: a cube to subdivide, and marks on a
// chain's levels that show which of them a change recomputed.
#pragma once

#include "plugins/subdivision/Subdivision.h"

#include "ycore/Object.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"

#include <string.h>

#include <vector>

namespace subdivisiontest {

inline Y3dObject *Obj(Y3dMesh *mesh) { return &mesh->VertexGeometry.Geometry.Object; }

// A unit cube of six quads in one poly group, with its edges; unnamed for
// a null name.
inline Y3dMesh *NewCube(const char *name)
{
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  if (!mesh)
    return nullptr;
  if (name)
    YObject_SetName(&Obj(mesh)->Header, strdup(name), 0);
  Y3dMesh_VerticesAdd(mesh, 8);
  for (int i = 0; i < 8; i++) {
    float *p = (float *)((char *)mesh->VertexGeometry.Vertices + i * mesh->VertexGeometry.VertexSize);
    p[0] = (float)(i & 1), p[1] = (float)(i >> 1 & 1), p[2] = (float)(i >> 2 & 1);
  }
  Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(mesh);
  static const int32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto &q : quads)
    Y3dPolygon_SetVa(Y3dMesh_PolyGroupAddPolygon(mesh, g), g->Base.VertexNodeSize, 4, q[0], q[1],
                     q[2], q[3]);
  Y3dMesh_CreateEdgesFromPolygons(&mesh->VertexGeometry, nullptr, 0, 0);
  return mesh;
}

inline SubdivisionComponent *LevelComponent(SubdivisionComponent *bc, int64_t i)
{
  return (SubdivisionComponent *)Obj(bc->Levels[i])->Components[0];
}

// Every level of the base's chain marked: the step sets the first face
// point, so a recomputed level loses the mark.
inline void Mark(SubdivisionComponent *bc)
{
  for (int64_t i = 0; i < bc->Levels_Count; i++)
    LevelComponent(bc, i)->FirstFacePoint = -7;
}

inline std::vector<bool> Recomputed(SubdivisionComponent *bc)
{
  std::vector<bool> out;
  for (int64_t i = 0; i < bc->Levels_Count; i++)
    out.push_back(LevelComponent(bc, i)->FirstFacePoint != -7);
  return out;
}

} // namespace subdivisiontest
