/* Wall-clock readings, a microsecond sleep and small number helpers. */
#ifndef YCORE_TIME_H
#define YCORE_TIME_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Wall-clock time since the epoch; -10 when the clock can't be read. */
int64_t Y_GetSeconds(void);
int64_t Y_GetMilliseconds(void);
int64_t Y_GetMicroseconds(void);
int64_t Y_GetNanoseconds(void);
/* Waits the given number of microseconds; returns select()'s result. */
int Y_MicroSleep(int64_t microseconds);

/* Trailing zero bits of n and 1 shifted by them (either output may be
   null); true when n is a positive power of two. */
int Y_Powerof2(int64_t n, int32_t *exponent, int64_t *power);
/* value * 10^-decimals for decimals 0 to 7, else 0. */
float Y_Fixed10To_f32(int32_t value, int32_t decimals);
double Y_Fixed10To_f64(int32_t value, int32_t decimals);

Y_END_DECLS

#endif
