// The "Subdivision surface" plug-in in the built main program, which loads
// it from bin/Plugins at start-up: Ctrl+D over the Top window with a torus
// selected makes its first level "Torus-subd1", placed after the torus in
// its model (the schematics view shows it); the torus is hidden and the
// level draws the lines of the torus's cage on its smoother surface.
#include "pluginhost/YlvShellTest.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <stdlib.h>

namespace guiylvsubdivision_test {

using namespace ylvshelltest;

// Pixels of the area unlike the colour near its top left corner (the
// window's background): what is drawn there.
int64_t Drawn(const Picture &p, const Area &area)
{
  const int x0 = (int)(area.X0 * p.Width) + 4, y0 = (int)(area.Y0 * p.Height) + 24;
  const uint32_t background = p.At(x0, y0);
  int64_t n = 0;
  for (int y = y0; y < (int)(area.Y1 * p.Height); y++)
    for (int x = x0; x < (int)(area.X1 * p.Width); x++)
      n += Differs(background, p.At(x, y), 24);
  return n;
}

class GuiYlvSubdivision : public YlvShellTest {
protected:
  GuiYlvSubdivision() : YlvShellTest("subdivision") {}
  // Ctrl+D typed with the pointer over the middle of the area.
  void CtrlD(const Picture &p, const Area &area) { CtrlKey(p, area, XK_d); }
};

TEST_F(GuiYlvSubdivision, CtrlDOnASelectedTorusMakesItsFirstLevel)
{
  Picture empty;
  int x = 0, y = 0;
  ASSERT_TRUE(ReadTorusButton(&empty, &x, &y)) << "the torus button in the tool bar";
  screen.ClickAt(shell, x, y, 1);
  // The torus drawn in all windows.
  ReadUntil(empty, kTop, 1000);
  const Picture torus = Quiet();
  ASSERT_GE(Changed(empty, torus, kTop), 1000) << "the torus drawn from above";

  CtrlD(torus, kTop);
  ReadUntil(torus, kSchematics, 200);
  const Picture level = Quiet();
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT"))
    system((std::string("import -window root ") + shot).c_str());
  const std::string out = WithoutEscapes(Slurp(ylv->Out));
  EXPECT_NE(out.find("<Torus-subd1> listens to <Torus>"), std::string::npos) << out;
  EXPECT_GE(Changed(torus, level, kSchematics), 200) << "the level in the torus's model";
  // The torus's own wires went, the level's lines along the cage came.
  EXPECT_GE(Changed(torus, level, kTop), 100) << "the torus hidden, its level drawn";
  EXPECT_GE(Drawn(level, kTop), Drawn(torus, kTop) / 4) << "the cage's lines on the level";
}

} // namespace guiylvsubdivision_test
