// Whole-file load, save and copy, and directory creation and removal.
#include "ycore/File.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ycore/Log.h"
#include "ycore/Result.h"

enum { _CopyChunk = 65536 };

static bool _NoName(const char *path)
{
  return !path || !path[0];
}

static bool _EndsWithSlash(const char *path)
{
  return path[strlen(path) - 1] == '/';
}

// A file path must name something and must not name a directory by its
// trailing slash; 0 or the result code.
static int _CheckFilePath(const char *path)
{
  if (_NoName(path))
    return YRES_NO_FILE_NAME;
  if (_EndsWithSlash(path))
    return YRES_IS_A_DIRECTORY;
  return 0;
}

// Reads up to size bytes of an open descriptor; the count read, or -1.
static int64_t _ReadAll(int fd, char *buffer, int64_t size)
{
  int64_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, buffer + done, (size_t)(size - done));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return -1;
    }
    if (n == 0)
      break;
    done += n;
  }
  return done;
}

int YFile_Load(const char *path, char **buffer, int64_t *size)
{
  if (int bad = _CheckFilePath(path))
    return bad;
  if (!buffer)
    return YRES_NO_DESTINATION;
  *buffer = nullptr;

  // The target of a link decides: a link to a directory is a directory.
  struct stat st;
  if (stat(path, &st) != 0)
    return YRES_NO_SUCH_FILE;
  if (S_ISDIR(st.st_mode))
    return YRES_IS_A_DIRECTORY;
  if (!S_ISREG(st.st_mode))
    return YRES_NOT_A_FILE;

  // The system decides on permission (root, supplementary groups, ACLs).
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return errno == EACCES ? YRES_NO_READ_PERMISSION : YRES_CANNOT_OPEN_FILE;
  // The path may have been replaced since the stat: check what was opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return YRES_NOT_A_FILE;
  }
  char *data = (char *)malloc((size_t)st.st_size + 1);
  if (!data) {
    close(fd);
    return YRES_NO_MEMORY;
  }
  int64_t got = _ReadAll(fd, data, (int64_t)st.st_size);
  close(fd);
  if (got < 0) {
    free(data);
    return YRES_READ_ERROR;
  }
  data[got] = '\0';
  *buffer = data;
  if (size)
    *size = got;
  return YRES_SUCCESS;
}

// Reads the rest of an open stream from its start; NUL-terminated when asked.
static int _StreamLoad(FILE *file, char **buffer, int64_t *size, bool terminate)
{
  if (fseek(file, 0, SEEK_END) != 0)
    return YRES_SEEK_ERROR;
  long length = ftell(file);
  if (length < 0 || fseek(file, 0, SEEK_SET) != 0)
    return YRES_SEEK_ERROR;
  // One spare byte always, so an empty file still gets a buffer.
  char *data = (char *)malloc((size_t)length + 1);
  if (!data)
    return YRES_NO_MEMORY;
  size_t got = fread(data, 1, (size_t)length, file);
  if (got < (size_t)length && ferror(file)) {
    free(data);
    return YRES_READ_ERROR;
  }
  if (terminate)
    data[got] = '\0';
  *buffer = data;
  if (size)
    *size = (int64_t)got;
  return YRES_SUCCESS;
}

int YFile_TextFileLoad(const char *path, char **buffer, int64_t *size, int terminate)
{
  if (int bad = _CheckFilePath(path))
    return bad;
  if (!buffer)
    return YRES_NO_DESTINATION;
  FILE *file = fopen(path, "r");
  if (!file)
    return YRES_CANNOT_OPEN_FILE;
  int result = _StreamLoad(file, buffer, size, terminate != 0);
  fclose(file);
  return result;
}

int YFile_OpenFileLoad(FILE *file, char **buffer, int64_t *size)
{
  if (!file || !buffer)
    return YRES_NO_DATA;
  *buffer = nullptr;
  return _StreamLoad(file, buffer, size, true);
}

int YFile_Save(const char *path, const void *data, int64_t length)
{
  if (int bad = _CheckFilePath(path))
    return bad;
  if (!data || length <= 0)
    return YRES_NO_DATA;
  FILE *file = fopen(path, "wb");
  if (!file)
    return YRES_CANNOT_OPEN_FILE;
  // A full disk shows either in the write or, for buffered data, in the
  // close: both are failures, never a saved file.
  int failure = 0;
  errno = 0;
  if (fwrite(data, 1, (size_t)length, file) != (size_t)length)
    failure = errno ? errno : EIO;
  errno = 0;
  if (fclose(file) != 0 && !failure)
    failure = errno ? errno : EIO;
  if (failure)
    return failure == ENOSPC ? YRES_NO_SPACE : YRES_WRITE_ERROR;
  return YRES_SUCCESS;
}

int YFile_Copy(const char *source, const char *destination)
{
  if (_NoName(source) || _NoName(destination))
    return YRES_NO_FILE_NAME;
  FILE *in = fopen(source, "rb");
  if (!in) {
    YDiag(YCodeYellow, "Could not open source file");
    return YRES_CANNOT_OPEN_FILE;
  }
  FILE *out = fopen(destination, "wb");
  if (!out) {
    fclose(in);
    return YRES_NO_DESTINATION;
  }
  std::string chunk(_CopyChunk, '\0');
  int result = YRES_SUCCESS;
  for (;;) {
    size_t got = fread(chunk.data(), 1, _CopyChunk, in);
    if (got < _CopyChunk && ferror(in)) {
      result = YRES_READ_ERROR;
      break;
    }
    if (got && fwrite(chunk.data(), 1, got, out) != got) {
      result = YRES_WRITE_ERROR;
      break;
    }
    if (got < _CopyChunk)
      break;
  }
  fclose(in);
  // Buffered bytes are written by the close; its failure is a write failure.
  if (fclose(out) != 0 && result == YRES_SUCCESS)
    result = YRES_WRITE_ERROR;
  return result;
}

// Failure text of YFile_MkDir; the line is left open for the caller's words.
static int _MkDirReport(int result, int verbosity, int line)
{
  if (verbosity == 1)
    printf("- %s%s%s", YCodeYellow, YResult_ToString(result), YCodeNormal);
  else if (verbosity >= 2)
    printf("%s() %s:%d  - %s%s%s", "YFile_MkDir", Y_FILE_NAME, line, YCodeYellow,
           YResult_ToString(result), YCodeNormal);
  fflush(stdout);
  return result;
}

static void _MkDirShow(const char *path, int line)
{
  printf("%s() %s:%d  [%s%s%s]\n", "YFile_MkDir", Y_FILE_NAME, line, YCodeGreen, path, YCodeNormal);
  fflush(stdout);
}

int YFile_MkDir(const char *path, int withParents, int verbosity)
{
  if (_NoName(path))
    return YRES_NO_FILE_NAME;
  if (!withParents) {
    if (mkdir(path, 0777) == 0)
      return YRES_SUCCESS;
    int result = errno == EEXIST ? YRES_ALREADY_EXISTS : Y_errnoToIOResult(errno);
    return _MkDirReport(result, verbosity, __LINE__);
  }

  if (verbosity > 1)
    _MkDirShow(path, __LINE__);
  std::string prefix(path);
  for (size_t at = prefix.find('/', 1); at != std::string::npos; at = prefix.find('/', at + 1)) {
    std::string parent = prefix.substr(0, at);
    if (parent.back() == '/')   // a run of slashes names the same directory
      continue;
    if (verbosity > 1)
      _MkDirShow(parent.c_str(), __LINE__);
    if (mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST)
      return _MkDirReport(Y_errnoToIOResult(errno), verbosity, __LINE__);
  }
  if (_EndsWithSlash(path))
    return YRES_SUCCESS;
  if (mkdir(path, 0777) == 0)
    return YRES_SUCCESS;
  return _MkDirReport(Y_errnoToIOResult(errno), verbosity, __LINE__);
}

int YFile_RmDir(const char *path)
{
  if (_NoName(path))
    return YRES_NO_FILE_NAME;
  if (remove(path) != 0)
    return Y_errnoToIOResult(errno);
  return YRES_SUCCESS;
}
