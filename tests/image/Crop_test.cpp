// Cropping and margins: geometry, background pixels per format, format
// filters, in-place crops and their failures.
#include "ImageTest.h"

#include "ycore/Half.h"

#include <algorithm>

using namespace imagetest;

namespace {

} // namespace

// The four numbers after the images are left, right, top and bottom: negative takes pixels away,
// positive adds a margin. The three after them filter by type, channels and component, and zeros
// there take every buffer.
TEST(Crop, TakesColumnsAway)
{
  Image image(4, 4);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_GRAY, 0, U8, 0);
  Image out(1, 1);
  EXPECT_EQ(YpImage_Crop(image, out, -1, -1, 0, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(out->Width, 2);
  EXPECT_EQ(out->Height, 4);
  YpPixelBuffer *o = out.buffer(0);
  // One column went on the left, so destination x is source x + 1. The source row is 4 packed
  // bytes; the destination is read through its own BytesPerRow.
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 2; x++)
      EXPECT_EQ(o->Data[y * o->BytesPerRow + x], b->Data[y * 4 + x + 1]) << x << "," << y;
  EXPECT_EQ(o->ChangeCounter, 1);
  EXPECT_EQ(image->Width, 4); // the source is left alone
}

TEST(Crop, AddsMarginsOfTheBackground)
{
  Image image(1, 1);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 0, U8, 10);
  Image out(1, 1);
  // Background channels are 16 bits wide whatever the buffer's format, so 65535 becomes 255 in
  // this RGBA8 image.
  YcRGBAiColor red = {65535, 0, 0, 65535};
  EXPECT_EQ(YpImage_Crop(image, out, 2, 2, 2, 2, 0, 0, 0, &red), 0);
  ASSERT_EQ(out->Width, 5);
  ASSERT_EQ(out->Height, 5);
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 5; x++)
      EXPECT_EQ(Pixel(out.buffer(0), x, y),
                x == 2 && y == 2 ? Pixel(b, 0, 0) : (Bytes{255, 0, 0, 255}))
          << x << "," << y;
}

TEST(Crop, MixedMarginsKeepPixelsInPlace)
{
  // Every combination of adding and taking away on both axes: destination
  // pixel (x, y) is source pixel (x - left, y - top) or the background.
  Image image(5, 4);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGB, 0, U16, 1);
  // The values also combine to sizes below zero: 5 - 3 - 3 = -1 across and 4 - 3 - 2 = -1 down.
  // Those must be refused.
  const int64_t sides[] = {-3, -1, 0, 2};
  YcRGBAiColor colour = {0x1234, 0x5678, 0x9ABC, 0};
  Bytes background = BytesOf<uint16_t>({0x1234, 0x5678, 0x9ABC});
  for (int64_t left : sides)
    for (int64_t right : sides)
      for (int64_t top : sides)
        for (int64_t bottom : {-2, 0, 1}) {
          Image out(1, 1);
          int rc = YpImage_Crop(image, out, left, right, top, bottom, 0, 0, 0, &colour);
          if (5 + left + right < 0 || 4 + top + bottom < 0) {
            ASSERT_EQ(rc, YRES_INVALID_PARAMETERS);
            continue;
          }
          ASSERT_EQ(rc, 0);
          ASSERT_EQ(out->Width, 5 + left + right);
          ASSERT_EQ(out->Height, 4 + top + bottom);
          for (int64_t y = 0; y < out->Height; y++)
            for (int64_t x = 0; x < out->Width; x++) {
              // For example, left -3 and right 2 give a width of 4: x = 1 reads source column 4,
              // and x = 2 gives 5, which is past the source and so background.
              int64_t sx = x - left, sy = y - top;
              Bytes want = sx >= 0 && sx < 5 && sy >= 0 && sy < 4 ? Pixel(b, sx, sy) : background;
              ASSERT_EQ(Pixel(out.buffer(0), x, y), want)
                  << left << " " << right << " " << top << " " << bottom << " @" << x << "," << y;
            }
        }
}

TEST(Crop, BackgroundPixelPerFormat)
{
  // The high and low bytes differ, so a wrong conversion shows. U8 takes the high byte: 0xFF00
  // gives 0xFF, where scaling by 255/65535 would give 254. Signed types lose one bit more: 0x8180
  // becomes 0x40C0 as I16 and 0x40 as I8.
  YcRGBAiColor c = {0x8180, 0x4000, 0x2001, 0xFF00};
  // Pixels are compared byte by byte, so the floats must be computed with exactly this rounded
  // factor for 1/65535; dividing instead could differ in the last bit. The F64 case does expect a
  // division.
  float fr = 0x8180 * 1.5259022e-05f, fg = 0x4000 * 1.5259022e-05f, fb = 0x2001 * 1.5259022e-05f,
        fa = 0xFF00 * 1.5259022e-05f;
  const struct {
    int32_t type, channels, component;
    Bytes pixel;
  } cases[] = {
      {YpPIXEL_GRAY, 1, U8, {0x81}},
      {YpPIXEL_GRAY, 1, U16, BytesOf<uint16_t>({0x8180})},
      {YpPIXEL_GRAY, 1, F32, BytesOf<float>({fr})},
      {YpPIXEL_GRAYA, 2, U8, {0x81, 0xFF}},
      {YpPIXEL_GRAYA, 2, U16, BytesOf<uint16_t>({0x8180, 0xFF00})}, // red and alpha, not 0 and 0
      {YpPIXEL_GRAYA, 2, F32, BytesOf<float>({fr, fa})},
      {YpPIXEL_COLORINDEX, 1, U8, {0x81}},
      {YpPIXEL_COLORINDEX, 1, U16, {0x80, 0x81}},                   // red bits 0-7, then 8-15
      {YpPIXEL_RGB, 4, U8, {0x81, 0x40, 0x20, 0xFF}},               // RGBX
      {YpPIXEL_RGB, 3, U8, {0x81, 0x40, 0x20}},
      {YpPIXEL_RGB, 3, U16, BytesOf<uint16_t>({0x8180, 0x4000, 0x2001})},
      {YpPIXEL_RGB, 3, F32, BytesOf<float>({fr, fg, fb})},
      {YpPIXEL_RGB, 3, I16, BytesOf<int16_t>({0x40C0, 0x2000, 0x1000})},
      {YpPIXEL_RGBA, 4, U8, {0x81, 0x40, 0x20, 0xFF}},
      {YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({0x8180, 0x4000, 0x2001, 0xFF00})},
      {YpPIXEL_RGBA, 4, F32, BytesOf<float>({fr, fg, fb, fa})},
      {YpPIXEL_RGBA, 4, F64, BytesOf<double>({0x8180 / 65535.0, 0x4000 / 65535.0,
                                               0x2001 / 65535.0, 0xFF00 / 65535.0})},
      {YpPIXEL_RG, 2, U8, {0x81, 0x40}},
      {YpPIXEL_RG, 2, I8, {0x40, 0x20}},
      {YpPIXEL_RG, 2, F16, BytesOf<uint16_t>({Y_Float32ToFloat16(&fr), Y_Float32ToFloat16(&fg)})},
      {YpPIXEL_SPECTRALA, 3, F32, BytesOf<float>({0, 0, fa})},
  };
  for (const auto &k : cases) {
    Image image(1, 1);
    AddPattern(image, k.type, k.channels, k.component);
    Image out(1, 1);
    // One column is added on the left, so pixel (0, 0) is margin and the source pixel moves to (1,
    // 0).
    ASSERT_EQ(YpImage_Crop(image, out, 1, 0, 0, 0, 0, 0, 0, &c), 0);
    EXPECT_EQ(Pixel(out.buffer(0), 0, 0), k.pixel) << k.type << "/" << k.channels << "/" << k.component;
  }
  // Without a colour the margins are zero.
  Image image(1, 1);
  AddPattern(image, YpPIXEL_RGBA, 0, F32);
  Image out(1, 1);
  ASSERT_EQ(YpImage_Crop(image, out, 0, 0, 1, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(Pixel(out.buffer(0), 0, 0), Bytes(16, 0));
}

TEST(Crop, RefusalsAndNothingToDo)
{
  Image image(4, 4);
  AddPattern(image, YpPIXEL_RGBA, 0, U8);
  Image out(1, 1);
  // 4 - 5 leaves a width of -1, and the next call's 4 - 2 - 3 a height of -1.
  EXPECT_EQ(YpImage_Crop(image, out, -5, 0, 0, 0, 0, 0, 0, nullptr), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(YpImage_Crop(image, out, 0, 0, -2, -3, 0, 0, 0, nullptr), YRES_INVALID_PARAMETERS);
  // The sum of the width and both sides does not fit in 64 bits, so it has to be refused rather
  // than wrap round to a usable size.
  EXPECT_EQ(YpImage_Crop(image, out, INT64_MAX, 1, 0, 0, 0, 0, 0, nullptr),
            YRES_INVALID_PARAMETERS);
  EXPECT_EQ(out->Width, 1); // nothing changed
  EXPECT_EQ(YpImage_Crop(image, out, 1, 0, 0, 0, YpPIXEL_GRAY, 1, U8, nullptr),
            YRES_NOTHING_TO_DO);
  // A filter that matches no buffer leaves an in-place image whole. Excluded buffers are dropped
  // only when something was cropped.
  EXPECT_EQ(YpImage_Crop(image, image, 1, 0, 0, 0, YpPIXEL_GRAY, 1, U8, nullptr),
            YRES_NOTHING_TO_DO);
  EXPECT_EQ(image->Width, 4);
  EXPECT_EQ(image->PixelBuffers_Count, 1);
  Image empty(4, 4);
  EXPECT_EQ(YpImage_Crop(empty, out, 1, 0, 0, 0, 0, 0, 0, nullptr), YRES_NO_DATA);
  EXPECT_EQ(YpImage_Crop(nullptr, out, 1, 0, 0, 0, 0, 0, 0, nullptr), YRES_NO_DATA);
  EXPECT_EQ(YpImage_Crop(image, nullptr, 1, 0, 0, 0, 0, 0, 0, nullptr), YRES_NO_DESTINATION);
}

TEST(Crop, InPlaceReplacesThePixelMemory)
{
  Image image(3, 2);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGB, 0, U8, 1);
  // Saved before the call, because the in-place crop replaces the memory that Pixel reads.
  Bytes corner = Pixel(b, 2, 1);
  YcRGBAiColor white = {65535, 65535, 65535, 65535};
  EXPECT_EQ(YpImage_Crop(image, image, 0, 0, 1, 2, 0, 0, 0, &white), 0);
  EXPECT_EQ(image->Width, 3);
  EXPECT_EQ(image->Height, 5);
  EXPECT_EQ(b->BytesPerRow, 3 * 3);
  EXPECT_EQ(b->ChangeCounter, 1);
  // The one row added on top moves source pixel (2, 1) to (2, 2). Row 0 is the top margin, and
  // rows 3 and 4 are the bottom one.
  EXPECT_EQ(Pixel(b, 2, 2), corner);
  for (int y : {0, 3, 4})
    EXPECT_EQ(Pixel(b, 1, y), (Bytes{255, 255, 255}));
  // All four zero in place: nothing happens.
  EXPECT_EQ(YpImage_Crop(image, image, 0, 0, 0, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(b->ChangeCounter, 1);
}

// In place with a format filter, buffers the filter excludes can't keep
// memory of the old size: the image keeps only the cropped ones.
TEST(Crop, InPlaceWithFilterDropsExcludedBuffers)
{
  Image image(4, 4);
  YpPixelBuffer *u8 = AddPattern(image, YpPIXEL_RGBA, 0, U8);
  AddPattern(image, YpPIXEL_RGBA, 0, F32);
  AddPattern(image, YpPIXEL_GRAY, 0, U8);
  EXPECT_EQ(YpImage_Crop(image, image, -1, 0, 0, 3, YpPIXEL_RGBA, 4, U8, nullptr), 0);
  EXPECT_EQ(image->Width, 3);
  EXPECT_EQ(image->Height, 7);
  EXPECT_EQ(Formats(image), "RGBAu8");
  // The buffer object itself survives and only its pixel memory is replaced, so pointers to the
  // buffer stay usable but saved Data pointers do not.
  EXPECT_EQ(image.buffer(0), u8);
  EXPECT_EQ(u8->BytesPerRow, 12);
}

TEST(Crop, IntoAnotherImageWithFilterKeepsTheCroppedFormat)
{
  Image image(4, 4);
  AddPattern(image, YpPIXEL_RGBA, 0, U8);
  YpPixelBuffer *f = AddPattern(image, YpPIXEL_RGBA, 0, F32);
  Image out(4, 4);
  AddPattern(out, YpPIXEL_GRAY, 0, U8);
  // With four zero sides a crop into another image still copies the pixels, while the same call in
  // place does nothing. The 64 * 4 bytes below are 16 pixels of 16 bytes.
  EXPECT_EQ(YpImage_Crop(image, out, 0, 0, 0, 0, YpPIXEL_RGBA, 4, F32, nullptr), 0);
  EXPECT_EQ(Formats(out), "RGBAf32");
  EXPECT_EQ(memcmp(out.buffer(0)->Data, f->Data, 64 * 4), 0);
  EXPECT_EQ(image->PixelBuffers_Count, 2);
}

// In place, every new block is had before anything changes.
TEST(Crop, InPlaceAllocationFailureChangesNothing)
{
  Image image(2, 2);
  YpPixelBuffer *a = AddPattern(image, YpPIXEL_GRAY, 0, U8);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 0, F32);
  // Comparing these pointers afterwards shows that neither buffer was replaced, so the image keeps
  // a size that agrees with its memory.
  uint8_t *aData = a->Data, *bData = b->Data;
  int64_t huge = int64_t(1) << 40;
  EXPECT_EQ(YpImage_Crop(image, image, huge, 0, huge, 0, 0, 0, 0, nullptr), YRES_NO_MEMORY);
  EXPECT_EQ(image->Width, 2);
  EXPECT_EQ(image->Height, 2);
  EXPECT_EQ(a->Data, aData);
  EXPECT_EQ(b->Data, bData);
  EXPECT_EQ(a->ChangeCounter, 0);
  // Into another image the same size fails in the resize.
  Image out(1, 1);
  EXPECT_EQ(YpImage_Crop(image, out, huge, 0, huge, 0, 0, 0, 0, nullptr), YRES_NO_MEMORY);
}

// Memory attached as not owned stays the caller's: an in-place crop swaps in
// a block of its own without freeing the caller's.
TEST(Crop, InPlaceLeavesCallerMemoryAlone)
{
  Image image(2, 2);
  uint8_t mine[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_EQ(YpImage_SetPixels(image, YpPIXEL_RGBA, 0, U8, mine, 1), 0);
  YpPixelBuffer *b = image.buffer(0);
  EXPECT_EQ(YpImage_Crop(image, image, -1, 0, 0, 0, 0, 0, 0, nullptr), 0);
  EXPECT_NE(b->Data, mine);
  EXPECT_FALSE(b->Flags & YpPIXELBUFFER_NOT_OWNED);
  // With the left column gone, (0, 1) is source pixel (1, 1): byte 8 + 4 = 12 of the array, which
  // holds 13.
  EXPECT_EQ(Pixel(b, 0, 1), (Bytes{13, 14, 15, 16}));
  EXPECT_EQ(mine[0], 1);
}

TEST(Crop, AlignedRowsOnBothSides)
{
  Image image(3, 3);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGB, 0, U8, 1);
  b->RowAlignment = 4;
  // The height changes from 3 to 4 so that this is a real resize, which lays the rows out at the
  // new alignment: 9 bytes rounded up to 12.
  ASSERT_EQ(YpImage_Resize(image, 3, 4, 0), 0);
  // Each byte, padding included, holds its own offset (at most 47), so a pixel's value tells where
  // it was read.
  for (int64_t i = 0; i < b->BytesPerRow * 4; i++)
    b->Data[i] = (uint8_t)i;
  EXPECT_EQ(b->BytesPerRow, 12);
  Image out(1, 1);
  ASSERT_EQ(YpImage_Crop(image, out, -1, 0, -1, 0, 0, 0, 0, nullptr), 0);
  YpPixelBuffer *o = out.buffer(0);
  EXPECT_EQ(o->RowAlignment, 4);
  // The alignment carries over to the new image: 2 pixels are 6 bytes, rounded up to 8.
  EXPECT_EQ(o->BytesPerRow, 8);
  EXPECT_EQ(Pixel(o, 0, 0), Pixel(b, 1, 1));
  EXPECT_EQ(Pixel(o, 1, 2), Pixel(b, 2, 3));
  ASSERT_EQ(YpImage_Crop(image, image, 0, -2, 0, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(b->BytesPerRow, 4);
  // One column is left, in rows of 3 bytes rounded up to 4. The pixel still comes from source row
  // 3 at 3 x 12 = 36, so reading the source with the new row size would give 12 instead.
  EXPECT_EQ(Pixel(b, 0, 3), (Bytes{36, 37, 38}));
}
