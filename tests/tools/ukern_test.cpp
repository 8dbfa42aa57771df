// ukern runs as a program on PNG and TIFF files made by ImageMagick: its
// sharpening and 5 x 5 edge detection are compared with OpenCV's filter2D of
// the same kernel, its options, diagnostics and refusals with what they say.
#include "Magick.h"
#include "OpenCV.h"
#include "ToolRun.h"
#include "core/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace ukern_test {

namespace fs = std::filesystem;

// The working sharpen kernel: the table, 1 added one row and one column past
// the centre, divided by the sum.
std::vector<float> SharpenKernel(int n)
{
  const float d = -0.7071f;
  std::vector<float> k = n == 3 ? std::vector<float>{d, -1, d, -1, 10, -1, d, -1, d}
                                : std::vector<float>{-0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, d, -1, d,
                                                     -0.5f, -0.5f, -1, 24, -1, -0.5f, -0.5f, d, -1,
                                                     d,     -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f};
  k[(size_t)((n / 2 + 1) * n + n / 2 + 1)] += 1;
  float sum = 0;
  for (float v : k)
    sum += v;
  for (float &v : k)
    v *= 1 / sum;
  return k;
}

const std::vector<float> kEdge5 = {0,     -0.5f, -0.2f, -0.5f, 0,     -0.5f, -0.1f, -0.5f, -0.1f,
                                   -0.5f, -0.2f, -0.5f, 6.2f,  -0.5f, -0.2f, -0.5f, -0.1f, -0.5f,
                                   -0.1f, -0.5f, 0,     -0.5f, -0.2f, -0.5f, 0};

// Truncated sums against OpenCV's rounded ones, summed in another order.
const double kOneLevel = 1.01;

class Ukern : public TempDirTest {
protected:
  void SetUp() override
  {
    TempDirTest::SetUp();
    if (!Magick_Available())
      return;
    Magick_Convert({"-seed", "4", "-size", "37x23", "plasma:fractal", "-depth", "8", "PNG24:rgb.png"}, dir);
    Magick_Convert({"rgb.png", "-alpha", "set", "-channel", "A", "-fx", "(i+j)/60", "+channel", "PNG32:rgba.png"},
                   dir);
    Magick_Convert({"rgb.png", "-colorspace", "Gray", "-depth", "8", "grey.png"}, dir);
    Magick_Convert({"rgb.png", "-depth", "16", "rgb16.tif"}, dir);
    // The other pixel types, each with the file OpenCV reads as its
    // reference: grey with alpha in 8 and 16 bits, float and half-float
    // RGB, colour indices.
    Magick_Convert({"rgba.png", "-colorspace", "Gray", "PNG:ga8.png"}, dir);
    Magick_Convert({"ga8.png", "-depth", "16", "-evaluate", "multiply", "0.9", "PNG:ga16.png"}, dir);
    Magick_Convert({"rgb.png", "-define", "quantum:format=floating-point", "-depth", "32", "rgbf.tif"}, dir);
    Magick_Convert({"rgb.png", "-define", "quantum:format=floating-point", "-depth", "16", "rgbh.tif"}, dir);
    Magick_Convert({"rgbh.tif", "-define", "quantum:format=floating-point", "-depth", "32", "rgbh-f.tif"}, dir);
    Magick_Convert({"rgba.png", "-colors", "12", "PNG8:pal.png"}, dir);
    Magick_Convert({"pal.png", "PNG32:pal-rgba.png"}, dir);
  }

  ToolOutput Run(const std::vector<std::string> &args) { return ToolRun("ukern", args, dir); }

  // A filtered file to hold against OpenCV's filter2D of its source with
  // the kernel.
  struct Filtered {
    std::string source, filtered;
    std::vector<float> kernel;
  };
  // The largest difference to OpenCV's filter2D for each file, in one run of
  // the reference (its start, with OpenCV's, costs more than a comparison).
  std::vector<double> Filter2DDifferences(const std::vector<Filtered> &files)
  {
    std::vector<std::string> args = {std::string(YLV_TEST_DATA_DIR) + "/opencv/filter2d_file.py"};
    for (size_t i = 0; i < files.size(); i++) {
      const std::vector<float> &kernel = files[i].kernel;
      const std::string name = "kernel" + std::to_string(i);
      Write(name, std::string((const char *)kernel.data(), kernel.size() * sizeof(float)));
      args.insert(args.end(), {files[i].source, files[i].filtered, name, kernel.size() == 9 ? "3" : "5"});
    }
    const ToolOutput run = ToolRun("/usr/bin/python3", args, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::vector<double> differences(files.size(), 1e9);
    std::istringstream lines(run.out);
    std::string line;
    for (size_t i = 0; i < files.size() && std::getline(lines, line); i++)
      if (line.rfind("mismatch", 0) != 0)
        differences[i] = std::stod(line);
    return differences;
  }
  double Filter2DDifference(const std::string &source, const std::string &filtered, const std::vector<float> &kernel)
  {
    return Filter2DDifferences({{source, filtered, kernel}}).at(0);
  }
};

} // namespace ukern_test

using namespace ukern_test;

TEST_F(Ukern, UsageListsTheElevenOptionsInOrder)
{
  const ToolOutput run = Run({});
  EXPECT_EQ(run.status, 0);
  const std::string text = ToolRun_Plain(run.out);
  EXPECT_EQ(text.find("Image convolution, dilation etc. v0.8.0 - "), 0u) << text;
  size_t at = text.find("Usage: ukern [options] <input file> <output file>\n\nOptions:\n");
  ASSERT_NE(at, std::string::npos);
  for (const char *option : {" -k <integer>  Kernel size", " -v            Verbose mode", " -T ", " -a ",
                             " -i <integer>  Iterations", " -s ", " -E ", " -e ", " -d ", " -dba ",
                             " -ck           Use a circle-shaped kernel for erode and dilate"}) {
    const size_t next = text.find(option, at);
    ASSERT_NE(next, std::string::npos) << option << "\n" << text;
    at = next;
  }
}

TEST_F(Ukern, SharpensLikeOpenCVFilter2D)
{
  MAGICK_REQUIRED();
  // Each filtered file with the largest difference it may have.
  std::vector<Filtered> files;
  std::vector<double> limits;
  for (const std::string source : {"rgb.png", "rgba.png", "grey.png", "rgb16.tif"})
    for (int n : {3, 5}) {
      const std::string out = "sharp" + std::to_string(n) + "-" + source;
      const ToolOutput run = Run({"-s", "-k", std::to_string(n), source, out});
      ASSERT_EQ(run.status, 0) << source << run.out << run.err;
      files.push_back({source, out, SharpenKernel(n)});
      limits.push_back(kOneLevel);
    }
  // Pictures the convolution does not take as they are run through one it
  // takes and come back in their own format.
  const struct {
    std::string source, reference, extension;
  } others[] = {
      {"ga8.png", "ga8.png", ".png"},     {"ga16.png", "ga16.png", ".png"},  {"rgbf.tif", "rgbf.tif", ".tif"},
      {"rgbh.tif", "rgbh-f.tif", ".tif"}, {"pal.png", "pal-rgba.png", ".png"},
  };
  for (const auto &o : others)
    for (const std::string operation : {"-s", "-E"}) {
      const std::string out = "filtered" + operation + "-" + fs::path(o.source).stem().string() + o.extension;
      const ToolOutput run = Run({operation, "-k", "5", o.source, out});
      ASSERT_EQ(run.status, 0) << o.source << run.out << run.err;
      EXPECT_EQ(ToolRun_Plain(run.out).find("IMPLEMENT ME"), std::string::npos) << run.out;
      files.push_back({o.reference, out, operation == "-s" ? SharpenKernel(5) : kEdge5});
      limits.push_back(o.source == "rgbf.tif" || o.source == "rgbh.tif" ? 1e-4 : kOneLevel);
    }

  // No flag sharpens with the 5 x 5 kernel; a single name is replaced.
  fs::copy_file(Path("grey.png"), Path("same.png"));
  ASSERT_EQ(Run({"-k", "5", "same.png"}).status, 0);
  files.push_back({"grey.png", "same.png", SharpenKernel(5)});
  limits.push_back(kOneLevel);

  const std::vector<double> differences = Filter2DDifferences(files);
  for (size_t i = 0; i < files.size(); i++)
    EXPECT_LE(differences[i], limits[i]) << files[i].filtered << " from " << files[i].source;
}

TEST_F(Ukern, EdgeDetection)
{
  MAGICK_REQUIRED();
  ToolOutput run = Run({"-E", "grey.png", "edge.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_LE(Filter2DDifference("grey.png", "edge.png", kEdge5), kOneLevel);

  // Scharr gradients with the dominant angle as a diagnostic.
  run = Run({"-E", "-k", "3", "grey.png", "scharr.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ToolRun_Plain(run.out).find("YpTool_Compute() ukern:867  LDominantAngle  "), std::string::npos)
      << run.out;
  EXPECT_TRUE(fs::exists(Path("scharr.png")));
}

TEST_F(Ukern, ScharrEdgesOfBothPolaritiesLikeOpenCV)
{
  MAGICK_REQUIRED();
  // A white disc on black: every part of its outline is lit, whichever way
  // the brightness changes there, in 8 and in 16 bits, and the photo-like
  // plasma picture too.
  ASSERT_TRUE(Magick_Convert({"-size", "101x101", "xc:black", "-fill", "white", "-draw", "circle 50,50 50,20",
                              "-colorspace", "Gray", "-depth", "8", "disc.png"},
                             dir));
  ASSERT_TRUE(Magick_Convert({"disc.png", "-depth", "16", "disc16.png"}, dir));
  for (const std::string source : {"disc.png", "disc16.png", "grey.png"}) {
    const ToolOutput run = Run({"-E", "-k", "3", source, "edges.png"});
    ASSERT_EQ(run.status, 0) << source << run.out << run.err;
    const ToolOutput compare = ToolRun(
        "/usr/bin/python3", {std::string(YLV_TEST_DATA_DIR) + "/opencv/scharr_file.py", source, "edges.png"}, dir);
    ASSERT_EQ(compare.status, 0) << compare.out << compare.err;
    double difference = 1e9;
    int64_t dark = -1;
    std::istringstream(compare.out) >> difference >> dark;
    EXPECT_LE(difference, kOneLevel) << source;
    EXPECT_EQ(dark, 0) << source;
    fs::remove(Path("edges.png"));
  }
}

TEST_F(Ukern, OperationChoiceAndVerboseLines)
{
  MAGICK_REQUIRED();
  // Erode comes before dilate.
  EXPECT_EQ(Run({"-e", "-d", "-ck", "-k", "7", "-i", "3", "grey.png", "both.png"}).status, 0);
  EXPECT_EQ(Run({"-e", "-ck", "-k", "7", "-i", "3", "grey.png", "eroded.png"}).status, 0);
  EXPECT_EQ(Read("both.png"), Read("eroded.png"));
  EXPECT_NE(Read("both.png"), Read("grey.png"));

  ToolOutput run = Run({"-v", "-s", "grey.png", "a.png"});
  EXPECT_NE(ToolRun_Plain(run.out).find("Sharpen grey.png:  ->  a.png\n"), std::string::npos) << run.out;
  run = Run({"-v", "-dba", "rgba.png", "b.png"});
  EXPECT_NE(ToolRun_Plain(run.out).find("Dilate-A rgba.png:  ->  b.png\n"), std::string::npos) << run.out;
  // Dilate prints no label.
  ASSERT_TRUE(Magick_Convert({"grey.png", "-define", "quantum:format=floating-point", "-depth", "32", "greyf.tif"},
                             dir));
  run = Run({"-v", "-d", "greyf.tif", "c.tif"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(ToolRun_Plain(run.out).find(" ->  c.tif\n"), 0u) << run.out;
}

TEST_F(Ukern, UncomputedOutputsFailAndWriteNothing)
{
  MAGICK_REQUIRED();
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"-s", "-k", "4", "rgba.png"}, "parameters out of range"},  // no sharpen kernel of that size
      {{"-E", "-k", "7", "rgba.png"}, "parameters out of range"},  // nor edge table
      {{"-e", "-k", "6", "rgba.png"}, "parameters out of range"},  // even kernels
      {{"-e", "-i", "-1", "rgba.png"}, "parameters out of range"}, // negative pass count
      {{"-d", "rgba.png"}, "functionality not implemented yet"},  // dilate of pictures with alpha
      {{"-E", "-k", "3", "rgba.png"}, "functionality not implemented yet"},  // Scharr gradients need grey
      {{"-e", "rgb.png"}, "functionality not implemented yet"},  // erode of colour without alpha
      {{"-s", "missing.png"}, "no such file or directory"},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("never.png");
    const ToolOutput run = Run(args);
    EXPECT_EQ(run.status, 1) << args[0] << " " << args[1];
    EXPECT_EQ(run.err, "ukern: " + args[args.size() - 2] + " -> never.png: " + c.reason + "\n") << args[1];
    EXPECT_EQ(ToolRun_Plain(run.out).find("IMPLEMENT ME"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(Path("never.png"))) << args[0] << " " << args[1];
  }
}

// A kernel past the largest size is refused with the option's name before
// any file is read (erode and dilate cost grows with its square); the
// largest size itself runs.
TEST_F(Ukern, KernelSizesAreBounded)
{
  MAGICK_REQUIRED();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-e", "-k", "257"}, "ukern: -k 257: kernel sizes go up to 255\n"},
      {{"-d", "-k", "16383"}, "ukern: -k 16383: kernel sizes go up to 255\n"},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"grey.png", "never.png"});
    const ToolOutput run = Run(args);
    EXPECT_EQ(run.status, 255) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_FALSE(fs::exists(Path("never.png"))) << c.message;
  }
  const ToolOutput largest = Run({"-e", "-k", "255", "grey.png", "eroded.png"});
  EXPECT_EQ(largest.status, 0) << largest.out << largest.err;
}

// Grey pictures in 8 and 16 bits erode, dilate and dilate by alpha by the
// rules of float grey, on the window means OpenCV's box filter gives: erode
// keeps a mean above 0.5 (else 0), dilate makes a mean of 0.05 or more 1,
// dilate by alpha is the mean; the result comes back in the input's depth.
TEST_F(Ukern, GreyNeighbourhoodsFollowTheWindowMean)
{
  MAGICK_REQUIRED();
  // A white square on black: no window mean lies on a threshold.
  ASSERT_TRUE(Magick_Convert({"-size", "13x11", "xc:black", "-fill", "white", "-draw", "rectangle 3,2 8,7",
                              "-colorspace", "Gray", "-depth", "8", "square8.png"},
                             dir));
  ASSERT_TRUE(Magick_Convert({"square8.png", "-depth", "16", "-define", "png:bit-depth=16", "square16.png"}, dir));
  const struct {
    std::string option;
    double (*rule)(double mean);
  } rules[] = {
      {"-e", [](double m) { return m > 0.5 ? m : 0.0; }},
      {"-d", [](double m) { return m < 0.05 ? m : 1.0; }},
      {"-dba", [](double m) { return m; }},
  };
  for (const std::string source : {"square8.png", "square16.png"})
    for (int n : {3, 5}) {
      const OpenCVPixels means = OpenCV_Read(source, dir, n);
      const int depth = source == "square8.png" ? 8 : 16;
      for (const auto &r : rules) {
        const ToolOutput run = Run({r.option, "-k", std::to_string(n), source, "out.png"});
        ASSERT_EQ(run.status, 0) << source << " " << r.option << run.out << run.err;
        EXPECT_EQ(ToolRun_Plain(run.out).find("IMPLEMENT ME"), std::string::npos) << run.out;
        const MagickPixels out = Magick_Read("out.png", "gray", depth, dir);
        ASSERT_EQ(out.samples.size(), means.samples.size()) << source;
        for (size_t i = 0; i < out.samples.size(); i++)
          ASSERT_NEAR(out.samples[i], r.rule(means.samples[i]) * ((1 << depth) - 1), 0.5001)
              << source << " " << r.option << " " << n << " at " << i;
      }
    }
}

// 8- and 16-bit RGBA erode by the float rule: a pixel that is not opaque
// takes the average colour of its neighbours with alpha and becomes
// transparent; opaque pixels stay exactly. Dilate has no finished rule for
// pictures with alpha and fails.
TEST_F(Ukern, RgbaErodesThroughFloats)
{
  MAGICK_REQUIRED();
  // Transparent blue around a transparent centre between opaque red and green.
  ASSERT_TRUE(Magick_Convert({"-size", "3x3", "xc:rgba(0,0,255,0)", "-fill", "rgba(255,0,0,1)", "-draw",
                              "point 0,1", "-fill", "rgba(0,255,0,1)", "-draw", "point 2,1", "-fill",
                              "rgba(0,0,0,0)", "-draw", "point 1,1", "-depth", "8", "PNG32:dots8.png"},
                             dir));
  ASSERT_TRUE(Magick_Convert({"dots8.png", "-depth", "16", "PNG64:dots16.png"}, dir));
  for (const std::string source : {"dots8.png", "dots16.png"}) {
    ASSERT_EQ(Run({"-e", "-k", "3", source, "out.png"}).status, 0) << source;
    const int depth = source == "dots8.png" ? 8 : 16;
    const MagickPixels out = Magick_Read("out.png", "rgba", depth, dir);
    ASSERT_EQ(out.samples.size(), 36u) << source;
    // Halves round to even: 127.5 gives 128, 32767.5 gives 32768.
    const uint32_t top = (1u << depth) - 1, half = (top + 1) / 2;
    auto pixel = [&](int x, int y) {
      return std::vector<uint32_t>(out.samples.begin() + (y * 3 + x) * 4, out.samples.begin() + (y * 3 + x) * 4 + 4);
    };
    EXPECT_EQ(pixel(0, 1), (std::vector<uint32_t>{top, 0, 0, top})) << source;
    EXPECT_EQ(pixel(2, 1), (std::vector<uint32_t>{0, top, 0, top})) << source;
    // The centre and the pixel above it see red and green (twice, mirrored).
    EXPECT_EQ(pixel(1, 1), (std::vector<uint32_t>{half, half, 0, 0})) << source;
    EXPECT_EQ(pixel(1, 0), (std::vector<uint32_t>{half, half, 0, 0})) << source;
    const ToolOutput dilate = Run({"-d", source, "never.png"});
    EXPECT_EQ(dilate.status, 1);
    EXPECT_EQ(dilate.err, "ukern: " + source + " -> never.png: functionality not implemented yet\n");
  }
}

TEST_F(Ukern, KeepsTheModificationTimeExactly)
{
  MAGICK_REQUIRED();
  const struct timespec when[2] = {{1000000000, 0}, {1234567891, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("grey.png").c_str(), when, 0), 0);
  ASSERT_EQ(Run({"-T", "grey.png", "kept.png"}).status, 0);
  struct stat status;
  ASSERT_EQ(stat(Path("kept.png").c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1234567891);
  EXPECT_EQ(status.st_mtim.tv_nsec, 987654321);
}
