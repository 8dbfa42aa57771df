// ukern runs as a program on PNG and TIFF files made by ImageMagick: its
// sharpening and 5 x 5 edge detection are compared with OpenCV's filter2D of
// the same kernel, its options, diagnostics and refusals with what they say.
#include "Magick.h"
#include "ToolRun.h"
#include "core/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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
  }

  ToolOutput Run(const std::vector<std::string> &args) { return ToolRun("ukern", args, dir); }

  // The largest difference to OpenCV's filter2D of the source with kernel.
  double Filter2DDifference(const std::string &source, const std::string &filtered, const std::vector<float> &kernel)
  {
    Write("kernel", std::string((const char *)kernel.data(), kernel.size() * sizeof(float)));
    const int n = kernel.size() == 9 ? 3 : 5;
    const ToolOutput run = ToolRun("/usr/bin/python3",
                                   {std::string(YLV_TEST_DATA_DIR) + "/opencv/filter2d_file.py", source, filtered,
                                    "kernel", std::to_string(n)},
                                   dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return run.status == 0 ? std::stod(run.out) : 1e9;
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
  for (const std::string source : {"rgb.png", "rgba.png", "grey.png", "rgb16.tif"})
    for (int n : {3, 5}) {
      const std::string out = "sharp" + std::to_string(n) + "-" + source;
      const ToolOutput run = Run({"-s", "-k", std::to_string(n), source, out});
      ASSERT_EQ(run.status, 0) << source << run.out << run.err;
      EXPECT_LE(Filter2DDifference(source, out, SharpenKernel(n)), kOneLevel) << source << " " << n;
    }
  // No flag sharpens with the 5 x 5 kernel; a single name is replaced.
  fs::copy_file(Path("grey.png"), Path("same.png"));
  ASSERT_EQ(Run({"-k", "5", "same.png"}).status, 0);
  EXPECT_LE(Filter2DDifference("grey.png", "same.png", SharpenKernel(5)), kOneLevel);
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

TEST_F(Ukern, OperationChoiceAndVerboseLines)
{
  MAGICK_REQUIRED();
  // Erode comes before dilate; dilate of 8-bit grey is unfinished and fails.
  EXPECT_EQ(Run({"-e", "-d", "-ck", "-k", "7", "-i", "3", "grey.png", "eroded.png"}).status, 0);
  EXPECT_TRUE(fs::exists(Path("eroded.png")));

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
  const std::vector<std::string> cases[] = {
      {"-s", "-k", "4"},          // no sharpen kernel of that size
      {"-E", "-k", "7"},          // nor edge table
      {"-e", "-k", "6"},          // even kernels
      {"-e", "-i", "-1"},         // negative pass count
      {"-d"},                     // dilate of 8-bit RGBA is unfinished
      {"-E", "-k", "3", "rgba"},  // Scharr gradients need grey
      {"-e", "-k", "100001"},     // a kernel past memory
  };
  for (const auto &c : cases) {
    std::vector<std::string> args(c.begin(), c.end());
    if (args.back() == "rgba")
      args.pop_back();
    args.insert(args.end(), {"rgba.png", "never.png"});
    const ToolOutput run = Run(args);
    EXPECT_EQ(run.status, 1) << args[0] << " " << args[1];
    EXPECT_NE(run.err.find("rgba.png -> never.png"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("never.png"))) << args[0] << " " << args[1];
  }
  EXPECT_NE(Run({"-e", "-i", "-1", "rgba.png", "never.png"}).err.find("out of range"), std::string::npos);
  EXPECT_NE(Run({"-e", "-k", "100001", "rgba.png", "never.png"}).err.find("memory"), std::string::npos);
  // RGB without alpha: the format diagnostic.
  const ToolOutput rgb = Run({"-e", "rgb.png", "never.png"});
  EXPECT_EQ(rgb.status, 1);
  EXPECT_NE(ToolRun_Plain(rgb.out).find("_YpImage_ErodeDilate() ukern:678"), std::string::npos) << rgb.out;
  EXPECT_EQ(Run({"-s", "missing.png", "never.png"}).status, 1);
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
