// TIFF codec: every written format round-trips and reads in libtiff's own
// RGBA reader; files written by libtiff itself load, in strips and tiles,
// contiguous and by planes, both byte orders, several compressions, with
// extra samples, and as RGBA8 when they are palette or white-is-zero
// pictures; damaged files are refused.
#include "ImageIOTest.h"

#include "core/TempDir.h"
#include "tools/Magick.h"

#include "tiffio/TIFF.h"

#include <tiffio.h>

namespace tiff_test {

using namespace imageiotest;

namespace {

// The two libtiff tag values that describe one component type, SAMPLEFORMAT and BITSPERSAMPLE.
// Reference also takes its byte count per sample from Bits.
struct Sample {
  uint16_t Format, Bits;
};

// U8, U16 and F16 have their own cases; F32 takes the default, and so would any other component,
// which would then be declared as 32-bit float.
Sample SampleOf(int32_t component)
{
  switch (component) {
  case U8:
    return {SAMPLEFORMAT_UINT, 8};
  case U16:
    return {SAMPLEFORMAT_UINT, 16};
  case F16:
    return {SAMPLEFORMAT_IEEEFP, 16};
  default:
    return {SAMPLEFORMAT_IEEEFP, 32};
  }
}

// How a reference file is laid out; its samples hold the pattern of the
// component type, sample c of pixel (x, y) PatternValue(x, y, c).
struct Layout {
  const char *Name;
  int32_t Component;
  uint16_t Samples, Photometric, Planar;
  // A nonzero value is both the width and the height of a tile. TIFF asks for tile sides that are
  // multiples of 16, hence the 16 in the tests.
  uint32_t Tile;       // 0: strips of 3 rows
  uint16_t Compression;
  const char *Mode;    // "w" little-endian, "wb" big-endian
  // The members from here on have defaults, so a table entry may stop after Mode and describe an
  // upright picture with plain, unpremultiplied alpha and unsigned samples.
  uint16_t Orientation = ORIENTATION_TOPLEFT;
  uint16_t AlphaKind = EXTRASAMPLE_UNASSALPHA; // of the first extra sample
  bool Signed = false;                         // integer samples as signed
};

// TIFFOpen works on a path, so both helpers pass their data through the test's temporary
// directory. Each call overwrites the file of the call before it, while the callers keep their own
// copies of the bytes or pixels.
class TiffCodec : public TempDirTest {
protected:
  // Writes a width x height file with libtiff and returns its bytes.
  Bytes Reference(const Layout &l, uint32_t width, uint32_t height)
  {
    std::string path = Path("reference.tif");
    TIFF *tiff = TIFFOpen(path.c_str(), l.Mode);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the null handle is left by a plain return.
    EXPECT_NE(tiff, nullptr);
    if (!tiff)
      return {};
    Sample s = SampleOf(l.Component);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, l.Samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, s.Bits);
    // Signed changes the tag and nothing else: the samples below are still written with the bit
    // patterns of the unsigned component.
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, l.Signed ? SAMPLEFORMAT_INT : s.Format);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, l.Orientation);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, l.Photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, l.Planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, l.Compression);
    // Samples that the photometric itself accounts for: three for RGB, four inks for separated,
    // one for gray or a palette index.
    int colours = l.Photometric == PHOTOMETRIC_RGB         ? 3
                  : l.Photometric == PHOTOMETRIC_SEPARATED ? 4
                                                           : 1;
    // Samples beyond the colours have to be declared as extra ones. RGB with 5 samples gives two:
    // the first gets AlphaKind, the second stays unspecified.
    if (l.Samples > colours) {
      std::vector<uint16_t> extra(l.Samples - colours, EXTRASAMPLE_UNSPECIFIED);
      extra[0] = l.AlphaKind;
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, (uint16_t)extra.size(), extra.data());
    }
    if (l.Photometric == PHOTOMETRIC_PALETTE) {
      // Colour map entries are 16 bits wide, and i * 257 spreads an 8-bit value over that range.
      // Index 10 gives red 2570, green 62965 and blue 0x8080, which are 10, 245 and 128 in 8 bits.
      static uint16_t red[256], green[256], blue[256];
      for (int i = 0; i < 256; i++)
        red[i] = (uint16_t)(i * 257), green[i] = (uint16_t)(65535 - i * 257), blue[i] = 0x8080;
      TIFFSetField(tiff, TIFFTAG_COLORMAP, red, green, blue);
    }
    bool planar = l.Planar == PLANARCONFIG_SEPARATE;
    // With separate planes a block holds one sample per pixel, otherwise all samples of a pixel
    // side by side.
    int blockSamples = planar ? 1 : l.Samples, bytes = s.Bits / 8;
    // A strip is treated as a block as wide as the picture and 3 rows high, so the same loops fill
    // strips and tiles.
    uint32_t bw = l.Tile ? l.Tile : width, bh = l.Tile ? l.Tile : 3;
    if (l.Tile) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, bw);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, bh);
    } else {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, bh);
    }
    // Sized for a full block; blocks at the right and bottom edges use the same buffer.
    Bytes block((size_t)bw * bh * blockSamples * bytes);
    // Contiguous files make one pass that writes every sample; planar files make one pass per
    // sample, and plane then picks the channel of the pattern.
    for (int plane = 0; plane < (planar ? l.Samples : 1); plane++)
      for (uint32_t by = 0; by < height; by += bh)
        for (uint32_t bx = 0; bx < width; bx += bw) {
          // Clearing pads the part of an edge tile that lies outside the picture and removes the
          // block before. The buffer must be refilled for each write in any case, as libtiff may
          // swap bytes in place when the file's byte order is not the machine's.
          std::fill(block.begin(), block.end(), 0);
          for (uint32_t y = by; y < std::min(by + bh, height); y++)
            for (uint32_t x = bx; x < std::min(bx + bw, width); x++)
              for (int i = 0; i < blockSamples; i++)
                PutValue(&block[(((y - by) * bw + (x - bx)) * blockSamples + i) * bytes],
                         l.Component, PatternValue(x, y, planar ? plane : i, l.Component));
          // A tile is written whole, padding included, and is found by its pixel position and
          // plane. A strip is found by number: with 20 rows there are 7 strips per plane, so row 3
          // of plane 1 is strip 8. The last strip passes just the rows that exist, here 2 instead
          // of 3.
          if (l.Tile)
            EXPECT_GT(TIFFWriteTile(tiff, block.data(), bx, by, 0, plane), 0);
          else
            EXPECT_GT(TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, by, plane), block.data(),
                                            (tmsize_t)std::min(bh, height - by) * bw *
                                                blockSamples * bytes),
                      0);
        }
    // Closing writes the directory and flushes the file, so it must come before the bytes are read
    // back.
    TIFFClose(tiff);
    std::string text = Read("reference.tif");
    return Bytes(text.begin(), text.end());
  }

  // Reads a file with libtiff's RGBA reader: 8-bit pixels as ABGR words,
  // premultiplied by alpha, turned as orientations 1 to 4 say.
  std::vector<uint32_t> ReadWithLibtiff(const Bytes &file, uint32_t *width, uint32_t *height)
  {
    Write("ours.tif", std::string(file.begin(), file.end()));
    TIFF *tiff = TIFFOpen(Path("ours.tif").c_str(), "r");
    EXPECT_NE(tiff, nullptr);
    if (!tiff)
      return {};
    // The sizes go out through the pointers; they stay unset when the file does not open.
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, height);
    std::vector<uint32_t> raster((size_t)*width * *height);
    // Asking for the top-left orientation makes raster row 0 the top row, so callers index y *
    // width + x; TIFFReadRGBAImage would put the bottom row first. The last argument, 0, lets
    // libtiff carry on after a read error.
    EXPECT_EQ(TIFFReadRGBAImageOriented(tiff, *width, *height, raster.data(), ORIENTATION_TOPLEFT, 0),
              1);
    TIFFClose(tiff);
    return raster;
  }
};

// Name, pixel type, channels and component of each format that is expected back unchanged.
// Half-float gray is not listed; LoadsFilesWrittenByLibtiff shows such a file loading as F32.
const Format Written[] = {
    {"GRAY8", YpPIXEL_GRAY, 1, U8},       {"GRAYu16", YpPIXEL_GRAY, 1, U16},
    {"GRAYf32", YpPIXEL_GRAY, 1, F32},    {"GRAYA8", YpPIXEL_GRAYA, 2, U8},
    {"GRAYAu16", YpPIXEL_GRAYA, 2, U16},  {"GRAYAf32", YpPIXEL_GRAYA, 2, F32},
    {"RGB8", YpPIXEL_RGB, 3, U8},         {"RGBu16", YpPIXEL_RGB, 3, U16},
    {"RGBf16", YpPIXEL_RGB, 3, F16},      {"RGBf32", YpPIXEL_RGB, 3, F32},
    {"RGBA8", YpPIXEL_RGBA, 4, U8},       {"RGBAu16", YpPIXEL_RGBA, 4, U16},
    {"RGBAf16", YpPIXEL_RGBA, 4, F16},    {"RGBAf32", YpPIXEL_RGBA, 4, F32},
};

Bytes Encode(YpImage *image)
{
  Bytes file;
  EXPECT_EQ(TiffIO_Write(image, &file), 0);
  return file;
}

// Sets the value of a tag of the first directory of a little-endian file to
// a 32-bit value.
void SetLongTag(Bytes &file, uint16_t tag, uint32_t value)
{
  auto u16 = [&](size_t at) { return (uint16_t)(file[at] | file[at + 1] << 8); };
  // The header keeps the directory offset in bytes 4 to 7, lowest first. The top byte is cast
  // before its shift because shifting an int that far could run into the sign bit.
  uint32_t ifd = file[4] | file[5] << 8 | file[6] << 16 | (uint32_t)file[7] << 24;
  for (uint16_t i = 0, n = u16(ifd); i < n; i++) {
    // A directory is a 2-byte count followed by 12-byte entries: tag at 0, type at 2, count at 4,
    // value at 8. Entry 3 therefore starts at ifd + 38.
    size_t entry = ifd + 2 + 12 * i;
    if (u16(entry) != tag)
      continue;
    // A small width or height may be stored as a 16-bit SHORT, so the type is changed along with
    // the value. The count is left alone, which suits tags that hold a single value.
    file[entry + 2] = TIFF_LONG, file[entry + 3] = 0;
    // Lowest byte first: 200000 is 0x00030D40 and is stored as 40 0D 03 00.
    for (int b = 0; b < 4; b++)
      file[entry + 8 + b] = (uint8_t)(value >> (8 * b));
    return;
  }
  // Without this a missing tag would leave the file intact, and the caller would be testing an
  // undamaged file.
  ADD_FAILURE() << "no tag " << tag;
}

} // namespace

TEST_F(TiffCodec, EveryWrittenFormatRoundTrips)
{
  for (const Format &f : Written) {
    Image source(PatternImage(11, 9, f));
    Bytes file = Encode(source);
    // Starts as a 1 x 1 image, so the sizes checked afterwards have to come from the file.
    Image loaded(1, 1);
    ASSERT_EQ(TiffIO_Read(file.data(), file.size(), loaded), 0) << f.Name;
    EXPECT_TRUE(HoldsPattern(loaded, 11, 9, f));
  }
  // Four channels of type RGB have a padding byte. It is not stored as alpha: the picture comes
  // back with three channels.
  Image rgbx(PatternImage(5, 3, {"RGBX8", YpPIXEL_RGB, 4, U8}));
  Bytes file = Encode(rgbx);
  Image loaded(1, 1);
  ASSERT_EQ(TiffIO_Read(file.data(), file.size(), loaded), 0);
  EXPECT_TRUE(HoldsPattern(loaded, 5, 3, {"RGB8", YpPIXEL_RGB, 3, U8}));
}

TEST_F(TiffCodec, WhatWeWriteReadsInLibtiff)
{
  Image source(PatternImage(7, 5, {"RGB8", YpPIXEL_RGB, 3, U8}));
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> raster = ReadWithLibtiff(Encode(source), &width, &height);
  // The sizes are asserted, not just expected, because the loops index the raster with 7 and 5.
  ASSERT_EQ(width, 7u);
  ASSERT_EQ(height, 5u);
  for (uint32_t y = 0; y < 5; y++)
    for (uint32_t x = 0; x < 7; x++) {
      uint32_t v = raster[y * 7 + x];
      EXPECT_EQ(TIFFGetR(v), PatternValue(x, y, 0, U8));
      EXPECT_EQ(TIFFGetG(v), PatternValue(x, y, 1, U8));
      EXPECT_EQ(TIFFGetB(v), PatternValue(x, y, 2, U8));
      // A file without alpha is rendered opaque.
      EXPECT_EQ(TIFFGetA(v), 255u);
    }
}

TEST_F(TiffCodec, LoadsFilesWrittenByLibtiff)
{
  // Pairs a file layout with the format it must load as. They differ where the file holds more
  // than the image keeps: of five samples the fifth is dropped, and half-float gray widens to F32.
  // Planes must come out interleaved.
  const struct {
    Layout File;
    Format Loaded;
  } cases[] = {
      {{"big-endian 16-bit LZW strips", U16, 3, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0,
        COMPRESSION_LZW, "wb"},
       {"RGBu16", YpPIXEL_RGB, 3, U16}},
      {{"float gray-alpha deflate tiles", F32, 2, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, 16,
        COMPRESSION_ADOBE_DEFLATE, "w"},
       {"GRAYAf32", YpPIXEL_GRAYA, 2, F32}},
      {{"planes of RGBA strips", U8, 4, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, 0,
        COMPRESSION_NONE, "w"},
       {"RGBA8", YpPIXEL_RGBA, 4, U8}},
      {{"big-endian planes of 16-bit tiles", U16, 3, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, 16,
        COMPRESSION_PACKBITS, "wb"},
       {"RGBu16", YpPIXEL_RGB, 3, U16}},
      {{"two extra samples", U8, 5, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, COMPRESSION_NONE,
        "w"},
       {"RGBA8", YpPIXEL_RGBA, 4, U8}},
      {{"big-endian half-float gray, widened", F16, 1, PHOTOMETRIC_MINISBLACK,
        PLANARCONFIG_CONTIG, 0, COMPRESSION_NONE, "wb"},
       {"GRAYf32", YpPIXEL_GRAY, 1, F32}},
  };
  for (const auto &c : cases) {
    // 40 x 20 takes 3 x 2 tiles, with 8 columns used in the last column of tiles and 4 rows in the
    // last row; as strips it takes six of 3 rows and one of 2.
    Bytes file = Reference(c.File, 40, 20); // tiles of 16 do not divide it
    Image loaded(1, 1);
    ASSERT_EQ(TiffIO_Read(file.data(), file.size(), loaded), 0) << c.File.Name;
    EXPECT_TRUE(HoldsPattern(loaded, 40, 20, c.Loaded)) << c.File.Name;
  }

  // Pictures that go through libtiff's rendering load as RGBA8.
  Image loaded(1, 1);
  Bytes file = Reference({"palette", U8, 1, PHOTOMETRIC_PALETTE, PLANARCONFIG_CONTIG, 0,
                          COMPRESSION_NONE, "w"},
                         6, 4);
  ASSERT_EQ(TiffIO_Read(file.data(), file.size(), loaded), 0);
  const YpPixelBuffer *b = OnlyBuffer(loaded, {"RGBA8", YpPIXEL_RGBA, 4, U8});
  ASSERT_NE(b, nullptr);
  // The stored sample is an index into the map made by Reference, so the expected colour follows
  // from it: index 10 must show as 10, 245, 128.
  uint8_t index = (uint8_t)PatternValue(5, 3, 0, U8);
  EXPECT_EQ(Pixel(b, 5, 3), (Bytes{index, (uint8_t)(255 - index), 0x80, 255}));

  file = Reference({"white is zero", U8, 1, PHOTOMETRIC_MINISWHITE, PLANARCONFIG_CONTIG, 0,
                    COMPRESSION_NONE, "w"},
                   6, 4);
  ASSERT_EQ(TiffIO_Read(file.data(), file.size(), loaded), 0);
  // Looked up again after the read, since the earlier pointer belonged to the picture loaded
  // before.
  b = OnlyBuffer(loaded, {"RGBA8", YpPIXEL_RGBA, 4, U8});
  ASSERT_NE(b, nullptr);
  // With white-is-zero a stored 0 shows as 255 and a stored 10 as 245, equally in all three
  // colours.
  uint8_t gray = (uint8_t)(255 - PatternValue(2, 1, 0, U8));
  EXPECT_EQ(Pixel(b, 2, 1), (Bytes{gray, gray, gray, 255}));
}

TEST_F(TiffCodec, DamagedFilesAreRefusedAndLeaveTheImageEmpty)
{
  Bytes good = Reference({"strips", U8, 3, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0,
                          COMPRESSION_NONE, "w"},
                         40, 30);
  Image loaded(1, 1);
  // The same image is used for every cut, so a buffer left behind by one refused read would show
  // up in the count.
  for (const Bytes &cut : Truncations(good)) {
    EXPECT_EQ(TiffIO_Read(cut.data(), cut.size(), loaded), YRES_FILE_CORRUPTED) << cut.size();
    EXPECT_EQ(loaded->PixelBuffers_Count, 0);
  }

  Bytes lostDirectory = good;
  // Byte 7 is the highest byte of the little-endian offset, which becomes at least 0x7F000000,
  // about two thousand million.
  lostDirectory[7] = 0x7F; // directory offset far past the end
  EXPECT_EQ(TiffIO_Read(lostDirectory.data(), lostDirectory.size(), loaded), YRES_FILE_CORRUPTED);

  Bytes huge = good;
  // At 3 bytes a pixel these sizes ask for 120 thousand million bytes, and the pixel count alone
  // exceeds 32 bits. The directory still lists the 10 strips of a 30-row picture, so a reader may
  // object to the size or to the strips; either result is accepted.
  SetLongTag(huge, TIFFTAG_IMAGEWIDTH, 200000);
  SetLongTag(huge, TIFFTAG_IMAGELENGTH, 200000);
  int rc = TiffIO_Read(huge.data(), huge.size(), loaded);
  EXPECT_TRUE(rc == YRES_TOO_LARGE || rc == YRES_FILE_CORRUPTED) << rc;
  // A refused read leaves neither the claimed width nor one from before.
  EXPECT_EQ(loaded->Width, 0);

  // Bytes 2 and 3 form the version number, here 43 + 256 = 299, which is neither 42 (TIFF) nor 43
  // (BigTIFF). Data that is no TIFF at all gets a different result from a damaged TIFF.
  Bytes notTiff = {'I', 'I', 43, 1, 0, 0, 0, 0};
  EXPECT_EQ(TiffIO_Read(notTiff.data(), notTiff.size(), loaded), YRES_UNRECOGNIZED_FORMAT);
}

TEST_F(TiffCodec, ImagesWeDoNotWriteAreRefused)
{
  Bytes file;
  // The index image has no palette here; PalettePicturesAreWrittenWithTheirColourMap sets one and
  // is written.
  for (const Format &f : {Format{"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8},
                          Format{"RGBi16", YpPIXEL_RGB, 3, I16}, Format{"RG8", YpPIXEL_RG, 2, U8}}) {
    Image image(2, 2);
    AddPattern(image, f.Type, f.Channels, f.Component);
    EXPECT_EQ(TiffIO_Write(image, &file), YRES_UNSUPPORTED_FORMAT) << f.Name;
  }
  // An image with a size but no pixel buffer has its own result, separate from an unsupported
  // format.
  Image empty(2, 2);
  EXPECT_EQ(TiffIO_Write(empty, &file), YRES_NO_DATA);
}

// A palette picture becomes a palette TIFF: its indices and a colour map of
// its colours, read as those colours by libtiff and by ImageMagick.
TEST_F(TiffCodec, PalettePicturesAreWrittenWithTheirColourMap)
{
  // Components are 16 bits wide, and each value is an 8-bit one times 257: 32896 is 128, and 257,
  // 514, 771 are 1, 2, 3. The file can thus be checked exactly in 16 bits and its renderings in 8.
  const YcRGBAiColor palette[] = {{65535, 0, 0, 65535}, {0, 32896, 65535, 65535}, {257, 514, 771, 65535}};
  Image image(5, 3);
  YpPixelBuffer *indices = AddZero(image, YpPIXEL_COLORINDEX, 1, U8);
  // i * 7 % 3 runs 0, 1, 2 and repeats; with 5 pixels a row the rows start with 0, 2 and 1, so a
  // slipped row would show. Rows are placed by BytesPerRow, which need not equal the width.
  for (int64_t i = 0; i < 15; i++)
    indices->Data[i / 5 * indices->BytesPerRow + i % 5] = (uint8_t)(i * 7 % 3);
  image->Palette = (YcRGBAiColor *)malloc(sizeof palette);
  memcpy(image->Palette, palette, sizeof palette);
  image->NumOfPaletteColors = 3;
  const Bytes file = Encode(image);

  Write("palette.tif", std::string(file.begin(), file.end()));
  TIFF *tiff = TIFFOpen(Path("palette.tif").c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  uint16_t photometric = 0, bits = 0, samples = 0, *red, *green, *blue;
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  // libtiff hands out pointers into its own tables, so the map must be checked before TIFFClose.
  // With 8 bits per sample each table has 256 entries.
  ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue), 1);
  EXPECT_EQ(photometric, PHOTOMETRIC_PALETTE);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(samples, 1);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ((std::vector<int32_t>{red[i], green[i], blue[i]}),
              (std::vector<int32_t>{palette[i].R, palette[i].G, palette[i].B}));
  // One entry is sampled from each table, beginning with the first past the three colours; the OR
  // is 0 just when all three are 0.
  EXPECT_EQ(red[3] | green[255] | blue[100], 0) << "entries past the palette are black";
  TIFFClose(tiff);

  uint32_t width = 0, height = 0;
  const std::vector<uint32_t> raster = ReadWithLibtiff(file, &width, &height);
  ASSERT_EQ(raster.size(), 15u);
  // Stays empty when ImageMagick is not there, and the loop below then skips its comparison.
  std::vector<uint32_t> magick;
  if (Magick_Available()) {
    EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%[type]", "palette.tif"}, dir).out, "Palette");
    magick = Magick_Read("palette.tif", "rgb", 8, dir).samples;
    ASSERT_EQ(magick.size(), 45u);
  }
  for (int64_t i = 0; i < 15; i++) {
    const YcRGBAiColor &c = palette[i * 7 % 3];
    // The high byte is the 8-bit colour: 32896 >> 8 is 128 and 771 >> 8 is 3.
    const std::vector<uint32_t> want = {(uint32_t)c.R >> 8, (uint32_t)c.G >> 8, (uint32_t)c.B >> 8};
    EXPECT_EQ((std::vector<uint32_t>{TIFFGetR(raster[i]), TIFFGetG(raster[i]), TIFFGetB(raster[i])}), want) << i;
    if (!magick.empty()) {
      EXPECT_EQ(std::vector<uint32_t>(magick.begin() + 3 * i, magick.begin() + 3 * i + 3), want) << i;
    }
  }
}

// Orientation, alpha kinds, inks and signed samples, each checked against
// libtiff's own rendering or ImageMagick's.
TEST_F(TiffCodec, FilesOfOtherProgramsLoadAsTheyAreMeantToBeSeen)
{
  // Each kind of picture is loaded upright once and then in orientations 2 to 8. The 16-pixel tile
  // is larger than the 7 x 4 picture, so turning must leave out the tile's padding.
  const Layout pictures[] = {
      {"gray", U8, 1, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, 0, COMPRESSION_NONE, "w"},
      {"RGB 16-bit", U16, 3, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, COMPRESSION_LZW, "wb"},
      {"RGBA tiles", U8, 4, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 16, COMPRESSION_NONE, "w"},
      {"palette", U8, 1, PHOTOMETRIC_PALETTE, PLANARCONFIG_CONTIG, 0, COMPRESSION_NONE, "w"},
      {"CMYK", U8, 4, PHOTOMETRIC_SEPARATED, PLANARCONFIG_CONTIG, 0, COMPRESSION_NONE, "w"},
  };
  for (const Layout &picture : pictures) {
    Layout plain = picture;
    Image reference(1, 1);
    Bytes file = Reference(plain, 7, 4);
    ASSERT_EQ(TiffIO_Read(file.data(), file.size(), reference), 0) << plain.Name;
    for (uint16_t o = 2; o <= 8; o++) {
      Layout turned = picture;
      turned.Orientation = o;
      file = Reference(turned, 7, 4);
      Image loaded(1, 1);
      ASSERT_EQ(TiffIO_Read(file.data(), file.size(), loaded), 0) << plain.Name << " " << o;
      // Orientations 5 to 8 exchange rows and columns, so 7 x 4 is seen as 4 x 7.
      ASSERT_EQ(loaded->Width, o >= 5 ? 4 : 7) << plain.Name << " " << o;
      ASSERT_EQ(loaded->Height, o >= 5 ? 7 : 4) << plain.Name << " " << o;
      const YpPixelBuffer *a = reference->PixelBuffers[0], *b = loaded->PixelBuffers[0];
      ASSERT_TRUE(YpPixelFormat_Equal(&a->Format, &b->Format));
      // Where stored pixel (x, y) is seen, by the tag's definition.
      for (int64_t y = 0; y < 4; y++)
        for (int64_t x = 0; x < 7; x++) {
          // Orientations 2 and 3 mirror x, 3 and 4 mirror y: under 3, stored (0, 0) is seen at (6,
          // 3). From 5 on, sx comes from y and sy from x: under 6, stored (0, 0) is seen at (3,
          // 0), the top right corner, and under 8 at (0, 6), the bottom left.
          int64_t sx = o == 2 || o == 3 ? 6 - x : x, sy = o == 3 || o == 4 ? 3 - y : y;
          if (o >= 5)
            sx = o == 5 || o == 8 ? y : 3 - y, sy = o == 5 || o == 6 ? x : 6 - x;
          EXPECT_EQ(Pixel(b, sx, sy), Pixel(a, x, y)) << plain.Name << " " << o << " " << x << "," << y;
        }
      // libtiff's reader turns orientations 2 to 4 (not the exchanges of
      // rows and columns) and agrees for RGB8 files.
      if (o <= 4 && picture.Photometric == PHOTOMETRIC_PALETTE) {
        uint32_t w, h;
        // Palette colours are opaque, so libtiff's premultiplying does not change them and the
        // bytes can be compared directly.
        std::vector<uint32_t> raster = ReadWithLibtiff(file, &w, &h);
        for (int64_t y = 0; y < 4; y++)
          for (int64_t x = 0; x < 7; x++) {
            uint32_t v = raster[y * 7 + x];
            EXPECT_EQ(Pixel(b, x, y), (Bytes{(uint8_t)TIFFGetR(v), (uint8_t)TIFFGetG(v),
                                             (uint8_t)TIFFGetB(v), (uint8_t)TIFFGetA(v)}))
                << o;
          }
      }
    }
  }

  // ImageMagick shows a phone picture turned the same way.
  if (Magick_Available()) {
    Bytes file = Reference({"RGB", U8, 3, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, COMPRESSION_NONE,
                            "w", ORIENTATION_RIGHTTOP},
                           7, 4);
    Write("turned.tif", std::string(file.begin(), file.end()));
    // -auto-orient turns the pixels themselves, so shown.tif can be read as it is stored and
    // compared with what the codec loads.
    ASSERT_TRUE(Magick_Convert({"turned.tif", "-auto-orient", "shown.tif"}, dir));
    MagickPixels shown = Magick_Read("shown.tif", "rgb", 8, dir);
    Image loaded(1, 1);
    ASSERT_EQ(TiffIO_Read(file.data(), file.size(), loaded), 0);
    // Both sizes must match before the loops, which run over ImageMagick's size and index the
    // loaded buffer.
    ASSERT_EQ(shown.width, loaded->Width);
    ASSERT_EQ(shown.height, loaded->Height);
    const YpPixelBuffer *b = loaded->PixelBuffers[0];
    for (int64_t y = 0; y < shown.height; y++)
      for (int64_t x = 0; x < shown.width; x++)
        for (int c = 0; c < 3; c++)
          EXPECT_EQ(Pixel(b, x, y)[c], shown.samples[(y * shown.width + x) * 3 + c]) << x << "," << y;
  }

  // Premultiplied alpha is divided out: times alpha it gives libtiff's
  // (premultiplied) rendering again.
  for (Layout premultiplied :
       {Layout{"RGBA", U8, 4, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, COMPRESSION_NONE, "w",
               ORIENTATION_TOPLEFT, EXTRASAMPLE_ASSOCALPHA},
        Layout{"GRAYA float", F32, 2, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, 0,
               COMPRESSION_NONE, "w", ORIENTATION_TOPLEFT, EXTRASAMPLE_ASSOCALPHA}}) {
    Bytes file = Reference(premultiplied, 9, 5);
    Image loaded(1, 1);
    ASSERT_EQ(TiffIO_Read(file.data(), file.size(), loaded), 0) << premultiplied.Name;
    const YpPixelBuffer *b = loaded->PixelBuffers[0];
    uint32_t w, h;
    // libtiff's RGBA reader does not take 32-bit float samples, so the raster stays empty for that
    // layout; its pixels are checked by arithmetic and leave the loop before the raster is used.
    std::vector<uint32_t> raster =
        premultiplied.Component == U8 ? ReadWithLibtiff(file, &w, &h) : std::vector<uint32_t>{};
    for (int64_t y = 0; y < 5; y++)
      for (int64_t x = 0; x < 9; x++) {
        if (premultiplied.Component == F32) {
          double a = PatternValue(x, y, 1, F32), g = PatternValue(x, y, 0, F32);
          // A pixel is two 4-byte floats, hence x * 8. Gray is divided by alpha with no upper
          // limit, so it may exceed 1, and zero alpha gives 0 instead of a division by zero.
          EXPECT_FLOAT_EQ(GetValue(ImageIO_Row(b, y) + x * 8, F32), a != 0 ? g / a : 0);
          continue;
        }
        Bytes p = Pixel(b, x, y);
        uint32_t v = raster[y * 9 + x];
        uint32_t libtiff[3] = {TIFFGetR(v), TIFFGetG(v), TIFFGetB(v)};
        EXPECT_EQ(p[3], TIFFGetA(v));
        // Colours above alpha are not premultiplied ones: they load full.
        for (int c = 0; c < 3; c++)
          if (libtiff[c] <= p[3])
            EXPECT_NEAR(p[c] * p[3] / 255.0, libtiff[c], 0.5) << x << "," << y;
          else
            EXPECT_EQ(p[c], 255) << x << "," << y;
      }
  }

  // CMYK with alpha: libtiff's colours (it drops the alpha), the file's alpha.
  Bytes inks = Reference({"CMYKA", U8, 5, PHOTOMETRIC_SEPARATED, PLANARCONFIG_CONTIG, 0,
                          COMPRESSION_NONE, "w"},
                         6, 5);
  Image loaded(1, 1);
  ASSERT_EQ(TiffIO_Read(inks.data(), inks.size(), loaded), 0);
  const YpPixelBuffer *b = OnlyBuffer(loaded, {"RGBA8", YpPIXEL_RGBA, 4, U8});
  ASSERT_NE(b, nullptr);
  uint32_t w, h;
  // The pattern depends on position and channel, so this file has the same four inks as the first
  // four samples of the CMYKA one and gives its expected colours.
  Bytes opaque = Reference({"CMYK", U8, 4, PHOTOMETRIC_SEPARATED, PLANARCONFIG_CONTIG, 0,
                            COMPRESSION_NONE, "w"},
                           6, 5);
  std::vector<uint32_t> raster = ReadWithLibtiff(opaque, &w, &h);
  for (int64_t y = 0; y < 5; y++)
    for (int64_t x = 0; x < 6; x++) {
      uint32_t v = raster[y * 6 + x];
      // The colours are expected as they are, not multiplied by the alpha, which is channel 4 of
      // the pattern.
      EXPECT_EQ(Pixel(b, x, y), (Bytes{(uint8_t)TIFFGetR(v), (uint8_t)TIFFGetG(v),
                                       (uint8_t)TIFFGetB(v), (uint8_t)PatternValue(x, y, 4, U8)}))
          << x << "," << y;
    }
  // 16-bit inks, which libtiff does not render, load as 16-bit RGB.
  Bytes deep = Reference({"CMYK16", U16, 4, PHOTOMETRIC_SEPARATED, PLANARCONFIG_SEPARATE, 0,
                          COMPRESSION_NONE, "w"},
                         6, 5);
  ASSERT_EQ(TiffIO_Read(deep.data(), deep.size(), loaded), 0);
  b = OnlyBuffer(loaded, {"RGBu16", YpPIXEL_RGB, 3, U16});
  ASSERT_NE(b, nullptr);
  // Red is what both black and cyan leave: (65535 - K) * (65535 - C) / 65535, cut to a whole
  // number. K = 13107 and C = 32767 give 52428 * 32768 / 65535 = 26214.4, stored as 26214. A pixel
  // has three 16-bit channels, so pixel 4 begins at byte 4 * 6.
  double paper = 65535 - PatternValue(4, 3, 3, U16), cyan = PatternValue(4, 3, 0, U16);
  EXPECT_EQ(GetValue(ImageIO_Row(b, 3) + 4 * 6, U16), (double)(uint32_t)(paper * (65535 - cyan) / 65535));

  // Signed samples keep their order: the lowest value loads as 0.
  for (int32_t component : {U8, U16}) {
    Layout signedGray = {"signed", component, 1, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, 0,
                         COMPRESSION_NONE, "w"};
    signedGray.Signed = true;
    Bytes file = Reference(signedGray, 8, 3);
    ASSERT_EQ(TiffIO_Read(file.data(), file.size(), loaded), 0);
    const YpPixelBuffer *g = loaded->PixelBuffers[0];
    // Flipping the top bit maps signed order onto unsigned order: for 8 bits, 0x80 (-128) becomes
    // 0, 0 becomes 128 and 0x7F (127) becomes 255.
    uint32_t half = component == U8 ? 0x80 : 0x8000;
    for (int64_t x = 0; x < 8; x++)
      EXPECT_EQ(GetValue(ImageIO_Row(g, 2) + x * (component == U8 ? 1 : 2), component),
                (double)((uint32_t)PatternValue(x, 2, 0, component) ^ half));
  }
}

} // namespace tiff_test
