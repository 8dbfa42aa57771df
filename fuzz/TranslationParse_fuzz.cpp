// Fuzzes the translation-table parser with text as bindings, resources and
// users' files give it, as a translation and as an accelerator table.
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "xy.h"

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
