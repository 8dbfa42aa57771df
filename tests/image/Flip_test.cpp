// Mirroring, flipping and quarter turns: the pixel mapping of every format of
// the geometric family, in place and into another image, and the edge results.
#include "ImageTest.h"

#include <functional>

namespace flip_test {

using namespace imagetest;

namespace {

// The type, channels and component triple is passed unchanged both to AddPattern, which makes the
// buffer, and to Find, which looks it up; label only names the failing case in the trace.
struct Format {
  const char *label;
  int32_t type, channels, component;
};

// RGBX8 is the one entry that spells out its channel count: type RGB with 8-bit components belongs
// here with four channels, while an RGB 8-bit buffer made with channels 0 is not carried over, as
// the last test shows.
const Format kFamily[] = {
    {"GRAY8", YpPIXEL_GRAY, 0, U8},          {"GRAYA8", YpPIXEL_GRAYA, 0, U8},
    {"GRAYu16", YpPIXEL_GRAY, 0, U16},       {"GRAYi16", YpPIXEL_GRAY, 0, I16},
    {"GRAYAu16", YpPIXEL_GRAYA, 0, U16},     {"GRAYAi16", YpPIXEL_GRAYA, 0, I16},
    {"GRAYf32", YpPIXEL_GRAY, 0, F32},       {"GRAYAf32", YpPIXEL_GRAYA, 0, F32},
    {"COLORINDEX8", YpPIXEL_COLORINDEX, 0, U8}, {"COLORINDEX16", YpPIXEL_COLORINDEX, 0, U16},
    {"RGBX8", YpPIXEL_RGB, 4, U8},           {"RGBA8", YpPIXEL_RGBA, 0, U8},
    {"RGBu16", YpPIXEL_RGB, 0, U16},         {"RGBi16", YpPIXEL_RGB, 0, I16},
    {"RGBAu16", YpPIXEL_RGBA, 0, U16},       {"RGBAi16", YpPIXEL_RGBA, 0, I16},
    {"RGBf32", YpPIXEL_RGB, 0, F32},         {"RGBAf32", YpPIXEL_RGBA, 0, F32},
};

using Op = int (*)(YpImage *, YpImage *);
// Where destination pixel (x, y) comes from in a source of w x h.
using Map = std::function<std::pair<int64_t, int64_t>(int64_t x, int64_t y, int64_t w, int64_t h)>;

// The w and h given to from are those of the source, not of the destination. For a turn, x
// therefore runs to h - 1 and y to w - 1.
struct Operation {
  const char *name;
  Op op;
  bool turns; // exchanges width and height
  Map from;
};

// With a 5 x 3 source, FlipH takes destination (0, 0) from (4, 0) and leaves column 2 where it is.
// RotateRight90 takes destination (0, 0) from (0, 2), the bottom left pixel, and destination (2,
// 4) from (4, 0), the top right one.
const Operation kOperations[] = {
    {"FlipH", YpImage_FlipH, false,
     [](int64_t x, int64_t y, int64_t w, int64_t) { return std::pair(w - 1 - x, y); }},
    {"FlipV", YpImage_FlipV, false,
     [](int64_t x, int64_t y, int64_t, int64_t h) { return std::pair(x, h - 1 - y); }},
    // Destination (x, y) of a counter-clockwise turn is source (w - 1 - y, x).
    {"RotateLeft90", YpImage_RotateLeft90, true,
     [](int64_t x, int64_t y, int64_t w, int64_t) { return std::pair(w - 1 - y, x); }},
    {"RotateRight90", YpImage_RotateRight90, true,
     [](int64_t x, int64_t y, int64_t, int64_t h) { return std::pair(y, h - 1 - x); }},
};

YpPixelBuffer *Find(YpImage *image, const Format &f)
{
  return YpImage_PixelBufferByFormat(image, f.type, f.channels, f.component, 0, nullptr);
}

} // namespace

// Every operation, every format, into another image and (flips) in place; odd
// sizes keep a middle row and column.
TEST(FlipAndTurn, MoveWholePixelsOfEveryFamilyFormat)
{
  // Four operations on 18 formats into another image, plus the two flips in place, make 108 runs.
  for (const Operation &o : kOperations)
    for (const Format &f : kFamily)
      for (bool inPlace : {false, true}) {
        if (inPlace && o.turns)
          continue; // turns in place are covered below
        SCOPED_TRACE(std::string(o.name) + " " + f.label + (inPlace ? " in place" : ""));
        // The sides differ so that a mix-up of width and height shows in the size checks and in
        // the mapping.
        const int64_t w = 5, h = 3;
        // An in-place flip overwrites source, so the expected pixels come from a second image
        // filled with the same pattern and the same seed.
        Image source(w, h), original(w, h);
        AddPattern(source, f.type, f.channels, f.component, 7);
        AddPattern(original, f.type, f.channels, f.component, 7);
        // 2 x 2 is neither 5 x 3 nor 3 x 5, so the operation has to resize the destination itself.
        Image other(2, 2);
        YpImage *destination = inPlace ? source.p : other.p;
        ASSERT_EQ(o.op(source, destination), 0);
        int64_t dw = o.turns ? h : w, dh = o.turns ? w : h;
        ASSERT_EQ(destination->Width, dw);
        ASSERT_EQ(destination->Height, dh);
        YpPixelBuffer *to = Find(destination, f), *from = Find(original, f);
        // ASSERT leaves the test here, before a missing buffer would be dereferenced below.
        ASSERT_NE(to, nullptr);
        EXPECT_GT(to->ChangeCounter, 0);
        // The loop runs over the destination, so a pixel that was never written is noticed too.
        // For RotateLeft90, destination (0, 0) must equal source (4, 0).
        for (int64_t y = 0; y < dh; y++)
          for (int64_t x = 0; x < dw; x++) {
            auto [sx, sy] = o.from(x, y, w, h);
            ASSERT_EQ(Pixel(to, x, y), Pixel(from, sx, sy)) << x << "," << y;
          }
      }
}

TEST(FlipAndTurn, TurnsThereAndBackGiveTheStartingPixels)
{
  for (const Format &f : kFamily) {
    SCOPED_TRACE(f.label);
    Image source(4, 3), a(1, 1), b(1, 1);
    YpPixelBuffer *start = AddPattern(source, f.type, f.channels, f.component, 3);
    // A copy of the three rows, padding included if there is any; the comparisons below therefore
    // also need the same BytesPerRow in the result.
    std::vector<uint8_t> pixels(start->Data, start->Data + start->BytesPerRow * 3);
    // Four counter-clockwise turns, the last two through the same image.
    ASSERT_EQ(YpImage_RotateLeft90(source, a), 0);
    ASSERT_EQ(YpImage_RotateLeft90(a, b), 0);
    // Source and destination are the same image here: 4 x 3 becomes 3 x 4, so the size changes
    // while the old pixels are still needed.
    ASSERT_EQ(YpImage_RotateLeft90(b, b), 0);
    ASSERT_EQ(YpImage_RotateLeft90(b, a), 0);
    YpPixelBuffer *back = Find(a, f);
    ASSERT_EQ(a->Width, 4);
    EXPECT_EQ(std::vector<uint8_t>(back->Data, back->Data + back->BytesPerRow * 3), pixels);
    // One turn each way.
    ASSERT_EQ(YpImage_RotateRight90(source, b), 0);
    ASSERT_EQ(YpImage_RotateLeft90(b, a), 0);
    // The buffer is looked up again because a turn into an image that already has one may replace
    // it.
    back = Find(a, f);
    EXPECT_EQ(std::vector<uint8_t>(back->Data, back->Data + back->BytesPerRow * 3), pixels);
  }
}

TEST(FlipAndTurn, SmallGrayImageTurnsBothWays)
{
  Image source(3, 2);
  YpPixelBuffer *b = nullptr;
  ASSERT_EQ(YpImage_PixelBufferAdd(source, YpPIXEL_GRAY, 0, U8, YpCREATE_ALLOCATE, &b), 0);
  // The rows are 1 2 3 and 4 5 6. Writing them with one running index relies on rows of exactly
  // three bytes.
  for (int i = 0; i < 6; i++)
    b->Data[i] = (uint8_t)(i + 1);
  Image left(1, 1), right(1, 1);
  ASSERT_EQ(YpImage_RotateLeft90(source, left), 0);
  ASSERT_EQ(YpImage_RotateRight90(source, right), 0);
  auto bytes = [](const Image &image) {
    YpPixelBuffer *o = image.buffer(0);
    return std::vector<uint8_t>(o->Data, o->Data + o->BytesPerRow * image->Height);
  };
  // Read as three rows of two: the left turn brings the right column 3 6 to the top, the right
  // turn starts with the left column read upwards, 4 1.
  EXPECT_EQ(bytes(left), (std::vector<uint8_t>{3, 6, 2, 5, 1, 4}));
  EXPECT_EQ(bytes(right), (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
}

TEST(FlipAndTurn, ResultsAtTheEdges)
{
  Image narrow(1, 4), low(4, 1), empty(0, 5);
  YpPixelBuffer *n = AddPattern(narrow, YpPIXEL_RGBA, 0, U8, 1);
  AddPattern(low, YpPIXEL_RGBA, 0, U8, 1);
  std::vector<uint8_t> before = Pixel(n, 0, 0);
  EXPECT_EQ(YpImage_FlipH(nullptr, narrow), YRES_NO_DATA);
  EXPECT_EQ(YpImage_FlipV(nullptr, narrow), YRES_NO_DATA);
  EXPECT_EQ(YpImage_RotateLeft90(nullptr, narrow), YRES_NO_DATA);
  EXPECT_EQ(YpImage_RotateRight90(narrow, nullptr), YRES_NO_DESTINATION);
  // Mirroring a single column, or a single row with FlipV, moves no pixel, and in place this is
  // reported with its own code instead of 0.
  EXPECT_EQ(YpImage_FlipH(narrow, narrow), YRES_NOTHING_TO_DO);
  EXPECT_EQ(Pixel(n, 0, 0), before);
  EXPECT_EQ(YpImage_FlipV(low, low), YRES_NOTHING_TO_DO);
  // No extent in the other direction: nothing to move, success.
  Image flat(3, 0), out(2, 2);
  // The call succeeds without touching the destination, whose width stays 2 instead of becoming 3.
  EXPECT_EQ(YpImage_FlipH(flat, out), 0);
  EXPECT_EQ(out->Width, 2);
  // A turn of an empty image only exchanges the size.
  EXPECT_EQ(YpImage_RotateLeft90(empty, out), 0);
  EXPECT_EQ(out->Width, 5);
  EXPECT_EQ(out->Height, 0);
  EXPECT_EQ(out->PixelBuffers_Count, 0);
  // A 1 x 1 pixel turns unchanged.
  Image one(1, 1), turned(1, 1);
  YpPixelBuffer *o = AddPattern(one, YpPIXEL_RGBA, 0, U16, 9);
  EXPECT_EQ(YpImage_RotateRight90(one, turned), 0);
  EXPECT_EQ(Pixel(turned.buffer(0), 0, 0), Pixel(o, 0, 0));
}

TEST(FlipAndTurn, OnlyFamilyBuffersReachTheDestination)
{
  // Finding nothing it can move is no error for the flip: it returns 0 and the destination gets no
  // buffer.
  Image rgb8(2, 2), out(0, 0);
  AddPattern(rgb8, YpPIXEL_RGB, 0, U8, 1);
  EXPECT_EQ(YpImage_FlipV(rgb8, out), 0);
  EXPECT_EQ(out->PixelBuffers_Count, 0);

  // Of the three buffers the RG one is left behind, while the other two arrive together and the 0
  // x 0 destination takes the size of the source.
  Image two(3, 2), fresh(0, 0);
  AddPattern(two, YpPIXEL_RGBA, 0, F32, 1);
  AddPattern(two, YpPIXEL_GRAY, 0, U8, 1);
  AddPattern(two, YpPIXEL_RG, 0, U8, 1);
  EXPECT_EQ(YpImage_FlipV(two, fresh), 0);
  EXPECT_EQ(fresh->Width, 3);
  EXPECT_EQ(fresh->Height, 2);
  EXPECT_EQ(Formats(fresh), "GRAYu8|RGBAf32");
}

} // namespace flip_test
