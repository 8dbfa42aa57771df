/* Whole-file load, save and copy, and directory creation and removal.
   Buffers handed out are released with free(). */
#ifndef YCORE_FILE_H
#define YCORE_FILE_H

#include <stdio.h>
#include "ycore/Defs.h"

Y_BEGIN_DECLS

int YFile_Load(const char *path, char **buffer, int64_t *size);
int YFile_TextFileLoad(const char *path, char **buffer, int64_t *size, int terminate);
int YFile_OpenFileLoad(FILE *file, char **buffer, int64_t *size);
int YFile_Save(const char *path, const void *data, int64_t length);
int YFile_Copy(const char *source, const char *destination);
int YFile_MkDir(const char *path, int withParents, int verbosity);
int YFile_RmDir(const char *path);

Y_END_DECLS

#endif
