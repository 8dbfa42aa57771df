// A test plug-in whose exit refuses to unload while the host's refusal
// count is above 0, and which runs a host function from its own code (as a
// reader does that lets the toolkit run while it works). It links none of
// our libraries and binds to the host's names when loaded.
#include "ycore/Plugin.h"

extern "C" {

// The host's counters.
extern int PluginRefusing_Inits;
extern int PluginRefusing_Exits;
extern int PluginRefusing_LastExiting;
extern int PluginRefusing_Refusals;

const char *Y_PluginName = "Tests/Refusing";
const char *Y_PluginInfo = "Refuses to unload while asked to";

int Y_PluginInit(YPlugin *)
{
  PluginRefusing_Inits++;
  return 0;
}

int Y_PluginExit(int exiting)
{
  PluginRefusing_Exits++;
  PluginRefusing_LastExiting = exiting;
  if (PluginRefusing_Refusals > 0) {
    PluginRefusing_Refusals--;
    return 1;
  }
  return 0;
}

// Calls back into the host; the counter after the call keeps this frame on
// the stack while the host runs.
static volatile int _Calls;
void PluginRefusing_Call(void (*function)(void))
{
  function();
  _Calls = _Calls + 1;
}

}
