// The image data of a PNG file: rows filtered as libpng's default heuristic
// chooses, deflated in independent segments on every core and joined into
// one zlib stream.
#ifndef PLUGINS_PNGIO_PNGDATA_H
#define PLUGINS_PNGIO_PNGDATA_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <vector>

struct PngIO_Rows {
  int64_t Width, Height;
  size_t RowBytes;      // bytes of one row in PNG order, without its filter byte
  int PixelBytes;       // bytes per complete pixel (at least 1)
  bool Filtered;        // false: every row unfiltered (palette images)
  // Writes row y in PNG order (big-endian samples) into row.
  std::function<void(int64_t y, uint8_t *row)> Raw;
};

// The zlib stream of the image data in chunks that follow each other (one
// IDAT chunk each). False when memory runs out.
bool PngIO_Deflate(const PngIO_Rows &rows, std::vector<std::vector<uint8_t>> *chunks);

#endif
