// PNG and TIFF files large enough to be encoded in many segments or strips
// on several threads read back pixel-exact in ImageMagick and libvips; a
// TIFF is no more than 1% larger than libtiff makes the same samples.
#include "ImageIOTest.h"

#include "core/TempDir.h"
#include "tools/Magick.h"

#include "pngio/PNG.h"
#include "tiffio/TIFF.h"

#include <tiffio.h>

namespace otherreaders_test {

using namespace imageiotest;

namespace {

// libvips is optional: the test probes this path and skips only the libvips half when nothing
// executable is there.
#define VIPS "/usr/bin/vips"

struct Case {
  const char *File;
  // Also tells the formats apart: the size comparison runs for the cases whose writer is
  // TiffIO_Write.
  int (*Write)(YpImage *, std::vector<uint8_t> *);
  Format F;
  const char *Layout;   // as ImageMagick names the samples
  int64_t Width, Height;
};

const Case Cases[] = {
    {"rgb8.png", PngIO_Write, {"RGB8", YpPIXEL_RGB, 3, U8}, "rgb", 900, 700},
    {"rgba16.png", PngIO_Write, {"RGBAu16", YpPIXEL_RGBA, 4, U16}, "rgba", 400, 300},
    {"gray8.tif", TiffIO_Write, {"GRAY8", YpPIXEL_GRAY, 1, U8}, "gray", 1000, 900},
    {"rgb16.tif", TiffIO_Write, {"RGBu16", YpPIXEL_RGB, 3, U16}, "rgb", 700, 500},
    {"rgba8.tif", TiffIO_Write, {"RGBA8", YpPIXEL_RGBA, 4, U8}, "rgba", 600, 500},
};

// The pattern's samples in order, as the readers give them.
std::vector<uint32_t> Samples(const YpImage *image, const Format &f)
{
  const YpPixelBuffer *b = image->PixelBuffers[0];
  std::vector<uint32_t> out;
  for (int64_t y = 0; y < image->Height; y++)
    for (int64_t x = 0; x < image->Width; x++)
      for (int c = 0; c < f.Channels; c++) {
        // Going through ImageIO_Row and BytesPerPixel keeps any padding at the end of a row out of
        // the samples.
        const uint8_t *at = ImageIO_Row(b, y) + x * b->BytesPerPixel;
        // 16-bit samples are taken in the machine's byte order and widened, so both depths compare
        // as plain numbers.
        out.push_back(f.Component == U8 ? at[c] : ((const uint16_t *)at)[c]);
      }
  return out;
}

// What libtiff writes for the samples, scanline by scanline, with its own
// strip size and the module's tags.
size_t LibtiffSize(const YpImage *image, const Format &f, const std::string &path)
{
  TIFF *tiff = TIFFOpen(path.c_str(), "w");
  int bits = f.Component == U8 ? 8 : 16, alpha = f.Channels == 4;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, (uint32_t)image->Width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, (uint32_t)image->Height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, (uint16_t)f.Channels);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, (uint16_t)bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, f.Channels >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  // libtiff knows the predictor tag only once a codec that uses it is chosen, so this has to
  // follow the compression tag.
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  if (alpha) {
    uint16_t kind = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  // Zero asks libtiff for its default, which it works out from the bytes in a scanline; width,
  // channels and bit depth must therefore be set by now.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  const YpPixelBuffer *b = image->PixelBuffers[0];
  std::vector<uint8_t> row((size_t)b->BytesPerRow);
  for (int64_t y = 0; y < image->Height; y++) {
    // libtiff may difference the samples in place while encoding, so it gets a copy and the image
    // keeps its pixels.
    memcpy(row.data(), ImageIO_Row(b, y), row.size());
    TIFFWriteScanline(tiff, row.data(), (uint32_t)y, 0);
  }
  // Closing writes out the last strip and the directory; the size is right only after this.
  TIFFClose(tiff);
  return ToolRun_ReadFile(path).size();
}

bool WriteBytes(const std::string &path, const Bytes &bytes)
{
  FILE *out = fopen(path.c_str(), "wb");
  bool written = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose comes before the test of written so that the file is closed after a short write too; a
  // failed flush also counts as failure.
  return out && fclose(out) == 0 && written;
}

} // namespace

class OtherReaders : public TempDirTest {};

TEST_F(OtherReaders, ReadWhatIsWrittenOnEveryCore)
{
  MAGICK_REQUIRED();
  bool vips = access(VIPS, X_OK) == 0;
  for (const Case &c : Cases) {
    Image image(GrainyPatternImage(c.Width, c.Height, c.F, 5, 11));
    Bytes file;
    ASSERT_EQ(c.Write(image, &file), 0) << c.File;
    ASSERT_TRUE(WriteBytes(Path(c.File), file));
    // Taken from the image in memory, not from the encoded file, so an encoder error cannot hide
    // in the expected values.
    const std::vector<uint32_t> expected = Samples(image, c.F);
    int depth = c.F.Component == U8 ? 8 : 16;

    MagickPixels magick = Magick_Read(c.File, c.Layout, depth, dir);
    EXPECT_EQ(magick.width, c.Width) << c.File;
    EXPECT_TRUE(magick.samples == expected) << c.File << " differs in ImageMagick";

    if (vips) {
      const ToolOutput run = ToolRun(VIPS, {"rawsave", c.File, "out.raw"}, dir);
      // Each case reuses out.raw, so a failed run must stop here or the previous case's samples
      // would be read.
      ASSERT_EQ(run.status, 0) << run.err;
      const std::string raw = ToolRun_ReadFile(Path("out.raw"));
      std::vector<uint32_t> got;
      // Steps 1 byte at depth 8 and 2 at depth 16. The uint8_t cast matters where char is signed:
      // byte 200 would otherwise widen to 4294967240.
      for (size_t i = 0; i + depth / 8 <= raw.size(); i += depth / 8)
        got.push_back(depth == 8 ? (uint8_t)raw[i] : *(const uint16_t *)&raw[i]);
      EXPECT_TRUE(got == expected) << c.File << " differs in libvips";
    }

    if (c.Write == TiffIO_Write) {
      // Encodes the same pixels as the baseline: if libtiff needs 1,000,000 bytes, ours must stay
      // under 1,010,000.
      size_t theirs = LibtiffSize(image, c.F, Path("libtiff.tif"));
      // Larger strips lose less to restarting deflate: never larger.
      EXPECT_LT((double)file.size() / (double)theirs, 1.01)
          << c.File << ": " << file.size() << " bytes against libtiff's " << theirs;
    }
  }
}

} // namespace otherreaders_test
