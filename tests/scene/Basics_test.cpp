// The scene library's small services: the feature and script-function
// registries, loading plug-ins from a list and releasing their locks, layers,
// the schematics icon record, the settings defaults, snapping and luma shading.
#include "SceneTest.h"
#include "yapp/Prefs.h"

#include <filesystem>
#include <fstream>

// Names the full test plug-in binds to when it is loaded into this program.
extern "C" {
// The plug-in is a shared object that looks these up by name at load time, so they need C linkage
// and exact spelling.
int PluginTest_ExitResult = 0;
int PluginTest_LastExiting = 0;
// Tests set this to null before a load and look at it afterwards: a non-null value means that the
// plug-in's init ran and took a lock.
YPluginLock *PluginTest_Lock = nullptr;
}

namespace basics_test {

using namespace scene_test;

TEST(Y3dFeatures, OneRecordPerNameKeepsTheLastValue)
{
  std::string name = "MSAA";
  Y3dFeature *first = Y3dFeature_Register(1, name.c_str());
  name = "changed"; // the registry keeps its own copy
  EXPECT_EQ(Y3dFeature_Register(4, "MSAA"), first);
  EXPECT_EQ(Y3d_Features_Count, 1);
  EXPECT_EQ(Y3dFeature_ByName("MSAA")->Value, 4);
  Y3dFeature *hdr = Y3dFeature_Register(1, "HDR textures");
  // Deactivating keeps the record and only sets its value to 0, so the lookup below still finds
  // the same pointer. Removing is what makes a name unknown.
  Y3dFeature_Deactivate(hdr);
  EXPECT_EQ(Y3dFeature_ByName("HDR textures"), hdr);
  EXPECT_EQ(hdr->Value, 0);
  Y3dFeature_Remove(first);
  EXPECT_EQ(Y3dFeature_ByName("MSAA"), nullptr);
  // This record lives on the stack and has no name, so both calls must recognise registered
  // records before they change or release anything.
  Y3dFeature outside = {7, nullptr};
  Y3dFeature_Deactivate(&outside); // not registered: untouched
  Y3dFeature_Remove(&outside);
  EXPECT_EQ(outside.Value, 7);
  // The HDR record is still registered here, so the registry has something left to release. Its
  // pointer must not be used after this line.
  Y3dFeatures_Free();
  EXPECT_EQ(Y3d_Features, nullptr);
  EXPECT_EQ(Y3d_Features_Count, 0);
}

int _Unify(void *) { return 0; }

TEST(Y3dScriptFunctions, RegisteredByNameOnce)
{
  struct Args {
    int32_t Count;
    float Tolerance;
  };
  // The registry keeps this table's address instead of copying it, as the check on Arguments
  // shows. The table must therefore outlive the record, which is why the record is removed before
  // the test returns.
  YResource parameters[] = {
    {"Count", YRESTYPE_INT32, offsetof(Args, Count), 0, 0, 0, 0, nullptr, nullptr},
    {"Tolerance", YRESTYPE_FLOAT32, offsetof(Args, Tolerance), 0, 0, 0, 0, nullptr, nullptr},
  };
  YResourceList list = {parameters, 2};
  Y3dScriptFunction *made = nullptr;
  ASSERT_EQ(Y3dScriptFunction_Register("UnifyPolygonDirections", "Unify Polygon directions",
                                       "Make Polygon directions consistent in a Mesh.", _Unify,
                                       &list, &made),
            0);
  EXPECT_STREQ(made->Label, "Unify Polygon directions");
  EXPECT_EQ(made->Arguments, parameters);
  EXPECT_EQ(made->NumOfArguments, 2);
  EXPECT_EQ(made->ArgumentsSize, YResourceList_ValuesSize(&list));
  // The duplicate passes null for the output pointer too, which is allowed. It must fail without
  // changing the first record, whose label is read again below.
  EXPECT_EQ(Y3dScriptFunction_Register("UnifyPolygonDirections", "other", nullptr, nullptr,
                                       nullptr, nullptr),
            YRES_ALREADY_EXISTS);
  EXPECT_STREQ(Y3dScriptFunction_ByName("UnifyPolygonDirections")->Label,
               "Unify Polygon directions");
  Y3dScriptFunction *bare = nullptr;
  ASSERT_EQ(Y3dScriptFunction_Register("Bare", nullptr, nullptr, nullptr, nullptr, &bare), 0);
  EXPECT_EQ(bare->ArgumentsSize, 0);
  EXPECT_EQ(Y3dScriptFunction_Remove(made), 0);
  EXPECT_EQ(Y3dScriptFunction_ByName("UnifyPolygonDirections"), nullptr);
  EXPECT_EQ(Y3dScriptFunction_Remove(bare), 0);
  // Removing the same record twice is answered with an error code. The registry is then empty,
  // which later tests that count its entries rely on.
  EXPECT_EQ(Y3dScriptFunction_Remove(bare), YRES_NOT_FOUND);
  EXPECT_EQ(Y3d_SceneFunctions_Count, 0);
}

// Gives each test a temporary folder holding the plug-in objects, its list files and the log. The
// plug-in table is global, so TearDown has to empty it for the next test.
class PluginsTest : public ::testing::Test {
protected:
  std::filesystem::path Dir, LogFile;
  // The entries of the application's log: its lines below the header.
  std::vector<std::string> LogEntries() const
  {
    std::ifstream in(LogFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    // The log's header takes seven lines. A file of nine lines yields two entries, while a missing
    // or shorter file yields an empty vector.
    return lines.size() > 7 ? std::vector<std::string>(lines.begin() + 7, lines.end())
                            : std::vector<std::string>{};
  }
  void SetUp() override
  {
    SceneStandIns_Reset();
    // mkdtemp writes the generated name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/y3dplugins.XXXXXX";
    Dir = mkdtemp(pattern);
    // The application's log goes into the test's folder.
    LogFile = Dir / "ylv.log";
    // The name must be heap memory because TearDown frees it, and it must be set before a test
    // loads anything, or the messages would miss this folder.
    Y3dp_Prefs.LogFileInUse = strdup(LogFile.c_str());
    for (const char *object : {"plugin_full", "plugin_exitonly"})
      std::filesystem::create_symlink(std::string(YLV_TEST_PLUGIN_DIR "/") + object + ".so",
                                      Dir / (std::string(object) + ".so"));
  }
  void TearDown() override
  {
    free(Y3dp_Prefs.LogFileInUse);
    Y3dp_Prefs.LogFileInUse = nullptr;
    // Unloading comes first, while the record still describes its plug-in, then the record's
    // contents and lock array go. The table itself can only be freed after the loop.
    for (int64_t i = 0; i < Y3d_Plugins_Count; i++) {
      YPlugin_Unload(&Y3d_Plugins[i], 1);
      YPlugin_Free(&Y3d_Plugins[i], 0);
      free(Y3d_Plugins[i].Locks);
    }
    free(Y3d_Plugins);
    Y3d_Plugins = nullptr;
    Y3d_Plugins_Count = Y3d_Plugins_CountAllocated = 0;
    std::filesystem::remove_all(Dir);
  }
  // The temporary stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before a loader opens it.
  void List(const char *name, const std::string &text) { std::ofstream(Dir / name) << text; }
};

TEST_F(PluginsTest, LoadingCallsTheInitsOfTheNewRecordsOnly)
{
  List("Plugins.list", "{\nName = Full;\nObject = plugin_full;\n}\n");
  PluginTest_Lock = nullptr;
  ASSERT_EQ(Y3d_PluginsLoad(Dir.c_str(), "Plugins.list"), 0);
  ASSERT_EQ(Y3d_Plugins_Count, 1);
  EXPECT_STREQ(Y3d_Plugins[0].Name, "Full test plug-in");
  ASSERT_NE(PluginTest_Lock, nullptr); // its init ran and took a lock
  EXPECT_EQ(Y3d_Plugins[0].Locks_Count, 1);

  PluginTest_Lock = nullptr;
  // One record exists already. The exit-only object adds a second and the repeated full object
  // adds none, giving 2.
  List("Formats.list", "{\nObject = plugin_exitonly;\n}\n{\nObject = plugin_full;\n}\n");
  ASSERT_EQ(Y3d_PluginsLoad(Dir.c_str(), "Formats.list"), 0);
  EXPECT_EQ(Y3d_Plugins_Count, 2);    // the second full one is a duplicate; the exit-only
                                       // one stays listed with its error
  EXPECT_EQ(PluginTest_Lock, nullptr); // the first record's init did not run again
  EXPECT_EQ(Y3d_Plugins[0].Locks_Count, 1);

  PluginTest_LastExiting = 0;
  Y3d_PluginsUnlock();
  EXPECT_EQ(PluginTest_LastExiting, 100); // the lock's close function
  EXPECT_EQ(Y3d_Plugins[0].Locks_Count, 0);
  // The core loader reports single plug-ins through the application's log.
  const std::vector<std::string> log = LogEntries();
  // One entry is expected for each problem, in the order of the list: the exit-only object first,
  // then the duplicate.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("'Exit-only test plug-in'"), std::string::npos);
  EXPECT_NE(log[1].find("Duplicate object name"), std::string::npos);
}

TEST_F(PluginsTest, AMissingListIsLogged)
{
  PluginTest_Lock = nullptr;
  EXPECT_EQ(Y3d_PluginsLoad(Dir.c_str(), "Cameras.list"), YSET_CANNOT_OPEN);
  const std::vector<std::string> log = LogEntries();
  ASSERT_EQ(log.size(), 1u);
  // The first 19 characters of the entry are skipped. Everything after them must match exactly,
  // including the colour codes and the full path built from folder and list name.
  EXPECT_EQ(log[0].substr(19), "  \033[31mERROR\033[m    [\033[37mreading plug-ins\033[m]  "
                               "Could not read file: " +
                                   Dir.string() + "/Cameras.list");
  EXPECT_EQ(Y3d_Plugins_Count, 0);
  EXPECT_EQ(PluginTest_Lock, nullptr);
}

TEST(Y3dLayers, FreedWithTheirNames)
{
  Y3dLayer layer;
  Y3dLayer_Init(&layer);
  EXPECT_EQ(layer.Name, nullptr);
  layer.Name = strdup("Background");
  Y3dLayerFree_Contents(&layer);
  EXPECT_EQ(layer.Name, nullptr);

  // The array and its strings are separate heap blocks, and the call takes over all of them. It
  // clears the caller's pointer and count, so repeating it on the emptied pair is harmless.
  char **layers = (char **)malloc(2 * sizeof(char *));
  layers[0] = strdup("a");
  layers[1] = strdup("b");
  int64_t count = 2;
  Y3dLayers_Free(&layers, &count);
  EXPECT_EQ(layers, nullptr);
  EXPECT_EQ(count, 0);
  Y3dLayers_Free(&layers, &count);
  Y3dLayers_Free(nullptr, nullptr);
}

TEST(Y3dSchematicsIcons, ReleasesItsReferences)
{
  Y3dSchematicsIcons *icons = Y3d_SchematicsIconsNew();
  EXPECT_FLOAT_EQ(icons->Value, -0.9f);
  for (YObject *icon : icons->Icons)
    EXPECT_EQ(icon, nullptr);
  YObject *held = YObject_New(&Y3dTransform_class.Core);
  // One reference belongs to the test and one to each of the two slots. Freeing the icons must
  // drop a reference per slot, even for the same object: 3 - 2 = 1.
  held->RefCnt = 3;
  icons->Icons[0] = icons->Icons[4] = held;
  Y3d_SchematicsIconsFree(icons);
  EXPECT_EQ(held->RefCnt, 1);
  Release(held);
  Y3d_SchematicsIconsFree(nullptr);
}

TEST(Y3dSettings, Defaults)
{
  Y3dDrawState state;
  Y3dDrawState_Init(&state);
  EXPECT_EQ(state.BlendSrcFactor, 1);
  EXPECT_EQ(state.BlendDstFactor, 0);
  EXPECT_EQ(state.DepthWrite, 1);
  EXPECT_EQ(state.DepthTest, 1);
  Y3dOverlaySettings overlay;
  Y3dOverlaySettings_Init(&overlay);
  // The bytes are compared from the start of the structure, so this depends on the settings being
  // consecutive one-byte members. Reordering or inserting a member means updating the table.
  const uint8_t expectedOverlay[] = {0, 1, 0, 1, 1};
  EXPECT_EQ(memcmp(&overlay, expectedOverlay, sizeof expectedOverlay), 0);
  Y3dShow show;
  Y3dShow_Init(&show);
  const uint8_t expectedShow[] = {1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0};
  EXPECT_EQ(memcmp(&show, expectedShow, sizeof expectedShow), 0);
  Y3dMaterial_DirtyShadeables();
  Y3dItem item;
  // Filling the item with ones first makes untouched fields recognisable: a field that Init leaves
  // alone still reads 0xFFFFFFFF.
  memset(&item, 0xFF, sizeof item);
  Y3dItem_Init(&item);
  EXPECT_EQ(item.type, 0u);
  EXPECT_EQ(item.code, 0u);
  EXPECT_EQ(item.nearDepth, 0xFFFFFFFFu) << "only the kind and the code are cleared";
}

TEST(Y3dUtilities, SnappingRoundsHalvesAwayFromZero)
{
  // The value is rounded to a whole number of steps: 0.25 / 0.5 = 0.5 goes up to one step, 0.24 /
  // 0.5 = 0.48 down to none, and 1 / 0.3 = 3.33 to three. Negative values mirror this.
  struct Case {
    float Value, Step, Snapped;
  } cases[] = {
    {0.25f, 0.5f, 0.5f}, {-0.25f, 0.5f, -0.5f}, {0.24f, 0.5f, 0.0f},
    {1.0f, 0.3f, 3 * 0.3f}, {-1.0f, 0.3f, -3 * 0.3f}, {7.49f, 1.0f, 7.0f},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Y3d_SnapCoordinateTo(c.Value, c.Step), c.Snapped) << c.Value << " " << c.Step;
  // Three steps in single precision, not the double nearest to 0.9.
  EXPECT_EQ(Y3d_SnapCoordinateTo(1.0f, 0.3f), 3.0f * 0.3f);
  // 1e30 / 1e-10 is 1e40 steps, above the largest float of about 3.4e38, so the count turns
  // infinite in single precision and infinity is expected on both sides.
  EXPECT_EQ(Y3d_SnapCoordinateTo(1e30f, 1e-10f), (float)trunc((1e30 + 5e-11) / (double)1e-10f) * 1e-10f);
}

TEST(Y3dUtilities, LumaShadingUsesIntegerBT709Weights)
{
  // The rows fit a luma of 0 to 255 that is multiplied by the tint and divided by 256, dropping
  // fractions. Full red has luma 53, so a tint of 512 gives 106. Full green has 182, and 182 x
  // 65535 / 256 gives 46591. A tint of 256 leaves the luma as it is.
  struct Case {
    int32_t Colour[3], Tint[3], Result[3];
  } cases[] = {
    {{65535, 65535, 65535}, {256, 256, 256}, {255, 255, 255}},
    {{0, 0, 65535}, {256, 256, 256}, {18, 18, 18}},
    {{65535, 0, 0}, {256, 512, 0}, {53, 106, 0}},
    {{0, 65535, 0}, {65535, 65535, 65535}, {46591, 46591, 46591}},
  };
  for (const Case &c : cases) {
    int32_t result[3];
    Y3d_ColorShadeByLuma(c.Colour, c.Tint, result);
    EXPECT_EQ(std::vector<int32_t>(result, result + 3), std::vector<int32_t>(c.Result, c.Result + 3));
  }
}

} // namespace basics_test
