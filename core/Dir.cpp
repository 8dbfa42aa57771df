// Directory listing: path types, filtered and sorted listings into entry
// records, the file module of an entry, and walks over a tree that report
// every file or add up the sizes.
#include "ycore/Dir.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

int32_t YDir_ShowCurrentDir = 1;
int32_t YDir_ShowParentDir = 1;
int64_t YDir_Max_EntryNum = 300000;
int32_t YDir_SortOrder = 0;
YFilterTokenSet YDir_UNIXFilterTokens = {"?", "*", "[", "]", "(", "|", ")"};
int32_t YDir_DisplayDirSizes = 1, YDir_DoNFS = 1, YDir_ComputeDirSizes = 0,
        YDir_ComputeCurrentDirSize = 0, YDir_ComputeParentDirSize = 0, YDir_ShowNFSDirs = 0,
        YDir_FollowLinks = 0;
int64_t YDir_CurrentTime = 0;

namespace {

// The real path of a path, or an empty text when it does not resolve.
std::string _RealPath(const std::string &path)
{
  char *real = realpath(path.c_str(), nullptr);
  std::string result = real ? real : "";
  free(real);
  return result;
}

void _Fill(YDirEntry *entry, const struct stat &st, const char *name)
{
  *entry = YDirEntry{};
  entry->linkCount = (uint16_t)st.st_nlink;
  entry->uid = st.st_uid;
  entry->gid = st.st_gid;
  entry->size = st.st_size;
  entry->mode = (uint16_t)st.st_mode;
  entry->accessTime = st.st_atime;
  entry->changeTime = st.st_ctime;
  entry->modifyTime = st.st_mtime;
  entry->name = YStrDup(name);
}

// A compiled filter of a listing: owned when it was tokenised here.
struct Filter {
  const YFilterToken *tokens = nullptr;
  YFilterToken *owned = nullptr;

  Filter(const void *pattern, const char (*tokenSet)[4])
  {
    if (!pattern)
      return;
    if (!tokenSet) {
      tokens = (const YFilterToken *)pattern;
      return;
    }
    if (YStr_FilterTokenize((const char *)pattern, tokenSet, &owned, 0, 1) == 0)
      tokens = owned;
  }
  ~Filter() { free(owned); }
  Filter(const Filter &) = delete;
  Filter &operator=(const Filter &) = delete;

  bool Pass(const char *name, bool caseSensitive) const
  {
    return !tokens || YStrFilter_Pass(tokens, name, caseSensitive);
  }
};

// The link's target: its real path with the target's size and kind, or the
// text the link holds followed by " ?".
void _LinkTarget(YDirEntry *entry, const std::string &path, int64_t *dirCount)
{
  std::string real = _RealPath(path);
  struct stat target;
  if (!real.empty()) {
    entry->linkTarget = YStrDup(real.c_str());
    if (stat(real.c_str(), &target) == 0) {
      entry->linkTargetSize = target.st_size;
      if (S_ISDIR(target.st_mode)) {
        entry->isDir = 1;
        (*dirCount)++;
      }
    }
    return;
  }
  char text[PATH_MAX + 3];
  ssize_t n = readlink(path.c_str(), text, PATH_MAX);
  if (n < 0)
    n = 0;
  memcpy(text + n, " ?", 3);
  entry->linkTarget = YStrDup(text);
}

// One entry of a tree walk: a name and its size (a followed link's
// target's), or a directory to visit.
struct WalkItem {
  std::string name;
  int64_t size;
};

// The shared walk: a stack of directories, last in first out. Every
// non-directory goes to visit (false stops the walk). Directories whose real
// path was seen before are not visited again when checkSeen is set, so link
// cycles end. Result 0, -81 stopped, -25 a path too long, -60 no memory (the
// "Stack" line names the directory and the stack's length).
int _Walk(const char *dir, bool followLinks, bool checkSeen,
          const std::function<bool(const WalkItem &, const std::string &)> &visit)
{
  if (!dir)
    return YRES_INVALID_PARAMETERS;
  std::vector<std::string> stack;
  std::string directory = dir;
  try {
    std::unordered_set<std::string> seen;
    stack.push_back(directory);
    if (checkSeen)
      seen.insert(_RealPath(dir));
    while (!stack.empty()) {
      directory = std::move(stack.back());
      stack.pop_back();
      if (directory.size() > YDIR_DIR_PATH_MAX)
        return YRES_TOO_LARGE;
      DIR *d = opendir(directory.c_str());
      if (!d)
        continue;
      std::string prefix = directory.ends_with('/') ? directory : directory + "/";
      int result = YRES_SUCCESS;
      try {
        for (struct dirent *e; result == YRES_SUCCESS && (e = readdir(d));) {
          if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
            continue;
          std::string path = prefix + e->d_name;
          if (path.size() > YDIR_PATH_MAX) {
            result = YRES_TOO_LARGE;
            break;
          }
          struct stat st;
          if (lstat(path.c_str(), &st) != 0)
            continue;
          if (S_ISLNK(st.st_mode) && followLinks) {
            std::string real = _RealPath(path);
            struct stat target;
            if (!real.empty() && stat(real.c_str(), &target) == 0) {
              path = real;
              st = target;
            }
          }
          if (S_ISDIR(st.st_mode)) {
            if (!checkSeen || seen.insert(_RealPath(path)).second)
              stack.push_back(path);
          } else if (!visit({e->d_name, (int64_t)st.st_size}, directory)) {
            result = YRES_STOPPED;
          }
        }
      } catch (...) {
        closedir(d);
        throw;
      }
      closedir(d);
      if (result != YRES_SUCCESS)
        return result;
    }
  } catch (const std::bad_alloc &) {
    printf("Stack: %s %d+%d\n", directory.c_str(), (int)stack.size(), 1);
    fflush(stdout);
    return YRES_NO_MEMORY;
  }
  return YRES_SUCCESS;
}

// A sort key of an entry in name order: directories first, then the name's
// first 16 bytes as two big-endian words (unsigned, as strcmp compares),
// the rest compared by strcmp only on a tie. The keys sit side by side, so
// sorting them touches no name until two share a long prefix.
struct _NameKey {
  uint64_t Head[2];
  YDirEntry *Entry;
  bool Dir;

  explicit _NameKey(YDirEntry *entry) : Head{0, 0}, Entry(entry), Dir(entry->isDir != 0)
  {
    const unsigned char *name = (const unsigned char *)(entry->name ? entry->name : "");
    for (int i = 0; i < 16 && name[i]; i++)
      Head[i / 8] |= (uint64_t)name[i] << (56 - 8 * (i % 8));
  }
  bool operator<(const _NameKey &o) const
  {
    if (Dir != o.Dir)
      return Dir;
    if (Head[0] != o.Head[0])
      return Head[0] < o.Head[0];
    if (Head[1] != o.Head[1])
      return Head[1] < o.Head[1];
    // Equal heads: the names are equal when they end within them.
    return (Head[1] & 0xFF) && strcmp(Entry->name + 16, o.Entry->name + 16) < 0;
  }
};

// Moves the entries into the order, order[i] being the index of the entry
// that goes to position i, following each cycle of the permutation in place.
void _Permute(YDirEntry *entries, std::vector<int64_t> &order)
{
  for (size_t start = 0; start < order.size(); start++) {
    if (order[start] < 0 || order[start] == (int64_t)start)
      continue;
    YDirEntry first = entries[start];
    size_t at = start;
    for (size_t from = (size_t)order[at]; from != start; at = from, from = (size_t)order[at]) {
      entries[at] = entries[from];
      order[at] = -1;
    }
    entries[at] = first;
    order[at] = -1;
  }
}

// Sorts the entries by YDir_DirEntCompare. Its "< 0" gives a strict weak
// order, and a stable sort keeps the directory's order where it gives none.
// Keys or indices are sorted and the records moved once: a record is many
// times their size.
void _Sort(YDirEntry *entries, int64_t n)
{
  auto less = [](const YDirEntry *a, const YDirEntry *b) { return YDir_DirEntCompare(a, b) < 0; };
  try {
    std::vector<int64_t> order((size_t)n);
    if (YDir_SortOrder == 0) {
      std::vector<_NameKey> keys;
      keys.reserve((size_t)n);
      for (int64_t i = 0; i < n; i++)
        keys.emplace_back(entries + i);
      std::stable_sort(keys.begin(), keys.end());
      for (int64_t i = 0; i < n; i++)
        order[(size_t)i] = keys[(size_t)i].Entry - entries;
    } else {
      for (int64_t i = 0; i < n; i++)
        order[(size_t)i] = i;
      std::stable_sort(order.begin(), order.end(),
                       [&](int64_t a, int64_t b) { return less(entries + a, entries + b); });
    }
    _Permute(entries, order);
  } catch (const std::bad_alloc &) {
    std::stable_sort(entries, entries + n,
                     [&](const YDirEntry &a, const YDirEntry &b) { return less(&a, &b); });
  }
}

} // namespace

int YDir_PathType(const char *path, int followLinks)
{
  struct stat st;
  if (!path || lstat(path, &st) != 0)
    return 0;
  if (S_ISLNK(st.st_mode)) {
    std::string real = followLinks ? _RealPath(path) : "";
    if (real.empty())
      return 2;
    if (stat(real.c_str(), &st) != 0)
      return 0;
  }
  if (S_ISREG(st.st_mode))
    return 1;
  if (S_ISCHR(st.st_mode))
    return 3;
  if (S_ISBLK(st.st_mode))
    return 4;
  if (S_ISDIR(st.st_mode))
    return YRES_IS_A_DIRECTORY;
  return 0;
}

int YDir_GetDir(const char *dir, uint32_t flags, const void *dirPattern, const void *filePattern,
                const char (*tokenSet)[4], YDirEntry **entries, int64_t *count, int64_t *capacity,
                int64_t *dirCount, int64_t *totalSize)
{
  if (!dir || !entries)
    return YRES_INVALID_PARAMETERS;
  if (strlen(dir) > YDIR_DIR_PATH_MAX)
    return YRES_TOO_LARGE;
  struct stat st;
  if (lstat(dir, &st) != 0)
    return YRES_READ_ERROR;
  std::string listed = dir;
  if (S_ISLNK(st.st_mode)) {
    listed = _RealPath(dir);
    if (listed.empty())
      return YRES_BROKEN_LINK;
    if (stat(listed.c_str(), &st) != 0)
      return YRES_NO_DIRINFO;
  }
  if (!S_ISDIR(st.st_mode))
    return YRES_SUCCESS;
  if (!listed.ends_with('/'))
    listed += '/';
  DIR *d = opendir(listed.c_str());
  if (!d)
    return YRES_SUCCESS;

  int64_t n = count ? *count : 0, room = capacity ? *capacity : 0, dirs = dirCount ? *dirCount : 0;
  int64_t bytes = 0;
  if (room < n) // an array of unknown capacity holds at least its entries
    room = n;
  if (!*entries) {
    *entries = (YDirEntry *)calloc(16, sizeof(YDirEntry));
    if (!*entries) {
      closedir(d);
      return YRES_NO_MEMORY;
    }
    n = 0;
    room = 16;
  }
  Filter dirFilter(dirPattern, tokenSet), fileFilter(filePattern, tokenSet);
  const bool caseLinks = flags & YDIR_CASE_LINKS, caseOthers = flags & YDIR_CASE_OTHERS;
  // Sorting by time or size needs every entry looked up.
  const bool typesOnly = (flags & YDIR_TYPES_ONLY) && YDir_SortOrder == 0;
  const int fd = dirfd(d);
  int result = YRES_SUCCESS;
  errno = 0;
  struct dirent *e = readdir(d);
  if (!e && errno != 0)
    result = YRES_READ_ERROR;
  for (; e && n < YDir_Max_EntryNum; e = readdir(d)) {
    const char *name = e->d_name;
    if (listed.size() + strlen(name) > YDIR_PATH_MAX)
      continue;
    // Entries are looked up relative to the open directory; with only the
    // types asked for, the directory's own type of an entry spares the
    // lookup (links are looked up for their targets all the same).
    if (typesOnly && e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) {
      st = {};
      st.st_mode = DTTOIF(e->d_type);
    } else if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    if (n >= room) {
      // Grown by half again (16 at first); when that fails the listing
      // stops with what it has.
      const int64_t grownRoom = room + std::max<int64_t>(16, room / 2);
      YDirEntry *grown = (YDirEntry *)realloc(*entries, (size_t)grownRoom * sizeof(YDirEntry));
      if (!grown) {
        result = YRES_NO_MEMORY;
        break;
      }
      *entries = grown;
      room = grownRoom;
    }
    YDirEntry *entry = *entries + n;
    if (S_ISLNK(st.st_mode)) {
      if (!fileFilter.Pass(name, caseLinks))
        continue;
      _Fill(entry, st, name);
      _LinkTarget(entry, listed + name, &dirs);
    } else if (S_ISDIR(st.st_mode)) {
      if ((!strcmp(name, ".") && !YDir_ShowCurrentDir) ||
          (!strcmp(name, "..") && !YDir_ShowParentDir) || !dirFilter.Pass(name, caseOthers))
        continue;
      _Fill(entry, st, name);
      entry->isDir = 1;
      dirs++;
    } else {
      if (!fileFilter.Pass(name, caseOthers))
        continue;
      _Fill(entry, st, name);
      bytes += st.st_size;
    }
    n++;
  }
  closedir(d);
  if (count)
    *count = n;
  if (capacity)
    *capacity = room;
  if (dirCount)
    *dirCount = dirs;
  if (totalSize)
    *totalSize = bytes;
  _Sort(*entries, n);
  return result;
}

int YDir_DirEntCompare(const void *pa, const void *pb)
{
  const YDirEntry *a = (const YDirEntry *)pa, *b = (const YDirEntry *)pb;
  if ((a->isDir != 0) != (b->isDir != 0))
    return a->isDir ? -1 : 1;
  switch (YDir_SortOrder) {
  case 0: return strcmp(a->name ? a->name : "", b->name ? b->name : "");
  case 1: return a->modifyTime < b->modifyTime ? -1 : 1;
  case 2: return (uint64_t)a->size < (uint64_t)b->size ? -1 : 1;
  default: return 0;
  }
}

void YDirEntry_FreeArray(YDirEntry *entries, int64_t count)
{
  if (!entries)
    return;
  for (int64_t i = 0; i < count; i++) {
    free(entries[i].name);
    free(entries[i].linkTarget);
  }
  free(entries);
}

YIOModule *YDirEntry_GetFormat(YDirEntry *entry)
{
  if (!entry)
    return nullptr;
  const char *dot = entry->isDir || !entry->name ? nullptr : strrchr(entry->name, '.');
  return entry->format = dot ? Y_IOModuleByExtension(dot) : nullptr;
}

int YDir_RecurseDir(const char *dir, int, int followLinks, int, YDirRecurseFunc callback,
                    void *clientData)
{
  int64_t index = 0;
  return _Walk(
      dir, followLinks, true, [&](const WalkItem &item, const std::string &directory) {
        if (!callback)
          return true;
        YDirEntry entry{};
        entry.name = YStrDup(item.name.c_str());
        entry.size = item.size;
        return callback(&entry, directory.c_str(), 0, ++index, clientData) != YRES_STOP;
      });
}

int YDir_GetSizeOfDir(const char *dir, int, int followLinks, int64_t *totalBytes,
                      int64_t *fileCount, int64_t *dirCount)
{
  int64_t bytes = 0, files = 0;
  int result = _Walk(dir, followLinks, followLinks, [&](const WalkItem &item, const std::string &) {
    bytes += item.size;
    files++;
    return true;
  });
  if (totalBytes)
    *totalBytes = bytes;
  if (fileCount)
    *fileCount = files;
  if (dirCount)
    *dirCount = 0;
  return result;
}
