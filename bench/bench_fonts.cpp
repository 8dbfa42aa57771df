// The font collection: a full scan of the installed font directories (with
// the cache it writes) and reading that cache back, beside fontconfig
// scanning the same files with FcFileScan in the same run; and the glyph
// look-up of text drawing.
#include <benchmark/benchmark.h>

#include <fontconfig/fontconfig.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "BenchFont.h"
#include "xy.h"

namespace {

std::string _CachePath()
{
  return "/tmp/bench-xyfonts-" + std::to_string(getpid()) + ".cache";
}

// The files the scan opens: those of the default directories with the
// extensions it accepts, each once.
const std::vector<std::string> &_FontFiles()
{
  static std::vector<std::string> files = [] {
    XyFont_Exit();
    XyFont_CollectFTFonts(nullptr, 0);
    std::set<std::string> found;
    namespace fs = std::filesystem;
    for (int32_t i = 0; i < XyFont_Paths_Count; i++) {
      std::error_code error;
      fs::recursive_directory_iterator it(XyFont_Paths[i],
                                          fs::directory_options::follow_directory_symlink, error);
      for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::string ext = it->path().extension().string();
        for (const char *accepted : {".pfa", ".dfont", ".pfb", ".ttf", ".ttc", ".TTF"})
          if (ext == accepted && it->is_regular_file())
            found.insert(fs::canonical(it->path()).string());
      }
    }
    XyFont_Exit();
    return std::vector<std::string>(found.begin(), found.end());
  }();
  return files;
}

void BM_FontScan(benchmark::State &state)
{
  std::string cache = _CachePath();
  for (auto _ : state) {
    XyFont_Exit();
    unlink(cache.c_str());
    benchmark::DoNotOptimize(XyFont_CollectFTFonts(cache.c_str(), 0));
  }
  state.counters["families"] = (double)XyFont_Families_Count;
  state.counters["files"] = (double)_FontFiles().size();
  XyFont_Exit();
}
BENCHMARK(BM_FontScan)->Unit(benchmark::kMillisecond);

void BM_FontCacheRead(benchmark::State &state)
{
  std::string cache = _CachePath();
  XyFont_Exit();
  unlink(cache.c_str());
  XyFont_CollectFTFonts(cache.c_str(), 0);
  for (auto _ : state) {
    XyFont_Exit();
    benchmark::DoNotOptimize(XyFont_CollectFTFonts(cache.c_str(), 0));
  }
  state.counters["families"] = (double)XyFont_Families_Count;
  XyFont_Exit();
  unlink(cache.c_str());
}
BENCHMARK(BM_FontCacheRead)->Unit(benchmark::kMillisecond);

void BM_FontconfigFileScan(benchmark::State &state)
{
  const std::vector<std::string> &files = _FontFiles();
  FcInit();
  int fonts = 0;
  for (auto _ : state) {
    FcFontSet *set = FcFontSetCreate();
    FcStrSet *dirs = FcStrSetCreate();
    for (const std::string &file : files)
      FcFileScan(set, dirs, nullptr, nullptr, (const FcChar8 *)file.c_str(), FcTrue);
    fonts = set->nfont;
    FcStrSetDestroy(dirs);
    FcFontSetDestroy(set);
  }
  state.counters["faces"] = fonts;
  state.counters["files"] = (double)files.size();
}
BENCHMARK(BM_FontconfigFileScan)->Unit(benchmark::kMillisecond);

// A line of text whose glyphs are looked up character by character.
const char kLine[] = "The quick brown fox jumps over the lazy dog 0123456789 (ABC) {xyz}";

// Glyphs of a line through the size's character map and glyph slots, once
// every glyph is rendered.
void BM_GlyphLookup(benchmark::State &state)
{
  XyFontSize *size = benchfont::LoadDejaVuSans(15);
  if (!size || XyFontSize_GlyphsLoadAndRender(size, 0x7F, nullptr) != 0) {
    state.SkipWithError("no font");
    return;
  }
  int64_t advance = 0;
  for (auto _ : state)
    for (const char *c = kLine; *c; c++)
      if (XyFontGlyph *glyph =
              XyFontSize_GlyphLoadAndRender(size, size->CharMap[(uint8_t)*c], 1, 0))
        advance += glyph->Advance;
  benchmark::DoNotOptimize(advance);
  state.SetItemsProcessed(state.iterations() * (int64_t)(sizeof kLine - 1));
  XyFont_Exit();
}
BENCHMARK(BM_GlyphLookup);

} // namespace
