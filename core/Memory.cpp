// Allocation, string duplication and the multiply-with-carry generator.
#include "ycore/Memory.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <immintrin.h>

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
  _Y_AdviseHugePages(block, size);
  if (zero)
    memset(block, 0, size);
  return block;
}

void _Y_AdviseHugePages(void *p, size_t bytes)
{
  const uintptr_t from = ((uintptr_t)p + Y_LARGE_BLOCK - 1) & ~(uintptr_t)(Y_LARGE_BLOCK - 1);
  const uintptr_t to = ((uintptr_t)p + bytes) & ~(uintptr_t)(Y_LARGE_BLOCK - 1);
  if (from < to)
    madvise((void *)from, to - from, MADV_HUGEPAGE);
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

// Out of line, so that the memset stays a call whichever size it is given.
void Y_ZeroBytes(void *p, size_t bytes)
{
  if (p && bytes > 0)
    memset(p, 0, bytes);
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

namespace {

constexpr int kWarmUpSteps = 19;

// The five words a seed starts a generator with, x0 first and the carry last.
void _SeedWords(uint32_t seed, uint32_t words[5])
{
  uint32_t s = seed;
  for (int k = 0; k < 5; k++) {
    s = s * 29943829u - 1u;
    words[k] = s;
  }
}

// The lanes of SSE2, which every x86-64 processor has: two generators to a
// register.
namespace sse2 {
using Reg = __m128i;
constexpr int kLanes = 2;
inline Reg Set1(int64_t v) { return _mm_set1_epi64x(v); }
inline Reg Seeds(const uint32_t *s) { return _mm_set_epi64x(s[1], s[0]); }
inline Reg Mul(Reg a, Reg b) { return _mm_mul_epu32(a, b); }
inline Reg Add(Reg a, Reg b) { return _mm_add_epi64(a, b); }
inline Reg Sub(Reg a, Reg b) { return _mm_sub_epi64(a, b); }
inline Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
inline Reg Srl32(Reg a) { return _mm_srli_epi64(a, 32); }
inline void Store(uint64_t *p, Reg a) { _mm_store_si128((__m128i *)p, a); }
#include "RandomLanes.h"
} // namespace sse2

// The lanes of AVX2, where the processor has it: four to a register.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
using Reg = __m256i;
constexpr int kLanes = 4;
inline Reg Set1(int64_t v) { return _mm256_set1_epi64x(v); }
inline Reg Seeds(const uint32_t *s) { return _mm256_set_epi64x(s[3], s[2], s[1], s[0]); }
inline Reg Mul(Reg a, Reg b) { return _mm256_mul_epu32(a, b); }
inline Reg Add(Reg a, Reg b) { return _mm256_add_epi64(a, b); }
inline Reg Sub(Reg a, Reg b) { return _mm256_sub_epi64(a, b); }
inline Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
inline Reg Srl32(Reg a) { return _mm256_srli_epi64(a, 32); }
inline void Store(uint64_t *p, Reg a) { _mm256_store_si256((__m256i *)p, a); }
#include "RandomLanes.h"
} // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

} // namespace

void Y_RandomInit(uint32_t seed, YRandom *state)
{
  if (!state)
    return;
  uint32_t w[5];
  _SeedWords(seed, w);
  *state = {w[0], w[1], w[2], w[3], w[4]};
  for (int i = 0; i < kWarmUpSteps; i++)
    YRandom_Next(state);
}

bool _Y_RandomInitWide = true;

void Y_RandomInitMany(const uint32_t *seeds, YRandom *states, int64_t count)
{
  if (!seeds || !states)
    return;
  int64_t i = 0;
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && _Y_RandomInitWide) {
    for (; i + 8 <= count; i += 8)
      avx2::_RandomInitLanes<2>(seeds + i, states + i);
    if (i + 4 <= count) {
      avx2::_RandomInitLanes<1>(seeds + i, states + i);
      i += 4;
    }
  }
  for (; i + 4 <= count; i += 4)
    sse2::_RandomInitLanes<2>(seeds + i, states + i);
  if (i + 2 <= count) {
    sse2::_RandomInitLanes<1>(seeds + i, states + i);
    i += 2;
  }
  for (; i < count; i++)
    Y_RandomInit(seeds[i], states + i);
}
