// The dependency graph: a change at the head of a long chain of dependants,
// each fed by the one before it, runs every input-changed function once.
#include "y3d.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

uint32_t _Passed(YInterface *, void *) { return 0x8000; }

void BM_GraphChain(benchmark::State &state)
{
  const int64_t n = state.range(0);
  std::vector<Y3dObject *> objects;
  std::vector<YInterface> inputs((size_t)n);
  for (int64_t i = 0; i < n; i++) {
    Y3dObject *object = (Y3dObject *)YObject_New(&Y3dLight_class.Core);
    object->Header.RefCnt = 1;
    objects.push_back(object);
    if (i > 0) {
      YInterface &input = inputs[(size_t)i];
      YInterface_Init(&input);
      input.Owner = &object->Header;
      input.InputChanged = _Passed;
      Y3dBaseObject_AddOutput((Y3dBaseObject *)objects[(size_t)i - 1], &input);
    }
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(Y3dObject_CallOutputs(objects[0], 0x8000));
  state.SetItemsProcessed(state.iterations() * n);
  for (Y3dObject *object : objects)
    _Y_Delete(&object->Header);
}
BENCHMARK(BM_GraphChain)->Arg(100)->Arg(10000);

} // namespace
