// Fuzzes the four light-probe coefficient readers with every input, then
// writes what the SH and lobe readers made back as lines and reads those
// again.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "CoefficientFiles.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // The JSON reader's diagnostics would only slow the run down.
  freopen("/dev/null", "w", stdout);
  return 0;
}

// The line a writer prints, read again by the reader of its format.
static void _Again(Y3dSGLobe *lobes, int64_t count, const float *sh, int64_t values)
{
  char *text = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&text, &size);
  if (!f)
    return;
  if (lobes) {
    LP_WriteSGRGB(f, lobes, count);
  } else {
    std::vector<float> r(LIGHTPROBE_NCOEFFICIENTS), g(r.size()), b(r.size());
    for (int64_t i = 0; i < values / 3; i++)
      r[i] = sh[3 * i], g[i] = sh[3 * i + 1], b[i] = sh[3 * i + 2];
    int32_t bands = 0;
    while ((bands + 2) * (bands + 2) <= values / 3)
      bands++;
    LP_WriteSHRGB(f, r.data(), g.data(), b.data(), bands);
  }
  fclose(f);
  Y3dSGLobe *read = nullptr;
  int64_t n = 0;
  if (lobes) {
    LP_ReadSGRGB(text, size, &read, &n);
  } else {
    std::vector<float> again(LP_SHRGB_MAXVALUES);
    LP_ReadSHRGB(text, size, again.data(), &n);
  }
  free(read);
  free(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const char *text = (const char *)data;
  std::vector<float> values(LP_SHRGB_MAXVALUES);
  int64_t count = 0;
  if (LP_ReadSHRGB(text, size, values.data(), &count) == 0)
    _Again(nullptr, 0, values.data(), count);

  Y3dSGLobe *lobes = nullptr;
  int64_t allocated = 0;
  count = 0;
  if (LP_ReadSGRGB(text, size, &lobes, &count) == 0)
    _Again(lobes, count, nullptr, 0);
  if (LP_ReadSG(text, size, &lobes, &allocated, &count) == 0)
    _Again(lobes, count, nullptr, 0);
  if (LP_ReadSGJSON(text, size, &lobes, &allocated, &count) == 0)
    _Again(lobes, count, nullptr, 0);
  free(lobes);
  return 0;
}
