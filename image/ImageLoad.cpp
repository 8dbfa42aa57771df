// File records and loading images through the image-file modules: probing
// the modules that read files themselves, then the modules that read the
// host's stream, then the path's extension; numbered files, open file
// records, regions and memory blocks.
#include "yimage/ImageIO.h"

#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/Time.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a path is no file to read: -118 a folder, -117 a pipe, device or
// socket, whose reading could wait for ever or never end; else 0.
int _NotAFile(const struct stat &st)
{
  return S_ISDIR(st.st_mode) ? YRES_IS_A_DIRECTORY : S_ISREG(st.st_mode) ? 0 : YRES_NOT_A_FILE;
}

// Opens the path as the record's stream: 0, -112 when it cannot be opened,
// or the reason it is no file to read. Devices are not opened (that can do
// something), and the open itself never waits (a pipe without a writer would
// make it); what was opened is checked again.
int _StreamOpen(YpImageFile *file, const char *path)
{
  file->File = nullptr;
  struct stat st;
  if (path && stat(path, &st) == 0 && _NotAFile(st))
    return _NotAFile(st);
  int fd = path ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0)
    return YRES_CANNOT_OPEN_FILE;
  int result = fstat(fd, &st) != 0 ? YRES_CANNOT_OPEN_FILE : _NotAFile(st);
  if (result == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 &&
      (file->File = fdopen(fd, "r")))
    return 0;
  close(fd);
  return result ? result : YRES_CANNOT_OPEN_FILE;
}

void _StreamClose(YpImageFile *file)
{
  if (file->File)
    fclose(file->File);
  file->File = nullptr;
}

// Asks one module whether it takes the file: 0 accepts.
int32_t _Probe(YpImageFormat *format, YpImageFile *file, YpImage *image)
{
  return format->Open(file, image, YpIMAGEFILE_READ);
}

// Step of the probe: the first module with an Open and this stream need
// that accepts the file, or null.
YpImageFormat *_ProbeModules(YpImageFile *file, uint8_t needsStream)
{
  for (int64_t i = 0; i < YpImage_FileFormats_Count; i++) {
    YpImageFormat *format = YpImage_FileFormats[i];
    if (format->Open && format->NeedsFileStream == needsStream && _Probe(format, file, nullptr) == 0)
      return format;
  }
  return nullptr;
}

// The first loader-only module (no Open, a Load) one of whose extensions
// the path ends with, or null.
YpImageFormat *_ByPathExtension(const char *path)
{
  size_t length = path ? strlen(path) : 0;
  for (int64_t i = 0; i < YpImage_FileFormats_Count; i++) {
    YpImageFormat *format = YpImage_FileFormats[i];
    if (format->Open || !format->Load)
      continue;
    for (const char *const *e = format->Extensions; e && *e; e++) {
      size_t n = strlen(*e);
      if (n > 0 && n < length && memcmp(path + length - n, *e, n) == 0)
        return format;
    }
  }
  return nullptr;
}

void _SetFileName(YpImage *image, const char *path)
{
  if (!image || image->FileName == path)
    return;
  free(image->FileName);
  image->FileName = path ? YStrDup(path) : nullptr;
}

// Empties the image for a load; its FileName survives only when it is the
// very text being loaded from.
void _Empty(YpImage *image, const char *path)
{
  char *keep = image->FileName == path ? image->FileName : nullptr;
  if (keep)
    image->FileName = nullptr;
  YpImage_FreeContents(image);
  image->FileName = keep;
}

int _Load(YpImageFormat *format, YpImageFile *file, YpImageFormat **formatOut, const char *path,
          YpImage *image)
{
  if (!format->Load)
    return YRES_UNSUPPORTED_OPERATION;
  _Empty(image, path);
  if (file->File)
    rewind(file->File);
  int result = format->Load(file, image);
  if (result == 0) {
    image->LoadTime = Y_GetMilliseconds();
    file->Format = format;
    if (formatOut)
      *formatOut = format;
    _SetFileName(image, path);
  }
  return result;
}

// A new record: defaults, an owned copy of the path, the module.
YpImageFile *_New(const char *path, YpImageFormat *format)
{
  YpImageFile *file = (YpImageFile *)malloc(sizeof(YpImageFile));
  if (!file)
    return nullptr;
  YpImageFile_Init(file);
  file->Format = format;
  if (path && !(file->Path = YStrDup(path))) {
    free(file);
    return nullptr;
  }
  return file;
}

void _Release(YpImageFile *file)
{
  _StreamClose(file);
  free(file->Path);
  free(file);
}

// The accepted file's record: the image takes the path as its file name and
// the stream starts again at the beginning.
YpImageFile *_Accepted(YpImageFile *file, YpImage *image)
{
  if (image)
    _SetFileName(image, file->Path);
  if (file->File)
    rewind(file->File);
  return file;
}

} // namespace

void YpImageFile_Init(YpImageFile *file)
{
  if (!file)
    return;
  memset((void *)file, 0, sizeof(*file));
  file->ModuleStep[0] = 1;
  file->ModuleRange[0] = file->ModuleRange[1] = -1;
}

YpImageFile *YpImageFile_New(const char *path, YpImageFormat *format)
{
  return _New(path, format);
}

YpImageFile *YpImageFile_Open(const char *path, YpImageFormat *format, YpImageFormat **formatOut,
                              YpImage *image, int32_t mode)
{
  if (mode == YpIMAGEFILE_WRITE) {
    if (!format)
      return nullptr;
    YpImageFile *file = _New(path, format);
    if (file && format->Open)
      format->Open(file, image, YpIMAGEFILE_WRITE);
    return file;
  }
  if (mode != YpIMAGEFILE_READ || !path)
    return nullptr;
  if (format) {
    if (!format->Open)
      return nullptr;
    YpImageFile *file = _New(path, format);
    if (!file)
      return nullptr;
    if (_StreamOpen(file, path) != 0 || _Probe(format, file, image) != 0) {
      _Release(file);
      return nullptr;
    }
    return _Accepted(file, image);
  }
  if (!image)
    return nullptr;
  YpImageFile *file = _New(path, nullptr);
  if (!file)
    return nullptr;
  for (int64_t i = 0; i < YpImage_FileFormats_Count; i++) {
    YpImageFormat *candidate = YpImage_FileFormats[i];
    if (!candidate->Open || _StreamOpen(file, path) != 0)
      continue;
    if (_Probe(candidate, file, image) == 0) {
      file->Format = candidate;
      if (formatOut)
        *formatOut = candidate;
      return _Accepted(file, image);
    }
    _StreamClose(file);
  }
  _Release(file);
  return nullptr;
}

void YpImageFile_Close(YpImageFile *file)
{
  if (!file)
    return;
  if (file->Format && file->Format->Close)
    file->Format->Close(file);
  _Release(file);
}

int YpImage_FileReadRegion(YpImageFile *file, int64_t r0, int64_t r1, int64_t r2, int64_t r3,
                           int64_t r4, int64_t r5, YpImage *image)
{
  if (!file)
    return YRES_UNRECOGNIZED_FORMAT;
  const int64_t region[6] = {r0, r1, r2, r3, r4, r5};
  memcpy(file->Region, region, sizeof region);
  if (!file->Format || !file->Format->Load)
    return YRES_UNSUPPORTED_OPERATION;
  return file->Format->Load(file, image);
}

int YpImage_LoadFromOpenFile(YpImageFile *file, YpImage *image)
{
  if (!file)
    return YRES_UNRECOGNIZED_FORMAT;
  if (!file->Format || !file->Format->Load)
    return YRES_UNSUPPORTED_OPERATION;
  int result = file->Format->Load(file, image);
  if (result == 0 && image)
    image->LoadTime = Y_GetMilliseconds();
  return result;
}

int YpImage_LoadFromFileAdv(const char *path, YpImageFormat *format, YpImageFormat **formatOut,
                            YpImageFile *file, YpImage *image)
{
  if (!file || !image)
    return YRES_INVALID_PARAMETERS;
  file->Path = (char *)path;
  // A pipe or device under the name is refused before any module reads it.
  struct stat st;
  if (!file->File && path && stat(path, &st) == 0 && !S_ISDIR(st.st_mode) && _NotAFile(st)) {
    if (!format && formatOut)
      *formatOut = nullptr;
    return YRES_NOT_A_FILE;
  }
  bool openedHere = false;
  if (format) {
    if (format->Open) {
      if (format->NeedsFileStream && !file->File) {
        if (int rc = _StreamOpen(file, path))
          return rc;
        openedHere = true;
      }
      int32_t probe = _Probe(format, file, nullptr);
      if (probe != 0) {
        if (openedHere)
          _StreamClose(file);
        return probe;
      }
    } else if (!file->File) {
      if (int rc = _StreamOpen(file, path))
        return rc;
    }
  } else {
    if (formatOut)
      *formatOut = nullptr;
    format = _ProbeModules(file, 0);
    if (!format) {
      if (!file->File) {
        if (int rc = _StreamOpen(file, path))
          return rc;
      }
      format = _ProbeModules(file, 1);
    }
    if (!format)
      format = _ByPathExtension(path);
    if (!format) {
      _StreamClose(file);
      return YRES_UNRECOGNIZED_FORMAT;
    }
  }
  int result = _Load(format, file, formatOut, path, image);
  if (format->Close)
    format->Close(file);
  _StreamClose(file);
  return result;
}

int YpImage_LoadFromFile(const char *path, YpImageFormat *format, YpImageFormat **formatOut,
                         YpImage *image)
{
  YpImageFile file;
  YpImageFile_Init(&file);
  int result = YpImage_LoadFromFileAdv(path, format, formatOut, &file, image);
  free(file.Scratch);
  return result;
}

int YpImage_LoadNumberedFile(const char *base, int64_t number, const char *suffix, int32_t *digits,
                             YpImageFormat *format, YpImageFormat **formatOut, YpImage *image)
{
  int width = digits ? *digits : 1;
  width = width < 1 ? 1 : width > 9 ? 9 : width;
  char path[YpIMAGEFILE_NAME_MAX + 1];
  int n = snprintf(path, sizeof path, "%s%0*lld%s", base ? base : "", width, (long long)number,
                   suffix ? suffix : "");
  if (n < 0 || n > YpIMAGEFILE_NAME_MAX)
    return YRES_TOO_LARGE;
  return YpImage_LoadFromFile(path, format, formatOut, image);
}

int YpImage_LoadFromMemory(YpImageFormat *format, const void *data, int64_t size, uint16_t tag,
                           YpImage *image)
{
  if (!format)
    return YRES_UNRECOGNIZED_FORMAT;
  if (!format->Load)
    return YRES_UNSUPPORTED_OPERATION;
  YpImageFile file;
  YpImageFile_Init(&file);
  file.Format = format;
  file.Data = (void *)data;
  file.DataSize = size;
  file.MemoryTag = tag;
  file.FromMemory = 1;
  int result = format->Load(&file, image);
  if (result == 0 && image)
    image->LoadTime = Y_GetMilliseconds();
  return result;
}
