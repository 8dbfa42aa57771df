// The filtered scaler next to ImageMagick's -filter ... -resize on
// photographs. The filters' widths and the integer roundings differ a
// little, so the pictures are compared by their mean and largest sample
// differences, not bit for bit.
#include "ImageTest.h"

#include "core/TempDir.h"
#include "tools/Magick.h"

#include <stdlib.h>

namespace scalemagick_test {

using namespace imagetest;

// Both pictures pass through PNG files in the test's own directory and come back as 8-bit RGB
// samples. A failed command gives an empty result, which the size checks in the test turn into a
// failure.
class ScaleMagick : public TempDirTest {
protected:
  // A photograph as raw RGB samples, and ImageMagick's resize of it.
  MagickPixels Photo(const std::vector<std::string> &maker)
  {
    std::vector<std::string> args = maker;
    args.push_back("photo.png");
    if (!Magick_Convert(args, dir))
      return {};
    return Magick_Read("photo.png", "rgb", 8, dir);
  }
  MagickPixels Resized(const std::string &filter, int64_t W, int64_t H)
  {
    // Reads the photo.png that Photo wrote, so Photo has to run first. The exclamation mark makes
    // ImageMagick use exactly W x H instead of keeping the aspect ratio.
    if (!Magick_Convert({"photo.png", "-filter", filter, "-resize",
                         std::to_string(W) + "x" + std::to_string(H) + "!", "out.png"},
                        dir))
      return {};
    return Magick_Read("out.png", "rgb", 8, dir);
  }
};

TEST_F(ScaleMagick, FiltersResizeLikeImageMagick)
{
  MAGICK_REQUIRED();
  struct Case {
    int kind;
    const char *filter;
    int64_t W, H;
    double mean, largest; // limits of the sample differences
  } cases[] = {
      {YpFILTER_MITCHELL, "Mitchell", 35, 23, 1.0, 6},   {YpFILTER_MITCHELL, "Mitchell", 160, 100, 1.0, 6},
      {YpFILTER_GAUSSIAN, "Gaussian", 35, 23, 1.0, 5},   {YpFILTER_GAUSSIAN, "Gaussian", 160, 100, 1.0, 5},
      {YpFILTER_TRIANGLE, "Triangle", 50, 30, 1.5, 12},  {YpFILTER_TRIANGLE, "Triangle", 140, 92, 1.0, 8},
      {YpFILTER_QUADRATIC, "Quadratic", 48, 31, 1.0, 8}, {YpFILTER_BOX, "Box", 35, 23, 2.0, 10},
  };
  // ImageMagick makes both pictures itself, so no image files are needed; the fixed seed keeps the
  // plasma the same from run to run.
  for (const auto &maker : std::vector<std::vector<std::string>>{
           {"rose:"}, {"-seed", "5", "-size", "90x70", "plasma:fractal"}}) {
    // Overwrites the photo.png of the previous round, so every Resized call below works on the
    // current picture.
    const MagickPixels photo = Photo(maker);
    ASSERT_GT(photo.width, 0);
    Image source(YpImage_New(photo.width, photo.height, YpPIXEL_RGB, 3, U8, 0));
    // Copies all samples in one run, which relies on the buffer's rows following each other
    // without padding.
    for (size_t i = 0; i < photo.samples.size(); i++)
      source.buffer(0)->Data[i] = (uint8_t)photo.samples[i];
    for (const Case &c : cases) {
      const MagickPixels magick = Resized(c.filter, c.W, c.H);
      ASSERT_EQ(magick.width, c.W);
      // One thread and several are held to the same limits.
      for (int64_t threads : {1, 4}) {
        Image out(0, 0);
        ASSERT_EQ(YpImage_Scale(source, out, c.W, c.H, c.kind, threads, 1.0, nullptr, nullptr), 1);
        const Bytes ours = Values<uint8_t>(out.buffer(0), c.W, c.H);
        ASSERT_EQ(ours.size(), magick.samples.size());
        double sum = 0, largest = 0;
        for (size_t i = 0; i < ours.size(); i++) {
          // Widened to int first, so that the difference can be negative before abs takes its
          // size.
          const double d = abs((int)ours[i] - (int)magick.samples[i]);
          sum += d;
          largest = std::max(largest, d);
        }
        const double mean = sum / (double)ours.size();
        EXPECT_LT(mean, c.mean) << maker[0] << " " << c.filter << " to " << c.W << "x" << c.H;
        EXPECT_LE(largest, c.largest) << maker[0] << " " << c.filter << " to " << c.W << "x" << c.H;
        // Setting this variable prints the measured differences for passing cases too, which helps
        // when choosing limits for a new case.
        if (getenv("YLV_SCALE_PRINT"))
          printf("%s %s %ldx%ld mean %.3f largest %.0f\n", maker[0].c_str(), c.filter, (long)c.W,
                 (long)c.H, mean, largest);
      }
    }
  }
}

} // namespace scalemagick_test
