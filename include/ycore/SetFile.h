/* Set files: brace-delimited sets of "Key = value;" lines (the plug-in, image
   module, 3D module and camera lists), read into an array of caller records
   through callbacks. */
#ifndef YCORE_SETFILE_H
#define YCORE_SETFILE_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Called at each '{' with the record slot after the accepted records. */
typedef void (*YSetBeginFunc)(void *record, void *clientData);
/* Called for each pair; key and value are valid during the call only. */
typedef void (*YSetPairFunc)(void *record, void *clientData, const char *key, const char *value);
/* Called at each '}': YSET_ACCEPT keeps the record, YSET_STOP stops reading
   (the record is not kept), any other value lets the next set reuse the slot. */
typedef int (*YSetEndFunc)(void *records, int64_t count, void *record, const char *directory,
                           void *clientData);

enum { YSET_ACCEPT = 0, YSET_STOP = 7 };

/* Results of YSet_ReadSets. */
enum {
  YSET_OK = 0,          /* records were read */
  YSET_CANNOT_OPEN = 2, /* the file cannot be opened, or its path is too long */
  YSET_NO_MEMORY = 3,   /* the first allocation failed */
  YSET_NO_GROWTH = 4,   /* growing the array failed */
  YSET_EMPTY = 6        /* no record at the end */
};

/* Keys and values keep this many characters. */
#define YSET_MAX_TEXT 255
/* The path directory/fileName must be shorter than this. */
#define YSET_MAX_PATH 512

/* Reads directory/fileName; records grow by step records of recordSize bytes.
   With a null *records a new array is made; otherwise the records are appended.
   Returns a YSET_ result, or -21 for missing arguments. */
int YSet_ReadSets(const char *directory, const char *fileName, YSetBeginFunc begin,
                  YSetPairFunc pair, YSetEndFunc end, int64_t recordSize, int64_t step,
                  void *clientData, void **records, int64_t *count, int64_t *allocated);

Y_END_DECLS

#endif
