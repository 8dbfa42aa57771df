// The offset tool in the built main program, which loads the splineoffset
// plug-in from its list at start-up: on a circle made by the disc button
// (its dialog open, radius 3), the tool button of the "Transform" folder
// with the right button makes the offset and opens its dialog, where the
// offset is set to 1; the Front window then shows the offset at radius 4,
// and after the circle's radius is typed as 4 in the circle's dialog, at
// radius 5 (the selected model draws both in blue).
#include "pluginhost/YlvShellTest.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>

namespace guiylvsplineoffset_test {

using namespace ylvshelltest;

bool DiscGreen(int r, int g, int b) { return g >= 180 && r <= 110 && b >= 120 && b <= 190; }
bool OffsetOrange(int r, int g, int b) { return r >= 190 && g >= 110 && g <= 200 && b <= 110; }
bool SelectedBlue(int r, int g, int b) { return b >= 200 && r <= 40 && g <= 40; }
bool Dark(int r, int g, int b) { return r < 40 && g < 40 && b < 40; }

class GuiYlvSplineOffset : public YlvShellTest {
protected:
  GuiYlvSplineOffset() : YlvShellTest("splineoffset") {}
};

// The radii of the blue rings (the circle and its offset, both of the
// selected model) that cross the Front window's horizontal axis right of
// the centre, innermost first.
std::vector<double> Rings(const std::vector<uint32_t> &pixels, int width, int cx, int cy)
{
  std::vector<double> radii;
  int64_t sum = 0, n = 0;
  int last = -10;
  for (int x = cx + 3; x < 560; x++) {
    bool blue = false;
    for (int y = cy - 1; y <= cy + 1 && !blue; y++) {
      const uint32_t p = pixels[(size_t)y * width + x];
      blue = SelectedBlue((int)(p >> 16 & 0xFF), (int)(p >> 8 & 0xFF), (int)(p & 0xFF));
    }
    if (!blue)
      continue;
    if (n > 0 && x > last + 2) {
      radii.push_back((double)sum / (double)n - cx);
      sum = n = 0;
    }
    sum += x, n++, last = x;
  }
  if (n > 0)
    radii.push_back((double)sum / (double)n - cx);
  return radii;
}

TEST_F(GuiYlvSplineOffset, OffsetOfACircleFollowsItsRadius)
{
  int width = 0;
  std::vector<uint32_t> base;
  Spot disc;
  WaitUntil([&] {
    base = Pixels(shell, &width);
    disc = FindColour(base, width, 0, kToolBarTop, width / 2, kToolBarBottom, DiscGreen);
    return disc.X >= 0;
  }, 30, 100);
  ASSERT_GE(disc.X, 0) << "no disc button";
  // The windows drawn in full.
  base = Quiet().Pixels;
  // The Front window's origin: its darkest row and column (the axes).
  auto darkest = [&](bool row) {
    int best = -1;
    int64_t most = 0;
    for (int i = row ? 500 : 40; i < (row ? 880 : 560); i++) {
      int64_t n = 0;
      for (int j = row ? 40 : 500; j < (row ? 560 : 880); j++) {
        const uint32_t p = base[(size_t)(row ? i : j) * width + (row ? j : i)];
        n += Dark((int)(p >> 16 & 0xFF), (int)(p >> 8 & 0xFF), (int)(p & 0xFF));
      }
      if (n > most)
        most = n, best = i;
    }
    return best;
  };
  const int cy = darkest(true), cx = darkest(false);
  ASSERT_GT(cy, 0);
  ASSERT_GT(cx, 0);

  // A circle of radius 3 through its dialog.
  screen.ClickAt(shell, disc.X, disc.Y, 3);
  const Window circleDialog = Dialog("Circle");
  ASSERT_NE(circleDialog, 0u) << "no circle dialog";
  ASSERT_NO_FATAL_FAILURE(TypeAtIcon(circleDialog, DiscGreen, 269, 95, "3"));

  // The "Transform" folder of the tool bar opens; its offset button with
  // the right button makes the offset and opens its dialog. Its label lies
  // past the last icon of the "Surface" folder (whose plug-ins add them)
  // and the "Clone" label. The icons come in runs of coloured columns
  // parted by the labels: the rest of the "Create" folder's, then the
  // "Surface" folder's; folders further right have icons of their own.
  int iconsEnd = -1;
  {
    const std::vector<uint32_t> bar = Pixels(shell, &width);
    auto coloured = [&](int x) {
      for (int y = disc.Y - 12; y <= disc.Y + 12; y++) {
        const uint32_t p = bar[(size_t)y * width + x];
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        if (std::max({r, g, b}) - std::min({r, g, b}) > 60)
          return true;
      }
      return false;
    };
    int runs = 0, gap = 0;
    for (int x = disc.X + 60; x < std::min(width, disc.X + 600) && runs <= 2; x++) {
      if (coloured(x)) {
        if (gap >= 30 || runs == 0)
          runs++;
        if (runs <= 2)
          iconsEnd = x;
        gap = 0;
      } else {
        gap++;
      }
    }
  }
  ASSERT_GT(iconsEnd, disc.X) << "no icons after the disc";
  screen.ClickAt(shell, iconsEnd + 85, disc.Y, 1);
  Spot tool;
  WaitUntil([&] {
    tool = FindColour(Pixels(shell, &width), width, disc.X + 290, disc.Y - 16, disc.X + 420,
                      disc.Y + 16, OffsetOrange);
    return tool.X >= 0;
  }, 10, 100);
  ASSERT_GE(tool.X, 0) << "no offset button";
  // The folder drawn is not yet the folder done with: the click waits for
  // the program to be quiet, and goes where the button is then (the bar may
  // have been laid out again meanwhile; a click where the button was drawn
  // first can fall on the folder's label and close it).
  {
    const Picture quiet = Quiet();
    tool = FindColour(quiet.Pixels, quiet.Width, disc.X + 290, disc.Y - 16, disc.X + 420,
                      disc.Y + 16, OffsetOrange);
  }
  ASSERT_GE(tool.X, 0) << "no offset button once the program is quiet";
  screen.ClickAt(shell, tool.X, tool.Y, 3);
  const Window offsetDialog = Dialog("Circle-offset");
  ASSERT_NE(offsetDialog, 0u) << "no offset dialog";
  ASSERT_NO_FATAL_FAILURE(TypeAtIcon(offsetDialog, OffsetOrange, 260, 57, "1"));
  screen.Close(offsetDialog);
  WaitUntil([&] { return !screen.Find("Circle-offset"); }, 4);
  Quiet();

  // The circle at radius 3 and its offset at 4.
  const std::vector<double> first = Rings(Pixels(shell, &width), width, cx, cy);
  ASSERT_EQ(first.size(), 2u) << "the circle and its offset";
  EXPECT_NEAR(first[1] / first[0], 4.0 / 3.0, 0.04);

  // The circle's radius 4 moves the offset to radius 5.
  ASSERT_NO_FATAL_FAILURE(TypeAtIcon(circleDialog, DiscGreen, 269, 95, "4"));
  const std::vector<double> second = Rings(Pixels(shell, &width), width, cx, cy);
  ASSERT_EQ(second.size(), 2u) << "the circle and its offset";
  EXPECT_NEAR(second[0] / first[0], 4.0 / 3.0, 0.04) << "the circle grew";
  EXPECT_NEAR(second[1] / first[0], 5.0 / 3.0, 0.04) << "the offset followed";
  // The frame's tear-down ends the program through its exit question.
}

} // namespace guiylvsplineoffset_test
