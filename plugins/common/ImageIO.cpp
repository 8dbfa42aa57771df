// Pixel memory for loads, the buffer a save writes and the write of a
// finished file under its name, shared by the image-file modules.
#include "ImageIO.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <errno.h>
#include <stdarg.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

int64_t ImageIO_MaxPixelBytes = (int64_t)1 << 32;

namespace {
thread_local std::string _Refusal;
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

int _WriteAll(int fd, const uint8_t *data, size_t size)
{
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno == ENOSPC ? YRES_NO_SPACE : YRES_WRITE_ERROR;
    }
    data += n;
    size -= (size_t)n;
  }
  return YRES_SUCCESS;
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

} // namespace

int ImageIO_WriteFile(const char *path, const uint8_t *data, size_t size)
{
  if (!path || !*path)
    return YRES_NO_FILE_NAME;
  // Saving to a link writes the file it points at, and keeps the link.
  std::string target = path;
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
  mode_t mode = exists ? (st.st_mode & 07777) : _NewFileMode();

  std::string temporary = target + ".XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    return _FolderResult(errno);
  int result = _WriteAll(fd, data, size);
  if (result == YRES_SUCCESS && fchmod(fd, mode) != 0)
    result = YRES_WRITE_ERROR;
  if (result == YRES_SUCCESS && fdatasync(fd) != 0)
    result = errno == ENOSPC ? YRES_NO_SPACE : YRES_WRITE_ERROR;
  if (close(fd) != 0 && result == YRES_SUCCESS)
    result = errno == ENOSPC ? YRES_NO_SPACE : YRES_WRITE_ERROR;
  if (result == YRES_SUCCESS && rename(temporary.c_str(), target.c_str()) != 0)
    result = YRES_WRITE_ERROR;
  if (result != YRES_SUCCESS)
    unlink(temporary.c_str());
  return result;
}
