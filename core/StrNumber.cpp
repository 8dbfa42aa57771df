// Numbers as text: digit writers, integer formatting, trimmed doubles, byte
// sizes, decimal units, highlighted thousands, durations and file times.
#include "ycore/StrNumber.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "ycore/Log.h"

// The eleventh entry is not a power of ten: 10^10 does not fit 32 bits.
const int32_t YStr_TenPowersi32[11] = {1,      10,      100,      1000,      10000, 100000,
                                       1000000, 10000000, 100000000, 1000000000, 0};
const int64_t YStr_TenPowersi64[19] = {1LL,
                                       10LL,
                                       100LL,
                                       1000LL,
                                       10000LL,
                                       100000LL,
                                       1000000LL,
                                       10000000LL,
                                       100000000LL,
                                       1000000000LL,
                                       10000000000LL,
                                       100000000000LL,
                                       1000000000000LL,
                                       10000000000000LL,
                                       100000000000000LL,
                                       1000000000000000LL,
                                       10000000000000000LL,
                                       100000000000000000LL,
                                       1000000000000000000LL};
const char YStr_Months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

static const char _DigitsLower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
static const char _DigitsUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The digit writer behind every fixed-width form: at least minDigits characters
// (and at least one), digits taken from the ten-powers table from the highest
// used power down. With blanks, leading zeros become blanks; the last digit is
// always written. powers is the 64-bit table cut to maxPower entries.
static int _WriteDigits(char *buf, uint64_t value, int minDigits, int maxPower, bool blanks)
{
  int n = minDigits > 1 ? minDigits : 1;
  while (n < maxPower && value >= (uint64_t)YStr_TenPowersi64[n])
    n++;
  bool leading = blanks;
  for (int i = n - 1; i >= 0; i--) {
    int digit = i < 19 ? (int)((value / (uint64_t)YStr_TenPowersi64[i]) % 10) : 0;
    if (leading && digit == 0 && i > 0) {
      buf[n - 1 - i] = ' ';
      continue;
    }
    leading = false;
    buf[n - 1 - i] = (char)('0' + digit);
  }
  return n;
}

static bool _WidthIn32(int minDigits)
{
  if (minDigits >= 0 && minDigits <= 10)
    return true;
  YDiag(YCodeYellow, "There are no powers of 10 higher than 9, in a 32-bit value!");
  return false;
}

static bool _WidthIn64(int minDigits)
{
  if (minDigits >= 0 && minDigits <= 20)
    return true;
  YDiag(YCodeYellow, "There are no powers of 10 higher than 20, in a 64-bit value!");
  return false;
}

int YStr_DecASCIIi32(char *buf, int32_t value, int minDigits)
{
  if (!buf || value < 0 || !_WidthIn32(minDigits))
    return 0;
  return _WriteDigits(buf, (uint64_t)value, minDigits, 10, false);
}

int YStr_DecASCIIZBi32(char *buf, int32_t value, int minDigits)
{
  if (!buf || value < 0 || !_WidthIn32(minDigits))
    return 0;
  return _WriteDigits(buf, (uint64_t)value, minDigits, 10, true);
}

int YStr_DecASCIIZBi64(char *buf, int64_t value, int minDigits)
{
  if (!buf || value < 0 || !_WidthIn64(minDigits))
    return 0;
  return _WriteDigits(buf, (uint64_t)value, minDigits, 19, true);
}

int YStr_UIntToString(uint32_t value, char *buf)
{
  if (!buf)
    return 0;
  return _WriteDigits(buf, value, 0, 10, false);
}

char *YStr_IntegerToString(int64_t value, int base, int flags, int width, char *buf)
{
  if (!buf || base < 2 || base > 16)
    return nullptr;
  const char *digits = (flags & YSTR_INT_UPPER) ? _DigitsUpper : _DigitsLower;
  // Digits least significant first; the magnitude of INT64_MIN fits unsigned.
  char work[64];
  int n = 0;
  uint64_t magnitude = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
  do {
    work[n++] = digits[magnitude % (uint64_t)base];
    magnitude /= (uint64_t)base;
  } while (magnitude);

  // A negative value always shows its '-'; the signed flag adds ' ' or '+'.
  char sign = 0;
  if (value < 0)
    sign = '-';
  else if (flags & YSTR_INT_SIGNED)
    sign = (flags & YSTR_INT_PLUS_SIGN) ? '+' : (flags & YSTR_INT_BLANK_SIGN) ? ' ' : 0;
  int padding = width - n - (sign != 0);
  bool left = flags & YSTR_INT_LEFT;
  bool zeros = (flags & YSTR_INT_ZERO_PAD) && !left;

  char *o = buf;
  if (!left && !zeros)
    for (; padding > 0; padding--)
      *o++ = ' ';
  if (sign)
    *o++ = sign;
  if (zeros)
    for (; padding > 0; padding--)
      *o++ = '0';
  while (n > 0)
    *o++ = work[--n];
  for (; padding > 0; padding--)
    *o++ = ' ';
  *o = 0;
  return o;
}

// Removes trailing characters that are not 1..9 up to and including a '.';
// texts shorter than two characters stay. Returns the new length.
static int _TrimNumber(char *buf, int length)
{
  if (length < 2)
    return length;
  while (length > 0) {
    char c = buf[length - 1];
    if (c >= '1' && c <= '9')
      break;
    buf[--length] = 0;
    if (c == '.')
      break;
  }
  return length;
}

int YStr_DoubleToString(int blankSign, char *buf, double value)
{
  if (!buf)
    return 0;
  int length = sprintf(buf, blankSign ? "% f" : "%f", value);
  return _TrimNumber(buf, length);
}

int YStr_ByteSizeToString(int64_t bytes, char *buf, int alwaysDecimals, int padded)
{
  if (!buf)
    return 0;
  if (bytes < 1024)
    return sprintf(buf, "%d  ", (int32_t)bytes);
  int shift = 10;
  char unit = 'k';
  if (bytes >= (int64_t)1 << 40)
    shift = 40, unit = 'T';
  else if (bytes >= (int64_t)1 << 30)
    shift = 30, unit = 'G';
  else if (bytes >= (int64_t)1 << 20)
    shift = 20, unit = 'M';
  int64_t whole = bytes >> shift;
  int64_t rest = bytes & (((int64_t)1 << shift) - 1);
  int n = _WriteDigits(buf, (uint64_t)whole, padded ? 4 : 3, 19, padded != 0);
  if (rest || alwaysDecimals) {
    int hundredths = (int)((rest * 100) >> shift);  // truncated, never rounded
    buf[n++] = '.';
    buf[n++] = (char)('0' + hundredths / 10);
    buf[n++] = (char)('0' + hundredths % 10);
    buf[n++] = ' ';
  } else if (padded) {
    buf[n++] = ' ';
  }
  buf[n++] = unit;
  return n;
}

int YStr_DoubleTokMGString(int padded, char *buf, double value)
{
  if (!buf)
    return 0;
  if (!(value >= 1000.0) || isinf(value))
    return sprintf(buf, "%.2lf  ", value);
  // Scaling divides by exact powers of ten, so that decimal values such as
  // 1050000 keep their hundredths (1.05 M) before truncation.
  long double unitSize = 1e3L;
  char unit = 'k';
  if (value >= 1e12)
    unitSize = 1e12L, unit = 'T';
  else if (value >= 1e9)
    unitSize = 1e9L, unit = 'G';
  else if (value >= 1e6)
    unitSize = 1e6L, unit = 'M';
  long double scaled = (long double)value / unitSize;
  long double whole = floorl(scaled);
  int n = sprintf(buf, padded ? "%3.0Lf" : "%.0Lf", whole);
  if (scaled > whole) {
    long double hundredths = floorl((long double)value / (unitSize / 100)) - whole * 100;
    int h = hundredths < 0 ? 0 : hundredths > 99 ? 99 : (int)hundredths;
    return n + sprintf(buf + n, ".%02d %c", h, unit);
  }
  buf[n++] = ' ';
  buf[n++] = unit;
  return n;
}

char *YStr_Int64ToStringHighlightThousands(int64_t value, int minDigits, const char *groupCode,
                                           const char *ignored, char *dst)
{
  (void)ignored;
  if (!dst || value < 0 || !_WidthIn64(minDigits))
    return dst;
  if (!groupCode)
    groupCode = "";
  char digits[24];
  int n = _WriteDigits(digits, (uint64_t)value, minDigits, 19, true);
  char *o = dst;
  for (int i = 0; i < n;) {
    // Group g counted from the right: units 0, thousands 1, millions 2, ...
    int g = (n - 1 - i) / 3;
    int size = (n - i) - g * 3;
    const char *first = g % 2 ? groupCode : YCodeNormal;
    const char *second = g % 2 ? YCodeBright : groupCode;
    o = stpcpy(stpcpy(o, first), second);
    memcpy(o, digits + i, (size_t)size);
    o += size;
    i += size;
  }
  return o;
}

char *YStr_MillisecondsToString(int64_t ms, char *buf, int fixed)
{
  if (!buf)
    return nullptr;
  if (ms < 1000) {
    sprintf(buf, "%3lld ms", (long long)ms);
  } else if (ms < 60000) {
    double seconds = (double)(float)ms * 0.001;
    sprintf(buf, fixed ? "%7.3f s" : "%.2f s", seconds);
  } else {
    long long s = ms / 1000;
    if (ms < 3600000)
      sprintf(buf, "%lldm %02llds", s / 60, s % 60);
    else
      sprintf(buf, "%lldh %02lldm %02llds", s / 3600, s / 60 % 60, s % 60);
  }
  return buf;
}

// The shared form of the micro- and nanosecond writers: below 1000 the plain
// count with unit, from 1000000 on the next coarser writer, else the value in
// the next coarser unit with three decimals or trimmed.
static char *_SubSecondToString(int64_t value, char *buf, int fixed, const char *unit,
                                const char *coarserUnit, char *(*coarser)(int64_t, char *, int))
{
  if (!buf)
    return nullptr;
  if (value < 1000) {
    sprintf(buf, fixed ? "%3lld %s" : "%lld %s", (long long)value, unit);
  } else if (value >= 1000000) {
    coarser(value / 1000, buf, fixed);
  } else if (fixed) {
    sprintf(buf, "%7.3f %s", (double)value / 1000.0, coarserUnit);
  } else {
    int n = YStr_DoubleToString(0, buf, (double)value / 1000.0);
    sprintf(buf + n, " %s", coarserUnit);
  }
  return buf;
}

char *YStr_MicrosecondsToString(int64_t us, char *buf, int fixed)
{
  return _SubSecondToString(us, buf, fixed, "us", "ms", YStr_MillisecondsToString);
}

char *YStr_NanosecondsToString(int64_t ns, char *buf, int fixed)
{
  return _SubSecondToString(ns, buf, fixed, "ns", "us", YStr_MicrosecondsToString);
}

int YStr_TimeToString(time_t time, int currentYear, char *dst)
{
  if (!dst)
    return 0;
  // dst holds 13 bytes: a year that needs more than four characters counts
  // as a failed conversion rather than overrunning it.
  struct tm t;
  if (!localtime_r(&time, &t) || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_year < -1900 ||
      t.tm_year > 9999 - 1900) {
    memset(dst, ' ', 12);
    dst[12] = 0;
    return 0;
  }
  unsigned year = (unsigned)(t.tm_year + 1900) % 10000;
  unsigned day = (unsigned)t.tm_mday % 100, hour = (unsigned)t.tm_hour % 100, minute = (unsigned)t.tm_min % 100;
  if ((int)year == currentYear)
    snprintf(dst, 13, "%s %02u %2u:%02u", YStr_Months[t.tm_mon], day, hour, minute);
  else
    snprintf(dst, 13, "%s %02u  %4u", YStr_Months[t.tm_mon], day, year);
  return 1;
}
