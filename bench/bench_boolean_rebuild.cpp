// Whole boolean rebuilds (union, subtract, intersection) of two overlapping
// spheres of 10k to 500k triangles each, from the plug-in's sources compiled
// in, beside CGAL's corefinement booleans on the same meshes in the same
// run. The rebuild's counter bvh_share is the part of its time spent in the
// sections that query the host's BVH (the classification rays and both
// crossing passes), read from the profiler's record of the last rebuild.
#include <benchmark/benchmark.h>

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

void BM_Rebuild(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  const uint8_t operation = (uint8_t)state.range(1);
  if (!Y3d_Scene)
    Y3d_Scene = Y3dScene_New("bench");
  Y3dMesh *result = NewMesh(Shape{}, "Result");
  BooleanComponent c;
  memset(&c, 0, sizeof c);
  c.Mesh0 = s.A;
  c.Mesh1 = s.B;
  c.Mesh0Model = s.MA;
  c.Mesh1Model = s.MB;
  c.Operation = operation;
  c.RemoveUnusedVertices = 1;
  Y3dMergePolyGroups_Init(&c.MergePolyGroups);
  // The rebuild's diagnostics go to standard output: off for the run.
  fflush(stdout);
  const int saved = dup(1), null = open("/dev/null", O_WRONLY);
  if (null >= 0)
    dup2(null, 1);
  int64_t failed = 0, polygons = 0;
  for (auto _ : state) {
    BooleanRebuild_Run(result, &c, 0, nullptr);
    failed += c.MeshAPolygonsFailed + c.MeshBPolygonsFailed;
  }
  for (int64_t k = 0; k < result->PolyGroups_Count; k++)
    polygons += result->PolyGroups[k]->Polygons_Count;
  static const char *const bvh[] = {"_Boolean_Prep1", "PMesh0Edges-X-PMesh1Polys",
                                    "PMesh1Edges-X-PMesh0Polys"};
  state.counters["bvh_share"] = SectionShare(bvh, 3);
  if (getenv("BOOLEAN_SECTIONS"))
    for (int32_t i = 0; i < Y3d_TimerStack.Count; i++)
      fprintf(stderr, "%*s%s %lld us\n", 2 * Y3d_TimerStack.Entries[i].Depth, "",
              Y3d_TimerStack.Entries[i].Name,
              (long long)(Y3d_TimerStack.Entries[i].End - Y3d_TimerStack.Entries[i].Start));
  state.counters["failed"] = (double)failed / (double)std::max<int64_t>(1, state.iterations());
  state.counters["polygons"] = (double)polygons;
  fflush(stdout);
  if (saved >= 0)
    dup2(saved, 1);
  for (int fd : {saved, null})
    if (fd >= 0)
      close(fd);
  Y3d_TimerStack.Flags &= (uint8_t)~YTIMERSTACK_ENABLED;
  free(c.BNewVertices);
  Release(result);
}

void BM_CgalCorefinement(benchmark::State &state)
{
  Scene &s = SceneOf(state.range(0));
  const uint8_t operation = (uint8_t)state.range(1);
  int64_t faces = 0;
  for (auto _ : state) {
    // Corefinement refines both inputs: each run starts from fresh copies.
    state.PauseTiming();
    Surface a = s.CA, b = s.CB, out;
    state.ResumeTiming();
    bool ok = operation == BOOLEAN_UNION      ? PMP::corefine_and_compute_union(a, b, out)
              : operation == BOOLEAN_SUBTRACT ? PMP::corefine_and_compute_difference(a, b, out)
                                              : PMP::corefine_and_compute_intersection(a, b, out);
    benchmark::DoNotOptimize(ok);
    faces = (int64_t)out.number_of_faces();
  }
  state.counters["polygons"] = (double)faces;
}

void Sizes(benchmark::internal::Benchmark *b)
{
  for (int64_t triangles : {10000, 100000, 500000})
    for (int64_t operation : {BOOLEAN_UNION, BOOLEAN_SUBTRACT, BOOLEAN_INTERSECTION})
      b->Args({triangles, operation});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Rebuild)->Apply(Sizes);
BENCHMARK(BM_CgalCorefinement)->Apply(Sizes);

} // namespace
