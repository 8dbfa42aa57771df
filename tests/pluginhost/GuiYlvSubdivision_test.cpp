// The "Subdivision surface" plug-in in the built main program, which loads
// it from bin/Plugins at start-up: Ctrl+D over the Top window with a torus
// selected makes its first level "Torus-subd1", placed after the torus in
// its model; the torus is hidden and the level draws the lines of the
// torus's cage on its smoother surface.
#include "app/YlvProgram.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

namespace guiylvsubdivision_test {

using namespace ylvprogram;

struct Picture {
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  uint32_t At(int x, int y) const { return Pixels[(size_t)y * Width + x]; }
};

// A rectangle as shares of the shell's width and height: the Top window.
struct Area {
  double X0, Y0, X1, Y1;
};
const Area kTop = {0.03, 0.08, 0.45, 0.44};
// The schematics view (bottom right of the four).
const Area kSchematics = {0.47, 0.48, 0.88, 0.85};

int64_t Changed(const Picture &before, const Picture &after, const Area &area)
{
  int64_t n = 0;
  for (int y = (int)(area.Y0 * after.Height); y < (int)(area.Y1 * after.Height); y++)
    for (int x = (int)(area.X0 * after.Width); x < (int)(area.X1 * after.Width); x++)
      n += Differs(before.At(x, y), after.At(x, y), 24);
  return n;
}

// Pixels of the area unlike the colour of its top left corner (the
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

// The torus icon's light blue in the tool bar.
bool FindTorusIcon(const Picture &p, int *x, int *y)
{
  int64_t sx = 0, sy = 0, n = 0;
  for (int j = p.Height - 200; j < p.Height - 30; j++)
    for (int i = 0; i < p.Width / 2; i++) {
      const uint32_t c = p.At(i, j);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      if (b > 170 && b - r > 50 && g - r > 15 && b - g > 20)
        sx += i, sy += j, n++;
    }
  if (n < 40)
    return false;
  *x = (int)(sx / n), *y = (int)(sy / n);
  return true;
}

class GuiYlvSubdivision : public testing::Test {
protected:
  XErrorHandler previousHandler = XSetErrorHandler(IgnoreXError);
  ylvprogram::Screen screen;
  TempDir home{"subdivision"};
  std::unique_ptr<Ylv> ylv;
  Window shell = 0;

  void SetUp() override
  {
    ASSERT_NE(screen.X, nullptr) << "no X display";
    std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.Path.string()}};
    AddLeakCheckSettings(set, home.Path);
    ylv = std::make_unique<Ylv>(std::vector<std::string>{}, Environment(set), home.Path);
    shell = screen.WaitFor(Title, *ylv, 60);
    ASSERT_NE(shell, 0u) << Slurp(ylv->Out) << Slurp(ylv->Err);
    ASSERT_NE(screen.CloseWelcome(*ylv, 200), 0u) << Slurp(ylv->Out) << Slurp(ylv->Err);
  }
  void TearDown() override
  {
    if (shell && ylv) {
      EXPECT_EQ(screen.CloseAndConfirm(shell, *ylv), 0) << Slurp(ylv->Out) << Slurp(ylv->Err);
    }
    XSetErrorHandler(previousHandler);
  }
  Picture Read()
  {
    Picture p;
    XSync(screen.X, False);
    p.Pixels = screen.Pixels(shell, &p.Width, &p.Height);
    return p;
  }
  Picture ReadUntil(const Picture &before, const Area &area, int64_t least)
  {
    Picture p;
    for (int attempt = 0; attempt < 60; attempt++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      p = Read();
      if (Changed(before, p, area) >= least)
        break;
    }
    return p;
  }
  // Ctrl+D typed with the pointer over the middle of the area.
  void CtrlD(const Picture &p, const Area &area)
  {
    const int x = (int)((area.X0 + area.X1) / 2 * p.Width),
              y = (int)((area.Y0 + area.Y1) / 2 * p.Height);
    Window child;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(screen.X, shell, DefaultRootWindow(screen.X), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(screen.X, -1, rootX, rootY, CurrentTime);
    XSync(screen.X, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const KeyCode control = XKeysymToKeycode(screen.X, XK_Control_L),
                  d = XKeysymToKeycode(screen.X, XK_d);
    // The windows read the keyboard's state at each key event: Control is
    // down on its own first.
    XTestFakeKeyEvent(screen.X, control, True, CurrentTime);
    XSync(screen.X, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeKeyEvent(screen.X, d, True, CurrentTime);
    XSync(screen.X, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeKeyEvent(screen.X, d, False, CurrentTime);
    XTestFakeKeyEvent(screen.X, control, False, CurrentTime);
    XSync(screen.X, False);
  }
};

TEST_F(GuiYlvSubdivision, CtrlDOnASelectedTorusMakesItsFirstLevel)
{
  Picture empty;
  int x = 0, y = 0;
  bool found = false;
  for (int attempt = 0; attempt < 60 && !found; attempt++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    empty = Read();
    ASSERT_FALSE(empty.Pixels.empty());
    found = FindTorusIcon(empty, &x, &y);
  }
  ASSERT_TRUE(found) << "the torus button in the tool bar";
  screen.ClickAt(shell, x, y, 1);
  const Picture torus = ReadUntil(empty, kTop, 1000);
  ASSERT_GE(Changed(empty, torus, kTop), 1000) << "the torus drawn from above";

  CtrlD(torus, kTop);
  const Picture level = ReadUntil(torus, kSchematics, 200);
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT"))
    system((std::string("import -window root ") + shot).c_str());
  const std::string out = WithoutEscapes(Slurp(ylv->Out));
  EXPECT_NE(out.find("<Torus-subd1> listens to <Torus>"), std::string::npos) << out;
  // The torus's own wires went, the level's lines along the cage came.
  EXPECT_GE(Changed(torus, level, kTop), 100) << "the torus hidden, its level drawn";
  EXPECT_GE(Changed(torus, level, kSchematics), 200) << "the level in the torus's model";
  EXPECT_GE(Drawn(level, kTop), Drawn(torus, kTop) / 4) << "the cage's lines on the level";
}

} // namespace guiylvsubdivision_test
