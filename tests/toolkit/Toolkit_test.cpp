/*
 * Exercises shared toolkit support: message formatting, the process and application locks, colour
 * holders, colours and key tables of widgets, and the home directory lookup. The lock tests use
 * real threads, and the first of them begins without hooks, then installs thread support and
 * leaves it installed. The widget tests build small trees under the fixture's root and read back
 * the parts that creation filled in. The home directory cases run in child processes and report
 * through their exit codes.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <thread>

#include "ycore/KeyTable.h"
#include "ycore/Log.h"
#include "toolkit/Fixtures.h"

using namespace xytest;

namespace toolkit_test {

// Filled by Key and not reset by a fixture, so a test must clear it before it presses anything.
std::vector<std::string> keys;

// Both numbers are written in decimal: 'q' with modifiers 0x04 and client data "button" gives
// "button 113 4". The client data must be a C string, since it is cast unchecked.
void Key(uint32_t key, uint32_t modifiers, void *, void *clientData)
{
  keys.push_back(std::string((const char *)clientData) + " " + std::to_string(key) + " " +
                 std::to_string(modifiers));
}

} // namespace toolkit_test

using namespace toolkit_test;

TEST(XyMessage, Formats)
{
  const char *two[] = {"alpha", "beta"};
  const char *eleven[11] = {};
  struct Case { int type; const char *format; const char **params; int count; std::string expected; };
  const std::string yellow = YCodeYellow, red = YCodeRed, normal = YCodeNormal;
  // With no parameters the format is printed as it stands, so "100% sure %s" keeps both percent
  // signs. Type 8 has neither the "Xy" prefix nor a coloured label. Eleven parameters replace the
  // message by a note on the limit.
  const Case cases[] = {
    {2, "100% sure %s", nullptr, 0, "Xy " + yellow + "Warning" + normal + ": at f() File:7  100% sure %s\n"},
    {1, "%s and %s", two, 2, "Xy " + red + "Error" + normal + ":   at f() File:7  alpha and beta\n"},
    {8, "plain", nullptr, 0, " at f() File:7  plain\n"},
    {2, "never", eleven, 11,
     "Xy " + yellow + "Warning" + normal + ": at f() File:7  " + yellow + "11 parameters." + normal +
         " Only support up to 10\n"},
  };
  for (const Case &c : cases) {
    std::string printed = Printed([&] {
      XyApp_Message(nullptr, c.type, "name", "type", "f", "File", 7, c.format, c.params, c.count);
    });
    EXPECT_EQ(printed, c.expected);
  }
  char buffer[8];
  // Each function returns a pointer just past its code, so the difference is the code's length.
  // The second call overwrites the first, and five bytes are compared without relying on a
  // terminator.
  EXPECT_EQ(_XyGetNormalColorCode(buffer) - buffer, 4);
  EXPECT_EQ(_XyGetWarningColorCode(buffer) - buffer, 5);
  EXPECT_EQ(memcmp(buffer, "\033[35m", 5), 0);
}

TEST(XyLocks, WithoutAndWithThreadSupport)
{
  XyApp app{};
  XyAppLock(&app);  // no hooks: nothing to wait for
  XyAppUnlock(&app);
  XyProcessLock();
  XyProcessUnlock();
  EXPECT_EQ(XyToolkitThreadInitialize(), 1);
  void (*installed)(void) = _XyProcessLock;
  // A second call succeeds as well and must leave the installed hook alone.
  EXPECT_EQ(XyToolkitThreadInitialize(), 1);
  EXPECT_EQ(_XyProcessLock, installed);

  // Held three times, released three times before another thread gets it.
  for (int i = 0; i < 3; i++)
    XyProcessLock();
  std::atomic<bool> taken{false};
  std::thread other([&] {
    XyProcessLock();
    taken = true;
    XyProcessUnlock();
  });
  XyProcessUnlock();
  XyProcessUnlock();
  // One hold is left after two releases. The pause gives the other thread time to take the lock if
  // two were enough.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(taken);
  XyProcessUnlock();
  other.join();
  EXPECT_TRUE(taken);

  // An application made now gets its own recursive lock.
  _XyInitAppLock(&app);
  ASSERT_NE(app.Lock, nullptr);
  XyAppLock(&app);
  XyAppLock(&app);
  XyAppUnlock(&app);
  XyAppUnlock(&app);
  uint8_t push = 1, pushed = 0;
  // Starts at -1 so that a Yield that stores nothing would be noticed; a lock held once yields
  // level 0.
  int32_t level = -1;
  XyAppLock(&app);
  app.Yield(&app, &push, &pushed, &level);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(pushed, 1);
  app.Restore(&app, level, &pushed);
  EXPECT_EQ(pushed, 0);
  XyAppUnlock(&app);
  app.FreeLock(&app);
  EXPECT_EQ(app.LockRecord, nullptr);
}

// Threads that yield the application lock while they wait for input get it
// back last in, first out; seventeen of them outgrow the first stack.
TEST(XyLocks, YieldedThreadsComeBackInReverseOrder)
{
  XyApp app{};
  _InitAppLock(&app);
  // Plain vectors will do because they change only while the application lock is held. The counter
  // is read after the yield, outside the lock, so it is atomic.
  std::vector<int> yielded, restored;
  std::atomic<int> waiting{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 17; i++)
    threads.emplace_back([&, i] {
      app.Lock(&app);
      yielded.push_back(i);
      uint8_t push = 1, pushed = 0;
      int32_t level = 0;
      app.Yield(&app, &push, &pushed, &level);
      waiting++;
      // Nobody restores before all seventeen have yielded; otherwise an early thread could return
      // first and the order would depend on timing.
      while (waiting < 17)
        std::this_thread::yield();
      app.Restore(&app, level, &pushed);
      restored.push_back(i);
      app.Unlock(&app);
    });
  for (std::thread &t : threads)
    t.join();
  // The threads start in no fixed order, so the result is compared with the recorded order and not
  // with 16 down to 0.
  EXPECT_EQ(restored, std::vector<int>(yielded.rbegin(), yielded.rend()));
  app.FreeLock(&app);
}

TEST(XyColorHolder, InitSetAndGet)
{
  YcRGBAiColor red = {65535, 0, 0, 65535}, shared = {1, 2, 3, 4};
  XyColor none{};
  XyColor_Init(&none);
  EXPECT_EQ(none.Value.A, 0);  // transparent, not opaque black
  EXPECT_EQ(none.Set, 0);
  XyColor given{};
  // ValuePtr is only an input: Init copies the colour into Value and clears the pointer.
  given.ValuePtr = &red;
  XyColor_Init(&given);
  EXPECT_EQ(given.Value.R, 65535);
  EXPECT_EQ(given.ValuePtr, nullptr);
  EXPECT_EQ(given.Set, 1);
  XyColor following{};
  // SharedPtr is kept as an address, so the later change of R from 1 to 9 shows through.
  following.SharedPtr = &shared;
  XyColor_Init(&following);
  shared.R = 9;
  EXPECT_EQ(XyColor_GetRGBAi(&following).R, 9);
  EXPECT_EQ(XyColor_GetRGBAiPtr(&following), &shared);
  // Setting null drops the shared colour and leaves an opaque one, unlike Init with nothing given.
  XyColor_Set(&following, nullptr);
  EXPECT_EQ(following.SharedPtr, nullptr);
  EXPECT_EQ(XyColor_GetRGBAi(&following).A, 65535);
  XyColor_SetPtr(&following, &red);
  EXPECT_EQ(XyColor_GetRGBAiPtr(&following), &red);
}

class XyToolkitTree : public ToolkitTest {};

TEST_F(XyToolkitTree, InheritedBackgroundAndPrimitiveColours)
{
  XyWidget *leaf = Add("leaf", &LeafClass);
  EXPECT_EQ(Xy_InheritBackgroundColor(leaf), &Xy_BackgroundRGBAiColor);
  YcRGBAiColor panel = {40000, 20000, 10000, 65535};
  // The colour travels as an address and is found again by that address below, so panel must
  // outlive the box.
  XyArg args[] = {{XyN(BackgroundColorPtr), (uint64_t)&panel}};
  XyWidget *box = XyWidget_New("box", &RootClass.Core, root, args, 1);
  XyWidget *primitive = XyWidget_New("p", XyPrimitiveWidget_class, box, nullptr, 0);
  EXPECT_EQ(Xy_InheritBackgroundColor(primitive), &panel);
  XyPrimitivePart *p = &((XyPrimitiveWidget *)primitive)->Primitive;
  // Each channel is scaled separately and the cast drops the fraction.
  EXPECT_EQ(p->GapColor.Value.R, (int32_t)(40000 * XyGapColorFactor));
  EXPECT_EQ(p->GapColor.Value.B, (int32_t)(10000 * XyGapColorFactor));
  // The tooltip colours follow the theme unless given.
  EXPECT_EQ(primitive->TipBackgroundColor.SharedPtr, &Xy_ToolTipBackgroundRGBAiColor);
  EXPECT_EQ(primitive->TipForegroundColor.SharedPtr, &Xy_ForegroundRGBAiColor);
}

// A key bound in a primitive's own key table through the core library.
TEST_F(XyToolkitTree, KeyTableOfAPrimitive)
{
  XyWidget *manager = Add("manager", XyManagerWidget_class);
  XyWidget *button = XyWidget_New("button", XyPrimitiveWidget_class, manager, nullptr, 0);
  EXPECT_EQ(XyWidgetGetBase(root), nullptr);
  EXPECT_EQ((void *)XyWidgetGetBase(button), (void *)&((XyPrimitiveWidget *)button)->Primitive.Base);
  EXPECT_NE(XyWidgetGetBase(manager), nullptr);
  EXPECT_EQ(Xy_Parent(button), manager);
  keys.clear();
  ASSERT_EQ(XyWidgetKeySetCallback(button, "press", 'q', 0x04, 0, Key, (void *)"button"), 0);
  EXPECT_EQ(Y_XyProcessKey(button, 'q', 0x04, nullptr), 1);
  EXPECT_EQ(keys, std::vector<std::string>{"button 113 4"});
  // The same key sent to the parent is not handled, as the binding belongs to the button alone.
  EXPECT_EQ(Y_XyProcessKey(manager, 'q', 0x04, nullptr), 0);
  XyWidget_Free(button);  // takes its key table with it
  Y_InputFree();
}

// The directory is kept once found: each case runs in a freshly started
// process, not in a fork that inherits what an earlier test looked up.
TEST(XyHomeDir, HomeOrThePasswordEntry)
{
  // The style is a process-wide setting, so it is put back at the end for later tests.
  std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An expectation failing in the child would not count here, so the exit code carries the result.
  // Comparing the two returned pointers shows that the string is kept.
  EXPECT_EXIT(
      {
        setenv("HOME", "/tmp/somewhere", 1);
        exit(strcmp(XyHomeDir(), "/tmp/somewhere") == 0 && XyHomeDir() == XyHomeDir() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        unsetenv("HOME");
        const char *home = XyHomeDir();
        exit(home[0] == '/' ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}
