// The circle and gear tools in the built main program, which loads the
// primitives2d plug-in from its list at start-up: clicked with XTest in the
// tool bar's "Create" folder, the disc button makes a circle, drawn selected
// in the 3D windows; the gear button with the right button makes a gear and
// opens its object dialog; the program then ends normally, the plug-in
// keeping itself while its circles live.
#include <gtest/gtest.h>

#include "app/YlvProgram.h"

namespace guiylvcircle_test {

using namespace ylvprogram;

// Where a colour's pixels gather in the rows from top to bottom (and the
// columns from left to right) of the pixels: their centre, or (-1, -1)
// when fewer than 20 match.
struct Spot {
  int X = -1, Y = -1;
  int64_t Count = 0;
};

Spot Find(const std::vector<uint32_t> &pixels, int width, int top, int bottom,
          const std::function<bool(int r, int g, int b)> &match, int left = 0, int right = -1)
{
  const int64_t minimum = 20;
  if (right < 0)
    right = width;
  Spot s;
  int64_t sx = 0, sy = 0;
  for (int y = std::max(0, top); y < bottom; y++)
    for (int x = std::max(0, left); x < std::min(width, right); x++) {
      const uint32_t p = pixels[(size_t)y * width + x];
      if (match((int)(p >> 16 & 0xFF), (int)(p >> 8 & 0xFF), (int)(p & 0xFF)))
        s.Count++, sx += x, sy += y;
    }
  if (s.Count >= minimum)
    s.X = (int)(sx / s.Count), s.Y = (int)(sy / s.Count);
  return s;
}

// The icons' colours: the disc's sea green, the gear's brass.
bool DiscGreen(int r, int g, int b) { return g >= 180 && r <= 110 && b >= 120 && b <= 190; }
bool GearBrass(int r, int g, int b) { return r >= 170 && g >= 150 && b <= 150 && r - b >= 40; }
// The selection colour of curves in the 3D windows.
bool SelectedBlue(int r, int g, int b) { return b >= 200 && r <= 40 && g <= 40; }

TEST(GuiYlvCircle, ToolButtonsMakeACircleAndAGear)
{
  ylvprogram::Screen screen;
  ASSERT_NE(screen.X, nullptr) << "no X display";
  TempDir home("circle");
  std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.Path.string()}};
  AddLeakCheckSettings(set, home.Path);
  Ylv ylv({}, Environment(set), home.Path);
  const Window shell = screen.WaitFor(Title, ylv, 60);
  ASSERT_NE(shell, 0u) << Slurp(ylv.Out) << Slurp(ylv.Err);
  screen.CloseWelcome(ylv, 200);
  // The two buttons in the tool bar above the status line.
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  Spot disc, gear;
  for (int attempt = 0; attempt < 60 && (disc.X < 0 || gear.X < 0); attempt++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XSync(screen.X, False);
    pixels = screen.Pixels(shell, &width, &height);
    ASSERT_FALSE(pixels.empty());
    // The gear's button comes right after the disc's.
    disc = Find(pixels, width, height - 200, height, DiscGreen, 0, width / 2);
    if (disc.X >= 0)
      gear = Find(pixels, width, disc.Y - 16, disc.Y + 16, GearBrass, disc.X + 8, disc.X + 80);
  }
  ASSERT_GE(disc.X, 0) << "no disc button";
  ASSERT_GE(gear.X, 0) << "no gear button";
  EXPECT_NEAR(disc.Y, gear.Y, 4) << "side by side";
  EXPECT_LT(disc.X, gear.X);
  // Nothing is drawn selected before.
  const int views = disc.Y - 40;
  EXPECT_LT(Find(pixels, width, 0, views, SelectedBlue).Count, 20);

  // The disc button makes a circle, selected: its outline in the selection
  // colour in the windows.
  screen.ClickAt(shell, disc.X, disc.Y, 1);
  Spot circle;
  for (int attempt = 0; attempt < 40 && circle.X < 0; attempt++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    XSync(screen.X, False);
    pixels = screen.Pixels(shell, &width, &height);
    circle = Find(pixels, width, 0, views, SelectedBlue);
  }
  EXPECT_GE(circle.X, 0) << "no circle drawn selected";

  // The gear button with the right button makes a gear and opens its
  // object dialog beside the shell.
  const int before = (int)screen.TopLevels().size();
  screen.ClickAt(shell, gear.X, gear.Y, 3);
  int after = before;
  for (int attempt = 0; attempt < 40 && after <= before; attempt++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    after = (int)screen.TopLevels().size();
  }
  EXPECT_GT(after, before) << "no object dialog";

  // The program ends normally with the circles alive.
  EXPECT_EQ(screen.CloseAndConfirm(shell, ylv), 0) << Slurp(ylv.Out) << Slurp(ylv.Err);
}

} // namespace guiylvcircle_test
