/* Tolerant readers of integers, floating-point and hexadecimal numbers,
   blank-separated and quoted tokens and EXIF date-time texts. The cursor
   forms advance the caller's text pointer so that lists can be read one
   number after another. No locale, no standard number parsers. */
#ifndef YCORE_STRPARSE_H
#define YCORE_STRPARSE_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Hexadecimal digit values: 0..15 for digits, 0xFF for every other byte. */
extern uint8_t YStr_ASCII2Hex[256];

int32_t YStr_StringToInt(const char *text, char stop);
int64_t YStr_StringToIntI(const char **cursor);
int64_t YStr_StringToIntIT(const char **cursor, char stop);
int YStr_StringToIntChk(const char *text, int32_t *out);
void YStr_StringToIntHexInit(void);
uint32_t YStr_StringToIntHex(const char *text);

double YStr_StringToDouble(const char *text);
double YStr_StringToDoubleI(const char **cursor);
double YStr_StringToDoubleSci(const char *text);
double YStr_StringToDoubleSciI(const char **cursor, char stop, uint8_t *found);
double YStr_StringToDoubleSkipSpaceAtEnd(const char **cursor);

/* Token readers: the token is copied into *buffer, which grows (realloc) to
   the token's length + 1 when *size is not larger; size may be null for the
   quoted form. Both return the token length. */
int64_t YStr_StringToToken(const char **cursor, char **buffer, int64_t *size);
int64_t YStr_StringToTokenQ(const char **cursor, char **buffer, int64_t *size);

/* "YYYY:MM:DD hh:mm:ss" as local time without daylight saving; -1 when
   fewer than six fields are read. */
int64_t YStr_EXIFDateTimeStringToSeconds(const char *text);

Y_END_DECLS

#endif
