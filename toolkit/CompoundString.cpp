// Compound strings: building them from a variable list of typed items,
// the small printf of formatted items, joining, copying, comparing, the
// left-to-right text, the count of drawable segments and the dump.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "ycore/Log.h"
#include "StringPrivate.h"

namespace {

constexpr uint8_t kMagic[3] = {0xDF, 0x80, 0x08};
// Formatted items are expanded into a buffer of this size.
constexpr size_t kFormatBuffer = 4096;

// One collected item: its code, its text or number, and whether the text
// was made here (formatted texts) and is freed after writing.
struct _Item {
  uint8_t Code;
  const char *Text;
  uint32_t Value;
  bool Owned;
};

// Writes segments into a block, or only counts their bytes when it has no
// block, so that the size and the write pass share one description of the
// format. Lengths above the 16-bit form mark the result as too long.
struct _Writer {
  uint8_t *Out = nullptr;
  size_t Count = 0;
  bool TooLong = false;

  void Byte(uint8_t b)
  {
    if (Out)
      Out[Count] = b;
    Count++;
  }
  void Bytes(const void *bytes, size_t n)
  {
    if (Out)
      memcpy(Out + Count, bytes, n);
    Count += n;
  }
  void Length(size_t n)
  {
    if (n > kXyStringMaxContent) {
      TooLong = true;
      n = kXyStringMaxContent;
    }
    if (n > 127) {
      Byte(0x80);
      Byte((uint8_t)(n >> 8));
      Byte((uint8_t)n);
    } else {
      Byte((uint8_t)n);
    }
  }
  void Segment(uint8_t tag, const void *value, size_t n)
  {
    Byte(tag);
    Length(n);
    if (!TooLong)
      Bytes(value, n);
  }
  void Number(uint8_t tag, uint32_t value, int bytes)
  {
    Byte(tag);
    Byte((uint8_t)bytes);
    for (int b = bytes - 1; b >= 0; b--)
      Byte((uint8_t)(value >> (8 * b)));
  }
  void Separator()
  {
    Byte(XYSTRING_SEPARATOR);
    Byte(1);
  }
  // A text item: one segment, or with the split flag one per non-empty
  // line and a separator for every line feed. Empty texts give nothing.
  void Text(uint8_t tag, const char *text, bool split)
  {
    if (!text)
      return;
    if (!split) {
      if (size_t n = strlen(text))
        Segment(tag, text, n);
      return;
    }
    for (const char *line = text;;) {
      const char *feed = strchr(line, '\n');
      size_t n = feed ? (size_t)(feed - line) : strlen(line);
      if (n)
        Segment(tag, line, n);
      if (!feed)
        break;
      Separator();
      line = feed + 1;
    }
  }
  void Item(const _Item &item, bool split)
  {
    uint32_t v = item.Value;
    switch (item.Code) {
    case XYSTRING_FONT:
    case XYSTRING_COLOR_NAME:
      if (item.Text)
        Segment(item.Code, item.Text, strlen(item.Text));
      break;
    case XYSTRING_TEXT:
    case XYSTRING_FORMATTED:
    case XYSTRING_LOCALE_TEXT:
      Text(item.Code, item.Text, split);
      break;
    case XYSTRING_SEPARATOR:
      Separator();
      break;
    case XYSTRING_LINESPACING_PIXELS:
    case XYSTRING_RGB:
      Number(item.Code, v & 0xFFFFFF, 3);
      break;
    case XYSTRING_DIRECTION:
    case XYSTRING_COLOR_INDEX8:
    case XYSTRING_ALIGN:
    case XYSTRING_BYTE16:
      Number(item.Code, v & 0xFF, 1);
      break;
    case XYSTRING_COLOR_INDEX16:
      Number(item.Code, v & 0xFFFF, 2);
      break;
    case XYSTRING_COLOR_INDEX32:
      Number(item.Code, v, 4);
      break;
    case XYSTRING_RGBA:
      // Packed with red in the low byte, written red first.
      Number(item.Code, (v & 0xFF) << 24 | (v & 0xFF00) << 8 | (v >> 8 & 0xFF00) | v >> 24, 4);
      break;
    default:
      break;
    }
  }
};

// The header for a content length, into out (6 bytes of room).
size_t _WriteHeader(uint8_t *out, size_t content)
{
  memcpy(out, kMagic, 3);
  if (content <= 127) {
    out[3] = (uint8_t)content;
    return 4;
  }
  out[3] = 0x80;
  out[4] = (uint8_t)(content >> 8);
  out[5] = (uint8_t)content;
  return 6;
}

size_t _HeaderSize(size_t content)
{
  return content <= 127 ? 4 : 6;
}

// A new block of header and content, null when the content is longer than
// the header can say or memory runs out.
uint8_t *_NewBlock(size_t content, size_t *header)
{
  if (content > kXyStringMaxContent)
    return nullptr;
  *header = _HeaderSize(content);
  auto *block = (uint8_t *)malloc(*header + content);
  if (block)
    _WriteHeader(block, content);
  return block;
}

// Appends one conversion of the small printf, cut at the buffer's end.
struct _Output {
  char *Buffer;
  size_t Size, Count = 0;

  void Put(const char *text, size_t n)
  {
    size_t room = Size - 1 - Count;
    n = std::min(n, room);
    memcpy(Buffer + Count, text, n);
    Count += n;
    Buffer[Count] = 0;
  }
  void Put(const char *text) { Put(text, strlen(text)); }
};

// Expands a format like printf into the buffer (cut at its size) and
// returns the length; see the conversions handled below.
size_t _Format(char *buffer, size_t size, const char *format, va_list *args)
{
  _Output out{buffer, size};
  buffer[0] = 0;
  for (const char *p = format; *p;) {
    if (*p != '%') {
      const char *next = strchr(p, '%');
      size_t n = next ? (size_t)(next - p) : strlen(p);
      out.Put(p, n);
      p += n;
      continue;
    }
    const char *start = p++;
    std::string flags;
    while (*p && strchr("-0 +", *p))
      flags += *p++;
    int width = -1, precision = -1;
    if (*p == '*') {
      width = va_arg(*args, int);
      if (width < 0) {
        flags += '-';
        width = -width;
      }
      p++;
    } else if (*p >= '0' && *p <= '9') {
      width = 0;
      while (*p >= '0' && *p <= '9')
        width = std::min(width * 10 + (*p++ - '0'), (int)size);
    }
    if (*p == '.') {
      p++;
      precision = 0;
      if (*p == '*') {
        precision = va_arg(*args, int);
        p++;
      } else {
        while (*p >= '0' && *p <= '9')
          precision = std::min(precision * 10 + (*p++ - '0'), (int)size);
      }
    }
    int longs = 0;
    bool half = false, longDouble = false;
    while (*p && strchr("hlLzZ", *p)) {
      if (*p == 'h')
        half = true;
      else if (*p == 'L')
        longDouble = true;
      else
        longs++;
      p++;
    }
    // The conversion with its flags, width and precision, handed to the C
    // library's formatter for the field itself.
    auto conversionFormat = [&](const char *conversion) {
      std::string s = "%" + flags;
      if (width >= 0)
        s += std::to_string(width);
      if (precision >= 0)
        s += "." + std::to_string(precision);
      return s + conversion;
    };
    char field[kFormatBuffer];
    char conversion = *p ? *p++ : 0;
    switch (conversion) {
    case '%':
      out.Put("%");
      break;
    case 'c':
      snprintf(field, sizeof field, conversionFormat("c").c_str(), va_arg(*args, int));
      out.Put(field);
      break;
    case 's': {
      const char *text = va_arg(*args, const char *);
      snprintf(field, sizeof field, conversionFormat("s").c_str(), text ? text : "<null>");
      out.Put(field);
      break;
    }
    case 'd':
    case 'i': {
      long long value = longs ? va_arg(*args, long long) : va_arg(*args, int);
      if (half && !longs)
        value = (short)value;
      snprintf(field, sizeof field, conversionFormat("lld").c_str(), value);
      out.Put(field);
      break;
    }
    case 'u':
    case 'x':
    case 'X': {
      unsigned long long value =
          longs ? va_arg(*args, unsigned long long) : va_arg(*args, unsigned int);
      if (half && !longs)
        value = (unsigned short)value;
      const char *c = conversion == 'u' ? "llu" : conversion == 'x' ? "llx" : "llX";
      snprintf(field, sizeof field, conversionFormat(c).c_str(), value);
      out.Put(field);
      break;
    }
    case 'p': {
      auto value = (unsigned long long)(uintptr_t)va_arg(*args, void *);
      if (width < 0)
        snprintf(field, sizeof field, "%016llx", value);
      else
        snprintf(field, sizeof field, conversionFormat("llx").c_str(), value);
      out.Put(field);
      break;
    }
    case 'n':
      *va_arg(*args, int *) = (int)out.Count;
      break;
    case 'f': {
      double value = longDouble ? (double)va_arg(*args, long double) : va_arg(*args, double);
      if (precision < 0)
        precision = 0;
      if (precision > 7)
        break;
      char number[kFormatBuffer];
      snprintf(number, sizeof number, "%.*f", precision, value);
      bool left = flags.find('-') != std::string::npos;
      snprintf(field, sizeof field, left ? "%-*s" : "%*s", std::max(width, 0), number);
      out.Put(field);
      break;
    }
    case 'o':
      break;
    case 0:
      out.Put(start, (size_t)(p - start));
      break;
    default:
      out.Put("%");
      out.Put(&conversion, 1);
      break;
    }
  }
  return out.Count;
}

// Collects the items of a builder's variable list up to the code 0; the
// texts of formatted items are made here.
std::vector<_Item> _CollectItems(va_list *args)
{
  std::vector<_Item> items;
  items.reserve(8); // most lists have a few items: one allocation
  for (;;) {
    int code = va_arg(*args, int);
    _Item item{(uint8_t)code, nullptr, 0, false};
    switch (code) {
    case XYSTRING_END:
      return items;
    case XYSTRING_FONT:
    case XYSTRING_TEXT:
    case XYSTRING_LOCALE_TEXT:
    case XYSTRING_COLOR_NAME:
      item.Text = va_arg(*args, const char *);
      break;
    case XYSTRING_FORMATTED: {
      const char *format = va_arg(*args, const char *);
      char buffer[kFormatBuffer];
      if (format) {
        _Format(buffer, sizeof buffer, format, args);
        item.Text = strdup(buffer);
        item.Owned = item.Text != nullptr;
      }
      break;
    }
    case XYSTRING_SEPARATOR:
    case XYSTRING_NOTHING:
      break;
    case XYSTRING_DIRECTION:
    case XYSTRING_LINESPACING_PIXELS:
    case XYSTRING_COLOR_INDEX8:
    case XYSTRING_COLOR_INDEX16:
    case XYSTRING_COLOR_INDEX32:
    case XYSTRING_RGB:
    case XYSTRING_RGBA:
    case XYSTRING_ALIGN:
    case XYSTRING_BYTE16:
      item.Value = (uint32_t)va_arg(*args, int);
      break;
    default:
      // The argument of an unknown code cannot be taken: the list ends.
      YDiag(YCodeRed, "Unknown item %d", code);
      return items;
    }
    items.push_back(item);
  }
}

// The content length of a block, 0 when it is not a compound string.
size_t _ContentLength(const XyString *string, const uint8_t **content)
{
  _XyStringReader reader(string);
  *content = reader.Content();
  return reader.ContentLength();
}

// Drawable segments a text segment makes: one per non-empty run between
// tabs and one per tab; a locale text makes one.
int64_t _TextSegments(const _XyStringSegment &segment)
{
  if (segment.Tag == XYSTRING_LOCALE_TEXT)
    return 1;
  int64_t n = 0;
  bool run = false;
  for (size_t i = 0; i < segment.Length; i++) {
    if (segment.Value[i] == '\t') {
      n += run + 1;
      run = false;
    } else {
      run = true;
    }
  }
  return n + run;
}

} // namespace

_XyStringReader::_XyStringReader(const XyString *string)
{
  auto *p = (const uint8_t *)string;
  // Byte by byte: a plain text shorter than the mark ends at its NUL, which
  // differs from the mark, and nothing past it is read.
  if (!p || p[0] != kMagic[0] || p[1] != kMagic[1] || p[2] != kMagic[2])
    return;
  if (p[3] < 0x80) {
    content = p[3];
    header = 4;
  } else if (p[3] == 0x80) {
    content = (size_t)p[4] << 8 | p[5];
    header = 6;
  } else {
    return;
  }
  begin = cursor = p + header;
  end = begin + content;
}

bool _XyStringReader::Next(_XyStringSegment *segment)
{
  if (!cursor || end - cursor < 2) {
    cursor = end;
    return false;
  }
  segment->Tag = *cursor++;
  size_t n = *cursor++;
  if (segment->Tag == XYSTRING_SEPARATOR) {
    n = 0;
  } else if (n == 0x80) {
    if (end - cursor < 2) {
      cursor = end;
      return false;
    }
    n = (size_t)cursor[0] << 8 | cursor[1];
    cursor += 2;
  } else if (n > 0x80) {
    cursor = end;
    return false;
  }
  if ((size_t)(end - cursor) < n) {
    cursor = end;
    return false;
  }
  segment->Value = cursor;
  segment->Length = n;
  cursor += n;
  return true;
}

namespace {

// The string of collected items: their bytes counted, then written into a
// block of that size; the owned texts are freed.
XyString *_Build(const _Item *items, size_t count, int split)
{
  _Writer counter;
  for (size_t i = 0; i < count; i++)
    counter.Item(items[i], split);
  uint8_t *block = nullptr;
  size_t header = 0;
  if (!counter.TooLong && (block = _NewBlock(counter.Count, &header))) {
    _Writer writer{block + header};
    for (size_t i = 0; i < count; i++)
      writer.Item(items[i], split);
    if (writer.Count != counter.Count)
      printf("%s() %d %d %d\n", "XyString_NewV", (int)header, (int)counter.Count,
             (int)writer.Count);
  }
  for (size_t i = 0; i < count; i++)
    if (items[i].Owned)
      free((void *)items[i].Text);
  return (XyString *)block;
}

} // namespace

XyString *XyString_NewV(int split, va_list items)
{
  va_list args;
  va_copy(args, items);
  std::vector<_Item> collected = _CollectItems(&args);
  va_end(args);
  return _Build(collected.data(), collected.size(), split);
}

XyString *XyString_NewVa(int split, ...)
{
  va_list args;
  va_start(args, split);
  XyString *string = XyString_NewV(split, args);
  va_end(args);
  return string;
}

XyString *XyString_New(const char *text, const char *fontTag)
{
  return XyString_NewVa(1, XYSTRING_FONT, fontTag, XYSTRING_TEXT, text, XYSTRING_END);
}

XyString *XyString_SimpleNew(const char *text)
{
  if (!text)
    return nullptr;
  // Built without the variable list: lists make one for each of their items.
  const _Item items[] = {{XYSTRING_FONT, XyStringISO8859_1, 0, false},
                         {XYSTRING_TEXT, text, 0, false}};
  return _Build(items, 2, 0);
}

XyString *XyString_AppendVa(XyString *string, int freeOld, int split, ...)
{
  va_list args;
  va_start(args, split);
  XyString *added = XyString_NewV(split, args);
  va_end(args);
  if (!string)
    return added;
  XyString *joined = added ? XyString_Concat(string, added) : nullptr;
  free(added);
  if (freeOld)
    free(string);
  return joined;
}

XyString *XyString_Concat(const XyString *first, const XyString *second)
{
  const uint8_t *a, *b;
  size_t na = _ContentLength(first, &a), nb = _ContentLength(second, &b);
  size_t header = 0;
  uint8_t *block = _NewBlock(na + nb, &header);
  if (!block)
    return nullptr;
  if (na)
    memcpy(block + header, a, na);
  if (nb)
    memcpy(block + header + na, b, nb);
  return (XyString *)block;
}

XyString *XyString_Copy(const XyString *string)
{
  int64_t n = XyString_Length(string);
  if (!n)
    return nullptr;
  auto *copy = (uint8_t *)malloc((size_t)n + 1);
  if (!copy)
    return nullptr;
  memcpy(copy, string, (size_t)n);
  copy[n] = 0;
  return (XyString *)copy;
}

void XyString_Free(XyString *string)
{
  free(string);
}

int64_t XyString_Length(const XyString *string)
{
  _XyStringReader reader(string);
  return reader.Valid() ? (int64_t)(reader.HeaderSize() + reader.ContentLength()) : 0;
}

int XyString_Equal(const XyString *first, const XyString *second)
{
  int64_t n = XyString_Length(first);
  return n && n == XyString_Length(second) && memcmp(first, second, (size_t)n) == 0;
}

int XyString_GetLtoR(const XyString *string, const char *fontTag, char **text)
{
  _XyStringReader reader(string);
  if (!reader.Valid())
    return 0;
  std::string result;
  bool appended = false, selected = !fontTag;
  _XyStringSegment s;
  while (reader.Next(&s)) {
    switch (s.Tag) {
    case XYSTRING_FONT:
      selected = !fontTag || std::string((const char *)s.Value, s.Length) == fontTag;
      break;
    case XYSTRING_TEXT:
    case XYSTRING_FORMATTED:
    case XYSTRING_LOCALE_TEXT:
      if (selected) {
        result.append((const char *)s.Value, s.Length);
        appended = true;
      }
      break;
    case XYSTRING_SEPARATOR:
      result += '\n';
      appended = true;
      break;
    default:
      break;
    }
  }
  *text = appended ? strdup(result.c_str()) : nullptr;
  return *text != nullptr;
}

int64_t _XyString_NumberOfSegments(const XyString *string)
{
  _XyStringReader reader(string);
  int64_t count = 0;
  bool pending = false;
  _XyStringSegment s;
  while (reader.Next(&s)) {
    switch (s.Tag) {
    case XYSTRING_TEXT:
    case XYSTRING_FORMATTED:
    case XYSTRING_LOCALE_TEXT:
      if (int64_t n = _TextSegments(s)) {
        count += n;
        pending = true;
      }
      break;
    case XYSTRING_SEPARATOR:
      count += !pending;
      pending = false;
      break;
    case XYSTRING_LINESPACING_PIXELS:
      count += count == 0;
      break;
    default:
      break;
    }
  }
  return count;
}

int XyString_Dump(const XyString *string, int showBytes)
{
  _XyStringReader reader(string);
  if (!reader.Valid())
    return 0;
  auto *bytes = (const uint8_t *)string;
  size_t total = reader.HeaderSize() + reader.ContentLength();
  printf("<FULL_LENGTH:%x>", (unsigned)total);
  fflush(stdout);
  if (showBytes) {
    for (size_t i = 0; i < total; i++) {
      if (bytes[i] >= 0x20 && bytes[i] <= 0x7A)
        printf("%c", bytes[i]);
      else
        printf("<%02x>", bytes[i]);
    }
    printf("\n ");
    fflush(stdout);
  }
  _XyStringSegment s;
  while (reader.Next(&s)) {
    std::string value((const char *)s.Value, s.Length);
    const uint8_t *v = s.Value;
    unsigned n = (unsigned)s.Length;
    switch (s.Tag) {
    case XYSTRING_FONT:
      printf("<FONT_%02x:%s>", n, value.c_str());
      break;
    case XYSTRING_TEXT:
      printf("<TEXT_%02x:%s>", n, value.c_str());
      break;
    case XYSTRING_DIRECTION:
      printf("<DIRECTION_%02x:%d>", n, n ? v[0] : 0);
      break;
    case XYSTRING_SEPARATOR:
      printf("<SEPARATOR_%02x>", 1u);
      break;
    case XYSTRING_LINESPACING_PIXELS:
      if (n >= 3)
        printf("<LINESPACING_PIXELS_%02x, %02x%02x%02x>", n, v[0], v[1], v[2]);
      break;
    case XYSTRING_LOCALE_TEXT:
      printf("<LOCALE_TEXT_%02x:%s>", n, value.c_str());
      break;
    case XYSTRING_COLOR_NAME:
      printf("<COLOR_NAME_%02x:%s>", n, value.c_str());
      break;
    case XYSTRING_COLOR_INDEX8:
      if (n >= 1)
        printf("<COLOR_INDEX_%02x, %02x>", n, v[0]);
      break;
    case XYSTRING_COLOR_INDEX16:
      if (n >= 2)
        printf("<COLOR_INDEX_%02x, %02x%02x>", n, v[0], v[1]);
      break;
    case XYSTRING_COLOR_INDEX32:
      if (n >= 4)
        printf("<COLOR_INDEX_%02x, %02x%02x%02x%02x>", n, v[0], v[1], v[2], v[3]);
      break;
    case XYSTRING_RGB:
      if (n >= 3)
        printf("<RGB_%02x, %02x%02x%02x>", n, v[0], v[1], v[2]);
      break;
    case XYSTRING_RGBA:
      if (n >= 4)
        printf("<RGBA_%02x, %02x%02x%02x%02x>", n, v[0], v[1], v[2], v[3]);
      break;
    case XYSTRING_ALIGN:
      printf("<ALIGN_%02x:%d>", n, n ? v[0] : 0);
      break;
    default:
      printf("<???_%02x:%s>", n, value.c_str());
      break;
    }
    fflush(stdout);
  }
  return 1;
}
