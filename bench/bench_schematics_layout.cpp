// The schematics layout of wide and 256-level-deep trees of 10k and 100k
// nodes, timed per item, with Graphviz's dot laying out the same trees of
// 1k and 10k nodes in the same run.
#include <benchmark/benchmark.h>
#include <graphviz/gvc.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"
#include "yapp/Schematics.h"

namespace {

enum Shape { WIDE, DEEP };

// Children of one root in a chain of 255 levels below it (DEEP), or side by
// side (WIDE).
constexpr int _CHAIN = 255;

// Calls link(parent index, child index) for every node after the root.
template <typename Link> void _Tree(Shape shape, int nodes, Link link)
{
  for (int i = 1; i < nodes; i++)
    link(shape == WIDE || (i - 1) % _CHAIN == 0 ? 0 : i - 1, i);
}

Y3dNode *_NewNode(void)
{
  auto *node = (Y3dNode *)YObject_New(&Y3dModel_class);
  YObject_SetName(&node->Header, strdup("node"), 0);
  return node;
}

Y3dScene *_Scene(Shape shape, int nodes)
{
  Y3dScene *scene = Y3dScene_New("bench");
  std::vector<Y3dNode *> all(1, _NewNode());
  all.reserve(nodes);
  _Tree(shape, nodes, [&](int parent, int) {
    all.push_back(_NewNode());
    Y3dNode_AddChild(all[parent], all.back());
  });
  Y3dScene_NodeHrcAdd(scene, all[0], 0);
  return scene;
}

void BM_SchematicsLayout(benchmark::State &state)
{
  const auto shape = (Shape)state.range(0);
  const int nodes = (int)state.range(1);
  Y3dp_Prefs.Schematics_Orientation = 2;
  Y3dp_Prefs.Schematics_ShowObjects = Y3dp_Prefs.Schematics_ShowPolyGroups = 1;
  Y3dScene *scene = _Scene(shape, nodes);
  Y3dScene_LayoutOnSchematics(scene, 0); // the icons, once
  for (auto _ : state)
    benchmark::DoNotOptimize(Y3dScene_LayoutOnSchematics(scene, 0));
  state.SetItemsProcessed(state.iterations() * nodes);
  state.counters["ns_per_item"] = benchmark::Counter(
      (double)state.iterations() * nodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Y3dScene_Free(scene);
}

void BM_GraphvizDot(benchmark::State &state)
{
  const auto shape = (Shape)state.range(0);
  const int nodes = (int)state.range(1);
  GVC_t *gvc = gvContext();
  for (auto _ : state) {
    state.PauseTiming();
    Agraph_t *g = agopen((char *)"tree", Agdirected, nullptr);
    std::vector<Agnode_t *> all;
    all.reserve(nodes);
    for (int i = 0; i < nodes; i++)
      all.push_back(agnode(g, (char *)std::to_string(i).c_str(), 1));
    _Tree(shape, nodes, [&](int parent, int child) { agedge(g, all[parent], all[child], nullptr, 1); });
    state.ResumeTiming();
    gvLayout(gvc, g, "dot");
    state.PauseTiming();
    gvFreeLayout(gvc, g);
    agclose(g);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * nodes);
  state.counters["ns_per_item"] = benchmark::Counter(
      (double)state.iterations() * nodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  gvFreeContext(gvc);
}

} // namespace

BENCHMARK(BM_SchematicsLayout)
    ->ArgNames({"deep", "nodes"})
    ->ArgsProduct({{WIDE, DEEP}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphvizDot)
    ->ArgNames({"deep", "nodes"})
    ->ArgsProduct({{WIDE, DEEP}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
