// The GL drawing suites of this program where no X server answers: every
// set-up fails for want of a GL context, and the tear-downs touch nothing
// the set-up did not make, so each test fails on its own and the program
// runs to its summary instead of crashing in the first tear-down.
#include <gtest/gtest.h>

#include "tools/ToolRun.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace draw_suites_without_context_test {

TEST(DrawSuitesWithoutContext, FailTheirSetUpAndRunToTheSummary)
{
  char self[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const char *display = getenv("DISPLAY");
  const std::string saved = display ? display : "";
  // A display number no server holds.
  setenv("DISPLAY", ":987", 1);
  // The suites that draw into the shared pbuffer context.
  const ToolOutput run = ToolRun(self,
                                 {"--gtest_filter=GuiGeometryDraw.*:GuiPickDraw.*:GuiHierarchyDraw.*:"
                                  "GuiMeshComponents.*:GuiShadedPolyGroups.*:GuiSplineDraw.*:"
                                  "GuiGLTexture.*",
                                  "--gtest_color=no"},
                                 std::filesystem::temp_directory_path().string());
  if (display)
    setenv("DISPLAY", saved.c_str(), 1);
  else
    unsetenv("DISPLAY");
  const std::string all = run.out + run.err;
  EXPECT_EQ(run.status, 1) << all.substr(all.size() > 4000 ? all.size() - 4000 : 0);
  EXPECT_NE(all.find(" FAILED TESTS"), std::string::npos) << "the summary";
  EXPECT_EQ(all.find("runtime error"), std::string::npos);
  EXPECT_EQ(all.find("Sanitizer"), std::string::npos);
  EXPECT_NE(all.find("[  PASSED  ] 0 tests."), std::string::npos) << "a test drew without GL";
}

} // namespace draw_suites_without_context_test
