// dlist: lists directories and files one line per entry (type and
// permissions, links, owner, group, size, times, name), directories first,
// with a footer per directory and a total line for several paths; sizes of
// subdirectories are computed by walking them on request.
#include "ycore.h"

#include <grp.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>

// Turns the command line into directory listings on standard output. main reads the option letters
// into globals, sets up the name caches and the current year, then hands each path to _PrintDir.
// That function resolves links, fetches a directory's entries with YDir_GetDir and has
// _GetDirEntry append one coloured line per entry to a string, which _Write sends out. The option
// globals and the id caches are shared by the formatting helpers, so they must be set before the
// first path is listed. Sizes flow back through _PrintDir to main, which adds them up for the
// closing total.
static uint8_t _FullPaths, _PrintATime, _KiloMegaGiga;
// Stays 0 when the clock cannot be read; times are then printed with their year instead of hour
// and minute.
static int32_t _ThisYear;
// Set by -d. It lets the size walk follow links, shows a link's target size in place of its own,
// and makes the column width allow for that size.
uint8_t YDir_DereferenceSymLinks;

/* Owner and group name caches: records sorted by id. */
struct YIdName {
  uint32_t Id;
  char Name[16];
};
static YIdName *Y_Users, *Y_Groups;
static int64_t Y_NUsers, Y_NGroups, Y_MaxNUsers, Y_MaxNGroups;

// Indexed by the file type bits of the mode shifted down by 12, minus 1. A symbolic link, 0120000,
// gives 10 and so index 9, the 'l'; a regular file gives 8 and index 7, a '-'.
static const char _FileTypeLetters[] = "pc---b---l-S";

// The key is a bare id and the second argument a whole record, the argument order that bsearch
// uses.
int Y_UIDCmp(const void *key, const void *record)
{
  // Compared rather than subtracted, because the difference of two unsigned ids can wrap and would
  // give the wrong sign.
  const uint32_t a = *(const uint32_t *)key, b = ((const YIdName *)record)->Id;
  return a < b ? -1 : a > b ? 1 : 0;
}

int Y_GIDCmp(const void *key, const void *record)
{
  return Y_UIDCmp(key, record);
}

// The cached name of an id, asking the user or group database on a miss;
// null for an id the database does not know.
static const char *_IdName(uint32_t id, bool user)
{
  // References, so that the insertion below updates the chosen cache's pointer, count and capacity
  // in place.
  YIdName *&cache = user ? Y_Users : Y_Groups;
  int64_t &count = user ? Y_NUsers : Y_NGroups;
  int64_t &capacity = user ? Y_MaxNUsers : Y_MaxNGroups;
  YIdName *end = cache + count;
  YIdName *at = std::lower_bound(cache, end, id, [](const YIdName &r, uint32_t k) { return r.Id < k; });
  if (at != end && at->Id == id)
    return at->Name;

  const char *name = nullptr;
  if (user) {
    if (const passwd *pw = getpwuid(id))
      name = pw->pw_name;
  } else if (const group *gr = getgrgid(id)) {
    name = gr->gr_name;
  }
  // An unknown id is not cached, so each entry that has it asks the database again.
  if (!name)
    return nullptr;
  // Taken before the array can grow: realloc may move the records and leave the pointer from the
  // search dangling.
  const int64_t index = at - cache;
  if (count >= capacity) {
    YIdName *grown = (YIdName *)realloc(cache, (size_t)(capacity + 16) * sizeof(YIdName));
    // Without room the name is still returned, straight from the database's own storage. It is
    // valid only until the next lookup there, so callers must use it at once.
    if (!grown)
      return name;
    cache = grown;
    capacity += 16;
  }
  // Shifts the larger ids up by one record to keep the array sorted, which the binary search
  // relies on.
  memmove(cache + index + 1, cache + index, (size_t)(count - index) * sizeof(YIdName));
  cache[index].Id = id;
  // Names are cut to 15 characters here. The columns show at most 8 of a user name and 10 of a
  // group name, so the listing loses nothing by it.
  snprintf(cache[index].Name, sizeof cache[index].Name, "%s", name);
  count++;
  return cache[index].Name;
}

static void _Append(std::string &line, const char *format, ...) __attribute__((format(printf, 2, 3)));
static void _Append(std::string &line, const char *format, ...)
{
  va_list args, copy;
  va_start(args, format);
  // The measuring pass uses up its argument list, so it gets a copy and the original is left for
  // the real formatting.
  va_copy(copy, args);
  const int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    const size_t at = line.size();
    // One character more than the text, for the terminating null that vsnprintf writes; the second
    // resize drops it again.
    line.resize(at + (size_t)n + 1);
    vsnprintf(line.data() + at, (size_t)n + 1, format, args);
    line.resize(at + (size_t)n);
  }
  va_end(args);
}

// A name cut to width characters or padded to it with blanks; an id without
// a name as its number right-aligned in width columns.
static void _AppendIdColumn(std::string &line, uint32_t id, bool user, int width)
{
  // The width serves as both minimum and precision: with 8, "administrator" becomes "administ" and
  // "root" gets four blanks.
  if (const char *name = _IdName(id, user))
    _Append(line, "%-*.*s", width, width, name);
  else
    _Append(line, "%*u", width, id);
}

// "Mon dd hh:mm " for a time in this year, "Mon dd  yyyy " otherwise; 13
// blanks when the time cannot be broken down.
static void _AppendTime(std::string &line, int64_t seconds)
{
  const time_t t = (time_t)seconds;
  struct tm local;
  if (!localtime_r(&t, &local)) {
    line.append(13, ' ');
    return;
  }
  // Month and day take 7 characters and either ending below takes 6, which makes the 13 that the
  // failure case fills with blanks.
  _Append(line, "%s %2d ", YStr_Months[local.tm_mon], local.tm_mday);
  if (local.tm_year + 1900 == _ThisYear)
    _Append(line, "%2d:%02d ", local.tm_hour, local.tm_min);
  else
    _Append(line, " %4d ", local.tm_year + 1900);
}

// A size right-aligned in width columns: digit groups alternately plain and
// bold, or with -k the byte-size text and "B".
static void _AppendSize(std::string &line, int64_t size, int width, const char *colour)
{
  char text[64];
  if (_KiloMegaGiga) {
    int n = YStr_ByteSizeToString(size, text, 1, 1);
    // The 'B' overwrites the terminating null, so the text has to be ended again before it is
    // formatted with %s.
    text[n++] = 'B';
    text[n] = 0;
    _Append(line, "%s%*s", colour, width, text);
  } else {
    char *end = YStr_Int64ToStringHighlightThousands(size, std::min(width, 20), colour, nullptr, text);
    line.append(text, (size_t)(end - text));
  }
}

// The marker of a directory whose size is not shown as a number.
static void _AppendMarker(std::string &line, int width, const char *marker, bool bold)
{
  if (bold)
    line += YCodeBright;
  // A marker is 6 characters long, so width - 5 blanks bring it to width + 1, the same as a size
  // and its trailing blank. With width 13 that is 8 + 6 = 14.
  line.append((size_t)std::max(width - 5, 0), ' ');
  line += marker;
  if (bold)
    line += YCodeNormal1;
}

enum { _KindEntry = 0, _KindCurrent = 1, _KindParent = 2 };

/* One entry line into line. dirPath is the listed directory ("" for a path
   named on the command line); size (may be null) receives the computed size
   of a walked subdirectory, otherwise 0. */
static void _GetDirEntry(std::string &line, const YDirEntry *e, const std::string &dirPath, int kind,
                         int width, int64_t *size)
{
  // Cleared first, so the caller can add it up whatever path is taken below; only a successful
  // walk sets it.
  if (size)
    *size = 0;
  const unsigned mode = e->mode;
  const bool isLink = S_ISLNK(mode);
  const int type = (int)((mode & S_IFMT) >> 12);
  // The directory flag comes before the file type, so a link flagged as a directory shows 'd' and
  // not 'l'.
  line += e->isDir ? 'd' : (type >= 1 && type <= 12 ? _FileTypeLetters[type - 1] : '-');
  static const char rwx[] = "rwx";
  for (int i = 0; i < 9; i++) {
    // The mask moves from owner read down to execute for others: mode 0644 gives "rw-r--r--".
    char c = (mode & (0400u >> i)) ? rwx[i % 3] : '-';
    // Set-user-id and set-group-id take the place of the owner's and the group's execute letter,
    // whether or not that execute bit is set.
    if (!e->isDir && ((i == 2 && (mode & S_ISUID)) || (i == 5 && (mode & S_ISGID))))
      c = 's';
    line += c;
  }
  _Append(line, " %4u ", (unsigned)e->linkCount);
  _AppendIdColumn(line, e->uid, true, 8);
  line += ' ';
  _AppendIdColumn(line, e->gid, false, 10);
  line += ' ';

  // Size column: width characters and a blank.
  const std::string full = dirPath.empty() ? std::string(e->name) : dirPath + "/" + e->name;
  // A link to a directory is walked only with -d; otherwise it is treated like a directory without
  // a computed size.
  const bool computed = e->isDir && YDir_ComputeDirSizes && (!isLink || YDir_DereferenceSymLinks);
  if (!e->isDir) {
    if (isLink && YDir_DereferenceSymLinks) {
      _AppendSize(line, e->linkTargetSize, width, YCodeGreen);
      line += YCodeNormal1;
    } else {
      _AppendSize(line, e->size, width, YCodeNormal);
    }
    line += ' ';
  } else if (!computed) {
    // No directory is recognised as non-local here, so -N shows no marker.
    if (YDir_DisplayDirSizes) {
      _AppendSize(line, e->size, width, YCodeNormal);
      line += ' ';
    } else
      line.append((size_t)width + 1, ' ');
  } else if ((kind == _KindCurrent && !YDir_ComputeCurrentDirSize) ||
             (kind == _KindParent && !YDir_ComputeParentDirSize)) {
    // Fills the size column and its blank, so the time column stays aligned.
    line.append((size_t)width + 1, ' ');
  } else {
    int64_t walked = 0;
    const int result =
        YDir_GetSizeOfDir(full.c_str(), YDir_DoNFS, YDir_DereferenceSymLinks, &walked, nullptr, nullptr);
    // The two specific codes are tested before the general failure so that they get their own
    // markers. A marker leaves the size at 0, and the directory then adds nothing to the total.
    if (result == YRES_NFS_DIRECTORY)
      _AppendMarker(line, width, "  NFS ", true);
    else if (result == YRES_NO_MEMORY)
      _AppendMarker(line, width, "  NOM ", false);
    else if (result < 0)
      _AppendMarker(line, width, "  ??? ", false);
    else {
      _AppendSize(line, walked, width, YCodeCyan);
      line += ' ';
      line += YCodeNormal1;
      if (size)
        *size = walked;
    }
  }

  _AppendTime(line, e->modifyTime);
  if (_PrintATime) {
    line += ' ';
    _AppendTime(line, e->accessTime);
  }

  line += isLink ? YCodeGreen : e->isDir ? YCodeCyan : YCodeNormal1;
  line += _FullPaths ? full : std::string(e->name);
  if (isLink) {
    struct stat target;
    // stat follows the link, so it fails for a dangling one; the target is shown only when it
    // exists and its text was read.
    const bool resolves = stat(full.c_str(), &target) == 0 && e->linkTarget;
    if (e->isDir)
      line += '/';
    if (resolves) {
      line += " -> ";
      line += e->linkTarget;
      if (S_ISDIR(target.st_mode))
        line += '/';
    } else {
      line += " -> ?";
    }
  } else if (e->isDir) {
    line += '/';
  }
  line += YCodeNormal1;
  line += '\n';
}

static void _Write(const std::string &text)
{
  // write bypasses the stdio buffer, so text already printed through stdio has to go out first to
  // keep the output in order.
  fflush(stdout);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    // A write may take only part of the text, hence the loop; an error or a zero result drops the
    // rest.
    if (n <= 0)
      break;
    done += (size_t)n;
  }
}

static std::string _ByteSize(int64_t size)
{
  char text[64];
  int n = YStr_ByteSizeToString(size, text, 1, 1);
  text[n++] = 'B';
  return std::string(text, (size_t)n);
}

// Counts decimal digits for the size column: 0 gives 1 and 12345 gives 5.
static int _Digits(int64_t value)
{
  int n = 1;
  while (value >= 10) {
    value /= 10;
    n++;
  }
  return n;
}

static void _AppendFooter(std::string &out, const std::string &path, int64_t count, int64_t dirCount,
                          int64_t dotsMet, int64_t total)
{
  out += YCodeCyan;
  out.append(70, '-');
  _Append(out, "\nDirectory: '%s' ", path.c_str());
  // The directory count includes "." and ".." when they are shown, so they are taken off here.
  // With 10 entries, 5 of them directories and both dots shown, 3 directories remain and 10 - 2 -
  // 3 = 5 files.
  int64_t dirs = dirCount - (YDir_ShowCurrentDir ? 1 : 0) - (YDir_ShowParentDir ? 1 : 0);
  dirs = std::max<int64_t>(dirs, 0);
  const int64_t files = std::max<int64_t>(count - dotsMet - dirs, 0);
  const std::string size = _ByteSize(total);
  if (dirs > 0) {
    _Append(out, YDir_ShowParentDir ? " %s in %lld director" : "%s in %lld director", size.c_str(),
            (long long)dirs);
    out += dirs >= 2 ? "ies" : "y";
    if (files != 0)
      _Append(out, " and %lld file%s", (long long)files, files >= 2 ? "s" : "");
  } else {
    if (count > 0)
      _Append(out, " %s", size.c_str());
    if (files != 0)
      _Append(out, " in %lld file%s", (long long)files, files >= 2 ? "s" : "");
  }
  const time_t now = (time_t)YDir_CurrentTime;
  struct tm local {};
  localtime_r(&now, &local);
  _Append(out, "\nSystem time: %d %s %02d %02d:%02d:%02d%s", local.tm_year + 1900,
          YStr_Months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
          "\n");
  out += YCodeNormal1;
}

/* Lists one path; false when it was not listed (missing, or a link that does
   not resolve). *total gets the sizes listed, *isDir whether it was a
   directory. */
static bool _PrintDir(const char *argument, int64_t *total, bool *isDir)
{
  *total = 0;
  *isDir = false;
  struct stat status;
  // lstat, so that a link is seen as a link and resolved explicitly below.
  if (lstat(argument, &status) != 0)
    return false;
  std::string path = argument;
  if (S_ISLNK(status.st_mode)) {
    char *real = realpath(argument, nullptr);
    if (!real)
      return false;
    // From here on the resolved path stands for the argument: a directory named through a link is
    // listed, and named in the footer, by its real path.
    path = real;
    free(real);
    if (stat(path.c_str(), &status) != 0)
      return false;
  }

  if (!S_ISDIR(status.st_mode)) {
    YDirEntry entry{};
    entry.linkCount = (uint16_t)status.st_nlink;
    entry.uid = status.st_uid;
    entry.gid = status.st_gid;
    entry.size = status.st_size;
    // Sixteen bits hold both the file type and the permission bits.
    entry.mode = (uint16_t)status.st_mode;
    entry.accessTime = status.st_atime;
    entry.changeTime = status.st_ctime;
    entry.modifyTime = status.st_mtime;
    // Borrowed from the argument, so this entry must not be passed to YDirEntry_FreeArray. A file
    // reached through a link keeps the name it was given, with the target's size and times.
    entry.name = (char *)argument;
    std::string line;
    // The empty directory path makes the full name equal to the argument.
    _GetDirEntry(line, &entry, "", _KindEntry, 10, nullptr);
    _Write(line);
    *total = status.st_size;
    return true;
  }

  *isDir = true;
  std::string listed = path;
  if (listed.empty() || listed.back() != '/')
    listed += '/';
  YDirEntry *entries = nullptr;
  int64_t count = 0, capacity = 0, dirCount = 0, fileTotal = 0;
  if (YDir_GetDir(listed.c_str(), 3, "*", "*", YDir_UNIXFilterTokens, &entries, &count, &capacity,
                  &dirCount, &fileTotal) < 0) {
    YDirEntry_FreeArray(entries, count);
    return true;
  }

  int width;
  // Walked sizes are not known until their lines are written, so the column gets a fixed width.
  // Otherwise the largest size sets it, with a minimum of 5: 1234567 gives 7.
  if (YDir_ComputeDirSizes)
    width = _KiloMegaGiga ? 10 : 13;
  else if (_KiloMegaGiga)
    width = 10;
  else {
    int64_t largest = 0;
    for (int64_t i = 0; i < count; i++) {
      const YDirEntry &e = entries[i];
      largest = std::max(largest, S_ISLNK(e.mode) && YDir_DereferenceSymLinks ? e.linkTargetSize : e.size);
    }
    width = std::max(_Digits(largest), 5);
  }

  // Entries are written below the directory's own path without its trailing '/'.
  std::string dirPath = path;
  // Stops at one character so that the root directory keeps its "/".
  while (dirPath.size() > 1 && dirPath.back() == '/')
    dirPath.pop_back();
  std::string out;
  int64_t computed = 0, dotsMet = 0;
  for (int64_t i = 0; i < count; i++) {
    const YDirEntry &e = entries[i];
    const int kind = YStr_Equal(e.name, ".") ? _KindCurrent : YStr_Equal(e.name, "..") ? _KindParent : _KindEntry;
    dotsMet += kind != _KindEntry;
    int64_t size = 0;
    // The dot entries pass no size pointer: a walk of "." would count the listed directory's
    // contents again, and ".." would add even more.
    _GetDirEntry(out, &e, dirPath, kind, width, kind == _KindEntry ? &size : nullptr);
    computed += size;
    // Walking can take long, so each line is written as soon as it is ready. Without it the lines
    // are collected and written together with the footer.
    if (YDir_ComputeDirSizes) {
      _Write(out);
      out.clear();
    }
  }
  // Walked subdirectories and the file total from YDir_GetDir are separate sums; without -s the
  // first stays 0.
  _AppendFooter(out, path, count, dirCount, dotsMet, computed + fileTotal);
  _Write(out);
  *total = computed + fileTotal;
  YDirEntry_FreeArray(entries, count);
  return true;
}

static void _PrintHelp(void)
{
  static const char *const lines[][2] = {
      {"-a", "  Print time of last access\n"},
      {"-c", "  Don't show the entry of the current directory\n"},
      {"-d", "  Dereference symbolic links when recursively computing directory sizes\n"},
      {"-F", "  Show full path names\n"},
      {"-f", "  Skip NFS (non-local) directories with size computation (combined with -s)\n"},
      {"-k", "  Show sizes in x.xx kB / MB or GB format\n"},
      {"-N", "  Show if a directory is an NFS (non-local) directory\n"},
      {"-nMAX", " Limit number of entries to MAX\n"},
      {"-p", "  Don't show the entry of the parent directory\n"},
      {"-S", "  Sort entries by size\n"},
      {"-s", "  Compute directory sizes (descend into them recursively)\n"},
      {"-t", "  Sort entries by time\n"},
      {"-h", "  This help\n"},
  };
  std::string text;
  _Append(text, "%sDirectory lister v1.3 - YOLVANE-3D command-line tools%s\n", YCodeCyan, YCodeNormal1);
  text += "Features:\n - Separate directory and file list\n - Colors for easy identification of "
          "directories and links\n";
  _Append(text, "Usage: dlist [%s-acdFfkNnpSsth%s] <paths>\n\n", YCodeGreen, YCodeNormal1);
  for (const auto &line : lines)
    _Append(text, " %s%s%s%s", YCodeGreen, line[0], YCodeNormal1, line[1]);
  fputs(text.c_str(), stdout);
  fflush(stdout);
}

// The option letters of the first argument.
static void _ReadOptions(const char *letters)
{
  // Letters can be combined, as in "-sk". Unknown ones are skipped, and of S and t the later one
  // decides the order.
  for (const char *c = letters; *c; c++) {
    switch (*c) {
    case 'a': _PrintATime = 1; break;
    case 'c': YDir_ShowCurrentDir = 0; break;
    case 'd': YDir_DereferenceSymLinks = 1; break;
    case 'F': _FullPaths = 1; break;
    case 'f': YDir_DoNFS = 0; break;
    case 'k': _KiloMegaGiga = 1; break;
    case 'N': YDir_ShowNFSDirs = 1; break;
    case 'p': YDir_ShowParentDir = 0; break;
    case 'S': YDir_SortOrder = 2; break;
    case 's': YDir_ComputeDirSizes = 1; break;
    case 't': YDir_SortOrder = 1; break;
    case 'n': {
      char *end = nullptr;
      // The loop does not jump over the number; its digits match no option and fall through to the
      // default. "-n20k" sets a limit of 20 and then turns on k.
      const long value = strtol(c + 1, &end, 10);
      // Requiring a digit right after the letter rejects the signs and blanks that strtol would
      // accept, as in "-n-5".
      if (end != c + 1 && c[1] >= '0' && c[1] <= '9')
        YDir_Max_EntryNum = value;
      break;
    }
    default: break;
    }
  }
}

int main(int argc, char **argv)
{
  // Help is given only when -h is the sole argument; combined with other letters, the h is
  // ignored.
  if (argc == 2 && YStr_Equal(argv[1], "-h")) {
    _PrintHelp();
    return 0;
  }
  Y_MaxNUsers = Y_MaxNGroups = 16;
  Y_Users = (YIdName *)calloc(16, sizeof(YIdName));
  Y_Groups = (YIdName *)calloc(16, sizeof(YIdName));
  // With a capacity of 0 the first name found goes through realloc, which also accepts a null
  // array, so a failed allocation here does not end the program.
  if (!Y_Users || !Y_Groups)
    Y_MaxNUsers = Y_MaxNGroups = 0;

  const time_t now = time(nullptr);
  struct tm local;
  if (now != (time_t)-1 && localtime_r(&now, &local)) {
    YDir_CurrentTime = now;
    _ThisYear = local.tm_year + 1900;
  }

  int first = 1;
  // Only the first argument can hold options; a later one that starts with '-' is taken as a path.
  if (argc > 1 && argv[1][0] == '-') {
    _ReadOptions(argv[1] + 1);
    first = 2;
  }
  int64_t dirs = 0, others = 0, total = 0;
  // Without paths the current directory is listed. Its size is not added up, since the total line
  // needs at least two paths.
  if (first >= argc) {
    int64_t size;
    bool isDir;
    _PrintDir(".", &size, &isDir);
  }
  for (int i = first; i < argc; i++) {
    int64_t size;
    bool isDir;
    if (!_PrintDir(argv[i], &size, &isDir))
      continue;
    (isDir ? dirs : others)++;
    total += size;
  }
  // Needs two paths of the same kind: one directory and one file together give no total line.
  if (dirs >= 2 || others >= 2) {
    std::string line;
    _Append(line, "%s---------------------------------------------------------------------------%sTotal:%s in",
            YCodeCyan, "\n", _ByteSize(total).c_str());
    if (dirs >= 2)
      _Append(line, " %lld directories", (long long)dirs);
    else if (dirs == 1)
      line += "  1 directory";
    if (dirs && others)
      line += " and";
    if (others >= 2)
      _Append(line, " %lld files", (long long)others);
    else if (others == 1)
      line += " 1 file";
    line += YCodeNormal;
    line += '\n';
    // The listings have already gone directly to the descriptor, so this buffered line comes after
    // them.
    fputs(line.c_str(), stdout);
    fflush(stdout);
  }
  free(Y_Users);
  free(Y_Groups);
  return 0;
}
