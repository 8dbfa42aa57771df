/* Wildcard filters compiled into 16-bit tokens, and text search with case
   and whole-word options. */
#ifndef YCORE_FILTER_H
#define YCORE_FILTER_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Ordinary characters are their byte taken as signed; tokens are 256..262;
   a filter ends with 0. */
typedef int16_t YFilterToken;

enum {
  YFILTER_SINGLE = 256,          /* one character */
  YFILTER_MULTI = 257,           /* any run of characters */
  YFILTER_SET_START = 258,
  YFILTER_SET_END = 259,
  YFILTER_GROUP_START = 260,
  YFILTER_GROUP_SEPARATOR = 261,
  YFILTER_GROUP_END = 262
};

/* A token set: seven strings of up to three characters, in the order of the
   codes above (single, multi, set start, set end, group start, separator, group end). */
typedef char YFilterTokenSet[7][4];

typedef struct YSearchOptions {
  char Text[1024];
  uint8_t CaseSensitive;
  uint8_t PatternMode;        /* not supported: nothing is found when set */
  uint8_t WholeWords;
  uint8_t Reserved[6];
  uint8_t WordBefore[256];    /* bytes allowed before a whole-word match */
  uint8_t WordAfter[256];     /* bytes allowed after it */
} YSearchOptions;

/* Compiles pattern into *out (allocated when *out is null; otherwise it holds
   the pattern's length + 3 elements). exact 0 matches texts that contain it. */
int YStr_FilterTokenize(const char *pattern, const char (*tokenSet)[4], YFilterToken **out,
                        int64_t length, int exact);
/* 1 when text matches. '?' takes one character, '*' any run; a closed set
   takes one of its characters or ranges ("[a-z]", negated by a leading '!'
   or '^'), a closed group one of its alternatives ("(png|jpg)"). A set or
   group token without its partner stands for its own character. Without
   caseSensitive, 'a'..'z' and 'A'..'Z' compare equal. */
int YStrFilter_Pass(const YFilterToken *filter, const char *text, int caseSensitive);
int YStr_FilterStrPass(const char *text, const char *pattern, int caseSensitive,
                       const char (*tokenSet)[4]);
int YStrFilter_All(const YFilterToken *filter);
int YStrFilter_HasWildcard(const YFilterToken *filter);
void YStrFilter_Print(const YFilterToken *filter);
void YStr_FilterPrint(const YFilterToken *filter);

void YStr_DefaultSearchOptions(YSearchOptions *options);
/* Direction 1 forward, 2 backward; 1 when found. */
int YStr_FindString(const char *text, int64_t start, int64_t lower, int64_t upper,
                    const char *pattern, int direction, int64_t *found, int64_t *matchLength,
                    const YSearchOptions *options);

Y_END_DECLS

#endif
