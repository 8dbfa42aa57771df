// dlist run as a program: columns, digit groups, footers, totals, options
// and the size walk.
#include "ToolRun.h"
#include "core/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class DList : public TempDirTest {
protected:
  void SetUp() override
  {
    TempDirTest::SetUp();
    fs::create_directory(Path("d"));
    fs::create_directory(Path("d/sub1"));
    fs::create_directory(Path("d/sub2"));
    WriteSize("d/file", 1234567);
    WriteSize("d/sub1/inner", 3000);
  }
  void WriteSize(const std::string &name, size_t size) const { Write(name, std::string(size, 'x')); }
  ToolOutput Run(const std::vector<std::string> &args) { return ToolRun("dlist", args, dir); }
  // The plain text of the line that contains needle, or "".
  static std::string LineWith(const std::string &text, const std::string &needle)
  {
    const std::string plain = ToolRun_Plain(text);
    const size_t at = plain.find(needle);
    if (at == std::string::npos)
      return "";
    const size_t begin = plain.rfind('\n', at) == std::string::npos ? 0 : plain.rfind('\n', at) + 1;
    return plain.substr(begin, plain.find('\n', at) - begin);
  }
};

} // namespace

TEST_F(DList, HelpOnlyForTheSingleOption)
{
  const ToolOutput help = Run({"-h"});
  EXPECT_EQ(help.status, 0);
  const std::string plain = ToolRun_Plain(help.out);
  EXPECT_NE(plain.find("Usage: dlist [-acdFfkNnpSsth] <paths>"), std::string::npos);
  EXPECT_NE(plain.find(" -nMAX Limit number of entries to MAX"), std::string::npos);
  EXPECT_NE(plain.find(" -h  This help"), std::string::npos);
  // Followed by a path, -h lists that path.
  EXPECT_NE(ToolRun_Plain(Run({"-h", "d"}).out).find("Directory: 'd'"), std::string::npos);
}

TEST_F(DList, EntryLinesAndFooter)
{
  const ToolOutput run = Run({"d"});
  EXPECT_EQ(run.status, 0);
  const std::string plain = ToolRun_Plain(run.out);
  // Directories first, each with a trailing '/'; the file's size in digit groups.
  EXPECT_LT(plain.find("sub1/"), plain.find(" file"));
  EXPECT_LT(plain.find("sub2/"), plain.find(" file"));
  EXPECT_NE(plain.find("./\n"), std::string::npos);
  EXPECT_NE(plain.find("../\n"), std::string::npos);
  const std::string file = LineWith(run.out, " file");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.substr(0, 10), "-rw-r--r--");
  EXPECT_NE(file.find(" 1234567 "), std::string::npos) << file;
  // The middle group of three digits is bold, the outer ones plain.
  EXPECT_NE(run.out.find(std::string("\x1b[1m234")), std::string::npos);
  const std::string footer = LineWith(run.out, "Directory: 'd'");
  EXPECT_EQ(footer.find("Directory: 'd'     1.17 MB in 2 directories and 1 file"), 0u) << footer;
  EXPECT_NE(footer.find(" in 2 directories and 1 file"), std::string::npos) << footer;
  EXPECT_NE(plain.find("System time: "), std::string::npos);

  // Without ".." the summary starts right after the quote and blank.
  const std::string noParent = LineWith(Run({"-p", "d"}).out, "Directory: 'd'");
  EXPECT_EQ(noParent.find("Directory: 'd'    1.17 MB in 2 directories and 1 file"), 0u) << noParent;
}

TEST_F(DList, OptionLetters)
{
  // -cp: neither "." nor "..".
  const std::string plain = ToolRun_Plain(Run({"-cp", "d"}).out);
  EXPECT_EQ(plain.find("./\n"), std::string::npos);
  EXPECT_NE(plain.find("sub1/"), std::string::npos);
  // "-c -p": the second is a path that does not exist, so nothing is listed.
  EXPECT_EQ(Run({"-c", "-p"}).out, "");
  // -n0 lists no entries; -n2 at most two.
  EXPECT_EQ(ToolRun_Plain(Run({"-n0", "d"}).out).find("sub1"), std::string::npos);
  const std::string two = ToolRun_Plain(Run({"-cpn2", "d"}).out);
  EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 2 + 3);
  // -F: full paths; -s: the walked size of each subdirectory.
  EXPECT_NE(ToolRun_Plain(Run({"-F", "d"}).out).find("d/sub1/"), std::string::npos);
  const std::string sized = LineWith(Run({"-s", "d"}).out, "sub1/");
  EXPECT_NE(sized.find(" 3000 "), std::string::npos) << sized;
}

TEST_F(DList, TimesOwnersAndLinks)
{
  const struct timespec old[2] = {{978307200, 0}, {978307200, 0}};   // 1 January 2001
  ASSERT_EQ(utimensat(AT_FDCWD, Path("d/file").c_str(), old, 0), 0);
  const std::string file = LineWith(Run({"d"}).out, " file");
  EXPECT_NE(file.find("Jan  1  2001 "), std::string::npos) << file;

  ASSERT_EQ(symlink("missing-target", Path("d/broken").c_str()), 0);
  ASSERT_EQ(symlink("sub1", Path("d/tosub").c_str()), 0);
  const ToolOutput run = Run({"-a", "d"});
  EXPECT_NE(LineWith(run.out, "broken").find("broken -> ?"), std::string::npos);
  const std::string link = LineWith(run.out, "tosub");
  EXPECT_EQ(link[0], 'd');
  EXPECT_NE(link.find("tosub/ -> "), std::string::npos) << link;
  EXPECT_NE(link.find("/sub1/"), std::string::npos) << link;

  // An owner id without a user name: its number right-aligned in 8 columns.
  if (geteuid() == 0) {
    ASSERT_EQ(lchown(Path("d/file").c_str(), 54321, 54321), 0);
    const std::string owned = LineWith(Run({"d"}).out, " file");
    EXPECT_EQ(owned.substr(16, 19), "   54321      54321") << owned;
  }
}

TEST_F(DList, TotalsOverSeveralPaths)
{
  WriteSize("a", 10);
  WriteSize("b", 20);
  const std::string plain = ToolRun_Plain(Run({"a", "b", "d"}).out);
  EXPECT_NE(plain.find("Total:"), std::string::npos);
  EXPECT_NE(plain.find("  1 directory and 2 files"), std::string::npos) << plain;
  // One path: no total line.
  EXPECT_EQ(ToolRun_Plain(Run({"d"}).out).find("Total:"), std::string::npos);
}

TEST_F(DList, LinkCyclesAndLongPaths)
{
  // A link back to its own parent: the walk with -d still ends.
  ASSERT_EQ(symlink("..", Path("d/sub1/up").c_str()), 0);
  const ToolOutput run = Run({"-sd", "d"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(ToolRun_Plain(run.out).find("Directory: 'd'"), std::string::npos);

  // Names and paths far beyond 256 bytes.
  std::string deep = "d";
  for (int i = 0; i < 12; i++) {
    deep += "/" + std::string(40, (char)('a' + i));
    fs::create_directory(Path(deep));
  }
  WriteSize(deep + "/" + std::string(200, 'n'), 5);
  const std::string listed = ToolRun_Plain(Run({"-F", deep}).out);
  EXPECT_NE(listed.find(deep + "/" + std::string(200, 'n')), std::string::npos);
}
