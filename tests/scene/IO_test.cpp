// 3D-file modules: the three registries with stable records, lookup by
// extension, loading with the path check and the probe order, saving with
// the completed path, and the base-name helper. The modules are test
// records that log what they are asked.
#include "SceneTest.h"

#include <dirent.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace scene_test;

namespace io_test {

// The calls made to the test modules, in order. SetUp clears it, and tests clear it again between
// steps.
std::vector<std::string> g_log;
std::string g_savedPath;
// What _Is answers for each module that uses it; false makes them all decline the file.
bool g_accept = true;

uint8_t _Is(Y3dIOFile *context)
{
  g_log.push_back(std::string("is ") + context->Module->Common.Name);
  return g_accept;
}
int32_t _Load(Y3dIOFile *context, void *)
{
  // Also records whether the module was handed an open stream or a memory block.
  g_log.push_back(std::string("load ") + context->Module->Common.Name +
                  (context->File ? " file" : "") + (context->Memory ? " memory" : ""));
  // A marker value that SceneLoadsCarryTheInOutByte expects to get back.
  context->InOut = 9;
  return 0;
}
int32_t _Save(Y3dIOFile *context, void *, int32_t one)
{
  g_savedPath = context->Path;
  g_log.push_back(std::string("save ") + context->Module->Common.Name + " " +
                  std::to_string(one));
  return 0;
}

// Extension lists end with a null and are matched by exact spelling, so both cases of .ylv are
// listed. Obj has only the lower case, which makes .OBJ unknown.
const char *const Ylv[] = {".ylv", ".YLV", nullptr};
const char *const Obj[] = {".obj", nullptr};

// Passing false for load or save leaves that function null, which is how a module shows that it
// lacks the operation.
Y3dIOModule Module(const char *name, const char *const *extensions, bool load = true,
                   bool save = true)
{
  Y3dIOModule m = {};
  m.Common.Name = (char *)name;
  m.Common.Size = sizeof(Y3dIOModule);
  m.Common.Extensions = extensions;
  m.Is = _Is;
  m.Load = load ? _Load : nullptr;
  m.Save = save ? _Save : nullptr;
  return m;
}

// The count includes the dot entries and the descriptor of the directory itself. These are the
// same on every call, so only differences between two counts mean anything.
int OpenDescriptors()
{
  int n = 0;
  if (DIR *dir = opendir("/proc/self/fd")) {
    while (readdir(dir))
      n++;
    closedir(dir);
  }
  return n;
}

struct IOTest : ::testing::Test {
  std::string File;
  void SetUp() override
  {
    g_log.clear();
    g_accept = true;
    // mkstemp writes the final name into this array, so it cannot be a string literal. The file
    // stays empty and has no extension, which leaves the choice of a module to the probing.
    char path[] = "/tmp/io_test_XXXXXX";
    close(mkstemp(path));
    File = path;
  }
  void TearDown() override
  {
    unlink(File.c_str());
    // The registries are global; without this, modules of one test would answer in the next.
    Y3dIOModules_Free();
  }
};

} // namespace io_test

using namespace io_test;

TEST_F(IOTest, RecordsJoinTheModuleListAndKeepTheirAddress)
{
  Y3dIOModule d = Module("Native", Ylv);
  Y3dIOModule *record = Y3d_3DSceneIOModuleAdd(&d);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->Common.Name, d.Common.Name); // its own copy
  EXPECT_EQ(record->Common.Kind, (uint32_t)YIOMODULE_3D);
  EXPECT_EQ(record->Kind, Y3DIO_SCENE);
  EXPECT_EQ(Y_IOModuleByExtension(".YLV"), &record->Common);
  EXPECT_EQ(Y3d_3DSceneIOModuleAdd(&d), nullptr); // the name is live

  // Kept to show that the slot also keeps its name string when it is filled again.
  char *name = record->Common.Name;
  // Deactivating empties the record and hides it from lookup, but the slot remains for a module of
  // the same name.
  Y3d_3DSceneIOModuleDeactivate(record);
  EXPECT_EQ(record->Common.Size, 0u);
  EXPECT_EQ(record->Load, nullptr);
  EXPECT_EQ(Y_IOModuleByExtension(".ylv"), nullptr);
  // Reloaded, and built smaller by an older plug-in: the same slot, the
  // fields it doesn't have cleared.
  d.Common.Size = offsetof(Y3dIOModule, Save);
  // A non-null marker beyond the stated size; it would show up in the record if too much were
  // copied.
  d.GUI = (Y3dIOGUIFunc)1;
  EXPECT_EQ(Y3d_3DSceneIOModuleAdd(&d), record);
  EXPECT_EQ(record->Common.Name, name);
  EXPECT_EQ(record->Save, nullptr);
  EXPECT_EQ(record->GUI, nullptr);
  EXPECT_EQ(record->Kind, Y3DIO_SCENE);
  EXPECT_EQ(Y3d_3DSceneFileFormats_Count, 1);
  // A grown record cannot be refilled in place.
  d.Common.Size = sizeof(Y3dIOModule) + 8;
  Y3d_3DSceneIOModuleDeactivate(record);
  EXPECT_NE(Printed([&] { EXPECT_EQ(Y3d_3DSceneIOModuleAdd(&d), nullptr); }).find("restart"),
            std::string::npos);

  Y3d_3DSceneIOModuleRemove(record);
  EXPECT_EQ(Y3d_3DSceneFileFormats_Count, 0);
  EXPECT_EQ(Y_IOModuleByExtension(".ylv"), nullptr);
}

TEST_F(IOTest, LookupByExtensionHonoursTheNeededFunctions)
{
  Y3dIOModule noLoad = Module("SaveOnly", Obj, false, true), both = Module("Both", Obj);
  // The order of adding matters: the first match wins unless a needed function is missing, and
  // then the search goes on to the second.
  Y3dIOModule *first = Y3d_3DModelIOModuleAdd(&noLoad), *second = Y3d_3DModelIOModuleAdd(&both);
  const struct {
    const char *Extension;
    int32_t Flags;
    Y3dIOModule *Expected;
  } cases[] = {{".obj", 0, first},        {".obj", Y3DIO_NEEDS_LOAD, second},
               {".obj", Y3DIO_NEEDS_SAVE, first}, {".obj", 3, second},
               {".OBJ", 0, nullptr},      {nullptr, 0, nullptr}};
  for (auto c : cases)
    EXPECT_EQ(Y3dIOModule_ByFileNameExtension(c.Extension, Y3d_3DModelFileFormats,
                                              Y3d_3DModelFileFormats_Count, c.Flags),
              c.Expected)
        << (c.Extension ? c.Extension : "null") << " " << c.Flags;
}

TEST_F(IOTest, LoadingChecksThePathAndProbesInOrder)
{
  Y3dIOModule model = Module("Model", Obj), hierarchy = Module("Hierarchy", Ylv);
  Y3dIOModule *m = Y3d_3DModelIOModuleAdd(&model);
  Y3dIOModule *h = Y3d_3DHierarchyIOModuleAdd(&hierarchy);
  Y3dNode *root = nullptr;
  // Each path is refused before probing, with a code of its own for a directory, a missing file
  // and a device.
  const struct {
    const char *Path;
    int32_t Result;
  } paths[] = {{"/tmp", YRES_IS_A_DIRECTORY},
               {"/tmp/no/such/file", YRES_NO_SUCH_FILE},
               {"/dev/null", YRES_NOT_A_FILE}};
  for (auto p : paths)
    EXPECT_EQ(Y3dNodeHrc_LoadFromFile(p.Path, nullptr, nullptr, &root), p.Result) << p.Path;
  EXPECT_TRUE(g_log.empty()); // no module was asked

  // Taken before the loads, to be compared once they have succeeded and failed.
  const int open = OpenDescriptors();
  // Starts as a non-null marker, so that a call that failed to write it would be noticed.
  Y3dIOModule *used = (Y3dIOModule *)1;
  EXPECT_EQ(Y3dNodeHrc_LoadFromFile(File.c_str(), nullptr, &used, &root), 0);
  EXPECT_EQ(used, h);
  // The hierarchy module is asked first although it was added second, and accepting ends the
  // probing.
  EXPECT_EQ(g_log, (std::vector<std::string>{"is Hierarchy", "load Hierarchy file"}));

  g_log.clear();
  // Changes the live record, so the hierarchy module declines from here to the end of the test.
  h->Is = [](Y3dIOFile *) -> uint8_t { return 0; };
  EXPECT_EQ(Y3dNodeHrc_LoadFromFile(File.c_str(), nullptr, &used, &root), 0);
  EXPECT_EQ(used, m); // the model modules come after the hierarchy modules

  g_accept = false;
  EXPECT_EQ(Y3dNodeHrc_LoadFromFile(File.c_str(), nullptr, &used, &root), YRES_UNSUPPORTED_FORMAT);
  // If no module accepts, the output is reset to null and does not keep the module of the last
  // load.
  EXPECT_EQ(used, nullptr);
  EXPECT_EQ(OpenDescriptors(), open); // every stream was closed

  // Passed directly without being registered; having no Load function, it is refused.
  Y3dIOModule noLoad = Module("NoLoad", Obj, false);
  EXPECT_EQ(Y3dNode_LoadFromFile(File.c_str(), &noLoad, nullptr, nullptr, &root),
            YRES_UNSUPPORTED_OPERATION);
  g_log.clear();
  const char block[] = "x";
  g_accept = true;
  EXPECT_EQ(Y3dNodeHrc_LoadFromMemory(block, 1, nullptr, &used, &root), 0);
  // The hierarchy module still declines, so the model module loads the block, and it sees memory
  // in place of a stream.
  EXPECT_EQ(g_log.back(), "load Model memory");
}

TEST_F(IOTest, SceneLoadsCarryTheInOutByte)
{
  Y3dIOModule scene = Module("Native", Ylv);
  Y3d_3DSceneIOModuleAdd(&scene);
  uint8_t inOut = 1;
  // The byte goes in as 1 and comes back as the 9 that _Load stored in the context.
  EXPECT_EQ(Y3dScene_LoadFromFile(File.c_str(), nullptr, nullptr, nullptr, nullptr, &inOut, 2), 0);
  EXPECT_EQ(inOut, 9);
}

TEST_F(IOTest, SavingCompletesThePathWithTheModulesExtension)
{
  Y3dIOModule native = Module("Native", Ylv);
  Y3dIOModule *record = Y3d_3DSceneIOModuleAdd(&native);
  char out[64];
  Y3dIOModule *used = nullptr;
  // With a module given, its first extension is added if the path lacks one. Without a module, the
  // path's extension has to pick one, so an unknown or missing extension gives YRES_NO_MODULE.
  const struct {
    const char *Path;
    Y3dIOModule *Module;
    int32_t Result;
    const char *Final;
  } cases[] = {
    {"/tmp/scene", record, 0, "/tmp/scene.ylv"},
    {"/tmp/scene.YLV", nullptr, 0, "/tmp/scene.YLV"},
    {"/tmp/.ylv", record, 0, "/tmp/.ylv.ylv"}, // the extension alone is a name
    {"/tmp/scene.obj", nullptr, YRES_NO_MODULE, nullptr},
    {"/tmp/scene", nullptr, YRES_NO_MODULE, nullptr},
  };
  for (auto c : cases) {
    g_savedPath.clear();
    EXPECT_EQ(Y3dScene_SaveToFile(c.Path, out, sizeof out, nullptr, c.Module, &used), c.Result)
        << c.Path;
    if (c.Final) {
      EXPECT_STREQ(out, c.Final);
      EXPECT_EQ(g_savedPath, c.Final);
    }
  }
  Y3dIOModule noSave = Module("NoSave", Ylv, true, false);
  EXPECT_EQ(Y3dScene_SaveToFile("/tmp/a", out, sizeof out, nullptr, &noSave, nullptr),
            YRES_UNSUPPORTED_OPERATION);
}

TEST_F(IOTest, OverlongSavePathsAreRefusedBeforeSaving)
{
  Y3dIOModule native = Module("Native", Ylv);
  Y3dIOModule *record = Y3d_3DHierarchyIOModuleAdd(&native);
  // The extension .ylv adds 4 characters: the first name ends up at exactly Y3DIO_PATH_MAX, the
  // second one character over.
  const std::string fits(Y3DIO_PATH_MAX - 4, 'a'), tooLong(Y3DIO_PATH_MAX - 3, 'a');
  std::vector<char> out(2048);
  EXPECT_EQ(Y3dNodeHrc_SaveToFile(fits.c_str(), out.data(), out.size(), nullptr, nullptr, record,
                                  nullptr),
            0);
  EXPECT_EQ(strlen(out.data()), (size_t)Y3DIO_PATH_MAX);
  // Drops the entry of the successful save, so that the log shows only what the refused calls did.
  g_log.clear();
  EXPECT_EQ(Y3dNodeHrc_SaveToFile(tooLong.c_str(), out.data(), out.size(), nullptr, nullptr,
                                  record, nullptr),
            YRES_OVERFLOW);
  // The completed path /tmp/scene.ylv needs 14 characters and a terminator, more than these 8
  // bytes.
  char small[8];
  EXPECT_EQ(Y3dNodeHrc_SaveToFile("/tmp/scene", small, sizeof small, nullptr, nullptr, record,
                                  nullptr),
            YRES_OVERFLOW);
  EXPECT_TRUE(g_log.empty()); // the module was never asked to write
}

TEST_F(IOTest, BaseFileNameStripsTheFirstModelExtension)
{
  Y3dIOModule obj = Module("Obj", Obj), ylv = Module("Ylv", Ylv);
  Y3d_3DModelIOModuleAdd(&obj);
  Y3d_3DModelIOModuleAdd(&ylv);
  char out[32];
  // The name .ylv is kept whole, since stripping it would leave nothing.
  const struct {
    const char *Path, *Base;
  } cases[] = {{"lamp.obj", "lamp"}, {"lamp.YLV", "lamp"}, {".ylv", ".ylv"}, {"lamp", "lamp"}};
  for (auto c : cases)
    EXPECT_STREQ(Y3d_GetBaseFileName(c.Path, out, sizeof out), c.Base) << c.Path;
  // Even the stripped name lamp needs five bytes with its terminator, so four are too few and the
  // result is null.
  char tiny[4];
  EXPECT_EQ(Y3d_GetBaseFileName("lamp.obj", tiny, sizeof tiny), nullptr);
  // Input and output may be the same buffer.
  char inPlace[] = "cube.obj";
  EXPECT_STREQ(Y3d_GetBaseFileName(inPlace, inPlace, sizeof inPlace), "cube");
}
