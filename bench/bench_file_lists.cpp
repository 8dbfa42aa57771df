// Listing a directory of 100 000 entries into the file selection dialog's
// two lists (the listing, every entry's module, item texts and icons, the
// lists' items and labels), beside a bare readdir of the names and a sort,
// the floor of any listing, in the same run. Needs an X server (DISPLAY).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "xy.h"
#include "BenchDisplay.h"
#include "BenchFont.h"
#include "yimage/Clear.h"
#include "../toolkit/widgets/FileSelectionBoxPrivate.h"

namespace {

constexpr int64_t Entries = 100000;

// A directory of Entries names: files of a few extensions, some
// directories and links; removed at exit.
struct Tree {
  std::string Dir;
  Tree()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "ylvfilelists-XXXXXX").string();
    Dir = mkdtemp(pattern.data());
    const char *extensions[] = {".png", ".jpg", ".ylv", ".txt", ".PNG"};
    for (int64_t i = 0; i < Entries; i++) {
      std::string path = Dir + "/file" + std::to_string(i * 7919 % Entries) + extensions[i % 5];
      if (i % 100 == 0)
        std::filesystem::create_directory(path);
      else if (i % 100 == 1)
        symlink("file0.png", path.c_str());
      else if (FILE *f = fopen(path.c_str(), "w"))
        fclose(f);
    }
  }
  ~Tree() { std::filesystem::remove_all(Dir); }
};

const char *const _Png[] = {".png", ".PNG", nullptr}, *const _Jpeg[] = {".jpg", ".jpeg", nullptr},
                  *const _Tiff[] = {".tif", ".tiff", nullptr}, *const _Scene[] = {".ylv", nullptr};
const char *const *const _Extensions[] = {_Png, _Jpeg, _Tiff, _Scene};

// One toolkit display, a shell holding the lists' layout with labels and
// two scrolled lists, and the box record over them.
struct Screen {
  XyApp *App = nullptr;
  XyDisplay *Xy = nullptr;
  XyWidget *Shell = nullptr;
  XyFileSelectionBox Box{};
  std::vector<YpImage *> Icons;
  YIOModule Modules[4] = {};

  bool Open()
  {
    if (Xy)
      return true;
    Xy = benchdisplay::Open(&App);
    if (!Xy)
      return false;
    // An anti-aliased FreeType face at the list font's size, as the
    // application's lists have.
    XyFontSize *size = benchfont::LoadDejaVuSans(15);
    if (!size)
      return false;
    Xy_ListFontList = XyFont_ListNew(XyFontDEFAULT, size);
    _FSBoxInit();
    // Plain icons where the dialog has none of its own yet.
    const int64_t sizes[][2] = {{69, 64}, {69, 64}, {97, 64}};
    const int which[] = {_FSBOX_FOLDER, _FSBOX_OPEN_FOLDER, _FSBOX_FILE};
    for (int i = 0; i < 3; i++)
      if (!_XyFSBox_Icons[which[i]]) {
        YpImage *icon = YpImage_New(sizes[i][0], sizes[i][1], YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
        YcRGBAiColor color = {0, 0, 65535, 65535};
        YpImage_Clear(icon, icon, &color, 15);
        Icons.push_back(_XyFSBox_Icons[which[i]] = icon);
      }
    // File modules of both kinds with icons of their own, as the
    // application registers them.
    for (int i = 0; i < 4; i++) {
      YpImage *icon = YpImage_New(64, 64, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
      Icons.push_back(icon);
      Modules[i].Kind = i < 3 ? YIOMODULE_IMAGE : YIOMODULE_3D;
      Modules[i].Extensions = _Extensions[i];
      Modules[i].Icon = icon;
      Y_IOModulesAdd(&Modules[i]);
    }
    XyArg shellArgs[] = {{XyN(SizeX), 600}, {XyN(SizeY), 400}, {XyN(OverrideRedirect), 1}};
    Shell = XyAppShell_New(App, "shell", "Shell", XyApplicationShellWidget_class, Xy, shellArgs, 3);
    XyArg layoutArgs[] = {{XyN(LayoutFunc), (uint64_t)(uintptr_t)((void *)_ListsLayout)},
                          {XyN(PreferredSizeFunc), (uint64_t)(uintptr_t)((void *)_ListsGetPreferredSize)},
                          {XyN(UserData0), (uint64_t)(uintptr_t)(&Box)}};
    XyFileSelectionBox &b = Box;
    b.flags = XYFSBOX_DUAL_LIST | XYFSBOX_FILE_LIST_CREATED | XYFSBOX_SHOW_LISTS;
    b.listsLayout = XyWidget_ManagedNew("ListsLayoutW", XyLayoutWidget_class, Shell, layoutArgs, 3);
    b.dirLabel = XyWidget_ManagedNew("Directories", XyLabelWidget_class, b.listsLayout, nullptr, 0);
    b.fileLabel = XyWidget_ManagedNew("Files", XyLabelWidget_class, b.listsLayout, nullptr, 0);
    b.dirList = XyScrolledList_New(b.listsLayout, "DirListW", nullptr, 0);
    b.fileList = XyScrolledList_New(b.listsLayout, "FileListW", nullptr, 0);
    b.dirListWindow = b.dirList->Parent, b.fileListWindow = b.fileList->Parent;
    XyWidget_Manage(b.dirListWindow);
    XyWidget_Manage(b.fileListWindow);
    return true;
  }
};

Tree *tree;
Screen screen;

Tree &TheTree()
{
  if (!tree)
    tree = new Tree;
  return *tree;
}

} // namespace

// The names of the directory, sorted: the floor of any listing.
static size_t _ReaddirAndSort(const std::string &dir)
{
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (struct dirent *e = readdir(d))
      names.emplace_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  benchmark::DoNotOptimize(names.data());
  return names.size();
}

static void BM_ReaddirAndSort(benchmark::State &state)
{
  const std::string dir = TheTree().Dir;
  for (auto _ : state)
    _ReaddirAndSort(dir);
  state.SetItemsProcessed(state.iterations() * Entries);
}
BENCHMARK(BM_ReaddirAndSort)->Unit(benchmark::kMillisecond);

// Each listing is followed, outside the timing, by a bare readdir and sort
// of the same directory; "x_readdir_sort" is the ratio of the two times
// taken side by side, which a busy machine disturbs less than two separate
// runs.
static void BM_ListIntoFileLists(benchmark::State &state)
{
  const std::string dir = TheTree().Dir;
  if (!screen.Open()) {
    state.SkipWithError("no X display");
    return;
  }
  XyFileSelectionBox &box = screen.Box;
  free(box.pattern);
  box.pattern = strdup((dir + "/*").c_str());
  using Clock = std::chrono::steady_clock;
  Clock::duration listing{}, peer{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    _UpdateLists(&box, 0, 0, 1);
    const Clock::time_point listed = Clock::now();
    state.PauseTiming();
    _ReaddirAndSort(dir);
    peer += Clock::now() - listed;
    listing += listed - start;
    state.ResumeTiming();
  }
  XyTimer_Remove((uint32_t)box.monitorTimer);
  box.monitorTimer = 0;
  state.counters["entries"] = (double)box.entryCount;
  state.counters["x_readdir_sort"] = peer.count() ? (double)listing.count() / (double)peer.count() : 0;
  state.SetItemsProcessed(state.iterations() * Entries);
}
BENCHMARK(BM_ListIntoFileLists)->Unit(benchmark::kMillisecond);
