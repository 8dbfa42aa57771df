// JPEG codec: gray and colour round trips within the loss of the quality
// asked for, the image's Quality on save, files written by libjpeg itself
// (progressive, unsubsampled, CMYK) and damaged files.
#include "ImageIOTest.h"

#include "core/TempDir.h"
#include "jpegio/JPEG.h"
#include "tools/Magick.h"

#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>

namespace jpeg_test {

using namespace imageiotest;

namespace {

// A smooth picture (JPEG's loss stays small on it) of 1, 2, 3 or 4 channels.
YpImage *SmoothImage(int32_t type, int channels)
{
  // The caller owns the returned image; the tests hand it to an Image.
  YpImage *image = YpImage_New(32, 24, 0, 0, 0, 0);
  YpPixelBuffer *b = nullptr;
  YpImage_PixelBufferAdd(image, type, channels, U8, YpCREATE_ALLOCATE, &b);
  // The largest sample is 31 * 4 + 23 * 2 + 3 * 20 = 230, so no value wraps in the cast and puts a
  // hard edge into the picture.
  for (int y = 0; y < 24; y++)
    for (int x = 0; x < 32; x++)
      for (int c = 0; c < channels; c++)
        ImageIO_Row(b, y)[x * channels + c] = (uint8_t)(x * 4 + y * 2 + c * 20);
  return image;
}

// A file written by libjpeg from interleaved samples; CMYK with or without
// the Adobe marker (whose inks are stored inverted), with an APP1 block.
Bytes EncodeWithLibjpeg(int width, int height, int components, J_COLOR_SPACE space,
                        const Bytes &samples, bool progressive, bool adobe = true,
                        const Bytes &app1 = {})
{
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  // The error manager must be in place before the compressor is created. The standard one ends the
  // process on a fatal error, so bad arguments stop the whole test program.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char *data = nullptr;
  unsigned long size = 0;
  // Given a null pointer, libjpeg allocates the output itself and enlarges it as needed. It stays
  // ours to free, which happens after the copy into the returned Bytes.
  jpeg_mem_dest(&cinfo, &data, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // The defaults depend on in_color_space, so that is set first. They also overwrite the quality,
  // the sampling factors and the Adobe flag, so all of those are set after this call.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  // No component is subsampled, so colour edges stay where the samples put them and tests can
  // compare single pixels.
  for (int i = 0; i < cinfo.num_components; i++)
    cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
  if (progressive)
    jpeg_simple_progression(&cinfo);
  cinfo.write_Adobe_marker = adobe;
  jpeg_start_compress(&cinfo, TRUE);
  // Extra markers may only be written between the start of compression and the first scanline.
  if (!app1.empty())
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), (unsigned)app1.size());
  while (cinfo.next_scanline < cinfo.image_height) {
    // jpeg_write_scanlines moves next_scanline on, which is what ends the loop. The cast drops
    // const only because the libjpeg interface asks for it; the samples are just read.
    JSAMPROW row = (JSAMPROW)samples.data() + cinfo.next_scanline * width * components;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes file(data, data + size);
  free(data);
  return file;
}

// An EXIF block whose first directory holds only an orientation, in either
// byte order.
Bytes Exif(uint16_t orientation, bool little)
{
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  // Writes the low bytes of v in the chosen order: put(0x0112, 2) gives 12 01 in little-endian and
  // 01 12 in big-endian.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++)
      b.push_back((uint8_t)(v >> 8 * (little ? i : bytes - 1 - i)));
  };
  b.push_back(little ? 'I' : 'M'), b.push_back(little ? 'I' : 'M');
  // Offsets count from the byte-order mark, not from the "Exif" prefix. The header takes 2 + 2 + 4
  // = 8 bytes, so the directory starts at 8, with a count of one entry.
  put(42, 2), put(8, 4), put(1, 2);
  // The entry is tag, type 3 (a 16-bit number), count 1 and a four-byte value field. A short value
  // fills the first two bytes of that field in both byte orders, so it is put as two bytes and
  // then padded; one four-byte put would misplace it in big-endian.
  put(0x0112, 2), put(3, 2), put(1, 4), put(orientation, 2), put(0, 2);
  // A next-directory offset of zero ends the chain.
  put(0, 4);
  return b;
}

Bytes Write(YpImage *image)
{
  Bytes file;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns one.
  EXPECT_EQ(JpegIO_Write(image, &file), 0);
  return file;
}

} // namespace

TEST(JpegCodec, GrayAndColourRoundTripWithinTheirLoss)
{
  // JPEG has no alpha here, so GRAYA loads as GRAY, and RGBA and four-channel RGB load as plain
  // RGB.
  const struct {
    Format Written, Loaded;
  } cases[] = {
      {{"GRAY8", YpPIXEL_GRAY, 1, U8}, {"GRAY8", YpPIXEL_GRAY, 1, U8}},
      {{"GRAYA8", YpPIXEL_GRAYA, 2, U8}, {"GRAY8", YpPIXEL_GRAY, 1, U8}},
      {{"RGB8", YpPIXEL_RGB, 3, U8}, {"RGB8", YpPIXEL_RGB, 3, U8}},
      {{"RGBX8", YpPIXEL_RGB, 4, U8}, {"RGB8", YpPIXEL_RGB, 3, U8}},
      {{"RGBA8", YpPIXEL_RGBA, 4, U8}, {"RGB8", YpPIXEL_RGB, 3, U8}},
  };
  for (const auto &c : cases) {
    Image source(SmoothImage(c.Written.Type, c.Written.Channels));
    source->Quality = 95;
    Bytes file = Write(source);
    Image loaded(1, 1);
    ASSERT_EQ(JpegIO_Read(file.data(), file.size(), loaded), 0) << c.Written.Name;
    ASSERT_NE(OnlyBuffer(loaded, c.Loaded), nullptr);
    EXPECT_EQ(loaded->Width, 32);
    EXPECT_EQ(loaded->Height, 24);
    // Only the channels that survive the file are compared; a dropped alpha or filler channel does
    // not count as loss.
    EXPECT_LE(MaxDifference(source, loaded, c.Loaded.Channels), 6) << c.Written.Name;
  }
}

TEST(JpegCodec, SavesAtTheImagesQuality)
{
  Image source(PatternImage(64, 64, {"RGB8", YpPIXEL_RGB, 3, U8}));
  source->Quality = 95;
  size_t fine = Write(source).size();
  source->Quality = 20;
  size_t coarse = Write(source).size();
  EXPECT_LT(coarse * 2, fine);
  source->Quality = 1000; // out of range: the best quality, not a failure
  EXPECT_GE(Write(source).size(), fine);
}

TEST(JpegCodec, LoadsFilesWrittenByLibjpeg)
{
  Bytes rgb, gray;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 24; x++) {
      // The edge at x = 8 falls on a border of JPEG's 8x8 blocks. Every block is thus one flat
      // colour, which keeps the loss within the few steps allowed below.
      bool left = x < 8;
      rgb.insert(rgb.end(), {(uint8_t)(left ? 200 : 30), 90, (uint8_t)(left ? 10 : 240)});
      gray.push_back(left ? 40 : 220);
    }
  for (bool progressive : {false, true}) {
    Image loaded(1, 1);
    Bytes file = EncodeWithLibjpeg(24, 16, 3, JCS_RGB, rgb, progressive);
    ASSERT_EQ(JpegIO_Read(file.data(), file.size(), loaded), 0);
    const YpPixelBuffer *b = OnlyBuffer(loaded, {"RGB8", YpPIXEL_RGB, 3, U8});
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 3; i++) {
      // One pixel from each side of the edge: (2, 3) is 200, 90, 10 and (20, 12) is 30, 90, 240.
      EXPECT_NEAR(Pixel(b, 2, 3)[i], rgb[(3 * 24 + 2) * 3 + i], 3) << progressive;
      EXPECT_NEAR(Pixel(b, 20, 12)[i], rgb[(12 * 24 + 20) * 3 + i], 3) << progressive;
    }

    file = EncodeWithLibjpeg(24, 16, 1, JCS_GRAYSCALE, gray, progressive);
    // Loads into the image that still holds the RGB picture, so the gray buffer must take its
    // place and not join it.
    ASSERT_EQ(JpegIO_Read(file.data(), file.size(), loaded), 0);
    b = OnlyBuffer(loaded, {"GRAY8", YpPIXEL_GRAY, 1, U8});
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(Pixel(b, 1, 1)[0], 40, 2);
    EXPECT_NEAR(Pixel(b, 23, 15)[0], 220, 2);
  }

  // Four-colour files load as RGB: each colour is the paper its ink and
  // black leave; with the Adobe marker the inks are stored inverted.
  Bytes cmyk;
  // Cyan changes between the upper and lower four rows, black between the left and right four
  // columns, which gives four quadrants.
  for (int i = 0; i < 64; i++)
    cmyk.insert(cmyk.end(), {(uint8_t)(i < 32 ? 40 : 200), 100, 0, (uint8_t)(i % 8 < 4 ? 0 : 60)});
  for (bool adobe : {false, true}) {
    Bytes file = EncodeWithLibjpeg(8, 8, 4, JCS_CMYK, cmyk, false, adobe);
    Image loaded(1, 1);
    ASSERT_EQ(JpegIO_Read(file.data(), file.size(), loaded), 0) << adobe;
    const YpPixelBuffer *b = OnlyBuffer(loaded, {"RGB8", YpPIXEL_RGB, 3, U8});
    ASSERT_NE(b, nullptr);
    // One pixel in each quadrant: 1 is upper left, 6 upper right, 33 lower left and 62 lower
    // right.
    for (int i : {1, 6, 33, 62}) {
      const uint8_t *ink = &cmyk[i * 4];
      for (int c = 0; c < 3; c++) {
        // For pixel 6 with cyan 40 and black 60, red is 215 * 195 / 255 = 164 when read straight,
        // but 40 * 60 / 255 = 9 when read as inverted, so mixing up the two cases cannot pass.
        double straight = (255 - ink[c]) * (255 - ink[3]) / 255.0, inverted = ink[c] * ink[3] / 255.0;
        EXPECT_NEAR(Pixel(b, i % 8, i / 8)[c], adobe ? inverted : straight, 3) << adobe << " " << i;
      }
    }
  }
}

class JpegFiles : public TempDirTest {};

// A CMYK file of ImageMagick loads in the colours ImageMagick shows.
TEST_F(JpegFiles, CmykOfImageMagickLoadsInItsColours)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"-size", "16x8", "gradient:#ff4020-#2080c0", "-colorspace", "CMYK",
                              "-quality", "100", "inks.jpg"},
                             dir));
  // ImageMagick's own decoding of the file serves as the expected picture, as interleaved 8-bit
  // RGB.
  MagickPixels shown = Magick_Read("inks.jpg", "rgb", 8, dir);
  std::string text = Read("inks.jpg");
  Image loaded(1, 1);
  ASSERT_EQ(JpegIO_Read((const uint8_t *)text.data(), text.size(), loaded), 0);
  const YpPixelBuffer *b = OnlyBuffer(loaded, {"RGB8", YpPIXEL_RGB, 3, U8});
  ASSERT_NE(b, nullptr);
  // The loop below indexes the samples with a row length of 16, so a different width must stop the
  // test here.
  ASSERT_EQ(shown.width, 16);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++)
      for (int c = 0; c < 3; c++)
        EXPECT_NEAR(Pixel(b, x, y)[c], shown.samples[(y * 16 + x) * 3 + c], 3) << x << "," << y;
}

// An EXIF orientation turns the picture; ImageMagick turns it the same way.
TEST_F(JpegFiles, ExifOrientationIsApplied)
{
  Bytes rgb;
  // Red grows with x and green with y, without wrapping (at most 240 and 224), so each of the
  // eight orientations gives a different picture.
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++)
      rgb.insert(rgb.end(), {(uint8_t)(x * 16), (uint8_t)(y * 32), (uint8_t)(x < 8 ? 30 : 220)});
  // The reference goes through the same decoder, without an orientation. Both pictures then carry
  // the same loss and can be compared exactly.
  Image stored(1, 1);
  Bytes plain = EncodeWithLibjpeg(16, 8, 3, JCS_RGB, rgb, false);
  ASSERT_EQ(JpegIO_Read(plain.data(), plain.size(), stored), 0);
  for (uint16_t o = 1; o <= 8; o++) {
    // Even orientations are written little-endian and odd ones big-endian, so the loop covers both
    // byte orders.
    Bytes file = EncodeWithLibjpeg(16, 8, 3, JCS_RGB, rgb, false, true, Exif(o, o % 2 == 0));
    Image loaded(1, 1);
    ASSERT_EQ(JpegIO_Read(file.data(), file.size(), loaded), 0) << o;
    // Orientations 5 to 8 swap the sides: the stored 16x8 picture becomes 8x16.
    ASSERT_EQ(loaded->Width, o >= 5 ? 8 : 16) << o;
    const YpPixelBuffer *a = stored->PixelBuffers[0], *b = loaded->PixelBuffers[0];
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 16; x++) {
        // (sx, sy) is where stored pixel (x, y) must end up. With orientation 6 the stored corner
        // (0, 0) goes to (7, 0), the upper right, which is a quarter turn clockwise; with 8 it
        // goes to (0, 15), the lower left.
        int sx = o == 2 || o == 3 ? 15 - x : x, sy = o == 3 || o == 4 ? 7 - y : y;
        if (o >= 5)
          sx = o == 5 || o == 8 ? y : 7 - y, sy = o == 5 || o == 6 ? x : 15 - x;
        EXPECT_EQ(Pixel(b, sx, sy), Pixel(a, x, y)) << o << " " << x << "," << y;
      }
    // The formulas above are checked against an independent reader for one quarter turn. The
    // result passes through PNG, which is lossless, so the values must match exactly.
    if (o == 6 && Magick_Available()) {
      Write("phone.jpg", std::string(file.begin(), file.end()));
      ASSERT_TRUE(Magick_Convert({"phone.jpg", "-auto-orient", "shown.png"}, dir));
      MagickPixels shown = Magick_Read("shown.png", "rgb", 8, dir);
      ASSERT_EQ(shown.width, 8);
      for (int y = 0; y < 16; y++)
        for (int x = 0; x < 8; x++)
          for (int c = 0; c < 3; c++)
            EXPECT_EQ(Pixel(b, x, y)[c], shown.samples[(y * 8 + x) * 3 + c]) << x << "," << y;
    }
  }
}

// Quality 90 and above keeps colour at full resolution, below it is halved
// both ways: as libjpeg reads the sampling factors back.
TEST(JpegCodec, HighQualityKeepsFullChromaResolution)
{
  Image source(SmoothImage(YpPIXEL_RGB, 3));
  // 89 and 90 lie on the two sides of the switch.
  for (int quality : {89, 90, 100}) {
    source->Quality = quality;
    Bytes file = Write(source);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from this memory without copying it, so file must outlive cinfo.
    jpeg_mem_src(&cinfo, file.data(), file.size());
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    // Factors are relative to each other: 2 for brightness against 1 for colour means one colour
    // sample for every 2x2 pixels.
    int factor = quality >= 90 ? 1 : 2;
    EXPECT_EQ(cinfo.comp_info[0].h_samp_factor, factor) << quality;
    EXPECT_EQ(cinfo.comp_info[0].v_samp_factor, factor) << quality;
    EXPECT_EQ(cinfo.comp_info[1].h_samp_factor, 1) << quality;
    jpeg_destroy_decompress(&cinfo);
  }
}

TEST(JpegCodec, DamagedFilesAreRefusedAndLeaveTheImageEmpty)
{
  Image source(PatternImage(64, 48, {"RGB8", YpPIXEL_RGB, 3, U8}));
  Bytes good = Write(source);
  Image loaded(1, 1);
  for (const Bytes &cut : Truncations(good)) {
    int rc = JpegIO_Read(cut.data(), cut.size(), loaded);
    // Which of the two errors comes depends on where the cut falls; either is accepted, but never
    // a success or a partly filled image.
    EXPECT_TRUE(rc == YRES_PREMATURE_END || rc == YRES_FILE_CORRUPTED) << cut.size() << ": " << rc;
    EXPECT_EQ(loaded->PixelBuffers_Count, 0);
  }

  // The frame header: precision, then height and width.
  size_t sof = 2;
  while (sof + 1 < good.size() && !(good[sof] == 0xFF && good[sof + 1] == 0xC0))
    sof++;
  // From the marker on, the length is at +2, the precision at +4, the height at +5 and +6, the
  // width at +7 and +8. The check keeps all the patches below inside the file.
  ASSERT_LT(sof + 9, good.size());
  Bytes precision = good;
  // Baseline JPEG allows only 8 bits per sample.
  precision[sof + 4] = 9;
  EXPECT_EQ(JpegIO_Read(precision.data(), precision.size(), loaded), YRES_FILE_CORRUPTED);

  // Sizes the compressed data cannot hold are refused before any pixel
  // memory is taken, even below the pixel-memory limit.
  for (uint16_t side : {65280, 32768, 4096}) {
    Bytes huge = good;
    // Both sides are stored with the high byte first: 4096 is 0x1000, so 0x10 goes here and 0x00
    // into the bytes after.
    huge[sof + 5] = huge[sof + 7] = (uint8_t)(side >> 8);
    huge[sof + 6] = huge[sof + 8] = (uint8_t)side;
    EXPECT_EQ(JpegIO_Read(huge.data(), huge.size(), loaded), YRES_PREMATURE_END) << side;
    // The size is cleared as well, so a refused load does not leave the header's false dimensions
    // behind.
    EXPECT_EQ(loaded->Width, 0);
    EXPECT_EQ(loaded->PixelBuffers_Count, 0);
  }

  // A scan that runs into the end-of-image marker halfway: no picture half gray.
  size_t sos = sof;
  while (sos + 1 < good.size() && !(good[sos] == 0xFF && good[sos + 1] == 0xDA))
    sos++;
  ASSERT_LT(sos + 100, good.size());
  // Keeps everything up to the midpoint between the scan header and the end of the file: with the
  // scan at 600 in 5000 bytes, the first 2800.
  Bytes halfScan(good.begin(), good.begin() + (sos + good.size()) / 2);
  // In scan data an FF byte is followed by a stuffed zero. If the cut splits such a pair, the lone
  // FF is dropped so that the marker follows whole data.
  if (halfScan.back() == 0xFF)
    halfScan.pop_back();
  // For libjpeg a scan that ends early at a marker is only a warning, and it fills in the rest of
  // the picture. The load must still report it as an error.
  halfScan.insert(halfScan.end(), {0xFF, 0xD9});
  EXPECT_EQ(JpegIO_Read(halfScan.data(), halfScan.size(), loaded), YRES_PREMATURE_END);
  EXPECT_EQ(loaded->PixelBuffers_Count, 0);

  Bytes notJpeg = {0xFF, 0xD8, 0x00, 0x00};
  EXPECT_EQ(JpegIO_Read(notJpeg.data(), notJpeg.size(), loaded), YRES_UNRECOGNIZED_FORMAT);
}

// Files of a single colour, as small as libjpeg makes them (progressive
// ones with their optimised codes too), are within the bound on what data
// can hold.
TEST(JpegCodec, TheMostCompressedFilesLoad)
{
  const int side = 1024;
  for (bool progressive : {false, true})
    for (int components : {1, 3}) {
      // 128 is the middle of the sample range, which JPEG codes as zero, so all coefficients
      // vanish and the file is about as small as this size can get. It is the counterpart to the
      // enlarged headers above: the size check must not refuse such a file.
      Bytes samples((size_t)side * side * components, 128);
      Bytes file = EncodeWithLibjpeg(side, side, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB,
                                     samples, progressive);
      Image loaded(1, 1);
      ASSERT_EQ(JpegIO_Read(file.data(), file.size(), loaded), 0) << progressive << components;
      EXPECT_EQ(loaded->Width, side);
      // The last pixel shows that the picture was decoded to its end; with nothing to round away,
      // the value is exact.
      EXPECT_EQ(Pixel(loaded->PixelBuffers[0], side - 1, side - 1)[0], 128);
    }
}

TEST(JpegCodec, ImagesJpegCannotHoldAreRefused)
{
  Bytes file;
  // The codec itself does not convert. Saved by YpImage_SaveToFile, an RGBAf32 picture does become
  // a JPEG, because it is first copied into a format the file holds.
  for (const Format &f : {Format{"RGBu16", YpPIXEL_RGB, 3, U16}, Format{"RGBAf32", YpPIXEL_RGBA, 4, F32},
                          Format{"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8}}) {
    Image image(2, 2);
    AddPattern(image, f.Type, f.Channels, f.Component);
    EXPECT_EQ(JpegIO_Write(image, &file), YRES_UNSUPPORTED_FORMAT) << f.Name;
  }
  // An image with a size but no pixel buffer gets its own error, distinct from an unsuitable
  // format.
  Image empty(2, 2);
  EXPECT_EQ(JpegIO_Write(empty, &file), YRES_NO_DATA);
}

} // namespace jpeg_test
