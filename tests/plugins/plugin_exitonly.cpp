// A test plug-in that lacks its init function.
extern "C" {
const char *Y_PluginName = "Exit-only test plug-in";

int Y_PluginExit(int)
{
  return 0;
}
}
