// The core library's key tables over real widgets on the test's server: a
// key goes to the focus widget's table and its parents' before the global
// one, and the key and button state comes from the server.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "core/KeyCalls.h"
#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"
#include "ycore.h"

using namespace xytest;

namespace guikeytable_test {

using key_calls::_Record;
using key_calls::calls;

class GuiKeyTable : public GuiBoxTest {
protected:
  GuiKeyTable() : GuiBoxTest("GuiKeyTable") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    calls.clear();
  }
  void TearDown() override
  {
    Y_InputFree();
    GuiBoxTest::TearDown();
  }
};

// Reading the keyboard mapping hands the display's NumLock bit to the key
// tables: a binding without modifiers fires with NumLock and Caps Lock on,
// one that asks for that bit no longer fires on NumLock alone.
TEST_F(GuiKeyTable, NumLockOfTheDisplayLeftOut)
{
  Display *x = xy->XDisplay;
  XModifierKeymap *before = XGetModifierMapping(x);
  ASSERT_NE(before, nullptr);
  // NumLock on Mod3 (0x20), whatever the server had.
  const KeyCode numLock = XKeysymToKeycode(x, XK_Num_Lock);
  ASSERT_NE(numLock, 0);
  XModifierKeymap *map = XNewModifiermap(0);
  map = XInsertModifiermapEntry(map, numLock, Mod3MapIndex);
  ASSERT_EQ(XSetModifierMapping(x, map), MappingSuccess);
  XFreeModifiermap(map);
  _Xy_BuildKeysymTables(xy);
  EXPECT_EQ(xy->NumLockMask, (uint32_t)Mod3Mask);
  ASSERT_EQ(Y_KeySetCallback("h", 'h', 0, 0, _Record, (void *)"h"), 0);
  ASSERT_EQ(Y_KeySetCallback("q", 'q', Mod3Mask, 0, _Record, (void *)"q"), 0);
  EXPECT_EQ(Y_XyProcessKey(box, 'h', Mod3Mask | LockMask, nullptr), 1);
  EXPECT_EQ(Y_XyProcessKey(box, 'q', Mod3Mask, nullptr), 0);
  EXPECT_EQ(Y_XyProcessKey(box, 'h', Mod2Mask, nullptr), 0);
  EXPECT_EQ(calls.size(), 1u);
  XSetModifierMapping(x, before);
  XFreeModifiermap(before);
  _Xy_BuildKeysymTables(xy);
  Y_KeySetNumLockMask(0);
}

// The focus widget, its parent, a manager that stands for the root window
// and the global table. The test box has no base part of its own (as the
// widgets of plain composite classes): the walk passes over it. The
// modifier is Mod1 (0x08), as the server's NumLock bit is left out of
// every comparison.
TEST_F(GuiKeyTable, WidgetTablesComeFirst)
{
  XyArg size[] = {{XyN(SizeX), 40}, {XyN(SizeY), 20}};
  XyWidget *outer = Add("outer", XyManagerWidget_class, {size[0], size[1]});
  XyWidget *parent = XyWidget_ManagedNew("parent", XyManagerWidget_class, outer, size, 2);
  XyWidget *middle = XyWidget_ManagedNew("middle", &RootClass.Core, parent, size, 2);
  XyWidget *focus = XyWidget_ManagedNew("focus", XyPrimitiveWidget_class, middle, size, 2);
  Show();
  ASSERT_NE(XyX_Window(outer), 0u);
  ASSERT_EQ(XyWidgetGetBase(middle), nullptr);

  EXPECT_EQ(XyWidgetKeySetCallback(middle, "k", 'a', 0, 0, _Record, nullptr), YRES_NOT_FOUND);
  EXPECT_EQ(XyWidgetKeySetCallback(parent, "k", XK_F1, 0, 0, _Record, nullptr), YRES_NOT_FOUND);

  ASSERT_EQ(Y_KeySetCallback("global", 'a', 0x08, 0, _Record, (void *)"global"), 0);
  ASSERT_EQ(XyWidgetKeySetCallback(parent, "parent", 'a', 0x08, 0, _Record, (void *)"parent"), 0);
  EXPECT_EQ(XyWidgetKeySetCallback(parent, "again", 'A', 0x08, 0, _Record, nullptr), YRES_TAKEN);
  EXPECT_EQ(Y_XyProcessKey(focus, 'a', 0x08, (void *)1), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"parent 61 8 1"});

  // A binding without a callback stops the search and reports nothing done.
  calls.clear();
  ASSERT_EQ(XyWidgetKeySetCallback(focus, "blocker", 'a', 0x08, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Y_XyProcessKey(focus, 'a', 0x08, nullptr), 0);
  EXPECT_TRUE(calls.empty());

  // Other modifiers find nothing in the widgets and fall to the global table.
  ASSERT_EQ(Y_KeySetCallback("global", 'a', 0x0C, 0, _Record, (void *)"global"), 0);
  EXPECT_EQ(Y_XyProcessKey(focus, 'a', 0x0C, nullptr), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"global 61 c 0"});

  // A widget on the root window stands for it: the walk ends below it, so
  // its table is never asked; on a window of its own it is.
  calls.clear();
  ASSERT_EQ(XyWidgetKeySetCallback(outer, "outer", 'b', 0, 0, _Record, (void *)"outer"), 0);
  EXPECT_EQ(Y_XyProcessKey(focus, 'b', 0, nullptr), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"outer 62 0 0"});
  calls.clear();
  const unsigned long own = outer->WindowRecord->Window;
  outer->WindowRecord->Window = rootWindow;
  EXPECT_EQ(Y_XyProcessKey(focus, 'b', 0, nullptr), 0);
  outer->WindowRecord->Window = own;
  EXPECT_TRUE(calls.empty());
}

// Without a mask any key counts; with one, the modifier and button state
// the server reports.
TEST_F(GuiKeyTable, IsKeyDownAsksTheServer)
{
  Show();
  EXPECT_EQ(Y_IsKeyDown(xy, 0), 0);
  EXPECT_EQ(Y_IsKeyDown(xy, ControlMask), 0);

  PressKey(XK_Control_L, true);
  EXPECT_EQ(Y_IsKeyDown(xy, 0), 1);
  EXPECT_NE(Y_IsKeyDown(xy, ControlMask), 0);
  EXPECT_EQ(Y_IsKeyDown(xy, ShiftMask | Mod1Mask), 0);
  PressKey(XK_Control_L, false);
  EXPECT_EQ(Y_IsKeyDown(xy, 0), 0);

  MovePointer(150, 100);
  PressButton(1, true);
  EXPECT_NE(Y_IsKeyDown(xy, Button1Mask), 0);
  EXPECT_EQ(Y_IsKeyDown(xy, 0), 0);   // a button is not a key
  PressButton(1, false);
  EXPECT_EQ(Y_IsKeyDown(xy, Button1Mask), 0);

  XyDisplay unconnected = {};
  EXPECT_EQ(Y_IsKeyDown(&unconnected, 0), 0);
  EXPECT_EQ(Y_IsKeyDown(nullptr, 0), 0);
}

} // namespace guikeytable_test
