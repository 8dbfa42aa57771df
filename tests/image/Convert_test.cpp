// Pixel-format converters: values of every source row that carries a
// formula of its own, the presence checks, targets, drop-others and the
// diagnostics of sources without a candidate.
#include "ImageTest.h"

#include <math.h>

#include <functional>
#include <limits>
#include <regex>

namespace convert_test {

using namespace imagetest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Names a buffer layout by the three fields that both Add and Find use. No single field is enough:
// RGB8 and RGBX8 share the pixel type and differ only in channel count, while RGBX8 and RGBA8
// share the count and differ only in type.
struct Format {
  int32_t type, channels, component;
};

// RGBX8 is declared as YpPIXEL_RGB with 4 channels, so a test that expects RGBX8 fails on an RGBA8
// result even when all four bytes agree.
constexpr Format GRAY8{YpPIXEL_GRAY, 1, U8}, GRAYi16{YpPIXEL_GRAY, 1, I16},
    GRAYu16{YpPIXEL_GRAY, 1, U16}, GRAYf32{YpPIXEL_GRAY, 1, F32}, GRAYA8{YpPIXEL_GRAYA, 2, U8},
    GRAYAu16{YpPIXEL_GRAYA, 2, U16}, GRAYAf32{YpPIXEL_GRAYA, 2, F32},
    CI8{YpPIXEL_COLORINDEX, 1, U8}, CI16{YpPIXEL_COLORINDEX, 1, U16}, RG8{YpPIXEL_RG, 2, U8},
    RGi16{YpPIXEL_RG, 2, I16}, RGf32{YpPIXEL_RG, 2, F32}, RGB8{YpPIXEL_RGB, 3, U8},
    RGBX8{YpPIXEL_RGB, 4, U8}, RGBu16{YpPIXEL_RGB, 3, U16}, RGBf32{YpPIXEL_RGB, 3, F32},
    RGBA8{YpPIXEL_RGBA, 4, U8}, RGBAu16{YpPIXEL_RGBA, 4, U16}, RGBAf32{YpPIXEL_RGBA, 4, F32};

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Returns the first buffer, in the image's own order, that matches type, channels and component
// together, or nullptr. With two buffers of one layout the later one is never seen.
YpPixelBuffer *Find(YpImage *image, Format f)
{
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++) {
    YpPixelBuffer *b = image->PixelBuffers[i];
    if (b->Format.PixelType == f.type && b->Format.Channels == f.channels &&
        b->Format.ComponentType == f.component)
      return b;
  }
  return nullptr;
}

// The index counts components, not pixels or bytes. Converting a double that does not fit the
// integer type is undefined in C++, so NaN, Inf and out-of-range values belong only in F32 rows. A
// component type without a case is left unwritten.
void Put(YpPixelBuffer *b, int64_t i, double v)
{
  switch (b->Format.ComponentType) {
  case U8: ((uint8_t *)b->Data)[i] = (uint8_t)v; break;
  case I16: ((int16_t *)b->Data)[i] = (int16_t)v; break;
  case U16: ((uint16_t *)b->Data)[i] = (uint16_t)v; break;
  case F32: ((float *)b->Data)[i] = (float)v; break;
  }
}

// All four component types fit a double exactly, so the tests can compare with EXPECT_EQ instead
// of a tolerance.
double Get(const YpPixelBuffer *b, int64_t i)
{
  switch (b->Format.ComponentType) {
  case U8: return ((uint8_t *)b->Data)[i];
  case I16: return ((int16_t *)b->Data)[i];
  case U16: return ((uint16_t *)b->Data)[i];
  case F32: return ((float *)b->Data)[i];
  }
  // NaN compares unequal to everything, itself included, so an unsupported component type fails an
  // equality check instead of passing by chance.
  return NaN;
}

// Adds an allocated buffer whose every pixel holds the values.
YpPixelBuffer *Add(YpImage *image, Format f, const std::vector<double> &values)
{
  YpPixelBuffer *b = nullptr;
  EXPECT_EQ(YpImage_PixelBufferAdd(image, f.type, f.channels, f.component, YpCREATE_ALLOCATE, &b),
            0);
  // Components are addressed as p * channels + c, which holds only for rows without padding;
  // RowsAreWalkedAtTheirOwnLength therefore fills its padded buffer by hand. Surplus values are
  // ignored, which lets the diagnostics pass {1, 2, 3, 4} to any layout, and an image of size 0
  // writes nothing.
  for (int64_t p = 0; p < image->Width * image->Height; p++)
    for (size_t c = 0; c < values.size() && c < (size_t)f.channels; c++)
      Put(b, p * f.channels + (int64_t)c, values[c]);
  return b;
}

// Reads a pixel by its linear index under the same packed layout as Add: pixel 2 of an RGBA8
// buffer is components 8 to 11, and in an image 3 wide pixel 3 is the first of row 1.
std::vector<double> Values(const YpPixelBuffer *b, int64_t pixel)
{
  std::vector<double> v;
  for (int32_t c = 0; c < b->Format.Channels; c++)
    v.push_back(Get(b, pixel * b->Format.Channels + c));
  return v;
}

// Diagnostic lines with their line numbers replaced by '#'.
std::string Diag(const std::string &text)
{
  // Only the digits after ".cpp:" go, so the function name, file name and spacing still have to
  // match, while moving a line inside a converter does not break the expected texts.
  return std::regex_replace(text, std::regex(R"(\.cpp:\d+)"), ".cpp:#");
}

// Builds the expected colour sequence from the same code strings the library header supplies, so
// the expected texts hold no literal escape codes.
std::string Yellow(const std::string &text)
{
  return std::string(YCodeYellow) + text + YCodeNormal;
}

std::string Green(const std::string &text)
{
  return std::string(YCodeGreen) + text + YCodeNormal;
}

using Convert = std::function<int(YpImage *)>;

// In-place conversions with both flags clear.
const Convert ToRGBAf32 = [](YpImage *i) { return YpImage_CreateRGBAf32(i, i, 0, 0, nullptr); };
// The third argument does not mean the same for every converter. For YpImage_CreateRGBAf32, 1
// skips the work if the result exists and 0 converts anyway; for the RGBf32, RGBu16, RGBA8 and
// RGBX8 converters, 0 accepts an existing result and 1 forces the work. Check the ConvertFrame
// tests before changing a flag here.
const Convert ToRGBf32 = [](YpImage *i) { return YpImage_CreateRGBf32(i, i, 0, 0, nullptr); };
// The factor is captured by value because the returned function is stored in the static table and
// outlives this call.
Convert ToRGBf32Times(float f)
{
  return [f](YpImage *i) { return YpImage_CreateRGBf32Mult(i, i, 0, 0, nullptr, f); };
}
const Convert ToRGBAu16 = [](YpImage *i) { return YpImage_CreateRGBAu16(i, i, 0, 0, nullptr); };
const Convert ToRGBu16 = [](YpImage *i) { return YpImage_CreateRGBu16(i, i, 0, 0, nullptr); };
const Convert ToGrayA16 = [](YpImage *i) { return YpImage_CreateGrayA16(i, i, 0, 0); };
const Convert ToGrayA8 = [](YpImage *i) { return YpImage_CreateGrayA8(i, i, 0, 0); };
const Convert ToGrayAf32 = [](YpImage *i) { return YpImage_CreateGrayAf32(i, i, 0, 0); };
const Convert ToGrayf32 = [](YpImage *i) { return YpImage_CreateGrayf32(i, i, 0, 0, nullptr); };
const Convert ToGrayu16 = [](YpImage *i) { return YpImage_CreateGrayu16(i, i, 0, 0, nullptr); };
// Captures the mask by value for the same reason as ToRGBf32Times. Masks are single channels or
// YpCHANNEL_INTENSITY in the value rows; the diagnostics also pass 3, which names no single
// channel.
Convert ToGray8Mask(uint32_t mask)
{
  return [mask](YpImage *i) {
    return YpImage_CreateGray8FromChannels(i, i, mask, 0, 0, nullptr);
  };
}
// The tables below copy these objects during static initialisation, which runs from top to bottom
// within a file. They must stay above valueCases and diagCases, or the rows would copy functions
// that are not constructed yet.
const Convert ToGray8 = ToGray8Mask(YpCHANNEL_INTENSITY);
const Convert ToRGBA8 = [](YpImage *i) { return YpImage_CreateRGBA8(i, i, 0, 0, nullptr); };
const Convert ToRGBX8 = [](YpImage *i) { return YpImage_CreateRGBX8(i, i, 0, 0, nullptr); };

// One conversion with its input and result. The source is the only buffer in the image, so the row
// also fixes which source branch of the converter runs.
struct ValueCase {
  const char *name;
  Format from;
  // Raw component values in the source's own scale, so full intensity is 255, 65535 or 1.0
  // depending on the component type.
  std::vector<double> in;
  Convert convert;
  // The layout that must come out, which is not always the one in the converter's name: ToRGBf32
  // on RGBA8 gives RGBAf32 because the source carries alpha, while on RGBX8 it gives RGBf32.
  Format to;
  // Needs exactly one value per channel of the target, since the test asserts that the sizes
  // agree.
  std::vector<double> expected;
};

const ValueCase valueCases[] = {
  // Float targets: 16 bits by the double nearest 1/65536.1, 8 bits by 0.0039215f.
  {"u16 to RGBAf32", RGBAu16, {65535, 0, 32768, 65535}, ToRGBAf32, RGBAf32,
   {0.99998319, 0.0, 0.49999923, 0.99998319}},
  {"RGBu16 to RGBAf32", RGBu16, {65535, 0, 1}, ToRGBAf32, RGBAf32,
   {0.99998319, 0.0, 1.525876577947116e-05, 1.0}},
  {"8 bits to RGBAf32", RGBA8, {255, 0, 1, 128}, ToRGBAf32, RGBAf32,
   {0.9999825, 0.0, 0.0039215, 128 * 0.0039215f}},
  {"RGBX8 to RGBAf32", RGBX8, {255, 0, 0, 7}, ToRGBAf32, RGBAf32, {0.9999825, 0, 0, 1.0}},
  {"RGBf32 to RGBAf32", RGBf32, {0.25, -1, 3}, ToRGBAf32, RGBAf32, {0.25, -1, 3, 1.0}},
  {"gray to RGBAf32", GRAYf32, {0.75}, ToRGBAf32, RGBAf32, {0.75, 0.75, 0.75, 1.0}},
  // RGBf32: colour by the factor (defaults 1/256, 1/65536.1 as float), alpha by its own scale.
  {"RGBA8 to RGBf32", RGBA8, {255, 128, 0, 64}, ToRGBf32, RGBAf32,
   {0.99609375, 0.5, 0.0, 0.25}},
  {"RGBX8 to RGBf32", RGBX8, {255, 128, 0, 64}, ToRGBf32, RGBf32, {0.99609375, 0.5, 0.0}},
  {"RGBu16 factor 2", RGBu16, {100, 200, 65535}, ToRGBf32Times(2), RGBf32, {200, 400, 131070}},
  {"RGBu16 factor 0", RGBu16, {65535, 0, 1}, ToRGBf32, RGBf32,
   {65535 * 1.5258765e-05f, 0, 1.5258765e-05f}},
  {"RGBAu16 alpha ignores factor", RGBAu16, {2, 3, 4, 65535}, ToRGBf32Times(2), RGBAf32,
   {4, 6, 8, 65535 * 1.5258765e-05f}},
  {"RGBA8 alpha ignores factor", RGBA8, {2, 3, 4, 255}, ToRGBf32Times(2), RGBAf32,
   {4, 6, 8, 0.99609375}},
  {"RGf32 blue 0", RGf32, {0.5, 0.25}, ToRGBf32Times(4), RGBf32, {2, 1, 0}},
  {"GRAYAf32 to RGBf32", GRAYAf32, {0.5, 0.7}, ToRGBf32Times(2), RGBAf32, {1, 1, 1, 0.7}},
  {"GRAYf32 to RGBf32", GRAYf32, {0.5}, ToRGBf32, RGBf32, {0.5, 0.5, 0.5}},
  // 16-bit targets: floats truncated then clamped, 8 bits x256.
  {"RGBAf32 to RGBAu16", RGBAf32, {1.0, 0.5, -0.2, 2.0}, ToRGBAu16, RGBAu16,
   {65535, 32767, 0, 65535}},
  {"huge and NaN to RGBAu16", RGBAf32, {100000.0, NaN, -Inf, Inf}, ToRGBAu16, RGBAu16,
   {65535, 0, 0, 65535}},
  {"GRAYA8 to RGBAu16", GRAYA8, {200, 128}, ToRGBAu16, RGBAu16, {51200, 51200, 51200, 32768}},
  {"RGBA8 to RGBAu16", RGBA8, {255, 0, 1, 255}, ToRGBAu16, RGBAu16, {65280, 0, 256, 65280}},
  {"RGBu16 to RGBAu16", RGBu16, {1, 2, 3}, ToRGBAu16, RGBAu16, {1, 2, 3, 65535}},
  {"GRAYAu16 to RGBAu16", GRAYAu16, {9, 8}, ToRGBAu16, RGBAu16, {9, 9, 9, 8}},
  {"GRAYu16 to RGBAu16", GRAYu16, {9}, ToRGBAu16, RGBAu16, {9, 9, 9, 65535}},
  {"GRAY8 to RGBAu16", GRAY8, {9}, ToRGBAu16, RGBAu16, {2304, 2304, 2304, 65535}},
  {"RGBf32 to RGBu16", RGBf32, {1.0, 0.5, 0.25}, ToRGBu16, RGBu16, {65535, 32767, 16383}},
  {"RGBAf32 to RGBu16", RGBAf32, {1.0, 0.5, NaN, 7}, ToRGBu16, RGBAu16, {65535, 32767, 0, 65535}},
  {"RGBX8 to RGBu16", RGBX8, {255, 1, 0, 9}, ToRGBu16, RGBu16, {65280, 256, 0}},
  {"GRAYAu16 to RGBu16", GRAYAu16, {5, 6}, ToRGBu16, RGBAu16, {5, 5, 5, 6}},
  {"GRAYA8 to RGBu16", GRAYA8, {5, 6}, ToRGBu16, RGBAu16, {1280, 1280, 1280, 1536}},
  {"GRAYu16 to RGBu16", GRAYu16, {5}, ToRGBu16, RGBu16, {5, 5, 5}},
  {"GRAY8 to RGBu16", GRAY8, {5}, ToRGBu16, RGBu16, {1280, 1280, 1280}},
  // Gray-alpha targets.
  {"white RGBAf32 to GRAYAu16", RGBAf32, {1, 1, 1, 1}, ToGrayA16, GRAYAu16, {65535, 65535}},
  {"white RGBAu16 to GRAYAu16", RGBAu16, {65535, 65535, 65535, 7}, ToGrayA16, GRAYAu16, {65535, 7}},
  {"white RGBA8 to GRAYAu16", RGBA8, {255, 255, 255, 255}, ToGrayA16, GRAYAu16, {65280, 65280}},
  {"white RGBX8 to GRAYAu16", RGBX8, {255, 255, 255, 0}, ToGrayA16, GRAYAu16, {65280, 65535}},
  {"white RGBu16 to GRAYAu16", RGBu16, {65535, 65535, 65535}, ToGrayA16, GRAYAu16, {65535, 65535}},
  {"white RGBf32 to GRAYAu16", RGBf32, {1, 1, 1}, ToGrayA16, GRAYAu16, {65535, 65535}},
  {"GRAY8 to GRAYAu16", GRAY8, {200}, ToGrayA16, GRAYAu16, {51200, 65535}},
  {"half RGBAf32 to GRAYAu16", RGBAf32, {0.5, 0.5, 0.5, 0.5}, ToGrayA16, GRAYAu16, {32767, 32767}},
  {"over range to GRAYAu16", RGBAf32, {2, 2, 2, -1}, ToGrayA16, GRAYAu16, {65535, 0}},
  {"GRAYAf32 to GRAYAu16", GRAYAf32, {NaN, 1}, ToGrayA16, GRAYAu16, {0, 65535}},
  {"GRAYf32 to GRAYAu16", GRAYf32, {0.5}, ToGrayA16, GRAYAu16, {32767, 65535}},
  {"red RGBAu16 to GRAYAu16", RGBAu16, {8192, 0, 0, 1}, ToGrayA16, GRAYAu16, {1742, 1}},
  {"half RGBAf32 to GRAYA8", RGBAf32, {0.5, 0.5, 0.5, 0.5}, ToGrayA8, GRAYA8, {127, 127}},
  {"white RGBAu16 to GRAYA8", RGBAu16, {65535, 65535, 65535, 65535}, ToGrayA8, GRAYA8, {255, 255}},
  {"white RGBA8 to GRAYA8", RGBA8, {255, 255, 255, 9}, ToGrayA8, GRAYA8, {255, 9}},
  {"red RGBA8 to GRAYA8", RGBA8, {255, 0, 0, 9}, ToGrayA8, GRAYA8, {53, 9}},
  {"RGBu16 to GRAYA8", RGBu16, {65535, 65535, 65535}, ToGrayA8, GRAYA8, {255, 255}},
  {"RGBX8 to GRAYA8", RGBX8, {255, 255, 255, 0}, ToGrayA8, GRAYA8, {255, 255}},
  {"RGBf32 to GRAYA8", RGBf32, {1, 1, 1}, ToGrayA8, GRAYA8, {255, 255}},
  {"GRAYAf32 to GRAYA8", GRAYAf32, {1, 0.5}, ToGrayA8, GRAYA8, {255, 127}},
  {"GRAYAu16 to GRAYA8", GRAYAu16, {0x1234, 0xABCD}, ToGrayA8, GRAYA8, {0x12, 0xAB}},
  {"GRAYf32 to GRAYA8", GRAYf32, {-1}, ToGrayA8, GRAYA8, {0, 255}},
  {"GRAYu16 to GRAYA8", GRAYu16, {65535}, ToGrayA8, GRAYA8, {255, 255}},
  {"GRAY8 to GRAYA8", GRAY8, {77}, ToGrayA8, GRAYA8, {77, 255}},
  {"over range to GRAYAf32", RGBAf32, {2, 2, 2, -1}, ToGrayAf32, GRAYAf32, {2.0, -1.0}},
  {"white RGBAu16 to GRAYAf32", RGBAu16, {65535, 65535, 65535, 65535}, ToGrayAf32, GRAYAf32,
   {0.99998492, 0.99998492}},
  {"white RGBA8 to GRAYAf32", RGBA8, {255, 255, 255, 255}, ToGrayAf32, GRAYAf32,
   {0.99609417, 0.99609417}},
  {"white RGBf32 to GRAYAf32", RGBf32, {1, 1, 1}, ToGrayAf32, GRAYAf32, {1.0, 1.0}},
  {"white RGBu16 to GRAYAf32", RGBu16, {65535, 65535, 65535}, ToGrayAf32, GRAYAf32,
   {0.99998492, 1.0}},
  {"white RGBX8 to GRAYAf32", RGBX8, {255, 255, 255, 0}, ToGrayAf32, GRAYAf32, {0.99609417, 1.0}},
  {"GRAYf32 to GRAYAf32", GRAYf32, {3.5}, ToGrayAf32, GRAYAf32, {3.5, 1.0}},
  {"GRAYu16 to GRAYAf32", GRAYu16, {65535}, ToGrayAf32, GRAYAf32, {0.99998492, 1.0}},
  {"GRAY8 to GRAYAf32", GRAY8, {255}, ToGrayAf32, GRAYAf32, {0.99609417, 1.0}},
  // Gray targets.
  {"red RGBA8 to GRAY8", RGBA8, {255, 0, 0, 9}, ToGray8, GRAY8, {53}},
  {"white RGBA8 to GRAY8", RGBA8, {255, 255, 255, 9}, ToGray8, GRAY8, {255}},
  {"RGBA8 alpha to GRAY8", RGBA8, {1, 2, 3, 4}, ToGray8Mask(YpCHANNEL_ALPHA), GRAY8, {4}},
  {"RGBA8 green to GRAY8", RGBA8, {1, 2, 3, 4}, ToGray8Mask(YpCHANNEL_GREEN), GRAY8, {2}},
  {"RGBX8 fourth byte to GRAY8", RGBX8, {1, 2, 3, 4}, ToGray8Mask(YpCHANNEL_ALPHA), GRAY8, {4}},
  {"RGBX8 blue to GRAY8", RGBX8, {1, 2, 3, 4}, ToGray8Mask(YpCHANNEL_BLUE), GRAY8, {3}},
  {"half GRAYf32 to GRAY8", GRAYf32, {0.5}, ToGray8, GRAY8, {127}},
  {"one GRAYf32 to GRAY8", GRAYf32, {1.0}, ToGray8, GRAY8, {255}},
  {"two GRAYf32 to GRAY8", GRAYf32, {2.0}, ToGray8, GRAY8, {255}},
  {"negative GRAYf32 to GRAY8", GRAYf32, {-3.0}, ToGray8, GRAY8, {0}},
  {"NaN GRAYf32 to GRAY8", GRAYf32, {NaN}, ToGray8, GRAY8, {0}},
  {"infinite GRAYf32 to GRAY8", GRAYf32, {Inf}, ToGray8, GRAY8, {0}},
  {"negative GRAYi16 to GRAY8", GRAYi16, {-5}, ToGray8, GRAY8, {0}},
  {"top GRAYi16 to GRAY8", GRAYi16, {32767}, ToGray8, GRAY8, {255}},
  {"GRAYu16 to GRAY8", GRAYu16, {0x12AB}, ToGray8, GRAY8, {0x12}},
  {"GRAY8 to GRAY8", GRAY8, {99}, [](YpImage *i) {
     // The source already has the target layout, so the flag of 1 asks for the work to be done
     // anyway; the test expects 0 and a change counter of 1 here as in every other row.
     return YpImage_CreateGray8(i, i, 1, 0, nullptr); }, GRAY8, {99}},
  {"GRAY8 to GRAYf32", GRAY8, {255}, ToGrayf32, GRAYf32, {0.99609375}},
  {"GRAYu16 to GRAYf32", GRAYu16, {65535}, ToGrayf32, GRAYf32, {65535 * 1.5258765e-05f}},
  {"GRAYi16 to GRAYf32", GRAYi16, {-32768}, ToGrayf32, GRAYf32, {-32768 * 3.0517485e-05f}},
  {"RGBAf32 to GRAYf32", RGBAf32, {1, 1, 1, 0}, ToGrayf32, GRAYf32, {1.0}},
  {"RGBAu16 to GRAYf32", RGBAu16, {8192, 0, 0, 0}, ToGrayf32, GRAYf32, {1742 * 1.5258765e-05f}},
  {"RGBX8 to GRAYf32", RGBX8, {255, 0, 0, 0}, ToGrayf32, GRAYf32, {53 * 0.00390625}},
  {"GRAYf32 times 2", GRAYf32, {0.25}, [](YpImage *i) {
     // A multiplier makes the converter recompute although a GRAYf32 buffer is present. Source and
     // target are the same buffer, so 0.25 * 2 = 0.5 is written over the input.
     return YpImage_CreateGrayf32Mult(i, i, YpCHANNEL_INTENSITY, 0, 0, nullptr, 2);
   }, GRAYf32, {0.5}},
  {"GRAY8 to GRAYu16", GRAY8, {200}, ToGrayu16, GRAYu16, {51200}},
  {"RGBA8 to GRAYu16", RGBA8, {255, 0, 0, 0}, ToGrayu16, GRAYu16, {53 * 256}},
  {"RGBAf32 to GRAYu16", RGBAf32, {1, 1, 1, 0}, ToGrayu16, GRAYu16, {65535}},
  {"RGBu16 to GRAYu16", RGBu16, {0, 8192, 0}, ToGrayu16, GRAYu16, {5859}},
  {"GRAYAf32 to GRAYu16", GRAYAf32, {0.5, 0}, ToGrayu16, GRAYu16, {32767}},
  // 8-bit RGBA and RGBX.
  {"negative GRAYi16 to RGBA8", GRAYi16, {-100}, ToRGBA8, RGBA8, {0, 0, 0, 255}},
  {"top GRAYi16 to RGBA8", GRAYi16, {32767}, ToRGBA8, RGBA8, {255, 255, 255, 255}},
  {"GRAYu16 to RGBX8", GRAYu16, {0x12AB}, ToRGBX8, RGBX8, {0x12, 0x12, 0x12, 255}},
  {"RG8 to RGBX8", RG8, {10, 20}, ToRGBX8, RGBA8, {10, 20, 0, 255}},
  {"GRAYA8 to RGBX8", GRAYA8, {7, 9}, ToRGBX8, RGBA8, {7, 7, 7, 9}},
  {"GRAYAu16 to RGBA8", GRAYAu16, {0x1234, 0xABCD}, ToRGBA8, RGBA8, {0x12, 0x12, 0x12, 0xAB}},
  {"GRAY8 to RGBA8", GRAY8, {42}, ToRGBA8, RGBA8, {42, 42, 42, 255}},
  {"RGBu16 to RGBA8", RGBu16, {0x1234, 0x5678, 0x9ABC}, ToRGBA8, RGBA8, {0x12, 0x56, 0x9A, 255}},
  {"RGBX8 to RGBA8", RGBX8, {1, 2, 3, 4}, ToRGBA8, RGBA8, {1, 2, 3, 4}},
  {"RGi16 to RGBA8", RGi16, {-1, 0x1234}, ToRGBA8, RGBA8, {255, 0x12, 0, 255}},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ValueCase. Without it a failing row would be printed as raw bytes instead of by name.
void PrintTo(const ValueCase &c, std::ostream *os)
{
  *os << c.name;
}

// Holds no state; it only ties the parameter type to the suite name that TEST_P and the
// instantiation below share.
class ConvertValues : public testing::TestWithParam<ValueCase> {};

// Runs one table row: fill every pixel with the same input, convert in place, find the target by
// its layout and compare all pixels, so a converter that stops early or skips a row is caught too.
TEST_P(ConvertValues, GiveThePixelsOfTheirRow)
{
  const ValueCase &c = GetParam();
  Image image(3, 2);
  Add(image, c.from, c.in);
  // Some sources, such as RGi16, print a line even when they succeed. That output is dropped here
  // because ConvertDiagnostics checks it. Each capture must be ended before the next begins, as
  // GoogleTest allows only one at a time.
  CaptureStdout();
  EXPECT_EQ(c.convert(image), 0);
  GetCapturedStdout();
  YpPixelBuffer *b = Find(image, c.to);
  ASSERT_NE(b, nullptr) << Formats(image);
  // A freshly added buffer has a counter of 0, so 1 means the target was marked as changed exactly
  // once, also in rows where the target is the source buffer itself.
  EXPECT_EQ(b->ChangeCounter, 1);
  // Six is the 3 x 2 image made above; change both together.
  for (int64_t p = 0; p < 6; p++) {
    std::vector<double> got = Values(b, p);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); i++) {
      // Float rows hold decimal doubles such as 0.0039215, which no float represents exactly.
      // Narrowing both sides to float makes the comparison exact for the nearest float, while
      // integer targets are compared as they are.
      if (c.to.component == F32)
        EXPECT_EQ((float)got[i], (float)c.expected[i]) << "pixel " << p << " channel " << i;
      else
        EXPECT_EQ(got[i], c.expected[i]) << "pixel " << p << " channel " << i;
    }
  }
}

// The row name becomes part of the test name, so names must stay distinct after the replacement
// below.
INSTANTIATE_TEST_SUITE_P(Rows, ConvertValues, testing::ValuesIn(valueCases),
                         [](const testing::TestParamInfo<ValueCase> &info) {
                           std::string name = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores here, so "u16
                           // to RGBAf32" becomes "u16_to_RGBAf32". The cast to unsigned char
                           // matters because isalnum is undefined for negative char values.
                           for (char &ch : name)
                             if (!isalnum((unsigned char)ch))
                               ch = '_';
                           return name;
                         });

// --- the conversion frame ---

TEST(ConvertFrame, PresentResultAnswersNothingToDo)
{
  Image image(2, 2);
  YpPixelBuffer *rgbaf = Add(image, RGBAf32, {1, 1, 1, 1});
  Add(image, RGBA8, {1, 2, 3, 4});
  YpPixelBuffer *out = nullptr;
  // An RGBAf32 buffer satisfies a request for RGBf32. It is handed out as it is, and the untouched
  // counter and buffer count show that the RGBA8 buffer next to it was not converted.
  EXPECT_EQ(YpImage_CreateRGBf32(image, image, 0, 0, &out), YRES_NOTHING_TO_DO);
  EXPECT_EQ(out, rgbaf);
  EXPECT_EQ(rgbaf->ChangeCounter, 0);
  EXPECT_EQ(image->PixelBuffers_Count, 2);

  // An RGBA8 buffer answers both 8-bit requests; the RGBA test comes first.
  out = nullptr;
  EXPECT_EQ(YpImage_CreateRGBX8(image, image, 0, 0, &out), YRES_NOTHING_TO_DO);
  EXPECT_EQ(out, image.buffer(1));
  // The first call builds the GRAYAu16 buffer and the second finds it. The counter of 1 afterwards
  // shows that the second call did not write again.
  EXPECT_EQ(YpImage_CreateGrayA16(image, image, 0, 0), 0);
  EXPECT_EQ(YpImage_CreateGrayA16(image, image, 0, 0), YRES_NOTHING_TO_DO);
  EXPECT_EQ(Find(image, GRAYAu16)->ChangeCounter, 1);
}

// Source and destination hold different layouts here, so the result of the presence check tells
// which of the two images was searched.
TEST(ConvertFrame, SkipFlagLooksAtTheDestination)
{
  Image source(2, 1), destination(2, 1);
  Add(source, RGBA8, {255, 255, 255, 255});
  YpPixelBuffer *existing = Add(destination, RGBAf32, {0, 0, 0, 0});
  YpPixelBuffer *out = nullptr;
  EXPECT_EQ(YpImage_CreateRGBAf32(source, destination, 1, 0, &out), YRES_NOTHING_TO_DO);
  EXPECT_EQ(out, existing);
  // With the flag clear the existing target is reused rather than a second one added: the pointer
  // stays the same, the count stays 1, and the zeros become 255 * 0.0039215 = 0.9999825.
  EXPECT_EQ(YpImage_CreateRGBAf32(source, destination, 0, 0, &out), 0);
  EXPECT_EQ(out, existing);
  EXPECT_FLOAT_EQ(Values(existing, 1)[0], 0.9999825f);
  EXPECT_EQ(destination->PixelBuffers_Count, 1);

  // Converting into itself twice copies the buffer onto itself.
  EXPECT_EQ(YpImage_CreateRGBAf32(destination, destination, 0, 0, &out), 0);
  EXPECT_EQ(YpImage_CreateRGBAf32(destination, destination, 0, 0, &out), 0);
  EXPECT_EQ(destination->PixelBuffers_Count, 1);
  // One change from the conversion out of the other image plus two from the self-conversions. The
  // value below is unchanged, so copying onto itself applies no further scaling.
  EXPECT_EQ(existing->ChangeCounter, 3);
  EXPECT_FLOAT_EQ(Values(existing, 1)[0], 0.9999825f);
}

TEST(ConvertFrame, DropOthersOnlyInPlace)
{
  Image image(2, 2), other(2, 2);
  Add(image, RGBA8, {1, 2, 3, 4});
  Add(image, GRAY8, {5});
  YpPixelBuffer *out = nullptr;
  // The drop flag is set, but source and destination differ, so both buffers of the source
  // survive.
  EXPECT_EQ(YpImage_CreateRGBAu16(image, other, 0, 1, &out), 0);
  EXPECT_EQ(image->PixelBuffers_Count, 2);
  EXPECT_EQ(other->PixelBuffers_Count, 1);
  EXPECT_EQ(YpImage_CreateRGBAu16(image, image, 0, 0, &out), 0);
  EXPECT_EQ(image->PixelBuffers_Count, 3);
  // In place the same flag removes all three earlier buffers, the source of the conversion among
  // them, so the result has to be complete before anything is dropped.
  EXPECT_EQ(YpImage_CreateGrayAf32(image, image, 0, 1), 0);
  ASSERT_EQ(image->PixelBuffers_Count, 1);
  EXPECT_EQ(Formats(image), "GRAYAf32");
}

// A destination of another size is resized from 7 x 9 to 3 x 2, and its unrelated GRAY8 buffer is
// kept. YpImage_CreateGrayu16 behaves differently and refuses unequal sizes.
TEST(ConvertFrame, DestinationTakesTheSourceSize)
{
  Image source(3, 2), destination(7, 9);
  Add(source, RGBX8, {1, 2, 3, 4});
  Add(destination, GRAY8, {0});
  EXPECT_EQ(YpImage_CreateRGBf32(source, destination, 0, 0, nullptr), 0);
  EXPECT_EQ(destination->Width, 3);
  EXPECT_EQ(destination->Height, 2);
  EXPECT_EQ(Formats(destination), "GRAYu8|RGBf32");
}

TEST(ConvertFrame, RowsAreWalkedAtTheirOwnLength)
{
  // A gray source whose rows are padded to 4 bytes.
  Image image(3, 2);
  YpPixelBuffer *gray = nullptr;
  // Added without YpCREATE_ALLOCATE so that the row alignment can be set first; the resize below
  // then lays out the memory with 4 bytes per row for 3 pixels.
  ASSERT_EQ(YpImage_PixelBufferAdd(image, YpPIXEL_GRAY, 0, U8, 0, &gray), 0);
  gray->RowAlignment = 4;
  YpImage_Resize(image, 3, 2, 1);
  ASSERT_EQ(gray->BytesPerRow, 4);
  // The fourth byte of each row is padding. A converter that read the rows as packed would take
  // index 3, a 0, for the first pixel of the second row instead of the 4 expected below.
  const uint8_t rows[] = {1, 2, 3, 0, 4, 5, 6, 0};
  memcpy(gray->Data, rows, sizeof rows);
  YpPixelBuffer *out = nullptr;
  EXPECT_EQ(YpImage_CreateRGBA8(image, image, 0, 0, &out), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Pixel(out, 0, 1), (std::vector<uint8_t>{4, 4, 4, 255}));
  EXPECT_EQ(Pixel(out, 2, 1), (std::vector<uint8_t>{6, 6, 6, 255}));
}

// Zero pixels is a valid input and not an error: the call answers 0, and the target buffer is
// still created, handed out and counted as changed once.
TEST(ConvertFrame, EmptySourceGivesEmptyTarget)
{
  Image image(0, 0);
  Add(image, RGBA8, {});
  YpPixelBuffer *out = nullptr;
  EXPECT_EQ(YpImage_CreateRGBAf32(image, image, 0, 0, &out), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->ChangeCounter, 1);
}

TEST(ConvertFrame, SourceWithoutPixelsIsNoMemory)
{
  Image image(2, 2);
  YpPixelBuffer *b = nullptr;
  // The format is recognised but the buffer has no pixel memory, unlike the empty image above,
  // which has a size of 0 and succeeds. The count afterwards shows that the failure leaves no
  // half-made target behind.
  ASSERT_EQ(YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 0, U8, 0, &b), 0);
  EXPECT_EQ(YpImage_CreateRGBAf32(image, image, 0, 0, nullptr), YRES_NO_MEMORY);
  EXPECT_EQ(image->PixelBuffers_Count, 1);
}

TEST(ConvertFrame, ForcedTargetsInTheSource)
{
  {
    // RGBf32 rewrites the source's RGBAu16 buffer in place, alpha 65535.
    Image image(2, 1);
    YpPixelBuffer *rgba = Add(image, RGBAu16, {1, 2, 3, 4});
    Add(image, RGBf32, {1.0, 0.5, 0.25});
    YpPixelBuffer *out = nullptr;
    // Without the flag the RGBAu16 buffer could itself answer the request. Forced, it is
    // overwritten from the floats: 0.5 * 65535 = 32767.5 gives 32767 and 0.25 * 65535 = 16383.75
    // gives 16383. Its old alpha of 4 is lost because RGBf32 has none to offer.
    EXPECT_EQ(YpImage_CreateRGBu16(image, image, 1, 0, &out), 0);
    EXPECT_EQ(out, rgba);
    EXPECT_EQ(Values(rgba, 1), (std::vector<double>{65535, 32767, 16383, 65535}));
    EXPECT_EQ(image->PixelBuffers_Count, 2);
  }
  {
    // A forced float conversion scales the source's RGBAf32 colour, not its alpha.
    Image source(2, 1), destination(2, 1);
    YpPixelBuffer *rgba = Add(source, RGBAf32, {0.5, 1, 2, 0.5});
    YpPixelBuffer *out = nullptr;
    // The result stays in the source image although another destination is given, so the caller
    // has to use the buffer handed out and not search the destination, which remains empty.
    EXPECT_EQ(YpImage_CreateRGBf32Mult(source, destination, 1, 0, &out, 2), 0);
    EXPECT_EQ(out, rgba);
    EXPECT_EQ(Values(rgba, 0), (std::vector<double>{1, 2, 4, 0.5}));
    EXPECT_EQ(destination->PixelBuffers_Count, 0);
  }
}

TEST(ConvertFrame, GrayResultsAreLookedForInTheDestination)
{
  Image image(2, 1);
  Add(image, RGBA8, {255, 255, 255, 255});
  YpPixelBuffer *gray = Add(image, GRAYf32, {0.25});
  YpPixelBuffer *out = nullptr;
  // A multiplier of 0 lets the existing GRAYf32 buffer answer the request, whatever its values
  // are.
  EXPECT_EQ(YpImage_CreateGrayf32Mult(image, image, YpCHANNEL_INTENSITY, 0, 0, &out, 0),
            YRES_NOTHING_TO_DO);
  EXPECT_EQ(out, gray);
  // A multiplier recomputes; the luma of the RGBA8 source comes first.
  EXPECT_EQ(YpImage_CreateGrayf32Mult(image, image, YpCHANNEL_INTENSITY, 0, 0, &out, 2), 0);
  EXPECT_EQ(out, gray);
  // White has a luma of 255, and an explicit multiplier replaces the usual 1/256 scale, so the
  // result is 255 * 2 = 510. Scaling the old gray value would have given 0.25 * 2 = 0.5, which is
  // how the two sources are told apart.
  EXPECT_FLOAT_EQ(Values(gray, 0)[0], 510.0f);

  YpPixelBuffer *gray8 = Add(image, GRAY8, {1});
  // The flag of 1 forces the work: the GRAY8 buffer that held 1 is rewritten in place with the
  // luma 255, and no fourth buffer appears.
  EXPECT_EQ(YpImage_CreateGray8(image, image, 1, 0, &out), 0);
  EXPECT_EQ(out, gray8);
  EXPECT_EQ(Values(gray8, 1)[0], 255);
  EXPECT_EQ(image->PixelBuffers_Count, 3);
}

// --- diagnostics ---

struct DiagCase {
  const char *name;
  // The only buffer in the image, so the converter has no other source to fall back on.
  Format only;
  Convert convert;
  // Not always an error: several rows print a line and still return 0.
  int result;
  std::string text; // %F: the source file, %I: the image's address
};

// Same role as the overload for ValueCase: failures show the row's name.
void PrintTo(const DiagCase &c, std::ostream *os)
{
  *os << c.name;
}

// The spacing around the yellow text differs between converters and is reproduced exactly. Rows
// with a result of 0 cover requests that are reported yet counted as success, such as an unknown
// channel mask, while rows with YRES_UNRECOGNIZED_FORMAT must also leave the image's formats as
// they were.
const DiagCase diagCases[] = {
  {"RGBAf32", CI8, ToRGBAf32, YRES_UNRECOGNIZED_FORMAT,
   "YpImage_CreateRGBAf32() ConvertFloat.cpp:# " + Yellow("IMPLEMENT ME") + " [COLORINDEXu8]\n"},
  {"RGBf32", RGB8, ToRGBf32, YRES_UNRECOGNIZED_FORMAT,
   "YpImage_CreateRGBf32Mult() ConvertFloat.cpp:# " + Yellow("IMPLEMENT ME") + " [RGBu8]\n"},
  {"RGBu16 takes no RGBA8", RGBA8, ToRGBu16, YRES_UNRECOGNIZED_FORMAT,
   "YpImage_CreateRGBu16() Convert16.cpp:# " + Yellow("IMPLEMENT ME") + " [RGBAu8]\n"},
  {"RGBAu16", RGBf32, ToRGBAu16, YRES_UNRECOGNIZED_FORMAT,
   "YpImage_CreateRGBAu16() Convert16.cpp:# " + Yellow("IMPLEMENT ME") + " [RGBf32]\n"},
  {"GrayA16", GRAYu16, ToGrayA16, YRES_UNRECOGNIZED_FORMAT,
   "YpImage_CreateGrayA16() ConvertGrayAlpha.cpp:# source pixel format GRAYu16 not implemented "
   "yet\n"},
  {"GrayA8", CI8, ToGrayA8, YRES_UNRECOGNIZED_FORMAT,
   "YpImage_CreateGrayA8() ConvertGrayAlpha.cpp:# source pixel format COLORINDEXu8 not "
   "implemented yet\n"},
  {"GrayAf32", GRAYA8, ToGrayAf32, YRES_UNRECOGNIZED_FORMAT,
   "YpImage_CreateGrayAf32() ConvertGrayAlpha.cpp:#  " + Yellow("IMPLEMENT ME") +
       " Source pixel format GRAYAu8\n"},
  {"Grayf32", RGB8, ToGrayf32, YRES_UNRECOGNIZED_FORMAT,
   "YpImage_CreateGrayf32Mult() ConvertGray.cpp:# source pixel format RGBu8 not implemented "
   "yet\n"},
  {"Gray8", RGB8, ToGray8, YRES_UNRECOGNIZED_FORMAT,
   "YpImage_CreateGray8FromChannels() ConvertGray.cpp:# " + Yellow("IMPLEMENT ME") +
       " [RGBu8]\n"},
  {"Gray8 unknown mask", RGBA8, ToGray8Mask(3), 0,
   "YpImage_CreateGray8FromChannels() ConvertGray.cpp:#  " + Yellow("IMPLEMENT ME") +
       "  00000003\n"},
  {"Gray8 from RG8", RG8, ToGray8, 0,
   "YpImage_CreateGray8FromChannels() ConvertGray.cpp:#  " + Green("RG") +
       "  PDImage %I  PFromChannels 1000\n"},
  {"Gray8 from RG8 red", RG8, ToGray8Mask(1), 0,
   "YpImage_CreateGray8FromChannels() ConvertGray.cpp:#  " + Green("RG") +
       "  PDImage %I  PFromChannels 0001\nYpImage_CreateGray8FromChannels() ConvertGray.cpp:#  " +
       Green("R") + "\n"},
  {"Grayf32 mask", GRAY8, [](YpImage *i) {
     // Mask 1 is a single channel and not the intensity; the request is reported with its mask in
     // hexadecimal and still answers 0.
     return YpImage_CreateGrayf32Mult(i, i, 1, 0, 0, nullptr, 0); }, 0,
   "YpImage_CreateGrayf32Mult() ConvertGray.cpp:#  " + Yellow("IMPLEMENT ME") +
       "  PFromChannels 00000001\n"},
  {"RGBX8", RGB8, [](YpImage *i) {
     return YpImage_CreateRGBX8(i, i, 0, 0, nullptr); }, YRES_UNRECOGNIZED_FORMAT,
   "_ImageCreateRGBA8_or_RGBX8() Convert8.cpp:# " + std::string(YCodeYellow) +
       "IMPLEMENT ME  [%I:] [RGBu8]" + YCodeNormal + "\n"},
  {"RGBX8 forced on RGBA8", RGBA8, [](YpImage *i) {
     // Unforced, an RGBA8 buffer answers a request for RGBX8 with YRES_NOTHING_TO_DO. Forcing
     // turns that shortcut off, and then RGBA8 is no accepted source, hence the error.
     return YpImage_CreateRGBX8(i, i, 1, 0, nullptr); }, YRES_UNRECOGNIZED_FORMAT,
   "_ImageCreateRGBA8_or_RGBX8() Convert8.cpp:# " + std::string(YCodeYellow) +
       "IMPLEMENT ME  [%I:] [RGBAu8]" + YCodeNormal + "\n"},
  {"RGi16", RGi16, ToRGBA8, 0, "_ImageCreateRGBA8_or_RGBX8() Convert8.cpp:#  " + Green("RGi16") +
       "\n"},
};

// Stateless like ConvertValues; a suite of its own keeps the two parameter types apart.
class ConvertDiagnostics : public testing::TestWithParam<DiagCase> {};

// Compares everything the conversion prints with the row's text, after the line number has been
// masked and the image address filled in.
TEST_P(ConvertDiagnostics, PrintTheirLine)
{
  const DiagCase &c = GetParam();
  Image image(2, 1);
  Add(image, c.only, {1, 2, 3, 4});
  std::string before = Formats(image);
  CaptureStdout();
  EXPECT_EQ(c.convert(image), c.result);
  std::string text = Diag(GetCapturedStdout());
  char address[32];
  // How %p looks depends on the C library, so the expected address is produced at run time with
  // the same format instead of being written into the table.
  snprintf(address, sizeof address, "%p", (void *)image.p);
  std::string expected = std::regex_replace(c.text, std::regex("%I"), address);
  EXPECT_EQ(text, expected);
  // Rows that succeed may add a target buffer, so only the failing ones are required to leave the
  // list of formats unchanged.
  if (c.result != 0) {
    EXPECT_EQ(Formats(image), before);
  }
}

INSTANTIATE_TEST_SUITE_P(NoSource, ConvertDiagnostics, testing::ValuesIn(diagCases),
                         [](const testing::TestParamInfo<DiagCase> &info) {
                           // Same replacement as for the value rows: "RGBu16 takes no RGBA8"
                           // becomes "RGBu16_takes_no_RGBA8".
                           std::string name = info.param.name;
                           for (char &ch : name)
                             if (!isalnum((unsigned char)ch))
                               ch = '_';
                           return name;
                         });

TEST(ConvertGray, SixteenBitsNeedsTheSourceSize)
{
  Image source(2, 2), destination(3, 2);
  Add(source, GRAY8, {200});
  CaptureStdout();
  // 2 x 2 against 3 x 2 is refused before a target is added, in contrast to
  // DestinationTakesTheSourceSize, where the RGBf32 converter resizes the destination.
  EXPECT_EQ(YpImage_CreateGrayu16(source, destination, 0, 0, nullptr), YRES_INCOMPATIBLE_DATA);
  EXPECT_EQ(Diag(GetCapturedStdout()), "YpImage_CreateGrayu16() ConvertGray.cpp:#  " +
                                           Yellow("SImage and DImage have different sizes") +
                                           "\n");
  EXPECT_EQ(destination->PixelBuffers_Count, 0);
  EXPECT_EQ(YpImage_CreateGray16Ch(), YRES_NOT_IMPLEMENTED);
}

// --- the 8-bit builder ---

TEST(ConvertRGBA8, HighRangeSourcesAreHandedOn)
{
  {
    Image image(2, 1);
    Add(image, RGBAf32, {1, 0.5, 0, 1});
    YpPixelBuffer *rgba = Add(image, RGBA8, {1, 2, 3, 4});
    YpPixelBuffer *out = nullptr;
    // The RGBA8 buffer answers first, although a float buffer with more range is present.
    EXPECT_EQ(YpImage_CreateRGBA8(image, image, 0, 0, &out), YRES_NOTHING_TO_DO);
    EXPECT_EQ(out, rgba);
    // Forced, the work goes to another conversion, and two things differ from the direct path: the
    // out pointer is set to nullptr despite the result 0, and the drop flag has no effect, so both
    // buffers remain. The pixels arrive in the existing RGBA8 buffer, with 0.5 truncated to 127.
    EXPECT_EQ(YpImage_CreateRGBA8(image, image, 1, 1, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(image->PixelBuffers_Count, 2);
    EXPECT_EQ(Values(rgba, 1), (std::vector<double>{255, 127, 0, 255}));
  }
  {
    Image image(2, 1);
    Add(image, RGBAu16, {0x1234, 0, 0xFFFF, 0x8000});
    // The source has alpha, so even a request for RGBX8 yields RGBA8. Each component keeps its
    // high byte: 0x1234 becomes 0x12 and 0x8000 becomes 0x80.
    EXPECT_EQ(YpImage_CreateRGBX8(image, image, 0, 0, nullptr), 0);
    YpPixelBuffer *rgba = Find(image, RGBA8);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(Values(rgba, 0), (std::vector<double>{0x12, 0, 0xFF, 0x80}));
  }
  {
    Image image(2, 1);
    Add(image, RGBf32, {1, 0, 0});
    CaptureStdout();
    // The reverse case: without alpha in the source, a request for RGBA8 yields RGBX8 with a
    // fourth byte of 255. Callers must not assume the layout they asked for.
    EXPECT_EQ(YpImage_CreateRGBA8(image, image, 0, 0, nullptr), 0);
    GetCapturedStdout();
    YpPixelBuffer *rgbx = Find(image, RGBX8);
    ASSERT_NE(rgbx, nullptr);
    EXPECT_EQ(Values(rgbx, 1), (std::vector<double>{255, 0, 0, 255}));
  }
  {
    // A float buffer without pixels: the failure of its conversion is passed on.
    Image image(2, 1);
    ASSERT_EQ(YpImage_PixelBufferAdd(image, YpPIXEL_RGBA, 0, F32, 0, nullptr), 0);
    // Only the sign is checked: failures are negative, so any error from the inner conversion will
    // do as long as it is not swallowed.
    EXPECT_LT(YpImage_CreateRGBA8(image, image, 0, 0, nullptr), 0);
  }
}

TEST(ConvertRGBA8, RGBX8BecomesRGBA8WithItsFourthByte)
{
  Image image(2, 1);
  YpPixelBuffer *rgbx = Add(image, RGBX8, {1, 2, 3, 4});
  YpPixelBuffer *out = nullptr;
  EXPECT_EQ(YpImage_CreateRGBX8(image, image, 0, 0, &out), YRES_NOTHING_TO_DO);
  EXPECT_EQ(out, rgbx);
  // Forced, the RGBX8 buffer is its own target and stays RGBX8.
  EXPECT_EQ(YpImage_CreateRGBX8(image, image, 1, 0, &out), 0);
  EXPECT_EQ(out, rgbx);
  EXPECT_EQ(Formats(image), "RGBXu8");
  // RGBX8 does not satisfy a request for RGBA8, so a new buffer is made. The fourth byte is copied
  // as alpha and stays 4 instead of becoming 255, and the drop flag then removes the RGBX8 buffer.
  EXPECT_EQ(YpImage_CreateRGBA8(image, image, 0, 1, &out), 0);
  EXPECT_EQ(Formats(image), "RGBAu8");
  EXPECT_EQ(Values(out, 1), (std::vector<double>{1, 2, 3, 4}));
}

// --- palettes ---

TEST(ConvertPalette, IndicesGiveTheirColourAndOutsideOpaqueBlack)
{
  Image image(4, 1);
  image->NumOfPaletteColors = 4;
  // calloc leaves entries 0 and 2 as zeros; only 1 and 3 get colours. Palette components are 16
  // bits wide, so 8-bit results take their high byte: 32768 gives 128 and 0x1200 gives 0x12.
  image->Palette = (YcRGBAiColor *)calloc(4, sizeof(YcRGBAiColor));
  image->Palette[3] = {65535, 32768, 0, 65535};
  image->Palette[1] = {0x1200, 0x3400, 0x5600, 0x7800};
  YpPixelBuffer *index = Add(image, CI8, {0});
  // With 4 colours the valid indices are 0 to 3. Index 4 is the first one outside and 255 the
  // largest an 8-bit index can hold, so both ends of the outside range are tried.
  uint8_t indices[] = {3, 1, 4, 255};
  memcpy(index->Data, indices, 4);

  EXPECT_EQ(YpImage_CreateRGBA8(image, image, 0, 0, nullptr), 0);
  YpPixelBuffer *rgba = Find(image, RGBA8);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(Values(rgba, 0), (std::vector<double>{255, 128, 0, 255}));
  EXPECT_EQ(Values(rgba, 1), (std::vector<double>{0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(Values(rgba, 2), (std::vector<double>{0, 0, 0, 255}));
  EXPECT_EQ(Values(rgba, 3), (std::vector<double>{0, 0, 0, 255}));

  // The RGBX8 form drops the palette alpha.
  YpPixelBuffer *rgbx = YpImage_ColorIndex8ToRGBX8(image);
  ASSERT_NE(rgbx, nullptr);
  EXPECT_EQ(Values(rgbx, 1), (std::vector<double>{0x12, 0x34, 0x56, 255}));
  EXPECT_EQ(Values(rgbx, 3), (std::vector<double>{0, 0, 0, 255}));

  // Gray from the palette: one channel's high byte, or the luma.
  EXPECT_EQ(YpImage_CreateGray8FromChannels(image, image, YpCHANNEL_GREEN, 0, 0, nullptr), 0);
  YpPixelBuffer *gray = Find(image, GRAY8);
  EXPECT_EQ(Values(gray, 0)[0], 128);
  EXPECT_EQ(Values(gray, 1)[0], 0x34);
  EXPECT_EQ(Values(gray, 3)[0], 0);
  // Forced, because the GRAY8 buffer from the call above would already satisfy the request. The
  // same buffer is rewritten, so the pointer found earlier is used again below.
  EXPECT_EQ(YpImage_CreateGray8(image, image, 1, 0, nullptr), 0);
  // Blue is 0 and drops out, leaving (3538890 + 5996544) >> 16 = 145. Eight bits of the shift undo
  // the weights' sum of 256, the other eight reduce 16 bits to 8.
  EXPECT_EQ(Values(gray, 0)[0], (54 * 65535 + 183 * 32768) >> 16);
}

TEST(ConvertPalette, MissingPaletteIsSafe)
{
  {
    // No colours: nothing is done and nothing handed out.
    Image image(2, 1);
    Add(image, CI8, {1});
    // Starts as a valid pointer so that the nullptr checked below proves that the call wrote it.
    YpPixelBuffer *out = image.buffer(0);
    EXPECT_EQ(YpImage_CreateRGBA8(image, image, 0, 0, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(image->PixelBuffers_Count, 1);
  }
  {
    // A colour count without colours: every index is outside the palette.
    Image image(2, 1);
    // The count says 5 but no palette is set, so index 1 is below the count and must still not be
    // looked up; it comes out as opaque black.
    image->NumOfPaletteColors = 5;
    Add(image, CI16, {1});
    EXPECT_EQ(YpImage_CreateRGBX8(image, image, 0, 1, nullptr), 0);
    ASSERT_EQ(image->PixelBuffers_Count, 1);
    EXPECT_EQ(Values(image.buffer(0), 1), (std::vector<double>{0, 0, 0, 255}));
    // The drop flag above removed the index buffer, so there is nothing left to convert and the
    // answer is nullptr.
    EXPECT_EQ(YpImage_ColorIndex8ToRGBX8(image), nullptr);
    // Brings the count back in line with the absent palette before the image goes out of scope.
    image->NumOfPaletteColors = 0;
  }
}

// --- the dispatcher ---

struct DispatchCase {
  int32_t type, component;
  Format made;
  // RGBX8 is the source unless a row names another; the RGBAu16 row uses GRAY8.
  Format from = RGBX8;
};

TEST(ConvertDispatch, CallsTheConverterOfThePair)
{
  const DispatchCase cases[] = {
    {YpPIXEL_GRAY, U8, GRAY8},        {YpPIXEL_GRAY, U16, GRAYu16},
    {YpPIXEL_GRAY, F32, GRAYf32},     {YpPIXEL_GRAYA, U8, GRAYA8},
    {YpPIXEL_GRAYA, U16, GRAYAu16},   {YpPIXEL_GRAYA, F32, GRAYAf32},
    {YpPIXEL_RGB, U8, RGBX8},         {YpPIXEL_RGB, U16, RGBu16},
    {YpPIXEL_RGB, F32, RGBf32},       {YpPIXEL_RGBA, U8, RGBA8},
    {YpPIXEL_RGBA, U16, RGBAu16, GRAY8},     {YpPIXEL_RGBA, F32, RGBAf32},
  };
  for (const DispatchCase &c : cases) {
    Image image(2, 1);
    Add(image, c.from, {9, 9, 9, 9});
    // The channel count is passed as 0, leaving the pair of type and component to choose the
    // converter. Dropping the others in place leaves one buffer, so the two checks below show that
    // the right converter ran and made nothing extra.
    EXPECT_EQ(YpImage_CreatePixelFormat(image, image, c.type, 0, c.component, 1, 1), 0)
        << c.type << " " << c.component;
    ASSERT_EQ(image->PixelBuffers_Count, 1);
    EXPECT_NE(Find(image, c.made), nullptr) << Formats(image);
  }
}

TEST(ConvertDispatch, OtherPairsAreNotImplemented)
{
  Image image(1, 1);
  Add(image, GRAY8, {1});
  // The texts differ because the dispatcher adds a number for some pairs and none for others.
  const struct {
    int32_t type, component;
    std::string text;
  } cases[] = {
    {YpPIXEL_RG, U8, Yellow("IMPLEMENT ME") + "\n"},
    {YpPIXEL_GRAY, F16, Yellow("IMPLEMENT ME") + "  10\n"},
    {YpPIXEL_SPECTRAL, F32, Yellow("IMPLEMENT ME") + "  7\n"},
  };
  for (const auto &c : cases) {
    CaptureStdout();
    EXPECT_EQ(YpImage_CreatePixelFormat(image, image, c.type, 0, c.component, 0, 0),
              YRES_NOT_IMPLEMENTED);
    EXPECT_EQ(Diag(GetCapturedStdout()),
              "YpImage_CreatePixelFormat() CreatePixelFormat.cpp:#  " + c.text);
  }
  // Checked once after the loop: none of the three refused requests added a buffer.
  EXPECT_EQ(image->PixelBuffers_Count, 1);
}

// --- small conversions and built-in images ---

TEST(ConvertRGB8, PackedArraysAndRGBX8)
{
  const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  uint8_t rgbx[12];
  // Filled with a value that is neither input nor expected output, so the call with a count of 0
  // can be shown to write nothing, and a fourth byte that is not set would show up.
  memset(rgbx, 0xEE, sizeof rgbx);
  Yp_RGB8ToRGBX8(rgb, rgbx, 0);
  EXPECT_EQ(rgbx[0], 0xEE);
  Yp_RGB8ToRGBX8(rgb, rgbx, 3);
  const uint8_t expected[] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
  EXPECT_EQ(memcmp(rgbx, expected, 12), 0);
  uint8_t back[9] = {};
  Yp_RGBX8ToRGB8(rgbx, back, 3);
  EXPECT_EQ(memcmp(back, rgb, 9), 0);

  Image image(3, 1);
  Add(image, GRAY8, {0});
  // The raw array carries no size, so it has to hold width * height packed pixels, here 9 bytes.
  // The GRAY8 buffer that was there before is gone afterwards.
  EXPECT_EQ(YpImage_RGB8ToRGBX8(image, rgb), 0);
  ASSERT_EQ(image->PixelBuffers_Count, 1);
  EXPECT_EQ(Values(image.buffer(0), 2), (std::vector<double>{7, 8, 9, 255}));
  // Given nullptr, the function allocates the packed array itself and the caller has to free it.
  uint8_t *packed = YpImage_RGBX8ToRGB8(image, nullptr);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(memcmp(packed, rgb, 9), 0);
  free(packed);

  // The image's own RGB8 buffer as the source: read before it is dropped.
  Image own(4, 4);
  Add(own, GRAY8, {0});
  YpPixelBuffer *packedOwn = AddPattern(own, YpPIXEL_RGB, 3, U8);
  // The function takes packed bytes, so passing a buffer's own data is right only if its rows have
  // no padding: 4 pixels of 3 bytes are 12.
  ASSERT_EQ(packedOwn->BytesPerRow, 4 * 3);
  // Copied first, because the conversion removes this buffer and its memory can't be read
  // afterwards.
  const std::vector<uint8_t> before(packedOwn->Data, packedOwn->Data + 4 * 4 * 3);
  EXPECT_EQ(YpImage_RGB8ToRGBX8(own, packedOwn->Data), 0);
  ASSERT_EQ(own->PixelBuffers_Count, 1);
  uint8_t *after = YpImage_RGBX8ToRGB8(own, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(after, after + before.size()), before);
  // Pixel 15 starts at byte 45, where the pattern holds 46, so the last pixel of the image was
  // read before the source went away.
  EXPECT_EQ(Values(own.buffer(0), 15), (std::vector<double>{46, 47, 48, 255}));
  free(after);

  Image none(3, 1);
  uint8_t mine[9];
  EXPECT_EQ(YpImage_RGBX8ToRGB8(none, nullptr), nullptr);
  // Without an RGBX8 buffer the caller's array is still returned, so a non-null result does not
  // prove that pixels were written. Only the pointer is compared here, as the array is never
  // filled.
  EXPECT_EQ(YpImage_RGBX8ToRGB8(none, mine), mine);
}

TEST(ConvertRGB8, RGBA8ToRGBf32DropsAlpha)
{
  Image image(2, 1);
  Add(image, RGBA8, {255, 128, 0, 7});
  // Unlike YpImage_CreateRGBf32, which gives RGBAf32 for an RGBA8 source, this call produces plain
  // RGBf32 and the alpha of 7 disappears. The scale is 1/256: 255 gives 0.99609375 and 128 gives
  // 0.5.
  EXPECT_EQ(YpImage_RGBA8ToRGBf32(image), 0);
  YpPixelBuffer *b = Find(image, RGBf32);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Values(b, 1), (std::vector<double>{0.99609375, 0.5, 0}));
  EXPECT_EQ(b->ChangeCounter, 1);
  Image gray(2, 1);
  Add(gray, GRAY8, {1});
  EXPECT_EQ(YpImage_RGBA8ToRGBf32(gray), YRES_UNRECOGNIZED_FORMAT);
}

TEST(ConvertCImage, BuiltInRecords)
{
  std::vector<uint8_t> pixels(64 * 64 * 4);
  // Since 7 is odd, the values run through all 256 bytes before they repeat, so shifted or swapped
  // channels do not compare equal.
  for (size_t i = 0; i < pixels.size(); i++)
    pixels[i] = (uint8_t)(i * 7);
  YpCImage record{64, 64, 4, U8, pixels.data()};
  {
    Image image(YpImage_FromCImage(&record));
    ASSERT_NE(image.p, nullptr);
    EXPECT_EQ(image->Width, 64);
    ASSERT_EQ(Formats(image), "RGBAu8");
    EXPECT_EQ(memcmp(image.buffer(0)->Data, pixels.data(), pixels.size()), 0);
    EXPECT_EQ(image.buffer(0)->ChangeCounter, 1);
  }
  {
    // Uses only the first 18 bytes, 3 * 2 pixels of 3 channels. Pixel 5 is therefore bytes 15 to
    // 17, and the fourth byte that the records of 3 channels lack becomes 255.
    YpCImage rgb{3, 2, 3, U8, pixels.data()};
    Image image(YpImage_FromCImageC(&rgb, &YpImage_class));
    ASSERT_NE(image.p, nullptr);
    ASSERT_EQ(Formats(image), "RGBXu8");
    EXPECT_EQ(Values(image.buffer(0), 5), (std::vector<double>{(double)pixels[15], (double)pixels[16], (double)pixels[17], 255}));
  }
  // The rejected records differ in what they print: a component type other than U8 is refused
  // silently, while an unsupported channel count with U8 prints a line giving the count and the
  // type.
  YpCImage wrongType{2, 2, 4, U16, pixels.data()};
  CaptureStdout();
  EXPECT_EQ(YpImage_FromCImage(&wrongType), nullptr);
  EXPECT_EQ(GetCapturedStdout(), "");
  YpCImage twoChannels{2, 2, 2, U8, pixels.data()};
  CaptureStdout();
  EXPECT_EQ(YpImage_FromCImage(&twoChannels), nullptr);
  EXPECT_EQ(Diag(GetCapturedStdout()),
            "YpImage_FromCImage() CImage.cpp:# " + Yellow("IMPLEMENT ME") + " [2:UINT8]\n");
  // A record without pixels and a missing record both give nullptr, so callers have to check the
  // result before using the image.
  YpCImage noPixels{2, 2, 4, U8, nullptr};
  EXPECT_EQ(YpImage_FromCImage(&noPixels), nullptr);
  EXPECT_EQ(YpImage_FromCImage(nullptr), nullptr);
}

} // namespace

} // namespace convert_test
