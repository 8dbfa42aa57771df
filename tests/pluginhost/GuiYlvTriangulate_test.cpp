// The triangulate plug-in in the built main program, which loads it from
// bin/Plugins at start-up: on a torus made with the torus tool, its
// "Triangulate" button in the tool bar's Geometry folder, clicked with
// XTest, splits the quads, so that "Un-triangulate" then selects their
// diagonals (drawn selected, no message); a second "Un-triangulate" finds
// nothing more to merge and says so on the status line.
#include "pluginhost/YlvShellTest.h"

#include <gtest/gtest.h>

namespace guiylvtriangulate_test {

using namespace ylvshelltest;

// The red half of the tools' icon.
bool IconRed(int r, int g, int b) { return r >= 190 && g <= 90 && b <= 80; }
// The edges of a selected mesh drawn in the selection's light colour.
int64_t White(const Picture &p, const Area &area)
{
  int64_t n = 0;
  for (int y = (int)(area.Y0 * p.Height); y < (int)(area.Y1 * p.Height); y++)
    for (int x = (int)(area.X0 * p.Width); x < (int)(area.X1 * p.Width); x++) {
      const uint32_t c = p.At(x, y);
      n += (c >> 16 & 0xFF) >= 200 && (c >> 8 & 0xFF) >= 200 && (c & 0xFF) >= 200;
    }
  return n;
}
// The status line below the 3D windows, left of the undo indicator.
const Area kStatus = {0.0, 0.915, 0.70, 0.94};

class GuiYlvTriangulate : public YlvShellTest {
protected:
  GuiYlvTriangulate() : YlvShellTest("triangulate") {}
};

TEST_F(GuiYlvTriangulate, TriangulateAndUntriangulateATorus)
{
  Picture before;
  int x = 0, y = 0;
  ASSERT_TRUE(ReadTorusButton(&before, &x, &y)) << "the torus button in the tool bar";
  // The two tools' buttons, the same icon side by side.
  const int top = kToolBarTop, bottom = kToolBarBottom;
  const Spot both = FindColour(before.Pixels, before.Width, 0, top, before.Width, bottom, IconRed);
  ASSERT_GE(both.X, 0) << "no triangulate buttons";
  const Spot triangulate = FindColour(before.Pixels, before.Width, 0, top, both.X, bottom, IconRed);
  const Spot untriangulate =
      FindColour(before.Pixels, before.Width, both.X, top, before.Width, bottom, IconRed);
  ASSERT_GE(triangulate.X, 0);
  ASSERT_GE(untriangulate.X, 0);
  EXPECT_NEAR(triangulate.Y, untriangulate.Y, 4);

  screen.ClickAt(shell, x, y, 1);
  const Picture torus = ReadUntil(before, kTop, 1000);
  ASSERT_GE(Changed(before, torus, kTop), 1000) << "the torus drawn from above";
  // The wheel zooms the Top window in on it.
  for (int step = 0; step < 8; step++) {
    screen.ClickAt(shell, (int)(0.24 * torus.Width), (int)(0.26 * torus.Height), 4);
    Quiet();
  }
  const Picture zoomed = ReadUntil(torus, kTop, 3000);
  const int64_t whiteBefore = White(zoomed, kTop);

  // Only triangles merge: the selected diagonals show after "Triangulate".
  // The program settles after each click before the next.
  Quiet();
  screen.ClickAt(shell, triangulate.X, triangulate.Y, 1);
  Quiet();
  screen.ClickAt(shell, untriangulate.X, untriangulate.Y, 1);
  Picture selected;
  ReadWhen(&selected, [&](const Picture &p) { return White(p, kTop) >= whiteBefore + 500; }, 30);
  EXPECT_GE(White(selected, kTop), whiteBefore + 500) << "the diagonals drawn selected";

  // Every diagonal is selected already: nothing more merges.
  screen.ClickAt(shell, untriangulate.X, untriangulate.Y, 1);
  const Picture none = ReadUntil(selected, kStatus, 30);
  EXPECT_GE(Changed(selected, none, kStatus), 30) << "the status line's message";
  EXPECT_EQ(White(none, kTop), White(selected, kTop)) << "the selection kept";
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT")) {
    Quiet();
    system((std::string("import -window root ") + shot).c_str());
  }
}

} // namespace guiylvtriangulate_test
