// JSON reading and writing: a light-probe coefficient file and a large tree
// written to memory.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "ycore/Json.h"

// Builds the text by hand with one seven-number array per lobe, all alike, so the size grows
// evenly with the lobe count.
static std::string _ProbeText(int lobes)
{
  std::string text = "{\n\t\"environment\":\n\t{\n\t\t\"spherical_gaussians\":\n\t\t[\n";
  for (int i = 0; i < lobes; i++) {
    text += "\t\t\t[0.57735, 0.57735, 0.57735, 12.5, 0.25, 0.5, 0.75]";
    // JSON allows no comma after the last element, so the final lobe gets the line break alone.
    text += i + 1 < lobes ? ",\n" : "\n";
  }
  return text + "\t\t]\n\t}\n}\n";
}

static void BM_ReadProbe(benchmark::State &state)
{
  // The count 2 passed to the loader must follow the length of this array.
  static const char *const known[] = {"environment", "spherical_gaussians"};
  std::string text = _ProbeText((int)state.range(0));
  for (auto _ : state) {
    int result;
    YJsDoc *doc = YJsDoc_LoadFromMemory(text.c_str(), (int64_t)text.size(), known, 2, &result);
    benchmark::DoNotOptimize(doc->Root);
    YJsDoc_Free(doc);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_ReadProbe)->Arg(64)->Arg(4096);

static void BM_WriteToMemory(benchmark::State &state)
{
  YJsNode *root = YJsNode_New(nullptr, nullptr, 0x40302);
  for (int64_t i = 0; i < state.range(0); i++) {
    YJsNode *object = YJsNode_NewChild(root, nullptr, nullptr, "Renderer", nullptr, 0x40382);
    YJsNode_NewChild(object, nullptr, nullptr, "Class", "Ray \"tracer\"", 0x40381);
    YJsNode_NewChild(object, nullptr, nullptr, "RenderMilliSeconds", "1234", 0x381);
  }
  // Set anew in each pass and used after the loop; the tree does not change, so the last length
  // holds for every pass.
  size_t bytes = 0;
  for (auto _ : state) {
    char *text = YJsNode_HrcSaveToMemory(root, "", 0x80);
    bytes = strlen(text);
    // The text is the caller's to release with free; otherwise each pass would leave one copy
    // behind.
    free(text);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
  YJsNode_Free(root);
}
BENCHMARK(BM_WriteToMemory)->Arg(16)->Arg(16384);

