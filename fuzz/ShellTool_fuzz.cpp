// Fuzzes the batch driver's reading of file arguments: the first two bytes
// choose the index of the first file argument and a frame range, the input's
// lines are the arguments. The per-file operation only checks the names.
#include "ShellTool.h"

#include <string.h>

#include <string>
#include <vector>

static int _Check(void *, const char *input, const char *output, ShellToolThread *)
{
  if (!input || !output)
    __builtin_trap();
  return strlen(output) % 7 == 0 ? YRES_CANNOT_OPEN_FILE : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2)
    return 0;
  const int first = data[0] % 8;
  const int64_t start = (int8_t)data[1] < 0 ? -1 : data[1] % 16, end = start + data[1] % 5;
  std::vector<std::string> args(1, "tool");
  args.emplace_back();
  for (size_t i = 2; i < size; i++) {
    if (data[i] == '\n')
      args.emplace_back();
    else
      args.back() += (char)data[i];
  }
  std::vector<char *> argv;
  for (std::string &a : args)
    argv.push_back(a.data());
  _YShellTool_ProcessFiles(_Check, nullptr, (int)argv.size(), argv.data(), first, start, end, 1, 0, 0);
  return 0;
}
