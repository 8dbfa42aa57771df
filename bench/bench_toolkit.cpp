// The toolkit's timer pass, translation-table parsing, binding and matching,
// and window lookups.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "ycore/List.h"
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

// Window-to-widget lookups, as the dispatcher makes one per event, in a
// registry of n windows (ids spaced as a server hands them out) with as
// many lookups of windows it does not hold.
void BM_WindowToWidget(benchmark::State &state)
{
  int n = (int)state.range(0);
  XyDisplay *display = XyDisplay_New();
  display->XDisplay = (struct _XDisplay *)display;  // matched by address only
  display->WindowTable = _XyWindowTable_New();
  std::vector<XyWidget> widgets((size_t)n);
  std::vector<XyXWindowRecord> records((size_t)n);
  for (int i = 0; i < n; i++) {
    records[i].Window = 0x1200001 + (unsigned long)i * 3;
    widgets[i].WindowRecord = &records[i];
    XyX_DrawableRegister(display->XDisplay, records[i].Window, &widgets[i]);
  }
  unsigned long i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(XyX_WindowToWidget(display, 0x1200001 + (i % (unsigned long)n) * 3));
    benchmark::DoNotOptimize(XyX_WindowToWidget(display, 0x1200002 + (i % (unsigned long)n) * 3));
    i++;
  }
  _XyWindowTable_Free(display->WindowTable);
  YLst_PointerRemove((void ***)&Xy_Displays, &Xy_Displays_Count, display);
  free(display);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_WindowToWidget)->Arg(16)->Arg(120)->Arg(1000);

} // namespace

namespace {

// A keyboard of 64 two-column keys held in a display record that never
// talks to a server.
struct _Keyboard {
  XyDisplay Display{};
  _Keyboard()
  {
    Display.XDisplay = (struct _XDisplay *)&Display;
    Display.MinKeycode = 8;
    Display.MaxKeycode = 71;
    Display.KeysymsPerKeycode = 2;
    Display.Keysyms = (uint64_t *)malloc(64 * 2 * sizeof(uint64_t));
    for (int i = 0; i < 64; i++) {
      Display.Keysyms[2 * i] = 'a' + i % 26;
      Display.Keysyms[2 * i + 1] = 'A' + i % 26;
    }
    Display.LockMeaning = 0xFFE5;  // Caps_Lock
    Display.KeyTranslator = Xy_TranslateKey;
    _Xy_AllocTMContext(&Display);
  }
  ~_Keyboard() { _Xy_FreeTMContext(&Display); }
};

// Key translation of 8 keys, plain and shifted: through the 64-slot cache
// (every one a hit after the first pass) against the translator itself.
void BM_KeyTranslate(benchmark::State &state, XyKeyTranslatorProc translate)
{
  _Keyboard keyboard;
  uint32_t returned;
  uint64_t keysym;
  for (auto _ : state)
    for (uint32_t key = 8; key < 16; key++)
      for (uint32_t modifiers : {0u, 1u}) {
        translate(&keyboard.Display, key, modifiers, &returned, &keysym);
        benchmark::DoNotOptimize(keysym);
      }
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK_CAPTURE(BM_KeyTranslate, Cached, _XyTranslateKeyCached);
BENCHMARK_CAPTURE(BM_KeyTranslate, Uncached, Xy_TranslateKeycode);

} // namespace

namespace {

int _Acted;
void _Act(XyWidget *, XyEvent *, char **, uint32_t *) { _Acted++; }

XyAction _ClickActions[] = {{"click", _Act}, {"twice", _Act}, {"drag", _Act}};

XyWidgetClassRec _ClickClass = {
  .Name = "BenchClick",
  .InstanceSize = sizeof(XyWidget),
  .SuperClass = XyCoreWidget_class,
  .Realize = XyInheritRealize,
  .Actions = _ClickActions,
  .NumActions = 3,
};

XyCompositeClassRec _HolderClass = {
  .Core = {
    .Name = "BenchHolder",
    .InstanceSize = sizeof(XyCompositeWidget),
    .SuperClass = XyCompositeWidget_class,
    .SetValuesAlmost = XyInheritSetValuesAlmost,
    .Realize = XyInheritRealize,
  },
  .Composite = {
    .GeometryManager = XyInheritGeometryManager,
    .ChangeManaged = XyInheritChangeManaged,
    .InsertChild = XyInheritInsertChild,
    .DeleteChild = XyInheritDeleteChild,
  },
};

const char _ClickTable[] = "<Btn1Down>(2): twice()\n<Btn1Down>: click()\n"
                           "Button1<Motion>: drag()\n<Btn3Down>: click() drag()";

// Widgets of one class with one table: installing binds the table once and
// shares the binding.
void BM_InstallSharedBindings(benchmark::State &state)
{
  XyApp *app = XyApp_New("bench");
  XyWidget *root = XyAppShell_New(app, "root", "Root", &_HolderClass.Core, nullptr, nullptr, 0);
  XyTranslations *table = XyParseTranslationTable(_ClickTable);
  std::vector<XyWidget *> widgets;
  for (int i = 0; i < state.range(0); i++) {
    widgets.push_back(XyWidget_WindowlessNew("w", &_ClickClass, root, nullptr, 0));
    XyOverrideTranslations(widgets.back(), table);
  }
  for (auto _ : state)
    for (XyWidget *w : widgets) {
      _XyInstallTranslations(w);
      // Released again, as unrealising does: the shared entry stays.
      ((XyBindData *)w->TMState)->Procs[0] = nullptr;
      ((XyClassActions *)_ClickClass.Actions)->BindCache->RefCount--;
    }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  XyApp_Free(app);
  XyTranslations_Free(table);
}
BENCHMARK(BM_InstallSharedBindings)->Arg(16)->Arg(256);

// Matching a double click, a single click and a drag event by event.
void BM_TranslateClicks(benchmark::State &state)
{
  XyApp *app = XyApp_New("bench");
  XyWidget *root = XyAppShell_New(app, "root", "Root", &_HolderClass.Core, nullptr, nullptr, 0);
  XyTranslations *table = XyParseTranslationTable(_ClickTable);
  XyWidget *w = XyWidget_WindowlessNew("w", &_ClickClass, root, nullptr, 0);
  XyOverrideTranslations(w, table);
  _XyInstallTranslations(w);
  XyEvent press{}, release{}, motion{};
  press.Type = 4;
  press.Button.Button = 1;
  release.Type = 5;
  release.Button.Button = 1;
  motion.Type = 6;
  motion.Motion.State = 0x100;
  int64_t now = 0;
  for (auto _ : state) {
    for (XyEvent *e : {&press, &release, &press, &release, &press, &motion, &release}) {
      now += 1000;
      e->Button.Time = now;
      _XyTranslateEvent(w, e);
    }
    now += 1000000;
  }
  benchmark::DoNotOptimize(_Acted);
  state.SetItemsProcessed(state.iterations() * 7);
  XyApp_Free(app);
  XyTranslations_Free(table);
}
BENCHMARK(BM_TranslateClicks);

} // namespace
