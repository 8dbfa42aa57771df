/* Diagnostic lines captured from standard output, with their source line
   numbers replaced by '#', so that tests do not depend on them. */
#ifndef TESTS_CORE_DIAGTEXT_H
#define TESTS_CORE_DIAGTEXT_H

#include <ctype.h>

#include <string>

/* "f() file.cpp:123  text" -> "f() file.cpp:#  text", for every line. */
inline std::string DiagWithoutLineNumbers(const std::string &text)
{
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    out += text[i];
    if (text[i] != ':')
      continue;
    size_t end = i + 1;
    while (end < text.size() && isdigit((unsigned char)text[end]))
      end++;
    if (end > i + 1 && text.compare(end, 2, "  ") == 0) {
      out += '#';
      i = end - 1;
    }
  }
  return out;
}

#endif
