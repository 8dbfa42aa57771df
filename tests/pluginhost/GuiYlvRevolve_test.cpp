// The revolve tool in the built main program, which loads the revolve
// plug-in from its list at start-up: a circle made by the disc button (its
// dialog open, radius 3) and selected, the vase button of the tool bar's
// "Surface" folder makes the surface about the Y axis, drawn in the Front
// window around the circle; after the circle's radius is typed as 4 in the
// circle's dialog the surface is rebuilt to the new size.
#include "pluginhost/YlvShellTest.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace guiylvrevolve_test {

using namespace ylvshelltest;

bool DiscGreen(int r, int g, int b) { return g >= 180 && r <= 110 && b >= 120 && b <= 190; }
// The vase icon's tan.
bool VaseTan(int r, int g, int b) { return r >= 150 && r - b >= 70 && g >= b + 25 && g <= r - 25; }
bool SelectedBlue(int r, int g, int b) { return b >= 200 && r <= 40 && g <= 40; }

class GuiYlvRevolve : public YlvShellTest {
protected:
  GuiYlvRevolve() : YlvShellTest("revolve") {}
};

// The blue of the selected model in the Front window (the lower left of
// the four): the right-most pixel's column, and the pixels well inside the
// circle of radius r about (cx, cy), where the circle itself draws none but
// the surface's rings cross.
struct Blue {
  int64_t Inside = 0;
  int Right = -1;
};
Blue BlueInFront(const std::vector<uint32_t> &pixels, int width, int cx, int cy, int r)
{
  Blue b;
  const int height = (int)(pixels.size() / (size_t)width);
  for (int y = height / 2; y < height - 180; y++)
    for (int x = 40; x < width / 2 - 60; x++) {
      const uint32_t p = pixels[(size_t)y * width + x];
      if (!SelectedBlue((int)(p >> 16 & 0xFF), (int)(p >> 8 & 0xFF), (int)(p & 0xFF)))
        continue;
      b.Right = std::max(b.Right, x);
      const int dx = x - cx, dy = y - cy;
      b.Inside += 4 * (dx * dx + dy * dy) < 3 * r * r;
    }
  return b;
}

// The Front window's origin: its darkest row or column (the axes).
int Darkest(const std::vector<uint32_t> &pixels, int width, bool row)
{
  int best = -1;
  int64_t most = 0;
  for (int i = row ? 500 : 40; i < (row ? 880 : 560); i++) {
    int64_t n = 0;
    for (int j = row ? 40 : 500; j < (row ? 560 : 880); j++) {
      const uint32_t p = pixels[(size_t)(row ? i : j) * width + (row ? j : i)];
      n += (p >> 16 & 0xFF) < 40 && (p >> 8 & 0xFF) < 40 && (p & 0xFF) < 40;
    }
    if (n > most)
      most = n, best = i;
  }
  return best;
}

TEST_F(GuiYlvRevolve, RevolvedCircleFollowsItsRadius)
{
  int width = 0;
  std::vector<uint32_t> base;
  Spot disc, vase;
  WaitUntil([&] {
    base = Pixels(shell, &width);
    disc = FindColour(base, width, 0, kToolBarTop, width / 2, kToolBarBottom, DiscGreen);
    if (disc.X >= 0)
      vase = FindColour(base, width, disc.X + 60, disc.Y - 16, disc.X + 260, disc.Y + 16,
                        VaseTan);
    return disc.X >= 0 && vase.X >= 0;
  }, 30, 100);
  ASSERT_GE(disc.X, 0) << "no disc button";
  ASSERT_GE(vase.X, 0) << "no revolve button";
  // The windows drawn in full.
  base = Quiet().Pixels;
  const int cx = Darkest(base, width, false), cy = Darkest(base, width, true);
  ASSERT_GT(cx, 0);
  ASSERT_GT(cy, 0);

  // A circle of radius 3 through its dialog, selected.
  screen.ClickAt(shell, disc.X, disc.Y, 3);
  const Window circleDialog = Dialog("Circle");
  ASSERT_NE(circleDialog, 0u) << "no circle dialog";
  ASSERT_NO_FATAL_FAILURE(TypeAtIcon(circleDialog, DiscGreen, 269, 95, "3"));
  Blue circle = BlueInFront(Pixels(shell, &width), width, cx, cy, 0);
  const int r = circle.Right - cx;
  ASSERT_GT(r, 20) << "the circle drawn selected";
  circle = BlueInFront(Pixels(shell, &width), width, cx, cy, r);
  EXPECT_LT(circle.Inside, 20) << "nothing inside the circle yet";

  // The revolve button makes the surface: the half of the circle right of
  // the axis turned about it, a sphere of the circle's size whose rings at
  // the circle's points cross its inside.
  screen.ClickAt(shell, vase.X, vase.Y, 1);
  Blue surface;
  WaitUntil([&] {
    surface = BlueInFront(Pixels(shell, &width), width, cx, cy, r);
    return surface.Inside >= 200;
  }, 10, 100);
  EXPECT_GE(surface.Inside, 200) << "no surface drawn";
  EXPECT_NEAR(surface.Right, circle.Right, 3) << "as wide as the circle";

  // The circle's radius 4 rebuilds the surface at the new size.
  ASSERT_NO_FATAL_FAILURE(TypeAtIcon(circleDialog, DiscGreen, 269, 95, "4"));
  const Blue grown = BlueInFront(Pixels(shell, &width), width, cx, cy, r * 4 / 3);
  EXPECT_NEAR((double)(grown.Right - cx) / r, 4.0 / 3.0, 0.05) << "the surface grew";
  EXPECT_GE(grown.Inside, 200) << "its rings drawn across it";
  // The frame's tear-down ends the program through its exit question.
}

} // namespace guiylvrevolve_test
