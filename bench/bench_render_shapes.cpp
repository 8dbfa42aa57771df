// Triangulation for rendering: render triangles (corners, face normal and
// vertex blocks with node normals, tangents, colours and texture
// coordinates) made from the same polygons on one thread and on all
// threads, in triangles per second.
#include "y3d.h"
#include "yrender/RenderShapes.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int64_t kSerialGroup = 8191; // the most polygons filled on the calling thread
constexpr int kSerialGroups = 13;
constexpr int64_t kPolygons = kSerialGroup * kSerialGroups;

// A grid of quads, every third split into a triangle, once as one large
// poly group and once as groups small enough to stay on one thread.
struct _Mesh {
  Y3dMesh *Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  Y3dPolyGroup *Large = nullptr;
  std::vector<Y3dPolyGroup *> Small;

  _Mesh()
  {
    Mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    const int64_t rows = kPolygons / (kWidth - 1) + 2;
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, rows * kWidth);
    const int32_t size = Mesh->VertexGeometry.VertexSize;
    for (int64_t i = 0; i < rows * kWidth; i++) {
      float *p = (float *)(v + i * size);
      p[0] = (float)(i % kWidth);
      p[1] = (float)(i / kWidth);
      p[2] = 0.01f * (float)((i * 7) % 13);
    }
    Large = _Group(0, kPolygons);
    for (int k = 0; k < kSerialGroups; k++)
      Small.push_back(_Group(k * kSerialGroup, (k + 1) * kSerialGroup));
  }
  ~_Mesh() { _Y_Delete(&Mesh->VertexGeometry.Geometry.Object.Header); }

  Y3dPolyGroup *_Group(int64_t from, int64_t to)
  {
    Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(Mesh);
    Y3dPolyGroup_VertexAttributesSetFromFlags(g, Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_ST0 |
                                                     Y3DVERTEXNODE_COLOR_F32 |
                                                     Y3DVERTEXNODE_TANGENT);
    g->Base.Flags = 1;
    const int32_t nodeSize = g->Base.VertexNodeSize;
    for (int64_t i = from; i < to; i++) {
      const int32_t x = (int32_t)(i % (kWidth - 1)), y = (int32_t)(i / (kWidth - 1));
      const int32_t a = y * kWidth + x;
      std::vector<int32_t> corners = {a, a + 1, a + kWidth + 1, a + kWidth};
      if (i % 3 == 0)
        corners.pop_back();
      Y3dPolygon *p = Y3dPolyGroup_AddPolygon(g);
      p->VertexNodes = calloc(corners.size(), (size_t)nodeSize);
      for (size_t j = 0; j < corners.size(); j++) {
        char *node = (char *)p->VertexNodes + j * nodeSize;
        memcpy(node, &corners[j], 4);
        float *values = (float *)(node + 4);
        for (int32_t k = 0; k < (nodeSize - 4) / 4; k++)
          values[k] = 0.25f + 0.01f * (float)k;
      }
      p->NumOfVertexNodes = p->NumOfVertices = p->NumOfExteriorVertices = (int64_t)corners.size();
    }
    Y3dVertexGeometry *vg = &Mesh->VertexGeometry;
    Y3dPolyGroup_CreateRenderablePolygons(g, vg->Vertices, vg->NumOfVertices, vg->VertexSize, 0,
                                          (int32_t)YThreads_OptimalThreadCount());
    Y3dMeshPolyGroup_RefreshPolygonNormals(vg, g);
    return g;
  }
};

_Mesh &_Shared()
{
  static _Mesh mesh;
  return mesh;
}

const float _Rotation[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Render poly groups whose triangle arrays are made once, so that the
// benchmark times the filling and not the allocator.
struct _Targets {
  std::vector<Y3dRPolyGroup *> Groups;

  explicit _Targets(const std::vector<Y3dPolyGroup *> &sources)
  {
    for (Y3dPolyGroup *g : sources) {
      Y3dRPolyGroup *rg = (Y3dRPolyGroup *)YObject_New(&Y3dRPolyGroup_class);
      rg->Base.Header.RefCnt = 1;
      rg->triangleCount = Y3dPolyGroup_CountTriangles(g, nullptr);
      rg->triangles = (Y3dRTriangle *)calloc((size_t)rg->triangleCount, sizeof(Y3dRTriangle));
      Groups.push_back(rg);
    }
  }
  ~_Targets()
  {
    for (Y3dRPolyGroup *rg : Groups)
      _Y_Delete(&rg->Base.Header);
  }
};

// Fills every render triangle of the groups, corners included, prepared for
// ray tracing and numbered on from group to group.
int64_t _Triangulate(const std::vector<Y3dPolyGroup *> &sources, const _Targets &targets)
{
  int64_t triangles = 0;
  for (size_t i = 0; i < sources.size(); i++)
    triangles += _Y3dPolyGroup_TriangulateForRendering(sources[i], targets.Groups[i], 1, nullptr,
                                                       _Rotation, 0, triangles, 1, nullptr);
  return triangles;
}

void BM_TriangulateForRendering(benchmark::State &state)
{
  _Mesh &m = _Shared();
  const bool threaded = state.range(0) != 0;
  const std::vector<Y3dPolyGroup *> groups = threaded ? std::vector<Y3dPolyGroup *>{m.Large}
                                                      : m.Small;
  const _Targets targets(groups);
  int64_t triangles = _Triangulate(groups, targets); // the pages of the arrays touched once
  for (auto _ : state)
    triangles = _Triangulate(groups, targets);
  state.counters["threads"] = threaded ? (double)YThreads_OptimalThreadCount() : 1;
  state.counters["triangles/s"] =
      benchmark::Counter((double)triangles, benchmark::Counter::kIsIterationInvariantRate);
  state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(BM_TriangulateForRendering)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
