// Mesh topology and normals on a large generated mesh (a wavy grid of
// quads): edges with winged edges from the polygons, the vertex-link cache
// with polygon corners, a group's per-corner normals by angle and vertex
// normals over the polygons of nearby vertices; OpenMesh builds its
// half-edge connectivity and vertex normals for the same mesh in the same
// run.
#include "y3d.h"

#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>
#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

#include <vector>

namespace {

const int _Side = 400; // quads per side: 160000 quads, 160801 vertices

struct _Grid {
  std::vector<float> Points; // x, y, z per vertex
  std::vector<int32_t> Quads; // four corners per quad
  Y3dMesh *Mesh = nullptr;
  Y3dPolyGroup *Group = nullptr;

  _Grid()
  {
    for (int y = 0; y <= _Side; y++)
      for (int x = 0; x <= _Side; x++)
        Points.insert(Points.end(), {(float)x, (float)y, sinf(0.3f * x) * cosf(0.2f * y)});
    for (int y = 0; y < _Side; y++)
      for (int x = 0; x < _Side; x++) {
        int a = y * (_Side + 1) + x;
        Quads.insert(Quads.end(), {a, a + 1, a + _Side + 2, a + _Side + 1});
      }
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    Mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    const int64_t n = (int64_t)Points.size() / 3;
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, n);
    for (int64_t i = 0; i < n; i++)
      memcpy(v + i * Mesh->VertexGeometry.VertexSize, &Points[3 * (size_t)i], 12);
    Group = Y3dMesh_PolyGroupAdd(Mesh);
    Y3dPolyGroup_VertexAttributesSetFromFlags(Group, Y3DVERTEXNODE_NORMAL | Y3DVERTEXNODE_EDGE_INDEX);
    const int32_t nodeSize = Group->Base.VertexNodeSize;
    Y3dPolygon *p = Y3dPolyGroup_AddPolygons(Group, (int64_t)Quads.size() / 4);
    for (size_t q = 0; q < Quads.size() / 4; q++, p++) {
      p->VertexNodes = calloc(4, (size_t)nodeSize);
      for (int k = 0; k < 4; k++)
        memcpy((char *)p->VertexNodes + k * nodeSize, &Quads[4 * q + (size_t)k], 4);
      p->NumOfVertices = p->NumOfVertexNodes = p->NumOfExteriorVertices = 4;
    }
    Y3dMesh_RecomputePolygonNormals(Mesh);
  }
  ~_Grid() { _Y_Delete(&Mesh->VertexGeometry.Geometry.Object.Header); }
};

_Grid &_Shared()
{
  static _Grid grid;
  return grid;
}

void BM_CreateEdgesFromPolygons(benchmark::State &state)
{
  _Grid &g = _Shared();
  for (auto _ : state)
    Y3dMesh_CreateEdgesFromPolygons(&g.Mesh->VertexGeometry, nullptr, 1, 0);
  state.counters["edges"] = (double)g.Mesh->NumOfEdges;
  state.SetItemsProcessed(state.iterations() * g.Group->Polygons_Count);
}
BENCHMARK(BM_CreateEdgesFromPolygons)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VertexLinks(benchmark::State &state)
{
  _Grid &g = _Shared();
  Y3dMesh_CreateEdgesFromPolygons(&g.Mesh->VertexGeometry, nullptr, 0, 0);
  for (auto _ : state) {
    Y3dMesh_VertexLinksNewFree(&g.Mesh->VertexGeometry);
    benchmark::DoNotOptimize(Y3dMesh_GetVertexLinksNew(g.Mesh, Y3DLINKS_EDGES | Y3DLINKS_POLYGONS));
  }
  state.SetItemsProcessed(state.iterations() * g.Mesh->VertexGeometry.NumOfVertices);
}
BENCHMARK(BM_VertexLinks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefreshNormals(benchmark::State &state)
{
  _Grid &g = _Shared();
  for (auto _ : state)
    Y3dMeshPolyGroup_RefreshNormals(&g.Mesh->VertexGeometry, g.Group, Y3DVERTEXNORMALS_FROM_ANGLE,
                                    60);
  state.SetItemsProcessed(state.iterations() * g.Group->Polygons_Count);
}
BENCHMARK(BM_RefreshNormals)->Unit(benchmark::kMillisecond)->UseRealTime();

// Vertex normals averaged over the polygons of every vertex within the
// merge distance: a KD point map of the vertices, one query per vertex.
void BM_GenerateVertexNormals(benchmark::State &state)
{
  _Grid &g = _Shared();
  for (auto _ : state)
    Y3dMesh_GenerateVertexNormals(g.Mesh);
  state.SetItemsProcessed(state.iterations() * g.Mesh->VertexGeometry.NumOfVertices);
}
BENCHMARK(BM_GenerateVertexNormals)->Unit(benchmark::kMillisecond)->UseRealTime();

using OMesh = OpenMesh::PolyMesh_ArrayKernelT<>;

// OpenMesh: the half-edge mesh built from the same quads (its connectivity),
// then its face and vertex normals.
void BM_OpenMeshConnectivity(benchmark::State &state)
{
  _Grid &g = _Shared();
  size_t edges = 0;
  for (auto _ : state) {
    OMesh mesh;
    mesh.reserve(g.Points.size() / 3, 2 * g.Quads.size() / 4 + _Side * 2 + 2, g.Quads.size() / 4);
    std::vector<OMesh::VertexHandle> handles;
    handles.reserve(g.Points.size() / 3);
    for (size_t i = 0; i < g.Points.size(); i += 3)
      handles.push_back(mesh.add_vertex(OMesh::Point(g.Points[i], g.Points[i + 1], g.Points[i + 2])));
    for (size_t q = 0; q < g.Quads.size(); q += 4)
      mesh.add_face(handles[(size_t)g.Quads[q]], handles[(size_t)g.Quads[q + 1]],
                    handles[(size_t)g.Quads[q + 2]], handles[(size_t)g.Quads[q + 3]]);
    edges = mesh.n_edges();
  }
  state.counters["edges"] = (double)edges;
  state.SetItemsProcessed(state.iterations() * (int64_t)(g.Quads.size() / 4));
}
BENCHMARK(BM_OpenMeshConnectivity)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenMeshNormals(benchmark::State &state)
{
  _Grid &g = _Shared();
  OMesh mesh;
  std::vector<OMesh::VertexHandle> handles;
  for (size_t i = 0; i < g.Points.size(); i += 3)
    handles.push_back(mesh.add_vertex(OMesh::Point(g.Points[i], g.Points[i + 1], g.Points[i + 2])));
  for (size_t q = 0; q < g.Quads.size(); q += 4)
    mesh.add_face(handles[(size_t)g.Quads[q]], handles[(size_t)g.Quads[q + 1]],
                  handles[(size_t)g.Quads[q + 2]], handles[(size_t)g.Quads[q + 3]]);
  mesh.request_face_normals();
  mesh.request_vertex_normals();
  for (auto _ : state)
    mesh.update_normals();
  state.SetItemsProcessed(state.iterations() * (int64_t)(g.Quads.size() / 4));
}
BENCHMARK(BM_OpenMeshNormals)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
