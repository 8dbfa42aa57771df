/* String comparison, case and length, bounded building, splitting and
   unique names. Equality results are 0 or 1. */
#ifndef YCORE_STRCOMPARE_H
#define YCORE_STRCOMPARE_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Entry i is i except 'A'..'Z', which hold 'a'..'z'; filled by YStr_LowerCaseTableInit. */
extern uint8_t YStr_LowerCaseTable[256];

/* A null text equals only another null text. */
int YStr_Equal(const char *a, const char *b);
int YStr_Equal8toW(const char *a, const int32_t *w);
int YStr_EqualW(const int32_t *a, const int32_t *b);
int YStr_EqualNoCase(const char *a, const char *b);
/* Bounded forms: n <= 0 gives 1; both texts must be valid. */
int YStr_NEqual(const char *a, const char *b, int32_t n);
int YStr_EqualMaxLen(const char *a, const char *b, int64_t n);
int YStr_NEqualNoCase(const char *a, const char *b, int32_t n);
int YStr_MemEqual(const void *a, const void *b, int64_t n);
/* text after prefix when text begins with it, else text itself. */
char *YStr_StringAfterPrefix(const char *text, const char *prefix);

int YStr_CharToLowerCase(int c);
uint8_t *YStr_LowerCaseTableInit(void);
int64_t YStr_Len(const char *s);
/* Type 1 the length, 2 up to the first LF or CR, 3 up to NUL, LF or CR. */
int64_t YStr_LenT(const char *s, int type);
int YStr_StringPadToLength(char *s, int64_t width);

/* Appends s after the text at *cursor when it fits in *room bytes; returns the new end or null. */
char *YStr_Append(char **cursor, const char *s, int64_t *room);
/* Splits s at sep, skipping empty pieces; the caller frees the strings and the array. */
char **YStr_StringListToArray(const char *s, int64_t *count, char sep);
/* s with every '%' doubled: s itself when it holds none, else a new string. */
char *YStr_CorrectFormatString(const char *s);

/* A new name equal to none of the non-null names[0..count-1] ("Cube-2"). */
char *YStr_StringGetUnique(const char *name, char *const *names, int64_t count);
/* The same against a pointer list; the list receives the unique name and the
   caller a separate copy. */
char *YStr_StringGetAndAddUniqueA(const char *name, char ***names, int64_t *count, int64_t *allocated);

Y_END_DECLS

#endif
