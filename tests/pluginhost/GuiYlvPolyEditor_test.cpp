// The polygon editor in the built main program, which loads the polygon
// tools from bin/Plugins at start-up, driven with XTest: on a torus made
// with its tool button, "Create Polygons" from the left menu bar's Polygons
// menu puts its prompt on the status line; three clicks on three of the
// torus's vertices in the Top window and a right click in empty space
// finish a triangle (the editor's diagnostic on the program's standard
// output); Esc ends the mode, taking the prompt away, and later clicks no
// longer reach the editor. (The prompts' texts are read back in
// GuiPolyEditor, in the test program's own status line.)
#include "app/YlvProgram.h"
#include "pluginhost/YlvShellTest.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace guiylvpolyeditor_test {

using namespace ylvprogram;
using ylvshelltest::Area;
using ylvshelltest::Picture;

// The status line's text, left of the undo indicator.
const Area kStatus = {0.0, 0.936, 0.70, 0.954};

class GuiYlvPolyEditor : public ylvshelltest::YlvShellTest {
protected:
  GuiYlvPolyEditor() : YlvShellTest("polyeditor") {}
  // A click at the point once the window under it has seen the pointer
  // come in, and a key typed; each back when the program is quiet again.
  void ClickAt(int x, int y, unsigned button = 1)
  {
    HoverAt(x, y);
    XTestFakeButtonEvent(screen.X, button, True, CurrentTime);
    Quiet();
    XTestFakeButtonEvent(screen.X, button, False, CurrentTime);
    Quiet();
  }
  void Key(KeySym sym)
  {
    const KeyCode code = XKeysymToKeycode(screen.X, sym);
    XTestFakeKeyEvent(screen.X, code, True, CurrentTime);
    Quiet();
    XTestFakeKeyEvent(screen.X, code, False, CurrentTime);
    Quiet();
  }
  // The light text pixels of the status line.
  static int64_t StatusInk(const Picture &p)
  {
    int64_t n = 0;
    for (int y = (int)(kStatus.Y0 * p.Height); y < (int)(kStatus.Y1 * p.Height); y++)
      for (int x = (int)(kStatus.X0 * p.Width); x < (int)(kStatus.X1 * p.Width); x++) {
        const uint32_t c = p.At(x, y);
        n += (c >> 16 & 0xFF) > 170 && (c >> 8 & 0xFF) > 170 && (c & 0xFF) > 170;
      }
    return n;
  }
  // The status line's ink read again until written (or blank) says so, at
  // most 5 s: the ink then.
  int64_t InkOnceSettled(bool written)
  {
    int64_t ink = 0;
    Picture p;
    ReadWhen(&p, [&](const Picture &shot) { return ((ink = StatusInk(shot)) > 100) == written; }, 5);
    return ink;
  }
};

TEST_F(GuiYlvPolyEditor, ThreeClicksMakeATriangleAndEscEndsTheMode)
{
  // A torus from the tool bar, selected.
  Picture p;
  int x = 0, y = 0;
  ASSERT_TRUE(ReadTorusButton(&p, &x, &y)) << "the torus button in the tool bar";
  screen.ClickAt(shell, x, y, 1);
  Quiet();
  // The Polygons menu's fourth entry (the boolean plug-in's three come
  // first), "Create Polygons".
  ChoosePolygons(3);
  EXPECT_GT(InkOnceSettled(true), 100) << "the first prompt";
  const Picture started = Read();

  // The torus in the Top window: its blue ring's left, right and top ends,
  // a little inside, lie on three vertices apart.
  const Area &top = ylvshelltest::kTop;
  int left = started.Width, right = -1, high = started.Height, low = -1;
  for (int j = (int)(top.Y0 * started.Height); j < (int)(top.Y1 * started.Height); j++)
    for (int i = (int)(top.X0 * started.Width); i < (int)(top.X1 * started.Width); i++) {
      const uint32_t c = started.At(i, j);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      if (b >= 200 && r <= 60 && g <= 60)
        left = std::min(left, i), right = std::max(right, i), high = std::min(high, j),
        low = std::max(low, j);
    }
  ASSERT_GT(right - left, 20) << "the torus in the Top window";
  const int cx = (left + right) / 2, cy = (high + low) / 2;

  // Three clicks on three vertices and a right click in empty space: a
  // finished triangle.
  ClickAt(left + 2, cy);
  ClickAt(right - 2, cy);
  ClickAt(cx, high + 2);
  const int corner = (int)(top.X0 * started.Width) + 30, cornerY = (int)(top.Y0 * started.Height) + 30;
  ClickAt(corner, cornerY, 3);
  EXPECT_EQ(OutputCount(", 3 vertices"), 1) << Slurp(ylv->Out);

  // Esc ends the mode: the status line goes blank, and the same clicks no
  // longer reach the editor.
  HoverAt(corner + 20, cornerY + 20);
  Key(XK_Escape);
  EXPECT_LT(InkOnceSettled(false), 20) << "the prompt gone";

  ClickAt(left + 2, cy);
  ClickAt(right - 2, cy);
  ClickAt(cx, high + 2);
  ClickAt(corner, cornerY, 3);
  EXPECT_EQ(OutputCount(", 3 vertices"), 1) << Slurp(ylv->Out);
}

} // namespace guiylvpolyeditor_test
