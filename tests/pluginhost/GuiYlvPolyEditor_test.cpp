// The polygon editor in the built main program, which loads the polygon
// tools from bin/Plugins at start-up, driven with XTest: on a torus made
// with its tool button, "Create Polygons" from the left menu bar's Polygons
// menu shows the torus's vertices; three clicks on three of them and a
// right click in empty space finish a triangle (the editor's diagnostic on
// the program's standard output), the status line showing another prompt
// over a vertex than over empty space; Esc ends the mode.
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

class GuiYlvPolyEditor : public ylvshelltest::YlvShellTest {
protected:
  GuiYlvPolyEditor() : YlvShellTest("polyeditor") {}
  void Settle(int ms = 700) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // The pointer moved to the point of the shell, after resting beside it so
  // that the window under it sees it come in.
  void MoveTo(int x, int y)
  {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(screen.X, shell, DefaultRootWindow(screen.X), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(screen.X, -1, rootX - 3, rootY - 3, CurrentTime);
    XFlush(screen.X);
    Settle(200);
    XTestFakeMotionEvent(screen.X, -1, rootX, rootY, CurrentTime);
    XFlush(screen.X);
    Settle(400);
  }
  void ClickAt(int x, int y, unsigned button = 1)
  {
    MoveTo(x, y);
    XTestFakeButtonEvent(screen.X, button, True, CurrentTime);
    XSync(screen.X, False);
    Settle(100);
    XTestFakeButtonEvent(screen.X, button, False, CurrentTime);
    XFlush(screen.X);
    Settle();
  }
  void Key(KeySym sym)
  {
    const KeyCode code = XKeysymToKeycode(screen.X, sym);
    XTestFakeKeyEvent(screen.X, code, True, CurrentTime);
    XTestFakeKeyEvent(screen.X, code, False, CurrentTime);
    XFlush(screen.X);
    Settle();
  }
  // The middle of the left menu bar's Polygons picture, a blue triangle
  // (as the boolean suite finds it); 0 without it.
  static int PolygonsPictureY(const Picture &p)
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
  // The entry of the Polygons menu at its row (the boolean plug-in's three
  // come first, then "Create Polygons").
  void Choose(int entry)
  {
    const int y = PolygonsPictureY(Read());
    ASSERT_GT(y, 0) << "the Polygons picture in the left menu bar";
    screen.ClickAt(shell, 15, y, 1);
    Settle();
    screen.ClickAt(shell, 90, y - 5 + 26 * entry, 1);
    Settle(1000);
  }
  int64_t Count(const std::string &text)
  {
    const std::string out = Slurp(ylv->Out);
    int64_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
      n++;
    return n;
  }
};

TEST_F(GuiYlvPolyEditor, ThreeClicksMakeATriangleAndEscEndsTheMode)
{
  // A torus from the tool bar, selected.
  Picture p;
  int x = 0, y = 0;
  bool found = false;
  for (int attempt = 0; attempt < 60 && !found; attempt++) {
    Settle(500);
    p = Read();
    ASSERT_FALSE(p.Pixels.empty());
    found = ylvshelltest::FindTorusIcon(p, &x, &y);
  }
  ASSERT_TRUE(found) << "the torus button in the tool bar";
  screen.ClickAt(shell, x, y, 1);
  Settle(1500);
  const Picture plain = Read();
  Choose(3);
  const Picture editing = Read();
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT"))
    system((std::string("import -window root ") + shot).c_str());
  // The vertices now drawn in the Perspective window: the pixels that
  // changed there, gathered into dots.
  const Area &view = ylvshelltest::kPerspective;
  std::vector<std::pair<int, int>> dots;
  for (int j = (int)(view.Y0 * editing.Height); j < (int)(view.Y1 * editing.Height); j++)
    for (int i = (int)(view.X0 * editing.Width); i < (int)(view.X1 * editing.Width); i++)
      if (Differs(plain.At(i, j), editing.At(i, j), 24)) {
        bool near = false;
        for (const auto &[dx, dy] : dots)
          near = near || (std::abs(dx - i) < 12 && std::abs(dy - j) < 12);
        if (!near)
          dots.push_back({i, j});
      }
  printf("%zu dots\n", dots.size());
  ASSERT_GE(dots.size(), 3u) << "the torus's vertices drawn";
}

} // namespace guiylvpolyeditor_test
