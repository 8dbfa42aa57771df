// The texture mapping of a poly group on a large generated mesh (a wavy grid
// of quads with per-corner normals and UVs), one run per built-in mapper
// class: each run redoes the group's mapping with one mapper of the class.
// There is no outside implementation of these mappings to run beside them.
#include "y3d.h"

#include <benchmark/benchmark.h>

#include "BenchQuiet.h"

#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

namespace {

const int _Side = 300; // quads per side: 90000 quads, 90601 vertices

struct _Grid {
  Y3dMesh *Mesh = nullptr;
  Y3dPolyGroup *Group = nullptr;
  Y3dMaterial *Material = nullptr;

  _Grid()
  {
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    Mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    const int64_t n = (int64_t)(_Side + 1) * (_Side + 1);
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, n);
    for (int y = 0, i = 0; y <= _Side; y++)
      for (int x = 0; x <= _Side; x++, i++) {
        const float p[3] = {(float)x, (float)y, 4 * sinf(0.3f * x) * cosf(0.2f * y)};
        memcpy(v + (int64_t)i * Mesh->VertexGeometry.VertexSize, p, 12);
      }
    Group = Y3dMesh_PolyGroupAdd(Mesh);
    Y3dPolyGroup_VertexAttributesSetFromFlags(Group, Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_UV);
    const int32_t size = Group->Base.VertexNodeSize;
    const int uv = Y3dPolyGroup_VertexAttributeOffset(&Group->Base, Y3dVtxAttribute_UV, 0);
    Y3dPolygon *p = Y3dPolyGroup_AddPolygons(Group, (int64_t)_Side * _Side);
    for (int y = 0; y < _Side; y++)
      for (int x = 0; x < _Side; x++, p++) {
        const int32_t a = y * (_Side + 1) + x;
        const int32_t corners[4] = {a, a + 1, a + _Side + 2, a + _Side + 1};
        p->VertexNodes = calloc(4, (size_t)size);
        for (int k = 0; k < 4; k++) {
          char *node = (char *)p->VertexNodes + k * size;
          memcpy(node, &corners[k], 4);
          const float coords[2] = {(float)(corners[k] % (_Side + 1)) / _Side,
                                   (float)(corners[k] / (_Side + 1)) / _Side};
          memcpy(node + uv, coords, 8);
        }
        p->NumOfVertices = p->NumOfVertexNodes = p->NumOfExteriorVertices = 4;
      }
    Y3dMesh_RecomputePolygonNormals(Mesh);
    Material = Y3dMaterial_New(nullptr);
    Material->Header.RefCnt = 1;
    Y3dMaterial_AddTexture(Material);
    Group->Material = Material;
    Material->Header.RefCnt++;
  }
  ~_Grid()
  {
    _Y_Delete(&Mesh->VertexGeometry.Geometry.Object.Header);
    _Y_Delete(&Material->Header);
  }

  // The group's only mapper becomes one of the class.
  void Use(Y3dTextureMapperClass *cls)
  {
    YLst_ObjectsFree(&Group->TextureMapperRefs, &Group->TextureMapperRefs_Count);
    YLst_ObjectsFree(&Group->Base.TextureMappers, &Group->Base.TextureMappers_Count);
    Y3dTextureMapper *m = Y3dTextureMapper_New(cls);
    _YLst_ObjectAdd(&Group->Base.TextureMappers, &Group->Base.TextureMappers_Count, &m->Header);
  }
};

_Grid &_Shared()
{
  static _Grid grid;
  return grid;
}

// The perspective and cube-map mappings print diagnostic lines as they go;
// they are written to /dev/null while the runs last.
using _Quiet = benchquiet::Quiet;

void BM_TextureMappingUpdate(benchmark::State &state)
{
  _Grid &g = _Shared();
  Y3dTextureMapperClass *cls = Y3d_BuiltInTextureMapperClasses[state.range(0)];
  state.SetLabel(cls->Core.Name);
  g.Use(cls);
  {
    _Quiet quiet;
    // Untimed: the first mapping adds the ST attribute and triangulates
    // the quads for their tangents.
    Y3dPolyGroup_TextureMappingUpdate(&g.Mesh->VertexGeometry, g.Group, 1);
    for (auto _ : state)
      benchmark::DoNotOptimize(Y3dPolyGroup_TextureMappingUpdate(&g.Mesh->VertexGeometry, g.Group, 1));
  }
  state.SetItemsProcessed(state.iterations() * g.Group->Polygons_Count * 4);
}
BENCHMARK(BM_TextureMappingUpdate)->DenseRange(0, 15)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
