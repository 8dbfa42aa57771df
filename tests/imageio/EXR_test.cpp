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
#include <ImfOutputFile.h>
#include <ImfRgbaFile.h>
#include <ImfTiledOutputFile.h>

#include <algorithm>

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
