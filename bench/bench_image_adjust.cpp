// Saturation and histogram equalisation of a 4K RGBA8 picture, with libvips's
// histogram equalisation of the same picture in the same run.
#include "BenchPicture.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <stdlib.h>
#include <string.h>

namespace {

using namespace benchpicture;

void _Report(benchmark::State &state)
{
  state.SetItemsProcessed(state.iterations() * Width * Height);
  state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}

void BM_ColorSaturation(benchmark::State &state)
{
  YpImage *source = Picture(), *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  const float saturation = (float)state.range(0) / 100;
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_ColorSaturation(source, destination, saturation));
  _Report(state);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

void BM_HistogramEqualize(benchmark::State &state)
{
  YpImage *source = Picture(), *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_HistogramEqualize(source, destination, 1, 1));
  _Report(state);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

// libvips equalises each band through its own histogram; its operation cache
// is off so that every iteration computes, into memory like ours. Argument:
// its worker threads (0: its default, one per processor).
void BM_VipsHistEqual(benchmark::State &state)
{
  const int before = VipsStart(state, "bench_image_adjust");
  if (before < 0)
    return;
  YpImage *picture = Picture();
  VipsImage *in = VipsPicture(picture);
  for (auto _ : state) {
    VipsImage *out = nullptr;
    if (vips_hist_equal(in, &out, NULL)) {
      state.SkipWithError(vips_error_buffer());
      break;
    }
    VipsFinish(out);
  }
  _Report(state);
  g_object_unref(in);
  vips_concurrency_set(before);
  _Y_Delete(&picture->Header);
}

} // namespace

BENCHMARK(BM_ColorSaturation)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramEqualize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsHistEqual)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
