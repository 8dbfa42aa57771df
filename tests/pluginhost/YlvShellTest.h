// The frame of the suites that start the built main program and read its
// shell's pixels: the program started in a home of its own with the
// welcome picture closed, ended with its exit question confirmed (status
// 0), the shell's pictures, the areas of its windows and where the torus
// tool's icon is.
#pragma once

#include "app/YlvProgram.h"
#include "PrefsSaver.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ylvshelltest {

using namespace ylvprogram;

// The pixels of the shell.
struct Picture {
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  uint32_t At(int x, int y) const { return Pixels[(size_t)y * Width + x]; }
};

// The rows of the tool bar: under the menu bar, above the 3D windows.
constexpr int kToolBarTop = 24, kToolBarBottom = 64;

// A rectangle as shares of the shell's width and height.
struct Area {
  double X0, Y0, X1, Y1;
};
// The Top and Perspective windows (top left and right of the four), the
// schematics view (bottom right) and the transform panel's object list
// (right edge).
inline const Area kTop = {0.03, 0.08, 0.45, 0.44};
inline const Area kPerspective = {0.47, 0.08, 0.88, 0.44};
inline const Area kSchematics = {0.47, 0.48, 0.88, 0.85};
inline const Area kObjectList = {0.90, 0.61, 0.98, 0.85};

// Pixels of the area that changed between the two pictures (by more than
// 24 steps in a channel).
// The rows the same in both are passed over whole: the pictures are read
// many times a second while a test waits for a change.
inline int64_t Changed(const Picture &before, const Picture &after, const Area &area)
{
  const int x0 = (int)(area.X0 * after.Width), x1 = (int)(area.X1 * after.Width),
            y0 = (int)(area.Y0 * after.Height), y1 = (int)(area.Y1 * after.Height);
  // A picture of another size (the window went or was resized): all of
  // the area changed.
  if (before.Width != after.Width || before.Height != after.Height)
    return (int64_t)std::max(x1 - x0, 0) * std::max(y1 - y0, 0);
  int64_t n = 0;
  for (int y = y0; y < y1 && x1 > x0; y++) {
    const uint32_t *a = &before.Pixels[(size_t)y * before.Width + x0],
                   *b = &after.Pixels[(size_t)y * after.Width + x0];
    if (std::memcmp(a, b, (size_t)(x1 - x0) * sizeof *a) == 0)
      continue;
    for (int x = 0; x < x1 - x0; x++)
      n += a[x] != b[x] && Differs(a[x], b[x], 24);
  }
  return n;
}

// Where a colour's pixels gather in the rectangle [left, right) x [top,
// bottom) of the pixels: their centre and number, or (-1, -1) when fewer
// than 20 match.
struct Spot {
  int X = -1, Y = -1;
  int64_t Count = 0;
};
using Match = std::function<bool(int r, int g, int b)>;
inline Spot FindColour(const std::vector<uint32_t> &pixels, int width, int left, int top,
                       int right, int bottom, const Match &match)
{
  Spot s;
  int64_t sx = 0, sy = 0;
  const int height = (int)(pixels.size() / (size_t)std::max(width, 1));
  for (int y = std::max(0, top); y < std::min(height, bottom); y++)
    for (int x = std::max(0, left); x < std::min(width, right); x++) {
      const uint32_t p = pixels[(size_t)y * width + x];
      if (match((int)(p >> 16 & 0xFF), (int)(p >> 8 & 0xFF), (int)(p & 0xFF)))
        s.Count++, sx += x, sy += y;
    }
  if (s.Count >= 20)
    s.X = (int)(sx / s.Count), s.Y = (int)(sy / s.Count);
  return s;
}

// Types the value into the text field that has the focus in place of its
// text (12 backspaces and 12 deletes first), ended with Return.
inline void TypeInPlace(Display *x, const char *value)
{
  std::vector<KeySym> keys(12, XK_BackSpace);
  keys.insert(keys.end(), 12, XK_Delete);
  for (const char *c = value; *c; c++)
    keys.push_back((KeySym)*c);
  keys.push_back(XK_Return);
  for (KeySym key : keys) {
    const KeyCode code = XKeysymToKeycode(x, key);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    XFlush(x);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The torus icon's light blue in the tool bar (its rows in the shell's
// left half): the middle of its pixels, or false when too few. Only the
// pixels around the 32 columns that hold most of them count, so that a few
// of that blue elsewhere in the rows do not move the middle.
inline bool FindTorusIcon(const Picture &p, int *x, int *y)
{
  const auto blue = [&](int i, int j) {
    const uint32_t c = p.At(i, j);
    const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    return b > 170 && b - r > 50 && g - r > 15 && b - g > 20;
  };
  const int top = kToolBarTop, bottom = std::min(p.Height, kToolBarBottom), half = p.Width / 2;
  std::vector<int> columns((size_t)std::max(half, 0), 0);
  for (int j = top; j < bottom; j++)
    for (int i = 0; i < half; i++)
      columns[(size_t)i] += blue(i, j);
  int best = 0, most = -1;
  for (int i = 0; i < half; i++) {
    int n = 0;
    for (int k = i; k < std::min(half, i + 32); k++)
      n += columns[(size_t)k];
    if (n > most)
      most = n, best = i;
  }
  int64_t sx = 0, sy = 0, n = 0;
  for (int j = top; j < bottom; j++)
    for (int i = std::max(0, best - 8); i < std::min(half, best + 40); i++)
      if (blue(i, j))
        sx += i, sy += j, n++;
  if (n < 40)
    return false;
  *x = (int)(sx / n), *y = (int)(sy / n);
  return true;
}

// The middle of the left menu bar's Polygons picture, a blue triangle:
// its first row at least 12 pixels wide lies a little below the middle
// (the other pictures' blue is narrower); 0 without it. The pictures
// above it come and go with the plug-ins' menus.
inline int PolygonsPictureY(const Picture &p)
{
  for (int y = 30; y < p.Height / 2; y++) {
    int n = 0;
    for (int x = 0; x < 30 && x < p.Width; x++) {
      const uint32_t c = p.At(x, y);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      n += std::abs(r - 80) < 20 && std::abs(g - 140) < 20 && std::abs(b - 220) < 20;
    }
    if (n >= 12)
      return y - 3;
  }
  return 0;
}

class YlvShellTest : public testing::Test {
protected:
  explicit YlvShellTest(const char *tag) : home(tag) {}
  // What the program is started with, and its shell's title then.
  std::vector<std::string> args;
  std::string title = Title;
  XErrorHandler previousHandler = XSetErrorHandler(IgnoreXError);
  ylvprogram::Screen screen;
  TempDir home;
  std::unique_ptr<Ylv> ylv;
  Window shell = 0;
  // The preferences as they were before a suite's set-up reset them.
  PrefsSaver savedPrefs;

  void SetUp() override
  {
    ASSERT_NE(screen.X, nullptr) << "no X display";
    std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.Path.string()}};
    AddLeakCheckSettings(set, home.Path);
    ylv = std::make_unique<Ylv>(args, Environment(set), home.Path);
    shell = screen.WaitFor(title, *ylv, 60);
    ASSERT_NE(shell, 0u) << Slurp(ylv->Out) << Slurp(ylv->Err);
    // The welcome picture goes by itself 10 s after start-up puts it up;
    // on a loaded machine the rest of start-up can take longer than that,
    // and the picture is gone before it is seen here: the program must
    // still run then.
    if (!screen.CloseWelcome(*ylv, 200)) {
      ASSERT_LT(ylv->Wait(0), 0) << "the program ended" << Slurp(ylv->Out) << Slurp(ylv->Err);
    }
    // Start-up ends with the program waiting for input: what the tests
    // type and click goes to the shell as it is then.
    Quiet();
  }
  void TearDown() override
  {
    // The close asks first; its confirming button ends the program.
    if (shell && ylv) {
      EXPECT_EQ(screen.CloseAndConfirm(shell, *ylv), 0) << Slurp(ylv->Out) << Slurp(ylv->Err);
    }
    XSetErrorHandler(previousHandler);
    savedPrefs.Restore();
  }
  Picture Read()
  {
    Picture p;
    XSync(screen.X, False);
    p.Pixels = screen.Pixels(shell, &p.Width, &p.Height);
    return p;
  }
  // The shell read every 100 ms until take takes it (at most seconds): the
  // picture then, and whether it was taken.
  bool ReadWhen(Picture *p, const std::function<bool(const Picture &)> &take, double seconds)
  {
    return WaitUntil(
        [&] {
          *p = Read();
          return !p->Pixels.empty() && take(*p);
        },
        seconds, 100);
  }
  // The shell read again until the area changed by at least least pixels
  // (at most seconds, 30 unless given): the picture then.
  Picture ReadUntil(const Picture &before, const Area &area, int64_t least, double seconds = 30)
  {
    Picture p;
    ReadWhen(&p, [&](const Picture &shot) { return Changed(before, shot, area) >= least; }, seconds);
    return p;
  }
  // The shell read every 50 ms until the area showed the same pixels for
  // 400 ms, over at least three reads (at most 60 s): the picture then.
  Picture ReadSettled(const Area &area)
  {
    XSync(screen.X, False);
    Picture last = Read();
    WaitStill(
        [&] {
          Picture p = Read();
          const bool same = Changed(last, p, area) == 0;
          last = std::move(p);
          return same;
        },
        0.4, 60);
    return last;
  }
  // Waits until the program has done with what came before (input, a
  // command; at most 60 s): its threads found asleep every 50 ms for
  // 150 ms, at least three times running, and the shell the same at the
  // start and the end of that time. The picture then. The shell is read
  // only while the program sleeps: reads while it works would take the
  // processor from it.
  Picture Quiet()
  {
    XSync(screen.X, False);
    Picture start, end;
    auto since = std::chrono::steady_clock::now();
    int asleep = 0;
    WaitUntil(
        [&] {
          if (!ylv->Idle()) {
            start = {};
            return false;
          }
          if (start.Pixels.empty()) {
            start = Read();
            since = std::chrono::steady_clock::now(), asleep = 1;
            return false;
          }
          if (++asleep < 3 || std::chrono::steady_clock::now() - since < std::chrono::milliseconds(150))
            return false;
          end = Read();
          if (Changed(start, end, {0, 0, 1, 1}) == 0)
            return true;
          start = std::move(end);
          since = std::chrono::steady_clock::now(), asleep = 1;
          return false;
        },
        60);
    return end.Pixels.empty() ? Read() : end;
  }
  // A click at the point of the shell that opens a pop-up menu, and the
  // menu's window once it shows (a viewable top-level window the window
  // manager leaves alone that was not there before; at most 60 s), or 0.
  Window OpenMenu(int x, int y)
  {
    std::vector<Window> before;
    for (const ylvprogram::Screen::TopLevel &t : screen.TopLevels())
      before.push_back(t.W);
    screen.ClickAt(shell, x, y, 1);
    return screen.WaitForTopLevel(
        [&](const ylvprogram::Screen::TopLevel &t) {
          XWindowAttributes a;
          return std::find(before.begin(), before.end(), t.W) == before.end() &&
                 XGetWindowAttributes(screen.X, t.W, &a) && a.override_redirect;
        },
        60);
  }
  // The pop-up menu opened with a click at (x, y) of the shell and the
  // entry at (entryX, entryY) chosen with the button once the menu shows;
  // back when the menu went and the program is quiet again.
  void ChooseInMenu(int x, int y, int entryX, int entryY, unsigned button = 1)
  {
    const Window menu = OpenMenu(x, y);
    ASSERT_NE(menu, 0u) << "the pop-up menu";
    Quiet();
    screen.ClickAt(shell, entryX, entryY, button);
    ASSERT_TRUE(WaitGone(menu)) << "the menu closed by its entry";
    Quiet();
  }
  // The entry of the left menu bar's Polygons menu at its row chosen with
  // the button.
  void ChoosePolygons(int entry, unsigned button = 1)
  {
    const int y = PolygonsPictureY(Read());
    ASSERT_GT(y, 0) << "the Polygons picture in the left menu bar";
    ChooseInMenu(15, y, 90, y - 5 + 26 * entry, button);
  }
  // Waits (at most 60 s) until the window is no longer viewable: whether
  // it went.
  bool WaitGone(Window w)
  {
    return WaitUntil(
        [&] {
          const std::vector<ylvprogram::Screen::TopLevel> all = screen.TopLevels();
          return std::none_of(all.begin(), all.end(),
                              [&](const ylvprogram::Screen::TopLevel &t) { return t.W == w; });
        },
        60, 100);
  }
  // The shell read until the light-probe button shows in the tool bar's
  // Light folder, a pure white square (at most 30 s): the picture and the
  // button's middle, false without it.
  bool ReadProbeButton(Picture *p, int *x, int *y)
  {
    return ReadWhen(
        p,
        [&](const Picture &p) {
          const Spot s = FindColour(p.Pixels, p.Width, 0, kToolBarTop, p.Width / 4, kToolBarBottom,
                                    [](int r, int g, int b) { return r == 255 && g == 255 && b == 255; });
          if (s.Count < 300)
            return false;
          *x = s.X, *y = s.Y;
          return true;
        },
        30);
  }
  // The shell read until the torus button shows in the tool bar (at most
  // 30 s): the picture and the button's middle, false without it.
  bool ReadTorusButton(Picture *p, int *x, int *y)
  {
    return ReadWhen(p, [&](const Picture &p) { return FindTorusIcon(p, x, y); }, 30);
  }
  // How many times the text stands in the program's standard output so
  // far.
  int64_t OutputCount(const std::string &text)
  {
    const std::string out = Slurp(ylv->Out);
    int64_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
      n++;
    return n;
  }
  // Ctrl and the key typed with the pointer over the middle of the area of
  // the picture p of the shell.
  void CtrlKey(const Picture &p, const Area &area, KeySym key)
  {
    const int x = (int)((area.X0 + area.X1) / 2 * p.Width),
              y = (int)((area.Y0 + area.Y1) / 2 * p.Height);
    Window child;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(screen.X, shell, DefaultRootWindow(screen.X), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(screen.X, -1, rootX, rootY, CurrentTime);
    Quiet();
    // The windows read the keyboard's state at each key event: Control is
    // down on its own first.
    const KeyCode control = XKeysymToKeycode(screen.X, XK_Control_L),
                  code = XKeysymToKeycode(screen.X, key);
    XTestFakeKeyEvent(screen.X, control, True, CurrentTime);
    Quiet();
    XTestFakeKeyEvent(screen.X, code, True, CurrentTime);
    Quiet();
    XTestFakeKeyEvent(screen.X, code, False, CurrentTime);
    XTestFakeKeyEvent(screen.X, control, False, CurrentTime);
    XSync(screen.X, False);
  }
  // The top-level window of the name (at most 20 s), or 0.
  Window Dialog(const std::string &name)
  {
    return screen.WaitForTopLevel(
        [&](const ylvprogram::Screen::TopLevel &t) { return t.Named && t.Name == name; }, 20);
  }
  // The window's pixels, its width into width.
  std::vector<uint32_t> Pixels(Window w, int *width)
  {
    int height = 0;
    XSync(screen.X, False);
    return screen.Pixels(w, width, &height);
  }
  // Clicks the text field at (dx, dy) from the centre of the folder icon
  // of the colour in the dialog, and types the value in place of its text.
  void TypeAtIcon(Window dialog, const Match &icon, int dx, int dy, const char *value)
  {
    int width = 0;
    Spot at;
    WaitUntil(
        [&] {
          at = FindColour(Pixels(dialog, &width), width, 0, 150, 60, 400, icon);
          return at.X >= 0;
        },
        10);
    ASSERT_GE(at.X, 0) << "no folder icon";
    screen.ClickAt(dialog, at.X + dx, at.Y + dy, 1);
    Quiet();
    TypeInPlace(screen.X, value);
    Quiet();
  }
  // The pointer moved to the point of the shell from just beside it, so
  // that the window under it sees the pointer come in; each move waited
  // out until the program is quiet again.
  void HoverAt(int x, int y)
  {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(screen.X, shell, DefaultRootWindow(screen.X), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(screen.X, -1, rootX - 3, rootY - 3, CurrentTime);
    Quiet();
    XTestFakeMotionEvent(screen.X, -1, rootX, rootY, CurrentTime);
    Quiet();
  }
  // A top-level window whose name begins with the text, or 0.
  Window FindPrefixed(const std::string &prefix, double seconds)
  {
    return screen.WaitForTopLevel(
        [&](const ylvprogram::Screen::TopLevel &t) { return t.Named && t.Name.rfind(prefix, 0) == 0; },
        seconds);
  }
};

} // namespace ylvshelltest
