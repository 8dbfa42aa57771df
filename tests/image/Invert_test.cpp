// Inverting images by channel mask, in place and into another image.
#include "ImageTest.h"

namespace invert_test {

using namespace imagetest;

namespace {

struct Fixture {
  // The channel count may exceed what the type names: RGB with 4 channels has a fourth sample per
  // pixel that belongs to no colour and must come through unchanged.
  int32_t type, channels, component;
  Bytes pixels; // of the 2 x 1 image
};

} // namespace

TEST(Invert, ByFormatAndMask)
{
  // Mask bits 1, 2, 4 and 8 stand for red, green, blue and alpha. Mask 8 turns only alpha 40 into
  // 255 - 40 = 215; mask 5 on 16-bit samples turns 1, 2, 3 into 65534, 2, 65532. Grey listens to
  // bit 1 alone, so mask 14 leaves it as it is.
  const struct Case {
    Fixture buffer;
    uint32_t mask;
    Bytes inverted;
    // The counter tells whether the buffer was processed, not whether a sample changed: RGBA with
    // mask 0 keeps its pixels and still counts 1, while grey with its bit unset counts 0.
    int counter; // of the inverted buffer
  } cases[] = {
    {{YpPIXEL_RGBA, 4, U8, {10, 20, 30, 40, 0, 255, 1, 2}}, 8, {10, 20, 30, 215, 0, 255, 1, 253}, 1},
    {{YpPIXEL_RGBA, 4, U8, {10, 20, 30, 40, 0, 255, 1, 2}}, 7, {245, 235, 225, 40, 255, 0, 254, 2}, 1},
    {{YpPIXEL_RGB, 4, U8, {10, 20, 30, 40, 0, 255, 1, 2}}, 15, {245, 235, 225, 40, 255, 0, 254, 2}, 1},
    {{YpPIXEL_RGB, 4, U8, {10, 20, 30, 40, 0, 255, 1, 2}}, 2, {10, 235, 30, 40, 0, 0, 1, 2}, 1},
    {{YpPIXEL_RGB, 3, U16, BytesOf<uint16_t>({1, 2, 3, 4, 5, 6})},
     5,
     BytesOf<uint16_t>({65534, 2, 65532, 65531, 5, 65529}),
     1},
    {{YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({1, 2, 3, 4, 5, 6, 7, 8})},
     15,
     BytesOf<uint16_t>({65534, 65533, 65532, 65531, 65530, 65529, 65528, 65527}),
     1},
    {{YpPIXEL_RGBA, 4, U16, BytesOf<uint16_t>({1, 2, 3, 4, 5, 6, 7, 8})},
     0,
     BytesOf<uint16_t>({1, 2, 3, 4, 5, 6, 7, 8}),
     1},
    {{YpPIXEL_GRAY, 1, U8, {0, 200}}, 1, {255, 55}, 1},
    {{YpPIXEL_GRAY, 1, U8, {0, 200}}, 14, {0, 200}, 0},
    {{YpPIXEL_GRAY, 1, U16, BytesOf<uint16_t>({0, 200})}, 15, BytesOf<uint16_t>({65535, 65335}), 1},
    {{YpPIXEL_GRAY, 1, F32, BytesOf<float>({0.25f, 3})}, 1, BytesOf<float>({0.75f, -2}), 1},
    {{YpPIXEL_GRAY, 1, F32, BytesOf<float>({0.25f, 3})}, 8, BytesOf<float>({0.25f, 3}), 0},
    // RGBf32 inverts about its largest component, at least 1, whatever the mask.
    {{YpPIXEL_RGB, 3, F32, BytesOf<float>({3, 0, 1, 0.5f, 2, 2.5f})},
     0,
     BytesOf<float>({0, 3, 2, 2.5f, 1, 0.5f}),
     1},
    {{YpPIXEL_RGB, 3, F32, BytesOf<float>({1, 0, 0.25f, 0.5f, 0.75f, -1})},
     1,
     BytesOf<float>({0, 1, 0.75f, 0.5f, 0.25f, 2}),
     1},
  };
  // In the first RGBf32 case the largest component of the whole image is 3, so the second pixel
  // 0.5, 2, 2.5 becomes 2.5, 1, 0.5. In the next one it is 1, and -1 becomes 2.
  for (const Case &c : cases) {
    for (bool inPlace : {true, false}) {
      Image source(2, 1);
      YpPixelBuffer *b =
          AddRepeated<uint8_t>(source, c.buffer.type, c.buffer.channels, c.buffer.component,
                             c.buffer.pixels);
      SCOPED_TRACE(Formats(source) + " mask " + std::to_string(c.mask) +
                   (inPlace ? " in place" : " copy"));
      // The other image has the right format but the wrong size, so the copying run also proves
      // that the destination is refitted to 2 x 1.
      Image other(5, 5);
      AddPattern(other, c.buffer.type, c.buffer.channels, c.buffer.component);
      YpImage *destination = inPlace ? source.p : other.p;
      ASSERT_EQ(YpImage_Invert(source, destination, c.mask), 0);
      ASSERT_EQ(destination->PixelBuffers_Count, 1);
      EXPECT_EQ(destination->Width, 2);
      const YpPixelBuffer *out = destination->PixelBuffers[0];
      // Samples are compared as raw bytes, which lets one table serve all component types and
      // makes the float results exact.
      EXPECT_EQ(Values<uint8_t>(out, 2, 1), c.inverted);
      EXPECT_EQ(out->ChangeCounter, c.counter);
      // In place, b is the inverted buffer itself, so only the copying run can check that the
      // source kept its pixels and its counter.
      if (!inPlace) {
        EXPECT_EQ(Values<uint8_t>(b, 2, 1), c.buffer.pixels);
        EXPECT_EQ(b->ChangeCounter, 0);
      }
    }
  }
}

TEST(Invert, FormatsWithoutARowAreReported)
{
  Image image(2, 1);
  YpPixelBuffer *f = AddRepeated<float>(image, YpPIXEL_RGBA, 4, F32, {0.25f});
  YpPixelBuffer *b = AddRepeated<uint8_t>(image, YpPIXEL_RGBA, 4, U8, {1, 2, 3, 4});
  Image copy(1, 1);
  std::string out = Printed([&] { EXPECT_EQ(YpImage_Invert(image, copy, 15), 0); });
  EXPECT_EQ(out, ImplementMe("YpImage_Invert", "Invert.cpp", "  ",
                             std::string("  [") + YCodeYellow + "RGBAf32" + YCodeNormal + "]\n"));
  EXPECT_EQ(Formats(copy), "RGBAf32|RGBAu8");
  EXPECT_EQ(Values<uint8_t>(copy.buffer(1), 2, 1), (Bytes{254, 253, 252, 251, 254, 253, 252, 251}));
  // The float buffer is carried over to the copy but not inverted, so its counter must not claim a
  // change.
  EXPECT_EQ(copy.buffer(0)->ChangeCounter, 0);
  // The unsupported buffer comes first on purpose: the byte buffer behind it still has to be
  // inverted, which its counter of 1 shows.
  Printed([&] { EXPECT_EQ(YpImage_Invert(image, image, 15), 0); });
  EXPECT_EQ(Values<float>(f, 2, 1), std::vector<float>(8, 0.25f));
  EXPECT_EQ(b->ChangeCounter, 1);
}

TEST(Invert, NothingToInvert)
{
  Image image(2, 2);
  EXPECT_EQ(YpImage_Invert(nullptr, image, 7), YRES_NO_DATA);
  EXPECT_EQ(YpImage_Invert(image, nullptr, 7), YRES_NO_DESTINATION);
  // An image without buffers is no error; there is simply nothing to do.
  EXPECT_EQ(YpImage_Invert(image, image, 7), 0);
  Image empty(0, 3);
  AddPattern(empty, YpPIXEL_RGBA, 0, U8);
  Image copy(1, 1);
  EXPECT_EQ(YpImage_Invert(empty, copy, 7), 0);
  // The zero-width source ends the call with 0 before the destination is touched: it keeps its
  // width of 1 and receives no buffer.
  EXPECT_EQ(copy->Width, 1);
  EXPECT_EQ(copy->PixelBuffers_Count, 0);
}

} // namespace invert_test
