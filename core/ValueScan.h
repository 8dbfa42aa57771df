// Reading and writing single numbers of resource values: the readers take a
// number the way "%d", "%u", "%lld", "%llu" and "%f" do (leading white space,
// an optional sign, the digits; the rest of the text is not looked at), but
// without the locale and with defined results for out-of-range values; the
// writers give the shortest text that reads back to the same value.
#pragma once

#include <ctype.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

/* Leading white space and an optional sign; returns the position of the digits. */
static inline const char *_Scan_Sign(const char *text, bool *negative)
{
  while (isspace((unsigned char)*text))
    text++;
  *negative = *text == '-';
  if (*text == '-' || *text == '+')
    text++;
  return text;
}

/* Where a scanned number ended, and whether it lay beyond its type. */
struct _ScanEnd {
  const char *End = nullptr;
  bool OutOfRange = false;
};

/* The sign and digits of an integer; false when no digit follows. The
   magnitude saturates at 2^64 - 1. */
static inline bool _Scan_Integer(const char *text, bool *negative, uint64_t *magnitude,
                                 _ScanEnd *at = nullptr)
{
  const char *p = _Scan_Sign(text, negative);
  *magnitude = 0;
  auto [end, ec] = std::from_chars(p, p + strlen(p), *magnitude);
  if (end == p)
    return false;
  if (ec == std::errc::result_out_of_range)
    *magnitude = UINT64_MAX;
  if (at)
    *at = {end, ec == std::errc::result_out_of_range};
  return true;
}

/* "%lld": saturates at the 64-bit range. */
static inline bool _Scan_Int64(const char *text, int64_t *out)
{
  bool negative;
  uint64_t magnitude;
  if (!_Scan_Integer(text, &negative, &magnitude))
    return false;
  const uint64_t limit = negative ? (uint64_t)INT64_MAX + 1 : (uint64_t)INT64_MAX;
  magnitude = std::min(magnitude, limit);
  *out = negative ? (int64_t)(0 - magnitude) : (int64_t)magnitude;
  return true;
}

/* "%llu": a '-' negates modulo 2^64, as the C library does. */
static inline bool _Scan_UInt64(const char *text, uint64_t *out)
{
  bool negative;
  uint64_t magnitude;
  if (!_Scan_Integer(text, &negative, &magnitude))
    return false;
  *out = negative ? 0 - magnitude : magnitude;
  return true;
}

/* "%f" / "%lf" into a float or a double: decimal or exponent form, "inf" and
   "nan"; out-of-range values become infinity or zero; false when no number
   starts here. */
template <typename T> static inline bool _Scan_Real(const char *text, T *out, _ScanEnd *at = nullptr)
{
  bool negative;
  const char *p = _Scan_Sign(text, &negative);
  if (*p == '-' || *p == '+')
    return false;
  T value = 0;
  auto [end, ec] = std::from_chars(p, p + strlen(p), value, std::chars_format::general);
  if (end == p)
    return false;
  if (ec == std::errc::result_out_of_range) {
    // The value is left alone then: tell a value too small from one too large
    // by its wider reading, or beyond that by the sign of its exponent.
    long double wide = 0;
    auto wideResult = std::from_chars(p, end, wide, std::chars_format::general);
    bool tiny = wideResult.ec == std::errc() ? wide < 1
                                             : std::string(p, end).find_first_of("eE") !=
                                                       std::string::npos &&
                                                   std::string(p, end).find("-") != std::string::npos;
    value = tiny ? 0 : std::numeric_limits<T>::infinity();
  }
  if (at)
    *at = {end, ec == std::errc::result_out_of_range};
  *out = negative ? -value : value;
  return true;
}

/* The shortest decimal text that reads back to the same value. */
template <typename T> static inline void _Format_Real(std::string &out, T value)
{
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec == std::errc())
    out.append(buf, end);
}
