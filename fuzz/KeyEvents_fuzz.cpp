// Fuzzes the key event lists of virtual key bindings: text from root-window
// properties that any client may set and from users' binding files.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "xy.h"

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
