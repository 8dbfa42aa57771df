// Wall-clock readings, a microsecond sleep and small number helpers.
#include "ycore/Time.h"

#include <sys/select.h>
#include <sys/time.h>
#include <time.h>

// The readings in this file come from the system's real-time clock, so they count from 1970 and
// can jump when the clock is set. A clock that cannot be read gives -10.
int64_t Y_GetSeconds(void)
{
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0)
    return -10;
  return (int64_t)tv.tv_sec;
}

int64_t Y_GetMilliseconds(void)
{
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0)
    return -10;
  // The division drops the rest: 12 s and 345678 us give 12345.
  return (int64_t)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}

int64_t Y_GetMicroseconds(void)
{
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0)
    return -10;
  return (int64_t)tv.tv_sec * 1000000 + tv.tv_usec;
}

int64_t Y_GetNanoseconds(void)
{
  struct timespec ts;
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0)
    return -10;
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

// Returns 0 after the full wait, or -1 when a signal cuts it short; a negative time counts as
// zero.
int Y_MicroSleep(int64_t microseconds)
{
  if (microseconds < 0)
    microseconds = 0;
  struct timeval tv;
  tv.tv_sec = (time_t)(microseconds / 1000000);
  tv.tv_usec = (suseconds_t)(microseconds % 1000000);
  return select(0, nullptr, nullptr, nullptr, &tv);
}

int Y_Powerof2(int64_t n, int32_t *exponent, int64_t *power)
{
  const uint64_t u = (uint64_t)n;
  // The builtin is undefined for zero, so zero reports exponent 0 and power 1. Other values that
  // are no power of two still fill both outputs: 12 gives 2 and 4, and returns 0.
  const int32_t zeros = u ? __builtin_ctzll(u) : 0;
  if (exponent)
    *exponent = zeros;
  if (power)
    *power = (int64_t)(1ull << zeros);
  return n > 0 && (u & (u - 1)) == 0;
}

double Y_Fixed10To_f64(int32_t value, int32_t decimals)
{
  static const double powers[8] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
  if (decimals < 0 || decimals > 7)
    return 0.0;
  // Dividing by the exact power of ten rounds once, so 12345 with two
  // decimals is exactly the double nearest 123.45.
  return (double)value / powers[decimals];
}

float Y_Fixed10To_f32(int32_t value, int32_t decimals)
{
  return (float)Y_Fixed10To_f64(value, decimals);
}
