// Runs one of the three.js scripts of tests/tools under node on a file, for
// the tests that compare their results with three.js's USD loaders.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace usd_three {

// node and the three.js package (tests/tools/install-three) are there.
inline bool Available()
{
  return std::filesystem::exists(std::filesystem::path(YLV_THREE_DIR) / "package.json") &&
         system("node --version > /dev/null 2>&1") == 0;
}

// What the script prints for the file; false when it fails.
inline bool Run(const char *script, const std::string &file, std::string *output)
{
  const std::string command = std::string("node '") + YLV_TEST_TOOLS_DIR + "/" + script + "' '" +
                              YLV_THREE_DIR + "' '" + file + "' 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return false;
  output->clear();
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe))
    *output += buffer;
  return pclose(pipe) == 0;
}

} // namespace usd_three
