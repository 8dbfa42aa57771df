// What the texture-mapper tests share: mappers held by the test, a mapper
// appended to a poly group or mesh, the ST record of a corner, and a
// material with a number of textures.
#pragma once

#include "MeshTest.h"
#include "ShaderTest.h"

namespace mapper_test {

// A mapper of the class held by the test (one reference).
inline Y3dTextureMapper *NewMapper(Y3dTextureMapperClass *cls)
{
  Y3dTextureMapper *m = Y3dTextureMapper_New(cls);
  m->Header.RefCnt = 1;
  return m;
}

inline void Release(Y3dTextureMapper *m) { _Y_Delete(&m->Header); }

// Appends the mapper to the group's own mappers (their reference).
inline Y3dTextureMapper *GiveMapper(Y3dPolyGroup *g, Y3dTextureMapperClass *cls)
{
  Y3dTextureMapper *m = Y3dTextureMapper_New(cls);
  _YLst_ObjectAdd(&g->Base.TextureMappers, &g->Base.TextureMappers_Count, &m->Header);
  return m;
}

// The ST record of the k-th ST at node n of polygon p.
inline Y3dST &NodeST(Y3dPolyGroup *g, int64_t p, int64_t n, int32_t k = 0)
{
  const int offset = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, k);
  EXPECT_GE(offset, 0);
  return *(Y3dST *)((char *)g->Polygons[p].VertexNodes + n * g->Base.VertexNodeSize + offset);
}

// A material with n textures, held by the test.
inline Y3dMaterial *MaterialWithTextures(int n)
{
  Y3dMaterial *m = shader_test::NewMaterial(nullptr, false);
  for (int i = 0; i < n; i++)
    Y3dMaterial_AddTexture(m);
  return m;
}

// MapPoint of the mapper at a position with a normal.
inline Y3dST Map(Y3dTextureMapper *m, std::array<float, 3> p, std::array<float, 3> n = {0, 0, 1})
{
  Y3dST st = {};
  ((Y3dTextureMapperClass *)m->Header.Class)->MapPoint(m, p.data(), n.data(), &st);
  return st;
}

// The class's Update through CallUpdate on loose points.
inline int Update(Y3dTextureMapper *m, const std::vector<poly_test::Vertex> &v)
{
  return Y3dTextureMapper_CallUpdate(m, v.data(), (int64_t)v.size(), sizeof(poly_test::Vertex),
                                     nullptr);
}

inline Y3dMesh *Display(Y3dTextureMapper *m) { return (Y3dMesh *)m->DisplayGeometry; }

} // namespace mapper_test
