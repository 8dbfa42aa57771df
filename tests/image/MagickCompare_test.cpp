// Equalisation, ordered dithering and saturation next to ImageMagick's
// -equalize, -ordered-dither and -modulate on photographs (ImageMagick's own
// rose picture and seeded plasma fractals). The integer formulas differ, so
// the pictures are compared by measures a viewer would judge them by, not
// bit for bit.
#include "ImageTest.h"

#include "core/TempDir.h"
#include "tools/Magick.h"

#include <math.h>

#include <algorithm>
#include <numeric>

namespace magickcompare_test {

using namespace imagetest;

namespace {

struct Picture {
  int64_t width, height;
  std::vector<uint8_t> rgba;
};

class MagickCompare : public TempDirTest {
protected:
  // The photographs, as RGBA samples.
  std::vector<Picture> Photos()
  {
    std::vector<Picture> photos;
    const std::vector<std::vector<std::string>> makers = {
        {"rose:"},
        {"-seed", "7", "-size", "120x80", "plasma:fractal"},
        {"-seed", "11", "-size", "96x96", "plasma:tomato-steelblue"},
    };
    for (size_t i = 0; i < makers.size(); i++) {
      std::vector<std::string> args = makers[i];
      const std::string name = "photo" + std::to_string(i) + ".png";
      args.push_back(name);
      if (!Magick_Convert(args, dir))
        return {};
      MagickPixels p = Magick_Read(name, "rgba", 8, dir);
      photos.push_back({p.width, p.height, std::vector<uint8_t>(p.samples.begin(), p.samples.end())});
    }
    return photos;
  }

  // ImageMagick's result of options applied to raw samples of a layout.
  std::vector<uint8_t> Magick(const Picture &p, const std::string &layout, const std::vector<uint8_t> &samples,
                              const std::vector<std::string> &options)
  {
    Write("in.raw", std::string(samples.begin(), samples.end()));
    std::vector<std::string> args = {"-size", std::to_string(p.width) + "x" + std::to_string(p.height),
                                     "-depth", "8", layout + ":in.raw"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("out.png");
    if (!Magick_Convert(args, dir))
      return {};
    MagickPixels out = Magick_Read("out.png", layout, 8, dir);
    return std::vector<uint8_t>(out.samples.begin(), out.samples.end());
  }
};

YpImage *ToImage(const Picture &p, int32_t type, const std::vector<uint8_t> &samples)
{
  YpImage *image = YpImage_New(p.width, p.height, type, 0, U8, 0);
  memcpy(image->PixelBuffers[0]->Data, samples.data(), samples.size());
  return image;
}

std::vector<uint8_t> Samples(YpImage *image)
{
  return Values<uint8_t>(image->PixelBuffers[0], image->Width, image->Height);
}

// The 8-bit luma of each RGBA pixel.
std::vector<uint8_t> Lumas(const std::vector<uint8_t> &rgba)
{
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    out.push_back((uint8_t)((54 * rgba[i] + 183 * rgba[i + 1] + 19 * rgba[i + 2]) >> 8));
  return out;
}

double MeanAbsDifference(const std::vector<double> &a, const std::vector<double> &b)
{
  double sum = 0;
  for (size_t i = 0; i < a.size(); i++)
    sum += fabs(a[i] - b[i]);
  return a.empty() ? 0 : sum / (double)a.size();
}

std::vector<double> Doubles(const std::vector<uint8_t> &v)
{
  return std::vector<double>(v.begin(), v.end());
}

// Means of block x block tiles of one channel of interleaved samples.
std::vector<double> BlockMeans(const Picture &p, const std::vector<uint8_t> &samples, int stride, int channel,
                               int block)
{
  std::vector<double> out;
  for (int64_t by = 0; by + block <= p.height; by += block)
    for (int64_t bx = 0; bx + block <= p.width; bx += block) {
      double sum = 0;
      for (int y = 0; y < block; y++)
        for (int x = 0; x < block; x++)
          sum += samples[(size_t)(((by + y) * p.width + bx + x) * stride + channel)];
      out.push_back(sum / (block * block));
    }
  return out;
}

// The chroma (largest less smallest of red, green, blue) of each pixel.
std::vector<double> Chromas(const std::vector<uint8_t> &rgba, int stride)
{
  std::vector<double> out;
  for (size_t i = 0; i + 2 < rgba.size(); i += (size_t)stride)
    out.push_back(std::max({rgba[i], rgba[i + 1], rgba[i + 2]}) - std::min({rgba[i], rgba[i + 1], rgba[i + 2]}));
  return out;
}

std::vector<uint8_t> WithoutAlpha(const std::vector<uint8_t> &rgba)
{
  std::vector<uint8_t> out;
  for (size_t i = 0; i < rgba.size(); i++)
    if (i % 4 != 3)
      out.push_back(rgba[i]);
  return out;
}

} // namespace

// Equalised lumas follow ImageMagick's equalisation of the same lumas: for
// grey pictures and for the luma of colour pictures, whose pixels are scaled
// as a whole.
TEST_F(MagickCompare, EqualisationFollowsImageMagick)
{
  MAGICK_REQUIRED();
  std::vector<Picture> photos = Photos();
  ASSERT_FALSE(photos.empty());
  for (const Picture &p : photos) {
    SCOPED_TRACE(p.width);
    std::vector<uint8_t> lumas = Lumas(p.rgba);
    std::vector<uint8_t> reference = Magick(p, "gray", lumas, {"-equalize"});
    ASSERT_EQ(reference.size(), lumas.size());

    Image grey(ToImage(p, YpPIXEL_GRAY, lumas));
    ASSERT_EQ(YpImage_HistogramEqualize(grey, grey, 1, 1), 0);
    double greyDifference = MeanAbsDifference(Doubles(Samples(grey)), Doubles(reference));
    EXPECT_LT(greyDifference, 2) << "grey";

    Image colour(ToImage(p, YpPIXEL_RGBA, p.rgba));
    ASSERT_EQ(YpImage_HistogramEqualize(colour, colour, 1, 1), 0);
    double colourDifference = MeanAbsDifference(Doubles(Lumas(Samples(colour))), Doubles(reference));
    EXPECT_LT(colourDifference, 10) << "colour";
    // Both spread the lumas over the whole range.
    std::vector<uint8_t> ours = Samples(grey);
    EXPECT_EQ(*std::max_element(ours.begin(), ours.end()), 255);
    printf("equalisation, %lldx%lld: mean |ours - ImageMagick| %.2f grey, %.2f luma of colour\n",
           (long long)p.width, (long long)p.height, greyDifference, colourDifference);
  }
}

// Three levels per channel with a 4 x 4 matrix: both take the same few values
// and keep the picture's local means.
TEST_F(MagickCompare, OrderedDitherFollowsImageMagick)
{
  MAGICK_REQUIRED();
  std::vector<Picture> photos = Photos();
  ASSERT_FALSE(photos.empty());
  for (const Picture &p : photos) {
    SCOPED_TRACE(p.width);
    std::vector<uint8_t> rgb = WithoutAlpha(p.rgba);
    std::vector<uint8_t> reference = Magick(p, "rgb", rgb, {"-ordered-dither", "o4x4,3"});
    ASSERT_EQ(reference.size(), rgb.size());
    Image image(ToImage(p, YpPIXEL_RGBA, p.rgba));
    ASSERT_EQ(YpImage_ColorDither(image, image, 3, 3, 3, 0), 0);
    std::vector<uint8_t> ours = WithoutAlpha(Samples(image));
    for (uint8_t v : ours)
      ASSERT_TRUE(v == 0 || v == 127 || v == 255) << (int)v;
    for (int c = 0; c < 3; c++) {
      std::vector<double> source = BlockMeans(p, rgb, 3, c, 4), mine = BlockMeans(p, ours, 3, c, 4),
                          theirs = BlockMeans(p, reference, 3, c, 4);
      double toSource = MeanAbsDifference(mine, source), toMagick = MeanAbsDifference(mine, theirs),
             magickToSource = MeanAbsDifference(theirs, source);
      EXPECT_LT(toSource, 8) << c;
      EXPECT_LT(toMagick, 2) << c;
      printf("dither, %lldx%lld channel %d: 4x4 means |ours - source| %.2f, |ImageMagick - source| %.2f, "
             "|ours - ImageMagick| %.2f\n",
             (long long)p.width, (long long)p.height, c, toSource, magickToSource, toMagick);
    }
  }
}

// Halving and raising saturation changes each pixel's chroma as ImageMagick's
// -modulate does, where neither result is clipped.
TEST_F(MagickCompare, SaturationFollowsImageMagick)
{
  MAGICK_REQUIRED();
  std::vector<Picture> photos = Photos();
  ASSERT_FALSE(photos.empty());
  for (const Picture &p : photos)
    for (int percent : {0, 50, 150}) {
      SCOPED_TRACE(std::to_string(p.width) + " " + std::to_string(percent));
      std::vector<uint8_t> rgb = WithoutAlpha(p.rgba);
      std::vector<uint8_t> reference = Magick(p, "rgb", rgb, {"-modulate", "100," + std::to_string(percent) + ",100"});
      ASSERT_EQ(reference.size(), rgb.size());
      Image image(ToImage(p, YpPIXEL_RGBA, p.rgba));
      ASSERT_EQ(YpImage_ColorSaturation(image, image, percent / 100.0f), 0);
      std::vector<double> mine = Chromas(Samples(image), 4), theirs = Chromas(reference, 3);
      double difference = MeanAbsDifference(mine, theirs);
      EXPECT_LT(difference, percent > 100 ? 8 : 1);
      printf("saturation %d%%, %lldx%lld: mean chroma ours %.1f, ImageMagick %.1f, mean |difference| %.2f\n",
             percent, (long long)p.width, (long long)p.height,
             std::accumulate(mine.begin(), mine.end(), 0.0) / mine.size(),
             std::accumulate(theirs.begin(), theirs.end(), 0.0) / theirs.size(), difference);
    }
}

} // namespace magickcompare_test
