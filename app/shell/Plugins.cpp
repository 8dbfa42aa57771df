// The plug-in lifecycle: single records loaded and unloaded for the user
// and the file monitor, every record unloaded and freed at exit, and the
// 500 ms monitor that reloads AutoReload records whose library changed.
#include "yapp/Plugins.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/Timer.h"
#include "y3d/Basics.h"
#include "y3d/Scene.h"
#include "yapp/WindowServices.h"

namespace {

uint32_t _PluginFileMonitorTimerID = 0;

// Every change flag: a plug-in may have changed anything.
constexpr int64_t _ALL_CHANGED = 0x7FFFFFFF;
constexpr int _AUTO_RELOADED_LEVEL = 8;
constexpr int _MONITOR_PERIOD_MS = 500;
// Frames looked at for a plug-in's code on the stack.
constexpr int _MAX_FRAMES = 256;

// AppData[0] holds the file time whose skipped reload was last reported, so
// a plug-in that stays busy is named once per change of its file.
constexpr int _REPORTED_TIME = 0;

void _RedrawAll(void) { Y3dWindows_RedrawByChangeFlags(Y3d_Scene, _ALL_CHANGED); }

// An unload's result when the exit function refused (not loaded is fine).
bool _Refused(int result) { return result != 0 && result != YRES_NOTHING_TO_DO; }

std::string _LibraryPath(const YPlugin *plugin)
{
  std::string path = plugin->Dir ? plugin->Dir : "";
  path += "/";
  path += plugin->Object ? plugin->Object : "";
  path += YPlugin_DSOSuffix;
  return path;
}

// True when a frame of the calling thread's stack lies in the plug-in's
// library: the monitor then runs from inside the plug-in (a reader that
// lets the toolkit run while it works), which must not be unloaded under
// its own feet.
bool _CodeIsRunning(const YPlugin *plugin)
{
  struct link_map *map = nullptr;
  if (!plugin->Handle || dlinfo(plugin->Handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
    return false;
  void *frames[_MAX_FRAMES];
  const int count = backtrace(frames, _MAX_FRAMES);
  for (int i = 0; i < count; i++) {
    Dl_info info;
    if (dladdr(frames[i], &info) && info.dli_fbase == (void *)map->l_addr)
      return true;
  }
  return false;
}

// Why the plug-in can't be unloaded now, or null when it can.
const char *_BusyReason(const YPlugin *plugin)
{
  if (!plugin->Handle)
    return nullptr;
  if (plugin->Locks_Count > 0)
    return "it is in use (a dialog of it is open)";
  if (_CodeIsRunning(plugin))
    return "its code is running";
  return nullptr;
}

void _ReportSkip(YPlugin *plugin, int64_t fileTime, const char *reason)
{
  if (plugin->AppData[_REPORTED_TIME] == fileTime)
    return;
  plugin->AppData[_REPORTED_TIME] = fileTime;
  App_Log(YLOG_WARNING, "Plugins", "Not reloading %s now: %s; trying again later.",
          plugin->Name ? plugin->Name : _LibraryPath(plugin).c_str(), reason);
}

// One record's reload when its library is newer than at its last load;
// true when it is loaded again.
bool _Reload(YPlugin *plugin)
{
  const std::string path = _LibraryPath(plugin);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || plugin->FileTime >= (int64_t)st.st_mtime)
    return false;
  if (const char *reason = _BusyReason(plugin)) {
    _ReportSkip(plugin, (int64_t)st.st_mtime, reason);
    return false;
  }
  printf("%s() %s:%d  %sUnloading%s %s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
         YCodeNormal, path.c_str());
  if (_Refused(Y3d_PluginUnload(plugin, Y3D_PLUGIN_AUTOMATIC))) {
    // Its exit refused: it is still running on its state, so a second init
    // must not run over it.
    _ReportSkip(plugin, (int64_t)st.st_mtime, "its exit function refused to unload it");
    return false;
  }
  printf("%s() %s:%d  %sReloading%s %s\n", __func__, Y_FILE_NAME, __LINE__, YCodeGreen,
         YCodeNormal, path.c_str());
  if (Y3d_PluginLoad(plugin, nullptr, Y3D_PLUGIN_AUTOMATIC) != 0 || !plugin->Handle)
    return false;
  plugin->AppData[_REPORTED_TIME] = 0;
  App_Log(_AUTO_RELOADED_LEVEL, "Plugins", "Auto-reloaded: %s", path.c_str());
  return true;
}

void _TH_PluginFileMonitor(void *, uint32_t *, int32_t, XyTimer *)
{
  int reloaded = 0;
  // A reload may run plug-in code that adds records; index, don't hold.
  for (int64_t i = 0; i < Y3d_Plugins_Count; i++)
    if (Y3d_Plugins[i].AutoReload && _Reload(&Y3d_Plugins[i]))
      reloaded++;
  if (reloaded)
    _RedrawAll();
}

} // namespace

int Y3d_PluginLoad(YPlugin *plugin, const char *directory, int how)
{
  if (!plugin)
    return YRES_NO_DATA;
  const int result = YPlugin_Load(nullptr, 0, plugin, directory, nullptr, App_Log);
  if (result)
    return result;
  printf("%s() %s:%d  %s%s%s  From %d\n", __func__, Y_FILE_NAME, __LINE__, YCodeGreen,
         directory ? directory : "-", YCodeNormal, how);
  if (how == Y3D_PLUGIN_AUTOMATIC) {
    if (plugin->Init)
      plugin->Init(plugin);
  } else if (how == Y3D_PLUGIN_BY_USER) {
    if (plugin->Init)
      plugin->Init(plugin);
    else
      printf("%s() %s:%d  %s%s%s no InitFunction()\n", __func__, Y_FILE_NAME, __LINE__,
             YCodeYellow, plugin->Object ? plugin->Object : "", YCodeNormal);
    _RedrawAll();
  }
  fflush(stdout);
  return 0;
}

int Y3d_PluginUnload(YPlugin *plugin, int how)
{
  const int result = YPlugin_Unload(plugin, 0);
  if (result == 0 && how == Y3D_PLUGIN_BY_USER)
    _RedrawAll();
  return result;
}

void Y3dp_PluginFileMonitorStart(void)
{
  if (Y3d_Plugins_Count > 0 && !_PluginFileMonitorTimerID)
    _PluginFileMonitorTimerID = XyTimer_Add(_MONITOR_PERIOD_MS, _TH_PluginFileMonitor, nullptr);
}

void Y3d_PluginsUnload(void)
{
  if (Y3d_Plugins_Count > 0) {
    int64_t refused = 0;
    for (int64_t i = 0; i < Y3d_Plugins_Count; i++) {
      if (_Refused(YPlugin_Unload(&Y3d_Plugins[i], 1)))
        refused++;
      else
        YPlugin_Free(&Y3d_Plugins[i], 0);
    }
    // A second chance for those that refused; one that refuses again keeps
    // its texts (its library stays mapped and may still point at them).
    if (refused)
      for (int64_t i = 0; i < Y3d_Plugins_Count; i++)
        if (Y3d_Plugins[i].Handle && !_Refused(YPlugin_Unload(&Y3d_Plugins[i], 1)))
          YPlugin_Free(&Y3d_Plugins[i], 0);
    free(Y3d_Plugins);
    Y3d_Plugins = nullptr;
    Y3d_Plugins_Count = 0;
    Y3d_Plugins_CountAllocated = 0;
  }
  if (_PluginFileMonitorTimerID) {
    XyTimer_Remove(_PluginFileMonitorTimerID);
    _PluginFileMonitorTimerID = 0;
  }
}
