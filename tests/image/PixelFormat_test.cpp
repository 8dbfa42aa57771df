// Pixel formats: the format check, richness, format ids and format texts.
#include "ImageTest.h"

using namespace imagetest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(PixelFormat, CheckNormalisesChannelsAndSizesComponents)
{
  const struct {
    // The component comes before the channel count here, while YpPixelFormat further down lists
    // type, channels, component.
    int32_t type, component, channelsIn;
    int rc;
    // The channel count follows from the type, whatever the caller passed: RGBA turns 7 into 4.
    // Exceptions are RGB with 8-bit components, which keeps a 4, and the spectral types, which
    // keep the caller's number.
    int32_t channelsOut, bytes;
  } cases[] = {
      {YpPIXEL_RGB, U8, 4, 0, 4, 1},    // RGBX
      {YpPIXEL_RGB, I8, 4, 0, 4, 1},
      {YpPIXEL_RGB, U8, 0, 0, 3, 1},
      {YpPIXEL_RGB, U8, 3, 0, 3, 1},
      {YpPIXEL_RGB, U16, 4, 0, 3, 2},   // RGBX only with 8-bit components
      {YpPIXEL_RG, F16, 0, 0, 2, 2},
      {YpPIXEL_RGBA, F64, 7, 0, 4, 8},
      {YpPIXEL_GRAY, F32, 0, 0, 1, 4},
      {YpPIXEL_GRAYA, I16, 5, 0, 2, 2},
      {YpPIXEL_COLORINDEX, U32, 0, 0, 1, 4},
      {YpPIXEL_SPECTRAL, F32, 31, 0, 31, 4}, // the caller's band count
      {YpPIXEL_SPECTRALA, F32, 0, 0, 0, 4},
      {YpPIXEL_NONE, U8, 0, YRES_UNRECOGNIZED_FORMAT, 0, 0},
  };
  for (const auto &c : cases) {
    // The count is both input and output. Bytes starts at 99, a size no format has, so a call that
    // left it unset would show, also in the failing row that expects 0.
    int32_t channels = c.channelsIn, bytes = 99;
    EXPECT_EQ(Yp_PixelFormatParamsToComponentsInfo(c.type, c.component, &channels, &bytes), c.rc)
        << c.type << "/" << c.component;
    EXPECT_EQ(channels, c.channelsOut) << c.type << "/" << c.component;
    EXPECT_EQ(bytes, c.bytes) << c.type << "/" << c.component;
  }
  int32_t bytes = 0;
  EXPECT_EQ(Yp_PixelFormatParamsToComponentsInfo(YpPIXEL_RGBA, U8, nullptr, &bytes), 0);
  EXPECT_EQ(bytes, 1);
}

TEST(PixelFormat, UnsupportedCombinationsPrintTheirDiagnostic)
{
  const struct {
    int32_t type, component;
    // The gray types name pixel type and component, the others the pixel type number alone.
    const char *message;
  } cases[] = {
      {YpPIXEL_GRAY, F16, "IMPLEMENT ME  PPixelType 1  PComponentType 10"},
      {YpPIXEL_GRAYA, U32, "IMPLEMENT ME  PPixelType 2  PComponentType 7"},
      {YpPIXEL_COLORINDEX, I16, "IMPLEMENT ME 3"},
      {YpPIXEL_RGB, U32, "IMPLEMENT ME 5"},
      {YpPIXEL_SPECTRAL, U8, "IMPLEMENT ME 7"},
      {YpPIXEL_DEPTH, F32, "IMPLEMENT ME 9"},
  };
  for (const auto &c : cases) {
    int32_t channels = 0, bytes = 7;
    CaptureStdout();
    EXPECT_EQ(Yp_PixelFormatParamsToComponentsInfo(c.type, c.component, &channels, &bytes),
              YRES_UNRECOGNIZED_FORMAT);
    // Ends the capture begun above. Google Test allows one stdout capture at a time, so this has
    // to happen before the next row starts its own.
    std::string out = GetCapturedStdout();
    EXPECT_EQ(bytes, 0);
    std::string expected = std::string(YCodeYellow) + c.message + YCodeNormal + "\n";
    EXPECT_NE(out.find("Yp_PixelFormatParamsToComponentsInfo() PixelFormat.cpp:"), std::string::npos)
        << out;
    // The line number after the file name is not compared, so the text is matched by its prefix
    // and its end. The size test comes first because the unsigned subtraction would wrap around if
    // the output were shorter than expected.
    EXPECT_TRUE(out.size() > expected.size() &&
                out.compare(out.size() - expected.size(), expected.size(), expected) == 0)
        << out;
  }
  CaptureStdout();
  // YpPIXEL_NONE is refused silently, unlike the combinations above, and both output pointers may
  // be null.
  EXPECT_EQ(Yp_PixelFormatParamsToComponentsInfo(YpPIXEL_NONE, U8, nullptr, nullptr),
            YRES_UNRECOGNIZED_FORMAT);
  EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(PixelFormat, RichnessAndEquality)
{
  // The range passes both ends: types 1 to 8 map to themselves, while -1, 0, 9 (YpPIXEL_DEPTH) and
  // 10 give 0.
  for (int32_t t = -1; t <= 10; t++)
    EXPECT_EQ(Yp_PixelTypeToRichness(t), t >= 1 && t <= 8 ? t : 0) << t;
  YpPixelFormat a = {YpPIXEL_RGB, 3, U8}, b = a, c = {YpPIXEL_RGB, 4, U8};
  EXPECT_TRUE(YpPixelFormat_Equal(&a, &b));
  EXPECT_FALSE(YpPixelFormat_Equal(&a, &c));
  EXPECT_FALSE(YpPixelFormat_Equal(&a, nullptr));
}

TEST(PixelFormat, FormatIds)
{
  const struct {
    // Ids 1 and 59 are known, while their neighbours 0 and 60 give the question marks and type 0.
    // Ids 26 and 27 share the text RAW10, so a text cannot be turned back into a unique id.
    int32_t id;
    const char *name;
    int32_t type;
  } cases[] = {
      {0, "??? (0)", 0},           {60, "??? (60)", 0},
      {-7, "??? (-7)", 0},         {1, "GRAY8", YpPIXEL_GRAY},
      {4, "GRAYA8", YpPIXEL_GRAY}, {7, "COLORINDEX8", YpPIXEL_COLORINDEX},
      {12, "RGf32", YpPIXEL_RG},   {17, "RGBAu8", YpPIXEL_RGBA},
      {26, "RAW10", YpPIXEL_RGB},  {27, "RAW10", YpPIXEL_RGB},
      {39, "RGBXu8", YpPIXEL_RGB}, {49, "Z_Red_8", YpPIXEL_RGB},
      {50, "Z_Green_8", YpPIXEL_GRAY}, {53, "Z_ColorIndex", YpPIXEL_COLORINDEX},
      {54, "P_RGBA", YpPIXEL_RGBA},    {59, "YCbCr420", YpPIXEL_RGB},
  };
  for (const auto &c : cases) {
    char text[32];
    EXPECT_STREQ(YpPixelFormatID_ToString(c.id, 0, text), c.name);
    EXPECT_EQ(YpPixelFormatIDToPixelType(c.id), c.type) << c.id;
  }
  char text[32];
  // The full text would have 16 characters and needs 17 bytes with its terminator. It is cut to 15
  // characters plus the terminator, which drops the last zero and the bracket.
  EXPECT_STREQ(YpPixelFormatID_ToString(-2000000000, 0, text), "??? (-200000000"); // 16 at most
}

TEST(PixelFormat, FormatTexts)
{
  const struct {
    YpPixelFormat format;
    // Unsigned components are marked u and floats f, while signed ones show the bare bit count, so
    // I16 gives RGB16. SPECTRALA leaves alpha out of its number: 33 channels read as 32A. An
    // unknown type or component becomes a question mark.
    const char *text;
  } cases[] = {
      {{YpPIXEL_RGBA, 4, U8}, "RGBAu8"},
      {{YpPIXEL_RGB, 4, U8}, "RGBXu8"},
      {{YpPIXEL_RGB, 3, I16}, "RGB16"},
      {{YpPIXEL_RGB, 2, F32}, "f32"},
      {{YpPIXEL_GRAY, 1, F16}, "GRAY?"},
      {{YpPIXEL_GRAYA, 2, U16}, "GRAYAu16"},
      {{YpPIXEL_COLORINDEX, 1, I8}, "COLORINDEX8"},
      {{YpPIXEL_SPECTRAL, 31, F32}, "SPECTRAL31f32"},
      {{YpPIXEL_SPECTRALA, 33, F32}, "SPECTRALA32Af32"},
      {{YpPIXEL_DEPTH, 1, F32}, "DEPTHf32"},
      {{12, 1, F32}, "?f32"},
  };
  for (const auto &c : cases) {
    // The old content must be overwritten, not extended. RGB with 2 channels has no type name, so
    // a writer that merely appended would return junkf32 instead of f32.
    char text[64] = "junk";
    EXPECT_STREQ(YpPixelFormat_ToString(&c.format, text), c.text);
  }
}
