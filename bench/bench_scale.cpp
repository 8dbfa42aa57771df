// Filtered reductions and enlargements of a 4096 x 4096 picture (RGBA8 and
// RGBA float) on one thread and on all, and halving, with libvips's resize
// (its Mitchell kernel) and its shrink by 2 on the same pixels in the same
// run.
#include "BenchPicture.h"

#include "ycore/Resource.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

namespace {

using namespace benchpicture;

constexpr int64_t Size = 4096;
// A reduction by a ratio no fast path serves, and an enlargement.
constexpr int64_t Reduced = 1536, Enlarged = 5120;

// Gradients with noise, in 8-bit or float components.
YpImage *Square(int32_t type)
{
  YpImage *image = YpImage_New(Size, Size, YpPIXEL_RGBA, 4, type, 0);
  YpPixelBuffer *b = image->PixelBuffers[0];
  uint32_t seed = 1;
  for (int64_t y = 0; y < Size; y++)
    for (int64_t x = 0; x < Size; x++) {
      seed = seed * 1664525 + 1013904223;
      const int noise = (int)(seed >> 27);
      const int v[4] = {(int)(x * 200 / Size) + noise, (int)(y * 180 / Size) + 40 + noise,
                        (int)((x + y) * 120 / (2 * Size)) + noise, 255};
      for (int c = 0; c < 4; c++) {
        const int64_t i = (y * Size + x) * 4 + c;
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
  state.SetItemsProcessed(state.iterations() * Size * Size);
  state.SetBytesProcessed(state.iterations() * Size * Size * (type == YRESTYPE_UINT8 ? 4 : 16));
}

// Arguments: filter kind, output size, thread count (0: one per
// processor), component type.
void BM_Scale(benchmark::State &state)
{
  const int kind = (int)state.range(0);
  const int64_t size = state.range(1), threads = state.range(2);
  const int32_t type = (int32_t)state.range(3);
  YpImage *source = Square(type);
  YpImage *destination = YpImage_New(0, 0, 0, 0, 0, 0);
  for (auto _ : state)
    if (!YpImage_Scale(source, destination, size, size, kind, threads, 1.0, nullptr, nullptr)) {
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
                                    (size_t)(Size * Size * (type == YRESTYPE_UINT8 ? 4 : 16)),
                                    (int)Size, (int)Size, 4,
                                    type == YRESTYPE_UINT8 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_FLOAT);
}

// Runs a libvips operation op(in, &out) on the square of a component type
// into memory, with libvips's threads from the first argument (0: one per
// processor).
template <typename Op> void VipsRun(benchmark::State &state, int32_t type, Op op)
{
  const int before = VipsStart(state, "bench_scale");
  if (before < 0)
    return;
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

// libvips's resize with its Mitchell kernel. Arguments: its threads, output
// size, component type.
void BM_VipsResize(benchmark::State &state)
{
  const double scale = (double)state.range(1) / (double)Size;
  VipsRun(state, (int32_t)state.range(2), [&](VipsImage *in, VipsImage **out) {
    return vips_resize(in, out, scale, "kernel", VIPS_KERNEL_MITCHELL, NULL);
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
    ->ArgNames({"threads", "size", "type"})
    ->ArgsProduct({{1, 0}, {Reduced, Enlarged}, {YRESTYPE_UINT8, YRESTYPE_FLOAT32}})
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
