// Image swatches without widgets: the thumbnail's fit into the box, the
// source shown as it is only when it is a ready RGBA 8-bit picture of the
// display size, the scaler's settings, HDR pictures through the exposure
// record, the tone mapper or neither, compositing over the background (and
// the blend function that turns it off), the display image's change
// counter, options of one call, and the references the swatch holds.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/PictureFixture.h"
#include "xy.h"
#include "yimage/Clear.h"
#include "yimage/Convert.h"
#include "yimage/HDRToSDR.h"
#include "yimage/PixelBuffer.h"
#include "yimage/Scale.h"

namespace imageswatch_test {

// Images made by a test, released at its end.
struct Images {
  std::vector<YpImage *> held;
  ~Images()
  {
    for (YpImage *image : held)
      _Y_Delete(&image->Header);
  }
  YpImage *Take(YpImage *image)
  {
    image->Header.RefCnt++;
    held.push_back(image);
    return image;
  }
  // RGBA 8-bit, each pixel from f(x, y).
  template <typename F> YpImage *RGBA8(int w, int h, F f)
  {
    held.push_back(xytest::RGBA8Picture(w, h, f));
    return held.back();
  }
  YpImage *Uniform8(int pixelType, int channels, int w, int h, uint8_t value)
  {
    YpImage *image = Take(YpImage_New(w, h, pixelType, channels, YRESTYPE_UINT8, 1));
    YpPixelBuffer *b = YpImage_PixelBufferRichest(image);
    for (int y = 0; y < h; y++)
      memset(b->Data + y * b->BytesPerRow, value, (size_t)(w * b->BytesPerPixel));
    return image;
  }
  // RGBA float, every pixel (v, v, v, 1).
  YpImage *Float(int w, int h, float v)
  {
    YpImage *image = Take(YpImage_New(w, h, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 1));
    YpPixelBuffer *b = YpImage_PixelBufferRichest(image);
    for (int y = 0; y < h; y++) {
      auto *row = (float *)(b->Data + y * b->BytesPerRow);
      for (int x = 0; x < w; x++)
        row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = v, row[4 * x + 3] = 1;
    }
    return image;
  }
};

// A swatch without widgets, freed with the fixture.
struct Swatch {
  XyImageSwatch *s;
  template <typename... Options>
  Swatch(int64_t w, int64_t h, Options... options)
      : s(XyImageSwatch_New("swatch", nullptr, w, h, options..., nullptr))
  {
  }
  ~Swatch() { XyImageSwatch_Free(s, 1); }
  // The picture the swatch shows now.
  YpImage *Shown() const
  {
    return s->SourceImage ? (s->DisplayImage ? s->DisplayImage : s->SourceImage) : nullptr;
  }
};

const uint8_t *At(YpImage *image, int x, int y)
{
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, nullptr);
  return b && b->Data ? b->Data + y * b->BytesPerRow + x * 4 : nullptr;
}

int64_t Counter(YpImage *image)
{
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0, nullptr);
  return b ? b->ChangeCounter : -1;
}

// Only an RGBA 8-bit buffer is left: the picture is ready to show.
bool OnlyRGBA8(YpImage *image)
{
  return image->PixelBuffers_Count == 1 && At(image, 0, 0);
}

TEST(ImageSwatch, ThumbnailFitsTheBoxWithMinimumFour)
{
  Images images;
  struct Case {
    int w, h;
    int64_t boxW, boxH, displayW, displayH;
  } cases[] = {
      {1000, 10, 100, 100, 100, 4},  // the height held at 4
      {50, 50, 100, 100, 100, 100},  // enlarged
      {200, 100, 100, 100, 100, 50},
      {30, 90, 60, 60, 20, 60},
      {1, 1000, 100, 100, 4, 100},
  };
  for (const Case &c : cases) {
    YpImage *image = images.Uniform8(YpPIXEL_RGBA, 4, c.w, c.h, 200);
    Swatch sw(c.boxW, c.boxH, XyN(Image), image);
    ASSERT_TRUE(sw.s);
    EXPECT_EQ(sw.s->DisplayWidth, c.displayW) << c.w << "x" << c.h;
    EXPECT_EQ(sw.s->DisplayHeight, c.displayH) << c.w << "x" << c.h;
    ASSERT_TRUE(sw.Shown());
    EXPECT_EQ(sw.Shown()->Width, c.displayW);
    EXPECT_EQ(sw.Shown()->Height, c.displayH);
  }
  // Without a source the thumbnail has the box's size and nothing shows.
  Swatch empty(64, 32);
  EXPECT_EQ(empty.s->DisplayWidth, 64);
  EXPECT_EQ(empty.s->DisplayHeight, 32);
  EXPECT_FALSE(_XyImageSwatch_GetDisplayImage(empty.s, nullptr, nullptr, nullptr));
  EXPECT_EQ(empty.s->BlendFunction, 1);
}

// Only an RGBA 8-bit source of the display size goes through uncopied;
// an RGB or grey one of that size is made a ready RGBA 8-bit picture.
TEST(ImageSwatch, OnlyAReadyPictureIsShownWithoutACopy)
{
  Images images;
  YpImage *rgba = images.Uniform8(YpPIXEL_RGBA, 4, 40, 20, 90);
  Swatch direct(40, 40, XyN(Image), rgba);
  EXPECT_EQ(_XyImageSwatch_GetDisplayImage(direct.s, rgba, nullptr, nullptr), rgba);
  EXPECT_FALSE(direct.s->DisplayImage);

  struct Case {
    int pixelType, channels;
  } cases[] = {{YpPIXEL_RGB, 3}, {YpPIXEL_GRAY, 1}};
  for (const Case &c : cases) {
    YpImage *source = images.Uniform8(c.pixelType, c.channels, 40, 20, 90);
    Swatch sw(40, 40, XyN(Image), source);
    YpImage *shown = _XyImageSwatch_GetDisplayImage(sw.s, source, nullptr, nullptr);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, source);
    EXPECT_EQ(shown, sw.s->DisplayImage);
    EXPECT_TRUE(OnlyRGBA8(shown));
    const uint8_t *p = At(shown, 39, 19);
    ASSERT_TRUE(p);
    EXPECT_EQ(p[0], 90);
    EXPECT_EQ(p[2], 90);
    EXPECT_EQ(p[3], 255);
  }

  // A float picture of the display size is tone mapped, not passed on.
  YpImage *hdr = images.Float(40, 20, 0.5f);
  Swatch sw(40, 40, XyN(Image), hdr);
  ASSERT_TRUE(sw.s->DisplayImage);
  EXPECT_TRUE(OnlyRGBA8(sw.s->DisplayImage));
  EXPECT_NEAR(At(sw.s->DisplayImage, 0, 0)[0], 128, 1);
}

// The thumbnail is the scaler's Gaussian (6) on one thread with blur 0.5.
TEST(ImageSwatch, ScalesWithTheGaussianFilterAndBlurOneHalf)
{
  Images images;
  YpImage *source = images.RGBA8(97, 61, [](int x, int y) {
    return std::array<uint8_t, 4>{(uint8_t)(x * 7 ^ y * 3), (uint8_t)(y * 11), (uint8_t)(x + y), 255};
  });
  Swatch sw(40, 40, XyN(Image), source);
  ASSERT_EQ(sw.s->DisplayWidth, 40);
  ASSERT_EQ(sw.s->DisplayHeight, 25);
  auto scaled = [&](double blur) {
    YpImage *out = images.Take(YpImage_New(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(YpImage_Scale(source, out, 40, 25, YpFILTER_GAUSSIAN, 1, blur, nullptr, nullptr), 1);
    return out;
  };
  YpImage *expected = scaled(0.5), *other = scaled(0.75);
  int differ = 0, differFromOther = 0;
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 40; x++) {
      differ += memcmp(At(sw.s->DisplayImage, x, y), At(expected, x, y), 4) != 0;
      differFromOther += memcmp(At(expected, x, y), At(other, x, y), 4) != 0;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(differFromOther, 0); // the comparison sees the blur
}

// HDR: the exposure record (through the swatch's own tone mapper) comes
// before the given tone mapper, which comes before a plain conversion;
// both options serve one call only.
TEST(ImageSwatch, HDRThroughExposureElseToneMapperElseNone)
{
  Images images;
  YpImage *hdr = images.Float(80, 80, 0.5f);
  YpExposure adaptive;
  YpExposure_Init(&adaptive); // 1 - exp(-0.5), gamma 2.2: 167
  YpExposure doubled;
  YpExposure_Init(&doubled);
  doubled.AdaptiveExposure = 0;
  doubled.Exposure = 2; // (0.5 x 2)^(1 / 2.2): 255
  YpToneMapper mapper;
  YpToneMapper_Init(&mapper);
  YpExposure_Update(&doubled, &mapper, hdr);

  Swatch sw(40, 40, XyN(Image), hdr);
  auto red = [&] { return (int)At(sw.s->DisplayImage, 20, 20)[0]; };
  EXPECT_NEAR(red(), 128, 1); // neither: plain conversion
  XyImageSwatch_UpdateVa(sw.s, 40, 40, XyN(ToneMapper), &mapper, nullptr);
  EXPECT_EQ(red(), 255);
  XyImageSwatch_UpdateVa(sw.s, 40, 40, XyN(ToneMapper), &mapper, XyN(Exposure), &adaptive, nullptr);
  EXPECT_NEAR(red(), 167, 1);
  EXPECT_EQ(sw.s->ToneMapper.Context, &adaptive);
  EXPECT_TRUE(sw.s->ToneMapper.Ready);
  XyImageSwatch_UpdateVa(sw.s, 40, 40, nullptr);
  EXPECT_NEAR(red(), 128, 1);
  EXPECT_TRUE(OnlyRGBA8(sw.s->DisplayImage));
  YpToneMapper_FreeContents(&mapper);

  // An exposure record given at creation serves the first picture.
  Swatch first(40, 40, XyN(Exposure), &adaptive, XyN(Image), hdr);
  EXPECT_NEAR(At(first.s->DisplayImage, 0, 0)[0], 167, 1);
}

// A source with alpha lies over the background (blend 1: s a + b (1 - a),
// alpha the union); blend function 8, or no background, shows it directly.
TEST(ImageSwatch, CompositesOverTheBackgroundUnlessTurnedOff)
{
  Images images;
  YpImage *source = images.RGBA8(32, 32, [](int, int) {
    return std::array<uint8_t, 4>{255, 0, 0, 128};
  });
  YpImage *checker = images.RGBA8(32, 32, [](int x, int y) {
    const uint8_t v = ((x / 8 + y / 8) & 1) ? 200 : 40;
    return std::array<uint8_t, 4>{v, v, v, 255};
  });
  Swatch sw(32, 32, XyN(BackgroundImage), checker, XyN(Image), source);
  ASSERT_TRUE(sw.s->WorkImage);
  YpImage *shown = sw.s->DisplayImage;
  ASSERT_TRUE(shown);
  EXPECT_TRUE(OnlyRGBA8(shown));
  struct Probe {
    int x, y;
    uint8_t under;
  } probes[] = {{0, 0, 40}, {8, 0, 200}, {12, 12, 40}, {31, 0, 200}};
  for (const Probe &p : probes) {
    const uint8_t *px = At(shown, p.x, p.y);
    const double a = 128 / 255.0;
    EXPECT_NEAR(px[0], 255 * a + p.under * (1 - a), 2) << p.x << "," << p.y;
    EXPECT_NEAR(px[1], p.under * (1 - a), 2);
    EXPECT_EQ(px[3], 255);
  }

  Swatch off(32, 32, XyN(BlendFunction), 8, XyN(BackgroundImage), checker, XyN(Image), source);
  EXPECT_EQ(_XyImageSwatch_GetDisplayImage(off.s, source, nullptr, nullptr), source);
  EXPECT_FALSE(off.s->WorkImage);
  Swatch bare(32, 32, XyN(Image), source);
  EXPECT_EQ(_XyImageSwatch_GetDisplayImage(bare.s, source, nullptr, nullptr), source);

  // An opaque source is not composited.
  YpImage *rgb = images.Uniform8(YpPIXEL_RGB, 3, 32, 32, 77);
  Swatch opaque(32, 32, XyN(BackgroundImage), checker, XyN(Image), rgb);
  EXPECT_FALSE(opaque.s->WorkImage);
  EXPECT_EQ(At(opaque.s->DisplayImage, 8, 0)[0], 77);
}

// Every render moves the display image's counter on, also when the picture
// was rebuilt in new buffers (scaled, composited).
TEST(ImageSwatch, EveryRenderAdvancesTheChangeCounter)
{
  Images images;
  YpImage *source = images.Uniform8(YpPIXEL_RGBA, 4, 50, 50, 10);
  YpImage *alpha = images.RGBA8(50, 50, [](int, int) { return std::array<uint8_t, 4>{9, 9, 9, 9}; });
  YpImage *checker = images.Uniform8(YpPIXEL_RGBA, 4, 100, 100, 255);
  Swatch sw(100, 100, XyN(Image), source);
  YpImage *display = sw.s->DisplayImage;
  ASSERT_TRUE(display);
  int64_t last = Counter(display);
  const std::vector<std::function<void()>> updates = {
      [&] { XyImageSwatch_UpdateVa(sw.s, 100, 100, nullptr); },
      [&] { XyImageSwatch_UpdateVa(sw.s, 100, 100, XyN(BackgroundImage), checker, XyN(Image), alpha, nullptr); },
      [&] { XyImageSwatch_UpdateVa(sw.s, 100, 100, nullptr); },
      [&] { XyImageSwatch_UpdateVa(sw.s, 100, 100, XyN(Image), source, nullptr); },
  };
  for (size_t i = 0; i < updates.size(); i++) {
    updates[i]();
    EXPECT_EQ(sw.s->DisplayImage, display) << i; // kept across updates
    EXPECT_GT(Counter(display), last) << i;
    last = Counter(display);
  }
}

// Storing adds one reference, replacing or freeing releases it; the same
// image stored again keeps its count; "Image" null removes the source, and
// a missing option keeps it.
TEST(ImageSwatch, HoldsOneReferencePerImage)
{
  Images images;
  YpImage *a = images.Uniform8(YpPIXEL_RGBA, 4, 20, 20, 1);
  YpImage *b = images.Uniform8(YpPIXEL_RGBA, 4, 10, 30, 2);
  YpImage *bg = images.Uniform8(YpPIXEL_RGBA, 4, 20, 20, 3);
  const int32_t ca = a->Header.RefCnt, cb = b->Header.RefCnt, cbg = bg->Header.RefCnt;
  XyImageSwatch *s = XyImageSwatch_New("s", nullptr, 20, 20, XyN(Image), a, XyN(BackgroundImage), bg, nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(a->Header.RefCnt, ca + 1);
  EXPECT_EQ(bg->Header.RefCnt, cbg + 1);
  XyImageSwatch_UpdateVa(s, 20, 20, XyN(Image), a, nullptr);
  EXPECT_EQ(a->Header.RefCnt, ca + 1);
  XyImageSwatch_UpdateVa(s, 20, 20, XyN(Image), b, nullptr);
  EXPECT_EQ(a->Header.RefCnt, ca);
  EXPECT_EQ(b->Header.RefCnt, cb + 1);
  XyImageSwatch_UpdateVa(s, 40, 40, nullptr);
  EXPECT_EQ(s->SourceImage, b);
  EXPECT_EQ(s->DisplayHeight, 40);
  XyImageSwatch_UpdateVa(s, 30, 25, XyN(Image), nullptr, nullptr);
  EXPECT_FALSE(s->SourceImage);
  EXPECT_EQ(b->Header.RefCnt, cb);
  EXPECT_EQ(s->DisplayWidth, 30);
  EXPECT_EQ(s->DisplayHeight, 25);
  XyImageSwatch_Free(s, 1);
  EXPECT_EQ(bg->Header.RefCnt, cbg);
}

// A name the call does not take is passed over alone: the shadow thickness
// and blend function of an update, and names of no option at all.
TEST(ImageSwatch, UnknownNamesAreSkippedWithoutAValue)
{
  Images images;
  YpImage *a = images.Uniform8(YpPIXEL_RGBA, 4, 10, 10, 1);
  YcRGBAiColor grey = {0x8000, 0x8000, 0x8000, 0xFFFF};
  Swatch sw(20, 20, XyN(SizeX), XyN(BackgroundColor), &grey, XyN(Title), XyN(Image), a,
            XyN(ShadowThickness), 4, XyN(BlendFunction), 8);
  EXPECT_EQ(sw.s->SourceImage, a);
  EXPECT_EQ(sw.s->BackgroundColor.R, 0x8000);
  EXPECT_EQ(sw.s->BlendFunction, 8);
  XyImageSwatch_UpdateVa(sw.s, 20, 20, XyN(BlendFunction), XyN(ShadowThickness), XyN(Image), nullptr,
                         nullptr);
  EXPECT_FALSE(sw.s->SourceImage);
  EXPECT_EQ(sw.s->BlendFunction, 8);
}

// Sources without pixels, or a box without room, show nothing.
TEST(ImageSwatch, NothingToShowIsNoImage)
{
  Images images;
  YpImage *empty = images.Take(YpImage_New(0, 0, 0, 0, 0, 0));
  YpImage *unfilled = images.Take(YpImage_New(30, 30, 0, 0, 0, 0));
  YpImage *fine = images.Uniform8(YpPIXEL_RGBA, 4, 30, 30, 5);
  struct Case {
    YpImage *image;
    int64_t boxW, boxH;
  } cases[] = {{empty, 20, 20}, {unfilled, 20, 20}, {fine, 0, 20}, {fine, -5, -5}};
  for (const Case &c : cases) {
    Swatch sw(c.boxW, c.boxH, XyN(Image), c.image);
    ASSERT_TRUE(sw.s);
    EXPECT_FALSE(_XyImageSwatch_GetDisplayImage(sw.s, c.image, nullptr, nullptr));
    XyImageSwatch_UpdateVa(sw.s, c.boxW, c.boxH, nullptr);
  }
}

} // namespace imageswatch_test
