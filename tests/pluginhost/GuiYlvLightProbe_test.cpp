// The "LightProbe" plug-in in the built main program, which loads it from
// bin/Plugins at start-up, driven with XTest on a native scene file of one
// model: the plug-in's button in the tool bar's Light folder, pressed with
// the options (right) button, makes the loaded model a light probe, says so
// on the status line and opens the model's node editor; a probe read from
// the file and saved again by the program keeps its coefficients.
#include "ListedModule.h"
#include "pluginhost/YlvShellTest.h"

#include "plugins/lightprobe/LightProbe.h"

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

// The plug-in icon's white ground in the tool bar's row (under the menu
// bar, in the left quarter of the shell).

class GuiYlvLightProbe : public YlvShellTest {
protected:
  GuiYlvLightProbe() : YlvShellTest("lightprobe") {}

  // The light probe's coefficients of the file: bands 0 to 2.
  static constexpr int kBands = 2, kCoefficients = 9;
  static float Coefficient(int channel, int k) { return 0.125f * (float)(k + 1) - (float)channel; }

  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    const std::filesystem::path path = home.Path / "probe.ylv";
    WriteScene(path, probeInFile());
    args = {path.string()};
    title = Title + " : probe.ylv";
    YlvShellTest::SetUp();
  }
  virtual bool probeInFile() const { return false; }
  // One root model "Stand", selected; a light probe on it when asked,
  // with the test's coefficients and the fish-eye optics.
  static void WriteScene(const std::filesystem::path &path, bool probe)
  {
    ListedModule plugin{"Plugins", "Plugins.list", "Plug-ins", "LightProbe", "lightprobe"};
    ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
    ASSERT_EQ(plugin.Load(), 0);
    ASSERT_EQ(native.Load(), 0);
    Y3dScene *scene = Y3dScene_New("S");
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup("Stand"), 0);
    model->Node.Selection = Y3DNODE_SELECTED;
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    if (probe) {
      auto *lp = (LightProbeInfo *)Y3dNodeComponent_Add(
          &model->Node, Y3dNodeComponent_ClassByName("Light probe"));
      ASSERT_NE(lp, nullptr);
      lp->SH.Bands = kBands;
      lp->SH.NCoefficients = kCoefficients;
      for (int k = 0; k < kCoefficients; k++) {
        lp->SH.CoefficientsR[k] = Coefficient(0, k);
        lp->SH.CoefficientsG[k] = Coefficient(1, k);
        lp->SH.CoefficientsB[k] = Coefficient(2, k);
      }
      lp->IBLOptics = Y3dOptics_ClassByName("TopDownFisheye");
    }
    char written[Y3DIO_PATH_MAX + 1];
    EXPECT_EQ(Y3dScene_SaveToFile(path.c_str(), written, sizeof written, scene, nullptr, nullptr),
              0);
    Y3dScene_Clear(scene, 1, 1);
    Y3dScene_Free(scene);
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
    Quiet();
    system((std::string("import -window root ") + shot).c_str());
  }
  screen.Close(editor);
}

class GuiYlvLightProbeFile : public GuiYlvLightProbe {
protected:
  bool probeInFile() const override { return true; }
};

TEST_F(GuiYlvLightProbeFile, ASavedProbeKeepsItsCoefficients)
{
  Picture idle;
  int x = 0, y = 0;
  ASSERT_TRUE(ReadProbeButton(&idle, &x, &y)) << "the shell painted";
  // The model saved by the program through its save dialog: the path typed
  // into its selection field (above the format row) in place of the folder.
  CtrlKey(Read(), kSchematics, XK_s);
  const Window dialog = FindPrefixed("YOLVANE-3D: Save", 20);
  ASSERT_NE(dialog, 0u) << "the save dialog";
  const std::filesystem::path saved = home.Path / "saved.ylv";
  // The field's text cleared on both sides of wherever the click put the
  // cursor, then the path.
  std::vector<KeySym> keys(80, XK_BackSpace);
  keys.insert(keys.end(), 80, XK_Delete);
  for (const char *c = saved.c_str(); *c; c++)
    keys.push_back((KeySym)*c);
  keys.push_back(XK_Return);
  // A busy machine may map the dialog late: typed again until it saved.
  for (int tries = 0; tries < 3 && !std::filesystem::exists(saved); tries++) {
    Quiet();
    XWindowAttributes a;
    XGetWindowAttributes(screen.X, dialog, &a);
    screen.ClickAt(dialog, a.width / 2, a.height - 108, 1);
    Quiet();
    for (KeySym key : keys) {
      const KeyCode code = XKeysymToKeycode(screen.X, key);
      XTestFakeKeyEvent(screen.X, code, True, CurrentTime);
      XTestFakeKeyEvent(screen.X, code, False, CurrentTime);
      XFlush(screen.X);
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    WaitUntil([&] { return std::filesystem::exists(saved); }, 6);
  }
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT"))
    system((std::string("import -window root ") + shot).c_str());
  ASSERT_TRUE(std::filesystem::exists(saved)) << Slurp(ylv->Out);
  // The file is whole once the program is back waiting for input.
  Quiet();

  // Read back here: the coefficients the program read are those it wrote.
  ListedModule plugin{"Plugins", "Plugins.list", "Plug-ins", "LightProbe", "lightprobe"};
  ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};
  ASSERT_EQ(plugin.Load(), 0);
  ASSERT_EQ(native.Load(), 0);
  Y3dNode *root = nullptr;
  ASSERT_EQ(Y3dNodeHrc_LoadFromFile(saved.c_str(), nullptr, nullptr, &root), 0);
  ASSERT_NE(root, nullptr);
  Y3dNodeHrc_CallNodeInfoUpdateProcs(root, 0, 1);
  auto *lp = (LightProbeInfo *)Y3dNodeComponent_ByClass(
      root, Y3dNodeComponent_ClassByName("Light probe"), 0);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(lp->SH.Bands, kBands);
  ASSERT_EQ(lp->SH.NCoefficients, kCoefficients);
  for (int k = 0; k < kCoefficients; k++) {
    EXPECT_EQ(lp->SH.CoefficientsR[k], Coefficient(0, k)) << k;
    EXPECT_EQ(lp->SH.CoefficientsG[k], Coefficient(1, k)) << k;
    EXPECT_EQ(lp->SH.CoefficientsB[k], Coefficient(2, k)) << k;
  }
  EXPECT_EQ(lp->SH.CoefficientsR[kCoefficients], 0.0f);
  EXPECT_EQ(lp->IBLOptics, Y3dOptics_ClassByName("TopDownFisheye"));
  _Y_Delete(&root->Header);
}

} // namespace guiylvlightprobe_test
