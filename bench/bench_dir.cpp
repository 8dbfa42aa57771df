// Listing a directory of many files into sorted entry records with their
// file modules, and probing an image file through the module registry.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "ycore.h"
#include "yimage.h"

namespace {

// A directory of n small files with a few extensions, removed at exit.
struct Fixture {
  std::string dir;
  explicit Fixture(int64_t n)
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "ylvbench-XXXXXX").string();
    // mkdtemp writes its unique suffix over the X's in the buffer it is given, so the pattern has
    // to be a writable string.
    dir = mkdtemp(pattern.data());
    const char *extensions[] = {".png", ".jpg", ".ylv", ".txt"};
    for (int64_t i = 0; i < n; i++) {
      // 7919 is prime, so unless n is a multiple of it the numbers i * 7919 % n run through 0 to n
      // - 1 once each, out of order, and no name repeats. With n = 100, i = 1 gives file19.jpg and
      // i = 2 gives file38.ylv.
      std::string path = dir + "/file" + std::to_string(i * 7919 % n) + extensions[i % 4];
      if (FILE *f = fopen(path.c_str(), "w"))
        fclose(f);
    }
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

const char *const _Image[] = {".png", ".PNG", nullptr};
const char *const _Jpeg[] = {".jpg", ".jpeg", nullptr};
const char *const _Scene[] = {".ylv", ".YLV", nullptr};

} // namespace

static void BM_GetDirWithFormats(benchmark::State &state)
{
  Fixture fixture(state.range(0));
  YIOModule modules[3] = {};
  // None of the lists has .txt, so a quarter of the files match no module added here.
  const char *const *lists[3] = {_Image, _Jpeg, _Scene};
  for (int i = 0; i < 3; i++) {
    modules[i].Extensions = lists[i];
    Y_IOModulesAdd(&modules[i]);
  }
  for (auto _ : state) {
    // Null and zero at the start of each pass make the listing build its array anew; the array is
    // also freed within the pass, so the time covers both.
    YDirEntry *entries = nullptr;
    int64_t count = 0, capacity = 0;
    YDir_GetDir(fixture.dir.c_str(), 3, "*", "*", YDir_UNIXFilterTokens, &entries, &count,
                &capacity, nullptr, nullptr);
    for (int64_t i = 0; i < count; i++)
      benchmark::DoNotOptimize(YDirEntry_GetFormat(&entries[i]));
    YDirEntry_FreeArray(entries, count);
  }
  // The records are on the stack and have to leave the registry before the function returns.
  for (YIOModule &m : modules)
    Y_IOModulesRemove(&m);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GetDirWithFormats)->Arg(100)->Arg(5000);

static void BM_SizeOfTree(benchmark::State &state)
{
  Fixture fixture(state.range(0));
  for (auto _ : state) {
    int64_t bytes = 0, files = 0;
    YDir_GetSizeOfDir(fixture.dir.c_str(), 0, 1, &bytes, &files, nullptr);
    benchmark::DoNotOptimize(files);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SizeOfTree)->Arg(5000);

// The probe of a load: every module's Open is asked in turn.
static int32_t _Reject(YpImageFile *, YpImage *, int32_t) { return -128; }

static void BM_ProbeModules(benchmark::State &state)
{
  Fixture fixture(1);
  // A fixture of one file holds only i = 0, which gets the number 0 and the first extension.
  std::string path = fixture.dir + "/file0.png";
  YpImageFormat definition{};
  definition.Size = sizeof definition;
  definition.Open = _Reject;
  // One definition is refilled for all sixteen modules, so each name has its own string, which
  // outlives the removal at the end.
  std::string names[16];
  for (int i = 0; i < 16; i++) {
    names[i] = "M" + std::to_string(i);
    definition.Name = names[i].data();
    definition.NeedsFileStream = i % 2;
    YpImage_IOModuleAdd(&definition);
  }
  YpImage *image = YpImage_New(1, 1, 0, 0, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(YpImage_LoadFromFile(path.c_str(), nullptr, nullptr, image));
  _Y_Delete(&image->Header);
  // Taking out entry 0 until the count is zero empties the whole registry, including formats added
  // before this benchmark.
  while (YpImage_FileFormats_Count > 0)
    YpImage_IOModuleRemove(YpImage_FileFormats[0], 1);
}
BENCHMARK(BM_ProbeModules);
