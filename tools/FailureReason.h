/* Why an image tool's job failed, said the way the system's errno texts say
   it: "no such file or directory", "permission denied", "is a directory",
   "file is empty", "unrecognized format" and so on. */
#ifndef YTOOLS_FAILUREREASON_H
#define YTOOLS_FAILUREREASON_H

#include "ycore.h"

#include <stddef.h>

Y_BEGIN_DECLS

/* The reason for a job's result code, in lower case and without a line end,
   written into text (size bytes) and returned. An input that is missing,
   unreadable, a folder, a pipe or device, or empty explains any failure;
   otherwise the result code says it, with the output's folder asked (its
   errno) where the code leaves the cause open. Either name may be null. */
const char *ShellTool_FailureReason(int result, const char *input, const char *output, char *text,
                                    size_t size);

Y_END_DECLS

#endif
