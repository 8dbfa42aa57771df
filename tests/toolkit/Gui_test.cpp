/*
 * Checks the toolkit's thin layer over Xlib against a running X server: the keyboard state, the
 * connection and window a widget reports, and the colours read back from a window. The tests share
 * the fixture's connection and, where the toolkit wants its own display record, put it into a
 * zeroed one. Xlib buffers requests, so changes are followed by XSync before their effect is read.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"

using namespace xytest;

class GuiXyX : public GuiTest {};

TEST_F(GuiXyX, KeyboardStateThroughXTest)
{
  int event, error, major, minor;
  ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
  XyDisplay xy{};
  xy.XDisplay = display;
  KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  XTestFakeKeyEvent(display, shift, True, CurrentTime);
  XSync(display, False);
  char keys[32] = {};
  uint32_t state = 0;
  ASSERT_EQ(XyX_QueryKeyboard(&xy, keys, &state), 0);
  // The key map has one bit per key code: code 50, for example, is bit 2 of byte 6.
  EXPECT_TRUE(keys[shift / 8] & (1 << (shift % 8)));
  EXPECT_TRUE(state & ShiftMask);
  XTestFakeKeyEvent(display, shift, False, CurrentTime);
  XSync(display, False);
  ASSERT_EQ(XyX_QueryKeyboard(&xy, keys, &state), 0);
  EXPECT_FALSE(keys[shift / 8] & (1 << (shift % 8)));
  EXPECT_FALSE(state & ShiftMask);
  EXPECT_EQ(Y_IsKeyDown(&xy, 0), 0);
  // A zeroed record has no connection, and the query must report that with a negative result.
  XyDisplay closed{};
  EXPECT_LT(XyX_QueryKeyboard(&closed, keys, &state), 0);
}

TEST_F(GuiXyX, WidgetConnectionAndWindow)
{
  XyApp app{};
  XyDisplay xy{};
  xy.XDisplay = display;
  XyWidget *shell = XyAppShell_New(&app, "shell", "Shell", &RootClass.Core, &xy, nullptr, 0);
  ASSERT_NE(shell, nullptr);
  XyWidget *child = XyWidget_New("child", &LeafClass, shell, nullptr, 0);
  EXPECT_EQ(shell->Display, &xy);
  EXPECT_EQ(child->Display, &xy);
  EXPECT_EQ(XyX_Display(shell), display);
  EXPECT_EQ(XyX_Display(child), display);  // the parent's screen
  // Nothing has been realised, so the child has a connection but no window yet.
  EXPECT_EQ(XyX_Window(child), 0u);
  EXPECT_EQ(XyX_DefaultRootWindow(XyX_Display(child)), rootWindow);
  EXPECT_EQ(XyX_DefaultRootWindow(nullptr), 0u);
  XyWidget_Free(shell);
  // The application lives on the stack, but its destroy list is heap storage that outlasts the
  // widgets.
  free(app.DestroyList);
}

// The frame's read-back: a window filled with a known colour.
TEST_F(GuiXyX, ReadBackComparesColours)
{
  int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0xFF8000;
  // Keeps a window manager from moving or framing the window.
  attributes.override_redirect = True;
  Window window = XCreateWindow(display, rootWindow, 10, 10, 16, 8, 0, 24, InputOutput,
                                DefaultVisual(display, screen), CWBackPixel | CWOverrideRedirect,
                                &attributes);
  XMapWindow(display, window);
  XClearWindow(display, window);
  XSync(display, False);
  std::vector<uint32_t> pixels = ReadRegion(window, 0, 0, 16, 8);
  ASSERT_EQ(pixels.size(), 128u);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF8000u), 128);
  XDestroyWindow(display, window);
  XSync(display, False);
}
