// The "Torus" plug-in in the built main program, which loads it from
// bin/Plugins at start-up: its tool button in the tool bar's Create folder,
// clicked with XTest, makes a torus that the Perspective window draws and
// the schematics view and the transform panel's object list show; the
// right button makes another and opens its object dialog.
#include "app/YlvProgram.h"
#include "pluginhost/YlvShellPicture.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

namespace guiylvtorus_test {

using namespace ylvprogram;
using ylvshellpicture::Picture;

// A part of the shell the test reads: a rectangle as shares of the
// shell's width and height.
struct Area {
  double X0, Y0, X1, Y1;
};
// The Top and Perspective windows (top left and right of the four), the
// schematics view (bottom right) and the transform panel's object list
// (right edge).
const Area kTop = {0.03, 0.08, 0.45, 0.44};
const Area kPerspective = {0.47, 0.08, 0.88, 0.44};
const Area kSchematics = {0.47, 0.48, 0.88, 0.85};
const Area kObjectList = {0.90, 0.61, 0.98, 0.85};

// Pixels of the area that changed between the two pictures (by more than
// 24 steps in a channel).
int64_t Changed(const Picture &before, const Picture &after, const Area &area)
{
  int64_t n = 0;
  for (int y = (int)(area.Y0 * after.Height); y < (int)(area.Y1 * after.Height); y++)
    for (int x = (int)(area.X0 * after.Width); x < (int)(area.X1 * after.Width); x++)
      n += Differs(before.At(x, y), after.At(x, y), 24);
  return n;
}

class GuiYlvTorus : public testing::Test {
protected:
  XErrorHandler previousHandler = XSetErrorHandler(IgnoreXError);
  ylvprogram::Screen screen;
  TempDir home{"torus"};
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
    if (!shell || !ylv)
      return;
    // The close asks first; its confirming button, on the right, ends it.
    screen.Close(shell);
    const Window question = screen.WaitFor("YOLVANE-3D: Exit", *ylv, 20);
    if (question) {
      const std::vector<Window> buttons = screen.BottomRow(question);
      if (!buttons.empty())
        screen.Click(buttons.back());
    }
    EXPECT_EQ(ylv->Wait(60), 0) << Slurp(ylv->Out) << Slurp(ylv->Err);
    XSetErrorHandler(previousHandler);
  }
  Picture Read()
  {
    Picture p;
    XSync(screen.X, False);
    p.Pixels = screen.Pixels(shell, &p.Width, &p.Height);
    return p;
  }
  // The shell read again until the area changed by at least least pixels
  // (at most 30 s): the picture then.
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
  // A top-level window whose name begins with the text, or 0.
  Window FindPrefixed(const std::string &prefix, double seconds)
  {
    return screen.WaitForTopLevel(
        [&](const ylvprogram::Screen::TopLevel &t) { return t.Named && t.Name.rfind(prefix, 0) == 0; },
        seconds);
  }
};

TEST_F(GuiYlvTorus, TheToolButtonMakesATorusTheRightButtonOpensItsDialog)
{
  // The shell painted, with the torus icon in the tool bar.
  Picture before;
  int x = 0, y = 0;
  bool found = false;
  for (int attempt = 0; attempt < 60 && !found; attempt++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    before = Read();
    ASSERT_FALSE(before.Pixels.empty());
    found = ylvshellpicture::FindTorusIcon(before, &x, &y);
  }
  ASSERT_TRUE(found) << "the torus button in the tool bar";

  screen.ClickAt(shell, x, y, 1);
  const Picture after = ReadUntil(before, kTop, 1000);
  EXPECT_GE(Changed(before, after, kTop), 1000) << "the torus drawn from above";
  EXPECT_GE(Changed(before, after, kPerspective), 300) << "the torus drawn in perspective";
  EXPECT_GE(Changed(before, after, kSchematics), 200) << "its model in the schematics";
  EXPECT_GE(Changed(before, after, kObjectList), 50) << "its name in the object list";
  EXPECT_EQ(FindPrefixed("Torus", 1), 0u) << "the left button opens no dialog";

  screen.ClickAt(shell, x, y, 3);
  const Window dialog = FindPrefixed("Torus", 20);
  ASSERT_NE(dialog, 0u) << "the right button opens the new torus's dialog";
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT")) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    system((std::string("import -window root ") + shot).c_str());
  }
  screen.Close(dialog);
}

} // namespace guiylvtorus_test
