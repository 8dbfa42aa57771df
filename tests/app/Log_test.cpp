// The application log: the file's header, the line forms of each level and
// the cut of long messages.
#include "y3d/Basics.h"
#include "yapp/Prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace log_test {

// Each test gets a new fixture object, so the swapped preference and the file last for one test
// only.
struct AppLog : ::testing::Test {
  // The process id keeps test programs running at the same time apart; tests within one process
  // share the path and rely on the removals.
  std::filesystem::path Path =
      std::filesystem::temp_directory_path() / ("ylv-log-" + std::to_string(getpid()) + ".log");
  char *Saved = nullptr;
  void SetUp() override
  {
    // A leftover file with content would keep the header from being written, and the line counts
    // would be off.
    std::filesystem::remove(Path);
    Saved = Y3dp_Prefs.LogFileInUse;
    // A heap copy, because TearDown, and one test before it, hand this pointer to free().
    Y3dp_Prefs.LogFileInUse = strdup(Path.c_str());
  }
  void TearDown() override
  {
    free(Y3dp_Prefs.LogFileInUse);
    Y3dp_Prefs.LogFileInUse = Saved;
    std::filesystem::remove(Path);
  }
  // Reads the file afresh on each call; a file that doesn't exist gives an empty list.
  std::vector<std::string> Lines() const
  {
    std::ifstream in(Path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }
};

const std::vector<std::string> Header = {
    "##",
    "## Log file for YOLVANE-3D",
    "## https://www.yolvane3d.org",
    "##",
    "",
    "Date                 Type     [Component]     Message",
    std::string(127, '-')};

// The line after the date: "YYYY-MM-DD hh:mm:ss" is 19 characters.
std::string AfterDate(const std::string &line)
{
  EXPECT_GE(line.size(), 19u);
  EXPECT_EQ(line[4], '-');
  EXPECT_EQ(line[10], ' ');
  EXPECT_EQ(line[13], ':');
  return line.substr(19);
}

TEST_F(AppLog, HeaderGoesOnlyIntoAnEmptyFileThenOneLinePerLevel)
{
  App_Log(24, "Plugins", "loaded %d", 3);
  App_Log(18, "reading 3D icons", "missing %s", "cube");
  App_Log(17, "Reading plugins", "failed");
  App_Log(24, nullptr, "no component");
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), Header.size() + 4);
  for (size_t i = 0; i < Header.size(); i++)
    EXPECT_EQ(lines[i], Header[i]) << i;
  EXPECT_EQ(AfterDate(lines[7]), "  \033[32mMESSAGE\033[m  [\033[37mPlugins\033[m]  loaded 3");
  EXPECT_EQ(AfterDate(lines[8]),
            "  \033[33mWARNING\033[m  [\033[37mreading 3D icons\033[m]  missing cube");
  EXPECT_EQ(AfterDate(lines[9]), "  \033[31mERROR\033[m    [\033[37mReading plugins\033[m]  failed");
  EXPECT_EQ(AfterDate(lines[10]), "  \033[32mMESSAGE\033[m  [\033[37m\033[m]  no component");
}

TEST_F(AppLog, OtherLevelsWriteOnlyTheHeaderOfAnEmptyFile)
{
  // The first call creates the header although its level writes no entry; the other four find the
  // file filled and add nothing.
  for (int level : {0, 4, 16, 3, 32})
    App_Log(level, "x", "not written");
  EXPECT_EQ(Lines(), Header);
  // A file that holds something gets no second header.
  App_Log(4, "x", "not written");
  App_Log(24, "x", "written");
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), Header.size() + 1);
  EXPECT_NE(lines.back().find("written"), std::string::npos);
  {
    std::ofstream(Path, std::ios::trunc) << "kept\n";
  }
  App_Log(24, "x", "after");
  lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "kept");
}

TEST_F(AppLog, MessagesPast4094CharactersAreCut)
{
  App_Log(24, "c", "%s", std::string(5000, 'm').c_str());
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), Header.size() + 1);
  const std::string &line = lines.back();
  // Counts the m's at the end of the line: in "]  mmm" the size is 6 and the last other character
  // is at 2, so 6 - 2 - 1 = 3.
  EXPECT_EQ(line.size() - line.find_last_not_of('m') - 1, 4094u);
}

TEST_F(AppLog, NoPathOrAnUnopenableFileDropsTheEntry)
{
  free(Y3dp_Prefs.LogFileInUse);
  Y3dp_Prefs.LogFileInUse = nullptr;
  App_Log(24, "c", "dropped");
  Y3dp_Prefs.LogFileInUse = strdup("/nonexistent-dir/ylv.log");
  App_Log(1, "c", "dropped");
  // SetUp removed this file, so it would exist only if an entry had still gone to the earlier
  // path.
  EXPECT_FALSE(std::filesystem::exists(Path));
}

} // namespace log_test
