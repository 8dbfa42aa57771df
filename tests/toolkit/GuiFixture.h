// The frame of the tests that talk to the X server (suites named Gui...,
// labelled gui, run one at a time under Xvfb): a connection of the test's
// own, an X error handler that reports and counts instead of aborting, and
// a check that a test leaves no grab, window or root-window property.
#ifndef XY_TESTS_GUIFIXTURE_H
#define XY_TESTS_GUIFIXTURE_H

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "xy.h"

namespace xytest {

class GuiTest : public testing::Test {
public:
  // X errors reported since the test began.
  static int errors;

protected:
  Display *display = nullptr;
  Window rootWindow = 0;

  void SetUp() override;
  void TearDown() override;

  // The window's children from the bottom of the stack to the top
  // (XQueryTree).
  std::vector<Window> ChildWindows(Window window);
  // The pixels of a window region as 0xRRGGBB, row by row (XGetImage).
  std::vector<uint32_t> ReadRegion(Window window, int x, int y, int width, int height);

private:
  std::vector<Window> windowsBefore;
  std::vector<Atom> propertiesBefore;
  XErrorHandler previous = nullptr;
  bool autoRepeat = false;
};

// A GuiTest with a toolkit application of the name and its display record
// opened on the test's server.
class GuiAppTest : public GuiTest {
protected:
  XyApp *app = nullptr;
  XyDisplay *xy = nullptr;
  // Shells the test made, freed newest first before the application.
  std::vector<XyWidget *> shells;

  explicit GuiAppTest(const char *name) : appName(name) {}
  void SetUp() override;
  void TearDown() override;
  // Runs the application's events until done() holds (true) or the time
  // is up (false).
  bool Pump(const std::function<bool()> &done, int ms = 4000);
  // Delivers the window manager's WM_DELETE_WINDOW message to a shell.
  void CloseByWindowManager(XyWidget *shell);

private:
  const char *appName;
};

// A GuiAppTest that draws: the display's visual, a graphics context on the
// root window, pixmaps freed at the end, and the drawn pixels read back.
class GuiDrawingTest : public GuiAppTest {
protected:
  XyVisual *visual = nullptr;
  std::vector<Pixmap> pixmaps;
  GC gc = nullptr;

  explicit GuiDrawingTest(const char *name) : GuiAppTest(name) {}
  void SetUp() override;
  void TearDown() override;
  // The drawable's pixels as 0xRRGGBB, row by row, once the toolkit's
  // connection has sent everything.
  std::vector<uint32_t> Read(Drawable d, int x, int y, int w, int h)
  {
    XSync(xy->XDisplay, False);
    return ReadRegion(d, x, y, w, h);
  }
  uint32_t At(Drawable d, int x, int y) { return Read(d, x, y, 1, 1).at(0); }
};

// A GuiDrawingTest with a box of 300 x 200 in an application shell at the
// screen's top left, to put widgets in and show.
class GuiBoxTest : public GuiDrawingTest {
protected:
  XyWidget *box = nullptr;

  explicit GuiBoxTest(const char *name) : GuiDrawingTest(name) {}
  void SetUp() override;
  // A managed widget of the class in the box.
  XyWidget *Add(const char *name, XyWidgetClassRec *cls, std::vector<XyArg> args);
  // Realises and maps the shell and everything in it.
  void Show();
  // A full redraw of the widget, as after a change, sent to the server.
  void Redraw(XyWidget *w);
  // Dispatches what the server sent until nothing is left.
  void Drain();
  // The X pixel of a colour.
  uint32_t Pixel(const YcRGBAiColor &c);
  // XTest input, dispatched: the pointer to a screen position, a pointer
  // button or a key (by keysym) pressed or released.
  void MovePointer(int x, int y);
  void PressButton(unsigned button, bool down);
  void PressKey(unsigned long keysym, bool down);
  // An XTest click of a pointer button (1 unless given) in the middle of
  // the widget.
  void ClickWidget(XyWidget *w, unsigned button = 1);
  // A key pressed and released with the modifier keys held around it.
  void Type(unsigned long keysym, std::vector<unsigned long> modifiers = {});
  // Clicks into a scale's text field, types the number (digits and a
  // point) over what it held and presses Return.
  void TypeIntoScale(XyWidget *scale, const char *number);
  // Fires the timer of the id until it is gone (at most `limit` times);
  // the number of times it fired.
  int RunTimer(uint32_t id, int limit = 1000);
};

// A font list of the server's 20-pixel fixed font, null when the server
// has none.
XyFontList *FixedFontList(XyDisplay *display);

// A GuiBoxTest with the fixed font list (the test fails at set-up when the
// server has no such font), freed after the application.
class GuiFixedFontTest : public GuiBoxTest {
protected:
  XyFontList *fonts = nullptr;

  explicit GuiFixedFontTest(const char *name) : GuiBoxTest(name) {}
  void SetUp() override;
  void TearDown() override;
};

// Keeps Mesa's driver loaded until the process ends. Every test that makes
// a GL context calls it: the driver keeps memory for the life of the
// process (its processor detection, run once), which the leak check at exit
// finds reachable only while the driver's globals are still mapped.
void KeepGLDriverLoaded();

// The listed timer of the id, or null.
XyTimer *FindTimer(uint32_t id);

// Pixels as 0xRRGGBB, row by row, saved as an 8-bit RGB PNG (false when the
// file can't be written) and read back by libpng.
bool SavePNG(const char *path, const std::vector<uint32_t> &pixels, int w, int h);
std::vector<uint32_t> LoadPNG(const char *path);

// A program run in the background (its standard input from a file when
// given); stopped by its own id when the test is over.
struct Child {
  pid_t Pid = 0;
  Child(std::vector<const char *> argv, const char *input);
  ~Child();
};

// The output of a command, read on its own thread while the test runs the
// toolkit's events.
struct Output {
  std::string Text;
  std::atomic<bool> Finished = false;
  std::thread Thread;
  explicit Output(std::string command);
  ~Output() { Thread.join(); }
};

// A temporary file holding the text; its path.
std::string WriteTemp(const std::string &text);

} // namespace xytest

#endif
