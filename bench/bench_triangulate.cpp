// The triangulate plug-in's mesh work: "Triangulate" on 100k mixed n-gons
// (convex and concave, three to sixteen corners) beside CGAL's
// triangulate_faces on the same polygons, and the un-triangulation of a
// million-triangle mesh (its winged edges built as a run does) beside the
// mesh's own edge build from its polygons, in the same run; and one polygon
// of repeated corners beside a convex one of as many nodes.
#include "BenchMesh.h"
#include "BenchPair.h"
#include "BenchQuiet.h"
#include "Untriangulate.h"
#include "y3d.h"
#include "y3d/GeometryOps.h"
#include "y3d/Polygon.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include <math.h>

#include <array>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CMesh = CGAL::Surface_mesh<Kernel::Point_3>;

constexpr int _POLYGONS = 100000;

// The polygons, each on corners of its own: regular n-gons (3 to 8
// corners) and, every third polygon, a concave star of 2n corners, slightly
// tilted out of the xy plane, on a grid of cells 3 units apart.
struct _Ngons {
  std::vector<std::array<float, 3>> Points;
  std::vector<std::vector<uint32_t>> Faces;
  _Ngons()
  {
    const int side = (int)ceil(sqrt((double)_POLYGONS));
    for (int i = 0; i < _POLYGONS; i++) {
      const int n = 3 + i % 6;
      const bool star = i % 3 == 2;
      const int corners = star ? 2 * n : n;
      const float cx = 3.0f * (float)(i % side), cy = 3.0f * (float)(i / side);
      std::vector<uint32_t> face;
      for (int k = 0; k < corners; k++) {
        const float a = 6.2831853f * (float)k / (float)corners + 0.01f * (float)i;
        const float r = star && k % 2 ? 0.45f : 1.0f;
        const float x = r * cosf(a), y = r * sinf(a);
        face.push_back((uint32_t)Points.size());
        Points.push_back({cx + x, cy + y, 0.1f * x});
      }
      Faces.push_back(face);
    }
  }
};

const _Ngons &_GetNgons()
{
  static const _Ngons shared;
  return shared;
}

Y3dMesh *_NgonMesh(const _Ngons &src)
{
  auto *mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
  Y3dVertexGeometry &g = mesh->VertexGeometry;
  char *v = (char *)Y3dMesh_VerticesAdd(mesh, (int64_t)src.Points.size());
  for (size_t i = 0; i < src.Points.size(); i++)
    memcpy(v + (int64_t)i * g.VertexSize, src.Points[i].data(), 12);
  Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(mesh);
  const int32_t size = group->Base.VertexNodeSize;
  for (const auto &f : src.Faces) {
    Y3dPolygon *p = Y3dPolyGroup_AddPolygon(group);
    p->VertexNodes = calloc(f.size(), (size_t)size);
    for (size_t k = 0; k < f.size(); k++) {
      const int32_t index = (int32_t)f[k];
      memcpy((char *)p->VertexNodes + k * size, &index, 4);
    }
    p->NumOfVertexNodes = p->NumOfVertices = p->NumOfExteriorVertices = (int64_t)f.size();
  }
  Y3dMesh_RecomputePolygonNormals(mesh);
  return mesh;
}

void BM_Triangulate(benchmark::State &state)
{
  const _Ngons &src = _GetNgons();
  int64_t triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Y3dMesh *mesh = _NgonMesh(src);
    state.ResumeTiming();
    Tri_PrepareTriangles(&mesh->VertexGeometry.Geometry);
    Y3dGeometry_Tesselate(&mesh->VertexGeometry.Geometry);
    state.PauseTiming();
    triangles = mesh->PolyGroups[0]->Polygons_Count;
    _Y_Delete(&mesh->VertexGeometry.Geometry.Object.Header);
    state.ResumeTiming();
  }
  state.counters["triangles"] = (double)triangles;
}
BENCHMARK(BM_Triangulate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Triangulate_CGAL(benchmark::State &state)
{
  const _Ngons &src = _GetNgons();
  int64_t triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CMesh mesh;
    std::vector<CMesh::Vertex_index> vertices;
    vertices.reserve(src.Points.size());
    for (const auto &p : src.Points)
      vertices.push_back(mesh.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
    std::vector<CMesh::Vertex_index> face;
    for (const auto &f : src.Faces) {
      face.clear();
      for (uint32_t i : f)
        face.push_back(vertices[i]);
      mesh.add_face(face);
    }
    state.ResumeTiming();
    CGAL::Polygon_mesh_processing::triangulate_faces(mesh);
    state.PauseTiming();
    triangles = (int64_t)mesh.number_of_faces();
    state.ResumeTiming();
  }
  state.counters["triangles"] = (double)triangles;
}
BENCHMARK(BM_Triangulate_CGAL)->Unit(benchmark::kMillisecond)->UseRealTime();

// One polygon of n nodes whose last n - 3 name its third corner again,
// triangulated by the search; beside it a convex polygon of n corners,
// whose fan is one pass over its nodes. Both should grow with n alone.
struct _OnePolygon {
  std::vector<float> Vertices; // x, y, z, pad
  Y3dPolygon Polygon = {};
  _OnePolygon(int64_t n, bool repeated)
  {
    std::vector<int32_t> nodes;
    for (int64_t i = 0; i < (repeated ? 3 : n); i++) {
      const float a = 6.2831853f * (float)i / (float)(repeated ? 3 : n);
      Vertices.insert(Vertices.end(), {cosf(a), sinf(a), 0, 0});
    }
    for (int64_t i = 0; i < n; i++)
      nodes.push_back((int32_t)std::min<int64_t>(i, repeated ? 2 : i));
    Polygon.VertexNodes = malloc(nodes.size() * sizeof(int32_t));
    memcpy(Polygon.VertexNodes, nodes.data(), nodes.size() * sizeof(int32_t));
    Polygon.NumOfVertexNodes = Polygon.NumOfVertices = Polygon.NumOfExteriorVertices = n;
    Polygon.Normal[2] = 1;
  }
  ~_OnePolygon() { Y3dPolygon_FreeContents(&Polygon); }
  int Triangulate(int force)
  {
    return Y3dPolygon_TriangulateM(&Polygon, 4, Vertices.data(), (int64_t)Vertices.size() / 4,
                                   16, nullptr, nullptr, force);
  }
};

void BM_TriangulateRepeatedCorner(benchmark::State &state)
{
  _OnePolygon p(state.range(0), true);
  for (auto _ : state)
    benchmark::DoNotOptimize(p.Triangulate(1));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriangulateRepeatedCorner)
    ->RangeMultiplier(2)
    ->Range(512, 4096)
    ->Unit(benchmark::kMicrosecond);

void BM_TriangulateConvexFan(benchmark::State &state)
{
  _OnePolygon p(state.range(0), false);
  for (auto _ : state)
    benchmark::DoNotOptimize(p.Triangulate(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriangulateConvexFan)
    ->RangeMultiplier(2)
    ->Range(512, 4096)
    ->Unit(benchmark::kMicrosecond);

// The million triangles with their normals and edges; the selection and the
// winged edges are taken away before each run.
struct _Grid {
  Y3dMesh *Mesh = nullptr;
  _Grid()
  {
    Mesh = benchmesh::WavyGrid(10, 0.5f, 0.7f, 0.3f);
    Mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    Y3dMesh_RecomputePolygonNormals(Mesh);
    Y3dMesh_CreateEdgesFromPolygons(&Mesh->VertexGeometry, nullptr, 0, 0);
  }
  void Reset(bool keepWingedEdges) const
  {
    if (!keepWingedEdges)
      Y3dMesh_WingedEdgesFree(Mesh);
    for (int64_t i = 0; i < Mesh->NumOfEdges; i++)
      Mesh->Edges[i].Flags &= (uint16_t)~Y3DEDGE_SELECTED;
  }
};

_Grid &_GetGrid()
{
  static _Grid shared;
  return shared;
}

// Argument 0: the run builds the winged edges first, as on a mesh that has
// none; 1: the mesh keeps them from an earlier run (the pairing pass alone).
void BM_Untriangulate(benchmark::State &state)
{
  _Grid &grid = _GetGrid();
  benchquiet::Quiet quiet;
  int64_t selected = 0;
  const bool keep = state.range(0) != 0;
  if (keep && !grid.Mesh->WingedEdges)
    Y3dMesh_CreateWingedEdgesFromEdges(grid.Mesh, 1);
  for (auto _ : state) {
    state.PauseTiming();
    grid.Reset(keep);
    state.ResumeTiming();
    benchmark::DoNotOptimize(_GeometryUntriangulate(&grid.Mesh->VertexGeometry.Geometry));
    state.PauseTiming();
    selected = Y3dMesh_NumOfSelectedEdges(grid.Mesh);
    state.ResumeTiming();
  }
  state.counters["selected"] = (double)selected;
}
BENCHMARK(BM_Untriangulate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Untriangulate_EdgeBuild(benchmark::State &state)
{
  _Grid &grid = _GetGrid();
  grid.Reset(false);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        Y3dMesh_CreateEdgesFromPolygons(&grid.Mesh->VertexGeometry, nullptr, 0, 0));
  state.counters["edges"] = (double)grid.Mesh->NumOfEdges;
}
BENCHMARK(BM_Untriangulate_EdgeBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two in turns, the edge build on a mesh of its own, with the ratio
// ours / edge build as a counter. Argument as for BM_Untriangulate; ours
// includes taking the selection (and the winged edges, for 0) away.
void BM_UntriangulatePair(benchmark::State &state)
{
  _Grid &grid = _GetGrid();
  static _Grid peer;
  benchquiet::Quiet quiet;
  const bool keep = state.range(0) != 0;
  if (keep && !grid.Mesh->WingedEdges)
    Y3dMesh_CreateWingedEdgesFromEdges(grid.Mesh, 1);
  benchpair::Pair(
      state,
      [&] {
        grid.Reset(keep);
        benchmark::DoNotOptimize(_GeometryUntriangulate(&grid.Mesh->VertexGeometry.Geometry));
      },
      [&] {
        benchmark::DoNotOptimize(
            Y3dMesh_CreateEdgesFromPolygons(&peer.Mesh->VertexGeometry, nullptr, 0, 0));
      });
  state.counters["selected"] = (double)Y3dMesh_NumOfSelectedEdges(grid.Mesh);
}
BENCHMARK(BM_UntriangulatePair)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
