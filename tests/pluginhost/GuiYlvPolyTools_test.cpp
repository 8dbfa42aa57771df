// The "PolyTools" plug-in in the built main program, which loads it from
// bin/Plugins at start-up, driven with XTest: the left menu bar's Polygons
// menu shows its entries after the boolean plug-in's, and "Fill selected
// holes" chosen without a selected mesh writes its message on the status
// line, while "Fix Polygon directions" with nothing to invert leaves the
// line alone.
#include "pluginhost/YlvShellTest.h"

#include <gtest/gtest.h>

namespace guiylvpolytools_test {

using namespace ylvshelltest;

// The status line's text, left of the undo indicator, and the Polygons
// menu's entries beside the left menu bar.
const Area kStatusText = {0.0, 0.905, 0.6, 0.945};

class GuiYlvPolyTools : public YlvShellTest {
protected:
  GuiYlvPolyTools() : YlvShellTest("polytools") {}
  void Settle(int ms = 700) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // The Polygons menu opened from the left menu bar's picture at y and its
  // entry (from 0, the boolean plug-in's three first) chosen.
  void Choose(int y, int entry)
  {
    screen.ClickAt(shell, 15, y, 1);
    Settle();
    screen.ClickAt(shell, 90, y - 5 + 26 * entry, 1);
    Settle();
  }
};

TEST_F(GuiYlvPolyTools, TheMenuEntriesReachTheCommands)
{
  Picture idle;
  int x = 0, y = 0;
  ASSERT_TRUE(ReadTorusButton(&idle, &x, &y)) << "the shell painted";
  const int menuY = PolygonsPictureY(idle);
  ASSERT_GT(menuY, 0) << "the Polygons picture in the left menu bar";

  // Fixing the windings of no mesh inverts nothing and says nothing.
  Choose(menuY, 5);
  const Picture fixed = Read();
  EXPECT_LT(Changed(idle, fixed, kStatusText), 20) << "no message";

  // Filling holes asks for a mesh.
  Choose(menuY, 6);
  const Picture asked = Read();
  EXPECT_GE(Changed(fixed, asked, kStatusText), 100) << "\"Select a Mesh.\" on the status line";
}

} // namespace guiylvpolytools_test
