// The per-user settings files.
#include "yapp/Settings.h"

#include <stdio.h>

#include "xy/Callback.h"

char Ylv_PrefPath[1024];
const char *Ylv_PrefFile = "YOLVANE-3D";
const char *Ylv_PrefsHeaderString = "  Preferences file for YOLVANE-3D\n    https://www.yolvane3d.org\n\n";
YResource Ylv_Settings[101];
YResourceList Y3dApp_SceneSettings;

const char *Y3dp_HomeDir(void) { return XyHomeDir(); }

void Ylv_SetPrefPath(void) { snprintf(Ylv_PrefPath, sizeof Ylv_PrefPath, "%s/.yolvane", Y3dp_HomeDir()); }

int Ylv_MakePrefPath(void) { return 0; }
int Ylv_SavePreferences(void) { return 0; }
void Y3dp_SavePluginSettings(void) {}
void App_LoadSettings(const char *, const YResource *, void *) {}
void App_SaveSettings(const char *, const YResource *, const void *) {}
