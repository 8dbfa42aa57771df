// The main program's command line and start-up pieces: the output name of a
// render to a file, the renderer options set by name through the class
// chain, the icon sizes derived from the screen, the files named on the
// command line, the render with -q, the theme colours and the exit request.
#include "standins/SceneStandIns.h"
#include "xy/Color.h"
#include "y3d/Scene.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yrender/Renderer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>

namespace shell_test {

struct Defaults : ::testing::Test {
  void SetUp() override
  {
    Ylv_PreferencesInit();
    SceneStandIns_Reset();
  }
  void TearDown() override
  {
    // These strings are released with free, so a test must store heap copies, not literals, and
    // clear a field if it frees the string itself.
    free(Ylv_Prefs.RenderToFile);
    free(Ylv_Prefs.Renderer);
    free(Ylv_LoadedFileName);
    Ylv_LoadedFileName = nullptr;
    Ylv_PreferencesInit();
  }
};

TEST(RenderToFileName, ExtensionAloneTakesTheLoadedFilesPath)
{
  // Only a dot after the last slash starts an extension. So "a.b/scene.v2.ylv" loses just ".ylv",
  // and "dir.x/scene" has nothing to lose and gains ".png". A full name is used as it is, but it
  // still needs an extension and a loaded file, or the result is null.
  struct Case {
    const char *rtf, *loaded, *expected;
  } cases[] = {
      {".png", "dir/scene.ylv", "dir/scene.png"},
      {".png", "dir/scene", "dir/scene.png"},
      {".exr", "a.b/scene.v2.ylv", "a.b/scene.v2.exr"},
      {".png", "dir.x/scene", "dir.x/scene.png"},
      {"out.png", "dir/scene.ylv", "out.png"},
      {"render/out.png", "scene.ylv", "render/out.png"},
      {"out", "dir/scene.ylv", nullptr},
      {"render.d/out", "dir/scene.ylv", nullptr},
      {"out.png", nullptr, nullptr},
      {nullptr, "dir/scene.ylv", nullptr},
  };
  for (const Case &c : cases) {
    // The caller owns the returned string. Freeing the null result of the last four cases does
    // nothing.
    char *name = Ylv_RenderToFileName(c.rtf, c.loaded);
    if (c.expected)
      EXPECT_STREQ(name, c.expected) << c.rtf << " " << c.loaded;
    else
      EXPECT_EQ(name, nullptr) << (c.rtf ? c.rtf : "(none)") << " " << (c.loaded ? c.loaded : "");
    free(name);
  }
}

// A renderer class chain whose resources live at several levels: the base
// renderer holds "Indirect light paths" and "Direct lighting", the subclass
// the rest, and one name is there twice, the subclass's coming first.
struct Fields {
  // Has to stay the first member: the setters are given this renderer's address, while the
  // resource offsets count from the start of Fields.
  Y3dRenderer Renderer;
  int32_t Paths, Bounces, AA, PhotonBounces;
  // One byte each, as the BOOLEAN resources expect.
  uint8_t Direct, ShowPhotons;
  int64_t Photons;
  float Radius;
  // Two targets for the one name "Shadowed": the base class's record points to the first, the
  // subclass's to the second, so a test can tell which record was used.
  int32_t Shadowed, Shadowing;
};

// Fills in name, type and offset and leaves the rest zero or null. Both classes count offsets from
// Fields, so one object can serve either table.
#define FIELD(name, type, field) {name, type, (int64_t)offsetof(Fields, field), 0, 0, 0, 0, nullptr, nullptr}
// The empty last entry marks the end of the table, so new resources go before it.
YResource BaseResources[] = {
    FIELD("Indirect light paths", YRESTYPE_INT32, Paths),
    FIELD("Direct lighting", YRESTYPE_BOOLEAN, Direct),
    FIELD("Shadowed", YRESTYPE_INT32, Shadowed),
    {},
};
YResource SubResources[] = {
    FIELD("Anti-aliasing samples", YRESTYPE_INT32, AA),
    FIELD("Indirect light bounces", YRESTYPE_INT32, Bounces),
    FIELD("Number of photons", YRESTYPE_INT64, Photons),
    FIELD("Photon bounces", YRESTYPE_INT32, PhotonBounces),
    FIELD("Show global photonmap", YRESTYPE_BOOLEAN, ShowPhotons),
    FIELD("Global map s. radius", YRESTYPE_FLOAT32, Radius),
    FIELD("Shadowed", YRESTYPE_INT32, Shadowing),
    {},
};
#undef FIELD

// The null third member ends the chain; in the subclass below, the same member points here.
YClass BaseClass = {(char *)"Base renderer", sizeof(Fields), nullptr, BaseResources};
YClass SubClass = {(char *)"Sub renderer", sizeof(Fields), &BaseClass, SubResources};

// Two renderers of different classes in one set, the subclass one being current. The set only
// borrows their addresses, so there is nothing to free.
struct RendererOptions : Defaults {
  Fields First = {}, Second = {};
  Y3dRenderer *List[2] = {&First.Renderer, &Second.Renderer};
  Y3dRendererSet Set = {};
  void SetUp() override
  {
    // The base set-up comes first, so every option starts as not given.
    Defaults::SetUp();
    First.Renderer.Header.Class = &SubClass;
    Second.Renderer.Header.Class = &BaseClass;
    Set.Renderers = List;
    Set.Renderers_Count = 2;
    Set.Current = &First.Renderer;
  }
};

TEST_F(RendererOptions, GoByResourceNameUpTheClassChain)
{
  Ylv_Prefs.NumOfPathSamples = 3;
  // Zero counts as a given value, because only a negative one means not given; the field starts at
  // 1 to show that it is really cleared.
  Ylv_Prefs.DirectLight = 0;
  First.Direct = 1;
  Ylv_Prefs.NSubPixels = 4;
  Ylv_Prefs.MaxIndirectRayDepth = 6;
  Ylv_Prefs.Photons = 3000000000LL;  // beyond 32 bits
  Ylv_Prefs.PhotonBounces = 5;
  // Any non-zero value will do here: the BOOLEAN field is expected to hold 1, not 7.
  Ylv_Prefs.GlobalPhotonsShow = 7;
  Ylv_Prefs.GlobalPhotonsRadius = 0.25f;
  Ylv_ApplyRendererOptions(&Set);
  // The option is squared on its way to the renderer: 3 gives 9 paths, and 2 gives 4 in a later
  // test. The resource belongs to the base class, so this also shows the search moving up from the
  // subclass.
  EXPECT_EQ(First.Paths, 9);
  EXPECT_EQ(First.Direct, 0);
  EXPECT_EQ(First.AA, 4);
  EXPECT_EQ(First.Bounces, 6);
  EXPECT_EQ(First.Photons, 3000000000LL);
  EXPECT_EQ(First.PhotonBounces, 5);
  EXPECT_EQ(First.ShowPhotons, 1);
  EXPECT_FLOAT_EQ(First.Radius, 0.25f);
  EXPECT_EQ(Second.Paths, 0) << "only the current renderer";
}

TEST_F(RendererOptions, NegativeMeansNotGiven)
{
  // Non-zero values that a stray default would overwrite; none of the options is set in this test.
  First.Paths = 11;
  First.Direct = 1;
  First.Radius = 2.0f;
  Ylv_ApplyRendererOptions(&Set);
  EXPECT_EQ(First.Paths, 11);
  EXPECT_EQ(First.Direct, 1);
  EXPECT_FLOAT_EQ(First.Radius, 2.0f);
  EXPECT_EQ(First.Photons, 0);
}

TEST_F(RendererOptions, RendererByClassNameOrTheCurrentKept)
{
  // The second renderer is the one whose class has this name, so it becomes current before the
  // options are applied and receives 2 * 2 = 4 paths.
  Ylv_Prefs.Renderer = strdup("Base renderer");
  Ylv_Prefs.NumOfPathSamples = 2;
  Ylv_ApplyRendererOptions(&Set);
  EXPECT_EQ(Set.Current, &Second.Renderer);
  EXPECT_EQ(Second.Paths, 4);
  free(Ylv_Prefs.Renderer);
  // An unknown name leaves the current renderer alone, which by now is the second one, not the
  // first.
  Ylv_Prefs.Renderer = strdup("No such renderer");
  Ylv_ApplyRendererOptions(&Set);
  EXPECT_EQ(Set.Current, &Second.Renderer);
}

TEST_F(RendererOptions, SetterConvertsToTheFieldsTypeOrSkips)
{
  YObject *r = &First.Renderer.Header;
  YObject_NamedResourceSet1i(r, "Shadowed", 5);
  EXPECT_EQ(First.Shadowing, 5) << "the subclass's record comes first";
  EXPECT_EQ(First.Shadowed, 0);
  YObject_NamedResourceSet1i(r, "Direct lighting", 2);
  EXPECT_EQ(First.Direct, 1) << "a BOOLEAN stores 1 for any non-zero value";
  YObject_NamedResourceSet1f(r, "Indirect light paths", 7.9);
  EXPECT_EQ(First.Paths, 7) << "an integer field takes a float truncated";
  // The reverse conversion: an integer given to a FLOAT32 field is stored as 3.0.
  YObject_NamedResourceSet1i(r, "Global map s. radius", 3);
  EXPECT_FLOAT_EQ(First.Radius, 3.0f);
  // A byte copy of the whole object, so that a write to any field by an unknown name would show.
  unsigned char before[sizeof First];
  memcpy(before, &First, sizeof First);
  YObject_NamedResourceSet1i(r, "No such resource", 1);
  EXPECT_EQ(memcmp(before, &First, sizeof First), 0);
  ::testing::internal::CaptureStdout();
  YObject_NamedResourceSet1f(r, "Direct lighting", 1.0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("YResource_Set1f()"), std::string::npos) << out;
  EXPECT_NE(out.find("IMPLEMENT ME  0001"), std::string::npos) << out;
  EXPECT_EQ(First.Direct, 1);
}

TEST_F(Defaults, IconSizesFromTheScreenHeight)
{
  // A size of 0 is worked out from the screen height and then kept within limits, and a given size
  // is only limited. The range is 16 to 64, but 12 to 64 for the two file selection box sizes. At
  // height 1080 a menu icon size of 0 becomes 25, while 100 becomes 64; at height 400 the derived
  // size is raised to 16. The header size is given in every case.
  struct Case {
    int32_t height, vmenu, toolbar, dropdown, header, fsb, folder;
    int32_t vmenuOut, toolbarOut, dropdownOut, headerOut, fsbOut, folderOut;
  } cases[] = {
      {1080, 0, 0, 0, 24, 0, 0, 25, 25, 30, 24, 13, 13},
      {1080, 100, 10, 65, 8, 5, 70, 64, 16, 64, 16, 12, 64},
      {400, 0, 0, 0, 90, 0, 11, 16, 16, 16, 64, 12, 12},
      {4000, 0, 0, 0, 64, 12, 13, 64, 64, 64, 64, 12, 13},
  };
  // These two sizes are toolkit globals that no preference reset here covers, so they are saved
  // and put back after the loop.
  const int32_t fsb = Xy_FileSelectionBoxIconSize, folder = Xy_FileSelectionBoxFolderIconSize;
  for (const Case &c : cases) {
    Y3dp_Prefs.VMenuIconSize = c.vmenu;
    Y3dp_Prefs.ToolBarIconSize = c.toolbar;
    Y3dp_Prefs.DropDownPanelIconSize = c.dropdown;
    Y3dp_Prefs.WindowHeaderIconSize = c.header;
    Xy_FileSelectionBoxIconSize = c.fsb;
    Xy_FileSelectionBoxFolderIconSize = c.folder;
    Ylv_DeriveIconSizes(c.height);
    EXPECT_EQ(Y3dp_Prefs.VMenuIconSize, c.vmenuOut) << c.height << " " << c.vmenu;
    EXPECT_EQ(Y3dp_Prefs.ToolBarIconSize, c.toolbarOut) << c.height << " " << c.toolbar;
    EXPECT_EQ(Y3dp_Prefs.DropDownPanelIconSize, c.dropdownOut) << c.height << " " << c.dropdown;
    EXPECT_EQ(Y3dp_Prefs.WindowHeaderIconSize, c.headerOut) << c.header;
    EXPECT_EQ(Xy_FileSelectionBoxIconSize, c.fsbOut) << c.height << " " << c.fsb;
    EXPECT_EQ(Xy_FileSelectionBoxFolderIconSize, c.folderOut) << c.height << " " << c.folder;
  }
  Xy_FileSelectionBoxIconSize = fsb;
  Xy_FileSelectionBoxFolderIconSize = folder;
  // The other four sizes live in Y3dp_Prefs, which the fixture does not reset by name.
  Y3dp_PreferencesInit(0, nullptr);
}

// The files' kinds as the reader reports them.
// A kind of 0 is a failed read (-112, "Can not open file").
std::map<std::string, int> Kinds;
// The paths in the order they were asked for, which shows where reading stopped. Each use clears
// it first.
std::vector<std::string> Read;
// Takes the place of the real scene reader and answers from Kinds. A path missing from the map is
// added with kind 0, so an unlisted file also counts as failed.
int32_t FakeReader(const char *path, int32_t *kind, uint8_t deleteAll, uint8_t readSession)
{
  // Both flags are expected to reach the reader switched on under the default preferences.
  EXPECT_EQ(deleteAll, 1);
  EXPECT_EQ(readSession, 1);
  Read.push_back(path);
  *kind = Kinds[path];
  return *kind ? 0 : YRES_CANNOT_OPEN_FILE;
}

TEST_F(Defaults, FilesOrTheirKindsAndKeepTheNameFromTheFirstSuccessOn)
{
  // The kinds are separate bits that the function combines: reading scene.ylv and model.hrc gives
  // 4 | 2 = 6, and a failed file adds nothing.
  Kinds = {{"bad1", 0}, {"scene.ylv", 4}, {"bad2", 0}, {"model.hrc", 2}};
  struct Case {
    std::vector<const char *> files;
    int kinds;
    // Once a file has been read, each later name replaces the kept one, even if that file fails:
    // bad1, scene.ylv, bad2 leaves bad2. With no success at all, no name is kept.
    const char *kept;
  } cases[] = {
      {{"bad1", "scene.ylv", "bad2"}, 4, "bad2"},
      {{"scene.ylv", "model.hrc"}, 6, "model.hrc"},
      {{"model.hrc", "bad1"}, 2, "bad1"},
      {{"bad1", "bad2"}, 0, nullptr},
  };
  for (const Case &c : cases) {
    Read.clear();
    free(Ylv_LoadedFileName);
    Ylv_LoadedFileName = nullptr;
    // Starts at 1, so finding 0 afterwards proves that the function wrote it.
    int32_t failed = 1;
    EXPECT_EQ(Ylv_ReadCommandLineFiles((char **)c.files.data(), (int)c.files.size(), FakeReader,
                                       &failed),
              c.kinds);
    EXPECT_EQ(failed, 0) << "only a batch run stops";
    EXPECT_EQ(Read.size(), c.files.size()) << "every file is read";
    if (c.kept)
      EXPECT_STREQ(Ylv_LoadedFileName, c.kept);
    else
      EXPECT_EQ(Ylv_LoadedFileName, nullptr);
  }
}

TEST_F(Defaults, ABatchRunStopsAtTheFirstFileThatFailsAndSaysWhy)
{
  Kinds = {{"scene.ylv", 4}, {"bad.usd", 0}, {"model.hrc", 2}};
  // Turns the call into a batch run, in which the first failure ends the reading.
  Ylv_Prefs.QuitWhenDone = 1;
  Ylv_Prefs.RenderToFile = strdup("out.png");
  std::vector<const char *> files = {"scene.ylv", "bad.usd", "model.hrc"};
  Read.clear();
  int32_t failed = 0;
  ::testing::internal::CaptureStderr();
  // The kinds gathered before the failure are still returned, here the 4 of scene.ylv, while the
  // error code comes back through the last argument. The third file is never asked for.
  EXPECT_EQ(Ylv_ReadCommandLineFiles((char **)files.data(), 3, FakeReader, &failed), 4);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(failed, YRES_CANNOT_OPEN_FILE);
  EXPECT_EQ(Read, (std::vector<std::string>{"scene.ylv", "bad.usd"}));
  EXPECT_EQ(err, "ylv: Could not read bad.usd: Can not open file\n");
  // Freed and cleared here, so that TearDown does not free the same string again.
  free(Ylv_Prefs.RenderToFile);
  Ylv_Prefs.RenderToFile = nullptr;
  Ylv_Prefs.QuitWhenDone = 0;
}

struct RenderToFile : Defaults {
  Y3dRendererSet Set = {};
  void SetUp() override
  {
    Defaults::SetUp();
    // The function under test finds the renderers through this global rather than through an
    // argument.
    Y3dp_RendererSet = &Set;
    Ylv_LoadedFileName = strdup("dir/scene.ylv");
    Ylv_Prefs.RenderToFile = strdup(".png");
  }
  void TearDown() override
  {
    // Rendering leaves a heap string in the set, which belongs to the fixture and is freed with
    // it. The global is cleared as well, because the set disappears with the test.
    free(Set.FileName);
    Y3dp_RendererSet = nullptr;
    Defaults::TearDown();
  }
};

TEST_F(RenderToFile, QuitsWithTheRendersOutcome)
{
  struct Case {
    uint8_t quit;
    // A status of 0 or 1 is the exit code of a batch run, and -1 means that the program carries
    // on. Any failure gives 1, and without the quit flag even a result of -126 gives -1.
    int result, status;
  } cases[] = {{1, 0, 0}, {1, -126, 1}, {1, -1, 1}, {0, 0, -1}, {0, -126, -1}};
  for (const Case &c : cases) {
    // Cleared for each case, so that exactly one render call is expected every time.
    SceneStandIns.Calls.clear();
    SceneStandIns.RenderFrameResult = c.result;
    Ylv_Prefs.QuitWhenDone = c.quit;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Ylv_RenderToFile(), c.status) << (int)c.quit << " " << c.result;
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(SceneStandIns.Calls.size(), 1u);
    // The preference holds only ".png", so the name comes from the loaded dir/scene.ylv with its
    // extension replaced.
    EXPECT_EQ(SceneStandIns.Calls[0], "Y3dRendererSet_RenderFrame dir/scene.png");
    EXPECT_STREQ(Set.FileName, "dir/scene.png");
    // Something is printed exactly when the batch run fails.
    EXPECT_EQ(err.empty(), c.status != 1) << err;
  }
}

// Without a file or an extension nothing is rendered: the program goes on,
// unless -q made it a batch run, which ends with the reason.
TEST_F(RenderToFile, NothingWithoutAFileOrAnExtension)
{
  // The same two faults, a name without an extension and no loaded file, are tried with and
  // without the quit flag. Only with it is there a message and a status of 1.
  struct Case {
    uint8_t quit;
    const char *value, *loaded;
    int status;
    const char *err;
  } cases[] = {
      {0, "out", "dir/scene.ylv", -1, ""},
      {0, "out.png", nullptr, -1, ""},
      {1, "out", "dir/scene.ylv", 1,
       "ylv: nothing to render into out: the name has no file-name extension\n"},
      {1, "out.png", nullptr, 1, "ylv: nothing to render into out.png: no 3D file was read\n"},
  };
  for (const Case &c : cases) {
    Ylv_Prefs.QuitWhenDone = c.quit;
    free(Ylv_Prefs.RenderToFile);
    Ylv_Prefs.RenderToFile = strdup(c.value);
    free(Ylv_LoadedFileName);
    Ylv_LoadedFileName = c.loaded ? strdup(c.loaded) : nullptr;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Ylv_RenderToFile(), c.status) << c.value;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
  }
  // Checked once after the loop, as no case may reach the renderer and the fixture emptied the
  // record beforehand.
  EXPECT_TRUE(SceneStandIns.Calls.empty());
}

TEST(ThemeColors, FollowThePanelBackground)
{
  const YcRGBAiColor saved = Xy_BackgroundRGBAiColor;
  // A dark grey background, which selects the bright colours; 0xE000 further down is light and
  // selects the dark ones.
  Xy_BackgroundRGBAiColor = {0x3000, 0x3000, 0x3000, 0xFFFF};
  Ylv_UpdateColors();
  EXPECT_EQ(Y3dp_Prefs.InfoRGBAiColor.G, 0xC000);
  EXPECT_EQ(Y3dp_Prefs.PointerModeRGBA8pColor, 0xFFFFC060u);
  // Set by the dark theme only. The same value is expected again after the switch to the light
  // background.
  EXPECT_EQ(Y3dp_Prefs.MessageRGBA8pColors[5], 0xFF80E080u);
  EXPECT_EQ(Y3dp_Prefs.AxisRGBA8pColors[2], 0xFFFFA840u);
  EXPECT_EQ(Y3dp_Prefs.InfoRGBA8pColor, 0xFFFFC000u);
  Xy_BackgroundRGBAiColor = {0xE000, 0xE000, 0xE000, 0xFFFF};
  Ylv_UpdateColors();
  EXPECT_EQ(Y3dp_Prefs.InfoRGBAiColor.G, 0x3000);
  EXPECT_EQ(Y3dp_Prefs.PointerModeRGBA8pColor, 0xFF903000u);
  EXPECT_EQ(Y3dp_Prefs.MessageRGBA8pColors[3], 0xFF606000u);
  EXPECT_EQ(Y3dp_Prefs.MessageRGBA8pColors[5], 0xFF80E080u) << "the light set leaves 5 and 6";
  EXPECT_EQ(Y3dp_Prefs.AxisRGBA8pColors[0], 0xFF000050u);
  EXPECT_EQ(Y3dp_Prefs.InfoRGBA8pColor, 0xFF903000u);
  Xy_BackgroundRGBAiColor = saved;
  // The colours were written into Y3dp_Prefs, so the defaults are put back for later tests.
  Y3dp_PreferencesInit(0, nullptr);
}

TEST(ThemeColors, DefaultsAreTheLightSetWithTheLastTwoMessageColoursCleared)
{
  const YcRGBAiColor saved = Xy_BackgroundRGBAiColor;
  Xy_BackgroundRGBAiColor = {0x3000, 0x3000, 0x3000, 0xFFFF};
  // Fills in the dark theme's colours first, so that the reset has something to replace. The light
  // set must then appear although the background is still dark.
  Ylv_UpdateColors();
  Y3dp_PreferencesInit(0, nullptr);
  const Y3dpPrefs &p = Y3dp_Prefs;
  EXPECT_EQ(p.InfoRGBAiColor.R, 0);
  EXPECT_EQ(p.InfoRGBAiColor.G, 0x3000);
  EXPECT_EQ(p.InfoRGBAiColor.B, 0x9000);
  EXPECT_EQ(p.InfoRGBAiColor.A, 0xFFFF);
  // The packed form keeps the high byte of each channel, with alpha on top, then blue, green and
  // red: 0, 0x3000, 0x9000 and 0xFFFF become 0xFF903000.
  EXPECT_EQ(p.InfoRGBA8pColor, 0xFF903000u);
  EXPECT_EQ(p.PointerModeRGBA8pColor, 0xFF903000u);
  EXPECT_EQ(p.ErrorRGBA8pColor, 0xFF0000C0u);
  EXPECT_EQ(p.WarningRGBA8pColor, 0xFF00E0E0u);
  EXPECT_EQ(p.ComponentRGBA8pColor, 0xFFC04000u);
  // The last two entries must be 0. The dark theme had just set the final one, so the zero shows
  // that the reset clears it.
  const uint32_t messages[6] = {0xFFC00000, 0xFFC00000, 0xFFC08000, 0xFF606000, 0, 0};
  const uint32_t axes[3] = {0xFF000050, 0xFF005000, 0xFF500000};
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(p.MessageRGBA8pColors[i], messages[i]) << i;
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(p.AxisRGBA8pColors[i], axes[i]) << i;
  Xy_BackgroundRGBAiColor = saved;
}

TEST(ExitRequest, ASecondOneDoesNothing)
{
  // Pretends that an exit is already under way, so the call below has to return without doing its
  // work.
  Y3dp_Exiting = 1;
  char *path = strdup("/somewhere");
  Ylv_ModelPath = path;
  Ylv_Exit();
  // The unchanged pointer is the sign that the call left the program's state alone. The test still
  // owns the string and frees it.
  EXPECT_EQ(Ylv_ModelPath, path);
  free(path);
  Ylv_ModelPath = nullptr;
  // Cleared so that a later test does not start with an exit in progress.
  Y3dp_Exiting = 0;
}

} // namespace shell_test
