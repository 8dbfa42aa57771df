// Adding many root hierarchies to a scene one by one, as a file of many
// top-level nodes does: 10^4 and 10^5 roots, whose times should differ by
// about ten. Beside it in the same run, the same pointers kept in a
// std::vector with a std::unordered_set for the duplicate check (what
// standard containers pay), and the list with a linear duplicate check per
// add (the way roots were added before), at the smaller count only. Then
// clearing such a scene beside releasing a std::vector of as many models.
#include "y3d.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"

#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

namespace {

// n models, each held once by the set.
struct _Models {
  std::vector<Y3dModel *> List;
  explicit _Models(int64_t n)
  {
    for (int64_t i = 0; i < n; i++) {
      Y3dModel *m = (Y3dModel *)YObject_New(&Y3dModel_class);
      m->Node.Header.RefCnt = 1;
      List.push_back(m);
    }
  }
  ~_Models()
  {
    for (Y3dModel *m : List)
      _Y_Delete(&m->Node.Header);
  }
};

// The scene's root list let go as a whole: the models stay with the set.
void _Release(Y3dScene *scene)
{
  YLst_ObjectsFreeA((YObject ***)&scene->RootNodes, &scene->RootNodes_Count,
                    &scene->RootNodes_CountAllocated);
  Y3dScene_Free(scene);
}

void BM_SceneRootsAdd(benchmark::State &state)
{
  _Models models(state.range(0));
  for (auto _ : state) {
    Y3dScene *scene = Y3dScene_New("roots");
    for (Y3dModel *m : models.List)
      Y3dScene_NodeHrcAdd(scene, &m->Node, 0);
    benchmark::DoNotOptimize(scene->RootNodes_Count);
    state.PauseTiming();
    _Release(scene);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneRootsAdd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StdVectorAndSetAdd(benchmark::State &state)
{
  _Models models(state.range(0));
  for (auto _ : state) {
    std::vector<Y3dNode *> roots;
    std::unordered_set<const Y3dNode *> seen;
    for (Y3dModel *m : models.List)
      if (seen.insert(&m->Node).second)
        roots.push_back(&m->Node);
    benchmark::DoNotOptimize(roots.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdVectorAndSetAdd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LinearCheckAdd(benchmark::State &state)
{
  _Models models(state.range(0));
  for (auto _ : state) {
    Y3dNode **roots = nullptr;
    int64_t count = 0, allocated = 0;
    for (Y3dModel *m : models.List)
      if (YLst_PointerGetIndex((void *const *)roots, count, &m->Node) < 0)
        _YLst_ObjectAddA((YObject ***)&roots, &count, &allocated, 16, &m->Node.Header);
    benchmark::DoNotOptimize(count);
    YLst_ObjectsFreeA((YObject ***)&roots, &count, &allocated);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LinearCheckAdd)->Arg(10000)->Unit(benchmark::kMillisecond);

// Clearing a scene of many roots, which takes them away one by one from the
// front and lets them go; beside it the same number of models held by a
// std::vector, let go front to back and the vector emptied.
std::vector<Y3dModel *> _FreshModels(int64_t n)
{
  std::vector<Y3dModel *> models;
  for (int64_t i = 0; i < n; i++)
    models.push_back((Y3dModel *)YObject_New(&Y3dModel_class));
  return models;
}

void BM_SceneRootsClear(benchmark::State &state)
{
  for (auto _ : state) {
    state.PauseTiming();
    Y3dScene *scene = Y3dScene_New("roots");
    for (Y3dModel *m : _FreshModels(state.range(0)))
      Y3dScene_NodeHrcAdd(scene, &m->Node, 0);
    state.ResumeTiming();
    Y3dScene_Clear(scene, 1, 1);
    benchmark::DoNotOptimize(scene->RootNodes_Count);
    state.PauseTiming();
    Y3dScene_Free(scene);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneRootsClear)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StdVectorClear(benchmark::State &state)
{
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Y3dNode *> roots;
    for (Y3dModel *m : _FreshModels(state.range(0))) {
      m->Node.Header.RefCnt++;
      roots.push_back(&m->Node);
    }
    state.ResumeTiming();
    for (Y3dNode *root : roots)
      _Y_Delete(&root->Header);
    roots.clear();
    benchmark::DoNotOptimize(roots.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdVectorClear)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
