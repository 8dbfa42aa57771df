// Plug-in records: list-entry fields, loading a plug-in's library and its
// four entry points, unloading, and lock cells.
#include "ycore/Plugin.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "ycore/List.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

const char YPlugin_DSOSuffix[] = ".so";

// Paths longer than this are refused rather than cut.
enum { _MaxPathLength = 1023 };

static const char _Component[] = "Reading plugins";

static void _Replace(char **field, const char *value)
{
  free(*field);
  *field = value ? YStrDup(value) : nullptr;
}

static const char *_NameOf(const YPlugin *plugin)
{
  return plugin->Name ? plugin->Name : "<no name>";
}

int YPlugin_Init(YPlugin *plugin, void *)
{
  if (!plugin)
    return YRES_NO_DATA;
  memset(plugin, 0, sizeof(*plugin));
  plugin->Load = 1;
  plugin->AutoReload = 0;
  plugin->FileTime = -1;
  return 0;
}

int YPlugin_GetFields(YPlugin *plugin, void *, const char *key, const char *value)
{
  if (!plugin || !key)
    return YRES_NO_DATA;
  if (YStr_Equal(key, "Name"))
    _Replace(&plugin->Name, value);
  else if (YStr_Equal(key, "Object"))
    _Replace(&plugin->Object, value);
  else if (YStr_Equal(key, "Load")) {
    if (YStr_Equal(value, "FALSE"))
      plugin->Load = 0;
  } else if (YStr_Equal(key, "AutoReload")) {
    if (YStr_Equal(value, "TRUE"))
      plugin->AutoReload = 1;
  }
  return 0;
}

// Reports a failure to load and keeps its reason as the record's error.
static int _Fail(YPlugin *plugin, YLogFunc log, const std::string &reason)
{
  if (log)
    log(YLOG_WARNING, _Component, "Could not load plugin: '%s'. Reason: %s", _NameOf(plugin),
        reason.c_str());
  _Replace(&plugin->Error, reason.c_str());
  return 0;
}

int YPlugin_Load(YPlugin *records, int64_t n, YPlugin *plugin, const char *directory, void *,
                 YLogFunc log)
{
  if (!plugin)
    return YRES_NO_DATA;
  _Replace(&plugin->Error, nullptr);

  if (!plugin->Object || !plugin->Object[0]) {
    printf("%s() %s:%d  %sNo DSO name%s %s %s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal, plugin->Name ? plugin->Name : "(null)",
           plugin->Object ? plugin->Object : "(null)");
    fflush(stdout);
    if (log)
      log(YLOG_WARNING, _Component,
          "Could not load plugin: '%s'. Reason: no Object file name was given.", _NameOf(plugin));
    _Replace(&plugin->Error, "No Object file name was given");
    return 5;
  }

  if (directory && directory != plugin->Dir)
    _Replace(&plugin->Dir, directory);
  std::string path = plugin->Dir ? plugin->Dir : "";
  path += "/";
  path += plugin->Object;
  path += YPlugin_DSOSuffix;

  if (records && n > 0) {
    for (int64_t i = 0; i < n; ++i) {
      if (&records[i] != plugin && YStr_Equal(records[i].Object, plugin->Object)) {
        if (log)
          log(YLOG_ERROR, _Component, "Duplicate object name: %s", path.c_str());
        return 1;
      }
    }
  }
  if (!plugin->Load)
    return 0;

  if (path.size() > _MaxPathLength)
    return _Fail(plugin, log, "path longer than 1023 characters: " + path.substr(0, 64) + "...");

  void *handle = dlopen(path.c_str(), RTLD_LAZY);
  if (!handle) {
    const char *why = dlerror();
    if (!why)
      why = "dlopen failed";
    if (log)
      log(YLOG_WARNING, _Component, "%s", why);
    _Replace(&plugin->Error, why);
    return 0;
  }

  const char *const *name = (const char *const *)dlsym(handle, "Y_PluginName");
  const char *const *info = (const char *const *)dlsym(handle, "Y_PluginInfo");
  plugin->Handle = handle;
  _Replace(&plugin->Info, info ? *info : nullptr);
  if (name && *name)
    _Replace(&plugin->Name, *name);

  plugin->Init = (YPluginInitFunc)dlsym(handle, "Y_PluginInit");
  plugin->Exit = (YPluginExitFunc)dlsym(handle, "Y_PluginExit");
  if (plugin->Init) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0)
      plugin->FileTime = (int64_t)st.st_mtime;
    return 0;
  }

  std::string reason = "could not resolve symbol 'Y_PluginInit' for initialization function.";
  if (!plugin->Exit)
    reason += " and 'Y_PluginExit' for exit function.";
  plugin->Init = nullptr;
  plugin->Exit = nullptr;
  dlclose(handle);
  plugin->Handle = nullptr;
  return _Fail(plugin, log, reason);
}

int YPlugin_Unload(YPlugin *plugin, int exiting)
{
  if (!plugin || !plugin->Handle)
    return YRES_NOTHING_TO_DO;
  if (plugin->Exit) {
    int refused = plugin->Exit(exiting);
    if (refused)
      return refused;
  }
  // The library stays mapped: the host may still hold pointers into it.
  _Replace(&plugin->Info, nullptr);
  plugin->Handle = nullptr;
  plugin->Init = nullptr;
  plugin->Exit = nullptr;
  plugin->Settings = nullptr;
  _Replace(&plugin->SettingsFile, nullptr);
  return 0;
}

void YPlugin_Free(YPlugin *plugin, int freeRecord)
{
  if (!plugin)
    return;
  for (char **field : {&plugin->Info, &plugin->Dir, &plugin->Error, &plugin->SettingsFile,
                       &plugin->Object, &plugin->Name})
    _Replace(field, nullptr);
  plugin->Settings = nullptr;
  plugin->Init = nullptr;
  plugin->Exit = nullptr;
  if (freeRecord)
    free(plugin);
}

YPluginLock *Y_PluginLockAdd(YPlugin *plugin, YPluginLockFunc close)
{
  if (!plugin)
    return nullptr;
  YPluginLock *lock = (YPluginLock *)malloc(sizeof(YPluginLock));
  if (!lock)
    return nullptr;
  lock->Close = close;
  if (YLst_PointerAdd((void ***)&plugin->Locks, &plugin->Locks_Count, lock) < 0) {
    free(lock);
    return nullptr;
  }
  return lock;
}

int Y_PluginLockDel(YPlugin *plugin, YPluginLock **variable, int call)
{
  if (!variable || !*variable)
    return YRES_NOT_FOUND;
  YPluginLock *lock = *variable;
  if (plugin && YLst_PointerGetIndex((void *const *)plugin->Locks, plugin->Locks_Count, lock) >= 0) {
    if (call && lock->Close)
      lock->Close(plugin, lock);
    YLst_PointerRemove((void ***)&plugin->Locks, &plugin->Locks_Count, lock);
  }
  free(lock);
  *variable = nullptr;
  return 0;
}
