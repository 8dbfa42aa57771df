// Wide text of 32-bit code points, UTF-8 in both directions, positions as
// column and line, and line reading from files and from memory.
#include "ycore/StrWide.h"

#include <stdlib.h>
#include <string.h>

#include "ycore/Memory.h"
#include "ycore/Result.h"

// Every conversion here works within counts or limits the caller passes and reports how far it
// got; the two UTF-8 decoding and encoding cores write no terminator, so the allocating wrappers
// size their blocks for the worst case and add the zero themselves. Positions count from 0,
// columns and lines from 1. The line reader keeps its unread bytes in one buffer that moves and
// grows as blocks arrive, and hands out pointers into it. It has to be initialized before the
// first read, and its contents released after the last.
int64_t YStr_ASCIItoWChar(const char *text, int32_t *wide)
{
  if (!text || !wide)
    return 0;
  int64_t n = 0;
  for (; text[n]; n++)
    wide[n] = (uint8_t)text[n];
  wide[n] = 0;
  return n;
}

// Writes exactly n bytes and no terminator. The result counts the characters kept, so a result
// equal to n means nothing was replaced.
int64_t YStr_WCharNToASCII(const int32_t *wide, int64_t n, char replacement, char *out)
{
  if (!wide || !out || n <= 0)
    return 0;
  int64_t plain = 0;
  for (int64_t i = 0; i < n; i++) {
    bool ascii = (uint32_t)wide[i] < 128;
    out[i] = ascii ? (char)wide[i] : replacement;
    plain += ascii;
  }
  return plain;
}

// Length is in bytes, capacity in code points. A sequence cut off by the end of the input, or a
// malformed 4-byte one, ends the conversion with what was decoded before it.
int64_t YStr_UTF8toWChar(const char *utf8, int64_t length, int32_t *wide, int64_t capacity)
{
  if (!utf8 || !wide)
    return 0;
  const uint8_t *u = (const uint8_t *)utf8;
  int64_t i = 0, n = 0;
  while (i < length && n < capacity) {
    uint8_t b = u[i];
    if (b < 0x80) {
      wide[n++] = b;
      i++;
      continue;
    }
    if (b < 0xC0 || b >= 0xF8) {  // stray continuation byte, or no sequence start
      i++;
      continue;
    }
    int size = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + size > length)
      break;  // the sequence does not fit in the input
    // The mask keeps the payload bits of the lead byte. For E2 82 AC the size is 3 and the mask
    // 0x0F, leaving 2; the loop then makes 0x82 and finally 0x20AC.
    uint32_t cp = b & (0xFF >> (size + 1));
    for (int k = 1; k < size; k++) {
      // Only 4-byte sequences check their continuation bytes.
      if (size == 4 && (u[i + k] & 0xC0) != 0x80)
        return n;
      cp = (cp << 6) | (u[i + k] & 0x3F);
    }
    wide[n++] = (int32_t)cp;
    i += size;
  }
  return n;
}

int32_t *YStr_DupUTF8toWChar(const char *utf8)
{
  if (!utf8)
    return nullptr;
  int64_t length = (int64_t)strlen(utf8);
  // A code point takes at least one byte, so the byte count is enough elements for any input, plus
  // one for the zero.
  int32_t *wide = (int32_t *)malloc((size_t)(length + 1) * sizeof(int32_t));
  if (!wide)
    return nullptr;
  wide[YStr_UTF8toWChar(utf8, length, wide, length)] = 0;
  return wide;
}

// Source and dest are advanced past what was converted, so after a stop *source is at the code
// point that was not written. A value beyond Unicode is replaced and the conversion goes on, so
// YRES_CORRUPT_DATA alone does not mean that it stopped early.
int YStr_UTF32toUTF8(const int32_t **source, int64_t count, char **dest, const char *destEnd,
                     int rejectSurrogates)
{
  if (!source || !*source || !dest || !*dest || !destEnd)
    return YRES_INVALID_PARAMETERS;
  const int32_t *s = *source;
  uint8_t *d = (uint8_t *)*dest;
  const uint8_t *end = (const uint8_t *)destEnd;
  int result = YRES_SUCCESS;
  for (int64_t k = 0; k < count; k++, s++) {
    uint32_t cp = (uint32_t)*s;
    if (rejectSurrogates && cp >= 0xD800 && cp <= 0xDFFF) {
      result = YRES_CORRUPT_DATA;
      break;
    }
    if (cp >= 0x110000) {
      cp = 0xFFFD;
      result = YRES_CORRUPT_DATA;
    }
    int size = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    // Tested before any byte is stored, so a full buffer never ends in half a sequence.
    if (d > end || end - d < size) {
      result = YRES_OVERFLOW;
      break;
    }
    if (size == 1) {
      *d++ = (uint8_t)cp;
      continue;
    }
    static const uint8_t lead[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Filled from the last byte back, six bits at a time: U+20AC gives AC, then 82, and the
    // remaining 2 joins the lead 0xE0 as E2.
    for (int k2 = size - 1; k2 > 0; k2--) {
      d[k2] = (uint8_t)(0x80 | (cp & 0x3F));
      cp >>= 6;
    }
    d[0] = (uint8_t)(lead[size] | cp);
    d += size;
  }
  *source = s;
  *dest = (char *)d;
  return result;
}

char *YStrNDupWtoUTF8(const int32_t *wide, int64_t n)
{
  if (!wide)
    return nullptr;
  int64_t length = YStrLenW(wide);
  if (n > length)
    n = length;
  char *utf8 = (char *)malloc((size_t)(4 * length + 1));
  if (!utf8)
    return nullptr;
  // The first surrogate ends the text; larger values become U+FFFD.
  char *d = utf8;
  // The end passed here leaves the block's last byte free for the terminator. A negative n gives
  // an empty text.
  YStr_UTF32toUTF8(&wide, n < 0 ? 0 : n, &d, utf8 + 4 * length, 1);
  *d = 0;
  return utf8;
}

char *YStrDupWtoUTF8(const int32_t *wide)
{
  return YStrNDupWtoUTF8(wide, wide ? YStrLenW(wide) : 0);
}

void YStr_TextPosToXY(const char *text, int64_t pos, int64_t *x, int64_t *y)
{
  int64_t column = 1, line = 1;
  if (text && pos >= 1) {
    int64_t lastBreak = -1, lines = 0;
    for (int64_t i = 0; i < pos && text[i]; i++) {
      if (text[i] == '\n')
        lines++;
      if (text[i] == '\n' || text[i] == '\r')
        lastBreak = i;
    }
    line = 1 + lines;
    column = lastBreak < 0 ? pos + 1 : pos - lastBreak;
  }
  if (x)
    *x = column;
  if (y)
    *y = line;
}

// Offset of column x on line y: after the (y-1)th LF, or the end of a text
// with fewer lines, plus x - 1.
template <typename Char>
static int64_t _XYToTextPos(const Char *text, int64_t x, int64_t y)
{
  if (!text)
    return 0;
  int64_t offset = 0;
  for (int64_t line = 1; line < y && text[offset]; offset++)
    if (text[offset] == '\n')
      line++;
  return offset + (x > 1 ? x - 1 : 0);
}

int64_t YStr_XYToTextPos(const char *text, int64_t x, int64_t y)
{
  return _XYToTextPos(text, x, y);
}

int64_t YStr_XYToTextPosW(const int32_t *text, int64_t x, int64_t y)
{
  return _XYToTextPos(text, x, y);
}

// Overwrites the reader without freeing, so a used one must be released first. A rejected block
// size leaves BlockSize 0, which makes later reads fail with YRES_INVALID_PARAMETERS.
char *YStr_ReaderInit(YLineReader *reader, int64_t blockSize)
{
  if (!reader)
    return nullptr;
  memset(reader, 0, sizeof *reader);
  if (blockSize <= 0 || blockSize > ((int64_t)1 << 30))
    return nullptr;
  reader->BlockSize = blockSize;
  reader->Buffer = (char *)malloc((size_t)(2 * blockSize));
  reader->Capacity = reader->Buffer ? 2 * blockSize : 0;
  return reader->Buffer;
}

void YStr_ReaderFreeContents(YLineReader *reader)
{
  if (!reader)
    return;
  free(reader->Buffer);
  memset(reader, 0, sizeof *reader);
}

// Hands out the line from the line start to end (exclusive) and moves the
// line start to next.
static int64_t _TakeLine(YLineReader *r, char **line, int64_t end, int64_t next)
{
  *line = r->Buffer + r->LineStart;
  int64_t length = end - r->LineStart;
  // Pending counts the bytes from LineStart on, so the line and its terminator both leave it.
  r->Pending -= next - r->LineStart;
  r->LineStart = r->Scan = next;
  return length;
}

// The line is not copied or zero-terminated: it points into the buffer and holds only until the
// next call, which may move or reallocate it.
int64_t YStr_FileReadLine(FILE *file, YLineReader *reader, char **line)
{
  if (!file || !reader || !line || reader->BlockSize <= 0)
    return YRES_INVALID_PARAMETERS;
  YLineReader *r = reader;
  for (;;) {
    if (r->EndOfFile && r->Pending == 0)
      return YRES_END_OF_FILE;
    int64_t end = r->LineStart + r->Pending;
    for (int64_t i = r->Scan; i < end; i++) {
      char c = r->Buffer[i];
      if (c == '\n') {
        // The first test keeps the look back inside this line, so an empty line does not examine
        // the previous one's bytes.
        int64_t lineEnd = (i > r->LineStart && r->Buffer[i - 1] == '\r') ? i - 1 : i;
        return _TakeLine(r, line, lineEnd, i + 1);
      }
      if (c == 0)
        return _TakeLine(r, line, i, i + 1);
    }
    // Bytes already searched are not searched again when a long line needs more blocks.
    r->Scan = end;
    if (r->EndOfFile)
      return _TakeLine(r, line, end, end);

    if (r->LineStart != 0) {
      memmove(r->Buffer, r->Buffer + r->LineStart, (size_t)r->Pending);
      r->Scan -= r->LineStart;
      r->LineStart = 0;
    }
    if (r->Capacity < r->BlockSize + r->Pending) {
      // Rounds up to whole blocks with room for a full read: block size 4096 and 5000 pending
      // bytes give 12288.
      int64_t capacity = r->BlockSize * ((r->BlockSize + r->Pending - 1) / r->BlockSize + 1);
      char *grown = (char *)realloc(r->Buffer, (size_t)capacity);
      if (!grown)
        return YRES_NO_MEMORY;
      r->Buffer = grown;
      r->Capacity = capacity;
    }
    size_t got = fread(r->Buffer + r->Pending, 1, (size_t)r->BlockSize, file);
    if ((int64_t)got < r->BlockSize)
      r->EndOfFile = 1;
    r->Pending += (int64_t)got;
  }
}

// Returns the offset of the next line, or more than length when the text ran out: "cd" with length
// 2 gives 3.
int64_t YStr_GetLine(const char *text, int64_t length, int64_t *lineLength)
{
  int64_t i = 0;
  if (text)
    while (i < length && text[i] && text[i] != '\n' && text[i] != '\r')
      i++;
  if (lineLength)
    *lineLength = i;
  if (!text || i >= length)
    return length + 1;
  // A CR is taken as the first byte of a CR LF pair.
  return text[i] == '\r' ? i + 2 : i + 1;
}
