// The "LightProbe" plug-in in the built main program, which loads it from
// bin/Plugins at start-up, driven with XTest on a native scene file of one
// model: the plug-in's button in the tool bar's Light folder, pressed with
// the options (right) button, makes the loaded model a light probe, says so
// on the status line and opens the model's node editor.
#include "ListedModule.h"
#include "pluginhost/YlvShellTest.h"

#include "y3d/IO.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"

#include <gtest/gtest.h>

#include <string.h>

namespace guiylvlightprobe_test {

using namespace ylvshelltest;

// The status line's text, left of the undo indicator.
const Area kStatusText = {0.0, 0.905, 0.6, 0.945};

// The plug-in icon's white ground in the tool bar's row (just above the
// status text, in the left quarter of the shell).
bool IconWhite(int r, int g, int b) { return r == 255 && g == 255 && b == 255; }

class GuiYlvLightProbe : public YlvShellTest {
protected:
  GuiYlvLightProbe() : YlvShellTest("lightprobe") {}

  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    const std::filesystem::path path = home.Path / "probe.ylv";
    WriteScene(path);
    args = {path.string()};
    title = Title + " : probe.ylv";
    YlvShellTest::SetUp();
  }
  // One root model "Stand", selected.
  static void WriteScene(const std::filesystem::path &path)
  {
    ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
    ASSERT_EQ(native.Load(), 0);
    Y3dScene *scene = Y3dScene_New("S");
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup("Stand"), 0);
    model->Node.Selection = Y3DNODE_SELECTED;
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    char written[Y3DIO_PATH_MAX + 1];
    EXPECT_EQ(Y3dScene_SaveToFile(path.c_str(), written, sizeof written, scene, nullptr, nullptr),
              0);
    Y3dScene_Clear(scene, 1, 1);
    Y3dScene_Free(scene);
  }
  // The shell read until the plug-in's button shows (at most 30 s): the
  // picture and the button's middle, false without it.
  bool ReadProbeButton(Picture *p, int *x, int *y)
  {
    for (int attempt = 0; attempt < 60; attempt++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      *p = Read();
      if (p->Pixels.empty())
        continue;
      const int row = (int)(0.925 * p->Height);
      const Spot s = FindColour(p->Pixels, p->Width, 0, row - 80, p->Width / 4, row, IconWhite);
      if (s.Count >= 300) {
        *x = s.X, *y = s.Y;
        return true;
      }
    }
    return false;
  }
};

TEST_F(GuiYlvLightProbe, TheOptionsButtonMakesAProbeAndOpensTheNodeEditor)
{
  Picture before;
  int x = 0, y = 0;
  ASSERT_TRUE(ReadProbeButton(&before, &x, &y)) << "the light-probe button in the tool bar";
  EXPECT_EQ(FindPrefixed("Stand", 1), 0u) << "no editor before";

  screen.ClickAt(shell, x, y, 3);
  const Window editor = FindPrefixed("Stand", 20);
  ASSERT_NE(editor, 0u) << "the node editor of the new probe";
  const Picture after = ReadUntil(before, kStatusText, 100);
  EXPECT_GE(Changed(before, after, kStatusText), 100) << "\"Made Model Stand a light probe.\"";
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT")) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    system((std::string("import -window root ") + shot).c_str());
  }
  screen.Close(editor);
}

} // namespace guiylvlightprobe_test
