// The profiler's stack: nothing while disabled, nested sections with their
// parents and depths, the printed lines, the underflow line and growth.
#define TIMESTAMP_SOURCE "Render/Shapes"
#include "y3d/TimerStack.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace timerstack_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// These tests work on the one global Y3d_TimerStack, so each starts from a known state and leaves
// nothing behind for the next.
class TimerStack : public testing::Test {
protected:
  // The profiling code's reset: enabled, no entries, no open section.
  void SetUp() override
  {
    // The entries are freed before the struct is zeroed, because zeroing drops the only pointer to
    // them. Freeing a null pointer is allowed, so an unused stack needs no check.
    free(Y3d_TimerStack.Entries);
    Y3d_TimerStack = {};
    // Zero would name the first entry as the open section; -1 means none is open.
    Y3d_TimerStack.Current = -1;
    Y3d_TimerStack.Flags = YTIMERSTACK_ENABLED | YTIMERSTACK_INITIALISED;
  }
  void TearDown() override
  {
    free(Y3d_TimerStack.Entries);
    Y3d_TimerStack = {};
    Y3d_TimerStack.Current = -1;
  }
};

TEST_F(TimerStack, ADisabledStackRecordsAndPrintsNothing)
{
  Y3d_TimerStack.Flags = 0;
  // Printing is switched on so that the silence can only come from the cleared enabled flag.
  Y3d_TimerStack.Print = 1;
  CaptureStdout();
  TimeStamp_PUSH("a", "f", 1);
  TimeStamp_POP(2);
  TimeStamp_POP(3); // unbalanced: still silent
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(Y3d_TimerStack.Count, 0);
  EXPECT_EQ(Y3d_TimerStack.Depth, 0);
  EXPECT_EQ(Y3d_TimerStack.Current, -1);
  EXPECT_EQ(Y3d_TimerStack.Entries, nullptr);
}

TEST_F(TimerStack, NestedSectionsKeepParentsDepthsAndTimes)
{
  TimeStamp_PUSH("outer", "Outer", 10);
  TimeStamp_PUSH("inner", "Inner", 20);
  EXPECT_EQ(Y3d_TimerStack.Current, 1);
  EXPECT_EQ(Y3d_TimerStack.Depth, 2);
  TimeStamp_POP(21);
  EXPECT_EQ(Y3d_TimerStack.Current, 0);
  TimeStamp_POP(11);

  ASSERT_EQ(Y3d_TimerStack.Count, 2);
  EXPECT_EQ(Y3d_TimerStack.Current, -1);
  EXPECT_EQ(Y3d_TimerStack.Depth, 0);
  // The references are taken after the last push, since a push that grows the array may move the
  // entries.
  const YTimerStackEntry &outer = Y3d_TimerStack.Entries[0], &inner = Y3d_TimerStack.Entries[1];
  EXPECT_STREQ(outer.Name, "outer");
  EXPECT_EQ(outer.Parent, -1);
  EXPECT_EQ(outer.Depth, 0);
  EXPECT_STREQ(inner.Function, "Inner");
  EXPECT_STREQ(inner.File, "Render/Shapes");
  EXPECT_EQ(inner.Line, 20);
  EXPECT_EQ(inner.Parent, 0);
  EXPECT_EQ(inner.Depth, 1);
  EXPECT_EQ(inner.Bracket, '[');
  EXPECT_EQ(inner.Summary, -1);
  EXPECT_EQ(inner.Group, nullptr);
  EXPECT_EQ(inner.Collected, 0);
  // The inner section lies within the outer one. Equality is allowed because two clock readings in
  // quick succession can be the same.
  EXPECT_LE(outer.Start, inner.Start);
  EXPECT_LE(inner.Start, inner.End);
  EXPECT_LE(inner.End, outer.End);
  EXPECT_GE(inner.Overhead, 0);
  // The last push set LastTime, and the two pops after it left it alone.
  EXPECT_EQ(Y3d_TimerStack.LastTime, inner.Start);
}

TEST_F(TimerStack, NamesAreCutTo255CharactersAndNullIsEmpty)
{
  const std::string longName(300, 'n');
  TimeStamp_PUSH(longName.c_str(), "f", 1);
  TimeStamp_PUSH(nullptr, "f", 2);
  EXPECT_EQ(std::string(Y3d_TimerStack.Entries[0].Name), longName.substr(0, 255));
  EXPECT_STREQ(Y3d_TimerStack.Entries[1].Name, "");
}

TEST_F(TimerStack, TheArrayStartsAt256EntriesAndDoubles)
{
  // Nothing is popped, so each section becomes the child of the one before: the 257th push gets
  // index 256 and parent 255.
  for (int i = 0; i < 256; i++)
    TimeStamp_PUSH("s", "f", i);
  EXPECT_EQ(Y3d_TimerStack.Allocated, 256);
  TimeStamp_PUSH("s", "f", 256);
  EXPECT_EQ(Y3d_TimerStack.Allocated, 512);
  EXPECT_EQ(Y3d_TimerStack.Count, 257);
  EXPECT_EQ(Y3d_TimerStack.Entries[256].Parent, 255);
}

TEST_F(TimerStack, PrintedLinesAndTheUnderflow)
{
  const std::string place = "\x1b[36m[Profiler] \x1b[0mRender/Shapes:7 ";
  // The place "Render/Shapes:7 " has 16 characters, so 16 spaces fill it to 32 columns. The
  // coloured prefix does not count.
  const std::string pad(32 - std::string("Render/Shapes:7 ").size(), ' ');
  Y3d_TimerStack.Print = 1;
  // Two sections are opened before the capture begins, so the captured push starts at depth 2. A
  // push prints the depth before it and a pop the depth after it, which makes both lines show 2.
  TimeStamp_PUSH("a", "f", 7);
  TimeStamp_PUSH("b", "f", 7);
  CaptureStdout();
  TimeStamp_PUSH("Triangulate", "f", 7);
  TimeStamp_POP(7);
  EXPECT_EQ(GetCapturedStdout(), place + pad + "  {  2 PUSH [Triangulate]\n" + place + pad +
                                     "  }POP   2\n");

  // A place longer than 32 columns is not padded.
  const std::string longFile(40, 'x');
  CaptureStdout();
  // Called directly because the TimeStamp_POP macro takes only a line and would give
  // TIMESTAMP_SOURCE as the file.
  YTimerStack_Pop(&Y3d_TimerStack, longFile.c_str(), 8);
  EXPECT_EQ(GetCapturedStdout(), "\x1b[36m[Profiler] \x1b[0m" + longFile + ":8  }POP   1\n");

  // The underflow prints even when Print is clear, and changes nothing.
  TimeStamp_POP(9);
  // The pop above closed the last open section, so the next one finds the stack empty.
  Y3d_TimerStack.Print = 0;
  const int32_t current = Y3d_TimerStack.Current;
  CaptureStdout();
  TimeStamp_POP(12);
  EXPECT_EQ(GetCapturedStdout(),
            "\x1b[36m[Profiler] \x1b[0mRender/Shapes:12  \x1b[31mTIMER STACK UNDERFLOW 0\n\x1b[0m");
  EXPECT_EQ(Y3d_TimerStack.Depth, 0);
  EXPECT_EQ(Y3d_TimerStack.Current, current);
}

} // namespace timerstack_test
