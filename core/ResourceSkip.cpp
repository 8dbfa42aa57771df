// Stepping over stored values: the bytes each encoding occupies, checked
// against the end of the data, and the print of a skipped value that the
// reader's messages end with.
#include "ResourceCodec.h"
#include "ResourceReadPrivate.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdio.h>
#include <string.h>

namespace yres {

// Declared ahead because the two functions call each other: a colour value is itself a list, and
// the entries of that list are measured by _SkipValue again.
int64_t _SkipList(const YResContext *context, const uint8_t *end, const uint8_t *p, int depth);

// Nothing here is checked against the end of the data, so p, tag and n must describe a value that
// _SkipValue has already accepted. Values that are not plain numbers, and those with pointer bits
// in the tag, print nothing; neither does a number type missing from the table.
void _PrintSkipped(const uint8_t *p, uint32_t tag, int64_t n)
{
  const uint32_t base = tag & YRESTYPE_BASE_MASK;
  const bool counted = tag & YRESTYPE_COUNT;
  struct Form {
    uint32_t type;
    const char *single, *many, *element;
  };
  static const Form forms[] = {
      {YRESTYPE_BOOLEAN, " BOOLEAN = %d", " BOOLEAN[%lld]", " %02x"},
      {YRESTYPE_INT8, " CHAR = %02x", " CHAR[%lld]", " %02x"},
      {YRESTYPE_UINT8, " UCHAR = %02x", " UCHAR[%lld]", " %02x"},
      {YRESTYPE_INT32, " INT32 = %d", " INT32[%lld]", " %d"},
      {YRESTYPE_UINT32, " UINT32 %d", " UINT32[%lld]", " %d"},
      {YRESTYPE_INT64, " INT64 = %lld", " INT64[%lld]", " %lld"},
      {YRESTYPE_UINT64, " UINT64 %lld", " UINT64[%lld]", " %lld"},
      {YRESTYPE_FLOAT32, " FLOAT32 = %f", " FLOAT32[%lld]", " %f"},
      {YRESTYPE_FLOAT64, " FLOAT64 = %lf", " FLOAT64[%lld]", " %lf"},
  };
  const Encoding e = _Encoding(tag);
  if (e.kind != K_NUMBER || (tag & YRESTYPE_PTR_MASK))
    return;
  // The bits are assembled from big-endian bytes and then copied into the float, which avoids both
  // unaligned reads and type punning. Each format has to suit the argument type its case passes:
  // double, long long or int.
  auto print = [&](const char *format, const uint8_t *q) {
    switch (base) {
    case YRESTYPE_FLOAT32: {
      uint32_t bits = _Get32(q);
      float v;
      memcpy(&v, &bits, sizeof v);
      printf(format, (double)v);
      break;
    }
    case YRESTYPE_FLOAT64:
    case YRESTYPE_FLOAT64_2:
    case YRESTYPE_FLOAT64_3:
    case YRESTYPE_FLOAT64_4: {
      uint64_t bits = _Get64(q);
      double v;
      memcpy(&v, &bits, sizeof v);
      printf(format, v);
      break;
    }
    case YRESTYPE_FLOAT32_2:
    case YRESTYPE_FLOAT32_3:
    case YRESTYPE_FLOAT32_4: {
      uint32_t bits = _Get32(q);
      float v;
      memcpy(&v, &bits, sizeof v);
      printf(format, (double)v);
      break;
    }
    case YRESTYPE_INT64:
    case YRESTYPE_UINT64: printf(format, (long long)_Get64(q)); break;
    case YRESTYPE_INT32:
    case YRESTYPE_UINT32: printf(format, (int)_Get32(q)); break;
    default: printf(format, (int)q[0]); break;
    }
  };
  // Vector types print their element count whether or not the tag carries one. The name lookup
  // relies on the six type values being consecutive and in the order of the array.
  if (base >= YRESTYPE_FLOAT32_2 && base <= YRESTYPE_FLOAT64_4) {
    static const char *const names[] = {"FLOAT32_2", "FLOAT32_3", "FLOAT32_4",
                                        "FLOAT64_2", "FLOAT64_3", "FLOAT64_4"};
    printf("\n%s x %lld =", names[base - YRESTYPE_FLOAT32_2], (long long)n);
    const char *element = base <= YRESTYPE_FLOAT32_4 ? " %f" : " %lf";
    for (int64_t i = 0; i < n; i++) {
      if (i > 0)
        printf(" ");
      // The position moves by one scalar at a time, so two elements of three components print six
      // numbers.
      for (int c = 0; c < e.components; c++, p += e.scalar)
        print(element, p);
    }
    return;
  }
  for (const Form &form : forms) {
    if (form.type != base)
      continue;
    if (!counted) {
      print(form.single, p);
      return;
    }
    printf(form.many, (long long)n);
    printf(" =\n");
    for (int64_t i = 0; i < n; i++, p += e.scalar)
      print(form.element, p);
    return;
  }
}

// The result is the size of the value alone, without tag, count or name, which _EntryHead
// measures. Each case compares with the bytes left before it reads or multiplies.
int64_t _SkipValue(const YResContext *context, const uint8_t *end, const uint8_t *p, uint32_t tag, int64_t n, int depth)
{
  const Encoding e = _Encoding(tag);
  const int64_t left = end - p;
  // Texts have no stored total length, so they are walked one by one, each starting where the
  // previous NUL ended.
  auto texts = [&](int64_t (*length)(const uint8_t *, const uint8_t *)) -> int64_t {
    const uint8_t *q = p;
    for (int64_t i = 0; i < n; i++) {
      int64_t l = length(q, end);
      if (l < 0)
        return l;
      q += l;
    }
    return q - p;
  };
  switch (e.kind) {
  case K_EMPTY: return 0;
  case K_NUMBER: {
    const int64_t element = (int64_t)e.scalar * e.components;
    // Dividing the remaining bytes, not multiplying n, keeps a huge count from overflowing. With
    // 47 bytes left and 12-byte elements at most 3 fit, so a count of 4 is refused.
    return n <= left / element ? n * element : (int64_t)YRES_PREMATURE_END;
  }
  case K_CLASS:
  case K_OBJECT: return n <= left / 4 ? 4 * n : (int64_t)YRES_PREMATURE_END;
  case K_STRING: return _TextLength(p, end);
  // Even an empty text takes one byte, so a count above the bytes left is refused before the walk;
  // for 16-bit texts the minimum is two bytes each.
  case K_STRINGPTR: return n <= left ? texts(_TextLength) : (int64_t)YRES_PREMATURE_END;
  case K_STRING16PTR: return n <= left / 2 ? texts(_Text16Length) : (int64_t)YRES_PREMATURE_END;
  case K_MEMBER: {
    int64_t name = _TextLength(p, end);
    // A negative length is passed on as the error, and a length of 1 is an empty name, which the
    // writer stores alone when there is no member or object.
    if (name <= 1)
      return name;
    if (left - name < 4)
      return YRES_PREMATURE_END;
    // Behind the name come a 16-bit type and a 16-bit class index. The writer's 0xFFFF has the top
    // bit set and is followed by the class name; for the name "Pos" the name, type and index take
    // 4 + 4 = 8 bytes.
    if (!(_Get16(p + name + 2) & 0x8000))
      return name + 4;
    int64_t cls = _TextLength(p + name + 4, end);
    return cls < 0 ? cls : name + 4 + cls;
  }
  case K_CUSTOM:
    if (left < 4 || _Get32(p) > (uint64_t)(left - 4))
      return YRES_PREMATURE_END;
    return 4 + (int64_t)_Get32(p);
  // Depth grows by one for each colour inside a colour, which bounds the recursion whatever the
  // data holds. Starting from depth 0, eight nested levels are followed and a ninth is refused.
  case K_COLOR: return depth < kMaxDepth ? _SkipList(context, end, p, depth + 1) : (int64_t)YRES_CORRUPT_DATA;
  case K_UNKNOWN: break;
  }
  char typeText[YRES_TYPE_TEXT_SIZE];
  printf("%s() %s:%d   %sIMPLEMENT ME Type: %04x %s%s", "_SkipValue", Y_FILE_NAME, __LINE__, YCodeRed,
         tag, YRes_TypeToString(tag, typeText), YCodeNormal);
  return YRES_CORRUPT_DATA;
}

// The count defaults to 1 when the tag has no count bit. A counted entry named "ab" has a head of
// 2 + 4 + 3 = 9 bytes. The returned name points into the image, so it lasts no longer than the
// image does.
int64_t _EntryHead(const YResContext *context, const uint8_t *end, const uint8_t *p, uint32_t *tag, int64_t *n, const char **name)
{
  if (end - p < 2)
    return YRES_PREMATURE_END;
  const uint8_t *q = p;
  *tag = _Get16(q);
  q += 2;
  *n = 1;
  if (*tag & YRESTYPE_COUNT) {
    if (end - q < 4)
      return YRES_PREMATURE_END;
    *n = _Get32(q);
    q += 4;
  }
  *name = nullptr;
  if (context->Flags & YRESCONTEXT_NAMES) {
    int64_t length = _TextLength(q, end);
    if (length < 0)
      return length;
    *name = (const char *)q;
    q += length;
  }
  return q - p;
}

int64_t _SkipList(const YResContext *context, const uint8_t *end, const uint8_t *p, int depth)
{
  const uint8_t *q = p;
  // From format 2 on a list opens with a 16-bit marker, which is stepped over without looking at
  // its value.
  if (context->Format >= 2) {
    if (end - q < 2)
      return YRES_PREMATURE_END;
    q += 2;
  }
  while (q < end) {
    // The end marker is tested before the bytes are taken as a tag, and its two bytes belong to
    // the returned length. An empty list of format 2 or later thus measures 4.
    if (end - q >= 2 && _Get16(q) == 0x00FB)
      return q + 2 - p;
    uint32_t tag;
    int64_t n;
    const char *name;
    int64_t head = _EntryHead(context, end, q, &tag, &n, &name);
    if (head < 0)
      return head;
    int64_t value = _SkipValue(context, end, q + head, tag, n, depth);
    if (value < 0)
      return value;
    // A head is at least two bytes long, so the loop advances even over values that occupy none.
    q += head + value;
  }
  return YRES_PREMATURE_END;
}

} // namespace yres
