// Channel tests and the high-dynamic-range test over images of a few buffers.
#include "ImageTest.h"

using namespace imagetest;

namespace {

// Only the format matters to these tests; AddPattern supplies the pixels.
struct Format {
  int32_t type, channels, component;
};

} // namespace

TEST(ChannelTest, KindsOfChannelAndHighRange)
{
  const struct Case {
    std::vector<Format> buffers;
    // The five channel answers combine all buffers of the image, so RGBA beside GRAY has both
    // intensity and red. The hdr answer follows the richest buffer: beside RGBA8, a U16 grey gives
    // 0 while I16 or F32 gives 1. Half-float RGBA gives 0 as well.
    int intensity, red, green, blue, alpha, hdr;
  } cases[] = {
    {{}, 0, 0, 0, 0, 0, 0},
    {{{YpPIXEL_RGB, 3, U8}}, 0, 1, 1, 1, 0, 0},
    {{{YpPIXEL_RG, 2, U8}}, 0, 1, 1, 0, 0, 0},
    {{{YpPIXEL_GRAYA, 2, U8}}, 1, 0, 0, 0, 1, 0},
    {{{YpPIXEL_RGBA, 4, U8}}, 0, 1, 1, 1, 1, 0},
    {{{YpPIXEL_COLORINDEX, 1, U8}}, 0, 0, 0, 0, 0, 0},
    {{{YpPIXEL_GRAY, 1, U16}}, 1, 0, 0, 0, 0, 1},
    // A 16-bit buffer counts only when it is the richest.
    {{{YpPIXEL_RGBA, 4, U8}, {YpPIXEL_GRAY, 1, U16}}, 1, 1, 1, 1, 1, 0},
    {{{YpPIXEL_RGBA, 4, U8}, {YpPIXEL_GRAY, 1, I16}}, 1, 1, 1, 1, 1, 1},
    {{{YpPIXEL_RGBA, 4, U8}, {YpPIXEL_GRAY, 1, F32}}, 1, 1, 1, 1, 1, 1},
    {{{YpPIXEL_RGBA, 4, F16}}, 0, 1, 1, 1, 1, 0},
    {{{YpPIXEL_RGB, 3, F32}}, 0, 1, 1, 1, 0, 1},
  };
  for (const Case &c : cases) {
    Image image(2, 2);
    std::string name;
    for (const Format &f : c.buffers) {
      AddPattern(image, f.type, f.channels, f.component);
      // The name lists type and component numbers, so that a failing case can be found in the
      // table.
      name += std::to_string(f.type) + "/" + std::to_string(f.component) + " ";
    }
    SCOPED_TRACE(name);
    EXPECT_EQ(YpImage_HasIntensity(image), c.intensity);
    EXPECT_EQ(YpImage_HasRed(image), c.red);
    EXPECT_EQ(YpImage_HasGreen(image), c.green);
    EXPECT_EQ(YpImage_HasBlue(image), c.blue);
    EXPECT_EQ(YpImage_HasAlpha(image), c.alpha);
    EXPECT_EQ(YpImage_IsHDR(image), c.hdr);
  }
  // A null image answers 0, as an image without buffers does.
  EXPECT_EQ(YpImage_HasRed(nullptr), 0);
  EXPECT_EQ(YpImage_IsHDR(nullptr), 0);
}

TEST(ChannelTest, BufferAlpha)
{
  Image image(1, 1);
  YpPixelBuffer *graya = AddPattern(image, YpPIXEL_GRAYA, 0, F32);
  // Four channels do not imply alpha: in an RGB buffer the fourth is filler, so the pixel type has
  // to decide.
  YpPixelBuffer *rgbx = AddPattern(image, YpPIXEL_RGB, 4, U8);
  EXPECT_EQ(YpPixelBuffer_HasAlpha(graya), 1);
  EXPECT_EQ(YpPixelBuffer_HasAlpha(rgbx), 0);
  EXPECT_EQ(YpPixelBuffer_HasAlpha(nullptr), 0);
}
