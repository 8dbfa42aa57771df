// Whole boolean rebuilds (union, subtract, intersection) of two overlapping
// spheres of 10k to 500k triangles each, from the plug-in's sources compiled
// in, beside CGAL's corefinement booleans on the same meshes in the same
// run, and the two in turns with their ratio (BM_RebuildPair). The
// rebuild's counter bvh_share is the part of its time spent in the
// sections that query the host's BVH (the classification rays and both
// crossing passes), read from the profiler's record of the last rebuild.
#include <benchmark/benchmark.h>

#include "BenchPair.h"
#include "BooleanAssemble.h"
#include "pluginhost/BooleanSurface.h"

#include "y3d/Matrix.h"
#include "y3d/Scene.h"
#include "y3d/TimerStack.h"
#include "yapp/MergePolyGroupsPanel.h"

#include <CGAL/Polygon_mesh_processing/corefinement.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <memory>

namespace {

using namespace boolean_shapes;

using Surface = CgalSurface;
namespace PMP = CGAL::Polygon_mesh_processing;

// Two spheres of about the given triangles each: a latitude-longitude
// sphere has 2 x segments x (rings - 1) triangles.
struct Scene : SpherePair {
  explicit Scene(int64_t triangles)
      : SpherePair((int)(1.2 * (int)sqrt((double)triangles / 2.4)), (int)sqrt((double)triangles / 2.4))
  {
  }
};

Scene &SceneOf(int64_t triangles)
{
  static std::map<int64_t, std::unique_ptr<Scene>> scenes;
  auto &s = scenes[triangles];
  if (!s)
    s = std::make_unique<Scene>(triangles);
  return *s;
}

// The microseconds of the last rebuild's sections of that name, and of the
// whole rebuild (its first, outermost section).
double SectionShare(const char *const *names, int count)
{
  const YTimerStack &stack = Y3d_TimerStack;
  if (stack.Count <= 0 || !stack.Entries)
    return 0.0;
  const double whole = (double)(stack.Entries[0].End - stack.Entries[0].Start);
  double part = 0.0;
  for (int32_t i = 0; i < stack.Count; i++)
    for (int k = 0; k < count; k++)
      if (!strcmp(stack.Entries[i].Name, names[k]))
        part += (double)(stack.Entries[i].End - stack.Entries[i].Start);
  return whole > 0 ? part / whole : 0.0;
}

// One scene's rebuild with the operation into a result of its own, the
// rebuild's diagnostics (on standard output) off while it lives.
struct Rebuild {
  Rebuild(Scene &s, uint8_t operation) : Result(NewMesh(Shape{}, "Result"))
  {
    if (!Y3d_Scene)
      Y3d_Scene = Y3dScene_New("bench");
    memset(&Component, 0, sizeof Component);
    Component.Mesh0 = s.A;
    Component.Mesh1 = s.B;
    Component.Mesh0Model = s.MA;
    Component.Mesh1Model = s.MB;
    Component.Operation = operation;
    Component.RemoveUnusedVertices = 1;
    Y3dMergePolyGroups_Init(&Component.MergePolyGroups);
    fflush(stdout);
    saved = dup(1);
    null = open("/dev/null", O_WRONLY);
    if (null >= 0)
      dup2(null, 1);
  }
  ~Rebuild()
  {
    fflush(stdout);
    if (saved >= 0)
      dup2(saved, 1);
    for (int fd : {saved, null})
      if (fd >= 0)
        close(fd);
    Y3d_TimerStack.Flags &= (uint8_t)~YTIMERSTACK_ENABLED;
    free(Component.BNewVertices);
    Release(Result);
  }
  void Run()
  {
    BooleanRebuild_Run(Result, &Component, 0, nullptr);
    Failed += Component.MeshAPolygonsFailed + Component.MeshBPolygonsFailed;
  }
  int64_t Polygons() const
  {
    int64_t polygons = 0;
    for (int64_t k = 0; k < Result->PolyGroups_Count; k++)
      polygons += Result->PolyGroups[k]->Polygons_Count;
    return polygons;
  }
  Y3dMesh *Result;
  BooleanComponent Component;
  int64_t Failed = 0;

private:
  int saved = -1, null = -1;
};

// CGAL's corefinement boolean of the operation on fresh copies of the
// scene's surfaces (corefinement refines both inputs).
struct Corefinement {
  Corefinement(Scene &s, uint8_t operation) : S(s), Operation(operation) {}
  void Prepare()
  {
    A = S.CA;
    B = S.CB;
    Out = Surface();
  }
  void Run()
  {
    bool ok = Operation == BOOLEAN_UNION      ? PMP::corefine_and_compute_union(A, B, Out)
              : Operation == BOOLEAN_SUBTRACT ? PMP::corefine_and_compute_difference(A, B, Out)
                                              : PMP::corefine_and_compute_intersection(A, B, Out);
    benchmark::DoNotOptimize(ok);
  }
  Scene &S;
  uint8_t Operation;
  Surface A, B, Out;
};

void BM_Rebuild(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  int64_t polygons = 0;
  {
    Rebuild rebuild(s, (uint8_t)state.range(1));
    for (auto _ : state)
      rebuild.Run();
    polygons = rebuild.Polygons();
    static const char *const bvh[] = {"_Boolean_Prep1", "PMesh0Edges-X-PMesh1Polys",
                                      "PMesh1Edges-X-PMesh0Polys"};
    state.counters["bvh_share"] = SectionShare(bvh, 3);
    if (getenv("BOOLEAN_SECTIONS"))
      for (int32_t i = 0; i < Y3d_TimerStack.Count; i++)
        fprintf(stderr, "%*s%s %lld us\n", 2 * Y3d_TimerStack.Entries[i].Depth, "",
                Y3d_TimerStack.Entries[i].Name,
                (long long)(Y3d_TimerStack.Entries[i].End - Y3d_TimerStack.Entries[i].Start));
    state.counters["failed"] =
        (double)rebuild.Failed / (double)std::max<int64_t>(1, state.iterations());
  }
  state.counters["polygons"] = (double)polygons;
}

void BM_CgalCorefinement(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  Corefinement peer(s, (uint8_t)state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    peer.Prepare();
    state.ResumeTiming();
    peer.Run();
  }
  state.counters["polygons"] = (double)peer.Out.number_of_faces();
}

// The rebuild and CGAL's corefinement in turns, with the ratio rebuild /
// corefinement as a counter; CGAL's fresh copies are made outside the times.
void BM_RebuildPair(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  const uint8_t operation = (uint8_t)state.range(1);
  Corefinement peer(s, operation);
  Rebuild rebuild(s, operation);
  benchpair::Pair(
      state, [&] { rebuild.Run(); }, [&] { peer.Run(); }, [&] { peer.Prepare(); });
  state.counters["polygons"] = (double)rebuild.Polygons();
  state.counters["peer_polygons"] = (double)peer.Out.number_of_faces();
}

void Cases(benchmark::internal::Benchmark *b)
{
  for (int64_t triangles : {10000, 100000, 500000})
    for (int64_t operation : {BOOLEAN_UNION, BOOLEAN_SUBTRACT, BOOLEAN_INTERSECTION})
      b->Args({triangles, operation});
  b->Unit(benchmark::kMillisecond);
}

void Sizes(benchmark::internal::Benchmark *b)
{
  Cases(b);
  b->UseRealTime();
}

BENCHMARK(BM_Rebuild)->Apply(Sizes);
BENCHMARK(BM_CgalCorefinement)->Apply(Sizes);
BENCHMARK(BM_RebuildPair)->Apply([](benchmark::internal::Benchmark *b) {
  Cases(b);
  b->UseManualTime();
});

} // namespace
