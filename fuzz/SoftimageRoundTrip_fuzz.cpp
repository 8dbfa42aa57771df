// Fuzzes the SOFTIMAGE writer through its reader: a file that loads is saved
// into memory and loaded again, and the second tree must have the nodes,
// polygons and points of the first. A save that fails (a count too large
// for the format) is no finding.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "SoftimageLoad.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  freopen("/dev/null", "w", stdout);
  Y3d_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  Y3dNode *first = SoftimageLoad_Run(data, size);
  if (!first)
    return 0;
  char *saved = nullptr;
  size_t savedSize = 0;
  FILE *out = open_memstream(&saved, &savedSize);
  if (!out) {
    SoftimageLoad_Free(first);
    return 0;
  }
  const int32_t result = Y3dSI_FileWrite(out, first);
  fclose(out);
  if (result == 0) {
    Y3dNode *second = SoftimageLoad_Run(saved, savedSize);
    const SoftimageCounts a = SoftimageLoad_Count(first), b = SoftimageLoad_Count(second);
    if (!second || !(a == b)) {
      fprintf(stderr,
              "a saved tree did not load back alike: %lld nodes, %lld polygons, %lld points, "
              "then %s%lld, %lld, %lld\n",
              (long long)a.Nodes, (long long)a.Polygons, (long long)a.Points,
              second ? "" : "no tree: ", (long long)b.Nodes, (long long)b.Polygons,
              (long long)b.Points);
      abort();
    }
    SoftimageLoad_Free(second);
  }
  free(saved);
  SoftimageLoad_Free(first);
  return 0;
}
