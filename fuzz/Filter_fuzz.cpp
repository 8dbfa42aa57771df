// Wildcard patterns and texts from outside (typed filters, prim paths): a
// pattern and a text separated by the first newline.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore.h"

static const YFilterTokenSet kUnixTokens = {"?", "*", "[", "]", "(", "|", ")"};
static const YFilterTokenSet kHashTokens = {"?", "*", "[#", "#]", "(#", "|#", "#)"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 4096)
    return 0;
  std::string input((const char *)data, size);
  input = input.c_str();  // texts end at the first NUL
  size_t newline = input.find('\n');
  std::string pattern = input.substr(0, newline);
  std::string text = newline == std::string::npos ? "" : input.substr(newline + 1);

  for (const YFilterTokenSet *tokens : {&kUnixTokens, &kHashTokens}) {
    for (int exact = 0; exact < 2; exact++) {
      YFilterToken *filter = nullptr;
      if (YStr_FilterTokenize(pattern.c_str(), *tokens, &filter, 0, exact) != 0)
        abort();
      YStrFilter_Pass(filter, text.c_str(), 0);
      int pass = YStrFilter_Pass(filter, text.c_str(), 1);
      // Contains mode passes whatever exact mode passes.
      if (exact == 0 && !pass && pattern == text && !YStrFilter_HasWildcard(filter))
        abort();
      // Wrapped in a group the filter runs on the automaton; plain filters of
      // characters, '?' and '*' take the simple match. Both must agree.
      bool plain = true;
      size_t count = 0;
      for (; filter[count]; count++)
        plain &= filter[count] < YFILTER_SET_START;
      if (plain && !YStrFilter_All(filter)) {
        std::vector<YFilterToken> grouped(1, (YFilterToken)YFILTER_GROUP_START);
        grouped.insert(grouped.end(), filter, filter + count);
        grouped.push_back(YFILTER_GROUP_END);
        grouped.push_back(0);
        if (YStrFilter_Pass(grouped.data(), text.c_str(), 1) != pass)
          abort();
      }
      free(filter);
    }
    YStr_GetLastNonWildPos(pattern.c_str(), *tokens);
  }

  YSearchOptions options;
  YStr_DefaultSearchOptions(&options);
  options.WholeWords = size & 1;
  options.CaseSensitive = (size >> 1) & 1;
  int64_t found, length, upper = (int64_t)text.size();
  YStr_FindString(text.c_str(), 0, 0, upper, pattern.c_str(), 1, &found, &length, &options);
  YStr_FindString(text.c_str(), upper, 0, upper, pattern.c_str(), 2, &found, &length, &options);
  return 0;
}
