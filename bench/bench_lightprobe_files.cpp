// The light-probe lobe files: the ".sg" reader beside scanf's "%f" record
// format read record by record at a cursor (each sscanf measures the rest
// of the text first), and the ".json" reader beside growing the lobe list
// one record at a time, on the same texts in the same run.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "CoefficientFiles.h"
#include "ycore/Json.h"
#include "ycore/List.h"
#include "ycore/StrParse.h"

namespace {

// A count line, then one record per lobe as amplitude; axis; sharpness, the field order the sscanf
// format in BM_ReadSG_SScanfRecords expects. Sharpness cycles through 1 to 40, so record 41 has
// the same text as record 1.
std::string SGText(int64_t n)
{
  std::string s = std::to_string(n) + "\n";
  for (int64_t i = 0; i < n; i++)
    s += "0.25,0.5,1.5;0.6,0.8,0;" + std::to_string(1 + i % 40) + "\n";
  return s;
}

// Each lobe is one string of seven numbers, ordered axis, sharpness, amplitude, unlike the records
// of SGText. With n = 0 the array is empty and still valid JSON.
std::string JSONText(int64_t n)
{
  std::string s = R"({"environment": {"spherical_gaussians": [)";
  for (int64_t i = 0; i < n; i++)
    s += (i ? ", " : "") + std::string(R"("0.6, 0.8, 0, 12, 0.25, 0.5, 1.5")");
  return s + "]}}";
}

void BM_ReadSG(benchmark::State &state)
{
  const std::string text = SGText(state.range(0));
  for (auto _ : state) {
    // A null list with zero capacity on every pass makes the reader pay for its allocation each
    // time; the free is timed as well.
    Y3dSGLobe *lobes = nullptr;
    int64_t allocated = 0, count = 0;
    LP_ReadSG(text.data(), text.size(), &lobes, &allocated, &count);
    benchmark::DoNotOptimize(count);
    free(lobes);
  }
}
BENCHMARK(BM_ReadSG)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond);

void BM_ReadSG_SScanfRecords(benchmark::State &state)
{
  const std::string text = SGText(state.range(0));
  for (auto _ : state) {
    const char *p = text.c_str();
    // The count is read through p itself, so the first record is parsed from where this call
    // leaves the cursor. "%f" skips leading white space, so a line break in front of a record does
    // no harm.
    const int64_t n = YStr_StringToIntIT(&p, 0);
    Y3dSGLobe *lobes = (Y3dSGLobe *)calloc((size_t)n, sizeof(Y3dSGLobe));
    int64_t i = 0;
    // %n stores the length of the record just read in used, and p moves on by it. A failed record
    // breaks out before the increment, leaving i as the number of complete records.
    for (int used = 0; i < n; i++, p += used) {
      Y3dSGLobe &l = lobes[i];
      // Seven counts the "%f" conversions only; %n is not part of sscanf's result.
      if (sscanf(p, "%f,%f,%f;%f,%f,%f;%f%n", &l.Amplitude[0], &l.Amplitude[1], &l.Amplitude[2],
                 &l.Axis[0], &l.Axis[1], &l.Axis[2], &l.Sharpness, &used) != 7)
        break;
    }
    benchmark::DoNotOptimize(i);
    free(lobes);
  }
}
BENCHMARK(BM_ReadSG_SScanfRecords)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond);

void BM_ReadSGJSON(benchmark::State &state)
{
  const std::string text = JSONText(state.range(0));
  for (auto _ : state) {
    Y3dSGLobe *lobes = nullptr;
    int64_t allocated = 0, count = 0;
    LP_ReadSGJSON(text.data(), text.size(), &lobes, &allocated, &count);
    benchmark::DoNotOptimize(count);
    free(lobes);
  }
}
BENCHMARK(BM_ReadSGJSON)->Arg(Y3dSG_MaxNLobes)->Unit(benchmark::kMillisecond);

// The same document, its lobes appended one record at a time.
void BM_ReadSGJSON_GrowByOne(benchmark::State &state)
{
  static const char *const names[2] = {"environment", "spherical_gaussians"};
  const std::string text = JSONText(state.range(0));
  for (auto _ : state) {
    int result = 0;
    YJsDoc *doc = YJsDoc_LoadFromMemory(text.c_str(), (int64_t)text.size(), names, 2, &result);
    Y3dSGLobe *lobes = nullptr;
    int64_t allocated = 0;
    // The two steps down rely on the shape JSONText writes, where each object has a single key. A
    // second key placed first would lead the walk to another node.
    const YJsNode *sg = doc->Root->FirstChild->FirstChild;
    for (const YJsNode *e = sg->FirstChild; e; e = e->Next) {
      // Adding may move the array, so l is fetched anew for every element and not kept across
      // passes. No separate used count exists here: allocated is the list's only counter.
      Y3dSGLobe *l = (Y3dSGLobe *)YLst_StructAdd((void **)&lobes, &allocated, sizeof(Y3dSGLobe));
      const char *p = e->Name;
      // The order mirrors JSONText: "0.6, 0.8, 0, 12, 0.25, 0.5, 1.5" gives axis (0.6, 0.8, 0),
      // sharpness 12 and amplitude (0.25, 0.5, 1.5).
      for (float *f : {&l->Axis[0], &l->Axis[1], &l->Axis[2], &l->Sharpness, &l->Amplitude[0],
                       &l->Amplitude[1], &l->Amplitude[2]})
        *f = (float)YStr_StringToDoubleI(&p);
    }
    benchmark::DoNotOptimize(allocated);
    free(lobes);
    // The document goes last in the pass, since p reads the numbers out of its nodes' names.
    YJsDoc_Free(doc);
  }
}
BENCHMARK(BM_ReadSGJSON_GrowByOne)->Arg(Y3dSG_MaxNLobes)->Unit(benchmark::kMillisecond);

} // namespace
