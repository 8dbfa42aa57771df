/* Wide text (32-bit code points), UTF-8, positions as column and line, and
   line reading from files and memory. */
#ifndef YCORE_STRWIDE_H
#define YCORE_STRWIDE_H

#include <stdio.h>
#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Buffered line reader of a stdio file. */
typedef struct YLineReader {
  char *Buffer;        /* owned, grows */
  int64_t LineStart;   /* offset of the current line in Buffer */
  int64_t Scan;        /* offset where the search for a line end resumes */
  int64_t Pending;     /* valid bytes from LineStart on */
  int64_t Capacity;
  uint8_t EndOfFile;
  int64_t BlockSize;
} YLineReader;

int64_t YStr_ASCIItoWChar(const char *text, int32_t *wide);
int64_t YStr_WCharNToASCII(const int32_t *wide, int64_t n, char replacement, char *out);

int64_t YStr_UTF8toWChar(const char *utf8, int64_t length, int32_t *wide, int64_t capacity);
int32_t *YStr_DupUTF8toWChar(const char *utf8);
int YStr_UTF32toUTF8(const int32_t **source, int64_t count, char **dest, const char *destEnd,
                     int rejectSurrogates);
char *YStrDupWtoUTF8(const int32_t *wide);
char *YStrNDupWtoUTF8(const int32_t *wide, int64_t n);

void YStr_TextPosToXY(const char *text, int64_t pos, int64_t *x, int64_t *y);
int64_t YStr_XYToTextPos(const char *text, int64_t x, int64_t y);
int64_t YStr_XYToTextPosW(const int32_t *text, int64_t x, int64_t y);

char *YStr_ReaderInit(YLineReader *reader, int64_t blockSize);
void YStr_ReaderFreeContents(YLineReader *reader);
/* The next line (not NUL-terminated, without its line end) and its length;
   -141 at the end of the file, -60 when the buffer cannot grow. */
int64_t YStr_FileReadLine(FILE *file, YLineReader *reader, char **line);
int64_t YStr_GetLine(const char *text, int64_t length, int64_t *lineLength);

Y_END_DECLS

#endif
