// The "Light probe" folder of the node dialog, with the lightprobe plug-in
// loaded from bin/Plugins, under the X display: the values a new probe
// shows, the swatches' tone curve, each control's effect as the widgets'
// own callbacks run it (values set with notification) and how many
// computations it starts, the input file field, and the files the
// save-image dialog's OK writes and the loader reads back.
#include "pluginhost/GuiLightProbeTest.h"

#include "app/FileDialogTest.h"
#include "app/StatusPanelTest.h"
#include "plugins/lightprobe/Lights/LightProbePanel.h"
#include "xy/Drawer.h"
#include "xy/Scale.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"
#include "y3d/Camera.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "yapp/FileDialogs.h"
#include "yapp/NodePanel.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelBuffer.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace guilightprobepanel_test {

namespace fs = std::filesystem;

// The computations a step ran: each pass prints one "Reco" line.
int Passes(const std::string &printed)
{
  // The search resumes one character after the last hit, not after the whole marker, so two
  // markers that share a space would both count.
  int n = 0;
  for (size_t at = printed.find("  Reco "); at != std::string::npos;
       at = printed.find("  Reco ", at + 1))
    n++;
  return n;
}

// A file that can't be opened gives an empty string, not an error, so a test that needs the file
// must check for empty text or existence itself. Binary mode keeps the bytes as stored, which lets
// the batch test compare whole images.
std::string ReadFile(const fs::path &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture puts a new model with a light-probe component into the scene, opens the node dialog
// on it and takes the panel from the dialog's folder. Tests then act on p, the panel's widgets,
// and read lp, the probe's data; both belong to the same probe. They drive the panel by setting
// widgets with notification, by calling the file panel's callback, or through the save dialog.
// None of these pointers is freed here.
class GuiLightProbePanel : public pluginhost::GuiLightProbeTest {
protected:
  GuiLightProbePanel() : GuiLightProbeTest("GuiLightProbePanel") {}
  ListedModule exr{"ImageIO", "Formats.list", "Image-file modules", "OpenEXR", "exrio"};
  Y3dModel *model = nullptr;
  LightProbeInfo *lp = nullptr;
  Y3dNodePanel *nodePanel = nullptr;
  XyFolder *folder = nullptr;
  LightProbePanel *p = nullptr;
  // A fresh directory for each test. It stays empty until SetUp has created it, and TearDown
  // relies on that.
  fs::path dir;

  void SetUp() override
  {
    GuiLightProbeTest::SetUp();
    // A failed ASSERT in the base class only returns from the base's own SetUp, so without this
    // check the steps below would run on a half-built fixture.
    if (HasFatalFailure())
      return;
    ASSERT_EQ(exr.Load(), 0);
    // mkdtemp writes the final name into its argument, so the pattern must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/ylvlightprobe.XXXXXX";
    dir = mkdtemp(pattern);
    model = (Y3dModel *)YObject_New(&Y3dModel_class);
    YObject_SetName(&model->Node.Header, strdup("Probe"), 0);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    lp = (LightProbeInfo *)Y3dNodeComponent_Add(&model->Node, cls);
    ASSERT_NE(lp, nullptr);
    // The edit call has to come before the lookup below, which asks for the panel that hosts this
    // node. Any result from 0 up counts as success.
    ASSERT_GT(Y3dNode_Edit(&model->Node, cls), -1);
    nodePanel = Y3dNodeEditHost_Panel(&model->Node);
    ASSERT_NE(nodePanel, nullptr);
    Drain();
    // The dialog holds a folder per component class, so the probe's own class finds the right one.
    // The folder's GUIData is the plug-in's panel.
    folder = XyInfoPanel_GetFolderByClass(&nodePanel->Head, (YClass *)cls);
    ASSERT_NE(folder, nullptr);
    p = (LightProbePanel *)folder->GUIData;
    ASSERT_NE(p, nullptr);
  }
  void TearDown() override
  {
    // The base class takes its part down first, and the files go last. The empty check covers a
    // SetUp that stopped before the directory was made.
    GuiLightProbeTest::TearDown();
    if (!dir.empty())
      fs::remove_all(dir);
  }

  // The passes the step ran.
  template <class F> int PassesOf(F step)
  {
    // Drain runs inside the captured step, so a computation that starts only while events are
    // handled is counted too. The step is anything callable without arguments.
    return Passes(apptest::Printed([&] {
      step();
      Drain();
    }));
  }
  // The file panel's callback as the field's Return or the browser's OK
  // calls it.
  void FileCallback(int32_t reason, std::vector<std::string> paths = {})
  {
    // The char pointers refer to the strings of the by-value parameter, so they stay valid until
    // this function returns but no longer. An empty list is passed as a null pointer with count 0,
    // which is how Return in the field arrives.
    std::vector<char *> list;
    for (std::string &path : paths)
      list.push_back(path.data());
    XyFileSelectionPanelCallbackData data = {};
    data.Reason = reason;
    data.Paths = list.empty() ? nullptr : list.data();
    data.Paths_Count = (int64_t)list.size();
    ASSERT_NE(p->FilePanel.callback, nullptr);
    p->FilePanel.callback(&p->FilePanel, p->FilePanel.data, &data);
  }
  // Types the path into the file field and confirms it.
  void Enter(const std::string &path)
  {
    ASSERT_NE(p->FilePanel.fileField, nullptr);
    // The text is set without notification, so nothing runs yet. The callback after it carries no
    // paths, so the panel has to take the path from the field itself.
    XyTextField_SetStringUTF8(p->FilePanel.fileField, path.c_str(), 0);
    FileCallback(XYFSPANEL_REASON_RETURN);
  }
  // The save button pressed, the path typed into the save-image dialog and
  // its OK pressed.
  void Save(XyDrawer &drawer, const fs::path &path)
  {
    // Each drawer has its own Save button, and the search starts at that drawer's header, so the
    // drawer passed in decides what is saved. It also works while the drawer is closed, as the SH
    // and SG drawers are at first.
    XyWidget *button = pluginhost::FindWidget(drawer.HeaderParent, "Save");
    ASSERT_NE(button, nullptr);
    filedialogtest::Activate(button);
    Drain();
    // The dialog appears only after the press has been handled, hence the Drain before this
    // lookup. The last dialog listed is the one used, for typing as well as for OK.
    const std::vector<XyWidget *> dialogs = filedialogtest::FileDialogs(Y3dp_TopShellW);
    ASSERT_FALSE(dialogs.empty());
    filedialogtest::TypeFile(dialogs.back(), path.c_str());
    filedialogtest::PressOk(dialogs.back());
    Drain();
  }
  // A w x h RGB float OpenEXR file of one colour at the path.
  void WriteEXR(const fs::path &path, float r, float g, float b, int w = 32, int h = 16)
  {
    YpImage *image = YpImage_New(w, h, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1);
    ASSERT_NE(image, nullptr);
    // The reference taken here is matched by the _Y_Delete at the end, so the image lives through
    // the save.
    image->Header.RefCnt++;
    YpPixelBuffer *buffer = image->PixelBuffers[0];
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        // Rows are stepped by the buffer's own byte count, which may include padding, and only
        // then by three floats a pixel. Computing the offset from the width alone would go wrong
        // with padded rows.
        float *px = (float *)(buffer->Data + y * buffer->BytesPerRow) + 3 * x;
        px[0] = r, px[1] = g, px[2] = b;
      }
    EXPECT_EQ(YpImage_SaveToFile(image, nullptr, path.c_str(), nullptr, 0, nullptr), 0);
    _Y_Delete(&image->Header);
  }
  std::string StatusLine() { return StatusText(); }
  // The name of the probe's optics class (the fish-eye marker is the
  // plug-in's own).
  std::string Optics() const
  {
    // A missing class or a missing name gives an empty string, so a comparison fails cleanly
    // instead of reading through null.
    return lp->IBLOptics && lp->IBLOptics->Name ? lp->IBLOptics->Name : "";
  }
};

// A null toggle counts as not set, so an EXPECT_TRUE on it also shows that the widget exists.
bool IsSet(XyWidget *toggle) { return toggle && XyToggleButton_GetState(toggle) != 0; }

TEST_F(GuiLightProbePanel, ANewProbeShowsItsDefaultsWithOnlyTheInputOpen)
{
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(p->GainW), 1.0f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(p->GammaW), 2.2f);
  EXPECT_TRUE(IsSet(p->AdaptiveExposureW));
  EXPECT_TRUE(IsSet(p->SphericalW));
  EXPECT_FALSE(IsSet(p->FisheyeW));
  EXPECT_EQ(XyScale_GetValue(p->BandsW), 9);
  EXPECT_TRUE(IsSet(p->DirectW));
  EXPECT_FALSE(IsSet(p->AdaptiveW));
  EXPECT_FALSE(IsSet(p->AdaptiveRandomW));
  EXPECT_EQ(XyScale_GetValue(p->LobesW), 17);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(p->SharpnessW), 9.0f);
  EXPECT_EQ(XyScale_GetValue(p->StartingLobesW), 4096);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(p->AmplitudeMinW), 0.0f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(p->AngleMaxW), 6.0f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(p->AmplitudeRatioMinW), 0.96f);
  EXPECT_FALSE(IsSet(p->MergeW));
  EXPECT_EQ(XyScale_GetValue(p->LevelsW), 4);
  EXPECT_TRUE(IsSet(p->SHDrawer.ActiveToggle));
  EXPECT_TRUE(IsSet(p->SGDrawer.ActiveToggle));
  EXPECT_TRUE(IsSet(p->PCCMDrawer.ActiveToggle));
  EXPECT_TRUE(p->InputDrawer.Open);
  EXPECT_FALSE(p->SHDrawer.Open);
  EXPECT_FALSE(p->SGDrawer.Open);
  EXPECT_FALSE(p->PCCMDrawer.Open);
  ASSERT_NE(p->SHSwatch, nullptr);
  // This compares pointers: the swatch must refer to the probe's own reconstruction image, not to
  // a copy of it.
  EXPECT_EQ(p->SHSwatch->SourceImage, lp->SH.SHReconImage);
  // The names are searched from the folder's work widget down, and most of them belong to drawers
  // that are closed, so the contents must exist before a drawer is first opened.
  for (const char *name : {"LightProbeIBLImageSwatchW", "LightProbeSHImageSwatchW",
                           "LightProbeSGImageSwatchW", "LightProbePCCM0ImageSwatchW",
                           "LightProbePCCM1ImageSwatchW", "OpticsClassMatrixW", "SGModesMatrixW",
                           "SGAdvancedMatrixW"})
    EXPECT_NE(pluginhost::FindWidget(folder->Drawer.WorkWidget, name), nullptr) << name;
}

// The panel showing another probe shows all of that probe's settings,
// its exposure, bands, cube-map levels and generation mode included.
TEST_F(GuiLightProbePanel, ShowingAnotherProbeShowsAllItsSettings)
{
  auto *other = (Y3dModel *)YObject_New(&Y3dModel_class);
  YObject_SetName(&other->Node.Header, strdup("Other"), 0);
  Y3dScene_NodeHrcAdd(scene, &other->Node, 0);
  auto *second = (LightProbeInfo *)Y3dNodeComponent_Add(&other->Node, cls);
  ASSERT_NE(second, nullptr);
  second->IBLFile = strdup("/somewhere/else.exr");
  // The values differ from those a new probe shows, for instance bands 4 against 9 and lobes 40
  // against 17, so a widget that kept the first probe's value is caught. They are written straight
  // into the data, without any widget.
  second->Exposure.Gain[0] = 1.5f;
  second->Exposure.Gamma = 1.8f;
  second->Exposure.AdaptiveExposure = 0;
  second->SH.Bands = 4;
  second->SG.NLobes = 40;
  second->SG.GenerationMode = LIGHTPROBE_SG_ADAPTIVE;
  second->SG.InteractiveMerge = 1;
  second->SG.Active = 0;
  second->PCCMNLevels = 2;
  second->PCCMLevel = 3;
  const int passes =
      PassesOf([&] { Y3dNodePanel_Update(nodePanel, &other->Node, 0, nullptr, nullptr); });
  XyFolder *shown = XyInfoPanel_GetFolderByClass(&nodePanel->Head, (YClass *)cls);
  ASSERT_NE(shown, nullptr);
  // The panel is reused for the other probe, which is why the checks below can go on reading the
  // widgets through p.
  ASSERT_EQ((LightProbePanel *)shown->GUIData, p) << "the same panel shows it";
  EXPECT_EQ(passes, 1) << "the reconstructions are made again";
  char *text = XyTextField_GetString(p->FilePanel.fileField);
  EXPECT_STREQ(text, "/somewhere/else.exr");
  // The field hands out a copy of its text that the caller must free.
  free(text);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(p->GainW), 1.5f);
  EXPECT_FLOAT_EQ(XyScale_GetValue_f32(p->GammaW), 1.8f);
  EXPECT_FALSE(IsSet(p->AdaptiveExposureW));
  EXPECT_EQ(XyScale_GetValue(p->BandsW), 4);
  EXPECT_EQ(XyScale_GetValue(p->LobesW), 40);
  EXPECT_FALSE(IsSet(p->DirectW));
  EXPECT_TRUE(IsSet(p->AdaptiveW));
  EXPECT_TRUE(IsSet(p->MergeW));
  EXPECT_FALSE(IsSet(p->SGDrawer.ActiveToggle));
  EXPECT_EQ(XyScale_GetValue(p->LevelsW), 2);
  EXPECT_EQ(XyScale_GetValue(p->LevelW), 3);
  // No callback ran: the first probe kept its settings.
  EXPECT_EQ(lp->SH.Bands, 9);
  EXPECT_FLOAT_EQ(lp->Exposure.Gain[0], 1.0f);
  EXPECT_EQ(lp->SG.GenerationMode, LIGHTPROBE_SG_REGULAR);
}

TEST_F(GuiLightProbePanel, TheToneCurveClampsThenMapsAdaptivelyThenByGamma)
{
  struct Case {
    float Gain, Gamma;
    uint8_t Adaptive;
    float In, Out;
  };
  // The expected value for an input at or above 1: 1 − e^(−1) is 0.632, and raised to 1/2.2 it
  // gives about 0.812.
  const float top = (float)pow(1 - exp(-1.0), 1 / 2.2);
  // The order is gain, clamp to 0..1, the adaptive curve if on, then gamma. Input 7.5 gives the
  // same result as 1, so the clamp precedes the curve. Gain 2 with input 0.25 matches gain 1 with
  // 0.5, both 0.5^(1/2.2) = 0.7297. Negative input and NaN must come out as 0, since raising them
  // to a fraction would give NaN.
  const Case cases[] = {
      {1, 2.2f, 1, 1.0f, top},  {1, 2.2f, 1, 7.5f, top}, {1, 2.2f, 0, 0.5f, 0.7297400f},
      {1, 2.2f, 0, -0.25f, 0},  {1, 2.2f, 0, NAN, 0},    {2, 2.2f, 0, 0.25f, 0.7297400f},
      {1, 1.0f, 0, 2.0f, 1.0f},
  };
  for (const Case &c : cases) {
    // All three values are set with notification, because the tone functions read the probe's
    // exposure, which the widgets' callbacks write.
    XyScale_SetValue_f32(p->GainW, c.Gain, 1);
    XyScale_SetValue_f32(p->GammaW, c.Gamma, 1);
    XyToggleButton_SetState(p->AdaptiveExposureW, c.Adaptive, 1);
    ASSERT_GE(p->ToneMapper.NumOfChannelMaps, 3);
    for (int ch = 0; ch < 3; ch++) {
      YpToneFunc f = p->ToneMapper.ChannelMaps[ch].Function;
      ASSERT_NE(f, nullptr);
      // The channel number goes in along with the context, so each channel is checked with its own
      // map and its own gain.
      EXPECT_NEAR(f(ch, p->ToneMapper.Context, c.In), c.Out, 1e-5f)
          << "gain " << c.Gain << " gamma " << c.Gamma << " adaptive " << (int)c.Adaptive
          << " in " << c.In;
    }
  }
  // These are the leftovers of the last case, gamma 1 and gain 1, so a new case at the end of the
  // table changes what must be expected here.
  EXPECT_FLOAT_EQ(lp->Exposure.InvGamma, 1.0f);
  EXPECT_FLOAT_EQ(lp->Exposure.Gain[0], 1.0f);
}

// Each control writes its field; those that feed the computation run it
// once, the others never.
TEST_F(GuiLightProbePanel, EachControlSetsItsFieldAndRunsTheComputationsItNeeds)
{
  // One row of the table: the change to make, the check on the probe's data afterwards, and the
  // exact number of passes it may start. A pass too many fails just as a missing one does.
  struct Case {
    const char *Control;
    std::function<void()> Change;
    std::function<bool()> Done;
    int Passes;
  };
  // The rows share one panel and run in order, each starting from what the rows before left. "R"
  // would change nothing if the mode had not been moved away from regular first, and the second
  // fish-eye row expects 0 passes only because the first has already chosen that class. Values
  // such as 12.5 and 0.5 are exact in binary, so plain equality holds.
  const Case cases[] = {
      {"Bands", [&] { XyScale_SetValue(p->BandsW, 3, 1); }, [&] { return lp->SH.Bands == 3; }, 1},
      {"Lobes", [&] { XyScale_SetValue(p->LobesW, 20, 1); }, [&] { return lp->SG.NLobes == 20; },
       1},
      {"Sharpness", [&] { XyScale_SetValue_f32(p->SharpnessW, 12.5f, 1); },
       [&] { return lp->SG.Sharpness == 12.5f; }, 1},
      {"SLobes", [&] { XyScale_SetValue(p->StartingLobesW, 500, 1); },
       [&] { return lp->SG.StartingNLobes == 500; }, 1},
      {"IMin", [&] { XyScale_SetValue_f32(p->AmplitudeMinW, 0.5f, 1); },
       [&] { return lp->SG.AmplitudeMin == 0.5f; }, 1},
      {"AngleMax", [&] { XyScale_SetValue_f32(p->AngleMaxW, 9.5f, 1); },
       [&] { return lp->SG.AngleMax == 9.5f; }, 1},
      {"IRMin", [&] { XyScale_SetValue_f32(p->AmplitudeRatioMinW, 0.5f, 1); },
       [&] { return lp->SG.AmplitudeRatioMin == 0.5f; }, 1},
      {"I", [&] { XyToggleButton_SetState(p->MergeW, 1, 1); },
       [&] { return lp->SG.InteractiveMerge == 1; }, 1},
      {"Ad", [&] { XyToggleButton_SetState(p->AdaptiveW, 1, 1); },
       [&] { return lp->SG.GenerationMode == LIGHTPROBE_SG_ADAPTIVE; }, 1},
      {"AdR", [&] { XyToggleButton_SetState(p->AdaptiveRandomW, 1, 1); },
       [&] { return lp->SG.GenerationMode == LIGHTPROBE_SG_RANDOM; }, 1},
      {"R", [&] { XyToggleButton_SetState(p->DirectW, 1, 1); },
       [&] { return lp->SG.GenerationMode == LIGHTPROBE_SG_REGULAR; }, 1},
      {"UpDnFisheye", [&] { XyToggleButton_SetState(p->FisheyeW, 1, 1); },
       [&] { return Optics() == "TopDownFisheye"; }, 1},
      {"UpDnFisheye again", [&] { XyToggleButton_SetState(p->FisheyeW, 1, 1); },
       [&] { return Optics() == "TopDownFisheye"; }, 0},
      {"Spherical", [&] { XyToggleButton_SetState(p->SphericalW, 1, 1); },
       [&] { return lp->IBLOptics == &Y3dOpticsSpherical_class && !IsSet(p->FisheyeW); }, 1},
      {"Levels", [&] { XyScale_SetValue(p->LevelsW, 6, 1); }, [&] { return lp->PCCMNLevels == 6; },
       0},
      {"Level", [&] { XyScale_SetValue(p->LevelW, 2, 1); }, [&] { return lp->PCCMLevel == 2; }, 0},
      {"Gain", [&] { XyScale_SetValue_f32(p->GainW, 3, 1); },
       [&] { return lp->Exposure.Gain[0] == 3; }, 0},
      {"Gamma", [&] { XyScale_SetValue_f32(p->GammaW, 2, 1); },
       [&] { return lp->Exposure.Gamma == 2 && lp->Exposure.InvGamma == 0.5f; }, 0},
      {"Adaptive", [&] { XyToggleButton_SetState(p->AdaptiveExposureW, 0, 1); },
       [&] { return lp->Exposure.AdaptiveExposure == 0; }, 0},
  };
  for (const Case &c : cases) {
    // The change runs inside PassesOf, so Done sees the probe after the callbacks and the events
    // they caused.
    EXPECT_EQ(PassesOf(c.Change), c.Passes) << c.Control;
    EXPECT_TRUE(c.Done()) << c.Control;
  }
}

TEST_F(GuiLightProbePanel, ReturnOnAnEmptyFieldClearsTheInputAndLoadsNothing)
{
  lp->IBLFile = strdup((dir / "before.png").c_str());
  // An empty field means no input, not a file to look for: the stored path becomes null and no
  // pass runs.
  EXPECT_EQ(PassesOf([&] { Enter(""); }), 0);
  EXPECT_EQ(lp->IBLFile, nullptr);
}

TEST_F(GuiLightProbePanel, ThreeFilesChosenKeepTheInputReloadItAndListTheFiles)
{
  const fs::path coefficients = dir / "kept.shrgb";
  // Three numbers make one coefficient, red, green and blue, which is the count of 1 checked after
  // the reload.
  std::ofstream(coefficients) << "1, 2, 3\n";
  lp->IBLFile = strdup(coefficients.c_str());
  // The three images don't exist; the choice only has to list them. The one pass comes from
  // reloading the coefficient file that stays the input.
  const std::vector<std::string> chosen = {(dir / "a.png").string(), (dir / "b.png").string(),
                                           (dir / "c.png").string()};
  EXPECT_EQ(PassesOf([&] { FileCallback(XYFSPANEL_REASON_OK, chosen); }), 1);
  ASSERT_NE(lp->IBLFile, nullptr);
  EXPECT_EQ(std::string(lp->IBLFile), coefficients.string());
  ASSERT_EQ(lp->IBLFileNames_Count, 3);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(std::string(lp->IBLFileNames[i]), chosen[i]);
  EXPECT_EQ(lp->SH.NCoefficients, 1);
  // One file chosen becomes the input.
  EXPECT_EQ(PassesOf([&] { FileCallback(XYFSPANEL_REASON_OK, {coefficients.string()}); }), 1);
  // A single choice also drops the earlier list, so a later save is no longer a batch over those
  // three files.
  EXPECT_EQ(lp->IBLFileNames_Count, 0);
}

TEST_F(GuiLightProbePanel, SHCoefficientsSavedAsOneLineReadBackWithTheBandsKept)
{
  // Bands 2 means bands 0 to 2, so (2 + 1)² = 9 coefficients for each colour. The scale's callback
  // starts a pass, so the hand-set values are written after it.
  XyScale_SetValue(p->BandsW, 2, 1);
  lp->SH.CoefficientsR[0] = 0.5f, lp->SH.CoefficientsG[0] = -0.25f, lp->SH.CoefficientsB[0] = 1;
  const fs::path file = dir / "probe.shrgb";
  Save(p->SHDrawer, file);
  const std::string text = ReadFile(file);
  ASSERT_FALSE(text.empty());
  // A search for the last match limited to position 0 tests for a prefix. The values are written
  // with four decimals, colour by colour within a coefficient, with an extra space after each
  // triple.
  EXPECT_EQ(text.rfind("0.5000, -0.2500, 1.0000,  0.0537, 0.0779, 0.0964,  ", 0), 0u) << text;
  // The first line break must be the last character, so the file is a single line. Nine
  // coefficients of three colours are 27 numbers, separated by 26 commas.
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  EXPECT_EQ(std::count(text.begin(), text.end(), ','), 9 * 3 - 1);
  // Read back over other values: 9 coefficients, the rest zero.
  for (int64_t k = 0; k < LIGHTPROBE_NCOEFFICIENTS; k++)
    lp->SH.CoefficientsR[k] = 7;
  // This is set directly, without a callback. Bands 5 would need 36 coefficients and the file
  // brings 9, yet loading must leave the setting at 5.
  lp->SH.Bands = 5;
  Enter(file.string());
  EXPECT_EQ(lp->SH.NCoefficients, 9);
  EXPECT_EQ(lp->SH.Bands, 5);
  EXPECT_FLOAT_EQ(lp->SH.CoefficientsR[0], 0.5f);
  EXPECT_FLOAT_EQ(lp->SH.CoefficientsG[0], -0.25f);
  EXPECT_FLOAT_EQ(lp->SH.CoefficientsB[1], 0.0964f);
  // The sevens written beforehand show that loading clears what lies beyond the file's ninth
  // coefficient instead of leaving old values there.
  for (int64_t k = 9; k < LIGHTPROBE_NCOEFFICIENTS; k++)
    ASSERT_EQ(lp->SH.CoefficientsR[k], 0.0f) << k;
  // Ten values change nothing.
  const fs::path ten = dir / "ten.shrgb";
  // Ten numbers don't divide into red, green and blue triples. Had the file been taken in part,
  // the first red coefficient would now be 1 instead of 0.5.
  std::ofstream(ten) << "1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n";
  Enter(ten.string());
  EXPECT_EQ(lp->SH.NCoefficients, 9);
  EXPECT_FLOAT_EQ(lp->SH.CoefficientsR[0], 0.5f);
}

TEST_F(GuiLightProbePanel, LobesSavedAsSGRGBReadBackAsUnitLobesWithoutWeights)
{
  const int n = 17;
  for (int i = 0; i < n; i++) {
    Y3dSGLobe &l = lp->SG.Lobes[i];
    const float a = 0.3f * (float)i;
    // The axis has unit length, as 0.6² + 0.8² = 1, whatever the angle. Sharpness and red
    // amplitude grow with the index, so lobes read back in another order would show. The weight of
    // 5 is there to be lost in the file.
    l = {{cosf(a) * 0.6f, sinf(a) * 0.6f, 0.8f}, 9.0f + (float)i, {0.1f * (float)i, 0.2f, 0.3f},
         5.0f};
  }
  lp->SG.LobeCount = n;
  const fs::path file = dir / "lobes.sgrgb";
  Save(p->SGDrawer, file);
  EXPECT_EQ(StatusLine(), "Spherical gaussian data saved as " + file.string());
  const std::string text = ReadFile(file);
  // Six numbers a lobe make 6 · 17 − 1 = 101 commas. Six are enough for axis, sharpness and three
  // amplitudes, because a unit axis has only two independent values.
  EXPECT_EQ(std::count(text.begin(), text.end(), ','), 6 * n - 1);
  // The lobes are wiped first, so what the checks find below can only have come from the file.
  memset(lp->SG.Lobes, 0, sizeof(Y3dSGLobe) * n);
  lp->SG.LobeCount = 0;
  Enter(file.string());
  EXPECT_EQ(lp->SG.LobeCount, n);
  EXPECT_EQ(lp->SG.NLobes, n);
  for (int i = 0; i < n; i++) {
    const Y3dSGLobe &l = lp->SG.Lobes[i];
    const float a = 0.3f * (float)i;
    EXPECT_NEAR(l.Axis[0], cosf(a) * 0.6f, 2e-4f) << i;
    EXPECT_NEAR(l.Axis[2], 0.8f, 2e-4f) << i;
    // The length is held to 1e-5, tighter than the 2e-4 allowed for a single axis component.
    EXPECT_NEAR(l.Axis[0] * l.Axis[0] + l.Axis[1] * l.Axis[1] + l.Axis[2] * l.Axis[2], 1, 1e-5f);
    EXPECT_NEAR(l.Sharpness, 9.0f + (float)i, 1e-4f);
    EXPECT_NEAR(l.Amplitude[0], 0.1f * (float)i, 1e-4f);
    EXPECT_EQ(l.Weight, 0.0f);
  }
}

// A coefficient file describes the probe alone: the environment goes.
TEST_F(GuiLightProbePanel, AnImageLoadsAndComputesACoefficientFileReleasesIt)
{
  const fs::path env = dir / "sky.exr";
  WriteEXR(env, 2.0f, 1.0f, 0.5f);
  EXPECT_EQ(PassesOf([&] { Enter(env.string()); }), 1);
  ASSERT_NE(lp->IBLImage, nullptr);
  ASSERT_NE(lp->SH.SHImage, nullptr);
  // The fitted maps have their own fixed width, which doesn't follow the 32 pixels of the input.
  EXPECT_EQ(lp->SH.SHImage->Width, 560) << "the map size";
  ASSERT_NE(lp->SG.SGImage, nullptr);
  EXPECT_EQ(lp->IBLImage->Width, 32) << "the environment itself is not scaled";
  EXPECT_EQ(p->IBLSwatch->SourceImage, lp->IBLImage);
  EXPECT_EQ(p->SHSwatch->SourceImage, lp->SH.SHReconImage);
  EXPECT_EQ(p->SGSwatch->SourceImage, lp->SG.SGReconImage);
  EXPECT_GT(lp->SG.LobeCount, 0);
  // A constant environment encodes into band 0 only: 2 · √(4π).
  EXPECT_NEAR(lp->SH.CoefficientsR[0], 2 * sqrt(4 * M_PI), 0.02);
  // Blue is 0.5, so the expected value is 0.5 · 3.545 = 1.772. The coefficient at index 2 belongs
  // to band 1 and must vanish for a constant sky.
  EXPECT_NEAR(lp->SH.CoefficientsB[0], 0.5 * sqrt(4 * M_PI), 0.01);
  EXPECT_NEAR(lp->SH.CoefficientsR[2], 0, 0.02);
  const fs::path coefficients = dir / "probe.shrgb";
  Save(p->SHDrawer, coefficients);
  Enter(coefficients.string());
  EXPECT_EQ(lp->IBLImage, nullptr);
  EXPECT_EQ(p->IBLSwatch->SourceImage, nullptr);
  // An image that is not there keeps the probe and says why.
  Enter((dir / "missing.exr").string());
  // Only the start of the message is compared, up to the colon; the reason after it is left open.
  EXPECT_NE(StatusLine().find("Could not load image '" + (dir / "missing.exr").string() + "': "),
            std::string::npos)
      << StatusLine();
}

// The swatches show the reconstructions of a loaded environment through
// the panel's tone curve: a constant sky of (2, 1, 0.5) clamps to (1, 1,
// 0.5), adaptive exposure and gamma 2.2 make that (207, 207, 167).
TEST_F(GuiLightProbePanel, TheSwatchesShowTheLoadedEnvironmentToneMapped)
{
  const fs::path env = dir / "sky.exr";
  WriteEXR(env, 2.0f, 1.0f, 0.5f);
  // The SH and SG drawers start closed. They are opened so that their swatches have a window of
  // real size to read a pixel from; the input drawer is open already.
  XyDrawer_OpenClose(&p->SHDrawer, 1);
  XyDrawer_OpenClose(&p->SGDrawer, 1);
  Enter(env.string());
  Drain();
  // Returns the colour at the swatch's centre after a redraw. A lambda with a result can't use
  // ASSERT, so a missing widget is reported and gives 0, black, which none of the expected colours
  // match. Both returns must have the same type, hence 0u.
  const auto shown = [&](XyImageSwatch *s) {
    EXPECT_TRUE(s && s->DrawWidget && s->DrawWidget->Width > 8 && s->DrawWidget->Height > 8);
    if (!s || !s->DrawWidget)
      return 0u;
    Redraw(s->DrawWidget);
    Drain();
    return At(XyX_Window(s->DrawWidget), (int)s->DrawWidget->Width / 2,
              (int)s->DrawWidget->Height / 2);
  };
  // Allows three steps in each channel of a packed red, green, blue value, for rounding in the
  // tone curve and the display.
  const auto near = [](uint32_t rgb, int r, int g, int b) {
    return abs((int)(rgb >> 16 & 255) - r) <= 3 && abs((int)(rgb >> 8 & 255) - g) <= 3 &&
           abs((int)(rgb & 255) - b) <= 3;
  };
  const uint32_t input = shown(p->IBLSwatch), sh = shown(p->SHSwatch), sg = shown(p->SGSwatch);
  EXPECT_TRUE(near(input, 207, 207, 167)) << std::hex << input;
  EXPECT_TRUE(near(sh, 207, 207, 167)) << std::hex << sh;
  // Seventeen lobes fitted to a constant sky come close to it.
  EXPECT_TRUE(abs((int)(sg >> 16 & 255) - 207) <= 12 && abs((int)(sg & 255) - 167) <= 12)
      << std::hex << sg;
  // Gain 0.25 puts every channel below the clamp: red 1 − e^(−0.5), by gamma.
  XyScale_SetValue_f32(p->GainW, 0.25f, 1);
  const uint32_t dimmer = shown(p->SHSwatch);
  EXPECT_TRUE(near(dimmer, 167, 128, 96)) << std::hex << dimmer;
}

TEST_F(GuiLightProbePanel, ASaveThatCannotCreateItsFileSaysSo)
{
  // The parent directories don't exist, and saving must not create them.
  const fs::path file = dir / "no" / "such" / "dir" / "probe.shrgb";
  Save(p->SHDrawer, file);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(StatusLine().rfind("Could not save '" + file.string() + "': ", 0), 0u) << StatusLine();
  // A name without an extension leaves the format undecided, so nothing is written. This message
  // is looked for in the printed output, not in the status line.
  const std::string printed = apptest::Printed([&] { Save(p->SGDrawer, dir / "probe"); });
  EXPECT_NE(printed.find("No file extension given"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "probe"));
}

// Inputs chosen together are fitted and saved one by one into the chosen
// directory under their own names with the chosen extension; a name that
// would replace its input is skipped.
TEST_F(GuiLightProbePanel, ABatchSavesEachInputIntoTheChosenDirectory)
{
  fs::create_directories(dir / "in1");
  fs::create_directories(dir / "in2");
  fs::create_directories(dir / "out");
  WriteEXR(dir / "in1" / "a.exr", 5, 0, 0);
  WriteEXR(dir / "in1" / "b.exr", 0, 5, 0);
  WriteEXR(dir / "in2" / "c.exr", 0, 0, 5);
  WriteEXR(dir / "out" / "d.exr", 1, 1, 1);
  // A valid file of one lobe, six numbers. It stands in the middle of the list, so the batch has
  // to pass over it and go on to c.exr.
  std::ofstream(dir / "in2" / "e.sgrgb") << "0, 0, 1, 1, 1, 1\n";
  FileCallback(XYFSPANEL_REASON_OK,
               {(dir / "in1" / "a.exr").string(), (dir / "in1" / "b.exr").string(),
                (dir / "in2" / "e.sgrgb").string(), (dir / "in2" / "c.exr").string()});
  ASSERT_EQ(lp->IBLFileNames_Count, 4);
  // Only the directory and the extension of the typed name count in a batch; "x" itself is never
  // used as a file name.
  Save(p->SGDrawer, dir / "out" / "x.sgrgb");
  for (const char *name : {"a.sgrgb", "b.sgrgb", "c.sgrgb"})
    EXPECT_TRUE(fs::exists(dir / "out" / name)) << name;
  EXPECT_FALSE(fs::exists(dir / "out" / "x.sgrgb"));
  EXPECT_FALSE(fs::exists(dir / "out" / "e.sgrgb")) << "coefficient files are not batch inputs";
  ASSERT_NE(lp->IBLFile, nullptr);
  // The batch loads its inputs one after another, so the last image is still the probe's input
  // when it ends.
  EXPECT_EQ(std::string(lp->IBLFile), (dir / "in2" / "c.exr").string());
  // Each file holds the lobes of its own input.
  EXPECT_NE(ReadFile(dir / "out" / "a.sgrgb"), ReadFile(dir / "out" / "b.sgrgb"));

  // Images saved into an input's own directory with its extension.
  FileCallback(XYFSPANEL_REASON_OK,
               {(dir / "in1" / "a.exr").string(), (dir / "out" / "d.exr").string()});
  // The bytes are read before the save. For a.exr the target is a new file in the other directory,
  // but for d.exr the target is the input itself, which has to stay unchanged byte for byte.
  const std::string kept = ReadFile(dir / "out" / "d.exr");
  Save(p->SGDrawer, dir / "out" / "y.exr");
  EXPECT_TRUE(fs::exists(dir / "out" / "a.exr"));
  EXPECT_EQ(ReadFile(dir / "out" / "d.exr"), kept);
  EXPECT_NE(StatusLine().find((dir / "out" / "d.exr").string()), std::string::npos) << StatusLine();
  EXPECT_NE(StatusLine().find("would overwrite its input"), std::string::npos) << StatusLine();
}

} // namespace guilightprobepanel_test
