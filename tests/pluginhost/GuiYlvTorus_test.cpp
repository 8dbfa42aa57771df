// The "Torus" plug-in in the built main program, which loads it from
// bin/Plugins at start-up: its tool button in the tool bar's Create folder,
// clicked with XTest, makes a torus that the Perspective window draws and
// the schematics view and the transform panel's object list show; the
// right button makes another and opens its object dialog.
#include "pluginhost/YlvShellTest.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

namespace guiylvtorus_test {

using namespace ylvshelltest;

class GuiYlvTorus : public YlvShellTest {
protected:
  GuiYlvTorus() : YlvShellTest("torus") {}
};

TEST_F(GuiYlvTorus, TheToolButtonMakesATorusTheRightButtonOpensItsDialog)
{
  // The shell painted, with the torus icon in the tool bar.
  Picture before;
  int x = 0, y = 0;
  const bool found = ReadTorusButton(&before, &x, &y);
  ASSERT_TRUE(found) << "the torus button in the tool bar";

  screen.ClickAt(shell, x, y, 1);
  // The torus drawn in all windows.
  ReadUntil(before, kTop, 1000);
  const Picture after = Quiet();
  EXPECT_GE(Changed(before, after, kTop), 1000) << "the torus drawn from above";
  EXPECT_GE(Changed(before, after, kPerspective), 300) << "the torus drawn in perspective";
  EXPECT_GE(Changed(before, after, kSchematics), 200) << "its model in the schematics";
  EXPECT_GE(Changed(before, after, kObjectList), 50) << "its name in the object list";
  EXPECT_EQ(FindPrefixed("Torus", 1), 0u) << "the left button opens no dialog";

  screen.ClickAt(shell, x, y, 3);
  const Window dialog = FindPrefixed("Torus", 20);
  ASSERT_NE(dialog, 0u) << "the right button opens the new torus's dialog";
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT")) {
    Quiet();
    system((std::string("import -window root ") + shot).c_str());
  }
  screen.Close(dialog);
}

} // namespace guiylvtorus_test
