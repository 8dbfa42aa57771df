// The circle and gear tools in the built main program, which loads the
// primitives2d plug-in from its list at start-up: clicked with XTest in the
// tool bar's "Create" folder, the disc button makes a circle, drawn selected
// in the 3D windows; the gear button with the right button makes a gear and
// opens its object dialog; the program then ends normally, the plug-in
// keeping itself while its circles live.
#include "pluginhost/YlvShellTest.h"

#include <gtest/gtest.h>

namespace guiylvcircle_test {

using namespace ylvshelltest;

// The icons' colours: the disc's sea green, the gear's brass.
bool DiscGreen(int r, int g, int b) { return g >= 180 && r <= 110 && b >= 120 && b <= 190; }
bool GearBrass(int r, int g, int b) { return r >= 170 && g >= 150 && b <= 150 && r - b >= 40; }
// The selection colour of curves in the 3D windows.
bool SelectedBlue(int r, int g, int b) { return b >= 200 && r <= 40 && g <= 40; }

class GuiYlvCircle : public YlvShellTest {
protected:
  GuiYlvCircle() : YlvShellTest("circle") {}
};

TEST_F(GuiYlvCircle, ToolButtonsMakeACircleAndAGear)
{
  // The two buttons in the tool bar above the 3D windows.
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  Spot disc, gear;
  WaitUntil([&] {
    XSync(screen.X, False);
    pixels = screen.Pixels(shell, &width, &height);
    if (pixels.empty())
      return true;
    // The gear's button comes right after the disc's.
    disc = FindColour(pixels, width, 0, kToolBarTop, width / 2, kToolBarBottom, DiscGreen);
    if (disc.X >= 0)
      gear = FindColour(pixels, width, disc.X + 8, disc.Y - 16, disc.X + 80, disc.Y + 16,
                          GearBrass);
    return disc.X >= 0 && gear.X >= 0;
  }, 30, 100);
  ASSERT_FALSE(pixels.empty());
  ASSERT_GE(disc.X, 0) << "no disc button";
  ASSERT_GE(gear.X, 0) << "no gear button";
  EXPECT_NEAR(disc.Y, gear.Y, 4) << "side by side";
  EXPECT_LT(disc.X, gear.X);
  // Nothing is drawn selected before in the windows (below the tool bar,
  // above the status line).
  const int views = kToolBarBottom, viewsEnd = height - 80;
  EXPECT_LT(FindColour(pixels, width, 0, views, width, viewsEnd, SelectedBlue).Count, 20);

  // The disc button makes a circle, selected: its outline in the selection
  // colour in the windows.
  screen.ClickAt(shell, disc.X, disc.Y, 1);
  Spot circle;
  WaitUntil([&] {
    XSync(screen.X, False);
    pixels = screen.Pixels(shell, &width, &height);
    circle = FindColour(pixels, width, 0, views, width, viewsEnd, SelectedBlue);
    return circle.X >= 0;
  }, 10, 100);
  EXPECT_GE(circle.X, 0) << "no circle drawn selected";

  // The gear button with the right button makes a gear and opens its
  // object dialog beside the shell.
  Quiet();
  const int before = (int)screen.TopLevels().size();
  screen.ClickAt(shell, gear.X, gear.Y, 3);
  int after = before;
  WaitUntil([&] { return (after = (int)screen.TopLevels().size()) > before; }, 10, 100);
  EXPECT_GT(after, before) << "no object dialog";

  // The program ends normally with the circles alive (the frame's
  // tear-down).
}

} // namespace guiylvcircle_test
