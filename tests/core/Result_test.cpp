/*
 * Checks how result codes become texts and how errno values become result codes, including what is
 * printed on the way. Standard output is captured around the errno calls, because a mapped value
 * must stay silent while an unmapped one reports itself. Colour sequences are compared byte for
 * byte.
 */
#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "ycore.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(Result, Texts)
{
  struct Case { int code; const char *text; };
  // "Unknown status" is the fallback for numbers without an entry, positive ones included, whereas
  // -2 is a real code whose text is "Unknown error".
  const Case cases[] = {
    {0, "Success"}, {-1, "Unknown status"}, {1, "Unknown status"}, {-6, "Unknown status"},
    {-2, "Unknown error"}, {-22, "Item already exists"}, {-43, "Functionality not iincluded in build"},
    {-60, "Not enough memory"}, {-70, "Done"}, {-114, "SEEK_ERROR"}, {-138, "Not found"},
    {-140, "File too big for application (32 bit app built without -D_FILE_OFFSET_BITS=64?)"},
    {-504, "No camera"}, {-505, "Unknown status"}, {-100000, "Unknown status"},
  };
  for (const Case &c : cases)
    EXPECT_STREQ(YResult_ToString(c.code), c.text) << c.code;
}

TEST(Result, EveryCodeHasItsOwnText)
{
  int known = 0;
  for (int code = -600; code <= 10; code++)
    known += std::string(YResult_ToString(code)) != "Unknown status";
  // Counts the codes in the range that do not get the fallback text; adding or removing a code
  // there means changing this number.
  EXPECT_EQ(known, 104);
}

TEST(Result, ErrnoMapping)
{
  struct Case { int value, code; };
  const Case cases[] = {
    {EPERM, -78}, {ENOENT, -120}, {EBADF, -139}, {ENOMEM, -60}, {EACCES, -101}, {EEXIST, -123},
    {ENODEV, -200}, {EINVAL, -21}, {ENOSPC, -124}, {EAGAIN, -75}, {ENOTEMPTY, -119}, {EOVERFLOW, -140},
  };
  for (const Case &c : cases) {
    CaptureStdout();
    EXPECT_EQ(Y_errnoToIOResult(c.value), c.code) << c.value;
    EXPECT_EQ(GetCapturedStdout(), "");
  }
}

TEST(Result, UnmappedErrnoPrintsOneYellowLine)
{
  CaptureStdout();
  // EIO has no result code of its own, so the general error -2 comes back and the system's message
  // is printed.
  EXPECT_EQ(Y_errnoToIOResult(EIO), -2);
  EXPECT_EQ(GetCapturedStdout(), std::string("\x1b[33mErrno 5: Input/output error\x1b[m\n"));
}

TEST(Result, ErrnoNames)
{
  CaptureStdout();
  Y_errnoPrintString(ENOENT);
  EXPECT_EQ(GetCapturedStdout(), "\x1b[31mENOENT\x1b[m");
  CaptureStdout();
  Y_errnoPrintString(EOWNERDEAD);
  EXPECT_EQ(GetCapturedStdout(), "\x1b[31mEOWNERDEAD\x1b[m");
  CaptureStdout();
  Y_errnoPrintString(12345);
  // Unlike the names above, the unknown form has a line break, placed before the colour reset.
  EXPECT_EQ(GetCapturedStdout(), "\x1b[31mUNKNOWN ERROR 12345\n\x1b[m");
}
