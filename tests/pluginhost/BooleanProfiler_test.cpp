// The boolean rebuild's profiling report: the timer stack's entries grouped
// by section name, times without the entries nested in one of the same
// name (reported as "LOOP"), the bracket pairs around the names, the column
// layout, and the "[Profiler] " prefix on standard output only.
#include "BooleanProfiler.h"

#include "ycore/Log.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace booleanprofiler_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// One timer stack entry as a test writes it. Parent is an index into the same list, -1 for an
// outermost section. The times are in thousandths of a millisecond: 9900 is reported as 9.90ms.
struct Section {
  const char *Name;
  char Bracket;
  int32_t Parent, Depth;
  int64_t Start, End, Overhead;
  const char *Function;
  int32_t Line;
};

class BooleanProfiler : public testing::Test {
protected:
  // A shallow copy of the global stack: its pointers still belong to the original until TearDown
  // puts it back.
  YTimerStack saved = {};
  void SetUp() override
  {
    saved = Y3d_TimerStack;
    Y3d_TimerStack = {};
    Y3d_TimerStack.Current = -1;
  }
  void TearDown() override
  {
    // Frees the array from Fill. This has to come before the restore below, after which Entries is
    // the saved stack's pointer again.
    free(Y3d_TimerStack.Entries);
    BooleanProfile_Free();
    Y3d_TimerStack = saved;
  }
  // The stack as a rebuild leaves it, enabled, with these entries.
  void Fill(std::initializer_list<Section> sections)
  {
    YTimerStack &s = Y3d_TimerStack;
    s.Count = s.Allocated = (int32_t)sections.size();
    // Allocated with calloc because TearDown releases it with free, and so that fields not set
    // below are zero. Call Fill once per test: it overwrites the pointer.
    s.Entries = (YTimerStackEntry *)calloc(sections.size(), sizeof(YTimerStackEntry));
    int i = 0;
    for (const Section &c : sections) {
      YTimerStackEntry &e = s.Entries[i++];
      snprintf(e.Name, sizeof e.Name, "%s", c.Name);
      e.Bracket = c.Bracket;
      e.Parent = c.Parent;
      e.Depth = c.Depth;
      e.Start = c.Start;
      e.End = c.End;
      e.Overhead = c.Overhead;
      // Only the pointer is kept, unlike the name, so the string must outlive the report. The
      // tests pass literals.
      e.Function = c.Function;
      e.File = "Boolean.cpp";
      e.Line = c.Line;
      e.Summary = -1;
    }
    // Without the enabled flag BooleanProfile_Collect returns 0, as the second collection below
    // shows.
    s.Flags = YTIMERSTACK_ENABLED | YTIMERSTACK_INITIALISED;
  }
  // With no file, the report goes through a temporary one and comes back as text. With a file, the
  // result is empty and the stream stays open for the caller.
  static std::string Report(FILE *file = nullptr)
  {
    FILE *out = file ? file : tmpfile();
    YTimerStack_OutputProfilingInfo(out);
    if (file)
      return "";
    rewind(out);
    std::string text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, out))
      text += buffer;
    fclose(out);
    return text;
  }
};

TEST_F(BooleanProfiler, SummariesPerNameWithoutNestedTimesOfTheSameName)
{
  // "_Update1" gives 10000 - 0 - 100 overhead = 9900, and "Prep" 1000 + 500 = 1500. The second
  // "Loop" has entry 3, also "Loop", as its parent, so its 500 is already within the 3000: it adds
  // a call but no time.
  Fill({{"_Update1", '[', -1, 0, 0, 10000, 100, "_Update1", 10},
        {"Prep", '(', 0, 1, 100, 1100, 0, "_Boolean", 20},
        {"Prep", '(', 0, 1, 2000, 2500, 0, "_Boolean", 21},
        {"Loop", '"', 0, 1, 3000, 6000, 0, "_Boolean", 30},
        {"Loop", '"', 3, 2, 3500, 4000, 0, "_Boolean", 31},
        {"x", '@', 3, 2, 4000, 4250, 0, "_Inner", 40}});
  CaptureStdout();
  EXPECT_EQ(BooleanProfile_Collect(), 1);
  const std::string diagnostics = GetCapturedStdout();
  EXPECT_EQ(Y3d_TimerStack.Flags & YTIMERSTACK_ENABLED, 0) << "the stack is disabled";
  // An assertion that stops the test, since the loop below reads four summaries.
  ASSERT_EQ(Y3d_TimerStack.SummaryCount, 4);
  const auto *summaries = (const BooleanProfileSummary *)Y3d_TimerStack.Summary;
  const struct {
    const char *Name;
    int32_t Calls;
    int64_t Time;
  } expected[] = {{"_Update1", 1, 9900}, {"Prep", 2, 1500}, {"Loop", 2, 3000}, {"x", 1, 250}};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_STREQ(summaries[i].First->Name, expected[i].Name);
    EXPECT_EQ(summaries[i].Calls, expected[i].Calls);
    EXPECT_EQ(summaries[i].Time, expected[i].Time);
  }
  EXPECT_EQ(Y3d_TimerStack.Entries[2].Group, &Y3d_TimerStack.Entries[1]);
  // Only the nested "Loop" is reported, once.
  EXPECT_NE(diagnostics.find("LOOP"), std::string::npos) << diagnostics;
  // First and last match coincide, so there is one. Two misses would also be equal, hence the
  // check before.
  EXPECT_EQ(diagnostics.find("LOOP"), diagnostics.rfind("LOOP"));
  EXPECT_NE(diagnostics.find("Boolean.cpp:31"), std::string::npos) << diagnostics;

  // The name column: deepest nesting 2 + longest name 8 + 2 brackets.
  EXPECT_EQ(Report(), "Entries : 6        Name         Calls      Time       Location\n"
                      " [_Update1]         1      9.90ms   _Update1() Boolean.cpp:10\n"
                      "  (Prep)            2      1.50ms   _Boolean() Boolean.cpp:20\n"
                      "  \"Loop\"            2      3.00ms   _Boolean() Boolean.cpp:30\n"
                      "   @x               1      0.25ms   _Inner() Boolean.cpp:40\n");
  // On standard output every line starts with the cyan "[Profiler] ".
  CaptureStdout();
  // The returned text is empty here; the capture holds the output.
  Report(stdout);
  const std::string out = GetCapturedStdout();
  const std::string prefix = std::string(YCodeCyan) + "[Profiler] " + YCodeNormal;
  // Searching backwards from position 0 matches only at the very start.
  EXPECT_EQ(out.rfind(prefix + "Entries : 6", 0), 0u) << out;
  EXPECT_NE(out.find(prefix + "   @x "), std::string::npos) << out;
}

TEST_F(BooleanProfiler, LongNamesWidenTheHeaderAndADisabledStackIsNotCollected)
{
  Fill({{"a rather long section name", '[', -1, 0, 0, 2000, 0, "f", 1}});
  EXPECT_EQ(BooleanProfile_Collect(), 1);
  // 0 + 26 + 2 less 4: the header's first part padded to 24 columns.
  EXPECT_EQ(Report(), "Entries : 1        Name          Calls      Time       Location\n"
                      " [a rather long section name]       1      2.00ms   f() Boolean.cpp:1\n");
  // The entries are still there; the cleared flag alone makes this return 0.
  EXPECT_EQ(BooleanProfile_Collect(), 0) << "disabled by the first collection";
}

TEST_F(BooleanProfiler, EachOpeningCharacterHasItsClosingOne)
{
  // A character that opens no pair, even a closing one such as ')', gives a space, which keeps the
  // columns aligned in rows like "@x".
  const struct {
    char Open, Close;
  } pairs[] = {{'(', ')'}, {'<', '>'}, {'[', ']'}, {'{', '}'}, {'"', '"'}, {'#', '#'},
               {'%', '%'}, {'\'', '\''}, {'*', '*'}, {'-', '-'}, {'/', '/'}, {':', ':'},
               {'=', '='}, {'|', '|'}, {'a', ' '}, {')', ' '}, {'@', ' '}, {' ', ' '}};
  for (const auto &p : pairs)
    EXPECT_EQ(YTimerStack_ClosingBracket(p.Open), p.Close) << p.Open;
}

} // namespace booleanprofiler_test
