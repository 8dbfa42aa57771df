// Building the GL vertex arrays of poly groups with about a million
// triangles over a wavy grid: plain triangles (one GL vertex per corner),
// a fully smooth group (shared mesh vertices with an index list) and a group
// of quads (shared vertex nodes per polygon). meshoptimizer's vertex remap
// with its vertex and index buffer remapping turns the same triangles' corner
// stream (position and normal per corner, as the plain array holds them) into
// an indexed vertex buffer in the same run.
#include "y3d.h"
#include "ygl/VertexArrays.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <math.h>
#include <string.h>

#include <memory>
#include <vector>

namespace {

const int _Side = 708; // 708 x 708 quads: 1002528 triangles

enum _Kind { _PLAIN, _SMOOTH, _QUADS };

struct _Grid {
  Y3dMesh *Mesh = nullptr;
  Y3dPolyGroup *Group = nullptr;
  std::vector<float> Corners; // the corner stream: position and normal per corner

  explicit _Grid(_Kind kind)
  {
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    Mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    Y3dVertexGeometry &g = Mesh->VertexGeometry;
    const int64_t row = _Side + 1;
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, row * row);
    for (int y = 0; y <= _Side; y++)
      for (int x = 0; x <= _Side; x++) {
        const float p[3] = {(float)x, (float)y, sinf(0.3f * x) * cosf(0.2f * y)};
        memcpy(v + (y * row + x) * g.VertexSize, p, sizeof p);
      }
    Group = Y3dMesh_PolyGroupAdd(Mesh);
    if (kind == _SMOOTH) {
      Y3dPolyGroup_VertexAttributesSetFromFlags(Group, Y3DVERTEXNODE_NORMAL);
      Group->Base.Flags |= Y3DPOLYGROUP_USE_VERTEX_NORMALS;
      Group->VertexNormalType = Y3DVERTEXNORMALS_FROM_ANGLE;
      Group->SmoothingAngle = 180;
    }
    const int32_t nodeSize = Group->Base.VertexNodeSize;
    const int normal = Y3dVertexNodeAttribute_Offset(&Group->Base.VertexNodeAttributes,
                                                     Y3dVtxAttribute_Normal, 0);
    auto polygon = [&](std::initializer_list<int32_t> corners) {
      Y3dPolygon *p = Y3dPolyGroup_AddPolygon(Group);
      p->VertexNodes = calloc(corners.size(), (size_t)nodeSize);
      int k = 0;
      for (int32_t c : corners) {
        char *node = (char *)p->VertexNodes + k++ * nodeSize;
        memcpy(node, &c, 4);
        if (normal >= 0) {
          // The surface normal at the vertex: the same for all its corners.
          const float x = (float)(c % row), y = (float)(c / row);
          float n[3] = {-0.3f * cosf(0.3f * x) * cosf(0.2f * y),
                        0.2f * sinf(0.3f * x) * sinf(0.2f * y), 1};
          const float length = sqrtf(n[0] * n[0] + n[1] * n[1] + 1);
          for (float &f : n)
            f /= length;
          memcpy(node + normal, n, sizeof n);
        }
      }
      p->NumOfVertices = p->NumOfVertexNodes = p->NumOfExteriorVertices = (int64_t)corners.size();
      if (corners.size() == 4) {
        p->ITriangles = (int64_t *)malloc(6 * sizeof(int64_t));
        const int64_t t[6] = {0, 1, 2, 0, 2, 3};
        memcpy(p->ITriangles, t, sizeof t);
        p->ITriangles_Count = 2;
      }
    };
    for (int y = 0; y < _Side; y++)
      for (int x = 0; x < _Side; x++) {
        const int32_t a = (int32_t)(y * row + x), b = a + 1, c = a + (int32_t)row + 1,
                      d = a + (int32_t)row;
        if (kind == _QUADS)
          polygon({a, b, c, d});
        else {
          polygon({a, b, c});
          polygon({a, c, d});
        }
      }
    Y3dMesh_RecomputePolygonNormals(Mesh);

    // The corner stream the peer indexes: one GL vertex per triangle corner.
    Y3dGLVertexBlock block = {};
    int64_t stride = 0;
    uint8_t type = 0;
    Y3dPolyGroup_GLCreateVertexArrayExt(Group, g.Vertices, g.VertexSize, g.NumOfVertices,
                                        &block, &stride, nullptr, &type, nullptr, 0, 0, 1);
    if (type == Y3dIndexArrayNO_INDICES) {
      Corners.assign((const float *)block.VertexArray,
                     (const float *)block.VertexArray + block.Bytes / 4);
    } else {
      // Expand the shared array through its index list.
      const Y3dGLIndexList &list = type == Y3dIndexArrayMESH_VERTICES
                                       ? Group->Display.MeshVertexTriangleVertexIndices
                                       : Group->Display.PolyGroupVertexTriangleVertexIndices;
      const float *f = (const float *)block.VertexArray;
      for (int64_t i = 0; i < list.Count; i++)
        Corners.insert(Corners.end(), f + list.Indices[i] * 6, f + list.Indices[i] * 6 + 6);
    }
    free(block.VertexArray);
    Y3dPolyGroup_FreeVertexArrays(Group);
  }
  ~_Grid() { _Y_Delete(&Mesh->VertexGeometry.Geometry.Object.Header); }
};

_Grid &_Shared(_Kind kind)
{
  static std::unique_ptr<_Grid> grids[3];
  if (!grids[kind])
    grids[kind] = std::make_unique<_Grid>(kind);
  return *grids[kind];
}

void BM_GLCreateVertexArray(benchmark::State &state)
{
  _Grid &grid = _Shared((_Kind)state.range(0));
  const Y3dVertexGeometry &g = grid.Mesh->VertexGeometry;
  for (auto _ : state) {
    if (Y3dPolyGroup_GLCreateVertexArray(grid.Group, g.Vertices, g.NumOfVertices, g.VertexSize)) {
      state.SkipWithError("no array");
      break;
    }
    benchmark::DoNotOptimize(grid.Group->Display.VertexArray);
  }
  state.counters["type"] = grid.Group->Display.VertexArrayType;
  state.counters["vertices"] = (double)grid.Group->Display.Bytes /
                               grid.Group->Display.VertexArrayStride;
  state.SetItemsProcessed(state.iterations() * grid.Group->Display.NTriangles);
  Y3dPolyGroup_FreeVertexArrays(grid.Group);
}
BENCHMARK(BM_GLCreateVertexArray)
    ->ArgName("plain_smooth_quads")
    ->Arg(_PLAIN)
    ->Arg(_SMOOTH)
    ->Arg(_QUADS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// meshoptimizer: the remap table of the corner stream, then the indexed
// vertex buffer and index buffer, into fresh buffers as the builder makes.
void BM_MeshoptRemap(benchmark::State &state)
{
  _Grid &grid = _Shared((_Kind)state.range(0));
  const size_t stride = 6 * sizeof(float), corners = grid.Corners.size() / 6;
  size_t unique = 0;
  for (auto _ : state) {
    std::unique_ptr<unsigned int[]> remap(new unsigned int[corners]);
    unique = meshopt_generateVertexRemap(remap.get(), nullptr, corners, grid.Corners.data(),
                                         corners, stride);
    std::unique_ptr<float[]> vertices(new float[unique * 6]);
    std::unique_ptr<unsigned int[]> indices(new unsigned int[corners]);
    meshopt_remapVertexBuffer(vertices.get(), grid.Corners.data(), corners, stride, remap.get());
    meshopt_remapIndexBuffer(indices.get(), nullptr, corners, remap.get());
    benchmark::DoNotOptimize(vertices.get());
    benchmark::DoNotOptimize(indices.get());
  }
  state.counters["vertices"] = (double)unique;
  state.SetItemsProcessed(state.iterations() * (int64_t)corners / 3);
}
BENCHMARK(BM_MeshoptRemap)
    ->ArgName("plain_smooth_quads")
    ->Arg(_PLAIN)
    ->Arg(_SMOOTH)
    ->Arg(_QUADS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
