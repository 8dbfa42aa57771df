// Tone mapping a large float picture to 8 bits: through the exposure's tone
// functions on worker threads, through its tables on the calling thread, and
// the plain conversion for reference; and a large 16-bit picture through its
// tables on worker threads.
#include "BenchPair.h"

#include "yimage.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>
#include <time.h>

#include <vector>

namespace {

constexpr int64_t _Width = 3840, _Height = 2160;

YpImage *_Picture(int32_t component, int64_t width = _Width, int64_t height = _Height)
{
  YpImage *image = YpImage_New(width, height, YpPIXEL_RGBA, 0, component, 0);
  YpPixelBuffer *b = image->PixelBuffers[0];
  int64_t n = width * height * 4;
  if (component == YRESTYPE_FLOAT32)
    for (int64_t i = 0; i < n; i++)
      ((float *)b->Data)[i] = (float)((i * 2654435761u) % 4096) / 1024.0f;
  else
    for (int64_t i = 0; i < n; i++)
      ((uint16_t *)b->Data)[i] = (uint16_t)(i * 2654435761u >> 9);
  return image;
}

// A picture of the component type with an exposure's tone mapper for it
// (through its float tables when asked) and an empty destination.
struct _Run {
  YpImage *source, *destination = YpImage_New(1, 1, 0, 0, 0, 0);
  YpExposure exposure;
  YpToneMapper toneMapper;
  explicit _Run(int32_t component, bool tables = false, int64_t width = _Width,
                int64_t height = _Height)
      : source(_Picture(component, width, height))
  {
    YpExposure_Init(&exposure);
    exposure.UseTables = tables;
    YpToneMapper_Init(&toneMapper);
    YpExposure_Update(&exposure, &toneMapper, source);
  }
  ~_Run()
  {
    YpToneMapper_FreeContents(&toneMapper);
    _Y_Delete(&destination->Header);
    _Y_Delete(&source->Header);
  }
};

// mode 0: tone functions on worker threads, 1: float tables, 2: no tone mapper.
void BM_ToneMapRGBAf32ToRGBA8(benchmark::State &state)
{
  _Run run(YRESTYPE_FLOAT32, state.range(0) == 1);
  YpToneMapper *used = state.range(0) == 2 ? nullptr : &run.toneMapper;
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_RGBAf32ToRGBA8(run.source, run.destination, used, 1));
  state.SetItemsProcessed(state.iterations() * _Width * _Height);
}
BENCHMARK(BM_ToneMapRGBAf32ToRGBA8)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick of the float picture's tone mapping: copying its bytes into
// a warm buffer.
void BM_MemcpyRGBAf32(benchmark::State &state)
{
  std::vector<float> from((size_t)(_Width * _Height * 4), 0.5f), to(from.size());
  for (auto _ : state) {
    memcpy(to.data(), from.data(), from.size() * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * _Width * _Height);
}
BENCHMARK(BM_MemcpyRGBAf32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToneMapRGBA16ToRGBA8(benchmark::State &state)
{
  _Run run(YRESTYPE_UINT16);
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_RGBA16ToRGBA8(run.source, run.destination, &run.toneMapper, 0));
  state.SetItemsProcessed(state.iterations() * _Width * _Height);
}
BENCHMARK(BM_ToneMapRGBA16ToRGBA8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The float picture through the tone functions beside memcpy of its floats
// into a warm buffer, at several sizes. Argument: pixels in 2^16 (a
// sixteenth of a megapixel), the picture square.
void BM_ToneMapVsMemcpy(benchmark::State &state)
{
  const int64_t side = (int64_t)sqrt((double)state.range(0) * (1 << 16));
  _Run run(YRESTYPE_FLOAT32, false, side, side);
  const float *from = (const float *)run.source->PixelBuffers[0]->Data;
  std::vector<float> to((size_t)(side * side * 4));
  benchpair::Pair(
      state,
      [&] {
        benchmark::DoNotOptimize(YpImage_RGBAf32ToRGBA8(run.source, run.destination, &run.toneMapper, 1));
      },
      [&] {
        memcpy(to.data(), from, to.size() * sizeof(float));
        benchmark::ClobberMemory();
      });
  state.SetItemsProcessed(state.iterations() * side * side);
}
// The sizes of the pairs with memcpy.
void _PairSizes(benchmark::internal::Benchmark *b)
{
  b->ArgName("sixteenth_megapixels")->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Arg(256);
  b->Unit(benchmark::kMillisecond)->UseManualTime();
}
BENCHMARK(BM_ToneMapVsMemcpy)->Apply(_PairSizes);

// The same pair on one core timed by the calling thread's processor time,
// which the other work of a shared machine does not inflate as it does
// the elapsed time: with one processor the tone mapper maps every row on
// the calling thread, so its time is all there (with more, the workers'
// time is not, and the figures mean nothing). Counters as benchpair::Pair
// gives them.
double _ThreadSeconds()
{
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

void BM_ToneMapVsMemcpyOneCore(benchmark::State &state)
{
  const int64_t side = (int64_t)sqrt((double)state.range(0) * (1 << 16));
  _Run run(YRESTYPE_FLOAT32, false, side, side);
  const float *from = (const float *)run.source->PixelBuffers[0]->Data;
  std::vector<float> to((size_t)(side * side * 4));
  double seconds[2] = {0, 0};
  int64_t turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; k++) {
      // The peer first on odd turns.
      const bool ours = (k == 0) != (turn % 2 == 1);
      const double start = _ThreadSeconds();
      if (ours) {
        benchmark::DoNotOptimize(YpImage_RGBAf32ToRGBA8(run.source, run.destination, &run.toneMapper, 1));
      } else {
        memcpy(to.data(), from, to.size() * sizeof(float));
        benchmark::ClobberMemory();
      }
      const double took = _ThreadSeconds() - start;
      seconds[ours ? 0 : 1] += took;
      if (ours)
        state.SetIterationTime(took);
    }
    turn++;
  }
  const double n = (double)(turn > 0 ? turn : 1);
  state.counters["ours_ms"] = 1e3 * seconds[0] / n;
  state.counters["peer_ms"] = 1e3 * seconds[1] / n;
  state.counters["ratio"] = seconds[1] > 0 ? seconds[0] / seconds[1] : 0;
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_ToneMapVsMemcpyOneCore)->Apply(_PairSizes);

// The threaded float path of the tone mapper itself.
void BM_ToneMapperApplyRGBAf32(benchmark::State &state)
{
  {
    _Run run(YRESTYPE_FLOAT32);
    for (auto _ : state)
      benchmark::DoNotOptimize(YpToneMapper_Apply(&run.toneMapper, run.source, run.destination,
                                                  nullptr, 7, (int32_t)state.range(0), &run.exposure));
    state.SetItemsProcessed(state.iterations() * _Width * _Height);
  }
  Yp_Free();
}
BENCHMARK(BM_ToneMapperApplyRGBAf32)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
