// Fuzzes the key event lists of virtual key bindings: text from root-window
// properties that any client may set and from users' binding files.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "xy.h"

// Xlib's quark table compares a name with the stored ones by memcmp over the
// name's length, which stops at the stored name's end, where the two differ;
// ASan's strict check would read the whole length of the stored name.
extern "C" const char *__asan_default_options()
{
  return "strict_memcmp=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  std::string text((const char *)data, size);
  int32_t *types;
  uint64_t *keysyms;
  uint32_t *modifiers;
  int n = _XyMapKeyEvents(text.c_str(), &types, &keysyms, &modifiers);
  if (n > 0 && (!types || !keysyms || !modifiers))
    abort();
  free(types);
  free(keysyms);
  free(modifiers);
  return 0;
}
