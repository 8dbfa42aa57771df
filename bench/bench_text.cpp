// Speed of the text functions that run over many names or values: wildcard
// matching of directory listings, number lists of settings files, UTF-8.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "ycore.h"

// The fields are filled by position, so the order of these strings decides which role each one
// plays in a pattern.
static const YFilterTokenSet kUnixTokens = {"?", "*", "[", "]", "(", "|", ")"};

static std::vector<std::string> Names()
{
  std::vector<std::string> names;
  // Multiples of 3 get the second ending: render_3.exr.bak, but render_4.png. So "*.png" fits 666
  // of the 1000 names and the other 334 exercise the failing path.
  for (int i = 0; i < 1000; i++)
    names.push_back("render_" + std::to_string(i) + (i % 3 ? ".png" : ".exr.bak"));
  return names;
}

static void BM_FilterPass(benchmark::State &state, const char *pattern)
{
  std::vector<std::string> names = Names();
  YFilterToken *filter = nullptr;
  // The pattern is turned into tokens once, before the loop, so only matching is timed.
  YStr_FilterTokenize(pattern, kUnixTokens, &filter, 0, 1);
  for (auto _ : state)
    for (const std::string &name : names)
      benchmark::DoNotOptimize(YStrFilter_Pass(filter, name.c_str(), 0));
  state.SetItemsProcessed(state.iterations() * (int64_t)names.size());
  free(filter);
}
BENCHMARK_CAPTURE(BM_FilterPass, star_suffix, "*.png");
BENCHMARK_CAPTURE(BM_FilterPass, group_and_set, "render_[0-9]*.(png|exr)");

static void BM_IntList(benchmark::State &state)
{
  std::string text;
  // Gives "-5000, -4963, " and so on up to 31963, mixing signs and digit counts.
  for (int i = 0; i < 1000; i++)
    text += std::to_string(i * 37 - 5000) + ", ";
  text += "]";
  for (auto _ : state) {
    const char *cursor = text.c_str();
    int64_t sum = 0;
    // The loop relies on each call moving the cursor past a number and its separator. It ends at
    // the closing bracket, or at the terminating zero.
    while (*cursor && *cursor != ']')
      sum += YStr_StringToIntIT(&cursor, ']');
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_IntList);

static void BM_DoubleToString(benchmark::State &state)
{
  char buf[400];
  double value = 0.125;
  for (auto _ : state) {
    benchmark::DoNotOptimize(YStr_DoubleToString(0, buf, value));
    // A new value each time, 0.125, 1.125, 2.125, with a fraction that binary floating point holds
    // exactly.
    value += 1.0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DoubleToString);

static void BM_UTF8Decode(benchmark::State &state)
{
  std::string text;
  // Each round adds 10 bytes that decode to 7 characters, from sequences of one, two and three
  // bytes.
  for (int i = 0; i < 1000; i++)
    text += "caf\xC3\xA9 \xE2\x82\xAC ";
  // A character takes at least one byte, so one element per input byte is always enough: 10000
  // here for 7000 characters.
  std::vector<int32_t> wide(text.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(YStr_UTF8toWChar(text.data(), (int64_t)text.size(), wide.data(), (int64_t)wide.size()));
  state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_UTF8Decode);
