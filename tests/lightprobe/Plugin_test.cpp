// The plug-in's entry points called directly: its settings file, the class
// it registers with the resources scene files store, its tool button, and
// the after-load update that restores what a file leaves short.
#include "LightProbeTest.h"
#include "LightProbePlugin.h"

#include "xy/App.h"
#include "xy/PushButton.h"
#include "y3d/Camera.h"
#include "yapp/Status.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace plugin_test {

using namespace lightprobe_test;

// The plug-in loaded with HOME in a folder of the test's own, whose
// .yolvane/LightProbe holds the settings text given (none when null); the
// globals the settings fill are put back afterwards.
class LightProbePlugin : public testing::Test {
protected:
  // Runs before each test, and once more by hand for every case of the settings test, so it must
  // leave nothing behind that TearDown does not undo.
  void SetUp() override
  {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/lightprobe-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = pattern;
    const char *old = getenv("HOME");
    // The value is copied before setenv runs, because the pointer getenv returned may not survive
    // the change.
    savedHome = old ? old : "";
    setenv("HOME", home.c_str(), 1);
  }
  void TearDown() override
  {
    // Only a plug-in that is still loaded is unloaded. A test that calls Y_PluginExit itself
    // clears the flag so that the exit does not run twice.
    if (loaded)
      Y_PluginExit(0);
    setenv("HOME", savedHome.c_str(), 1);
    // The order is file, folder, parent, since rmdir only removes an empty directory. When no
    // settings were written the first two calls simply fail.
    remove((home + "/.yolvane/LightProbe").c_str());
    rmdir((home + "/.yolvane").c_str());
    rmdir(home.c_str());
    // These globals outlive the fixture. The values are the ones a load without a settings file is
    // expected to leave.
    _SH_MapSizeX = 560;
    _SH_MapSizeY = 280;
    _SH_MapUse = 1;
    _ImageSampleSizeX = 560;
    _ImageSampleSizeY = 280;
  }
  // Has to be called before Load for the text to take effect. Opening with "w" replaces the text
  // of an earlier call in the same home.
  void Settings(const char *text)
  {
    mkdir((home + "/.yolvane").c_str(), 0755);
    FILE *f = fopen((home + "/.yolvane/LightProbe").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text, f);
    fclose(f);
  }
  // Y_PluginInit returns 0 on success, and only then does TearDown have something to unload.
  int Load()
  {
    const int result = Y_PluginInit(&record);
    loaded = result == 0;
    return result;
  }
  // The plug-in keeps the address of this record in _Plugin, so it is a member that lives as long
  // as the load and not a local of Load.
  YPlugin record = {};
  bool loaded = false;
  std::string home, savedHome;
};

TEST_F(LightProbePlugin, SettingsSizeTheMapAndTheSamples)
{
  struct Case {
    const char *text;       // null: no settings file
    // Expected map width and height, then the sample height; the expected sample width is x again.
    int32_t x, y, sampleY;
    uint8_t use;
  };
  // Halving the width rounds down: 561 gives 280, and 200 gives 100 even though the map is 300
  // high. A key the plug-in does not know is passed over without failing the load.
  const Case cases[] = {
      {nullptr, 560, 280, 280, 1},
      {"Light probes\nSHMapSizeX\t= 561;\n", 561, 280, 280, 1},
      // The samples are half as high as the map is wide, whatever its height.
      {"Light probes\nSHMapSizeX\t= 200;\nSHMapSizeY\t= 300;\nSHMapUse\t= Off;\n", 200, 300,
       100, 0},
      {"Light probes\nSHMapSizeY\t= 64;\nUnknownKey\t= 5;\n", 560, 64, 280, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(no file)");
    if (c.text)
      Settings(c.text);
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(_SH_MapSizeX, c.x);
    EXPECT_EQ(_SH_MapSizeY, c.y);
    EXPECT_EQ(_SH_MapUse, c.use);
    EXPECT_EQ(_ImageSampleSizeX, c.x);
    EXPECT_EQ(_ImageSampleSizeY, c.sampleY);
    EXPECT_EQ(record.Settings, nullptr) << "the plug-in never writes its settings";
    EXPECT_EQ(Y_PluginExit(0), 0);
    // Cleared before TearDown, which would otherwise exit a second time. The pair of calls then
    // restores the globals and makes an empty home, so the last case sees a width of 560 and not
    // the 200 set by the case before it. The final SetUp is matched by the framework's own
    // TearDown.
    loaded = false;
    TearDown();
    SetUp();
  }
}

TEST_F(LightProbePlugin, RegistersTheClassAndItsTool)
{
  EXPECT_STREQ(Y_PluginInfo,
               "Light probes with spherical harmonics, spherical gaussians, preconvolved "
               "cubemaps, etc.");
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(_Plugin, &record);
  // Kept in a local because unloading sets the global to null, while the test goes on to inspect
  // the record itself.
  Y3dNodeComponentClass *cls = _LightProbeComponent_class;
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, Y3dNodeComponent_ClassByName("Light probe"));
  EXPECT_EQ(cls->StructSize, (int64_t)sizeof(LightProbeInfo));
  EXPECT_EQ(cls->SuperClass, (YClass *)&Y3dNodeComponent_class);
  EXPECT_EQ(cls->Init, _LightProbe_Init);
  EXPECT_EQ(cls->Copy, nullptr);
  EXPECT_EQ(cls->Free, _LightProbe_Free);
  EXPECT_EQ(cls->Update, _LightProbe_Update);
  // Both sides are cast to void * so that only the addresses are compared, whatever the two
  // function types are.
  EXPECT_EQ((void *)cls->GUI, (void *)_LightProbe_GUI);
  EXPECT_EQ(cls->Remove, nullptr);
  EXPECT_EQ(cls->Draw1, nullptr);
  // Saved and shown, not copied with the node.
  EXPECT_EQ(cls->ComponentFlags & 0x1, 0);
  EXPECT_NE(cls->ComponentFlags & 0x2, 0);
  EXPECT_NE(cls->ComponentFlags & 0x4, 0);
  EXPECT_EQ(_LightProbe_Hooks.Sync != nullptr && _LightProbe_Hooks.ProgressSet != nullptr &&
                _LightProbe_Hooks.ProgressMessage != nullptr &&
                _LightProbe_Hooks.SwatchUpdate != nullptr,
            true);
  // The fish-eye marker is named in scene files while the plug-in is loaded.
  EXPECT_EQ(Y3dOptics_ClassByName("TopDownFisheye"), &Y3dOpticsTopDownFisheye_class);

  // Asserted, not just expected, because the next line reads slot 0.
  ASSERT_EQ(_NumOfToolBarButtons, 1);
  auto *button = (XyDPushButton *)_ToolBarButtons[0];
  ASSERT_NE(button, nullptr);
  EXPECT_STREQ(button->Head.Placement, "Tool->Light");
  EXPECT_STREQ(button->Head.Name, "Create light probe");
  EXPECT_STREQ(button->Tip, "Create light probe");
  EXPECT_EQ(button->Callback, _MCB_LightProbe);
  EXPECT_EQ(button->ClientData, nullptr);
  EXPECT_EQ(button->OptionsButton, 1);
  EXPECT_EQ(button->ImageBlendMode, 2);
  EXPECT_EQ(button->Accelerator, nullptr);

  // An interactive unload frees the button and the SH map and deactivates
  // the class; a second load gets the same class record back.
  _SHMap = (float *)malloc(16 * sizeof(float));
  // Two by two entries of four floats account for the 16 allocated. The exit must clear the
  // pointer and both sizes together, or the sizes would describe a map that is gone.
  _SHMap_Size[0] = _SHMap_Size[1] = 2;
  ASSERT_EQ(Y_PluginExit(0), 0);
  EXPECT_EQ(_SHMap, nullptr);
  EXPECT_EQ(_SHMap_Size[0], 0);
  EXPECT_EQ(_SHMap_Size[1], 0);
  // Set as soon as the exit succeeded, so that a failed second load does not make TearDown unload
  // again.
  loaded = false;
  EXPECT_EQ(_NumOfToolBarButtons, 0);
  EXPECT_EQ(_ToolBarButtons[0], nullptr);
  EXPECT_EQ(_LightProbeComponent_class, nullptr);
  // The class record is still readable after the unload; it has only lost its methods. That is
  // what lets the second load fill in the same record, so pointers to the class stay valid.
  EXPECT_EQ(cls->Init, nullptr);
  EXPECT_EQ(_LightProbe_Hooks.Sync, nullptr);
  EXPECT_EQ(Y3dOptics_ClassByName("TopDownFisheye"), nullptr);
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(_LightProbeComponent_class, cls);
  EXPECT_EQ(cls->Init, _LightProbe_Init);
}

TEST_F(LightProbePlugin, ExitAtProgramEndLeavesTheButtonToTheToolkit)
{
  ASSERT_EQ(Load(), 0);
  const uint8_t savedFree = Xy_GUIFreeOnExit;
  // With this flag at 0 and an exit argument of 1 the button stays in the toolbar. The class is
  // deactivated all the same.
  Xy_GUIFreeOnExit = 0;
  XyDWidget *button = _ToolBarButtons[0];
  ASSERT_EQ(Y_PluginExit(1), 0);
  loaded = false;
  EXPECT_EQ(_NumOfToolBarButtons, 1);
  EXPECT_EQ(_ToolBarButtons[0], button);
  EXPECT_EQ(_LightProbeComponent_class, nullptr);
  // The exit left the button alive, so the test frees it. Slot and count are reset too, because
  // other tests expect exactly one button, at index 0, after a load.
  XyDWidget_Free(button);
  _ToolBarButtons[0] = nullptr;
  _NumOfToolBarButtons = 0;
  Xy_GUIFreeOnExit = savedFree;
}

TEST_F(LightProbePlugin, TheProgressHookStopsTheComputation)
{
  ASSERT_EQ(Load(), 0);
  // A copy of the whole indicator, since the hook changes its callback and user data in place.
  const XyProgressIndicator saved = Y3dp_ProgressIndicator;
  Probe probe;
  // Starts at 1 so that the 0 found after the callback can only come from the stop request.
  probe->ComputeContinue = 1;
  _LightProbe_Hooks.ProgressSet(_LightProbe_AbortCallback, probe.lp, 0.25f);
  ASSERT_NE(Y3dp_ProgressIndicator.StopCallback, nullptr) << "a Stop button";
  EXPECT_EQ(Y3dp_ProgressIndicator.UserData, probe.lp);
  // Presses Stop by hand: the callback receives the stored user data, which is the probe, and
  // clears its ComputeContinue.
  Y3dp_ProgressIndicator.StopCallback(Y3dp_ProgressIndicator.UserData, &Y3dp_ProgressIndicator,
                                      nullptr);
  EXPECT_EQ(probe->ComputeContinue, 0);
  // No callback and a negative fraction end the progress display, which must also drop the
  // callback so that no later press reaches this probe.
  _LightProbe_Hooks.ProgressSet(nullptr, nullptr, -1.0f);
  EXPECT_EQ(Y3dp_ProgressIndicator.StopCallback, nullptr);
  // Without a display there is nothing to sync.
  EXPECT_EQ(_LightProbe_Hooks.Sync(), 0);
  Y3dp_ProgressIndicator = saved;
}

TEST_F(LightProbePlugin, RefusesToUnloadWhileComputing)
{
  ASSERT_EQ(Load(), 0);
  // Pretends that a computation is running. The refused exit must return non-zero and undo
  // nothing, so both the class and the button are still there.
  _PRT_LightProcessing = 1;
  EXPECT_NE(Y_PluginExit(0), 0);
  EXPECT_NE(_LightProbeComponent_class, nullptr);
  EXPECT_EQ(_NumOfToolBarButtons, 1);
  // Cleared before TearDown, whose own exit would otherwise be refused and leave the class and
  // button registered for the next test.
  _PRT_LightProcessing = 0;
}

TEST(LightProbeResources, NineteenInTheirOrder)
{
  struct Entry {
    const char *name;
    uint32_t type;
    size_t offset;
  };
// Taking the offsets from the struct keeps the table right when fields move. Note that the
// resource "PCCM.Active" is stored in the field PCCMActive, so names and field paths do not always
// agree.
#define _AT(field) offsetof(LightProbeInfo, field)
  const Entry expected[] = {
      {"IBLFile", YRESTYPE_STRINGPTR, _AT(IBLFile)},
      {"IBLOptics", YRESTYPE_CLASS, _AT(IBLOptics)},
      {"NumOfSamples", YRESTYPE_INT32, _AT(NumOfSamples)},
      {"SH.Active", YRESTYPE_BOOLEAN, _AT(SH.Active)},
      {"SH.Bands", YRESTYPE_INT32, _AT(SH.Bands)},
      {"SH.NCoefficients", YRESTYPE_INT64, _AT(SH.NCoefficients)},
      {"SH.CoefficientsR", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, _AT(SH.CoefficientsR)},
      {"SH.CoefficientsG", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, _AT(SH.CoefficientsG)},
      {"SH.CoefficientsB", YRESTYPE_FLOAT32 | YRESTYPE_DYNAMIC, _AT(SH.CoefficientsB)},
      {"SG.Active", YRESTYPE_BOOLEAN, _AT(SG.Active)},
      {"SG.NLobes", YRESTYPE_INT64, _AT(SG.NLobes)},
      {"SG.StartingNLobes", YRESTYPE_INT64, _AT(SG.StartingNLobes)},
      {"SG.Sharpness", YRESTYPE_FLOAT32, _AT(SG.Sharpness)},
      {"SG.GenerationMode", YRESTYPE_UINT16, _AT(SG.GenerationMode)},
      {"SG.AmplitudeMin", YRESTYPE_FLOAT32, _AT(SG.AmplitudeMin)},
      {"SG.AngleMax", YRESTYPE_FLOAT32, _AT(SG.AngleMax)},
      {"SG.AmplitudeRatioMin", YRESTYPE_FLOAT32, _AT(SG.AmplitudeRatioMin)},
      {"SG.InteractiveMerge", YRESTYPE_BOOLEAN, _AT(SG.InteractiveMerge)},
      {"PCCM.Active", YRESTYPE_BOOLEAN, _AT(PCCMActive)},
  };
  // A wrong count stops here, before the loop can index past the end of either table.
  ASSERT_EQ(_LightResources_Count, 19);
  for (int i = 0; i < 19; i++) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_STREQ(_LightResources[i].Name, expected[i].name);
    EXPECT_EQ(_LightResources[i].Type, expected[i].type);
    EXPECT_EQ(_LightResources[i].Offset, (int64_t)expected[i].offset);
    // None carries panel text: the class's own panel shows the probe.
    EXPECT_EQ(_LightResources[i].UIData, nullptr);
  }
  // The three arrays hold as many elements as SH.NCoefficients says.
  Probe probe;
  // Entries 6 to 8 are the R, G and B arrays. A new probe reports 100 elements, which is (9 + 1)²
  // for bands 0 to 9.
  for (int i = 6; i < 9; i++)
    EXPECT_EQ(YResource_ElementCount(&_LightResources[i], probe.lp), 100);
  probe->SH.NCoefficients = 9;
  // The count is read from the probe at the time of the call, so the new value 9 shows at once.
  EXPECT_EQ(YResource_ElementCount(&_LightResources[7], probe.lp), 9);
#undef _AT
}

// The three arrays replaced as the resource reader leaves them: n values
// each, value k + 1 at entry k.
void _AsLoaded(LightProbeInfo *lp, int64_t n)
{
  for (float **c : {&lp->SH.CoefficientsR, &lp->SH.CoefficientsG, &lp->SH.CoefficientsB}) {
    // The old array is released and replaced by one of exactly n values, so the update really has
    // to enlarge it. At least one element is allocated, which keeps the pointer usable when n is
    // zero or negative.
    free(*c);
    *c = (float *)malloc((size_t)(n > 0 ? n : 1) * sizeof(float));
    // Values start at 1, so a loaded entry can never be mistaken for the zero fill behind it. A
    // negative n writes nothing.
    for (int64_t k = 0; k < n; k++)
      (*c)[k] = (float)(k + 1);
  }
  lp->SH.NCoefficients = n;
}

TEST(LightProbeAfterLoad, RegrowsTheArraysAndMendsCounts)
{
  struct Case {
    int64_t loaded;          // values the file held, NCoefficients as read
    int32_t bands;           // SH.Bands as read
    int64_t nCoefficients;   // after the update
    int32_t bandsAfter;
  };
  // The count and the bands are mended separately: 16 values with 200 bands keep the 16 and only
  // lower the bands to 85. The count 7395 is one short of (85 + 1)² = 7396, the smallest possible
  // growth.
  const Case cases[] = {
      {9, 2, 9, 2},
      {100, 9, 100, 9},
      {0, 0, 0, 0},
      // A negative count from a file is nothing loaded; bands stay within
      // the arrays the writers read.
      {-5, -3, 0, 0},
      {16, 200, 16, 85},
      {7395, 85, 7395, 85},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.loaded << " values, bands " << c.bands);
    Probe probe;
    _AsLoaded(probe.lp, c.loaded);
    probe->SH.Bands = c.bands;
    // The final argument, 1, marks the call as the one after loading.
    EXPECT_EQ(_LightProbe_Update(nullptr, nullptr, &probe->Component, 0, 1), 0u);
    EXPECT_EQ(probe->SH.NCoefficients, c.nCoefficients);
    EXPECT_EQ(probe->SH.Bands, c.bandsAfter);
    for (const float *a : {probe->SH.CoefficientsR, probe->SH.CoefficientsG,
                           probe->SH.CoefficientsB}) {
      ASSERT_NE(a, nullptr);
      // The results are gathered over the whole array, so a failure is reported once and not once
      // for each of thousands of entries.
      bool kept = true, zeroed = true;
      for (int64_t k = 0; k < c.nCoefficients; k++)
        kept = kept && a[k] == (float)(k + 1);
      // Everything past the loaded count must read as zero, so enlarging an array without clearing
      // its new part fails here.
      for (int64_t k = c.nCoefficients; k < LIGHTPROBE_NCOEFFICIENTS; k++)
        zeroed = zeroed && a[k] == 0.0f;
      EXPECT_TRUE(kept);
      EXPECT_TRUE(zeroed);
    }
  }
}

TEST(LightProbeAfterLoad, LeavesLongArraysAndOrdinaryUpdatesAlone)
{
  Probe probe;
  // 8000 values exceed the 7396 that 85 bands need, so there is nothing to enlarge and the same
  // pointer must come back.
  _AsLoaded(probe.lp, 8000);
  float *loaded = probe->SH.CoefficientsR;
  EXPECT_EQ(_LightProbe_Update(nullptr, nullptr, &probe->Component, 0, 1), 0u);
  EXPECT_EQ(probe->SH.CoefficientsR, loaded);
  EXPECT_EQ(probe->SH.NCoefficients, 8000);

  // Without the after-load flag nothing is touched.
  Probe other;
  // Short arrays, negative bands and missing optics are each mended after a load, so any of them
  // changing here would show that the flag was ignored.
  _AsLoaded(other.lp, 4);
  other->SH.Bands = -1;
  other->IBLOptics = nullptr;
  float *four = other->SH.CoefficientsG;
  // Every bit of the preceding argument is set, to show that it cannot trigger the repair without
  // the flag.
  EXPECT_EQ(_LightProbe_Update(nullptr, nullptr, &other->Component, 0xffffffffu, 0), 0u);
  EXPECT_EQ(other->SH.CoefficientsG, four);
  EXPECT_EQ(other->SH.Bands, -1);
  EXPECT_EQ(other->IBLOptics, nullptr);
}

TEST(LightProbeAfterLoad, OpticsReadBackAsTheMarkerOrSpherical)
{
  struct Case {
    YClass *read, *after;
  };
  // The two supported classes are kept. Null and a class the probe does not support both fall back
  // to spherical.
  const Case cases[] = {
      {&Y3dOpticsSpherical_class, &Y3dOpticsSpherical_class},
      {&Y3dOpticsTopDownFisheye_class, &Y3dOpticsTopDownFisheye_class},
      {nullptr, &Y3dOpticsSpherical_class},
      {&Y3dOpticsPerspective_class, &Y3dOpticsSpherical_class},
  };
  for (const Case &c : cases) {
    Probe probe;
    probe->IBLOptics = c.read;
    _LightProbe_Update(nullptr, nullptr, &probe->Component, 0, 1);
    EXPECT_EQ(probe->IBLOptics, c.after) << (c.read ? c.read->Name : "null");
  }
}

} // namespace plugin_test
