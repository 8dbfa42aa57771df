/* Directory listing: the type of a path, filtered and sorted listings of a
   directory into entry records, walks over a whole tree and its size. */
#ifndef YCORE_DIR_H
#define YCORE_DIR_H

#include "ycore/Defs.h"
#include "ycore/Filter.h"
#include "ycore/IOModule.h"

Y_BEGIN_DECLS

/* One listed name; all fields start as zero or null. */
typedef struct YDirEntry {
  int32_t isDir;            /* a directory, or a link to one */
  int32_t mark;             /* free for the caller's use */
  uint16_t linkCount;
  uint32_t uid;
  uint32_t gid;
  int64_t size;             /* of the link itself for a symbolic link */
  uint16_t mode;
  int64_t accessTime;       /* seconds since the epoch */
  int64_t changeTime;
  int64_t modifyTime;
  char *name;               /* owned, without directory */
  int64_t linkTargetSize;
  char *linkTarget;         /* owned: a link's real target, or its text + " ?" when broken */
  YIOModule *format;        /* set by YDirEntry_GetFormat */
} YDirEntry;

/* Options of the listing, shared with the directory lister. */
extern int32_t YDir_ShowCurrentDir;      /* 1: list "." */
extern int32_t YDir_ShowParentDir;       /* 1: list ".." */
extern int64_t YDir_Max_EntryNum;        /* 300000 */
extern int32_t YDir_SortOrder;           /* 0 name, 1 modification time, 2 size */
extern YFilterTokenSet YDir_UNIXFilterTokens;
extern int32_t YDir_DisplayDirSizes, YDir_DoNFS, YDir_ComputeDirSizes, YDir_ComputeCurrentDirSize,
    YDir_ComputeParentDirSize, YDir_ShowNFSDirs, YDir_FollowLinks;
extern int64_t YDir_CurrentTime;

/* Flags of YDir_GetDir. */
enum {
  YDIR_CASE_LINKS = 0x1,    /* case-sensitive filtering of symbolic links */
  YDIR_CASE_OTHERS = 0x2,   /* case-sensitive filtering of directories and other files */
  YDIR_TYPES_ONLY = 0x4     /* only the type bits of the mode are needed: where the
                               directory tells an entry's type, its size, owner, link
                               count and times stay 0 (links are always resolved, and
                               every entry is looked up while YDir_SortOrder sorts by
                               time or size) */
};

/* Directory and file path lengths of the listing and the walks. */
#define YDIR_DIR_PATH_MAX 1024
#define YDIR_PATH_MAX 2048

/* 1 file, 2 symbolic link, 3 character device, 4 block device, -118 a
   directory, 0 anything else or missing. */
int YDir_PathType(const char *path, int followLinks);
/* With tokenSet null the patterns are tokenised filters (YFilterToken *),
   else texts; a null pattern passes everything. */
int YDir_GetDir(const char *dir, uint32_t flags, const void *dirPattern, const void *filePattern,
                const char (*tokenSet)[4], YDirEntry **entries, int64_t *count, int64_t *capacity,
                int64_t *dirCount, int64_t *totalSize);
int YDir_DirEntCompare(const void *a, const void *b);
void YDirEntry_FreeArray(YDirEntry *entries, int64_t count);
YIOModule *YDirEntry_GetFormat(YDirEntry *entry);

/* Called for every non-directory of a walk; the entry's name belongs to the
   callback. Returning -80 (Stop) ends the walk. */
typedef int (*YDirRecurseFunc)(YDirEntry *entry, const char *directory, int zero, int64_t index,
                               void *clientData);
int YDir_RecurseDir(const char *dir, int ignored, int followLinks, int ignored2,
                    YDirRecurseFunc callback, void *clientData);
int YDir_GetSizeOfDir(const char *dir, int ignored, int followLinks, int64_t *totalBytes,
                      int64_t *fileCount, int64_t *dirCount);

Y_END_DECLS

#endif
