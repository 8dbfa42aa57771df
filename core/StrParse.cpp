// Tolerant readers of numbers, tokens and EXIF date-time texts.
//
// The readers skip what is not part of a number rather than reject it, and
// the cursor forms leave the caller's pointer where the next value starts.
// A cursor never moves past the terminating NUL, so reading a list further
// than it goes keeps giving 0 at the end of the text.
#include "ycore/StrParse.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "ycore/Result.h"

uint8_t YStr_ASCII2Hex[256];

static bool _IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// Blanks: TAB, LF, CR, space.
static bool _IsBlank(char c)
{
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// List separators of the cursor readers: the blanks, ',' and the backslash.
static bool _IsListSeparator(char c)
{
  return _IsBlank(c) || c == ',' || c == '\\';
}

// Separators of the scientific readers: TAB, LF, space and ','.
static bool _IsSciSeparator(char c)
{
  return c == '\t' || c == '\n' || c == ' ' || c == ',';
}

// Separators of the reader that skips blanks after the number: TAB, LF, space.
static bool _IsSpace(char c)
{
  return c == '\t' || c == '\n' || c == ' ';
}

// Digits accumulated by the readers. Integers wrap like the machine
// arithmetic of their width; doubles count their decimals.
struct _Number {
  uint64_t integer = 0;
  double mantissa = 0;
  int decimals = 0;
  bool negative = false, started = false, fraction = false, digits = false;

  void Digit(char c)
  {
    integer = integer * 10 + (uint64_t)(c - '0');
    mantissa = mantissa * 10 + (c - '0');
    if (fraction)
      decimals++;
    started = digits = true;
  }
  int64_t Integer() const { return negative ? (int64_t)(0 - integer) : (int64_t)integer; }
  int32_t Integer32() const { return (int32_t)(uint32_t)Integer(); }
  double Double(int exponent = 0) const
  {
    double value = mantissa;
    if (decimals)
      value /= pow(10.0, decimals);
    if (exponent > 0)
      value *= pow(10.0, exponent);
    else if (exponent < 0)
      value /= pow(10.0, -(double)exponent);
    return negative ? -value : value;
  }
};

// One character of a decimal number: '-' makes it negative, '.' starts the
// decimals, a digit accumulates; each starts the number. False for any other character.
static bool _TakeDecimal(_Number &n, char c)
{
  if (_IsDigit(c))
    n.Digit(c);
  else if (c == '-')
    n.negative = n.started = true;
  else if (c == '.')
    n.fraction = n.started = true;
  else
    return false;
  return true;
}

// The number at the cursor in a list: list separators end it (the cursor is
// left on the separator) and are skipped before it, other characters are
// skipped without ending it, and at the end the cursor stays on the NUL. The
// integer form ignores the digits after '.'.
static _Number _ReadListNumber(const char **cursor, bool integer)
{
  _Number n;
  if (!cursor || !*cursor)
    return n;
  const char *p = *cursor;
  for (; *p; p++) {
    if (_IsListSeparator(*p)) {
      if (n.started)
        break;
    } else if (!(integer && n.fraction && _IsDigit(*p))) {
      _TakeDecimal(n, *p);
    }
  }
  *cursor = p;
  return n;
}

int32_t YStr_StringToInt(const char *text, char stop)
{
  if (!text)
    return 0;
  _Number n;
  for (const char *p = text; *p; p++) {
    char c = *p;
    if (_IsDigit(c))
      n.Digit(c);
    else if (n.digits)
      break;  // '-' or any other character after the digits
    else if (c == '-')
      n.negative = true;
    if (c == stop)
      break;
  }
  return n.Integer32();
}

int64_t YStr_StringToIntI(const char **cursor)
{
  return _ReadListNumber(cursor, true).Integer();
}

int64_t YStr_StringToIntIT(const char **cursor, char stop)
{
  if (!cursor || !*cursor)
    return 0;
  const char *p = *cursor;
  _Number n;
  while (*p && *p != stop) {
    char c = *p;
    if (c == '-') {
      n.negative = true;
    } else if (_IsDigit(c)) {
      n.Digit(c);
    } else if (n.digits) {
      // The character that ends the number and the blanks after it are passed.
      for (p++; _IsBlank(*p); p++) {
      }
      break;
    }
    p++;
  }
  *cursor = p;
  return n.Integer();
}

int YStr_StringToIntChk(const char *text, int32_t *out)
{
  if (!text)
    return YRES_NO_DATA;
  if (!strpbrk(text, "0123456789-"))
    return YRES_INCOMPATIBLE_DATA;
  _Number n;
  for (const char *p = text; *p; p++) {
    char c = *p;
    if (_IsDigit(c))
      n.Digit(c);
    else if (c == '-')
      n.negative = n.started = true;
    else if (_IsBlank(c) && n.started)
      break;
  }
  if (out)
    *out = n.Integer32();
  return YRES_SUCCESS;
}

void YStr_StringToIntHexInit(void)
{
  for (int i = 0; i < 256; i++)
    YStr_ASCII2Hex[i] = 0xFF;
  for (int i = 0; i < 10; i++)
    YStr_ASCII2Hex['0' + i] = (uint8_t)i;
  for (int i = 0; i < 6; i++)
    YStr_ASCII2Hex['A' + i] = YStr_ASCII2Hex['a' + i] = (uint8_t)(10 + i);
}

uint32_t YStr_StringToIntHex(const char *text)
{
  // Filled once, also when the first calls run on several threads.
  static const bool filled = (YStr_StringToIntHexInit(), true);
  (void)filled;
  if (!text)
    return 0;
  uint32_t value = 0;
  for (const uint8_t *p = (const uint8_t *)text; YStr_ASCII2Hex[*p] != 0xFF; p++)
    value = value * 16 + YStr_ASCII2Hex[*p];
  return value;
}

double YStr_StringToDouble(const char *text)
{
  if (!text)
    return 0;
  _Number n;
  for (const char *p = text; *p; p++)
    if (!_TakeDecimal(n, *p) && n.started)
      break;
  return n.Double();
}

double YStr_StringToDoubleI(const char **cursor)
{
  return _ReadListNumber(cursor, false).Double();
}

// The exponent after 'e': digits and '-' up to a scientific separator, stop or
// NUL, other characters skipped. p is left at the character that ended it.
static int _ReadExponent(const char *&p, char stop)
{
  uint32_t value = 0;
  bool negative = false;
  for (; *p && *p != stop && !_IsSciSeparator(*p); p++) {
    if (_IsDigit(*p)) {
      value = value * 10 + (uint32_t)(*p - '0');
      if (value > 100000)  // far beyond any double; keeps the power finite
        value = 100000;
    } else if (*p == '-') {
      negative = true;
    }
  }
  return negative ? -(int)value : (int)value;
}

static bool _IsExponentLetter(char c)
{
  return c == 'e' || c == 'E';
}

double YStr_StringToDoubleSci(const char *text)
{
  if (!text)
    return 0;
  _Number n;
  for (const char *p = text; *p; p++) {
    if (_IsSciSeparator(*p)) {
      if (n.started)
        break;
    } else if (_IsExponentLetter(*p)) {
      p++;
      return n.Double(_ReadExponent(p, 0));
    } else {
      _TakeDecimal(n, *p);
    }
  }
  return n.Double();
}

double YStr_StringToDoubleSciI(const char **cursor, char stop, uint8_t *found)
{
  if (found)
    *found = 0;
  if (!cursor || !*cursor)
    return 0;
  const char *p = *cursor;
  _Number n;
  int exponent = 0;
  for (; *p; p++) {
    // A separator after the number ends it even when it is the stop character.
    if (_IsSciSeparator(*p) && n.started)
      break;
    if (*p == stop)
      break;
    if (_IsSciSeparator(*p))
      continue;
    if (_IsExponentLetter(*p)) {
      if (!n.started) {
        // No number before the exponent letter: move on to the stop or the end.
        while (*p && *p != stop)
          p++;
        break;
      }
      p++;
      exponent = _ReadExponent(p, stop);
      break;
    }
    _TakeDecimal(n, *p);
  }
  // A separator that ended the number is passed with the ones after it.
  if (n.started)
    while (_IsSciSeparator(*p))
      p++;
  *cursor = p;
  if (found)
    *found = n.started;
  return n.started ? n.Double(exponent) : 0;
}

double YStr_StringToDoubleSkipSpaceAtEnd(const char **cursor)
{
  if (!cursor || !*cursor)
    return 0;
  const char *p = *cursor;
  _Number n;
  for (; *p; p++) {
    if (_IsSpace(*p)) {
      if (n.started) {
        while (_IsSpace(*p))
          p++;
        break;
      }
    } else {
      _TakeDecimal(n, *p);
    }
  }
  *cursor = p;
  return n.Double();
}

// Copies length bytes into the caller's growable buffer; false when it cannot grow.
static bool _StoreToken(const char *start, int64_t length, char **buffer, int64_t *size)
{
  int64_t room = size ? *size : 0;
  if (!*buffer || length >= room) {
    char *grown = (char *)realloc(*buffer, (size_t)length + 1);
    if (!grown)
      return false;
    *buffer = grown;
    if (size)
      *size = length + 1;
  }
  memcpy(*buffer, start, (size_t)length);
  (*buffer)[length] = 0;
  return true;
}

int64_t YStr_StringToToken(const char **cursor, char **buffer, int64_t *size)
{
  if (!cursor || !*cursor || !buffer || !size)
    return YRES_INVALID_PARAMETERS;
  const char *start = *cursor;
  while (_IsBlank(*start))
    start++;
  const char *end = start;
  while (*end && !_IsBlank(*end))
    end++;
  if (end == start)
    return 0;
  if (!_StoreToken(start, end - start, buffer, size))
    return YRES_NO_MEMORY;
  *cursor = end;
  return end - start;
}

int64_t YStr_StringToTokenQ(const char **cursor, char **buffer, int64_t *size)
{
  if (!cursor || !*cursor || !buffer)
    return YRES_INVALID_PARAMETERS;
  const char *p = *cursor;
  while (*p && *p != ']' && *p != '"')
    p++;
  if (*p != '"') {
    *buffer = nullptr;
    *cursor = p;
    return 0;
  }
  const char *start = ++p;
  while (*p && *p != ']' && *p != '"')
    p++;
  int64_t length = p - start;
  if (length > 0 && !_StoreToken(start, length, buffer, size))
    return YRES_NO_MEMORY;
  *cursor = *p == '"' ? p + 1 : p;
  return length;
}

// One "%d" of scanf: white space, an optional sign and at least one digit.
// Values are clamped to keep the arithmetic defined.
static bool _ScanInt(const char *&p, int &value)
{
  while (_IsBlank(*p) || *p == '\v' || *p == '\f')
    p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    p++;
  if (!_IsDigit(*p))
    return false;
  int64_t v = 0;
  for (; _IsDigit(*p); p++)
    if (v < 1000000000)
      v = v * 10 + (*p - '0');
  value = (int)(negative ? -v : v);
  return true;
}

int64_t YStr_EXIFDateTimeStringToSeconds(const char *text)
{
  if (!text)
    return -1;
  // "%d:%d:%d %d:%d:%d"
  static const char separators[] = ":: ::";
  int fields[6];
  const char *p = text;
  for (int i = 0; i < 6; i++) {
    if (i > 0) {
      if (separators[i - 1] == ' ') {
        while (_IsBlank(*p) || *p == '\v' || *p == '\f')
          p++;
      } else if (*p++ != ':') {
        return -1;
      }
    }
    if (!_ScanInt(p, fields[i]))
      return -1;
  }
  struct tm t = {};
  t.tm_year = fields[0] - 1900;
  t.tm_mon = fields[1] - 1;
  t.tm_mday = fields[2];
  t.tm_hour = fields[3];
  t.tm_min = fields[4];
  t.tm_sec = fields[5];
  t.tm_isdst = 0;
  return (int64_t)mktime(&t);
}
