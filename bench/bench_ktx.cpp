// The KTX module's decoders and loader, the module loaded from bin/ImageIO as
// the programs load it: S3TC blocks, ASTC blocks of the astcenc-made test
// files tiled over larger images, and half-float files from memory.
#include "yimage.h"

#include "ycore/Half.h"
#include "ycore/Resource.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using DXTFunc = int (*)(const uint8_t *, int32_t, int32_t, int32_t, YpImage *);
using ASTCFunc = int (*)(int32_t, int32_t, const uint8_t *, int64_t, int32_t, int32_t, uint8_t *,
                         int64_t, int64_t);

// The module, registered once; null when it is not there.
void *_Module()
{
  // The initialiser runs on the first call only, and a failed load is remembered as well: later
  // calls get the same null and do not try again.
  static void *handle = [] {
    Yp_Init();
    // RTLD_NOW resolves the module's symbols here, so an unresolved one shows up as a failed load
    // and not in the middle of a measurement.
    void *h = dlopen(YLV_BIN_DIR "/ImageIO/ktxio.so", RTLD_NOW);
    auto init = h ? (int (*)(void *))dlsym(h, "Y_PluginInit") : nullptr;
    if (init)
      init(nullptr);
    return h;
  }();
  return handle;
}

// T has to be the pointer type that matches the exported function, since the cast is unchecked.
// Null stands for a missing module and a missing symbol alike, so callers need one test.
template <typename T> T _Symbol(const char *name)
{
  return _Module() ? (T)dlsym(_Module(), name) : nullptr;
}

std::vector<uint8_t> _Random(size_t n)
{
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(n);
  for (uint8_t &b : bytes)
    b = (uint8_t)random();
  return bytes;
}

void BM_DXT(benchmark::State &state, const char *name, size_t blockBytes, size_t skip)
{
  auto decode = _Symbol<DXTFunc>(name);
  if (!decode) {
    state.SkipWithError("ktxio.so not loaded");
    return;
  }
  int32_t side = (int32_t)state.range(0);
  // A block covers 4 x 4 texels, so side should be a multiple of 4. For DXT1 at 1024 this is 256 *
  // 256 * 8 + 128 = 524416 bytes; the decoder gets the start of the buffer, with the skip bytes
  // included.
  std::vector<uint8_t> blocks = _Random(skip + (size_t)(side / 4) * (side / 4) * blockBytes);
  YpImage *image = YpImage_New(side, side, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(decode(blocks.data(), side, side, 1, image));
  state.SetItemsProcessed(state.iterations() * side * side);
  _Y_Delete(&image->Header);
}

// ASTC blocks of an astcenc-made file, repeated over a side x side image.
void BM_ASTC(benchmark::State &state, int block)
{
  auto decode = _Symbol<ASTCFunc>("_ASTC_Decode");
  std::string size = std::to_string(block) + "x" + std::to_string(block);
  std::ifstream in(YLV_SOURCE_DIR "/tests/data/ktxio/astc" + size + ".ktx", std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  // A file that cannot be opened reads as empty and so ends here too. The 68 bytes are what
  // BM_LoadHalfFloat also writes ahead of its pixels: 12 of identifier, 52 of header and 4 of
  // image size.
  if (!decode || file.size() <= 68) {
    state.SkipWithError("ktxio.so or the ASTC test file is missing");
    return;
  }
  int32_t side = (int32_t)state.range(0);
  // Rounds up so that a partly covered block at the edge is counted: 1024 texels in blocks of 8
  // give 128 per row and 16384 in all, at 16 bytes each.
  size_t count = (size_t)((side + block - 1) / block) * ((side + block - 1) / block);
  std::vector<uint8_t> blocks(count * 16);
  // Walks through the file's blocks and starts over at the end. With 40 blocks in the file, block
  // 41 of the image is the file's block 1, at offset 68 + 16 = 84.
  for (size_t i = 0; i < count; i++)
    memcpy(blocks.data() + i * 16, file.data() + 68 + i % ((file.size() - 68) / 16) * 16, 16);
  std::vector<uint8_t> texels((size_t)side * side * 4);
  for (auto _ : state)
    benchmark::DoNotOptimize(decode(block, block, blocks.data(), (int64_t)blocks.size(), side,
                                    side, texels.data(), (int64_t)texels.size(), side * 4));
  state.SetItemsProcessed(state.iterations() * side * side);
}

// A one-level RGBA16F file of side x side loaded from memory.
void BM_LoadHalfFloat(benchmark::State &state)
{
  YpImageFormat *format = _Module() ? YpImageFormat_ByName("KTX") : nullptr;
  if (!format) {
    state.SkipWithError("ktxio.so not loaded");
    return;
  }
  uint32_t side = (uint32_t)state.range(0);
  uint32_t header[13] = {0x04030201, 0x140B, 2, 0x1908, 0x881A, 0x1908, side, side, 0, 0, 1, 1, 0};
  std::vector<uint8_t> file = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
  file.insert(file.end(), (uint8_t *)header, (uint8_t *)header + sizeof header);
  // Four halves of two bytes make 8 bytes a pixel, so a side of 512 gives 2097152.
  uint32_t imageSize = side * side * 8;
  file.insert(file.end(), (uint8_t *)&imageSize, (uint8_t *)&imageSize + 4);
  std::vector<uint8_t> pixels = _Random(imageSize);
  // The odd bytes are the high ones of little-endian halves. The mask clears the sign and two of
  // the exponent bits, so an exponent of all ones, meaning infinity or NaN, cannot occur; the
  // largest value left is 0x3BFF, just under 1.
  for (size_t i = 1; i < pixels.size(); i += 2)
    pixels[i] &= 0x3B; // finite halves
  file.insert(file.end(), pixels.begin(), pixels.end());
  YpImage *image = YpImage_New(0, 0, 0, 0, 0, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        YpImage_LoadFromMemory(format, file.data(), (int64_t)file.size(), 0, image));
  state.SetItemsProcessed(state.iterations() * side * side);
  _Y_Delete(&image->Header);
}

} // namespace

BENCHMARK_CAPTURE(BM_DXT, DXT1, "_DXT1_Decompress", 8, 128)->Arg(1024);
BENCHMARK_CAPTURE(BM_DXT, DXT5, "_DXT5_Decompress", 16, 0)->Arg(1024);
BENCHMARK_CAPTURE(BM_ASTC, 4x4, 4)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(BM_ASTC, 8x8, 8)->Arg(1024);
BENCHMARK(BM_LoadHalfFloat)->Arg(512);
