/* The plug-in lifecycle of the application: loading and unloading single
   records of Y3d_Plugins for the user and the file monitor, unloading all
   of them at exit, the file monitor that reloads AutoReload records when
   their library changes, and the plug-in manager with its information box.
   GUI thread only. */
#ifndef YAPP_PLUGINS_H
#define YAPP_PLUGINS_H

#include "ycore/Defs.h"
#include "ycore/Plugin.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* How a load or unload was asked for. */
enum { Y3D_PLUGIN_BY_USER = 2, Y3D_PLUGIN_AUTOMATIC = 3 };

/* 0, or YPlugin_Load's non-zero result (1 duplicate, 5 no Object); a
   library that can't be opened gives 0 with the handle null and the error
   text set. A null directory keeps the record's own. */
int Y3d_PluginLoad(YPlugin *plugin, const char *directory, int how);
/* 0, -71 when not loaded, or the exit function's refusal. */
int Y3d_PluginUnload(YPlugin *plugin, int how);
/* Unloads and frees every record (a refusing one is asked once more and
   kept when it refuses again), then stops the file monitor. */
void Y3d_PluginsUnload(void);

/* Starts the 500 ms file monitor when the list holds a record and none
   runs yet. */
void Y3dp_PluginFileMonitorStart(void);

/* System > "Plugin manager": opens the manager. */
void YlvMCB_PluginManager(XyWidget *widget, int code, void *callData);
/* Creates or raises the manager dialog; 0. */
int Xy_PopUpPluginManager(const char *title);
/* Builds rows for the records that have none and refreshes their state. */
void Y3dp_RefreshPluginList(void);

Y_END_DECLS

#endif
