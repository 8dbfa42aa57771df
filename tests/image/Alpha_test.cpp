// Adding an alpha channel of a fixed value and removing alpha channels.
#include "ImageTest.h"

#include "ycore/Half.h"

using namespace imagetest;

namespace {

// A buffer of one pixel format holding the bytes of its 2 x 1 pixels.
struct Fixture {
  // The type, channel count and component type choose the buffer format. The pixels are raw bytes
  // in memory order, so components wider than a byte are packed with BytesOf first.
  int32_t type, channels, component;
  Bytes pixels;
};

YpPixelBuffer *Add(YpImage *image, const Fixture &f)
{
  // Adding as uint8_t works for each component type because the fixture already holds bytes. A
  // pattern shorter than the image repeats: one RGBAu16 pixel of 8 bytes fills both pixels of a 2
  // x 1 image.
  return AddRepeated<uint8_t>(image, f.type, f.channels, f.component, f.pixels);
}

Bytes AllBytes(const YpPixelBuffer *b, const YpImage *image)
{
  // Reading every format as bytes lets one comparison serve integers, floats and halves alike. The
  // filler byte of RGBX8 is part of the result, so expected values must list it.
  return Values<uint8_t>(b, image->Width, image->Height);
}

uint16_t Half(float f)
{
  // The converter takes a pointer and its result is narrowed to the 16-bit pattern that an F16
  // buffer stores.
  return (uint16_t)Y_Float32ToFloat16(&f);
}

} // namespace

TEST(AlphaAdd, EveryColourFormatGetsItsAlpha)
{
  const struct Case {
    Fixture source;
    // Alpha is given on a 0 to 65535 scale and converted to the component type: 0x80FF and 32768
    // both become 128 in 8 bits, 32768 stays as it is in U16, and 65535 becomes 1.0 in float and
    // 32767 in I16. In a four-channel RGB source the filler, here 99, gives way to the alpha.
    int32_t alpha;
    int32_t type, channels; // of the result
    Bytes result;
  } cases[] = {
    {{YpPIXEL_GRAY, 1, U8, {10, 20}}, 65535, YpPIXEL_GRAYA, 2, {10, 255, 20, 255}},
    {{YpPIXEL_GRAY, 1, U8, {10, 20}}, 0x80FF, YpPIXEL_GRAYA, 2, {10, 128, 20, 128}},
    {{YpPIXEL_RGB, 3, F32, BytesOf<float>({0.5f, 0.25f, 1.0f, 2.0f, 0.0f, -1.0f})},
     65535,
     YpPIXEL_RGBA,
     4,
     BytesOf<float>({0.5f, 0.25f, 1.0f, 1.0f, 2.0f, 0.0f, -1.0f, 1.0f})},
    {{YpPIXEL_RGB, 3, U16, BytesOf<uint16_t>({1, 2, 3, 4, 5, 6})},
     32768,
     YpPIXEL_RGBA,
     4,
     BytesOf<uint16_t>({1, 2, 3, 32768, 4, 5, 6, 32768})},
    {{YpPIXEL_RGB, 4, U8, {1, 2, 3, 99, 4, 5, 6, 99}}, 32768, YpPIXEL_RGBA, 4,
     {1, 2, 3, 128, 4, 5, 6, 128}},
    {{YpPIXEL_RGB, 3, U8, {1, 2, 3, 4, 5, 6}}, 65535, YpPIXEL_RGBA, 4,
     {1, 2, 3, 255, 4, 5, 6, 255}},
    // Signed 16-bit and half-float pixels are kept, with alpha in their own scale.
    {{YpPIXEL_GRAY, 1, I16, BytesOf<int16_t>({-5, 300})},
     65535,
     YpPIXEL_GRAYA,
     2,
     BytesOf<int16_t>({-5, 32767, 300, 32767})},
    {{YpPIXEL_RGB, 3, F16,
      BytesOf<uint16_t>({Half(0.5f), Half(1.0f), Half(0.25f), Half(2.0f), 0, Half(-1.0f)})},
     65535,
     YpPIXEL_RGBA,
     4,
     BytesOf<uint16_t>(
         {Half(0.5f), Half(1.0f), Half(0.25f), Half(1.0f), Half(2.0f), 0, Half(-1.0f), Half(1.0f)})},
  };
  for (const Case &c : cases) {
    for (bool inPlace : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.source.type << "/" << c.source.component << " alpha "
                                      << c.alpha << (inPlace ? " in place" : " copy"));
      Image source(2, 1);
      Add(source, c.source);
      // The separate destination starts with another size and format, so the checks below also
      // prove that it takes the source's size and loses its old buffer.
      Image other(3, 3);
      AddPattern(other, YpPIXEL_GRAY, 0, U8);
      YpImage *destination = inPlace ? source.p : other.p;
      ASSERT_EQ(YpImage_AlphaAdd(source, destination, c.alpha), 0);
      ASSERT_EQ(destination->PixelBuffers_Count, 1);
      EXPECT_EQ(destination->Width, 2);
      EXPECT_EQ(destination->Height, 1);
      const YpPixelBuffer *b = destination->PixelBuffers[0];
      EXPECT_EQ(b->Format.PixelType, c.type);
      EXPECT_EQ(b->Format.Channels, c.channels);
      EXPECT_EQ(b->Format.ComponentType, c.source.component);
      // The result buffer counts as changed exactly once, whether the call worked in place or into
      // another image.
      EXPECT_EQ(b->ChangeCounter, 1);
      EXPECT_EQ(AllBytes(b, destination), c.result);
      // Only a copy has a source left to compare; in place, buffer 0 of the source is already the
      // result.
      if (!inPlace) {
        EXPECT_EQ(AllBytes(source.buffer(0), source), c.source.pixels);
      }
    }
  }
}

TEST(AlphaAdd, RichestBufferDecides)
{
  const struct Case {
    // The list may hold several buffers. GRAY alone would gain an alpha, but beside RGBA8 the call
    // finds nothing to do, because the richer buffer has one already. An image without buffers
    // counts as success.
    std::vector<Fixture> buffers;
    int rc;
  } cases[] = {
    {{{YpPIXEL_RGBA, 4, U8, {}}}, YRES_NOTHING_TO_DO},
    {{{YpPIXEL_GRAYA, 2, F32, {}}}, YRES_NOTHING_TO_DO},
    {{{YpPIXEL_RG, 2, U8, {}}}, YRES_UNSUPPORTED_FORMAT},
    {{{YpPIXEL_COLORINDEX, 1, U8, {}}}, YRES_UNSUPPORTED_FORMAT},
    {{{YpPIXEL_SPECTRAL, 8, F32, {}}}, YRES_UNSUPPORTED_FORMAT},
    {{{YpPIXEL_GRAY, 1, U8, {}}, {YpPIXEL_RGBA, 4, U8, {}}}, YRES_NOTHING_TO_DO},
    {{}, YRES_SUCCESS},
  };
  for (const Case &c : cases) {
    Image image(2, 1);
    for (const Fixture &f : c.buffers)
      Add(image, f);
    // The format list is taken before the call and compared after it: whichever code comes back,
    // no buffer may be added, removed or relabelled.
    std::string before = Formats(image);
    SCOPED_TRACE(before);
    EXPECT_EQ(YpImage_AlphaAdd(image, image, 65535), c.rc);
    EXPECT_EQ(Formats(image), before);
  }
  Image image(1, 1);
  // The two null arguments have different codes, so a caller can tell a missing source from a
  // missing destination.
  EXPECT_EQ(YpImage_AlphaAdd(nullptr, image, 0), YRES_NO_DATA);
  EXPECT_EQ(YpImage_AlphaAdd(image, nullptr, 0), YRES_NO_DESTINATION);
}

TEST(AlphaAdd, KeepsThePicturesWithoutPixelMemory)
{
  // A source buffer without pixels gives nothing to copy; the image stays.
  Image image(2, 2);
  YpImage_PixelBufferAdd(image, YpPIXEL_RGB, 0, U8, 0, nullptr);
  EXPECT_EQ(YpImage_AlphaAdd(image, image, 65535), YRES_NO_DATA);
  // Source and destination are the same image here, so the failure has to be noticed before the
  // old buffer is dropped; otherwise the image would end up with none.
  EXPECT_EQ(image->PixelBuffers_Count, 1);
}

TEST(AlphaDel, RemovesOneAlphaBufferPerCall)
{
  const struct Case {
    // A fixture may hold one pixel for the 2 x 1 image, in which case the expected bytes show its
    // colour twice: GRAYA {0.5, 0.25} gives {0.5, 0.5}. In the case with two RGBA buffers the
    // float one loses its alpha and the 8-bit one keeps it, since a call handles a single buffer.
    std::vector<Fixture> buffers;
    std::string formats;
    int result; // the buffer whose bytes are checked
    Bytes bytes;
  } cases[] = {
    {{{YpPIXEL_RGBA, 4, U8, {1, 2, 3, 4, 5, 6, 7, 8}}}, "RGBXu8", 0, {1, 2, 3, 4, 5, 6, 7, 8}},
    {{{YpPIXEL_RGBA, 4, U8, {9, 9, 9, 9}}, {YpPIXEL_RGBA, 4, F32, BytesOf<float>({1, 2, 3, 4})}},
     "RGBAu8|RGBf32",
     1,
     BytesOf<float>({1, 2, 3, 1, 2, 3})},
    {{{YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({1, 2, 3, 4})}},
     "RGBu16",
     0,
     BytesOf<uint16_t>({1, 2, 3, 1, 2, 3})},
    {{{YpPIXEL_GRAYA, 2, F32, BytesOf<float>({0.5f, 0.25f})}},
     "GRAYf32",
     0,
     BytesOf<float>({0.5f, 0.5f})},
    {{{YpPIXEL_GRAYA, 2, U16, BytesOf<uint16_t>({700, 9})}},
     "GRAYu16",
     0,
     BytesOf<uint16_t>({700, 700})},
    {{{YpPIXEL_GRAYA, 2, U8, {7, 200, 8, 201}}}, "GRAYu8", 0, {7, 8}},
    // RGBA goes before GRAYA, whatever the list order.
    {{{YpPIXEL_GRAYA, 2, U8, {7, 200}}, {YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({5, 6, 7, 8})}},
     "GRAYAu8|RGBu16",
     1,
     BytesOf<uint16_t>({5, 6, 7, 5, 6, 7})},
    // An RGBX8 buffer that is there already is refreshed, never doubled.
    {{{YpPIXEL_RGB, 4, U8, {0, 0, 0, 0}}, {YpPIXEL_RGBA, 4, U8, {1, 2, 3, 4, 5, 6, 7, 8}}},
     "RGBXu8",
     0,
     {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case &c : cases) {
    Image image(2, 1);
    for (const Fixture &f : c.buffers)
      Add(image, f);
    SCOPED_TRACE(Formats(image));
    YpImage_AlphaDel(image);
    EXPECT_EQ(Formats(image), c.formats);
    // This has to stop the case on failure, because the next line uses the index to fetch a
    // buffer.
    ASSERT_LT(c.result, image->PixelBuffers_Count);
    EXPECT_EQ(AllBytes(image.buffer(c.result), image), c.bytes);
  }
}

TEST(AlphaDel, RGBA8BecomesRGBX8InPlace)
{
  Image image(2, 2);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 0, U8);
  // The address is kept to show that the pixels are neither moved nor reallocated: only the pixel
  // type changes, the channel count stays 4 and the old alpha byte becomes filler.
  uint8_t *data = b->Data;
  YpImage_AlphaDel(image);
  ASSERT_EQ(image->PixelBuffers_Count, 1);
  EXPECT_EQ(image.buffer(0), b);
  EXPECT_EQ(b->Data, data);
  EXPECT_EQ(b->Format.PixelType, YpPIXEL_RGB);
  EXPECT_EQ(b->Format.Channels, 4);
  // No pixel byte is written, so the counter stays at 0, unlike the buffers made by
  // YpImage_AlphaAdd, which end at 1.
  EXPECT_EQ(b->ChangeCounter, 0);
}

TEST(AlphaDel, OtherAlphaFormatsAreReported)
{
  Image image(1, 1);
  // A signed 16-bit RGBA buffer has an alpha channel but no conversion, so the call prints a
  // diagnostic and leaves the buffer in the list.
  AddPattern(image, YpPIXEL_RGBA, 0, I16);
  std::string out = Printed([&] { YpImage_AlphaDel(image); });
  EXPECT_EQ(out, ImplementMe("YpImage_AlphaDel", "Alpha.cpp", " ", " [RGBAi16]\n"));
  EXPECT_EQ(Formats(image), "RGBAi16");

  Image plain(1, 1);
  AddPattern(plain, YpPIXEL_RGB, 0, U8);
  // An image without alpha is no error: nothing is printed and nothing changes.
  EXPECT_EQ(Printed([&] { YpImage_AlphaDel(plain); }), "");
  EXPECT_EQ(Formats(plain), "RGBu8");
  // There is no result to compare; the test passes if the call returns.
  YpImage_AlphaDel(nullptr);
}
