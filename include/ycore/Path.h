/* Paths and file names: taking paths apart, suffix lists, parent
   directories, base paths of numbered files, '~', '~user' and '$VAR'
   expansion, the current directory and the executable's directory. */
#ifndef YCORE_PATH_H
#define YCORE_PATH_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

int YStr_PathIsAbsolute(const char *path);
/* Pointers into the argument. */
char *YStr_GetFileName(const char *path);
int64_t YStr_GetFileNameLength(const char *path);
char *YStr_GetFileNameExtension(const char *name);
/* 1 when name ends with one of the null-ended suffixes and is longer than it. */
int YStr_FileNameExtensionsMatch(const char *name, const char *const *suffixes);
/* The directory part with its last separator, into buf (bufSize bytes) or a new string. */
char *YStr_GetPathName(const char *path, char *buf, int64_t bufSize);
/* The parent directory with its trailing '/'; null for "/" or a null dst. */
char *YStr_GetParentDir(const char *path, char *dst);
/* Offset of the first directory component that holds a wildcard of tokens. */
int64_t YStr_GetLastNonWildPos(const char *pattern, const char (*tokens)[4]);
/* The path without its extension (and trailing frame number with stripNumber).
   dst is a buffer of dstSize bytes, or with dstSize 0 a char ** that receives
   a new string. Returns the offset of the file name in the base, or a result code. */
int YStr_GetBasePath(const char *path, const char *const *extensions, int stripNumber, void *dst,
                     int64_t dstSize, int64_t *number, char **ext);

char *YStr_CorrectDirName(const char *dir);
char *YStr_CorrectPath(const char *path);
char *YStr_CurrentDir(int withSlash);
/* The running program's directory without a trailing '/'. */
char *Y_LaunchPath(void);

Y_END_DECLS

#endif
