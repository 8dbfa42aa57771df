#include <gtest/gtest.h>

#include <string>

#include "ycore.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(Diag, LineForm)
{
  CaptureStdout();
  _Y_Diag("Load", "Reader.cpp", 42, YCodeRed, "bad %s %d", "chunk", 7);
  EXPECT_EQ(GetCapturedStdout(), "Load() Reader.cpp:42  \x1b[31mbad chunk 7\x1b[m\n");

  CaptureStdout();
  int line = __LINE__ + 1;
  YDiagImplementMe();
  EXPECT_EQ(GetCapturedStdout(), std::string("TestBody() Log_test.cpp:") + std::to_string(line) +
                                     "  \x1b[33mIMPLEMENT ME\x1b[m\n");
}

TEST(Diag, LongMessageKeptWhole)
{
  std::string big(10000, 'x');
  CaptureStdout();
  _Y_Diag("f", "a.cpp", 1, YCodeGreen, "%s", big.c_str());
  EXPECT_EQ(GetCapturedStdout(), "f() a.cpp:1  \x1b[32m" + big + "\x1b[m\n");
}
