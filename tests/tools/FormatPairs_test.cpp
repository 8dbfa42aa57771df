// utrim and uneg over every pair of file formats among PNG, JPEG, TIFF,
// OpenEXR and KTX, from inputs of every pixel type (indexed, grey, grey with
// alpha, RGB, RGBA) in the depths each format holds (8, 16 bits, half and
// single floats). Each output is compared with what ImageMagick reads of it
// against ImageMagick's own crop or negation of the input; a pair that
// cannot be written fails with its reason and leaves no file.
#include "Magick.h"
#include "ToolRun.h"
#include "core/TempDir.h"

#include <ctype.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace format_pairs_test {

// An input file. ImageMagick makes it from a 12 x 8 picture of a colour
// gradient with alpha rising across it, with Magick's arguments; Copied
// inputs are made by utrim from ImageMagick's file of that name (float
// OpenEXR, which ImageMagick writes only in halves). KTX inputs are files of
// the astcenc program in tests/data/ktxio, and the picture ImageMagick works
// on is the raw texels of astcenc's decompression of them (RGBA8, or RGB
// half floats), turned as the KTX module turns the file.
enum Depth { Bits, Halves, Floats };

struct Input {
  const char *Name;
  std::vector<std::string> Magick;
  Depth Stored = Bits;          // half floats: 11 bits; KTX writes floats as halves
  bool Ktx = false;             // it loads as a format the KTX module writes
  const char *Copied = nullptr;
  const char *Texels = nullptr; // KTX: the decompressed fixture
  bool Flipped = false;         // KTX: rows stored bottom first
  uint32_t Loss = 0;            // what the load loses, in 16-bit steps
  // Values above 1 in float RGB, which the image library inverts from the
  // picture's largest value rather than from 1 (ImageMagick clamps them):
  // uneg's values are not compared.
  bool AboveOne = false;
};

const std::vector<std::string> kNoAlpha = {"-alpha", "off"}, kGray = {"-colorspace", "Gray"};
const std::vector<std::string> kHalf = {"-define", "quantum:format=floating-point", "-depth", "16"};
const std::vector<std::string> kFloat = {"-define", "quantum:format=floating-point", "-depth", "32"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
  std::vector<std::string> all;
  for (const auto &p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

const Input kInputs[] = {
    {"indexed.png", {"-alpha", "off", "-colors", "8", "PNG8:indexed.png"}, Bits, true},
    {"gray8.png", Join({kNoAlpha, kGray, {"-depth", "8", "PNG:gray8.png"}})},
    {"gray16.png", Join({kNoAlpha, kGray, {"-depth", "16", "PNG:gray16.png"}}), Bits, true},
    {"graya8.png", Join({kGray, {"-depth", "8", "PNG:graya8.png"}})},
    {"graya16.png", Join({kGray, {"-depth", "16", "PNG:graya16.png"}})},
    {"rgb8.png", {"-alpha", "off", "PNG24:rgb8.png"}},
    {"rgb16.png", {"-alpha", "off", "PNG48:rgb16.png"}},
    {"rgba8.png", {"PNG32:rgba8.png"}, Bits, true},
    {"rgba16.png", {"PNG64:rgba16.png"}},
    {"gray8.jpg", Join({kNoAlpha, kGray, {"-quality", "95", "gray8.jpg"}})},
    {"rgb8.jpg", {"-alpha", "off", "-quality", "95", "rgb8.jpg"}},
    // libtiff renders the 16-bit colour map in 8 bits.
    {"palette.tif", {"-alpha", "off", "-colors", "8", "-type", "Palette", "palette.tif"}, Bits, true, nullptr,
     nullptr, false, 256},
    {"gray8.tif", Join({kNoAlpha, kGray, {"-depth", "8", "gray8.tif"}})},
    {"gray16.tif", Join({kNoAlpha, kGray, {"-depth", "16", "gray16.tif"}}), Bits, true},
    {"grayf32.tif", Join({kNoAlpha, kGray, kFloat, {"grayf32.tif"}}), Floats},
    {"graya8.tif", Join({kGray, {"-depth", "8", "graya8.tif"}})},
    {"graya16.tif", Join({kGray, {"-depth", "16", "graya16.tif"}})},
    {"grayaf32.tif", Join({kGray, kFloat, {"grayaf32.tif"}}), Floats},
    {"rgb8.tif", {"-alpha", "off", "-depth", "8", "rgb8.tif"}},
    {"rgb16.tif", {"-alpha", "off", "-depth", "16", "rgb16.tif"}},
    {"rgbf16.tif", Join({kNoAlpha, kHalf, {"rgbf16.tif"}}), Halves},
    {"rgbf32.tif", Join({kNoAlpha, kFloat, {"rgbf32.tif"}}), Floats, true},
    {"rgba8.tif", {"-depth", "8", "rgba8.tif"}, Bits, true},
    {"rgba16.tif", {"-depth", "16", "rgba16.tif"}},
    {"rgbaf16.tif", Join({kHalf, {"rgbaf16.tif"}}), Halves},
    {"rgbaf32.tif", Join({kFloat, {"rgbaf32.tif"}}), Floats, true},
    {"grayh.exr", Join({kNoAlpha, kGray, {"-define", "exr:color-type=Y", "grayh.exr"}}), Halves},
    {"grayah.exr", Join({kGray, {"-define", "exr:color-type=YA", "grayah.exr"}}), Halves},
    {"rgbh.exr", {"-alpha", "off", "rgbh.exr"}, Halves},
    {"rgbah.exr", {"rgbah.exr"}, Halves},
    {"grayf32.exr", Join({kNoAlpha, kGray, kFloat, {"grayf32.tif"}}), Floats, false, "grayf32.tif"},
    {"rgbf32.exr", Join({kNoAlpha, kFloat, {"rgbf32.tif"}}), Floats, true, "rgbf32.tif"},
    {"rgbaf32.exr", Join({kFloat, {"rgbaf32.tif"}}), Floats, true, "rgbaf32.tif"},
    {"astc4x4.ktx", {}, Bits, true, nullptr, "astc4x4-decoded.ktx", true},
    {"astc4x4-srgb.ktx", {}, Bits, true, nullptr, "astc4x4-srgb-decoded.ktx", true},
    {"astc4x4-decoded.ktx", {}, Bits, true, nullptr, "astc4x4-decoded.ktx", true},
    {"astc4x4-hdr.ktx", {}, Halves, false, nullptr, "astc4x4-hdr-decoded.ktx", true},
    {"astc4x4-hdr-decoded.ktx", {}, Halves, true, nullptr, "astc4x4-hdr-decoded.ktx", false, 0, true},
};

const char *const kOutputs[] = {"png", "jpg", "tif", "exr", "ktx"};

class FormatPairs : public TempDirTest, public testing::WithParamInterface<Input> {
protected:
  bool Magick(const std::vector<std::string> &args) { return Magick_Convert(args, dir); }

  // The input file, and the file ImageMagick works on in its place.
  std::string MakeInput(const Input &in)
  {
    if (!in.Texels) {
      EXPECT_TRUE(Magick({"-size", "12x8", "gradient:rgb(255,40,0)-rgb(0,80,255)", "-alpha", "set", "-channel",
                          "A", "-fx", "(i+2*j)/30", "+channel", "PNG64:picture.png"}));
      std::vector<std::string> args = {"picture.png"};
      args.insert(args.end(), in.Magick.begin(), in.Magick.end());
      EXPECT_TRUE(Magick(args));
      if (in.Copied) {
        EXPECT_EQ(ToolRun("utrim", {"-c", "0", "0", "0", "0", in.Copied, in.Name}, dir).status, 0);
      }
      return in.Name;
    }
    fs::copy_file(std::string(YLV_TEST_DATA_DIR) + "/ktxio/" + in.Name, Path(in.Name));
    const std::string texels = ToolRun_ReadFile(std::string(YLV_TEST_DATA_DIR) + "/ktxio/" + in.Texels);
    auto word = [&](size_t at) {
      uint32_t v = 0;
      memcpy(&v, texels.data() + at, 4);
      return v;
    };
    // RGBA8, or RGB halves (glType HALF_FLOAT).
    const bool halves = word(16) == 0x140B;
    const uint32_t w = word(36), h = word(40), at = 64 + word(60) + 4;
    Write("texels.raw", texels.substr(at, (size_t)w * h * (halves ? 6 : 4)));
    std::vector<std::string> args = {"-size", std::to_string(w) + "x" + std::to_string(h)};
    if (halves)
      args.insert(args.end(), {"-depth", "16", "-define", "quantum:format=floating-point", "-endian", "LSB",
                               "rgb:texels.raw"});
    else
      args.insert(args.end(), {"-depth", "8", "rgba:texels.raw"});
    if (in.Flipped)
      args.push_back("-flip");
    args.push_back("PNG64:texels.png");
    EXPECT_TRUE(Magick(args));
    return "texels.png";
  }
};

// ImageMagick's arguments that read a file as it stands: it takes the
// values of OpenEXR files for linear light and would turn them into sRGB
// ones on the way out.
std::vector<std::string> MagickFile(const std::string &file)
{
  if (file.ends_with(".exr"))
    return {file, "-set", "colorspace", "sRGB"};
  return {file};
}

// What ImageMagick reads of a file, at 16 bits; a KTX file through the
// TIFF that utrim makes of it, as ImageMagick reads no KTX.
MagickPixels ReadOutput(const std::string &file, const std::string &layout, const std::string &dir)
{
  std::string read = file;
  if (file.ends_with(".ktx")) {
    read = file + ".tif";
    EXPECT_EQ(ToolRun("utrim", {"-c", "0", "0", "0", "0", file, read}, dir).status, 0);
  } else if (file.ends_with(".exr")) {
    read = file + ".png";
    std::vector<std::string> args = MagickFile(file);
    args.push_back("PNG64:" + read);
    EXPECT_TRUE(Magick_Convert(args, dir));
  }
  return Magick_Read(read, layout, 16, dir);
}

TEST_P(FormatPairs, UtrimAndUnegWriteEveryFormatOrSayWhy)
{
  MAGICK_REQUIRED();
  const Input &in = GetParam();
  const std::string source = MakeInput(in);
  const struct {
    const char *Program;
    std::vector<std::string> Options, Magick;
  } tools[] = {
      {"utrim", {"-c", "-1", "-1", "-1", "-1"}, {"-shave", "1x1", "+repage"}},
      {"uneg", {}, {"-channel", "RGB", "-negate", "+channel"}},
  };
  for (const auto &tool : tools) {
    std::vector<std::string> args = MagickFile(source);
    args.insert(args.end(), tool.Magick.begin(), tool.Magick.end());
    args.push_back("PNG64:reference.png");
    ASSERT_TRUE(Magick(args));
    for (const std::string ext : kOutputs) {
      SCOPED_TRACE(std::string(tool.Program) + " " + in.Name + " -> ." + ext);
      const std::string output = std::string(tool.Program) + "." + ext;
      std::vector<std::string> run = tool.Options;
      run.insert(run.end(), {in.Name, output});
      const ToolOutput result = ToolRun(tool.Program, run, dir);
      // The KTX module writes RGBA of 8 bits and of floats, RGB floats and
      // 16-bit grey (palette pictures as their colours), and refuses the rest.
      if (ext == "ktx" && !in.Ktx) {
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_EQ(result.err, std::string(tool.Program) + ": " + in.Name + " -> " + output +
                                  ": functionality not implemented yet\n");
        EXPECT_FALSE(fs::exists(Path(output)));
        continue;
      }
      ASSERT_EQ(result.status, 0) << result.out << result.err;
      // JPEG holds no alpha: it is left out, the colours kept. The JPEG is
      // compared with ImageMagick's JPEG of the reference, made as our
      // encoder makes it: the tools' quality of 90, colour at full
      // resolution, the integer transform.
      const std::string layout = ext == "jpg" ? "rgb" : "rgba";
      std::string reference = "reference.png";
      if (ext == "jpg") {
        reference = "reference.jpg";
        ASSERT_TRUE(Magick({"reference.png", "-alpha", "off", "-quality", "90", "-sampling-factor", "1x1", "-define",
                            "jpeg:dct-method=islow", reference}));
      }
      const MagickPixels got = ReadOutput(output, layout, dir), want = Magick_Read(reference, layout, 16, dir);
      ASSERT_EQ(got.width, want.width);
      ASSERT_EQ(got.height, want.height);
      ASSERT_EQ(got.samples.size(), want.samples.size());
      ASSERT_FALSE(got.samples.empty());
      if (in.AboveOne && std::string(tool.Program) == "uneg")
        continue;
      // Half floats hold 11 bits (ImageMagick reads OpenEXR files so, and
      // KTX files hold floats so); JPEG is lossy; otherwise the values are
      // those of 8 or 16 bits (or finer), rounded.
      const bool halves = in.Stored == Halves || ext == "exr" || std::string(in.Name).ends_with(".exr") ||
                          (ext == "ktx" && in.Stored == Floats);
      uint32_t worst = 0;
      uint64_t total = 0;
      for (size_t i = 0; i < got.samples.size(); i++) {
        const uint32_t d = got.samples[i] > want.samples[i] ? got.samples[i] - want.samples[i]
                                                            : want.samples[i] - got.samples[i];
        worst = std::max(worst, d);
        total += d;
      }
      if (ext == "jpg") {
        EXPECT_LE(worst, 4u * 257) << "largest difference";
        EXPECT_LE(total / got.samples.size(), 257u) << "mean difference";
      } else {
        EXPECT_LE(worst, (halves ? 33u : 1u) + in.Loss);
      }
    }
  }
}

std::string _Name(const testing::TestParamInfo<Input> &info)
{
  std::string name = info.param.Name;
  std::replace_if(name.begin(), name.end(), [](char c) { return !isalnum((unsigned char)c); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FormatPairs, testing::ValuesIn(kInputs), _Name);

using FormatNotes = TempDirTest;

// A palette picture stays one in a TIFF; alpha that a JPEG cannot hold is
// left out, which a verbose run says on a line of its own.
TEST_F(FormatNotes, PaletteTiffsAndDroppedAlpha)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"-size", "12x8", "gradient:red-blue", "-colors", "8", "PNG8:indexed.png"}, dir));
  ASSERT_EQ(ToolRun("utrim", {"-c", "-1", "-1", "-1", "-1", "indexed.png", "cut.tif"}, dir).status, 0);
  EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%[tiff:photometric]", "cut.tif"}, dir).out, "palette");

  ASSERT_TRUE(Magick_Convert({"-size", "12x8", "xc:rgba(10,20,30,0.5)", "PNG32:rgba.png"}, dir));
  const ToolOutput quiet = ToolRun("uneg", {"rgba.png", "quiet.jpg"}, dir);
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  for (const std::string program : {"uneg", "utrim"}) {
    const ToolOutput verbose = ToolRun(program, {"-v", "rgba.png", program + ".jpg"}, dir);
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    const std::string out = ToolRun_Plain(verbose.out);
    const size_t note = out.find("MESSAGE  JPEG > " + program + ".jpg: saved without its alpha channel, which "
                                 "JPEG files do not hold\n");
    ASSERT_NE(note, std::string::npos) << out;
    // On a line of its own, after the log's date.
    const size_t line = out.rfind('\n', note);
    EXPECT_TRUE(isdigit((unsigned char)out[line == std::string::npos ? 0 : line + 1])) << out;
    // The tool's own line follows whole.
    EXPECT_NE(out.find(program == "uneg" ? "\nrgba.png -> uneg.jpg\n" : "\nCropping: rgba.png (12x8)  ->  utrim.jpg"),
              std::string::npos)
        << out;
  }
}

} // namespace format_pairs_test
