// Filtered reductions of a 24-megapixel picture to 2400 x 1600 and its
// enlargement by 1.2 (RGBA8 and RGBA float) on one thread and on all, and
// halving, with libvips's resize (its Mitchell and Lanczos kernels) and its
// shrink by 2 on the same pixels with as many threads in the same run.
#include "BenchPicture.h"

#include "ycore/Resource.h"
#include "ycore/ThreadSet.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

namespace {

using namespace benchpicture;

constexpr int64_t SourceWidth = 6000, SourceHeight = 4000;
// A reduction by a ratio no fast path serves, and an enlargement, by their
// widths; the heights keep the aspect ratio.
constexpr int64_t Reduced = 2400, Enlarged = 7200;

// Gradients with noise, in 8-bit or float components.
YpImage *Square(int32_t type)
{
  YpImage *image = YpImage_New(SourceWidth, SourceHeight, YpPIXEL_RGBA, 4, type, 0);
  YpPixelBuffer *b = image->PixelBuffers[0];
  uint32_t seed = 1;
  for (int64_t y = 0; y < SourceHeight; y++)
    for (int64_t x = 0; x < SourceWidth; x++) {
      seed = seed * 1664525 + 1013904223;
      const int noise = (int)(seed >> 27);
      const int v[4] = {(int)(x * 200 / SourceWidth) + noise, (int)(y * 180 / SourceHeight) + 40 + noise,
                        (int)((x + y) * 120 / (SourceWidth + SourceHeight)) + noise, 255};
      for (int c = 0; c < 4; c++) {
        const int64_t i = (y * SourceWidth + x) * 4 + c;
        if (type == YRESTYPE_UINT8)
          b->Data[i] = (uint8_t)v[c];
        else
          ((float *)b->Data)[i] = (float)v[c] / 255.0f;
      }
    }
  return image;
}

void Report(benchmark::State &state, int32_t type)
{
  state.SetItemsProcessed(state.iterations() * SourceWidth * SourceHeight);
  state.SetBytesProcessed(state.iterations() * SourceWidth * SourceHeight * (type == YRESTYPE_UINT8 ? 4 : 16));
}

// Arguments: filter kind, output width, thread count (0: one per
// processor), component type.
void BM_Scale(benchmark::State &state)
{
  const int kind = (int)state.range(0);
  const int64_t size = state.range(1), threads = state.range(2);
  const int32_t type = (int32_t)state.range(3);
  YpImage *source = Square(type);
  YpImage *destination = YpImage_New(0, 0, 0, 0, 0, 0);
  for (auto _ : state)
    if (!YpImage_Scale(source, destination, size, size * SourceHeight / SourceWidth, kind, threads, 1.0,
                       nullptr, nullptr)) {
      state.SkipWithError("YpImage_Scale failed");
      break;
    }
  Report(state, type);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

// The same pixels as a libvips image of four bands.
VipsImage *VipsSquare(YpImage *square, int32_t type)
{
  return vips_image_new_from_memory(square->PixelBuffers[0]->Data,
                                    (size_t)(SourceWidth * SourceHeight * (type == YRESTYPE_UINT8 ? 4 : 16)),
                                    (int)SourceWidth, (int)SourceHeight, 4,
                                    type == YRESTYPE_UINT8 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_FLOAT);
}

// Runs a libvips operation op(in, &out) on the square of a component type
// into memory, with libvips's threads from the first argument (0: as many
// as ours, one per processor the process may use).
template <typename Op> void VipsRun(benchmark::State &state, int32_t type, Op op)
{
  const int before = VipsStart(state, "bench_scale");
  if (before < 0)
    return;
  if (state.range(0) == 0)
    vips_concurrency_set((int)YThreads_OptimalThreadCount());
  YpImage *square = Square(type);
  VipsImage *in = VipsSquare(square, type);
  for (auto _ : state) {
    VipsImage *out = nullptr;
    if (op(in, &out)) {
      state.SkipWithError(vips_error_buffer());
      break;
    }
    VipsFinish(out);
  }
  Report(state, type);
  g_object_unref(in);
  vips_concurrency_set(before);
  _Y_Delete(&square->Header);
}

// libvips's resize with its Mitchell kernel, or its Lanczos kernel of
// three lobes (argument 3). Arguments: its threads, output width,
// component type, kernel.
void BM_VipsResize(benchmark::State &state)
{
  const double scale = (double)state.range(1) / (double)SourceWidth;
  const VipsKernel kernel = state.range(3) == 3 ? VIPS_KERNEL_LANCZOS3 : VIPS_KERNEL_MITCHELL;
  VipsRun(state, (int32_t)state.range(2), [&](VipsImage *in, VipsImage **out) {
    return vips_resize(in, out, scale, "kernel", kernel, NULL);
  });
}

// Halving, as every mip level is made. Argument: component type.
void BM_Halve(benchmark::State &state)
{
  const int32_t type = (int32_t)state.range(0);
  YpImage *source = Square(type);
  YpImage *destination = YpImage_New(0, 0, 0, 0, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_ScaleQuick50Percent(source, destination));
  Report(state, type);
  _Y_Delete(&destination->Header);
  _Y_Delete(&source->Header);
}

// libvips's shrink by 2 (a 2 x 2 box). Arguments: its threads, component
// type.
void BM_VipsShrink2(benchmark::State &state)
{
  VipsRun(state, (int32_t)state.range(1),
          [](VipsImage *in, VipsImage **out) { return vips_shrink(in, out, 2.0, 2.0, NULL); });
}

} // namespace

BENCHMARK(BM_Scale)
    ->ArgNames({"kind", "size", "threads", "type"})
    ->ArgsProduct({{YpFILTER_GAUSSIAN, YpFILTER_MITCHELL}, {Reduced, Enlarged}, {1, 0},
                   {YRESTYPE_UINT8, YRESTYPE_FLOAT32}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_VipsResize)
    ->ArgNames({"threads", "size", "type", "kernel"})
    ->ArgsProduct({{1, 0}, {Reduced, Enlarged}, {YRESTYPE_UINT8, YRESTYPE_FLOAT32}, {YpFILTER_MITCHELL, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Halve)
    ->ArgName("type")
    ->Arg(YRESTYPE_UINT8)
    ->Arg(YRESTYPE_FLOAT32)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsShrink2)
    ->ArgNames({"threads", "type"})
    ->ArgsProduct({{1, 0}, {YRESTYPE_UINT8, YRESTYPE_FLOAT32}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
