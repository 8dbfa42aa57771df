// seqlink: makes a numbered sequence of symbolic links in the current
// directory, 0000<ext>, 0001<ext>, ..., pointing at the files named on the
// command line, optionally repeated and played forward and backward.
#include "ycore.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {
struct SeqLinkTool {
  int32_t Repeats;
  uint8_t Verbose;
  uint8_t PingPong;
};
} // namespace

static SeqLinkTool Tool;

static const YResource ArgResources[] = {
    {"Repeats", YRESTYPE_INT32, offsetof(SeqLinkTool, Repeats), 0, 0, 0, 0,
     "Repeat original sequence this many times", "r"},
    {"Ping-pong", YRESTYPE_BOOLEAN, offsetof(SeqLinkTool, PingPong), 0, 0, 0, 0,
     "Repeat original sequence forward, then backward", "p"},
    {"Verbose", YRESTYPE_BOOLEAN, offsetof(SeqLinkTool, Verbose), 0, 0, 0, 0, "Verbose mode", "v"},
    {},
};

static void _PrintUsage(void)
{
  printf("%sCreate numbered symbolic links v1.2.0 - YOLVANE-3D command-line tools\n%s", YCodeCyan,
         YCodeNormal1);
  printf("Usage: seqlink [%soptions%s] <input file(s)>\n\nOptions:\n", YCodeGreen, YCodeNormal1);
  printf(" %s-v%s  Verbose mode\n", YCodeGreen, YCodeNormal1);
  fflush(stdout);
  YRes_ArgsPrintUsage(ArgResources, 16);
}

// Links number to target as "<number, 4 digits at least><extension>";
// false when the link could not be made.
static bool _MakeLink(int64_t number, const char *target, const std::string &extension)
{
  char digits[32];
  snprintf(digits, sizeof digits, "%04lld", (long long)number);
  const std::string link = digits + extension;
  if (Tool.Verbose) {
    printf("%s -> %s\n", link.c_str(), target);
    fflush(stdout);
  }
  if (symlink(target, link.c_str()) == 0)
    return true;
  const int error = errno;
  fflush(stdout);
  fprintf(stderr, "seqlink: could not create link %s -> %s: %s\n", link.c_str(), target,
          strerror(error));
  return false;
}

int main(int argc, char **argv)
{
  if (argc < 3) {
    _PrintUsage();
    return 0;
  }
  Tool.Repeats = 1;
  Tool.Verbose = 0;
  Tool.PingPong = 0;
  const int first = YRes_GetArguments(argv, argc, ArgResources, &Tool);
  if (first < 0)
    return -1;
  const int64_t n = argc - first;
  if (Tool.Repeats <= 0 || n <= 0)
    return 0;

  // The extension of the file name only: a '.' in a directory name would put
  // the links into another directory.
  const char *dot = YStr_GetFileNameExtension(YStr_GetFileName(argv[first]));
  const std::string extension = dot ? dot : "";
  const int64_t cycle = Tool.PingPong ? 2 * n - 2 : n;
  bool failed = false;
  for (int64_t r = 0; r < Tool.Repeats; r++) {
    for (int64_t j = 0; j < n; j++)
      failed |= !_MakeLink(r * cycle + j, argv[first + j], extension);
    if (Tool.PingPong)
      for (int64_t k = 0; k + 3 <= n; k++)
        failed |= !_MakeLink(r * cycle + n + k, argv[first + n - 2 - k], extension);
  }
  // A link that could not be made is reported and skipped; the status tells
  // scripts that the sequence is incomplete.
  return failed ? 1 : 0;
}
