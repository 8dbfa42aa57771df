// Tooltips on the test's server: where the tip shell goes on the screen,
// the check that keeps it while the pointer stays over the widget's own
// windows (the pointer moved with XTest, the check called directly), the
// pop-down, and a widget freed while its tip shows.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <limits.h>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guitooltip_test {

class GuiToolTip : public GuiAppTest {
protected:
  XyWidget *shell = nullptr, *box = nullptr;
  GuiToolTip() : GuiAppTest("GuiToolTip") {}
  // The label font for the test's widgets: the server's fixed font, put
  // back and freed after the widgets.
  XyFontList *fonts = nullptr, *savedFonts = nullptr;
  void UseFixedFont()
  {
    fonts = FixedFontList(xy);
    ASSERT_NE(fonts, nullptr);
    savedFonts = Xy_LabelFontList;
    Xy_LabelFontList = fonts;
  }
  void TearDown() override
  {
    if (fonts)
      Xy_LabelFontList = savedFonts;
    GuiAppTest::TearDown();
    XyFont_ListFree(fonts);
  }

  // A realised shell at (x, y) with a box, and a tipped button in the box.
  XyWidget *Button(int32_t x, int32_t y, const char *tip = "Tip")
  {
    XyArg shellArgs[] = {{XyN(SizeX), 200}, {XyN(SizeY), 100}, {XyN(PositionX), (uint64_t)x},
                         {XyN(PositionY), (uint64_t)y}, {XyN(OverrideRedirect), 1}};
    shell = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, shellArgs, 5);
    shells.push_back(shell);
    XyArg boxArgs[] = {{XyN(SizeX), 200}, {XyN(SizeY), 100}};
    box = XyWidget_ManagedNew("box", &RootClass.Core, shell, boxArgs, 2);
    XyArg args[] = {{XyN(PositionX), 20}, {XyN(PositionY), 30}, {XyN(SizeX), 50},
                    {XyN(SizeY), 20}, {XyN(TipString8), (uint64_t)(uintptr_t)tip}};
    XyWidget *button = XyWidget_ManagedNew("button", XyPushButton_class, box, args, 5);
    Show();
    return button;
  }
  void Show()
  {
    XyWidget_Realize(shell);
    XMapWindow(xy->XDisplay, XyX_Window(shell));
    XMapSubwindows(xy->XDisplay, XyX_Window(shell));
    XMapSubwindows(xy->XDisplay, XyX_Window(box));
    XSync(xy->XDisplay, False);
  }
  void MovePointer(int x, int y)
  {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
  }
  // Pending timers whose closure is the widget.
  int Timers(XyWidget *w)
  {
    int n = 0;
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      n += XyTimeOut_s[i]->Closure == w;
    return n;
  }
  XyWidget *TipShell(XyWidget *w) { return XyWidgetGetBase(w)->ToolTipShell; }
  bool Showing(XyWidget *w)
  {
    for (int64_t i = 0; i < XyToolTip_Showing_Count; i++)
      if (XyToolTip_Showing[i] == w)
        return true;
    return false;
  }
};

TEST_F(GuiToolTip, PlacedInScreenCoordinates)
{
  const int32_t W = Xy_ScreenSize[0], H = Xy_ScreenSize[1];
  struct Case {
    const char *what;
    int32_t shellX, shellY;
    // Expected position from the button's screen origin (sx, sy), the tip
    // label's size (lw, lh) and the screen size.
    int32_t (*x)(int32_t sx, int32_t lw, int32_t W);
    int32_t (*y)(int32_t sy, int32_t lh, int32_t H);
  } cases[] = {
      {"below, 8 pixels in", 100, 100, [](int32_t sx, int32_t, int32_t) { return sx + 8; },
       [](int32_t sy, int32_t, int32_t) { return sy + 20 + 2; }},
      {"near the right edge", W - 30, 100,
       [](int32_t, int32_t lw, int32_t W) { return W - (lw + 2); },
       [](int32_t sy, int32_t, int32_t) { return sy + 20 + 2; }},
      {"at the bottom: above the widget", 100, H - 60,
       [](int32_t sx, int32_t, int32_t) { return sx + 8; },
       [](int32_t sy, int32_t lh, int32_t) { return sy - lh - 2; }},
      {"left of the screen", -100, 100, [](int32_t, int32_t, int32_t) { return 0; },
       [](int32_t sy, int32_t, int32_t) { return sy + 20 + 2; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    XyWidget *button = Button(c.shellX, c.shellY);
    int32_t sx = 0, sy = 0;
    Xy_TranslateCoords(button, 0, 0, &sx, &sy);
    EXPECT_EQ(sx, c.shellX + 20);
    XyToolTipPopup(button);
    XyWidget *tip = TipShell(button);
    ASSERT_NE(tip, nullptr);
    XyWidget *label = XyWidgetGetBase(button)->ToolTipLabel;
    EXPECT_EQ(tip->X, c.x(sx, (int32_t)label->Width, W));
    EXPECT_EQ(tip->Y, c.y(sy, (int32_t)label->Height, H));
    EXPECT_EQ(tip->Width, label->Width);
    EXPECT_EQ(tip->BorderWidth, 1u);
    EXPECT_TRUE(Showing(button));
    XyToolTipPopdown(button);
    EXPECT_FALSE(Showing(button));
  }
}

TEST_F(GuiToolTip, StaysWhileThePointerIsOverTheWidgetsOwnWindows)
{
  XyWidget *button = Button(100, 100);
  // A manager with a child of its own beside the button.
  XyArg args[] = {{XyN(PositionX), 100}, {XyN(PositionY), 30}, {XyN(SizeX), 60}, {XyN(SizeY), 40},
                  {XyN(TipString8), (uint64_t)(uintptr_t) "Panel"}};
  XyWidget *panel = XyWidget_ManagedNew("panel", XyManagerWidget_class, box, args, 5);
  XyArg childArgs[] = {{XyN(PositionX), 10}, {XyN(PositionY), 10}, {XyN(SizeX), 20},
                       {XyN(SizeY), 20}};
  XyWidget *child = XyWidget_ManagedNew("child", XyLabelWidget_class, panel, childArgs, 4);
  Show();
  XMapSubwindows(xy->XDisplay, XyX_Window(panel));
  XSync(xy->XDisplay, False);
  ASSERT_NE(XyX_Window(child), 0u);

  int32_t sx = 0, sy = 0;
  Xy_TranslateCoords(button, 0, 0, &sx, &sy);
  MovePointer(sx + 5, sy + 5);
  XyToolTipPopup(button);
  _XyToolTipCheckTimer(button);
  EXPECT_TRUE(Showing(button));
  EXPECT_NE(XyWidgetGetBase(button)->ToolTipCheckTimer, 0);
  // Left the widget: gone at the next check, the check with it.
  MovePointer(sx + 60, sy + 5);
  _XyToolTipCheckTimer(button);
  EXPECT_FALSE(Showing(button));
  EXPECT_EQ(XyWidgetGetBase(button)->ToolTipCheckTimer, 0);

  // Over the manager's own child the panel's tip stays.
  Xy_TranslateCoords(child, 0, 0, &sx, &sy);
  MovePointer(sx + 5, sy + 5);
  XyToolTipPopup(panel);
  _XyToolTipCheckTimer(panel);
  EXPECT_TRUE(Showing(panel));
  // A window over the panel covers it: the tip goes.
  Window cover = XCreateSimpleWindow(display, XyX_Window(box), 90, 20, 100, 80, 0, 0, 0);
  XMapRaised(display, cover);
  XSync(display, False);
  _XyToolTipCheckTimer(panel);
  EXPECT_FALSE(Showing(panel));
  XDestroyWindow(display, cover);
  XSync(display, False);
}

TEST_F(GuiToolTip, PopdownOnlyCancelsAPendingDelay)
{
  XyWidget *button = Button(100, 100);
  XyBase *base = XyWidgetGetBase(button);
  base->ToolTipTimer = (int32_t)XyTimeOut_Add(
      100000, [](void *w, uint32_t *, int32_t, XyTimer *) { XyToolTipTimer((XyWidget *)w); }, button);
  XyToolTipPopdown(button);
  EXPECT_EQ(base->ToolTipTimer, 0);
  EXPECT_EQ(base->ToolTipShell, nullptr);
  EXPECT_EQ(Timers(button), 0);
  EXPECT_EQ(XyWidgetGetBase(shell), nullptr);
}

// The tip shell's drop-shadow windows are taken down with it.
TEST_F(GuiToolTip, PopdownUnmapsTheShadowWindows)
{
  XyWidget *button = Button(100, 100);
  XyToolTipPopup(button);
  ASSERT_NE(TipShell(button), nullptr);
  XyShellPart *tip = _XyShellOf(TipShell(button));
  Window root = DefaultRootWindow(xy->XDisplay);
  for (unsigned long &window : tip->ShadowWindows) {
    window = XCreateSimpleWindow(xy->XDisplay, root, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(xy->XDisplay, window);
  }
  XSync(xy->XDisplay, False);
  XyToolTipPopdown(button);
  XSync(xy->XDisplay, False);
  for (unsigned long &window : tip->ShadowWindows) {
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display, window, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    XDestroyWindow(xy->XDisplay, window);
    window = 0;
  }
  XSync(xy->XDisplay, False);
}

// A button that closes its dialog under the pointer is freed while its tip
// shows: nothing of it is left in the list of tips or among the timers.
TEST_F(GuiToolTip, FreedWidgetLeavesNoTimerBehind)
{
  XyWidget *button = Button(100, 100);
  XyBase *base = XyWidgetGetBase(button);
  base->ToolTipTimer = (int32_t)XyTimeOut_Add(
      100000, [](void *w, uint32_t *, int32_t, XyTimer *) { XyToolTipTimer((XyWidget *)w); }, button);
  XyToolTipPopup(button);
  ASSERT_TRUE(Showing(button));
  ASSERT_EQ(Timers(button), 2);
  XyWidget_Free(button);
  XyApp_Sync(app);
  EXPECT_EQ(XyToolTip_Showing_Count, 0);
  EXPECT_EQ(Timers(button), 0);
  _Xy_HandleTimers(INT64_MAX);
}

TEST_F(GuiToolTip, PlainTipEqualsItsCompoundString)
{
  XyWidget *plain = Button(100, 100, "Same tip");
  XyString *tip = XyString_NewVa(0, XYSTRING_TEXT, "Same tip", 0);
  XyArg args[] = {{XyN(TipString), (uint64_t)(uintptr_t)tip}};
  XyWidget *compound = XyWidget_ManagedNew("compound", XyPushButton_class, box, args, 1);
  XyString_Free(tip);
  XyBase *a = XyWidgetGetBase(plain), *b = XyWidgetGetBase(compound);
  EXPECT_TRUE(XyString_BinaryEqual(&a->TipBinary, &b->TipBinary));
  EXPECT_EQ(a->TipWidth, b->TipWidth);
  EXPECT_EQ(a->TipHeight, b->TipHeight);
  EXPECT_EQ((void *)a->TipString, (void *)a->TipBinary.Segments);
  // Set anew, as a plain text or a compound string, the tip follows.
  XyArg plainArg = {XyN(TipString8), (uint64_t)(uintptr_t) "Other"};
  Xy_SetValues(compound, &plainArg, 1);
  char *text = XyString_BinaryGetString8(&b->TipBinary, nullptr);
  EXPECT_STREQ(text, "Other");
  free(text);
  XyString *again = XyString_NewVa(0, XYSTRING_TEXT, "Again", 0);
  XyArg compoundArg = {XyN(TipString), (uint64_t)(uintptr_t)again};
  Xy_SetValues(compound, &compoundArg, 1);
  XyString_Free(again);
  text = XyString_BinaryGetString8(&b->TipBinary, nullptr);
  EXPECT_STREQ(text, "Again");
  free(text);
}

// A tip's line feeds break it into lines: on the screen its text is two
// bands of ink one above the other, and it measures taller than its first
// line alone.
TEST_F(GuiToolTip, ALineFeedBreaksTheTipOnTheScreen)
{
  UseFixedFont();
  XyWidget *button = Button(100, 100, "Window settings:\n- Snap to grid");
  XyArg oneLine[] = {{XyN(TipString8), (uint64_t)(uintptr_t) "Window settings:"}};
  XyWidget *single = XyWidget_ManagedNew("single", XyPushButton_class, box, oneLine, 1);
  ASSERT_NE(single, nullptr);
  EXPECT_GT(XyWidgetGetBase(button)->TipHeight, XyWidgetGetBase(single)->TipHeight * 3 / 2);

  XyToolTipPopup(button);
  XyWidget *tip = TipShell(button);
  ASSERT_NE(tip, nullptr);
  // The rows of the tip that hold ink (a pixel unlike the corner's
  // background), counted as bands of touching rows.
  int bands = 0;
  auto twoLines = [&] {
    XSync(xy->XDisplay, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, XyX_Window(tip), &a) || a.map_state != IsViewable)
      return false;
    const int w = (int)tip->Width, h = (int)tip->Height;
    const std::vector<uint32_t> pixels = ReadRegion(XyX_Window(tip), 0, 0, w, h);
    if ((int)pixels.size() != w * h)
      return false;
    bands = 0;
    bool inBand = false;
    for (int y = 0; y < h; y++) {
      bool ink = false;
      for (int x = 0; x < w && !ink; x++)
        ink = pixels[(size_t)(y * w + x)] != pixels[0];
      bands += ink && !inBand;
      inBand = ink;
    }
    return bands == 2;
  };
  const bool shown = Pump(twoLines);
  XyToolTipPopdown(button);
  EXPECT_TRUE(shown) << bands << " bands of text";
}

} // namespace guitooltip_test
