/* Numbers as text: fixed-width decimal digits, integers in any base, trimmed
   floating point, byte sizes, k/M/G/T counts, highlighted thousands groups,
   durations and the file-time column. The writers do not check buffer sizes:
   21 characters hold a 64-bit decimal, 65 a base-2 number, 13 the file time. */
#ifndef YCORE_STRNUMBER_H
#define YCORE_STRNUMBER_H

#include <time.h>
#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* 10^0 .. 10^9 and 10^0 .. 10^18; the index is the exponent. */
extern const int32_t YStr_TenPowersi32[11];
extern const int64_t YStr_TenPowersi64[19];
/* "Jan" .. "Dec", three letters and a NUL each. */
extern const char YStr_Months[12][4];

/* Digit writers: digits only, no NUL; the result is the number of characters.
   The value must not be negative. */
int YStr_DecASCIIi32(char *buf, int32_t value, int minDigits);   /* zero padded, minDigits 0..10 */
int YStr_DecASCIIZBi32(char *buf, int32_t value, int minDigits); /* blank padded, minDigits 0..10 */
int YStr_DecASCIIZBi64(char *buf, int64_t value, int minDigits); /* blank padded, minDigits 0..20 */
int YStr_UIntToString(uint32_t value, char *buf);

/* Integer formatting flags (printf's '0', sign, '-', ' ', '+' and 'X'). */
enum {
  YSTR_INT_ZERO_PAD = 0x01,
  YSTR_INT_SIGNED = 0x02,
  YSTR_INT_LEFT = 0x04,       /* no zero padding; the blanks go after the digits */
  YSTR_INT_BLANK_SIGN = 0x08,
  YSTR_INT_PLUS_SIGN = 0x10,
  YSTR_INT_UPPER = 0x20
};

/* Writes value in base 2..16 with at least width characters and a NUL;
   returns the address of the NUL, or null (nothing written) for another base. */
char *YStr_IntegerToString(int64_t value, int base, int flags, int width, char *buf);

/* "%f" (or "% f") with trailing zeros and a trailing '.' removed; returns the length. */
int YStr_DoubleToString(int blankSign, char *buf, double value);

/* Byte sizes in binary units ("   1.50 k"); the unit forms carry no NUL. */
int YStr_ByteSizeToString(int64_t bytes, char *buf, int alwaysDecimals, int padded);
/* Counts in decimal units ("1.50 k", "12 k"); returns the number of characters. */
int YStr_DoubleTokMGString(int padded, char *buf, double value);

/* Digits of a non-negative value in groups of three that alternate between
   plain and bold; no NUL; returns the address after the last digit. */
char *YStr_Int64ToStringHighlightThousands(int64_t value, int minDigits, const char *groupCode,
                                           const char *ignored, char *dst);

/* Durations; fixed selects the aligned forms. Each returns buf. */
char *YStr_MillisecondsToString(int64_t ms, char *buf, int fixed);
char *YStr_MicrosecondsToString(int64_t us, char *buf, int fixed);
char *YStr_NanosecondsToString(int64_t ns, char *buf, int fixed);

/* The 12-character file-time column in dst[13], in local time: the hour and
   minute when the time falls in currentYear (the full year, e.g. 2024),
   else the year ("Mar 05  9:07", "Mar 05  2023"). 1 on success; 0 and
   twelve blanks when the time cannot be broken down or its year needs more
   than four characters. */
int YStr_TimeToString(time_t time, int currentYear, char *dst);

Y_END_DECLS

#endif
