// The four image-file modules as the programs use them: loaded from the
// ImageIO folder's Formats.list, registered with their extensions, then
// loading by content and saving by extension, to files, streams and memory,
// without ever leaving a partial file behind.
#include "ImageIOTest.h"

#include "core/SmallDisk.h"
#include "core/TempDir.h"
#include "tools/Magick.h"

#include "ycore/Memory.h"
#include "ycore/Plugin.h"
#include "ycore/SetFile.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  // Spectral bands: no file format of ours has a nearest form of them.
  Image bands(4, 4);
  AddPattern(bands, YpPIXEL_SPECTRAL, 8, F32);
  EXPECT_EQ(YpImage_SaveToFile(bands, nullptr, Path("keep.png").c_str(), nullptr, 0, nullptr),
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

// A rendered frame's creator and comment (a JSON text of several lines
// with tabs) are kept by the PNG and TIFF files, also when the save
// converts the picture (floats into 16 bits), and other programs read them.
TEST_F(ImageModules, CreatorAndCommentTravelWithPngAndTiffFiles)
{
  const std::string creator = "YOLVANE-3D https://example.org/ylv";
  const std::string comment = "JSON\n{\n\t\"Renderer\":\n\t{\n\t\t\"Class\": \"Ray-tracer\"\n\t}\n}";
  const struct {
    const char *Name, *Software, *Comment; // how identify names the two
    Format Written;
  } cases[] = {
      {"own.png", "Software", "Comment", {"RGBA8", YpPIXEL_RGBA, 4, U8}},
      {"converted.png", "Software", "Comment", {"RGBAf32", YpPIXEL_RGBA, 4, F32}},
      {"own.tif", "tiff:software", "comment", {"RGB8", YpPIXEL_RGB, 3, U8}},
      {"converted.tiff", "tiff:software", "comment", {"RGBf64", YpPIXEL_RGB, 3, F64}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Image source(PatternImage(6, 4, c.Written));
    source->Creator = YStrDup(creator.c_str());
    source->Comment = YStrDup(comment.c_str());
    ASSERT_EQ(YpImage_SaveToFile(source, nullptr, Path(c.Name).c_str(), nullptr, 0, nullptr), 0);
    EXPECT_EQ(source->Creator, creator);
    EXPECT_EQ(source->Comment, comment);
    Image loaded(PatternImage(2, 2, {"RGB8", YpPIXEL_RGB, 3, U8}));
    ASSERT_EQ(YpImage_LoadFromFile(Path(c.Name).c_str(), nullptr, nullptr, loaded), 0);
    ASSERT_NE(loaded->Creator, nullptr);
    ASSERT_NE(loaded->Comment, nullptr);
    EXPECT_EQ(std::string(loaded->Creator), creator);
    EXPECT_EQ(std::string(loaded->Comment), comment);
    if (Magick_Available()) {
      const ToolOutput verbose = ToolRun(MAGICK_IDENTIFY, {"-verbose", c.Name}, dir);
      EXPECT_EQ(verbose.status, 0) << verbose.err;
      EXPECT_NE(verbose.out.find(std::string(c.Software) + ": " + creator + "\n"), std::string::npos)
          << verbose.out;
      EXPECT_NE(verbose.out.find(std::string(c.Comment) + ": " + comment + "\n"), std::string::npos) << verbose.out;
    }
  }
  // A file without them loads with none, whatever the image held before.
  Image plain(PatternImage(3, 3, {"RGB8", YpPIXEL_RGB, 3, U8}));
  ASSERT_EQ(YpImage_SaveToFile(plain, nullptr, Path("plain.png").c_str(), nullptr, 0, nullptr), 0);
  Image loaded(PatternImage(2, 2, {"RGB8", YpPIXEL_RGB, 3, U8}));
  loaded->Comment = YStrDup("earlier");
  ASSERT_EQ(YpImage_LoadFromFile(Path("plain.png").c_str(), nullptr, nullptr, loaded), 0);
  EXPECT_EQ(loaded->Creator, nullptr);
  EXPECT_EQ(loaded->Comment, nullptr);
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

namespace {

// Value of channel c of pixel (x, y) of the conversion pictures, from 0 to 1;
// float pictures also hold values above 1 and below 0.
double UnitValue(int64_t x, int64_t y, int c, bool beyond)
{
  double v = fmod(0.05 + 0.137 * (double)x + 0.291 * (double)y + 0.173 * c, 1.0);
  if (beyond && (x + y) % 5 == 0)
    v = c % 2 ? v + 0.75 : v - 0.5;
  return v;
}

double Stored(int32_t component, double unit)
{
  switch (component) {
  case U8: return std::round(unit * 255);
  case U16: return std::round(unit * 65535);
  case I16: return std::round(unit * 32767);
  default: return unit;
  }
}

double Unit(int32_t component, double stored)
{
  switch (component) {
  case U8: return stored / 255;
  case U16: return stored / 65535;
  case I16: return stored / 32767;
  default: return stored;
  }
}

void PutAny(uint8_t *at, int32_t component, double v)
{
  if (component == I16) {
    int16_t i = (int16_t)v;
    memcpy(at, &i, 2);
  } else if (component == F64) {
    memcpy(at, &v, 8);
  } else {
    PutValue(at, component, v);
  }
}

// A picture of the unit values in a format; palette pictures index a
// palette of 5 colours, one of them half transparent when alpha is asked.
YpImage *UnitImage(const Format &f, bool paletteAlpha = false)
{
  YpImage *image = YpImage_New(7, 5, 0, 0, 0, 0);
  YpPixelBuffer *b = AddZero(image, f.Type, f.Channels, f.Component);
  int bytes = f.Component == F64 ? 8 : ImageIO_ComponentBytes(f.Component);
  bool floats = f.Component == F16 || f.Component == F32 || f.Component == F64;
  for (int64_t y = 0; y < 5; y++)
    for (int64_t x = 0; x < 7; x++)
      for (int c = 0; c < f.Channels; c++) {
        uint8_t *at = ImageIO_Row(b, y) + x * b->BytesPerPixel + c * bytes;
        if (f.Type == YpPIXEL_COLORINDEX)
          *at = (uint8_t)((x + 2 * y) % 5);
        else
          PutAny(at, f.Component, Stored(f.Component, UnitValue(x, y, c, floats)));
      }
  if (f.Type == YpPIXEL_COLORINDEX) {
    image->Palette = (YcRGBAiColor *)malloc(5 * sizeof(YcRGBAiColor));
    image->NumOfPaletteColors = 5;
    for (int i = 0; i < 5; i++)
      image->Palette[i] = {i * 13107, 65535 - i * 9000, (i * 20000) % 65536,
                           paletteAlpha && i == 3 ? 32896 : 65535};
  }
  return image;
}

// Red, green, blue and alpha of a pixel of the source, as units.
std::vector<double> SourceRGBA(const YpImage *image, const Format &f, int64_t x, int64_t y)
{
  if (f.Type == YpPIXEL_COLORINDEX) {
    const YcRGBAiColor &c = image->Palette[(x + 2 * y) % 5];
    return {(c.R >> 8) / 255.0, (c.G >> 8) / 255.0, (c.B >> 8) / 255.0, (c.A >> 8) / 255.0};
  }
  const bool floats = f.Component == F16 || f.Component == F32 || f.Component == F64;
  auto unit = [&](int c) {
    double v = Unit(f.Component, Stored(f.Component, UnitValue(x, y, c, floats)));
    if (f.Component == F16) {
      float h = (float)v;
      uint16_t bits = Y_Float32ToFloat16(&h);
      Y_Float16ToFloat32(bits, &h);
      v = h;
    }
    return v;
  };
  switch (f.Type) {
  case YpPIXEL_GRAY: return {unit(0), unit(0), unit(0), 1};
  case YpPIXEL_GRAYA: return {unit(0), unit(0), unit(0), unit(1)};
  case YpPIXEL_RG: return {unit(0), unit(1), 0, 1};
  case YpPIXEL_RGB: return {unit(0), unit(1), unit(2), 1};
  default: return {unit(0), unit(1), unit(2), unit(3)};
  }
}

struct Conversion {
  Format Source;
  bool PaletteAlpha;
  const char *File;
  Format Loaded;
  bool AlphaDropped;
};

// (The TIFF module loads palette pictures as RGBA8 through libtiff.)
const Conversion Conversions[] = {
    {{"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8}, false, "a.png", {"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8}, false},
    {{"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8}, false, "b.tif", {"RGBA8", YpPIXEL_RGBA, 4, U8}, false},
    {{"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8}, true, "c.tif", {"RGBA8", YpPIXEL_RGBA, 4, U8}, false},
    {{"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8}, false, "d.exr", {"RGBf16", YpPIXEL_RGB, 3, F16}, false},
    {{"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8}, true, "e.exr", {"RGBAf16", YpPIXEL_RGBA, 4, F16}, false},
    {{"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8}, true, "f.jpg", {"RGB8", YpPIXEL_RGB, 3, U8}, true},
    {{"COLORINDEX16", YpPIXEL_COLORINDEX, 1, U16}, false, "f.png", {"RGB8", YpPIXEL_RGB, 3, U8}, false},
    {{"GRAY8", YpPIXEL_GRAY, 1, U8}, false, "g.exr", {"GRAYf32", YpPIXEL_GRAY, 1, F32}, false},
    {{"GRAYAu16", YpPIXEL_GRAYA, 2, U16}, false, "h.exr", {"GRAYAf32", YpPIXEL_GRAYA, 2, F32}, false},
    {{"GRAYAu16", YpPIXEL_GRAYA, 2, U16}, false, "i.jpg", {"GRAY8", YpPIXEL_GRAY, 1, U8}, true},
    {{"RGB8", YpPIXEL_RGB, 3, U8}, false, "j.exr", {"RGBf16", YpPIXEL_RGB, 3, F16}, false},
    {{"RGBX8", YpPIXEL_RGB, 4, U8}, false, "k.exr", {"RGBf16", YpPIXEL_RGB, 3, F16}, false},
    {{"RGBAu16", YpPIXEL_RGBA, 4, U16}, false, "l.exr", {"RGBAf16", YpPIXEL_RGBA, 4, F16}, false},
    {{"RGBf32", YpPIXEL_RGB, 3, F32}, false, "m.png", {"RGBu16", YpPIXEL_RGB, 3, U16}, false},
    {{"RGBAf16", YpPIXEL_RGBA, 4, F16}, false, "n.png", {"RGBAu16", YpPIXEL_RGBA, 4, U16}, false},
    {{"GRAYf32", YpPIXEL_GRAY, 1, F32}, false, "o.png", {"GRAYu16", YpPIXEL_GRAY, 1, U16}, false},
    {{"GRAYAf32", YpPIXEL_GRAYA, 2, F32}, false, "p.png", {"GRAYAu16", YpPIXEL_GRAYA, 2, U16}, false},
    {{"RGBAf32", YpPIXEL_RGBA, 4, F32}, false, "q.jpg", {"RGB8", YpPIXEL_RGB, 3, U8}, true},
    {{"RGBf16", YpPIXEL_RGB, 3, F16}, false, "r.jpg", {"RGB8", YpPIXEL_RGB, 3, U8}, false},
    {{"RG8", YpPIXEL_RG, 2, U8}, false, "s.png", {"RGB8", YpPIXEL_RGB, 3, U8}, false},
    {{"RGBi16", YpPIXEL_RGB, 3, I16}, false, "t.png", {"RGBu16", YpPIXEL_RGB, 3, U16}, false},
    {{"RGBf64", YpPIXEL_RGB, 3, F64}, false, "u.tif", {"RGBf32", YpPIXEL_RGB, 3, F32}, false},
    {{"RGBAf16", YpPIXEL_RGBA, 4, F16}, false, "v.tif", {"RGBAf16", YpPIXEL_RGBA, 4, F16}, false},
};

std::vector<std::string> Notes;

void _Note(int level, const char *prefix, const char *format, ...)
{
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Notes.push_back(std::to_string(level) + " " + prefix + " > " + text);
}

} // namespace

// Every picture the modules load saves in every format: as it is where the
// file holds it, else as a copy in the nearest format the file holds, which
// loads back with the picture's values; the caller's image stays as it was.
// Dropped alpha is noted when the image library's verbosity asks for it.
TEST_F(ImageModules, SavesConvertToTheNearestFormatTheFileHolds)
{
  YLogFunc log = Yp_LogFunc;
  Yp_LogFunc = _Note;
  Yp_Verbosity |= YpVERBOSITY_SAVE_NOTES;
  for (const Conversion &c : Conversions) {
    SCOPED_TRACE(std::string(c.Source.Name) + " -> " + c.File);
    Image image(UnitImage(c.Source, c.PaletteAlpha));
    const Bytes before(image.buffer(0)->Data, image.buffer(0)->Data + image.buffer(0)->BytesPerRow * 5);
    Notes.clear();
    ASSERT_EQ(YpImage_SaveToFile(image, nullptr, Path(c.File).c_str(), nullptr, 0, nullptr), 0);
    EXPECT_EQ(image->PixelBuffers_Count, 1);
    EXPECT_EQ(Bytes(image.buffer(0)->Data, image.buffer(0)->Data + before.size()), before);
    EXPECT_EQ(Notes.size(), c.AlphaDropped ? 1u : 0u);
    if (c.AlphaDropped && !Notes.empty()) {
      EXPECT_NE(Notes[0].find("8 JPEG > " + Path(c.File) + ": saved without its alpha channel"),
                std::string::npos)
          << Notes[0];
    }

    Image loaded(1, 1);
    ASSERT_EQ(YpImage_LoadFromFile(Path(c.File).c_str(), nullptr, nullptr, loaded), 0);
    const YpPixelBuffer *b = OnlyBuffer(loaded, c.Loaded);
    ASSERT_NE(b, nullptr);
    if (c.Loaded.Type == YpPIXEL_COLORINDEX) {
      EXPECT_EQ(Values<uint8_t>(b, 7, 5), Values<uint8_t>(image.buffer(0), 7, 5));
      continue;
    }
    // Within half a step of the stored precision; JPEG is lossy: on average
    // within a few steps.
    const bool jpeg = std::string(c.File).ends_with(".jpg");
    double error = 0;
    const double step = c.Loaded.Component == U8 ? 1.0 / 255 : c.Loaded.Component == U16 ? 1.0 / 65535 : 0;
    const int bytes = ImageIO_ComponentBytes(c.Loaded.Component);
    const bool gray = c.Loaded.Type == YpPIXEL_GRAY || c.Loaded.Type == YpPIXEL_GRAYA;
    const bool alpha = c.Loaded.Type == YpPIXEL_GRAYA || c.Loaded.Type == YpPIXEL_RGBA;
    const int colours = gray ? 1 : 3;
    for (int64_t y = 0; y < 5; y++)
      for (int64_t x = 0; x < 7; x++) {
        const std::vector<double> want = SourceRGBA(image, c.Source, x, y);
        for (int k = 0; k < colours + alpha; k++) {
          const int channel = k < colours ? k : 3;
          double expected = want[channel];
          if (step)
            expected = std::clamp(expected, 0.0, 1.0);
          const double got = Unit(c.Loaded.Component,
                                  GetValue(ImageIO_Row(b, y) + x * b->BytesPerPixel + k * bytes,
                                           c.Loaded.Component));
          error += std::fabs(got - expected);
          if (!jpeg) {
            EXPECT_NEAR(got, expected, step ? step / 2 + 1e-9 : std::max(1e-6, std::fabs(expected) / 1024))
                << x << "," << y << " channel " << k;
          }
        }
      }
    if (jpeg) {
      EXPECT_LT(error / (35 * (colours + alpha)), 0.04);
    }
  }
  // Without the verbosity bit nothing is said.
  Yp_Verbosity &= ~YpVERBOSITY_SAVE_NOTES;
  Notes.clear();
  Image rgba(UnitImage({"RGBA8", YpPIXEL_RGBA, 4, U8}));
  EXPECT_EQ(YpImage_SaveToFile(rgba, nullptr, Path("quiet.jpg").c_str(), nullptr, 0, nullptr), 0);
  EXPECT_TRUE(Notes.empty());
  Yp_LogFunc = log;
}
