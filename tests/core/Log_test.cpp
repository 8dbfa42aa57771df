/*
 * Compares the text that the logging, printing and dumping functions write with the exact expected
 * bytes, colour codes included. Console output is caught between CaptureStdout and
 * GetCapturedStdout, which must be paired because Google Test allows one stdout capture at a time.
 * Lines that carry a time are checked through LogClock, which fixes the zone to UTC and lists the
 * texts possible between a clock reading before the call and one after it. LogFile adds a
 * temporary directory and points the logger at a file in it. The log name and header are global
 * state that outlives a test, so tests that set them also reset them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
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
  // The macro reports the line it is expanded on, so the call has to stay directly below this one.
  // The expected function is TestBody because Google Test puts the body of a test in a method of
  // that name.
  int line = __LINE__ + 1;
  YDiagImplementMe();
  EXPECT_EQ(GetCapturedStdout(), std::string("TestBody() Log_test.cpp:") + std::to_string(line) +
                                     "  \x1b[33mIMPLEMENT ME\x1b[m\n");
}

TEST(Diag, LongMessageKeptWhole)
{
  // Diagnostics have no length limit at this size, unlike YStr_Log and Printf, which cut at 8191
  // characters.
  std::string big(10000, 'x');
  CaptureStdout();
  _Y_Diag("f", "a.cpp", 1, YCodeGreen, "%s", big.c_str());
  EXPECT_EQ(GetCapturedStdout(), "f() a.cpp:1  \x1b[32m" + big + "\x1b[m\n");
}

TEST(ColourCodes, Texts)
{
  struct Case { const char *code, *text; };
  const Case cases[] = {
    {YCodeNormal, "\x1b[m"}, {YCodeNormal1, "\x1b[0m"}, {YCodeBright, "\x1b[1m"},
    {YCodeDim, "\x1b[2m"}, {YCodeUnderline, "\x1b[4m"}, {YCodeFlash, "\x1b[5m"},
    {YCodeReverseVideo, "\x1b[7m"}, {YCodeHidden, "\x1b[8m"}, {YCodeStrikeThrough, "\x1b[9m"},
    {YCodeBlack, "\x1b[30m"}, {YCodeRed, "\x1b[31m"}, {YCoreRed1, "\x1b[01;31m"},
    {YCodeGreen, "\x1b[32m"}, {YCodeGreen1, "\x1b[01;32m"}, {YCodeYellow, "\x1b[33m"},
    {YCodeBlue, "\x1b[34m"}, {YCodeMagenta, "\x1b[35m"}, {YCodeMagenta1, "\x1b[01;35m"},
    {YCodeCyan, "\x1b[36m"}, {YCodeCyan1, "\x1b[01;36m"}, {YCodeWhite, "\x1b[37m"},
    {YCodeEraseInLine, "\x1b[K"}, {YCodeBold, "\x1b[01m"}, {YCode0Green, "\x1b[0;32m"},
    {YCode0BoldBlack, "\x1b[0;1;30m"}, {YCodeBoldGreen, "\x1b[0;1;32m"},
    {YCodeBoldMagenta, "\x1b[0;1;35m"},
  };
  for (const Case &c : cases)
    EXPECT_STREQ(c.code, c.text);
}

TEST(ColourCodes, WritersChainWithoutNul)
{
  // The zero fill supplies the terminating NUL for the two checks after the loop, since the
  // writers add none.
  char buf[128] = {};
  char *p = buf;
  // Each call returns the position just after its text, and the next call goes on from there. The
  // out-of-range indices 9 and -1 both give the plain reset code instead of writing nothing.
  for (int index : {0, 1, 2, 3, 4, 5, 9, -1})
    p = YStr_GetColorCode(p, index);
  EXPECT_STREQ(buf, "\x1b[0m\x1b[1m\x1b[31m\x1b[32m\x1b[35m\x1b[36m\x1b[m\x1b[m");
  EXPECT_EQ(p, buf + strlen(buf));

  struct Case { char *(*write)(char *); const char *text; };
  const Case cases[] = {
    {YStr_GetNormalColorCode, "\x1b[0m"}, {YStr_GetRedCode, "\x1b[31m"},
    {YStr_GetGreenCode, "\x1b[32m"}, {YStr_GetYellowCode, "\x1b[33m"},
    {YStr_GetBlueCode, "\x1b[34m"}, {YStr_GetMagentaCode, "\x1b[35m"},
    {YStr_GetCyanCode, "\x1b[36m"},
  };
  for (const Case &c : cases) {
    char out[16];
    // With a non-zero fill, a stray NUL or an overrun shows up as a changed byte at end.
    memset(out, 'z', sizeof out);
    char *end = c.write(out);
    // The string below is built from out to end, so a wrong end must stop the test here. Adding 1
    // to the text skips the escape character and keeps the failure message from colouring the
    // terminal.
    ASSERT_EQ(end, out + strlen(c.text)) << c.text + 1;
    EXPECT_EQ(std::string(out, end), c.text);
    EXPECT_EQ(*end, 'z') << "no NUL is written";
    EXPECT_EQ(c.write(nullptr), nullptr);
  }
  EXPECT_EQ(YStr_GetColorCode(nullptr, 2), nullptr);
}

namespace {

/* Pins the time zone to UTC and gives the time texts a log line may carry. */
class LogClock : public testing::Test {
protected:
  void SetUp() override
  {
    const char *tz = getenv("TZ");
    // Remembers whether TZ was set at all, since an unset variable and an empty one have to be
    // restored differently.
    hadTZ_ = tz != nullptr;
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    if (tz)
      savedTZ_ = tz;
    setenv("TZ", "UTC", 1);
    // Changing the environment alone is not enough: tzset makes the C library take over the new
    // zone.
    tzset();
  }
  void TearDown() override
  {
    if (hadTZ_)
      setenv("TZ", savedTZ_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  /* Every text of format (filled from a UTC struct tm) between two clock readings. */
  template <typename Format> static std::set<std::string> TimesBetween(time_t from, time_t to,
                                                                       Format format)
  {
    // A set, because several seconds can give the same text: FileTime stops at minutes, so a whole
    // minute collapses into one entry. Both ends are included, so equal readings still give one
    // text.
    std::set<std::string> texts;
    for (time_t t = from; t <= to; t++) {
      struct tm tm;
      gmtime_r(&t, &tm);
      texts.insert(format(tm));
    }
    return texts;
  }

  static std::string ConsoleTime(const struct tm &tm)
  {
    // struct tm counts years from 1900 and months from 0, hence the two additions: tm_mon 0 prints
    // as 01.
    char s[64];
    snprintf(s, sizeof s, "%d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
             tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return s;
  }

  static std::string FileTime(const struct tm &tm)
  {
    // Indexed directly by tm_mon, which runs from 0 to 11, so no 1 is added here as it is in
    // ConsoleTime.
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char s[64];
    snprintf(s, sizeof s, "%d %s %2d %02d:%02d", tm.tm_year + 1900, months[tm.tm_mon], tm.tm_mday,
             tm.tm_hour, tm.tm_min);
    return s;
  }

private:
  bool hadTZ_ = false;
  std::string savedTZ_;
};

} // namespace

TEST_F(LogClock, ConsoleLines)
{
  struct Case { int level; const char *expected; };
  // Adding 16 to a level leaves the line unchanged: 17, 18 and 24 print like 1, 2 and 8. The level
  // is matched as a whole and not bit by bit, so 3 prints nothing although it is 1 + 2, and 16
  // alone prints nothing either.
  const Case cases[] = {
    {1, "  \x1b[31mERROR\x1b[m    Loader > bad 3\n"},
    {2, "  \x1b[33mWARNING\x1b[m  Loader > bad 3\n"},
    {8, "  \x1b[32mMESSAGE\x1b[m  Loader > bad 3\n"},
    {17, "  \x1b[31mERROR\x1b[m    Loader > bad 3\n"},
    {18, "  \x1b[33mWARNING\x1b[m  Loader > bad 3\n"},
    {24, "  \x1b[32mMESSAGE\x1b[m  Loader > bad 3\n"},
    {0, nullptr}, {4, nullptr}, {16, nullptr}, {3, nullptr}, {-1, nullptr},
  };
  for (const Case &c : cases) {
    // Read before and after the call, so the test also holds when the second changes while the
    // line is being printed.
    time_t from = time(nullptr);
    CaptureStdout();
    YStr_Log(c.level, "Loader", "bad %d", 3);
    std::string out = GetCapturedStdout();
    time_t to = time(nullptr);
    if (!c.expected) {
      EXPECT_EQ(out, "") << c.level;
      continue;
    }
    std::set<std::string> times = TimesBetween(from, to, ConsoleTime);
    // ConsoleTime holds single blanks only, so the first pair of blanks marks the end of the time.
    size_t cut = out.find("  ");
    ASSERT_NE(cut, std::string::npos) << out;
    EXPECT_TRUE(times.count(out.substr(0, cut))) << out;
    EXPECT_EQ(out.substr(cut), c.expected) << c.level;
  }
}

TEST_F(LogClock, ConsoleMessageCut)
{
  // Of the 9000 characters 8191 remain, and the newline is still added after the cut.
  std::string big(9000, 'm');
  CaptureStdout();
  YStr_Log(8, "P", "%s", big.c_str());
  EXPECT_THAT(GetCapturedStdout(), testing::EndsWith(" > " + std::string(8191, 'm') + "\n"));
}

TEST(Printf, PrintsAndCuts)
{
  CaptureStdout();
  int n = Printf("%d %s|", 12, "ab");
  EXPECT_EQ(GetCapturedStdout(), "12 ab|");
  EXPECT_EQ(n, 6);

  std::string big(10000, 'p');
  CaptureStdout();
  // The return value counts what was printed, 8191, not the 10000 characters the full text would
  // need as C's snprintf would report.
  n = Printf("%s", big.c_str());
  EXPECT_EQ(GetCapturedStdout(), std::string(8191, 'p'));
  EXPECT_EQ(n, 8191);
}

namespace {

/* A log-file fixture: the file lives in a fresh temporary directory. */
class LogFile : public LogClock {
protected:
  void SetUp() override
  {
    LogClock::SetUp();
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
    // and it holds the real directory name afterwards.
    std::string pattern = testing::TempDir() + "ylvlogXXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/ylv.log";
    // Only registers the name. The file itself appears with the first YStr_LogToFile call, which
    // the tests for new and existing files depend on.
    YStr_InitLogging(path_.c_str(), "Header kept for the application");
  }
  void TearDown() override
  {
    // Clears the global name so that later tests do not log into the removed directory. The file
    // has to go before rmdir, which removes empty directories only.
    YStr_InitLogging("", "");
    unlink(path_.c_str());
    rmdir(dir_.c_str());
    LogClock::TearDown();
  }
  std::string Read() const
  {
    // A missing file leaves the stream without data, so the result is then an empty string.
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  /* Replaces each line's leading time text (before the two blanks) by "T"
     after checking it against the clock. */
  std::string Untimed(const std::string &text, time_t from, time_t to) const
  {
    std::set<std::string> times = TimesBetween(from, to, FileTime);
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line)) {
      size_t cut = line.find("  ");
      if (cut != std::string::npos && line.find(" > ") != std::string::npos) {
        EXPECT_TRUE(times.count(line.substr(0, cut))) << line;
        line = "T" + line.substr(cut);
      }
      out += line + "\n";
    }
    return out;
  }

  std::string dir_, path_;
};

const std::string kHeader = "Log file\nDate               Type      Prefix > Message\n" +
                            std::string(127, '-') + "\n";

} // namespace

TEST_F(LogFile, HeaderOnceThenLines)
{
  // Guards the expected constant itself: 9 + 46 + 128 characters, newlines included.
  EXPECT_EQ(kHeader.size(), 183u);
  // The header passed to YStr_InitLogging is stored in the global but is not what the file starts
  // with; that is the fixed text in kHeader.
  EXPECT_STREQ(YStr_LogFileHeader, "Header kept for the application");
  time_t from = time(nullptr);
  // File types count 0, 1, 2 for error, warning and message, unlike the 1, 2, 8 of YStr_Log. Types
  // 8 and -1 add no line.
  YStr_LogToFile(0, "Scene", "cannot read %s", "a.ylv");
  YStr_LogToFile(1, "Scene", "odd %d", 2);
  YStr_LogToFile(2, "Render", "done");
  YStr_LogToFile(8, "Render", "not a file type");
  YStr_LogToFile(-1, "Render", "not a file type");
  time_t to = time(nullptr);
  std::string text = Read();
  // Must stop the test on failure, because substr below throws when the text is shorter than the
  // header.
  ASSERT_EQ(text.compare(0, kHeader.size(), kHeader), 0) << text;
  EXPECT_EQ(Untimed(text.substr(kHeader.size()), from, to),
            "T  ERROR:    Scene > cannot read a.ylv\n"
            "T  WARNING:  Scene > odd 2\n"
            "T  MESSAGE:  Render > done\n");
}

TEST_F(LogFile, NewFileGetsHeaderEvenWithoutLine)
{
  // An unknown type still creates the file and its header. The second call finds the file present
  // and leaves it as it is.
  YStr_LogToFile(8, "X", "no line");
  EXPECT_EQ(Read(), kHeader);
  YStr_LogToFile(8, "X", "no line");
  EXPECT_EQ(Read(), kHeader);
}

TEST_F(LogFile, ExistingFileOnlyAppends)
{
  {
    // The enclosing block closes the stream, so the old text is on disk before the logger appends
    // to it.
    std::ofstream out(path_, std::ios::binary);
    out << "older text\n";
  }
  time_t from = time(nullptr);
  YStr_LogToFile(2, "P", "m");
  time_t to = time(nullptr);
  EXPECT_EQ(Untimed(Read(), from, to), "older text\nT  MESSAGE:  P > m\n");
}

TEST_F(LogFile, LongMessageCut)
{
  std::string big(9000, 'w');
  // The file keeps 8192 characters of a message, one more than the console.
  YStr_LogToFile(2, "P", "%s", big.c_str());
  EXPECT_THAT(Read(), testing::EndsWith(" > " + std::string(8192, 'w') + "\n"));
}

TEST_F(LogFile, NoFileNameOrUnopenablePath)
{
  YStr_InitLogging("", "");
  YStr_LogToFile(0, "P", "lost");
  EXPECT_EQ(access(path_.c_str(), F_OK), -1);

  std::string missing = dir_ + "/no/such/dir/ylv.log";
  // Missing directories are not created, and a null header is stored as an empty string.
  YStr_InitLogging(missing.c_str(), nullptr);
  YStr_LogToFile(0, "P", "lost");
  EXPECT_EQ(access(missing.c_str(), F_OK), -1);
  EXPECT_STREQ(YStr_LogFileHeader, "");
}

TEST(LogInit, NamesBounded)
{
  std::string longName(2000, 'n'), longHeader(2000, 'h');
  YStr_InitLogging(longName.c_str(), longHeader.c_str());
  // The two limits differ by one: the name keeps 1024 characters, the header 1023.
  EXPECT_EQ(std::string(YStr_LogFileName), std::string(1024, 'n'));
  EXPECT_EQ(std::string(YStr_LogFileHeader), std::string(1023, 'h'));
  // Null resets both globals, which also keeps the long name from reaching later tests.
  YStr_InitLogging(nullptr, nullptr);
  EXPECT_STREQ(YStr_LogFileName, "");
  EXPECT_STREQ(YStr_LogFileHeader, "");
}

TEST(ProgressBar, Bars)
{
  const std::string N = "\x1b[m", C = "\x1b[36m";
  // The count covers visible characters only, not backspaces or colour codes: "Load" + 25 cells +
  // 2 bars = 31. Passing the previous count as erase moves the cursor back over the old bar, so 27
  // gives 27 backspaces.
  struct Case { const char *label; int erase, steps; double fraction; std::string out; int count; };
  // The bar is measured in thousandths. With 24 steps a cell is worth 1000 / 24 = 41, so 25 cells
  // are needed to reach 1000. With 10 steps a cell is worth 100: 0.899 needs 9 filled cells and
  // 0.999 needs 10. A null label leaves out the leading reset code, while an empty one keeps it.
  const Case cases[] = {
    {nullptr, 0, 24, 0.0, "|" + C + std::string(25, ' ') + N + "|", 27},
    {nullptr, 0, 24, 1.0, "|" + C + std::string(25, '#') + N + "|", 27},
    // 0.5: filled 500, so 13 '#' (sum 533), then blanks until 1025: 12.
    {"Load", 27, 24, 0.5,
     std::string(27, '\b') + N + "Load|" + C + std::string(13, '#') + std::string(12, ' ') + N + "|",
     31},
    // 10 steps of 100: 0.999 fills 9 and leaves one blank.
    {"", 0, 10, 0.999, N + "|" + C + std::string(10, '#') + N + "|", 12},
    {"", 0, 10, 0.899, N + "|" + C + std::string(9, '#') + " " + N + "|", 12},
    // Outside 0..1 the bar is empty or full.
    {nullptr, 0, 10, -3.0, "|" + C + std::string(10, ' ') + N + "|", 12},
    {nullptr, 0, 10, 7.0, "|" + C + std::string(10, '#') + N + "|", 12},
  };
  for (const Case &c : cases) {
    CaptureStdout();
    int count = YStr_ProgressBarPrint(c.label, c.erase, c.steps, c.fraction);
    EXPECT_EQ(GetCapturedStdout(), c.out) << c.fraction;
    EXPECT_EQ(count, c.count) << c.fraction;
  }
  // Steps must lie in 1 to 1000; with 1001 the integer share of a cell, 1000 / 1001, would be 0.
  // Rejected calls print nothing.
  for (int steps : {0, -5, 1001}) {
    CaptureStdout();
    EXPECT_EQ(YStr_ProgressBarPrint("x", 0, steps, 0.5), YRES_INVALID_PARAMETERS);
    EXPECT_EQ(GetCapturedStdout(), "");
  }
}

TEST(HexDump, Layouts)
{
  const char *hello = "Hello, world";
  struct Case { uint64_t base; int64_t length; int perLine, flags; std::string out; };
  // In the flags 0x01 gives the hex column, 0x10 the characters, 0x20 a coloured address and 0x40
  // commas. Each missing byte is padded with 3 blanks, or 4 with commas, even when no characters
  // follow. Addresses have at least six digits, and the last line sets the width for all: starting
  // at 0xFFFFFE, the dump reaches 0x1000000, so the first line has seven digits too.
  const Case cases[] = {
    {0x1000, 8, 8, 0x11, "001000: 48 65 6C 6C 6F 2C 20 77  Hello, w\n"},
    {0x1000, 8, 8, 0x51, "001000: 48, 65, 6C, 6C, 6F, 2C, 20, 77,  Hello, w\n"},
    // A short last line keeps the character column aligned.
    {0x1000, 12, 8, 0x11,
     "001000: 48 65 6C 6C 6F 2C 20 77  Hello, w\n"
     "001008: 6F 72 6C 64" + std::string(1 + 4 * 3 + 1, ' ') + "orld\n"},
    {0x1000, 10, 8, 0x51,
     "001000: 48, 65, 6C, 6C, 6F, 2C, 20, 77,  Hello, w\n"
     "001008: 6F, 72," + std::string(1 + 6 * 4 + 1, ' ') + "or\n"},
    {0, 3, 4, 0x01, "000000: 48 65 6C    \n"},
    {0, 5, 4, 0x10, "000000:  Hell\n000004:  o\n"},
    {0xabc, 2, 16, 0x21, "\x1b[36m000ABC:\x1b[0m 48 65 " + std::string(14 * 3, ' ') + "\n"},
    {0x123456789, 4, 4, 0x11, "123456789: 48 65 6C 6C  Hell\n"},
    {0xFFFFFE, 4, 2, 0x01, "0FFFFFE: 48 65 \n1000000: 6C 6C \n"},
  };
  for (const Case &c : cases) {
    CaptureStdout();
    YStr_HexaDump(hello, c.base, c.length, c.perLine, c.flags);
    EXPECT_EQ(GetCapturedStdout(), c.out) << std::hex << c.base << " " << c.flags;
  }

  // Values on both sides of the printable range: 0x20 and 0x7E appear as themselves, 0x1F, 0x7F
  // and 0xFF as dots.
  const unsigned char control[] = {0x00, 0x1F, 0x7E, 0x7F, 0xFF, 0x20};
  CaptureStdout();
  YStr_HexaDump(control, 0, 6, 6, 0x11);
  EXPECT_EQ(GetCapturedStdout(), "000000: 00 1F 7E 7F FF 20  ..~.. \n");

  CaptureStdout();
  YStr_HexaDump(hello, 0, 0, 8, 0x11);
  YStr_HexaDump(hello, 0, -4, 8, 0x11);
  YStr_HexaDump(hello, 0, 4, 0, 0x11);
  YStr_HexaDump(nullptr, 0, 4, 8, 0x11);
  EXPECT_EQ(GetCapturedStdout(), "");
}

namespace {

// Builds the expected form of one source line. An empty line ends right after the colon, with no
// blank and no colour codes.
std::string Numbered(int n, const char *colour, const char *line)
{
  char head[32];
  snprintf(head, sizeof head, "\x1b[36m%03d\x1b[m :", n);
  if (!*line)
    return std::string(head) + "\n";
  return std::string(head) + " " + colour + line + "\x1b[m\n";
}

} // namespace

TEST(LineNumbers, Plain)
{
  const char *white = "\x1b[37m";
  struct Case { const char *text; std::string out; };
  // A final newline ends the last line and does not start another: "one\ntwo\n" has two lines,
  // "\n" has one and "" has none.
  const Case cases[] = {
    {"a\n\nb", Numbered(1, white, "a") + Numbered(2, white, "") + Numbered(3, white, "b")},
    {"one\ntwo\n", Numbered(1, white, "one") + Numbered(2, white, "two")},
    {"\n", Numbered(1, white, "")},
    {"", ""},
  };
  for (const Case &c : cases) {
    CaptureStdout();
    YStr_PrintWithLineNumbers(c.text, white);
    EXPECT_EQ(GetCapturedStdout(), c.out) << c.text;
  }
  CaptureStdout();
  YStr_PrintWithLineNumbers(nullptr, white);
  EXPECT_EQ(GetCapturedStdout(), "");

  std::string many;
  for (int i = 0; i < 1000; i++)
    many += "x\n";
  CaptureStdout();
  YStr_PrintWithLineNumbers(many.c_str(), "");
  std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("\x1b[36m999\x1b[m : x"), std::string::npos);
  EXPECT_NE(out.find("\x1b[36m1000\x1b[m : x"), std::string::npos);
}

TEST(LineNumbers, StatusColours)
{
  const char *white = "\x1b[37m", *red = "\x1b[31m", *yellow = "\x1b[33m", *green = "\x1b[32m";
  const char *source = "void main()\n{\n  x = 1;\n\n  y = 2;\n}\n";
  char err[] = "error: x undeclared", warn[] = "warning: y unused", note[] = "note";
  // The second number selects the colour: 1 red, 2 yellow, 8 green, while 5 keeps the caller's
  // colour. An entry with null text adds no message but still marks its line for printing.
  const YStatusLine status[] = {
    {3, 1, err}, {4, 8, note}, {5, 2, warn}, {6, 5, nullptr},
  };
  const std::string marked = Numbered(3, red, "  x = 1;") + red + err + "\x1b[m\n" +
                             Numbered(4, green, "") + green + note + "\x1b[m\n" +
                             Numbered(5, yellow, "  y = 2;") + yellow + warn + "\x1b[m\n" +
                             Numbered(6, white, "}");

  CaptureStdout();
  // A last argument of 1 prints every line; 0 prints only those that have an entry, here 3 to 6.
  YStr_PrintWithLineNumbersAndStatusColor(source, white, status, 4, 1);
  EXPECT_EQ(GetCapturedStdout(),
            Numbered(1, white, "void main()") + Numbered(2, white, "{") + marked);

  CaptureStdout();
  YStr_PrintWithLineNumbersAndStatusColor(source, white, status, 4, 0);
  EXPECT_EQ(GetCapturedStdout(), marked);

  CaptureStdout();
  YStr_PrintWithLineNumbersAndStatusColor(source, white, nullptr, 4, 0);
  YStr_PrintWithLineNumbersAndStatusColor(nullptr, white, status, 4, 1);
  EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(LineNumbers, RepeatedAndStrayEntries)
{
  const char *white = "\x1b[37m", *red = "\x1b[31m";
  char first[] = "first", second[] = "second", later[] = "later";
  // Two messages for line 2 and an entry for line 0 must not hide the entry for line 3.
  const YStatusLine status[] = {{0, 1, first}, {2, 1, first}, {2, 1, second}, {3, 1, later}};
  CaptureStdout();
  YStr_PrintWithLineNumbersAndStatusColor("a\nb\nc", white, status, 4, 0);
  EXPECT_EQ(GetCapturedStdout(), Numbered(2, red, "b") + red + "first\x1b[m\n" + red +
                                     "second\x1b[m\n" + Numbered(3, red, "c") + red +
                                     "later\x1b[m\n");
}
