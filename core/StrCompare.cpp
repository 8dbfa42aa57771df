// String comparison, case and length.
#include "ycore/StrCompare.h"

#include <string.h>

int YStr_Equal(const char *a, const char *b)
{
  if (!a)
    return b == nullptr;
  if (!b)
    return 0;
  return strcmp(a, b) == 0;
}
