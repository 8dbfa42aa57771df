// utrim, uneg and uchan run as programs on PNG and TIFF files made by
// ImageMagick; their pixels are compared with what ImageMagick makes of the
// same crop, inversion or channel split, or with the expected values.
#include "Magick.h"
#include "ToolRun.h"
#include "core/TempDir.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The 12 bytes a KTX 1.1 file starts with.
const char kKtxIdentifier[] = "\xABKTX 11\xBB\r\n\x1A\n";

class ImageTools : public TempDirTest {
protected:
  void SetUp() override
  {
    TempDirTest::SetUp();
    if (!Magick_Available())
      return;
    // 100 x 50 RGBA, 8 bits: a red to blue gradient with alpha rising across it.
    Magick_Convert({"-size", "100x50", "gradient:rgb(255,0,0)-rgb(0,0,255)", "-alpha", "set", "-channel", "A",
                    "-fx", "(i+2*j)/200", "+channel", "-depth", "8", "PNG32:rgba8.png"},
                   dir);
    Magick_Convert({"-size", "12x8", "gradient:white-black", "-colorspace", "Gray", "-depth", "8", "grey8.png"},
                   dir);
    Magick_Convert({"-size", "20x10", "gradient:rgb(0,0,0)-rgb(255,128,64)", "-depth", "8", "PNG24:rgb8.png"},
                   dir);
  }

  ToolOutput Tool(const std::string &program, const std::vector<std::string> &args)
  {
    return ToolRun(program, args, dir);
  }

  MagickPixels Pixels(const std::string &file, const std::string &layout = "rgba", int depth = 8)
  {
    return Magick_Read(file, layout, depth, dir);
  }

  bool Exists(const std::string &file) const { return fs::exists(Path(file)); }
};

} // namespace

TEST_F(ImageTools, UtrimCropsAndAddsMarginsLikeImageMagick)
{
  MAGICK_REQUIRED();
  const struct {
    std::vector<std::string> utrim, magick;
  } cases[] = {
      {{"-c", "-10", "-10", "-5", "-5"}, {"-crop", "80x40+10+5", "+repage"}},
      {{"-c", "-3", "0", "0", "-7"}, {"-crop", "97x43+3+0", "+repage"}},
      {{"-c", "10", "10", "5", "5", "-B", "0", "0", "0", "255"},
       {"-bordercolor", "rgba(0,0,0,1)", "-compose", "Copy", "-border", "10x5"}},
      {{"-c", "4", "0", "0", "0", "-B", "0", "0", "0", "255"},
       {"-background", "rgba(0,0,0,1)", "-gravity", "west", "-splice", "4x0"}},
      {{"-c", "2", "3", "-4", "1", "-B", "30", "60", "90", "255"},
       {"-crop", "100x46+0+4", "+repage", "-background", "rgba(30,60,90,1)", "-gravity", "northwest", "-splice",
        "2x0", "-gravity", "southeast", "-splice", "3x1"}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args = c.utrim;
    args.insert(args.end(), {"rgba8.png", "out.png"});
    const ToolOutput run = Tool("utrim", args);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<std::string> magick = {"rgba8.png"};
    magick.insert(magick.end(), c.magick.begin(), c.magick.end());
    magick.push_back("PNG32:ref.png");
    ASSERT_TRUE(Magick_Convert(magick, dir));
    const MagickPixels out = Pixels("out.png"), ref = Pixels("ref.png");
    EXPECT_EQ(out.width, ref.width) << c.utrim[1];
    EXPECT_EQ(out.height, ref.height);
    EXPECT_TRUE(out.samples == ref.samples) << c.utrim[1];
  }
}

TEST_F(ImageTools, UtrimBackgrounds)
{
  MAGICK_REQUIRED();
  // The default background is light grey and transparent.
  ASSERT_EQ(Tool("utrim", {"-c", "1", "0", "0", "0", "rgba8.png", "wide.png"}).status, 0);
  const MagickPixels wide = Pixels("wide.png");
  ASSERT_EQ(wide.width, 101);
  EXPECT_EQ(std::vector<uint32_t>(wide.samples.begin(), wide.samples.begin() + 4),
            (std::vector<uint32_t>{248, 248, 248, 0}));

  // A grey image takes the red component.
  ASSERT_EQ(Tool("utrim", {"-c", "2", "2", "2", "2", "-B", "200", "0", "0", "0", "grey8.png", "framed.png"}).status, 0);
  const MagickPixels framed = Pixels("framed.png", "gray");
  const MagickPixels grey = Pixels("grey8.png", "gray");
  ASSERT_EQ(framed.width, 16);
  ASSERT_EQ(framed.height, 12);
  for (int64_t y = 0; y < 12; y++)
    for (int64_t x = 0; x < 16; x++) {
      const bool inside = x >= 2 && x < 14 && y >= 2 && y < 10;
      EXPECT_EQ(framed.samples[y * 16 + x], inside ? grey.samples[(y - 2) * 12 + x - 2] : 200u) << x << "," << y;
    }
}

TEST_F(ImageTools, UtrimFailuresAndSequences)
{
  MAGICK_REQUIRED();
  // Margins that remove the whole width write nothing and fail.
  const ToolOutput gone = Tool("utrim", {"-c", "-60", "-60", "0", "0", "rgba8.png", "gone.png"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_FALSE(Exists("gone.png"));
  EXPECT_NE(gone.err.find("rgba8.png"), std::string::npos);

  const ToolOutput missing = Tool("utrim", {"-c", "1", "1", "1", "1", "nothing.png", "out.png"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(missing.err.empty());

  // Numbered frames on worker threads, one of them missing.
  for (int frame : {1, 2, 4})
    fs::copy_file(Path("rgba8.png"), Path("in000" + std::to_string(frame) + ".png"));
  const ToolOutput frames = Tool("utrim", {"-c", "-1", "-1", "-1", "-1", "-f", "1", "4", "in.png", "cut.png"});
  EXPECT_EQ(frames.status, 1);
  for (int frame : {1, 2, 4})
    EXPECT_EQ(Pixels("cut000" + std::to_string(frame) + ".png").width, 98) << frame;
  EXPECT_FALSE(Exists("cut0003.png"));
  EXPECT_NE(frames.err.find("in0003.png"), std::string::npos);
}

TEST_F(ImageTools, UtrimKeepsTheModificationTimeExactly)
{
  MAGICK_REQUIRED();
  const struct timespec when[2] = {{1000000000, 123456789}, {1234567891, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("rgba8.png").c_str(), when, 0), 0);
  for (const char *option : {"-P", "-T"}) {
    ASSERT_EQ(Tool("utrim", {option, "-c", "1", "1", "1", "1", "rgba8.png", "kept.png"}).status, 0);
    struct stat status;
    ASSERT_EQ(stat(Path("kept.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 1234567891);
    EXPECT_EQ(status.st_mtim.tv_nsec, 987654321);
    fs::remove(Path("kept.png"));
  }
}

TEST_F(ImageTools, UnegInvertsLikeImageMagick)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"-size", "2x1", "xc:rgba(10,20,30,0.156862745)", "PNG32:small.png"}, dir));
  ASSERT_EQ(Tool("uneg", {"small.png", "small-neg.png"}).status, 0);
  EXPECT_EQ(Pixels("small-neg.png").samples, (std::vector<uint32_t>{245, 235, 225, 40, 245, 235, 225, 40}));

  // Several inputs into a directory: each compared with ImageMagick's negation.
  fs::create_directory(Path("out"));
  const ToolOutput run = Tool("uneg", {"-v", "rgba8.png", "rgb8.png", "out/.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("rgba8.png -> out/rgba8.png"), std::string::npos) << run.out;
  for (const std::string name : {"rgba8.png", "rgb8.png"}) {
    ASSERT_TRUE(Magick_Convert({name, "-channel", "RGB", "-negate", "+channel", "PNG32:ref.png"}, dir));
    const MagickPixels out = Pixels("out/" + name), ref = Pixels("ref.png");
    EXPECT_EQ(out.width, ref.width);
    EXPECT_TRUE(out.samples == ref.samples) << name;
  }
}

TEST_F(ImageTools, UnegFormatsAndFailures)
{
  MAGICK_REQUIRED();
  // -u16 turns 8-bit RGBA into 16-bit RGBA (v x 256) before the inversion.
  ASSERT_EQ(Tool("uneg", {"-u16", "rgba8.png", "wide.png"}).status, 0);
  const MagickPixels wide = Pixels("wide.png", "rgba", 16), narrow = Pixels("rgba8.png", "rgba", 8);
  ASSERT_EQ(wide.samples.size(), narrow.samples.size());
  for (size_t i = 0; i < narrow.samples.size(); i++)
    EXPECT_EQ(wide.samples[i], i % 4 == 3 ? narrow.samples[i] * 256u : 65535u - narrow.samples[i] * 256u) << i;
  EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%z", "wide.png"}, dir).out, "16");

  // Grey with alpha, which the library's inversion leaves alone, and 8-bit
  // RGB: inverted all the same, as ImageMagick does.
  ASSERT_TRUE(Magick_Convert({"rgba8.png", "-colorspace", "Gray", "PNG:ga.png"}, dir));
  for (const std::string name : {"ga.png", "rgb8.png"}) {
    ASSERT_EQ(Tool("uneg", {name, "neg-" + name}).status, 0);
    ASSERT_TRUE(Magick_Convert({name, "-channel", "RGB", "-negate", "+channel", "ref.png"}, dir));
    EXPECT_TRUE(Pixels("neg-" + name).samples == Pixels("ref.png").samples) << name;
  }

  // Half floats, as ImageMagick writes them into floating-point files (and
  // into OpenEXR ones by default): inverted like floats, not refused.
  ASSERT_TRUE(Magick_Convert({"rgba8.png", "-define", "quantum:format=floating-point", "-depth", "16", "half.tif"},
                             dir));
  const ToolOutput half = Tool("uneg", {"-v", "half.tif", "neg-half.tif"});
  ASSERT_EQ(half.status, 0) << half.out << half.err;
  ASSERT_TRUE(Magick_Convert({"half.tif", "-channel", "RGB", "-negate", "+channel", "ref.tif"}, dir));
  const MagickPixels inverted = Pixels("neg-half.tif", "rgba", 16), reference = Pixels("ref.tif", "rgba", 16);
  ASSERT_EQ(inverted.samples.size(), reference.samples.size());
  ASSERT_EQ(inverted.samples.size(), 100u * 50 * 4);
  // Within the precision of halves near 1 (2^-11 of the range).
  for (size_t i = 0; i < inverted.samples.size(); i++)
    ASSERT_NEAR(inverted.samples[i], reference.samples[i], 33) << i;

  // A pixel format that cannot be inverted (a two-channel KTX texture) is
  // reported as an inversion failure and nothing is saved.
  std::string rg(kKtxIdentifier, 12);
  for (uint32_t v : {0x04030201u, 0x1401u, 1u, 0x8227u, 0x8227u, 0x8227u, 2u, 2u, 0u, 0u, 1u, 1u, 0u, 8u})
    rg.append((const char *)&v, 4);
  rg.append(8, '\x40');
  Write("rg.ktx", rg);
  const ToolOutput rgRun = Tool("uneg", {"-v", "rg.ktx", "rg.png"});
  EXPECT_EQ(rgRun.status, 1);
  // (The module's diagnostic while loading stays on its own line.)
  EXPECT_NE(rgRun.out.find("\nrg.ktx -> Error inverting rg.ktx: Unsupported format\n"), std::string::npos)
      << rgRun.out;
  EXPECT_EQ(rgRun.out.find("Error saving"), std::string::npos) << rgRun.out;
  EXPECT_FALSE(Exists("rg.png"));

  // An output extension that no module handles: nothing written, status 1.
  const ToolOutput unknown = Tool("uneg", {"rgb8.png", "out.unknownext"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_FALSE(Exists("out.unknownext"));
  EXPECT_EQ(unknown.err, "uneg: rgb8.png -> out.unknownext: unrecognized format\n");
}

// The user nobody must reach a program it runs, and the modules beside it,
// wherever the build lies (a root user's home is closed to it): copies of
// the programs of bin/ and of bin/ImageIO in a folder of the test's, whose
// path nobody can walk. Empty (with the reason in `why`) when it can't.
namespace {
std::string PlainUserPrograms(const std::string &dir, const std::vector<std::string> &programs,
                              std::string &why)
{
  for (fs::path p = fs::path(dir).parent_path(); p != p.root_path(); p = p.parent_path()) {
    struct stat st;
    if (stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) {
      why = "the unprivileged user can't enter " + p.string() + ", where the test's folder lies";
      return "";
    }
  }
  const std::string bin = dir + "/plain-bin";
  std::error_code error;
  fs::create_directory(bin, error);
  for (const std::string &program : programs)
    fs::copy_file(YLV_BIN_DIR "/" + program, bin + "/" + program, error);
  fs::copy(YLV_BIN_DIR "/ImageIO", bin + "/ImageIO", fs::copy_options::recursive, error);
  if (error) {
    why = "copying the programs for the unprivileged user: " + error.message();
    return "";
  }
  return bin;
}
} // namespace

TEST_F(ImageTools, FailureLinesSayWhy)
{
  MAGICK_REQUIRED();
  // The plain user of some cases works here too (root writes anywhere).
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  std::string plainBin = YLV_BIN_DIR, why;
  if (geteuid() == 0) {
    plainBin = PlainUserPrograms(dir, {"uneg", "utrim"}, why);
    if (plainBin.empty())
      GTEST_SKIP() << why;
  }
  Write("empty.png", "");
  Write("text.png", "not an image\n");
  fs::create_directory(Path("folder.png"));
  ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0666), 0);
  fs::create_directory(Path("locked"));
  ASSERT_EQ(chmod(Path("locked").c_str(), 0555), 0);
  fs::copy_file(Path("rgb8.png"), Path("readonly.png"));
  ASSERT_EQ(chmod(Path("readonly.png").c_str(), 0444), 0);
  fs::copy_file(Path("rgb8.png"), Path("unreadable.png"));
  ASSERT_EQ(chmod(Path("unreadable.png").c_str(), 0200), 0);
  const struct {
    std::string input, output, reason;
    bool plainUser;
  } cases[] = {
      {"missing.png", "out.png", "no such file or directory", false},
      {"folder.png", "out.png", "is a directory", false},
      {"empty.png", "out.png", "file is empty", false},
      {"text.png", "out.png", "unrecognized format", false},
      {"pipe.png", "out.png", "not a regular file", false}, // refused, not waited on
      {"rgb8.png", "folder.png", "is a directory", false},
      {"rgb8.png", "nowhere/out.png", "no such file or directory", false},
      {"unreadable.png", "out.png", "permission denied", true},
      {"rgb8.png", "locked/out.png", "permission denied", true},
      {"rgb8.png", "readonly.png", "permission denied", true},
  };
  for (const auto &c : cases)
    for (const std::string program : {"uneg", "utrim"}) {
      std::vector<std::string> args = {(c.plainUser ? plainBin : YLV_BIN_DIR) + "/" + program, c.input,
                                       c.output};
      if (program == "utrim")
        args.insert(args.begin() + 1, {"-c", "1", "1", "1", "1"});
      if (c.plainUser && geteuid() == 0)
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
      const ToolOutput run = c.plainUser && geteuid() == 0 ? ToolRun("/usr/bin/setpriv", args, dir)
                                                           : ToolRun(args[0], {args.begin() + 1, args.end()}, dir);
      EXPECT_EQ(run.status, 1) << program << " " << c.input << " " << c.output;
      EXPECT_EQ(run.err, program + ": " + c.input + " -> " + c.output + ": " + c.reason + "\n") << run.out;
    }
  EXPECT_EQ(ToolRun_ReadFile(Path("readonly.png")), ToolRun_ReadFile(Path("rgb8.png")));

  // Several files on worker threads: the failures are reported on lines of
  // their own, never on the progress bar's line.
  fs::create_directory(Path("out"));
  const ToolOutput batch = Tool("utrim", {"-t", "2", "-c", "1", "1", "1", "1", "rgb8.png", "missing.png",
                                          "grey8.png", "empty.png", "rgba8.png", "out/.png"});
  EXPECT_EQ(batch.status, 1);
  EXPECT_NE(batch.err.find("utrim: missing.png -> out/missing.png: no such file or directory\n"),
            std::string::npos) << batch.err;
  EXPECT_NE(batch.err.find("utrim: empty.png -> out/empty.png: file is empty\n"), std::string::npos);
  std::istringstream lines(batch.out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(line.find('|') != std::string::npos && line.find("ShellTool") != std::string::npos) << line;
}

TEST_F(ImageTools, UchanSplitsLikeImageMagick)
{
  MAGICK_REQUIRED();
  const ToolOutput run = Tool("uchan", {"-v", "-i", "rgba8.png", "-oR", "R_.png", "-oG", "out/G_.png", "-oB", "B_.png",
                                        "-oI", "I_.png", "-oA", "A_.png", "-oiA", "iA_.png"});
  // out/ does not exist: that channel fails, the others are written.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(" Error saving out/G_rgba8.png"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("rgba8.png -> R_rgba8.png\n -> B_rgba8.png\n"), std::string::npos) << run.out;

  const struct {
    std::string file;
    std::vector<std::string> magick;
  } channels[] = {
      {"R_rgba8.png", {"-channel", "R", "-separate"}},
      {"B_rgba8.png", {"-channel", "B", "-separate"}},
      {"A_rgba8.png", {"-alpha", "extract"}},
      {"iA_rgba8.png", {"-alpha", "extract", "-negate"}},
  };
  for (const auto &c : channels) {
    std::vector<std::string> args = {"rgba8.png"};
    args.insert(args.end(), c.magick.begin(), c.magick.end());
    args.push_back("ref.png");
    ASSERT_TRUE(Magick_Convert(args, dir));
    EXPECT_TRUE(Pixels(c.file, "gray").samples == Pixels("ref.png", "gray").samples) << c.file;
  }
  // The luminance with the integer weights 54, 183 and 19.
  const MagickPixels rgba = Pixels("rgba8.png"), luma = Pixels("I_rgba8.png", "gray");
  ASSERT_EQ(luma.samples.size() * 4, rgba.samples.size());
  for (size_t i = 0; i < luma.samples.size(); i++) {
    const uint32_t *p = &rgba.samples[4 * i];
    EXPECT_EQ(luma.samples[i], (54 * p[0] + 183 * p[1] + 19 * p[2]) >> 8) << i;
  }
}

TEST_F(ImageTools, UchanSixteenBitTiffAndSeveralInputs)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"rgba8.png", "-depth", "16", "-evaluate", "multiply", "0.9", "rgba16.tif"}, dir));
  ASSERT_EQ(Tool("uchan", {"-i", "rgba16.tif", "rgba8.png", "-oA", "A_.tif", "-oiA", "iA_.png"}).status, 0);
  const MagickPixels source = Pixels("rgba16.tif", "rgba", 16);
  const MagickPixels alpha = Pixels("A_rgba16.tif", "gray", 16), inverse = Pixels("iA_rgba16.png", "gray", 16);
  ASSERT_EQ(alpha.samples.size() * 4, source.samples.size());
  ASSERT_EQ(inverse.samples.size(), alpha.samples.size());
  for (size_t i = 0; i < alpha.samples.size(); i++) {
    EXPECT_EQ(alpha.samples[i], source.samples[4 * i + 3]) << i;
    EXPECT_EQ(inverse.samples[i], 65535u - source.samples[4 * i + 3]) << i;
  }
  // The output name's extension chooses the format of each file.
  EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%m %z", "A_rgba8.tif"}, dir).out, "TIFF 8");
  EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%m %z", "iA_rgba8.png"}, dir).out, "PNG 8");
}

TEST_F(ImageTools, UchanRefusals)
{
  MAGICK_REQUIRED();
  ToolOutput run = Tool("uchan", {"-i", "rgba8.png"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.out, "No outputs specified\n");
  run = Tool("uchan", {"-oR", "R.png"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.out, "No input(s) specified\n");
  // A grey input already has one channel; an input that does not exist fails;
  // the other inputs are still split.
  run = Tool("uchan", {"-i", "grey8.png", "missing.png", "rgba8.png", "-oR", "R_.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Image format [GRAYu8] already has only one channel"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(" Error reading missing.png: no such file or directory\n"), std::string::npos)
      << run.err;
  EXPECT_TRUE(Exists("R_rgba8.png"));
  EXPECT_FALSE(Exists("R_grey8.png"));
}

TEST_F(ImageTools, SixteenBitTiffThroughUtrimAndUneg)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"rgb8.png", "-depth", "16", "-evaluate", "multiply", "1.001", "rgb16.tif"}, dir));
  ASSERT_EQ(Tool("utrim", {"-c", "-2", "-3", "-1", "-4", "rgb16.tif", "cut.tif"}).status, 0);
  ASSERT_TRUE(Magick_Convert({"rgb16.tif", "-crop", "15x5+2+1", "+repage", "ref.tif"}, dir));
  EXPECT_TRUE(Pixels("cut.tif", "rgb", 16).samples == Pixels("ref.tif", "rgb", 16).samples);

  // Several inputs into TIFF files beside them.
  fs::copy_file(Path("rgb16.tif"), Path("second.tif"));
  const ToolOutput none = Tool("uneg", {"rgb16.tif", "second.tif", "outdir"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "No destination file extension was given.\n");
  ASSERT_EQ(Tool("uneg", {"rgb16.tif", "rgba8.png", ".tiff"}).status, 0);
  ASSERT_TRUE(Magick_Convert({"rgb16.tif", "-negate", "ref.tif"}, dir));
  EXPECT_TRUE(Pixels("rgb16.tiff", "rgb", 16).samples == Pixels("ref.tif", "rgb", 16).samples);
  EXPECT_TRUE(Exists("rgba8.tiff"));
}

// Palette PNGs go through every tool: utrim keeps the indices and the
// palette, uneg and uchan work on the palette's colours; each compared with
// what ImageMagick makes of the same file.
TEST_F(ImageTools, PalettePngsThroughEveryTool)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"-size", "20x10", "gradient:red-blue", "-colors", "8", "PNG8:pal.png"}, dir));

  ASSERT_EQ(Tool("utrim", {"-c", "-2", "-3", "-1", "-2", "pal.png", "cut.png"}).status, 0);
  ASSERT_TRUE(Magick_Convert({"pal.png", "-crop", "15x7+2+1", "+repage", "ref.png"}, dir));
  EXPECT_TRUE(Pixels("cut.png").samples == Pixels("ref.png").samples);
  // A margin of index 9, past the palette's colours: it gets the background.
  ASSERT_EQ(Tool("utrim", {"-c", "0", "2", "0", "0", "-B", "9", "200", "100", "255", "pal.png", "wide.png"}).status,
            0);
  const MagickPixels wide = Pixels("wide.png");
  ASSERT_EQ(wide.width, 22);
  EXPECT_EQ(std::vector<uint32_t>(wide.samples.begin() + 21 * 4, wide.samples.begin() + 22 * 4),
            (std::vector<uint32_t>{9, 200, 100, 255}));

  ASSERT_EQ(Tool("uneg", {"pal.png", "neg.png"}).status, 0);
  ASSERT_TRUE(Magick_Convert({"pal.png", "-channel", "RGB", "-negate", "+channel", "ref.png"}, dir));
  EXPECT_TRUE(Pixels("neg.png").samples == Pixels("ref.png").samples);

  ASSERT_EQ(Tool("uchan", {"-i", "pal.png", "-oG", "G_.png"}).status, 0);
  ASSERT_TRUE(Magick_Convert({"pal.png", "-channel", "G", "-separate", "ref.png"}, dir));
  EXPECT_TRUE(Pixels("G_pal.png", "gray").samples == Pixels("ref.png", "gray").samples);
}

// Three-channel RGB (8 bits, as every JPEG loads) and half-float files are
// split; a run that writes nothing fails.
TEST_F(ImageTools, UchanSplitsRgbAndHalfFloatFiles)
{
  MAGICK_REQUIRED();
  ASSERT_EQ(Tool("uchan", {"-i", "rgb8.png", "-oR", "R_.png", "-oB", "B_.png", "-oI", "I_.png"}).status, 0);
  const MagickPixels rgb = Pixels("rgb8.png", "rgb");
  const MagickPixels red = Pixels("R_rgb8.png", "gray"), blue = Pixels("B_rgb8.png", "gray");
  const MagickPixels luma = Pixels("I_rgb8.png", "gray");
  ASSERT_EQ(red.samples.size() * 3, rgb.samples.size());
  ASSERT_EQ(luma.samples.size(), red.samples.size());
  for (size_t i = 0; i < red.samples.size(); i++) {
    const uint32_t *p = &rgb.samples[3 * i];
    EXPECT_EQ(red.samples[i], p[0]) << i;
    EXPECT_EQ(blue.samples[i], p[2]) << i;
    EXPECT_EQ(luma.samples[i], (54 * p[0] + 183 * p[1] + 19 * p[2]) >> 8) << i;
  }

  // Half floats from ImageMagick: the green channel comes out as a float
  // file of the same values.
  ASSERT_TRUE(Magick_Convert({"rgba8.png", "-define", "quantum:format=floating-point", "-depth", "16", "half.tif"},
                             dir));
  ASSERT_EQ(Tool("uchan", {"-i", "half.tif", "-oG", "G_.tif", "-oiA", "iA_.tif"}).status, 0);
  EXPECT_EQ(ToolRun(MAGICK_IDENTIFY, {"-format", "%z", "G_half.tif"}, dir).out, "32");
  const MagickPixels source = Pixels("half.tif", "rgba", 16);
  const MagickPixels green = Pixels("G_half.tif", "gray", 16), inverse = Pixels("iA_half.tif", "gray", 16);
  ASSERT_EQ(green.samples.size() * 4, source.samples.size());
  ASSERT_EQ(inverse.samples.size(), green.samples.size());
  for (size_t i = 0; i < green.samples.size(); i++) {
    EXPECT_NEAR(green.samples[i], source.samples[4 * i + 1], 1) << i;
    EXPECT_NEAR(inverse.samples[i], 65535 - source.samples[4 * i + 3], 1) << i;
  }

  // Alpha of an RGB file: nothing to write, and the run says so.
  const ToolOutput none = Tool("uchan", {"-i", "rgb8.png", "-oA", "A_.png"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no channel file was written"), std::string::npos) << none.err;
  EXPECT_FALSE(Exists("A_rgb8.png"));
}

// A file refused for what it holds is named with the reason.
TEST_F(ImageTools, RefusalsNameTheFileAndTheReason)
{
  MAGICK_REQUIRED();
  ASSERT_TRUE(Magick_Convert({"-size", "4x4", "xc:gray50", "-depth", "32", "int32.tif"}, dir));
  const ToolOutput run = Tool("uneg", {"int32.tif", "out.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("int32.tif: TIFF: Sorry, can not handle images with 32-bit samples\n"), std::string::npos)
      << run.err;
  EXPECT_FALSE(Exists("out.png"));
}

// A value that is not a number where a number is asked is refused with the
// option's name and status 255, before any file is touched: in the options
// of the table and in those the tools read themselves.
TEST_F(ImageTools, OptionValuesThatAreNotNumbersAreRefused)
{
  MAGICK_REQUIRED();
  const struct {
    std::vector<std::string> command;
    std::string message;
  } cases[] = {
      {{"ukern", "-k", "abc"}, "ukern: -k abc: not an integer\n"},
      {{"ukern", "-k", "3.9"}, "ukern: -k 3.9: not an integer\n"},
      {{"ulum", "-g", "abc"}, "ulum: -g abc: not a number\n"},
      {{"ulum", "-c", "2", "-q", "1e3"}, "ulum: -q 1e3: not an integer\n"},
      {{"ulum", "-c", "2", "-f", "1", "x"}, "ulum: -f x: not an integer\n"},
      {{"utrim", "-c", "1", "x", "1", "1"}, "utrim: -c x: not an integer\n"},
      {{"utrim", "-c", "1", "1", "1", "1", "-B", "0", "0", "0", "half"}, "utrim: -B half: not an integer\n"},
      {{"uneg", "-q", "high"}, "uneg: -q high: not an integer\n"},
      {{"seqlink", "-r", "twice"}, "seqlink: -r twice: not an integer\n"},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args(c.command.begin() + 1, c.command.end());
    args.insert(args.end(), {"rgb8.png", "out.png"});
    const ToolOutput run = Tool(c.command[0], args);
    EXPECT_EQ(run.status, 255) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_FALSE(Exists("out.png")) << c.message;
  }
  // Values missing at the end of the line are refused alike.
  const ToolOutput missing = Tool("utrim", {"rgb8.png", "out.png", "-c", "1", "2"});
  EXPECT_EQ(missing.status, 255);
  EXPECT_EQ(missing.err, "utrim: -c: a value is missing\n");
}

// A save cut short by SIGINT or SIGTERM removes the new file it was
// writing beside the output; the file already under the output's name
// stays as it was, and the program ends by the signal.
TEST_F(ImageTools, AnInterruptedSaveLeavesNoTemporaryFile)
{
  MAGICK_REQUIRED();
  // Noise deflates slowly: the save lasts long enough to be caught.
  ASSERT_TRUE(Magick_Convert({"-size", "3000x2000", "xc:", "+noise", "Random", "-depth", "16", "noise.tif"}, dir));
  Write("out.png", "the earlier output");
  for (int signal : {SIGINT, SIGTERM}) {
    const std::string program = std::string(YLV_BIN_DIR) + "/uneg";
    std::vector<char *> argv = {(char *)program.c_str(), (char *)"noise.tif", (char *)"out.png", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The temporary file appears beside the output once the save begins.
    auto temporaries = [&] {
      int count = 0;
      for (const auto &entry : fs::directory_iterator(dir))
        count += entry.path().filename().string().rfind("out.png.", 0) == 0;
      return count;
    };
    bool seen = false;
    for (int i = 0; i < 60000 && !seen; i++) {
      seen = temporaries() > 0;
      if (!seen)
        usleep(1000);
    }
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(seen) << "the save was never seen under way";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(temporaries(), 0) << signal;
    EXPECT_EQ(Read("out.png"), "the earlier output");
  }
}
