// Fuzzes the USD writer through a round trip: the input loaded as USD text,
// each root hierarchy of it saved and the saves loaded again. The writer
// either refuses a hierarchy with its reason or writes text that loads with
// as many nodes, polygons and points as it was saved from.
#include "UsdRoundTrip.h"

// Diagnostics go to a closed stream while fuzzing.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  Y3dScene *scene = nullptr;
  if (UsdText_Load(data, size, &scene) == 0 && scene) {
    UsdCounts again;
    const int32_t result = UsdRoundTrip(scene, &again);
    const UsdCounts first = UsdCounts_Of(scene);
    if (result <= -1000 || (result == 0 && !(again == first))) {
      fprintf(stderr, "round trip %d: %lld/%lld/%lld nodes/polygons/points became %lld/%lld/%lld\n",
              result, (long long)first.Nodes, (long long)first.Polygons, (long long)first.Points,
              (long long)again.Nodes, (long long)again.Polygons, (long long)again.Points);
      abort();
    }
  }
  Y3dScene_Free(scene);
  return 0;
}
