// Unifying the windings of a closed mesh of 1M triangles (a torus grid of
// 500 x 1000 quads, each split in two) of which 10% are flipped, with CGAL's
// orient_polygon_soup orienting the same triangles in the same run. The
// unification is the polygon tools' own, compiled in; each run starts from
// the same flips (restored outside the timing).
#include "plugins/polytools/PolyTools.h"

#include "y3d.h"

#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>

#include <benchmark/benchmark.h>

#include "BenchQuiet.h"

#include <math.h>
#include <string.h>

#include <array>
#include <random>
#include <vector>

namespace {

const int _Rings = 500, _Segments = 1000; // 1,000,000 triangles

// One set of triangles in two forms: Points and Triangles feed CGAL, Mesh feeds the unification.
// Triangles keeps the flipped windings for good, because Reflip copies them back into Mesh.
struct _Torus {
  std::vector<std::array<double, 3>> Points;
  std::vector<std::array<int32_t, 3>> Triangles;
  std::vector<size_t> Flipped;
  Y3dMesh *Mesh = nullptr;

  _Torus()
  {
    for (int i = 0; i < _Rings; i++)
      for (int j = 0; j < _Segments; j++) {
        // u runs round the tube of radius 1 and w round the axis at distance 3, so i = j = 0 gives
        // (4, 0, 0). Points are pushed in the order that the index function below expects.
        const double u = 2 * M_PI * i / _Rings, w = 2 * M_PI * j / _Segments;
        Points.push_back({(3 + cos(u)) * cos(w), (3 + cos(u)) * sin(w), sin(u)});
      }
    // The modulo joins the last ring and segment to the first, which closes the surface: at(2, 3)
    // is 2003, and at(500, 3) is 3 again.
    auto at = [](int i, int j) { return (int32_t)((i % _Rings) * _Segments + j % _Segments); };
    for (int i = 0; i < _Rings; i++)
      for (int j = 0; j < _Segments; j++) {
        const int32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
        // Both halves of the quad share the diagonal a-c and run along it in opposite directions,
        // which is what makes their windings agree before the flips.
        Triangles.push_back({a, b, c});
        Triangles.push_back({a, c, d});
      }
    std::mt19937 random(5);
    // The fixed seed gives the same flips in every run. Triangle 0 is left out and so keeps its
    // winding. Swapping the last two corners turns (a, b, c) into (a, c, b), the same triangle
    // seen from the other side.
    for (size_t t = 1; t < Triangles.size(); t++)
      if (random() % 10 == 0) {
        Flipped.push_back(t);
        std::swap(Triangles[t][1], Triangles[t][2]);
      }
    benchquiet::Quiet quiet;
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    Y3dVertexGeometry &g = Mesh->VertexGeometry;
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, (int64_t)Points.size());
    for (size_t i = 0; i < Points.size(); i++) {
      const float p[3] = {(float)Points[i][0], (float)Points[i][1], (float)Points[i][2]};
      // Vertices are VertexSize bytes apart, so the position is copied to the start of each one;
      // the mesh gets floats where CGAL gets doubles.
      memcpy(v + i * g.VertexSize, p, sizeof p);
    }
    Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(Mesh);
    Y3dPolygon *p = Y3dMesh_PolyGroupAddPolygons(Mesh, group, (int64_t)Triangles.size());
    // If adding the polygons returned null, the loop is skipped and nothing is written.
    for (size_t t = 0; p && t < Triangles.size(); t++)
      Y3dPolygon_InitAsTriangle(&group->Polygons[t], group->Base.VertexNodeSize, Triangles[t][0],
                                Triangles[t][1], Triangles[t][2]);
    Y3dMesh_CreateEdgesFromPolygons(&g, nullptr, 0, 0);
  }
  // The flipped triangles flipped again after a unification put them right.
  void Reflip()
  {
    Y3dPolyGroup *group = Mesh->PolyGroups[0];
    // Corners are set from the stored order rather than swapped, so calling this on a mesh that is
    // still flipped, as before the first run, changes nothing.
    for (size_t t : Flipped) {
      Y3dPolygon_SetAsTriangle(&group->Polygons[t], group->Base.VertexNodeSize, Triangles[t][0],
                               Triangles[t][1], Triangles[t][2]);
    }
    // Winged edges left from the previous run would describe windings that have just been changed,
    // so they are dropped.
    Y3dMesh_WingedEdgesFree(Mesh);
  }
};

_Torus &_Shape()
{
  // Built on first use, before either benchmark's timed loop, and then shared by both.
  static _Torus torus;
  return torus;
}

void BM_UnifyPolygonDirections(benchmark::State &state)
{
  _Torus &torus = _Shape();
  int64_t inverted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    torus.Reflip();
    state.ResumeTiming();
    benchquiet::Quiet quiet;
    // Overwritten by each run, so the counter shows the last run's count and not a sum.
    inverted = _Y3dMesh_FixPolygonDirections(torus.Mesh, nullptr, nullptr);
  }
  state.counters["inverted"] = (double)inverted;
  state.SetItemsProcessed(state.iterations() * (int64_t)torus.Triangles.size());
}
BENCHMARK(BM_UnifyPolygonDirections)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CGAL_OrientPolygonSoup(benchmark::State &state)
{
  _Torus &torus = _Shape();
  for (auto _ : state) {
    state.PauseTiming();
    // orient_polygon_soup changes its points and polygons in place, so every run gets fresh
    // copies, made while the timer is paused. torus.Triangles itself has to stay flipped.
    std::vector<std::array<double, 3>> points = torus.Points;
    std::vector<std::vector<size_t>> polygons;
    polygons.reserve(torus.Triangles.size());
    for (const auto &t : torus.Triangles)
      polygons.push_back({(size_t)t[0], (size_t)t[1], (size_t)t[2]});
    state.ResumeTiming();
    benchmark::DoNotOptimize(CGAL::Polygon_mesh_processing::orient_polygon_soup(points, polygons));
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)torus.Triangles.size());
}
BENCHMARK(BM_CGAL_OrientPolygonSoup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
