// The image-file module registry, file records, loading and saving. Modules
// defined here exercise the probe order; the PPM module in tests/plugins is
// loaded as a real plug-in for files, streams and memory.
#include "ImageTest.h"

#include "../core/TempDir.h"

#include "ycore/IOModule.h"
#include "ycore/Plugin.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace imagetest;

namespace {

// Calls made to the modules of this file, in order ("A.open", "C.load", ...).
std::vector<std::string> calls;

// A module of this file: its name letter and what its functions answer.
struct TestFormat {
  // Must stay first: the registry hands out YpImageFormat pointers, which this file casts back to
  // TestFormat to reach the members below.
  YpImageFormat Common;
  uint8_t Flag;   // an option
  char Letter;
  // What the module's functions return. They are 0, meaning success, until a test changes them in
  // the registered record.
  int32_t OpenResult, LoadResult, SaveResult;
};

// The functions of module L find their record through the registry.
int32_t _Open(TestFormat *self, YpImageFile *file, int32_t mode)
{
  // The trailing s marks a probe that was given a stream opened by the host. "A.open1" is a read
  // probe without a stream, "B.open1s" one with it, and "A.open2" announces writing.
  calls.push_back(std::string(1, self->Letter) + ".open" + std::to_string(mode) +
                  (file->File ? "s" : ""));
  return self->OpenResult;
}

// Makes the four functions of one module. The callbacks get no pointer to their own record, so
// each looks it up by its letter on every call, which requires a registered module of that name. A
// successful load makes a 1 x 1 gray image; a failing one adds no pixels. Save only logs the path
// and writes no file.
#define TEST_MODULE_FUNCS(L)                                                                       \
  [[maybe_unused]] int32_t _Open##L(YpImageFile *file, YpImage *, int32_t mode)                                     \
  {                                                                                                \
    return _Open((TestFormat *)YpImageFormat_ByName(#L), file, mode);                              \
  }                                                                                                \
  [[maybe_unused]] int32_t _Load##L(YpImageFile *, YpImage *image)                                              \
  {                                                                                                \
    TestFormat *self = (TestFormat *)YpImageFormat_ByName(#L);                                     \
    calls.push_back(#L ".load");                                                                   \
    if (self->LoadResult == 0) {                                                                   \
      image->Width = image->Height = 1;                                                            \
      YpImage_PixelBufferAdd(image, YpPIXEL_GRAY, 1, U8, YpCREATE_ALLOCATE, nullptr);              \
    }                                                                                              \
    return self->LoadResult;                                                                       \
  }                                                                                                \
  [[maybe_unused]] void _Close##L(YpImageFile *) { calls.push_back(#L ".close"); }                                   \
  [[maybe_unused]] int32_t _Save##L(YpImageFile *file, YpImage *, void *)                                           \
  {                                                                                                \
    calls.push_back(std::string(#L ".save ") + (file->Path ? file->Path : "-"));                   \
    return ((TestFormat *)YpImageFormat_ByName(#L))->SaveResult;                                   \
  }

// All four functions exist for each letter, but module C is given only its Load, so the others of
// C go unused. That is what the maybe_unused marks are for.
TEST_MODULE_FUNCS(A)
TEST_MODULE_FUNCS(B)
TEST_MODULE_FUNCS(C)

const char *const _ExtA[] = {".a", ".aa", nullptr};
// The lists end with a null pointer. Their order counts too: when a name has no extension, saving
// appends the first one of the module.
const char *const _ExtB[] = {".b", nullptr};
const char *const _ExtC[] = {".c", nullptr};

// The offsets are measured from the start of TestFormat, so options can lie behind the common
// part. One BOOLEAN and one INT8 entry let a test tell the types apart.
YResource _FlagOption[] = {
    {"Flag", YRESTYPE_BOOLEAN, offsetof(TestFormat, Flag), 0, 0, 0, 0, nullptr, nullptr},
    {"Letter", YRESTYPE_INT8, offsetof(TestFormat, Letter), 0, 0, 0, 0, nullptr, nullptr},
};

// Definitions: A reads files itself, B needs the host's stream, C has no
// probe and loads by extension.
TestFormat Definition(char letter)
{
  // Common is assigned as a whole in each branch, so Size is given again there. Any letter other
  // than A or B gets the definition named C, which the test with 'D' makes use of.
  TestFormat d{};
  d.Common.Size = sizeof(TestFormat);
  d.Letter = letter;
  switch (letter) {
  case 'A':
    // The 0 after _OpenA says that the module needs no stream from the host; B has 1 in that
    // place.
    d.Common = {(char *)"A", sizeof(TestFormat), 0, _FlagOption, 2, nullptr, _ExtA, nullptr,
                _OpenA, 0, _CloseA, _LoadA, _SaveA, nullptr};
    break;
  case 'B':
    d.Common = {(char *)"B", sizeof(TestFormat), 0, nullptr, 0, nullptr, _ExtB, nullptr,
                _OpenB, 1, _CloseB, _LoadB, _SaveB, nullptr};
    break;
  default:
    // Without Open and Save this module can neither probe nor write, which leaves only its
    // extension to choose it for loading.
    d.Common = {(char *)"C", sizeof(TestFormat), 0, nullptr, 0, nullptr, _ExtC, nullptr,
                nullptr, 0, nullptr, _LoadC, nullptr, nullptr};
  }
  return d;
}

// Returns the registry's own record, which stays valid after the local definition is gone, or null
// when the module is refused. Tests change the answers of a module through this pointer.
TestFormat *Add(char letter)
{
  TestFormat d = Definition(letter);
  return (TestFormat *)YpImage_IOModuleAdd(&d.Common);
}

std::vector<std::string> Extensions()
{
  std::vector<std::string> texts;
  for (int64_t i = 0; i < Yp_Extensions_Count; i++)
    texts.push_back(Yp_Extensions[i]);
  // Without any extension the list pointer itself is null. Otherwise a null entry follows the last
  // one, for callers that walk the list without the count.
  if (Yp_Extensions) {
    EXPECT_EQ(Yp_Extensions[Yp_Extensions_Count], nullptr);
  }
  return texts;
}

void RemoveAll()
{
  // Takes the first entry each time, because the list closes up after a removal; an index running
  // upwards would skip modules.
  while (YpImage_FileFormats_Count > 0)
    YpImage_IOModuleRemove(YpImage_FileFormats[0], 1);
}

class ImageIOTest : public TempDirTest {
protected:
  void SetUp() override
  {
    // The base class goes first here and last in TearDown, so the temporary directory exists as
    // long as the modules do.
    TempDirTest::SetUp();
    calls.clear();
  }
  void TearDown() override
  {
    // The registry is global: a module left behind would refuse its own name in the next test and
    // take part in its probes.
    RemoveAll();
    TempDirTest::TearDown();
  }
};

} // namespace

TEST_F(ImageIOTest, ExtensionsFollowTheModules)
{
  YpImageFormat *a = &Add('A')->Common, *b = &Add('B')->Common;
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->Name, (char *)"A"); // an owned copy
  // The extensions stand in the order of registration, and within a module in the order of its own
  // list.
  EXPECT_EQ(Extensions(), (std::vector<std::string>{".a", ".aa", ".b"}));
  EXPECT_EQ(YpImageFormat_ByName("B"), b);
  // Names and extensions are both compared with regard to case.
  EXPECT_EQ(YpImageFormat_ByName("b"), nullptr);
  EXPECT_EQ(YpImageFormat_ByExtension(".aa"), a);
  EXPECT_EQ(YpImageFormat_ByExtension(".B"), nullptr);
  EXPECT_EQ(YpImageFormat_ByExtension(nullptr), nullptr);

  // Both are in the list of all file modules, tagged as image-file modules,
  // and that list finds them by extension through the common leading part.
  ASSERT_EQ(Y_IOModules_Count, 2);
  EXPECT_EQ(Y_IOModules[0], (YIOModule *)(void *)a);
  EXPECT_EQ(Y_IOModules[1]->Kind, (uint32_t)YIOMODULE_IMAGE);
  EXPECT_EQ(Y_IOModuleByExtension(".b"), (YIOModule *)(void *)b);

  YpImage_IOModuleRemove(a, 1);
  EXPECT_EQ(Extensions(), (std::vector<std::string>{".b"}));
  EXPECT_EQ(Y_IOModules_Count, 1);
  // Deactivating is enough to take the extensions out, even though the record itself stays
  // registered.
  YpImage_IOModuleDeactivate(b);
  EXPECT_EQ(Yp_Extensions, nullptr);
  EXPECT_EQ(Yp_Extensions_Count, 0);
}

TEST_F(ImageIOTest, ActiveNameRefusedDeactivatedOneReactivatedInPlace)
{
  TestFormat *a = Add('A');
  ASSERT_TRUE(a);
  // Remembered to show further down that reactivation keeps the same name string, not just an
  // equal one.
  char *hostName = a->Common.Name;
  // Refusals are reported on standard output, so it is captured to check the message and to keep
  // it out of the test log.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Add('A'), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "YpImage_IOModuleAdd() IO:"),
            std::string::npos);
  EXPECT_EQ(a->Common.Load, _LoadA); // the active module stays as it was

  YpImage_IOModuleDeactivate(&a->Common);
  // A Size of 0 marks a deactivated record. The record keeps its place and its name, so a later
  // registration can find it.
  EXPECT_EQ(a->Common.Size, 0u);
  EXPECT_EQ(a->Common.Open, nullptr);
  EXPECT_EQ(a->Common.Extensions, nullptr);
  EXPECT_EQ(a->Common.Resources, nullptr);
  EXPECT_EQ(a->Common.Close, nullptr);
  EXPECT_EQ(YpImage_FileFormats_Count, 1);

  // A reloaded module with a bigger record gets the very same record back:
  // the registry, the list of all modules and its name copy stay.
  struct Bigger {
    // Must come first, so that the address of Head.Common is also the start of the whole record
    // that Size describes.
    TestFormat Head;
    char More[200];
  } bigger{};
  bigger.Head = Definition('A');
  // Definition() has set the size of a TestFormat, so the larger size is stored after it.
  bigger.Head.Common.Size = sizeof(Bigger);
  // The very last byte of the record: finding 7 there afterwards shows that the whole declared
  // size was copied.
  bigger.More[199] = 7;
  YpImageFormat *again = YpImage_IOModuleAdd(&bigger.Head.Common);
  EXPECT_EQ(again, &a->Common);
  EXPECT_EQ(again->Name, hostName);
  EXPECT_EQ(again->Size, (uint32_t)sizeof(Bigger));
  EXPECT_EQ(((Bigger *)again)->More[199], 7);
  EXPECT_EQ(Y_IOModules[0], (YIOModule *)(void *)again);
  EXPECT_EQ(Extensions(), (std::vector<std::string>{".a", ".aa"}));
}

TEST_F(ImageIOTest, RecordsThatDoNotFitAreRefused)
{
  TestFormat small = Definition('A');
  // The structure in memory is complete; only the declared size ends before the GUI member, and
  // that alone gets it refused.
  small.Common.Size = offsetof(YpImageFormat, GUI);
  testing::internal::CaptureStdout();
  EXPECT_EQ(YpImage_IOModuleAdd(&small.Common), nullptr);
  EXPECT_EQ(YpImage_IOModuleAdd(nullptr), nullptr);

  // A reloaded module that outgrew the room of its record can't take it over.
  TestFormat *a = Add('A');
  // The record has to be inactive first. An active A would be refused for its name, and the size
  // would not be what is tested.
  YpImage_IOModuleDeactivate(&a->Common);
  // Eight bytes more than the room of a record. The definition copied to the front declares this
  // size, and the buffer really has that many bytes.
  std::vector<char> huge(YpIMAGEFORMAT_RECORD_ROOM + 8);
  TestFormat d = Definition('A');
  d.Common.Size = (uint32_t)huge.size();
  memcpy(huge.data(), &d, sizeof d);
  EXPECT_EQ(YpImage_IOModuleAdd((YpImageFormat *)(void *)huge.data()), nullptr);
  // The capture began before the first refusal, so this text holds the messages of all of them.
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("smaller than a module record"), std::string::npos);
  EXPECT_NE(out.find("restart the program"), std::string::npos);
  EXPECT_EQ(YpImageFormat_ByName("A"), &a->Common);
  // A refused takeover changes nothing: the old record is still there and still inactive.
  EXPECT_EQ(a->Common.Size, 0u);
  EXPECT_EQ(YpImage_FileFormats_Count, 1);
}

TEST_F(ImageIOTest, ModuleOptions)
{
  TestFormat *a = Add('A');
  struct Case {
    const char *name;
    int result;
    uint8_t flag;
    char letter;
  } cases[] = {{"Flag", 1, 1, 'A'}, {"Letter", 1, 1, 'A'}, {"flag", 0, 1, 'A'}, {nullptr, 0, 1, 'A'}};
  for (const Case &c : cases) {
    // The cases run on one record, so Flag stays 1 after the first. "Letter" answers 1 because the
    // option was found, yet its value stays 'A'. "flag" differs in case and is not found.
    EXPECT_EQ(Yp_IOModuleSetResource1b(&a->Common, c.name, 1), c.result) << (c.name ? c.name : "-");
    EXPECT_EQ(a->Flag, c.flag);
    EXPECT_EQ(a->Letter, c.letter); // only BOOLEAN options take the value
  }
  // A module without any options answers 0 for every name.
  EXPECT_EQ(Yp_IOModuleSetResource1b(&Add('B')->Common, "Flag", 1), 0);
}

TEST_F(ImageIOTest, FileIconLivesWithTheModules)
{
  Add('A');
  // The icon is made only once in a process, so whether it exists here depends on the tests that
  // ran before in the same process.
  if (!YpIcon_FileImage)
    GTEST_SKIP() << "the icon is made by the first registration of a process";
  YpImage *icon = YpIcon_FileImage;
  EXPECT_EQ(icon->Width, 96);
  EXPECT_EQ(icon->Height, 64);
  ASSERT_EQ(icon->PixelBuffers_Count, 1);
  EXPECT_EQ(Formats(icon), "RGBAu8");
  // The icon's buffer does not own its pixels, so they are not freed with the image.
  EXPECT_TRUE(icon->PixelBuffers[0]->Flags & YpPIXELBUFFER_NOT_OWNED);
  EXPECT_EQ(icon->Header.RefCnt, 1);
  EXPECT_TRUE(YpImageComponent_ClassByName("ImageFile"));

  Add('B');
  // Removes A, the first in the list. B is still registered, so the icon has to survive.
  YpImage_IOModuleRemove(YpImage_FileFormats[0], 1);
  EXPECT_EQ(YpIcon_FileImage, icon);
  // With the last module gone the icon is released, and adding a module afterwards does not make
  // it again.
  YpImage_IOModuleRemove(YpImage_FileFormats[0], 1);
  EXPECT_EQ(YpIcon_FileImage, nullptr);
  Add('A');
  EXPECT_EQ(YpIcon_FileImage, nullptr);
}

// Which module loads a file: A reads by itself, B probes the host's stream,
// C loads by extension only.
TEST_F(ImageIOTest, ProbeOrder)
{
  // Modules are probed in the order they are added here, so A comes before B in every expected
  // list.
  TestFormat *a = Add('A'), *b = Add('B');
  Add('C');
  Write("f.c", "x");
  Write("f.x", "x");
  struct Case {
    int32_t openA, openB;
    const char *name;
    int result;
    std::vector<std::string> calls;
  } cases[] = {
      {0, 0, "f.x", 0, {"A.open1", "A.load", "A.close"}},
      {-1, 0, "f.x", 0, {"A.open1", "B.open1s", "B.load", "B.close"}},
      {-1, -1, "f.c", 0, {"A.open1", "B.open1s", "C.load"}},
      {-1, -1, "f.x", -128, {"A.open1", "B.open1s"}},
      {-1, -1, "missing.c", -112, {"A.open1"}},
      // Only regular files are read: a folder fails where the stream is
      // opened, a pipe (which would wait for a writer) before any probe.
      {-1, -1, "folder.c", -118, {"A.open1"}},
      {0, 0, "pipe.c", -117, {}},
  };
  std::filesystem::create_directory(Path("folder.c"));
  ASSERT_EQ(mkfifo(Path("pipe.c").c_str(), 0600), 0);
  for (const Case &c : cases) {
    a->OpenResult = c.openA;
    b->OpenResult = c.openB;
    calls.clear();
    Image image(1, 1);
    YpImageFile file;
    YpImageFile_Init(&file);
    // Starts as a pointer that is not null, so the null expected after a failure must have been
    // written by the call.
    YpImageFormat *out = (YpImageFormat *)&file; // overwritten
    std::string path = Path(c.name);
    // In "missing.c" A is still asked, since it would open the file itself; the load fails only
    // when the host opens the stream for B. With "f.c" both reject and the extension picks C,
    // while "f.x" matches no extension and ends with -128.
    EXPECT_EQ(YpImage_LoadFromFileAdv(path.c_str(), nullptr, &out, &file, image), c.result);
    EXPECT_EQ(calls, c.calls) << c.name;
    // Whatever the outcome, the stream opened by the host is closed and no longer stored in the
    // record.
    EXPECT_EQ(file.File, nullptr);
    if (c.result == -117) { // nor through a given module, nor as an open file record
      EXPECT_EQ(YpImage_LoadFromFile(path.c_str(), &b->Common, nullptr, image), -117);
      EXPECT_EQ(YpImageFile_Open(path.c_str(), nullptr, nullptr, image, YpIMAGEFILE_READ), nullptr);
    }
    if (c.result == 0) {
      EXPECT_EQ(out, file.Format);
      EXPECT_STREQ(image->FileName, path.c_str());
      EXPECT_GT(image->LoadTime, 0);
    } else {
      EXPECT_EQ(out, nullptr);
      EXPECT_EQ(image->LoadTime, -1);
    }
  }
}

TEST_F(ImageIOTest, LoadThroughAGivenModule)
{
  TestFormat *a = Add('A'), *b = Add('B'), *c = Add('C');
  Write("f.x", "x");
  std::string path = Path("f.x");

  // A rejecting probe is passed on and its module never loads.
  b->OpenResult = -40;
  Image image(2, 2);
  // Made with strdup because the image owns its name and it is released with free, as further down
  // in this test.
  image->FileName = strdup("old");
  // The rejection comes before the image is touched, so the old file name is still there.
  EXPECT_EQ(YpImage_LoadFromFile(path.c_str(), &b->Common, nullptr, image), -40);
  EXPECT_EQ(calls, (std::vector<std::string>{"B.open1s"}));
  EXPECT_STREQ(image->FileName, "old");

  // A failing load leaves the image emptied and its load time unchanged.
  calls.clear();
  a->LoadResult = -15;
  EXPECT_EQ(YpImage_LoadFromFile(path.c_str(), &a->Common, nullptr, image), -15);
  // Close follows even a failed load, since the probe before it had succeeded. After a rejected
  // probe it is not called.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.open1", "A.load", "A.close"}));
  EXPECT_EQ(image->PixelBuffers_Count, 0);
  EXPECT_EQ(image->FileName, nullptr);
  EXPECT_EQ(image->LoadTime, -1);

  // A loader without probe opens the stream; a missing file can't be opened.
  calls.clear();
  EXPECT_EQ(YpImage_LoadFromFile(path.c_str(), &c->Common, nullptr, image), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"C.load"}));
  EXPECT_EQ(YpImage_LoadFromFile(Path("none").c_str(), &c->Common, nullptr, image), -112);

  // The image's own file name, passed as the path, is kept as it is.
  char *own = strdup(path.c_str());
  // The old name is released by hand before the image takes over the new string, which own goes on
  // pointing to.
  free(image->FileName);
  image->FileName = own;
  // The path and image->FileName are one and the same string here. Freeing the old name before
  // using the path would leave the call with a dangling pointer.
  EXPECT_EQ(YpImage_LoadFromFile(own, &c->Common, nullptr, image), 0);
  EXPECT_EQ(image->FileName, own);

  // Numbered files, and memory through a module without Load.
  Write("frame0007.x", "x");
  // The number is padded with zeros to this many digits, so 7 becomes 0007 between the base and
  // the extension.
  int32_t digits = 4;
  calls.clear();
  EXPECT_EQ(YpImage_LoadNumberedFile(Path("frame").c_str(), 7, ".x", &digits, &c->Common, nullptr,
                                     image),
            0);
  EXPECT_STREQ(image->FileName, Path("frame0007.x").c_str());
  // A base name this long does not fit the buffer in which the numbered name is put together, so
  // the call fails instead of cutting it short.
  std::string longBase(2000, 'n');
  EXPECT_EQ(YpImage_LoadNumberedFile(longBase.c_str(), 1, ".x", &digits, nullptr, nullptr, image),
            YRES_TOO_LARGE);
  EXPECT_EQ(YpImage_LoadFromMemory(nullptr, "x", 1, 0, image), -128);
  // Never registered: the definition is passed directly, which works because the missing Load is
  // noticed before any function of the module is called.
  TestFormat noLoad = Definition('D');
  noLoad.Common.Load = nullptr;
  EXPECT_EQ(YpImage_LoadFromMemory(&noLoad.Common, "x", 1, 0, image), -126);
}

TEST_F(ImageIOTest, FileRecords)
{
  TestFormat *a = Add('A'), *b = Add('B');
  Write("f.x", "x");
  std::string path = Path("f.x");
  Image image(1, 1);

  YpImageFile defaults;
  // Filled with a pattern so that each default checked below must have been set by
  // YpImageFile_Init.
  memset(&defaults, 0x55, sizeof defaults);
  YpImageFile_Init(&defaults);
  EXPECT_EQ(defaults.Path, nullptr);
  EXPECT_EQ(defaults.ModuleStep[0], 1);
  EXPECT_EQ(defaults.ModuleStep[1], 0);
  EXPECT_EQ(defaults.ModuleRange[0], -1);
  EXPECT_EQ(defaults.ModuleRange[1], -1);
  EXPECT_EQ(defaults.Region[5], 0);

  // Writing: no stream, the module's Open told, the record returned.
  EXPECT_EQ(YpImageFile_Open(path.c_str(), nullptr, nullptr, image, 2), nullptr);
  YpImageFile *w = YpImageFile_Open(path.c_str(), &a->Common, nullptr, image, 2);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->File, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.open2"}));
  // The address 16 is never read: _SaveA ignores this argument. The call only has to store the
  // size 3 in the record and pass on the answer of the module.
  EXPECT_EQ(YpImageFile_SaveFrame(w, image, (void *)16, 3), 0);
  EXPECT_EQ(w->DataSize, 3);
  YpImageFile_Close(w);

  // Reading without a module: the first accepting module, with a stream.
  calls.clear();
  a->OpenResult = -1;
  YpImageFormat *out = nullptr;
  // Here A's probe is logged with an s, unlike in YpImage_LoadFromFileAdv: the stream is opened
  // before the first module is asked, because the record returned has to keep it.
  YpImageFile *r = YpImageFile_Open(path.c_str(), nullptr, &out, image, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(out, &b->Common);
  EXPECT_TRUE(r->File);
  EXPECT_STREQ(image->FileName, path.c_str());
  // Stores the six numbers in Region in the order given and then loads, which accounts for the
  // first of the two B.load entries.
  EXPECT_EQ(YpImage_FileReadRegion(r, 1, 2, 3, 4, 5, 6, image), 0);
  EXPECT_EQ(r->Region[0], 1);
  EXPECT_EQ(r->Region[5], 6);
  EXPECT_EQ(YpImage_LoadFromOpenFile(r, image), 0);
  EXPECT_GT(image->LoadTime, 0);
  // Close runs once for the record, however many loads were made from it.
  YpImageFile_Close(r);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.open1s", "B.open1s", "B.load", "B.load",
                                             "B.close"}));
  EXPECT_EQ(YpImage_LoadFromOpenFile(nullptr, image), -128);

  // Nobody accepts; a given module rejects; other modes.
  b->OpenResult = -1;
  // Both modules reject now: A has answered -1 since the reading part above.
  EXPECT_EQ(YpImageFile_Open(path.c_str(), nullptr, nullptr, image, 1), nullptr);
  EXPECT_EQ(YpImageFile_Open(path.c_str(), &b->Common, nullptr, image, 1), nullptr);
  EXPECT_EQ(YpImageFile_Open(path.c_str(), &a->Common, nullptr, image, 3), nullptr);
  EXPECT_EQ(YpImageFile_Open(Path("none").c_str(), nullptr, nullptr, image, 1), nullptr);
}

TEST_F(ImageIOTest, SaveChoosesModuleAndName)
{
  TestFormat *a = Add('A');
  Add('C');
  Image image(2, 2);
  // Without pixels every save would end with -10 before a module or a name is looked at.
  AddPattern(image, YpPIXEL_GRAY, 1, U8);
  char name[256];
  struct Case {
    const char *path;
    YpImageFormat *module;
    int result;
    const char *written; // null: no save called
  } cases[] = {
      {"noext", nullptr, -111, nullptr},
      {"f.zzz", nullptr, -127, nullptr},
      {"f.c", nullptr, -126, nullptr},
      {"f.aa", nullptr, 0, "f.aa"},
      {"dir.a/f", &a->Common, 0, "dir.a/f.a"},
      {"f.aa", &a->Common, 0, "f.aa"},
      {".a", &a->Common, 0, ".a.a"}, // an extension alone is no name
  };
  // "noext" has nothing to choose a module by, ".zzz" belongs to none and C has no Save. With a
  // given module, "dir.a/f" gets ".a" appended because the dot lies in the folder part, while
  // "f.aa" already ends in an extension of A and stays as it is.
  for (const Case &c : cases) {
    calls.clear();
    // Emptied so that a name left by the case before can't pass for this one's.
    name[0] = 0;
    EXPECT_EQ(YpImage_SaveToFile(image, nullptr, c.path, name, sizeof name, c.module), c.result)
        << c.path;
    if (c.written) {
      EXPECT_STREQ(name, c.written);
      // The module must be told the same completed name that the caller gets back.
      EXPECT_EQ(calls, (std::vector<std::string>{std::string("A.save ") + c.written}));
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }

  // The module's result is passed on; the out buffer is written only when
  // the name fits; names longer than a path buffer are refused.
  a->SaveResult = -116;
  // Room for three characters and the terminator: "x.a" just fits, "xy.a" needs five bytes.
  char tiny[4] = "abc";
  EXPECT_EQ(YpImage_SaveToFile(image, nullptr, "x.a", tiny, sizeof tiny, nullptr), -116);
  EXPECT_STREQ(tiny, "x.a");
  // The save itself still runs and its answer is returned; only the copy of the name is left out,
  // so the buffer keeps the earlier "x.a".
  EXPECT_EQ(YpImage_SaveToFile(image, nullptr, "xy.a", tiny, sizeof tiny, nullptr), -116);
  EXPECT_STREQ(tiny, "x.a");
  // As many characters as the limit, which leaves no room for the terminating zero.
  std::string longPath(YpIMAGEFILE_NAME_MAX, 'p');
  EXPECT_EQ(YpImage_SaveToFile(image, nullptr, longPath.c_str(), nullptr, 0, &a->Common),
            YRES_TOO_LARGE);

  // Nothing to save.
  Image empty(2, 2);
  EXPECT_EQ(YpImage_SaveToFile(empty, nullptr, "f.a", nullptr, 0, nullptr), -10);
  EXPECT_EQ(YpImage_SaveToMemory(empty, "f.a", nullptr, nullptr, nullptr, nullptr), -10);
  EXPECT_EQ(YpImage_SaveToMemory(image, nullptr, nullptr, nullptr, nullptr, nullptr), -111);
  EXPECT_EQ(YpImage_SaveToOpenFile(image, stdout, nullptr), -128);
  YpImageFile noModule;
  // Init leaves the record without a module, so saving a frame through it can only fail.
  YpImageFile_Init(&noModule);
  EXPECT_EQ(YpImageFile_SaveFrame(&noModule, image, nullptr, 0), -127);

  // A raw buffer save answers what the save answered.
  uint8_t pixels[4] = {1, 2, 3, 4};
  // SaveResult is still -116 from above, and it has to come through the temporary image made
  // around the raw pixels.
  EXPECT_EQ(Yp_BufferSaveToImageFile(pixels, 2, 2, YpPIXEL_GRAY, 1, U8, "raw.a"), -116);
  a->SaveResult = 0;
  EXPECT_EQ(Yp_BufferSaveToImageFile(pixels, 2, 2, YpPIXEL_GRAY, 1, U8, "raw.a"), 0);
  // An extension no module has and a pixel type that does not exist both end with the same code.
  EXPECT_EQ(Yp_BufferSaveToImageFile(pixels, 2, 2, YpPIXEL_GRAY, 1, U8, "raw.none"), -127);
  EXPECT_EQ(Yp_BufferSaveToImageFile(pixels, 2, 2, 99, 1, U8, "raw.a"), -127);
}

// The PPM module, loaded from its shared module: files, streams, memory.
class PpmPluginTest : public ImageIOTest {
protected:
  YPlugin plugin;
  // Points to the registry's record and is not owned by the test; it is valid only while the
  // plug-in is loaded.
  YpImageFormat *ppm = nullptr;

  void SetUp() override
  {
    ImageIOTest::SetUp();
    YPlugin_Init(&plugin, nullptr);
    // Sets the field that names the shared module, which YPlugin_Load then looks for in the test
    // plug-in directory.
    YPlugin_GetFields(&plugin, nullptr, "Object", "ppmio");
    ASSERT_EQ(YPlugin_Load(nullptr, 0, &plugin, YLV_TEST_PLUGIN_DIR, nullptr, nullptr), 0);
    ASSERT_TRUE(plugin.Handle) << (plugin.Error ? plugin.Error : "");
    // Loading the shared module is not enough: the format gets registered by the plug-in's own
    // Init, so the lookup by name comes after it.
    ASSERT_EQ(plugin.Init(&plugin), 0);
    ppm = YpImageFormat_ByName("PPM");
    ASSERT_TRUE(ppm);
  }
  void TearDown() override
  {
    // Unloading comes before the base class clears the registry, while the plug-in can still
    // remove its own module. In the unloading test this is the second call for the same plug-in.
    YPlugin_Unload(&plugin, 1);
    YPlugin_Free(&plugin, 0);
    ImageIOTest::TearDown();
  }
};

TEST_F(PpmPluginTest, RoundTripsThroughFilesStreamsAndMemory)
{
  EXPECT_EQ(Extensions(), (std::vector<std::string>{".ppm", ".pgm", ".pam"}));
  struct Case {
    int32_t type, channels, component;
    const char *magic;
  } cases[] = {
      {YpPIXEL_RGB, 3, U8, "P6"},
      {YpPIXEL_GRAY, 1, U16, "P5"},
      {YpPIXEL_RGBA, 4, U8, "P7"},
      {YpPIXEL_GRAYA, 2, U16, "P7"},
  };
  for (const Case &c : cases) {
    Image image(5, 3);
    YpPixelBuffer *source = AddPattern(image, c.type, c.channels, c.component);
    char written[256];
    // The path has no extension, so the module's first one is appended, giving pic.ppm whatever
    // the pixel format.
    ASSERT_EQ(YpImage_SaveToFile(image, nullptr, Path("pic").c_str(), written, sizeof written, ppm),
              0);
    EXPECT_EQ(std::string(written), Path("pic.ppm"));
    // The magic follows the pixels and not the extension: color without alpha gives P6, gray P5,
    // and both formats with alpha give P7.
    EXPECT_EQ(Read("pic.ppm").substr(0, 2), c.magic);

    Image back(1, 1);
    YpImageFormat *found = nullptr;
    ASSERT_EQ(YpImage_LoadFromFile(written, nullptr, &found, back), 0);
    EXPECT_EQ(found, ppm);
    EXPECT_EQ(Formats(back), Formats(image));
    ASSERT_EQ(back->PixelBuffers_Count, 1);
    // Compares all three rows. For the 16 bit formats this also covers byte order, as Netpbm
    // stores the high byte first.
    EXPECT_EQ(memcmp(back.buffer(0)->Data, source->Data, source->BytesPerRow * 3), 0);

    void *data = nullptr;
    int64_t size = 0;
    // The name is used only to find the module by its extension; no such file is written. The
    // bytes equal those of pic.ppm, so the extension has no influence on the content.
    ASSERT_EQ(YpImage_SaveToMemory(image, "x.pam", nullptr, nullptr, &data, &size), 0);
    EXPECT_EQ(std::string((char *)data, (size_t)size), Read("pic.ppm"));
    Image fromMemory(1, 1);
    EXPECT_EQ(YpImage_LoadFromMemory(ppm, data, size, 0, fromMemory), 0);
    EXPECT_EQ(Formats(fromMemory), Formats(image));
    // The memory returned by the save belongs to the caller.
    free(data);
  }

  // The module's option, set through the registry, makes it write PAM.
  EXPECT_EQ(Yp_IOModuleSetResource1b(ppm, "PAM", 1), 1);
  Image gray(2, 2);
  AddPattern(gray, YpPIXEL_GRAY, 1, U8);
  FILE *stream = fopen(Path("s.pgm").c_str(), "wb");
  ASSERT_TRUE(stream);
  EXPECT_EQ(YpImage_SaveToOpenFile(gray, stream, ppm), 0);
  // The save leaves the stream open, so the caller closes it. That also brings the buffered bytes
  // into the file before it is read back.
  fclose(stream);
  // An 8 bit gray image would be P5 without the option.
  EXPECT_EQ(Read("s.pgm").substr(0, 2), "P7");

  // Not a Netpbm file, a truncated one, a format the module can't write.
  Write("bad.ppm", "P9\n1 1\n255\n");
  Write("short.ppm", "P6\n4 4\n255\nabc");
  Image image(1, 1);
  // The module rejects this one in its probe, and a matching extension does not help a module that
  // has a probe, so no loader is left.
  EXPECT_EQ(YpImage_LoadFromFile(Path("bad.ppm").c_str(), nullptr, nullptr, image), -128);
  // The header promises 4 x 4 x 3 = 48 bytes but three follow. The probe accepts it and the error
  // comes from the load.
  EXPECT_EQ(YpImage_LoadFromFile(Path("short.ppm").c_str(), nullptr, nullptr, image), -14);
  Image floats(2, 2);
  AddPattern(floats, YpPIXEL_RGB, 3, F32);
  EXPECT_EQ(YpImage_SaveToFile(floats, nullptr, Path("f.ppm").c_str(), nullptr, 0, nullptr), -127);
}

TEST_F(PpmPluginTest, UnloadingRemovesTheModule)
{
  // The module leaves both lists and takes its extensions along; otherwise they would hold
  // pointers into code that is no longer loaded.
  YPlugin_Unload(&plugin, 1);
  EXPECT_EQ(YpImageFormat_ByName("PPM"), nullptr);
  EXPECT_EQ(Yp_Extensions_Count, 0);
  EXPECT_EQ(Y_IOModules_Count, 0);
}

TEST(ImageIOHelpers, BaseFileNames)
{
  TestFormat d = Definition('A');
  // These tests have no fixture to clear the registry, so the module added here is removed at the
  // end of the test.
  YpImageFormat *a = YpImage_IOModuleAdd(&d.Common);
  struct Case {
    const char *name;
    int64_t size;
    const char *base; // null: does not fit
  } cases[] = {
      {"pic.aa", 64, "pic"}, {"pic.a", 64, "pic"},  {".a", 64, ".a"},
      {"pic.b", 64, "pic.b"}, {"pic.a", 3, nullptr}, {"pic.a", 4, "pic"},
  };
  for (const Case &c : cases) {
    char buffer[64];
    // Only extensions of registered modules are cut off, so "pic.b" stays whole, and so does ".a",
    // which would leave nothing. "pic" needs four bytes with its terminator: size 4 works and 3
    // gives null.
    char *r = Yp_GetBaseFileName(c.name, buffer, c.size);
    if (c.base)
      EXPECT_STREQ(r, c.base) << c.name;
    else
      EXPECT_EQ(r, nullptr) << c.name;
  }
  char inPlace[] = "frame.aa";
  // Source and buffer may be the same memory; the name is then shortened where it stands.
  EXPECT_EQ(Yp_GetBaseFileName(inPlace, inPlace, sizeof inPlace), inPlace);
  EXPECT_STREQ(inPlace, "frame");
  YpImage_IOModuleRemove(a, 1);
}

TEST(ImageIOHelpers, TrimAndByteOrder)
{
  struct Case {
    const char *text, *trimmed;
  } cases[] = {{"  a b  ", "a b"}, {"\t\r\n", ""}, {"", ""}, {"x", "x"}, {"\vx\f", "x"}};
  for (const Case &c : cases) {
    // trim_whitespace takes a writable string, so it gets a copy and not the literal. Its result
    // is used because the trimmed text need not start where the copy does.
    std::string text = c.text;
    EXPECT_STREQ(trim_whitespace(text.data()), c.trimmed) << '"' << c.text << '"';
  }
  const uint8_t abgr[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Reverses the four bytes of each pixel into a new block that the caller frees.
  uint32_t *rgba = Yp_ABGRToRGBA(abgr, 2, 1);
  ASSERT_TRUE(rgba);
  const uint8_t expected[8] = {4, 3, 2, 1, 8, 7, 6, 5};
  EXPECT_EQ(memcmp(rgba, expected, 8), 0);
  free(rgba);
  EXPECT_EQ(Yp_ABGRToRGBA(abgr, 0, 1), nullptr);
  // The byte count would not fit 64 bits. The call has to notice that and return null, not
  // allocate a wrapped, much smaller size.
  EXPECT_EQ(Yp_ABGRToRGBA(abgr, INT64_MAX / 2, 4), nullptr);
}

namespace {

std::vector<std::vector<int64_t>> pieces;
std::vector<double> fractions;

// Logs nine numbers per piece: the tile, the place inside it, the extent, the blocks in a row and
// the block position. The pointers and strides are left out, as the test passes null for the data.
void _Piece(void *, void *, int64_t, void *, int64_t, int64_t tileColumn, int64_t tileRow,
            int64_t columnInTile, int64_t rowInTile, int64_t columns, int64_t rows, int64_t,
            int64_t, int64_t blocksPerRow, int64_t blockColumn, int64_t blockRow, void *)
{
  pieces.push_back({tileColumn, tileRow, columnInTile, rowInTile, columns, rows, blocksPerRow,
                    blockColumn, blockRow});
}

int progressCalls = 0;
// Returns its mode so the caller can see that the result is passed through.
int _Progress(void *, int32_t mode, int64_t, int64_t, double, const char *)
{
  progressCalls++;
  return mode;
}

} // namespace

TEST(ImageIOHelpers, CacheAreaFollowsTheTileGrid)
{
  // Area x 6..17, y 2..9 of 8 x 8 tiles in 4 x 4 blocks.
  Yp_CacheArea(nullptr, nullptr, 8, nullptr, 8, _Piece, 6, 12, 4, 2, 8, 4, nullptr,
               [](double f) { fractions.push_back(f); });
  // Twelve columns make 3 blocks a row. The first piece covers x 6 to 9, one block, so the second
  // starts at x 10, which is column 2 of tile 1 and block column 1. Downwards 6 rows are left in
  // the tile, rounded up to 8, which is already the full height, so no second row of tiles
  // follows.
  const std::vector<std::vector<int64_t>> expected = {
      {0, 0, 6, 2, 4, 8, 3, 0, 0},  // 2 columns left in the tile, rounded to 4
      {1, 0, 2, 2, 8, 8, 3, 1, 0},  // then 6 left, rounded to 8
  };
  EXPECT_EQ(pieces, expected);
  // Progress is reported once here, with the value for a finished job.
  EXPECT_EQ(fractions, (std::vector<double>{1.0}));

  pieces.clear();
  Yp_CacheArea(nullptr, nullptr, 8, nullptr, 8, _Piece, 0, 3, 4, 0, 8, 4, nullptr, nullptr);
  EXPECT_TRUE(pieces.empty()); // narrower than a block
  Yp_CacheArea(nullptr, nullptr, 0, nullptr, 8, _Piece, 0, 8, 4, 0, 8, 4, nullptr, nullptr);
  // A tile width of 0 has to end the call early, since no grid can be worked out from it.
  EXPECT_TRUE(pieces.empty());

  // Without a function installed the call answers 0 and does nothing else, so only the second call
  // below is counted.
  EXPECT_EQ(YpProgressIndicator_Set(nullptr, 5, 0, 0, 0, nullptr), 0);
  YpProgressIndicator_SetFunc = _Progress;
  EXPECT_EQ(YpProgressIndicator_Set(nullptr, 5, 0, 0, 0, nullptr), 5);
  // A global like the other hooks, so it is reset for the tests that follow.
  YpProgressIndicator_SetFunc = nullptr;
  EXPECT_EQ(progressCalls, 1);
}
