/* What the binary resource image holds for each type code, and big-endian
   access to its bytes. The writer, the size functions, the readers and the
   skipper all decide by _Encoding, so that what one writes the others count,
   read and step over alike. Private to the core library. */
#ifndef YCORE_RESOURCECODEC_H
#define YCORE_RESOURCECODEC_H

#include "ycore/Resource.h"

#include <stdint.h>
#include <string.h>

namespace yres {

enum Kind {
  K_EMPTY,       /* no value bytes */
  K_NUMBER,      /* n elements of Components scalars of Scalar bytes */
  K_STRING,      /* one text and its NUL */
  K_STRINGPTR,   /* n texts, each with its NUL */
  K_STRING16PTR, /* n texts of 16-bit characters, each with 0x0000 */
  K_COLOR,       /* one nested resource list */
  K_CLASS,       /* n 32-bit class indices */
  K_MEMBER,      /* a member reference */
  K_OBJECT,      /* n 32-bit object indices */
  K_CUSTOM,      /* a 32-bit length and that many bytes */
  K_UNKNOWN      /* a code without meaning: cannot be stepped over */
};

struct Encoding {
  Kind kind;
  int scalar;      /* K_NUMBER: bytes of one scalar */
  int components;  /* K_NUMBER: scalars per element */
};

/* The encoding of a type code, from a record's Type or a stored tag. */
static inline Encoding _Encoding(uint32_t type)
{
  const uint32_t code = type & YRESTYPE_MASK;
  const uint32_t base = code & YRESTYPE_BASE_MASK;
  const bool dynamic = type & YRESTYPE_DYNAMIC;
  Encoding e{K_UNKNOWN, 0, 0};
  switch (base) {
  case YRESTYPE_BOOLEAN:
  case YRESTYPE_INT8:
  case YRESTYPE_UINT8: e = {K_NUMBER, 1, 1}; break;
  case YRESTYPE_INT16:
  case YRESTYPE_UINT16:
  case YRESTYPE_FLOAT16: e = {K_NUMBER, 2, 1}; break;
  case YRESTYPE_INT32:
  case YRESTYPE_UINT32:
  case YRESTYPE_FLOAT32: e = {K_NUMBER, 4, 1}; break;
  case YRESTYPE_INT64:
  case YRESTYPE_UINT64:
  case YRESTYPE_FLOAT64: e = {K_NUMBER, 8, 1}; break;
  case YRESTYPE_FLOAT16_2:
  case YRESTYPE_FLOAT16_3:
  case YRESTYPE_FLOAT16_4: e = {K_NUMBER, 2, (int)(base - YRESTYPE_FLOAT16_2) + 2}; break;
  case YRESTYPE_FLOAT32_2:
  case YRESTYPE_FLOAT32_3:
  case YRESTYPE_FLOAT32_4: e = {K_NUMBER, 4, (int)(base - YRESTYPE_FLOAT32_2) + 2}; break;
  case YRESTYPE_FLOAT64_2:
  case YRESTYPE_FLOAT64_3:
  case YRESTYPE_FLOAT64_4: e = {K_NUMBER, 8, (int)(base - YRESTYPE_FLOAT64_2) + 2}; break;
  case YRESTYPE_STRING: e.kind = dynamic ? K_EMPTY : K_STRING; break;
  case YRESTYPE_STRINGPTR: e.kind = K_STRINGPTR; break;
  case YRESTYPE_STRING16PTR: e.kind = K_STRING16PTR; break;
  case YRESTYPE_COLOR: e.kind = dynamic ? K_EMPTY : K_COLOR; break;
  case YRESTYPE_CLASS: e.kind = K_CLASS; break;
  case YRESTYPE_MEMBER: e.kind = dynamic ? K_EMPTY : K_MEMBER; break;
  case YRESTYPE_OBJECT: e.kind = K_OBJECT; break;
  case YRESTYPE_CUSTOM: e.kind = K_CUSTOM; break;
  case YRESTYPE_RESERVED00:
  case YRESTYPE_RESERVED01:
  case YRESTYPE_RESERVED11:
  case YRESTYPE_RESERVED12:
  case YRESTYPE_RESERVED13:
  case YRESTYPE_RESERVED14:
  case YRESTYPE_RESERVED15:
  case YRESTYPE_STRUCT:
  case YRESTYPE_SET:
  case YRESTYPE_FLEX_PTRS:
  case YRESTYPE_FLEX_STRUCT:
  case YRESTYPE_GLTexture:
  case YRESTYPE_POINTER: e.kind = K_EMPTY; break;
  default: return e;
  }
  // A pointer level leaves no value, except for the list of texts.
  if ((code & YRESTYPE_PTR_MASK) && !(e.kind == K_STRINGPTR && (code & YRESTYPE_PTR_MASK) == YRESTYPE_PTR1))
    e = {K_EMPTY, 0, 0};
  return e;
}

/* Big-endian access. */
static inline uint16_t _Get16(const uint8_t *p) { return (uint16_t)(p[0] << 8 | p[1]); }
static inline uint32_t _Get32(const uint8_t *p)
{
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}
static inline uint64_t _Get64(const uint8_t *p) { return (uint64_t)_Get32(p) << 32 | _Get32(p + 4); }
static inline void _Put16(uint8_t *p, uint16_t v)
{
  p[0] = (uint8_t)(v >> 8);
  p[1] = (uint8_t)v;
}
static inline void _Put32(uint8_t *p, uint32_t v)
{
  _Put16(p, (uint16_t)(v >> 16));
  _Put16(p + 2, (uint16_t)v);
}

/* Copies count scalars of size bytes, reversing the bytes of each: machine
   order to big-endian and back (the machines are little-endian). */
static inline void _SwapCopy(void *dst, const void *src, int64_t count, int size)
{
  uint8_t *d = (uint8_t *)dst;
  const uint8_t *s = (const uint8_t *)src;
  if (size == 1) {
    memcpy(d, s, (size_t)count);
    return;
  }
  for (int64_t i = 0; i < count; i++, d += size, s += size)
    for (int k = 0; k < size; k++)
      d[k] = s[size - 1 - k];
}

/* Number of records of a list: its count, or those before the first record
   of Type 0 when the count is 0 or less. */
static inline int64_t _ListLength(const YResource *records, int64_t count)
{
  if (!records)
    return 0;
  if (count > 0)
    return count;
  int64_t n = 0;
  while (records[n].Type != 0)
    n++;
  return n;
}

} // namespace yres

#endif
