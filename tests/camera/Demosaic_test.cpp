// The interpolation methods and output stages on synthetic mosaics, and the
// bilinear method beside OpenCV's Bayer conversion.
#include "FakeDriver.h"
#include "tools/Magick.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <functional>

namespace demosaic_test {

using namespace fakedriver;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

enum { U8 = 3, U16 = 5, RAW8 = 21, RAW12 = 32, RAW16 = 37 };

// A camera streaming w x h frames of a format into RGB16 (or another)
// target through identity tables.
class DemosaicTest : public CameraTest {
protected:
  int64_t w = 16, h = 64;

  void Prepare(int32_t format, int32_t method, int32_t type = YpPIXEL_RGB, int32_t channels = 3,
             int32_t component = U16, bool highAligned = true)
  {
    Stream(w, h, format, method);
    device->ActiveSettings.SamplesHighAligned = highAligned;
    Targets(camera, w, h, type, channels, component);
    if (!camera->ToneMapper.ChannelMaps)
      Tables(camera->ToneMapper, 3, true, true);
  }
  template <typename S> std::string Run(const std::vector<S> &frame, int32_t result = 0)
  {
    CaptureStdout();
    EXPECT_EQ(YpCamera_ImageProcess(camera, frame.data(), w, h, 6, device->ActiveSettings.PixelFormat,
                                    device->DemosaicMethod, nullptr, 0), result);
    return GetCapturedStdout();
  }
  void Expect(int64_t x, int64_t y, int r, int g, int b)
  {
    const uint16_t *p = Rgb16(camera, x, y);
    EXPECT_EQ(p[0], r) << x << "," << y;
    EXPECT_EQ(p[1], g) << x << "," << y;
    EXPECT_EQ(p[2], b) << x << "," << y;
  }
};

TEST_F(DemosaicTest, FlatColoursComeOutWhole)
{
  // Mirrored edges keep the layout, so every written pixel of a flat colour
  // is that colour; VNG's flat areas are no grey checkerboard.
  for (int method : {2, 3, 4, 5}) {
    Prepare(RAW16, method);
    Run(Mosaic(w, h, 200, 100, 50));
    const int64_t columns = method == 3 ? w - 2 : w;
    for (int64_t y = 0; y < h; y++)
      for (int64_t x = 0; x < columns; x++) {
        SCOPED_TRACE(method);
        Expect(x, y, 200, 100, 50);
        if (HasFailure())
          return;
      }
  }
}

TEST_F(DemosaicTest, SmoothHue)
{
  // Every pixel of a flat colour is that colour, the rows where two bands
  // of workers meet and the outer columns too. Saturated colours included:
  // where green is 0, ratios to green used to leave the pixels between the
  // colour's samples black, a checkerboard.
  Prepare(RAW16, 6);
  const int colours[][3] = {{200, 100, 50}, {65535, 0, 0}, {0, 65535, 0}, {0, 0, 65535},
                            {8, 0, 8},      {40000, 0, 900}};
  for (const auto &c : colours) {
    Run(Mosaic(w, h, c[0], c[1], c[2]));
    for (int64_t y = 0; y < h; y++)
      for (int64_t x = 0; x < w; x++) {
        Expect(x, y, c[0], c[1], c[2]);
        if (HasFailure())
          return;
      }
  }
  // Flat 5: green 5, and the ratios of 1 times the shifted greens give 4.
  Run(Mosaic(w, h, 5, 5, 5));
  Expect(2, 3, 5, 5, 4);  // R: blue (5 >> 2) x 4
  Expect(3, 3, 4, 5, 4);  // G2: (5 >> 1) x 2
  Expect(0, 31, 5, 5, 4); // R at the edge of a band and of the frame
  Expect(0, 32, 4, 5, 4); // G1 at the next band's first row
}

// Squared errors of 16-bit RGB pixels against the original, summed over the
// pixels two or more away from the frame's edges, apart for the rows where
// two bands of the workers meet (32k - 1, 32k, 32k + 1) and the others.
struct RowErrors {
  double Sum[2] = {}; // meeting rows, the others
  int64_t Count[2] = {};

  RowErrors(int64_t w, int64_t h, const std::vector<uint32_t> &original,
            const std::function<const uint16_t *(int64_t, int64_t)> &pixel)
  {
    for (int64_t y = 2; y < h - 2; y++) {
      const int part = (y + 1) % 32 <= 2 ? 0 : 1;
      for (int64_t x = 2; x < w - 2; x++)
        for (int c = 0; c < 3; c++) {
          const double d = (double)pixel(x, y)[c] - (double)original[(size_t)(3 * (y * w + x) + c)];
          Sum[part] += d * d;
          Count[part]++;
        }
    }
  }
  // Peak signal-to-noise ratio in dB of the meeting rows (0), the others
  // (1) or all (2).
  double Psnr(int part) const
  {
    const double sum = part == 2 ? Sum[0] + Sum[1] : Sum[part];
    const double n = (double)(part == 2 ? Count[0] + Count[1] : Count[part]);
    return 10 * log10(65535.0 * 65535.0 / (sum / n));
  }
};

// The mosaics of pictures against the pictures, beside OpenCV's bilinear
// demosaicing: smooth hue is at least as good, and the rows where the bands
// meet do no worse than the others. The palette picture of flat web colours
// is the exception: its channels change independently from block to block,
// so no rule that follows green's detail can match each channel's own
// averages there.
TEST_F(DemosaicTest, SmoothHueOnPhotosBesideOpenCVBilinear)
{
  MAGICK_REQUIRED();
  char pattern[] = "/tmp/ylvtest-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const std::string dir = pattern;
  const struct {
    std::vector<std::string> Maker;
    double Behind; // dB smooth hue may trail bilinear by
  } pictures[] = {
      {{"rose:", "-resize", "400%"}, 0.0},
      {{"rose:"}, 0.0},
      {{"logo:"}, 0.0},
      {{"wizard:", "-crop", "264x320+0+0", "+repage"}, 0.0},
      {{"granite:"}, 0.0},
      {{"netscape:"}, 2.0},
  };
  for (const auto &[maker, behind] : pictures) {
    std::vector<std::string> args = maker;
    args.push_back("photo.png");
    ASSERT_TRUE(Magick_Convert(args, dir));
    const MagickPixels photo = Magick_Read("photo.png", "rgb", 16, dir);
    ASSERT_GT(photo.width, 0);
    ASSERT_EQ(photo.width % 2 + photo.height % 2, 0);
    w = photo.width;
    h = photo.height;
    // The G B / R G mosaic of the photo.
    std::vector<uint16_t> m((size_t)(w * h));
    for (int64_t y = 0; y < h; y++)
      for (int64_t x = 0; x < w; x++) {
        const int c = ((x ^ y) & 1) == 0 ? 1 : (y & 1) ? 0 : 2;
        m[(size_t)(y * w + x)] = (uint16_t)photo.samples[(size_t)(3 * (y * w + x) + c)];
      }

    Prepare(RAW16, 6);
    Run(m);
    const RowErrors ours(w, h, photo.samples, [&](int64_t x, int64_t y) { return Rgb16(camera, x, y); });
    cv::Mat raw((int)h, (int)w, CV_16UC1, m.data()), rgb;
    cv::cvtColor(raw, rgb, cv::COLOR_BayerGR2RGB);
    const RowErrors bilinear(w, h, photo.samples, [&](int64_t x, int64_t y) {
      return &rgb.at<cv::Vec3w>((int)y, (int)x)[0];
    });
    EXPECT_GE(ours.Psnr(2), bilinear.Psnr(2) - behind) << maker[0];
    // Against bilinear, the meeting rows lose no more than the others.
    EXPECT_GE(ours.Psnr(0) - bilinear.Psnr(0), ours.Psnr(1) - bilinear.Psnr(1) - 1.0) << maker[0];
    if (getenv("YLV_DEMOSAIC_PRINT"))
      printf("%s %ldx%ld  smooth hue %.2f dB (meeting rows %.2f, others %.2f), OpenCV bilinear "
             "%.2f dB (%.2f, %.2f)\n",
             maker[0].c_str(), (long)w, (long)h, ours.Psnr(2), ours.Psnr(0), ours.Psnr(1),
             bilinear.Psnr(2), bilinear.Psnr(0), bilinear.Psnr(1));
  }
  std::filesystem::remove_all(dir);
}

TEST_F(DemosaicTest, GradientCorrectedLimits)
{
  // One bright R pixel of max in a field of 0.
  Prepare(RAW16, 4);
  std::vector<uint16_t> m((size_t)(w * h), 0);
  m[9 * w + 6] = 65535;
  Run(m);
  EXPECT_EQ(Rgb16(camera, 6, 9)[1], 65535 * 4 >> 3);
  EXPECT_EQ(Rgb16(camera, 8, 9)[1], 0);
  EXPECT_EQ(Rgb16(camera, 4, 9)[1], 0);

  // 12 bits, shift 4: a numerator above 8 x 4096 gives 4095, written 65520.
  Prepare(RAW12, 4);
  std::fill(m.begin(), m.end(), 0);
  for (int64_t i : {9 * w + 6, 8 * w + 6, 10 * w + 6, 9 * w + 5, 9 * w + 7})
    m[(size_t)i] = 4095;
  Run(m);
  EXPECT_EQ(Rgb16(camera, 6, 9)[0], 65520);
  EXPECT_EQ(Rgb16(camera, 6, 9)[1], 65520);
}

TEST_F(DemosaicTest, DarkFrameAndTables)
{
  Prepare(RAW16, 2);
  for (int c = 0; c < 3; c++)
    for (int i = 0; i < 65536; i++)
      camera->ToneMapper.ChannelMaps[c].Table16[i] = (int16_t)(i + 7);
  YpImage *dark = YpImage_New(w, h, YpPIXEL_GRAY, 1, U16, 1);
  dark->Header.RefCnt++;
  int e = 0;
  uint16_t *d = (uint16_t *)YpImage_PixelBufferByFormat(dark, YpPIXEL_GRAY, 1, U16, 0, &e)->Data;
  std::fill(d, d + w * h, 9);
  camera->DarkFrame = dark;
  camera->DarkFrameSubtraction = 1;
  // Below the dark sample: entry 0; above: the difference's entry.
  EXPECT_THAT(Run(Mosaic(w, h, 5, 20, 100)), HasSubstr("DarkField"));
  Expect(0, 0, 7, 18, 98);
  // A dark frame of another size is not used.
  device->ActiveSettings.Width = 8;
  EXPECT_THAT(Run(Mosaic(w, h, 5, 20, 100)), testing::Not(HasSubstr("DarkField")));
  Expect(0, 0, 12, 27, 107);
  // Without high alignment the estimates are written as they are.
  device->ActiveSettings.SamplesHighAligned = 0;
  EXPECT_THAT(Run(Mosaic(w, h, 5, 20, 100)), HasSubstr("GREEN"));
  Expect(0, 0, 5, 20, 100);
}

TEST_F(DemosaicTest, TwoChannelMaps)
{
  Prepare(RAW16, 2);
  Tables(camera->ToneMapper, 2, true, true);
  Run(Mosaic(w, h, 5, 6, 7));
  Expect(0, 0, 0, 0, 0);
}

TEST_F(DemosaicTest, TwoChannelMapsOnEightBits)
{
  // An 8-bit target gets the estimates untabled.
  Tables(camera->ToneMapper, 2, true, true);
  Prepare(RAW8, 2, YpPIXEL_RGB, 4, U8);
  for (int c = 0; c < 2; c++)
    camera->ToneMapper.ChannelMaps[c].Table8[5] = 99;
  Run(Mosaic<uint8_t>(w, h, 5, 6, 7));
  const uint8_t *p = Rgbx8(camera, 1, 1);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[1], 6);
  EXPECT_EQ(p[2], 7);
}

TEST_F(DemosaicTest, EightBitTargets)
{
  struct Case {
    float saturation;
    int r, g, b;
  } cases[] = {
      {1.0f, 200, 100, 100},
      // Grey: L = (54 R + 183 G + 19 B) >> 8.
      {0.0f, (54 * 200 + 183 * 100 + 19 * 100) >> 8, (54 * 200 + 183 * 100 + 19 * 100) >> 8,
       (54 * 200 + 183 * 100 + 19 * 100) >> 8},
      // Weights -54, -183, -19: L = -122.
      {2.0f, 255, 78, 78},
  };
  for (const Case &c : cases) {
    Prepare(RAW8, 2, YpPIXEL_RGB, 4, U8);
    camera->ToneMapper.Saturation = c.saturation;
    Run(Mosaic<uint8_t>(w, h, 200, 100, 100));
    const uint8_t *p = Rgbx8(camera, 3, 3);
    EXPECT_EQ(p[0], c.r) << c.saturation;
    EXPECT_EQ(p[1], c.g) << c.saturation;
    EXPECT_EQ(p[2], c.b) << c.saturation;
  }
  camera->ToneMapper.Saturation = 1.0f;

  // A 12-bit format on 8-bit samples: estimates stay within the 256 entries.
  Prepare(RAW12, 4, YpPIXEL_RGB, 4, U8);
  std::vector<uint8_t> m((size_t)(w * h), 0);
  for (int64_t i : {9 * w + 6, 8 * w + 6, 10 * w + 6, 9 * w + 5, 9 * w + 7})
    m[(size_t)i] = 255;
  Run(m);
  EXPECT_EQ(Rgbx8(camera, 6, 9)[1], 255);

  // Method 1 needs the untabled path; the fourth byte is never written.
  Tables(camera->ToneMapper, 3, true, false);
  Prepare(RAW8, 1, YpPIXEL_RGB, 4, U8);
  int e = 0;
  YpPixelBuffer *b =
      YpImage_PixelBufferByFormat(camera->Images[camera->CurrentImage ^ 1], YpPIXEL_RGB, 4, U8, 0, &e);
  memset(b->Data, 77, (size_t)(b->BytesPerRow * h));
  Run(Mosaic<uint8_t>(w, h, 9, 8, 7));
  const uint8_t *p = Rgbx8(camera, 0, 1);
  EXPECT_EQ(p[0], 9);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3], 77);
}

TEST_F(DemosaicTest, GreyCopy)
{
  Prepare(RAW12, 0, YpPIXEL_GRAY, 1, U16);
  Run(Mosaic(w, h, 1, 2, 3));
  int e = 0;
  auto gray = [&](int64_t x, int64_t y) {
    YpPixelBuffer *b =
        YpImage_PixelBufferByFormat(camera->Images[camera->CurrentImage], YpPIXEL_GRAY, 1, U16, 0, &e);
    return ((const uint16_t *)(b->Data + y * b->BytesPerRow))[x];
  };
  EXPECT_EQ(gray(0, 1), 1 << 4);
  device->ActiveSettings.SamplesHighAligned = 0;
  Run(Mosaic(w, h, 1, 2, 3));
  EXPECT_EQ(gray(0, 1), 1);
  // Other methods leave it alone: the image written two frames ago.
  device->DemosaicMethod = 2;
  Run(Mosaic(w, h, 5, 5, 5));
  EXPECT_EQ(gray(1, 1), 2 << 4);
}

TEST_F(DemosaicTest, CallingThread)
{
  camera->ThreadedProcessing = 0;
  Prepare(RAW16, 3);
  YpImage *target = camera->Images[0];
  auto run = [&](int32_t format, int32_t method) {
    CaptureStdout();
    EXPECT_EQ(YpCamera_ImageProcess(camera, Mosaic(w, h, 30, 20, 10).data(), w, h, 6, format,
                                    method, target, 0), 0);
    return GetCapturedStdout();
  };
  run(RAW16, 4);
  int e = 0;
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(target, YpPIXEL_RGB, 3, U16, 0, &e);
  auto at = [&](int64_t x, int64_t y) { return (const uint16_t *)(b->Data + y * b->BytesPerRow) + 3 * x; };
  EXPECT_EQ(at(0, 1)[0], 0);
  EXPECT_EQ(at(0, 2)[0], 30);
  EXPECT_EQ(at(5, h - 3)[2], 10);
  EXPECT_EQ(at(5, h - 2)[2], 0);
  EXPECT_THAT(run(27, 0), HasSubstr("IMPLEMENT ME"));

  // 8-bit targets: VNG says so once per frame.
  YpImage *rgbx = YpImage_New(w, h, YpPIXEL_RGB, 4, U8, 1);
  target = rgbx;
  CaptureStdout();
  EXPECT_EQ(YpCamera_ImageProcess(camera, Mosaic<uint8_t>(w, h, 30, 20, 10).data(), w, h, 6, RAW8,
                                  5, target, 0), 0);
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(out.find("VNG8"), out.rfind("VNG8"));
  EXPECT_NE(out.find("VNG8"), std::string::npos);
  const uint8_t *p = YpImage_PixelBufferByFormat(rgbx, YpPIXEL_RGB, 4, U8, 0, &e)->Data +
                     5 * (w * 4) + 4 * 6;
  EXPECT_EQ(p[0], 30);
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p[2], 10);
  _Y_Delete(&rgbx->Header);
}

TEST_F(DemosaicTest, BilinearMatchesOpenCV)
{
  w = 64;
  h = 96;
  Prepare(RAW16, 3);
  std::vector<uint16_t> m((size_t)(w * h));
  uint32_t state = 12345;
  for (uint16_t &v : m) {
    state = state * 1664525u + 1013904223u;
    v = (uint16_t)(state >> 16);
  }
  Run(m);
  cv::Mat raw((int)h, (int)w, CV_16UC1, m.data()), rgb;
  cv::cvtColor(raw, rgb, cv::COLOR_BayerGR2RGB);
  int worst = 0;
  for (int y = 2; y < h - 2; y++)
    for (int x = 2; x < w - 2; x++) {
      const uint16_t *p = Rgb16(camera, x, y);
      const cv::Vec3w q = rgb.at<cv::Vec3w>(y, x);
      for (int c = 0; c < 3; c++)
        worst = std::max(worst, std::abs((int)p[c] - (int)q[c]));
    }
  // OpenCV rounds its averages where ours truncate.
  EXPECT_LE(worst, 1);
}

} // namespace demosaic_test
