// The "USD" module functions: the scene probe on files and buffers, the
// module's byte, the load results of text, crate and unreadable files, the
// model and hierarchy loads, and the plug-in as the programs load it.
#include "ListedModule.h"
#include "usdio/UsdTest.h"

#include "y3d.h"

#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace usd_module_test {

using namespace usd_test;

// A file of its own for each test, removed afterwards.
struct TempFile {
  std::string Path;
  explicit TempFile(const std::string &bytes, const char *extension = ".usda")
  {
    // mkstemp fills in the X's with a unique name and creates that file, so the name is this
    // test's own even when tests run side by side.
    char pattern[] = "/tmp/usdtest.XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    // The created file only reserved the name. The test's file is that name with the extension
    // added, a different file, so the bare one is removed here.
    unlink(pattern);
    Path = std::string(pattern) + extension;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // bytes are on disk before a test opens Path.
    std::ofstream(Path, std::ios::binary) << bytes;
  }
  // Runs also when an ASSERT leaves the test early, so a failed case leaves no file of this name
  // behind.
  ~TempFile() { std::filesystem::remove(Path); }
};

TEST(UsdModule, SceneProbeClaimsCrateAndTextHeadersIntoTheModulesByte)
{
  // Bytes is built from a C string and ends at its first NUL: "PXR-USDC\x08\x00" becomes 9 bytes,
  // just enough for the buffer probe below.
  struct Case {
    std::string Bytes;
    uint8_t Claimed, Byte;
  } cases[] = {
      {"PXR-USDC\x08\x00", 1, USD_FILE_CRATE},
      {"PXR-USDX\x08\x00", 0, 0},
      {"P#usda 1.0\n", 0, 0}, // 'P' decides: no text header test
      {"#usda 1.0\n", 1, USD_FILE_TEXT},
      {"#usda\n(\n)\n", 1, USD_FILE_TEXT},
      {"#USDA 1.0\n", 0, 0},
      {"#usd 1.0\n", 0, 0},
      {"#usda", 0, 0}, // fewer than 8 bytes
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Bytes);
    TempFile file(c.Bytes);
    FILE *f = fopen(file.Path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The caller's byte (the File menu's delete-all flag) is left alone.
    Y3dIOFile context = {};
    context.Path = file.Path.c_str();
    context.File = f;
    // A nonzero mark: the probe has to answer in Reserved and leave this byte at 1.
    context.InOut = 1;
    EXPECT_EQ(_IsScene(&context), c.Claimed);
    EXPECT_EQ(context.Reserved, c.Byte);
    EXPECT_EQ(context.InOut, 1);
    fclose(f);

    // A buffer needs at least 9 bytes.
    Y3dIOFile memory = {};
    memory.Path = "memory.usda";
    memory.Memory = c.Bytes.data();
    memory.MemorySize = (int64_t)c.Bytes.size();
    EXPECT_EQ(_IsScene(&memory), c.Bytes.size() >= 9 ? c.Claimed : 0);
  }
  // The limit itself: these 8 bytes begin like a text header, but a buffer one byte longer is the
  // shortest that can be claimed. The claimed table cases have 9 bytes or more, so they do not
  // reach this side of it.
  Y3dIOFile eight = {};
  eight.Path = "memory.usda";
  eight.Memory = "#usda 1.";
  eight.MemorySize = 8;
  EXPECT_EQ(_IsScene(&eight), 0);
  // Ten bytes with a good header, so only the missing path can make the probe refuse.
  Y3dIOFile noPath = {};
  noPath.Memory = "#usda 1.0\n";
  noPath.MemorySize = 10;
  EXPECT_EQ(_IsScene(&noPath), 0);
}

TEST(UsdModule, SceneLoadAnswersWithTheReadersResult)
{
  struct Case {
    std::string Bytes;
    int32_t Result;
  } cases[] = {
      {"#usda 1.0\n(\n)\ndef Mesh \"m\"\n{\n}\n", 0},
      {"#usda 1.0\n" + std::string(300, '{') + "\n", YRES_OVERFLOW},
      {"#usda 1.0\n(\n)\n}\n", YRES_CORRUPT_DATA},
      // The crate reader is not there yet.
      {std::string("PXR-USDC\x00\x08\x00\x00\x00\x00\x00\x00", 16) + std::string(16, '\0'),
       YRES_NOT_IMPLEMENTED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Bytes.substr(0, 12));
    TempFile file(c.Bytes);
    FILE *f = fopen(file.Path.c_str(), "rb");
    Y3dIOFile context = {};
    context.Path = file.Path.c_str();
    context.File = f;
    // The probe has to run first: it stores the kind of file in Reserved, and the load goes by
    // that byte.
    ASSERT_EQ(_IsScene(&context), 1);
    EXPECT_EQ(_SceneLoad(&context, nullptr), c.Result);
    fclose(f);
  }
  // Without an open file, and with a file that can not be read.
  Y3dIOFile none = {};
  none.Reserved = USD_FILE_TEXT;
  EXPECT_EQ(_USD_SceneLoad(&none, nullptr), YRES_CANNOT_READ_SOURCE);
  TempFile file("#usda 1.0\n");
  // Append mode opens the file for writing only and keeps its content. The handle is valid but
  // every read fails, which gives another result than having no handle at all.
  FILE *writeOnly = fopen(file.Path.c_str(), "a");
  Y3dIOFile context = {};
  context.Path = file.Path.c_str();
  context.File = writeOnly;
  context.Reserved = USD_FILE_TEXT;
  EXPECT_EQ(_USD_SceneLoad(&context, nullptr), YRES_CANNOT_OPEN_FILE);
  // A module byte the probe did not set: nothing is read.
  context.Reserved = 0;
  // The handle still can not be read, so a result of 0 shows that the byte is looked at before the
  // file.
  EXPECT_EQ(_USD_SceneLoad(&context, nullptr), 0);
  fclose(writeOnly);
}

TEST(UsdModule, ModelAndHierarchyLoadsGiveNoNodeAndSayNotImplemented)
{
  TempFile file("#usda 1.0\n(\n)\ndef Mesh \"m\"\n{\n}\n");
  FILE *f = fopen(file.Path.c_str(), "rb");
  Y3dIOFile context = {};
  context.Path = file.Path.c_str();
  context.File = f;
  EXPECT_EQ(_IsModel(&context), 0);
  EXPECT_EQ(_IsHrc(&context), 0);
  for (Y3dIOLoadFunc load : {_ModelLoad, _HrcLoad}) {
    // Starts as a non-null pointer that is never followed, so the null check below proves that the
    // load itself cleared it.
    Y3dNode *node = (Y3dNode *)&context;
    EXPECT_EQ(load(&context, &node), YRES_NOT_IMPLEMENTED);
    EXPECT_EQ(node, nullptr);
  }
  fclose(f);
}

TEST(UsdModule, LastSlashPosition)
{
  struct Case {
    const char *Text;
    // A byte index from 0, with -1 for no slash: "/x" gives 0 and "plain" gives -1, so callers
    // must not take 0 for "none".
    int64_t Position;
  } cases[] = {{"a/b/c.usda", 3}, {"/x", 0}, {"plain", -1}, {"", -1}, {"dir/", 3}};
  for (const Case &c : cases)
    EXPECT_EQ(_LastSlashPos(c.Text), c.Position) << c.Text;
}

class UsdPlugin : public ::testing::Test {
protected:
  std::optional<ListedModule> Module;
  void SetUp() override
  {
    Module.emplace("3DIO", "Formats.list", "Formats", "USD", "usdio");
    // A fatal failure in SetUp keeps the test body from running, so the bodies may use the
    // plug-in's records unchecked.
    ASSERT_EQ(Module->Load(), 0);
    ASSERT_EQ(Y3d_Plugins_Count, 1);
    ASSERT_NE(Y3d_Plugins[0].Handle, nullptr) << (Y3d_Plugins[0].Error ? Y3d_Plugins[0].Error : "");
  }
};

TEST_F(UsdPlugin, RegistersThreeRecordsAndLoadsTextScenesKeepingTheCallersByte)
{
  EXPECT_STREQ(Y3d_Plugins[0].Info, "Pixar USD and USDZ import / export v0.8.2");
  ASSERT_GT(Y3d_3DSceneFileFormats_Count, 0);
  ASSERT_GT(Y3d_3DHierarchyFileFormats_Count, 0);
  ASSERT_GT(Y3d_3DModelFileFormats_Count, 0);
  // The plug-in's record is the last one of its list. The counts are checked above so that this
  // index can not become -1.
  Y3dIOModule *scene = Y3d_3DSceneFileFormats[Y3d_3DSceneFileFormats_Count - 1];
  for (Y3dIOModule *m : {scene, Y3d_3DHierarchyFileFormats[Y3d_3DHierarchyFileFormats_Count - 1],
                         Y3d_3DModelFileFormats[Y3d_3DModelFileFormats_Count - 1]}) {
    EXPECT_STREQ(m->Common.Name, "USD");
    EXPECT_EQ(m->Common.Size, 104u);
    const char *const *e = m->Common.Extensions;
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e[0], ".usda");
    EXPECT_STREQ(e[1], ".USDA");
    EXPECT_STREQ(e[2], ".usdc");
    EXPECT_STREQ(e[3], ".USDC");
    EXPECT_EQ(e[4], nullptr);
    EXPECT_EQ(m->Common.Icon, (void *)_Image_File3D);
  }
  TempFile text("#usda 1.0\n(\n)\ndef Mesh \"m\"\n{\n}\n");
  uint8_t deleteAll = 1;
  Y3dIOModule *used = nullptr;
  EXPECT_EQ(Y3dScene_LoadFromFile(text.Path.c_str(), nullptr, &used, nullptr, nullptr, &deleteAll,
                                  0),
            0);
  EXPECT_EQ(used, scene);
  EXPECT_EQ(deleteAll, 1);
  TempFile rejected("#usda 1.0\n}\n");
  EXPECT_EQ(Y3dScene_LoadFromFile(rejected.Path.c_str(), nullptr, nullptr, nullptr, nullptr,
                                  &deleteAll, 0),
            YRES_CORRUPT_DATA);
  Module->Unload();
  EXPECT_EQ(scene->Common.Size, 0u);
}

} // namespace usd_module_test
