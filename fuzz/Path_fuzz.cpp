// Paths from outside (scene files, typed names, command lines) taken apart
// into small fixed buffers: nothing may be written past them.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ycore.h"

static void Check(bool condition)
{
  if (!condition)
    abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 4096)
    return 0;
  std::string input((const char *)data, size);
  const char *path = input.c_str();
  size_t length = strlen(path);

  YStr_GetFileName(path);
  YStr_GetFileNameLength(path);
  YStr_GetFileNameExtension(path);
  const char *suffixes[] = {".png", ".tif", ".", "", nullptr};
  YStr_FileNameExtensionsMatch(path, suffixes);

  // Small buffers with a guard byte after them.
  char small[17];
  small[16] = '#';
  YStr_GetPathName(path, small, 16);
  Check(small[16] == '#');
  int64_t number;
  char *ext = nullptr;
  int result = YStr_GetBasePath(path, size & 1 ? suffixes : nullptr, 1, small, 16, &number, &ext);
  Check(small[16] == '#' && (result < 0 || (size_t)result <= length));
  free(ext);
  char *base = nullptr;
  ext = nullptr;
  YStr_GetBasePath(path, nullptr, 0, &base, 0, nullptr, &ext);
  free(base);
  free(ext);

  std::string parent(length + 1, '#');
  YStr_GetParentDir(path, parent.data());

  free(YStr_GetPathName(path, nullptr, 0));
  // No '~' here: a user name would ask the password database on every run.
  if (!strchr(path, '~')) {
    free(YStr_CorrectDirName(path));
    free(YStr_CorrectPath(path));
  }
  return 0;
}
