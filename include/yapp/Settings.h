/* The per-user settings files: the preferences file "YOLVANE-3D", one file
   per 3D window of the main panel ("YLV3DWindow-%02d") and the plug-ins'
   settings files, all in the core library's ASCII resource form, in the
   settings directory "<home>/.yolvane". Also the application's per-scene
   settings that native scene files store. */
#ifndef YAPP_SETTINGS_H
#define YAPP_SETTINGS_H

#include "ycore/Resource.h"

Y_BEGIN_DECLS

/* The settings directory, "<home>/.yolvane" (set at start-up by
   Ylv_SetPrefPath), and the preferences file's name in it. */
extern char Ylv_PrefPath[1024];
extern const char *Ylv_PrefFile;
/* The header of the preferences and per-window files. */
extern const char *Ylv_PrefsHeaderString;

/* The preferences file's 100 records, absolute addresses (no object), ending
   in a record without a name. */
extern YResource Ylv_Settings[101];

/* The pick buffer's size in items and the buffer-swap switches, which the
   preferences file stores. */
extern int32_t Y3dp_PickBufferSize;
extern uint8_t _Y3dp_BrokenSwapbuffers;
extern uint8_t _Y3dp_ExposeBufferInOS;

/* The application's 41 per-scene settings at absolute addresses. */
extern YResourceList Y3dApp_SceneSettings;

/* The home directory as the toolkit finds it: HOME, else the user's password
   entry; "" when neither gives one. */
const char *Y3dp_HomeDir(void);
/* Sets Ylv_PrefPath to "<home>/.yolvane". */
void Ylv_SetPrefPath(void);
/* Creates Ylv_PrefPath with every missing parent directory; 0 on success
   (or when it exists), a negative result code otherwise. */
int Ylv_MakePrefPath(void);

/* Writes the preferences file, the main panel's per-window files and the
   plug-ins' settings; 1 when the preferences file was written, else 0. */
int Ylv_SavePreferences(void);
/* Writes the settings file of every plug-in whose record names a settings
   list and a file; failures are silent. */
void Y3dp_SavePluginSettings(void);

/* A plug-in's settings file "<home>/.yolvane/<fileName>", else
   "/usr/local/yolvane/.yolvane/<fileName>", read into or written from
   object through list (absolute addresses when object is null). */
void App_LoadSettings(const char *fileName, const YResource *list, void *object);
void App_SaveSettings(const char *fileName, const YResource *list, const void *object);

Y_END_DECLS

#endif
