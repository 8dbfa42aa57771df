// The four image-file modules as the programs use them: loaded from the
// ImageIO folder's Formats.list, registered with their extensions, then
// loading by content and saving by extension, to files, streams and memory,
// without ever leaving a partial file behind.
#include "ImageIOTest.h"

#include "core/SmallDisk.h"
#include "core/TempDir.h"

#include "ycore/Plugin.h"
#include "ycore/SetFile.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

using namespace imageiotest;

namespace {

void _Begin(void *record, void *flags)
{
  YPlugin_Init((YPlugin *)record, flags);
}

void _Pair(void *record, void *flags, const char *key, const char *value)
{
  YPlugin_GetFields((YPlugin *)record, flags, key, value);
}

int _Load(void *records, int64_t count, void *record, const char *directory, void *)
{
  return YPlugin_Load((YPlugin *)records, count, (YPlugin *)record, directory, nullptr, nullptr);
}

// Runs the call as a plain user: in a child process that gives up root
// first, since root writes whatever the permissions say. Its result.
int _AsPlainUser(const std::function<int()> &call)
{
  if (geteuid() != 0)
    return call();
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(255);
    _exit(-call() & 0xFF);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return 1;
  return -WEXITSTATUS(status);
}

struct Saved {
  const char *Module, *Name; // the file name picks the module
  Format Written, Loaded;
};

const Saved Files[] = {
    {"PNG", "a.png", {"RGBAu16", YpPIXEL_RGBA, 4, U16}, {"RGBAu16", YpPIXEL_RGBA, 4, U16}},
    {"JPEG", "b.JPG", {"GRAY8", YpPIXEL_GRAY, 1, U8}, {"GRAY8", YpPIXEL_GRAY, 1, U8}},
    {"TIFF", "c.tiff", {"RGBf32", YpPIXEL_RGB, 3, F32}, {"RGBf32", YpPIXEL_RGB, 3, F32}},
    {"OpenEXR", "d.exr", {"RGBAf16", YpPIXEL_RGBA, 4, F16}, {"RGBAf16", YpPIXEL_RGBA, 4, F16}},
};

} // namespace

class ImageModules : public TempDirTest {
protected:
  static void SetUpTestSuite()
  {
    Yp_Init();
    ASSERT_EQ(YSet_ReadSets(YLV_BIN_DIR "/ImageIO", "Formats.list", _Begin, _Pair, _Load,
                            sizeof(YPlugin), 4, nullptr, (void **)&Plugins, &Count, &Allocated),
              YSET_OK);
    for (int64_t i = 0; i < Count; i++) {
      ASSERT_NE(Plugins[i].Init, nullptr) << (Plugins[i].Error ? Plugins[i].Error : "");
      ASSERT_EQ(Plugins[i].Init(&Plugins[i]), 0) << Plugins[i].Name;
    }
  }
  static void TearDownTestSuite()
  {
    for (int64_t i = 0; i < Count; i++) {
      YPlugin_Unload(&Plugins[i], 1);
      YPlugin_Free(&Plugins[i], 0);
    }
    free(Plugins);
    Plugins = nullptr;
    Count = Allocated = 0;
  }

  static inline YPlugin *Plugins = nullptr;
  static inline int64_t Count = 0, Allocated = 0;
};

TEST_F(ImageModules, TheListRegistersEveryFormatWithItsExtensions)
{
  const struct {
    const char *Extension, *Module;
  } expected[] = {{".png", "PNG"},  {".PNG", "PNG"},  {".jpg", "JPEG"},     {".jpeg", "JPEG"},
                  {".JPG", "JPEG"}, {".tif", "TIFF"}, {".tiff", "TIFF"},    {".TIF", "TIFF"},
                  {".exr", "OpenEXR"}, {".EXR", "OpenEXR"}};
  for (const auto &e : expected) {
    YpImageFormat *format = YpImageFormat_ByExtension(e.Extension);
    ASSERT_NE(format, nullptr) << e.Extension;
    EXPECT_STREQ(format->Name, e.Module) << e.Extension;
    EXPECT_EQ(format->NeedsFileStream, 1);
    EXPECT_EQ(format->Icon, YpIcon_FileImage);
  }
}

TEST_F(ImageModules, SaveByExtensionAndLoadByContent)
{
  for (const Saved &s : Files) {
    Image source(PatternImage(9, 5, s.Written));
    ASSERT_EQ(YpImage_SaveToFile(source, nullptr, Path(s.Name).c_str(), nullptr, 0, nullptr), 0)
        << s.Name;
    // A misleading name: the modules recognise their files by content.
    std::filesystem::rename(Path(s.Name), Path("renamed.dat"));
    Image loaded(1, 1);
    YpImageFormat *found = nullptr;
    ASSERT_EQ(YpImage_LoadFromFile(Path("renamed.dat").c_str(), nullptr, &found, loaded), 0)
        << s.Name;
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Name, s.Module);
    if (s.Loaded.Type == YpPIXEL_GRAY && s.Loaded.Component == U8) // JPEG: lossy
      EXPECT_NE(OnlyBuffer(loaded, s.Loaded), nullptr);
    else
      EXPECT_TRUE(HoldsPattern(loaded, 9, 5, s.Loaded));
  }
}

TEST_F(ImageModules, NamesWithoutExtensionGetTheModulesFirstOne)
{
  Image source(PatternImage(3, 3, {"RGB8", YpPIXEL_RGB, 3, U8}));
  char name[YpIMAGEFILE_NAME_MAX];
  YpImageFormat *tiff = YpImageFormat_ByName("TIFF");
  ASSERT_EQ(YpImage_SaveToFile(source, nullptr, Path("plain").c_str(), name, sizeof name, tiff), 0);
  EXPECT_EQ(std::string(name), Path("plain.tif"));
  EXPECT_TRUE(std::filesystem::exists(Path("plain.tif")));
}

TEST_F(ImageModules, MemoryAndStreamsCarryTheSameFiles)
{
  // The start-up's welcome picture: a JPEG in memory through the ".jpg" module.
  YpImageFormat *jpeg = YpImageFormat_ByExtension(".jpg");
  ASSERT_NE(jpeg, nullptr);
  Image picture(PatternImage(8, 8, {"RGB8", YpPIXEL_RGB, 3, U8}));
  void *data = nullptr;
  int64_t size = 0;
  ASSERT_EQ(YpImage_SaveToMemory(picture, "welcome.jpg", nullptr, nullptr, &data, &size), 0);
  ASSERT_GT(size, 0);
  Image loaded(1, 1);
  EXPECT_EQ(YpImage_LoadFromMemory(jpeg, data, size, 0, loaded), 0);
  EXPECT_NE(OnlyBuffer(loaded, {"RGB8", YpPIXEL_RGB, 3, U8}), nullptr);
  free(data);

  // An open stream, written and read back by the TIFF module.
  YpImageFormat *tiff = YpImageFormat_ByName("TIFF");
  FILE *stream = fopen(Path("stream.tif").c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(YpImage_SaveToOpenFile(picture, stream, tiff), 0);
  fclose(stream);
  EXPECT_EQ(YpImage_LoadFromFile(Path("stream.tif").c_str(), tiff, nullptr, loaded), 0);
  EXPECT_TRUE(HoldsPattern(loaded, 8, 8, {"RGB8", YpPIXEL_RGB, 3, U8}));
}

TEST_F(ImageModules, AFailedSaveKeepsTheEarlierFile)
{
  Write("keep.png", "earlier");
  Image floats(PatternImage(4, 4, {"RGBf32", YpPIXEL_RGB, 3, F32}));
  EXPECT_EQ(YpImage_SaveToFile(floats, nullptr, Path("keep.png").c_str(), nullptr, 0, nullptr),
            YRES_UNSUPPORTED_FORMAT);
  EXPECT_EQ(Read("keep.png"), "earlier");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  // A damaged file under a known name: an error, and the image emptied.
  Write("broken.exr", std::string("\x76\x2f\x31\x01", 4) + "garbage");
  Image loaded(PatternImage(2, 2, {"RGB8", YpPIXEL_RGB, 3, U8}));
  EXPECT_EQ(YpImage_LoadFromFile(Path("broken.exr").c_str(), nullptr, nullptr, loaded),
            YRES_FILE_CORRUPTED);
  EXPECT_EQ(loaded->PixelBuffers_Count, 0);
}

// The codecs that write a save as it is encoded: a disk that fills up in
// the middle leaves the earlier file and no temporary one.
TEST_F(ImageModules, AStreamedSaveOnAFullDiskKeepsTheEarlierFile)
{
  SmallDisk disk(Path("disk"), 65536);
  if (!disk.Reason().empty())
    GTEST_SKIP() << disk.Reason();
  // Noise that no compression brings under the disk's size, past the bytes
  // a save collects before its first write.
  Image noise(PatternImage(1024, 512, {"RGBA8", YpPIXEL_RGBA, 4, U8}));
  YpPixelBuffer *b = noise->PixelBuffers[0];
  uint32_t seed = 1;
  for (int64_t i = 0; i < b->BytesPerRow * 512; i++) {
    seed = seed * 1103515245u + 12345u;
    b->Data[i] = (uint8_t)(seed >> 24);
  }
  for (const std::string name : {"disk/earlier.png", "disk/earlier.tif"}) {
    Write(name, "earlier");
    EXPECT_EQ(YpImage_SaveToFile(noise, nullptr, Path(name).c_str(), nullptr, 0, nullptr),
              YRES_NO_SPACE)
        << name;
    EXPECT_EQ(Read(name), "earlier") << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("disk")), {}), 2);
}

TEST_F(ImageModules, EveryModuleRefusesTheSameTargetsAndKeepsTheFile)
{
  const struct {
    const char *Extension;
    Format Saved;
  } modules[] = {
      {".png", {"RGBA8", YpPIXEL_RGBA, 4, U8}}, {".jpg", {"RGB8", YpPIXEL_RGB, 3, U8}},
      {".tif", {"RGB8", YpPIXEL_RGB, 3, U8}},   {".exr", {"RGBAf32", YpPIXEL_RGBA, 4, F32}},
      {".ktx", {"RGBAf32", YpPIXEL_RGBA, 4, F32}},
  };
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0); // the plain user works here too
  std::filesystem::create_directory(Path("locked"));
  for (const auto &m : modules) {
    const std::string ext = m.Extension;
    ASSERT_NE(YpImageFormat_ByExtension(m.Extension), nullptr) << ext;
    Image image(PatternImage(4, 4, m.Saved));
    auto save = [&](const std::string &name) {
      return YpImage_SaveToFile(image, nullptr, Path(name).c_str(), nullptr, 0, nullptr);
    };
    // A folder or a pipe under the name is neither written nor replaced.
    std::filesystem::create_directory(Path("folder" + ext));
    EXPECT_EQ(save("folder" + ext), YRES_IS_A_DIRECTORY) << ext;
    ASSERT_EQ(mkfifo(Path("pipe" + ext).c_str(), 0666), 0);
    EXPECT_EQ(save("pipe" + ext), YRES_NOT_A_FILE) << ext;
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe" + ext))) << ext;

    // A file the user may not write, and a writable file in a folder the
    // user may not write: both refused, both kept.
    Write("readonly" + ext, "kept");
    ASSERT_EQ(chmod(Path("readonly" + ext).c_str(), 0444), 0);
    Write("locked/file" + ext, "kept");
    ASSERT_EQ(chmod(Path("locked/file" + ext).c_str(), 0666), 0);
    ASSERT_EQ(chmod(Path("locked").c_str(), 0555), 0);
    EXPECT_EQ(_AsPlainUser([&] { return save("readonly" + ext); }), YRES_NO_FILE_WRITE_PERMISSION)
        << ext;
    EXPECT_EQ(_AsPlainUser([&] { return save("locked/file" + ext); }), YRES_NO_DIR_WRITE_PERMISSION)
        << ext;
    ASSERT_EQ(chmod(Path("locked").c_str(), 0755), 0);
    EXPECT_EQ(Read("readonly" + ext), "kept") << ext;
    EXPECT_EQ(Read("locked/file" + ext), "kept") << ext;

    // The same image saves where it may.
    EXPECT_EQ(_AsPlainUser([&] { return save("fine" + ext); }), 0) << ext;
  }
  // Nothing else was left behind: no temporary file anywhere.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1 + 4 * 5);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("locked")), {}), 5);
}
