/*
 * Tests loading, initialising, locking and unloading of plug-ins against small shared libraries in
 * YLV_TEST_PLUGIN_DIR. The libraries and the tests communicate through global variables: a test
 * sets the exit result, and the plug-in's functions leave behind the lock and the exit argument.
 * Log output goes to a recording function, so tests can check the level and text of what was
 * reported. Most failures to load are not failures of the call: the record is kept with its Error
 * set. The last test runs the same functions through the set reader on a list file.
 */
#include <gtest/gtest.h>

#include <stdarg.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "ycore.h"

// Names the test plug-ins bind to.
extern "C" {
// Returned by the exit function of the test plug-in; a value other than 0 refuses the unload. C
// linkage keeps the names unmangled, as the plug-ins bind to them by name.
int PluginTest_ExitResult = 0;
// Argument of the last exit call, -1 while there was none. This is how a test sees that exit was
// not called.
int PluginTest_LastExiting = -1;
YPluginLock *PluginTest_Lock = nullptr;
}

namespace {

// Holds copies of the texts, since the formatted line lives in a local buffer of _Log.
struct LogLine {
  int level;
  std::string component, text;
};
std::vector<LogLine> logLines;

// Stands in for the application's log function. Lines are cut at 2047 characters, and a null
// component is stored as an empty text.
void _Log(int level, const char *component, const char *format, ...)
{
  char text[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  logLines.push_back({level, component ? component : "", text});
}

class PluginTest : public testing::Test {
protected:
  YPlugin plugin;

  void SetUp() override
  {
    // The log and the plug-in variables are globals that outlive a test, so each test starts by
    // resetting them.
    logLines.clear();
    PluginTest_ExitResult = 0;
    PluginTest_LastExiting = -1;
    YPlugin_Init(&plugin, nullptr);
  }
  void TearDown() override
  {
    // Removes locks from the front until the count is 0, which relies on each removal shrinking
    // the list. The argument 0 keeps the close functions from being called; they belong to a test
    // that has already ended.
    while (plugin.Locks_Count > 0) {
      YPluginLock *lock = plugin.Locks[0];
      Y_PluginLockDel(&plugin, &lock, 0);
    }
    free(plugin.Locks);
    // The 0 releases the contents but not the record, which is a member of the fixture.
    YPlugin_Free(&plugin, 0);
  }

  // Sets the object name and loads it with an empty list of other records, so no duplicate can be
  // found. Console output is captured to keep it out of the test log. Calling it again replaces
  // the object name and reuses the same record.
  int Load(const char *object, const char *directory = YLV_TEST_PLUGIN_DIR)
  {
    YPlugin_GetFields(&plugin, nullptr, "Object", object);
    testing::internal::CaptureStdout();
    int result = YPlugin_Load(nullptr, 0, &plugin, directory, nullptr, _Log);
    stdoutText = testing::internal::GetCapturedStdout();
    return result;
  }
  std::string stdoutText;
};

} // namespace

TEST_F(PluginTest, InitAndFields)
{
  EXPECT_EQ(plugin.Load, 1);
  EXPECT_EQ(plugin.AutoReload, 0);
  EXPECT_EQ(plugin.FileTime, -1);
  EXPECT_EQ(plugin.Handle, nullptr);

  struct Case { const char *key, *value; };
  // A repeated key replaces the earlier value, and an unknown key such as "Colour" is accepted
  // without an error.
  const Case cases[] = {
    {"Name", "First"}, {"Name", "Second"}, {"Object", "one"}, {"Object", "two"},
    {"Load", "false"}, {"AutoReload", "true"}, {"Colour", "red"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(YPlugin_GetFields(&plugin, nullptr, c.key, c.value), 0);
  EXPECT_STREQ(plugin.Name, "Second");
  EXPECT_STREQ(plugin.Object, "two");
  EXPECT_EQ(plugin.Load, 1);          // only "FALSE" turns loading off
  EXPECT_EQ(plugin.AutoReload, 0);    // only "TRUE" turns reloading on
  YPlugin_GetFields(&plugin, nullptr, "Load", "FALSE");
  YPlugin_GetFields(&plugin, nullptr, "AutoReload", "TRUE");
  EXPECT_EQ(plugin.Load, 0);
  EXPECT_EQ(plugin.AutoReload, 1);
}

// Load, init (which calls back into the host), a refused and an agreed
// unload.
TEST_F(PluginTest, LoadInitAndUnload)
{
  // The name from the list is just a starting value: after loading, the record carries the name
  // that the library gives itself.
  YPlugin_GetFields(&plugin, nullptr, "Name", "From the list");
  ASSERT_EQ(Load("plugin_full"), 0);
  ASSERT_NE(plugin.Handle, nullptr) << (plugin.Error ? plugin.Error : "");
  EXPECT_EQ(plugin.Error, nullptr);
  EXPECT_STREQ(plugin.Name, "Full test plug-in");
  EXPECT_STREQ(plugin.Info, "Exports all four entry points");
  EXPECT_STREQ(plugin.Dir, YLV_TEST_PLUGIN_DIR);
  ASSERT_NE(plugin.Init, nullptr);
  ASSERT_NE(plugin.Exit, nullptr);
  struct stat st;
  // lstat reads the directory entry itself, so for a symbolic link the expected time is that of
  // the link and not of its target.
  ASSERT_EQ(lstat(YLV_TEST_PLUGIN_DIR "/plugin_full.so", &st), 0);
  EXPECT_EQ(plugin.FileTime, (int64_t)st.st_mtime);
  EXPECT_TRUE(logLines.empty());

  // Loading finds the entry points but does not run Init; the host calls it as a separate step.
  // The plug-in adds its lock to the record during this call.
  EXPECT_EQ(plugin.Init(&plugin), 0);
  ASSERT_EQ(plugin.Locks_Count, 1);
  EXPECT_EQ(plugin.Locks[0], PluginTest_Lock);

  PluginTest_ExitResult = 3;
  // The exit result 3 comes back as the result of the unload, and the second argument is passed on
  // to the exit function. Handle stays set, so the plug-in can go on being used.
  EXPECT_EQ(YPlugin_Unload(&plugin, 1), 3);
  EXPECT_EQ(PluginTest_LastExiting, 1);
  EXPECT_NE(plugin.Handle, nullptr);   // refused: still loaded

  PluginTest_ExitResult = 0;
  // Has to be a heap string, because unloading releases it. Name survives the unload, unlike Info
  // and the function pointers.
  plugin.SettingsFile = YStrDup("settings");
  EXPECT_EQ(YPlugin_Unload(&plugin, 0), 0);
  EXPECT_EQ(PluginTest_LastExiting, 0);
  EXPECT_EQ(plugin.Handle, nullptr);
  EXPECT_EQ(plugin.Info, nullptr);
  EXPECT_EQ(plugin.Init, nullptr);
  EXPECT_EQ(plugin.Exit, nullptr);
  EXPECT_EQ(plugin.SettingsFile, nullptr);
  EXPECT_STREQ(plugin.Name, "Full test plug-in");

  PluginTest_LastExiting = -1;
  // Without a loaded library the call returns before it reaches an exit function, as the -1 set
  // above shows.
  EXPECT_EQ(YPlugin_Unload(&plugin, 0), YRES_NOTHING_TO_DO);
  EXPECT_EQ(PluginTest_LastExiting, -1);
}

TEST_F(PluginTest, NotMarkedForLoading)
{
  YPlugin_GetFields(&plugin, nullptr, "Load", "FALSE");
  // The library does not exist, so an attempt to open it would leave an error.
  EXPECT_EQ(Load("no_such_library"), 0);
  EXPECT_EQ(plugin.Handle, nullptr);
  EXPECT_EQ(plugin.Error, nullptr);   // nothing was opened
  EXPECT_TRUE(logLines.empty());
}

TEST_F(PluginTest, MissingEntryPoints)
{
  struct Case { const char *object, *error; };
  const Case cases[] = {
    {"plugin_exitonly", "could not resolve symbol 'Y_PluginInit' for initialization function."},
    {"plugin_noentry", "could not resolve symbol 'Y_PluginInit' for initialization function. and "
                       "'Y_PluginExit' for exit function."},
  };
  for (const Case &c : cases) {
    logLines.clear();
    // A library without the required functions still gives 0, so callers must look at Handle or
    // Error to learn whether the plug-in is usable. A missing Y_PluginInit is enough to refuse it,
    // even when Y_PluginExit is there.
    EXPECT_EQ(Load(c.object), 0);
    EXPECT_EQ(plugin.Handle, nullptr);
    EXPECT_EQ(plugin.Init, nullptr);
    EXPECT_EQ(plugin.Exit, nullptr);
    ASSERT_NE(plugin.Error, nullptr);
    EXPECT_STREQ(plugin.Error, c.error);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].level, YLOG_WARNING);
    EXPECT_EQ(logLines[0].component, "Reading plugins");
    // The log line wraps the stored error with the plug-in's name, or "<no name>" if the record
    // has none.
    EXPECT_EQ(logLines[0].text, std::string("Could not load plugin: '") +
                                    (plugin.Name ? plugin.Name : "<no name>") + "'. Reason: " + c.error);
  }
}

TEST_F(PluginTest, LibraryThatDoesNotOpen)
{
  EXPECT_EQ(Load("no_such_library"), 0);
  EXPECT_EQ(plugin.Handle, nullptr);
  ASSERT_NE(plugin.Error, nullptr);
  EXPECT_NE(std::string(plugin.Error).find("no_such_library.so"), std::string::npos) << plugin.Error;
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0].level, YLOG_WARNING);
  // Here the log text is the stored error itself, without the prefix used for missing entry
  // points.
  EXPECT_EQ(logLines[0].text, plugin.Error);

  // A later successful load clears the error.
  EXPECT_EQ(Load("plugin_full"), 0);
  EXPECT_EQ(plugin.Error, nullptr);
}

// A path that would not fit the 1024-byte path of a list entry is refused
// and the refusal kept as the plug-in's error.
TEST_F(PluginTest, OverlongPathIsAnError)
{
  // Each "/." names the same directory again, so the path differs from a working one by its length
  // alone.
  std::string directory = YLV_TEST_PLUGIN_DIR;
  while (directory.size() < 1100)
    directory += "/.";
  EXPECT_EQ(Load("plugin_full", directory.c_str()), 0);
  EXPECT_EQ(plugin.Handle, nullptr);
  ASSERT_NE(plugin.Error, nullptr);
  EXPECT_NE(std::string(plugin.Error).find("path longer than 1023"), std::string::npos);
  ASSERT_EQ(logLines.size(), 1u);
}

TEST_F(PluginTest, NoObjectName)
{
  YPlugin_GetFields(&plugin, nullptr, "Name", "Nameless");
  testing::internal::CaptureStdout();
  // Called directly, as the fixture's Load would set an object name. This case returns 5 and not
  // 0, which in the list test below makes the reader drop the record.
  EXPECT_EQ(YPlugin_Load(nullptr, 0, &plugin, YLV_TEST_PLUGIN_DIR, nullptr, _Log), 5);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(std::string(YCodeYellow) + "No DSO name" + YCodeNormal + " Nameless (null)\n"),
            std::string::npos) << out;
  EXPECT_STREQ(plugin.Error, "No Object file name was given");
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0].level, YLOG_WARNING);
  EXPECT_EQ(logLines[0].text,
            "Could not load plugin: 'Nameless'. Reason: no Object file name was given.");
}

TEST_F(PluginTest, DuplicateObject)
{
  // Neither record is marked for loading, yet the second is refused: duplicates are looked for
  // before the Load mark takes effect. The count passed is the number of records before the one
  // being loaded, 0 and then 1, so a record is not compared with itself.
  YPlugin records[2];
  for (YPlugin &r : records) {
    YPlugin_Init(&r, nullptr);
    YPlugin_GetFields(&r, nullptr, "Object", "plugin_full");
    YPlugin_GetFields(&r, nullptr, "Load", "FALSE");
  }
  EXPECT_EQ(YPlugin_Load(records, 0, &records[0], "/plugins", nullptr, _Log), 0);
  EXPECT_EQ(YPlugin_Load(records, 1, &records[1], "/plugins", nullptr, _Log), 1);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0].level, YLOG_ERROR);
  EXPECT_EQ(logLines[0].text, "Duplicate object name: /plugins/plugin_full.so");
  for (YPlugin &r : records)
    YPlugin_Free(&r, 0);
}

TEST_F(PluginTest, LockCells)
{
  // Static so that the lambda needs no capture and can convert to a plain function pointer. It is
  // set to 0 separately because a static keeps its value if the test is repeated.
  static int closed;
  closed = 0;
  auto close = [](YPlugin *, YPluginLock *) { closed++; };
  YPluginLock *a = Y_PluginLockAdd(&plugin, close);
  YPluginLock *b = Y_PluginLockAdd(&plugin, close);
  YPluginLock *c = Y_PluginLockAdd(&plugin, nullptr);
  ASSERT_EQ(plugin.Locks_Count, 3);

  // The last argument decides whether the Close function is called. In both cases the cell is
  // freed and the caller's pointer set to null.
  EXPECT_EQ(Y_PluginLockDel(&plugin, &a, 1), 0);   // host closes the dialog
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(Y_PluginLockDel(&plugin, &b, 0), 0);   // the dialog closed itself
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Y_PluginLockDel(&plugin, &c, 1), 0);   // no function to call
  EXPECT_EQ(plugin.Locks_Count, 0);

  // A cell that is not in the list is still released.
  YPluginLock *stray = (YPluginLock *)malloc(sizeof(YPluginLock));
  stray->Close = close;
  // Close is not called for a cell outside the list, even though the argument asks for it; the
  // count stays at 1.
  EXPECT_EQ(Y_PluginLockDel(&plugin, &stray, 1), 0);
  EXPECT_EQ(stray, nullptr);
  EXPECT_EQ(closed, 1);

  EXPECT_EQ(Y_PluginLockDel(&plugin, nullptr, 1), YRES_NOT_FOUND);
  YPluginLock *none = nullptr;
  EXPECT_EQ(Y_PluginLockDel(&plugin, &none, 1), YRES_NOT_FOUND);
}

TEST(PluginFree, ReleasesTheRecord)
{
  // Allocated with malloc because the 1 passed to YPlugin_Free below releases the record as well
  // as its texts.
  YPlugin *plugin = (YPlugin *)malloc(sizeof(YPlugin));
  YPlugin_Init(plugin, nullptr);
  for (const char *key : {"Name", "Object"})
    YPlugin_GetFields(plugin, nullptr, key, "x");
  plugin->SettingsFile = YStrDup("file");
  YPlugin_Free(plugin, 1);   // the sanitizer build sees any leak
}

namespace {

// How the application reads a plug-in list: the set reader makes the
// records, the plug-in functions fill and load them. A record the loader
// does not keep gives its slot to the next set, so its texts go first.
void _Begin(void *record, void *flags)
{
  YPlugin_Init((YPlugin *)record, flags);
}

void _Pair(void *record, void *flags, const char *key, const char *value)
{
  YPlugin_GetFields((YPlugin *)record, flags, key, value);
}

int _LoadFromTestDir(void *records, int64_t count, void *record, const char *, void *)
{
  int result = YPlugin_Load((YPlugin *)records, count, (YPlugin *)record, YLV_TEST_PLUGIN_DIR,
                            nullptr, _Log);
  // The 0 matters: the record lies in the array of the set reader, which goes on using that
  // memory.
  if (result != 0)
    YPlugin_Free((YPlugin *)record, 0);
  return result;
}

} // namespace

using PluginList = TempDirTest;

TEST_F(PluginList, ReadWithTheSetReader)
{
  // Five sets go in and three stay. "Again" repeats an object and the nameless one has no object,
  // so both are refused. "Off" and "Broken" load with result 0 and are kept without a handle.
  Write("Plugins.list", "Plug-ins of the test\n"
                        "{\nName = Full;\nObject = plugin_full;\nAutoReload = TRUE;\n}\n"
                        "{\nName = Again;\nObject = plugin_full;\n}\n"
                        "{\nName = Off;\nObject = no_such_library;\nLoad = FALSE;\n}\n"
                        "{\nName = Nameless object;\n}\n"
                        "{\nName = Broken;\nObject = plugin_noentry;\n}\n");

  logLines.clear();
  YPlugin *records = nullptr;
  int64_t count = 0, allocated = 0;
  testing::internal::CaptureStdout();
  int result = YSet_ReadSets(dir.c_str(), "Plugins.list", _Begin, _Pair, _LoadFromTestDir,
                             sizeof(YPlugin), 4, nullptr, (void **)&records, &count, &allocated);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, YSET_OK);
  ASSERT_EQ(count, 3);

  EXPECT_STREQ(records[0].Name, "Full test plug-in");
  EXPECT_NE(records[0].Handle, nullptr);
  EXPECT_EQ(records[0].AutoReload, 1);
  EXPECT_STREQ(records[1].Name, "Off");          // listed, not loaded
  EXPECT_EQ(records[1].Handle, nullptr);
  EXPECT_EQ(records[1].Error, nullptr);
  EXPECT_STREQ(records[2].Name, "Broken");       // kept with its error
  EXPECT_EQ(records[2].Handle, nullptr);
  EXPECT_NE(records[2].Error, nullptr);

  std::vector<int> levels;
  for (const LogLine &line : logLines)
    levels.push_back(line.level);
  // In file order: the duplicate, the missing object name and the missing entry points. "Off"
  // reports nothing.
  EXPECT_EQ(levels, (std::vector<int>{YLOG_ERROR, YLOG_WARNING, YLOG_WARNING}));
  EXPECT_EQ(logLines[0].text, "Duplicate object name: " YLV_TEST_PLUGIN_DIR "/plugin_full.so");

  // The contents are released record by record, then the array as one block.
  for (int64_t i = 0; i < count; ++i)
    YPlugin_Free(&records[i], 0);
  free(records);
}
