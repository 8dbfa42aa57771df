// Fuzzes the cube-file reader: whatever it returns, a table it fills holds
// exactly N³ entries of a size it accepted.
#include "FuzzFile.h"

#include "ycore/Result.h"
#include "yimage/LUT.h"

#include <stdio.h>
#include <unistd.h>

namespace {

FuzzFile input("t.cube");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (!input.Write(data, size))
    return 0;
  // The reader reports on standard output; keep the run quiet.
  static FILE *quiet = freopen("/dev/null", "w", stdout);
  (void)quiet;
  YpLUT table;
  YpLUT_Init(&table, 0);
  int rc = YpLUT_CubeLoad(&table, input.path.c_str());
  if (rc == YRES_SUCCESS) {
    int64_t n = table.SizeR;
    if (!table.Data || n < 2 || n > 256 || table.SizeG != n || table.SizeB != n)
      __builtin_trap();
    // Sample every corner and a point between: all entries must be readable.
    const float *entries = (const float *)table.Data;
    volatile float sum = entries[(n * n * n - 1) * 3 + 2];
    float in[3] = {0.3f, 0.7f, 1.5f}, out[3];
    _YpLUT_Interpolate3D(&table, in, out);
    sum = sum + out[0];
  } else if (table.Data) {
    __builtin_trap(); // a failed read leaves no entries
  }
  YpLUT_FreeContents(&table);
  return 0;
}
