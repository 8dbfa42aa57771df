// Every image tool on files of every pixel type (colour indices, grey, grey
// with alpha, RGB, RGBA; 8 and 16 bits, half and full floats), made by
// ImageMagick: an operation either writes its file, in the depth it
// promises, or fails the file with "functionality not implemented yet" and
// writes nothing. No run prints an unfinished-path line.
#include "Magick.h"
#include "ToolRun.h"
#include "core/TempDir.h"

#include <filesystem>
#include <set>

namespace pixeltypes_test {

namespace fs = std::filesystem;

// The inputs: name, file, bits per sample as saved from a result of the
// same depth (half floats come back as floats).
struct Input {
  std::string name, file;
  int depth;
};

const Input kInputs[] = {
    {"pal", "pal.png", 8},       {"grey8", "grey8.png", 8},    {"ga8", "ga8.png", 8},
    {"rgb8", "rgb8.png", 8},     {"rgba8", "rgba8.png", 8},    {"grey16", "grey16.tif", 16},
    {"ga16", "ga16.tif", 16},    {"rgb16", "rgb16.png", 16},   {"rgba16", "rgba16.png", 16},
    {"rgbh", "rgbh.tif", 32},    {"rgbah", "rgbah.tif", 32},   {"exr", "rgbah.exr", 32},
    {"greyf", "greyf.tif", 32},  {"gaf", "gaf.tif", 32},       {"rgbf", "rgbf.tif", 32},
    {"rgbaf", "rgbaf.tif", 32},
};

class PixelTypes : public TempDirTest {
protected:
  void SetUp() override
  {
    TempDirTest::SetUp();
    if (!Magick_Available())
      return;
    const std::vector<std::vector<std::string>> make = {
        {"-seed", "4", "-size", "17x11", "plasma:fractal", "-depth", "8", "PNG24:rgb8.png"},
        {"rgb8.png", "-alpha", "set", "-channel", "A", "-fx", "(i+j)/26", "+channel", "PNG32:rgba8.png"},
        {"rgb8.png", "-colorspace", "Gray", "-depth", "8", "grey8.png"},
        {"rgba8.png", "-colorspace", "Gray", "-depth", "8", "PNG:ga8.png"},
        {"rgb8.png", "-colors", "8", "PNG8:pal.png"},
        {"grey8.png", "-depth", "16", "grey16.tif"},
        {"ga8.png", "-depth", "16", "ga16.tif"},
        {"rgb8.png", "-depth", "16", "PNG48:rgb16.png"},
        {"rgba8.png", "-depth", "16", "PNG64:rgba16.png"},
        {"rgba8.png", "-depth", "16", "rgbah.exr"},
    };
    for (const auto &args : make)
      Magick_Convert(args, dir);
    for (const std::string kind : {"rgb", "rgba", "grey", "ga"}) {
      const std::string source = kind + "8.png";
      Magick_Convert({source, "-define", "quantum:format=floating-point", "-depth", "32", kind + "f.tif"}, dir);
      if (kind == "rgb" || kind == "rgba")
        Magick_Convert({source, "-define", "quantum:format=floating-point", "-depth", "16", kind + "h.tif"}, dir);
    }
  }
};

// One operation: the tool and its options, the inputs it has no finished
// way for, and the depth its outputs have (0: the input's, -1: the input's
// with half floats kept).
struct Operation {
  std::vector<std::string> command;
  std::set<std::string> refused;
  int depth;
};

const std::set<std::string> kHalf = {"rgbh", "rgbah", "exr"};

const std::set<std::string> kNotGrey = {"pal",  "ga8",   "rgb8", "rgba8", "ga16", "rgb16", "rgba16",
                                        "rgbh", "rgbah", "exr",  "gaf",   "rgbf", "rgbaf"};
const std::set<std::string> kNoAlpha = {"rgb8", "rgb16", "rgbh", "rgbf"};
const std::set<std::string> kWideAlpha = {"ga16", "rgba16", "rgbah", "exr", "gaf", "rgbaf"};
const std::set<std::string> kWide = {"grey16", "ga16", "rgb16", "rgba16", "rgbh", "rgbah",
                                     "exr",    "greyf", "gaf", "rgbf",  "rgbaf"};

} // namespace pixeltypes_test

using namespace pixeltypes_test;

TEST_F(PixelTypes, EveryToolFinishesOrRefusesEveryPixelType)
{
  MAGICK_REQUIRED();
  const Operation operations[] = {
      {{"ukern", "-s"}, {}, 0},
      {{"ukern", "-E"}, {}, 0},
      {{"ukern", "-E", "-k", "3"}, kNotGrey, 0},
      {{"ukern", "-e"}, kNoAlpha, 0},
      {{"ukern", "-d"}, kNotGrey, 0},
      {{"ukern", "-dba", "-i", "2"}, kNoAlpha, 0},
      {{"ulum", "-g", "2.2"}, {}, 0},
      {{"ulum", "-A"}, {}, 0},
      {{"ulum", "-e", "-c", "3", "-a"}, {}, 0},
      {{"ulum", "-c", "1", "-A0"}, {}, 0},
      {{"ulum", "-c", "1", "-u16"}, {}, 16},
      {{"ulum", "-c", "1", "-s16"}, {}, 16},
      {{"ulum", "-c", "1", "-u8"}, {}, 8},
      {{"ulum", "-c", "1", "-f32"}, {}, 32},
      {{"ulum", "-c", "1", "-ma"}, kWideAlpha, 0},
      {{"ulum", "-H"}, kWide, 0},
      {{"uneg"}, {}, -1},
      {{"uneg", "-u16"}, {}, 16},
      {{"uneg", "-g16"}, {}, 16},
      {{"uneg", "-rgb8"}, {}, 8},
  };
  for (const Operation &op : operations)
    for (const Input &in : kInputs) {
      std::vector<std::string> args(op.command.begin() + 1, op.command.end());
      args.insert(args.end(), {in.file, "out.tif"});
      const ToolOutput run = ToolRun(op.command[0], args, dir);
      std::string what = in.name;
      for (const std::string &a : op.command)
        what += " " + a;
      EXPECT_EQ(ToolRun_Plain(run.out).find("IMPLEMENT ME"), std::string::npos) << what << "\n" << run.out;
      EXPECT_EQ(ToolRun_Plain(run.out).find("TEST ME"), std::string::npos) << what << "\n" << run.out;
      if (op.refused.count(in.name)) {
        EXPECT_EQ(run.status, 1) << what;
        EXPECT_EQ(run.err, op.command[0] + ": " + in.file + " -> out.tif: functionality not implemented yet\n")
            << what;
        EXPECT_FALSE(fs::exists(Path("out.tif"))) << what;
        continue;
      }
      ASSERT_EQ(run.status, 0) << what << "\n" << run.out << run.err;
      const int depth = op.depth > 0 ? op.depth : op.depth < 0 && kHalf.count(in.name) ? 16 : in.depth;
      EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%z", "out.tif"}, dir).out, std::to_string(depth)) << what;
      fs::remove(Path("out.tif"));
    }
}

// uchan splits every picture that has more than one channel, without an
// unfinished-path line; grey ones say they have one channel.
TEST_F(PixelTypes, UchanSplitsEveryPixelType)
{
  MAGICK_REQUIRED();
  for (const Input &in : kInputs) {
    const ToolOutput run = ToolRun("uchan", {"-i", in.file, "-oR", "R_.tif", "-oI", "I_.tif"}, dir);
    EXPECT_EQ(ToolRun_Plain(run.out).find("IMPLEMENT ME"), std::string::npos) << in.name << "\n" << run.out;
    const bool grey = in.name.rfind("grey", 0) == 0;
    EXPECT_EQ(run.status, grey ? 1 : 0) << in.name << run.err;
    if (grey)
      EXPECT_NE(run.out.find("already has only one channel"), std::string::npos) << in.name << run.out;
    else
      EXPECT_TRUE(fs::exists(Path("I_" + in.file.substr(0, in.file.find('.')) + ".tif"))) << in.name;
  }
}
