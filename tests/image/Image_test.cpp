// The image record: ids, creation, in-place images, copies and release of
// contents, the gamma tables and the small image operations.
#include "ImageTest.h"

#include "ycore/Memory.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <set>
#include <thread>

using namespace imagetest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// An image class derived from the image class.
struct TaggedImage {
  // The image record has to stay the first member: the tests cast YObject and YpImage pointers
  // straight to TaggedImage and back, which only works while all of them share one address.
  YpImage Image;
  int Tag;
};
// Runs after the image class's own Init and sets nothing but the tag, so inherited values such as
// Quality 90 survive.
void _TaggedInit(YObject *object) { ((TaggedImage *)object)->Tag = 42; }
// The initialisers are positional, so they must follow the member order of YClass. The size is
// that of the whole derived record; with sizeof(YpImage) the write to Tag would land behind the
// allocation.
YClass TaggedImage_class = {(char *)"TaggedImage", sizeof(TaggedImage), &YpImage_class, nullptr,
                            0, nullptr, 0, 0, 0, nullptr, 0, 0, _TaggedInit, nullptr, nullptr};

} // namespace

TEST(Image, NewImageFields)
{
  Image image(YpImage_New(3, 2, YpPIXEL_RGBA, 0, U8, 1));
  // ASSERT rather than EXPECT, because the lines below dereference the image and a null pointer
  // would crash the whole test program.
  ASSERT_NE(image.p, nullptr);
  EXPECT_EQ(image->Header.Class, &YpImage_class);
  EXPECT_EQ(image->Width, 3);
  EXPECT_EQ(image->Height, 2);
  EXPECT_EQ(image->Quality, 90);
  EXPECT_EQ(image->Switch, 1);
  EXPECT_EQ(image->UserValue, -1);
  EXPECT_EQ(image->UserFlags, 0);
  EXPECT_EQ(image->LoadTime, -1);
  EXPECT_EQ(image->Reserved, 1);
  EXPECT_EQ(image->Palette, nullptr);
  EXPECT_EQ(image->Components_Count, 0);
  EXPECT_EQ(image->FileName, nullptr);
  ASSERT_EQ(image->PixelBuffers_Count, 1);
  YpPixelBuffer *b = image.buffer(0);
  ASSERT_NE(b->Data, nullptr);
  // 3 x 2 pixels of 4 one-byte channels make 24 bytes, and a new buffer must hold zeros in all of
  // them.
  for (int i = 0; i < 24; i++)
    EXPECT_EQ(b->Data[i], 0);
}

TEST(Image, IdsAreConsecutiveAndCopiesTakeTheNext)
{
  // Declarators are initialised from left to right, so a takes its id before b. The exact step of
  // 1 holds only while no other thread creates images.
  Image a(1, 1), b(1, 1);
  EXPECT_EQ(b->ID, a->ID + 1);
  Image c((YpImage *)Y_Copy(&a->Header));
  EXPECT_EQ(c->ID, b->ID + 1);
}

TEST(Image, IdsStayUniqueAcrossThreads)
{
  // The outer vector has its final size before any thread starts. Each thread then appends to its
  // own list, so the references stay valid and no lock is needed.
  std::vector<std::vector<int64_t>> ids(4);
  std::vector<std::thread> threads;
  for (auto &list : ids)
    threads.emplace_back([&list] {
      for (int i = 0; i < 500; i++) {
        YpImage *image = YpImage_New(1, 1, 0, 0, 0, 0);
        // The id has to be read before the next line releases the image. Since the memory may be
        // reused at once, this also shows that an id does not come back with a recycled record.
        list.push_back(image->ID);
        _Y_Delete(&image->Header);
      }
    });
  // All threads must be joined before their lists are read; otherwise the merge below would race
  // with push_back.
  for (auto &t : threads)
    t.join();
  std::set<int64_t> all;
  for (auto &list : ids)
    all.insert(list.begin(), list.end());
  // A set drops duplicates, so 4 threads x 500 images give 2000 only if no id was handed out
  // twice; one repeated id would leave 1999.
  EXPECT_EQ(all.size(), 2000u);
}

TEST(Image, NewWithoutSize)
{
  // New keeps a zero width and still adds its buffer (without memory).
  Image a(YpImage_New(0, 5, YpPIXEL_GRAY, 0, U8, 0));
  ASSERT_NE(a.p, nullptr);
  EXPECT_EQ(a->Width, 0);
  EXPECT_EQ(a->Height, 5);
  ASSERT_EQ(a->PixelBuffers_Count, 1);
  // A buffer in the list is thus no promise of pixels: code that walks the buffers of an image
  // with a zero side has to expect null Data.
  EXPECT_EQ(a.buffer(0)->Data, nullptr);

  // NewC leaves a zero-sized image 0 by 0 without buffers.
  Image b(YpImage_NewC(&TaggedImage_class, 0, 5, YpPIXEL_GRAY, 0, U8, 0));
  ASSERT_NE(b.p, nullptr);
  EXPECT_EQ(b->Width, 0);
  // The height passed was 5: one zero side makes NewC drop the other one too, unlike New above.
  EXPECT_EQ(b->Height, 0);
  EXPECT_EQ(b->PixelBuffers_Count, 0);
}

TEST(Image, NewOfDerivedClass)
{
  Image image(YpImage_NewC(&TaggedImage_class, 2, 2, YpPIXEL_RGB, 0, F32, 1));
  ASSERT_NE(image.p, nullptr);
  // The cast is valid because NewC was given TaggedImage_class, whose size covers Tag. The value
  // 42 proves that the derived Init ran as well.
  EXPECT_EQ(((TaggedImage *)image.p)->Tag, 42);
  EXPECT_EQ(image->Quality, 90); // the image class's Init ran first
  EXPECT_EQ(image->PixelBuffers_Count, 1);
  // Neither the pixel buffer's class nor a null class can carry an image, so NewC answers null
  // instead of building a record of the wrong layout.
  EXPECT_EQ(YpImage_NewC(&YpPixelBuffer_class, 2, 2, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(YpImage_NewC(nullptr, 2, 2, 0, 0, 0, 0), nullptr);
}

TEST(Image, NewFailsWhenItsBufferFails)
{
  // Output of the F16 attempt is captured only to keep the test log quiet; its text is not
  // compared.
  CaptureStdout();
  EXPECT_EQ(YpImage_New(2, 2, YpPIXEL_GRAY, 0, F16, 0), nullptr);
  GetCapturedStdout();
  // 2^40 x 2^40 pixels of 4 bytes are 2^82 bytes, far beyond 64 bits. A product that simply
  // wrapped would come out as 0 and look like a small request, so the overflow itself has to be
  // noticed.
  int64_t huge = int64_t(1) << 40;
  EXPECT_EQ(YpImage_New(huge, huge, YpPIXEL_RGBA, 0, U8, 0), nullptr);
  EXPECT_EQ(YpImage_NewC(&TaggedImage_class, huge, huge, YpPIXEL_RGBA, 0, U8, 0), nullptr);
}

TEST(Image, InPlaceImages)
{
  YpImage image;
  // Filling the record with a nonzero pattern first makes any checked field that Init forgets show
  // up as garbage instead of passing by chance as zero.
  memset((void *)&image, 0x5A, sizeof image);
  YpImage_Init(&image);
  EXPECT_EQ(image.Header.Flags, YOBJECT_STATIC);
  EXPECT_EQ(image.Header.RefCnt, 0);
  EXPECT_EQ(image.Header.Name, nullptr);
  EXPECT_EQ(image.Header.Private, nullptr);
  EXPECT_EQ(image.Header.Class, &YpImage_class);
  EXPECT_EQ(image.Quality, 90);
  // The size is set before AddPattern, which is given no size of its own and works from the image.
  image.Width = image.Height = 2;
  AddPattern(&image, YpPIXEL_RGBA, 0, U8);
  // Comment and palette are heap memory because FreeContents releases what the image holds; a
  // string literal or a local array must not be put here.
  image.Comment = YStrDup("frame");
  image.Palette = (YcRGBAiColor *)calloc(4, sizeof(YcRGBAiColor));
  image.NumOfPaletteColors = 4;
  int64_t id = image.ID;
  YpImage_FreeContents(&image);
  EXPECT_EQ(image.PixelBuffers_Count, 0);
  EXPECT_EQ(image.Comment, nullptr);
  EXPECT_EQ(image.Palette, nullptr);
  EXPECT_EQ(image.NumOfPaletteColors, 0);
  EXPECT_EQ(image.Width, 2); // size and id stay
  EXPECT_EQ(image.ID, id);
  // Releasing a static image runs Free but never frees the record.
  AddPattern(&image, YpPIXEL_GRAY, 0, U8);
  _Y_Delete(&image.Header);
  // Reading the record after _Y_Delete is allowed only because it lives on the stack and is marked
  // static.
  EXPECT_EQ(image.PixelBuffers_Count, 0);
}

TEST(Image, CopyTakesPixelsTextsAndSize)
{
  Image source(YpImage_New(3, 2, YpPIXEL_RGBA, 0, U8, 0));
  AddPattern(source, YpPIXEL_RGBA, 0, F32, 9);
  // Every byte gets a different value, so pixels that were shifted, swapped or left out would show
  // in the memcmp below.
  for (int i = 0; i < 24; i++)
    source.buffer(0)->Data[i] = (uint8_t)i;
  source->FileName = YStrDup("a.png");
  source->Comment = YStrDup("{}");
  source->UserValue = 77;
  source->UserFlags = 3;
  source->Quality = 50;
  source->LoadTime = 1234;
  // Yp_Init comes before the first use of YpEXIFInfo_Class, which the next line hands over as the
  // component's class.
  Yp_Init();
  YpImageComponent_Add(source, YpEXIFInfo_Class);

  Image copy((YpImage *)Y_Copy(&source->Header));
  ASSERT_NE(copy.p, nullptr);
  EXPECT_EQ(copy->Width, 3);
  EXPECT_EQ(copy->Height, 2);
  EXPECT_STREQ(copy->FileName, "a.png");
  // Equal text at a different address: the copy owns its string, so either image can be released
  // without leaving the other a dangling name.
  EXPECT_NE(copy->FileName, source->FileName);
  EXPECT_STREQ(copy->Comment, "{}");
  // Creator was never set in the source, so this checks that a null text stays null instead of
  // becoming an empty string.
  EXPECT_EQ(copy->Creator, nullptr);
  EXPECT_EQ(copy->UserValue, 77);
  EXPECT_EQ(copy->UserFlags, 3);
  EXPECT_EQ(copy->Quality, 90);   // not copied
  EXPECT_EQ(copy->LoadTime, -1);  // not copied
  // The source does have a component, added just above, so 0 shows that components stay behind.
  EXPECT_EQ(copy->Components_Count, 0);
  ASSERT_EQ(copy->PixelBuffers_Count, 2);
  for (int i = 0; i < 2; i++) {
    EXPECT_NE(copy.buffer(i), source.buffer(i));
    // Whole rows are compared, both of them, by BytesPerRow; that suits the RGBA bytes and the
    // wider floats alike.
    EXPECT_EQ(memcmp(copy.buffer(i)->Data, source.buffer(i)->Data,
                     (size_t)source.buffer(i)->BytesPerRow * 2),
              0);
  }
}

TEST(Image, CopyContentsSharesAndCopyPixelDataSizes)
{
  Image source(YpImage_New(2, 2, YpPIXEL_GRAY, 0, U8, 1));
  source->Creator = YStrDup("test");
  YpImage shared;
  // This is a plain copy of the record, header and pointers included. The target therefore needs
  // no Init, and it must not be released, because its texts and buffers still belong to the
  // source.
  YpImage_CopyContents(source, &shared);
  EXPECT_EQ(memcmp(&shared, source.p, sizeof shared), 0);
  EXPECT_EQ(shared.Creator, source->Creator);

  // The destination starts with another size, so 2 x 2 afterwards can only come from the source.
  // Creator remaining null shows that pixel data and size travel, but texts do not.
  Image destination(5, 7);
  EXPECT_EQ(YpImage_CopyPixelData(source, destination), 0);
  EXPECT_EQ(destination->Width, 2);
  EXPECT_EQ(destination->Height, 2);
  EXPECT_EQ(destination->PixelBuffers_Count, 1);
  EXPECT_EQ(destination->Creator, nullptr);
  EXPECT_EQ(YpImage_CopyPixelData(nullptr, destination), YRES_NO_DATA);
  EXPECT_EQ(YpImage_CopyPixelData(source, nullptr), YRES_NO_DESTINATION);
}

TEST(Image, GammaTables)
{
  Yp_Init();
  // The numbers fit 255 * (i / 255)^(1 / 2.2) with the fraction cut off, not rounded: index 1
  // gives 20.5 and is stored as 20, index 3 gives 33.8 and is stored as 33.
  const uint8_t gammaStart[] = {0, 20, 28, 33, 38, 42, 46, 49};
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(Yp_GammaTable8[i], gammaStart[i]) << i;
  // A gamma of -1 means that only the inverse is checked. The inverse uses the power 2.2 and is
  // cut off too: index 128 gives 55.98, stored as 55.
  const struct {
    int index, gamma, inverse;
  } cases[] = {{20, -1, 0}, {21, -1, 1}, {64, 136, 12}, {128, 186, 55}, {254, 254, 252}, {255, 255, 255}};
  for (const auto &c : cases) {
    if (c.gamma >= 0) {
      EXPECT_EQ(Yp_GammaTable8[c.index], c.gamma) << c.index;
    }
    EXPECT_EQ(Yp_InvGammaTable8[c.index], c.inverse) << c.index;
  }
  // Index 20 still gives 0.94 and becomes 0; 21 gives 1.05 and is the first to reach 1. Going
  // through both tables thus loses dark values: 1 becomes 20 and then 0 again.
  for (int i = 0; i <= 20; i++)
    EXPECT_EQ(Yp_InvGammaTable8[i], 0) << i;
}

TEST(Image, GainScalesFloatBuffers)
{
  Image source(2, 2);
  YpPixelBuffer *f = AddPattern(source, YpPIXEL_RGB, 0, F32);
  // Points into the source's own buffer and is used to the end of the test, to see first that a
  // copy leaves it alone and then that the in-place call changes it.
  float *values = (float *)f->Data;
  for (int i = 0; i < 12; i++)
    values[i] = (float)i;
  AddPattern(source, YpPIXEL_RGBA, 0, U8, 5);
  Image destination(1, 1);
  CaptureStdout();
  EXPECT_EQ(YpImage_Gain(source, destination, 2.5f), 0);
  std::string out = GetCapturedStdout();
  EXPECT_EQ(destination->Width, 2);
  // Both buffers arrive in the destination, although only the float one is scaled; the byte buffer
  // is reported in the output instead.
  ASSERT_EQ(destination->PixelBuffers_Count, 2);
  const float *scaled = (const float *)destination.buffer(0)->Data;
  for (int i = 0; i < 12; i++)
    EXPECT_FLOAT_EQ(scaled[i], i * 2.5f);
  EXPECT_EQ(values[3], 3.0f); // the source is left alone
  EXPECT_NE(out.find(std::string("YpImage_Gain() Image:")), std::string::npos) << out;
  EXPECT_NE(out.find(std::string(" ") + YCodeYellow + "IMPLEMENT ME" + YCodeNormal + " [UINT8]\n"),
            std::string::npos)
      << out;

  // A destination buffer of the format but another size is not written past its end.
  Image small(1, 1);
  AddPattern(small, YpPIXEL_RGB, 0, F32);
  CaptureStdout();
  EXPECT_EQ(YpImage_Gain(source, small, 2.0f), 0);
  GetCapturedStdout();
  ASSERT_EQ(small->Width, 2);
  // 2 pixels x 3 channels x 4 bytes are 24, so the buffer was made anew for the larger size. The
  // last float of the image, index 11, then holds 11 * 2 = 22.
  EXPECT_EQ(small.buffer(0)->BytesPerRow, 24);
  EXPECT_FLOAT_EQ(((const float *)small.buffer(0)->Data)[11], 22.0f);

  CaptureStdout();
  EXPECT_EQ(YpImage_Gain(source, source, 0.5f), 0);
  GetCapturedStdout();
  // With source and destination the same, 3 * 0.5 is written to the very memory that values points
  // to.
  EXPECT_EQ(values[3], 1.5f);
  EXPECT_EQ(YpImage_Gain(nullptr, source, 1), YRES_NO_DATA);
}

TEST(ImageSize, MipLevels)
{
  // Halving goes on while either side is above its minimum: 1024 x 256 takes 10 steps because 1024
  // needs them, though 256 is at 1 after 8. For 17 x 3 one step brings 17 down to 8.
  const struct {
    int64_t w, h, minW, minH;
    int levels;
  } cases[] = {
      {1024, 256, 1, 1, 10}, {16, 16, 16, 16, 0}, {17, 3, 16, 16, 1},
      {256, 1, 1, 1, 8},     {1024, 8, 0, 0, 11}, {1024, 8, -5, -5, 11}, // halving stops at 0
  };
  for (const auto &c : cases)
    EXPECT_EQ(Yp_MipLevels(c.w, c.h, c.minW, c.minH), c.levels) << c.w << "x" << c.h;
}

TEST(ImageSize, FitIntoBox)
{
  // One scale serves both sides: 400 x 200 shrinks by 4 to 100 x 50. The minimum comes after it
  // and may break the proportions: 10 x 1000 would become 1 x 100, and the width is raised to 16.
  const struct {
    int64_t w, h, minW, minH, boxW, boxH, outW, outH;
  } cases[] = {
      {400, 200, 16, 16, 100, 100, 100, 50},
      {10, 1000, 16, 16, 100, 100, 16, 100},
      {20, 10, 1, 1, 100, 100, 100, 50}, // enlarged to touch the box
  };
  for (const auto &c : cases) {
    // Cleared for each case, so a call that returns 0 without writing a size fails the checks.
    int64_t size[2] = {0, 0};
    EXPECT_EQ(YpImageSize_Fit(c.w, c.h, c.minW, c.minH, c.boxW, c.boxH, size), 0);
    EXPECT_EQ(size[0], c.outW);
    EXPECT_EQ(size[1], c.outH);
  }
  int64_t size[2];
  EXPECT_EQ(YpImageSize_Fit(10, 10, 1, 1, 0, 100, size), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(YpImageSize_Fit(0, 0, 1, 1, 10, 10, size), YRES_INVALID_PARAMETERS);
  EXPECT_EQ(YpImageSize_Fit(10, 10, 1, 1, 10, 10, nullptr), YRES_NO_DESTINATION);
}

TEST(ImageSize, SnapCoordinates)
{
  // Halves go away from zero: -1.5 becomes -2, and 0.25 / 0.5 = 0.5 counts as one step. Rounding
  // halves to even would give 0 there, and adding 0.5 and taking the floor would give -1 for the
  // first case.
  const struct {
    float value, step, snapped;
  } cases[] = {
      {-1.5f, 1.0f, -2.0f}, {1.49f, 0.5f, 1.5f}, {0.25f, 0.5f, 0.5f},
      {1.2f, 0.5f, 1.0f},   {-0.2f, 0.5f, 0.0f}, {3.0f, 0.0f, 3.0f}, // no grid
  };
  for (const auto &c : cases)
    EXPECT_FLOAT_EQ(Yp_SnapCoordinateTo(c.value, c.step), c.snapped) << c.value << "/" << c.step;
}

TEST(ImageSize, ChangeFlagTexts)
{
  // Bit 1 is POSITION, 2 is SIZE and 4 is PIXELS, so 5 names the first and the last. A value
  // without any known bit, such as 8, reads like no flags at all.
  const struct {
    uint32_t flags;
    const char *text;
  } cases[] = {{5, "POSITION|PIXELS"}, {0, "-"}, {8, "-"}, {7, "POSITION|SIZE|PIXELS"}, {2, "SIZE"}};
  for (const auto &c : cases) {
    char text[128];
    EXPECT_STREQ(YpChangeFlags_ToString(c.flags, 0, text), c.text);
  }
  char text[128];
  std::string green = std::string(YCodeGreen) + "SIZE" + YCodeNormal + "|" + YCodeGreen +
                      "PIXELS" + YCodeNormal;
  // Each name carries its own colour codes, while the separator between them stays plain, as does
  // the lone dash below.
  EXPECT_EQ(YpChangeFlags_ToString(6, 1, text), green);
  EXPECT_STREQ(YpChangeFlags_ToString(0, 1, text), "-");
}
