// The KTX module through the image library's registry: registration, probe,
// loading of every payload path with levels, orientation, byte order and cube
// maps, files of the astcenc program, truncated files, and saving and
// loading back.
#include "KtxModule.h"

#include "../core/SmallDisk.h"
#include "../core/TempDir.h"
#include "../image/ImageTest.h"

#include "ycore/Half.h"
#include "ycore/ObjectList.h"

#include <string.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ktx_test {

using namespace ktxtest;
using imagetest::Image;
using imagetest::Pixel;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint8_t kIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                     0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

// A KTX file made in the test: header fields, key/value entries and levels.
struct KtxFile {
  uint32_t glType = 0x1401, glTypeSize = 1, glFormat = 0x1908, glInternalFormat = 0x8058,
           glBaseInternalFormat = 0x1908, width = 1, height = 1, depth = 0, arrays = 0, faces = 1,
           levels = 1;
  std::vector<std::pair<std::string, std::string>> keys; // the value as stored
  std::vector<Bytes> levelData;                          // every face of a level, one after another
  bool swapped = false;                                  // written by a machine of the other order

  void Put(Bytes &out, uint32_t v) const
  {
    if (swapped)
      v = __builtin_bswap32(v);
    const uint8_t *p = (const uint8_t *)&v;
    out.insert(out.end(), p, p + 4);
  }

  Bytes Build() const
  {
    Bytes keyValues;
    for (const auto &[key, value] : keys) {
      Put(keyValues, (uint32_t)(key.size() + 1 + value.size()));
      keyValues.insert(keyValues.end(), key.begin(), key.end());
      keyValues.push_back(0);
      keyValues.insert(keyValues.end(), value.begin(), value.end());
      keyValues.resize((keyValues.size() + 3) & ~size_t(3), 0);
    }
    Bytes out(kIdentifier, kIdentifier + 12);
    Bytes order = swapped ? Bytes{4, 3, 2, 1} : Bytes{1, 2, 3, 4};
    out.insert(out.end(), order.begin(), order.end());
    for (uint32_t v : {glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat,
                       width, height, depth, arrays, faces, levels, (uint32_t)keyValues.size()})
      Put(out, v);
    out.insert(out.end(), keyValues.begin(), keyValues.end());
    for (const Bytes &level : levelData) {
      Put(out, (uint32_t)(level.size() / std::max<uint32_t>(faces, 1)));
      out.insert(out.end(), level.begin(), level.end());
    }
    return out;
  }
};

Bytes Count(size_t n, uint8_t from = 1)
{
  Bytes b(n);
  for (size_t i = 0; i < n; i++)
    b[i] = (uint8_t)(from + i);
  return b;
}

Bytes Halves(const std::vector<float> &values)
{
  Bytes out;
  for (float v : values) {
    uint16_t h = Y_Float32ToFloat16(&v);
    out.insert(out.end(), (uint8_t *)&h, (uint8_t *)&h + 2);
  }
  return out;
}

// Loads from an exactly sized copy, so that the sanitizer sees any read past it.
int Load(const Bytes &file, YpImage *image)
{
  std::unique_ptr<uint8_t[]> copy(new uint8_t[file.size() ? file.size() : 1]);
  if (!file.empty())
    memcpy(copy.get(), file.data(), file.size());
  return YpImage_LoadFromMemory(Format(), copy.get(), (int64_t)file.size(), 0, image);
}

YpPixelBuffer *Buffer(YpImage *image, int32_t type, int32_t channels, int32_t component)
{
  return YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr);
}

Bytes Contents(const YpPixelBuffer *b, const YpImage *image)
{
  return b && b->Data ? Bytes(b->Data, b->Data + b->BytesPerRow * image->Height) : Bytes{};
}

YpSubImagesInfo *Levels(YpImage *image)
{
  return (YpSubImagesInfo *)YpImageComponent_ByClass(image, YpSubImagesInfo_class, 0);
}

// The buffer's rows in reverse order.
Bytes Flipped(const Bytes &rows, size_t rowBytes)
{
  Bytes out;
  for (size_t y = rows.size() / rowBytes; y-- > 0;)
    out.insert(out.end(), rows.begin() + y * rowBytes, rows.begin() + (y + 1) * rowBytes);
  return out;
}

std::string Captured(const std::function<void()> &run)
{
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

} // namespace

using KTXFiles = TempDirTest;

TEST(KTX, RegistersFromTheModuleList)
{
  ASSERT_NE(Format(), nullptr);
  YpImageFormat *format = Format();
  EXPECT_EQ(format->Size, 128u);
  EXPECT_EQ(format->NeedsFileStream, 1);
  EXPECT_EQ(YpImageFormat_ByExtension(".ktx"), format);
  const uint8_t *identifier = Symbol<const uint8_t *>("_FileIdentifier");
  ASSERT_NE(identifier, nullptr);
  EXPECT_EQ(memcmp(identifier, kIdentifier, 12), 0);

  // A second registration of the active module fails, and says so; the first stays.
  YPlugin *plugin = Module();
  std::string out = Captured([&] { EXPECT_EQ(plugin->Init(plugin), YRES_ALREADY_EXISTS); });
  EXPECT_NE(out.find("Attempting to overwrite an active I/O module [KTX]"), std::string::npos);
  EXPECT_EQ(YpImageFormat_ByName("KTX"), format);
  // Exit removes it, a new init registers a fresh copy.
  EXPECT_EQ(plugin->Exit(0), 0);
  EXPECT_EQ(YpImageFormat_ByName("KTX"), nullptr);
  EXPECT_EQ(plugin->Exit(0), 0);
  ASSERT_EQ(plugin->Init(plugin), 0);
  EXPECT_NE(Format(), nullptr);
}

TEST_F(KTXFiles, ProbeResults)
{
  ASSERT_NE(Format(), nullptr);
  KtxFile header;
  header.width = 7;
  header.height = 5;
  Bytes good = header.Build();
  Bytes badIdentifier = good, badOrder = good;
  badIdentifier[1] = 'X';
  badOrder[15] = 5;
  struct Case {
    const char *what;
    Bytes bytes;
    int32_t mode;
    int result;
  } cases[] = {
      {"a KTX file", good, 1, 0},
      {"writing", good, 2, YRES_UNSUPPORTED_OPERATION},
      {"63 bytes", Bytes(good.begin(), good.begin() + 63), 1, YRES_PREMATURE_END},
      {"another identifier", badIdentifier, 1, YRES_UNSUPPORTED_FORMAT},
      {"an unknown byte order", badOrder, 1, YRES_FILE_CORRUPTED},
  };
  for (const Case &c : cases) {
    YpImageFile file;
    YpImageFile_Init(&file);
    file.FromMemory = 1;
    file.Data = (void *)c.bytes.data();
    file.DataSize = (int64_t)c.bytes.size();
    Image image(0, 0);
    EXPECT_EQ(Format()->Open(&file, image, c.mode), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(image->Width, 7);
      EXPECT_EQ(image->Height, 5);
    }
  }

  // From files: a missing one, a short one, and the probe of the host's loader.
  Write("short.ktx", "0123456789");
  Write("good.ktx", std::string(good.begin(), good.end()));
  const std::pair<const char *, int> files[] = {
      {"missing.ktx", YRES_CANNOT_OPEN_FILE}, {"short.ktx", YRES_PREMATURE_END}, {"good.ktx", 0}};
  for (auto [name, result] : files) {
    YpImageFile file;
    YpImageFile_Init(&file);
    std::string path = Path(name);
    file.Path = path.data();
    EXPECT_EQ(Format()->Open(&file, nullptr, 1), result) << name;
  }
  YpImageFile *opened = YpImageFile_Open(Path("good.ktx").c_str(), nullptr, nullptr,
                                         Image(0, 0), 1);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Format, Format());
  YpImageFile_Close(opened);
}

// Uncompressed payloads: copies, RGB rows into RGBX, orientation and byte order.
TEST(KTX, UncompressedPayloads)
{
  ASSERT_NE(Format(), nullptr);
  auto withKey = [](KtxFile f, std::string value) {
    f.keys = {{"Other", "x"}, {"KTXorientation", value}};
    return f;
  };
  KtxFile rgba8;
  rgba8.width = 2;
  rgba8.height = 2;
  rgba8.levelData = {Count(16)};
  Bytes rgba8Flipped = Flipped(Count(16), 8);

  KtxFile rgb8 = rgba8; // 3 x 2, rows of 9 bytes padded to 12
  rgb8.glFormat = 0x1907;
  rgb8.glInternalFormat = 0x8051;
  rgb8.width = 3;
  rgb8.levelData = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0}};

  KtxFile srgba8 = rgba8;
  srgba8.glInternalFormat = 0x8C43;

  KtxFile gray16 = rgba8; // written big-endian: the pixels stay as stored
  gray16.glType = 0x1403;
  gray16.glFormat = gray16.glBaseInternalFormat = 0x1909;
  gray16.glInternalFormat = 0x8042;
  gray16.levelData = {Count(8)};
  gray16.swapped = true;

  struct Case {
    const char *what;
    KtxFile file;
    int32_t type, channels, component;
    Bytes pixels;
  } cases[] = {
      {"RGBA8, no orientation: flipped", rgba8, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, rgba8Flipped},
      {"rows downwards", withKey(rgba8, std::string("S=r,T=d\0", 8)), YpPIXEL_RGBA, 0,
       YRESTYPE_UINT8, Count(16)},
      {"rows upwards", withKey(rgba8, "S=r,T=u"), YpPIXEL_RGBA, 0, YRESTYPE_UINT8, rgba8Flipped},
      {"unreadable orientation", withKey(rgba8, "down"), YpPIXEL_RGBA, 0, YRESTYPE_UINT8,
       rgba8Flipped},
      {"SRGB8_ALPHA8", srgba8, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, rgba8Flipped},
      {"RGB8 into RGBX", rgb8, YpPIXEL_RGB, 4, YRESTYPE_UINT8,
       {11, 12, 13, 255, 14, 15, 16, 255, 17, 18, 19, 255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}},
      {"byte-swapped GRAY16", gray16, YpPIXEL_GRAY, 0, YRESTYPE_UINT16, {5, 6, 7, 8, 1, 2, 3, 4}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Image image(0, 0);
    ASSERT_EQ(Load(c.file.Build(), image), 0);
    EXPECT_EQ(image->Width, c.file.width);
    EXPECT_EQ(image->Height, 2);
    YpPixelBuffer *b = Buffer(image, c.type, c.channels, c.component);
    ASSERT_NE(b, nullptr) << imagetest::Formats(image);
    EXPECT_EQ(Contents(b, image), c.pixels);
    EXPECT_GE(b->ChangeCounter, 1);
    EXPECT_EQ(Levels(image), nullptr); // one level: no sub-images
  }
}

TEST(KTX, MipLevelsBecomeNamedSubImages)
{
  ASSERT_NE(Format(), nullptr);
  KtxFile f;
  f.width = 4;
  f.height = 2;
  f.levels = 3;
  f.keys = {{"KTXorientation", std::string("S=r,T=d\0", 8)}};
  f.levelData = {Count(32), Count(8, 100), Count(4, 200)};
  Image image(0, 0);
  ASSERT_EQ(Load(f.Build(), image), 0);
  YpSubImagesInfo *levels = Levels(image);
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->SubImages_Count, 2);
  EXPECT_EQ(levels->CurrentSubImage, 0);
  int64_t sizes[2][2] = {{2, 1}, {1, 1}};
  for (int n = 1; n <= 2; n++) {
    YpImage *level = levels->SubImages[n - 1];
    EXPECT_EQ(level->Header.Name, YpStringMIPLevelNames[n]); // borrowed: the table's text
    EXPECT_EQ(level->Width, sizes[n - 1][0]);
    EXPECT_EQ(level->Height, sizes[n - 1][1]);
    EXPECT_EQ(Contents(Buffer(level, YpPIXEL_RGBA, 0, YRESTYPE_UINT8), level), f.levelData[n]);
  }

  // No levels: the header's size, no pixels.
  f.levels = 0;
  f.levelData.clear();
  Image empty(0, 0);
  ASSERT_EQ(Load(f.Build(), empty), 0);
  EXPECT_EQ(empty->Width, 4);
  EXPECT_EQ(empty->PixelBuffers_Count, 0);

  // More levels than level names: the first 16 are read.
  f.width = f.height = 1;
  f.levels = 40;
  for (int n = 0; n < 40; n++)
    f.levelData.push_back(Count(4, (uint8_t)n));
  Image many(0, 0);
  ASSERT_EQ(Load(f.Build(), many), 0);
  ASSERT_NE(Levels(many), nullptr);
  EXPECT_EQ(Levels(many)->SubImages_Count, 15);
  EXPECT_EQ(Levels(many)->SubImages[14]->Header.Name, YpStringMIPLevelNames[15]);
}

TEST(KTX, HalfFloatCubeMapFillsThreeByTwoCells)
{
  ASSERT_NE(Format(), nullptr);
  // Faces of 4 x 4; the red of face f's file pixel (j, i) is f * 16 + i * 4 + j.
  KtxFile f;
  f.glType = 0x140B;
  f.glTypeSize = 2;
  f.glInternalFormat = 0x881A;
  f.width = f.height = 4;
  f.faces = 6;
  f.levels = 2;
  for (int size : {4, 2}) {
    std::vector<float> values;
    for (int face = 0; face < 6; face++)
      for (int i = 0; i < size * size; i++)
        values.insert(values.end(), {(float)(face * 16 + i), 0.5f, 0.25f, 1.0f});
    f.levelData.push_back(Halves(values));
  }
  Image image(0, 0);
  ASSERT_EQ(Load(f.Build(), image), 0);
  ASSERT_EQ(image->Width, 12);
  ASSERT_EQ(image->Height, 8);
  YpPixelBuffer *b = Buffer(image, YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32);
  ASSERT_NE(b, nullptr);
  auto red = [&](YpPixelBuffer *buffer, int64_t width, int64_t x, int64_t y) {
    return ((float *)buffer->Data)[(y * width + x) * 4];
  };
  struct Cell {
    int column, row;
    bool turned;
  } cells[6] = {{0, 0, false}, {0, 1, false}, {1, 1, true}, {1, 0, true}, {2, 0, false}, {2, 1, false}};
  for (int face = 0; face < 6; face++)
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) {
        const Cell &c = cells[face];
        int x = c.column * 4 + (c.turned ? 3 - j : j), y = c.row * 4 + (c.turned ? 3 - i : i);
        EXPECT_EQ(red(b, 12, x, y), face * 16 + i * 4 + j) << "face " << face;
      }
  // Level 1: 2 x 2 faces in a 6 x 4 image.
  ASSERT_NE(Levels(image), nullptr);
  YpImage *level = Levels(image)->SubImages[0];
  ASSERT_EQ(level->Width, 6);
  ASSERT_EQ(level->Height, 4);
  YpPixelBuffer *lb = Buffer(level, YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32);
  EXPECT_EQ(red(lb, 6, 1, 0), 1);       // +X pixel (1, 0)
  EXPECT_EQ(red(lb, 6, 3, 1), 3 * 16);  // -Y turned: its first pixel at the cell's far corner
}

TEST(KTX, HalfFloatRowsAndTheirEnd)
{
  ASSERT_NE(Format(), nullptr);
  KtxFile rgb;
  rgb.glType = 0x140B;
  rgb.glFormat = rgb.glBaseInternalFormat = 0x1907;
  rgb.glInternalFormat = 0x881B;
  rgb.width = 2;
  rgb.levelData = {Halves({1, 2, 3, 4, 5, 6})};
  Image image(0, 0);
  std::string out = Captured([&] { ASSERT_EQ(Load(rgb.Build(), image), 0); });
  EXPECT_NE(out.find("IMPLEMENT ME 881b"), std::string::npos) << out;
  YpPixelBuffer *b = Buffer(image, YpPIXEL_RGB, 0, YRESTYPE_FLOAT32);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(((float *)b->Data)[5], 6.0f);

  KtxFile rg = rgb;
  rg.glFormat = rg.glBaseInternalFormat = rg.glInternalFormat = 0x8227;
  rg.levelData = {Halves({1, 2, 3, 4})};
  Image rgImage(0, 0);
  ASSERT_EQ(Load(rg.Build(), rgImage), 0);
  b = Buffer(rgImage, YpPIXEL_RG, 0, YRESTYPE_FLOAT32);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(((float *)b->Data)[3], 4.0f);

  // One- and two-channel half floats (R16F, RG16F) load with their values.
  for (uint32_t internal : {0x822Du, 0x822Fu}) {
    bool two = internal == 0x822F;
    KtxFile sized = rgb;
    sized.glFormat = sized.glBaseInternalFormat = two ? 0x8227 : 0x1903;
    sized.glInternalFormat = internal;
    sized.height = 2;
    std::vector<float> values = {0.5f, -2.0f, 1024.0f, 0.125f, 3.0f, -0.25f, 7.5f, 65504.0f};
    values.resize(two ? 8 : 4);
    sized.levelData = {Halves(values)};
    Image sizedImage(0, 0);
    Captured([&] { ASSERT_EQ(Load(sized.Build(), sizedImage), 0) << internal; });
    b = Buffer(sizedImage, two ? YpPIXEL_RG : YpPIXEL_GRAY, 0, YRESTYPE_FLOAT32);
    ASSERT_NE(b, nullptr) << internal;
    for (size_t i = 0; i < values.size(); i++)
      EXPECT_EQ(((float *)(b->Data + i / (two ? 4 : 2) * b->BytesPerRow))[i % (two ? 4 : 2)],
                values[i])
          << internal << " " << i;
  }

  // RGBA halves of a 2 x 2 image ending inside the second row: the base
  // level is not whole, and the load fails.
  KtxFile cut;
  cut.glType = 0x140B;
  cut.glInternalFormat = 0x881A;
  cut.width = cut.height = 2;
  Bytes rows = Halves({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4});
  cut.levelData = {rows};
  Bytes file = cut.Build();
  file.resize(file.size() - 10);
  Image cutImage(0, 0);
  EXPECT_EQ(Load(file, cutImage), YRES_PREMATURE_END);

  // The second level ending inside its row: the whole base level is kept and
  // the load ends with 0, the cut level not counted as changed.
  cut.levels = 2;
  cut.levelData = {rows, Halves({5, 5, 5, 5})};
  file = cut.Build();
  file.resize(file.size() - 2);
  ASSERT_EQ(Load(file, cutImage), 0);
  b = Buffer(cutImage, YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(((float *)b->Data)[15], 4.0f);
  EXPECT_EQ(b->ChangeCounter, 1);
  ASSERT_EQ(Levels(cutImage)->SubImages_Count, 1);
  EXPECT_EQ(Levels(cutImage)->SubImages[0]->PixelBuffers[0]->ChangeCounter, 0);
}

TEST(KTX, CompressedPayloads)
{
  ASSERT_NE(Format(), nullptr);
  // DXT1 as KTX prescribes compressed data: glType and glFormat 0. One block:
  // red and blue in the four-colour form, texel t taking entry t % 4. Not flipped.
  KtxFile dxt1;
  dxt1.glType = dxt1.glFormat = 0;
  dxt1.glTypeSize = 1;
  dxt1.glInternalFormat = 0x8C4D;
  dxt1.width = dxt1.height = 4;
  dxt1.levelData = {{0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4}};
  Image image(0, 0);
  std::string out = Captured([&] { ASSERT_EQ(Load(dxt1.Build(), image), 0); });
  EXPECT_EQ(out.find("IMPLEMENT ME"), std::string::npos) << out;
  EXPECT_EQ(out.find("Len 116"), std::string::npos) << "no 128 bytes before the face: no trace";
  YpPixelBuffer *b = Buffer(image, YpPIXEL_RGBA, 0, YRESTYPE_UINT8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Pixel(b, 2, 3), (Bytes{165, 0, 83, 255}));
  EXPECT_EQ(Pixel(b, 1, 0), (Bytes{0, 0, 248, 255}));

  // With 128 loaded bytes before the face the header trace runs.
  dxt1.keys = {{"pad", std::string(116, 'x')}};
  Image traced(0, 0);
  out = Captured([&] { ASSERT_EQ(Load(dxt1.Build(), traced), 0); });
  EXPECT_NE(out.find("Len 116"), std::string::npos) << out;
  EXPECT_EQ(Pixel(Buffer(traced, YpPIXEL_RGBA, 0, YRESTYPE_UINT8), 2, 3), (Bytes{165, 0, 83, 255}));

  // Formats without a decoder load their bytes as stored; ETC2 RGBA8 leaves the buffer.
  for (uint32_t internal : {0x83F2u, 0x83F3u, 0x9274u, 0x9278u}) {
    KtxFile raw = dxt1;
    raw.keys = {{"KTXorientation", "S=r,T=d"}};
    raw.glInternalFormat = internal;
    raw.glType = 0x1401;
    raw.levelData = {Count(16)};
    Image loaded(0, 0);
    out = Captured([&] { EXPECT_EQ(Load(raw.Build(), loaded), 0) << internal; });
    ASSERT_EQ(loaded->PixelBuffers_Count, 1) << internal;
    if (internal == 0x9278)
      EXPECT_NE(out.find("GL_COMPRESSED_RGBA8_ETC2_EAC"), std::string::npos);
    else
      EXPECT_EQ(Bytes(loaded.buffer(0)->Data, loaded.buffer(0)->Data + 16), Count(16)) << internal;
  }
}

// Files written by the astcenc program, and the same payloads wrapped here:
// the three RGBA block sizes and the sRGB 4 x 4 one, decoded in the sRGB
// profile.
TEST(KTX, AstcFilesOfTheAstcencProgram)
{
  ASSERT_NE(Format(), nullptr);
  for (std::string size : {"4x4", "6x6", "8x8", "4x4-srgb"}) {
    const int block = size[0] - '0';
    const bool srgb = size == "4x4-srgb";
    SCOPED_TRACE(size);
    Bytes file = ReadFile(DataPath("astc" + size + ".ktx"));
    Bytes decoded = ReadFile(DataPath("astc" + size + "-decoded.ktx"));
    ASSERT_GT(file.size(), 68u);
    ASSERT_GT(decoded.size(), 68u);
    uint32_t w, h;
    memcpy(&w, decoded.data() + 36, 4);
    memcpy(&h, decoded.data() + 40, 4);
    Bytes reference(decoded.begin() + 68, decoded.begin() + 68 + w * h * 4);

    // The file as it stands, probed by the host: no orientation entry, so flipped.
    Image image(0, 0);
    YpImageFormat *found = nullptr;
    ASSERT_EQ(YpImage_LoadFromFile(DataPath("astc" + size + ".ktx").c_str(), nullptr, &found, image), 0);
    EXPECT_EQ(found, Format());
    ASSERT_EQ(image->Width, w);
    EXPECT_EQ(Contents(Buffer(image, YpPIXEL_RGBA, 0, YRESTYPE_UINT8), image), Flipped(reference, w * 4));

    // Its payload in a byte-swapped file whose rows run downwards.
    KtxFile wrapped;
    wrapped.glType = wrapped.glFormat = 0;
    wrapped.glInternalFormat = srgb ? 0x93D0 : block == 4 ? 0x93B0 : block == 6 ? 0x93B4 : 0x93B7;
    wrapped.width = w;
    wrapped.height = h;
    wrapped.swapped = true;
    wrapped.keys = {{"KTXorientation", std::string("S=r,T=d\0", 8)}};
    wrapped.levelData = {Bytes(file.begin() + 68, file.end())};
    Image unflipped(0, 0);
    ASSERT_EQ(Load(wrapped.Build(), unflipped), 0);
    EXPECT_EQ(Contents(Buffer(unflipped, YpPIXEL_RGBA, 0, YRESTYPE_UINT8), unflipped), reference);
    // The sRGB profile is the one that decodes these blocks to the reference.
    if (srgb) {
      wrapped.glInternalFormat = 0x93B0;
      Image linear(0, 0);
      ASSERT_EQ(Load(wrapped.Build(), linear), 0);
      EXPECT_NE(Contents(Buffer(linear, YpPIXEL_RGBA, 0, YRESTYPE_UINT8), linear), reference);
    }
  }
}

// An HDR payload of the astcenc program (astcenc -ch) loads as RGBA half
// floats with the values of astcenc's own decompression (astcenc -dh),
// levels after an HDR level too; HDR blocks in an sRGB payload are refused.
TEST(KTX, HdrAstcLoadsAsHalfFloats)
{
  ASSERT_NE(Format(), nullptr);
  Image image(0, 0), reference(0, 0);
  std::string out = Captured([&] {
    ASSERT_EQ(YpImage_LoadFromFile(DataPath("astc4x4-hdr.ktx").c_str(), nullptr, nullptr, image), 0);
    ASSERT_EQ(YpImage_LoadFromFile(DataPath("astc4x4-hdr-decoded.ktx").c_str(), nullptr, nullptr,
                                   reference), 0);
  });
  EXPECT_EQ(out.find("HDR"), std::string::npos) << out;
  ASSERT_EQ(image->PixelBuffers_Count, 1) << imagetest::Formats(image);
  YpPixelBuffer *halves = Buffer(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT16);
  YpPixelBuffer *floats = Buffer(reference, YpPIXEL_RGB, 0, YRESTYPE_FLOAT32); // RGB16F rows
  ASSERT_NE(halves, nullptr) << imagetest::Formats(image);
  ASSERT_NE(floats, nullptr) << imagetest::Formats(reference);
  ASSERT_EQ(image->Width, 8);
  ASSERT_EQ(image->Height, 4);
  // The ASTC rows are flipped (no orientation entry), the half-float rows are not.
  float brightest = 0;
  for (int64_t y = 0; y < 4; y++)
    for (int64_t x = 0; x < 8; x++) {
      const uint16_t *got = (const uint16_t *)(halves->Data + (3 - y) * halves->BytesPerRow) + x * 4;
      const float *want = (const float *)(floats->Data + y * floats->BytesPerRow) + x * 3;
      for (int c = 0; c < 3; c++) {
        EXPECT_EQ(got[c], Y_Float32ToFloat16(&want[c])) << x << "," << y << " channel " << c;
        brightest = std::max(brightest, want[c]);
      }
      EXPECT_EQ(got[3], 0x3C00) << "opaque";
    }
  EXPECT_GT(brightest, 4.0f) << "values above 1 are kept";

  // Two levels: the second (the payload's first block, 4 x 2) is made in
  // half floats at once.
  Bytes file = ReadFile(DataPath("astc4x4-hdr.ktx"));
  Bytes payload(file.begin() + 68, file.end());
  ASSERT_EQ(payload.size(), 32u);
  KtxFile levels;
  levels.glType = levels.glFormat = 0;
  levels.glInternalFormat = 0x93B0;
  levels.width = 8;
  levels.height = 4;
  levels.levels = 2;
  levels.levelData = {payload, Bytes(payload.begin(), payload.begin() + 16)};
  Image levelled(0, 0);
  ASSERT_EQ(Load(levels.Build(), levelled), 0);
  EXPECT_EQ(Contents(Buffer(levelled, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT16), levelled),
            Contents(halves, image));
  ASSERT_NE(Levels(levelled), nullptr);
  ASSERT_EQ(Levels(levelled)->SubImages_Count, 1);
  YpImage *second = Levels(levelled)->SubImages[0];
  EXPECT_EQ(second->PixelBuffers_Count, 1);
  YpPixelBuffer *small = Buffer(second, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT16);
  ASSERT_NE(small, nullptr) << imagetest::Formats(second);
  // Its rows are those of the first block's left half, flipped.
  for (int64_t y = 0; y < 2; y++)
    EXPECT_EQ(memcmp(small->Data + y * small->BytesPerRow,
                     halves->Data + (3 - (1 - y)) * halves->BytesPerRow, 4 * 8), 0) << y;

  KtxFile srgb = levels;
  srgb.glInternalFormat = 0x93D0;
  srgb.levels = 1;
  srgb.levelData.resize(1);
  Image refused(0, 0);
  out = Captured([&] { EXPECT_EQ(Load(srgb.Build(), refused), YRES_UNSUPPORTED_FORMAT); });
  EXPECT_NE(out.find("HDR ASTC blocks in an sRGB payload"), std::string::npos) << out;
}

// Every cut of a set of files inside the header or the base level ends with
// "Premature end of data", and every later cut loads, never reading past the
// loaded bytes; sizes the data cannot fill are refused.
TEST(KTX, NothingIsReadBeyondTheLoadedBytes)
{
  ASSERT_NE(Format(), nullptr);
  std::vector<KtxFile> files(6);
  files[0].width = files[0].height = 4;
  files[0].levels = 3;
  files[0].keys = {{"KTXorientation", "S=r,T=d"}, {"note", "abc"}};
  files[0].levelData = {Count(64), Count(16), Count(4)};
  files[1].glFormat = 0x1907;
  files[1].glInternalFormat = 0x8051;
  files[1].width = 3;
  files[1].height = 3;
  files[1].levelData = {Count(36)};
  files[2].glType = 0x140B;
  files[2].glInternalFormat = 0x881A;
  files[2].width = files[2].height = 2;
  files[2].faces = 6;
  files[2].levelData = {Count(6 * 32)};
  files[3].glType = files[3].glFormat = 0;
  files[3].glInternalFormat = 0x8C4D;
  files[3].width = files[3].height = 8;
  files[3].keys = {{"pad", std::string(200, 'p')}};
  files[3].levelData = {Count(32)};
  files[4] = files[3];
  files[4].glInternalFormat = 0x93B0;
  files[4].keys.clear();
  files[4].levelData = {ReadFile(DataPath("astc4x4.ktx"))};
  files[4].levelData[0].erase(files[4].levelData[0].begin(), files[4].levelData[0].begin() + 68);
  files[4].width = 10;
  files[4].height = 6;
  files[5] = files[0];
  files[5].swapped = true;
  // The bytes each base level needs: 4 x 4 RGBA; three RGB rows, the last
  // one unpadded; six faces of 2 x 2 RGBA halves; 2 x 2 DXT1 blocks; 3 x 2
  // ASTC blocks.
  const size_t baseNeeds[] = {64, 12 + 12 + 9, 6 * 32, 4 * 8, 6 * 16, 64};
  for (size_t i = 0; i < files.size(); i++) {
    Bytes whole = files[i].Build();
    size_t levelBytes = 0;
    for (const Bytes &level : files[i].levelData)
      levelBytes += 4 + level.size();
    const size_t baseEnd = whole.size() - levelBytes + 4 + baseNeeds[i];
    for (size_t cut = 0; cut <= whole.size(); cut++) {
      Image image(0, 0);
      int rc = 0;
      Captured([&] { rc = Load(Bytes(whole.begin(), whole.begin() + cut), image); });
      EXPECT_EQ(rc, cut < baseEnd ? YRES_PREMATURE_END : 0) << "file " << i << " cut " << cut;
    }
  }

  // A key/value entry claiming more bytes than there are.
  Bytes broken = files[0].Build();
  uint32_t huge = 0xFFFFFFF0;
  memcpy(broken.data() + 64, &huge, 4);
  Image image(0, 0);
  EXPECT_EQ(Load(broken, image), 0);

  // A header asking for 65536 x 65536 pixels from 16 bytes.
  KtxFile big;
  big.width = big.height = 65536;
  big.levelData = {Count(16)};
  Image refused(0, 0);
  EXPECT_EQ(Load(big.Build(), refused), YRES_PREMATURE_END);
  EXPECT_EQ(refused->PixelBuffers_Count, 0);
  // Nor a later level after a first one without pixels (found by the fuzzer).
  KtxFile tall;
  tall.width = 0;
  tall.height = 0x54750004;
  tall.levels = 2;
  tall.levelData = {Count(4), Count(4)};
  Image tallImage(0, 0);
  EXPECT_EQ(Load(tall.Build(), tallImage), YRES_PREMATURE_END);
}

namespace {

struct SaveCase {
  const char *what;
  int32_t type, component;
  uint32_t glType, glFormat, glInternalFormat;
  int bytesPerPixel;
};

// An image of 5 x 3 with 3 levels in a format, its values exact in halves.
YpImage *LevelledImage(const SaveCase &c)
{
  YpImage *image = YpImage_New(5, 3, c.type, 0, c.component, 1);
  YpSubImagesInfo *levels =
      (YpSubImagesInfo *)YpImageComponent_ByClass(image, YpSubImagesInfo_class, 1);
  for (int n = 0; n < 3; n++) {
    int64_t w = n == 0 ? 5 : n == 1 ? 2 : 1, h = n == 0 ? 3 : 1;
    YpImage *level = n ? YpImage_New(w, h, c.type, 0, c.component, 1) : image;
    YpPixelBuffer *b = level->PixelBuffers[0];
    int64_t count = b->BytesPerRow * h;
    for (int64_t i = 0; i < count; i++)
      b->Data[i] = (uint8_t)(i * 7 + n);
    if (c.component == YRESTYPE_FLOAT32)
      for (int64_t i = 0; i < count / 4; i++)
        ((float *)b->Data)[i] = (float)(i + n) * 0.25f;
    if (n) {
      YObject_SetName(&level->Header, (char *)YpStringMIPLevelNames[n], 1);
      _YLst_ObjectAdd((YObject ***)&levels->SubImages, &levels->SubImages_Count, &level->Header);
    }
  }
  return image;
}

} // namespace

TEST_F(KTXFiles, SavedFilesLoadBackTheRightWayUp)
{
  ASSERT_NE(Format(), nullptr);
  const SaveCase cases[] = {
      {"RGBA float", YpPIXEL_RGBA, YRESTYPE_FLOAT32, 0x140B, 0x1908, 0x881A, 8},
      {"RGBA 8-bit", YpPIXEL_RGBA, YRESTYPE_UINT8, 0x1401, 0x1908, 0x8058, 4},
      {"RGB float", YpPIXEL_RGB, YRESTYPE_FLOAT32, 0x140B, 0x1907, 0x881B, 6},
      {"grey 16-bit", YpPIXEL_GRAY, YRESTYPE_UINT16, 0x1403, 0x1909, 0x8042, 2},
  };
  for (const SaveCase &c : cases) {
    SCOPED_TRACE(c.what);
    Image image(LevelledImage(c));
    char written[64];
    std::string path = Path("saved");
    ASSERT_EQ(YpImage_SaveToFile(image, nullptr, path.c_str(), written, sizeof written, Format()), 0);
    EXPECT_EQ(std::string(written), path + ".ktx");

    // The header other readers see: standard formats, rows top first and saying so.
    Bytes file = ReadFile(path + ".ktx");
    ASSERT_GT(file.size(), 64u);
    auto word = [&](size_t at) {
      uint32_t v;
      memcpy(&v, file.data() + at, 4);
      return v;
    };
    EXPECT_EQ(word(16), c.glType);
    EXPECT_EQ(word(24), c.glFormat);
    EXPECT_EQ(word(28), c.glInternalFormat);
    EXPECT_EQ(word(36), 5u);
    EXPECT_EQ(word(40), 3u);
    EXPECT_EQ(word(52), 1u);
    EXPECT_EQ(word(56), 3u);
    uint32_t keyValues = word(60);
    ASSERT_EQ(keyValues, 28u);
    EXPECT_EQ(std::string((char *)file.data() + 68, 23), std::string("KTXorientation\0S=r,T=d\0", 23));
    size_t at = 64 + keyValues;
    for (int64_t size : {5 * 3, 2 * 1, 1 * 1}) {
      EXPECT_EQ(word(at), (uint32_t)(size * c.bytesPerPixel));
      at += 4 + size * c.bytesPerPixel;
    }
    EXPECT_EQ(at, file.size());

    Image back(0, 0);
    ASSERT_EQ(YpImage_LoadFromFile((path + ".ktx").c_str(), nullptr, nullptr, back), 0);
    ASSERT_EQ(back->Width, 5);
    ASSERT_EQ(back->Height, 3);
    YpPixelBuffer *want = image->PixelBuffers[0];
    YpPixelBuffer *got = Buffer(back, c.type, 0, c.component);
    ASSERT_NE(got, nullptr) << imagetest::Formats(back);
    EXPECT_EQ(Contents(got, back), Contents(want, image));
    YpSubImagesInfo *levels = Levels(back);
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->SubImages_Count, 2);
    for (int n = 1; n <= 2; n++) {
      YpImage *level = levels->SubImages[n - 1];
      YpImage *original = Levels(image)->SubImages[n - 1];
      EXPECT_EQ(level->Header.Name, YpStringMIPLevelNames[n]);
      EXPECT_EQ(Contents(Buffer(level, c.type, 0, c.component), level),
                Contents(original->PixelBuffers[0], original));
    }
  }
}

TEST_F(KTXFiles, SaveRefusalsAndSavingToMemory)
{
  ASSERT_NE(Format(), nullptr);
  // No buffer the module writes: no file, and an earlier file kept.
  Image rg(YpImage_New(2, 2, YpPIXEL_RG, 0, YRESTYPE_UINT8, 1));
  std::string path = Path("rg.ktx");
  Captured([&] {
    EXPECT_EQ(YpImage_SaveToFile(rg, nullptr, path.c_str(), nullptr, 0, nullptr),
              YRES_NOT_IMPLEMENTED);
  });
  EXPECT_FALSE(std::filesystem::exists(path));
  Write("earlier.ktx", "earlier");
  Captured([&] {
    EXPECT_EQ(YpImage_SaveToFile(rg, nullptr, Path("earlier.ktx").c_str(), nullptr, 0, nullptr),
              YRES_NOT_IMPLEMENTED);
  });
  EXPECT_EQ(Read("earlier.ktx"), "earlier");

  // A level of another format than the image's.
  SaveCase rgba8{"", YpPIXEL_RGBA, YRESTYPE_UINT8, 0, 0, 0, 4};
  Image mixed(LevelledImage(rgba8));
  YpImage *level = Levels(mixed)->SubImages[0];
  YpImage_PixelBufferDel(level, level->PixelBuffers[0]);
  YpImage_PixelBufferAdd(level, YpPIXEL_GRAY, 0, YRESTYPE_UINT8, YpCREATE_ALLOCATE, nullptr);
  std::string out = Captured([&] {
    EXPECT_EQ(YpImage_SaveToFile(mixed, nullptr, Path("mixed.ktx").c_str(), nullptr, 0, nullptr),
              YRES_INCOMPATIBLE_DATA);
  });
  EXPECT_NE(out.find("pixel formats"), std::string::npos) << out;
  // A level that fails after the header was made: still no file at all.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  // Into memory, and back from it.
  Image image(LevelledImage(rgba8));
  void *data = nullptr;
  int64_t size = 0;
  ASSERT_EQ(YpImage_SaveToMemory(image, "x.ktx", nullptr, nullptr, &data, &size), 0);
  ASSERT_NE(data, nullptr);
  Bytes saved((uint8_t *)data, (uint8_t *)data + size);
  free(data);
  Image back(0, 0);
  ASSERT_EQ(Load(saved, back), 0);
  EXPECT_EQ(Contents(back.buffer(0), back), Contents(image.buffer(0), image));
}

// A palette picture and its levels are written as the RGBA colours of their
// pixels (indices past the palette black); the caller's image stays as it was.
TEST_F(KTXFiles, PalettePicturesSaveAsTheirColours)
{
  ASSERT_NE(Format(), nullptr);
  const YcRGBAiColor palette[] = {{65535, 0, 0, 65535}, {0, 32896, 65535, 65535}, {257, 514, 771, 32896}};
  auto indexed = [&](int64_t w, int64_t h, const Bytes &indices) {
    YpImage *image = YpImage_New(w, h, YpPIXEL_COLORINDEX, 0, YRESTYPE_UINT8, 1);
    memcpy(image->PixelBuffers[0]->Data, indices.data(), indices.size());
    image->Palette = (YcRGBAiColor *)malloc(sizeof palette);
    memcpy(image->Palette, palette, sizeof palette);
    image->NumOfPaletteColors = 3;
    return image;
  };
  Image image(indexed(3, 2, {0, 1, 2, 2, 7, 0}));
  YpSubImagesInfo *levels = (YpSubImagesInfo *)YpImageComponent_ByClass(image, YpSubImagesInfo_class, 1);
  YpImage *level = indexed(1, 1, {1});
  YObject_SetName(&level->Header, (char *)YpStringMIPLevelNames[1], 1);
  _YLst_ObjectAdd((YObject ***)&levels->SubImages, &levels->SubImages_Count, &level->Header);
  const Bytes before = Contents(image.buffer(0), image);

  ASSERT_EQ(YpImage_SaveToFile(image, nullptr, Path("indexed.ktx").c_str(), nullptr, 0, nullptr), 0);
  EXPECT_EQ(image->PixelBuffers_Count, 1);
  EXPECT_EQ(Contents(image.buffer(0), image), before);
  EXPECT_EQ(image->NumOfPaletteColors, 3);

  Image back(0, 0);
  ASSERT_EQ(YpImage_LoadFromFile(Path("indexed.ktx").c_str(), nullptr, nullptr, back), 0);
  EXPECT_EQ(Contents(Buffer(back, YpPIXEL_RGBA, 0, YRESTYPE_UINT8), back),
            (Bytes{255, 0, 0, 255, 0, 128, 255, 255, 1, 2, 3, 128,
                   1, 2, 3, 128, 0, 0, 0, 255, 255, 0, 0, 255}));
  ASSERT_NE(Levels(back), nullptr);
  ASSERT_EQ(Levels(back)->SubImages_Count, 1);
  YpImage *backLevel = Levels(back)->SubImages[0];
  EXPECT_EQ(Contents(Buffer(backLevel, YpPIXEL_RGBA, 0, YRESTYPE_UINT8), backLevel),
            (Bytes{0, 128, 255, 255}));
}

TEST_F(KTXFiles, AFullDiskKeepsTheEarlierFile)
{
  ASSERT_NE(Format(), nullptr);
  SmallDisk disk(Path("disk"), 16384);
  if (!disk.Reason().empty())
    GTEST_SKIP() << disk.Reason();
  Write("disk/big.ktx", "earlier");
  Image big(YpImage_New(64, 64, YpPIXEL_RGBA, 0, YRESTYPE_FLOAT32, 1)); // 32 KB of halves
  EXPECT_EQ(YpImage_SaveToFile(big, nullptr, Path("disk/big.ktx").c_str(), nullptr, 0, nullptr),
            YRES_NO_SPACE);
  EXPECT_EQ(Read("disk/big.ktx"), "earlier");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("disk")), {}), 1);
}

} // namespace ktx_test
