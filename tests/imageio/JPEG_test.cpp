// JPEG codec: gray and colour round trips within the loss of the quality
// asked for, the image's Quality on save, files written by libjpeg itself
// (progressive, unsubsampled, CMYK) and damaged files.
#include "ImageIOTest.h"

#include "jpegio/JPEG.h"

#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>

namespace jpeg_test {

using namespace imageiotest;

namespace {

// A smooth picture (JPEG's loss stays small on it) of 1, 2, 3 or 4 channels.
YpImage *SmoothImage(int32_t type, int channels)
{
  YpImage *image = YpImage_New(32, 24, 0, 0, 0, 0);
  YpPixelBuffer *b = nullptr;
  YpImage_PixelBufferAdd(image, type, channels, U8, YpCREATE_ALLOCATE, &b);
  for (int y = 0; y < 24; y++)
    for (int x = 0; x < 32; x++)
      for (int c = 0; c < channels; c++)
        ImageIO_Row(b, y)[x * channels + c] = (uint8_t)(x * 4 + y * 2 + c * 20);
  return image;
}

// A file written by libjpeg from interleaved samples.
Bytes EncodeWithLibjpeg(int width, int height, int components, J_COLOR_SPACE space,
                        const Bytes &samples, bool progressive)
{
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char *data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &data, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  for (int i = 0; i < cinfo.num_components; i++)
    cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
  if (progressive)
    jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = (JSAMPROW)samples.data() + cinfo.next_scanline * width * components;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes file(data, data + size);
  free(data);
  return file;
}

Bytes Write(YpImage *image)
{
  Bytes file;
  EXPECT_EQ(JpegIO_Write(image, &file), 0);
  return file;
}

} // namespace

TEST(JpegCodec, GrayAndColourRoundTripWithinTheirLoss)
{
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
      EXPECT_NEAR(Pixel(b, 2, 3)[i], rgb[(3 * 24 + 2) * 3 + i], 3) << progressive;
      EXPECT_NEAR(Pixel(b, 20, 12)[i], rgb[(12 * 24 + 20) * 3 + i], 3) << progressive;
    }

    file = EncodeWithLibjpeg(24, 16, 1, JCS_GRAYSCALE, gray, progressive);
    ASSERT_EQ(JpegIO_Read(file.data(), file.size(), loaded), 0);
    b = OnlyBuffer(loaded, {"GRAY8", YpPIXEL_GRAY, 1, U8});
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(Pixel(b, 1, 1)[0], 40, 2);
    EXPECT_NEAR(Pixel(b, 23, 15)[0], 220, 2);
  }

  // Four-colour files have no colour conversion to RGB here.
  Bytes cmyk(8 * 8 * 4, 100);
  Bytes file = EncodeWithLibjpeg(8, 8, 4, JCS_CMYK, cmyk, false);
  Image loaded(1, 1);
  EXPECT_EQ(JpegIO_Read(file.data(), file.size(), loaded), YRES_UNSUPPORTED_FORMAT);
  EXPECT_EQ(loaded->PixelBuffers_Count, 0);
}

TEST(JpegCodec, DamagedFilesAreRefusedAndLeaveTheImageEmpty)
{
  Image source(PatternImage(64, 48, {"RGB8", YpPIXEL_RGB, 3, U8}));
  Bytes good = Write(source);
  Image loaded(1, 1);
  for (const Bytes &cut : Truncations(good)) {
    int rc = JpegIO_Read(cut.data(), cut.size(), loaded);
    EXPECT_TRUE(rc == YRES_PREMATURE_END || rc == YRES_FILE_CORRUPTED) << cut.size() << ": " << rc;
    EXPECT_EQ(loaded->PixelBuffers_Count, 0);
  }

  // The frame header: precision, then height and width.
  size_t sof = 2;
  while (sof + 1 < good.size() && !(good[sof] == 0xFF && good[sof + 1] == 0xC0))
    sof++;
  ASSERT_LT(sof + 9, good.size());
  Bytes precision = good;
  precision[sof + 4] = 9;
  EXPECT_EQ(JpegIO_Read(precision.data(), precision.size(), loaded), YRES_FILE_CORRUPTED);

  // Sizes the compressed data cannot hold are refused before any pixel
  // memory is taken, even below the pixel-memory limit.
  for (uint16_t side : {65280, 32768, 4096}) {
    Bytes huge = good;
    huge[sof + 5] = huge[sof + 7] = (uint8_t)(side >> 8);
    huge[sof + 6] = huge[sof + 8] = (uint8_t)side;
    EXPECT_EQ(JpegIO_Read(huge.data(), huge.size(), loaded), YRES_PREMATURE_END) << side;
    EXPECT_EQ(loaded->Width, 0);
    EXPECT_EQ(loaded->PixelBuffers_Count, 0);
  }

  // A scan that runs into the end-of-image marker halfway: no picture half gray.
  size_t sos = sof;
  while (sos + 1 < good.size() && !(good[sos] == 0xFF && good[sos + 1] == 0xDA))
    sos++;
  ASSERT_LT(sos + 100, good.size());
  Bytes halfScan(good.begin(), good.begin() + (sos + good.size()) / 2);
  if (halfScan.back() == 0xFF)
    halfScan.pop_back();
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
      Bytes samples((size_t)side * side * components, 128);
      Bytes file = EncodeWithLibjpeg(side, side, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB,
                                     samples, progressive);
      Image loaded(1, 1);
      ASSERT_EQ(JpegIO_Read(file.data(), file.size(), loaded), 0) << progressive << components;
      EXPECT_EQ(loaded->Width, side);
      EXPECT_EQ(Pixel(loaded->PixelBuffers[0], side - 1, side - 1)[0], 128);
    }
}

TEST(JpegCodec, ImagesJpegCannotHoldAreRefused)
{
  Bytes file;
  for (const Format &f : {Format{"RGBu16", YpPIXEL_RGB, 3, U16}, Format{"RGBAf32", YpPIXEL_RGBA, 4, F32},
                          Format{"COLORINDEX8", YpPIXEL_COLORINDEX, 1, U8}}) {
    Image image(2, 2);
    AddPattern(image, f.Type, f.Channels, f.Component);
    EXPECT_EQ(JpegIO_Write(image, &file), YRES_UNSUPPORTED_FORMAT) << f.Name;
  }
  Image empty(2, 2);
  EXPECT_EQ(JpegIO_Write(empty, &file), YRES_NO_DATA);
}

} // namespace jpeg_test
