// Fuzzes the whole load of USD text: the input as a file's text, read into
// the scene description tree and built into a scene (prims, meshes with
// their primvars, faces and subsets, skeletons, skins and materials), which
// is then freed.
#include "UsdLoad.h"

// Diagnostics go to a closed stream while fuzzing.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  UsdLoad_Run(data, size, USD_FILE_TEXT);
  return 0;
}
