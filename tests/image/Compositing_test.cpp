// Pasting, fixed-ratio blending, mask painting and compositing: the shared
// clip rule against a brute-force intersection, the worked values of every
// format and mode, the buffers the destination keeps, the diagnostics, and
// the RGBA8 over rules against pixman.
#include "ImageTest.h"

#include <pixman.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <random>
#include <span>

namespace compositing_test {

using namespace imagetest;

namespace {

YpImage *Make(int64_t w, int64_t h)
{
  return YpImage_New(w, h, 0, 0, 0, 0);
}

YpImage *RGBA8Image(int64_t w, int64_t h, Bytes pixel)
{
  return MakeOf<uint8_t>(w, h, YpPIXEL_RGBA, 0, U8, pixel);
}
YpImage *Gray8Image(int64_t w, int64_t h, Bytes values)
{
  return MakeOf<uint8_t>(w, h, YpPIXEL_GRAY, 0, U8, values);
}

YpPixelBuffer *Find(YpImage *image, int32_t type, int32_t channels, int32_t component)
{
  return YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr);
}
YpPixelBuffer *RGBA8(YpImage *image)
{
  return Find(image, YpPIXEL_RGBA, 0, U8);
}

// Every byte of the image's only buffer.
Bytes All(YpImage *image)
{
  EXPECT_EQ(image->PixelBuffers_Count, 1);
  return Values<uint8_t>(image->PixelBuffers[0], image->Width, image->Height);
}

// What a request writes by the meaning of the clip: destination pixel
// (dx + i, dy + j) gets source pixel (sx + i, sy + j) where both exist.
Bytes Expected(YpImage *source, int64_t bw, int64_t bh, int64_t sx, int64_t sy, int64_t dx,
               int64_t dy, int64_t w, int64_t h)
{
  Bytes out((size_t)(bw * bh), 0);
  const Bytes s = All(source);
  // Walks the background, so that a huge rectangle costs nothing.
  for (int64_t Y = 0; Y < bh; Y++)
    for (int64_t X = 0; X < bw; X++) {
      int64_t i = X - dx, j = Y - dy, x = sx + i, y = sy + j;
      if (i >= 0 && j >= 0 && i < w && j < h && x >= 0 && y >= 0 && x < source->Width &&
          y < source->Height)
        out[(size_t)(Y * bw + X)] = s[(size_t)(y * source->Width + x)];
    }
  return out;
}

// A pixel as bytes, and an RGBA8 pixel's components in a readable form.
Bytes Px(std::initializer_list<int> v)
{
  Bytes out;
  for (int x : v)
    out.push_back((uint8_t)x);
  return out;
}

std::string Yellow(const std::string &s)
{
  return std::string(YCodeYellow) + s + YCodeNormal;
}

} // namespace

// ---- The clip rule ----------------------------------------------------------

struct ClipCase {
  const char *what;
  int64_t sx, sy, dx, dy, w, h;
  int result;
};

// Source 6 x 5 into a background of 8 x 7, checked through the paste.
TEST(Compositing, ClipRuleCases)
{
  const ClipCase cases[] = {
      {"inside", 1, 1, 2, 3, 3, 2, 0},
      {"source x -3 lands 3 further right", -3, 0, 1, 0, 6, 5, 0},
      {"negative source y moves dy", 0, -2, 0, 1, 6, 5, 0},
      {"reaching past both right edges", 4, 3, 6, 5, 100, 100, 0},
      {"negative destination moves the source", 0, 0, -3, -2, 6, 5, 0},
      {"width 0 inside", 1, 1, 1, 1, 0, 3, 0},
      {"negative height inside", 1, 1, 1, 1, 3, -4, 0},
      {"source x at its width", 6, 0, 0, 0, 2, 2, YRES_CLIPPED},
      {"source x -w", -4, 0, 0, 0, 4, 2, YRES_CLIPPED},
      {"destination x at the background's width", 0, 0, 8, 0, 2, 2, YRES_CLIPPED},
      {"ends at the background's left edge", 0, 0, -3, 0, 3, 2, YRES_CLIPPED},
      {"source y below", 0, 5, 0, 0, 2, 2, YRES_CLIPPED},
      {"moved past the destination by the source", -3, 0, 6, 0, 10, 2, YRES_CLIPPED},
      {"moved past the source by the destination", 4, 0, -3, 0, 10, 2, YRES_CLIPPED},
      {"width 0 outside", 9, 0, 0, 0, 0, 2, YRES_CLIPPED},
      {"huge values", INT64_MIN, 0, INT64_MAX, 0, INT64_MAX, 2, YRES_CLIPPED},
      {"huge width", 0, 0, 0, 0, INT64_MAX, INT64_MAX, 0},
  };
  Image source(Numbered(6, 5));
  for (const ClipCase &c : cases) {
    SCOPED_TRACE(c.what);
    Image background(Gray8Image(8, 7, {0}));
    YpPixelBuffer *before = background->PixelBuffers[0];
    EXPECT_EQ(YpImage_Paste(source, background, background, c.sx, c.sy, c.dx, c.dy, c.w, c.h),
              c.result);
    EXPECT_EQ(background->PixelBuffers[0], before);
    EXPECT_EQ(All(background), c.result ? Bytes(56, 0)
                                        : Expected(source, 8, 7, c.sx, c.sy, c.dx, c.dy, c.w, c.h));
  }
}

// Random requests: written exactly where source and background meet; -500
// exactly when a positive rectangle meets nothing.
TEST(Compositing, ClipRuleIsTheIntersection)
{
  std::mt19937 random(7);
  std::uniform_int_distribution<int64_t> at(-12, 12), size(0, 14);
  Image source(Numbered(6, 5));
  for (int n = 0; n < 2000; n++) {
    int64_t sx = at(random), sy = at(random), dx = at(random), dy = at(random), w = size(random),
            h = size(random);
    Image background(Gray8Image(8, 7, {0}));
    int rc = YpImage_Paste(source, background, background, sx, sy, dx, dy, w, h);
    Bytes expected = Expected(source, 8, 7, sx, sy, dx, dy, w, h);
    bool meets = false;
    for (int64_t j = 0; j < h && !meets; j++)
      for (int64_t i = 0; i < w && !meets; i++)
        meets = sx + i >= 0 && sx + i < 6 && sy + j >= 0 && sy + j < 5 && dx + i >= 0 &&
                dx + i < 8 && dy + j >= 0 && dy + j < 7;
    ASSERT_EQ(All(background), expected) << sx << " " << sy << " " << dx << " " << dy << " " << w
                                         << " " << h;
    if (w > 0 && h > 0) {
      ASSERT_EQ(rc, meets ? 0 : YRES_CLIPPED) << sx << " " << sy << " " << dx << " " << dy;
    }
  }
}

// ---- Paste ------------------------------------------------------------------

struct PasteFormat {
  const char *name;
  int32_t type, channels, component;
};

// Each of the ten formats copies its pixels byte for byte, from a source of
// the same format, into a background that also holds the formats after it.
TEST(Compositing, PasteCopiesEachFormat)
{
  const PasteFormat formats[] = {
      {"RGBAf32", YpPIXEL_RGBA, 0, F32}, {"RGBAu16", YpPIXEL_RGBA, 0, U16},
      {"RGBA8", YpPIXEL_RGBA, 0, U8},    {"RGBf32", YpPIXEL_RGB, 0, F32},
      {"RGBu16", YpPIXEL_RGB, 0, U16},   {"RGBX8", YpPIXEL_RGB, 4, U8},
      {"Grayf32", YpPIXEL_GRAY, 0, F32}, {"Grayi16", YpPIXEL_GRAY, 0, I16},
      {"Grayu16", YpPIXEL_GRAY, 0, U16}, {"Gray8", YpPIXEL_GRAY, 0, U8},
  };
  for (size_t f = 0; f < std::size(formats); f++) {
    const PasteFormat &p = formats[f];
    SCOPED_TRACE(p.name);
    Image source(Make(3, 2)), background(Make(4, 3));
    YpPixelBuffer *from = AddPattern(source, p.type, p.channels, p.component, 7);
    for (size_t g = std::size(formats); g-- > f;)
      AddRepeated<uint8_t>(background, formats[g].type, formats[g].channels, formats[g].component,
                           {0});
    EXPECT_EQ(YpImage_Paste(source, background, background, 1, 0, 2, 1, 2, 2), 0);
    ASSERT_EQ(background->PixelBuffers_Count, 1);
    YpPixelBuffer *to = background->PixelBuffers[0];
    EXPECT_EQ(to->Format.PixelType, p.type);
    EXPECT_EQ(to->Format.ComponentType, p.component);
    for (int64_t j = 0; j < 2; j++)
      for (int64_t i = 0; i < 2; i++)
        EXPECT_EQ(Pixel(to, 2 + i, 1 + j), Pixel(from, 1 + i, j));
    EXPECT_EQ(Pixel(to, 1, 1), Bytes(to->BytesPerPixel, 0));
  }
}

TEST(Compositing, PasteReadsRGBA8AndRGBX8Alike)
{
  // An RGBX8 source's fourth byte lands in the alpha byte.
  Image rgbx(MakeOf<uint8_t>(1, 1, YpPIXEL_RGB, 4, U8, {1, 2, 3, 4})), rgba(RGBA8Image(1, 1, {0}));
  EXPECT_EQ(YpImage_Paste(rgbx, rgba, rgba, 0, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(All(rgba), Px({1, 2, 3, 4}));
  // And an RGBA8 source is copied into an RGBX8 background as it is.
  Image rgba2(RGBA8Image(1, 1, {5, 6, 7, 8})), rgbx2(MakeOf<uint8_t>(1, 1, YpPIXEL_RGB, 4, U8, {0}));
  EXPECT_EQ(YpImage_Paste(rgba2, rgbx2, rgbx2, 0, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(All(rgbx2), Px({5, 6, 7, 8}));
}

TEST(Compositing, PasteConvertsThroughATemporaryImage)
{
  // Grayu16 into RGBA8: the source keeps its one buffer.
  Image grey(MakeOf<uint16_t>(2, 1, YpPIXEL_GRAY, 0, U16, {0x8000, 0xFFFF}));
  Image rgba(RGBA8Image(2, 1, {0}));
  EXPECT_EQ(YpImage_Paste(grey, rgba, rgba, 0, 0, 0, 0, 2, 1), 0);
  EXPECT_EQ(grey->PixelBuffers_Count, 1);
  EXPECT_EQ(All(rgba), Px({128, 128, 128, 255, 255, 255, 255, 255}));

  // Signed 16-bit grey: the unsigned grey halved.
  Image grey8(Gray8Image(3, 1, {0, 128, 255}));
  Image signed16(MakeOf<int16_t>(3, 1, YpPIXEL_GRAY, 0, I16, {-1}));
  EXPECT_EQ(YpImage_Paste(grey8, signed16, signed16, 0, 0, 0, 0, 3, 1), 0);
  EXPECT_EQ(Values<int16_t>(signed16->PixelBuffers[0], 3, 1),
            (std::vector<int16_t>{0, 128 * 256 / 2, 255 * 256 / 2}));
}

TEST(Compositing, PasteKeepsOnlyTheChosenFormat)
{
  // RGBA8 and Gray8: RGBA8 is written and the Gray8 buffer goes.
  Image source(RGBA8Image(2, 2, {9, 9, 9, 9})), background(Make(2, 2));
  AddRepeated<uint8_t>(background, YpPIXEL_GRAY, 0, U8, {1});
  YpPixelBuffer *rgba = AddRepeated<uint8_t>(background, YpPIXEL_RGBA, 0, U8, {2});
  EXPECT_EQ(YpImage_Paste(source, background, background, 0, 0, 0, 0, 1, 1), 0);
  ASSERT_EQ(background->PixelBuffers_Count, 1);
  EXPECT_EQ(background->PixelBuffers[0], rgba);
  EXPECT_EQ(All(background), Px({9, 9, 9, 9, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));

  // Width 0 still leaves the chosen format alone; a clipped request changes nothing.
  Image both(Make(2, 2));
  AddRepeated<uint8_t>(both, YpPIXEL_GRAY, 0, U8, {1});
  AddRepeated<uint8_t>(both, YpPIXEL_RGBA, 0, U8, {2});
  EXPECT_EQ(YpImage_Paste(source, both, both, 5, 0, 0, 0, 1, 1), YRES_CLIPPED);
  EXPECT_EQ(both->PixelBuffers_Count, 2);
  EXPECT_EQ(YpImage_Paste(source, both, both, 0, 0, 0, 0, 0, 1), 0);
  EXPECT_EQ(both->PixelBuffers_Count, 1);
}

TEST(Compositing, PasteDiagnostics)
{
  Image source(RGBA8Image(2, 2, {1, 2, 3, 4}));
  Image grayA(MakeOf<uint8_t>(2, 2, YpPIXEL_GRAYA, 0, U8, {0}));
  int rc = -1;
  EXPECT_EQ(Printed([&] { rc = YpImage_Paste(source, grayA, grayA, 0, 0, 0, 0, 1, 1); }),
            "YpImage_Paste() Compositing.cpp:# " + Yellow("IMPLEMENT ME " + Formats(grayA)) + "\n");
  EXPECT_EQ(rc, 0);

  // A source that no converter turns into the background's format.
  Image rg(MakeOf<uint8_t>(2, 2, YpPIXEL_GRAYA, 0, U8, {1, 2}));
  Image gray(Gray8Image(2, 2, {5}));
  std::string said = Printed([&] { rc = YpImage_Paste(rg, gray, gray, 0, 0, 0, 0, 1, 1); });
  EXPECT_NE(said.find("YpImage_Paste() Compositing.cpp:# " + std::string(YCodeYellow) +
                      "YpImage_CreateGray8" + YCodeNormal + " failed [GRAYu8]\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(All(gray), Bytes(4, 5));
}

// Pasting within one image copies rows in the order that reads each before
// it is overwritten, whichever way the rectangles overlap.
TEST(Compositing, PasteWithinOneImage)
{
  const int64_t moves[][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {2, 0}, {0, 2}};
  for (auto &m : moves) {
    Image image(Numbered(6, 6)), copy(Numbered(6, 6));
    int64_t sx = m[0] > 0 ? 0 : 1, sy = m[1] > 0 ? 0 : 1;
    Bytes expected = All(image);
    for (int64_t j = 0; j < 4; j++)
      for (int64_t i = 0; i < 4; i++)
        expected[(size_t)((sy + m[1] + j) * 6 + sx + m[0] + i)] = All(copy)[(size_t)((sy + j) * 6 + sx + i)];
    EXPECT_EQ(YpImage_Paste(image, image, image, sx, sy, sx + m[0], sy + m[1], 4, 4), 0);
    EXPECT_EQ(All(image), expected) << m[0] << " " << m[1];
  }
}

// ---- Fixed-ratio blend ------------------------------------------------------

TEST(Compositing, BlendMixesAtAFixedRatio)
{
  struct Case {
    float factor;
    Bytes expected;
  } cases[] = {
      {0.5f, Px({150, 100, 50, 255})}, // (200 x 128 + 100 x 128) >> 8; alphas 200 + 100
      {1.0f, Px({200, 0, 100, 255})},  {0.0f, Px({100, 200, 0, 255})},
      {2.0f, Px({200, 0, 100, 255})},  // k kept to 256
      {-1.0f, Px({100, 200, 0, 255})}, // k kept to 0
      {0.25f, Px({125, 150, 25, 255})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.factor);
    Image source(RGBA8Image(1, 1, {200, 0, 100, 200})), background(RGBA8Image(1, 1, {100, 200, 0, 100}));
    EXPECT_EQ(YpImage_sBlend(source, background, background, 0, 0, 0, 0, 1, 1, c.factor), 1);
    EXPECT_EQ(All(background), c.expected);
  }
  Image source(RGBA8Image(1, 1, {0})), gray(Gray8Image(1, 1, {3}));
  int rc = 0;
  EXPECT_EQ(Printed([&] { rc = YpImage_sBlend(source, gray, gray, 0, 0, 0, 0, 1, 1, 0.5f); }),
            "YpImage_sBlend() Compositing.cpp:# IMPLEMENT ME [" + Formats(gray) + "]\n");
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(YpImage_sBlend(source, gray, gray, 1, 0, 0, 0, 1, 1, 0.5f), YRES_CLIPPED);
}

// ---- Mask painters ----------------------------------------------------------

struct MaskCase {
  const char *what;
  int mode;
  YcRGBAiColor colour;
  Bytes before;
  int m;
  Bytes after;
};

// One destination pixel under one mask byte, in the plain form.
TEST(Compositing, MaskModes)
{
  const YcRGBAiColor opaque = {200 << 8, 100 << 8, 50 << 8, 65535},
                     half = {255 << 8, 0, 0, 0x8000};
  const MaskCase cases[] = {
      {"fill ignores the mask", 0, opaque, Px({1, 2, 3, 4}), 0, Px({200, 100, 50, 255})},
      {"over, full coverage", 1, opaque, Px({1, 2, 3, 4}), 255, Px({200, 100, 50, 255})},
      {"over, no coverage, alpha 0", 1, opaque, Px({1, 2, 3, 0}), 0, Px({1, 2, 3, 0})},
      {"over, no coverage, alpha 255", 1, opaque, Px({1, 2, 3, 255}), 0, Px({1, 2, 3, 255})},
      {"over, no coverage, alpha 128", 1, opaque, Px({1, 2, 3, 128}), 0, Px({1, 2, 3, 128})},
      // c = 128: (100 x 128 + 200 x 128) >> 8; union(0, 128) = 255 - 127
      {"over, half coverage", 1, opaque, Px({100, 100, 100, 0}), 128, Px({150, 100, 75, 128})},
      {"mode 2 paints nothing", 2, opaque, Px({1, 2, 3, 4}), 255, Px({1, 2, 3, 4})},
      {"mode 4 paints nothing", 4, opaque, Px({1, 2, 3, 4}), 255, Px({1, 2, 3, 4})},
      {"mode 7 paints nothing", 7, opaque, Px({1, 2, 3, 4}), 255, Px({1, 2, 3, 4})},
      {"translucent onto transparent black", 5, opaque, Px({0, 0, 0, 0}), 255,
       Px({200, 100, 50, 255})},
      // s = 128, t = 0, o = 256, w = 128: (0 x 128 + 255 x 128) / 256
      {"translucent colour onto opaque black", 5, half, Px({0, 0, 0, 255}), 255,
       Px({127, 0, 0, 255})},
      {"translucent, nothing at all", 5, opaque, Px({9, 9, 9, 0}), 0, Px({0, 0, 0, 0})},
      {"premultiplied translucent, uncovered", 6, opaque, Px({0, 0, 0, 0}), 0, Px({0, 0, 0, 0})},
      // s = 128, A' = 128, o = 128: (0 + 200) x 128 >> 8
      {"premultiplied translucent, half covered", 6, opaque, Px({0, 0, 0, 0}), 128,
       Px({100, 50, 25, 128})},
      // v = 200 x 255: the colour weighted by the new alpha, 255 giving 254/256
      {"premultiplied translucent, full", 6, opaque, Px({0, 0, 0, 0}), 255,
       Px({199, 99, 49, 255})},
  };
  for (const MaskCase &c : cases) {
    SCOPED_TRACE(c.what);
    Image mask(Gray8Image(1, 1, {(uint8_t)c.m})), destination(RGBA8Image(1, 1, c.before));
    EXPECT_EQ(YpImage_Gray8PasteRGBAiColor(mask, destination, &c.colour, 0, 0, 0, 0, 1, 1, c.mode), 0);
    EXPECT_EQ(All(destination), c.after);
  }
}

TEST(Compositing, Gray8PasteModes)
{
  const std::pair<int, Bytes> cases[] = {
      {1, Px({0, 0, 0, 77})}, {2, Px({255, 255, 255, 77})}, {3, Px({77, 77, 77, 77})},
      {0, Px({1, 2, 3, 4})},  {4, Px({1, 2, 3, 4})},
  };
  for (const auto &[mode, after] : cases) {
    Image mask(Gray8Image(1, 1, {77})), destination(RGBA8Image(1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(YpImage_Gray8Paste(mask, destination, mode, 0, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(All(destination), after) << mode;
  }
  // No RGBA8 buffer: nothing painted, nothing added.
  Image mask(Gray8Image(1, 1, {77})), gray(Gray8Image(1, 1, {5}));
  EXPECT_EQ(YpImage_Gray8Paste(mask, gray, 3, 0, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(All(gray), Bytes{5});
}

struct ClipFormCase {
  const char *what;
  YpBlendMode blend;
  YpAlphaMode alpha;
  Bytes before;
  int m;
  Bytes after;
  std::string said;
};

TEST(Compositing, MaskClipFormModes)
{
  const YcRGBAiColor white = {65535, 65535, 65535, 65535}, colour = {200 << 8, 100 << 8, 50 << 8, 65535};
  const std::string implementMe = ImplementMe("YpImage_Gray8PasteClipRGBAiColor", "Compositing.cpp", "  ", "\n");
  const ClipFormCase cases[] = {
      // The colour is weighted by m, not its widened c: 255 x 255 >> 8.
      {"coverage, union, full", YpBLEND_OVER, YpALPHA_UNION, Px({0, 0, 0, 0}), 255,
       Px({254, 254, 254, 255}), ""},
      // (100 x 128 + 255 x 128) >> 8; union(64, 128) = 255 - ((192 x 128 x 255) >> 16)
      {"coverage, union, half", YpBLEND_OVER, YpALPHA_UNION, Px({100, 100, 100, 64}), 128,
       Px({177, 177, 177, 160}), ""},
      {"coverage, destination out, full", YpBLEND_OVER, YpALPHA_DST_OUT, Px({9, 9, 9, 255}), 255,
       Px({254, 254, 254, 0}), ""},
      // (256 x 128 x 255) >> 16
      {"coverage, destination out, half", YpBLEND_OVER, YpALPHA_DST_OUT, Px({0, 0, 0, 255}), 128,
       Px({127, 127, 127, 127}), ""},
      {"coverage, alpha mode 1", YpBLEND_OVER, YpALPHA_SRC, Px({1, 2, 3, 4}), 255, Px({1, 2, 3, 4}),
       ImplementMe("_PasteCA", "Compositing.cpp", "  ", "\n")},
      // ((100 x 128) >> 8) + 255, at most 255; union(0, 128)
      {"premultiplied", YpBLEND_OVER_PREMULTIPLIED, YpALPHA_UNION, Px({100, 0, 0, 0}), 128,
       Px({255, 255, 255, 128}), implementMe},
      {"fill", 0, 0, Px({1, 2, 3, 4}), 0, Px({255, 255, 255, 255}), ""},
      {"mode 3", YpBLEND_OVER_PREMULTIPLIED_INVERTED, YpALPHA_UNION, Px({1, 2, 3, 4}), 255,
       Px({1, 2, 3, 4}), ""},
      {"mode 7", YpBLEND_GRAY_COVERAGE, YpALPHA_UNION, Px({1, 2, 3, 4}), 255, Px({1, 2, 3, 4}), ""},
      {"translucent", YpBLEND_OVER_TRANSLUCENT, 0, Px({0, 0, 0, 0}), 255, Px({255, 255, 255, 255}), ""},
  };
  for (const ClipFormCase &c : cases) {
    SCOPED_TRACE(c.what);
    Image mask(Gray8Image(1, 1, {(uint8_t)c.m})), destination(RGBA8Image(1, 1, c.before));
    int rc = -1;
    EXPECT_EQ(Printed([&] {
                rc = YpImage_Gray8PasteClipRGBAiColor(mask, destination, destination, &white, 0, 0,
                                                      0, 0, 1, 1, 0, 0, 0, 0, c.blend, c.alpha);
              }),
              c.said);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(All(destination), c.after);
  }

  // The destination passed twice must be one image.
  Image mask(Gray8Image(1, 1, {255})), one(RGBA8Image(1, 1, {1, 2, 3, 4})), other(RGBA8Image(1, 1, {1, 2, 3, 4}));
  EXPECT_EQ(Printed([&] {
              YpImage_Gray8PasteClipRGBAiColor(mask, other, one, &colour, 0, 0, 0, 0, 1, 1, 0, 0,
                                               0, 0, YpBLEND_OVER, YpALPHA_UNION);
            }),
            implementMe);
  EXPECT_EQ(All(one), Px({1, 2, 3, 4}));
}

// The coverage routine reads the first byte of a mask without Gray8 (RGBX8,
// or RGBA8 converted) and leaves the destination its RGBA8 buffer alone.
TEST(Compositing, CoverageSources)
{
  const YcRGBAiColor white = {65535, 65535, 65535, 65535};
  Image rgbx(MakeOf<uint8_t>(1, 1, YpPIXEL_RGB, 4, U8, {255, 0, 0, 0}));
  Image rgba(RGBA8Image(1, 1, {255, 0, 0, 0}));
  for (YpImage *mask : {rgbx.p, rgba.p}) {
    Image destination(Make(1, 1));
    AddRepeated<float>(destination, YpPIXEL_RGBA, 0, F32, {0.5f});
    AddRepeated<uint8_t>(destination, YpPIXEL_RGBA, 0, U8, {0, 0, 0, 0});
    EXPECT_EQ(YpImage_Gray8PasteClipRGBAiColor(mask, destination, destination, &white, 0, 0, 0, 0,
                                               1, 1, 0, 0, 0, 0, YpBLEND_OVER, YpALPHA_UNION),
              0);
    EXPECT_EQ(All(destination), Px({254, 254, 254, 255}));
  }
}

// Glyph-sized and wider coverage rows, whose pixels go in blocks and one by
// one, give every pixel by the rule, pixels beside the rectangle untouched:
// the clip form weights the colour by m, alpha by union or reduced by the
// coverage; the plain form's mode 1 weights it by c, alpha by union.
TEST(Compositing, CoverageRowsOfEveryWidth)
{
  const YcRGBAiColor colour = {0x2000, 0x4000, 0xC0FF, 0xFFFF};
  const uint32_t k[3] = {0x20, 0x40, 0xC0};
  std::mt19937 random(7);
  auto bytes = [&](size_t n) {
    Bytes b(n);
    for (auto &v : b)
      v = (uint8_t)random();
    return b;
  };
  enum Form { ClipUnion, ClipOut, Plain };
  for (Form form : {ClipUnion, ClipOut, Plain})
    for (int64_t w : {1, 3, 4, 5, 8, 11, 12, 13, 16, 19, 24}) {
      const int64_t W = 30, H = 4, h = 3, dx = 2, dy = 1;
      const Bytes m = bytes((size_t)(w * h)), before = bytes((size_t)(W * H * 4));
      Image mask(Gray8Image(w, h, m)), destination(RGBA8Image(W, H, before));
      const int rc =
          form == Plain
              ? YpImage_Gray8PasteRGBAiColor(mask, destination, &colour, 0, 0, dx, dy, w, h,
                                             YpBLEND_OVER)
              : YpImage_Gray8PasteClipRGBAiColor(mask, destination, destination, &colour, 0, 0, dx,
                                                 dy, w, h, 0, 0, 0, 0, YpBLEND_OVER,
                                                 form == ClipUnion ? YpALPHA_UNION : YpALPHA_DST_OUT);
      ASSERT_EQ(rc, 0);
      Bytes want = before;
      for (int64_t j = 0; j < h; j++)
        for (int64_t i = 0; i < w; i++) {
          const uint32_t mm = m[(size_t)(j * w + i)], c = mm * 256 / 255;
          uint8_t *p = &want[(size_t)(((dy + j) * W + dx + i) * 4)];
          for (int n = 0; n < 3; n++)
            p[n] = (uint8_t)((p[n] * (256 - c) + k[n] * (form == Plain ? c : mm)) >> 8);
          const uint32_t wa = p[3] * 256 / 255;
          p[3] = (uint8_t)(form == ClipOut ? (wa * (256 - c) * 255) >> 16
                                           : 255 - (((256 - wa) * (256 - c) * 255) >> 16));
        }
      EXPECT_EQ(All(destination), want) << "width " << w << ", form " << form;
    }
}

TEST(Compositing, MaskClipRectangle)
{
  const YcRGBAiColor black = {0, 0, 0, 65535};
  struct Case {
    const char *what;
    int64_t dx, cx, cw;
    const char *row; // the destination row after painting a 4-wide mask of 1..4
  } cases[] = {
      // The glyph loses the columns left of clip x; mask x advances with them.
      {"partly left of the clip", 1, 3, 4, "...34..."},
      {"clip width 0 reaches the right edge", 5, 2, 0, ".....123"},
      {"clip right edge", 0, 0, 2, "12......"},
      // Clip rectangles reaching outside the destination paint only inside it.
      {"clip from the left of the destination", -2, -5, 100, "34......"},
      {"clip past the right of the destination", 6, 4, 100, "......12"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Image mask(Gray8Image(4, 1, {1, 2, 3, 4})), destination(RGBA8Image(8, 1, {0}));
    EXPECT_EQ(YpImage_Gray8PasteClipRGBAiColor(mask, destination, destination, &black, 0, 0, c.dx,
                                               0, 4, 1, c.cx, 0, c.cw, 0, 0, 0),
              0);
    std::string row;
    for (int64_t x = 0; x < 8; x++) {
      Bytes p = Pixel(RGBA8(destination), x, 0);
      // The fill writes opaque black; which mask column is marked by a fill
      // from a mask whose value is its column.
      row += p[3] ? '#' : '.';
    }
    std::string expected = c.row;
    for (char &ch : expected)
      if (ch != '.')
        ch = '#';
    EXPECT_EQ(row, expected);

    // The same with mode 1, which shows which mask byte lands where.
    Image painted(RGBA8Image(8, 1, {0}));
    EXPECT_EQ(YpImage_Gray8PasteClipRGBAiColor(mask, painted, painted, &black, 0, 0, c.dx, 0, 4, 1,
                                               c.cx, 0, c.cw, 0, YpBLEND_OVER_TRANSLUCENT, 0),
              0);
    std::string columns;
    for (int64_t x = 0; x < 8; x++) {
      int a = Pixel(RGBA8(painted), x, 0)[3];
      columns += a ? (char)('0' + a) : '.';
    }
    EXPECT_EQ(columns, c.row);
  }
  // A clip rectangle that misses the destination: -500.
  Image mask(Gray8Image(4, 1, {1})), destination(RGBA8Image(8, 1, {0}));
  EXPECT_EQ(YpImage_Gray8PasteClipRGBAiColor(mask, destination, destination, &black, 0, 0, 0, 0, 4,
                                             1, 8, 0, 4, 0, 0, 0),
            YRES_CLIPPED);
  EXPECT_EQ(YpImage_Gray8PasteClipRGBAiColor(mask, destination, destination, &black, 0, 0, 0, 0, 4,
                                             1, -6, 0, 4, 0, 0, 0),
            YRES_CLIPPED);
}

TEST(Compositing, Bitmaps)
{
  // Colour channels of 65535 and more give 255; the alpha is always 255.
  const YcRGBAiColor colour = {70000, 0x1234, 65535, 0};
  const uint8_t bits[] = {0x80, 0x00, 0x21, 0x80};
  struct Case {
    const char *what;
    int64_t bx, dx, cx, cw;
    bool clip;
    const char *rows;
  } cases[] = {
      {"leftmost pixel in the high bit", 0, 0, 0, 0, false, "#.........|..#....##."},
      {"bitmap x offset", 2, 0, 0, 0, false, "..........|#....##..."},
      {"destination offset", 0, 3, 0, 0, false, "...#......|.....#...."},
      {"clip from x 3", 0, 0, 3, 0, true, "..........|.......##."},
      {"clip wider than the destination", 0, 0, -4, 40, true, "#.........|..#....##."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Image size(Make(16, 2)), destination(RGBA8Image(10, 2, {0}));
    int rc = c.clip ? YpImage_BitmapPasteClipRGBAiColor(size, bits, 2, destination, &colour, c.bx,
                                                        0, c.dx, 0, 16, 2, c.cx, 0, c.cw, 0)
                    : YpImage_BitmapPasteRGBAiColor(size, bits, 2, destination, &colour, c.bx, 0,
                                                    c.dx, 0, 16, 2);
    EXPECT_EQ(rc, 0);
    std::string rows;
    for (int64_t y = 0; y < 2; y++) {
      if (y)
        rows += '|';
      for (int64_t x = 0; x < 10; x++) {
        Bytes p = Pixel(RGBA8(destination), x, y);
        if (p[3]) {
          EXPECT_EQ(p, Px({255, 0x12, 255, 255}));
        }
        rows += p[3] ? '#' : '.';
      }
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// ---- Composite --------------------------------------------------------------

struct CompositeCase {
  const char *what;
  YpBlendMode blend;
  YpAlphaMode alpha;
  Bytes S, B, out;
};

// RGBA8 with a source that has alpha, in place.
TEST(Compositing, CompositeRGBA8Values)
{
  const CompositeCase cases[] = {
      {"over, source opaque", 1, 1, Px({200, 10, 0, 255}), Px({100, 50, 7, 9}), Px({200, 10, 0, 255})},
      {"over, source clear", 1, 2, Px({200, 10, 0, 0}), Px({100, 50, 7, 9}), Px({100, 50, 7, 9})},
      {"over, half", 1, 3, Px({200, 200, 200, 128}), Px({100, 0, 255, 200}), Px({150, 100, 227, 255})},
      {"premultiplied saturates", 2, 4, Px({200, 0, 0, 0}), Px({200, 0, 0, 0}), Px({255, 0, 0, 0})},
      {"union over clear", 1, 4, Px({0, 0, 0, 128}), Px({0, 0, 0, 0}), Px({0, 0, 0, 128})},
      {"union over opaque", 1, 4, Px({0, 0, 0, 128}), Px({0, 0, 0, 255}), Px({0, 0, 0, 255})},
      // (256 x 128 x 255) >> 16
      {"destination out", 1, 5, Px({0, 0, 0, 128}), Px({0, 0, 0, 255}), Px({0, 0, 0, 127})},
      {"union, other code", 2, 6, Px({0, 0, 0, 128}), Px({0, 0, 0, 0}), Px({0, 0, 0, 128})},
      // s + ((b x 128) >> 8); alpha ((256 x 128) x 255) >> 16 for modes 4 to 6
      {"inverted", 3, 4, Px({100, 0, 255, 128}), Px({100, 100, 100, 255}), Px({150, 50, 255, 127})},
      {"inverted, mode 5", 3, 5, Px({0, 0, 0, 128}), Px({0, 0, 0, 255}), Px({0, 0, 0, 127})},
      {"inverted, mode 6", 3, 6, Px({0, 0, 0, 128}), Px({0, 0, 0, 128}), Px({0, 0, 0, 63})},
      // Onto an opaque destination blend 5 is blend 1.
      {"translucent onto opaque", 5, 4, Px({200, 200, 200, 128}), Px({100, 0, 255, 255}),
       Px({150, 100, 227, 255})},
      {"translucent, both clear", 5, 4, Px({200, 200, 200, 0}), Px({100, 0, 255, 0}), Px({0, 0, 0, 0})},
      // q = 256 - (128 x 128 >> 8) = 192, w = 128 x 128 >> 8 = 64: (200 x 128 + 100 x 64) / 192
      {"translucent onto translucent", 5, 4, Px({200, 0, 0, 128}), Px({100, 0, 0, 128}),
       Px({166, 0, 0, 192})},
      // q = 256, w = 128: 100 + 200 x 128 / 256
      {"premultiplied translucent", 6, 3, Px({100, 0, 0, 128}), Px({200, 0, 0, 255}),
       Px({200, 0, 0, 255})},
      {"premultiplied translucent, clear", 6, 1, Px({100, 0, 0, 0}), Px({200, 0, 0, 0}), Px({0, 0, 0, 0})},
  };
  for (const CompositeCase &c : cases) {
    SCOPED_TRACE(c.what);
    Image source(RGBA8Image(1, 1, c.S)), background(RGBA8Image(1, 1, c.B));
    EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, 1, 1, c.blend, c.alpha), 0);
    EXPECT_EQ(All(background), c.out);
  }
}

// RGBA8 with a source without alpha (RGBX8 here, its fourth byte read as S4).
TEST(Compositing, CompositeRGBA8OpaqueSource)
{
  const CompositeCase cases[] = {
      {"copy, alpha from S4", 1, 1, Px({1, 2, 3, 4}), Px({9, 9, 9, 9}), Px({1, 2, 3, 4})},
      {"copy, destination alpha kept", 2, 2, Px({1, 2, 3, 4}), Px({9, 9, 9, 9}), Px({1, 2, 3, 9})},
      {"copy, opaque", 3, 3, Px({1, 2, 3, 4}), Px({9, 9, 9, 9}), Px({1, 2, 3, 255})},
      {"copy, union is opaque", 1, 4, Px({1, 2, 3, 4}), Px({9, 9, 9, 0}), Px({1, 2, 3, 255})},
      // a4' = 128: (200 x 128 + 100 x 128) >> 8
      {"mixed by S4", 5, 4, Px({200, 0, 0, 128}), Px({100, 0, 0, 7}), Px({150, 0, 0, 255})},
      {"mixed by S4, alpha from S4", 6, 1, Px({200, 0, 0, 128}), Px({100, 0, 0, 7}), Px({150, 0, 0, 128})},
  };
  for (const CompositeCase &c : cases) {
    SCOPED_TRACE(c.what);
    Image source(MakeOf<uint8_t>(1, 1, YpPIXEL_RGB, 4, U8, c.S)), background(RGBA8Image(1, 1, c.B));
    EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, 1, 1, c.blend, c.alpha), 0);
    EXPECT_EQ(All(background), c.out);
  }
}

TEST(Compositing, CompositeOtherFormats)
{
  // RGBAu16: blend 1 by the widened alpha, the union with a 64-bit product.
  struct U16Case {
    YpBlendMode blend;
    YpAlphaMode alpha;
    std::vector<uint16_t> S, B, out;
  } u16[] = {
      {1, 4, {60000, 0, 0, 0}, {1000, 2000, 3000, 0}, {1000, 2000, 3000, 0}},
      {1, 4, {60000, 0, 0, 65535}, {1000, 2000, 3000, 0}, {60000, 0, 0, 65535}},
      {1, 4, {60000, 5, 0, 0}, {1, 2, 3, 65535}, {1, 2, 3, 65535}},
      // a' = 32768: (40000 + 20000) / 2; 65535 - floor(65536 x 32768 x 65535 / 2^32)
      {1, 4, {40000, 0, 0, 32768}, {20000, 0, 0, 65535}, {30000, 0, 0, 65535}},
      {1, 4, {40000, 0, 0, 32768}, {20000, 0, 0, 0}, {30000, 0, 0, 32768}},
      {2, 3, {60000, 0, 0, 0}, {60000, 7, 0, 40000}, {65535, 7, 0, 40000}},
      {2, 1, {1, 2, 3, 4}, {0, 0, 0, 9}, {1, 2, 3, 4}},
      {1, 2, {1, 2, 3, 65535}, {0, 0, 0, 9}, {1, 2, 3, 9}},
  };
  for (const U16Case &c : u16) {
    Image source(MakeOf<uint16_t>(1, 1, YpPIXEL_RGBA, 0, U16, c.S));
    Image background(MakeOf<uint16_t>(1, 1, YpPIXEL_RGBA, 0, U16, c.B));
    EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, 1, 1, c.blend, c.alpha), 0);
    EXPECT_EQ(Values<uint16_t>(background->PixelBuffers[0], 1, 1), c.out);
  }

  // RGBAf32: blend 1 in single precision; modes 4 to 6 are the union.
  for (YpAlphaMode alpha : {4, 5, 6}) {
    Image source(MakeOf<float>(1, 1, YpPIXEL_RGBA, 0, F32, {1.0f, 0.5f, 0.0f, 0.25f}));
    Image background(MakeOf<float>(1, 1, YpPIXEL_RGBA, 0, F32, {0.0f, 0.5f, 1.0f, 0.5f}));
    EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, 1, 1, 1, alpha), 0);
    EXPECT_EQ(Values<float>(background->PixelBuffers[0], 1, 1),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1 - 0.75f * 0.5f}));
  }
  {
    // A source without alpha: colour copied, alpha from the converted source.
    Image source(MakeOf<float>(1, 1, YpPIXEL_RGB, 0, F32, {0.1f, 0.2f, 0.3f}));
    Image background(MakeOf<float>(1, 1, YpPIXEL_RGBA, 0, F32, {0.9f, 0.9f, 0.9f, 0.5f}));
    EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, 1, 1, 1, 3), 0);
    EXPECT_EQ(Values<float>(background->PixelBuffers[0], 1, 1),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
  }
  {
    // RGBf32: the source's colour copied, whatever its alpha and the alpha mode.
    Image source(MakeOf<float>(1, 1, YpPIXEL_RGBA, 0, F32, {0.1f, 0.2f, 0.3f, 0.0f}));
    Image background(MakeOf<float>(1, 1, YpPIXEL_RGB, 0, F32, {0.9f}));
    EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, 1, 1, 1, 77), 0);
    EXPECT_EQ(Values<float>(background->PixelBuffers[0], 1, 1), (std::vector<float>{0.1f, 0.2f, 0.3f}));
  }
  // RGBX8: weighted by the source's fourth byte; the fourth bytes added.
  const CompositeCase rgbx[] = {
      {"over", 1, 0, Px({200, 0, 0, 128}), Px({100, 8, 0, 200}), Px({150, 4, 0, 255})},
      {"premultiplied", 2, 0, Px({200, 0, 0, 128}), Px({100, 8, 0, 20}), Px({250, 4, 0, 148})},
  };
  for (const CompositeCase &c : rgbx) {
    SCOPED_TRACE(c.what);
    Image source(RGBA8Image(1, 1, c.S)), background(MakeOf<uint8_t>(1, 1, YpPIXEL_RGB, 4, U8, c.B));
    EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, 1, 1, c.blend, c.alpha), 0);
    EXPECT_EQ(All(background), c.out);
  }
  // Gray8, blend 7: 255 covers, 0 leaves the background, 128 over 100 gives 128 + 50.
  Image grey(Gray8Image(3, 1, {255, 0, 128})), under(Gray8Image(3, 1, {100}));
  EXPECT_EQ(YpImage_Composite(grey, under, under, 0, 0, 0, 0, 3, 1, 7, 0), 0);
  EXPECT_EQ(All(under), Px({255, 100, 178}));
}

struct DiagnosticCase {
  const char *what;
  int32_t type, channels, component;
  YpBlendMode blend;
  YpAlphaMode alpha;
  bool sourceAlpha;
  std::string said;
};

TEST(Compositing, CompositeDiagnostics)
{
  // {} stands for the background's formats.
  auto formats = [](const char *tail) {
    return "YpImage_Composite() Compositing.cpp:# " + std::string(YCodeYellow) +
           "IMPLEMENT ME [{}]" + YCodeNormal + tail;
  };
  auto modes = [](int b, int a) {
    return ImplementMe("YpImage_Composite", "Compositing.cpp", "  ",
                       "  " + std::to_string(b) + " " + std::to_string(a) + "\n");
  };
  const DiagnosticCase cases[] = {
      {"RGBAf32, blend 2", YpPIXEL_RGBA, 0, F32, 2, 1, true, formats("\n")},
      {"RGBAf32, alpha 7", YpPIXEL_RGBA, 0, F32, 1, 7, true, modes(1, 7)},
      {"RGBAf32, alpha 0", YpPIXEL_RGBA, 0, F32, 1, 0, true, modes(1, 0)},
      {"RGBAu16, blend 3", YpPIXEL_RGBA, 0, U16, 3, 1, true, formats("\n")},
      {"RGBAu16, alpha 5", YpPIXEL_RGBA, 0, U16, 1, 5, true, modes(1, 5)},
      {"RGBA8, blend 4", YpPIXEL_RGBA, 0, U8, 4, 1, true,
       ImplementMe("YpImage_Composite", "Compositing.cpp", "  ", " PBlendMode 4\n")},
      {"RGBA8, blend 7", YpPIXEL_RGBA, 0, U8, 7, 1, true,
       ImplementMe("YpImage_Composite", "Compositing.cpp", "  ", " PBlendMode 7\n")},
      {"RGBA8, blend 0", YpPIXEL_RGBA, 0, U8, 0, 1, true,
       ImplementMe("YpImage_Composite", "Compositing.cpp", "  ", " PBlendMode 0\n")},
      {"RGBA8, blend 5, alpha 6", YpPIXEL_RGBA, 0, U8, 5, 6, true, modes(5, 6)},
      {"RGBA8, no source alpha, alpha 5", YpPIXEL_RGBA, 0, U8, 1, 5, false, modes(1, 5)},
      {"RGBA8, alpha 7", YpPIXEL_RGBA, 0, U8, 1, 7, true, modes(1, 7)},
      {"RGBf32, blend 2", YpPIXEL_RGB, 0, F32, 2, 1, true, formats("\n")},
      {"RGBX8, blend 3", YpPIXEL_RGB, 4, U8, 3, 1, true, formats(" PBlendMode 3\n")},
      {"Gray8, blend 1", YpPIXEL_GRAY, 0, U8, 1, 0, true, formats(" PBlendMode 1\n")},
      {"GRAYA8", YpPIXEL_GRAYA, 0, U8, 1, 1, true, formats("\n")},
  };
  for (const DiagnosticCase &c : cases) {
    SCOPED_TRACE(c.what);
    Image source(c.sourceAlpha ? RGBA8Image(1, 1, {1, 2, 3, 4})
                               : MakeOf<uint8_t>(1, 1, YpPIXEL_RGB, 4, U8, {1, 2, 3, 4}));
    Image background(MakeOf<uint8_t>(1, 1, c.type, c.channels, c.component, {7}));
    const Bytes before = All(background);
    std::string said = c.said;
    if (size_t at = said.find("{}"); at != std::string::npos)
      said.replace(at, 2, Formats(background));
    int rc = -1;
    EXPECT_EQ(Printed([&] {
                rc = YpImage_Composite(source, background, background, 0, 0, 0, 0, 1, 1, c.blend,
                                       c.alpha);
              }),
              said);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(All(background), before);
  }
  // A source that cannot be had in the working format.
  Image rg(MakeOf<uint8_t>(1, 1, YpPIXEL_GRAYA, 0, U8, {1, 2})), gray(Gray8Image(1, 1, {7}));
  std::string said = Printed([&] { YpImage_Composite(rg, gray, gray, 0, 0, 0, 0, 1, 1, 7, 0); });
  EXPECT_NE(said.find("YpImage_Composite() Compositing.cpp:#  " + Yellow("lSrc0PixelBuffer is NULL") + "\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(All(gray), Bytes{7});
  // The same through the routine that the float format shares.
  Image f32(MakeOf<float>(1, 1, YpPIXEL_RGBA, 0, F32, {0.5f}));
  said = Printed([&] { YpImage_Composite(rg, f32, f32, 0, 0, 0, 0, 1, 1, 1, 4); });
  EXPECT_NE(said.find("_PasteCA() Compositing.cpp:#  " + Yellow("LSrc0PixelBuffer is NULL") + "\n"),
            std::string::npos)
      << said;
}

TEST(Compositing, CompositeBuffersAndClipping)
{
  // RGBA8 and RGBAf32: the float buffer decides, and the 8-bit one goes.
  Image source(MakeOf<float>(2, 2, YpPIXEL_RGBA, 0, F32, {1.0f})), background(Make(2, 2));
  AddRepeated<uint8_t>(background, YpPIXEL_RGBA, 0, U8, {0});
  YpPixelBuffer *f32 = AddRepeated<float>(background, YpPIXEL_RGBA, 0, F32, {0.0f});
  EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, 1, 1, 1, 4), 0);
  ASSERT_EQ(background->PixelBuffers_Count, 1);
  EXPECT_EQ(background->PixelBuffers[0], f32);
  EXPECT_EQ(Values<float>(f32, 1, 1), (std::vector<float>{1, 1, 1, 1}));

  // Clipped: -500 and nothing changes; width 0: 0, the working format alone.
  Image both(Make(2, 2));
  AddRepeated<uint8_t>(both, YpPIXEL_GRAY, 0, U8, {1});
  AddRepeated<uint8_t>(both, YpPIXEL_RGBA, 0, U8, {2});
  EXPECT_EQ(YpImage_Composite(source, both, both, -2, 0, 0, 0, 2, 2, 1, 4), YRES_CLIPPED);
  EXPECT_EQ(YpImage_Composite(source, both, both, 0, 0, 2, 0, 2, 2, 1, 4), YRES_CLIPPED);
  EXPECT_EQ(both->PixelBuffers_Count, 2);
  EXPECT_EQ(YpImage_Composite(source, both, both, 0, 0, 0, 0, 0, 2, 1, 4), 0);
  ASSERT_EQ(both->PixelBuffers_Count, 1);
  EXPECT_EQ(All(both), Bytes(16, 2));

  // Source x -10 with destination x 5 drops ten columns and writes from 15.
  Image wide(Numbered(12, 1)), row(Make(20, 1));
  AddRepeated<uint8_t>(row, YpPIXEL_GRAY, 0, U8, {0});
  EXPECT_EQ(YpImage_Composite(wide, row, row, -10, 0, 5, 0, 12, 1, 7, 0), 0);
  EXPECT_EQ(All(row), Px({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0}));

  // A destination smaller than the background is written only within itself.
  Image big(RGBA8Image(6, 4, {10, 10, 10, 255})), small(RGBA8Image(3, 2, {0}));
  Image opaque(RGBA8Image(6, 4, {200, 200, 200, 255}));
  EXPECT_EQ(YpImage_Composite(opaque, big, small, 0, 0, 1, 1, 6, 4, 1, 2), 0);
  EXPECT_EQ(All(small), Px({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 200, 200, 255,
                            200, 200, 200, 255}));
}

// Compositing in place equals compositing into a copy of the background, for
// every format and mode that composites, on random pixels.
TEST(Compositing, InPlaceEqualsIntoACopy)
{
  struct Mode {
    int32_t type, channels, component;
    YpBlendMode blend;
    YpAlphaMode alpha;
  };
  std::vector<Mode> modes;
  for (int b : {1, 2, 3})
    for (int a = 1; a <= 6; a++)
      modes.push_back({YpPIXEL_RGBA, 0, U8, (YpBlendMode)b, (YpAlphaMode)a});
  for (int b : {5, 6})
    for (int a = 1; a <= 4; a++)
      modes.push_back({YpPIXEL_RGBA, 0, U8, (YpBlendMode)b, (YpAlphaMode)a});
  for (int b : {1, 2})
    for (int a = 1; a <= 4; a++)
      modes.push_back({YpPIXEL_RGBA, 0, U16, (YpBlendMode)b, (YpAlphaMode)a});
  for (int a = 1; a <= 6; a++)
    modes.push_back({YpPIXEL_RGBA, 0, F32, 1, (YpAlphaMode)a});
  modes.push_back({YpPIXEL_RGB, 4, U8, 1, 0});
  modes.push_back({YpPIXEL_RGB, 4, U8, 2, 0});
  modes.push_back({YpPIXEL_GRAY, 0, U8, 7, 0});
  for (const Mode &m : modes) {
    SCOPED_TRACE(testing::Message() << m.type << " " << m.component << " " << m.blend << " " << m.alpha);
    Image source(Make(5, 4)), background(Make(6, 5)), copy(Make(6, 5));
    AddPattern(source, m.type, m.channels, m.component, 11);
    if (m.component == F32) // random bytes are not all numbers
      for (float &v : std::span((float *)source->PixelBuffers[0]->Data, 5 * 4 * 4))
        v = (float)((&v - (float *)source->PixelBuffers[0]->Data) % 7) / 6;
    AddPattern(background, m.type, m.channels, m.component, 97);
    if (m.component == F32)
      for (float &v : std::span((float *)background->PixelBuffers[0]->Data, 6 * 5 * 4))
        v = (float)((&v - (float *)background->PixelBuffers[0]->Data) % 5) / 4;
    YpImage_CopyPixelData(background, copy);
    EXPECT_EQ(YpImage_Composite(source, background, copy, 1, 0, 2, 1, 4, 4, m.blend, m.alpha), 0);
    EXPECT_EQ(YpImage_Composite(source, background, background, 1, 0, 2, 1, 4, 4, m.blend, m.alpha), 0);
    EXPECT_EQ(All(background), All(copy));
  }
}

// ---- Against pixman -----------------------------------------------------------

namespace {

// Random RGBA8 pixels, premultiplied (each colour byte within its alpha)
// when asked, or opaque.
Bytes RandomPixels(std::mt19937 &random, size_t count, bool premultiplied, bool opaque)
{
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes out(count * 4);
  for (size_t i = 0; i < count; i++) {
    uint8_t *p = &out[i * 4];
    p[3] = opaque ? 255 : (uint8_t)byte(random);
    for (int k = 0; k < 3; k++)
      p[k] = (uint8_t)(premultiplied ? byte(random) * p[3] / 255 : byte(random));
  }
  return out;
}

// pixman's OVER of source onto destination, both a8b8g8r8 (RGBA8 bytes on a
// little-endian machine), premultiplied.
Bytes PixmanOver(Bytes source, Bytes destination, int width, int height)
{
  pixman_image_t *s = pixman_image_create_bits(PIXMAN_a8b8g8r8, width, height,
                                               (uint32_t *)source.data(), width * 4);
  pixman_image_t *d = pixman_image_create_bits(PIXMAN_a8b8g8r8, width, height,
                                               (uint32_t *)destination.data(), width * 4);
  pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, width, height);
  pixman_image_unref(s);
  pixman_image_unref(d);
  return destination;
}

// The largest difference of two byte lists.
int MaxDifference(const Bytes &a, const Bytes &b)
{
  int most = 0;
  for (size_t i = 0; i < a.size(); i++)
    most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

YpImage *FromBytes(int64_t w, int64_t h, const Bytes &pixels)
{
  YpImage *image = RGBA8Image(w, h, {0});
  memcpy(image->PixelBuffers[0]->Data, pixels.data(), pixels.size());
  return image;
}

} // namespace

TEST(Compositing, PremultipliedOverMatchesPixman)
{
  static_assert(std::endian::native == std::endian::little);
  std::mt19937 random(11);
  const int w = 64, h = 64;
  const Bytes s = RandomPixels(random, w * h, true, false), d = RandomPixels(random, w * h, true, false);
  Image source(FromBytes(w, h, s)), background(FromBytes(w, h, d));
  EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, w, h,
                              YpBLEND_OVER_PREMULTIPLIED, YpALPHA_UNION),
            0);
  EXPECT_LE(MaxDifference(All(background), PixmanOver(s, d, w, h)), 1);
}

TEST(Compositing, OverOntoOpaqueMatchesPixman)
{
  std::mt19937 random(12);
  const int w = 64, h = 64;
  const Bytes s = RandomPixels(random, w * h, false, false), d = RandomPixels(random, w * h, false, true);
  // pixman's source is the same colour premultiplied, truncated as integer
  // results are here. The rule truncates twice (the widened alpha and the
  // shift) where pixman rounds its two terms, so a few channels in a
  // thousand lie two levels apart; all the others within one.
  Bytes premultiplied = s;
  for (size_t i = 0; i < premultiplied.size(); i += 4)
    for (int k = 0; k < 3; k++)
      premultiplied[i + k] = (uint8_t)(s[i + k] * s[i + 3] / 255);
  for (YpAlphaMode alpha : {YpALPHA_UNION, YpALPHA_BG}) {
    Image source(FromBytes(w, h, s)), background(FromBytes(w, h, d));
    EXPECT_EQ(YpImage_Composite(source, background, background, 0, 0, 0, 0, w, h, YpBLEND_OVER, alpha), 0);
    const Bytes ours = All(background), theirs = PixmanOver(premultiplied, d, w, h);
    EXPECT_LE(MaxDifference(ours, theirs), 2);
    size_t apart = 0;
    for (size_t i = 0; i < ours.size(); i++)
      apart += std::abs(ours[i] - theirs[i]) > 1;
    EXPECT_LE(apart * 500, ours.size()) << apart;
  }
}

} // namespace compositing_test

namespace compositing_test {

// Large rectangles are drawn in bands of rows on several threads; every
// call must give the bytes of the same call made one row at a time, from
// the top, also within one image where rows drawn are read again below.
TEST(Compositing, LargeRectanglesEqualTheirRowsOneByOne)
{
  constexpr int64_t W = 700, H = 400; // beyond the size drawn on one thread
  using Call = std::function<void(YpImage *source, YpImage *target, int64_t y, int64_t h)>;
  struct Case {
    const char *what;
    int32_t type, component;
    bool withinOne; // the source is the target itself
    Call call;
  };
  const YcRGBAiColor colour = {0x2000, 0x4000, 0xC000, 0xB000};
  auto composite = [](YpBlendMode blend, YpAlphaMode alpha, int64_t shift) -> Call {
    return [=](YpImage *s, YpImage *t, int64_t y, int64_t h) {
      // The last row shifted down falls outside.
      EXPECT_EQ(YpImage_Composite(s, t, t, 3, y, 0, y + shift, W - 3, h, blend, alpha),
                y + shift < H ? 0 : YRES_CLIPPED);
    };
  };
  const Case cases[] = {
      {"over, union", YpPIXEL_RGBA, U8, false, composite(YpBLEND_OVER, YpALPHA_UNION, 0)},
      {"premultiplied, source alpha", YpPIXEL_RGBA, U8, false,
       composite(YpBLEND_OVER_PREMULTIPLIED, YpALPHA_SRC, 0)},
      {"translucent", YpPIXEL_RGBA, U8, false, composite(YpBLEND_OVER_TRANSLUCENT, YpALPHA_UNION, 0)},
      {"16-bit over", YpPIXEL_RGBA, U16, false, composite(YpBLEND_OVER, YpALPHA_ADD, 0)},
      {"within one image, a row down", YpPIXEL_RGBA, U8, true,
       composite(YpBLEND_OVER, YpALPHA_UNION, 1)},
      {"within one image, along the row", YpPIXEL_RGBA, U8, true,
       composite(YpBLEND_OVER, YpALPHA_UNION, 0)},
      {"fixed ratio", YpPIXEL_RGBA, U8, false,
       [](YpImage *s, YpImage *t, int64_t y, int64_t h) {
         EXPECT_EQ(YpImage_sBlend(s, t, t, 0, y, 2, y, W, h, 0.3f), 1);
       }},
      {"colour through a mask", YpPIXEL_GRAY, U8, false,
       [&](YpImage *s, YpImage *t, int64_t y, int64_t h) {
         EXPECT_EQ(YpImage_Gray8PasteClipRGBAiColor(s, t, t, &colour, 0, y, 1, y, W, h, 0, 0, 0, 0,
                                                    YpBLEND_OVER, YpALPHA_UNION),
                   0);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Image source(Make(W, H)), whole(Make(W, H)), rows(Make(W, H));
    AddPattern(whole, YpPIXEL_RGBA, 0, c.component, 97);
    AddPattern(source, c.type, 0, c.type == YpPIXEL_GRAY ? U8 : c.component, 11);
    YpImage_CopyPixelData(whole, rows);
    c.call(c.withinOne ? whole.p : source.p, whole, 0, H);
    for (int64_t y = 0; y < H; y++)
      c.call(c.withinOne ? rows.p : source.p, rows, y, 1);
    const Bytes a = Values<uint8_t>(whole.buffer(0), W, H), b = Values<uint8_t>(rows.buffer(0), W, H);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "first difference at byte "
                        << std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
  }
}

} // namespace compositing_test
