// PNG codec: every written format round-trips, files written by libpng
// itself load (bit depths below 8, palettes, interlacing, transparent colour),
// what we write reads back in libpng with 16-bit samples big-endian, and
// damaged files and unsupported images are refused.
#include "ImageIOTest.h"

#include "pngio/PNG.h"

#include <png.h>
#include <setjmp.h>
#include <zlib.h>

namespace png_test {

using namespace imageiotest;

namespace {

// A file written by libpng from rows in the file's own layout.
struct Written {
  Written(int width, int height, int colorType, int depth, std::vector<Bytes> rows = {},
          int interlace = PNG_INTERLACE_NONE)
      : Width(width), Height(height), ColorType(colorType), Depth(depth), Interlace(interlace),
        Rows(std::move(rows))
  {
  }
  int Width, Height, ColorType, Depth, Interlace;
  std::vector<Bytes> Rows;
  std::vector<png_color> Palette;
  Bytes Transparency;   // palette alpha
  png_color_16 Key{};   // transparent colour of gray and RGB files
  bool HasKey = false;
};

void _Append(png_structp png, png_bytep data, size_t n)
{
  Bytes *out = (Bytes *)png_get_io_ptr(png);
  out->insert(out->end(), data, data + n);
}

Bytes EncodeWithLibpng(const Written &w)
{
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  for (const Bytes &r : w.Rows)
    rows.push_back((png_bytep)r.data());
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the reference file";
    return {};
  }
  png_set_write_fn(png, &out, _Append, nullptr);
  png_set_IHDR(png, info, w.Width, w.Height, w.Depth, w.ColorType, w.Interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!w.Palette.empty())
    png_set_PLTE(png, info, w.Palette.data(), (int)w.Palette.size());
  if (!w.Transparency.empty())
    png_set_tRNS(png, info, w.Transparency.data(), (int)w.Transparency.size(), nullptr);
  if (w.HasKey)
    png_set_tRNS(png, info, nullptr, 0, &w.Key);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct _Reader {
  const Bytes *File;
  size_t At;
};

void _Take(png_structp png, png_bytep out, size_t n)
{
  _Reader *r = (_Reader *)png_get_io_ptr(png);
  if (n > r->File->size() - r->At)
    png_error(png, "short");
  memcpy(out, r->File->data() + r->At, n);
  r->At += n;
}

// Decodes with libpng and no transformations: rows as the file stores them.
bool DecodeWithLibpng(const Bytes &file, int *colorType, int *depth, std::vector<Bytes> *rows)
{
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  _Reader reader = {&file, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, _Take);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  *colorType = png_get_color_type(png, info);
  *depth = png_get_bit_depth(png, info);
  png_bytepp stored = png_get_rows(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  rows->clear();
  for (png_uint_32 y = 0; y < png_get_image_height(png, info); y++)
    rows->emplace_back(stored[y], stored[y] + rowBytes);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

const Format RoundTrips[] = {
    {"GRAY8", YpPIXEL_GRAY, 1, U8},     {"GRAYu16", YpPIXEL_GRAY, 1, U16},
    {"GRAYA8", YpPIXEL_GRAYA, 2, U8},   {"GRAYAu16", YpPIXEL_GRAYA, 2, U16},
    {"RGB8", YpPIXEL_RGB, 3, U8},       {"RGBu16", YpPIXEL_RGB, 3, U16},
    {"RGBA8", YpPIXEL_RGBA, 4, U8},     {"RGBAu16", YpPIXEL_RGBA, 4, U16},
};

Bytes Write(YpImage *image)
{
  Bytes file;
  EXPECT_EQ(PngIO_Write(image, &file), 0);
  return file;
}

// Sets a chunk's CRC after its data was changed.
void FixCrc(Bytes &file, size_t chunk)
{
  uint32_t length = (uint32_t)file[chunk] << 24 | file[chunk + 1] << 16 | file[chunk + 2] << 8 |
                    file[chunk + 3];
  uint32_t crc = (uint32_t)crc32(0, file.data() + chunk + 4, 4 + length);
  for (int i = 0; i < 4; i++)
    file[chunk + 8 + length + i] = (uint8_t)(crc >> (24 - 8 * i));
}

// The zlib stream of a file's IDAT chunks inflated: the filtered rows.
Bytes ImageData(const Bytes &file)
{
  Bytes stream, out;
  for (size_t at = 8; at + 12 <= file.size();) {
    size_t length = (size_t)file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    if (memcmp(&file[at + 4], "IDAT", 4) == 0)
      stream.insert(stream.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
    at += length + 12;
  }
  z_stream z = {};
  inflateInit(&z);
  z.next_in = stream.data();
  z.avail_in = (uInt)stream.size();
  uint8_t part[65536];
  int rc;
  do {
    z.next_out = part;
    z.avail_out = sizeof part;
    rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), part, part + (sizeof part - z.avail_out));
  } while (rc == Z_OK);
  inflateEnd(&z);
  EXPECT_EQ(rc, Z_STREAM_END) << "the image data is not one complete zlib stream";
  return out;
}

} // namespace

// Rows are filtered as libpng's default heuristic filters them, in pictures
// of one row or column, of every sample layout, and in a picture large
// enough to be deflated in many segments; the segments form one stream
// whose size stays close to libpng's own.
TEST(PngCodec, ImageDataIsFilteredAsLibpngFiltersIt)
{
  struct Case {
    int64_t Width, Height;
    Format F;
  } cases[] = {
      {1, 1, RoundTrips[4]},
      {1, 9, RoundTrips[6]},
      {9, 1, RoundTrips[1]},
      {17, 5, RoundTrips[2]},
      {31, 11, RoundTrips[7]},
      {700, 900, RoundTrips[4]},
      {300, 500, RoundTrips[5]},
  };
  for (const Case &c : cases) {
    Image source(GrainyPatternImage(c.Width, c.Height, c.F, 3, 7));
    Bytes ours = Write(source);
    int colorType, depth;
    std::vector<Bytes> rows;
    ASSERT_TRUE(DecodeWithLibpng(ours, &colorType, &depth, &rows)) << c.F.Name;
    Bytes theirs = EncodeWithLibpng(Written((int)c.Width, (int)c.Height, colorType, depth, rows));
    std::string what = std::string(c.F.Name) + " " + std::to_string(c.Width) + "x" +
                       std::to_string(c.Height);
    EXPECT_TRUE(ImageData(ours) == ImageData(theirs)) << what;
    EXPECT_LT(std::abs((double)ours.size() / (double)theirs.size() - 1.0), 0.01)
        << what << ": " << ours.size() << " bytes against libpng's " << theirs.size();
  }
}

TEST(PngCodec, EveryWrittenFormatRoundTrips)
{
  for (const Format &f : RoundTrips) {
    Image source(PatternImage(13, 7, f));
    Bytes file = Write(source);
    Image loaded(1, 1);
    ASSERT_EQ(PngIO_Read(file.data(), file.size(), loaded), 0) << f.Name;
    EXPECT_TRUE(HoldsPattern(loaded, 13, 7, f));
  }
}

TEST(PngCodec, RgbxIsWrittenWithoutItsFillerByte)
{
  Image source(PatternImage(5, 4, {"RGBX8", YpPIXEL_RGB, 4, U8}));
  Bytes file = Write(source);
  Image loaded(1, 1);
  ASSERT_EQ(PngIO_Read(file.data(), file.size(), loaded), 0);
  EXPECT_TRUE(HoldsPattern(loaded, 5, 4, {"RGB8", YpPIXEL_RGB, 3, U8}));
}

TEST(PngCodec, SixteenBitSamplesAreStoredBigEndian)
{
  Image source(PatternImage(3, 2, {"RGBAu16", YpPIXEL_RGBA, 4, U16}));
  int colorType, depth;
  std::vector<Bytes> rows;
  ASSERT_TRUE(DecodeWithLibpng(Write(source), &colorType, &depth, &rows));
  EXPECT_EQ(colorType, PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(depth, 16);
  for (int y = 0; y < 2; y++)
    for (int i = 0; i < 3 * 4; i++) {
      uint16_t v = (uint16_t)PatternValue(i / 4, y, i % 4, U16);
      EXPECT_EQ(rows[y][2 * i], v >> 8);
      EXPECT_EQ(rows[y][2 * i + 1], v & 0xFF);
    }
}

TEST(PngCodec, PaletteImagesRoundTripWithTheirAlpha)
{
  Image source(4, 2);
  AddPattern(source, YpPIXEL_COLORINDEX, 1, U8, 0); // indices 0 to 7
  source->NumOfPaletteColors = 8;
  source->Palette = (YcRGBAiColor *)calloc(8, sizeof(YcRGBAiColor));
  for (int i = 0; i < 8; i++)
    source->Palette[i] = {i * 0x1000 + 0xFF, 0xFFFF - i * 0x100, 0x8000, i == 2 ? 0 : 0xFFFF};
  Bytes file = Write(source);
  Image loaded(1, 1);
  ASSERT_EQ(PngIO_Read(file.data(), file.size(), loaded), 0);
  const YpPixelBuffer *b = OnlyBuffer(loaded, {"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(memcmp(b->Data, source.buffer(0)->Data, 8), 0);
  ASSERT_EQ(loaded->NumOfPaletteColors, 8);
  for (int i = 0; i < 8; i++) {
    const YcRGBAiColor &in = source->Palette[i], &out = loaded->Palette[i];
    EXPECT_EQ(out.R, (in.R >> 8) * 257) << i;
    EXPECT_EQ(out.G, (in.G >> 8) * 257) << i;
    EXPECT_EQ(out.B, (in.B >> 8) * 257) << i;
    EXPECT_EQ(out.A, (in.A >> 8) * 257) << i;
  }
}

TEST(PngCodec, LoadsFilesWrittenByLibpng)
{
  // 1-bit gray: bits widen to 0 and 255.
  Written bilevel(10, 2, PNG_COLOR_TYPE_GRAY, 1, {{0xA5, 0x40}, {0xFF, 0xC0}});
  Image loaded(1, 1);
  Bytes file = EncodeWithLibpng(bilevel);
  ASSERT_EQ(PngIO_Read(file.data(), file.size(), loaded), 0);
  const YpPixelBuffer *b = OnlyBuffer(loaded, {"GRAY8", YpPIXEL_GRAY, 1, U8});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Pixel(b, 0, 0)[0], 255);
  EXPECT_EQ(Pixel(b, 1, 0)[0], 0);
  EXPECT_EQ(Pixel(b, 9, 0)[0], 255);
  EXPECT_EQ(Pixel(b, 9, 1)[0], 255);

  // 4-bit palette with transparency: indices widen to bytes, tRNS goes into
  // the palette's alpha, colours scale to 16 bits.
  Written indexed(3, 1, PNG_COLOR_TYPE_PALETTE, 4, {{0x12, 0x00}});
  indexed.Palette = {{10, 20, 30}, {40, 50, 60}, {255, 0, 128}};
  indexed.Transparency = {255, 0};
  file = EncodeWithLibpng(indexed);
  ASSERT_EQ(PngIO_Read(file.data(), file.size(), loaded), 0);
  b = OnlyBuffer(loaded, {"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Pixel(b, 0, 0)[0], 1);
  EXPECT_EQ(Pixel(b, 1, 0)[0], 2);
  EXPECT_EQ(Pixel(b, 2, 0)[0], 0);
  ASSERT_EQ(loaded->NumOfPaletteColors, 3);
  EXPECT_EQ(loaded->Palette[1].A, 0);
  EXPECT_EQ(loaded->Palette[2].A, 65535);
  EXPECT_EQ(loaded->Palette[2].R, 65535);
  EXPECT_EQ(loaded->Palette[2].B, 128 * 257);

  // Interlaced RGB of an odd size.
  Written interlaced(13, 11, PNG_COLOR_TYPE_RGB, 8, {}, PNG_INTERLACE_ADAM7);
  for (int y = 0; y < 11; y++) {
    interlaced.Rows.emplace_back();
    for (int i = 0; i < 13 * 3; i++)
      interlaced.Rows.back().push_back((uint8_t)PatternValue(i / 3, y, i % 3, U8));
  }
  file = EncodeWithLibpng(interlaced);
  ASSERT_EQ(PngIO_Read(file.data(), file.size(), loaded), 0);
  EXPECT_TRUE(HoldsPattern(loaded, 13, 11, {"RGB8", YpPIXEL_RGB, 3, U8}));

  // An RGB file with a transparent colour gains an alpha channel.
  Written keyed(2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}});
  keyed.Key.red = 4, keyed.Key.green = 5, keyed.Key.blue = 6;
  keyed.HasKey = true;
  file = EncodeWithLibpng(keyed);
  ASSERT_EQ(PngIO_Read(file.data(), file.size(), loaded), 0);
  b = OnlyBuffer(loaded, {"RGBA8", YpPIXEL_RGBA, 4, U8});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Pixel(b, 0, 0), (Bytes{1, 2, 3, 255}));
  EXPECT_EQ(Pixel(b, 1, 0), (Bytes{4, 5, 6, 0}));

  // 16-bit gray given big-endian to libpng loads as native values.
  Written deep(2, 1, PNG_COLOR_TYPE_GRAY, 16, {{0x12, 0x34, 0xFE, 0xDC}});
  file = EncodeWithLibpng(deep);
  ASSERT_EQ(PngIO_Read(file.data(), file.size(), loaded), 0);
  b = OnlyBuffer(loaded, {"GRAYu16", YpPIXEL_GRAY, 1, U16});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(((const uint16_t *)b->Data)[0], 0x1234);
  EXPECT_EQ(((const uint16_t *)b->Data)[1], 0xFEDC);
}

TEST(PngCodec, DamagedFilesAreRefusedAndLeaveTheImageEmpty)
{
  Image source(PatternImage(40, 30, {"RGBA8", YpPIXEL_RGBA, 4, U8}));
  Bytes good = Write(source);
  Image loaded(1, 1);
  for (const Bytes &cut : Truncations(good)) {
    int rc = PngIO_Read(cut.data(), cut.size(), loaded);
    EXPECT_TRUE(rc == YRES_PREMATURE_END || rc == YRES_FILE_CORRUPTED) << cut.size() << ": " << rc;
    EXPECT_EQ(loaded->PixelBuffers_Count, 0);
  }

  Bytes badCrc = good;
  badCrc[16] ^= 1; // inside IHDR's width, CRC left as it was
  EXPECT_EQ(PngIO_Read(badCrc.data(), badCrc.size(), loaded), YRES_FILE_CORRUPTED);

  // A claimed size that the compressed data could never hold: refused before
  // anything is allocated.
  Bytes huge = good;
  const uint8_t side[4] = {0x00, 0x0F, 0x42, 0x40}; // 1,000,000
  memcpy(&huge[16], side, 4);
  memcpy(&huge[20], side, 4);
  FixCrc(huge, 8);
  EXPECT_EQ(PngIO_Read(huge.data(), huge.size(), loaded), YRES_PREMATURE_END);
  EXPECT_EQ(loaded->Width, 0);

  // Found by fuzzing: an ancillary chunk after IHDR stating 1.9 GB, which
  // libpng allocated whole before finding the file too short. A chunk that is
  // not read is passed over as it is read, a text chunk ends the file at its
  // header; either way the file ends early.
  for (const char *type : {"sPLT", "tEXt"}) {
    Bytes vast(good.begin(), good.begin() + 33);
    const uint8_t chunk[8] = {0x73, 0x73, 0x73, 0x73, (uint8_t)type[0], (uint8_t)type[1],
                              (uint8_t)type[2], (uint8_t)type[3]};
    vast.insert(vast.end(), chunk, chunk + 8);
    vast.insert(vast.end(), 32, 's');
    EXPECT_EQ(PngIO_Read(vast.data(), vast.size(), loaded), YRES_PREMATURE_END) << type;
    EXPECT_EQ(loaded->Width, 0);
  }
  // A file with chunks that are not read loads as without them.
  Bytes extra(good.begin(), good.begin() + 33);
  for (const char *type : {"gAMA", "sPLT", "tEXt", "zzZz"}) {
    const uint8_t header[8] = {0, 0, 0, 4, (uint8_t)type[0], (uint8_t)type[1], (uint8_t)type[2],
                               (uint8_t)type[3]};
    extra.insert(extra.end(), header, header + 8);
    extra.insert(extra.end(), {0, 1, 0, 0, 0, 0, 0, 0}); // 4 bytes, a CRC
    FixCrc(extra, extra.size() - 16);
  }
  extra.insert(extra.end(), good.begin() + 33, good.end());
  ASSERT_EQ(PngIO_Read(extra.data(), extra.size(), loaded), 0);
  EXPECT_EQ(loaded->Width, 40);

  Bytes notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  EXPECT_EQ(PngIO_Read(notPng.data(), notPng.size(), loaded), YRES_UNRECOGNIZED_FORMAT);
  EXPECT_EQ(PngIO_Read(nullptr, 0, loaded), YRES_UNRECOGNIZED_FORMAT);
}

TEST(PngCodec, ImagesPngCannotHoldAreRefused)
{
  Bytes file;
  Image floats(PatternImage(2, 2, {"RGBf32", YpPIXEL_RGB, 3, F32}));
  EXPECT_EQ(PngIO_Write(floats, &file), YRES_UNSUPPORTED_FORMAT);

  Image indexed(2, 2);
  AddPattern(indexed, YpPIXEL_COLORINDEX, 1, U8, 0); // indices 0 to 3
  EXPECT_EQ(PngIO_Write(indexed, &file), YRES_INCOMPATIBLE_DATA); // no palette
  indexed->NumOfPaletteColors = 3;
  indexed->Palette = (YcRGBAiColor *)calloc(3, sizeof(YcRGBAiColor));
  EXPECT_EQ(PngIO_Write(indexed, &file), YRES_INCOMPATIBLE_DATA); // index 3 has no colour

  Image empty(2, 2);
  EXPECT_EQ(PngIO_Write(empty, &file), YRES_NO_DATA);
  EXPECT_TRUE(file.empty());
}

} // namespace png_test
