// Temporary files of saves: a program ended by SIGINT, SIGTERM or SIGHUP
// removes the ones still noted and ends as the signal ends it; files
// forgotten (renamed into place) stay, and a signal the program ignores changes nothing. Each
// case runs in a child process that signals itself.
#include "ycore/TempFile.h"

#include "core/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tempfile_test {

namespace fs = std::filesystem;

class TempFile : public TempDirTest {
protected:
  // Runs body in a child process; its wait status.
  template <typename Body> int InChild(Body body)
  {
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0)
      _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  // A noted file in the test's folder; its name comes back in name.
  int Make(std::string &name) const
  {
    name = Path("save.png.XXXXXX");
    const int fd = YTempFile_Create(name.data());
    if (fd >= 0)
      close(fd);
    return fd;
  }
};

} // namespace tempfile_test

using namespace tempfile_test;

TEST_F(TempFile, SignalsRemoveNotedFilesAndEndTheProgram)
{
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const int status = InChild([&] {
      YTempFile_RemoveOnSignals();
      std::string noted, finished;
      if (Make(noted) < 0 || Make(finished) < 0)
        return 1;
      // A finished file is renamed into place and forgotten.
      if (rename(finished.c_str(), Path("save.png").c_str()) != 0)
        return 2;
      YTempFile_Forget(finished.c_str());
      raise(signal);
      return 3;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << signal << " " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    std::vector<std::string> left;
    for (const auto &entry : fs::directory_iterator(dir))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"save.png"}) << signal;
    fs::remove(Path("save.png"));
  }
}

TEST_F(TempFile, IgnoredSignalsStayIgnored)
{
  std::string noted;
  const int status = InChild([&] {
    signal(SIGINT, SIG_IGN);
    YTempFile_RemoveOnSignals();
    if (Make(noted) < 0)
      return 1;
    raise(SIGINT);
    return 7;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(TempFile, CreateReplacesTheTemplateAndRefusesWhatIsNotOne)
{
  std::string name;
  ASSERT_GE(Make(name), 0);
  EXPECT_TRUE(fs::exists(name));
  EXPECT_EQ(name.rfind(Path("save.png."), 0), 0u);
  EXPECT_EQ(name.find("XXXXXX"), std::string::npos);
  YTempFile_Forget(name.c_str());
  YTempFile_Forget(name.c_str()); // forgetting twice, or an unknown name, does nothing
  YTempFile_Forget(nullptr);
  std::string plain = Path("no-template");
  EXPECT_EQ(YTempFile_Create(plain.data()), -1);
  EXPECT_EQ(YTempFile_Create(nullptr), -1);
}
