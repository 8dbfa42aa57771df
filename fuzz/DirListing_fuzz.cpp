// Names from outside (whatever a directory holds): the input's lines become
// files, a directory and links in a fresh directory, which is then listed
// in each mode with and without the file filter of the first line. Every
// name must be listed once, directories first, each group in strcmp's
// order, whether the kinds come from the directory or from a lookup.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ycore.h"

namespace {

std::string _Dir()
{
  static std::string dir;
  if (dir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ylvdirfuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      abort();
    dir = pattern;
    atexit([] { std::filesystem::remove_all(dir); });
  }
  return dir;
}

bool _Before(const YDirEntry &a, const YDirEntry &b)
{
  if ((a.isDir != 0) != (b.isDir != 0))
    return a.isDir != 0;
  return strcmp(a.name, b.name) < 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 2048)
    return 0;
  const std::string dir = _Dir();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directory(dir);
  std::string input((const char *)data, size);
  std::vector<std::string> lines;
  for (size_t start = 0; start <= input.size();) {
    size_t end = std::min(input.find('\n', start), input.size());
    lines.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  const std::string filter = lines.front().c_str();
  // Names: no "/", no NUL, not "." or "..", at most 200 bytes, each once.
  std::set<std::string> names;
  for (size_t i = 1; i < lines.size() && names.size() < 40; i++) {
    std::string name = lines[i].c_str();
    name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
    if (name.empty() || name == "." || name == ".." || name.size() > 200 || !names.insert(name).second)
      continue;
    const std::string path = dir + "/" + name;
    switch (names.size() % 4) {
    case 0: mkdir(path.c_str(), 0755); break;
    case 1: symlink(name.c_str(), path.c_str()); break; // to itself: a dangling link
    case 2: symlink(".", path.c_str()); break;          // to the directory
    default:
      if (FILE *f = fopen(path.c_str(), "w"))
        fclose(f);
    }
  }
  YDir_ShowCurrentDir = 0, YDir_ShowParentDir = 0;
  for (uint32_t flags : {0u, 1u, 3u, 1u | YDIR_TYPES_ONLY, 3u | YDIR_TYPES_ONLY}) {
    for (const char *pattern : {(const char *)nullptr, filter.c_str()}) {
      YDirEntry *entries = nullptr;
      int64_t count = 0, capacity = 0, dirs = 0;
      if (YDir_GetDir(dir.c_str(), flags, "*", pattern, YDir_UNIXFilterTokens, &entries, &count,
                      &capacity, &dirs, nullptr) != 0)
        abort();
      if (!std::is_sorted(entries, entries + count, _Before) || dirs > count)
        abort();
      std::set<std::string> listed;
      for (int64_t i = 0; i < count; i++)
        if (!names.count(entries[i].name) || !listed.insert(entries[i].name).second)
          abort();
      if (!pattern && listed != names)
        abort();
      YDirEntry_FreeArray(entries, count);
    }
  }
  return 0;
}
