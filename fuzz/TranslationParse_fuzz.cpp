// Fuzzes the translation-table parser with text as bindings, resources and
// users' files give it, as a translation and as an accelerator table.
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "xy.h"

// Xlib's quark table compares a name with the stored ones by memcmp over the
// name's length, which stops at the stored name's end, where the two differ;
// ASan's strict check would read the whole length of the stored name.
extern "C" const char *__asan_default_options()
{
  return "strict_memcmp=0";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // Every syntax error is reported; the reports would only slow the run.
  freopen("/dev/null", "w", stdout);
  Xy_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  std::string text((const char *)data, size);
  XyTranslations_Free(XyParseTranslationTable(text.c_str()));
  XyTranslations_Free(XyParseAcceleratorTable(text.c_str()));
  // The match tables only grow while tables live; none does now.
  _XyTMGlobal_FreeContents();
  return 0;
}
