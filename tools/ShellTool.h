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

/* The extension of a path's file name (from its last '.'), or null; a '.'
   in a directory name is no extension. */
const char *ShellTool_Extension(const char *path);

Y_END_DECLS

#endif
