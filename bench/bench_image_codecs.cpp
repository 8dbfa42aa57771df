// Encoding and decoding a 1024 x 1024 picture with each image-file codec:
// PNG, JPEG and TIFF of RGBA8 (JPEG: RGB8), OpenEXR of RGBA half floats.
#include "exrio/EXR.h"
#include "jpegio/JPEG.h"
#include "pngio/PNG.h"
#include "tiffio/TIFF.h"

#include "BenchPair.h"

#include "ycore/Half.h"
#include "ycore/Resource.h"

#include <ImfIO.h>
#include <ImfRgbaFile.h>
#include <benchmark/benchmark.h>

#include <math.h>
#include <png.h>
#include <string.h>

#include <vector>

namespace {

using Read = int (*)(const uint8_t *, size_t, YpImage *);
using Write = int (*)(YpImage *, std::vector<uint8_t> *);

// Type, Channels and Component are the pixel layout the codec is given to encode. Component also
// decides how _Picture stores a sample: 8-bit integers for YRESTYPE_UINT8, half floats for
// anything else.
struct Codec {
  Read Decode;
  Write Encode;
  int32_t Type, Channels, Component;
};

// The benchmark argument indexes this table directly, so the row order, the DenseRange(0, 3)
// registrations (both ends included) and the list of arguments beside them have to change
// together.
const Codec _Codecs[] = {
    {PngIO_Read, PngIO_Write, YpPIXEL_RGBA, 4, YRESTYPE_UINT8},
    {JpegIO_Read, JpegIO_Write, YpPIXEL_RGB, 3, YRESTYPE_UINT8},
    {TiffIO_Read, TiffIO_Write, YpPIXEL_RGBA, 4, YRESTYPE_UINT8},
    {ExrIO_Read, ExrIO_Write, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT16},
};

// A smooth picture with some detail, as photographs and renders have.
YpImage *_Picture(const Codec &c)
{
  const int64_t side = 1024;
  YpImage *image = YpImage_New(side, side, 0, 0, 0, 0);
  YpPixelBuffer *b = nullptr;
  YpImage_PixelBufferAdd(image, c.Type, c.Channels, c.Component, YpCREATE_ALLOCATE, &b);
  for (int64_t y = 0; y < side; y++)
    for (int64_t x = 0; x < side; x++)
      for (int i = 0; i < c.Channels; i++) {
        // The value stays between 0.25 and 0.81, so the 8-bit form runs from 63 to 206 and cannot
        // overflow. Adding i to the phase makes the channels differ.
        float v = 0.5f + 0.25f * sinf(x * 0.02f + i) * cosf(y * 0.03f) + 0.01f * ((x * y) % 7);
        uint8_t *at = b->Data + y * b->BytesPerRow + x * b->BytesPerPixel;
        if (c.Component == YRESTYPE_UINT8)
          at[i] = (uint8_t)(v * 255);
        else
          ((uint16_t *)at)[i] = Y_Float32ToFloat16(&v);
      }
  return image;
}

void BM_Encode(benchmark::State &state)
{
  const Codec &c = _Codecs[state.range(0)];
  YpImage *image = _Picture(c);
  std::vector<uint8_t> bytes;
  for (auto _ : state)
    benchmark::DoNotOptimize(c.Encode(image, &bytes));
  // Throughput counts the uncompressed rows, not the file: with unpadded rows, 1024 x 4 bytes x
  // 1024 rows is 4 MiB per iteration for RGBA8 and twice that for half floats.
  state.SetBytesProcessed(state.iterations() * image->PixelBuffers[0]->BytesPerRow * image->Height);
  state.counters["file_bytes"] = (double)bytes.size();
  _Y_Delete(&image->Header);
}

void BM_Decode(benchmark::State &state)
{
  const Codec &c = _Codecs[state.range(0)];
  YpImage *image = _Picture(c);
  std::vector<uint8_t> bytes;
  // The input file is made once, ahead of the loop, so only decoding is timed.
  c.Encode(image, &bytes);
  YpImage *loaded = YpImage_New(1, 1, 0, 0, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(c.Decode(bytes.data(), bytes.size(), loaded));
  state.SetBytesProcessed(state.iterations() * image->PixelBuffers[0]->BytesPerRow * image->Height);
  _Y_Delete(&loaded->Header);
  _Y_Delete(&image->Header);
}

// libpng hands over its output in pieces through this callback. The vector comes from
// png_set_write_fn, and since pieces are only appended, the caller must empty it before each file.
void _Append(png_structp png, png_bytep data, size_t n)
{
  std::vector<uint8_t> *out = (std::vector<uint8_t> *)png_get_io_ptr(png);
  out->insert(out->end(), data, data + n);
}

// A 24-megapixel RGB8 picture (6000 x 4000), smooth with grain, as PNG:
// 0 by the PNG codec, 1 by libpng alone with the same (default) filters and
// compression.
void BM_EncodePNG24MP(benchmark::State &state)
{
  const int64_t width = 6000, height = 4000;
  YpImage *image = YpImage_New(width, height, YpPIXEL_RGB, 0, YRESTYPE_UINT8, 0);
  YpPixelBuffer *b = image->PixelBuffers[0];
  uint32_t seed = 1;
  // Here x counts samples, three to a pixel, not pixels.
  for (int64_t y = 0; y < height; y++)
    for (int64_t x = 0; x < width * 3; x++) {
      // The multiplication wraps modulo 2^32, and the fixed seed gives both arguments the same
      // picture. The top two bits add a grain of 0 to 3, keeping samples within 28 to 231.
      seed = seed * 1664525u + 1013904223u;
      b->Data[y * b->BytesPerRow + x] =
          (uint8_t)(128 + 100 * sinf(x * 0.001f) * cosf(y * 0.0013f) + (seed >> 30));
    }
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(PngIO_Write(image, &bytes));
      continue;
    }
    // Without this each iteration would append another whole file, and file_bytes would report
    // their sum.
    bytes.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, _Append, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int64_t y = 0; y < height; y++)
      png_write_row(png, b->Data + y * b->BytesPerRow);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
  }
  state.SetBytesProcessed(state.iterations() * b->BytesPerRow * height);
  state.counters["file_bytes"] = (double)bytes.size();
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_EncodePNG24MP)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file in memory for the OpenEXR library's own writer.
class _Memory : public Imf::OStream {
public:
  _Memory() : Imf::OStream("memory") {}
  // Overwrites at the current position and grows the vector only past its end: with 100 bytes
  // held, 8 written at 100 extend it to 108, while 8 written at 40 replace old ones. OpenEXR needs
  // this because it seeks back to fill in its line offset table.
  void write(const char in[], int n) override
  {
    if (bytes.size() < position + (size_t)n)
      bytes.resize(position + (size_t)n);
    memcpy(bytes.data() + position, in, (size_t)n);
    position += (size_t)n;
  }
  uint64_t tellp() override { return position; }
  void seekp(uint64_t to) override { position = to; }
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

// A square RGBA half-float picture of megapixels x 2^20 pixels saved as
// OpenEXR with ZIP compression: by the OpenEXR codec, beside the OpenEXR
// library's RGBA writer with the same compression (libvips, the row's
// other reference, only reads OpenEXR). Argument: megapixels.
void BM_EncodeEXRVsRgbaOutputFile(benchmark::State &state)
{
  // 4 gives a side of 2048 and 16 gives 4096. A count without a whole root is rounded down, so 2
  // would give 1448.
  const int64_t side = (int64_t)sqrt((double)state.range(0) * (1 << 20));
  YpImage *image = YpImage_New(side, side, 0, 0, 0, 0);
  YpPixelBuffer *b = nullptr;
  YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT16, YpCREATE_ALLOCATE, &b);
  for (int64_t y = 0; y < side; y++)
    for (int64_t x = 0; x < side; x++)
      for (int i = 0; i < 4; i++) {
        float v = 0.5f + 0.25f * sinf(x * 0.02f + i) * cosf(y * 0.03f) + 0.01f * ((x * y) % 7);
        ((uint16_t *)(b->Data + y * b->BytesPerRow + x * 8))[i] = Y_Float32ToFloat16(&v);
      }
  std::vector<uint8_t> bytes;
  _Memory peer;
  benchpair::Pair(
      state, [&] { benchmark::DoNotOptimize(ExrIO_Write(image, &bytes)); },
      [&] {
        // Rewinding keeps the memory of the previous run, so later runs mostly overwrite it.
        peer.position = 0;
        // The file is local to the lambda, so its destructor, which completes the line offset
        // table, runs inside the measured call.
        Imf::RgbaOutputFile file(peer, Imf::Header((int)side, (int)side, 1, Imath::V2f(0, 0), 1,
                                                   Imf::INCREASING_Y, Imf::ZIP_COMPRESSION),
                                 Imf::WRITE_RGBA);
        // The strides are in pixels, 1 and side, so rows must follow each other without padding:
        // 2048 pixels of 8 bytes are 16384 bytes per row.
        file.setFrameBuffer((const Imf::Rgba *)b->Data, 1, (size_t)side);
        file.writePixels((int)side);
      });
  state.SetBytesProcessed(state.iterations() * b->BytesPerRow * side);
  state.counters["file_bytes"] = (double)bytes.size();
  // The position marks the end of the last file, whereas the vector never shrinks and could still
  // hold a longer earlier one.
  state.counters["peer_file_bytes"] = (double)peer.position;
  _Y_Delete(&image->Header);
}
BENCHMARK(BM_EncodeEXRVsRgbaOutputFile)
    ->ArgName("megapixels")
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Arguments: 0 PNG, 1 JPEG, 2 TIFF, 3 OpenEXR.
BENCHMARK(BM_Encode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
