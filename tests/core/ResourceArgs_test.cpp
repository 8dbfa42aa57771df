// Command-line options from resource lists: parsing into a record and the
// usage lines.
#include "ycore/Log.h"
#include "ycore/ResourceArgs.h"
#include "ycore/Result.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Drives the option parser and the usage printer with small hand-made lists. OptionList ties each
// option to a member of this record by offset; the CommandLine fixture's Parse turns strings into
// an argv, runs the parser on the fixture's record and returns its result, and the tests then read
// the members. TearDown frees the strings the parser left there. The usage test needs no record,
// so it stands outside the fixture.
struct Options {
  uint8_t help;
  int32_t aa;
  int32_t size[3];
  int8_t level;
  int64_t big;
  float gain[2];
  char *renderTo;
  char **files;
  int64_t filesCount;
  double unused;
};

// The initialisers go by position, and help comes before option there, the reverse of the
// parameter order. The cast is needed because braces refuse an implicit narrowing from a run-time
// size_t.
YResource Opt(const char *name, uint32_t type, size_t offset, int64_t count, const char *option,
              const char *help)
{
  return {name, type, (int64_t)offset, 0, count, 0, 0, help, option};
}

// The empty record ends the list, as the parser is given no length. The count argument is 0 for
// one value and the number of values for an array; for the string list it is the offset of
// filesCount.
const YResource OptionList[] = {
    Opt("Help", YRESTYPE_BOOLEAN, offsetof(Options, help), 0, "h", "Print this help"),
    Opt("AA", YRESTYPE_INT32, offsetof(Options, aa), 0, "rn_AA", "Anti-aliasing"),
    Opt("Size", YRESTYPE_INT32, offsetof(Options, size), 3, "size", "Width height depth"),
    Opt("Level", YRESTYPE_INT8, offsetof(Options, level), 0, "l", "Level"),
    Opt("Big", YRESTYPE_INT64, offsetof(Options, big), 0, "big", "A large number"),
    Opt("Gain", YRESTYPE_FLOAT32, offsetof(Options, gain), 2, "gain", "Gain"),
    Opt("RenderTo", YRESTYPE_STRINGPTR, offsetof(Options, renderTo), 0, "rtf", "Render to file"),
    Opt("Files", YRESTYPE_STRING_LIST, offsetof(Options, files), offsetof(Options, filesCount),
        "files", "More files"),
    Opt("Unused", YRESTYPE_FLOAT64, offsetof(Options, unused), 0, "d", "Not handled"),
    {},
};

class CommandLine : public testing::Test {
protected:
  // The list's strings are freed one by one before the array that holds them. Members a test did
  // not fill are still null or zero, which free and the loop accept.
  void TearDown() override
  {
    free(o.renderTo);
    for (int64_t i = 0; i < o.filesCount; i++)
      free(o.files[i]);
    free(o.files);
  }
  int Parse(std::vector<std::string> args)
  {
    std::vector<char *> argv;
    for (std::string &a : args)
      argv.push_back(a.data());
    // argv already points into these strings. Moving the vector hands over its element storage
    // without moving the strings, so even short texts kept inside the string objects stay at their
    // addresses; a copy would leave argv dangling once args is gone.
    storage = std::move(args);
    return YRes_GetArguments(argv.data(), (int)argv.size(), OptionList, &o);
  }
  Options o{};
  std::vector<std::string> storage;
};

} // namespace

TEST_F(CommandLine, OptionsAndPositionalArguments)
{
  // The result is the index of the first argument left unparsed: "-rn_AA" and "4" are 1 and 2, so
  // 3 is the file. An unknown option stops the parse at its own index.
  EXPECT_EQ(Parse({"ylv", "-rn_AA", "4", "scene.ylv"}), 3);
  EXPECT_EQ(o.aa, 4);
  EXPECT_EQ(Parse({"ylv", "-unknown", "scene.ylv"}), 1);
  EXPECT_EQ(Parse({"ylv", "scene.ylv"}), 1);
  EXPECT_EQ(Parse({"ylv", "-h", "a", "b"}), 2);
  EXPECT_EQ(o.help, 1);
  EXPECT_EQ(YRes_GetArguments(nullptr, 0, OptionList, &o), 1);

  EXPECT_EQ(Parse({"ylv", "-size", "1", "-2", "3", "file"}), 5);  // "-2" is a value
  EXPECT_EQ(o.size[0], 1);
  EXPECT_EQ(o.size[1], -2);
  EXPECT_EQ(o.size[2], 3);

  // Nothing is left over, so the result equals the argument count, 8. 300 is 256 + 44, which
  // leaves 44 in the int8_t.
  EXPECT_EQ(Parse({"ylv", "-l", "300", "-big", "-9000000000", "-gain", "0.5", "1e3"}), 8);
  EXPECT_EQ(o.level, 44);  // the low byte of 300
  EXPECT_EQ(o.big, -9000000000LL);
  EXPECT_EQ(o.gain[0], 0.5f);
  EXPECT_EQ(o.gain[1], 1000.0f);
}

// A numeric option's values are numbers of its type, every one of them:
// anything else refuses the command line with the option's name, and the
// fields keep what they had.
TEST_F(CommandLine, ValuesThatAreNotNumbersAreRefused)
{
  // The range cases sit just past a limit: 2147483648 is INT32_MAX + 1 and 9223372036854775808 is
  // INT64_MAX + 1, while 1e99 fits a double but not a float. "-size 5" supplies one of three
  // values.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-rn_AA", "abc"}, "ylv: -rn_AA abc: not an integer\n"},
      {{"-rn_AA", "3.9"}, "ylv: -rn_AA 3.9: not an integer\n"},
      {{"-rn_AA", "4x"}, "ylv: -rn_AA 4x: not an integer\n"},
      {{"-rn_AA", ""}, "ylv: -rn_AA : not an integer\n"},
      {{"-rn_AA", " 4"}, "ylv: -rn_AA  4: not an integer\n"},
      {{"-rn_AA", "2147483648"}, "ylv: -rn_AA 2147483648: out of range\n"},
      {{"-big", "9223372036854775808"}, "ylv: -big 9223372036854775808: out of range\n"},
      {{"-gain", "1", "two"}, "ylv: -gain two: not a number\n"},
      {{"-gain", "1e99", "1"}, "ylv: -gain 1e99: out of range\n"},
      {{"-gain", "0.5", "--1"}, "ylv: -gain --1: not a number\n"},
      {{"-size", "5"}, "ylv: -size: a value is missing\n"},
      {{"in.ylv", "-rn_AA"}, "ylv: -rn_AA: a value is missing\n"},
  };
  for (const auto &c : cases) {
    o.aa = 7;
    o.size[0] = 1;
    // The messages start with "ylv:", so the directory part of the program name must be dropped.
    std::vector<std::string> args = {"/opt/bin/ylv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Parse(args), YRES_INVALID_PARAMETERS) << c.args[1];
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(o.aa, 7);
  }
  // Signs, exponents and the texts "%f" takes are numbers.
  EXPECT_EQ(Parse({"ylv", "-rn_AA", "+8", "-big", "-9223372036854775808", "-gain", "-inf", "2.5e-1"}), 8);
  EXPECT_EQ(o.aa, 8);
  // The digits refused above as positive are valid with a minus sign, so the range check has to
  // treat the two signs differently.
  EXPECT_EQ(o.big, INT64_MIN);
  EXPECT_EQ(o.gain[0], -INFINITY);
  EXPECT_EQ(o.gain[1], 0.25f);
}

TEST_F(CommandLine, Strings)
{
  EXPECT_EQ(Parse({"ylv", "-rtf", "out.png", "in.ylv"}), 3);
  EXPECT_STREQ(o.renderTo, "out.png");
  free(o.renderTo);
  o.renderTo = (char *)"default";  // a caller's default is not released
  EXPECT_EQ(Parse({"ylv", "in.ylv", "-rtf"}), 3);
  // Null also matters to TearDown, which could not free a literal left in this field.
  EXPECT_EQ(o.renderTo, nullptr);

  // The list option takes values up to the next option, so "c" at index 6 is left over. A later
  // "-files" appends to the array, hence a count of 3 after "d".
  EXPECT_EQ(Parse({"ylv", "-files", "a", "b", "-rn_AA", "2", "c"}), 6);
  ASSERT_EQ(o.filesCount, 2);
  EXPECT_STREQ(o.files[0], "a");
  EXPECT_STREQ(o.files[1], "b");
  EXPECT_EQ(o.aa, 2);
  EXPECT_EQ(Parse({"ylv", "-files", "d"}), 3);
  ASSERT_EQ(o.filesCount, 3);
  EXPECT_STREQ(o.files[2], "d");
}

TEST_F(CommandLine, UnhandledTypeIsPassedOver)
{
  CaptureStdout();
  EXPECT_EQ(Parse({"ylv", "-d", "2.5"}), 1);
  std::string out = GetCapturedStdout();
  // rfind with position 0 tests for a prefix; the source line number that follows it is left
  // unchecked.
  EXPECT_EQ(out.rfind("YRes_GetArguments() ResourceArgs.cpp:", 0), 0u) << out;
  EXPECT_NE(out.find(std::string("  ") + YCodeYellow + "IMPLEMENT ME" + YCodeNormal +
                     " Unused:FLOAT64\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(o.unused, 0.0);
}

TEST(CommandLineUsage, Lines)
{
  // The usage printer gets no record, so the offsets can be 0. The entry without a help text must
  // produce no line.
  static const YResource usage[] = {
      Opt("Help", YRESTYPE_BOOLEAN, 0, 0, "h", "Print this help"),
      Opt("AA", YRESTYPE_INT32, 0, 0, "rn_AA", "Anti-aliasing"),
      Opt("Size", YRESTYPE_FLOAT32, 0, 2, "s", "Size"),
      Opt("Many", YRESTYPE_INT32, 0, 300, "m", "No placeholders above 256"),
      Opt("Out", YRESTYPE_STRINGPTR, 0, 0, "o", "Output"),
      Opt("Dyn", YRESTYPE_STRINGPTR | YRESTYPE_DYNAMIC, 0, 0, "dyn", "Several"),
      Opt("List", YRESTYPE_STRING_LIST, 0, 0, "list", "A list"),
      Opt("NoHelp", YRESTYPE_BOOLEAN, 0, 0, "q", nullptr),
      Opt("Wide", YRESTYPE_STRINGPTR, 0, 0, "a_very_long_option_name", "Long"),
      {},
  };
  CaptureStdout();
  YRes_ArgsPrintUsage(usage, 23);
  const std::string g = std::string(" ") + YCodeGreen + "-", n = YCodeNormal;
  // Help starts after 24 visible columns, colour codes not counted: " -h" is 3, plus 20 spaces and
  // one more. " -rn_AA <integer> " is 18, plus 6. An option wider than 23 columns gets a single
  // space instead of padding.
  EXPECT_EQ(GetCapturedStdout(),
            g + "h" + n + std::string(20, ' ') + " Print this help\n" +
                g + "rn_AA <integer> " + n + std::string(6, ' ') + "Anti-aliasing\n" +
                g + "s <float> <float> " + n + std::string(4, ' ') + "Size\n" +
                g + "m " + n + std::string(20, ' ') + "No placeholders above 256\n" +
                g + "o <string>" + n + std::string(11, ' ') + " Output\n" +
                g + "dyn <string> <string> ..." + n + " Several\n" +
                g + "list" + n + std::string(17, ' ') + " A list\n" +
                g + "a_very_long_option_name <string>" + n + " Long\n");
}
