// Float and 16-bit pictures to 8 bits: plain, through tables, tone
// functions and the 3D LUT, on worker threads, with saturation.
#include "ImageTest.h"
#include "ToneTest.h"

#include <gmock/gmock.h>

using namespace imagetest;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Copies at most one row: values beyond BytesPerRow are dropped, and bytes that the values don't
// reach keep the pattern. T has to match component, which nothing checks. The returned pointer
// leads into the image's own buffer.
template <typename T> T *AddValues(YpImage *image, int32_t type, int32_t channels,
                                   int32_t component, const std::vector<T> &values)
{
  YpPixelBuffer *b = AddPattern(image, type, channels, component);
  memcpy(b->Data, values.data(), std::min(values.size() * sizeof(T), (size_t)b->BytesPerRow));
  return (T *)b->Data;
}

YpPixelBuffer *Find(YpImage *image, int32_t type, int32_t channels, int32_t component)
{
  return YpImage_PixelBufferByFormat(image, type, channels, component, 0, nullptr);
}

// Runs a member quietly (some print diagnostics), keeping what it printed.
int Quiet(int (*member)(YpImage *, YpImage *, YpToneMapper *, uint8_t), YpImage *source,
          YpImage *destination, YpToneMapper *t, uint8_t flag = 0, std::string *printed = nullptr)
{
  // GoogleTest allows one stdout capture at a time, so the member must not run inside another one.
  // The capture is ended before returning, and the return code is left for the caller to check.
  CaptureStdout();
  int rc = member(source, destination, t, flag);
  std::string out = GetCapturedStdout();
  if (printed)
    *printed = out;
  return rc;
}

} // namespace

TEST(HDRToSDR, PlainConversions)
{
  {
    Image image(1, 1);
    AddFloats(image, YpPIXEL_RGBA, {0.5f, 1.0f, -0.1f, 2.0f});
    ASSERT_EQ(YpImage_RGBAf32ToRGBA8(image, image, nullptr, 0), 0);
    // 0.5 gives 127, so the fraction is cut off and not rounded. Values below 0 become 0 and
    // values above 1 become 255, alpha included.
    EXPECT_EQ(Pixel(Find(image, YpPIXEL_RGBA, 4, U8), 0, 0), (Bytes{127, 255, 0, 255}));
  }
  {
    Image image(1, 1);
    AddValues<uint16_t>(image, YpPIXEL_RGBA, 0, U16, {0x12FF, 0xFFFF, 0x0000, 0x8000});
    ASSERT_EQ(YpImage_RGBA16ToRGBA8(image, image, nullptr, 0), 0);
    // Unsigned 16-bit values keep their high byte without rounding: 0x12FF gives 0x12, not 0x13.
    EXPECT_EQ(Pixel(Find(image, YpPIXEL_RGBA, 4, U8), 0, 0), (Bytes{0x12, 0xFF, 0x00, 0x80}));
  }
  {
    Image image(3, 1);
    AddValues<int16_t>(image, YpPIXEL_GRAY, 0, I16, {32767, 256, -5});
    std::string printed;
    ASSERT_EQ(Quiet(YpImage_Gray16ToGray8, image, image, nullptr, 0, &printed), 0);
    EXPECT_THAT(printed, HasSubstr("TEST ME"));
    YpPixelBuffer *b = Find(image, YpPIXEL_GRAY, 1, U8);
    // Signed values use the positive half for the whole 8-bit range, which for these inputs equals
    // a shift by 7: 32767 gives 255 and 256 gives 2. Negative values become 0.
    EXPECT_EQ(Bytes(b->Data, b->Data + 3), (Bytes{255, 2, 0}));
  }
  {
    // RGB float to RGBX sets the fourth byte; RGB 16-bit leaves it alone.
    Image image(1, 1), out(1, 1);
    AddFloats(image, YpPIXEL_RGB, {0.0f, 0.25f, 1.0f});
    ASSERT_EQ(Quiet(YpImage_RGBf32ToRGBX8, image, image, nullptr), 0);
    EXPECT_EQ(Pixel(Find(image, YpPIXEL_RGB, 4, U8), 0, 0), (Bytes{0, 63, 255, 255}));
    AddValues<uint16_t>(out, YpPIXEL_RGB, 0, U16, {0x0100, 0x0200, 0x0300});
    // The 8-bit buffer exists beforehand with 42 in its fourth byte, a marker that shows whether
    // the conversion writes there.
    AddValues<uint8_t>(out, YpPIXEL_RGB, 4, U8, {9, 9, 9, 42});
    ASSERT_EQ(YpImage_RGB16ToRGBX8(out, out, nullptr, 0), 0);
    EXPECT_EQ(Pixel(Find(out, YpPIXEL_RGB, 4, U8), 0, 0), (Bytes{1, 2, 3, 42}));
  }
  {
    Image image(1, 1);
    AddFloats(image, YpPIXEL_GRAYA, {0.5f, 0.25f});
    ASSERT_EQ(YpImage_GrayAf32ToGrayA8(image, image, nullptr, 0), 0);
    EXPECT_EQ(Pixel(Find(image, YpPIXEL_GRAYA, 2, U8), 0, 0), (Bytes{127, 63}));
    AddValues<int16_t>(image, YpPIXEL_RG, 0, I16, {-1, 0x4000});
    ASSERT_EQ(Quiet(YpImage_ToRG8, image, image, nullptr), 0);
    // The signed rule holds for RG as well: -1 is clamped to 0 and 0x4000, half of the positive
    // range, gives 0x80.
    EXPECT_EQ(Pixel(Find(image, YpPIXEL_RG, 2, U8), 0, 0), (Bytes{0, 0x80}));
  }
}

TEST(HDRToSDR, FloatRGBAIsSkippedWhileCurrent)
{
  Image image(1, 1);
  YpPixelBuffer *src = nullptr;
  AddFloats(image, YpPIXEL_RGBA, {0.5f, 0.5f, 0.5f, 1.0f});
  // The float buffer is the image's first, so index 0 is the source; the 8-bit one is added by the
  // first conversion.
  src = image->PixelBuffers[0];
  // A new 8-bit buffer is never current, though both counters are 0.
  ASSERT_EQ(YpImage_RGBAf32ToRGBA8(image, image, nullptr, 0), 0);
  YpPixelBuffer *dst = Find(image, YpPIXEL_RGBA, 4, U8);
  EXPECT_EQ(dst->ChangeCounter, 1);
  EXPECT_EQ(YpImage_RGBAf32ToRGBA8(image, image, nullptr, 0), YRES_NOTHING_TO_DO);
  ((float *)src->Data)[0] = 1.0f;
  // Writing through Data doesn't advance ChangeCounter, so the conversion can't see the new value
  // and the old 127 stays. Code that edits pixels directly has to raise the counter or pass the
  // flag.
  EXPECT_EQ(YpImage_RGBAf32ToRGBA8(image, image, nullptr, 0), YRES_NOTHING_TO_DO);
  EXPECT_EQ(dst->Data[0], 127);
  // A last argument of 1 converts even though the counters say the destination is current.
  ASSERT_EQ(YpImage_RGBAf32ToRGBA8(image, image, nullptr, 1), 0);
  EXPECT_EQ(dst->Data[0], 255);
  EXPECT_EQ(dst->ChangeCounter, 2);
  // The source counter 5 is now above the destination's 2, which is enough to convert again
  // without the flag.
  src->ChangeCounter = 5;
  EXPECT_EQ(YpImage_RGBAf32ToRGBA8(image, image, nullptr, 0), 0);

  // Another destination of a different size gets fresh pixels: converted.
  Image other(4, 4);
  // A counter of 99 would make this buffer look newer than the source. The different size has to
  // win over it, or stale pixels would be returned.
  AddPattern(other, YpPIXEL_RGBA, 0, U8)->ChangeCounter = 99;
  ASSERT_EQ(YpImage_RGBAf32ToRGBA8(image, other, nullptr, 0), 0);
  EXPECT_EQ(other->Width, 1);
  EXPECT_EQ(Pixel(Find(other, YpPIXEL_RGBA, 4, U8), 0, 0), (Bytes{255, 127, 127, 255}));
}

TEST(HDRToSDR, SaturationTradesColourForGray)
{
  ToneMapper t; // no channel maps: plain conversion, then saturation
  // Pure red shows the trade: at 0 the three colours share one grey, 53, and at 0.5 red falls to
  // 153 while green and blue rise to 26. At 2 the bytes are the same as at 1, as red is already
  // 255 and the others 0. Alpha stays 255 throughout.
  struct Case {
    float saturation;
    Bytes out;
  } cases[] = {
      {0.0f, {53, 53, 53, 255}},
      {1.0f, {255, 0, 0, 255}},
      {2.0f, {255, 0, 0, 255}},
      {0.5f, {153, 26, 26, 255}},
  };
  for (const Case &c : cases) {
    // A new image for each case means a new 8-bit buffer, which is never current. With a shared
    // image the unchanged source could be skipped and the new saturation would go unseen.
    Image image(1, 1);
    AddFloats(image, YpPIXEL_RGBA, {1.0f, 0.0f, 0.0f, 1.0f});
    t.t.Saturation = c.saturation;
    ASSERT_EQ(YpImage_RGBAf32ToRGBA8(image, image, &t.t, 0), 0);
    EXPECT_EQ(Pixel(Find(image, YpPIXEL_RGBA, 4, U8), 0, 0), c.out) << c.saturation;
  }
}

TEST(HDRToSDR, TablesAndFunctionsOfTheToneMapper)
{
  ToneMapper t;
  {
    // Float tables over the picture's range (0 to 1 here).
    Image image(2, 1);
    AddFloats(image, YpPIXEL_RGBA, {0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f});
    // Red, green and blue get different functions so that swapped channels show: red is 127 and
    // green 255 in both pixels, while blue follows its input from 0 to 255. Alpha has no function
    // and is converted plainly, 0.5 to 127.
    YpToneMapper_UpdateRGBA(&t.t, image, Half, One, Identity, nullptr, nullptr, 256);
    ASSERT_EQ(YpImage_RGBAf32ToRGBA8(image, image, &t.t, 0), 0);
    YpPixelBuffer *b = Find(image, YpPIXEL_RGBA, 4, U8);
    EXPECT_EQ(Pixel(b, 0, 0), (Bytes{127, 255, 0, 127}));
    EXPECT_EQ(Pixel(b, 1, 0), (Bytes{127, 255, 255, 127}));
  }
  {
    // 16-bit tables; signed RGB through tables, or functions without them.
    Image image(1, 1);
    AddValues<int16_t>(image, YpPIXEL_RGB, 0, I16, {-100, 16384, 32767});
    YpToneMapper_UpdateRGBA(&t.t, image, Identity, Identity, One, nullptr, nullptr, 0);
    std::string printed;
    ASSERT_EQ(Quiet(YpImage_RGB16ToRGBX8, image, image, &t.t, 0, &printed), 0);
    EXPECT_THAT(printed, HasSubstr("ToneMap"));
    // The indent and the colour code are part of the match because the bare word would also be
    // found in "No Tables".
    EXPECT_THAT(printed, HasSubstr("    " + std::string(YCodeGreen) + "Tables"));
    YpPixelBuffer *b = Find(image, YpPIXEL_RGB, 4, U8);
    EXPECT_EQ(Bytes(b->Data, b->Data + 3), (Bytes{0, 128, 255}));
    // Without an image the update leaves no tables, so the same picture now goes through the
    // functions. Green shows the difference: 16384 is 128 by table but 127 by function.
    YpToneMapper_UpdateRGBA(&t.t, nullptr, Identity, Identity, Half, nullptr, nullptr, 0);
    ASSERT_EQ(Quiet(YpImage_RGB16ToRGBX8, image, image, &t.t, 0, &printed), 0);
    EXPECT_THAT(printed, HasSubstr("No Tables"));
    EXPECT_EQ(Bytes(b->Data, b->Data + 3), (Bytes{0, 127, 127})); // 16384 / 32767.99
  }
  {
    // RG and gray float sources scale function results by 255.
    Image image(1, 1);
    // 0.999 tells the scales apart: times 255 it is 254.7 and gives 254, while times 255.9999 it
    // would give 255.
    AddFloats(image, YpPIXEL_RG, {0.999f, 0.0f});
    YpToneMapper_UpdateRGBA(&t.t, nullptr, Identity, Half, nullptr, nullptr, nullptr, 0);
    ASSERT_EQ(Quiet(YpImage_ToRG8, image, image, &t.t), 0);
    EXPECT_EQ(Pixel(Find(image, YpPIXEL_RG, 2, U8), 0, 0), (Bytes{254, 127}));
    AddFloats(image, YpPIXEL_GRAY, {0.999f});
    ASSERT_EQ(YpImage_Grayf32ToGray8(image, image, &t.t, 0), 0);
    EXPECT_EQ(Find(image, YpPIXEL_GRAY, 1, U8)->Data[0], 254);
  }
}

TEST(HDRToSDR, SixteenBitRGBAThroughTheLUT)
{
  Image image(2, 1);
  AddValues<uint16_t>(image, YpPIXEL_RGBA, 0, U16,
                      {0xFFFF, 0x0000, 0x8000, 0x1234, 0x0000, 0xFFFF, 0x0000, 0xFFFF});
  ToneMapper t;
  YpToneMapper_UpdateRGBA(&t.t, image, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  // The zeroed struct leaves the channel count and component type unset for now, which is what the
  // first conversion below depends on.
  t.t.LUT = (YpLUT *)calloc(1, sizeof(YpLUT));
  GridLUT(t.t.LUT, 3, true);
  t.t.UseLUT = 1;
  // A table from a cube file is not marked as a colour table: the LUT is
  // passed over until it is.
  ASSERT_EQ(YpImage_RGBA16ToRGBA8(image, image, &t.t, 0), 0);
  YpPixelBuffer *b = Find(image, YpPIXEL_RGBA, 4, U8);
  EXPECT_EQ(Pixel(b, 0, 0), (Bytes{0xFF, 0x00, 0x80, 0x12}));
  // UseLUT alone isn't enough; the LUT is applied once it is marked as three float channels.
  t.t.LUT->NumOfChannels = 3;
  t.t.LUT->ComponentType = F32;
  ASSERT_EQ(YpImage_RGBA16ToRGBA8(image, image, &t.t, 0), 0);
  // The grid inverts colour: 0xFFFF gives 0x00 and 0x8000 gives 0x7F. Alpha bypasses it and keeps
  // its high byte, 0x12. The source hasn't changed since the first conversion, so this path
  // doesn't skip a second run.
  EXPECT_EQ(Pixel(b, 0, 0), (Bytes{0x00, 0xFF, 0x7F, 0x12}));
  EXPECT_EQ(Pixel(b, 1, 0), (Bytes{0xFF, 0x00, 0xFF, 0xFF}));
}

// Large 16-bit RGBA pictures go to worker threads in chunks of 32 rows; the
// rows must come out as the row-by-row path makes them.
TEST(HDRToSDR, ThreadedSixteenBitRowsEqualTheRowPath)
{
  // 1500 rows are 46 chunks of 32 and a last one of 28, so the short final chunk is covered too.
  // The small picture has the first 1024 rows of the large one.
  const int64_t w = 2000, h = 1500, rowPathHeight = 1024;
  auto fill = [&](YpImage *image) {
    YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 0, U16);
    uint16_t *p = (uint16_t *)b->Data;
    // The value depends on the index alone, so equal rows of both pictures hold equal pixels. The
    // product is computed in 64 bits and stays far below overflow; the cast keeps the low 16 bits
    // of the shifted result.
    for (int64_t i = 0; i < w * image->Height * 4; i++)
      p[i] = (uint16_t)(i * 2654435761u >> 7);
    return p;
  };
  Image large(w, h), small(w, rowPathHeight);
  const uint16_t *src = fill(large);
  fill(small);
  YpExposure e;
  YpExposure_Init(&e);
  ToneMapper t;
  YpExposure_Update(&e, &t.t, large);
  // The final loop reads Table8 directly, so the test stops here if the update made no tables.
  ASSERT_NE(t.t.ChannelMaps[0].Table8, nullptr);
  ASSERT_EQ(YpImage_RGBA16ToRGBA8(large, large, &t.t, 0), 0);
  // Both conversions use the tone mapper set up from the large picture; a separate one could have
  // other tables and the rows wouldn't be comparable.
  ASSERT_EQ(YpImage_RGBA16ToRGBA8(small, small, &t.t, 0), 0);
  const uint8_t *threaded = Find(large, YpPIXEL_RGBA, 4, U8)->Data;
  const uint8_t *rows = Find(small, YpPIXEL_RGBA, 4, U8)->Data;
  EXPECT_EQ(memcmp(threaded, rows, (size_t)(w * rowPathHeight * 4)), 0);
  // Every row, the last chunk's too, is the tables' values.
  int64_t wrong = 0;
  // Mismatches are counted and checked once, as an expectation for each of the 12 million bytes
  // would be slow and could flood the output. Colour is looked up by the 16-bit value, alpha is
  // its high byte.
  for (int64_t i = 0; i < w * h * 4; i++) {
    int c = (int)(i % 4);
    uint8_t want = c == 3 ? (uint8_t)(src[i] >> 8) : t.t.ChannelMaps[c].Table8[src[i]];
    wrong += threaded[i] != want;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(HDRToSDR, FloatFunctionsOnWorkerThreads)
{
  const int64_t w = 61, h = 47;
  std::vector<float> values(w * h * 4);
  // The values run from 0 to 4, so many lie above 1 and test the clamp. 97 is no multiple of 4, so
  // the sequence shifts against the channels and each one meets the whole range.
  for (size_t i = 0; i < values.size(); i++)
    values[i] = (float)(i % 97) / 24.0f;
  Image image(w, h);
  AddFloats(image, YpPIXEL_RGBA, values);
  YpExposure e;
  YpExposure_Init(&e);
  ToneMapper t;
  YpExposure_Update(&e, &t.t, image); // no tables: the functions, threaded
  ASSERT_EQ(t.t.ChannelMaps[0].Table8, nullptr);
  ASSERT_EQ(YpImage_RGBAf32ToRGBA8(image, image, &t.t, 0), 0);
  const uint8_t *out = Find(image, YpPIXEL_RGBA, 4, U8)->Data;
  int64_t wrong = 0;
  for (size_t i = 0; i < values.size(); i++) {
    // Alpha skips the tone function. For the first pixel it is 3 / 24 = 0.125, which times
    // 255.9999 is just under 32 and gives 31. The upper limit is tested before the cast, since
    // converting a float too large for uint8_t is undefined.
    float v = i % 4 == 3 ? values[i] : e.ToneFunctions[0]((int32_t)(i % 4), &e, values[i]);
    float scaled = v * 255.9999f;
    wrong += out[i] != (scaled >= 255.0f ? 255 : (uint8_t)scaled);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(HDRToSDR, ThreadedRowsWithoutABlueFunctionStayAsTheyWere)
{
  Image image(8, 40);
  AddFloats(image, YpPIXEL_RGB, std::vector<float>(8 * 40 * 3, 0.5f));
  // The 8-bit buffer is made first with a known pattern, so that rows left unwritten can be told
  // from converted ones.
  YpPixelBuffer *out = AddPattern(image, YpPIXEL_RGB, 4, U8, 3);
  Bytes before(out->Data, out->Data + out->BytesPerRow * 40);
  ToneMapper t;
  YpToneMapper_UpdateRGBA(&t.t, nullptr, Half, Half, nullptr, Half, nullptr, 0);
  // Cleared after the update, so the number of maps stays 3 while blue has nothing to call. The
  // conversion still returns 0 but writes no pixel.
  t.t.ChannelMaps[2].Function = nullptr; // three maps, blue without a function
  ASSERT_EQ(t.t.NumOfChannelMaps, 3);
  ASSERT_EQ(Quiet(YpImage_RGBf32ToRGBX8, image, image, &t.t), 0);
  EXPECT_EQ(Bytes(out->Data, out->Data + before.size()), before);
}

TEST(HDRToSDR, MissingAndUnsupportedSources)
{
  Image image(1, 1);
  EXPECT_EQ(YpImage_RGBAf32ToRGBA8(image, image, nullptr, 0), YRES_NO_DATA);
  // A missing source is reported differently by the members: the float RGBA one returns
  // YRES_NO_DATA, this one YRES_SUCCESS. Success here doesn't mean that an 8-bit buffer exists.
  EXPECT_EQ(YpImage_Gray16ToGray8(image, image, nullptr, 0), YRES_SUCCESS);
  EXPECT_EQ(image->PixelBuffers_Count, 0); // nothing made for a missing source
  AddPattern(image, YpPIXEL_RGBA, 0, I16);
  std::string printed;
  EXPECT_EQ(Quiet(YpImage_RGBA16ToRGBA8, image, image, nullptr, 0, &printed),
            YRES_NOT_IMPLEMENTED);
  EXPECT_THAT(printed, HasSubstr("RGBAi16"));
  AddPattern(image, YpPIXEL_GRAYA, 0, I16);
  // A signed gray and alpha buffer counts as no source at all, whereas signed RGBA above is
  // recognised and named in the message.
  EXPECT_EQ(YpImage_GrayA16ToGrayA8(image, image, nullptr, 0), YRES_NO_DATA);
}

TEST(HDRToSDR, DispatchKeepsOnlyTheEightBitBuffers)
{
  {
    Image image(1, 1);
    AddFloats(image, YpPIXEL_RGBA, {1, 1, 1, 1});
    // The 8-bit buffer starts with a pattern and must end as 255s: it is overwritten, and the
    // float and half-float buffers are removed after the conversion.
    AddPattern(image, YpPIXEL_RGBA, 0, U8);
    AddPattern(image, YpPIXEL_RGBA, 0, F16);
    ASSERT_EQ(YpImage_HDRToSDR(image, image, nullptr, 1, nullptr), 0);
    EXPECT_EQ(Formats(image), "RGBAu8");
    EXPECT_EQ(Pixel(image.buffer(0), 0, 0), (Bytes{255, 255, 255, 255}));
  }
  {
    // A picture that can't be converted keeps its pixels.
    Image image(1, 1);
    AddPattern(image, YpPIXEL_RGBA, 0, F16);
    EXPECT_EQ(YpImage_HDRToSDR(image, image, nullptr, 0, nullptr), YRES_UNSUPPORTED_FORMAT);
    EXPECT_EQ(image->PixelBuffers_Count, 1);
    // Neither failure, unsupported or not implemented, may drop a buffer, as the picture would be
    // lost in place.
    AddPattern(image, YpPIXEL_RGBA, 0, I16);
    CaptureStdout();
    EXPECT_EQ(YpImage_HDRToSDR(image, image, nullptr, 0, nullptr), YRES_NOT_IMPLEMENTED);
    GetCapturedStdout();
    EXPECT_EQ(image->PixelBuffers_Count, 2);
  }
  {
    Image image(1, 1), out(1, 1);
    AddValues<uint16_t>(image, YpPIXEL_RGBA, 0, U16, {0x1000, 0x2000, 0x3000, 0x4000});
    // With both sources present the 16-bit RGBA one is converted and the gray float one makes no
    // buffer in the destination. As the destination is another image, the source keeps both of its
    // buffers.
    AddFloats(image, YpPIXEL_GRAY, {0.5f});
    ASSERT_EQ(YpImage_HDRToSDR(image, out, nullptr, 0, nullptr), 0);
    EXPECT_EQ(Formats(out), "RGBAu8");
    EXPECT_EQ(Pixel(out.buffer(0), 0, 0), (Bytes{0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(image->PixelBuffers_Count, 2);
  }
}
