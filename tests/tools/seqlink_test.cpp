// seqlink run as a program: link names, targets, repeats and ping-pong.
#include "ToolRun.h"
#include "core/TempDir.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

class SeqLink : public TempDirTest {
protected:
  // Every link of the directory: name -> target.
  std::map<std::string, std::string> Links() const
  {
    std::map<std::string, std::string> links;
    for (const auto &entry : fs::directory_iterator(dir))
      if (entry.is_symlink())
        links[entry.path().filename().string()] = fs::read_symlink(entry.path()).string();
    return links;
  }
};

} // namespace

TEST_F(SeqLink, NumbersRepeatsAndPingPong)
{
  const struct {
    std::vector<std::string> args;
    std::map<std::string, std::string> links;
  } cases[] = {
      {{"-p", "-r", "2", "a.png", "b.png", "c.png", "d.png"},
       {{"0000.png", "a.png"}, {"0001.png", "b.png"}, {"0002.png", "c.png"}, {"0003.png", "d.png"},
        {"0004.png", "c.png"}, {"0005.png", "b.png"}, {"0006.png", "a.png"}, {"0007.png", "b.png"},
        {"0008.png", "c.png"}, {"0009.png", "d.png"}, {"0010.png", "c.png"}, {"0011.png", "b.png"}}},
      {{"a.tif", "b.png", "c"}, {{"0000.tif", "a.tif"}, {"0001.tif", "b.png"}, {"0002.tif", "c"}}},
      {{"-r", "3", "a", "b", "c"},
       {{"0000", "a"}, {"0001", "b"}, {"0002", "c"}, {"0003", "a"}, {"0004", "b"}, {"0005", "c"},
        {"0006", "a"}, {"0007", "b"}, {"0008", "c"}}},
      // Two inputs with ping-pong: the same as plain repetition.
      {{"-p", "-r", "2", "x/a.jpg", "y/b.jpg"},
       {{"0000.jpg", "x/a.jpg"}, {"0001.jpg", "y/b.jpg"}, {"0002.jpg", "x/a.jpg"}, {"0003.jpg", "y/b.jpg"}}},
      // A '.' in a directory name is no extension: the links stay here.
      {{"photos.old/img", "photos.old/img2"}, {{"0000", "photos.old/img"}, {"0001", "photos.old/img2"}}},
      // Options after the inputs leave no inputs; -r 0 makes nothing.
      {{"a.png", "b.png", "-v"}, {}},
      {{"-r", "0", "a.png"}, {}},
  };
  for (const auto &c : cases) {
    fs::remove_all(dir);
    fs::create_directory(dir);
    const ToolOutput run = ToolRun("seqlink", c.args, dir);
    EXPECT_EQ(run.status, 0) << c.args[0] << run.err;
    EXPECT_EQ(Links(), c.links) << c.args[0];
  }
}

TEST_F(SeqLink, UsageAndFailedLinks)
{
  const ToolOutput usage = ToolRun("seqlink", {"a.png"}, dir);
  EXPECT_EQ(usage.status, 0);
  EXPECT_NE(ToolRun_Plain(usage.out).find("Usage: seqlink [options] <input file(s)>"), std::string::npos);
  EXPECT_TRUE(Links().empty());

  // One input with ping-pong: every repetition uses 0000 again; the links
  // that exist already are reported and the status says so.
  const ToolOutput run = ToolRun("seqlink", {"-v", "-p", "-r", "3", "a.png"}, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Links(), (std::map<std::string, std::string>{{"0000.png", "a.png"}}));
  EXPECT_NE(run.err.find("0000.png"), std::string::npos);
  EXPECT_NE(run.out.find("0000.png -> a.png"), std::string::npos);
}
