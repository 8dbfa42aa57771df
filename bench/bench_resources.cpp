// Resource values as text: writing and reading a settings file of many
// records, and colour records turned into spectral samples.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ycore.h"

namespace {

// A settings record of n INT32, FLOAT32 and STRINGPTR fields, described by a list.
struct Fields {
  // The list stores the addresses of the elements of these three vectors, so they are sized once
  // in the constructor and must not be resized.
  std::vector<int32_t> ints;
  std::vector<float> floats;
  std::vector<char *> texts;
  std::vector<std::string> names;
  std::vector<YResource> list;

  explicit Fields(int n) : ints((size_t)n), floats((size_t)n), texts((size_t)n)
  {
    for (int i = 0; i < n; i++) {
      ints[(size_t)i] = i * 7919;
      floats[(size_t)i] = 1.0f / (float)(i + 3);
      texts[(size_t)i] = strdup("a text; with a line\nbreak");
    }
    // Names are completed first, because the list keeps their c_str pointers and a growing vector
    // may move the strings.
    for (int i = 0; i < 3 * n; i++)
      names.push_back("Setting" + std::to_string(i));
    for (int i = 0; i < 3 * n; i++) {
      // Three entries in a row share one index: entry 7 has k = 2 and 7 % 3 = 1, so Setting7
      // describes floats[2].
      const size_t k = (size_t)(i / 3);
      const void *address = i % 3 == 0 ? (const void *)&ints[k]
                            : i % 3 == 1 ? (const void *)&floats[k]
                                         : (const void *)&texts[k];
      const uint32_t type = i % 3 == 0 ? YRESTYPE_INT32 : i % 3 == 1 ? YRESTYPE_FLOAT32 : YRESTYPE_STRINGPTR;
      // The offset field carries the absolute address of the value, as the save and read calls are
      // given no base pointer.
      list.push_back({names[(size_t)i].c_str(), type, (int64_t)(intptr_t)address, 0, 0, 0, 0, nullptr, nullptr});
    }
    // The zeroed entry marks the end, since the calls receive no count. The item counts below
    // subtract it.
    list.push_back({});
  }
  ~Fields()
  {
    for (char *t : texts)
      free(t);
  }
};

std::string TempPath()
{
  // On Linux /dev/shm is held in memory, which keeps disk speed out of the timings. The process id
  // separates runs going on at once.
  const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/ylvbench-" + std::to_string(getpid());
}

} // namespace

static void BM_SaveASCII(benchmark::State &state)
{
  Fields fields((int)state.range(0));
  const std::string path = TempPath();
  for (auto _ : state)
    benchmark::DoNotOptimize(YRes_SaveASCII(path.c_str(), "# bench\n", fields.list.data(), nullptr));
  unlink(path.c_str());
  // Items are fields, three per record, so an argument of 100 counts 300 per iteration.
  state.SetItemsProcessed(state.iterations() * (int64_t)(fields.list.size() - 1));
}
BENCHMARK(BM_SaveASCII)->Arg(100)->Arg(1000);

static void BM_ReadASCII(benchmark::State &state)
{
  Fields fields((int)state.range(0));
  const std::string path = TempPath();
  // Written once before the timing, from the same list that then reads it back.
  YRes_SaveASCII(path.c_str(), "# bench\n", fields.list.data(), nullptr);
  for (auto _ : state)
    benchmark::DoNotOptimize(YRes_ReadASCII(path.c_str(), fields.list.data(), nullptr));
  unlink(path.c_str());
  state.SetItemsProcessed(state.iterations() * (int64_t)(fields.list.size() - 1));
}
BENCHMARK(BM_ReadASCII)->Arg(100)->Arg(1000);

static void BM_RGBToSpectrumCIE(benchmark::State &state)
{
  const int32_t n = (int32_t)state.range(0);
  // Holds the largest sample count registered below, 64; a larger argument needs a larger array.
  float samples[64];
  float rgb[3] = {0.8f, 0.3f, 0.1f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(YcRGBf32Color_ToSpectrumCIE(rgb, n, samples, 1.0f));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RGBToSpectrumCIE)->Arg(16)->Arg(64);

static void BM_RGBAiToRGBAp8(benchmark::State &state)
{
  std::vector<YcRGBAiColor> colours(4096);
  // The first component passes 65535 from i = 3856 and the second from i = 2115, while the third
  // ends at 20475, so the conversion meets values on both sides of 65535.
  for (size_t i = 0; i < colours.size(); i++)
    colours[i] = {(int32_t)(i * 17), (int32_t)(i * 31), (int32_t)(i * 5), 65535};
  for (auto _ : state) {
    // The sum gives every result a use, so the compiler cannot drop the conversions; unsigned
    // overflow merely wraps.
    uint32_t sum = 0;
    for (const YcRGBAiColor &c : colours)
      sum += Yc_RGBAiToRGBAp8(&c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)colours.size());
}
BENCHMARK(BM_RGBAiToRGBAp8);
