/* The batch file driver of the image tools: turns the file arguments of a
   command line into jobs (input name, output name) and runs the tool's
   per-file operation on each, in the calling thread or on worker threads.

   Forms of the file arguments (first is the index of the first one):
     <input> [<output> | <.ext> | <dir/> | <dir/.ext>]
     <input> <input> ... <destination: .ext, dir/.ext or prefix.ext>
     -f <start> <end> <input pattern> <output pattern>  (numbered frames) */
#ifndef YTOOLS_SHELLTOOL_H
#define YTOOLS_SHELLTOOL_H

#include "ycore.h"
#include "yimage.h"

#include <sys/stat.h>

Y_BEGIN_DECLS

/* The record of one worker thread; null for a job run by the calling thread. */
typedef struct ShellToolThread {
  YThread Thread;
  void *Tool;          /* the tool state the worker's jobs use */
} ShellToolThread;

/* The per-file operation: 0 or a negative result code. It prints its own
   progress only when thread is null and the tool is verbose. */
typedef int (*ShellToolFileFunc)(void *tool, const char *input, const char *output,
                                 ShellToolThread *thread);

/* Runs every job of the command line. start and end are the -f range (both
   -1 without -f); threads is the -t option (0: one per processor, 1: the
   calling thread only). Returns the number of jobs that failed, counting a
   command line without any job to run as one failure; each failure is
   reported on standard error. */
int64_t _YShellTool_ProcessFiles(ShellToolFileFunc function, void *tool, int argc, char **argv,
                                 int first, int64_t start, int64_t end, int threads, int verbose,
                                 int showProgress);

/* The start-up of an image tool once its options are read: removes its
   temporary files on signals, loads the image-file modules of the program's
   list (quiet unless verbose), and runs every job of the command line as
   _YShellTool_ProcessFiles does. Returns the number of jobs that failed. */
int64_t ShellTool_Run(const char *appName, ShellToolFileFunc function, void *tool, int argc, char **argv,
                      int first, int64_t start, int64_t end, int threads, int verbose, int showProgress);

/* Where a tool's diagnostic line says it comes from: "func() file:line". */
typedef struct ShellToolPlace {
  const char *Func, *File;
  int Line;
} ShellToolPlace;

/* One job's image file: the module its input was read with, the input's
   status (its times, for -T) and the name of the file written. */
typedef struct ShellToolFile {
  YpImageFormat *Loader;
  struct stat Status;
  int HaveStatus;
  char Written[1024];
  const char *Name;    /* the file written: Written, or the output named */
} ShellToolFile;

/* Reads the job's input into the image; once read, the input's status is
   kept in the file record. 0, or the loader's negative code. */
int ShellTool_LoadImage(const char *input, YpImage *image, ShellToolFile *file);

/* Saves the image under output in the module's format and names the file
   written. With preserveTime, a file written gets the input's access and
   modification times; when they cannot be set that is said in a yellow
   diagnostic line from place. Returns the save's result. */
int ShellTool_SaveImage(YpImage *image, const char *output, YpImageFormat *module, int preserveTime,
                        const ShellToolPlace *place, ShellToolFile *file);

/* The extension of a path's file name (from its last '.'), or null; a '.'
   in a directory name is no extension. */
const char *ShellTool_Extension(const char *path);

Y_END_DECLS

#endif
