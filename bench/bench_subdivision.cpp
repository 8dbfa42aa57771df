// One subdivision level of a large mesh (a wavy grid of 500 × 500 quads)
// and three levels of a cube, with OpenSubdiv refining the same meshes in
// the same run (its topology refiner built from the polygons, uniform
// Catmull-Clark refinement and the positions interpolated by its primvar
// refiner). The host's edge and winged-edge builds, which the level chain
// runs beside the step, are measured alone.
#include "plugins/subdivision/SubdivideInternal.h"

#include "y3d.h"

#include "pluginhost/OsdReference.h"

#include <benchmark/benchmark.h>

#include "BenchQuiet.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <vector>

namespace {

const int _Side = 500; // quads per side: 250000 quads, 251001 vertices

// The step's debug lines go to /dev/null while a benchmark runs.
using _Quiet = benchquiet::Quiet;

Y3dObjectComponentClass *_Class()
{
  static Y3dObjectComponentClass *cls = [] {
    Y3dObjectComponentClass d = {};
    d.Name = (char *)"Subdivision benchmark";
    d.StructSize = sizeof(SubdivisionComponent);
    return Y3dObjectComponent_ClassRegister(&d);
  }();
  return cls;
}

// A mesh of points and polygons with its edges, and the same for OpenSubdiv.
struct _Shape {
  std::vector<float> Points;
  std::vector<int> Counts, Indices;
  Y3dMesh *Mesh = nullptr;

  void Build()
  {
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    Mesh->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
    const int64_t n = (int64_t)Points.size() / 3;
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, n);
    for (int64_t i = 0; i < n; i++)
      memcpy(v + i * Mesh->VertexGeometry.VertexSize, &Points[3 * (size_t)i], 12);
    Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(Mesh);
    Y3dPolygon *p = Y3dPolyGroup_AddPolygons(g, (int64_t)Counts.size());
    const int32_t nodeSize = g->Base.VertexNodeSize;
    size_t at = 0;
    for (size_t f = 0; f < Counts.size(); f++, p++) {
      p->VertexNodes = calloc((size_t)Counts[f], (size_t)nodeSize);
      for (int k = 0; k < Counts[f]; k++)
        memcpy((char *)p->VertexNodes + k * nodeSize, &Indices[at++], 4);
      p->NumOfVertices = p->NumOfVertexNodes = p->NumOfExteriorVertices = Counts[f];
    }
    Y3dMesh_CreateEdgesFromPolygons(&Mesh->VertexGeometry, nullptr, 0, 0);
  }
  ~_Shape()
  {
    if (Mesh)
      _Y_Delete(&Mesh->VertexGeometry.Geometry.Object.Header);
  }
};

_Shape &_Grid()
{
  static _Shape grid = [] {
    _Shape s;
    for (int y = 0; y <= _Side; y++)
      for (int x = 0; x <= _Side; x++)
        s.Points.insert(s.Points.end(), {(float)x, (float)y, sinf(0.3f * x) * cosf(0.2f * y)});
    for (int y = 0; y < _Side; y++)
      for (int x = 0; x < _Side; x++) {
        const int a = y * (_Side + 1) + x;
        s.Counts.push_back(4);
        s.Indices.insert(s.Indices.end(), {a, a + 1, a + _Side + 2, a + _Side + 1});
      }
    return s;
  }();
  if (!grid.Mesh)
    grid.Build();
  return grid;
}

_Shape &_Cube()
{
  static _Shape cube = [] {
    _Shape s;
    s.Points = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
    s.Counts.assign(6, 4);
    s.Indices = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7};
    return s;
  }();
  if (!cube.Mesh)
    cube.Build();
  return cube;
}

// Level meshes above a base, each with its component.
struct _Levels {
  std::vector<Y3dMesh *> Meshes;
  std::vector<SubdivisionComponent *> Components;
  explicit _Levels(Y3dMesh *base, int n)
  {
    for (int i = 0; i < n; i++) {
      auto *m = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
      m->VertexGeometry.Geometry.Object.Header.RefCnt = 1;
      auto *c = (SubdivisionComponent *)Y3dObjectComponent_Add(&m->VertexGeometry.Geometry.Object, _Class());
      c->ControlMesh = &base->VertexGeometry.Geometry.Object;
      Meshes.push_back(m);
      Components.push_back(c);
    }
  }
  ~_Levels()
  {
    for (size_t i = 0; i < Meshes.size(); i++) {
      Components[i]->ControlMesh = nullptr;
      _Y_Delete(&Meshes[i]->VertexGeometry.Geometry.Object.Header);
    }
  }
  // Every level from the one below; with winged edges on the levels below
  // the top on request, to show what building them would cost.
  void Compute(Y3dMesh *base, bool wingedEdges)
  {
    Y3dMesh *below = base;
    for (size_t i = 0; i < Meshes.size(); i++) {
      _Subdivide(below, Meshes[i], Components[i], (int32_t)i);
      if (wingedEdges && i + 1 < Meshes.size() && !Meshes[i]->WingedEdges)
        Y3dMesh_CreateWingedEdgesFromEdges(Meshes[i], 1);
      below = Meshes[i];
    }
  }
};

// OpenSubdiv from the polygons to the positions of the last level.
int64_t _OpenSubdiv(const _Shape &s, int levels)
{
  auto refiner = osdreference::Refine((int)(s.Points.size() / 3), s.Counts, s.Indices, levels);
  const auto positions = osdreference::Interpolate(*refiner, s.Points.data());
  benchmark::DoNotOptimize(positions.back().data());
  return refiner->GetLevel(levels).GetNumFaces();
}

// One level of the grid into the level made before: a recompute after the
// base moved.
void BM_Subdivide_Grid(benchmark::State &state)
{
  _Shape &g = _Grid();
  _Levels level(g.Mesh, 1);
  {
    _Quiet quiet;
    for (auto _ : state)
      level.Compute(g.Mesh, false);
  }
  state.counters["quads"] = (double)level.Meshes[0]->PolyGroups[0]->Polygons_Count;
  state.SetItemsProcessed(state.iterations() * (int64_t)g.Counts.size());
}
BENCHMARK(BM_Subdivide_Grid)->Unit(benchmark::kMillisecond)->UseRealTime();

// A first level: into a new mesh, whose arrays are all made.
void BM_Subdivide_GridFirstTime(benchmark::State &state)
{
  _Shape &g = _Grid();
  _Quiet quiet;
  for (auto _ : state) {
    state.PauseTiming();
    auto *level = new _Levels(g.Mesh, 1);
    state.ResumeTiming();
    level->Compute(g.Mesh, false);
    state.PauseTiming();
    delete level;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)g.Counts.size());
}
BENCHMARK(BM_Subdivide_GridFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime();

// The host's builds the level chain leans on, alone.
void BM_HostEdges_Grid(benchmark::State &state)
{
  _Shape &g = _Grid();
  for (auto _ : state)
    Y3dMesh_CreateEdgesFromPolygons(&g.Mesh->VertexGeometry, nullptr, 0, 0);
  state.counters["edges"] = (double)g.Mesh->NumOfEdges;
}
BENCHMARK(BM_HostEdges_Grid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HostWingedEdges_Grid(benchmark::State &state)
{
  _Shape &g = _Grid();
  for (auto _ : state)
    Y3dMesh_CreateWingedEdgesFromEdges(g.Mesh, 1);
}
BENCHMARK(BM_HostWingedEdges_Grid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSubdiv_Grid(benchmark::State &state)
{
  _Shape &g = _Grid();
  int64_t faces = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(faces = _OpenSubdiv(g, 1));
  state.counters["quads"] = (double)faces;
  state.SetItemsProcessed(state.iterations() * (int64_t)g.Counts.size());
}
BENCHMARK(BM_OpenSubdiv_Grid)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three levels of the cube: the steps alone, as the chain computes them,
// and with the host's winged edges built on levels 1 and 2 beside them.
void BM_Subdivide_Cube3(benchmark::State &state)
{
  _Shape &c = _Cube();
  _Levels levels(c.Mesh, 3);
  const bool wingedEdges = state.range(0) != 0;
  {
    _Quiet quiet;
    for (auto _ : state)
      levels.Compute(c.Mesh, wingedEdges);
  }
  state.counters["quads"] = (double)levels.Meshes[2]->PolyGroups[0]->Polygons_Count;
}
BENCHMARK(BM_Subdivide_Cube3)->ArgName("wingedEdges")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OpenSubdiv_Cube3(benchmark::State &state)
{
  _Shape &c = _Cube();
  int64_t faces = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(faces = _OpenSubdiv(c, 3));
  state.counters["quads"] = (double)faces;
}
BENCHMARK(BM_OpenSubdiv_Cube3)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
