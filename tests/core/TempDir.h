// A fresh temporary directory for one test, removed with its files afterwards.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempDirTest : public testing::Test {
protected:
  void SetUp() override
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "ylvtest-XXXXXX").string();
    // mkdtemp writes the generated name over the X's inside pattern, so dir can only be taken from
    // it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Path(const std::string &name) const { return dir + "/" + name; }

  void Write(const std::string &name, const std::string &text) const
  {
    // The unnamed stream closes at the end of this statement, so the file is complete when Write
    // returns.
    std::ofstream(Path(name), std::ios::binary) << text;
  }

  std::string Read(const std::string &name) const
  {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir;
};
