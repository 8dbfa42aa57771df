// The built main program in batch runs, `ylv -q -rtf out.png FILE` as a
// script starts it: when a file can't be read, or there is nothing to
// render, it says why on standard error and ends with status 1 by itself
// instead of waiting in its main loop. The waits below only guard against
// a hang; none of these runs renders anything. And the running program
// takes the signals that end it, so that a save they cut short leaves no
// temporary file behind.
#include <gtest/gtest.h>

#include "app/YlvProgram.h"

namespace ylv_batch_test {

using namespace ylvprogram;

TEST(GuiYlvBatch, EndsWithTheReasonWhenThereIsNothingToRender)
{
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "no X display";
  TempDir dir("batch");
  const fs::path crate = dir.Path / "crate.usd", broken = dir.Path / "broken.hrc",
                 missing = dir.Path / "missing.ylv", out = dir.Path / "out.png";
  // A crate file, which the USD module recognises but does not read, and a
  // SOFTIMAGE file cut short after its magic.
  std::ofstream(crate, std::ios::binary) << std::string("PXR-USDC\0\0\0\0\0\0\0\0", 16)
                                         << std::string(64, '\x07');
  std::ofstream(broken, std::ios::binary) << std::string("\x53\x80\xF6\x34\x40", 5);
  const std::string model = (fs::path(YLV_BIN_DIR) / "Data" / "YPlus.hrc").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-q", "-rtf", out.string(), crate.string()}, "ylv: Could not read " + crate.string() + ": "},
      {{"-q", "-rtf", out.string(), broken.string()}, "ylv: Could not read " + broken.string() + ": "},
      {{"-q", "-rtf", out.string(), missing.string()}, "ylv: Could not read " + missing.string() + ": "},
      // A file that fails stops the run even after one that was read.
      {{"-q", "-rtf", out.string(), model, crate.string()}, "ylv: Could not read " + crate.string() + ": "},
      {{"-q", "-rtf", out.string()}, "ylv: nothing to render into " + out.string() + ": no 3D file was read"},
      {{"-q", "-rtf", "out", model}, "ylv: nothing to render into out: the name has no file-name extension"},
  };
  for (const Case &c : cases) {
    std::string name;
    for (const std::string &a : c.args)
      name += a + " ";
    const fs::path home = dir.Path / "home";
    fs::create_directories(home);
    std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.string()}};
    AddLeakCheckSettings(set, home);
    Ylv ylv(c.args, Environment(set), home);
    ASSERT_EQ(ylv.Wait(180), 1) << name << "did not end by itself\n" << Slurp(ylv.Err);
    const std::string err = Slurp(ylv.Err);
    EXPECT_NE(err.find(c.err), std::string::npos) << name << err;
    EXPECT_FALSE(fs::exists(out)) << name;
    fs::remove_all(home);
  }
}

// The signal mask of the process that /proc gives under the key ("SigCgt").
uint64_t SignalMask(pid_t pid, const std::string &key)
{
  std::istringstream lines(Slurp("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + ":", 0) == 0)
      return std::stoull(line.substr(key.size() + 1), nullptr, 16);
  return 0;
}

TEST(GuiYlvSignals, TheProgramCatchesTheSignalsThatEndItAndEndsByThem)
{
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "no X display";
  TempDir home("signals");
  std::vector<std::pair<std::string, std::string>> set = {{"HOME", home.Path.string()}};
  Ylv ylv({}, Environment(set), home.Path);
  ylvprogram::Screen screen;
  ASSERT_NE(screen.X, nullptr);
  ASSERT_NE(screen.WaitFor(Title, ylv, 120), 0u) << Slurp(ylv.Err);
  const uint64_t caught = SignalMask(ylv.Pid, "SigCgt");
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    EXPECT_TRUE(caught >> (signal - 1) & 1) << "signal " << signal << " mask " << std::hex << caught;
  // Caught, it still ends the program as the signal does.
  kill(ylv.Pid, SIGTERM);
  EXPECT_EQ(ylv.Wait(120), 128 + SIGTERM);
}

} // namespace ylv_batch_test
