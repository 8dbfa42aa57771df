// Saving images through the image-file modules: to a path (the module
// chosen by the extension), to an open stream, as a further frame, to
// memory, and raw pixel memory of the caller.
#include "yimage/ImageIO.h"

#include "yimage/PixelBuffer.h"

#include "ycore/Path.h"
#include "ycore/Result.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <string_view>

namespace {

// The module for a name's extension (from the last dot): 0, -111 or -127.
int _ModuleByName(const char *name, YpImageFormat **format)
{
  const char *extension = YStr_GetFileNameExtension(name);
  if (!extension)
    return YRES_NO_FILE_EXTENSION;
  *format = YpImageFormat_ByExtension(extension);
  // When the lookup fails, *format has been set to null; a name without an extension leaves it as
  // it was.
  return *format ? YRES_SUCCESS : YRES_UNSUPPORTED_FORMAT;
}

// The name a module writes to: the path when it ends with one of the
// module's extensions (shorter than its file-name part), else the path with
// the module's first extension.
std::string _OutputName(const char *path, const YpImageFormat *format)
{
  std::string_view view(path);
  const char *const *extensions = format->Extensions;
  // A module that lists no extensions takes the path unchanged; this check also guarantees that
  // extensions[0] exists for the last line.
  if (!extensions || !*extensions)
    return std::string(view);
  size_t nameLength = (size_t)YStr_GetFileNameLength(path);
  // The comparison is byte for byte, so a suffix in another case does not count unless the module
  // lists it. An extension as long as the whole file-name part does not count either: such a name
  // is all extension, and gets the first extension appended.
  for (const char *const *e = extensions; *e; e++) {
    std::string_view extension(*e);
    if (!extension.empty() && extension.size() < nameLength && view.ends_with(extension))
      return std::string(view);
  }
  return std::string(view) + extensions[0];
}

} // namespace

int YpImage_SaveToFile(YpImage *image, void *options, const char *path, char *pathOut,
                       int64_t pathOutSize, YpImageFormat *format)
{
  if (!path)
    return YRES_NO_FILE_NAME;
  if (!format) {
    int result = _ModuleByName(path, &format);
    if (result != 0)
      return result;
  }
  if (!format->Save)
    return YRES_UNSUPPORTED_OPERATION;
  std::string name = _OutputName(path, format);
  // The limit applies to the finished name, so a path that fits by itself can still be refused
  // once an extension has been added.
  if (name.size() > YpIMAGEFILE_NAME_MAX)
    return YRES_TOO_LARGE;
  // The final name is reported only when it fits with its terminating zero: 9 characters need a
  // pathOutSize of at least 10. Otherwise pathOut stays untouched and the save goes on. It is
  // filled before the content check, so a call that ends in YRES_NO_DATA may have written it too.
  if (pathOut && (int64_t)name.size() < pathOutSize)
    memcpy(pathOut, name.c_str(), name.size() + 1);
  if (!YpImage_HasContent(image))
    return YRES_NO_DATA;
  YpImageFile file;
  YpImageFile_Init(&file);
  // The record borrows the local string's memory, so Path is valid only until this function
  // returns. The record itself is on the stack; it must not go to YpImageFile_Close, which frees
  // both.
  file.Path = name.data();
  file.Format = format;
  return format->Save(&file, image, options);
}

int YpImage_SaveToOpenFile(YpImage *image, FILE *stream, YpImageFormat *format)
{
  if (!format)
    return YRES_UNRECOGNIZED_FORMAT;
  if (!format->Save)
    return YRES_UNSUPPORTED_OPERATION;
  YpImageFile file;
  YpImageFile_Init(&file);
  file.Format = format;
  // The stream remains the caller's: it is neither rewound before the save nor closed after it.
  file.File = stream;
  return format->Save(&file, image, nullptr);
}

// Takes a record that already has its module, such as one from YpImageFile_Open in write mode. The
// same record serves each frame, and data and dataSize replace what it held and stay set
// afterwards.
int YpImageFile_SaveFrame(YpImageFile *file, YpImage *image, void *data, int64_t dataSize)
{
  if (!file || !file->Format)
    return YRES_UNSUPPORTED_FORMAT;
  if (!file->Format->Save)
    return YRES_UNSUPPORTED_OPERATION;
  file->Data = data;
  file->DataSize = dataSize;
  return file->Format->Save(file, image, nullptr);
}

int YpImage_SaveToMemory(YpImage *image, const char *name, YpImageFormat *format, void *options,
                         void **dataOut, int64_t *sizeOut)
{
  // The name only serves to choose the module; with a format given it is not looked at.
  if (!format) {
    int result = _ModuleByName(name, &format);
    if (result != 0)
      return result;
  }
  if (!format->Save)
    return YRES_UNSUPPORTED_OPERATION;
  if (!YpImage_HasContent(image))
    return YRES_NO_DATA;
  YpImageFile file;
  YpImageFile_Init(&file);
  file.Format = format;
  file.FromMemory = 1;
  int result = format->Save(&file, image, options);
  // The module leaves its result in the record, which starts with a null pointer and size 0. Both
  // are handed over whatever Save returned, so the result code has to be checked first; the
  // earlier returns leave the outputs untouched.
  if (dataOut)
    *dataOut = file.Data;
  if (sizeOut)
    *sizeOut = file.DataSize;
  return result;
}

int Yp_BufferSaveToImageFile(void *pixels, int64_t width, int64_t height, int32_t pixelType,
                             int32_t channels, int32_t componentType, const char *path)
{
  YpImage image;
  YpImage_Init(&image);
  image.Width = width;
  image.Height = height;
  if (YpImage_SetPixels(&image, pixelType, channels, componentType, pixels, 1) != 0) {
    YpImage_FreeContents(&image);
    return YRES_UNSUPPORTED_FORMAT;
  }
  int result = YpImage_SaveToFile(&image, nullptr, path, nullptr, 0, nullptr);
  // The pixels belong to the caller. Each buffer drops its pointer first, so that freeing the
  // image's contents cannot free them.
  for (int64_t i = 0; i < image.PixelBuffers_Count; i++)
    image.PixelBuffers[i]->Data = nullptr;
  YpImage_FreeContents(&image);
  return result;
}
