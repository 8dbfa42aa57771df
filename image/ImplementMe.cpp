// The image library's line for paths that are not finished.
#include "ImageInternal.h"

#include <stdarg.h>
#include <stdio.h>

void _YpImplementMe(const char *func, const char *file, int line, const char *gap,
                    const char *tail, ...)
{
  printf("%s() %s:%d%s%sIMPLEMENT ME%s", func, file, line, gap, YCodeYellow, YCodeNormal);
  va_list args;
  va_start(args, tail);
  vprintf(tail, args);
  va_end(args);
  fflush(stdout);
}
