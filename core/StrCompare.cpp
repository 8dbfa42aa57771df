// String comparison, case and length, bounded building, splitting and unique names.
#include "ycore/StrCompare.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <string_view>

#include "ycore/List.h"
#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "StrCaseTable.h"

uint8_t YStr_LowerCaseTable[256];

// Filled on first use; the static initialisation is safe when the first
// case-folded comparisons run on several threads at once.
const uint8_t *_YStr_UpperCaseTable()
{
  static const struct _Table {
    uint8_t bytes[256];
    _Table()
    {
      for (int i = 0; i < 256; i++)
        bytes[i] = (uint8_t)((i >= 'a' && i <= 'z') ? i - 'a' + 'A' : i);
    }
  } table;
  return table.bytes;
}

// Null rules shared by the equality tests: null equals only null.
// Returns -1 when both are valid and the caller must compare.
static int _NullEqual(const void *a, const void *b)
{
  if (!a)
    return b == nullptr;
  if (!b)
    return 0;
  return -1;
}

int YStr_Equal(const char *a, const char *b)
{
  int nullResult = _NullEqual(a, b);
  if (nullResult >= 0)
    return nullResult;
  return strcmp(a, b) == 0;
}

int YStr_Equal8toW(const char *a, const int32_t *w)
{
  int nullResult = _NullEqual(a, w);
  if (nullResult >= 0)
    return nullResult;
  // Each byte is taken as signed, so 0x80..0xFF never equals a code point 0x80..0xFF.
  for (;; a++, w++) {
    if ((int32_t)(signed char)*a != *w)
      return 0;
    if (*w == 0)
      return 1;
  }
}

int YStr_EqualW(const int32_t *a, const int32_t *b)
{
  int nullResult = _NullEqual(a, b);
  if (nullResult >= 0)
    return nullResult;
  for (;; a++, b++) {
    if (*a != *b)
      return 0;
    if (*a == 0)
      return 1;
  }
}

// Compares at most n bytes (n < 0: without bound) after mapping through table (null: raw).
static int _BoundedEqual(const char *a, const char *b, int64_t n, const uint8_t *table)
{
  for (int64_t i = 0; n < 0 || i < n; i++) {
    uint8_t ca = (uint8_t)a[i], cb = (uint8_t)b[i];
    if (table) {
      ca = table[ca];
      cb = table[cb];
    }
    if (ca != cb)
      return 0;
    if (ca == 0)
      return 1;
  }
  return 1;
}

int YStr_EqualNoCase(const char *a, const char *b)
{
  int nullResult = _NullEqual(a, b);
  if (nullResult >= 0)
    return nullResult;
  return _BoundedEqual(a, b, -1, _YStr_UpperCaseTable());
}

int YStr_NEqual(const char *a, const char *b, int32_t n)
{
  return YStr_EqualMaxLen(a, b, n);
}

int YStr_EqualMaxLen(const char *a, const char *b, int64_t n)
{
  if (n <= 0)
    return 1;
  if (!a || !b)
    return a == b;
  return _BoundedEqual(a, b, n, nullptr);
}

int YStr_NEqualNoCase(const char *a, const char *b, int32_t n)
{
  if (n <= 0)
    return 1;
  if (!a || !b)
    return a == b;
  return _BoundedEqual(a, b, n, _YStr_UpperCaseTable());
}

int YStr_MemEqual(const void *a, const void *b, int64_t n)
{
  if (n <= 0)
    return 1;
  if (!a || !b)
    return a == b;
  return memcmp(a, b, (size_t)n) == 0;
}

char *YStr_StringAfterPrefix(const char *text, const char *prefix)
{
  if (!prefix || !text)
    return (char *)text;
  size_t length = strlen(prefix);
  if (strncmp(text, prefix, length) == 0)
    return (char *)text + length;
  return (char *)text;
}

int YStr_CharToLowerCase(int c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A' + 'a';
  return (int)(signed char)c;
}

uint8_t *YStr_LowerCaseTableInit(void)
{
  for (int i = 0; i < 256; i++)
    YStr_LowerCaseTable[i] = (uint8_t)((i >= 'A' && i <= 'Z') ? i - 'A' + 'a' : i);
  return YStr_LowerCaseTable;
}

int64_t YStr_Len(const char *s)
{
  return s ? (int64_t)strlen(s) : 0;
}

int64_t YStr_LenT(const char *s, int type)
{
  if (!s)
    return 0;
  switch (type) {
  case 1:
    return (int64_t)strlen(s);
  case 2:  // a line without its line end; a text without one ends at its NUL
  case 3:
    return (int64_t)strcspn(s, "\n\r");
  default:
    return 0;
  }
}

int YStr_StringPadToLength(char *s, int64_t width)
{
  if (!s)
    return YRES_INVALID_PARAMETERS;
  int64_t length = (int64_t)strlen(s);
  if (width <= length)
    return YRES_NO_DATA;
  memset(s + length, ' ', (size_t)(width - length));
  s[width] = 0;
  return YRES_SUCCESS;
}

char *YStr_Append(char **cursor, const char *s, int64_t *room)
{
  if (!cursor || !*cursor || !s || !room)
    return nullptr;
  int64_t length = (int64_t)strlen(*cursor), slength = (int64_t)strlen(s);
  if (length + slength + 1 >= *room)
    return nullptr;
  memcpy(*cursor + length, s, (size_t)slength + 1);
  *cursor += length + slength;
  *room -= length + slength;
  return *cursor;
}

char **YStr_StringListToArray(const char *s, int64_t *count, char sep)
{
  char **array = nullptr;
  int64_t n = 0;
  if (s) {
    std::string_view text(s);
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(sep, start);
      if (end == std::string_view::npos)
        end = text.size();
      if (end > start) {
        char *piece = YStrNDup(s + start, (int64_t)(end - start));
        // A piece that cannot be stored is dropped.
        if (piece && YLst_PointerAdd((void ***)&array, &n, piece) != 0)
          free(piece);
      }
      start = end + 1;
    }
  }
  if (count)
    *count = n;
  return array;
}

char *YStr_CorrectFormatString(const char *s)
{
  if (!s)
    return nullptr;
  size_t percents = 0, length = 0;
  for (; s[length]; length++)
    percents += s[length] == '%';
  if (percents == 0)
    return (char *)s;
  char *out = (char *)malloc(length + percents + 1);
  if (!out)
    return nullptr;
  char *o = out;
  for (const char *p = s; *p; p++) {
    *o++ = *p;
    if (*p == '%')
      *o++ = '%';
  }
  *o = 0;
  return out;
}

// Index where the scan backwards over trailing digits stops; it never goes
// before the second byte (index 1), or index 0 for a one-byte name.
static size_t _TrailingDigitsStop(std::string_view name)
{
  size_t i = name.size() - 1;
  while (i > 1 && name[i] >= '0' && name[i] <= '9')
    i--;
  return i;
}

static bool _NameTaken(const std::string &candidate, char *const *names, int64_t count)
{
  for (int64_t i = 0; i < count; i++)
    if (names[i] && candidate == names[i])
      return true;
  return false;
}

// Tries the name itself, then base-1, base-2, ... until no entry equals it.
static char *_UniqueFrom(const char *name, const std::string &base, char *const *names, int64_t count)
{
  std::string candidate = name;
  for (long long k = 1; _NameTaken(candidate, names, count); k++)
    candidate = base + "-" + std::to_string(k);
  return YStrDup(candidate.c_str());
}

char *YStr_StringGetUnique(const char *name, char *const *names, int64_t count)
{
  if (!name || count < 0 || (count > 0 && !names))
    return nullptr;
  if (count == 0)
    return YStrDup(name);
  // "Cube-3" and "Cube-" have the base "Cube"; any other name is its own base.
  std::string_view view(name);
  std::string base(view);
  if (!view.empty()) {
    size_t stop = _TrailingDigitsStop(view);
    if (view[stop] == '-')
      base = view.substr(0, stop);
  }
  return _UniqueFrom(name, base, names, count);
}

char *YStr_StringGetAndAddUniqueA(const char *name, char ***names, int64_t *count, int64_t *allocated)
{
  if (!name || !names || !count || !allocated || *count < 0 || (*count > 0 && !*names))
    return nullptr;
  // The base drops the trailing digits: "Cube-3" and "Cube12" both give "Cube";
  // when every byte after the first is a digit the base is the first byte.
  std::string_view view(name);
  std::string base;
  if (!view.empty()) {
    size_t stop = _TrailingDigitsStop(view);
    if (view[stop] == '-')
      base = view.substr(0, stop);
    else if (view[stop] >= '0' && view[stop] <= '9')
      base = view.substr(0, 1);
    else
      base = view.substr(0, stop + 1);
  }
  char *unique = _UniqueFrom(name, base, *names, *count);
  if (!unique)
    return nullptr;
  char *copy = YStrDup(unique);
  if (!copy || YLst_PointerAddA((void ***)names, count, allocated, 16, unique) != 0) {
    free(unique);
    free(copy);
    return nullptr;
  }
  return copy;
}
