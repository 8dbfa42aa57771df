// The toolkit's timer pass and translation-table parsing.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include "xy.h"

namespace {

void _Tick(void *, uint32_t *, int32_t, XyTimer *) {}

// A pass that fires every one of n repeating timers and sorts them again.
void BM_TimerPassAllDue(benchmark::State &state)
{
  int n = (int)state.range(0);
  for (int i = 0; i < n; i++)
    XyTimer_AddMicro(1000 + i, _Tick, nullptr);
  int64_t now = XyTimeOut_s[XyTimeOut_s_Count - 1]->Due;
  for (auto _ : state) {
    benchmark::DoNotOptimize(_Xy_HandleTimers(now));
    now += 2000;
  }
  _XyTimersFree();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TimerPassAllDue)->Arg(8)->Arg(64)->Arg(512);

// The event loop's pass when nothing is due.
void BM_TimerPassNoneDue(benchmark::State &state)
{
  for (int i = 0; i < 64; i++)
    XyTimer_Add(1000 + i, _Tick, nullptr);
  int64_t now = XyTimeOut_s[0]->Due - 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(_Xy_HandleTimers(now));
  _XyTimersFree();
}
BENCHMARK(BM_TimerPassNoneDue);

// The text widgets' default table.
const char _TextTable[] =
    "<Btn1Down>:         XyAs_GrabFocus()\n<Btn3Down>:          XyAs_GrabFocus(S)\n"
    "Ctrl <Key>E:         XyAs_Delete_All() \nCtrl <Key>X:         cut-clipboard() \n"
    "~Shift Ctrl <Key>C:  copy-clipboard()\nCtrl <Key>V:         paste-clipboard()\n"
    "<Key>Tab:            XyAs_Insert_Tab()\n<Key>Return:         activate-and-traverse(N)\n"
    "<Key>KP_Enter:       activate-and-traverse(N)\n";

void BM_ParseTranslationTable(benchmark::State &state)
{
  Xy_Init();
  for (auto _ : state)
    XyTranslations_Free(XyParseTranslationTable(_TextTable));
  state.SetBytesProcessed(state.iterations() * (int64_t)(sizeof _TextTable - 1));
}
BENCHMARK(BM_ParseTranslationTable);

} // namespace
