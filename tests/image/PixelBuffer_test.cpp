// Pixel buffers: adding, reusing, finding, attaching, removing and ranking
// an image's buffers, and the buffer texts.
#include "ImageTest.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

using namespace imagetest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

class PixelBuffers : public testing::Test {
protected:
  Image image{4, 3};

  // b starts null, so a failed request gives null. The pointer is borrowed: the image's list holds
  // the one reference.
  YpPixelBuffer *Add(int32_t type, int32_t channels, int32_t component, uint32_t flags, int *rc)
  {
    YpPixelBuffer *b = nullptr;
    *rc = YpImage_PixelBufferAdd(image, type, channels, component, flags, &b);
    return b;
  }
};

} // namespace

TEST_F(PixelBuffers, AddSetsFormatAndMemory)
{
  // The image is 4 x 3 and its rows have no padding: RG in F16 is 2 * 2 = 4 bytes a pixel and 16 a
  // row. A channel count of 0 takes the type's own number. A fourth RGB channel is kept in 8 bits,
  // while U16 falls back to 3 channels and 6 bytes. Without YpCREATE_ALLOCATE the row size stays
  // 0.
  const struct {
    int32_t type, channels, component;
    uint32_t flags;
    int32_t wantChannels, bytesPerPixel;
    int64_t bytesPerRow;
    bool data;
  } cases[] = {
      {YpPIXEL_RGB, 4, U8, YpCREATE_ALLOCATE, 4, 4, 16, true},   // RGBX
      {YpPIXEL_RGB, 0, U8, YpCREATE_ALLOCATE, 3, 3, 12, true},
      {YpPIXEL_RGB, 3, U8, 0, 3, 3, 0, false},                   // no memory asked for
      {YpPIXEL_RGB, 4, U16, YpCREATE_ALLOCATE, 3, 6, 24, true},
      {YpPIXEL_RG, 0, F16, YpCREATE_ALLOCATE, 2, 4, 16, true},
      {YpPIXEL_SPECTRALA, 5, F32, YpCREATE_ALLOCATE, 5, 20, 80, true},
  };
  for (const auto &c : cases) {
    int rc;
    YpPixelBuffer *b = Add(c.type, c.channels, c.component, c.flags, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Format.PixelType, c.type);
    EXPECT_EQ(b->Format.Channels, c.wantChannels);
    EXPECT_EQ(b->Format.ComponentType, c.component);
    EXPECT_EQ(b->BytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(b->BytesPerRow, c.bytesPerRow);
    EXPECT_EQ(b->Data != nullptr, c.data);
    EXPECT_EQ(b->RowAlignment, 1);
    EXPECT_EQ(b->Header.RefCnt, 1); // the image's list holds it
    EXPECT_EQ(image->PixelBuffers[image->PixelBuffers_Count - 1], b);
  }
  EXPECT_EQ(image->PixelBuffers_Count, 6);
  // The list grows in steps of four, so six buffers need a second step.
  EXPECT_EQ(image->PixelBuffers_CountAllocated, 8); // grown by 4
}

TEST_F(PixelBuffers, AddZeroesOnlyWhenAsked)
{
  int rc;
  YpPixelBuffer *b = Add(YpPIXEL_RGBA, 0, F32, YpCREATE_ALLOCATE | YpCREATE_ZERO, &rc);
  ASSERT_EQ(rc, 0);
  for (int64_t i = 0; i < b->BytesPerRow * 3; i++)
    ASSERT_EQ(b->Data[i], 0);
  // Having no pixels is not an error: the buffer is added, but without memory and with a row size
  // of 0.
  Image empty(0, 0);
  b = nullptr;
  EXPECT_EQ(YpImage_PixelBufferAdd(empty, YpPIXEL_RGBA, 0, U8, YpCREATE_ALLOCATE, &b), 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Data, nullptr);
  EXPECT_EQ(b->BytesPerRow, 0);
}

TEST_F(PixelBuffers, AddRefusesBadRequests)
{
  // Any non-null address serves here; a refused call has to reset it, so that a caller does not go
  // on with an old pointer.
  YpPixelBuffer *b = (YpPixelBuffer *)&image; // must be cleared
  EXPECT_EQ(YpImage_PixelBufferAdd(nullptr, YpPIXEL_RGBA, 0, U8, 0, &b), YRES_NO_DESTINATION);
  EXPECT_EQ(b, nullptr);
  CaptureStdout();
  int rc;
  EXPECT_EQ(Add(YpPIXEL_GRAY, 0, F16, YpCREATE_ALLOCATE, &rc), nullptr);
  EXPECT_NE(GetCapturedStdout().find("PPixelType 1  PComponentType 10"), std::string::npos);
  EXPECT_EQ(rc, YRES_UNRECOGNIZED_FORMAT);
  // Spectral formats have no channel count of their own to fall back on, so 0 is refused here,
  // while a reuse request takes it to mean any count.
  EXPECT_EQ(Add(YpPIXEL_SPECTRAL, 0, F32, 0, &rc), nullptr); // no band count
  EXPECT_EQ(rc, YRES_INVALID_PARAMETERS);
  // Memory for an image of an unrepresentable size can't be had.
  image->Width = int64_t(1) << 40;
  // The pixel count would be 2 to the power of 80, which wraps to 0 in 64 bits. The request has to
  // fail and leave no half-made buffer in the list.
  image->Height = int64_t(1) << 40;
  EXPECT_EQ(Add(YpPIXEL_RGBA, 0, U8, YpCREATE_ALLOCATE, &rc), nullptr);
  EXPECT_EQ(rc, YRES_NO_MEMORY);
  EXPECT_EQ(image->PixelBuffers_Count, 0);
}

// Reuse returns an existing buffer of the very format and keeps the image's
// other buffers; only YpCREATE_ONLY drops them.
TEST_F(PixelBuffers, ReuseReturnsTheSameFormatAndKeepsOthers)
{
  int rc;
  YpPixelBuffer *rgba = Add(YpPIXEL_RGBA, 0, U8, YpCREATE_ALLOCATE, &rc);
  YpPixelBuffer *f32 = Add(YpPIXEL_RGBA, 0, F32, YpCREATE_ALLOCATE, &rc);
  YpPixelBuffer *rgb = Add(YpPIXEL_RGB, 3, U8, YpCREATE_ALLOCATE, &rc);

  // RGBA added with 0 channels has four, so the formats match. YRES_ALREADY_EXISTS is not a
  // failure here, and the reference count is not raised, so the caller has nothing to release.
  EXPECT_EQ(Add(YpPIXEL_RGBA, 4, U8, YpCREATE_REUSE | YpCREATE_ALLOCATE, &rc), rgba);
  EXPECT_EQ(rc, YRES_ALREADY_EXISTS);
  EXPECT_EQ(image->PixelBuffers_Count, 3);
  EXPECT_EQ(rgba->Header.RefCnt, 1);

  // RGBX is not RGB: a caller writing four bytes a pixel gets a 4-byte buffer.
  YpPixelBuffer *rgbx = Add(YpPIXEL_RGB, 4, U8, YpCREATE_REUSE | YpCREATE_ALLOCATE, &rc);
  EXPECT_EQ(rc, 0);
  ASSERT_NE(rgbx, nullptr);
  EXPECT_NE(rgbx, rgb);
  EXPECT_EQ(rgbx->BytesPerPixel, 4);
  EXPECT_EQ(Formats(image), "RGBAu8|RGBAf32|RGBu8|RGBXu8");

  // The other three buffers leave the image here, so rgba, rgb and rgbx must not be used after
  // this call.
  EXPECT_EQ(Add(YpPIXEL_RGBA, 0, F32, YpCREATE_REUSE | YpCREATE_ONLY, &rc), f32);
  EXPECT_EQ(rc, YRES_ALREADY_EXISTS);
  EXPECT_EQ(Formats(image), "RGBAf32");
}

TEST_F(PixelBuffers, ReuseOfSpectralWithoutCountTakesAnyBands)
{
  int rc;
  YpPixelBuffer *bands = Add(YpPIXEL_SPECTRAL, 31, F32, 0, &rc);
  // A count of 0 fits the 31-band buffer; the explicit 16 below does not, so a second buffer is
  // added.
  EXPECT_EQ(Add(YpPIXEL_SPECTRAL, 0, F32, YpCREATE_REUSE, &rc), bands);
  EXPECT_EQ(rc, YRES_ALREADY_EXISTS);
  YpPixelBuffer *other = Add(YpPIXEL_SPECTRAL, 16, F32, YpCREATE_REUSE, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(other, bands);
}

TEST_F(PixelBuffers, OnlyAndFromRichest)
{
  int rc;
  Add(YpPIXEL_GRAY, 0, U8, 0, &rc);
  Add(YpPIXEL_RGBA, 0, U8, 0, &rc);
  CaptureStdout();
  YpPixelBuffer *b = Add(YpPIXEL_RGB, 0, F32, YpCREATE_ONLY | YpCREATE_FROM_RICHEST, &rc);
  std::string out = GetCapturedStdout();
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(image->PixelBuffers_Count, 1);
  EXPECT_EQ(image->PixelBuffers[0], b);
  EXPECT_NE(out.find(std::string("YpImage_PixelBufferAdd() PixelBuffer.cpp:")), std::string::npos);
  EXPECT_NE(out.find(std::string("  ") + YCodeYellow + "YpCREATE_FROM_RICHEST" + YCodeNormal +
                     " is not implemented\n"),
            std::string::npos)
      << out;
  // Bits above the low 16 are not looked at.
  YpPixelBuffer *gray = Add(YpPIXEL_GRAY, 0, U8, 0xFFFF0000u, &rc);
  EXPECT_EQ(rc, 0);
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(gray->Data, nullptr);
  EXPECT_EQ(image->PixelBuffers_Count, 2);
}

TEST_F(PixelBuffers, FindOrCreateByFormat)
{
  int rc, error = 1;
  YpPixelBuffer *rgba = Add(YpPIXEL_RGBA, 0, U8, YpCREATE_ALLOCATE, &rc);
  // With 1 as the fifth argument a missing buffer is made, with 0 it is just looked up. A buffer
  // that is found comes back with YRES_ALREADY_EXISTS, so that code has to be read as success; 0
  // means newly made.
  EXPECT_EQ(YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 0, U8, 1, &error), rgba);
  EXPECT_EQ(error, YRES_ALREADY_EXISTS);
  EXPECT_EQ(YpImage_PixelBufferByFormat(image, YpPIXEL_GRAY, 0, U8, 0, &error), nullptr);
  EXPECT_EQ(error, YRES_NOT_FOUND);

  YpPixelBuffer *gray = YpImage_PixelBufferByFormat(image, YpPIXEL_GRAY, 0, U16, 1, &error);
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_NE(gray->Data, nullptr);
  EXPECT_EQ(gray->BytesPerRow, 8);
  EXPECT_EQ(image->PixelBuffers_Count, 2);

  // Spectral with -1: any band count; nothing is created for it.
  EXPECT_EQ(YpImage_PixelBufferByFormat(image, YpPIXEL_SPECTRAL, -1, F32, 1, &error), nullptr);
  EXPECT_EQ(error, YRES_NOT_FOUND);
  EXPECT_EQ(YpImage_PixelBufferByFormat(image, YpPIXEL_SPECTRAL, 0, F32, 1, &error), nullptr);
  EXPECT_EQ(error, YRES_NOT_FOUND);
  YpPixelBuffer *bands = Add(YpPIXEL_SPECTRAL, 12, F32, 0, &rc);
  // Once a spectral buffer exists, -1 finds it whatever its band count and 12 finds it by the
  // exact count. The error pointer may be null.
  EXPECT_EQ(YpImage_PixelBufferByFormat(image, YpPIXEL_SPECTRAL, -1, F32, 1, &error), bands);
  EXPECT_EQ(error, YRES_ALREADY_EXISTS);
  EXPECT_EQ(YpImage_PixelBufferByFormat(image, YpPIXEL_SPECTRAL, 12, F32, 0, nullptr), bands);

  CaptureStdout();
  EXPECT_EQ(YpImage_PixelBufferByFormat(image, YpPIXEL_GRAY, 0, F16, 1, &error), nullptr);
  GetCapturedStdout();
  EXPECT_EQ(error, YRES_UNRECOGNIZED_FORMAT);
  EXPECT_EQ(image->PixelBuffers_Count, 3);
}

TEST_F(PixelBuffers, FindOrCreateTraceWithVerbosity)
{
  // Verbosity is global, so it is put back to 0 before the checks; left on, it could add trace
  // lines to output that later tests capture.
  Yp_Verbosity = 1;
  CaptureStdout();
  int error;
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, YpPIXEL_RG, 0, U8, 1, &error);
  std::string out = GetCapturedStdout();
  Yp_Verbosity = 0;
  char adding[64], made[64];
  snprintf(adding, sizeof adding, "  [%p] Adding 0 4 3\n", (void *)image.p);
  snprintf(made, sizeof made, "    LPixelBuffer %p\n", (void *)b);
  EXPECT_NE(out.find(adding), std::string::npos) << out;
  EXPECT_NE(out.find(made), std::string::npos) << out;
}

TEST_F(PixelBuffers, SetPixelsAttachesCallerMemory)
{
  int rc;
  Add(YpPIXEL_GRAY, 0, U8, YpCREATE_ALLOCATE, &rc);
  YpPixelBuffer *rgb = Add(YpPIXEL_RGB, 0, U8, YpCREATE_ALLOCATE, &rc);
  // The vector dies at the end of the test body, before the fixture's image does. So the last
  // argument of 1 is needed: it marks the memory as not owned, and the image does not free it.
  std::vector<uint8_t> mine(4 * 3 * 3, 7);
  EXPECT_EQ(YpImage_SetPixels(image, YpPIXEL_RGB, 0, U8, mine.data(), 1), 0);
  ASSERT_EQ(image->PixelBuffers_Count, 1); // the format is the image's only buffer
  EXPECT_EQ(image->PixelBuffers[0], rgb);
  EXPECT_EQ(rgb->Data, mine.data());
  EXPECT_EQ(rgb->BytesPerRow, 12);
  EXPECT_TRUE(rgb->Flags & YpPIXELBUFFER_NOT_OWNED);

  // Owned memory attached afterwards belongs to the buffer (freed with it).
  uint8_t *owned = (uint8_t *)malloc(36);
  EXPECT_EQ(YpImage_SetPixels(image, YpPIXEL_RGB, 3, U8, owned, 0), 0);
  EXPECT_EQ(rgb->Data, owned);
  EXPECT_FALSE(rgb->Flags & YpPIXELBUFFER_NOT_OWNED);

  // A new format is added for the memory.
  std::vector<float> floats(4 * 3 * 4);
  // The RGB buffer is dropped along with its block, so rgb and owned must not be used from here
  // on.
  EXPECT_EQ(YpImage_SetPixels(image, YpPIXEL_RGBA, 0, F32, floats.data(), 1), 0);
  EXPECT_EQ(Formats(image), "RGBAf32");

  CaptureStdout();
  // An unknown format, a null image and spectral without a band count share one code, and the
  // image keeps the buffer it had.
  EXPECT_EQ(YpImage_SetPixels(image, YpPIXEL_GRAY, 0, F16, floats.data(), 1), YRES_NO_MEMORY);
  GetCapturedStdout();
  EXPECT_EQ(YpImage_SetPixels(nullptr, YpPIXEL_GRAY, 0, U8, floats.data(), 1), YRES_NO_MEMORY);
  EXPECT_EQ(YpImage_SetPixels(image, YpPIXEL_SPECTRAL, -1, F32, floats.data(), 1), YRES_NO_MEMORY);
  EXPECT_EQ(Formats(image), "RGBAf32");
}

TEST_F(PixelBuffers, DeleteRichestTemplateAndContent)
{
  EXPECT_EQ(YpImage_HasContent(image), 0);
  EXPECT_EQ(YpImage_PixelBufferRichest(image), nullptr);
  int rc;
  YpPixelBuffer *a = Add(YpPIXEL_RGBA, 0, U8, YpCREATE_ALLOCATE, &rc);
  YpPixelBuffer *b = Add(YpPIXEL_RGB, 0, F32, YpCREATE_ALLOCATE, &rc);
  YpPixelBuffer *c = Add(YpPIXEL_RGBA, 0, F32, YpCREATE_ALLOCATE, &rc);
  YpPixelBuffer *d = Add(YpPIXEL_RGBA, 0, U8, YpCREATE_ALLOCATE, &rc);
  // The float RGBA ranks highest. Once it is removed, 8-bit RGBA comes before float RGB, so here
  // the channels count for more than the depth.
  EXPECT_EQ(YpImage_PixelBufferRichest(image), c);
  EXPECT_EQ(YpImage_HasContent(image), 1);
  EXPECT_EQ(YpImage_PixelBufferDel(image, c), 0);
  EXPECT_EQ(YpImage_PixelBufferDel(image, c), YRES_NOT_FOUND);
  EXPECT_EQ(YpImage_PixelBufferRichest(image), a); // of two RGBA8 buffers, the first
  // The lookup goes by format, not by identity: d is in the image, but a has the same format and
  // comes first.
  EXPECT_EQ(YpImage_PixelBuffer_ByTemplate(image, d), a);
  EXPECT_EQ(YpImage_PixelBuffer_ByTemplate(image, b), b);
  // One buffer without memory is enough for the image to count as having no content.
  Add(YpPIXEL_GRAY, 0, U8, 0, &rc);
  EXPECT_EQ(YpImage_HasContent(image), 0);
  Image other(2, 2);
  YpPixelBuffer *spectral = AddPattern(other, YpPIXEL_SPECTRAL, 9, F32);
  EXPECT_EQ(YpImage_PixelBuffer_ByTemplate(image, spectral), nullptr);
  EXPECT_EQ(YpImage_PixelBufferDel(image, spectral), YRES_NOT_FOUND);
  YpImage_FreePixelBuffers(image);
  EXPECT_EQ(image->PixelBuffers_Count, 0);
  EXPECT_EQ(image->PixelBuffers, nullptr);
}

TEST(PixelBuffer, ChannelTables)
{
  // The masks are sums of bits: 7 stands for the three colours, 8 for alpha and 4096 for
  // intensity, so grey with alpha gives 4096 + 8 = 4104. A colour index has one channel but offers
  // three colours. The fourth channel of RGB is not counted as active.
  const struct {
    int32_t type, channels;
    long active;
    uint32_t mask, maskWithIntensity;
  } cases[] = {
      {YpPIXEL_GRAY, 1, 1, 4096, 4096},   {YpPIXEL_GRAYA, 2, 2, 4104, 4104},
      {YpPIXEL_COLORINDEX, 1, 0, 7, 4103}, {YpPIXEL_RG, 2, 2, 3, 4099},
      {YpPIXEL_RGB, 4, 3, 7, 4103},       {YpPIXEL_RGBA, 4, 4, 15, 4111},
      {YpPIXEL_SPECTRAL, 31, 31, 0, 0},   {YpPIXEL_SPECTRALA, 32, 0, 0, 0},
      {YpPIXEL_DEPTH, 1, 0, 0, 0},
  };
  for (const auto &c : cases) {
    YpPixelBuffer b;
    YpPixelBuffer_Init(&b);
    b.Format = {c.type, c.channels, F32};
    EXPECT_EQ(YpPixelBuffer_NActiveChannels(&b), c.active) << c.type;
    EXPECT_EQ(YpPixelBuffer_ChannelsSupported(&b, 0), c.mask) << c.type;
    EXPECT_EQ(YpPixelBuffer_ChannelsSupported(&b, 1), c.maskWithIntensity) << c.type;
  }
}

TEST(PixelBuffer, InitAndFreeContents)
{
  YpPixelBuffer b;
  // Filled with junk first, so that a field YpPixelBuffer_Init() left unset would show.
  memset((void *)&b, 0xAB, sizeof b);
  YpPixelBuffer_Init(&b);
  EXPECT_EQ(b.Header.Flags, YOBJECT_STATIC);
  EXPECT_EQ(b.Header.Class, &YpPixelBuffer_class);
  EXPECT_EQ(b.Header.Name, nullptr);
  EXPECT_EQ(b.LambdaMin, 380.0f);
  EXPECT_EQ(b.LambdaMax, 720.0f);
  EXPECT_EQ(b.RowAlignment, 1);
  EXPECT_EQ(b.Data, nullptr);
  EXPECT_EQ(b.Bands, nullptr);
  EXPECT_EQ(b.ChangeCounter, 0);

  // Owned band table, weights and pixels go; the leak checker sees the rest.
  b.Format = {YpPIXEL_SPECTRAL, 3, F32};
  // The bands, their table, the weights and the pixels are separate blocks, and the buffer owns
  // them all because its flags are clear.
  b.Bands = (void **)calloc(3, sizeof(void *));
  for (int i = 0; i < 3; i++)
    b.Bands[i] = malloc(16);
  b.WeightsX = (float *)malloc(12);
  b.Data = (uint8_t *)malloc(12);
  EXPECT_EQ(YpPixelBuffer_FreeContents(&b), 0);
  EXPECT_EQ(b.Bands, nullptr);
  EXPECT_EQ(b.Data, nullptr);
  EXPECT_EQ(b.WeightsX, nullptr);

  // Shared bands and caller memory stay with their owners.
  void *shared[3] = {nullptr, nullptr, nullptr};
  uint8_t pixels[12];
  b.Bands = shared;
  b.Data = pixels;
  // Both arrays live on the stack, so freeing them would be an error. The shared table stays
  // attached, while the pixel pointer is cleared although its memory is kept.
  b.Flags = YpPIXELBUFFER_SHARED_BANDS | YpPIXELBUFFER_NOT_OWNED;
  EXPECT_EQ(YpPixelBuffer_FreeContents(&b), 0);
  EXPECT_EQ(b.Bands, (void **)shared);
  EXPECT_EQ(b.Data, nullptr);
}

TEST(PixelBuffer, FormatTexts)
{
  Image image(2, 2);
  EXPECT_EQ(Formats(image), "none");
  AddPattern(image, YpPIXEL_RGBA, 0, U8);
  AddPattern(image, YpPIXEL_RGBA, 0, F32);
  EXPECT_EQ(Formats(image), "RGBAu8|RGBAf32");
  YpImage_PixelBufferAdd(image, YpPIXEL_RGB, 0, I16, 0, nullptr);
  EXPECT_EQ(Formats(image), std::string("RGBAu8|RGBAf32|") + YCodeYellow + "RGBi16" + YCodeNormal);

  // The number before the A leaves out the alpha channel, so 33 channels read 32. Grey in F16 gets
  // no suffix, and type 0 becomes a question mark.
  const struct {
    YpPixelFormat format;
    const char *text;
  } cases[] = {
      {{YpPIXEL_GRAY, 1, F16}, "GRAY"},
      {{YpPIXEL_SPECTRALA, 33, F32}, "SPECTRAL32Af32"},
      {{YpPIXEL_RGB, 4, U8}, "RGBXu8"},
      {{YpPIXEL_COLORINDEX, 1, U16}, "COLORINDEXu16"},
      {{0, 1, I8}, "?8"},
  };
  uint8_t pixel[4];
  for (const auto &c : cases) {
    YpPixelBuffer b;
    YpPixelBuffer_Init(&b);
    b.Format = c.format;
    // Data has to be set, or the texts would come in the yellow that marks a buffer without
    // memory.
    b.Data = pixel;
    char text[64];
    EXPECT_STREQ(YpPixelBuffer_FormatToString(&b, text), c.text);
  }
}

// The last large block of pixels let go serves the next image of about its
// size (it still holds the pixels it had), cleared when the image asks for
// cleared pixels; an image of less than half its size gets memory of its own.
TEST(PixelMemory, LargeBlocksLetGoAreReused)
{
  auto make = [](int64_t width, int64_t height, int clear) {
    return YpImage_New(width, height, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, clear);
  };
  auto filled = [](YpImage *image, uint8_t value) {
    const uint8_t *p = image->PixelBuffers[0]->Data;
    return std::all_of(p, p + image->Width * image->Height * 4, [&](uint8_t v) { return v == value; });
  };
  auto letGo = [](YpImage *image) {
    // The fill marks the block, so its contents show up again if the next image gets the same
    // memory.
    memset(image->PixelBuffers[0]->Data, 0xAB, (size_t)(image->Width * image->Height * 4));
    _Y_Delete(&image->Header);
  };
  // This block is 2048 * 1024 * 4 = 8,388,608 bytes and the next image needs 8,192,000, close
  // enough for reuse.
  letGo(make(2048, 1024, 0));
  YpImage *reused = make(2000, 1024, 0);
  EXPECT_TRUE(filled(reused, 0xAB));
  letGo(reused);
  // The block was filled with 0xAB again just before, so zeros here show that it was cleared on
  // request.
  YpImage *cleared = make(2000, 1024, 1);
  EXPECT_TRUE(filled(cleared, 0));
  letGo(cleared);
  // 1024 * 800 * 4 is 3,276,800 bytes, less than half of the kept block, which is therefore passed
  // over.
  YpImage *small = make(1024, 800, 0);
  EXPECT_FALSE(filled(small, 0xAB));
  _Y_Delete(&small->Header);
  // The library's stop lets the block kept last go.
  Yp_Free();
}
