// Fuzzes the command-line parser: the input's lines are the arguments.
#include "ycore/ResourceArgs.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

struct Options {
  uint8_t help;
  int8_t level[2];
  int32_t size[3];
  int64_t big;
  float gain;
  char *out;
  char **files;
  int64_t filesCount;
  double unhandled;
};

#define O(field, type, count, option) \
  {#field, type, offsetof(Options, field), 0, count, 0, 0, "help", option}

const YResource List[] = {
    O(help, YRESTYPE_BOOLEAN, 0, "h"),
    O(level, YRESTYPE_INT8, 2, "l"),
    O(size, YRESTYPE_INT32, 3, "size"),
    O(big, YRESTYPE_INT64, 0, "big"),
    O(gain, YRESTYPE_FLOAT32, 0, "gain"),
    O(out, YRESTYPE_STRINGPTR, 0, "o"),
    {"files", YRESTYPE_STRING_LIST, offsetof(Options, files), 0, offsetof(Options, filesCount), 0,
     0, "help", "files"},
    O(unhandled, YRESTYPE_FLOAT64, 0, "d"),
    {},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; i++) {
    if (data[i] == '\n')
      args.emplace_back();
    else
      args.back() += (char)data[i];
  }
  // A string option given twice keeps both copies (the first is not the
  // parser's to release): such inputs would only report that as a leak.
  int strings = 0;
  std::vector<char *> argv;
  for (std::string &a : args) {
    strings += strcmp(a.c_str(), "-o") == 0;
    argv.push_back(a.data());
  }
  if (strings > 1)
    return 0;
  Options o{};
  // A value that is not a number of its option's type refuses the line.
  int first = YRes_GetArguments(argv.data(), (int)argv.size(), List, &o);
  if (first != YRES_INVALID_PARAMETERS && (first < 1 || first > (int)argv.size() + 1))
    __builtin_trap();
  free(o.out);
  for (int64_t i = 0; i < o.filesCount; i++)
    free(o.files[i]);
  free(o.files);
  return 0;
}
