// The colour wheel's pictures at the largest size (200 x 200): the hue and
// radius tables computed once, the disc recoloured from them at a new
// brightness (every value-scale step), and the shown image (the disc copied
// and the cursor ring composited, every pick).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "../toolkit/widgets/ColorWheelPrivate.h"

namespace {

struct Wheel {
  YcColorWheel *W = (YcColorWheel *)calloc(1, sizeof(YcColorWheel));
  Wheel()
  {
    _YcColorWheel_CursorAcquire();
    W->Inset = 5;
    W->Width = W->Height = YCCOLORWHEEL_MAX_SIZE;
    W->ValueType = YRESTYPE_UINT16;
    W->Brightness = 65535;
    W->CursorX = W->CursorY = 100;
  }
  ~Wheel()
  {
    if (W->ShownImage)
      _Y_Delete(&W->ShownImage->Header);
    if (W->BaseImage)
      _Y_Delete(&W->BaseImage->Header);
    free(W);
    _YcColorWheel_CursorRelease();
  }
};

void BM_Tables(benchmark::State &state)
{
  Wheel wheel;
  for (auto _ : state) {
    _YcColorWheel_BuildTables(wheel.W);
    benchmark::DoNotOptimize(wheel.W->HueTable[100][150]);
  }
  state.SetItemsProcessed(state.iterations() * YCCOLORWHEEL_MAX_SIZE * YCCOLORWHEEL_MAX_SIZE);
}
BENCHMARK(BM_Tables);

void BM_BrightnessChange(benchmark::State &state)
{
  Wheel wheel;
  _YcColorWheel_BuildBase(wheel.W);
  int32_t b = 0;
  for (auto _ : state) {
    wheel.W->Brightness = (b += 977) & 0xFFFF;
    _YcColorWheel_BuildBase(wheel.W);
  }
  state.SetItemsProcessed(state.iterations() * YCCOLORWHEEL_MAX_SIZE * YCCOLORWHEEL_MAX_SIZE);
}
BENCHMARK(BM_BrightnessChange);

void BM_ShownImage(benchmark::State &state)
{
  Wheel wheel;
  wheel.W->ShownImage = YpImage_New(YCCOLORWHEEL_MAX_SIZE, YCCOLORWHEEL_MAX_SIZE, YpPIXEL_RGBA,
                                    4, YRESTYPE_UINT8, 1);
  wheel.W->ShownImage->Header.RefCnt++;
  _YcColorWheel_BuildBase(wheel.W);
  int i = 0;
  for (auto _ : state) {
    wheel.W->CursorX = 20 + (i++ % 160);
    _YcColorWheel_BuildShown(wheel.W);
  }
}
BENCHMARK(BM_ShownImage);

} // namespace
