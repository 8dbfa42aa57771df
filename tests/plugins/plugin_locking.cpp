// A test plug-in that holds a lock from its init on, as one does while its
// dialog is open. It links none of our libraries and binds to the host's
// names when loaded.
#include "ycore/Plugin.h"

extern "C" {

// The host's counters and the lock the plug-in took.
extern int PluginLocking_Inits;
extern int PluginLocking_Exits;
extern YPluginLock *PluginLocking_Lock;

const char *Y_PluginName = "Tests/Locking";
const char *Y_PluginInfo = "Holds a lock while loaded";

static void _CloseDialog(YPlugin *, YPluginLock *) {}

int Y_PluginInit(YPlugin *plugin)
{
  PluginLocking_Inits++;
  PluginLocking_Lock = Y_PluginLockAdd(plugin, _CloseDialog);
  return 0;
}

int Y_PluginExit(int)
{
  PluginLocking_Exits++;
  return 0;
}

}
