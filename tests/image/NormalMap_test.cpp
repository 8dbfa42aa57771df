// Bump maps to normal maps: the encodings of the eight layouts, slopes and
// their scales, the shapes of small images, progress, the height source a
// mask selects, refused pairings, the threaded road on 1024 x 1024 images
// and its row worker, and the "BumpMap" component.
#include "ImageTest.h"

#include <math.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace normalmap_test {

using namespace imagetest;

namespace {

constexpr int32_t RG = YpPIXEL_RG, RGB = YpPIXEL_RGB;

// Bytes of a destination pixel.
int64_t PixelBytes(int32_t type, int32_t component)
{
  const int64_t size = YRes_Size((uint32_t)component);
  // 8-bit RGB pixels take four bytes, so RGB gives 4 for U8, 6 for I16 and U16, and 12 for F32.
  // Channels() below must agree with this, since its count is what the conversion is told.
  return type == RG ? 2 * size : component == U8 ? 4 : 3 * size;
}
int32_t Channels(int32_t type, int32_t component)
{
  return type == RG ? 2 : component == U8 ? 4 : 3;
}

// A height image of one buffer whose component offset of every pixel is
// height(x, y); the other components are 0.
template <typename T>
YpImage *Heights(int64_t w, int64_t h, int32_t component, std::function<double(int64_t, int64_t)> height,
                 int32_t type = YpPIXEL_GRAY, int32_t channels = 1, int offset = 0)
{
  // The image starts without pixels, and the buffer added next is zeroed, so reading a channel
  // other than the one at offset gives no slope.
  YpImage *image = YpImage_New(w, h, 0, 0, 0, 0);
  YpPixelBuffer *b = nullptr;
  YpImage_PixelBufferAdd(image, type, channels, component, YpCREATE_ALLOCATE | YpCREATE_ZERO, &b);
  T *data = (T *)b->Data;
  for (int64_t y = 0; y < h; y++)
    for (int64_t x = 0; x < w; x++)
      data[(y * w + x) * channels + offset] = (T)height(x, y);
  return image;
}

// A normal map of an image into fresh memory filled with 0xAB.
struct NormalMap {
  // w and h must stay declared before pixels, which is sized from them: members are initialised in
  // declaration order.
  int64_t w, h;
  int32_t type, component;
  std::vector<uint8_t> pixels;
  int rc;

  NormalMap(YpImage *image, int32_t type, int32_t component, float strength,
            int32_t mask = YpCHANNEL_RED, YpNormalMapProgressFunc progress = nullptr,
            void *user = nullptr)
      : w(image->Width), h(image->Height), type(type), component(component),
        pixels((size_t)(w * h * PixelBytes(type, component)), 0xAB)
  {
    // The result code is kept, not checked, so tests can look at refused conversions too; bytes
    // that were not written still read 0xAB.
    rc = YpImage_BumpmapToNormalmap(image, mask, 0, type, Channels(type, component), component,
                                    strength, pixels.data(), progress, user);
  }

  // The components of pixel (x, y) as doubles (the fourth byte of RGB 8-bit
  // pixels included).
  std::vector<double> At(int64_t x, int64_t y) const
  {
    const int64_t bytes = PixelBytes(type, component), size = YRes_Size((uint32_t)component);
    const uint8_t *p = pixels.data() + (y * w + x) * bytes;
    std::vector<double> out;
    // bytes / size is the number of stored components: 4 for 8-bit RGB, 3 for wider RGB and 2 for
    // RG. Expected vectors need just as many entries to compare equal.
    for (int64_t i = 0; i < bytes / size; i++, p += size) {
      switch (component) {
      case U8: out.push_back(*p); break;
      case I16: out.push_back(_YpValue<int16_t>(p)); break;
      case U16: out.push_back(_YpValue<uint16_t>(p)); break;
      default: out.push_back(_YpValue<float>(p)); break;
      }
    }
    return out;
  }

  template <typename T> static T _YpValue(const uint8_t *p)
  {
    T v;
    memcpy(&v, p, sizeof v);
    return v;
  }

  std::vector<uint8_t> Bytes(int64_t x, int64_t y) const
  {
    const int64_t bytes = PixelBytes(type, component);
    const uint8_t *p = pixels.data() + (y * w + x) * bytes;
    return {p, p + bytes};
  }
};

using V = std::vector<double>;

// The flat normal of each layout.
struct Layout {
  int32_t type, component;
  V flat;
};
// A level surface has the normal (0, 0, 1). Float and signed layouts store it directly, with 1 as
// 32767 in I16; unsigned ones move 0 to 128 or 32768 and 1 to 255 or 65535. The fourth value of
// 8-bit RGB is its extra byte.
const Layout layouts[] = {
    {RGB, U8, {128, 128, 255, 255}}, {RGB, I16, {0, 0, 32767}}, {RGB, U16, {32768, 32768, 65535}},
    {RGB, F32, {0, 0, 1}},           {RG, U8, {128, 128}},      {RG, I16, {0, 0}},
    {RG, U16, {32768, 32768}},       {RG, F32, {0, 0}}};

} // namespace

TEST(NormalMap, ConstantHeightsGiveTheFlatNormalInEveryLayout)
{
  // 8-bit heights, and 16-bit heights for the 16-bit layouts on the threads.
  for (int64_t size : {6, 1024})
    for (const Layout &l : layouts) {
      // The row worker does not make 16-bit normals from 8-bit heights; with those, the 1024 image
      // would be converted on the calling thread and the threads would go untested for these
      // layouts.
      const bool wide = l.component == I16 || l.component == U16;
      Image image(wide ? Heights<uint16_t>(size, size, U16, [](int64_t, int64_t) { return 700; })
                       : Heights<uint8_t>(size, size, U8, [](int64_t, int64_t) { return 70; }));
      NormalMap map(image, l.type, l.component, 1.0f);
      ASSERT_EQ(map.rc, 0);
      for (auto [x, y] : {std::pair<int64_t, int64_t>{0, 0}, {2, 3}, {size - 1, size - 1}})
        EXPECT_EQ(map.At(x, y), l.flat) << size << " " << l.type << " " << l.component;
    }
}

TEST(NormalMap, SlopesAndTheirScales)
{
  struct Case {
    int64_t w, h;
    double dx, dy; // height step per column and per row
    float strength;
    int32_t component;
    V expected;
  };
  // Heights rising by 10 a column differ by 20 between left and right neighbours, about 0.078 of
  // the 8-bit range. The x component is -2 * 0.078 = -0.156, or -0.154 after division by the
  // length 1.012. In 8 bits that is 128 - 19.8 = 108.2, cut to 108; in I16 it is -5058. An
  // explicit strength flips the sign for y, so the same rise down the rows gives 128 + 19.8, cut
  // to 147, while strength 0 gives 108.
  const Case cases[] = {
      {6, 6, 10, 0, 1.0f, U8, {108, 128, 254, 255}},
      {6, 6, 10, 0, 1.0f, U16, {27709, 32768, 65143}},
      {6, 6, 10, 0, 1.0f, I16, {-5058, 0, 32375}},
      {6, 6, 0, 10, 1.0f, U8, {128, 147, 254, 255}},
      {6, 6, 0, 10, 0.0f, U8, {128, 108, 254, 255}},
      // Aspect-ratio scaling: twice as wide doubles the x slope, twice as
      // high the y slope (with the sign of automatic scales).
      {12, 6, 10, 0, 0.0f, U8, {}},
      {6, 12, 0, 10, 0.0f, U8, {}},
  };
  for (const Case &c : cases) {
    Image image(Heights<uint8_t>(c.w, c.h, U8, [&](int64_t x, int64_t y) {
      return 20 + c.dx * x + c.dy * y;
    }));
    NormalMap map(image, RGB, c.component, c.strength);
    ASSERT_EQ(map.rc, 0);
    V expected = c.expected;
    if (expected.empty()) {
      // An explicit strength s scales x by s and y by -s. So 2 matches the doubled x slope of the
      // wide image, and -2 the doubled, positive y scale of the tall one.
      const float same = c.w > c.h ? 2.0f : -2.0f; // the explicit strength that matches
      expected = NormalMap(image, RGB, c.component, same).At(2, 2);
      // Half the strength must give another normal, or the match would prove nothing about the
      // doubling.
      EXPECT_NE(expected, NormalMap(image, RGB, c.component, same / 2).At(2, 2));
    }
    for (int64_t y = 1; y < c.h - 1; y++)
      for (int64_t x = 1; x < c.w - 1; x++)
        ASSERT_EQ(map.At(x, y), expected) << c.w << "x" << c.h << " " << c.component << " at " << x
                                          << "," << y;
  }
}

TEST(NormalMap, EdgesCopyTheirInnerNeighbours)
{
  // The surface is uneven, so a copy from the wrong column or row can show; the modulo keeps the
  // heights within a byte.
  Image image(Heights<uint8_t>(7, 5, U8, [](int64_t x, int64_t y) { return (x * x * 7 + y * 31) % 251; }));
  NormalMap map(image, RGB, U8, 3.0f);
  ASSERT_EQ(map.rc, 0);
  for (int64_t y = 1; y < 4; y++) {
    EXPECT_EQ(map.Bytes(0, y), map.Bytes(1, y));
    EXPECT_EQ(map.Bytes(6, y), map.Bytes(5, y));
  }
  for (int64_t x = 0; x < 7; x++) {
    EXPECT_EQ(map.Bytes(x, 0), map.Bytes(x, 1));
    EXPECT_EQ(map.Bytes(x, 4), map.Bytes(x, 3));
  }
  EXPECT_EQ(map.Bytes(0, 0), map.Bytes(1, 1)); // corners: columns first, then rows
  EXPECT_EQ(map.Bytes(6, 4), map.Bytes(5, 3));
}

TEST(NormalMap, SmallImages)
{
  auto steep = [](int64_t x, int64_t y) { return (double)(x * 50 + y * 40); };
  for (int64_t size : {1, 2}) {
    Image image(Heights<uint8_t>(size, size, U8, steep));
    NormalMap map(image, RGB, U8, 1.0f);
    ASSERT_EQ(map.rc, 0);
    // One or two pixels a side leave no pixel with neighbours on both sides, so the result is flat
    // however steep the heights are.
    for (int64_t i = 0; i < size * size; i++)
      EXPECT_EQ(map.At(i % size, i / size), (V{128, 128, 255, 255}));
  }
  // Two columns: the vertical slope alone, X flat everywhere.
  Image narrow(Heights<uint8_t>(2, 5, U8, steep));
  NormalMap tall(narrow, RGB, U8, 1.0f);
  for (int64_t y = 0; y < 5; y++)
    for (int64_t x = 0; x < 2; x++) {
      EXPECT_EQ(tall.At(x, y)[0], 128);
      EXPECT_GT(tall.At(x, y)[1], 128); // heights grow downwards
    }
  // Two rows: the horizontal slope alone; columns 0 and 4 are not written.
  Image low(Heights<uint8_t>(5, 2, U8, steep));
  NormalMap wide(low, RGB, U8, 1.0f);
  for (int64_t y = 0; y < 2; y++) {
    EXPECT_EQ(wide.Bytes(0, y), std::vector<uint8_t>(4, 0xAB));
    EXPECT_EQ(wide.Bytes(4, y), std::vector<uint8_t>(4, 0xAB));
    EXPECT_LT(wide.At(2, y)[0], 128);
    EXPECT_EQ(wide.At(2, y)[1], 128);
  }
}

TEST(NormalMap, ReportsProgressOnTheCallingThreadOnly)
{
  std::vector<float> reports;
  auto record = [](void *user, float fraction) {
    ((std::vector<float> *)user)->push_back(fraction);
  };
  Image image(Heights<uint8_t>(3, 300, U8, [](int64_t, int64_t y) { return y % 200; }));
  NormalMap map(image, RGB, U8, 1.0f, YpCHANNEL_RED, record, &reports);
  ASSERT_EQ(map.rc, 0);
  // A report comes after each 128 rows: 128 and 256 fit into 300, 384 does not. The closing report
  // is -1, not 1.
  EXPECT_EQ(reports, (std::vector<float>{128.0f / 300.0f, 256.0f / 300.0f, -1.0f}));

  if (std::thread::hardware_concurrency() < 2)
    GTEST_SKIP() << "one processor: the large image is converted on the calling thread";
  // Emptied first, so that any report from the threaded conversion, the closing -1 included, would
  // fail the test.
  reports.clear();
  Image large(Heights<uint8_t>(1024, 1024, U8, [](int64_t x, int64_t) { return x % 256; }));
  NormalMap threaded(large, RGB, U8, 1.0f, YpCHANNEL_RED, record, &reports);
  ASSERT_EQ(threaded.rc, 0);
  EXPECT_TRUE(reports.empty());
}

TEST(NormalMap, TheMaskChoosesTheHeightChannel)
{
  auto ramp = [](int64_t x, int64_t) { return (double)(x * 30); };
  Image reference(Heights<uint8_t>(5, 5, U8, ramp));
  const V sloped = NormalMap(reference, RGB, U8, 1.0f).At(2, 2);
  // If the reference were flat, a case that read a zeroed channel would match it by accident.
  ASSERT_NE(sloped, (V{128, 128, 255, 255}));

  struct Case {
    int32_t type, channels, offset, mask, rc;
  };
  // The offset says where the ramp is stored, the mask which channel is asked for. One-channel
  // grey converts even with the mask 0x40. Asking for a channel the layout lacks gives -132, as
  // with alpha of RGB or red of grey with alpha, and so does 3, which has two bits set.
  const Case cases[] = {
      {YpPIXEL_RGB, 3, 1, YpCHANNEL_GREEN, 0},   {YpPIXEL_RGB, 3, 2, YpCHANNEL_BLUE, 0},
      {YpPIXEL_RGBA, 4, 3, YpCHANNEL_ALPHA, 0},  {YpPIXEL_GRAYA, 2, 1, YpCHANNEL_ALPHA, 0},
      {YpPIXEL_GRAY, 1, 0, 0x40, 0},             {YpPIXEL_RG, 2, 1, YpCHANNEL_GREEN, 0},
      {YpPIXEL_RGB, 3, 0, YpCHANNEL_ALPHA, -132}, {YpPIXEL_RGBA, 4, 0, 3, -132},
      {YpPIXEL_GRAYA, 2, 0, YpCHANNEL_RED, -132},
  };
  for (const Case &c : cases) {
    Image image(Heights<uint8_t>(5, 5, U8, ramp, c.type, c.channels, c.offset));
    NormalMap map(image, RGB, U8, 1.0f, c.mask);
    EXPECT_EQ(map.rc, c.rc) << c.type << " mask " << c.mask;
    if (c.rc == 0) {
      EXPECT_EQ(map.At(2, 2), sloped) << c.type << " mask " << c.mask;
    }
  }
  // Without any pixel buffer there are no heights to read. The intensity mask answers the same
  // state with another code, as the next test shows.
  Image none(5, 5);
  EXPECT_EQ(NormalMap(none, RGB, U8, 1.0f).rc, YRES_CANNOT_READ_SOURCE);
}

TEST(NormalMap, IntensityHeightsComeFromAGreyBufferKeptInTheImage)
{
  struct Case {
    int32_t component, grey;
  };
  for (const Case &c : {Case{F32, F32}, Case{U16, U16}, Case{U8, U8}}) {
    Image image(5, 5);
    AddRepeated<uint8_t>(image, YpPIXEL_RGBA, 4, c.component, {0x40});
    // The float grey is tried with float normals, because 8-bit normals from float heights are
    // refused.
    NormalMap map(image, RGB, c.grey == U8 ? U8 : F32, 1.0f, YpCHANNEL_INTENSITY);
    ASSERT_EQ(map.rc, 0) << c.component;
    ASSERT_EQ(image->PixelBuffers_Count, 2); // the colour stays beside the grey
    YpPixelBuffer *grey = YpImage_PixelBufferByFormat(image, YpPIXEL_GRAY, 0, c.grey, 0, nullptr);
    ASSERT_NE(grey, nullptr) << c.component;
    const int64_t counter = grey->ChangeCounter;
    EXPECT_EQ(NormalMap(image, RGB, F32, 1.0f, YpCHANNEL_INTENSITY).rc, 0);
    EXPECT_EQ(image->PixelBuffers_Count, 2);
    EXPECT_EQ(grey->ChangeCounter, counter); // found, not converted again
  }

  Image empty(4, 4);
  // Held by pointer because the conversion has to run inside the capture, while its result is read
  // after it.
  NormalMap *map = nullptr;
  std::string printed = Printed([&] { map = new NormalMap(empty, RGB, U8, 1.0f, YpCHANNEL_INTENSITY); });
  EXPECT_EQ(map->rc, YRES_UNSUPPORTED_FORMAT);
  delete map;
  EXPECT_NE(printed.find(std::string(YCodeYellow) + "UNSUPPORTED FORMAT" + YCodeNormal), std::string::npos)
      << printed;
}

TEST(NormalMap, SignedHeightsAndEveryDestinationType)
{
  // -1 next to +1 is a rise of 2, not of 65534.
  Image image(Heights<int16_t>(5, 3, I16, [](int64_t x, int64_t) { return (double)x - 2; }));
  struct Case {
    int32_t component;
    double low, high;
  };
  // The rise of 2 is taken against about 32768, so x is -2 * 2 / 32768 = -0.000122. In I16 that is
  // close to -4 and may be cut to -3; in U16 it lands at 32764 or 32765; in 8 bits 128 - 0.016 is
  // cut to 127.
  for (const Case &c : {Case{U8, 127, 127}, Case{I16, -4, -3}, Case{U16, 32764, 32765},
                        Case{F32, -1.3e-4, -1.1e-4}}) {
    NormalMap map(image, RGB, c.component, 1.0f);
    ASSERT_EQ(map.rc, 0);
    const double x = map.At(2, 1)[0];
    EXPECT_GE(x, c.low) << c.component;
    EXPECT_LE(x, c.high) << c.component;
  }
}

TEST(NormalMap, RefusedPairingsAndSizes)
{
  // A pixel size of 0 comes first, before the image is looked at.
  std::vector<uint8_t> memory(64, 0xAB);
  EXPECT_EQ(YpImage_BumpmapToNormalmap(nullptr, 1, 0, RGB, 0, U8, 1.0f, memory.data(), nullptr,
                                       nullptr),
            YRES_NOTHING_TO_DO);

  // 8-bit normals are not made from float heights, on either road.
  for (int64_t size : {5, 1024}) {
    Image floats(Heights<float>(size, size, F32, [](int64_t x, int64_t) { return x * 0.5; }));
    NormalMap *map = nullptr;
    char format[48];
    // The expected text names the entry function at both sizes, so it is not the workers that
    // refuse a large image; they print their own name, as the worker tests show.
    EXPECT_EQ(Printed([&] { map = new NormalMap(floats, RGB, U8, 1.0f); }),
              ImplementMe("YpImage_BumpmapToNormalmap", "NormalMap.cpp", " ",
                          " [" + std::string(YpPixelFormat_ToString(&floats.buffer(0)->Format, format)) + "]\n"));
    EXPECT_EQ(map->rc, YRES_INCOMPATIBLE_DATA);
    EXPECT_EQ(map->Bytes(0, 0), std::vector<uint8_t>(4, 0xAB));
    delete map;
  }

  // Layouts that are not made write nothing and copy nothing.
  Image image(Heights<uint8_t>(1024, 1024, U8, [](int64_t x, int64_t) { return x % 200; }));
  // Eight bytes a pixel are more than the layouts tried next need; the widest, three F16
  // components, takes six.
  std::vector<uint8_t> out(1024 * 1024 * 8, 0xAB);
  for (auto [type, component, channels] : {std::tuple<int32_t, int32_t, int32_t>{YpPIXEL_RGBA, U8, 4}, std::tuple<int32_t, int32_t, int32_t>{RGB, F16, 3},
                                           std::tuple<int32_t, int32_t, int32_t>{RGB, I8, 4}}) {
    EXPECT_EQ(YpImage_BumpmapToNormalmap(image, 1, 0, type, channels, component, 1.0f, out.data(),
                                         nullptr, nullptr),
              0);
    for (uint8_t b : out)
      ASSERT_EQ(b, 0xAB);
  }
  // A channel count that is not the layout's: the copies would not line up.
  EXPECT_EQ(YpImage_BumpmapToNormalmap(image, 1, 0, RGB, 3, U8, 1.0f, out.data(), nullptr, nullptr),
            YRES_INCOMPATIBLE_DATA);
  EXPECT_EQ(YpImage_BumpmapToNormalmap(image, 1, 0, RG, 3, F32, 1.0f, out.data(), nullptr, nullptr),
            YRES_INCOMPATIBLE_DATA);
}

// The double-precision normal that both roads approximate.
V Reference(double dx, double dy, double sx, double sy)
{
  // dx and dy are height differences across two pixels, as fractions of the full range. With dx =
  // 0.078, sx = 1 and no y slope, (-0.156, 0, 1) is divided by 1.012 and gives about (-0.154, 0,
  // 0.988).
  const double x = -2 * dx * sx, y = -2 * dy * sy, l = sqrt(x * x + y * y + 1);
  return {x / l, y / l, 1 / l};
}

TEST(NormalMap, ThreadedRoadOnLargeImages)
{
  if (std::thread::hardware_concurrency() < 2)
    GTEST_SKIP() << "one processor: no threads";
  auto height = [](int64_t x, int64_t y) { return (double)((x * 7 + y * y * 3) % 65536); };
  Image image(Heights<uint16_t>(1024, 1024, U16, height));
  NormalMap floats(image, RGB, F32, 1.5f);
  ASSERT_EQ(floats.rc, 0);
  for (int64_t y = 1; y < 1023; y += 37)
    for (int64_t x = 1; x < 1023; x += 41) {
      const double k = 1 / 65535.99;
      // Strength 1.5 enters as 1.5 for x and -1.5 for y, the sign rule of explicit strengths.
      const V want = Reference((height(x + 1, y) - height(x - 1, y)) * k,
                               (height(x, y + 1) - height(x, y - 1)) * k, 1.5, -1.5);
      const V got = floats.At(x, y);
      for (int c = 0; c < 3; c++)
        ASSERT_NEAR(got[c], want[c], 1e-5) << x << "," << y;
    }
  // The worker leaves the outer rows alone, so these copies have to be made outside it, corners
  // included.
  for (int64_t x = 0; x < 1024; x++) {
    ASSERT_EQ(floats.Bytes(x, 0), floats.Bytes(x, 1));
    ASSERT_EQ(floats.Bytes(x, 1023), floats.Bytes(x, 1022));
  }

  // The workers' 8-bit encoding, with the fourth byte written.
  Image bytes(Heights<uint8_t>(1024, 1024, U8, [](int64_t x, int64_t) { return (x * 10) % 250; }));
  NormalMap rgb(bytes, RGB, U8, 1.0f);
  ASSERT_EQ(rgb.rc, 0);
  EXPECT_EQ(rgb.At(5, 5), (V{108, 128, 254, 255}));
  EXPECT_EQ(rgb.At(0, 0), (V{108, 128, 254, 255}));
  EXPECT_EQ(rgb.At(1023, 1023)[3], 255);
  // Where 127.9 and 127.99 truncate apart: the workers' z is 252.95, the
  // calling thread's 253.03.
  EXPECT_EQ(NormalMap(bytes, RGB, U8, 1.4f).At(5, 5)[2], 252);
  Image small(Heights<uint8_t>(8, 8, U8, [](int64_t x, int64_t) { return x * 10; }));
  EXPECT_EQ(NormalMap(small, RGB, U8, 1.4f).At(5, 5)[2], 253);

  // A pairing that only the calling thread makes is made there.
  NormalMap shorts(bytes, RG, I16, 1.0f);
  ASSERT_EQ(shorts.rc, 0);
  EXPECT_EQ(shorts.At(5, 5), (V{-5058, 0}));
  EXPECT_EQ(shorts.At(0, 1023), (V{-5058, 0}));
}

// A job over the whole image, run by the worker on the given threads.
struct WorkerRun {
  // out is sized from w and h and must follow them. The job keeps a plain pointer into out, so out
  // must not be resized, and a copied run would still point at the first one's pixels.
  YpNormalMapJob job{};
  int64_t w, h;
  std::vector<uint8_t> out;

  WorkerRun(YpImage *image, int32_t type, int32_t component, int64_t threads)
      : w(image->Width), h(image->Height),
        out((size_t)(w * h * PixelBytes(type, component)), 0xAB)
  {
    YThreadSet1D_Init(&job.Set);
    job.Set.Set.NumOfThreads = threads;
    job.Image = image;
    job.Source = image->PixelBuffers[0];
    job.ScaleX = 1.0f;
    job.ScaleY = -1.0f;
    job.Z = 1.0f;
    job.Destination = out.data();
    job.DestPixelType = type;
    job.DestComponentType = (int16_t)component;
    // One item is one inner row, h - 2 in all. The worker is started directly, without the entry
    // function's checks and its copies of the outer rows.
    YThreadSet_Run1D(&job.Set, h - 2, (int32_t)sizeof(YThread), nullptr, nullptr,
                     _NormalMap_Thread);
    // The tests read NumOfItemsDone after this call, so the count has to outlive the freed
    // contents.
    YThreadSet1D_FreeContents(&job.Set);
  }
  bool RowUntouched(int64_t y) const
  {
    const int64_t n = (int64_t)out.size() / h;
    return std::all_of(out.begin() + y * n, out.begin() + (y + 1) * n,
                       [](uint8_t b) { return b == 0xAB; });
  }
};

TEST(NormalMapWorker, ClaimsEveryInnerRowAndLeavesTheOuterRows)
{
  // 1026 rows give 1024 inner ones, and the largest height is 4 * 300 + 1025 = 2225. The slope
  // along x makes the written rows differ from the fill.
  Image image(Heights<uint16_t>(5, 1026, U16, [](int64_t x, int64_t y) { return x * 300 + y; }));
  for (int64_t threads : {1, 3}) {
    WorkerRun run(image, RG, I16, threads);
    EXPECT_EQ(run.job.Set.NumOfItemsDone, 1024);
    EXPECT_TRUE(run.RowUntouched(0));
    EXPECT_TRUE(run.RowUntouched(1025));
    for (int64_t y = 1; y < 1025; y++) {
      ASSERT_FALSE(run.RowUntouched(y)) << y;
      // Four bytes are one RG pixel of I16. The worker fills the outer columns of its own rows, 0
      // from 1 and 4 from 3.
      ASSERT_EQ(memcmp(&run.out[(y * 5) * 4], &run.out[(y * 5 + 1) * 4], 4), 0) << y;
      ASSERT_EQ(memcmp(&run.out[(y * 5 + 4) * 4], &run.out[(y * 5 + 3) * 4], 4), 0) << y;
    }
  }
}

TEST(NormalMapWorker, WritesNothingForPairingsItDoesNotHandle)
{
  Image floats(Heights<float>(6, 6, F32, [](int64_t x, int64_t) { return x; }));
  char format[48];
  std::string printed;
  std::unique_ptr<WorkerRun> run;
  // One thread, so the captured text can be compared whole; the two-thread runs below just ask
  // whether something was printed.
  printed = Printed([&] { run = std::make_unique<WorkerRun>(floats, RGB, U8, 1); });
  EXPECT_EQ(printed, ImplementMe("_NormalMap_Thread", "NormalMap.cpp", " ",
                                 " [" + std::string(YpPixelFormat_ToString(&floats.buffer(0)->Format, format)) + "]\n"));
  // No row may be claimed, so the refusal has to come before the first item is taken.
  EXPECT_EQ(run->job.Set.NumOfItemsDone, 0);

  // 16-bit normals from 8-bit heights are the calling thread's; other
  // layouts are made by neither.
  Image bytes(Heights<uint8_t>(6, 6, U8, [](int64_t x, int64_t) { return x; }));
  struct Case {
    int32_t type, component;
    bool told;
  };
  for (const Case &c : {Case{RGB, I16, true}, Case{RG, U16, true}, Case{RGB, F16, false},
                        Case{YpPIXEL_RGBA, U8, false}}) {
    printed = Printed([&] { run = std::make_unique<WorkerRun>(bytes, c.type, c.component, 2); });
    EXPECT_EQ(printed.empty(), !c.told) << printed;
    EXPECT_EQ(run->job.Set.NumOfItemsDone, 0);
    EXPECT_TRUE(std::all_of(run->out.begin(), run->out.end(), [](uint8_t b) { return b == 0xAB; }));
  }
}

TEST(HeightMapComponent, RegisteredOnceAndReleasesWhatItOwns)
{
  Image image(Heights<uint8_t>(4, 4, U8, [](int64_t, int64_t) { return 1; }));
  // A conversion registers the class on its way, so one has to run before the class pointer is
  // read.
  EXPECT_EQ(NormalMap(image, RGB, U8, 1.0f).rc, 0);
  YpImageComponentClass *cls = _ImageComponentHeightMaps_class;
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(YpImageComponent_ClassByName("BumpMap"), cls);
  EXPECT_EQ(cls->StructSize, (int64_t)sizeof(YpHeightMaps));
  const int64_t classes = YpImageComponent_Classes_Count;
  EXPECT_EQ(NormalMap(image, RGB, U8, 1.0f).rc, 0);
  EXPECT_EQ(_ImageComponentHeightMaps_class, cls);
  EXPECT_EQ(YpImageComponent_Classes_Count, classes);

  // Entries with objects and cells, some of them empty.
  YpHeightMaps *maps = (YpHeightMaps *)YpImageComponent_Add(image, cls);
  ASSERT_NE(maps, nullptr);
  EXPECT_EQ(maps->Entries, nullptr);
  EXPECT_EQ(maps->Object, nullptr);
  YpImage *witness = YpImage_New(1, 1, 0, 0, 0, 0);
  witness->Header.RefCnt++; // the test's own reference outlives the component
  const int32_t references = witness->Header.RefCnt;
  // Each call adds one reference for the slot that takes the result, so the count shows later
  // whether each slot was released once.
  auto hold = [&]() {
    witness->Header.RefCnt++;
    return &witness->Header;
  };
  maps->Object = hold();
  maps->Entries_Count = 3;
  // Three entries are in use of four allocated, and entry 1 and cell 1 of entry 0 stay null: the
  // release has to step over gaps.
  maps->Entries_CountAllocated = 4;
  maps->Entries = (YpHeightMapEntry **)calloc(4, sizeof(YpHeightMapEntry *));
  maps->Entries[0] = (YpHeightMapEntry *)calloc(1, sizeof(YpHeightMapEntry));
  maps->Entries[0]->Object = hold();
  maps->Entries[0]->Cells_Count = 3;
  maps->Entries[0]->Cells = (YpHeightMapCell **)calloc(3, sizeof(YpHeightMapCell *));
  for (int c : {0, 2}) {
    maps->Entries[0]->Cells[c] = (YpHeightMapCell *)calloc(1, sizeof(YpHeightMapCell));
    maps->Entries[0]->Cells[c]->Object = hold();
  }
  maps->Entries[2] = (YpHeightMapEntry *)calloc(1, sizeof(YpHeightMapEntry));
  EXPECT_EQ(witness->Header.RefCnt, references + 4);
  // maps must not be used after this. The four holds were the component, entry 0 and its cells 0
  // and 2; a missed release would leave the count higher, a double one lower.
  YpImageComponent_Remove(image, &maps->Head);
  EXPECT_EQ(witness->Header.RefCnt, references);
  _Y_Delete(&witness->Header);
}

// The class is registered once even when the first conversions run on
// several threads at once; freeing the classes forgets it. In a child
// process, as freeing the classes is for good.
TEST(HeightMapComponent, FirstConversionsOnSeveralThreadsRegisterOneClass)
{
  // The child empties the registry first, so the registration happens while eight threads convert
  // at once. They are joined before the class list is read. Failed expectations in a child do not
  // reach the parent, so the outcome travels as the exit code: 0 needs one class of that name, the
  // global pointer equal to entry 0, and that pointer null again after the classes are freed.
  EXPECT_EXIT(
      {
        Yp_Init();
        YpImageComponent_ClassesFree();
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; t++)
          threads.emplace_back([] {
            Image image(Heights<uint8_t>(8, 8, U8, [](int64_t x, int64_t) { return x; }));
            NormalMap map(image, RGB, F32, 1.0f);
          });
        for (std::thread &t : threads)
          t.join();
        int64_t named = 0;
        for (int64_t i = 0; i < YpImageComponent_Classes_Count; i++)
          named += strcmp(YpImageComponent_Classes[i]->Name, "BumpMap") == 0;
        bool ok = named == 1 && _ImageComponentHeightMaps_class == YpImageComponent_Classes[0];
        YpImageComponent_ClassesFree();
        ok = ok && _ImageComponentHeightMaps_class == nullptr;
        exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

} // namespace normalmap_test
