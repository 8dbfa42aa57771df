// A test plug-in with all four entry points. It links none of our libraries:
// its init and exit bind to names of the host program when they are called.
#include "ycore/Plugin.h"

extern "C" {

// Data of the host (the plug-in test) that the plug-in reads and writes.
extern int PluginTest_ExitResult;
extern int PluginTest_LastExiting;
extern YPluginLock *PluginTest_Lock;
// A host function that no host defines: only called from a function that
// nobody calls, so lazy binding lets the plug-in load all the same.
void PluginTest_NotInAnyHost(void);

const char *Y_PluginName = "Full test plug-in";
const char *Y_PluginInfo = "Exports all four entry points";

static void _CloseDialog(YPlugin *, YPluginLock *)
{
  PluginTest_LastExiting = 100;
}

int Y_PluginInit(YPlugin *plugin)
{
  PluginTest_Lock = Y_PluginLockAdd(plugin, _CloseDialog);
  return PluginTest_Lock ? 0 : -60;
}

int Y_PluginExit(int exiting)
{
  PluginTest_LastExiting = exiting;
  return PluginTest_ExitResult;
}

void PluginFull_NeverCalled(void)
{
  PluginTest_NotInAnyHost();
}

}
