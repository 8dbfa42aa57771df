/* What every image tool shares around its per-file work: loading the
   image-file modules listed in "Formats.list" files, the log callback those
   modules report through, and the banner colours. */
#ifndef YTOOLS_IMAGEIOPLUGINS_H
#define YTOOLS_IMAGEIOPLUGINS_H

#include "ycore.h"
#include "yimage.h"

Y_BEGIN_DECLS

/* The loaded module records: pointer, count and allocated count. */
extern YPlugin *Yp_Plugins;
extern int64_t Yp_Plugins_Count, Yp_Plugins_CountAllocated;

/* Starts the image library and loads the modules from <program dir>/ImageIO,
   then the two install directories, until a format is registered; 0, or -2
   with the fatal message when none is. */
int YpImage_IOPluginsLoad(const char *appName, const char *programPath, const char *listName,
                          int verbosity);
/* Loads the modules of one list; 0 or the list reader's non-zero code. */
int Yp_PluginsLoad(const char *directory, const char *listName);
/* Unloads and frees every loaded module record. */
void Yp_PluginsFree(void);
/* The module that saves a file named output: the one its extension names,
   else loader (the one that read the input, possibly null). */
YpImageFormat *ImageTool_OutputFormat(const char *output, YpImageFormat *loader);
/* The tools' log callback: prints only when the loader was verbose. */
void Yp_Log(int type, const char *component, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

Y_END_DECLS

#endif
