/* Allocation, string duplication and the multiply-with-carry generator. */
#ifndef YCORE_MEMORY_H
#define YCORE_MEMORY_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* Generator state; x0 holds the newest value. */
typedef struct YRandom {
  uint32_t x0, x1, x2, x3, carry;
} YRandom;

void Y_MallocInit(void);
void Y_MallocFree(void);
void *YMallocClr(size_t size);
int Y_GetMemoryUse(void);

int64_t YStrLenW16(const uint16_t *s);
int64_t YStrLenW(const int32_t *s);
int64_t YStrLenW16Unaligned(const void *bytes);
int64_t YStrLenW32Unaligned(const void *bytes);

char *YStrDup(const char *s);
char *YStrDupU(const char *s);
char *YStrDupLine(const char *s);
char *YStrNDup(const char *s, int64_t n);
uint16_t *YStrDupW16(const uint16_t *s);
int32_t *YStrDupW(const int32_t *s);
int32_t *YStrDup8toW(const char *s);
char *YStrDupWto8(const int32_t *s);
char *YStrDupSuffix(const char *s, const char *suffix);

/* Sets bytes bytes from p to 0, as memset does, through a call into the C
   library. A memset of a record of known size some hundred bytes long is
   compiled into a string instruction, which takes several times as long
   there as the library's vector stores; per-sample records of the ray
   tracer are cleared through this instead. */
void Y_ZeroBytes(void *p, size_t bytes);

int Yasprintf(char **out, const char *format, ...) __attribute__((format(printf, 2, 3)));

void Y_RandomInit(uint32_t seed, YRandom *state);
/* Seeds states[i] from seeds[i] for count generators, each exactly as
   Y_RandomInit would, several at a time. */
void Y_RandomInitMany(const uint32_t *seeds, YRandom *states, int64_t count);
/* Whether Y_RandomInitMany uses the processor's widest registers where it
   has them (AVX2); set (the default) unless tests clear it to check the
   narrower path. */
extern bool _Y_RandomInitWide;

Y_END_DECLS

#ifdef __cplusplus
/* size bytes for a large block, released with free: blocks of
   Y_LARGE_BLOCK bytes and up are aligned to it and asked to live on huge
   pages (silently on small pages where the kernel refuses). Zero-filled
   when asked; null when memory runs out. */
constexpr size_t Y_LARGE_BLOCK = (size_t)2 << 20;
void *_Y_MallocLarge(size_t size, bool zero);
/* Asks the system to back the whole huge pages inside [p, p + bytes) with
   huge pages, before the range is first touched: an array read at random
   then misses far fewer address translations. */
void _Y_AdviseHugePages(void *p, size_t bytes);

/* One step of the generator; returns the new x0. */
static inline uint32_t YRandom_Next(YRandom *r)
{
  uint64_t sum = 2111111111ull * r->x3 + 1492ull * r->x2 + 1776ull * r->x1 + 5115ull * r->x0 + r->carry;
  r->x3 = r->x2;
  r->x2 = r->x1;
  r->x1 = r->x0;
  r->x0 = (uint32_t)sum;
  r->carry = (uint32_t)(sum >> 32);
  return r->x0;
}

#endif

#endif
