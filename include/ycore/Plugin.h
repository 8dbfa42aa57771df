/* Plug-in records: the fields of a list entry, loading a plug-in's library
   and resolving its entry points, unloading, and the lock cells a plug-in
   holds while it shows a dialog. */
#ifndef YCORE_PLUGIN_H
#define YCORE_PLUGIN_H

#include "ycore/Defs.h"
#include "ycore/Log.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

typedef struct YPlugin YPlugin;
typedef struct YPluginLock YPluginLock;

/* Closes whatever the plug-in opened (a dialog) when the host asks. */
typedef void (*YPluginLockFunc)(YPlugin *plugin, YPluginLock *lock);
struct YPluginLock {
  YPluginLockFunc Close;
};

typedef int (*YPluginInitFunc)(YPlugin *plugin);   /* 0 on success */
typedef int (*YPluginExitFunc)(int exiting);        /* non-zero refuses the unload */

struct YPlugin {
  YPluginLock **Locks;
  int64_t Locks_Count;
  void *Handle;            /* from dlopen; null when not loaded */
  char *Name;
  char *Info;
  YPluginInitFunc Init;
  YPluginExitFunc Exit;
  char *Object;            /* library file name without folder and suffix */
  char *Dir;
  char *Error;             /* why the last load failed; null after a success */
  YResource *Settings;     /* set by the plug-in; not owned */
  char *SettingsFile;
  uint8_t Load;            /* false: listed but not loaded */
  uint8_t AutoReload;
  int64_t FileTime;        /* library modification time at the last load; -1 */
  int64_t AppData[2];      /* the application's */
};

/* Suffix of plug-in library files. */
extern const char YPlugin_DSOSuffix[];

int YPlugin_Init(YPlugin *plugin, void *flags);
int YPlugin_GetFields(YPlugin *plugin, void *flags, const char *key, const char *value);
/* 0 kept (loaded, not to be loaded, or failed with Error set), 1 duplicate
   Object among the n records before it, 5 no Object given. */
int YPlugin_Load(YPlugin *records, int64_t n, YPlugin *plugin, const char *directory, void *flags,
                 YLogFunc log);
int YPlugin_Unload(YPlugin *plugin, int exiting);
void YPlugin_Free(YPlugin *plugin, int freeRecord);

YPluginLock *Y_PluginLockAdd(YPlugin *plugin, YPluginLockFunc close);
int Y_PluginLockDel(YPlugin *plugin, YPluginLock **lock, int call);

Y_END_DECLS

#endif
