// The batch driver's job naming for the three command-line forms, its
// failure count, and the jobs run on worker threads.
#include "ShellTool.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Recorder {
  std::mutex lock;
  std::vector<std::pair<std::string, std::string>> jobs;
  std::set<std::string> failing;   // inputs whose job fails
  bool sawWorker = false;
};

int Record(void *tool, const char *input, const char *output, ShellToolThread *thread)
{
  Recorder *r = (Recorder *)tool;
  std::lock_guard<std::mutex> hold(r->lock);
  r->jobs.emplace_back(input, output);
  r->sawWorker |= thread != nullptr;
  return r->failing.count(input) ? YRES_CANNOT_OPEN_FILE : 0;
}

using Jobs = std::vector<std::pair<std::string, std::string>>;

struct DriverRun {
  Jobs jobs;
  int64_t failures;
  bool sawWorker;
};

// Runs the driver on "tool <args...>" whose file arguments begin at first.
DriverRun Drive(std::vector<std::string> args, int first = 1, int64_t start = -1, int64_t end = -1,
          int threads = 1, std::set<std::string> failing = {})
{
  args.insert(args.begin(), "tool");
  std::vector<char *> argv;
  for (std::string &a : args)
    argv.push_back(a.data());
  Recorder r;
  r.failing = std::move(failing);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int64_t failures =
      _YShellTool_ProcessFiles(Record, &r, (int)argv.size(), argv.data(), first, start, end, threads, 0, 0);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  std::sort(r.jobs.begin(), r.jobs.end());
  return {r.jobs, failures, r.sawWorker};
}

} // namespace

TEST(ShellTool, OneInputNamesItsOutput)
{
  const struct {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"a.png"}, "a.png"},                           // converted in place
      {{"dir/a.png", ".jpg"}, "dir/a.jpg"},           // bare extension: beside the input
      {{"dir/a.png", "out/"}, "out/a.png"},           // directory: the input's extension
      {{"dir/a.png", "out/.tif"}, "out/a.tif"},       // directory and extension
      {{"a.tiff", "abcd"}, "abcd"},                   // a name without extension is the name
      {{"a.png", "b.tif"}, "b.tif"},
      // A '.' in a directory name is no extension: the output stays in photos.old/.
      {{"photos.old/img", ".png"}, "photos.old/img.png"},
      {{"photos.old/img", "out/"}, "out/img"},
  };
  for (const auto &c : cases) {
    const DriverRun run = Drive(c.args);
    ASSERT_EQ(run.jobs.size(), 1u) << c.args[0];
    EXPECT_EQ(run.jobs[0], std::make_pair(c.args[0], c.output)) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(run.failures, 0);
  }
}

TEST(ShellTool, SeveralInputsIntoADestination)
{
  const Jobs beside = {{"a.png", "a.tif"}, {"d/b.jpg", "d/b.tif"}, {"e.x/c", "e.x/c.tif"}};
  EXPECT_EQ(Drive({"a.png", "d/b.jpg", "e.x/c", ".tif"}).jobs, beside);
  const Jobs prefixed = {{"a.png", "out/a.tif"}, {"d/b.jpg", "out/b.tif"}};
  EXPECT_EQ(Drive({"a.png", "d/b.jpg", "out/.tif"}).jobs, prefixed);
  const Jobs named = {{"a.png", "out/xa.tif"}, {"d/b.jpg", "out/xb.tif"}};
  EXPECT_EQ(Drive({"a.png", "d/b.jpg", "out/x.tif"}).jobs, named);

  const DriverRun none = Drive({"a.png", "b.png", "c.png", "dir"});
  EXPECT_TRUE(none.jobs.empty());
  EXPECT_EQ(none.failures, 1);
}

TEST(ShellTool, NumberedFrames)
{
  const Jobs frames = {{"in0001.png", "out0001.tif"}, {"in0002.png", "out0002.tif"},
                       {"in0003.png", "out0003.tif"}};
  EXPECT_EQ(Drive({"in.png", "out.tif"}, 1, 1, 3).jobs, frames);
  const Jobs wide = {{"f12345.png", "g12345.png"}, {"f12346.png", "g12346.png"}};
  EXPECT_EQ(Drive({"f.png", "g.png"}, 1, 12345, 12346, 0).jobs, wide);
  // A range of one frame is no sequence: the patterns are taken as names.
  EXPECT_EQ(Drive({"in.png", "out.tif"}, 1, 5, 5).jobs, (Jobs{{"in.png", "out.tif"}}));
  EXPECT_EQ(Drive({"in.png"}, 1, 1, 3).failures, 1);
}

TEST(ShellTool, FailuresAreCountedAndTheBatchGoesOn)
{
  EXPECT_EQ(Drive({}).failures, 1);   // missing input
  const DriverRun run = Drive({"a.png", "b.png", "c.png", ".tif"}, 1, -1, -1, 1, {"b.png"});
  EXPECT_EQ(run.jobs.size(), 3u);
  EXPECT_EQ(run.failures, 1);
  EXPECT_EQ(Drive({"a.png"}, 1, -1, -1, 1, {"a.png"}).failures, 1);
}

TEST(ShellTool, WorkersRunEveryJobOnce)
{
  std::vector<std::string> args;
  Jobs expected;
  for (int i = 0; i < 40; i++) {
    args.push_back("in" + std::to_string(100 + i) + ".png");
    expected.emplace_back(args.back(), "out/in" + std::to_string(100 + i) + ".tif");
  }
  args.push_back("out/.tif");
  std::sort(expected.begin(), expected.end());
  for (int threads : {0, 2, 64}) {
    const DriverRun run = Drive(args, 1, -1, -1, threads, {"in105.png", "in131.png"});
    EXPECT_EQ(run.jobs, expected) << threads;
    EXPECT_TRUE(run.sawWorker);
    EXPECT_EQ(run.failures, 2);
  }
  // Frames on workers as well.
  EXPECT_EQ(Drive({"f.png", "g.png"}, 1, 0, 99, 0).jobs.size(), 100u);
}

// When not a single worker can be started (here: no address space left for a
// thread stack) the calling thread runs the jobs instead of waiting forever.
TEST(ShellTool, JobsRunWithoutAnyWorker)
{
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ifstream status("/proc/self/status");
    std::string line;
    long kb = 0;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0)
        kb = std::stol(line.substr(7));
    rlimit limit{(rlim_t)(kb + 1024) * 1024, (rlim_t)(kb + 1024) * 1024};
    setrlimit(RLIMIT_AS, &limit);
    const DriverRun run = Drive({"a.png", "b.png", "c.png", "d.png", ".tif"}, 1, -1, -1, 0);
    _exit((int)run.jobs.size());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
}
