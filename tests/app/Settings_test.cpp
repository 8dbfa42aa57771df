// The settings files: a fresh settings directory and preferences file, the
// keys and their forms, reading back, and the plug-ins' settings files.
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Settings.h"
#include "y3d/Basics.h"
#include "xy/Callback.h"
#include "xy/Color.h"
#include "ycore/ResourceASCII.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace settings_test {

namespace fs = std::filesystem;

// Checks the settings code against a throwaway home directory, comparing what it writes as text
// and loading some of it back through the program's own readers. The fixture points HOME at a
// directory that does not exist yet and resets both preference records, and a test then sets the
// preference path before it saves. Two small helpers turn a written file into lines and name and
// value pairs. The path, the preference records, the top shell and the plug-in table are
// process-wide, so whatever a test changes there has to be put back or reset before the next one
// runs.
std::vector<std::string> ReadLines(const fs::path &path)
{
  // A file that cannot be opened gives an empty list, so callers check the number of lines before
  // they index.
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// "Name<blanks>= value;" → {Name, value}.
std::pair<std::string, std::string> KeyValue(const std::string &line)
{
  const size_t eq = line.find('=');
  // A line without an equals sign gives two empty strings, which match no expected key.
  if (eq == std::string::npos)
    return {};
  std::string name = line.substr(0, eq);
  // Cuts the padding before the equals sign. For an all-blank name the search gives npos, and npos
  // + 1 wraps to 0, so the whole name is erased.
  name.erase(name.find_last_not_of(" \t") + 1);
  std::string value = line.substr(eq + 1);
  value.erase(0, value.find_first_not_of(' '));
  // Drops a single closing semicolon, so "PointSize   = 5;" becomes PointSize and 5.
  if (!value.empty() && value.back() == ';')
    value.pop_back();
  return {name, value};
}

// A fresh home directory for each test, and the preferences at defaults.
struct Settings : ::testing::Test {
  fs::path Home;
  // Stays empty when HOME was not set, which TearDown takes as the sign to unset it again.
  std::string SavedHome;
  void SetUp() override
  {
    if (const char *home = getenv("HOME"))
      SavedHome = home;
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/ylv-home.XXXXXX";
    Home = mkdtemp(pattern);
    // Neither a nor a/b is created here, so making the preference directory has to create several
    // missing levels.
    Home /= "a/b";
    setenv("HOME", Home.c_str(), 1);
    Y3dp_PreferencesInit(0, nullptr);
    Ylv_PreferencesInit();
  }
  void TearDown() override
  {
    // The shell is a local variable of the test that sets it, so the global pointer must not
    // outlive that test.
    Ylv_TopShellW = nullptr;
    if (SavedHome.empty())
      unsetenv("HOME");
    else
      setenv("HOME", SavedHome.c_str(), 1);
    // Home ends in a/b, so two levels up is the directory mkdtemp made, and everything written
    // below it goes too.
    fs::remove_all(Home.parent_path().parent_path());
  }
};

// The position in this array is the position in the file. MenuBarButtons has index 93, which the
// read-back test relies on, so a key added or moved here shifts that number as well.
const char *const FileOrder[100] = {
    "PointSize", "SelectedPointSize", "LineWidth", "LineWidthSelected", "LineWidthSplines",
    "LineWidthSelectedSplines", "ManipulatorSize", "RotatorSize", "PolyPaintOnSelectionOnly", "MaxUndoSteps",
    "OrbitStepLon", "OrbitStepLat", "DollyStep", "TrackStep", "BankStep", "FrameToTime", "FlyToOrtho",
    "FlyToSchematics", "FlyToAnimation", "MouseWheelZoomAndDolly", "MouseWheelForwardZoomIn", "ZoomToPointer",
    "Schematics_Autoframe", "ShowPolygonCenters", "ShowPolygonNormals", "ShowTags", "ShowSelectedPolygons",
    "ShowWireOfHiddenObjects", "ShowTextureProjectors", "ShowGridsInShadedMode", "ShowLampsInWireMode",
    "ShowLampsInSolidMode", "GL_antialiasing", "DeleteSelection_DeleteSelectedPoints",
    "DeleteSelection_DeleteSelectedEdges", "DeleteSelection_DeleteUnusedVertices", "StereoEnabled", "WindowSize",
    "MenuColor", "PanelColor", "ListColor", "LabelColor", "TextFieldColor", "LabelFont", "LabelBoldFont",
    "FixedFont", "FinePrintFont", "Header1Font", "MenuFont", "DropDownPanelFont", "TextFieldFont", "ListFont",
    "NumFont", "SchematicsFont", "VMenuIconSize", "ToolBarIconSize", "DropDownPanelIconSize",
    "WindowHeaderIconSize", "FileSelectionBoxIconSize", "FileSelectionBoxFolderIconSize", "WelcomePicTime_ms",
    "LockedItemRGBAiColor", "VertexRGBAiColor", "SelectedPointRGBAiColor", "SelGeoWireRGBAiColor",
    "WireRGBAiColor", "SelectAndFocusOnName", "TexturePath", "ResourcePath", "PluginPath", "PluginPath3DIO",
    "PluginPathImageIO", "LogFile", "ModelFilterList", "ToolTips", "ToolTipDelay", "CmdKeyForCtrl", "ToolBar",
    "LightFolderOpen", "CreateFolderOpen", "SurfaceFolderOpen", "GeometryFolderOpen", "CloneFolderOpen",
    "TransformFolderOpen", "HierarchyFolderOpen", "AnimationFolderOpen", "StatusPanel",
    "StatusPanelTextAntiAliasing", "AskBeforeExit", "DeleteAllBeforeReadingScene", "ReadSessionFromScene",
    "SelectHierarchyAfterLoading", "KeepFileOpenDialogAfterOK", "MenuBarButtons", "TimePanel", "PickBufferSize",
    "BrokenSwapbuffers", "ExposeBufferInOS", "Duplicate_Flags", "RedrawOnRendererChange"};

TEST_F(Settings, AFreshHomeGetsTheDirectoryAndEveryKeyInFileOrder)
{
  Ylv_SetPrefPath();
  EXPECT_EQ(std::string(Ylv_PrefPath), (Home / ".yolvane").string());
  // Setting the path only builds the string; nothing is on disk until the directory is made.
  ASSERT_FALSE(fs::exists(Home));
  ASSERT_EQ(Ylv_MakePrefPath(), 0);
  ASSERT_TRUE(fs::is_directory(Home / ".yolvane"));
  EXPECT_EQ(Ylv_MakePrefPath(), 0); // an existing one is fine

  // A zeroed widget with just a size stands in for the main window; the saved WindowSize is
  // expected to be its 1280 by 776.
  XyWidget shell = {};
  shell.Width = 1280;
  shell.Height = 776;
  Ylv_TopShellW = &shell;
  ASSERT_EQ(Ylv_SavePreferences(), 1);
  std::vector<std::string> lines = ReadLines(Home / ".yolvane/YOLVANE-3D");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  Preferences file for YOLVANE-3D");
  // The second line is checked only for its four-blank indent and for having some text after it.
  EXPECT_EQ(lines[1].substr(0, 4), "    ");
  EXPECT_GT(lines[1].size(), 4u);
  EXPECT_EQ(lines[2], "");
  std::vector<std::pair<std::string, std::string>> keys;
  for (size_t i = 3; i < lines.size(); i++)
    if (!lines[i].empty())
      keys.push_back(KeyValue(lines[i]));
  // Stops the test on a wrong count, since the loop below indexes a hundred entries.
  ASSERT_EQ(keys.size(), 100u);
  for (size_t i = 0; i < 100; i++)
    EXPECT_EQ(keys[i].first, FileOrder[i]) << i;
  // The map would hide a repeated key, so count and order are checked on the vector first. A
  // missing key reads as an empty string and fails its comparison.
  std::map<std::string, std::string> value(keys.begin(), keys.end());
  EXPECT_EQ(value["WindowSize"], "1280x776");
  EXPECT_EQ(value["MenuBarButtons"], "Icons");
  EXPECT_EQ(value["PointSize"], "5");
  EXPECT_EQ(value["GL_antialiasing"], "4");
  EXPECT_EQ(value["Duplicate_Flags"], "726");
  EXPECT_EQ(value["PickBufferSize"], "100000");
  EXPECT_EQ(value["BrokenSwapbuffers"], "On");
  EXPECT_EQ(value["ExposeBufferInOS"], "Off");
  // Colours are written as four decimal 16-bit channels: 8192 is 0x2000, 20480 is 0x5000 and 65535
  // is full alpha.
  EXPECT_EQ(value["WireRGBAiColor"], "8192,8192,20480,65535");
  EXPECT_EQ(value["LockedItemRGBAiColor"], "28672,0,28672,65535");
  EXPECT_EQ(value["WelcomePicTime_ms"], "10000");
}

TEST_F(Settings, WhatWasSavedReadsBack)
{
  Ylv_SetPrefPath();
  ASSERT_EQ(Ylv_MakePrefPath(), 0);
  Y3dp_Prefs.MenuBarButtons = Y3DP_MENUBAR_ICONS_TEXT;
  // 2.25 has an exact binary form, so the value can be compared for equality after its trip
  // through decimal text.
  Y3dp_Prefs.LineWidthSelected = 2.25f;
  Y3dp_Prefs.ShowTags = 0;
  Y3dp_Prefs.TexturePath = strdup("/textures:/more textures");
  Ylv_Prefs.WindowSize[0] = 1000;
  Ylv_Prefs.WindowSize[1] = 700;
  Y3dp_Prefs.VertexRGBAiColor = {1, 2, 3, 4};
  // The panel colour is a toolkit global outside both preference records, so the test keeps a copy
  // and restores it by hand.
  const YcRGBAiColor panel = Xy_BackgroundRGBAiColor;
  Xy_BackgroundRGBAiColor = {100, 200, 300, 65535};
  ASSERT_EQ(Ylv_SavePreferences(), 1);
  const std::string path = std::string(Ylv_PrefPath) + "/" + Ylv_PrefFile;
  EXPECT_EQ(KeyValue(ReadLines(path)[3 + 93]).second, "Icons+Text");

  // Puts the defaults back in memory, so that the saved values can only come from the file.
  Y3dp_PreferencesInit(0, nullptr);
  Ylv_PreferencesInit();
  Xy_BackgroundRGBAiColor = panel;
  // The pointer left by the reset is set aside and the field cleared, so a non-null path
  // afterwards was stored by the reader. Both strings are freed at the end.
  char *texturePath = Y3dp_Prefs.TexturePath;
  Y3dp_Prefs.TexturePath = nullptr;
  ASSERT_EQ(YRes_ReadASCII(path.c_str(), Ylv_Settings, nullptr), 1);
  EXPECT_EQ(Y3dp_Prefs.MenuBarButtons, Y3DP_MENUBAR_ICONS_TEXT);
  EXPECT_EQ(Y3dp_Prefs.LineWidthSelected, 2.25f);
  EXPECT_EQ(Y3dp_Prefs.ShowTags, 0);
  ASSERT_NE(Y3dp_Prefs.TexturePath, nullptr);
  EXPECT_STREQ(Y3dp_Prefs.TexturePath, "/textures:/more textures");
  EXPECT_EQ(Ylv_Prefs.WindowSize[0], 1000);
  EXPECT_EQ(Ylv_Prefs.WindowSize[1], 700);
  EXPECT_EQ(Y3dp_Prefs.VertexRGBAiColor.B, 3);
  EXPECT_EQ(Xy_BackgroundRGBAiColor.G, 200);
  Xy_BackgroundRGBAiColor = panel;
  free(texturePath);
  free(Y3dp_Prefs.TexturePath);
  Y3dp_Prefs.TexturePath = nullptr;
}

TEST_F(Settings, AnUnwritablePreferencesFileGivesZero)
{
  // Writes the global path directly, naming a directory nobody has made, so the preferences file
  // cannot be opened. Saving must not create that directory either.
  snprintf(Ylv_PrefPath, sizeof Ylv_PrefPath, "%s", (Home / "missing").c_str());
  EXPECT_EQ(Ylv_SavePreferences(), 0);
  EXPECT_FALSE(fs::exists(Home / "missing"));
}

TEST_F(Settings, PluginSettingsFilesCarryTheirHeaders)
{
  // The user's directory has to exist beforehand; without it the save looks to the shared
  // directory instead.
  ASSERT_TRUE(fs::create_directories(Home / ".yolvane"));
  Ylv_SetPrefPath();
  struct Probe {
    int32_t Order;
    float Radius;
  } probe = {3, 0.5f}, back = {};
  // One entry more than is filled in: the zeroed last one, with its null name, ends the list. The
  // offsets count from the struct passed along with the list.
  YResource list[3] = {};
  list[0].Name = "Order";
  list[0].Type = YRESTYPE_INT32;
  list[0].Offset = offsetof(Probe, Order);
  list[1].Name = "Radius";
  list[1].Type = YRESTYPE_FLOAT32;
  list[1].Offset = offsetof(Probe, Radius);

  App_SaveSettings("LightProbe", list, &probe);
  std::vector<std::string> lines = ReadLines(Home / ".yolvane/LightProbe");
  // The header and two settings, with no blank line between them.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "YOLVANE-3D plugin settings");
  EXPECT_EQ(KeyValue(lines[1]).first, "Order");
  App_LoadSettings("LightProbe", list, &back);
  EXPECT_EQ(back.Order, 3);
  EXPECT_EQ(back.Radius, 0.5f);

  // The plug-ins' records with a list and a file name, at absolute addresses.
  static int32_t order = 7;
  YResource absolute[2] = {};
  absolute[0].Name = "Order";
  absolute[0].Type = YRESTYPE_INT32;
  // The offset holds the variable's full address here, so the record needs no struct to count
  // from.
  absolute[0].Offset = (int64_t)(intptr_t)&order;
  YPlugin plugins[3] = {};
  // Three cases: a list with a file name, a file name without a list, and a list without a file
  // name. Only the first has all that a save needs.
  plugins[0].Settings = absolute;
  plugins[0].SettingsFile = (char *)"ProbeA";
  plugins[1].SettingsFile = (char *)"NoList";
  plugins[2].Settings = absolute;
  YPlugin *saved = Y3d_Plugins;
  const int64_t savedCount = Y3d_Plugins_Count;
  Y3d_Plugins = plugins;
  Y3d_Plugins_Count = 3;
  Y3dp_SavePluginSettings();
  // The table is restored before the checks, because a failing ASSERT returns at once and would
  // leave the global pointing at a local array.
  Y3d_Plugins = saved;
  Y3d_Plugins_Count = savedCount;
  lines = ReadLines(Home / ".yolvane/ProbeA");
  // This writer puts a blank line after its header, unlike App_SaveSettings, so one setting makes
  // three lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "YOLVANE-3D(TM) plugin settings file");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(KeyValue(lines[2]), std::make_pair(std::string("Order"), std::string("7")));
  EXPECT_FALSE(fs::exists(Home / ".yolvane/NoList"));
}

// One test for both cases of the shared settings directory, which it makes
// when the machine has none and removes again.
TEST_F(Settings, WithoutTheUsersDirectoryTheSharedOneOrAWarning)
{
  const fs::path shared = "/usr/local/yolvane";
  // An existing shared directory is left alone, since the test ends by deleting the whole tree.
  if (fs::exists(shared) || access("/usr/local", W_OK) != 0)
    GTEST_SKIP() << "the shared settings directory is not ours to use";
  int32_t value = 11, back = 0;
  YResource list[2] = {};
  list[0].Name = "Value";
  list[0].Type = YRESTYPE_INT32;
  list[0].Offset = 0;

  // Neither directory: a warning in the log.
  const fs::path log = Home.parent_path().parent_path() / "ylv.log";
  // Sends the log to a file in the temporary directory. The name is a heap copy that the test
  // frees and clears itself.
  Y3dp_Prefs.LogFileInUse = strdup(log.c_str());
  App_SaveSettings("Nowhere", list, &value);
  free(Y3dp_Prefs.LogFileInUse);
  Y3dp_Prefs.LogFileInUse = nullptr;
  std::vector<std::string> lines = ReadLines(log);
  // The exact count guards the index 7 below. The text searched for there includes the terminal
  // colour escapes.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NE(lines[7].find("WARNING\033[m  [\033[37mSaving plugin setup file\033[m]  Could not open file: "
                          "Nowhere in either " +
                          Home.string() + "/.yolvane or /usr/local/yolvane"),
            std::string::npos);

  // The shared directory: the header line, then the first setting.
  ASSERT_TRUE(fs::create_directories(shared / ".yolvane"));
  // The home directory still has no .yolvane, so both the save and the load fall back to the
  // shared one.
  App_SaveSettings("FallbackTest", list, &value);
  lines = ReadLines(shared / ".yolvane/FallbackTest");
  App_LoadSettings("FallbackTest", list, &back);
  // Removed before the checks, so that a failing one cannot leave the directory behind on the
  // machine.
  fs::remove_all(shared);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "YOLVANE-3D plugin settings");
  EXPECT_EQ(KeyValue(lines[1]), std::make_pair(std::string("Value"), std::string("11")));
  EXPECT_EQ(back, 11);
}

TEST_F(Settings, WithoutHomeThePasswordEntryGivesTheDirectory)
{
  unsetenv("HOME");
  Ylv_SetPrefPath();
  const std::string path = Ylv_PrefPath;
  // Some C libraries print a null string as (null), which would show that the unset HOME had been
  // formatted into the path.
  EXPECT_EQ(path.find("(null)"), std::string::npos);
  EXPECT_EQ(path, std::string(XyHomeDir()) + "/.yolvane");
}

TEST(SceneSettings, FortyOneSettingsAtTheirPreferences)
{
  ASSERT_EQ(Y3dApp_SceneSettings.Count, 41);
  // Indices 0 to 40 hold the settings, and the entry after them ends the list with a null name.
  EXPECT_EQ(Y3dApp_SceneSettings.Resources[41].Name, nullptr);
  for (int64_t i = 0; i < 41; i++) {
    const YResource &r = Y3dApp_SceneSettings.Resources[i];
    // These offsets are absolute addresses, so each must lie from the start of Y3dp_Prefs up to,
    // but not including, the address just past its end.
    const char *field = (const char *)(intptr_t)r.Offset;
    EXPECT_GE(field, (const char *)&Y3dp_Prefs) << r.Name;
    EXPECT_LT(field, (const char *)(&Y3dp_Prefs + 1)) << r.Name;
  }
}

} // namespace settings_test
