// Loading the image-file modules of an image tool: the "Formats.list" of the
// program's own ImageIO directory first, then the two install directories,
// until at least one image-file format is registered.
#include "ImageIOPlugins.h"

#include "ShellTool.h"

#include "yimage.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

YPlugin *Yp_Plugins;
int64_t Yp_Plugins_Count, Yp_Plugins_CountAllocated;

// Verbosity of the loader, read by Yp_Log.
static int32_t Verbosity;

static const char _SharedDir[] = "/usr/local/Tintora/ImageIO";
static const char _InstallDir[] = "/usr/local/yolvane/ImageIO";

static void _PluginInit(void *record, void *flags)
{
  YPlugin_Init((YPlugin *)record, flags);
}

static void _PluginField(void *record, void *flags, const char *key, const char *value)
{
  YPlugin_GetFields((YPlugin *)record, flags, key, value);
}

// Opens the module of one set and resolves its entry points; 0 keeps the record.
static int _PluginLoad(void *records, int64_t index, void *record, const char *directory, void *flags)
{
  return YPlugin_Load((YPlugin *)records, index, (YPlugin *)record, directory, flags, Yp_LogFunc);
}

int Yp_PluginsLoad(const char *directory, const char *listName)
{
  const int64_t before = Yp_Plugins_Count;
  const int result = YSet_ReadSets(directory, listName, _PluginInit, _PluginField, _PluginLoad,
                                   sizeof(YPlugin), 4, nullptr, (void **)&Yp_Plugins,
                                   &Yp_Plugins_Count, &Yp_Plugins_CountAllocated);
  if (result != 0)
    return result;
  // Each module's init registers its formats; its result is not looked at.
  for (int64_t i = before; i < Yp_Plugins_Count; i++)
    if (Yp_Plugins[i].Init)
      Yp_Plugins[i].Init(&Yp_Plugins[i]);
  return 0;
}

// Reads one directory's list; true when a format is registered afterwards.
static bool _LoadFrom(const char *directory, const char *listName)
{
  Yp_PluginsLoad(directory, listName);
  if (YpImage_FileFormats_Count <= 0)
    return false;
  if (Verbosity >= 2) {
    printf("Plugins found in: %s\n", directory);
    fflush(stdout);
  }
  return true;
}

int YpImage_IOPluginsLoad(const char *appName, const char *programPath, const char *listName,
                          int verbosity)
{
  Yp_Init();
  Verbosity = verbosity;
  // Verbose runs also hear what a save leaves out of a picture (alpha in a
  // format without it).
  if (verbosity)
    Yp_Verbosity |= YpVERBOSITY_SAVE_NOTES;
  char *launch = programPath ? Y_LaunchPath() : nullptr;
  const std::string own = launch ? std::string(launch) + "/ImageIO" : std::string();
  free(launch);
  if (!own.empty() && _LoadFrom(own.c_str(), listName))
    return 0;
  if (_LoadFrom(_SharedDir, listName) || _LoadFrom(_InstallDir, listName))
    return 0;

  printf("%s Fatal error:\nCouldn't read any file I/O modules!\nReason: ", appName ? appName : "");
  if (!own.empty())
    printf("Could not load file format plugins from either\n %s,\n %s, or\n %s\n", own.c_str(), _SharedDir,
           _InstallDir);
  else
    printf("Could not load file format plugins from either\n %s, or\n %s\n", _SharedDir, _InstallDir);
  fflush(stdout);
  return YRES_UNKNOWN_ERROR;
}

void Yp_PluginsFree(void)
{
  for (int64_t i = 0; i < Yp_Plugins_Count; i++) {
    YPlugin_Unload(&Yp_Plugins[i], 1);
    YPlugin_Free(&Yp_Plugins[i], 0);
  }
  free(Yp_Plugins);
  Yp_Plugins = nullptr;
  Yp_Plugins_Count = Yp_Plugins_CountAllocated = 0;
}

void Yp_Log(int type, const char *component, const char *format, ...)
{
  if (Verbosity && format) {
    char message[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const char *form = type == YLOG_ERROR     ? "ERROR:    %s > %s\n"
                       : type == YLOG_WARNING ? "WARNING:  %s > %s\n"
                       : type == YLOG_MESSAGE ? "MESSAGE:  %s > %s\n"
                                              : nullptr;
    if (form)
      printf(form, component ? component : "", message);
  }
  fflush(stdout);
}

YpImageFormat *ImageTool_OutputFormat(const char *output, YpImageFormat *loader)
{
  YpImageFormat *module = YpImageFormat_ByExtension(ShellTool_Extension(output));
  return module ? module : loader;
}
