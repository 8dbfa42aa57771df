// Allocation, string duplication and the multiply-with-carry generator.
#include "ycore/Memory.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include "ycore/Log.h"
#include "ycore/Result.h"

/* ---- Allocation ---- */

void Y_MallocInit(void) {}
void Y_MallocFree(void) {}

void *YMallocClr(size_t size) { return _Y_MallocLarge(size, true); }

// Touching a fresh page costs a fault per 4 KiB page; on a 2 MiB huge page
// one fault covers 512 of them, which makes writing a new large block about
// as fast as writing a warm one.
void *_Y_MallocLarge(size_t size, bool zero)
{
  if (size < Y_LARGE_BLOCK)
    return zero ? calloc(1, size) : malloc(size);
  void *block = nullptr;
  if (posix_memalign(&block, Y_LARGE_BLOCK, size) != 0)
    return nullptr;
  size_t pages = (size + 4095) & ~(size_t)4095;
  madvise(block, pages, MADV_HUGEPAGE);
  if (zero)
    memset(block, 0, size);
  return block;
}

int Y_GetMemoryUse(void) { return YRES_UNSUPPORTED_OPERATION; }

/* ---- Lengths ---- */

/* Units before the 0 unit of a terminated array; 0 for a null pointer. */
template <typename Unit> static int64_t _Mem_Length(const Unit *s)
{
  int64_t n = 0;
  if (s)
    while (s[n])
      n++;
  return n;
}

int64_t YStrLenW16(const uint16_t *s) { return _Mem_Length(s); }
int64_t YStrLenW(const int32_t *s) { return _Mem_Length(s); }

/* Groups of width bytes at any address before a group of width 0 bytes. */
static int64_t _Mem_GroupsBeforeZero(const void *bytes, int width)
{
  if (!bytes)
    return 0;
  const unsigned char *p = (const unsigned char *)bytes;
  static const unsigned char zero[4] = {0, 0, 0, 0};
  int64_t n = 0;
  while (memcmp(p, zero, (size_t)width) != 0) {
    p += width;
    n++;
  }
  return n;
}

int64_t YStrLenW16Unaligned(const void *bytes) { return _Mem_GroupsBeforeZero(bytes, 2); }
int64_t YStrLenW32Unaligned(const void *bytes) { return 2 * _Mem_GroupsBeforeZero(bytes, 4); }

/* ---- Duplicates ---- */

/* A new copy of n units followed by a 0 unit; null when memory runs out. */
template <typename Unit> static Unit *_Mem_CopyUnits(const Unit *s, int64_t n)
{
  Unit *copy = (Unit *)malloc(((size_t)n + 1) * sizeof(Unit));
  if (!copy)
    return nullptr;
  if (n)
    memcpy(copy, s, (size_t)n * sizeof(Unit));
  copy[n] = 0;
  return copy;
}

char *YStrDup(const char *s) { return s ? _Mem_CopyUnits(s, (int64_t)strlen(s)) : nullptr; }
char *YStrDupU(const char *s) { return YStrDup(s); }

char *YStrDupLine(const char *s)
{
  return s ? _Mem_CopyUnits(s, (int64_t)strcspn(s, "\n")) : nullptr;
}

char *YStrNDup(const char *s, int64_t n)
{
  return s && n >= 0 ? _Mem_CopyUnits(s, n) : nullptr;
}

uint16_t *YStrDupW16(const uint16_t *s) { return s ? _Mem_CopyUnits(s, YStrLenW16(s)) : nullptr; }
int32_t *YStrDupW(const int32_t *s) { return s ? _Mem_CopyUnits(s, YStrLenW(s)) : nullptr; }

int32_t *YStrDup8toW(const char *s)
{
  if (!s)
    return nullptr;
  size_t n = strlen(s);
  int32_t *w = (int32_t *)malloc((n + 1) * sizeof(int32_t));
  if (!w)
    return nullptr;
  // Sign extension: bytes 0x80 to 0xFF become -128 to -1.
  for (size_t i = 0; i <= n; i++)
    w[i] = (int32_t)(signed char)s[i];
  return w;
}

char *YStrDupWto8(const int32_t *s)
{
  if (!s)
    return nullptr;
  int64_t n = YStrLenW(s);
  char *t = (char *)malloc((size_t)n + 1);
  if (!t)
    return nullptr;
  for (int64_t i = 0; i < n; i++)
    t[i] = s[i] > 255 ? '.' : (char)(s[i] & 0xFF);
  t[n] = 0;
  return t;
}

char *YStrDupSuffix(const char *s, const char *suffix)
{
  size_t a = s ? strlen(s) : 0, b = suffix ? strlen(suffix) : 0;
  if (a + b == 0)
    return nullptr;
  char *t = (char *)malloc(a + b + 1);
  if (!t)
    return nullptr;
  if (a)
    memcpy(t, s, a);
  if (b)
    memcpy(t + a, suffix, b);
  t[a + b] = 0;
  return t;
}

/* ---- Formatted allocation ---- */

int Yasprintf(char **out, const char *format, ...)
{
  if (!out || !format) {
    if (out)
      *out = nullptr;
    return YRES_INVALID_PARAMETERS;
  }
  *out = nullptr;
  va_list args, measure;
  va_start(args, format);
  va_copy(measure, args);
  // Measure first so that the result holds the whole text, however long.
  int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  char *text = length >= 0 ? (char *)malloc((size_t)length + 1) : nullptr;
  if (text)
    vsnprintf(text, (size_t)length + 1, format, args);
  va_end(args);
  if (!text) {
    printf("%s() %s:%d  Could not allocate memory\n", __func__, Y_FILE_NAME, __LINE__);
    return length < 0 ? length : YRES_NO_MEMORY;
  }
  *out = text;
  return length;
}

/* ---- Random numbers ---- */

void Y_RandomInit(uint32_t seed, YRandom *state)
{
  if (!state)
    return;
  uint32_t s = seed;
  uint32_t *words[5] = {&state->x0, &state->x1, &state->x2, &state->x3, &state->carry};
  for (uint32_t *w : words) {
    s = s * 29943829u - 1u;
    *w = s;
  }
  for (int i = 0; i < 19; i++)
    YRandom_Next(state);
}
