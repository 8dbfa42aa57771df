// The batch driver of the image tools: a batch of crops of 512 x 512 RGBA
// pictures run in the calling thread and on worker threads, and the cost of
// naming the jobs alone.
#include "ShellTool.h"

#include "yimage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

YpImage *_Picture()
{
  static YpImage *picture = [] {
    YpImage *image = YpImage_New(512, 512, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 1);
    image->Header.RefCnt++;
    return image;
  }();
  return picture;
}

int _Crop(void *, const char *, const char *, ShellToolThread *)
{
  YpImage *out = YpImage_New(0, 0, 0, 0, 0, 0);
  const YcRGBAiColor background = {63488, 63488, 63488, 0};
  const int result = YpImage_Crop(_Picture(), out, 16, 16, -8, -8, 0, 0, 0, &background);
  _Y_Delete(&out->Header);
  return result;
}

int _Nothing(void *, const char *, const char *, ShellToolThread *)
{
  return 0;
}

void _Run(benchmark::State &state, ShellToolFileFunc function)
{
  const int jobs = (int)state.range(0), threads = (int)state.range(1);
  std::vector<std::string> args = {"bench"};
  for (int i = 0; i < jobs; i++)
    args.push_back("dir/frame" + std::to_string(i) + ".png");
  args.push_back("out/.tif");
  std::vector<char *> argv;
  for (std::string &a : args)
    argv.push_back(a.data());
  _Picture();
  for (auto _ : state)
    _YShellTool_ProcessFiles(function, nullptr, (int)argv.size(), argv.data(), 1, -1, -1, threads, 0, 0);
  state.SetItemsProcessed(state.iterations() * jobs);
}

void BM_CropBatch(benchmark::State &state)
{
  _Run(state, _Crop);
}
// 64 crops in the calling thread (threads 1) and on one worker per processor (0).
BENCHMARK(BM_CropBatch)->Args({64, 1})->Args({64, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JobNaming(benchmark::State &state)
{
  _Run(state, _Nothing);
}
BENCHMARK(BM_JobNaming)->Args({1000, 1})->Unit(benchmark::kMicrosecond);

} // namespace
