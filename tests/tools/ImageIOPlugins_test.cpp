// Loading the image-file modules of a tool: the program's own ImageIO
// directory, the fatal message when no format is registered, and the log
// callback.
#include "ImageIOPlugins.h"
#include "ToolRun.h"
#include "core/TempDir.h"

#include "yimage.h"

#include <filesystem>

namespace fs = std::filesystem;

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A copy of uchan in a directory of its own, so that its ImageIO directory
// is the test's.
class ToolCopy : public TempDirTest {
protected:
  void SetUp() override
  {
    TempDirTest::SetUp();
    fs::copy_file(std::string(YLV_BIN_DIR) + "/uchan", Path("uchan"));
    fs::permissions(Path("uchan"), fs::perms::owner_all);
  }
  void List(const std::string &text)
  {
    fs::create_directories(Path("ImageIO"));
    Write("ImageIO/Formats.list", text);
  }
  ToolOutput Run() { return ToolRun(Path("uchan"), {"-i", "in.pgm", "-oR", "R_.pgm"}, dir); }
};

const char *const _NoFormat = "uchan Fatal error:\nCouldn't read any file I/O modules!\n";

} // namespace

TEST_F(ToolCopy, ModulesOfTheProgramDirectory)
{
  if (fs::exists("/usr/local/Tintora/ImageIO") || fs::exists("/usr/local/yolvane/ImageIO"))
    GTEST_SKIP() << "modules are installed on this machine";
  // No list anywhere: the three directories are named, and the input fails.
  ToolOutput run = Run();
  EXPECT_NE(run.out.find(_NoFormat), std::string::npos);
  EXPECT_NE(run.out.find("Could not load file format plugins from either\n " + dir +
                         "/ImageIO,\n /usr/local/Tintora/ImageIO, or\n /usr/local/yolvane/ImageIO\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.status, 1);

  // A list whose module does not open: a warning, then the other directories.
  List("{\nName = Missing;\nObject = nothere;\n}\n");
  run = Run();
  EXPECT_NE(run.out.find("Reading plugins"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(_NoFormat), std::string::npos);

  // A module that registers a format: no fatal message, and the file is split.
  fs::create_symlink(std::string(YLV_TEST_PLUGIN_DIR) + "/ppmio.so", Path("ImageIO/ppmio.so"));
  List("{\nName = Missing;\nObject = nothere;\n}\n{\nName = PPM;\nObject = ppmio;\n}\n");
  Write("in.pgm", std::string("P5\n2 1\n255\n") + "\x10\x20");
  run = Run();
  EXPECT_EQ(run.out.find(_NoFormat), std::string::npos) << run.out;
  // A grey file cannot be split further.
  EXPECT_NE(run.out.find("already has only one channel"), std::string::npos) << run.out;
  // Three 8-bit channels are split.
  Write("in.pgm", std::string("P6\n2 1\n255\n") + "\x10\x20\x30\x40\x50\x60");
  run = Run();
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Read("R_in.pgm"), std::string("P5\n2 1\n255\n") + "\x10\x40");
  fs::remove(Path("R_in.pgm"));
  Write("in.pgm", std::string("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
                      "\x10\x20\x30\x01\x40\x50\x60\x02");
  run = Run();
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Read("R_in.pgm"), std::string("P5\n2 1\n255\n") + "\x10\x40");
}

TEST(ImageIOPlugins, LogAndFatalMessage)
{
  if (fs::exists("/usr/local/Tintora/ImageIO") || fs::exists("/usr/local/yolvane/ImageIO"))
    GTEST_SKIP() << "modules are installed on this machine";
  // Without a program path there is no launch directory: two directories.
  CaptureStdout();
  EXPECT_EQ(YpImage_IOPluginsLoad("probe", nullptr, "Formats.list", 0), YRES_UNKNOWN_ERROR);
  Yp_Log(YLOG_MESSAGE, "Component", "quiet %d", 1);
  std::string out = GetCapturedStdout();
  EXPECT_EQ(out, "probe Fatal error:\nCouldn't read any file I/O modules!\nReason: Could not load file format "
                 "plugins from either\n /usr/local/Tintora/ImageIO, or\n /usr/local/yolvane/ImageIO\n");

  CaptureStdout();
  YpImage_IOPluginsLoad("probe", nullptr, "Formats.list", 1);
  const std::string before = GetCapturedStdout();
  CaptureStdout();
  Yp_Log(YLOG_ERROR, "Component", "number %d", 1);
  Yp_Log(YLOG_WARNING, "Component", "number %d", 2);
  Yp_Log(YLOG_MESSAGE, "Component", "number %d", 3);
  Yp_Log(4, "Component", "number %d", 4);
  Yp_Log(YLOG_MESSAGE, "Component", "%s", std::string(5000, 'x').c_str());
  out = GetCapturedStdout();
  const std::string lines = "ERROR:    Component > number 1\nWARNING:  Component > number 2\n"
                            "MESSAGE:  Component > number 3\nMESSAGE:  Component > ";
  EXPECT_EQ(out.substr(0, lines.size()), lines);
  // Long messages are cut to the 2,048-byte buffer.
  EXPECT_EQ(out.size(), lines.size() + 2047u + 1u);
}
