// The built main program, started as scripts/ylv starts it: its command line
// without a display (usage, refused options, no display), and under the X
// display with a fresh home directory: the top shell comes up in the panel
// colour with its status line and the dialog about the missing image-file
// modules, a window
// manager's close ends it with status 0, and it leaves the preferences file
// and the log behind. In the sanitizer build it must also end without a leak
// of its own.
#include <gtest/gtest.h>

#include "app/YlvProgram.h"
#include "yapp/Settings.h"

namespace ylv_test {

using namespace ylvprogram;

TEST(YlvCommandLine, UsageRefusedOptionsAndNoDisplay)
{
  TempDir home("cli");
  const auto env = Environment({{"HOME", home.Path.string()}, {"DISPLAY", ":987"}});
  struct Case {
    std::vector<std::string> args;
    int status;
    const char *out, *err;  // a piece of each, or null
  } cases[] = {
      {{"-h"}, 0, "Usage: ylv [\x1b[32moptions\x1b[0m] <input file(s)>\n\nOptions:\n", nullptr},
      {{"-h", "scene.ylv"}, 0, "Usage: ylv [", nullptr},
      {{"-rn_AA", "x"}, 1, nullptr, "-rn_AA x: not an integer"},
      {{"-rn_Photons"}, 1, nullptr, "-rn_Photons: a value is missing"},
      {{"-rn_GPRadius", "wide"}, 1, nullptr, "-rn_GPRadius wide: not a number"},
      // A count beyond 32 bits is taken; the display then fails.
      {{"-rn_Photons", "3000000000"}, 1, nullptr, nullptr},
      {{}, 1, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    std::string name;
    for (const std::string &a : c.args)
      name += a + " ";
    Ylv ylv(c.args, env, home.Path);
    ASSERT_EQ(ylv.Wait(60), c.status) << name << Slurp(ylv.Err);
    const std::string out = Slurp(ylv.Out), err = Slurp(ylv.Err);
    if (c.out) {
      EXPECT_NE(out.find(c.out), std::string::npos) << name << out;
    }
    if (c.err) {
      EXPECT_NE(err.find(c.err), std::string::npos) << name << err;
    }
    if (c.err || c.status == 0) {
      EXPECT_EQ(err.find("display"), std::string::npos) << name << "ended before the display";
    }
    EXPECT_FALSE(fs::exists(home.Path / ".yolvane")) << name;
  }
}

TEST(YlvCommandLine, UsageListsEveryOptionAtColumn23)
{
  TempDir home("usage");
  Ylv ylv({"-h"}, Environment({{"HOME", home.Path.string()}, {"DISPLAY", ""}}), home.Path);
  ASSERT_EQ(ylv.Wait(60), 0);
  std::istringstream lines(WithoutEscapes(Slurp(ylv.Out)));
  std::vector<std::string> options;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(" -", 0) != 0)
      continue;
    options.push_back(line.substr(1, line.find(' ', 1) - 1));
    // The option with its placeholders fills the first 23 columns after
    // the space; the description follows (a longer option runs into it).
    if (line.size() > 24 && line[23] == ' ') {
      EXPECT_NE(line[24], ' ') << line;
    }
  }
  const std::vector<std::string> expected = {
      "-h", "-q", "-m", "-rtf", "-rn", "-rn_AA", "-rn_Paths", "-rn_Bounces", "-rn_dl",
      "-rn_Photons", "-rn_PhotonBounces", "-rn_GPShow", "-rn_GPRadius", "-rn_ds", "-rn_dsi"};
  EXPECT_EQ(options, expected);
}

TEST(GuiYlv, StartsShowsItsShellAndEndsOnTheWindowManagersClose)
{
  ylvprogram::Screen screen;
  ASSERT_NE(screen.X, nullptr) << "no X display";
  TempDir home("gui");
  fs::remove(LogFile);
  std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.Path.string()}};
  AddLeakCheckSettings(set, home.Path);
  // A file that can't be read: its failure goes to the log (named by a path
  // of this test's own, as other programs write the same log meanwhile).
  const std::string missing = (home.Path / "missing.ylv").string();
  Ylv ylv({missing}, Environment(set), home.Path);
  const Window shell = screen.WaitFor(Title, ylv, 60);
  ASSERT_NE(shell, 0u) << Slurp(ylv.Out) << Slurp(ylv.Err);
  // The welcome picture comes up over the shell at start-up; the window
  // manager's close takes it away.
  ASSERT_NE(screen.CloseWelcome(ylv, 200), 0u) << Slurp(ylv.Out) << Slurp(ylv.Err);
  EXPECT_EQ(screen.Find(Welcome), 0u) << "the welcome picture stays";
  // The shell in the dark theme's panel colour, 24 pixels less high than
  // the screen, as wide.
  XyColorTheme_SetDark();
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // The menu bar at the top shows its titles in light text; the tool bar
  // under it, above the 3D windows, shows its folder names in light text;
  // the left menu bar runs down the left edge in picture buttons; the
  // status line above the time panel's row at the bottom shows the message
  // of the preferences just saved. A loaded machine (or a sanitizer build)
  // repaints the shell late after the welcome picture goes: read it again
  // until it is painted, for at most 30 s.
  int64_t menuInk = 0, leftBarInk = 0, toolInk = 0, statusInk = 0;
  const int menuBar = 24, toolBar = 40, timePanel = 35;
  WaitUntil([&] {
    XSync(screen.X, False);
    pixels = screen.Pixels(shell, &width, &height);
    if (pixels.empty())
      return true;
    menuInk = leftBarInk = toolInk = statusInk = 0;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width / 2; x++) {
        const uint32_t p = pixels[y * width + x];
        const bool ink = !Near(p, Xy_BackgroundRGBAiColor);
        const bool light = ink && (p & 0xFF) > 0xC0;
        if (y < menuBar)
          menuInk += light;
        else if (y < menuBar + toolBar)
          toolInk += light;
        else if (y >= height - timePanel)
          continue;
        else if (y >= height - timePanel - 30)
          statusInk += light;
        else if (x < 28 && y < height / 2)
          leftBarInk += ink;
      }
    return menuInk > 100 && leftBarInk > 1000 && toolInk > 100 && statusInk > 100;
  }, 30, 100);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(width, DisplayWidth(screen.X, DefaultScreen(screen.X)));
  EXPECT_EQ(height, DisplayHeight(screen.X, DefaultScreen(screen.X)) - 24);
  const int64_t middle = (int64_t)height / 2 * width + width / 2;
  // The four 3D windows fill the middle: it shows a window's drawing, not
  // the bare panel.
  EXPECT_FALSE(Near(pixels[middle], Xy_BackgroundRGBAiColor)) << std::hex << pixels[middle];
  EXPECT_GT(menuInk, 100) << "the menu titles";
  EXPECT_GT(leftBarInk, 1000) << "the left menu bar's pictures";
  EXPECT_GT(toolInk, 100) << "the tool bar's folder names";
  EXPECT_GT(statusInk, 100) << "light text on the status line";
  // The image-file modules of the runnable tree are loaded: no dialog about
  // them came up (start-up puts it up before the status line is painted).
  EXPECT_EQ(screen.Find("YOLVANE-3D error"), 0u) << "the dialog about the modules";
  // The file of the command line is read once the shell is up: its failure
  // is in the log before the program is closed (at most 30 s).
  WaitUntil([&] { return Slurp(LogFile).find(missing) != std::string::npos; }, 30);
  // The close asks first; its confirming button, on the right, ends the
  // program.
  EXPECT_EQ(screen.CloseAndConfirm(shell, ylv), 0) << Slurp(ylv.Out) << Slurp(ylv.Err);

  const std::string prefs = Slurp(home.Path / ".yolvane" / "YOLVANE-3D");
  EXPECT_EQ(prefs.rfind(Ylv_PrefsHeaderString, 0), 0u) << prefs.substr(0, 200);
  EXPECT_NE(prefs.find("\nWindowSize"), std::string::npos);
  const std::string log = Slurp(LogFile);
  EXPECT_EQ(log.rfind("##\n## Log file for YOLVANE-3D\n", 0), 0u) << log;
  EXPECT_NE(log.find(missing), std::string::npos) << log;
  // Every list file of the runnable tree was read, and the light's and the
  // camera's icons from the data the build wrote.
  EXPECT_EQ(log.find("Could not read file"), std::string::npos) << log;
}

} // namespace ylv_test
