// The plug-in lifecycle with the test plug-ins of tests/plugins, copied to
// a folder of the test's own so that touching them leaves the build alone:
// loads by how they were asked for, unloads and refusals, the two exit
// passes, and the file monitor's reloads and the reloads it puts off while
// a plug-in is in use, refuses or runs.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "ycore/Result.h"
#include "xy/Timer.h"
#include "y3d/Basics.h"
#include "yapp/Plugins.h"
#include "yapp/Prefs.h"
#include "yapp/WindowServices.h"

extern "C" {
int PluginRefusing_Inits, PluginRefusing_Exits, PluginRefusing_LastExiting,
    PluginRefusing_Refusals;
int PluginLocking_Inits, PluginLocking_Exits;
YPluginLock *PluginLocking_Lock;
}

namespace pluginlifecycle_test {

// The folder holding copies of the test plug-ins, made once per run: a
// library stays mapped once loaded, so every test loads the same copy.
const std::string &PluginDir()
{
  static std::string dir = [] {
    char pattern[] = "/tmp/ylv-plugins-XXXXXX";
    std::string made = mkdtemp(pattern) ? pattern : "/tmp";
    for (const char *name : {"plugin_refusing", "plugin_locking"}) {
      std::ifstream in(std::string(YLV_TEST_PLUGIN_DIR "/") + name + ".so", std::ios::binary);
      std::ofstream out(made + "/" + name + ".so", std::ios::binary);
      out << in.rdbuf();
    }
    return made;
  }();
  return dir;
}

template <class F> std::string Printed(F body)
{
  fflush(stdout);
  testing::internal::CaptureStdout();
  body();
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

class PluginLifecycle : public testing::Test {
protected:
  std::string logPath;
  char *savedLog = nullptr;

  void SetUp() override
  {
    PluginRefusing_Inits = PluginRefusing_Exits = PluginRefusing_Refusals = 0;
    PluginRefusing_LastExiting = -1;
    PluginLocking_Inits = PluginLocking_Exits = 0;
    PluginLocking_Lock = nullptr;
    logPath = PluginDir() + "/log-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    remove(logPath.c_str());
    savedLog = Y3dp_Prefs.LogFileInUse;
    Y3dp_Prefs.LogFileInUse = (char *)logPath.c_str();
  }
  void TearDown() override
  {
    Y3d_PluginsUnlock();
    Y3d_PluginsUnload();
    Y3dp_Prefs.LogFileInUse = savedLog;
    remove(logPath.c_str());
  }

  // Records for the objects, in this order, from the test's folder.
  void Records(std::vector<const char *> objects)
  {
    Y3d_Plugins = (YPlugin *)calloc(objects.size(), sizeof(YPlugin));
    Y3d_Plugins_Count = Y3d_Plugins_CountAllocated = (int64_t)objects.size();
    for (size_t i = 0; i < objects.size(); i++) {
      YPlugin_Init(&Y3d_Plugins[i], nullptr);
      YPlugin_GetFields(&Y3d_Plugins[i], nullptr, "Object", objects[i]);
      YPlugin_GetFields(&Y3d_Plugins[i], nullptr, "Name", objects[i]);
      Y3d_Plugins[i].Dir = strdup(PluginDir().c_str());
    }
  }
  YPlugin *P(int i) { return &Y3d_Plugins[i]; }
  std::string Log()
  {
    std::ifstream in(logPath);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Path(const char *object) { return PluginDir() + "/" + object + ".so"; }
  // Moves the library's modification time past the one of its last load.
  static void Touch(const YPlugin *plugin, int seconds = 10)
  {
    struct timespec times[2] = {{0, UTIME_OMIT}, {plugin->FileTime + seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path(plugin->Object).c_str(), times, 0), 0);
  }
  // The file monitor's timer, null when none runs.
  static XyTimer *Monitor()
  {
    for (int64_t i = 0; i < XyTimeOut_s_Count; i++)
      if (XyTimeOut_s[i]->Repeating && XyTimeOut_s[i]->Period == 500000)
        return XyTimeOut_s[i];
    return nullptr;
  }
  // One tick of the monitor: what it printed.
  static std::string Tick()
  {
    XyTimer *timer = Monitor();
    EXPECT_NE(timer, nullptr);
    return timer ? Printed([&] { _Xy_HandleTimers(timer->Due); }) : "";
  }
  static int64_t Redraws() { return Y3dWindows_RedrawByChangeFlags_Calls; }
};

TEST_F(PluginLifecycle, LoadRunsInitAndRedrawsByHow)
{
  struct Case {
    int how;
    uint8_t load;
    int inits;
    int redraws;
    const char *printed;
  } cases[] = {
      {2, 1, 1, 1, "From 2"},
      {3, 1, 1, 0, "From 3"},
      {1, 1, 0, 0, "From 1"},
      // A record not to be loaded keeps no init: by the user it is named.
      {2, 0, 0, 1, "plugin_refusing\033[m no InitFunction()"},
      {3, 0, 0, 0, "From 3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how * 10 + c.load);
    Records({"plugin_refusing"});
    PluginRefusing_Inits = 0;
    P(0)->Load = c.load;
    const int64_t before = Redraws();
    int result = -1;
    const std::string out = Printed([&] { result = Y3d_PluginLoad(P(0), nullptr, c.how); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(P(0)->Handle != nullptr, c.load != 0);
    EXPECT_EQ(PluginRefusing_Inits, c.inits);
    EXPECT_EQ(Redraws() - before, c.redraws);
    EXPECT_NE(out.find(c.printed), std::string::npos) << out;
    EXPECT_NE(out.find("\033[32m-\033[m  From"), std::string::npos) << "no directory given";
    Y3d_PluginsUnload();
  }

  // No Object, and a library that isn't there.
  Records({"plugin_refusing", "plugin_missing"});
  free(P(0)->Object);
  P(0)->Object = nullptr;
  Printed([&] { EXPECT_EQ(Y3d_PluginLoad(P(0), nullptr, 2), 5); });
  const int64_t before = Redraws();
  const std::string out = Printed([&] { EXPECT_EQ(Y3d_PluginLoad(P(1), nullptr, 2), 0); });
  EXPECT_EQ(P(1)->Handle, nullptr);
  ASSERT_NE(P(1)->Error, nullptr);
  EXPECT_NE(std::string(P(1)->Error).find("plugin_missing"), std::string::npos);
  // Without an init the user's load names it and redraws all the same.
  EXPECT_NE(out.find("plugin_missing\033[m no InitFunction()"), std::string::npos) << out;
  EXPECT_EQ(Redraws() - before, 1);
}

TEST_F(PluginLifecycle, UnloadGivesTheExitsAnswer)
{
  Records({"plugin_refusing"});
  EXPECT_EQ(Y3d_PluginUnload(P(0), 2), YRES_NOTHING_TO_DO);
  Printed([&] { Y3d_PluginLoad(P(0), nullptr, 3); });
  ASSERT_NE(P(0)->Handle, nullptr);
  int64_t before = Redraws();
  PluginRefusing_Refusals = 1;
  EXPECT_EQ(Y3d_PluginUnload(P(0), 2), 1);
  EXPECT_NE(P(0)->Handle, nullptr);
  EXPECT_EQ(PluginRefusing_LastExiting, 0);
  EXPECT_EQ(Redraws(), before);
  EXPECT_EQ(Y3d_PluginUnload(P(0), 2), 0);
  EXPECT_EQ(P(0)->Handle, nullptr);
  EXPECT_EQ(Redraws() - before, 1);
  // Automatic unloads redraw nothing themselves.
  Printed([&] { Y3d_PluginLoad(P(0), nullptr, 3); });
  before = Redraws();
  EXPECT_EQ(Y3d_PluginUnload(P(0), 3), 0);
  EXPECT_EQ(Redraws(), before);
}

TEST_F(PluginLifecycle, ExitAsksARefusingPluginTwice)
{
  for (int refusals : {1, 2}) {
    SCOPED_TRACE(refusals);
    Records({"plugin_refusing", "plugin_locking", "plugin_missing"});
    Printed([&] {
      for (int i = 0; i < 3; i++)
        Y3d_PluginLoad(P(i), nullptr, 3);
    });
    ASSERT_NE(P(0)->Handle, nullptr);
    Y3dp_PluginFileMonitorStart();
    ASSERT_NE(Monitor(), nullptr);
    Y3d_PluginsUnlock();
    PluginRefusing_Exits = 0;
    PluginRefusing_Refusals = refusals;
    // A record that refuses twice keeps its texts: the copy still reads them.
    const YPlugin kept = *P(0);
    Y3d_PluginsUnload();
    EXPECT_EQ(PluginRefusing_Exits, 2);
    EXPECT_EQ(PluginRefusing_LastExiting, 1);
    EXPECT_EQ(PluginLocking_Exits, 1) << "asked once";
    EXPECT_EQ(Y3d_Plugins, nullptr);
    EXPECT_EQ(Y3d_Plugins_Count, 0);
    EXPECT_EQ(Y3d_Plugins_CountAllocated, 0);
    EXPECT_EQ(Monitor(), nullptr);
    if (refusals == 2) {
      EXPECT_STREQ(kept.Name, "Tests/Refusing");
      YPlugin copy = kept;
      YPlugin_Free(&copy, 0);
    }
    PluginLocking_Exits = 0;
  }
}

TEST_F(PluginLifecycle, MonitorReloadsTouchedAutoReloadPlugins)
{
  Records({"plugin_refusing", "plugin_locking", "plugin_missing"});
  Printed([&] {
    for (int i = 0; i < 3; i++)
      Y3d_PluginLoad(P(i), nullptr, 3);
  });
  Y3d_PluginsUnlock();
  P(0)->AutoReload = 1;
  Y3dp_PluginFileMonitorStart();
  const uint32_t first = Monitor() ? Monitor()->Id : 0;
  Y3dp_PluginFileMonitorStart();
  EXPECT_EQ(Monitor()->Id, first) << "one monitor";

  // Unchanged files: nothing.
  int64_t before = Redraws();
  Tick();
  EXPECT_EQ(PluginRefusing_Exits, 0);

  Touch(P(0));
  Touch(P(1)); // not AutoReload
  const int64_t stored = P(0)->FileTime;
  std::string out = Tick();
  EXPECT_EQ(PluginRefusing_Exits, 1);
  EXPECT_EQ(PluginRefusing_Inits, 2);
  EXPECT_GT(P(0)->FileTime, stored);
  EXPECT_EQ(PluginLocking_Exits, 0);
  EXPECT_EQ(Redraws() - before, 1);
  EXPECT_NE(out.find("Unloading\033[m " + Path("plugin_refusing")), std::string::npos) << out;
  EXPECT_NE(out.find("Reloading\033[m " + Path("plugin_refusing")), std::string::npos) << out;
  EXPECT_NE(Log().find("Auto-reloaded: " + Path("plugin_refusing")), std::string::npos) << Log();
  EXPECT_NE(Log().find("MESSAGE"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("plugin_locking"), std::string::npos) << Log();

  // Reloaded once: the next tick finds the file unchanged.
  Tick();
  EXPECT_EQ(PluginRefusing_Inits, 2);
  EXPECT_EQ(Redraws() - before, 1);
}

TEST_F(PluginLifecycle, MonitorRetriesRecordsThatStayUnloaded)
{
  // Not to be loaded, and not there: tried on every tick, never logged.
  Records({"plugin_refusing", "plugin_missing"});
  P(0)->Load = 0;
  P(0)->AutoReload = P(1)->AutoReload = 1;
  Y3dp_PluginFileMonitorStart();
  const int64_t before = Redraws();
  for (int tick = 0; tick < 3; tick++) {
    const std::string out = Tick();
    EXPECT_NE(out.find("Reloading\033[m " + Path("plugin_refusing")), std::string::npos) << out;
    // The vanished file is skipped.
    EXPECT_EQ(out.find("plugin_missing"), std::string::npos) << out;
  }
  EXPECT_EQ(P(0)->Handle, nullptr);
  EXPECT_EQ(PluginRefusing_Inits, 0);
  EXPECT_EQ(Redraws(), before);
  EXPECT_EQ(Log().find("Auto-reloaded"), std::string::npos) << Log();
}

// The monitor puts a reload off while the plug-in is in use, refuses or is
// running, says why once, and reloads on a later tick when it is free.
TEST_F(PluginLifecycle, MonitorPutsOffReloadsOfBusyPlugins)
{
  Records({"plugin_refusing", "plugin_locking"});
  Printed([&] {
    Y3d_PluginLoad(P(0), nullptr, 3);
    Y3d_PluginLoad(P(1), nullptr, 3);
  });
  ASSERT_NE(PluginLocking_Lock, nullptr);
  P(0)->AutoReload = P(1)->AutoReload = 1;
  Y3dp_PluginFileMonitorStart();

  // A lock held (a dialog open): not even asked to exit.
  Touch(P(1));
  for (int tick = 0; tick < 2; tick++)
    Tick();
  EXPECT_EQ(PluginLocking_Exits, 0);
  EXPECT_EQ(PluginLocking_Inits, 1);
  const std::string log = Log();
  const std::string inUse = "Not reloading Tests/Locking now: it is in use";
  EXPECT_NE(log.find(inUse), std::string::npos) << log;
  EXPECT_EQ(log.find(inUse), log.rfind(inUse)) << "said once";
  Y_PluginLockDel(P(1), &PluginLocking_Lock, 0);
  Tick();
  EXPECT_EQ(PluginLocking_Exits, 1);
  EXPECT_EQ(PluginLocking_Inits, 2);
  Y3d_PluginsUnlock();

  // An exit that refuses: no second init over the live plug-in.
  Touch(P(0));
  PluginRefusing_Refusals = 2;
  const int64_t before = Redraws();
  Tick();
  Tick();
  EXPECT_EQ(PluginRefusing_Exits, 2);
  EXPECT_EQ(PluginRefusing_Inits, 1);
  EXPECT_NE(P(0)->Handle, nullptr);
  EXPECT_EQ(Redraws(), before);
  EXPECT_NE(Log().find("Not reloading Tests/Refusing now: its exit function refused"),
            std::string::npos)
      << Log();
  Tick();
  EXPECT_EQ(PluginRefusing_Inits, 2);
  EXPECT_EQ(Redraws() - before, 1);

  // The tick runs from inside the plug-in's own code.
  Touch(P(0));
  auto call = (void (*)(void (*)(void)))dlsym(P(0)->Handle, "PluginRefusing_Call");
  ASSERT_NE(call, nullptr);
  call([] { Tick(); });
  EXPECT_EQ(PluginRefusing_Exits, 3);
  EXPECT_EQ(PluginRefusing_Inits, 2);
  EXPECT_NE(Log().find("Not reloading Tests/Refusing now: its code is running"), std::string::npos)
      << Log();
  Tick();
  EXPECT_EQ(PluginRefusing_Exits, 4);
  EXPECT_EQ(PluginRefusing_Inits, 3);
}

} // namespace pluginlifecycle_test
