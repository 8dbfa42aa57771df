// OpenEXR codec: every written format round-trips and reads in OpenEXR's own
// RGBA reader; files written by OpenEXR itself load (offset data windows,
// tiles, mixed half and float channels, luminance); damaged files and
// claimed sizes the file cannot hold are refused.
#include "ImageIOTest.h"

#include "exrio/EXR.h"


#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfRgbaFile.h>
#include <ImfStringAttribute.h>
#include <ImfThreading.h>
#include <ImfTiledOutputFile.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace imageiotest;

namespace {

// Files made in memory by OpenEXR.
class MemoryOut : public Imf::OStream {
public:
  MemoryOut() : Imf::OStream("reference") {}
  void write(const char c[], int n) override
  {
    if (Bytes.size() < At + n)
      Bytes.resize(At + n);
    memcpy(Bytes.data() + At, c, n);
    At += n;
  }
  uint64_t tellp() override { return At; }
  void seekp(uint64_t p) override { At = p; }
  imageiotest::Bytes Bytes;
  uint64_t At = 0;
};

class MemoryIn : public Imf::IStream {
public:
  explicit MemoryIn(const Bytes &b) : Imf::IStream("ours"), B(b) {}
  bool read(char c[], int n) override
  {
    if (At + n > B.size())
      throw std::runtime_error("short");
    memcpy(c, B.data() + At, n);
    At += n;
    return At < B.size();
  }
  uint64_t tellg() override { return At; }
  void seekg(uint64_t p) override { At = p; }
  const Bytes &B;
  uint64_t At = 0;
};

// A reference file: named channels of given types over a data window,
// channel c of pixel (x, y) (counted from the window's corner) holding
// PatternValue(x, y, c) of FLOAT32; scan lines or tiles of 16.
Bytes Reference(std::vector<std::pair<const char *, Imf::PixelType>> channels,
                const Imath::Box2i &window, bool tiled, Imf::Compression compression)
{
  int width = window.max.x - window.min.x + 1, height = window.max.y - window.min.y + 1;
  Imf::Header header(Imath::Box2i({0, 0}, {window.max.x + 2, window.max.y + 2}), window);
  header.compression() = compression;
  if (tiled)
    header.setTileDescription(Imf::TileDescription(16, 16, Imf::ONE_LEVEL));
  std::vector<std::vector<float>> floats(channels.size());
  std::vector<std::vector<Imath::half>> halves(channels.size());
  Imf::FrameBuffer frame;
  for (size_t c = 0; c < channels.size(); c++) {
    header.channels().insert(channels[c].first, Imf::Channel(channels[c].second));
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) {
        floats[c].push_back((float)PatternValue(x, y, (int)c, F32));
        halves[c].push_back(Imath::half(floats[c].back()));
      }
    bool half = channels[c].second == Imf::HALF;
    void *data = half ? (void *)halves[c].data() : (void *)floats[c].data();
    frame.insert(channels[c].first, Imf::Slice::Make(channels[c].second, data, window));
  }
  MemoryOut out;
  if (tiled) {
    Imf::TiledOutputFile file(out, header);
    file.setFrameBuffer(frame);
    file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
  } else {
    Imf::OutputFile file(out, header);
    file.setFrameBuffer(frame);
    file.writePixels(height);
  }
  return out.Bytes;
}

const Format Written[] = {
    {"RGBf16", YpPIXEL_RGB, 3, F16},   {"RGBf32", YpPIXEL_RGB, 3, F32},
    {"RGBAf16", YpPIXEL_RGBA, 4, F16}, {"RGBAf32", YpPIXEL_RGBA, 4, F32},
    {"GRAYf32", YpPIXEL_GRAY, 1, F32}, {"GRAYAf32", YpPIXEL_GRAYA, 2, F32},
};

Bytes Write(YpImage *image)
{
  Bytes file;
  EXPECT_EQ(ExrIO_Write(image, &file), 0);
  return file;
}

// Replaces the data window attribute's corner values of a file.
void SetDataWindowMax(Bytes &file, int32_t maxX, int32_t maxY)
{
  static const char name[] = "dataWindow\0box2i";
  auto at = std::search(file.begin(), file.end(), name, name + sizeof name);
  ASSERT_NE(at, file.end());
  size_t value = (at - file.begin()) + sizeof name + 4; // after the size field
  memcpy(&file[value + 8], &maxX, 4);
  memcpy(&file[value + 12], &maxY, 4);
}

} // namespace

TEST(ExrCodec, EveryWrittenFormatRoundTrips)
{
  for (const Format &f : Written) {
    Image source(PatternImage(21, 19, f));
    Bytes file = Write(source);
    Image loaded(1, 1);
    ASSERT_EQ(ExrIO_Read(file.data(), file.size(), loaded), 0) << f.Name;
    EXPECT_TRUE(HoldsPattern(loaded, 21, 19, f));
  }
}

// Large saves compress the blocks of rows on OpenEXR's thread pool, lent
// threads for the time they write: the files are the bytes written on one
// thread of the pool, and afterwards the pool has no threads again, so that
// a forked child saves too (with the pool's threads in the parent it would
// wait for them for ever).
TEST(ExrCodec, LargeSavesOnThreadsWriteTheSameBytesAndLeaveNoThreads)
{
  const Format formats[] = {{"RGBAf16", YpPIXEL_RGBA, 4, F16}, {"GRAYf32", YpPIXEL_GRAY, 1, F32}};
  for (const Format &f : formats) {
    Image source(PatternImage(1024, 256, f)); // a megabyte of pixels or more
    ASSERT_EQ(Imf::globalThreadCount(), 0);
    Imf::setGlobalThreadCount(1); // a count of the process's own: kept
    const Bytes alone = Write(source);
    EXPECT_EQ(Imf::globalThreadCount(), 1);
    Imf::setGlobalThreadCount(0);
    const Bytes threaded = Write(source);
    EXPECT_EQ(Imf::globalThreadCount(), 0);
    EXPECT_TRUE(threaded == alone) << f.Name;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<uint8_t> again;
      _exit(ExrIO_Write(source, &again) == 0 && again == threaded ? 0 : 1);
    }
    int status = -1;
    // Polled, so that a child that waits for ever fails the test.
    for (int i = 0; i < 6000 && waitpid(child, &status, WNOHANG) == 0; i++)
      usleep(10000);
    if (waitpid(child, &status, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << f.Name << ": the forked child's save did not end";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << f.Name;
  }
}

// A half-float RGBA save is the file OpenEXR's own RGBA writer makes of the
// same pixels with the same compression, byte for byte: rows fewer than one
// block of the compression, a last block cut short, and a save of a
// megabyte or more (whose blocks are compressed on threads).
TEST(ExrCodec, HalfRgbaSavesAreTheLibraryRgbaWritersBytes)
{
  const struct {
    int64_t Width, Height;
  } sizes[] = {{7, 5}, {33, 37}, {1024, 130}};
  for (const auto &size : sizes) {
    SCOPED_TRACE(std::to_string(size.Width) + " x " + std::to_string(size.Height));
    Image source(GrainyPatternImage(size.Width, size.Height, {"RGBAf16", YpPIXEL_RGBA, 4, F16}, 3, 5));
    const YpPixelBuffer *b = source.buffer(0);
    ASSERT_EQ(b->BytesPerRow, size.Width * 8);
    MemoryOut out;
    {
      Imf::RgbaOutputFile writer(out, Imf::Header((int)size.Width, (int)size.Height, 1,
                                                  Imath::V2f(0, 0), 1, Imf::INCREASING_Y,
                                                  Imf::ZIP_COMPRESSION),
                                 Imf::WRITE_RGBA);
      writer.setFrameBuffer((const Imf::Rgba *)(const void *)b->Data, 1, (size_t)size.Width);
      writer.writePixels((int)size.Height);
    }
    const Bytes ours = Write(source);
    EXPECT_EQ(ours.size(), out.Bytes.size());
    EXPECT_TRUE(ours == out.Bytes);
  }
}

TEST(ExrCodec, WhatWeWriteReadsInOpenExr)
{
  Image source(PatternImage(6, 4, {"RGBAf16", YpPIXEL_RGBA, 4, F16}));
  Bytes file = Write(source);
  MemoryIn in(file);
  Imf::RgbaInputFile reader(in);
  ASSERT_EQ(reader.dataWindow().max.x, 5);
  ASSERT_EQ(reader.dataWindow().max.y, 3);
  std::vector<Imf::Rgba> pixels(6 * 4);
  reader.setFrameBuffer(pixels.data(), 1, 6);
  reader.readPixels(0, 3);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 6; x++) {
      const Imf::Rgba &p = pixels[y * 6 + x];
      EXPECT_EQ((float)p.r, (float)PatternValue(x, y, 0, F16));
      EXPECT_EQ((float)p.a, (float)PatternValue(x, y, 3, F16));
    }
}

TEST(ExrCodec, LoadsFilesWrittenByOpenExr)
{
  const Imath::Box2i offset({3, -2}, {42, 17}); // 40 x 20, not at the origin
  const struct {
    const char *Name;
    std::vector<std::pair<const char *, Imf::PixelType>> Channels;
    bool Tiled;
    Imf::Compression Compression;
    Format Loaded;
  } cases[] = {
      {"half RGBA scan lines",
       {{"R", Imf::HALF}, {"G", Imf::HALF}, {"B", Imf::HALF}, {"A", Imf::HALF}},
       false, Imf::PIZ_COMPRESSION, {"RGBAf16", YpPIXEL_RGBA, 4, F16}},
      {"float RGB tiles",
       {{"R", Imf::FLOAT}, {"G", Imf::FLOAT}, {"B", Imf::FLOAT}},
       true, Imf::ZIP_COMPRESSION, {"RGBf32", YpPIXEL_RGB, 3, F32}},
      {"half colour with a float alpha",
       {{"R", Imf::HALF}, {"G", Imf::HALF}, {"B", Imf::HALF}, {"A", Imf::FLOAT}},
       false, Imf::NO_COMPRESSION, {"RGBAf32", YpPIXEL_RGBA, 4, F32}},
      {"half luminance", {{"Y", Imf::HALF}}, true, Imf::RLE_COMPRESSION,
       {"GRAYf32", YpPIXEL_GRAY, 1, F32}},
      // Four half channels of which only Y is kept: the others are decoded
      // and dropped.
      {"luminance among channels not kept",
       {{"B", Imf::HALF}, {"G", Imf::HALF}, {"Y", Imf::HALF}, {"Z", Imf::HALF}},
       false, Imf::ZIP_COMPRESSION, {"GRAYf32", YpPIXEL_GRAY, 1, F32}},
  };
  for (const auto &c : cases) {
    Bytes file = Reference(c.Channels, offset, c.Tiled, c.Compression);
    Image loaded(1, 1);
    ASSERT_EQ(ExrIO_Read(file.data(), file.size(), loaded), 0) << c.Name;
    EXPECT_EQ(loaded->Width, 40) << c.Name;
    EXPECT_EQ(loaded->Height, 20) << c.Name;
    const YpPixelBuffer *b = OnlyBuffer(loaded, c.Loaded);
    ASSERT_NE(b, nullptr) << c.Name;
    int bytes = ImageIO_ComponentBytes(c.Loaded.Component);
    for (size_t ch = 0; ch < c.Channels.size(); ch++) {
      const std::string kept = c.Loaded.Type == YpPIXEL_GRAY ? "Y" : "RGBA";
      size_t into = kept.find(c.Channels[ch].first[0]);
      if (into == std::string::npos)
        continue;
      for (int y = 0; y < 20; y += 7)
        for (int x = 0; x < 40; x += 9)
          EXPECT_EQ(GetValue(ImageIO_Row(b, y) + x * b->BytesPerPixel + into * bytes,
                             c.Loaded.Component),
                    PatternValue(x, y, (int)ch, F32))
              << c.Name << " " << c.Channels[ch].first << " " << x << "," << y;
    }
  }

  Bytes depthOnly = Reference({{"Z", Imf::FLOAT}}, offset, false, Imf::ZIP_COMPRESSION);
  Image loaded(1, 1);
  EXPECT_EQ(ExrIO_Read(depthOnly.data(), depthOnly.size(), loaded), YRES_UNSUPPORTED_FORMAT);
  EXPECT_EQ(loaded->PixelBuffers_Count, 0);
}

TEST(ExrCodec, DamagedFilesAreRefusedAndLeaveTheImageEmpty)
{
  Image source(PatternImage(64, 48, {"RGBAf32", YpPIXEL_RGBA, 4, F32}));
  Bytes good = Write(source);
  Image loaded(1, 1);
  for (const Bytes &cut : Truncations(good)) {
    int rc = ExrIO_Read(cut.data(), cut.size(), loaded);
    EXPECT_TRUE(rc == YRES_PREMATURE_END || rc == YRES_FILE_CORRUPTED) << cut.size() << ": " << rc;
    EXPECT_EQ(loaded->PixelBuffers_Count, 0);
  }

  // A million rows need a chunk table larger than the whole file.
  Bytes tall = good;
  SetDataWindowMax(tall, 63, 999999);
  EXPECT_EQ(ExrIO_Read(tall.data(), tall.size(), loaded), YRES_PREMATURE_END);
  // A billion columns of as many rows as before.
  Bytes wide = good;
  SetDataWindowMax(wide, 1 << 30, 47);
  int rc = ExrIO_Read(wide.data(), wide.size(), loaded);
  EXPECT_TRUE(rc == YRES_TOO_LARGE || rc == YRES_FILE_CORRUPTED) << rc;
  EXPECT_EQ(loaded->Width, 0);

  Bytes notExr = {0x76, 0x2f, 0x31, 0x02, 2, 0, 0, 0};
  EXPECT_EQ(ExrIO_Read(notExr.data(), notExr.size(), loaded), YRES_UNRECOGNIZED_FORMAT);
  Bytes header = {0x76, 0x2f, 0x31, 0x01, 2, 0, 0, 0, 'x'};
  EXPECT_EQ(ExrIO_Read(header.data(), header.size(), loaded), YRES_FILE_CORRUPTED);
  // Found by fuzzing: the magic number and half a version field.
  Bytes version = {0x76, 0x2f, 0x31, 0x01, 2};
  EXPECT_EQ(ExrIO_Read(version.data(), version.size(), loaded), YRES_FILE_CORRUPTED);
}

TEST(ExrCodec, ImagesWeDoNotWriteAreRefused)
{
  Bytes file;
  for (const Format &f : {Format{"RGBA8", YpPIXEL_RGBA, 4, U8}, Format{"RGBu16", YpPIXEL_RGB, 3, U16},
                          Format{"RGBX8", YpPIXEL_RGB, 4, U8}}) {
    Image image(2, 2);
    AddPattern(image, f.Type, f.Channels, f.Component);
    EXPECT_EQ(ExrIO_Write(image, &file), YRES_UNSUPPORTED_FORMAT) << f.Name;
  }
  Image empty(2, 2);
  EXPECT_EQ(ExrIO_Write(empty, &file), YRES_NO_DATA);
}

namespace exr_test {

// What OpenEXR's own RGBA reader gives for a file: half RGBA, row by row.
std::vector<Imf::Rgba> ReadWithOpenExr(const Bytes &file, int *width, int *height)
{
  MemoryIn in(file);
  Imf::RgbaInputFile reader(in);
  Imath::Box2i w = reader.dataWindow();
  *width = w.max.x - w.min.x + 1;
  *height = w.max.y - w.min.y + 1;
  std::vector<Imf::Rgba> pixels((size_t)*width * *height);
  reader.setFrameBuffer(pixels.data() - w.min.x - (size_t)w.min.y * *width, 1, *width);
  reader.readPixels(w.min.y, w.max.y);
  return pixels;
}

// The loaded half samples equal OpenEXR's, channel by channel.
::testing::AssertionResult SameAsOpenExr(const Bytes &file, const YpImage *loaded, int channels)
{
  int width, height;
  std::vector<Imf::Rgba> pixels = ReadWithOpenExr(file, &width, &height);
  if (loaded->Width != width || loaded->Height != height)
    return ::testing::AssertionFailure() << "size " << loaded->Width << "x" << loaded->Height;
  const YpPixelBuffer *b = loaded->PixelBuffers[0];
  if (b->Format.ComponentType != F16 || b->Format.Channels != channels)
    return ::testing::AssertionFailure() << "format";
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const Imf::Rgba &p = pixels[(size_t)y * width + x];
      const Imath::half want[4] = {p.r, p.g, p.b, p.a};
      for (int c = 0; c < channels; c++)
        if (GetValue(ImageIO_Row(b, y) + x * b->BytesPerPixel + c * 2, F16) != (float)want[c])
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel " << c;
    }
  return ::testing::AssertionSuccess();
}

// One channel as OpenEXR's own reader gives it in floats, row by row.
std::vector<float> ChannelWithOpenExr(const Bytes &file, const char *name)
{
  MemoryIn in(file);
  Imf::InputFile reader(in);
  Imath::Box2i w = reader.header().dataWindow();
  size_t width = w.max.x - w.min.x + 1, height = w.max.y - w.min.y + 1;
  std::vector<float> values(width * height);
  Imf::FrameBuffer frame;
  frame.insert(name, Imf::Slice::Make(Imf::FLOAT, values.data(), w));
  reader.setFrameBuffer(frame);
  reader.readPixels(w.min.y, w.max.y);
  return values;
}

// The loaded float channels equal OpenEXR's.
::testing::AssertionResult SameFloatsAsOpenExr(const Bytes &file, const YpImage *loaded,
                                               const std::vector<const char *> &names)
{
  const YpPixelBuffer *b = loaded->PixelBuffers[0];
  for (size_t c = 0; c < names.size(); c++) {
    std::vector<float> want = ChannelWithOpenExr(file, names[c]);
    for (int64_t y = 0; y < loaded->Height; y++)
      for (int64_t x = 0; x < loaded->Width; x++)
        if (GetValue(ImageIO_Row(b, y) + x * b->BytesPerPixel + c * 4, F32) !=
            want[y * loaded->Width + x])
          return ::testing::AssertionFailure() << names[c] << " " << x << "," << y;
  }
  return ::testing::AssertionSuccess();
}

} // namespace exr_test

// DWAA and DWAB, which the core library does not decode, load as OpenEXR
// reads them, in scan lines and tiles; damaged ones are refused.
TEST(ExrCodec, DwaFilesLoadAsOpenExrReadsThem)
{
  const Imath::Box2i offset({-5, 7}, {64, 46}); // 70 x 40, more than one DWA block of rows
  const std::vector<std::pair<const char *, Imf::PixelType>> rgba = {
      {"R", Imf::HALF}, {"G", Imf::HALF}, {"B", Imf::HALF}, {"A", Imf::HALF}};
  for (Imf::Compression compression : {Imf::DWAA_COMPRESSION, Imf::DWAB_COMPRESSION})
    for (bool tiled : {false, true}) {
      Bytes file = Reference(rgba, offset, tiled, compression);
      Image loaded(1, 1);
      ASSERT_EQ(ExrIO_Read(file.data(), file.size(), loaded), 0) << compression << " " << tiled;
      EXPECT_TRUE(exr_test::SameAsOpenExr(file, loaded, 4)) << compression << " " << tiled;

      for (const Bytes &cut : Truncations(file)) {
        int rc = ExrIO_Read(cut.data(), cut.size(), loaded);
        EXPECT_TRUE(rc == YRES_PREMATURE_END || rc == YRES_FILE_CORRUPTED) << cut.size() << ": " << rc;
        EXPECT_EQ(loaded->PixelBuffers_Count, 0);
      }
    }

  // A float picture keeps its floats; a luminance one loads as gray.
  Bytes floats = Reference({{"R", Imf::FLOAT}, {"G", Imf::FLOAT}, {"B", Imf::FLOAT}}, offset, false,
                           Imf::DWAB_COMPRESSION);
  Image loaded(1, 1);
  ASSERT_EQ(ExrIO_Read(floats.data(), floats.size(), loaded), 0);
  ASSERT_NE(OnlyBuffer(loaded, {"RGBf32", YpPIXEL_RGB, 3, F32}), nullptr);
  EXPECT_TRUE(exr_test::SameFloatsAsOpenExr(floats, loaded, {"R", "G", "B"}));
  Bytes gray = Reference({{"Y", Imf::HALF}}, offset, true, Imf::DWAA_COMPRESSION);
  ASSERT_EQ(ExrIO_Read(gray.data(), gray.size(), loaded), 0);
  ASSERT_NE(OnlyBuffer(loaded, {"GRAYf32", YpPIXEL_GRAY, 1, F32}), nullptr);
  EXPECT_TRUE(exr_test::SameFloatsAsOpenExr(gray, loaded, {"Y"}));

  // A chunk table entry pointing past the end, and a claimed size the file
  // cannot hold.
  Bytes file = Reference(rgba, offset, false, Imf::DWAA_COMPRESSION);
  Bytes lost = file;
  // The chunk table follows the header, whose last attribute here is the
  // 4-byte "screenWindowWidth" float and an empty name.
  static const char last[] = "screenWindowWidth\0float";
  auto found = std::search(lost.begin(), lost.end(), last, last + sizeof last);
  ASSERT_NE(found, lost.end());
  size_t table = (found - lost.begin()) + sizeof last + 4 + 4 + 1;
  ASSERT_GT(table, 0u);
  uint64_t first;
  memcpy(&first, &lost[table], 8);
  ASSERT_GT(first, table) << "not the chunk table";
  ASSERT_LT(first, lost.size()) << "not the chunk table";
  uint64_t far = lost.size() * 4;
  memcpy(&lost[table + 8], &far, 8);
  // OpenEXR rebuilds such a table from the chunks themselves: the picture
  // loads whole, or not at all.
  int lostRc = ExrIO_Read(lost.data(), lost.size(), loaded);
  if (lostRc == 0)
    EXPECT_TRUE(exr_test::SameAsOpenExr(file, loaded, 4));
  else
    EXPECT_EQ(lostRc, YRES_FILE_CORRUPTED);
  Bytes wide = file;
  SetDataWindowMax(wide, 1 << 30, 46);
  int rc = ExrIO_Read(wide.data(), wide.size(), loaded);
  EXPECT_TRUE(rc == YRES_TOO_LARGE || rc == YRES_FILE_CORRUPTED || rc == YRES_PREMATURE_END) << rc;

  // An attribute of a type the core library does not know, claiming 1.5 GB:
  // the core library passes over it, the C++ library would allocate it.
  MemoryOut out;
  {
    Imf::Header header(4, 4);
    header.compression() = Imf::DWAA_COMPRESSION;
    header.insert("note", Imf::StringAttribute("abcdefgh"));
    Imf::RgbaOutputFile writer(out, header, Imf::WRITE_RGBA);
    std::vector<Imf::Rgba> pixels(16, Imf::Rgba(0.5f, 0.25f, 1.0f, 1.0f));
    writer.setFrameBuffer(pixels.data(), 1, 4);
    writer.writePixels(4);
  }
  Bytes noted = out.Bytes;
  ASSERT_EQ(ExrIO_Read(noted.data(), noted.size(), loaded), 0);
  static const char attribute[] = "note\0string";
  auto note = std::search(noted.begin(), noted.end(), attribute, attribute + sizeof attribute);
  ASSERT_NE(note, noted.end());
  size_t type = (note - noted.begin()) + 5;
  noted[type + 5] = 'q'; // "strinq"
  int32_t claimed = 0x60000000;
  memcpy(&noted[type + 7], &claimed, 4);
  EXPECT_EQ(ExrIO_Read(noted.data(), noted.size(), loaded), YRES_FILE_CORRUPTED);

  // Found by fuzzing: a luminance/chroma file whose header names its data
  // window (and compression) twice, the second window vast. The core library
  // keeps the first, the C++ library the last and allocates its row buffers
  // for it (gigabytes), so the file is refused before the C++ library sees it.
  auto corpus = [](const char *name) {
    std::ifstream in(std::string(YLV_FUZZ_CORPUS_DIR) + "/EXR_fuzz/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  Bytes repeated = corpus("repeated-data-window.exr");
  ASSERT_EQ(repeated.size(), 408u);
  EXPECT_EQ(ExrIO_Read(repeated.data(), repeated.size(), loaded), YRES_FILE_CORRUPTED);

  // Also found by fuzzing: an attribute of type "compression" stating 10
  // bytes. The core library passes over the 10, the C++ library reads its one
  // byte and takes the next nine for a second, vast data window.
  Bytes misSized = corpus("mis-sized-attribute.exr");
  ASSERT_EQ(misSized.size(), 374u);
  EXPECT_EQ(ExrIO_Read(misSized.data(), misSized.size(), loaded), YRES_FILE_CORRUPTED);
}

// Luminance/chroma files (Y, RY, BY, subsampled) load in colour, with or
// without alpha, as OpenEXR's RGBA interface gives them.
TEST(ExrCodec, LuminanceChromaFilesLoadInColour)
{
  const Imath::Box2i window({2, 4}, {41, 25}); // 40 x 22
  std::vector<Imf::Rgba> pixels;
  for (int y = 0; y < 22; y++)
    for (int x = 0; x < 40; x++)
      pixels.emplace_back(0.2f + x * 0.02f, 0.5f + y * 0.01f, 0.9f - x * 0.01f, 1.0f - y * 0.03f);
  for (Imf::RgbaChannels kind : {Imf::WRITE_YC, Imf::WRITE_YCA})
    for (Imf::Compression compression : {Imf::PIZ_COMPRESSION, Imf::DWAA_COMPRESSION}) {
      MemoryOut out;
      {
        Imf::Header header(Imath::Box2i({0, 0}, {45, 30}), window);
        header.compression() = compression;
        Imf::RgbaOutputFile file(out, header, kind);
        file.setFrameBuffer(pixels.data() - 2 - 4 * 40, 1, 40);
        file.writePixels(22);
      }
      bool alpha = kind == Imf::WRITE_YCA;
      Image loaded(1, 1);
      ASSERT_EQ(ExrIO_Read(out.Bytes.data(), out.Bytes.size(), loaded), 0) << kind;
      ASSERT_EQ(loaded->PixelBuffers[0]->Format.PixelType, alpha ? YpPIXEL_RGBA : YpPIXEL_RGB);
      EXPECT_TRUE(exr_test::SameAsOpenExr(out.Bytes, loaded, alpha ? 4 : 3)) << kind;
      // Colour, not gray: red falls and blue rises across the picture.
      const YpPixelBuffer *b = loaded->PixelBuffers[0];
      EXPECT_GT(GetValue(ImageIO_Row(b, 5) + 30 * b->BytesPerPixel, F16),
                GetValue(ImageIO_Row(b, 5) + 30 * b->BytesPerPixel + 4, F16));
    }
}
