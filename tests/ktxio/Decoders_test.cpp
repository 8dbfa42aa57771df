// The module's block decoders, reached by their exported names: S3TC palettes
// and alpha, block placement and edges, destination buffers; ASTC against the
// astcenc program's own decompression and the refusals of the decoder.
#include "KtxModule.h"

#include "yimage.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <string.h>

#include <array>
#include <string>
#include <vector>

using namespace ktxtest;

namespace {

using Texel = std::array<uint8_t, 4>;
using DXTFunc = int (*)(const uint8_t *, int32_t, int32_t, int32_t, YpImage *);
using ASTCFunc = int (*)(int32_t, int32_t, const uint8_t *, int64_t, int32_t, int32_t, uint8_t *,
                         int64_t, int64_t);

struct Image {
  YpImage *p;
  Image(int64_t w, int64_t h, int32_t type = YpPIXEL_RGBA, int32_t channels = 0)
      : p(YpImage_New(w, h, type, channels, YRESTYPE_UINT8, 1))
  {
  }
  ~Image() { _Y_Delete(&p->Header); }
  operator YpImage *() const { return p; }
  Texel At(int64_t x, int64_t y) const
  {
    const uint8_t *d = p->PixelBuffers[0]->Data + (y * p->Width + x) * 4;
    return {d[0], d[1], d[2], d[3]};
  }
};

// A colour block: two 5:6:5 colours and texel t taking palette entry t % 4.
std::vector<uint8_t> ColourBlock(uint16_t c0, uint16_t c1)
{
  return {(uint8_t)c0, (uint8_t)(c0 >> 8), (uint8_t)c1, (uint8_t)(c1 >> 8), 0xE4, 0xE4, 0xE4, 0xE4};
}

// DXT1 blocks behind the 128-byte header the decoder skips.
std::vector<uint8_t> WithHeader(std::vector<uint8_t> blocks)
{
  blocks.insert(blocks.begin(), 128, 0xEE);
  return blocks;
}

struct Fixture {
  uint32_t internalFormat, width, height;
  std::vector<uint8_t> payload; // level 0 of a one-level, one-face file
};

// Level 0 of one of the astcenc-made files (little-endian, as written there).
Fixture ReadFixture(const std::string &name)
{
  std::vector<uint8_t> file = ReadFile(DataPath(name));
  auto word = [&](size_t at) {
    uint32_t v;
    memcpy(&v, file.data() + at, 4);
    return v;
  };
  EXPECT_GE(file.size(), 68u) << name;
  if (file.size() < 68)
    return {};
  size_t start = 64 + word(60) + 4;
  uint32_t size = word(start - 4);
  EXPECT_LE(start + size, file.size()) << name;
  return {word(28), word(36), word(40),
          std::vector<uint8_t>(file.begin() + start, file.begin() + start + size)};
}

} // namespace

TEST(DXT, ModuleIsListedAndExportsTheDecoders)
{
  ASSERT_NE(Module(), nullptr) << "ktxio not loaded from " << kImageIO << "/Formats.list";
  EXPECT_STREQ(Module()->Name, "KTX");
  for (const char *name : {"_DXT1_Decompress", "_DXT3_Decompress", "_DXT5_Decompress",
                           "_DXT_ReadHeader", "_ASTC_Decode"})
    EXPECT_NE(Symbol<void *>(name), nullptr) << name;
}

TEST(DXT, Dxt1PalettesOfBothForms)
{
  auto dxt1 = Symbol<DXTFunc>("_DXT1_Decompress");
  ASSERT_NE(dxt1, nullptr);
  struct Case {
    uint16_t c0, c1;
    Texel p[4];
  } cases[] = {
      // Four colours: colour 0 above colour 1.
      {0xF800, 0x001F, {{248, 0, 0, 255}, {0, 0, 248, 255}, {165, 0, 83, 255}, {83, 0, 165, 255}}},
      // Three colours and a transparent fourth entry that keeps its colour.
      {0x001F, 0xF800, {{0, 0, 248, 255}, {248, 0, 0, 255}, {124, 0, 124, 255}, {165, 0, 83, 0}}},
      // Equal colours take the three-colour form; white expands to 248, 252, 248.
      {0xFFFF, 0xFFFF,
       {{248, 252, 248, 255}, {248, 252, 248, 255}, {248, 252, 248, 255}, {248, 252, 248, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.c0);
    Image image(4, 4);
    std::vector<uint8_t> data = WithHeader(ColourBlock(c.c0, c.c1));
    ASSERT_EQ(dxt1(data.data(), 4, 4, 1, image), 1);
    for (int t = 0; t < 16; t++)
      EXPECT_EQ(image.At(t % 4, t / 4), c.p[t % 4]) << "texel " << t;
  }
}

TEST(DXT, Dxt3AndDxt5Alpha)
{
  auto dxt3 = Symbol<DXTFunc>("_DXT3_Decompress");
  auto dxt5 = Symbol<DXTFunc>("_DXT5_Decompress");
  ASSERT_NE(dxt3, nullptr);
  ASSERT_NE(dxt5, nullptr);

  // DXT3: 4-bit alpha times 17; colours always in the four-colour form.
  std::vector<uint8_t> block3 = {0x80, 0xF0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> colour = ColourBlock(0x001F, 0xF800);
  block3.insert(block3.end(), colour.begin(), colour.end());
  Image image3(4, 4);
  ASSERT_EQ(dxt3(block3.data(), 4, 4, 1, image3), 1);
  EXPECT_EQ(image3.At(0, 0), (Texel{0, 0, 248, 0}));
  EXPECT_EQ(image3.At(1, 0), (Texel{248, 0, 0, 136}));
  EXPECT_EQ(image3.At(3, 0), (Texel{165, 0, 83, 255}));  // four-colour P3
  EXPECT_EQ(image3.At(2, 0), (Texel{83, 0, 165, 0}));    // four-colour P2

  // DXT5: texel t takes alpha index t % 8.
  struct Case {
    uint8_t a0, a1;
    uint8_t palette[8];
  } cases[] = {{255, 0, {255, 0, 219, 182, 146, 109, 73, 36}},
               {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}}};
  for (const Case &c : cases) {
    uint64_t bits = 0;
    for (int t = 0; t < 16; t++)
      bits |= (uint64_t)(t % 8) << (3 * t);
    std::vector<uint8_t> block5 = {c.a0, c.a1};
    for (int i = 0; i < 6; i++)
      block5.push_back((uint8_t)(bits >> (8 * i)));
    block5.insert(block5.end(), colour.begin(), colour.end());
    Image image5(4, 4);
    ASSERT_EQ(dxt5(block5.data(), 4, 4, 1, image5), 1);
    for (int t = 0; t < 16; t++)
      EXPECT_EQ(image5.At(t % 4, t / 4)[3], c.palette[t % 8]) << (int)c.a0 << " texel " << t;
  }
}

TEST(DXT, BlocksFillSlicesAndStopAtTheEdges)
{
  auto dxt1 = Symbol<DXTFunc>("_DXT1_Decompress");
  ASSERT_NE(dxt1, nullptr);
  // 5 x 3 texels in two slices: 2 x 1 blocks per slice, red, green, blue,
  // white; the texels beyond 5 x 3 of each block are dropped.
  std::vector<uint8_t> blocks;
  for (uint16_t c : {0xF800, 0x07E0, 0x001F, 0xFFFF}) {
    std::vector<uint8_t> b = {(uint8_t)c, (uint8_t)(c >> 8), 0, 0, 0, 0, 0, 0};
    blocks.insert(blocks.end(), b.begin(), b.end());
  }
  Image image(5, 6);
  std::vector<uint8_t> data = WithHeader(blocks);
  ASSERT_EQ(dxt1(data.data(), 5, 3, 2, image), 1);
  EXPECT_EQ(image.At(3, 2), (Texel{248, 0, 0, 255}));
  EXPECT_EQ(image.At(4, 0), (Texel{0, 252, 0, 255}));
  EXPECT_EQ(image.At(0, 3), (Texel{0, 0, 248, 255}));
  EXPECT_EQ(image.At(4, 5), (Texel{248, 252, 248, 255}));

  // An image smaller than the sizes given: what lies past its pixels is not written.
  Image small(5, 2);
  ASSERT_EQ(dxt1(data.data(), 5, 3, 2, small), 1);
  EXPECT_EQ(small.At(4, 1), (Texel{0, 252, 0, 255}));
}

TEST(DXT, DestinationBuffersAndResults)
{
  auto dxt1 = Symbol<DXTFunc>("_DXT1_Decompress");
  auto dxt5 = Symbol<DXTFunc>("_DXT5_Decompress");
  ASSERT_NE(dxt1, nullptr);
  std::vector<uint8_t> data = WithHeader(ColourBlock(0x001F, 0xF800));
  std::vector<uint8_t> block5(16, 0);

  // RGBX8 when there is no RGBA8 buffer: the fourth byte takes the palette alpha.
  Image rgbx(4, 4, YpPIXEL_RGB, 4);
  ASSERT_EQ(dxt1(data.data(), 4, 4, 1, rgbx), 1);
  EXPECT_EQ(rgbx.At(3, 0), (Texel{165, 0, 83, 0}));
  EXPECT_EQ(rgbx.At(2, 0), (Texel{124, 0, 124, 255}));
  EXPECT_EQ(dxt5(block5.data(), 4, 4, 1, rgbx), 0);  // DXT5 writes RGBA8 only

  Image gray(4, 4, YpPIXEL_GRAY);
  EXPECT_EQ(dxt1(data.data(), 4, 4, 1, gray), 0);
  Image rgba(4, 4);
  EXPECT_EQ(dxt1(nullptr, 4, 4, 1, rgba), 0);
  for (auto [w, h, d] : {std::array{0, 4, 1}, {4, -1, 1}, {4, 4, 0}})
    EXPECT_EQ(dxt1(data.data(), w, h, d, rgba), 1);
  EXPECT_EQ(rgba.At(0, 0), (Texel{0, 0, 0, 0})); // nothing written
}

TEST(DXT, HeaderTraceFillsTheRecord)
{
  auto read = Symbol<int (*)(const uint8_t *, uint32_t *)>("_DXT_ReadHeader");
  ASSERT_NE(read, nullptr);
  uint32_t words[32];
  for (uint32_t i = 0; i < 32; i++)
    words[i] = 100 + i;
  words[3] = 0;
  uint8_t header[128];
  memcpy(header, words, sizeof header);
  uint32_t record[23] = {};
  testing::internal::CaptureStdout();
  EXPECT_EQ(read(header, record), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("102  101x100\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Len 116\n"), std::string::npos) << out;
  EXPECT_EQ(record[0], 101u);
  EXPECT_EQ(record[1], 100u);
  EXPECT_EQ(record[2], 0u);
  EXPECT_EQ(record[6], 102u);
  EXPECT_EQ(record[7], 1u);  // 0 is taken as 1
  EXPECT_EQ(record[9], 105u);
  EXPECT_EQ(record[10], 116u);
  EXPECT_EQ(record[22], 128u);
}

// Blocks made by the astcenc program decode to astcenc's own decompression.
TEST(ASTC, MatchesTheAstcencProgram)
{
  auto decode = Symbol<ASTCFunc>("_ASTC_Decode");
  ASSERT_NE(decode, nullptr);
  for (int block : {4, 6, 8}) {
    std::string size = std::to_string(block) + "x" + std::to_string(block);
    SCOPED_TRACE(size);
    Fixture astc = ReadFixture("astc" + size + ".ktx");
    Fixture reference = ReadFixture("astc" + size + "-decoded.ktx");
    ASSERT_EQ(astc.width, reference.width);
    ASSERT_EQ(astc.height, reference.height);
    int64_t w = astc.width, h = astc.height;
    ASSERT_EQ((int64_t)reference.payload.size(), w * h * 4);
    std::vector<uint8_t> out(w * h * 4, 0xCD);
    ASSERT_EQ(decode(block, block, astc.payload.data(), (int64_t)astc.payload.size(), (int32_t)w,
                     (int32_t)h, out.data(), (int64_t)out.size(), w * 4),
              0);
    EXPECT_EQ(out, reference.payload);

    // Rows of a wider stride: texels at the stride, the gaps untouched.
    int64_t stride = w * 4 + 12;
    std::vector<uint8_t> wide(stride * h, 0xCD);
    ASSERT_EQ(decode(block, block, astc.payload.data(), (int64_t)astc.payload.size(), (int32_t)w,
                     (int32_t)h, wide.data(), (int64_t)wide.size(), stride),
              0);
    for (int64_t y = 0; y < h; y++) {
      EXPECT_EQ(0, memcmp(wide.data() + y * stride, reference.payload.data() + y * w * 4, w * 4));
      EXPECT_EQ(wide[y * stride + w * 4], 0xCD);
    }
  }
}

TEST(ASTC, RefusesWhatDoesNotFit)
{
  auto decode = Symbol<ASTCFunc>("_ASTC_Decode");
  ASSERT_NE(decode, nullptr);
  Fixture astc = ReadFixture("astc4x4.ktx"); // 10 x 6: 3 x 2 blocks, 96 bytes
  ASSERT_EQ(astc.payload.size(), 96u);
  const uint8_t *blocks = astc.payload.data();
  std::vector<uint8_t> out(240, 0xCD);
  struct Case {
    const char *what;
    int32_t bw, bh;
    int64_t size;
    int32_t w, h;
    int64_t outSize, stride;
  } cases[] = {
      {"too few blocks", 4, 4, 80, 10, 6, 240, 40},
      {"not whole blocks", 4, 4, 95, 10, 6, 240, 40},
      {"no footprint", 7, 7, 96, 10, 6, 240, 40},
      {"empty image", 4, 4, 96, 0, 6, 240, 40},
      {"short stride", 4, 4, 96, 10, 6, 240, 36},
      {"output beyond the rows", 4, 4, 96, 10, 5, 240, 40},
      {"output too small for the texels", 4, 4, 96, 10, 6, 200, 40},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(decode(c.bw, c.bh, blocks, c.size, c.w, c.h, out.data(), c.outSize, c.stride),
              YRES_INCOMPATIBLE_DATA)
        << c.what;
    EXPECT_EQ(out, std::vector<uint8_t>(240, 0xCD)) << c.what;
  }
}

TEST(ASTC, StopsAtTheFirstBlockThatDoesNotDecode)
{
  auto decode = Symbol<ASTCFunc>("_ASTC_Decode");
  ASSERT_NE(decode, nullptr);
  Fixture astc = ReadFixture("astc4x4.ktx");
  Fixture reference = ReadFixture("astc4x4-decoded.ktx");
  ASSERT_EQ(astc.payload.size(), 96u);
  // Block 2 (the last of the first block row) becomes a reserved block mode.
  std::fill(astc.payload.begin() + 32, astc.payload.begin() + 48, 0);
  std::vector<uint8_t> out(240, 0xCD);
  EXPECT_EQ(decode(4, 4, astc.payload.data(), 96, 10, 6, out.data(), 240, 40),
            YRES_INCOMPATIBLE_DATA);
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 10; x++) {
      bool written = y < 4 && x < 8;
      const uint8_t *got = out.data() + y * 40 + x * 4;
      const uint8_t *want = reference.payload.data() + y * 40 + x * 4;
      EXPECT_EQ(memcmp(got, want, 4) == 0, written) << x << "," << y;
      if (!written) {
        EXPECT_EQ(got[0], 0xCD) << x << "," << y;
      }
    }
}
