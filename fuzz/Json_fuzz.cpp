// Fuzzes the JSON reader, then writes what it read back as JSON and reads
// that again.
#include <stdint.h>
#include <stdlib.h>

#include "ycore/Json.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // The reader's diagnostics would only slow the run down.
  freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static const char *const known[] = {"environment", "spherical_gaussians", "name"};
  int result = 0;
  YJsDoc *doc = YJsDoc_LoadFromMemory((const char *)data, (int64_t)size, known, 3, &result);
  if (!doc)
    return 0;
  if (doc->Root) {
    char *text = YJsNode_HrcSaveToMemory(doc->Root, "", 0x80);
    if (text) {
      YJsDoc *again = YJsDoc_LoadFromMemory(text, -1, nullptr, 0, &result);
      YJsDoc_Free(again);
      free(text);
    }
    char *compact = YJsNode_HrcSaveToMemory(doc->Root, "", 0x20 | 0x40 | 0x80 | 0x1);
    free(compact);
  }
  YJsDoc_Free(doc);
  return 0;
}
