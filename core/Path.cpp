// Paths and file names: splitting, suffix lists, parent directories, base
// paths of numbered files, directory-name expansion, the current directory
// and the directory of the running executable.
//
// Work is done in growing strings; results that go into caller buffers are
// bounded by the sizes the callers give, so no outside text can overrun them.
#include "ycore/Path.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "ycore/Filter.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"

static bool _IsSeparator(char c)
{
  return c == '/' || c == '\\';
}

// Index of the last '/' or '\', or npos.
static size_t _LastSeparator(std::string_view path)
{
  return path.find_last_of("/\\");
}

static char *_NewString(std::string_view text)
{
  return YStrNDup(text.data(), (int64_t)text.size());
}

int YStr_PathIsAbsolute(const char *path)
{
  return path && path[0] == '/';
}

char *YStr_GetFileName(const char *path)
{
  if (!path || !*path)
    return nullptr;
  std::string_view view(path);
  size_t separator = _LastSeparator(view);
  if (separator == std::string_view::npos)
    return (char *)path;
  if (separator + 1 == view.size())
    return nullptr;
  return (char *)path + separator + 1;
}

int64_t YStr_GetFileNameLength(const char *path)
{
  if (!path)
    return 0;
  const char *slash = strrchr(path, '/');
  return (int64_t)strlen(slash ? slash + 1 : path);
}

char *YStr_GetFileNameExtension(const char *name)
{
  if (!name || !*name)
    return nullptr;
  return (char *)strrchr(name, '.');
}

int YStr_FileNameExtensionsMatch(const char *name, const char *const *suffixes)
{
  if (!name || !suffixes)
    return 0;
  std::string_view view(name);
  for (; *suffixes; suffixes++) {
    std::string_view suffix(*suffixes);
    if (suffix.size() < view.size() && view.ends_with(suffix))
      return 1;
  }
  return 0;
}

char *YStr_GetPathName(const char *path, char *buf, int64_t bufSize)
{
  if (!path)
    return nullptr;
  size_t separator = _LastSeparator(path);
  if (separator == std::string_view::npos) {
    if (buf && bufSize > 0)
      buf[0] = 0;
    return nullptr;
  }
  size_t length = separator + 1;
  if (!buf)
    return _NewString(std::string_view(path, length));
  if (bufSize <= 0)
    return nullptr;
  if ((int64_t)length + 1 > bufSize) {
    buf[0] = 0;
    return buf;
  }
  memmove(buf, path, length);  // buf may be path itself
  buf[length] = 0;
  return buf;
}

char *YStr_GetParentDir(const char *path, char *dst)
{
  if (!dst)
    return nullptr;
  std::string_view view(path ? path : "");
  if (view == "/")
    return nullptr;
  // The parent is never longer than the path, so a dst that holds the path holds it.
  if (view.size() > 1 && view.back() == '/')
    view.remove_suffix(1);
  size_t slash = view.rfind('/');
  size_t length = slash == std::string_view::npos ? 0 : slash + 1;
  memmove(dst, view.data(), length);  // dst may be path itself
  dst[length] = 0;
  return dst;
}

int64_t YStr_GetLastNonWildPos(const char *pattern, const char (*tokens)[4])
{
  if (!pattern)
    return 0;
  std::string_view view(pattern);
  size_t start = 0;
  YFilterToken *filter = nullptr;
  for (size_t slash; (slash = view.find('/', start)) != std::string_view::npos; start = slash + 1) {
    if (!tokens || slash == start)
      continue;
    std::string component(view.substr(start, slash - start));
    if (YStr_FilterTokenize(component.c_str(), tokens, &filter, (int64_t)component.size(), 1) == 0 &&
        YStrFilter_HasWildcard(filter))
      break;
    free(filter);
    filter = nullptr;
  }
  free(filter);
  return (int64_t)start;
}

// Stores the base: into dst (dstSize bytes) or, with dstSize 0, as a new string through dst.
static int _StoreBase(std::string_view base, void *dst, int64_t dstSize)
{
  if (dstSize == 0) {
    char *copy = _NewString(base);
    *(char **)dst = copy;
    return copy ? YRES_SUCCESS : YRES_NO_MEMORY;
  }
  if ((int64_t)base.size() + 1 > dstSize)
    return YRES_NO_MEMORY;
  memcpy(dst, base.data(), base.size());
  ((char *)dst)[base.size()] = 0;
  return YRES_SUCCESS;
}

int YStr_GetBasePath(const char *path, const char *const *extensions, int stripNumber, void *dst,
                     int64_t dstSize, int64_t *number, char **ext)
{
  if (ext)
    *ext = nullptr;
  if (!dst || dstSize < 0)
    return YRES_INVALID_PARAMETERS;
  if (!path) {
    _StoreBase("", dst, dstSize);
    if (number)
      *number = -1;
    return YRES_NO_DATA;
  }
  std::string_view view(path);
  size_t slash = view.rfind('/');
  size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;
  // Room a suffix must leave: characters from the last '/' (inclusive) to the end.
  size_t tail = slash == std::string_view::npos ? view.size() : view.size() - slash;

  const char *ownExtension[2] = {YStr_GetFileNameExtension(path), nullptr};
  const char *const *suffixes = extensions ? extensions : ownExtension;
  std::string_view base = view, matched;
  bool found = false;
  for (; *suffixes && !found; suffixes++) {
    std::string_view suffix(*suffixes);
    if (suffix.size() + 1 < tail && view.ends_with(suffix) && suffix.starts_with('.')) {
      base = view.substr(0, view.size() - suffix.size());
      matched = suffix;
      found = true;
    }
  }
  if (!found) {
    // The last '.' of the file name; a name without one keeps the whole path.
    size_t dot = view.rfind('.');
    if (dot != std::string_view::npos && dot >= fileStart)
      base = view.substr(0, dot);
  }

  // The whole base must fit before its number is cut off.
  if (dstSize != 0 && (int64_t)base.size() + 1 > dstSize)
    return YRES_NO_MEMORY;
  if (stripNumber && !base.empty()) {
    size_t digits = base.size();
    while (digits > 0 && base[digits - 1] >= '0' && base[digits - 1] <= '9')
      digits--;
    uint64_t value = 0;
    for (size_t i = digits; i < base.size(); i++)
      value = value * 10 + (uint64_t)(base[i] - '0');
    if (number)
      *number = (int64_t)value;
    base = base.substr(0, digits);
  }
  int result = _StoreBase(base, dst, dstSize);
  if (result != YRES_SUCCESS)
    return result;
  if (found && ext)
    *ext = _NewString(matched);
  // "/name" counts as a name without directory.
  return slash == std::string_view::npos || slash == 0 ? 0 : (int)fileStart;
}

// The system's current directory, any length; empty when unavailable.
static std::string _SystemCurrentDir()
{
  char *cwd = getcwd(nullptr, 0);
  std::string dir = cwd ? cwd : "";
  free(cwd);
  return dir;
}

// Home directory of a user from the password database; false when there is no such user.
static bool _UserHome(const std::string &user, std::string &home)
{
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? (size_t)size : 16384);
  struct passwd entry, *result = nullptr;
  while (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &result) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (!result)
    return false;
  home = result->pw_dir ? result->pw_dir : "";
  return true;
}

char *YStr_CorrectDirName(const char *dir)
{
  if (!dir)
    return nullptr;
  std::string_view in(dir);
  std::string out;
  if (in.empty() || (in[0] != '$' && in[0] != '/' && in[0] != '~')) {
    out = _SystemCurrentDir();
    if (out.empty() || out.back() != '/')
      out += '/';
    if (in.starts_with("./"))
      in.remove_prefix(2);
  }
  for (size_t i = 0; i < in.size();) {
    char c = in[i];
    if (c == '~' || c == '$') {
      size_t end = in.find('/', i + 1);
      if (end == std::string_view::npos)
        end = in.size();
      std::string name(in.substr(i + 1, end - i - 1));
      if (c == '$') {
        const char *value = getenv(name.c_str());
        out += value ? value : "";
      } else if (name.empty()) {
        const char *home = getenv("HOME");
        out += home ? home : "";
      } else {
        std::string home;
        if (!_UserHome(name, home))
          return nullptr;
        out += home;
      }
      i = end;
      continue;
    }
    // Runs of slashes become one.
    if (!(c == '/' && !out.empty() && out.back() == '/'))
      out += c;
    i++;
  }
  return _NewString(out);
}

char *YStr_CorrectPath(const char *path)
{
  if (!path || !*path)
    return nullptr;
  std::string_view view(path);
  size_t separator = _LastSeparator(view);
  if (separator == std::string_view::npos)
    return YStrDup(path);
  std::string directory(view.substr(0, separator + 1));
  std::string_view name = view.substr(separator + 1);
  char *expanded = YStr_CorrectDirName(directory.c_str());
  if (!expanded)
    return _NewString(name);
  std::string result = std::string(expanded) + std::string(name);
  free(expanded);
  return _NewString(result);
}

static bool _SameObject(const char *a, const char *b)
{
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

char *YStr_CurrentDir(int withSlash)
{
  // PWD keeps the name the user typed for a directory reached through a symbolic link.
  const char *pwd = getenv("PWD");
  std::string dir;
  if (pwd && *pwd && _SameObject(pwd, "."))
    dir = pwd;
  else
    dir = _SystemCurrentDir();
  if (dir.empty()) {
    const char *home = getenv("HOME");
    if (!home)
      return nullptr;
    dir = home;
    if (withSlash && (dir.empty() || dir.back() != '/'))
      dir += '/';
    return _NewString(dir);
  }
  if (withSlash) {
    if (dir.back() != '/')
      dir += '/';
  } else if (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  return _NewString(dir);
}

char *Y_LaunchPath(void)
{
  // The executable from /proc/self/exe; a link that fills the buffer may be
  // cut, so the buffer grows until it holds the whole target.
  std::vector<char> buffer(1024);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0)
      return nullptr;
    if ((size_t)n < buffer.size()) {
      buffer[(size_t)n] = 0;
      break;
    }
    if (buffer.size() >= (1u << 16))
      return nullptr;
    buffer.resize(buffer.size() * 2);
  }
  char *dir = YStr_GetPathName(buffer.data(), nullptr, 0);
  if (!dir)
    return nullptr;
  size_t length = strlen(dir);
  if (length > 1 && _IsSeparator(dir[length - 1]))
    dir[length - 1] = 0;
  return dir;
}
