// Result codes: one table of texts, and the mapping of POSIX errno values.
#include "ycore/Result.h"
#include "ycore/Log.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <iterator>

namespace {

// One row of the table. The texts are string literals, so pointers to them stay valid for the
// whole run.
struct ResultText {
  int code;
  const char *text;
};

// Ascending by code; looked up by binary search.
constexpr ResultText _Texts[] = {
  {-504, "No camera"},
  {-503, "No target image"},
  {-502, "Invalid window"},
  {-501, "Could not create window"},
  {-500, "Clipped"},
  {-403, "Undefined symbol"},
  {-402, "Link error"},
  {-401, "Compile error"},
  {-400, "No valid program available to perform operation"},
  {-205, "Incompatible device"},
  {-204, "Not enough bandwidth"},
  {-203, "Already connected"},
  {-202, "Not connected"},
  {-201, "Could not connect"},
  {-200, "No such device"},
  {-141, "End of file"},
  {-140, "File too big for application (32 bit app built without -D_FILE_OFFSET_BITS=64?)"},
  {-139, "Bad file descriptor"},
  {-138, "Not found"},
  {-137, "This is an NFS directory"},
  {-136, "Could not get dirinfo"},
  {-135, "Broken link"},
  {-134, "There is nothing to save"},
  {-133, "I/O module can't write this type of data destination (memory, file etc.)"},
  {-132, "I/O module can't read from this type of data source (memory, file etc.)"},
  {-131, "File is corrupted"},
  {-130, "File is already loaded"},
  {-129, "No appropriate module found"},
  {-128, "Unrecognized format"},
  {-127, "Unsupported format"},
  {-126, "Unsupported operation"},
  {-125, "Descriptor file error"},
  {-124, "No space left on device"},
  {-123, "File already exists"},
  {-122, "The specified directory does not exist"},
  {-121, "There is no such file"},
  {-120, "The specified file or directory does not exist"},
  {-119, "Directory is not empty"},
  {-118, "This is a directory"},
  {-117, "This is not a normal file"},
  {-116, "WRITE_ERROR"},
  {-115, "READ_ERROR"},
  {-114, "SEEK_ERROR"},
  {-113, "Can not open directory"},
  {-112, "Can not open file"},
  {-111, "No file extension was given"},
  {-110, "No file name was given"},
  {-103, "You have no write permission for the specified file"},
  {-102, "You have no write permission for the specified directory"},
  {-101, "You have no search permission for the specified directory"},
  {-100, "No read permission for file"},
  {-83, "In progress"},
  {-82, "Cancelled"},
  {-81, "Stopped"},
  {-80, "Stop"},
  {-79, "In use"},
  {-78, "No permission"},
  {-77, "Timeout"},
  {-76, "Busy"},
  {-75, "Try again"},
  {-74, "No change"},
  {-73, "Taken"},
  {-72, "Updated"},
  {-71, "Nothing to do"},
  {-70, "Done"},
  {-63, "Object was already freed"},
  {-62, "Do not free"},
  {-61, "Tracker / garbage collector not available"},
  {-60, "Not enough memory"},
  {-50, "Could not initialize"},
  {-45, "Functionality is disabled"},
  {-44, "Plugin for functionality not loaded"},
  {-43, "Functionality not iincluded in build"},
  {-42, "Functionality not implemented yet"},
  {-41, "Functionality not supported"},
  {-40, "Not recognized"},
  {-32, "Any"},
  {-31, "Unelected"},
  {-30, "Selected"},
  {-29, "Removed"},
  {-28, "Renamed"},
  {-27, "Result is approximate"},
  {-26, "Mismatch"},
  {-25, "Value is too large"},
  {-24, "Value is too small"},
  {-23, "Parameters out of range"},
  {-22, "Item already exists"},
  {-21, "Invalid parameters"},
  {-20, "Empty list"},
  {-19, "Underflow"},
  {-18, "Overflow"},
  {-17, "No output was specified"},
  {-16, "No destination"},
  {-15, "Corrupt data"},
  {-14, "Premature end of data"},
  {-13, "Incompatible data"},
  {-12, "No new data"},
  {-11, "No dictionary"},
  {-10, "No data"},
  {-5, "No"},
  {-4, "Yes"},
  {-3, "Not set"},
  {-2, "Unknown error"},
  {0, "Success"},
};

// Adding or removing a row fails the build until this count is changed with it.
static_assert(sizeof(_Texts) / sizeof(_Texts[0]) == 104, "the table holds every result code");

// Evaluated by the compiler for the assertion below, so it costs nothing at run time. It compares
// each row with the one before it and rejects equal codes as well as descending ones: the pair -5,
// -5 fails just like -4, -5.
constexpr bool _TableAscends()
{
  for (size_t i = 1; i < sizeof(_Texts) / sizeof(_Texts[0]); i++)
    if (_Texts[i - 1].code >= _Texts[i].code)
      return false;
  return true;
}
// std::lower_bound in YResult_ToString needs this order; a misplaced row could make it miss codes
// that are present.
static_assert(_TableAscends(), "the table is sorted by code");

struct ErrnoName {
  int value;
  const char *name;
};

// The # operator takes its argument before macro expansion, so E(ENOENT) gives the number of
// ENOENT and the text "ENOENT", not the number as text.
#define E(x) {x, #x}
// Unsorted and searched from the front, so if two names shared a value the earlier one would win.
// The numbers come from the platform's errno.h; a row's position says nothing about its value.
const ErrnoName _ErrnoNames[] = {
  E(EPERM), E(ENOENT), E(ESRCH), E(EINTR), E(EIO), E(ENXIO), E(E2BIG), E(ENOEXEC),
  E(EBADF), E(ECHILD), E(ENOMEM), E(EACCES), E(EFAULT), E(ENOTBLK), E(EBUSY), E(EEXIST),
  E(EXDEV), E(ENODEV), E(ENOTDIR), E(EISDIR), E(EINVAL), E(ENFILE), E(EMFILE), E(ENOTTY),
  E(ETXTBSY), E(EFBIG), E(ENOSPC), E(ESPIPE), E(EROFS), E(EMLINK), E(EPIPE), E(EDOM),
  E(ERANGE), E(EAGAIN), E(EINPROGRESS), E(EALREADY), E(EDESTADDRREQ), E(EMSGSIZE),
  E(EPROTOTYPE), E(ENOPROTOOPT), E(EPROTONOSUPPORT), E(ESOCKTNOSUPPORT), E(ENOTSUP),
  E(EPFNOSUPPORT), E(EAFNOSUPPORT), E(EADDRINUSE), E(EADDRNOTAVAIL), E(ENETDOWN),
  E(ENETUNREACH), E(ENETRESET), E(ECONNABORTED), E(ECONNRESET), E(ENOBUFS), E(EISCONN),
  E(ENOTCONN), E(ESHUTDOWN), E(ETOOMANYREFS), E(ETIMEDOUT), E(ECONNREFUSED), E(ELOOP),
  E(ENAMETOOLONG), E(EHOSTDOWN), E(EHOSTUNREACH), E(ENOTEMPTY), E(EUSERS), E(EDQUOT),
  E(ESTALE), E(EREMOTE), E(ENOLCK), E(ENOSYS), E(EOVERFLOW), E(ECANCELED), E(EIDRM),
  E(ENOMSG), E(EILSEQ), E(EBADMSG), E(EMULTIHOP), E(ENODATA), E(ENOLINK), E(ENOSR),
  E(ENOSTR), E(EPROTO), E(ETIME), E(ENOTRECOVERABLE), E(EOWNERDEAD),
};
#undef E

} // namespace

// Returns a literal that the caller must not free. Code 0 lands on the last row and gives
// "Success"; -1 lands on the same row, whose code differs, and gives "Unknown status".
const char *YResult_ToString(int code)
{
  const ResultText *first = std::begin(_Texts), *last = std::end(_Texts);
  // Yields the first row whose code is not below the wanted one, which is a match only if the
  // codes are equal.
  const ResultText *it = std::lower_bound(first, last, code,
                                          [](const ResultText &t, int c) { return t.code < c; });
  // A code above the last row, such as 5, leaves the search at last, so the end test has to come
  // before the dereference.
  return it != last && it->code == code ? it->text : "Unknown status";
}

// Values with a case below are mapped silently; any other, 0 included, is printed with its system
// text and becomes YRES_UNKNOWN_ERROR. The value is passed in, so a caller should save errno
// before another library call can change it.
int Y_errnoToIOResult(int errnoValue)
{
  switch (errnoValue) {
  case EPERM: return YRES_NO_PERMISSION;
  case ENOENT: return YRES_NO_SUCH_PATH;
  case EBADF: return YRES_BAD_DESCRIPTOR;
  case ENOMEM: return YRES_NO_MEMORY;
  case EACCES: return YRES_NO_SEARCH_PERMISSION;
  case EEXIST: return YRES_FILE_EXISTS;
  case ENODEV: return YRES_NO_DEVICE;
  case EINVAL: return YRES_INVALID_PARAMETERS;
  case ENOSPC: return YRES_NO_SPACE;
  case EAGAIN: return YRES_TRY_AGAIN;
  case ENOTEMPTY: return YRES_DIR_NOT_EMPTY;
  case EOVERFLOW: return YRES_FILE_TOO_BIG;
  }
  char text[256] = {0};
  // The GNU strerror_r may return a static string instead of filling the buffer.
  const char *message = strerror_r(errnoValue, text, sizeof text);
  // Prints message rather than text, because text can still be empty when strerror_r returned its
  // own string.
  printf("%sErrno %d: %s%s\n", YCodeYellow, errnoValue, message, YCodeNormal);
  fflush(stdout);
  return YRES_UNKNOWN_ERROR;
}

// Prints the macro name of an errno value, or the number when the list doesn't hold it. The normal
// colour is restored on both paths.
void Y_errnoPrintString(int errnoValue)
{
  printf("%s", YCodeRed);
  const ErrnoName *known = nullptr;
  for (const ErrnoName &e : _ErrnoNames)
    if (e.value == errnoValue) {
      known = &e;
      break;
    }
  if (known)
    printf("%s", known->name);
  else
    printf("UNKNOWN ERROR %d\n", errnoValue);
  printf("%s", YCodeNormal);
  fflush(stdout);
}
