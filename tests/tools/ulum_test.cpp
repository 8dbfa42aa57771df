// ulum runs as a program on PNG and TIFF files made by ImageMagick: gamma,
// sRGB decoding and encoding and the inverting gain are compared with
// ImageMagick's -gamma, -colorspace and -negate, the satellite correction
// with the values its metadata file gives.
#include "Magick.h"
#include "OpenCV.h"
#include "ToolRun.h"
#include "core/TempDir.h"

#include <math.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace ulum_test {

namespace fs = std::filesystem;

class Ulum : public TempDirTest {
protected:
  void SetUp() override
  {
    TempDirTest::SetUp();
    if (!Magick_Available())
      return;
    Magick_Convert({"-seed", "3", "-size", "64x32", "plasma:fractal", "-depth", "8", "PNG24:rgb.png"}, dir);
    Magick_Convert({"rgb.png", "-alpha", "set", "-channel", "A", "-fx", "(i+j)/100", "+channel", "PNG32:rgba.png"},
                   dir);
    Magick_Convert({"rgb.png", "-depth", "16", "rgb16.tif"}, dir);
  }

  ToolOutput Run(const std::vector<std::string> &args) { return ToolRun("ulum", args, dir); }

  // The largest difference between two files' samples, or -1 when their
  // sizes or layouts differ.
  int64_t Difference(const std::string &a, const std::string &b, const std::string &layout, int depth)
  {
    return Difference(Magick_Read(a, layout, depth, dir), Magick_Read(b, layout, depth, dir));
  }

  int64_t Difference(const MagickPixels &x, const MagickPixels &y)
  {
    if (x.width != y.width || x.height != y.height || x.samples.size() != y.samples.size() || x.samples.empty())
      return -1;
    int64_t most = 0;
    for (size_t i = 0; i < x.samples.size(); i++)
      most = std::max<int64_t>(most, std::abs((int64_t)x.samples[i] - (int64_t)y.samples[i]));
    return most;
  }
};

} // namespace ulum_test

using namespace ulum_test;

TEST_F(Ulum, UsageAndNothingToDo)
{
  ToolOutput run = Run({});
  EXPECT_EQ(run.status, 0);
  const std::string text = ToolRun_Plain(run.out);
  EXPECT_EQ(text.find("Image intensity v1.5.6 - "), 0u) << text;
  size_t at = text.find(" -f <start> <end> Process multiple frames (numbered files)\n");
  ASSERT_NE(at, std::string::npos) << text;
  for (const char *option :
       {" -e ", " -c <float> ", " -b <float> ", " -g <float> ", " -c2 ", " -b2 ", " -g2 ", " -isRGB ", " -osRGB ",
        " -A0 ", " -F ", " -th ", " -A ", " -a ", " -ma ", " -H ", "(INOP).", " -L7 ", " -B ", " -T ", " -q ", " -v ",
        " -u8 ", " -s16 ", " -u16 ", " -f32 ", " -ti ", "(dafault: all available hardware threads)",
        "enough memory to run may threads.", " -t "}) {
    const size_t next = text.find(option, at);
    ASSERT_NE(next, std::string::npos) << option;
    at = next;
  }
  run = Run({"rgb.png", "out.png"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.out, "image intensity: no adaptive exposure, gain, bias or gamma value was given!\n");
  EXPECT_FALSE(fs::exists(Path("out.png")));
}

TEST_F(Ulum, ConvertsLikeImageMagick)
{
  MAGICK_REQUIRED();
  const struct {
    std::vector<std::string> ulum, magick;
  } cases[] = {
      {{"-g", "2.2"}, {"-gamma", "2.2"}},
      {{"-c", "1", "-isRGB"}, {"-colorspace", "RGB"}},
      {{"-c", "1", "-osRGB"}, {"-set", "colorspace", "RGB", "-colorspace", "sRGB"}},
      {{"-c", "-1"}, {"-channel", "RGB", "-negate", "+channel"}},
  };
  for (const std::string source : {"rgb.png", "rgba.png", "rgb16.tif"})
    for (const auto &c : cases) {
      const std::string out = "out-" + source;
      std::vector<std::string> args = c.ulum;
      args.insert(args.end(), {source, out});
      const ToolOutput run = Run(args);
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      // ImageMagick's samples as they are: a file of linear samples would be
      // encoded to sRGB again when it is read back.
      const int depth = source == "rgb16.tif" ? 16 : 8;
      std::vector<std::string> magick = {source};
      magick.insert(magick.end(), c.magick.begin(), c.magick.end());
      magick.insert(magick.end(), {"-set", "colorspace", "sRGB", "-depth", std::to_string(depth), "ref.tif"});
      ASSERT_TRUE(Magick_Convert(magick, dir));
      const int64_t difference = Difference(out, "ref.tif", "rgba", depth);
      EXPECT_LE(difference, 1) << source << " " << c.ulum[0] << " " << c.ulum.back();
      EXPECT_GE(difference, 0) << source << " " << c.ulum.back();
    }
}

TEST_F(Ulum, EqualisesBeforeConvertingAndSaves)
{
  MAGICK_REQUIRED();
  // Levels 0 to 100 only: equalised, the brightest populated one becomes 255.
  ASSERT_TRUE(Magick_Convert({"-size", "16x64", "gradient:gray(0)-gray(100)", "-depth", "8", "dim.png"}, dir));
  const ToolOutput run = Run({"-H", "dim.png", "bright.png"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const MagickPixels bright = Magick_Read("bright.png", "gray", 8, dir);
  ASSERT_FALSE(bright.samples.empty());
  EXPECT_EQ(*std::max_element(bright.samples.begin(), bright.samples.end()), 255u);
  // Then the other steps: inverted by the second stage after equalising
  // (the gain is the equalisation's amount).
  ASSERT_EQ(Run({"-H", "-c2", "-1", "-b2", "1", "dim.png", "dark.png"}).status, 0);
  const MagickPixels dark = Magick_Read("dark.png", "gray", 8, dir);
  ASSERT_EQ(dark.samples.size(), bright.samples.size());
  for (size_t i = 0; i < dark.samples.size(); i++)
    ASSERT_EQ(dark.samples[i], 255 - bright.samples[i]) << i;
}

TEST_F(Ulum, SatelliteCorrection)
{
  MAGICK_REQUIRED();
  const std::string image = "L71043033_03320010830_B10.png";
  ASSERT_TRUE(Magick_Convert({"-size", "32x8", "gradient:rgb(10,20,30)-rgb(200,100,50)", "-depth", "8",
                              "PNG24:" + image},
                             dir));
  // The sun 30 degrees high doubles the gain.
  Write("L71043033_x332001083.met", "SUN_ELEVATION = 30\n"
                                    "LMIN_BAND1 = 0\nLMAX_BAND1 = 300\nQCALMIN_BAND1 = 0\nQCALMAX_BAND1 = 255\n"
                                    "LMIN_BAND2 = -15\nLMAX_BAND2 = 135\nQCALMIN_BAND2 = 1\nQCALMAX_BAND2 = 255\n"
                                    "LMIN_BAND3 = 6\nLMAX_BAND3 = 100\nQCALMIN_BAND3 = 9\nQCALMAX_BAND3 = 9\n");
  ToolOutput run = Run({"-L7", "-c2", "0.5", image, "out.png"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Sun elevation of 30.000000 degrees and radiometric correction on band 2 "
                         "(bias: 0.000000 gain: 2.000000)"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("band 3 has an empty calibration range"), std::string::npos) << run.out;
  const MagickPixels in = Magick_Read(image, "rgb", 8, dir), out = Magick_Read("out.png", "rgb", 8, dir);
  ASSERT_EQ(in.samples.size(), out.samples.size());
  // (DN (LMAX - LMIN) / (QCALMAX - QCALMIN) + LMIN) / 300 x gain 2 x 2;
  // band 3 keeps the default 255 / 254.
  for (size_t i = 0; i < in.samples.size(); i++) {
    const double dn = in.samples[i];
    const double radiance = i % 3 == 0 ? dn * 300 / 255 : i % 3 == 1 ? dn * 150 / 254 - 15 : dn * 300 / 254;
    const double expected = std::clamp(radiance / 300 * 0.5 * 2 * 255, 0.0, 255.0);
    ASSERT_NEAR(out.samples[i], expected, 1.0) << i;
  }

  // The sun below the horizon: no elevation correction, with a warning.
  Write("L71043033_x332001083.met", "SUN_ELEVATION = -5\n");
  run = Run({"-L7", image, "low.png"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("no elevation correction"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("gain: 1.000000"), std::string::npos) << run.out;

  // No metadata: gain 1, as without -L7.
  fs::remove(Path("L71043033_x332001083.met"));
  run = Run({"-L7", image, "plain.png"});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Could not open meta file "), std::string::npos) << run.out;
  EXPECT_EQ(Difference(image, "plain.png", "rgb", 8), 0);
}

TEST_F(Ulum, WorkersFailuresAndTimes)
{
  MAGICK_REQUIRED();
  // Several inputs on worker threads, each with its own automatic gain.
  fs::create_directory(Path("out"));
  ToolOutput run = Run({"-A", "-t", "2", "rgb.png", "rgba.png", "rgb16.tif", "out/.png"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char *name : {"out/rgb.png", "out/rgba.png", "out/rgb16.png"})
    EXPECT_TRUE(fs::exists(Path(name))) << name;
  EXPECT_NE(run.out.find("AutoGain = "), std::string::npos);

  run = Run({"-c", "2", "rgb.png", "missing.png", "out/.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("missing.png"), std::string::npos) << run.err;

  const struct timespec when[2] = {{1000000000, 0}, {1234567891, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("rgb.png").c_str(), when, 0), 0);
  ASSERT_EQ(Run({"-T", "-c", "1", "rgb.png", "kept.png"}).status, 0);
  struct stat status;
  ASSERT_EQ(stat(Path("kept.png").c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1234567891);
  EXPECT_EQ(status.st_mtim.tv_nsec, 987654321);
}

TEST_F(Ulum, ForcedSampleFormats)
{
  MAGICK_REQUIRED();
  // 8-bit input, converted in floats and saved as 16 bits.
  ToolOutput run = Run({"-f32", "-u16", "-g", "2.2", "rgb.png", "wide.tif"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%z", "wide.tif"}, dir).out, "16");
  ASSERT_TRUE(Magick_Convert({"rgb.png", "-gamma", "2.2", "-depth", "16", "ref.tif"}, dir));
  EXPECT_LE(Difference("wide.tif", "ref.tif", "rgb", 16), 257);

  // Float input saved as 8 bits.
  ASSERT_TRUE(Magick_Convert({"rgba.png", "-define", "quantum:format=floating-point", "-depth", "32", "f.tif"}, dir));
  run = Run({"-u8", "-c", "1", "f.tif", "narrow.tif"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%z", "narrow.tif"}, dir).out, "8");
  EXPECT_LE(Difference("narrow.tif", "rgba.png", "rgba", 8), 1);
}

// -A on 8-bit pictures, by hand: 20 pixels at level 200 and 20 at 100 make
// L = 200, so the automatic gain is 0.25 / (200 / 256) = 0.32, and a sample
// x (0 to 1) becomes 0.32 x: 200 gives 64 and 100 gives 32. A 16-bit
// picture is measured on its 8-bit grey and converted in 16 bits.
TEST_F(Ulum, AutomaticGainByHand)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"-size", "10x4", "xc:gray(100)", "-fill", "gray(200)", "-draw", "rectangle 0,0 9,1",
                              "-colorspace", "Gray", "-depth", "8", "levels8.png"},
                             dir));
  ASSERT_TRUE(Magick_Convert({"levels8.png", "-depth", "16", "-define", "png:bit-depth=16", "levels16.png"}, dir));
  for (const std::string source : {"levels8.png", "levels16.png"}) {
    const ToolOutput run = Run({"-A", source, "out.png"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "MaxLuma = 200.000000  AutoGain = 0.320000\n") << source;
    const int depth = source == "levels8.png" ? 8 : 16;
    const MagickPixels out = Magick_Read("out.png", "gray", depth, dir);
    ASSERT_EQ(out.samples.size(), 40u);
    const double scale = depth == 8 ? 1.0 : 257.0;
    EXPECT_NEAR(out.samples[0], 64 * scale, scale) << source;
    EXPECT_NEAR(out.samples[39], 32 * scale, scale) << source;
  }
  // Below the threshold (-th, in levels) the gain is 0.
  const ToolOutput dark = Run({"-A", "-th", "250", "levels8.png", "dark.png"});
  EXPECT_EQ(dark.out, "MaxLuma = 200.000000  AutoGain = 0.000000\n");
}

// -s16, -u16 and -u8 give every picture their depth, in every format that
// holds it. -s16 holds the signed values offset by 32768 (a float s becomes
// trunc(s x 32767.99) + 32768); -u16 widens 8 bits by 256.
TEST_F(Ulum, ForcedDepthsOfEveryPicture)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"-size", "2x1", "xc:black", "-fill", "white", "-draw", "point 1,0", "-colorspace",
                              "Gray", "-depth", "8", "ends.png"},
                             dir));
  ASSERT_TRUE(Magick_Convert({"ends.png", "-define", "quantum:format=floating-point", "-depth", "32", "ends.tif"}, dir));
  for (const std::string out : {"signed.png", "signed.tif"}) {
    const ToolOutput run = Run({"-b", "-0.5", "-s16", "ends.tif", out});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Magick_Read(out, "gray", 16, dir).samples, (std::vector<uint32_t>{16385, 49151})) << out;
  }
  ASSERT_TRUE(Magick_Convert({"rgba.png", "-colorspace", "Gray", "PNG:ga.png"}, dir));
  ASSERT_TRUE(Magick_Convert({"rgb.png", "-colorspace", "Gray", "grey.png"}, dir));
  const struct {
    std::string source, layout;
  } sources[] = {{"grey.png", "gray"}, {"ga.png", "rgba"}, {"rgb.png", "rgb"}, {"rgba.png", "rgba"}};
  for (const auto &s : sources) {
    for (const std::string out : {"wide.png", "wide.tif"}) {
      const ToolOutput run = Run({"-c", "1", "-u16", s.source, out});
      ASSERT_EQ(run.status, 0) << s.source << run.out << run.err;
      EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%z", out}, dir).out, "16") << s.source << " " << out;
      const MagickPixels narrow = Magick_Read(s.source, s.layout, 8, dir), wide = Magick_Read(out, s.layout, 16, dir);
      ASSERT_EQ(wide.samples.size(), narrow.samples.size()) << s.source;
      for (size_t i = 0; i < narrow.samples.size(); i++)
        ASSERT_EQ(wide.samples[i], narrow.samples[i] * 256) << s.source << " " << i;
      ASSERT_EQ(Run({"-c", "1", "-s16", s.source, out}).status, 0) << s.source;
      EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%z", out}, dir).out, "16") << s.source << " " << out;
    }
  }
  // -u8 of a 16-bit picture keeps no 16-bit samples.
  ASSERT_EQ(Run({"-c", "1", "-u8", "rgb16.tif", "narrow.tif"}).status, 0);
  EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%z", "narrow.tif"}, dir).out, "8");
  EXPECT_LE(Difference("narrow.tif", "rgb.png", "rgb", 8), 1);
}

// Half floats (OpenEXR and TIFF) are converted in floats and colour
// indices through their palette, with no unfinished-path line.
TEST_F(Ulum, HalfFloatAndPalettePictures)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"rgba.png", "-depth", "16", "half.exr"}, dir));
  ASSERT_TRUE(Magick_Convert({"rgb.png", "-define", "quantum:format=floating-point", "-depth", "16", "half.tif"},
                             dir));
  ASSERT_TRUE(Magick_Convert({"half.tif", "-define", "quantum:format=floating-point", "-depth", "32", "full.tif"},
                             dir));
  const struct {
    std::string source, reference, out;
  } cases[] = {{"half.exr", "half.exr", "root.exr"}, {"half.tif", "full.tif", "root.tif"}};
  for (const auto &c : cases) {
    const ToolOutput run = Run({"-g", "2", c.source, c.out});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ToolRun_Plain(run.out).find("IMPLEMENT ME"), std::string::npos) << run.out;
    const OpenCVPixels in = OpenCV_Read(c.reference, dir), out = OpenCV_Read(c.out, dir);
    ASSERT_EQ(out.samples.size(), in.samples.size()) << c.source;
    ASSERT_FALSE(in.samples.empty());
    for (size_t i = 0; i < in.samples.size(); i++) {
      const bool alpha = in.channels == 4 && i % 4 == 3;
      // (ImageMagick's float copy of the half floats holds them in 16 bits.)
      ASSERT_NEAR(out.samples[i], alpha ? in.samples[i] : std::sqrt(in.samples[i]), 1e-4) << c.source << " " << i;
    }
  }
  ASSERT_TRUE(Magick_Convert({"rgba.png", "-colors", "12", "PNG8:pal.png"}, dir));
  const ToolOutput run = Run({"-c", "1", "pal.png", "copy.png"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(ToolRun_Plain(run.out).find("IMPLEMENT ME"), std::string::npos) << run.out;
  EXPECT_EQ(Difference("copy.png", "pal.png", "rgba", 8), 0);
}
