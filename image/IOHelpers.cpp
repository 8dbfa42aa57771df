// Small functions that image-file modules and savers share: base file
// names, byte-order reversal of 32-bit pixels, whitespace trimming,
// progress hooks and the walk over a tiled area.
#include "yimage/ImageIO.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

// Null means no hook is set: YpProgressIndicator_Set then calls nothing and returns 0.
YpProgressIndicatorFunc YpProgressIndicator_SetFunc = nullptr;

// Cuts a registered module extension off the end of name. If ".png" is registered, "photo.png" has
// length 9, base becomes 5, and bufferSize must be at least 6 to hold the closing zero. A name
// with no registered extension is copied whole.
char *Yp_GetBaseFileName(const char *name, char *buffer, int64_t bufferSize)
{
  if (!name || !buffer)
    return nullptr;
  size_t length = strlen(name), base = length;
  for (int64_t i = 0; i < YpImage_FileFormats_Count && base == length; i++)
    for (const char *const *e = YpImage_FileFormats[i]->Extensions; e && *e; e++) {
      size_t n = strlen(*e);
      // The strict n < length keeps a name that consists of nothing but an extension; the
      // comparison is case-sensitive.
      if (n > 0 && n < length && memcmp(name + length - n, *e, n) == 0) {
        base = length - n;
        break;
      }
    }
  if ((int64_t)base >= bufferSize)
    return nullptr;
  // buffer may be name itself, which is then cut in place.
  if (buffer != name)
    memmove(buffer, name, base);
  buffer[base] = 0;
  return buffer;
}

// Bytes 01 02 03 04 of a pixel come out as 04 03 02 01, whatever the machine's byte order. The
// result is a new malloc block that the caller frees.
uint32_t *Yp_ABGRToRGBA(const void *pixels, int64_t width, int64_t height)
{
  // Dividing the limit, instead of multiplying the sizes, keeps the test itself from overflowing.
  if (!pixels || width <= 0 || height <= 0 || width > INT64_MAX / 4 / height)
    return nullptr;
  int64_t n = width * height;
  uint32_t *out = (uint32_t *)malloc((size_t)n * 4);
  if (!out)
    return nullptr;
  const uint8_t *in = (const uint8_t *)pixels;
  uint8_t *to = (uint8_t *)out;
  for (int64_t i = 0; i < n; i++, in += 4, to += 4) {
    to[0] = in[3];
    to[1] = in[2];
    to[2] = in[1];
    to[3] = in[0];
  }
  return out;
}

// Returns a pointer into text, past its leading blanks, so a caller that frees the string must
// keep the original pointer.
char *trim_whitespace(char *text)
{
  if (!text)
    return nullptr;
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (blank(*text))
    text++;
  char *end = text + strlen(text);
  // For all-blank text, end equals text at this point, so nothing before the string is read.
  while (end > text && blank(end[-1]))
    end--;
  *end = 0;
  return text;
}

int YpProgressIndicator_Set(void *indicator, int32_t mode, int64_t done, int64_t total,
                            double fraction, const char *message)
{
  return YpProgressIndicator_SetFunc
             ? YpProgressIndicator_SetFunc(indicator, mode, done, total, fraction, message)
             : 0;
}

void YpProgressIndicator_SetMessage(void *, const char *) {}

void Yp_CacheArea(void *a, void *b, int64_t tileWidth, void *c, int64_t tileHeight,
                  YpCacheAreaFunc callback, int64_t x, int64_t width, int64_t blockWidth, int64_t y,
                  int64_t height, int64_t blockHeight, void *userData,
                  YpCacheAreaProgressFunc progress)
{
  if (!callback || tileWidth <= 0 || tileHeight <= 0 || blockWidth <= 0 || blockHeight <= 0 ||
      x < 0 || y < 0)
    return;
  // Counts left in the current tile, rounded up to whole blocks.
  auto roundUp = [](int64_t n, int64_t block) { return (n + block - 1) / block * block; };
  const int64_t blocksPerRow = (width + blockWidth - 1) / blockWidth;
  int64_t blockRow = 0;
  for (int64_t row = y; y + height - row >= blockHeight;) {
    const int64_t rowInTile = row % tileHeight;
    const int64_t bandRows = roundUp(tileHeight - rowInTile, blockHeight);
    const int64_t rows = std::min(bandRows, y + height - row);
    int64_t blockColumn = 0;
    // A block belongs to the tile it starts in. With tiles 256 wide, blocks of 100, x 0 and width
    // 600, the first piece is 256 rounded up to 300 columns; the next starts at column 300, which
    // is 44 in tile 1, and its remaining 212 round up to 300 again.
    for (int64_t column = x; x + width - column >= blockWidth;) {
      const int64_t columnInTile = column % tileWidth;
      const int64_t pieceColumns = roundUp(tileWidth - columnInTile, blockWidth);
      const int64_t columns = std::min(pieceColumns, x + width - column);
      if (columns > 0 && rows > 0)
        callback(a, b, tileWidth, c, tileHeight, column / tileWidth, row / tileHeight,
                 columnInTile, rowInTile, columns, rows, blockWidth, blockHeight, blocksPerRow,
                 blockColumn, blockRow, userData);
      column += pieceColumns;
      blockColumn += pieceColumns / blockWidth;
    }
    row += bandRows;
    blockRow += bandRows / blockHeight;
    // row can step past the end of the area, hence the min.
    if (progress)
      progress((double)std::min(row - y, height) / (double)height);
  }
}
