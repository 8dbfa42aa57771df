/*
 * Loads a plug-in into the running test program and calls two of its functions, so a call goes
 * from host to plug-in and back into the host's core library.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "ycore.h"

namespace {

int freed = 0;
int _CountFree(YObject *) { freed++; return 0; }
YClass ProbeClass = {(char *)"Probe", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                     nullptr, 0, 0, nullptr, nullptr, _CountFree};

} // namespace

// A plug-in binds to the names the test program exports.
TEST(Export, PluginCallsBackIntoTheHost)
{
  void *handle = dlopen(YLV_TEST_PLUGIN_DIR "/export_probe.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto text = (const char *(*)(int))dlsym(handle, "ExportProbe_ResultText");
  auto release = (void (*)(YObject *))dlsym(handle, "ExportProbe_Release");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(release, nullptr);

  // Compares addresses, not characters: both sides must return the same string of one shared
  // table.
  EXPECT_EQ(text(-138), YResult_ToString(-138));
  YObject *object = YObject_New(&ProbeClass);
  ASSERT_NE(object, nullptr);
  freed = 0;
  release(object);
  EXPECT_EQ(freed, 1);
  dlclose(handle);
}
