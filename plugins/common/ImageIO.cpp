// Pixel memory for loads, the buffer a save writes and the write of a
// finished file under its name, shared by the image-file modules.
#include "ImageIO.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"
#include "ycore/TempFile.h"

#include <errno.h>
#include <stdarg.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>

int64_t ImageIO_MaxPixelBytes = (int64_t)1 << 32;

namespace {
// The modules are loaded with dlopen: initial-exec keeps this in the static
// thread-local space the loader reserves for such libraries, where every
// thread has it at a fixed offset, instead of in a block allocated on each
// thread's first use and found through a lookup at every access.
__attribute__((tls_model("initial-exec"))) thread_local std::string _Refusal;
}

int ImageIO_Refuse(int code, const char *format, ...)
{
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  _Refusal = text;
  return code;
}

std::string ImageIO_TakeRefusal()
{
  return std::exchange(_Refusal, std::string());
}

int ImageIO_SetText(char **slot, const char *text, size_t size)
{
  size = text ? strnlen(text, size) : 0;
  char *copy = nullptr;
  if (size > 0) {
    copy = (char *)malloc(size + 1);
    if (!copy)
      return YRES_NO_MEMORY;
    memcpy(copy, text, size);
    copy[size] = 0;
  }
  free(*slot);
  *slot = copy;
  return YRES_SUCCESS;
}

int ImageIO_ComponentBytes(int32_t componentType)
{
  switch (componentType) {
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8:
    return 1;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
  case YRESTYPE_FLOAT16:
    return 2;
  case YRESTYPE_UINT32:
  case YRESTYPE_FLOAT32:
    return 4;
  case YRESTYPE_FLOAT64:
    return 8;
  default:
    return 0;
  }
}

void ImageIO_Empty(YpImage *image)
{
  YpImage_FreePixelBuffers(image);
  free(image->Palette);
  image->Palette = nullptr;
  image->NumOfPaletteColors = 0;
  image->Width = image->Height = 0;
}

int ImageIO_NewPixels(YpImage *image, int64_t width, int64_t height, int32_t pixelType,
                      int32_t channels, int32_t componentType, YpPixelBuffer **buffer)
{
  *buffer = nullptr;
  int64_t pixelBytes = (int64_t)channels * ImageIO_ComponentBytes(componentType), bytes;
  if (width <= 0 || height <= 0 || pixelBytes <= 0 ||
      __builtin_mul_overflow(width, height, &bytes) ||
      __builtin_mul_overflow(bytes, pixelBytes, &bytes) || bytes > ImageIO_MaxPixelBytes)
    return YRES_TOO_LARGE;
  ImageIO_Empty(image);
  image->Width = width;
  image->Height = height;
  return YpImage_PixelBufferAdd(image, pixelType, channels, componentType,
                                YpCREATE_ALLOCATE | YpCREATE_ZERO | YpCREATE_ONLY, buffer);
}

YpPixelBuffer *ImageIO_SaveBuffer(YpImage *image)
{
  YpPixelBuffer *best = nullptr;
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++) {
    YpPixelBuffer *b = image->PixelBuffers[i];
    if (!b || !b->Data)
      continue;
    if (!best || b->Format.PixelType > best->Format.PixelType ||
        (b->Format.PixelType == best->Format.PixelType &&
         b->Format.ComponentType > best->Format.ComponentType))
      best = b;
  }
  return best;
}

void ImageIO_PackRow(const uint8_t *source, int sourceComponents, uint8_t *destination, int keep,
                     int bytes, int64_t width)
{
  size_t from = (size_t)sourceComponents * bytes, to = (size_t)keep * bytes;
  for (int64_t x = 0; x < width; x++)
    memcpy(destination + x * to, source + x * from, to);
}

namespace {

// The permission bits a newly created file gets from this process: read from
// /proc, since umask() itself changes the mask and is not thread-safe.
mode_t _NewFileMode()
{
  mode_t mask = 022;
  if (FILE *status = fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned value;
    while (fgets(line, sizeof line, status))
      if (sscanf(line, "Umask: %o", &value) == 1) {
        mask = (mode_t)value;
        break;
      }
    fclose(status);
  }
  return 0666 & ~mask;
}

// The result of a new file that cannot be made in the target's folder.
int _FolderResult(int error)
{
  switch (error) {
  case EACCES:
  case EPERM:
  case EROFS:
    return YRES_NO_DIR_WRITE_PERMISSION;
  case ENOENT:
  case ENOTDIR:
    return YRES_NO_SUCH_DIR;
  case ENOSPC:
  case EDQUOT:
    return YRES_NO_SPACE;
  default:
    return YRES_CANNOT_OPEN_FILE;
  }
}

// Checks the target of a save and makes the new file beside it: the
// target's path (a link resolved), the mode the result gets, the new file's
// name and descriptor. 0, or the code ImageIO_WriteFile gives.
int _MakeFileFor(const char *path, std::string &target, mode_t &mode, std::string &temporary,
                 int &fd)
{
  if (!path || !*path)
    return YRES_NO_FILE_NAME;
  // Saving to a link writes the file it points at, and keeps the link.
  target = path;
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char *resolved = realpath(path, nullptr)) {
      target = resolved;
      free(resolved);
    }
  }
  // Only regular files are replaced: a device or pipe under the name would
  // be renamed away.
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode))
    return YRES_IS_A_DIRECTORY;
  if (exists && !S_ISREG(st.st_mode))
    return YRES_NOT_A_FILE;
  // A file the user may not write is kept, as writing it in place would
  // keep it; the rename below would replace it regardless of its mode.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return YRES_NO_FILE_WRITE_PERMISSION;
  mode = exists ? (st.st_mode & 07777) : _NewFileMode();
  // The new file is noted until it is renamed or removed: a program ended by
  // a signal meanwhile removes it.
  temporary = target + ".XXXXXX";
  fd = YTempFile_Create(temporary.data());
  return fd < 0 ? _FolderResult(errno) : YRES_SUCCESS;
}

// The result of a failed write, sync or close.
int _WriteResult(int error)
{
  return error == ENOSPC ? YRES_NO_SPACE : YRES_WRITE_ERROR;
}

// Bytes collected before they go to the file in one write.
constexpr size_t _PendingBytes = (size_t)1 << 20;

} // namespace

int ImageIO_WriteFile(const char *path, const uint8_t *data, size_t size)
{
  ImageIO_Sink sink(path);
  sink.Write(data, size);
  return sink.Finish();
}

int ImageIO_WriteToMemory(YpImage *image, std::vector<uint8_t> *bytes,
                          int (*writeTo)(YpImage *image, ImageIO_Sink *sink))
{
  if (!image || !bytes)
    return YRES_INVALID_PARAMETERS;
  bytes->clear();
  ImageIO_Sink sink(bytes);
  int result = writeTo(image, &sink);
  if (result == YRES_SUCCESS)
    result = sink.Error();
  if (result != YRES_SUCCESS)
    bytes->clear();
  return result;
}

ImageIO_Sink::~ImageIO_Sink()
{
  if (_Fd >= 0) {
    close(_Fd);
    unlink(_Temporary.c_str());
    YTempFile_Forget(_Temporary.c_str());
  }
}

bool ImageIO_Sink::_Fail(int code)
{
  if (!_Error)
    _Error = code;
  return false;
}

bool ImageIO_Sink::_Open()
{
  if (_Memory || _Fd >= 0)
    return true;
  if (_Error)
    return false;
  mode_t mode = 0;
  if (int rc = _MakeFileFor(_Path.c_str(), _Target, mode, _Temporary, _Fd))
    return _Fail(rc);
  _Mode = mode;
  return true;
}

bool ImageIO_Sink::_WriteAt(const uint8_t *data, size_t size, uint64_t at)
{
  while (size > 0) {
    ssize_t n = pwrite(_Fd, data, size, (off_t)at);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return _Fail(_WriteResult(errno));
    }
    data += n;
    size -= (size_t)n;
    at += (uint64_t)n;
  }
  return true;
}

bool ImageIO_Sink::_Flush()
{
  bool written = _WriteAt(_Pending.data(), _Pending.size(), _PendingAt);
  _Pending.clear();
  return written;
}

bool ImageIO_Sink::Write(const void *data, size_t size)
{
  if (_Error || !_Open())
    return false;
  uint64_t end = _Position + size;
  if (_Memory) {
    try {
      if (_Position > _Memory->size())
        _Memory->resize(_Position);
      size_t inside = (size_t)std::min<uint64_t>(size, _Memory->size() - _Position);
      if (inside)
        memcpy(_Memory->data() + _Position, data, inside);
      _Memory->insert(_Memory->end(), (const uint8_t *)data + inside, (const uint8_t *)data + size);
    } catch (const std::bad_alloc &) {
      return _Fail(YRES_NO_MEMORY);
    }
  } else {
    // Bytes that do not continue the pending ones, and large blocks, go
    // out on their own.
    if (_PendingAt + _Pending.size() != _Position || _Pending.size() + size > _PendingBytes)
      if (!_Flush())
        return false;
    if (_Pending.empty())
      _PendingAt = _Position;
    if (size >= _PendingBytes) {
      if (!_WriteAt((const uint8_t *)data, size, _Position))
        return false;
    } else {
      _Pending.reserve(_PendingBytes);
      _Pending.insert(_Pending.end(), (const uint8_t *)data, (const uint8_t *)data + size);
    }
  }
  _Position = end;
  _Length = std::max(_Length, end);
  return true;
}

bool ImageIO_Sink::Seek(uint64_t position)
{
  if (position > (uint64_t)INT64_MAX)
    return false;
  _Position = position;
  return true;
}

size_t ImageIO_Sink::Read(void *data, size_t size)
{
  if (_Position >= _Length || _Error)
    return 0;
  size = (size_t)std::min<uint64_t>(size, _Length - _Position);
  if (_Memory) {
    memcpy(data, _Memory->data() + _Position, size);
  } else {
    if (!_Flush())
      return 0;
    ssize_t n = pread(_Fd, data, size, (off_t)_Position);
    size = n > 0 ? (size_t)n : 0;
  }
  _Position += size;
  return size;
}

void ImageIO_Sink::Reserve(uint64_t size)
{
  if (_Memory && size <= PTRDIFF_MAX) {
    try {
      _Memory->reserve((size_t)size);
    } catch (const std::bad_alloc &) {
      // Grows as it is written instead.
    }
  }
}

int ImageIO_Sink::Finish()
{
  if (_Memory || _Error || !_Open())
    return _Error;
  int result = _Flush() ? YRES_SUCCESS : _Error;
  if (result == YRES_SUCCESS && fchmod(_Fd, (mode_t)_Mode) != 0)
    result = YRES_WRITE_ERROR;
  if (result == YRES_SUCCESS && fdatasync(_Fd) != 0)
    result = _WriteResult(errno);
  if (close(_Fd) != 0 && result == YRES_SUCCESS)
    result = _WriteResult(errno);
  _Fd = -1;
  if (result == YRES_SUCCESS && rename(_Temporary.c_str(), _Target.c_str()) != 0)
    result = YRES_WRITE_ERROR;
  if (result != YRES_SUCCESS)
    unlink(_Temporary.c_str());
  YTempFile_Forget(_Temporary.c_str());
  if (result != YRES_SUCCESS)
    _Fail(result);
  return result;
}
