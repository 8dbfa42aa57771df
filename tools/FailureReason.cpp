// The reasons the image tools give for a failed file: what the input file
// is, else what the result code and the system's errno say.
#include "FailureReason.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// A text with its first letter in lower case, unless the text begins with a
// word in capitals ("WRITE_ERROR", "I/O module ...").
const char *_Lower(const char *from, char *text, size_t size)
{
  snprintf(text, size, "%s", from);
  if (text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z') && text[1] != '/')
    text[0] = (char)(text[0] - 'A' + 'a');
  return text;
}

const char *_Errno(int error, char *text, size_t size)
{
  char message[128];
  // The GNU strerror_r may return a static string instead of filling the buffer.
  return _Lower(strerror_r(error, message, sizeof message), text, size);
}

// Why the input cannot be read as an image file at all, or null: a missing
// file, a folder, a pipe or device, an empty file, one the user may not
// read. Nothing is opened: opening a device can do something.
const char *_InputReason(const char *input, char *text, size_t size)
{
  struct stat st;
  if (stat(input, &st) != 0)
    return _Errno(errno, text, size);
  if (S_ISDIR(st.st_mode))
    return _Errno(EISDIR, text, size);
  if (!S_ISREG(st.st_mode))
    return _Lower("not a regular file", text, size);
  if (st.st_size == 0)
    return _Lower("file is empty", text, size);
  if (access(input, R_OK) != 0)
    return _Errno(errno, text, size);
  return nullptr;
}

// Why no new file can be made beside the output, or null.
const char *_FolderReason(const char *output, char *text, size_t size)
{
  const char *name = YStr_GetFileName(output);
  std::string folder = name && name != output ? std::string(output, (size_t)(name - output)) : ".";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return _Errno(errno, text, size);
  return nullptr;
}

} // namespace

const char *ShellTool_FailureReason(int result, const char *input, const char *output, char *text,
                                    size_t size)
{
  if (!text || size == 0)
    return "";
  if (input && *input)
    if (const char *reason = _InputReason(input, text, size))
      return reason;
  switch (result) {
  case YRES_IS_A_DIRECTORY:
    return _Errno(EISDIR, text, size);
  case YRES_NOT_A_FILE:
    return _Lower("not a regular file", text, size);
  case YRES_NO_FILE_WRITE_PERMISSION: // the file itself, or its file system, is read-only
    if (output && *output && access(output, W_OK) != 0)
      return _Errno(errno, text, size);
    return _Errno(EACCES, text, size);
  case YRES_NO_DIR_WRITE_PERMISSION:
    if (output && *output)
      if (const char *reason = _FolderReason(output, text, size))
        return reason;
    return _Errno(EACCES, text, size);
  case YRES_NO_PERMISSION:
  case YRES_NO_READ_PERMISSION:
  case YRES_NO_SEARCH_PERMISSION:
    return _Errno(EACCES, text, size);
  case YRES_NO_SUCH_PATH:
  case YRES_NO_SUCH_FILE:
  case YRES_NO_SUCH_DIR:
    return _Errno(ENOENT, text, size);
  case YRES_NO_SPACE:
    return _Errno(ENOSPC, text, size);
  case YRES_CANNOT_OPEN_FILE:
  case YRES_WRITE_ERROR:
    if (output && *output)
      if (const char *reason = _FolderReason(output, text, size))
        return reason;
    break;
  default:
    break;
  }
  return _Lower(YResult_ToString(result), text, size);
}
