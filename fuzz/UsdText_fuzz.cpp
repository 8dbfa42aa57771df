// Fuzzes the USD text reader: the input as a whole file's text (terminated
// as a loaded file is), read into a tree that is then walked and freed.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "USDIO.h"

namespace {

int64_t _Clock() { return 0; }
void _Message(const char *) {}
void _Set(float) {}
void _Redraw() {}
const USDProgress _Quiet = {_Clock, _Message, _Set, _Redraw};

// Touches every text and value the reader stored, so that the sanitizer
// sees a wrong count or a dangling pointer.
uint64_t _Walk(const YJsNode *node)
{
  uint64_t sum = 0;
  for (; node; node = node->Next) {
    for (const YJsChar *text : {node->Name, node->Prefix, node->Extra, node->Suffix, node->Suffix2})
      sum += text ? strlen(text) : 0;
    if (node->Value && node->ValueKind == USD_VALUE_TEXTS)
      for (int64_t i = 0; i < node->ValueCount; i++)
        sum += strlen(((char **)node->Value)[i]);
    else if (node->Value && (node->ValueKind == USD_VALUE_INTS || node->ValueKind == USD_VALUE_FLOATS))
      for (int64_t i = 0; i < node->ValueCount; i++)
        sum += ((const uint32_t *)node->Value)[i];
    else if (node->Value)
      sum += strlen(node->Value);
    sum += _Walk(node->FirstChild);
  }
  return sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  char *text = (char *)malloc(size + 1);
  if (!text)
    return 0;
  memcpy(text, data, size);
  text[size] = 0;
  YJsDoc *doc = YJsDoc_New(nullptr);
  if (doc && _USDA_LoadFromMemory(text, (int64_t)size, doc, _USD_Strings, &_Quiet) == 0) {
    volatile uint64_t sum = _Walk(doc->Root);
    (void)sum;
  }
  YJsDoc_Free(doc);
  free(text);
  return 0;
}
