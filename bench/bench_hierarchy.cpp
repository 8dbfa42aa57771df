// Hierarchy updates over a tree of models: the matrix update with scale
// compensation and its variant without scaling, and the rebuild of the
// derived links, per node.
#include "y3d.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

namespace {

// A tree of models, each with `fanOut` children, `depth` levels below the
// root, every model translated, rotated and scaled a little.
class _Tree {
public:
  _Tree(int fanOut, int depth)
  {
    Root = _Add(nullptr);
    std::vector<Y3dModel *> level = {Root};
    for (int d = 0; d < depth; d++) {
      std::vector<Y3dModel *> next;
      for (Y3dModel *parent : level)
        for (int k = 0; k < fanOut; k++)
          next.push_back(_Add(parent));
      level = next;
    }
    Y3dNodeHrc_UpdateConnections(&Root->Node);
  }
  ~_Tree()
  {
    Y3dNodeHrc_Free(&Root->Node);
    for (Y3dModel *m : Models)
      _Y_Delete(&m->Node.Header);
  }

  Y3dModel *Root;
  std::vector<Y3dModel *> Models;

private:
  Y3dModel *_Add(Y3dModel *parent)
  {
    Y3dModel *m = (Y3dModel *)YObject_New(&Y3dModel_class);
    m->Node.Header.RefCnt = 1;
    float k = (float)Models.size();
    m->Transform.Translation[0] = 1 + 0.01f * k;
    m->Transform.Rotation[1] = 3 + k;
    m->Transform.Rotation[2] = 7 - k;
    m->Transform.Scaling[0] = 1.01f;
    Models.push_back(m);
    if (parent)
      Y3dNode_AddChild(&parent->Node, &m->Node);
    return m;
  }
};

void BM_UpdateMatrices(benchmark::State &state)
{
  _Tree tree(4, (int)state.range(0));
  for (auto _ : state)
    Y3dNodeHrc_UpdateMatrices(&tree.Root->Node, 0);
  state.SetItemsProcessed(state.iterations() * (int64_t)tree.Models.size());
}
BENCHMARK(BM_UpdateMatrices)->Arg(3)->Arg(6);

// The same with the root moving between updates, so that every node's matrix
// changes, as while animating.
void BM_UpdateMatricesMoving(benchmark::State &state)
{
  _Tree tree(4, (int)state.range(0));
  float &y = tree.Root->Transform.Translation[1];
  for (auto _ : state) {
    y = y == 0 ? 1 : 0;
    Y3dNodeHrc_UpdateMatrices(&tree.Root->Node, 0);
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)tree.Models.size());
}
BENCHMARK(BM_UpdateMatricesMoving)->Arg(6);

void BM_UpdateMatricesNoScaling(benchmark::State &state)
{
  _Tree tree(4, (int)state.range(0));
  for (auto _ : state)
    Y3dNodeHrc_UpdateMatricesNoScaling(&tree.Root->Node);
  state.SetItemsProcessed(state.iterations() * (int64_t)tree.Models.size());
}
BENCHMARK(BM_UpdateMatricesNoScaling)->Arg(6);

void BM_UpdateConnections(benchmark::State &state)
{
  _Tree tree(4, (int)state.range(0));
  for (auto _ : state)
    Y3dNodeHrc_UpdateConnections(&tree.Root->Node);
  state.SetItemsProcessed(state.iterations() * (int64_t)tree.Models.size());
}
BENCHMARK(BM_UpdateConnections)->Arg(6);

} // namespace
