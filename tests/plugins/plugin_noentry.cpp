// A test plug-in without any entry point.
extern "C" int PluginNoEntry_Value(void)
{
  return 42;
}
